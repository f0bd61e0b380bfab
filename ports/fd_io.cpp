// Write and read over a non-blocking file descriptor, shared by the socket, serial and file transports.
#include <errno.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include "port.h"

namespace {

// Waits until the descriptor is ready for `events` or the deadline passes. False on a time-out; true when
// poll reports the descriptor (ready, or in an error state that the next call will report).
bool wait_ready(int fd, short events, int64_t deadline)
{
    for (;;) {
        const int ms = port_wait_ms(deadline);
        if (ms == 0) return false;
        pollfd p{fd, events, 0};
        const int r = poll(&p, 1, ms);
        if (r > 0) return true;
        if (r < 0 && errno != EINTR) return true;  // the next write or read reports the fault
    }
}

// write() for a descriptor that is no socket: a pipe or FIFO whose reader went away must give EPIPE, not
// SIGPIPE, so the signal is held back on this thread and a SIGPIPE that this write caused is taken back.
ssize_t write_without_signal(int fd, const uint8_t* data, size_t n)
{
    sigset_t pipe_only;
    sigset_t previous;
    sigemptyset(&pipe_only);
    sigaddset(&pipe_only, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe_only, &previous);
    sigset_t pending;
    sigpending(&pending);
    const bool was_pending = sigismember(&pending, SIGPIPE) == 1;

    const ssize_t r = write(fd, data, n);
    const int saved = errno;
    if (r < 0 && saved == EPIPE && !was_pending) {
        const timespec zero{0, 0};
        while (sigtimedwait(&pipe_only, nullptr, &zero) < 0 && errno == EINTR) {
        }
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    errno = saved;
    return r;
}

// Sends what the descriptor takes now, else waits until it can take some or the deadline passes.
int32_t fd_send(PortState* st, const uint8_t* data, uint32_t length, int64_t deadline, uint32_t* moved)
{
    for (;;) {
        const ssize_t n =
            st->fd_is_socket ? send(st->fd, data, length, MSG_NOSIGNAL) : write_without_signal(st->fd, data, length);
        if (n > 0) {
            *moved = static_cast<uint32_t>(n);
            return KAVO_IO_OK;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return KAVO_IO_E_WRITE_FAILED;
        wait_ready(st->fd, POLLOUT, deadline);
        return KAVO_IO_OK;
    }
}

// Reads what has arrived, else waits until something has or the deadline passes.
int32_t fd_receive(PortState* st, uint8_t* buffer, uint32_t capacity, int64_t deadline, uint32_t* got)
{
    for (;;) {
        const ssize_t n = read(st->fd, buffer, capacity);
        if (n > 0) {
            *got = static_cast<uint32_t>(n);
            return KAVO_IO_OK;
        }
        if (n == 0) return st->eof_is_silence ? PORT_NOTHING_MORE : KAVO_IO_E_READ_FAILED;
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) return KAVO_IO_E_READ_FAILED;
        wait_ready(st->fd, POLLIN, deadline);
        return KAVO_IO_OK;
    }
}

}  // namespace

int32_t port_fd_write(PortState* st, const uint8_t* data, uint32_t length, uint32_t* written)
{
    return port_write_all(st, data, length, written, fd_send);
}

int32_t port_fd_read(PortState* st, uint8_t* buffer, uint32_t capacity, uint32_t* received, bool wait)
{
    *received = 0;
    if (!st->readable) return KAVO_IO_E_READ_FAILED;
    return port_read_some(st, buffer, capacity, received, wait, fd_receive);
}

void port_fd_close(PortState* st)
{
    if (st->fd >= 0) close(st->fd);
    st->fd = -1;
}
