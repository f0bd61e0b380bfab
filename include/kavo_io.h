/*
 * kavo_io.h - the port library: one IoPort record over socket, serial, USB and
 * file transports, made from a device URI settings string.
 *
 *   socket://HOST[:PORT]   raw TCP (9100 by default); tcp:// is a synonym
 *   serial:DEVICE[?baud=N+bits=7|8+parity=none|even|odd+stop=1|2+flow=none|rtscts|xonxoff]
 *   usb://VVVV:PPPP[?serial=S]  or  usb:   (the first printer-class device)
 *   file:PATH
 * Options follow '?', separated by '+' or '&'; every form takes timeout=MS
 * (read and write time-outs, 3000 ms by default).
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
/* `flags` is always 0. A write sends every byte or fails. */
typedef int32_t(KAVO_IO_CALL* kavo_io_write_fn)(IoPort* port, const uint8_t* data, uint32_t flags,
                                               uint32_t length, uint32_t* written);
/* read waits up to the time-out for the first byte (KAVO_E_IO_READ_TIMEOUT when
 * none comes) and returns what has arrived; poll_read returns at once with what
 * has arrived, possibly nothing. */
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

/* Makes a port object from a settings string; 0 with *out set, or a
 * KAVO_E_IO_* code with *out untouched. The port is not opened. */
KAVO_IO_API int32_t KAVO_IO_CALL kavo_io_port_creator(IoPort** out, const char* settings);
/* Releases a port object, also an open one (it is closed first). */
KAVO_IO_API int32_t KAVO_IO_CALL kavo_io_port_destroy(IoPort* port);

#ifdef __cplusplus
}
#endif

#endif /* KAVO_IO_H */
