// socket://HOST[:PORT]: raw TCP over Winsock. Within the time-out the host name is resolved and the
// connection made, trying every address that the name gives in turn; the socket is non-blocking and the
// waits are select() with the deadline.
#include "socket.h"
// After Winsock, which must come before windows.h.
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <cstring>

#include "../../platform/alloc.h"
#include "../port.h"

namespace {
std::atomic<PortSocketResolver> socket_resolver{getaddrinfo};
}  // namespace

PortSocketResolver port_socket_use_resolver(PortSocketResolver resolver)
{
    return socket_resolver.exchange(resolver != nullptr ? resolver : getaddrinfo);
}

namespace {

// Winsock is started once, by the first socket port that opens, and stays started until the process ends
// (stopping it on unload would be a call from DllMain, which Winsock forbids).
bool socket_winsock_started()
{
    static const bool started = [] {
        WSADATA data;
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    return started;
}

SOCKET socket_of(const PortState* st) { return static_cast<SOCKET>(st->socket); }

// Waits until the socket can be written (writing) or read, has failed, or the deadline passes. False on a
// time-out; true when select reports the socket (ready, or in an error state that the next call reports).
bool socket_wait(SOCKET s, bool writing, int64_t deadline, bool* failed = nullptr)
{
    for (;;) {
        const int ms = port_wait_ms(deadline);
        if (ms == 0) return false;
        fd_set ready;
        fd_set error;
        FD_ZERO(&ready);
        FD_ZERO(&error);
        FD_SET(s, &ready);
        FD_SET(s, &error);
        timeval tv{ms / 1000, (ms % 1000) * 1000};
        const int r = select(0, writing ? nullptr : &ready, writing ? &ready : nullptr, &error, &tv);
        if (failed != nullptr) *failed = r > 0 && FD_ISSET(s, &error);
        if (r != 0) return true;
    }
}

// Connects the non-blocking socket before the deadline.
bool socket_connect_before(SOCKET s, const addrinfo* ai, int64_t deadline)
{
    if (connect(s, ai->ai_addr, static_cast<int>(ai->ai_addrlen)) == 0) return true;
    if (WSAGetLastError() != WSAEWOULDBLOCK) return false;
    bool failed = false;
    if (!socket_wait(s, true, deadline, &failed) || failed) return false;
    int error = 0;
    int size = sizeof error;
    return getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &size) == 0 && error == 0;
}

// A host name lookup on a thread of its own, so that the open stops waiting at its deadline however long
// the name servers take. The lookup belongs to the open and to the thread together: whichever lets go of
// it last frees it, so an open that gave up at its deadline leaves the thread a lookup it may still write.
// The thread holds a reference to this module, so that the code it runs stays loaded until it has ended.
struct SocketLookup {
    volatile LONG holders;  // the open and the thread
    HANDLE ended;           // set by the thread once the lookup has ended
    HMODULE module;
    PortSocketResolver resolve;
    char host[PORT_HOST_MAX + 1];
    char service[8];
    int error;
    addrinfo* result;
};

void socket_lookup_release(SocketLookup* lookup)
{
    if (InterlockedDecrement(&lookup->holders) != 0) return;
    if (lookup->result != nullptr) freeaddrinfo(lookup->result);
    CloseHandle(lookup->ended);
    kavo_free(lookup);
}

addrinfo socket_hints(int flags)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    hints.ai_flags = flags;
    return hints;
}

DWORD WINAPI socket_lookup_thread(void* argument)
{
    SocketLookup* lookup = static_cast<SocketLookup*>(argument);
    const HMODULE module = lookup->module;
    const addrinfo hints = socket_hints(AI_NUMERICSERV);
    lookup->error = lookup->resolve(lookup->host, lookup->service, &hints, &lookup->result);
    SetEvent(lookup->ended);
    socket_lookup_release(lookup);
    FreeLibraryAndExitThread(module, 0);
}

int32_t socket_lookup_code(int error) { return error == EAI_MEMORY ? KAVO_IO_E_NO_MEMORY : KAVO_IO_E_NETWORK_CONNECT; }

// Starts the lookup of the host's name: KAVO_IO_OK with *out, or a result code.
int32_t socket_lookup_start(const PortSettings& s, const char* service, SocketLookup** out)
{
    SocketLookup* lookup = static_cast<SocketLookup*>(kavo_alloc_zeroed(sizeof(SocketLookup)));
    if (lookup == nullptr) return KAVO_IO_E_NO_MEMORY;
    std::memcpy(lookup->host, s.host, sizeof lookup->host);
    std::memcpy(lookup->service, service, sizeof lookup->service);
    lookup->holders = 2;
    lookup->resolve = socket_resolver.load();
    lookup->ended = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    const bool pinned = GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                                           reinterpret_cast<LPCWSTR>(&socket_lookup_thread), &lookup->module);
    HANDLE thread = nullptr;
    if (lookup->ended != nullptr && pinned) {
        thread = CreateThread(nullptr, 0, socket_lookup_thread, lookup, 0, nullptr);
    }
    if (thread == nullptr) {
        if (pinned) FreeLibrary(lookup->module);
        if (lookup->ended != nullptr) CloseHandle(lookup->ended);
        kavo_free(lookup);
        return KAVO_IO_E_NO_MEMORY;
    }
    CloseHandle(thread);
    *out = lookup;
    return KAVO_IO_OK;
}

// The addresses of the host before the deadline: KAVO_IO_OK with *list for freeaddrinfo, or a result code.
int32_t socket_resolve(const PortSettings& s, int64_t deadline, addrinfo** list)
{
    char service[8];
    snprintf(service, sizeof service, "%u", static_cast<unsigned>(s.tcp_port));
    // An address literal needs no name server.
    const addrinfo hints = socket_hints(AI_NUMERICSERV | AI_NUMERICHOST);
    const int g = getaddrinfo(s.host, service, &hints, list);
    if (g != EAI_NONAME) return g == 0 ? KAVO_IO_OK : socket_lookup_code(g);

    SocketLookup* lookup = nullptr;
    const int32_t started = socket_lookup_start(s, service, &lookup);
    if (started != KAVO_IO_OK) return started;
    DWORD waited;
    do {
        waited = WaitForSingleObject(lookup->ended, static_cast<DWORD>(port_wait_ms(deadline)));
    } while (waited == WAIT_TIMEOUT && port_wait_ms(deadline) > 0);
    int32_t result = KAVO_IO_E_NETWORK_CONNECT;  // past the deadline: the thread frees the lookup
    if (waited == WAIT_OBJECT_0) {
        result = lookup->error == 0 ? KAVO_IO_OK : socket_lookup_code(lookup->error);
        *list = lookup->result;
        lookup->result = nullptr;
    }
    socket_lookup_release(lookup);
    return result;
}

// One address: a non-blocking socket connected before the deadline, as port_connect_each asks.
int socket_attempt(PortState* st, const addrinfo* ai, int64_t deadline)
{
    const SOCKET s = WSASocketW(ai->ai_family, ai->ai_socktype, ai->ai_protocol, nullptr, 0,
                                WSA_FLAG_OVERLAPPED | WSA_FLAG_NO_HANDLE_INHERIT);
    if (s == INVALID_SOCKET) return -1;
    u_long non_blocking = 1;
    if (ioctlsocket(s, FIONBIO, &non_blocking) != 0 || !socket_connect_before(s, ai, deadline)) {
        closesocket(s);
        return 0;
    }
    st->socket = static_cast<uintptr_t>(s);
    st->readable = true;
    st->eof_is_silence = false;
    return 1;
}

int32_t socket_open(PortState* st)
{
    if (!socket_winsock_started()) return KAVO_IO_E_OPEN_FAILED;
    const int64_t deadline = port_now_ms() + st->settings.timeout_ms;
    addrinfo* list = nullptr;
    const int32_t resolved = socket_resolve(st->settings, deadline, &list);
    if (resolved != KAVO_IO_OK) return resolved;
    const int32_t result = port_connect_each(st, static_cast<const addrinfo*>(list), deadline, socket_attempt);
    freeaddrinfo(list);
    return result;
}

void socket_close(PortState* st)
{
    closesocket(socket_of(st));
    st->socket = static_cast<uintptr_t>(INVALID_SOCKET);
}

// Sends what the socket takes now, else waits until it can take some or the deadline passes. Windows
// raises no signal for a peer that went away: the send fails.
int32_t socket_send(PortState* st, const uint8_t* data, uint32_t length, int64_t deadline, uint32_t* moved)
{
    const int piece = static_cast<int>(length < (1u << 20) ? length : (1u << 20));
    const int n = send(socket_of(st), reinterpret_cast<const char*>(data), piece, 0);
    if (n > 0) {
        *moved = static_cast<uint32_t>(n);
        return KAVO_IO_OK;
    }
    if (n == SOCKET_ERROR && WSAGetLastError() != WSAEWOULDBLOCK) return KAVO_IO_E_WRITE_FAILED;
    socket_wait(socket_of(st), true, deadline);
    return KAVO_IO_OK;
}

int32_t socket_write(PortState* st, const uint8_t* data, uint32_t length, uint32_t* written)
{
    return port_write_all(st, data, length, written, socket_send);
}

// Reads what has arrived, else waits until something has or the deadline passes. The end of the stream
// is a peer that went away.
int32_t socket_receive(PortState* st, uint8_t* buffer, uint32_t capacity, int64_t deadline, uint32_t* got)
{
    const int room = static_cast<int>(capacity < (1u << 20) ? capacity : (1u << 20));
    const int n = recv(socket_of(st), reinterpret_cast<char*>(buffer), room, 0);
    if (n > 0) {
        *got = static_cast<uint32_t>(n);
        return KAVO_IO_OK;
    }
    if (n == 0 || WSAGetLastError() != WSAEWOULDBLOCK) return KAVO_IO_E_READ_FAILED;
    socket_wait(socket_of(st), false, deadline);
    return KAVO_IO_OK;
}

int32_t socket_read(PortState* st, uint8_t* buffer, uint32_t capacity, uint32_t* received, bool wait)
{
    return port_read_some(st, buffer, capacity, received, wait, socket_receive);
}

}  // namespace

const PortTransport port_socket_transport = {
    .name = "socket",
    .open = socket_open,
    .close = socket_close,
    .write = socket_write,
    .read = socket_read,
};
