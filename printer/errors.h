// Result codes and their messages: the English and Chinese catalogue of the
// library's own codes, the system's texts for positive (Windows) codes, and
// the module's last-error word.
#ifndef KAVO_PRINTER_ERRORS_H
#define KAVO_PRINTER_ERRORS_H

#include <atomic>
#include <cstdint>

#include "kavo_printer.h"

// The primary language identifier that selects the Chinese texts.
constexpr uint32_t ERROR_LANG_CHINESE = 4;

// One catalogue row: a code and its English (ASCII) and Chinese (GBK) texts.
struct ErrorText {
    int32_t code;
    const char* english;
    const char* chinese;
};

// The catalogue rows, one per code of the result code table and in its order
// (KAVO_E_BAD_REPLY with the default texts), and the texts of every code that
// the table lacks.
extern const ErrorText error_catalogue[];
extern const uint32_t error_catalogue_size;
extern const ErrorText error_default_text;

// The code of the last failed handle allocation (KAVO_E_NO_MEMORY), 0 at load.
extern std::atomic<int32_t> module_last_error;

// The block that a UTF-16 catalogue lookup fills before converting; each
// thread has its own, so that concurrent lookups cannot mix their texts.
constexpr uint32_t MESSAGE_ANSI_BUFFER_SIZE = 255;
extern thread_local char message_ansi_buffer[MESSAGE_ANSI_BUFFER_SIZE];

// The message of `code` in buf[pos..size) (all of it zeroed first, bytes
// before pos untouched), NUL-terminated when it fits. langid 0 with a code
// below 1 takes the user's default language. A catalogue text that does not
// fit leaves the region empty and still gives KAVO_OK; a positive code whose
// system text is missing or does not fit gives the system's error code.
// KAVO_E_PARAM for a null buf or pos > size.
int32_t error_format(int32_t code, uint32_t langid, char* buf, uint32_t pos, uint32_t size);
// The same in UTF-16: pos and size count bytes, the region holds
// (size - pos) / 2 characters; a catalogue text that does not fit gives
// KAVO_E_BUFFER. An odd pos is allowed (the region is written byte-wise).
int32_t error_format_wide(int32_t code, uint32_t langid, kavo_wchar* buf, uint32_t pos, uint32_t size);

// The system message for code >= 1, the catalogue text otherwise.
int32_t error_format_message(int32_t code, char* out, uint32_t capacity, uint32_t langid, uint32_t* length);
int32_t error_format_message_wide(int32_t code, kavo_wchar* out, uint32_t capacity_chars, uint32_t langid,
                                  uint32_t* length);

// The catalogue text of `code` (Chinese when langid is exactly 4) copied to
// out when it fits with its terminator; *length is what out then holds.
int32_t error_catalogue_lookup(int32_t code, char* out, int32_t capacity, uint32_t langid, uint32_t* length);
// The same in UTF-16, converted from GBK whatever the process's locale is;
// KAVO_E_BUFFER (out untouched) when it needs more than capacity_chars.
int32_t error_catalogue_lookup_wide(int32_t code, kavo_wchar* out, int32_t capacity_chars, uint32_t langid,
                                    uint32_t* length);

// Copies text with its terminator when capacity > its length (KAVO_OK), else
// writes nothing (KAVO_E_BUFFER).
int32_t error_copy_text(char* dst, int32_t capacity, const char* text);

// The name of a code of the result code table ("KAVO_E_PARAM"), null for any
// other code.
const char* error_name(int32_t code);

int32_t error_get_last();
int32_t error_set_last(int32_t code);

#endif  // KAVO_PRINTER_ERRORS_H
