// The ANSI copy that the UTF-16 exports hand to their ANSI forms.
#include "printer/exports_wide.h"

#include <climits>

#include "platform/platform.h"
#include "printer/text.h"
#include "printer/trace.h"

int32_t printer_wide_copy(const kavo_wchar* text, const char* error_name, char** copy)
{
    *copy = nullptr;
    uint64_t n = 0;
    while (text[n] != 0) ++n;
    const uint64_t size = 2 * n + 2;
    // The conversion counts in 32-bit signed sizes: a larger block could not
    // be described to it, nor be had in a 32-bit process.
    char* block = size <= INT32_MAX ? static_cast<char*>(kavo_alloc_zeroed(static_cast<size_t>(size))) : nullptr;
    if (block == nullptr) {
        trace_line("*%s Error(%d,%s)!\r\n", error_name, static_cast<int>(platform_get_last_error()),
                   "No enought buffer for convert unicode to ansi");
        return KAVO_E_NO_MEMORY;
    }
    // The last byte stays out of the conversion: it is the terminator that
    // the ANSI export relies on.
    const int32_t r = text_wide_to_ansi(block, static_cast<int32_t>(size - 1), text, static_cast<int32_t>(n));
    if (r != KAVO_OK) {
        trace_line("*%s Error(%d,%s)!\r\n", error_name, static_cast<int>(r), " Convert unicode to ansi error");
        // The code units in memory order, terminator included.
        trace_dump(trace_stream, reinterpret_cast<const uint8_t*>(text), static_cast<uint32_t>(size));
        kavo_free(block);
        return r;
    }
    *copy = block;
    return KAVO_OK;
}
