// socket://HOST[:PORT]: raw TCP. Within the time-out the host name is resolved and the connection made,
// trying every address that the name gives in turn.
#include <errno.h>
#include <netdb.h>
#include <poll.h>
#include <pthread.h>
#include <stdio.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

#include "../platform/alloc.h"
#include "port.h"

namespace {

// Connects the non-blocking socket before the deadline.
bool connect_before(int fd, const addrinfo* ai, int64_t deadline)
{
    if (connect(fd, ai->ai_addr, ai->ai_addrlen) == 0) return true;
    if (errno != EINPROGRESS && errno != EINTR) return false;
    for (;;) {
        const int ms = port_wait_ms(deadline);
        if (ms == 0) return false;
        pollfd p{fd, POLLOUT, 0};
        const int r = poll(&p, 1, ms);
        if (r > 0) break;
        if (r < 0 && errno != EINTR) return false;
    }
    int error = 0;
    socklen_t size = sizeof error;
    return getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
}

// A host name lookup in glibc's resolver threads (getaddrinfo_a), so that the open stops waiting at its
// deadline however long the name servers take. The resolver thread writes into the request until the
// lookup ends, so a lookup still running at the deadline cannot be freed then: it joins the abandoned
// lookups, which later lookups free once they have ended.
struct SocketLookup {
    gaicb request;
    addrinfo hints;
    char host[PORT_HOST_MAX + 1];
    char service[8];
    SocketLookup* next_abandoned;
};

pthread_mutex_t socket_abandoned_lock = PTHREAD_MUTEX_INITIALIZER;
SocketLookup* socket_abandoned = nullptr;

void socket_lookup_free(SocketLookup* lookup)
{
    if (lookup->request.ar_result != nullptr) freeaddrinfo(lookup->request.ar_result);
    kavo_free(lookup);
}

// Frees the abandoned lookups that have ended, after adding `lookup` (when not null) to them.
void socket_abandon(SocketLookup* lookup)
{
    pthread_mutex_lock(&socket_abandoned_lock);
    if (lookup != nullptr) {
        lookup->next_abandoned = socket_abandoned;
        socket_abandoned = lookup;
    }
    for (SocketLookup** link = &socket_abandoned; *link != nullptr;) {
        SocketLookup* l = *link;
        // gai_cancel answers under the resolver's own lock whether a thread still works on the request.
        if (gai_cancel(&l->request) == EAI_NOTCANCELED) {
            link = &l->next_abandoned;
            continue;
        }
        *link = l->next_abandoned;
        socket_lookup_free(l);
    }
    pthread_mutex_unlock(&socket_abandoned_lock);
}

int32_t socket_lookup_code(int gai) { return gai == EAI_MEMORY ? KAVO_IO_E_NO_MEMORY : KAVO_IO_E_NETWORK_CONNECT; }

// The addresses of the host before the deadline: KAVO_IO_OK with *list for freeaddrinfo, or a result code.
int32_t socket_resolve(const PortSettings& s, int64_t deadline, addrinfo** list)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV | AI_NUMERICHOST;
    char service[8];
    snprintf(service, sizeof service, "%u", static_cast<unsigned>(s.tcp_port));
    // An address literal needs no name server.
    int g = getaddrinfo(s.host, service, &hints, list);
    if (g != EAI_NONAME) return g == 0 ? KAVO_IO_OK : socket_lookup_code(g);

    socket_abandon(nullptr);
    SocketLookup* lookup = static_cast<SocketLookup*>(kavo_alloc_zeroed(sizeof(SocketLookup)));
    if (lookup == nullptr) return KAVO_IO_E_NO_MEMORY;
    std::memcpy(lookup->host, s.host, sizeof lookup->host);
    std::memcpy(lookup->service, service, sizeof lookup->service);
    lookup->hints = hints;
    lookup->hints.ai_flags = AI_NUMERICSERV;
    lookup->request.ar_name = lookup->host;
    lookup->request.ar_service = lookup->service;
    lookup->request.ar_request = &lookup->hints;
    gaicb* requests[1] = {&lookup->request};
    g = getaddrinfo_a(GAI_NOWAIT, requests, 1, nullptr);
    if (g != 0) {  // not queued
        kavo_free(lookup);
        return socket_lookup_code(g);
    }
    while (gai_error(&lookup->request) == EAI_INPROGRESS) {
        const int64_t left = deadline - port_now_ms();
        if (left <= 0) break;
        const timespec wait{static_cast<time_t>(left / 1000), static_cast<long>(left % 1000) * 1000000};
        gai_suspend(requests, 1, &wait);  // ended, timed out or interrupted: the loop looks again
    }
    g = gai_error(&lookup->request);
    if (g == EAI_INPROGRESS) {
        // Past the deadline: a queued request is cancelled, one that a thread works on is left to end.
        if (gai_cancel(&lookup->request) == EAI_NOTCANCELED) {
            socket_abandon(lookup);
        } else {
            socket_lookup_free(lookup);
        }
        return KAVO_IO_E_NETWORK_CONNECT;
    }
    if (g == 0) {
        *list = lookup->request.ar_result;
        lookup->request.ar_result = nullptr;
    }
    socket_lookup_free(lookup);
    return g == 0 ? KAVO_IO_OK : socket_lookup_code(g);
}

// One address: a non-blocking socket connected before the deadline, as port_connect_each asks.
int socket_attempt(PortState* st, const addrinfo* ai, int64_t deadline)
{
    const int fd = socket(ai->ai_family, ai->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, ai->ai_protocol);
    if (fd < 0) return -1;
    if (!connect_before(fd, ai, deadline)) {
        close(fd);
        return 0;
    }
    st->fd = fd;
    st->fd_is_socket = true;
    st->readable = true;
    st->eof_is_silence = false;
    return 1;
}

int32_t socket_open(PortState* st)
{
    const int64_t deadline = port_now_ms() + st->settings.timeout_ms;
    addrinfo* list = nullptr;
    const int32_t resolved = socket_resolve(st->settings, deadline, &list);
    if (resolved != KAVO_IO_OK) return resolved;
    const int32_t result = port_connect_each(st, static_cast<const addrinfo*>(list), deadline, socket_attempt);
    freeaddrinfo(list);
    return result;
}

}  // namespace

const PortTransport port_socket_transport = port_fd_transport("socket", socket_open);
