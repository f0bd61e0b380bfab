// Inside the port library: the state behind one IoPort record and the table of operations that each
// transport (socket, serial, usb, file) fills. port.cpp checks the arguments and the open state once for
// every transport; a transport's operations are called only on valid arguments:
//   open       the port is closed; on failure nothing stays held
//   close      the port is open; releases everything open took
//   write      the port is open, length > 0; sends every byte or fails, *written the bytes that went out
//   read       the port is open, capacity > 0; wait: up to the time-out for the first byte (else
//              KAVO_IO_E_READ_TIMEOUT), no wait: at once, possibly 0 bytes; then what has arrived
#ifndef KAVO_PORTS_PORT_H
#define KAVO_PORTS_PORT_H

#include <cstdint>

#include "kavo_io.h"
#include "settings.h"

struct UsbLink;

// Bytes of a whole transfer (a USB IN transfer takes whole packets) that did not fit the caller's buffer,
// handed out by the next reads.
struct PortPending {
    static constexpr uint32_t SIZE = 4096;  // a multiple of every bulk packet size (64, 512, 1024)
    uint8_t bytes[SIZE];
    uint32_t start;
    uint32_t length;
};

struct PortState {
    PortSettings settings;
    bool is_open;
    bool readable;        // false for a file or node that could only be opened for writing
    bool eof_is_silence;  // end of file means "nothing more yet" (files), not a lost peer
#if defined(_WIN32)
    // socket
    uintptr_t socket;  // the SOCKET
    // serial, file and usb: a handle opened for overlapped I/O, and the event its operations signal
    void* handle;
    void* event;
    bool is_disk_file;     // file: a file on a disk, read at read_offset and written at its end
    uint64_t read_offset;  // file: where the next read of a disk file starts
    // usb
    PortPending* pending;
#else
    // socket, serial and file
    int fd;
    bool fd_is_socket;  // sockets write with send(MSG_NOSIGNAL)
    // usb
    UsbLink* usb;
#endif
};

struct PortTransport {
    const char* name;  // the transport's name ("socket", "serial", "usb", "file"), for diagnostics
    int32_t (*open)(PortState* st);
    void (*close)(PortState* st);
    int32_t (*write)(PortState* st, const uint8_t* data, uint32_t length, uint32_t* written);
    int32_t (*read)(PortState* st, uint8_t* buffer, uint32_t capacity, uint32_t* received, bool wait);
};

extern const PortTransport port_socket_transport;
extern const PortTransport port_serial_transport;
extern const PortTransport port_usb_transport;
extern const PortTransport port_file_transport;

// ---- The time-outs of every transport (transfer.cpp) ----

// Milliseconds of a monotonic clock.
int64_t port_now_ms();
// Milliseconds from now until the deadline: 0 once it has passed, at most 60000 (one wait's slice; a longer
// wait is made of several).
int port_wait_ms(int64_t deadline);

// One try of a transport to send some of data[0, length) before the deadline: KAVO_IO_OK with *moved the
// bytes that went out (0 when none could before the deadline, or none yet), or the failure's code (*moved
// still counts what went out before it).
using PortSendStep = int32_t (*)(PortState* st, const uint8_t* data, uint32_t length, int64_t deadline,
                                 uint32_t* moved);
// One try of a transport to receive into buffer[0, capacity) before the deadline: KAVO_IO_OK with *got the
// bytes received (0 when none came, or none yet), PORT_NOTHING_MORE when nothing can come now (the end of a
// file), or the failure's code.
using PortReceiveStep = int32_t (*)(PortState* st, uint8_t* buffer, uint32_t capacity, int64_t deadline, uint32_t* got);
constexpr int32_t PORT_NOTHING_MORE = 1;

// A write that sends every byte or fails: the steps go on while bytes move, and the write times out
// (KAVO_IO_E_WRITE_TIMEOUT) when none has moved for the settings' time-out.
int32_t port_write_all(PortState* st, const uint8_t* data, uint32_t length, uint32_t* written, PortSendStep step);
// A read as port.h's table has it: wait, up to the time-out for the first bytes (else KAVO_IO_E_READ_TIMEOUT);
// no wait, one try at once (possibly no bytes).
int32_t port_read_some(PortState* st, uint8_t* buffer, uint32_t capacity, uint32_t* received, bool wait,
                       PortReceiveStep step);

// A read through whole transfers: the bytes that an earlier transfer left come first, at once; else
// port_read_some with `step`, which fills *pending with one transfer (see port_pending_take).
int32_t port_read_pending_first(PortState* st, PortPending* pending, uint8_t* buffer, uint32_t capacity,
                                uint32_t* received, bool wait, PortReceiveStep step);
// Hands out to the caller what fits of the pending bytes, and keeps the rest.
uint32_t port_pending_take(PortPending* pending, uint8_t* buffer, uint32_t capacity);

// Tries the addresses of a host in turn until one connects. `attempt` gives -1 when it could make no
// socket for the address, 0 when the connection failed, 1 when it is made and kept in the state.
// KAVO_IO_OK, KAVO_IO_E_NETWORK_CONNECT when every connection failed, KAVO_IO_E_OPEN_FAILED when no
// socket could be made at all. (A template over the system's addrinfo, which this header does not name.)
template <typename Address>
int32_t port_connect_each(PortState* st, const Address* list, int64_t deadline,
                          int (*attempt)(PortState* st, const Address* address, int64_t deadline))
{
    bool made_socket = false;
    for (const Address* address = list; address != nullptr; address = address->ai_next) {
        const int r = attempt(st, address, deadline);
        if (r > 0) return KAVO_IO_OK;
        made_socket = made_socket || r == 0;
    }
    return made_socket ? KAVO_IO_E_NETWORK_CONNECT : KAVO_IO_E_OPEN_FAILED;
}

#if !defined(_WIN32)
// The write and read of the descriptor transports (socket, serial, file): the descriptor is non-blocking
// and the waits are poll() with the settings' time-out. A signal is never raised for a peer that went away.
int32_t port_fd_write(PortState* st, const uint8_t* data, uint32_t length, uint32_t* written);
int32_t port_fd_read(PortState* st, uint8_t* buffer, uint32_t capacity, uint32_t* received, bool wait);
void port_fd_close(PortState* st);

// The table of a descriptor transport: its own open, the shared close, write and read.
constexpr PortTransport port_fd_transport(const char* name, int32_t (*open)(PortState* st))
{
    return PortTransport{
        .name = name, .open = open, .close = port_fd_close, .write = port_fd_write, .read = port_fd_read};
}
#endif

#endif  // KAVO_PORTS_PORT_H
