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

struct PortState {
    PortSettings settings;
    bool is_open;
    // socket, serial and file
    int fd;
    bool fd_is_socket;    // sockets write with send(MSG_NOSIGNAL)
    bool fd_readable;     // false for a file node that could only be opened for writing
    bool eof_is_silence;  // end of file means "nothing more yet" (files), not a lost peer
    // usb
    UsbLink* usb;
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

// The write and read of the descriptor transports (socket, serial, file): the descriptor is non-blocking
// and the waits are poll() with the settings' time-out. A write times out when no byte could go out for the
// time-out; a signal is never raised for a peer that went away.
int32_t port_fd_write(PortState* st, const uint8_t* data, uint32_t length, uint32_t* written);
int32_t port_fd_read(PortState* st, uint8_t* buffer, uint32_t capacity, uint32_t* received, bool wait);
void port_fd_close(PortState* st);

// The table of a descriptor transport: its own open, the shared close, write and read.
constexpr PortTransport port_fd_transport(const char* name, int32_t (*open)(PortState* st))
{
    return PortTransport{
        .name = name, .open = open, .close = port_fd_close, .write = port_fd_write, .read = port_fd_read};
}

// Milliseconds of a monotonic clock.
int64_t port_now_ms();

#endif  // KAVO_PORTS_PORT_H
