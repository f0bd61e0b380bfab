// Encoders of the print, paper-feed and character commands.
//
// Every encoder follows the contract of encoders/encoder.h: command set
// (KAVO_E_MODEL_TYPE), then buffer and room (KAVO_E_BUFFER), then parameters
// (KAVO_E_PARAM); nothing is written on failure, and on success the whole
// command is appended at buf + *length.
#ifndef KAVO_ENCODERS_PRINT_H
#define KAVO_ENCODERS_PRINT_H

#include <cstdint>

// ---- Print and feed ----
// LF 0A
int32_t encode_line_feed(uint32_t printer_class, uint8_t* buf, uint32_t capacity, uint32_t* length);
// CR 0D
int32_t encode_carriage_return(uint32_t printer_class, uint8_t* buf, uint32_t capacity, uint32_t* length);
// HT 09
int32_t encode_horizontal_tab(uint32_t printer_class, uint8_t* buf, uint32_t capacity, uint32_t* length);
// FF 0C: print and return to standard mode.
int32_t encode_print_and_return_standard(uint32_t printer_class, uint8_t* buf, uint32_t capacity, uint32_t* length);
// ESC FF 1B 0C: print the page-mode data.
int32_t encode_print_page_data(uint32_t printer_class, uint8_t* buf, uint32_t capacity, uint32_t* length);
// CAN 18: cancel the page-mode data.
int32_t encode_cancel_page_data(uint32_t printer_class, uint8_t* buf, uint32_t capacity, uint32_t* length);
// GS FF 1D 0C: feed to the next label.
int32_t encode_next_label(uint32_t printer_class, uint8_t* buf, uint32_t capacity, uint32_t* length);
// ESC J n, split into pieces of at most 255 dots (n 0 writes one ESC J 0;
// a negative n is KAVO_E_PARAM).
int32_t encode_feed_dots(uint32_t printer_class, int32_t n, uint8_t* buf, uint32_t capacity, uint32_t* length);
// ESC K n
int32_t encode_reverse_feed_dots(uint32_t printer_class, uint8_t n, uint8_t* buf, uint32_t capacity,
                                 uint32_t* length);
// ESC d n
int32_t encode_feed_lines(uint32_t printer_class, uint8_t n, uint8_t* buf, uint32_t capacity, uint32_t* length);
// ESC e n, split into pieces of at most 255 lines; n of 0 or less writes
// nothing and succeeds.
int32_t encode_reverse_feed_lines(uint32_t printer_class, int32_t n, uint8_t* buf, uint32_t capacity,
                                  uint32_t* length);
// ESC 2
int32_t encode_default_line_spacing(uint32_t printer_class, uint8_t* buf, uint32_t capacity, uint32_t* length);
// ESC 3 n
int32_t encode_line_spacing(uint32_t printer_class, uint8_t n, uint8_t* buf, uint32_t capacity, uint32_t* length);

// ---- Characters ----
// ESC SP n: right-side character spacing.
int32_t encode_char_spacing(uint32_t printer_class, uint8_t n, uint8_t* buf, uint32_t capacity, uint32_t* length);
// ESC ! n
int32_t encode_print_modes(uint32_t printer_class, uint8_t n, uint8_t* buf, uint32_t capacity, uint32_t* length);
// ESC % n
int32_t encode_select_user_chars(uint32_t printer_class, uint8_t n, uint8_t* buf, uint32_t capacity,
                                 uint32_t* length);
// ESC & 3 c1 c2 x, then the k glyph bytes. One width byte describes exactly
// one character, so c1 must equal c2 (32 to 126) and k must be 3 * x.
int32_t encode_define_user_chars(uint32_t printer_class, uint8_t c1, uint8_t c2, uint8_t x, const uint8_t* data,
                                 uint8_t k, uint8_t* buf, uint32_t capacity, uint32_t* length);
// ESC - n: n 0, 1, 2, 48, 49, 50.
int32_t encode_underline(uint32_t printer_class, uint8_t n, uint8_t* buf, uint32_t capacity, uint32_t* length);
// ESC ? n: n 32 to 126.
int32_t encode_cancel_user_char(uint32_t printer_class, uint8_t n, uint8_t* buf, uint32_t capacity,
                                uint32_t* length);
// ESC E n
int32_t encode_bold(uint32_t printer_class, uint8_t n, uint8_t* buf, uint32_t capacity, uint32_t* length);
// ESC G n
int32_t encode_double_strike(uint32_t printer_class, uint8_t n, uint8_t* buf, uint32_t capacity, uint32_t* length);
// ESC M n: n 0, 1, 3 to 10, 48, 49.
int32_t encode_font(uint32_t printer_class, uint8_t n, uint8_t* buf, uint32_t capacity, uint32_t* length);
// ESC R n: n 0 to 15.
int32_t encode_international_charset(uint32_t printer_class, uint8_t n, uint8_t* buf, uint32_t capacity,
                                     uint32_t* length);
// ESC V n: n 0, 1, 2, 48, 49, 50.
int32_t encode_rotate(uint32_t printer_class, uint8_t n, uint8_t* buf, uint32_t capacity, uint32_t* length);
// ESC t n
int32_t encode_code_table(uint32_t printer_class, uint8_t n, uint8_t* buf, uint32_t capacity, uint32_t* length);
// ESC { n
int32_t encode_upside_down(uint32_t printer_class, uint8_t n, uint8_t* buf, uint32_t capacity, uint32_t* length);
// GS ! n: bits 0x08 and 0x80 must be clear.
int32_t encode_char_size(uint32_t printer_class, uint8_t n, uint8_t* buf, uint32_t capacity, uint32_t* length);
// GS B n
int32_t encode_reverse_video(uint32_t printer_class, uint8_t n, uint8_t* buf, uint32_t capacity, uint32_t* length);
// GS b n
int32_t encode_smoothing(uint32_t printer_class, uint8_t n, uint8_t* buf, uint32_t capacity, uint32_t* length);
// FS &
int32_t encode_double_byte_mode_on(uint32_t printer_class, uint8_t* buf, uint32_t capacity, uint32_t* length);
// FS .
int32_t encode_double_byte_mode_off(uint32_t printer_class, uint8_t* buf, uint32_t capacity, uint32_t* length);

#endif  // KAVO_ENCODERS_PRINT_H
