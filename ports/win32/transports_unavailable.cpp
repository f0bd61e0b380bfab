// The transports of a Windows build of the port library that has none yet:
// Winsock, COM ports, files and USB printers each take the place of their
// table here. Until then a port object is made from any valid settings string
// as on every system, and opening it fails with KAVO_IO_E_OPEN_FAILED.
#include "port.h"

namespace {

int32_t unavailable_open(PortState*) { return KAVO_IO_E_OPEN_FAILED; }

// Never called: only an open port is closed, written or read.
void unavailable_close(PortState*) {}
int32_t unavailable_write(PortState*, const uint8_t*, uint32_t, uint32_t*) { return KAVO_IO_E_NOT_OPEN; }
int32_t unavailable_read(PortState*, uint8_t*, uint32_t, uint32_t*, bool) { return KAVO_IO_E_NOT_OPEN; }

constexpr PortTransport unavailable(const char* name)
{
    return PortTransport{name, unavailable_open, unavailable_close, unavailable_write, unavailable_read};
}

}  // namespace

const PortTransport port_socket_transport = unavailable("socket");
const PortTransport port_serial_transport = unavailable("serial");
const PortTransport port_usb_transport = unavailable("usb");
const PortTransport port_file_transport = unavailable("file");
