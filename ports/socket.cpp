// socket://HOST[:PORT]: raw TCP. The connection is made within the time-out, trying every address that the
// host name gives in turn.
#include <errno.h>
#include <netdb.h>
#include <poll.h>
#include <stdio.h>
#include <sys/socket.h>
#include <unistd.h>

#include "port.h"

namespace {

// Connects the non-blocking socket before the deadline.
bool connect_before(int fd, const addrinfo* ai, int64_t deadline)
{
    if (connect(fd, ai->ai_addr, ai->ai_addrlen) == 0) return true;
    if (errno != EINPROGRESS && errno != EINTR) return false;
    for (;;) {
        const int64_t left = deadline - port_now_ms();
        if (left <= 0) return false;
        pollfd p{fd, POLLOUT, 0};
        const int r = poll(&p, 1, left > 60000 ? 60000 : static_cast<int>(left));
        if (r > 0) break;
        if (r < 0 && errno != EINTR) return false;
    }
    int error = 0;
    socklen_t size = sizeof error;
    return getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
}

int32_t socket_open(PortState* st)
{
    char service[8];
    snprintf(service, sizeof service, "%u", static_cast<unsigned>(st->settings.tcp_port));
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* list = nullptr;
    const int g = getaddrinfo(st->settings.host, service, &hints, &list);
    if (g == EAI_MEMORY) return KAVO_IO_E_NO_MEMORY;
    if (g != 0) return KAVO_IO_E_NETWORK_CONNECT;

    const int64_t deadline = port_now_ms() + st->settings.timeout_ms;
    bool made_socket = false;
    int32_t result = KAVO_IO_E_NETWORK_CONNECT;
    for (const addrinfo* ai = list; ai != nullptr; ai = ai->ai_next) {
        const int fd = socket(ai->ai_family, ai->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, ai->ai_protocol);
        if (fd < 0) continue;
        made_socket = true;
        if (connect_before(fd, ai, deadline)) {
            st->fd = fd;
            st->fd_is_socket = true;
            st->fd_readable = true;
            st->eof_is_silence = false;
            result = KAVO_IO_OK;
            break;
        }
        close(fd);
    }
    freeaddrinfo(list);
    if (result != KAVO_IO_OK && !made_socket) result = KAVO_IO_E_OPEN_FAILED;
    return result;
}

}  // namespace

const PortTransport port_socket_transport = port_fd_transport("socket", socket_open);
