// The test printer: the far end of a real port for tests. It listens on 127.0.0.1 (an ephemeral port) or
// holds the master side of a pseudo-terminal pair (the serial line; not on Windows, which has none), records
// every byte it receives and answers scripted requests. One worker thread serves it; every method may be
// called from the test's thread at any time.
//
//   PrinterDouble printer;
//   uint16_t port = printer.start_tcp();               // then "socket://127.0.0.1:<port>"
//   printer.script("\x10\x04\x01", "\x12");             // answer every status request with 0x12
//   ... the code under test writes and reads ...
//   ASSERT_TRUE(printer.wait_for_bytes(3, 2000));
//   EXPECT_EQ(printer.received(), "\x10\x04\x01");
//
// Scripting a request again gives its next occurrence another reply, and a reply may go out in pieces:
//   printer.script("\x10\x04\x01", "\x12");             // the first DLE EOT 1 gets 0x12 ...
//   printer.script("\x10\x04\x01", "\x1A");             // ... the second and every later one 0x1A
//   printer.script("\x1D\x49\x41", {{"_1.", 0}, {"2.3 ", 40}, {std::string(1, '\0'), 40}});
#ifndef KAVO_TESTS_PRINTER_DOUBLE_H
#define KAVO_TESTS_PRINTER_DOUBLE_H

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class PrinterDouble {
  public:
    using Clock = std::chrono::steady_clock;

    // One piece of a reply: its bytes, sent delay_ms after the previous piece (the first piece: after the
    // request arrived), each piece in a write of its own.
    struct ReplyPiece {
        std::string bytes;
        int delay_ms;
    };
    // What one read of the connection brought, and when.
    struct Chunk {
        std::string bytes;
        Clock::time_point arrived;
    };

    PrinterDouble() = default;
    ~PrinterDouble();
    PrinterDouble(const PrinterDouble&) = delete;
    PrinterDouble& operator=(const PrinterDouble&) = delete;

    // Listens on 127.0.0.1 and serves one connection at a time (the next is accepted once the current one
    // ends). Returns the port number, 0 when it could not start.
    uint16_t start_tcp();
    // A listener that never accepts and whose queue is already full, so that a connection attempt to it
    // neither succeeds nor is refused: it times out. Returns the port number, 0 when it could not start.
    uint16_t start_tcp_unanswered();
    // Opens a pseudo-terminal pair in raw mode and serves its master side. Returns the device path of the
    // slave side (for "serial:<path>"), empty when it could not start (always on Windows).
    std::string start_pty();
    // Ends the connection and the worker; the recorded bytes stay readable. The destructor calls it.
    void stop();

    // Each time `request` arrives (searched in the bytes of the current connection, after the previous
    // match of the same request), `reply` is sent after `delay_ms`. Scripting the same request again adds a
    // reply: the n-th occurrence in a connection gets the n-th reply scripted for it, and the last one
    // answers every later occurrence. An empty reply sends nothing.
    void script(const std::string& request, const std::string& reply, int delay_ms = 0);
    // The same with a reply sent in pieces, each after its own delay.
    void script(const std::string& request, const std::vector<ReplyPiece>& pieces);
    // Ends every connection once it has received n bytes: exactly n are read and recorded, then the
    // connection (for a pseudo-terminal, the master side) is closed. 0 (the default): never.
    void close_after(size_t n);
    // Silent: scripted replies are not sent.
    void set_silent(bool silent);
    // Not reading: the bytes stay in the system's buffers, which fill up and stall the sender.
    void set_reading(bool reading);

    // Every byte received so far, over all connections, in order.
    std::string received() const;
    // Every read that brought bytes, over all connections, in order, with the time it arrived.
    std::vector<Chunk> chunks() const;
    // When the n-th occurrence (1: the first) of `request` in the received bytes was complete: the arrival
    // of the chunk that brought its last byte. False when it has not arrived (yet).
    bool arrival(const std::string& request, size_t occurrence, Clock::time_point* at) const;
    // Waits until at least n bytes have been received; false after timeout_ms.
    bool wait_for_bytes(size_t n, int timeout_ms) const;
    // Connections accepted so far (a pseudo-terminal counts as one from the start).
    size_t connections() const;
    // Waits until n connections have ended (the peer closed, or close_after closed them); false after
    // timeout_ms.
    bool wait_for_ended(size_t n, int timeout_ms) const;

  private:
    struct Rule {
        std::string request;
        std::vector<std::vector<ReplyPiece>> replies;  // the n-th for the n-th occurrence, the last for the rest
        size_t search_from;                            // in the current connection's bytes
        size_t occurrences;                            // in the current connection
    };
    struct Pending {
        Clock::time_point due;
        std::string bytes;
    };

    bool start_worker();
    void serve();
    void wake();
    void end_connection();
    void take_bytes(const char* data, size_t n);
    void send_due_replies();

    // A socket, or on POSIX also the pseudo-terminal's master or slave side or a pipe end; -1 for none.
    using Descriptor = intptr_t;

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::thread worker_;
    bool running_ = false;
    bool stopping_ = false;
    bool is_pty_ = false;
    Descriptor listen_fd_ = -1;
    Descriptor filler_fd_ = -1;          // the connection that fills the queue of an unanswered listener
    Descriptor conn_fd_ = -1;            // the connection, or the pseudo-terminal's master side
    Descriptor slave_hold_fd_ = -1;      // keeps the slave side open, so that the master never sees a hang-up
    Descriptor wake_fds_[2] = {-1, -1};  // what wake() writes to [1] ends the worker's wait on [0]

    std::vector<Rule> rules_;
    std::vector<Pending> pending_;
    std::string received_;
    std::vector<Chunk> chunks_;
    std::string connection_bytes_;
    size_t close_after_ = 0;
    bool silent_ = false;
    bool reading_ = true;
    size_t connections_ = 0;
    size_t ended_ = 0;
};

#endif  // KAVO_TESTS_PRINTER_DOUBLE_H
