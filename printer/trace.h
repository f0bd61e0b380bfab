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

// Opens `name` for writing (emptied), or standard output for "stdout"; the
// log stays closed when the file cannot be created (or name is null).
void trace_open(const char* name);
// Flushes and closes the log; standard output is never closed.
void trace_close();

// One trace line, written in one formatted write and flushed. The format must
// be a string literal of the library (the macro refuses anything else at
// compile time); caller text only ever goes in as a %s argument, whole,
// whatever its length.
void trace_write_line(const char* format, ...) __attribute__((format(printf, 1, 2)));
#define trace_line(format, ...) trace_write_line("" format, ##__VA_ARGS__)

// Caller text for a %s argument: "(null)" for a null pointer.
inline const char* trace_text(const char* text) { return text != nullptr ? text : "(null)"; }

// The result line "-%s %s(%d)%s\r\n": name, SUCCESS or FAIL, code, "." or "!".
void trace_result(const char* name, int32_t code);

// "[DUMP(n):0x.. 0x.. ].\r\n" of n bytes to `stream` (none: nothing).
void trace_dump(FILE* stream, const uint8_t* data, uint32_t n);

// Appends n bytes to the process-wide 1024-byte trace memory buffer; returns
// the new count, or the count it would have reached when it does not fit (and
// copies nothing). KAVO_E_PARAM, copying nothing, for a negative n or null
// data with n > 0.
int32_t trace_buffer_append(const uint8_t* data, int32_t n);

#endif  // KAVO_PRINTER_TRACE_H
