// The settings string of a port: a device URI parsed into a plain record.
//
//   socket://HOST[:PORT]      tcp://HOST[:PORT]        raw TCP, PORT 1..65535, 9100 by default;
//                                                      HOST a name, a dotted address or [IPv6]
//   serial:DEVICE             options baud=N bits=7|8 parity=none|even|odd stop=1|2 flow=none|rtscts|xonxoff
//   usb:                      the first printer-class device
//   usb://VVVV:PPPP           vendor and product id, four hexadecimal digits each; option serial=S
//   file:PATH                 an existing file or device node
//
// Options follow '?' as NAME=VALUE items separated by '+' or '&'; every form takes timeout=MS
// (1..3600000, 3000 by default). Schemes are matched without regard to case, everything else exactly.
// DEVICE, PATH and the serial value may carry %XX escapes (for '?', '+', '&', '%' or blanks in a name);
// "serial:///dev/x" and "file:///x" (empty authority) name /dev/x and /x.
#ifndef KAVO_PORTS_SETTINGS_H
#define KAVO_PORTS_SETTINGS_H

#include <cstddef>
#include <cstdint>

enum PortKind : uint8_t { PORT_KIND_SOCKET, PORT_KIND_SERIAL, PORT_KIND_USB, PORT_KIND_FILE };
enum PortParity : uint8_t { PORT_PARITY_NONE, PORT_PARITY_EVEN, PORT_PARITY_ODD };
enum PortFlow : uint8_t { PORT_FLOW_NONE, PORT_FLOW_RTSCTS, PORT_FLOW_XONXOFF };

constexpr uint32_t PORT_SETTINGS_MAX = 8192;   // longest settings string taken
constexpr uint32_t PORT_HOST_MAX = 253;        // longest host name (DNS limit)
constexpr uint32_t PORT_PATH_MAX = 4095;       // longest device or file path, after unescaping
constexpr uint32_t PORT_USB_SERIAL_MAX = 126;  // longest USB serial number (string descriptor limit)
constexpr uint32_t PORT_DEFAULT_TIMEOUT_MS = 3000;
constexpr uint32_t PORT_MAX_TIMEOUT_MS = 3600000;
constexpr uint16_t PORT_DEFAULT_TCP_PORT = 9100;

struct PortSettings {
    PortKind kind;
    uint32_t timeout_ms;  // connect, read and write time-out
    // socket
    char host[PORT_HOST_MAX + 1];  // without the brackets of an IPv6 literal
    uint16_t tcp_port;
    // serial and file
    char path[PORT_PATH_MAX + 1];
    // serial
    uint32_t baud;
    uint8_t data_bits;
    PortParity parity;
    uint8_t stop_bits;
    PortFlow flow;
    // usb
    bool usb_has_ids;  // false for "usb:": the first printer-class device
    uint16_t usb_vendor;
    uint16_t usb_product;
    char usb_serial[PORT_USB_SERIAL_MAX + 1];  // empty: any serial number
};

// Parses `text` into *out. KAVO_IO_OK, or a KAVO_IO_E_* code with *out untouched:
// KAVO_IO_E_INVALID_SETTING for a malformed string, an unknown scheme or option or a bad value,
// KAVO_IO_E_NAME_TOO_LONG for a host, path, serial number or string over its limit,
// KAVO_IO_E_BAUDRATE for a baud rate the serial line lacks, KAVO_IO_E_HANDSHAKE for an unknown flow control,
// KAVO_IO_E_USB_PATH for a malformed vendor and product id. A pure function: no allocation, no I/O.
int32_t port_settings_parse(const char* text, PortSettings* out);

// The serial line's speed code for a baud rate that port_settings_parse accepts; false for any other rate.
bool port_baud_code(uint32_t baud, uint32_t* code);

#endif  // KAVO_PORTS_SETTINGS_H
