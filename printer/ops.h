// PrinterHelper operations: each composes the commands of one request in the
// job buffer and returns KAVO_OK or the first failure. They never flush, touch
// the port or trace; the export that calls one has checked the handle.
//
// Single-command operations are the operation frame (printer/frame.h) around
// one encoder: a growable buffer with fewer than 32 free bytes grows by 128
// first, a failure leaves the bytes and the length as they were, and the six
// page-mode commands marked "gated" are refused with KAVO_E_NOT_SUPPORTED for
// a model without page mode. Arguments typed uint8_t take the low 8 bits of
// what an export passes.
#ifndef KAVO_PRINTER_OPS_H
#define KAVO_PRINTER_OPS_H

#include <cstdint>

#include "printer/phelper.h"

// ---- Print, feed and character commands ------------------------------------------

int32_t phelper_line_feed(PrinterHelper* phelper);
// FF; leaves page mode once the FF is in the job buffer.
int32_t phelper_print_and_return_standard(PrinterHelper* phelper);
int32_t phelper_next_label(PrinterHelper* phelper);
int32_t phelper_print_page_data(PrinterHelper* phelper);  // gated
int32_t phelper_feed_dots(PrinterHelper* phelper, int32_t n);
int32_t phelper_feed_lines(PrinterHelper* phelper, uint8_t lines);
int32_t phelper_default_line_spacing(PrinterHelper* phelper);
int32_t phelper_set_line_spacing(PrinterHelper* phelper, uint8_t linespace);
int32_t phelper_cancel_page_data(PrinterHelper* phelper);  // gated
int32_t phelper_tab(PrinterHelper* phelper);
int32_t phelper_set_char_spacing(PrinterHelper* phelper, uint8_t n);
int32_t phelper_set_print_modes(PrinterHelper* phelper, uint8_t modes);
int32_t phelper_select_user_chars(PrinterHelper* phelper, uint8_t n);
int32_t phelper_define_user_chars(PrinterHelper* phelper, uint8_t c1, uint8_t c2, uint8_t x, const uint8_t* data,
                                  uint8_t data_len);
int32_t phelper_set_bold(PrinterHelper* phelper, uint8_t bold);
int32_t phelper_cancel_user_char(PrinterHelper* phelper, uint8_t c);
int32_t phelper_set_double_strike(PrinterHelper* phelper, uint8_t enable);
int32_t phelper_set_font(PrinterHelper* phelper, uint8_t font);
int32_t phelper_set_international(PrinterHelper* phelper, uint8_t n);
int32_t phelper_set_rotate(PrinterHelper* phelper, uint8_t enable);
int32_t phelper_set_upside_down(PrinterHelper* phelper, uint8_t enable);
int32_t phelper_set_text_size(PrinterHelper* phelper, uint8_t textsize);
int32_t phelper_set_reverse(PrinterHelper* phelper, uint8_t enable);
int32_t phelper_set_code_table(PrinterHelper* phelper, uint8_t n);
int32_t phelper_double_byte_mode_on(PrinterHelper* phelper);
int32_t phelper_double_byte_mode_off(PrinterHelper* phelper);

// ---- Position and page-mode commands ---------------------------------------------

// The same command (ESC $) under two names.
int32_t phelper_set_text_position(PrinterHelper* phelper, int32_t position);
int32_t phelper_set_absolute_position(PrinterHelper* phelper, int32_t position);
int32_t phelper_set_tab_positions(PrinterHelper* phelper, const uint8_t* stops, uint8_t count);
int32_t phelper_select_page_direction(PrinterHelper* phelper, uint8_t direction);  // gated
int32_t phelper_set_page_area(PrinterHelper* phelper, int32_t horizontal, int32_t vertical, int32_t width,
                              int32_t height);  // gated
int32_t phelper_relative_position(PrinterHelper* phelper, int32_t n);
int32_t phelper_set_align(PrinterHelper* phelper, uint8_t align);
int32_t phelper_set_vertical_position(PrinterHelper* phelper, int32_t position);  // gated
int32_t phelper_set_left_margin(PrinterHelper* phelper, int32_t n);
int32_t phelper_line_begin(PrinterHelper* phelper, uint8_t n);
int32_t phelper_set_area_width(PrinterHelper* phelper, int32_t n);
int32_t phelper_relative_vertical_position(PrinterHelper* phelper, int32_t n);  // gated
// ESC L; in_page_mode becomes 1 once the ESC L is in the job buffer.
int32_t phelper_select_page_mode(PrinterHelper* phelper);
// ESC S, only while in_page_mode is 1 (KAVO_OK with nothing appended
// otherwise); in_page_mode becomes 0 once the ESC S is in the job buffer.
int32_t phelper_select_standard_mode(PrinterHelper* phelper);
int32_t phelper_draw_line(PrinterHelper* phelper, const uint8_t* data, uint8_t data_len);
int32_t phelper_draw_rectangle(PrinterHelper* phelper, const uint8_t* data, uint8_t data_len);

// ---- Device, cutter, drawer, real-time, control and status commands --------------

// ESC @; the printer is back in standard mode, so in_page_mode becomes 0 once
// the ESC @ is in the job buffer.
int32_t phelper_initialize(PrinterHelper* phelper);
int32_t phelper_macro_define(PrinterHelper* phelper);
int32_t phelper_macro_execute(PrinterHelper* phelper, uint8_t r, uint8_t t, uint8_t m);
int32_t phelper_return_home(PrinterHelper* phelper);
int32_t phelper_set_unidirectional(PrinterHelper* phelper, uint8_t n);
int32_t phelper_partial_cut_one(PrinterHelper* phelper);
int32_t phelper_partial_cut_three(PrinterHelper* phelper);
int32_t phelper_cut(PrinterHelper* phelper, uint8_t m);
int32_t phelper_feed_and_cut(PrinterHelper* phelper, uint8_t cut_mode, uint8_t distance);
int32_t phelper_realtime_request(PrinterHelper* phelper, uint8_t n);
int32_t phelper_realtime_pulse(PrinterHelper* phelper, uint8_t pin_mode, int32_t on_time);
int32_t phelper_power_off(PrinterHelper* phelper);
int32_t phelper_transmit_status_realtime(PrinterHelper* phelper, uint8_t m);
int32_t phelper_realtime_clear_buffers(PrinterHelper* phelper);
int32_t phelper_beep(PrinterHelper* phelper, uint8_t n, uint8_t c, uint8_t t);
int32_t phelper_select_peripheral(PrinterHelper* phelper, uint8_t n);
int32_t phelper_test_print(PrinterHelper* phelper, uint8_t n, uint8_t m);
int32_t phelper_generate_pulse(PrinterHelper* phelper, uint8_t pin_mode, uint8_t on_time, uint8_t off_time);
int32_t phelper_realtime_command_enable(PrinterHelper* phelper, uint8_t pL, const uint8_t* data, uint8_t data_len);
int32_t phelper_select_print_control(PrinterHelper* phelper, uint8_t n);
int32_t phelper_select_print_density(PrinterHelper* phelper, uint8_t n);
int32_t phelper_set_speed(PrinterHelper* phelper, uint8_t speed);
int32_t phelper_select_head_division(PrinterHelper* phelper, uint8_t n);
int32_t phelper_transmit_printer_id(PrinterHelper* phelper, uint8_t n);
int32_t phelper_set_motion_units(PrinterHelper* phelper, uint8_t x, uint8_t y);
int32_t phelper_board_command_1(PrinterHelper* phelper);
int32_t phelper_board_command_2(PrinterHelper* phelper);

// ---- Outside the frame -------------------------------------------------------------

// Switches a dual-language model (0x9601, 0x9602) to its label language
// (label not 0) or to ESC/POS (label 0); KAVO_E_MODEL_TYPE for any other model,
// with printer_class unchanged. Appends nothing.
int32_t phelper_select_command_set(PrinterHelper* phelper, uint8_t label);
// Appends base[offset .. offset + len): exactly len free bytes suffice, a
// growable buffer grows by the shortfall. KAVO_OK for len 0 (base unused);
// KAVO_E_PARAM for a null base otherwise; KAVO_E_BUFFER when a caller's buffer
// is short; KAVO_E_NO_MEMORY when the growth fails.
int32_t phelper_append_bytes(PrinterHelper* phelper, const uint8_t* base, uint32_t offset, uint32_t len);

// ---- Text and character sets -------------------------------------------------------

// Bits of the attribute of print text.
constexpr uint32_t PHELPER_TEXT_FONT_B = 0x01;
constexpr uint32_t PHELPER_TEXT_BOLD = 0x02;  // only without font B
constexpr uint32_t PHELPER_TEXT_UNDERLINE = 0x04;
constexpr uint32_t PHELPER_TEXT_REVERSE = 0x08;
constexpr uint32_t PHELPER_TEXT_DOUBLE_STRIKE = 0x10;

// Prints text[0..len): ESC a alignment (outside page mode only), the attribute
// commands (attribute 0: ESC ! 0, GS B 0; else ESC M 1 or ESC E 0/1, ESC -,
// GS B, ESC G by its bits), GS ! textsize, then the text; model 0x1102 in page
// mode ends a text that lacks one with LF. Room for the text (up to its NUL)
// and 64 bytes is reserved first; the text keeps one byte free behind it. Any
// failure after the reserve leaves the job buffer as it was: KAVO_E_PARAM
// (alignment, textsize, null text), KAVO_E_MODEL_TYPE, KAVO_E_BUFFER,
// KAVO_E_NO_MEMORY.
int32_t phelper_print_text(PrinterHelper* phelper, const char* text, uint32_t len, uint8_t alignment,
                           uint32_t attribute, uint8_t textsize);
// Appends data[0..len) as they are (len 0: nothing), keeping one byte free.
int32_t phelper_print_raw(PrinterHelper* phelper, const uint8_t* data, uint32_t len);
// FS . or FS &, ESC t n and ESC R 0 for a Windows code page (code pages
// outside the table: FS &, ESC t 2). All or nothing: a failing command takes
// the ones before it back out of the job buffer.
int32_t phelper_set_character_set(PrinterHelper* phelper, int32_t code_page);

#endif  // KAVO_PRINTER_OPS_H
