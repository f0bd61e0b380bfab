// Port input and output of a printer handle: the flush that sends the job
// buffer in one write, raw writes and reads, and the read of a reply that ends
// in a marker byte. The callers check the handle and its port first.
#ifndef KAVO_PRINTER_PORT_IO_H
#define KAVO_PRINTER_PORT_IO_H

#include <cstdint>

#include "printer/handle.h"

// Polling of port_read_until: at most this many polls, each followed by a
// sleep of this many milliseconds.
constexpr uint32_t PORT_READ_POLLS = 11;
constexpr uint32_t PORT_READ_POLL_INTERVAL_MS = 20;

// Writes data[0..length) of the job buffer in one write; on success the
// buffer is empty. A failed write keeps every byte for the next flush.
int32_t port_flush(PrinterHandle* handle);
int32_t port_write(PrinterHandle* handle, const uint8_t* data, uint32_t n);
// *count = what arrived (at most n); waits up to the port's time-out.
int32_t port_read(PrinterHandle* handle, uint8_t* buffer, uint32_t n, uint32_t* count);
int32_t port_read_bytes(PrinterHandle* handle, uint8_t* buffer, uint32_t n);
// Stores the reply into buffer[begin..end): from the byte after begin_byte
// (or from the first byte when begin_byte is 0) through end_byte.
int32_t port_read_until(PrinterHandle* handle, uint8_t* buffer, uint32_t begin, uint32_t end, uint8_t begin_byte,
                        uint8_t end_byte, uint32_t* count);
// As port_read, with a read time-out reported as success.
int32_t port_read_lenient(PrinterHandle* handle, uint8_t* buffer, uint32_t n, uint32_t* count);

#endif  // KAVO_PRINTER_PORT_IO_H
