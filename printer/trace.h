// The trace log: one process-wide stream, opened when the library is loaded
// and closed when it is unloaded. Every line is one formatted write followed
// by a flush; nothing is written while the log is closed, and no result of the
// library depends on whether it is open.
#ifndef KAVO_PRINTER_TRACE_H
#define KAVO_PRINTER_TRACE_H

#include <cstdint>
#include <cstdio>

// The open trace stream, or null while the log is closed.
extern FILE* trace_stream;

// Opens `name` for writing (emptied), or standard output for "stdout".
void trace_open(const char* name);
// Flushes and closes the log; standard output is never closed.
void trace_close();

// One trace line: `format` is always a literal of the library, never caller
// text; caller text goes in as a %s argument.
void trace_line(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The result line "-%s %s(%d)%s\r\n": name, SUCCESS or FAIL, code, "." or "!".
void trace_result(const char* name, int32_t code);

// "[DUMP(n):0x.. 0x.. ].\r\n" of n bytes to `stream` (none: nothing).
void trace_dump(FILE* stream, const uint8_t* data, uint32_t n);

// Appends n bytes to the process-wide 1024-byte trace memory buffer; returns
// the new count, or the count it would have reached when it does not fit (and
// copies nothing).
int32_t trace_buffer_append(const uint8_t* data, int32_t n);

#endif  // KAVO_PRINTER_TRACE_H
