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
 * takes timeout=MS (1..3600000; 3000 by default), the time-out of connecting, of
 * waiting for the first byte of a read and of a write that makes no progress.
 * Schemes are matched without regard to case. DEVICE, PATH and S may hold %XX
 * escapes; blanks and control bytes must be escaped.
 *
 * Result codes are those of kavo_printer.h: a malformed string, an unknown scheme
 * or option or a bad value gives KAVO_E_IO_INVALID_SETTING (KAVO_E_IO_BAUDRATE,
 * KAVO_E_IO_HANDSHAKE, KAVO_E_IO_USB_PATH and KAVO_E_IO_NAME_TOO_LONG where they
 * fit); libusb failures give -1100 plus libusb's code.
 */
#ifndef KAVO_IO_H
#define KAVO_IO_H

#include <stdint.h>

#if defined(_WIN32)
#  if defined(KAVO_BUILDING_IO)
#    define KAVO_IO_API __declspec(dllexport)
#  else
#    define KAVO_IO_API __declspec(dllimport)
#  endif
#  define KAVO_IO_CALL __cdecl
#else
#  define KAVO_IO_API __attribute__((visibility("default")))
#  define KAVO_IO_CALL
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct IoPort IoPort;

typedef int32_t(KAVO_IO_CALL* kavo_io_open_fn)(IoPort* port);
typedef int32_t(KAVO_IO_CALL* kavo_io_close_fn)(IoPort* port);
/* `flags` must be 0 (else KAVO_E_PARAM). A write sends every byte or fails
 * (KAVO_E_IO_WRITE_FAILED, KAVO_E_IO_WRITE_TIMEOUT); `written`, when not null,
 * gets the count that went out. A write of 0 bytes succeeds. */
typedef int32_t(KAVO_IO_CALL* kavo_io_write_fn)(IoPort* port, const uint8_t* data, uint32_t flags,
                                               uint32_t length, uint32_t* written);
/* read waits up to the time-out for the first byte (KAVO_E_IO_READ_TIMEOUT when
 * none comes) and returns what has arrived, at most `capacity` bytes; poll_read
 * returns at once with what has arrived, possibly nothing. A peer that went away
 * gives KAVO_E_IO_READ_FAILED. Every operation on a port that is not open gives
 * KAVO_E_IO_NOT_OPEN, a second open KAVO_E_IO_ALREADY_OPEN, a null port
 * KAVO_E_IO_INVALID_HANDLE. */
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
 * code with *out untouched (a KAVO_E_IO_* code for the settings, KAVO_E_PARAM for
 * a null `out`, KAVO_E_NO_MEMORY). The port is not opened. Open failures:
 * KAVO_E_IO_OPEN_FAILED, KAVO_E_IO_NETWORK_CONNECT (TCP refused, unreachable or
 * timed out), KAVO_E_IO_GET_ATTRIBUTES / KAVO_E_IO_SET_ATTRIBUTES (serial line),
 * KAVO_E_IO_USB_NOT_FOUND. Close releases the connection; the object can be
 * opened again. */
KAVO_IO_API int32_t KAVO_IO_CALL kavo_io_port_creator(IoPort** out, const char* settings);
/* Releases a port object, also an open one (it is closed first). */
KAVO_IO_API int32_t KAVO_IO_CALL kavo_io_port_destroy(IoPort* port);

#ifdef __cplusplus
}
#endif

#endif /* KAVO_IO_H */
