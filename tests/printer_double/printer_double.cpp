/*
 * Plays the far end of a byte stream, a loopback TCP port or a pseudo-terminal, recording what
 * arrives and sending scripted replies after set delays. A start function opens the descriptors
 * and, except in the unanswered mode, launches a worker that loops in serve(): poll, accept or
 * read, match requests, send what is due. Connections are served one at a time. Callers and worker
 * share the rules, the log, the counters and the pending replies under mutex_, and callers wait
 * for progress on changed_. Descriptors may be closed by stop() only once the worker has been
 * joined.
 */
#include "printer_double/printer_double.h"

#if defined(_WIN32)
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <chrono>

namespace {

using Descriptor = intptr_t;

// ---- What the two systems do differently: Winsock, or POSIX descriptors ----------------------------------
#if defined(_WIN32)

using Native = SOCKET;
using PollEntry = WSAPOLLFD;

Native native(Descriptor fd) { return static_cast<Native>(fd); }

// Winsock is started once for the process and left running until it ends.
Descriptor new_socket()
{
    static const bool started = [] {
        WSADATA data;
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    if (!started) return -1;
    const SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    // Failure is mapped to -1 so that callers can test for a negative descriptor on both systems.
    return s == INVALID_SOCKET ? -1 : static_cast<Descriptor>(s);
}

void close_descriptor(Descriptor fd) { closesocket(native(fd)); }

bool set_nonblocking(Descriptor fd)
{
    u_long on = 1;
    return ioctlsocket(native(fd), FIONBIO, &on) == 0;
}

// Must be asked straight after the failing call, since a later socket call can overwrite the
// error.
bool would_block() { return WSAGetLastError() == WSAEWOULDBLOCK; }
bool interrupted() { return WSAGetLastError() == WSAEINTR; }

int poll_entries(PollEntry* entries, int count, int timeout_ms) { return WSAPoll(entries, count, timeout_ms); }

long send_some(Descriptor fd, bool /*is_socket*/, const char* data, size_t n)
{
    // The length parameter is an int, so one call offers at most 1 MiB; write_all() loops for the
    // rest.
    return send(native(fd), data, static_cast<int>(std::min<size_t>(n, 1 << 20)), 0);
}

long receive_some(Descriptor fd, char* buffer, size_t n) { return recv(native(fd), buffer, static_cast<int>(n), 0); }

Descriptor accept_connection(Descriptor listener)
{
    const SOCKET s = accept(native(listener), nullptr, nullptr);
    if (s == INVALID_SOCKET) return -1;
    if (!set_nonblocking(static_cast<Descriptor>(s))) {
        closesocket(s);
        return -1;
    }
    return static_cast<Descriptor>(s);
}

// Declared ahead because the wake channel below is built from a loopback listener.
Descriptor listen_loopback(int backlog);

// The wake channel: a connected pair of loopback sockets, since Windows has no pipe that a poll can wait on.
bool open_wake_channel(Descriptor ends[2])
{
    const Descriptor listener = listen_loopback(1);
    if (listener < 0) return false;
    sockaddr_in address{};
    int size = sizeof address;
    const Descriptor writer = new_socket();
    // The connect completes against the listener's queue without an accept, so one thread can do
    // both halves in turn. The writer is still blocking here; a non-blocking connect would return
    // before the connection was made.
    bool ok = writer >= 0 && getsockname(native(listener), reinterpret_cast<sockaddr*>(&address), &size) == 0 &&
              connect(native(writer), reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    const Descriptor reader = ok ? accept_connection(listener) : -1;
    close_descriptor(listener);
    ok = ok && reader >= 0 && set_nonblocking(writer);
    if (!ok) {
        if (writer >= 0) close_descriptor(writer);
        if (reader >= 0) close_descriptor(reader);
        return false;
    }
    // Index 0 is the end the worker polls and index 1 the end wake() writes to, the same order as
    // the POSIX pipe. On failure the array is left untouched.
    ends[0] = reader;
    ends[1] = writer;
    return true;
}

// The result can be ignored: if the channel is full, unread bytes are already there and the poll
// will return anyway.
void wake_write(Descriptor fd)
{
    const char byte = 1;
    send(native(fd), &byte, 1, 0);
}

void wake_drain(Descriptor fd)
{
    char drain[64];
    // Ends only because the descriptor is non-blocking. Several wakes that pile up are swallowed
    // together and cost one round of the loop.
    while (recv(native(fd), drain, sizeof drain, 0) > 0) {
    }
}

#else

using Native = int;
using PollEntry = pollfd;

Native native(Descriptor fd) { return static_cast<Native>(fd); }

Descriptor new_socket() { return socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0); }

void close_descriptor(Descriptor fd) { close(native(fd)); }

bool would_block() { return errno == EAGAIN || errno == EWOULDBLOCK; }
bool interrupted() { return errno == EINTR; }

int poll_entries(PollEntry* entries, int count, int timeout_ms)
{
    return poll(entries, static_cast<nfds_t>(count), timeout_ms);
}

long send_some(Descriptor fd, bool is_socket, const char* data, size_t n)
{
    // MSG_NOSIGNAL turns a write to a departed peer into an error instead of a SIGPIPE that would
    // end the process. send() works only on sockets, so the pseudo-terminal takes write().
    return is_socket ? send(native(fd), data, n, MSG_NOSIGNAL) : write(native(fd), data, n);
}

long receive_some(Descriptor fd, char* buffer, size_t n) { return read(native(fd), buffer, n); }

Descriptor accept_connection(Descriptor listener)
{
    return accept4(native(listener), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
}

bool open_wake_channel(Descriptor ends[2])
{
    int fds[2];
    if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) return false;
    ends[0] = fds[0];
    ends[1] = fds[1];
    return true;
}

void wake_write(Descriptor fd)
{
    const char byte = 1;
    (void)!write(native(fd), &byte, 1);
}

void wake_drain(Descriptor fd)
{
    char drain[64];
    while (read(native(fd), drain, sizeof drain) > 0) {
    }
}

#endif
// -------------------------------------------------------------------------------------------------------

PollEntry poll_entry(Descriptor fd, short events)
{
    // Zeroed so that revents reads as "nothing happened" when a poll is interrupted before filling
    // it in.
    PollEntry entry{};
    entry.fd = native(fd);
    entry.events = events;
    return entry;
}

// Resetting to -1 makes a second close harmless, which lets stop() close descriptors that
// end_connection() may already have closed.
void close_fd(Descriptor& fd)
{
    if (fd >= 0) close_descriptor(fd);
    fd = -1;
}

// Returns the port in host byte order, or 0 on failure, which a bound socket never has.
uint16_t local_port(Descriptor fd)
{
    sockaddr_in address{};
    socklen_t size = sizeof address;
    if (getsockname(native(fd), reinterpret_cast<sockaddr*>(&address), &size) != 0) return 0;
    return ntohs(address.sin_port);
}

// A socket listening on 127.0.0.1, an ephemeral port, with the given queue length.
Descriptor listen_loopback(int backlog)
{
    const Descriptor fd = new_socket();
    if (fd < 0) return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    if (bind(native(fd), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(native(fd), backlog) != 0) {
        close_descriptor(fd);
        return -1;
    }
    return fd;
}

// Writes all of `bytes`, waiting while the peer's buffers are full; gives up when the peer is gone or
// nothing moves for a second.
void write_all(Descriptor fd, bool is_socket, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const long n = send_some(fd, is_socket, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && interrupted()) continue;
        if (n < 0 && would_block()) {
            PollEntry p = poll_entry(fd, POLLOUT);
            if (poll_entries(&p, 1, 1000) > 0) continue;
        }
        return;
    }
}

}  // namespace

PrinterDouble::~PrinterDouble() { stop(); }

// The wake channel has to exist before the thread starts, since serve() polls it from its first
// round. On failure nothing is left running and the caller closes the descriptors it opened.
bool PrinterDouble::start_worker()
{
    if (!open_wake_channel(wake_fds_)) return false;
    running_ = true;
    worker_ = std::thread([this] { serve(); });
    return true;
}

// Returns the port to connect to, or 0 if already running or if a step failed.
uint16_t PrinterDouble::start_tcp()
{
    if (running_) return 0;
    listen_fd_ = listen_loopback(8);
    if (listen_fd_ < 0) return 0;
    const uint16_t port = local_port(listen_fd_);
    if (port == 0 || !start_worker()) {
        close_fd(listen_fd_);
        return 0;
    }
    return port;
}

// Starts no worker and opens no wake channel, so in this mode nothing is accepted, recorded or
// answered.
uint16_t PrinterDouble::start_tcp_unanswered()
{
    if (running_) return 0;
    // A queue of length 0 holds one connection; the filler takes it, and nobody ever accepts.
    listen_fd_ = listen_loopback(0);
    if (listen_fd_ < 0) return 0;
    const uint16_t port = local_port(listen_fd_);
    filler_fd_ = new_socket();
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    if (port == 0 || filler_fd_ < 0 ||
        connect(native(filler_fd_), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close_fd(filler_fd_);
        close_fd(listen_fd_);
        return 0;
    }
    running_ = true;  // no worker: there is nothing to serve
    return port;
}

std::string PrinterDouble::start_pty()
{
#if defined(_WIN32)
    return std::string();
#else
    if (running_) return std::string();
    const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    char name[128];
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0 || ptsname_r(master, name, sizeof name) != 0) {
        if (master >= 0) close(master);
        return std::string();
    }
    // The double keeps its own slave end open, so the master does not report a hangup while no
    // client has the terminal open, and the raw settings last until a client arrives.
    const int slave = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios t;
    if (slave < 0 || tcgetattr(slave, &t) != 0) {
        if (slave >= 0) close(slave);
        close(master);
        return std::string();
    }
    // Raw from the start: no echo of the replies back to the master, no translation of any byte.
    cfmakeraw(&t);
    tcsetattr(slave, TCSANOW, &t);
    // The worker must not block on the master: write_all() relies on would_block() to bound its
    // waiting.
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    conn_fd_ = master;
    slave_hold_fd_ = slave;
    is_pty_ = true;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // A pseudo-terminal has no accept step, so it counts as one connection from the start.
        connections_ = 1;
    }
    if (!start_worker()) {
        close_fd(conn_fd_);
        close_fd(slave_hold_fd_);
        return std::string();
    }
    return name;
#endif
}

// The order matters: set the flag, wake the poll, join, and only then close descriptors the worker
// might still be using. The recorded bytes and chunks are kept for reading afterwards.
void PrinterDouble::stop()
{
    if (!running_) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake();
    if (worker_.joinable()) worker_.join();
    if (conn_fd_ >= 0) end_connection();
    close_fd(listen_fd_);
    close_fd(filler_fd_);
    close_fd(slave_hold_fd_);
    close_fd(wake_fds_[0]);
    close_fd(wake_fds_[1]);
    running_ = false;
    stopping_ = false;
}

void PrinterDouble::wake()
{
    if (wake_fds_[1] >= 0) wake_write(wake_fds_[1]);
}

void PrinterDouble::script(const std::string& request, const std::string& reply, int delay_ms)
{
    script(request, std::vector<ReplyPiece>{ReplyPiece{reply, delay_ms}});
}

// Scripting the same request again adds the answer for its next occurrence instead of replacing
// the first.
void PrinterDouble::script(const std::string& request, const std::vector<ReplyPiece>& pieces)
{
    if (request.empty()) return;  // an empty request would match everywhere
    std::lock_guard<std::mutex> lock(mutex_);
    for (Rule& rule : rules_) {
        if (rule.request == request) {
            rule.replies.push_back(pieces);
            return;
        }
    }
    // The search position starts at 0, so a rule added in mid-connection also matches requests
    // already received on it, once further bytes arrive.
    rules_.push_back(Rule{request, {pieces}, 0, 0});
}

// The limit counts bytes per connection, and 0 turns it off. The wake makes the worker work out
// its read size again.
void PrinterDouble::close_after(size_t n)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        close_after_ = n;
    }
    wake();
}

// No wake is needed, as the flag does not change what is polled; it is read when replies fall due.
void PrinterDouble::set_silent(bool silent)
{
    std::lock_guard<std::mutex> lock(mutex_);
    silent_ = silent;
}

// While false, the connection is not polled, so unread bytes fill the system's buffers until the
// peer's writes stall, and a close by the peer goes unnoticed. Replies already pending are still
// sent.
void PrinterDouble::set_reading(bool reading)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        reading_ = reading;
    }
    wake();
}

std::string PrinterDouble::received() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return received_;
}

std::vector<PrinterDouble::Chunk> PrinterDouble::chunks() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return chunks_;
}

// Occurrences count from 1, do not overlap and run over the whole log, across connections. The
// time given is that of the chunk holding the request's last byte.
bool PrinterDouble::arrival(const std::string& request, size_t occurrence, Clock::time_point* at) const
{
    if (request.empty() || occurrence == 0) return false;
    std::lock_guard<std::mutex> lock(mutex_);
    size_t found = std::string::npos;
    for (size_t from = 0, n = 0; n < occurrence; ++n) {
        found = received_.find(request, from);
        if (found == std::string::npos) return false;
        from = found + request.size();
    }
    const size_t last = found + request.size() - 1;
    size_t begin = 0;
    // The chunks laid end to end equal received_. With chunks of 4 and 6 bytes and a 3-byte
    // request at offset 3, last is 5: not below 4, but below 10, so the second chunk's time is
    // returned.
    for (const Chunk& chunk : chunks_) {
        if (last < begin + chunk.bytes.size()) {
            *at = chunk.arrived;
            return true;
        }
        begin += chunk.bytes.size();
    }
    return false;
}

// Counts bytes over all connections. Returns at once if they are already there, and false on
// timeout.
bool PrinterDouble::wait_for_bytes(size_t n, int timeout_ms) const
{
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeout_ms), [&] { return received_.size() >= n; });
}

size_t PrinterDouble::connections() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return connections_;
}

bool PrinterDouble::wait_for_ended(size_t n, int timeout_ms) const
{
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeout_ms), [&] { return ended_ >= n; });
}

// Worker only (or stop() after the worker ended).
void PrinterDouble::end_connection()
{
    close_fd(conn_fd_);
    if (is_pty_) close_fd(slave_hold_fd_);
    std::lock_guard<std::mutex> lock(mutex_);
    ++ended_;
    // Replies not yet sent die with the connection, so they cannot reach the next client.
    pending_.clear();
    changed_.notify_all();
}

// Worker only: records the bytes, queues the replies of the requests they complete and closes the
// connection once it has had its close_after bytes.
void PrinterDouble::take_bytes(const char* data, size_t n)
{
    bool close_now = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        const Clock::time_point now = Clock::now();
        received_.append(data, n);
        chunks_.push_back(Chunk{std::string(data, n), now});
        connection_bytes_.append(data, n);
        for (Rule& rule : rules_) {
            for (;;) {
                // Searching the connection's accumulated bytes, not just the new ones, finds
                // requests split over several reads.
                const size_t at = connection_bytes_.find(rule.request, rule.search_from);
                if (at == std::string::npos) break;
                // The last scripted answer repeats: with two answers, the third occurrence gives
                // min(2, 1) = 1, the second answer again.
                const size_t which = std::min(rule.occurrences++, rule.replies.size() - 1);
                Clock::time_point due = now;
                for (const ReplyPiece& piece : rule.replies[which]) {
                    // Delays add up, so pieces with 10 and 20 ms fall due 10 and 30 ms after
                    // arrival. An empty piece sends nothing but still postpones those after it.
                    due += std::chrono::milliseconds(piece.delay_ms);
                    if (!piece.bytes.empty()) pending_.push_back(Pending{due, piece.bytes});
                }
                rule.search_from = at + rule.request.size();
            }
        }
        // The front must be the earliest reply, as serve() and send_due_replies() rely on it.
        // Stability keeps pieces with equal times in the order they were queued.
        std::stable_sort(pending_.begin(), pending_.end(),
                         [](const Pending& a, const Pending& b) { return a.due < b.due; });
        close_now = close_after_ > 0 && connection_bytes_.size() >= close_after_;
        changed_.notify_all();
    }
    // Done after the lock is released because end_connection() takes the same mutex. Replies
    // queued just above by the final bytes are discarded, not sent.
    if (close_now) end_connection();
}

void PrinterDouble::send_due_replies()
{
    // Due replies are copied out so that the slow writes happen without the lock and callers can
    // still read the log.
    std::vector<std::string> due;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        const Clock::time_point now = Clock::now();
        size_t i = 0;
        while (i < pending_.size() && pending_[i].due <= now) due.push_back(pending_[i++].bytes);
        pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(i));
        // Replies that fall due during silence are thrown away, not held back for later.
        if (silent_) due.clear();
    }
    for (const std::string& bytes : due) {
        if (conn_fd_ >= 0) write_all(conn_fd_, !is_pty_, bytes);
    }
}

void PrinterDouble::serve()
{
    char buffer[4096];
    for (;;) {
        PollEntry fds[2];
        int count = 0;
        int timeout = 50;
        bool poll_conn = false;
        size_t want = sizeof buffer;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (stopping_) return;
            fds[count++] = poll_entry(wake_fds_[0], POLLIN);
            if (conn_fd_ >= 0 && reading_) {
                fds[count++] = poll_entry(conn_fd_, POLLIN);
                poll_conn = true;
            } else if (conn_fd_ < 0 && !is_pty_) {
                // The listener is polled only while no connection is open, so a second client
                // waits in the queue.
                fds[count++] = poll_entry(listen_fd_, POLLIN);
            }
            if (!pending_.empty()) {
                // Rounded up: a reply due in 0.4 ms gives a timeout of 1, where 0 would spin until
                // it was due. One due in 120 ms is capped at 50.
                const auto left =
                    std::chrono::ceil<std::chrono::milliseconds>(pending_.front().due - Clock::now()).count();
                timeout = static_cast<int>(std::max<int64_t>(0, std::min<int64_t>(timeout, left)));
            }
            if (close_after_ > 0)
                want = std::min(want, close_after_ - std::min(close_after_, connection_bytes_.size()));
        }
        if (poll_entries(fds, count, timeout) < 0 && !interrupted()) return;
        if (fds[0].revents != 0) wake_drain(wake_fds_[0]);
        if (count > 1 && fds[1].revents != 0) {
            if (poll_conn) {
                // The read stops exactly at the close_after limit: with a limit of 10 and 7 bytes
                // in, want is 3. If the limit is already reached, want is 0 and the connection
                // ends below.
                const long n = want > 0 ? receive_some(conn_fd_, buffer, want) : 0;
                if (n > 0) {
                    take_bytes(buffer, static_cast<size_t>(n));
                } else if (n == 0 || !(would_block() || interrupted())) {
                    end_connection();
                }
            } else {
                const Descriptor fd = accept_connection(listen_fd_);
                if (fd >= 0) {
                    std::lock_guard<std::mutex> lock(mutex_);
                    conn_fd_ = fd;
                    ++connections_;
                    // Matching starts afresh for the new connection, with each rule back at its
                    // first answer; the overall log and the counters carry on.
                    connection_bytes_.clear();
                    for (Rule& rule : rules_) {
                        rule.search_from = 0;
                        rule.occurrences = 0;
                    }
                    changed_.notify_all();
                }
            }
        }
        // Comes after the read, so a reply without delay goes out in the same round as its
        // request.
        send_due_replies();
    }
}
