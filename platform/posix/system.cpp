// The last-error word, the system message texts and sleeping, as Windows
// offers them through GetLastError, FormatMessage and Sleep.
#include <cerrno>
#include <cstring>
#include <ctime>

#include "platform/platform.h"

namespace {

thread_local uint32_t last_error = 0;

struct SystemMessage {
    uint32_t code;
    const char* text;
};

// The English system texts of the Windows error numbers that this library can
// come to report, as FormatMessage gives them (with their CR LF).
constexpr SystemMessage kSystemMessages[] = {
    {0, "The operation completed successfully.\r\n"},
    {1, "Incorrect function.\r\n"},
    {2, "The system cannot find the file specified.\r\n"},
    {3, "The system cannot find the path specified.\r\n"},
    {4, "The system cannot open the file.\r\n"},
    {5, "Access is denied.\r\n"},
    {6, "The handle is invalid.\r\n"},
    {8, "Not enough memory resources are available to process this command.\r\n"},
    {13, "The data is invalid.\r\n"},
    {14, "Not enough memory resources are available to complete this operation.\r\n"},
    {30, "The system cannot read from the specified device.\r\n"},
    {38, "Reached the end of the file.\r\n"},
    {50, "The request is not supported.\r\n"},
    {87, "The parameter is incorrect.\r\n"},
    {122, "The data area passed to a system call is too small.\r\n"},
    {123, "The filename, directory name, or volume label syntax is incorrect.\r\n"},
    {206, "The filename or extension is too long.\r\n"},
    {317, "The system cannot find message text for message number 0x%1 in the message file for %2.\r\n"},
    {1113, "No mapping for the Unicode character exists in the target multi-byte code page.\r\n"},
    {15100, "The resource loader failed to find MUI file.\r\n"},
};

constexpr uint32_t kLangNeutral = 0x00;
constexpr uint32_t kLangEnglish = 0x09;

// The message of `code` for `langid`, or null with the last-error word set.
const char* find_message(uint32_t code, uint32_t langid)
{
    const char* text = nullptr;
    for (const SystemMessage& row : kSystemMessages) {
        if (row.code == code) text = row.text;
    }
    if (text == nullptr) {
        platform_set_last_error(PLATFORM_ERROR_MR_MID_NOT_FOUND);
        return nullptr;
    }
    const uint32_t primary = langid & 0x3FF;
    if (primary != kLangNeutral && primary != kLangEnglish) {
        platform_set_last_error(PLATFORM_ERROR_MUI_FILE_NOT_FOUND);
        return nullptr;
    }
    return text;
}

// Copies `text` (ASCII) with its terminator into out[0..capacity) as units of
// type Unit; returns the number of units before the terminator, or 0 with the
// last-error word set.
template <typename Unit>
uint32_t copy_message(uint32_t code, uint32_t langid, Unit* out, uint32_t capacity)
{
    if (out == nullptr) {
        platform_set_last_error(PLATFORM_ERROR_INVALID_PARAMETER);
        return 0;
    }
    const char* text = find_message(code, langid);
    if (text == nullptr) return 0;
    const size_t length = std::strlen(text);
    if (length >= capacity) {
        platform_set_last_error(PLATFORM_ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    for (size_t i = 0; i <= length; ++i) out[i] = static_cast<Unit>(static_cast<unsigned char>(text[i]));
    return static_cast<uint32_t>(length);
}

}  // namespace

uint32_t platform_get_last_error() { return last_error; }

void platform_set_last_error(uint32_t code) { last_error = code; }

uint32_t platform_format_system_message(uint32_t code, uint32_t langid, char* out, uint32_t capacity)
{
    return copy_message(code, langid, out, capacity);
}

uint32_t platform_format_system_message_wide(uint32_t code, uint32_t langid, kavo_wchar* out, uint32_t capacity)
{
    return copy_message(code, langid, out, capacity);
}

void platform_sleep_ms(uint32_t ms)
{
    timespec rest{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
    while (nanosleep(&rest, &rest) != 0 && errno == EINTR) {
    }
}
