/*
 * kavo_io.h - the port library: one IoPort record over socket, serial, USB and
 * file transports, made from a device URI settings string.
 *
 *   socket://HOST[:PORT]   raw TCP (9100 by default; PORT 1..65535); tcp:// is a
 *                          synonym; HOST is a name, a dotted address or [IPv6]
 *   serial:DEVICE[?baud=N+bits=7|8+parity=none|even|odd+stop=1|2+flow=none|rtscts|xonxoff]
 *                          9600 8N1 without flow control by default; N is a rate
 *                          that the serial line knows
 *   usb://VVVV:PPPP[?serial=S]  or  usb:[?serial=S]   (the first printer-class device)
 *   file:PATH              an existing file or device node; writes go to its end
 * Options follow '?', separated by '+' or '&', each at most once; every form
 * takes timeout=MS (1..3600000; 3000 by default), the time-out of opening (for
 * TCP: resolving the host name and connecting), of waiting for the first byte of
 * a read and of a write that makes no progress.
 * Schemes are matched without regard to case. DEVICE, PATH and S may hold %XX
 * escapes; blanks and control bytes must be escaped. On Windows DEVICE is
 * COMn or \\.\COMn, PATH is text in the ANSI code page (as CreateFileA takes
 * it), and USB failures give the codes that libusb would.
 *
 * Every function returns one of the kavo_io_result codes below. They have the
 * values of the printer library's codes of the same meaning (KAVO_E_IO_* and
 * the others in kavo_printer.h), which passes them through unchanged. A
 * malformed string, an unknown scheme or option or a bad value gives
 * KAVO_IO_E_INVALID_SETTING (KAVO_IO_E_BAUDRATE, KAVO_IO_E_HANDSHAKE,
 * KAVO_IO_E_USB_PATH and KAVO_IO_E_NAME_TOO_LONG where they fit); libusb
 * failures give KAVO_IO_E_LIBUSB_BASE (-1100) plus libusb's code.
 */
#ifndef KAVO_IO_H
#define KAVO_IO_H

#include <stdint.h>

/* On Windows the DLL's module-definition file names its exports and their
 * ordinals, and a program reaches them through the import library. */
#if defined(_WIN32)
#  define KAVO_IO_API
#  define KAVO_IO_CALL __cdecl
#else
#  define KAVO_IO_API __attribute__((visibility("default")))
#  define KAVO_IO_CALL
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Result codes: 0 or a negative code. */
enum kavo_io_result {
    KAVO_IO_OK = 0,
    KAVO_IO_E_PARAM = -1,
    KAVO_IO_E_NO_MEMORY = -9,
    KAVO_IO_E_INVALID_SETTING = -301,
    KAVO_IO_E_NAME_TOO_LONG = -302,
    KAVO_IO_E_INVALID_HANDLE = -308,
    KAVO_IO_E_NOT_OPEN = -309,
    KAVO_IO_E_ALREADY_OPEN = -310,
    KAVO_IO_E_OPEN_FAILED = -311,
    KAVO_IO_E_GET_ATTRIBUTES = -312,
    KAVO_IO_E_SET_ATTRIBUTES = -313,
    KAVO_IO_E_WRITE_FAILED = -321,
    KAVO_IO_E_WRITE_TIMEOUT = -322,
    KAVO_IO_E_READ_FAILED = -331,
    KAVO_IO_E_READ_TIMEOUT = -332,
    KAVO_IO_E_BAUDRATE = -351,
    KAVO_IO_E_NETWORK_CONNECT = -352,
    KAVO_IO_E_HANDSHAKE = -361,
    KAVO_IO_E_USB_PATH = -371,
    KAVO_IO_E_USB_NOT_FOUND = -372,
    /* -1100 plus libusb's code (libusb's 0 to -12; -99 and any other give
     * KAVO_IO_E_LIBUSB_OTHER). The base itself is never returned. */
    KAVO_IO_E_LIBUSB_BASE = -1100,
    KAVO_IO_E_LIBUSB_IO = -1101,
    KAVO_IO_E_LIBUSB_INVALID_PARAM = -1102,
    KAVO_IO_E_LIBUSB_ACCESS = -1103,
    KAVO_IO_E_LIBUSB_NO_DEVICE = -1104,
    KAVO_IO_E_LIBUSB_NOT_FOUND = -1105,
    KAVO_IO_E_LIBUSB_BUSY = -1106,
    KAVO_IO_E_LIBUSB_TIMEOUT = -1107,
    KAVO_IO_E_LIBUSB_OVERFLOW = -1108,
    KAVO_IO_E_LIBUSB_PIPE = -1109,
    KAVO_IO_E_LIBUSB_INTERRUPTED = -1110,
    KAVO_IO_E_LIBUSB_NO_MEMORY = -1111,
    KAVO_IO_E_LIBUSB_NOT_SUPPORTED = -1112,
    KAVO_IO_E_LIBUSB_OTHER = -1199
};

typedef struct IoPort IoPort;

typedef int32_t(KAVO_IO_CALL* kavo_io_open_fn)(IoPort* port);
typedef int32_t(KAVO_IO_CALL* kavo_io_close_fn)(IoPort* port);
/* `flags` must be 0 (else KAVO_IO_E_PARAM). A write sends every byte or fails
 * (KAVO_IO_E_WRITE_FAILED, KAVO_IO_E_WRITE_TIMEOUT); `written`, when not null,
 * gets the count that went out. A write of 0 bytes succeeds. */
typedef int32_t(KAVO_IO_CALL* kavo_io_write_fn)(IoPort* port, const uint8_t* data, uint32_t flags,
                                               uint32_t length, uint32_t* written);
/* read waits up to the time-out for the first byte (KAVO_IO_E_READ_TIMEOUT when
 * none comes) and returns what has arrived, at most `capacity` bytes; poll_read
 * returns at once with what has arrived, possibly nothing. A peer that went away
 * gives KAVO_IO_E_READ_FAILED (an unplugged USB device KAVO_IO_E_LIBUSB_NO_DEVICE,
 * on writes too). Every operation on a port that is not open gives
 * KAVO_IO_E_NOT_OPEN, a second open KAVO_IO_E_ALREADY_OPEN, a null port
 * KAVO_IO_E_INVALID_HANDLE. */
typedef int32_t(KAVO_IO_CALL* kavo_io_read_fn)(IoPort* port, uint8_t* buffer, uint32_t flags,
                                              uint32_t capacity, uint32_t* received);

/*
 * The record of operations. Every slot is pointer-sized, so that the
 * operations keep their slot order on every platform; with 4-byte pointers
 * open, close, write, read and poll_read sit at byte offsets 16, 20, 40, 44
 * and 48. The slots marked private belong to the port library.
 */
struct IoPort {
    void* transport_state;     /* private: the transport's own state */
    const void* transport;     /* private: the transport's operation table */
    void* reserved_2;
    void* reserved_3;
    kavo_io_open_fn open;
    kavo_io_close_fn close;
    void* reserved_6;
    void* reserved_7;
    void* reserved_8;
    void* reserved_9;
    kavo_io_write_fn write;
    kavo_io_read_fn read;
    kavo_io_read_fn poll_read;
};

/* Makes a port object from a settings string; 0 with *out set, or a failure
 * code with *out untouched (a settings code as above, KAVO_IO_E_PARAM for a
 * null `out`, KAVO_IO_E_NO_MEMORY). The port is not opened. Open failures:
 * KAVO_IO_E_OPEN_FAILED, KAVO_IO_E_NETWORK_CONNECT (a host name that does not
 * resolve, a TCP connection refused or unreachable, either not done within the
 * time-out), KAVO_IO_E_GET_ATTRIBUTES / KAVO_IO_E_SET_ATTRIBUTES (serial line),
 * KAVO_IO_E_USB_NOT_FOUND and the libusb codes. Close releases the connection;
 * the object can be opened again. */
KAVO_IO_API int32_t KAVO_IO_CALL kavo_io_port_creator(IoPort** out, const char* settings);
/* Releases a port object, also an open one (it is closed first). */
KAVO_IO_API int32_t KAVO_IO_CALL kavo_io_port_destroy(IoPort* port);

#ifdef __cplusplus
}
#endif

#endif /* KAVO_IO_H */
