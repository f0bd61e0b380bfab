// Encoders of the page-mode, print-position, justification, margin, tab-stop
// and line-drawing commands.
//
// They follow the contract of encoders/encoder.h. Absolute positions and
// widths are accepted from 0 to 65535, relative moves from -32768 to 32767
// (written as their 16-bit two's complement); both go low byte first. Whether
// the printer is in page mode, or has one, is for the callers to decide.
#ifndef KAVO_ENCODERS_POSITION_H
#define KAVO_ENCODERS_POSITION_H

#include <cstdint>

// Model id whose ESC W carries a 00 byte before the four values.
constexpr uint32_t PAGE_AREA_PADDED_MODEL = 0x1102;

// ESC L: enter page mode.
int32_t encode_select_page_mode(uint32_t printer_class, uint8_t* buf, uint32_t capacity, uint32_t* length);
// ESC S: return to standard mode.
int32_t encode_select_standard_mode(uint32_t printer_class, uint8_t* buf, uint32_t capacity, uint32_t* length);
// ESC T n: page-mode print direction, n 0 to 3 or 48 to 51.
int32_t encode_page_direction(uint32_t printer_class, uint8_t n, uint8_t* buf, uint32_t capacity, uint32_t* length);
// ESC W: page-mode print area (origin x, y; size dx, dy). Asks for 11 free
// bytes; writes 11 for model PAGE_AREA_PADDED_MODEL, else 10.
int32_t encode_page_area(uint32_t printer_class, int32_t x, int32_t y, int32_t dx, int32_t dy, uint8_t* buf,
                         uint32_t capacity, uint32_t* length);
// ESC $ nL nH
int32_t encode_absolute_position(uint32_t printer_class, int32_t n, uint8_t* buf, uint32_t capacity,
                                 uint32_t* length);
// ESC \ nL nH
int32_t encode_relative_position(uint32_t printer_class, int32_t n, uint8_t* buf, uint32_t capacity,
                                 uint32_t* length);
// GS $ nL nH
int32_t encode_absolute_vertical_position(uint32_t printer_class, int32_t n, uint8_t* buf, uint32_t capacity,
                                          uint32_t* length);
// GS \ nL nH
int32_t encode_relative_vertical_position(uint32_t printer_class, int32_t n, uint8_t* buf, uint32_t capacity,
                                          uint32_t* length);
// ESC a n: n 0, 1, 2, 48, 49, 50.
int32_t encode_justification(uint32_t printer_class, uint8_t n, uint8_t* buf, uint32_t capacity, uint32_t* length);
// GS L nL nH
int32_t encode_left_margin(uint32_t printer_class, int32_t n, uint8_t* buf, uint32_t capacity, uint32_t* length);
// GS W nL nH: print-area width.
int32_t encode_area_width(uint32_t printer_class, int32_t n, uint8_t* buf, uint32_t capacity, uint32_t* length);
// GS T n: move to the beginning of the line, n 0, 1, 48, 49.
int32_t encode_line_begin(uint32_t printer_class, uint8_t n, uint8_t* buf, uint32_t capacity, uint32_t* length);
// ESC D, the k stop bytes unchanged (k 0 to 32), NUL.
int32_t encode_tab_positions(uint32_t printer_class, const uint8_t* stops, uint8_t k, uint8_t* buf,
                             uint32_t capacity, uint32_t* length);
// GS ( Q function 48, then exactly 11 parameter bytes.
int32_t encode_draw_line(uint32_t printer_class, const uint8_t* data, uint8_t count, uint8_t* buf,
                         uint32_t capacity, uint32_t* length);
// GS ( Q function 49, then exactly 13 parameter bytes.
int32_t encode_draw_rectangle(uint32_t printer_class, const uint8_t* data, uint8_t count, uint8_t* buf,
                              uint32_t capacity, uint32_t* length);

#endif  // KAVO_ENCODERS_POSITION_H
