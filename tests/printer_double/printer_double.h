// The test printer: the far end of a real port for tests. It listens on 127.0.0.1 (an ephemeral port) or
// holds the master side of a pseudo-terminal pair (the serial line), records every byte it receives and
// answers scripted requests. One worker thread serves it; every method may be called from the test's thread
// at any time.
//
//   PrinterDouble printer;
//   uint16_t port = printer.start_tcp();               // then "socket://127.0.0.1:<port>"
//   printer.script("\x10\x04\x01", "\x12");             // answer every status request with 0x12
//   ... the code under test writes and reads ...
//   ASSERT_TRUE(printer.wait_for_bytes(3, 2000));
//   EXPECT_EQ(printer.received(), "\x10\x04\x01");
#ifndef KAVO_TESTS_PRINTER_DOUBLE_H
#define KAVO_TESTS_PRINTER_DOUBLE_H

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class PrinterDouble {
  public:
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
    // slave side (for "serial:<path>"), empty when it could not start.
    std::string start_pty();
    // Ends the connection and the worker; the recorded bytes stay readable. The destructor calls it.
    void stop();

    // Each time `request` arrives (searched in the bytes of the current connection, after the previous
    // match of the same request), `reply` is sent after `delay_ms`.
    void script(const std::string& request, const std::string& reply, int delay_ms = 0);
    // Ends every connection once it has received n bytes: exactly n are read and recorded, then the
    // connection (for a pseudo-terminal, the master side) is closed. 0 (the default): never.
    void close_after(size_t n);
    // Silent: scripted replies are not sent.
    void set_silent(bool silent);
    // Not reading: the bytes stay in the system's buffers, which fill up and stall the sender.
    void set_reading(bool reading);

    // Every byte received so far, over all connections, in order.
    std::string received() const;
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
        std::string reply;
        int delay_ms;
        size_t search_from;  // in the current connection's bytes
    };
    struct Pending {
        int64_t due_ms;
        std::string bytes;
    };

    bool start_worker();
    void serve();
    void wake();
    void end_connection();
    void take_bytes(const char* data, size_t n);
    void send_due_replies();

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::thread worker_;
    bool running_ = false;
    bool stopping_ = false;
    bool is_pty_ = false;
    int listen_fd_ = -1;
    int filler_fd_ = -1;      // the connection that fills the queue of an unanswered listener
    int conn_fd_ = -1;        // the connection, or the pseudo-terminal's master side
    int slave_hold_fd_ = -1;  // keeps the slave side open, so that the master never sees a hang-up
    int wake_fds_[2] = {-1, -1};

    std::vector<Rule> rules_;
    std::vector<Pending> pending_;
    std::string received_;
    std::string connection_bytes_;
    size_t close_after_ = 0;
    bool silent_ = false;
    bool reading_ = true;
    size_t connections_ = 0;
    size_t ended_ = 0;
};

#endif  // KAVO_TESTS_PRINTER_DOUBLE_H
