// Text conversion between UTF-16 and the narrow (system ANSI) encoding, and a
// small in-place tokenizer.
#ifndef KAVO_PRINTER_TEXT_H
#define KAVO_PRINTER_TEXT_H

#include <cstdint>

#include "kavo_printer.h"

// UTF-16 text[0..text_len) (-1: up to and including the terminator) into at
// most out_cap narrow bytes. KAVO_E_BUFFER when it needs more (nothing
// written), a positive system error code when the conversion fails, else 0.
// No terminator is added beyond what the text holds.
int32_t text_wide_to_ansi(char* out, int32_t out_cap, const kavo_wchar* text, int32_t text_len);

// Narrow text[0..text_len) into at most out_cap UTF-16 characters; on success
// *out_len is the number of characters written (when out_len is not null).
// `ignored` is not used.
int32_t text_ansi_to_wide(kavo_wchar* out, int32_t out_cap, const char* text, int32_t text_len, int32_t ignored,
                          uint32_t* out_len);

// text_ansi_to_wide from an explicit code page (PLATFORM_CP_GBK for the
// library's own Chinese texts, whatever the process's locale is).
int32_t text_code_page_to_wide(uint32_t code_page, kavo_wchar* out, int32_t out_cap, const char* text,
                               int32_t text_len, uint32_t* out_len);

// A narrow file path text[0..text_len) into at most out_cap UTF-16 characters,
// in the character set of the process's file names (PLATFORM_CP_PATH) rather
// than the printer's code page: the contract of text_ansi_to_wide, except
// that bytes the character set does not hold fail with 1113.
int32_t text_path_to_wide(kavo_wchar* out, int32_t out_cap, const char* text, int32_t text_len, uint32_t* out_len);

// Cuts text in place at `delim` into at most `max` pieces (flags: 1 trims
// leading blanks, 2 trailing blanks of each piece); KAVO_E_BUFFER when text is
// left over after `max` pieces, KAVO_E_PARAM for max < 1 or a null argument.
int32_t text_split(char* text, char delim, uint32_t flags, char** pieces, int32_t max, uint32_t* count,
                   int32_t* stop);
// The next piece from text + *pos, or null at the terminator. A NUL delim
// never matches (the piece runs to the end).
char* text_next_token(char* text, uint32_t* pos, char delim, uint32_t flags);

#endif  // KAVO_PRINTER_TEXT_H
