/*
 * Keeps the library's log on one shared stream: trace_open sets trace_stream, trace_write_line and
 * trace_result write to it, and trace_close releases it. trace_dump writes to whichever stream its
 * caller passes. Each of these writers flushes before returning, so text already logged reaches
 * the system even if the process dies later. The memory buffer is separate from the stream and
 * fills whether or not the log is open.
 */
#include "printer/trace.h"

#include <cstdarg>
#include <cstring>

#include "kavo_printer.h"

FILE* trace_stream = nullptr;

namespace {

// The process-wide trace memory buffer; only trace_buffer_append touches it.
uint8_t trace_memory[1024];
int32_t trace_memory_used = 0;

}  // namespace

void trace_open(const char* name)
{
    // A second open must first release the previous file. Standard output is excluded because the
    // whole process shares it.
    if (trace_stream != nullptr && trace_stream != stdout) {
        std::fflush(trace_stream);
        std::fclose(trace_stream);
    }
    trace_stream = nullptr;
    if (name == nullptr) return;
    if (std::strcmp(name, "stdout") == 0) {
        trace_stream = stdout;
        return;
    }
    // Binary mode: the CR LF of every line goes to the file unchanged.
    trace_stream = std::fopen(name, "wb");
}

void trace_close()
{
    if (trace_stream != nullptr && trace_stream != stdout) {
        std::fflush(trace_stream);
        std::fclose(trace_stream);
        trace_stream = nullptr;
    }
}

void trace_write_line(const char* format, ...)
{
    if (trace_stream == nullptr) return;
    va_list args;
    va_start(args, format);
    std::vfprintf(trace_stream, format, args);
    va_end(args);
    std::fflush(trace_stream);
}

void trace_result(const char* name, int32_t code)
{
    const bool ok = code == 0;
    trace_line("-%s %s(%d)%s\r\n", name, ok ? "SUCCESS" : "FAIL", static_cast<int>(code), ok ? "." : "!");
}

void trace_dump(FILE* stream, const uint8_t* data, uint32_t n)
{
    if (stream == nullptr) return;
    std::fprintf(stream, "[DUMP(%d):", static_cast<int>(n));
    // Null data skips the loop, so the line shows the count with no bytes after it.
    for (uint32_t i = 0; data != nullptr && i < n; ++i) std::fprintf(stream, "0x%02x ", data[i]);
    std::fprintf(stream, "].\r\n");
    std::fflush(stream);
}

int32_t trace_buffer_append(const uint8_t* data, int32_t n)
{
    if (n < 0 || (n > 0 && data == nullptr)) return KAVO_E_PARAM;
    // 64-bit sum: a huge n must not wrap into a count that looks as if it fits.
    const int64_t total = static_cast<int64_t>(trace_memory_used) + n;
    // With 1000 bytes used, n = 100 returns 1100 and the count stays 1000; a result above 1024
    // therefore means nothing was stored.
    if (total > static_cast<int64_t>(sizeof trace_memory)) {
        return static_cast<int32_t>(total > INT32_MAX ? INT32_MAX : total);
    }
    // For n = 0 data may be null, which memcpy does not allow even for zero bytes.
    if (n > 0) std::memcpy(trace_memory + trace_memory_used, data, static_cast<size_t>(n));
    trace_memory_used = static_cast<int32_t>(total);
    return trace_memory_used;
}
