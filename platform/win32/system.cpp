// The last-error word, the system message texts and sleeping: GetLastError,
// SetLastError, FormatMessage and Sleep themselves.
#include <windows.h>

#include "platform/platform.h"

namespace {

constexpr DWORD kSystemMessageFlags = FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;

// FormatMessage reports a null output as a buffer too small; the layer's
// contract calls it an invalid parameter on every system.
bool null_output(const void* out)
{
    if (out != nullptr) return false;
    SetLastError(ERROR_INVALID_PARAMETER);
    return true;
}

}  // namespace

uint32_t platform_get_last_error() { return GetLastError(); }

void platform_set_last_error(uint32_t code) { SetLastError(code); }

uint32_t platform_format_system_message(uint32_t code, uint32_t langid, char* out, uint32_t capacity)
{
    if (null_output(out)) return 0;
    return FormatMessageA(kSystemMessageFlags, nullptr, code, langid, out, capacity, nullptr);
}

uint32_t platform_format_system_message_wide(uint32_t code, uint32_t langid, kavo_wchar* out, uint32_t capacity)
{
    if (null_output(out)) return 0;
    return FormatMessageW(kSystemMessageFlags, nullptr, code, langid, out, capacity, nullptr);
}

void platform_sleep_ms(uint32_t ms) { Sleep(ms); }
