// The platform layer: everything the library takes from the operating system
// goes through this one interface, implemented once per system (posix/,
// win32/). The semantics are those of the Windows services the library was
// designed on, so that result codes mean the same everywhere.
#ifndef KAVO_PLATFORM_PLATFORM_H
#define KAVO_PLATFORM_PLATFORM_H

#include <cstdint>
#include <cstdio>

#include "kavo_printer.h"

// Windows error numbers that the layer reports through the last-error word.
constexpr uint32_t PLATFORM_ERROR_FILE_NOT_FOUND = 2;
constexpr uint32_t PLATFORM_ERROR_PATH_NOT_FOUND = 3;
constexpr uint32_t PLATFORM_ERROR_ACCESS_DENIED = 5;
constexpr uint32_t PLATFORM_ERROR_NOT_ENOUGH_MEMORY = 8;
constexpr uint32_t PLATFORM_ERROR_INVALID_DATA = 13;
constexpr uint32_t PLATFORM_ERROR_INVALID_PARAMETER = 87;
constexpr uint32_t PLATFORM_ERROR_INSUFFICIENT_BUFFER = 122;
constexpr uint32_t PLATFORM_ERROR_NO_UNICODE_TRANSLATION = 1113;
constexpr uint32_t PLATFORM_ERROR_MR_MID_NOT_FOUND = 317;
constexpr uint32_t PLATFORM_ERROR_MUI_FILE_NOT_FOUND = 15100;

// Code pages: 0 is the process's narrow ("system ANSI") code page; 936 is GBK,
// the encoding of the library's Chinese texts; 65001 is UTF-8.
constexpr uint32_t PLATFORM_CP_ACP = 0;
constexpr uint32_t PLATFORM_CP_GBK = 936;
constexpr uint32_t PLATFORM_CP_UTF8 = 65001;
// Not a Windows code page number: the character set that the process's file
// names are written in, for narrow paths. On POSIX it is the character set of
// the environment's locale (nl_langinfo(CODESET) of LC_ALL, LC_CTYPE, LANG;
// UTF-8 under a UTF-8 locale, the C locale's when the named one is not
// installed), so that a program passes its own file names unchanged; on
// Windows CP_ACP, as the A functions use it. Conversions in it are strict:
// input that the other side cannot represent fails with 1113 instead of
// becoming a replacement character, which would name another file.
constexpr uint32_t PLATFORM_CP_PATH = 0x80000000u;

// The library's entry routine (printer/entry.cpp): reason 1 process attach,
// 0 process detach, 2 and 3 thread notices. Always returns 1.
int32_t DllMain(void* instance, uint32_t reason, void* reserved);

// The calling thread's last-error word (Windows error numbers).
uint32_t platform_get_last_error();
void platform_set_last_error(uint32_t code);

// The narrow ("system ANSI") code page of the process, read from the locale
// at every call.
uint32_t platform_ansi_code_page();

// Conversions in the manner of WideCharToMultiByte / MultiByteToWideChar with
// flags 0, between UTF-16 and `code_page` (PLATFORM_CP_ACP, 874, 932, 936,
// 949, 950, 1250 to 1258, 65001 or PLATFORM_CP_PATH): text_len -1 means up to
// and including the terminator; out_cap 0 only measures. Returns the number of
// units needed or written, or 0 on failure with the last-error word set (87
// invalid parameter or code page, 122 output too small, 8 no memory, 1113 in
// PLATFORM_CP_PATH). A character that the target lacks becomes its best fit
// or "?" (UTF-8: U+FFFD), which is no failure, except in PLATFORM_CP_PATH.
// Nothing is written on failure, nothing outside [out, out + out_cap).
int32_t platform_wide_to_code_page(uint32_t code_page, const kavo_wchar* text, int32_t text_len, char* out,
                                   int32_t out_cap);
int32_t platform_code_page_to_wide(uint32_t code_page, const char* text, int32_t text_len, kavo_wchar* out,
                                   int32_t out_cap);

// The same with the process's narrow code page.
inline int32_t platform_wide_to_narrow(const kavo_wchar* text, int32_t text_len, char* out, int32_t out_cap)
{
    return platform_wide_to_code_page(PLATFORM_CP_ACP, text, text_len, out, out_cap);
}
inline int32_t platform_narrow_to_wide(const char* text, int32_t text_len, kavo_wchar* out, int32_t out_cap)
{
    return platform_code_page_to_wide(PLATFORM_CP_ACP, text, text_len, out, out_cap);
}

// Opens the file at the NUL-terminated UTF-16 path for reading bytes (on
// POSIX the path becomes UTF-8, strictly: an unpaired surrogate is 1113). 0
// with *out set, or a Windows error code, also left in the last-error word: 2
// no such file (an empty path too), 3 no such folder, 5 access denied, 8 no
// memory, 13 any other failure, 87 a null argument, 1113.
uint32_t platform_file_open_read(const kavo_wchar* path, std::FILE** out);

// The user's default Windows language identifier (primary language in the
// low 10 bits: 4 Chinese, 9 English, ...).
uint16_t platform_user_default_langid();

// The system's message text for a Windows error number, in the manner of
// FormatMessage with FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS.
// Returns the number of units written (with a terminator after them), or 0 with
// the last-error word set: 317 when there is no such message, 15100 when there
// is none in the asked language, 122 when it does not fit, 87 for a null
// output. Only English texts exist on POSIX; a language identifier whose
// primary language is 0 (neutral or user default) or 9 (English) finds them.
uint32_t platform_format_system_message(uint32_t code, uint32_t langid, char* out, uint32_t capacity);
uint32_t platform_format_system_message_wide(uint32_t code, uint32_t langid, kavo_wchar* out, uint32_t capacity);

// Sleeps for ms milliseconds.
void platform_sleep_ms(uint32_t ms);

#endif  // KAVO_PLATFORM_PLATFORM_H
