// Encoders of the commands that carry pictures: the bit-image commands
// (ESC *, FS p, FS q, GS *, GS /), the graphics functions of GS ( L and its
// long form GS 8 L, and the raster image command GS v 0.
//
// Every encoder follows the contract of encoders/encoder.h. Rasters are one
// block from the caller, in the row layout (rows from the top, (w + 7) div 8
// bytes a row) or the column layout (columns from the left, (h + 7) div 8
// bytes a column), and are copied unchanged.
#ifndef KAVO_ENCODERS_GRAPHICS_H
#define KAVO_ENCODERS_GRAPHICS_H

#include <cstdint>

// Models whose raster header is GS W with the width in dots, then ESC * b and
// the row count.
constexpr uint32_t MODEL_RASTER_GS_W_A = 0x1955;
constexpr uint32_t MODEL_RASTER_GS_W_B = 0x1956;

// ---- Bit-image commands ----------------------------------------------------

// ESC * m n [data]: m 0, 1 (8 dots, one byte a column), 32, 33 (24 dots,
// three bytes a column); n 1-2047 columns. Without data (null pointer or
// data_len 0) the header alone is written, but data_len + 5 bytes of room are
// still asked for, so the caller can append the columns itself.
int32_t encode_bit_image(uint32_t printer_class, uint8_t m, int32_t n, const uint8_t* data, uint32_t data_len,
                         uint8_t* buf, uint32_t capacity, uint32_t* length);
// FS p n m: print NV bit image n (1-255) in mode m (0-3, 48-51).
int32_t encode_print_nv_bit_image(uint32_t printer_class, uint8_t n, uint8_t m, uint8_t* buf, uint32_t capacity,
                                  uint32_t* length);
// FS q n block: define n (1-255) NV bit images; the block (each image's
// xL xH yL yH and its column raster) is copied unchanged.
int32_t encode_define_nv_bit_images(uint32_t printer_class, uint8_t n, const uint8_t* block, uint32_t data_len,
                                    uint8_t* buf, uint32_t capacity, uint32_t* length);
// GS * x y data: x × 8 columns of y bytes (x, y 1-255), so data_len = x × 8 × y.
int32_t encode_define_downloaded_bit_image(uint32_t printer_class, uint8_t x, uint8_t y, const uint8_t* data,
                                           uint32_t data_len, uint8_t* buf, uint32_t capacity, uint32_t* length);
// GS / m: print the downloaded bit image in mode m (0-3, 48-51).
int32_t encode_print_downloaded_bit_image(uint32_t printer_class, uint8_t m, uint8_t* buf, uint32_t capacity,
                                          uint32_t* length);

// ---- GS ( L graphics functions ---------------------------------------------

// fn 48: ask for the NV graphics memory capacity.
int32_t encode_request_nv_graphics_capacity(uint32_t printer_class, uint8_t* buf, uint32_t capacity,
                                            uint32_t* length);
// fn 49: graphics dot density x (50 or 51) in both directions.
int32_t encode_graphics_dot_density(uint32_t printer_class, uint8_t x, uint8_t* buf, uint32_t capacity,
                                    uint32_t* length);
// fn 50: print the graphics stored in the print buffer.
int32_t encode_print_buffered_graphics(uint32_t printer_class, uint8_t* buf, uint32_t capacity, uint32_t* length);
// fn 51: ask for the remaining NV graphics memory.
int32_t encode_request_nv_graphics_remaining(uint32_t printer_class, uint8_t* buf, uint32_t capacity,
                                             uint32_t* length);
// fn 52: ask for the remaining download graphics memory.
int32_t encode_request_download_graphics_remaining(uint32_t printer_class, uint8_t* buf, uint32_t capacity,
                                                   uint32_t* length);
// fn 64: ask for the key codes of the NV graphics.
int32_t encode_request_nv_graphics_key_codes(uint32_t printer_class, uint8_t* buf, uint32_t capacity,
                                             uint32_t* length);
// fn 65: delete every NV graphic.
int32_t encode_delete_all_nv_graphics(uint32_t printer_class, uint8_t* buf, uint32_t capacity, uint32_t* length);
// fn 66: delete the NV graphic kc1 kc2 (32-126 each).
int32_t encode_delete_nv_graphics(uint32_t printer_class, uint8_t kc1, uint8_t kc2, uint8_t* buf, uint32_t capacity,
                                  uint32_t* length);
// fn 67 and 68: define an NV graphic kc1 kc2 of x (1-8192) by y (1-2304)
// dots from a row raster (data_len = ((x + 7) div 8) × y) or a column raster
// (data_len = ((y + 7) div 8) × x).
int32_t encode_define_nv_graphics_raster(uint32_t printer_class, uint8_t kc1, uint8_t kc2, int32_t x, int32_t y,
                                         const uint8_t* data, uint32_t data_len, uint8_t* buf, uint32_t capacity,
                                         uint32_t* length);
int32_t encode_define_nv_graphics_column(uint32_t printer_class, uint8_t kc1, uint8_t kc2, int32_t x, int32_t y,
                                         const uint8_t* data, uint32_t data_len, uint8_t* buf, uint32_t capacity,
                                         uint32_t* length);
// fn 69: print the NV graphic kc1 kc2 at scales x and y (not tested).
int32_t encode_print_nv_graphics(uint32_t printer_class, uint8_t kc1, uint8_t kc2, uint8_t x, uint8_t y,
                                 uint8_t* buf, uint32_t capacity, uint32_t* length);
// fn 80: ask for the key codes of the download graphics.
int32_t encode_request_download_graphics_key_codes(uint32_t printer_class, uint8_t* buf, uint32_t capacity,
                                                   uint32_t* length);
// fn 81: delete every download graphic.
int32_t encode_delete_all_download_graphics(uint32_t printer_class, uint8_t* buf, uint32_t capacity,
                                            uint32_t* length);
// fn 82: delete the download graphic kc1 kc2 (32-126 each).
int32_t encode_delete_download_graphics(uint32_t printer_class, uint8_t kc1, uint8_t kc2, uint8_t* buf,
                                        uint32_t capacity, uint32_t* length);
// fn 83 and 84: define a download graphic, as fn 67 and 68.
int32_t encode_define_download_graphics_raster(uint32_t printer_class, uint8_t kc1, uint8_t kc2, int32_t x,
                                               int32_t y, const uint8_t* data, uint32_t data_len, uint8_t* buf,
                                               uint32_t capacity, uint32_t* length);
int32_t encode_define_download_graphics_column(uint32_t printer_class, uint8_t kc1, uint8_t kc2, int32_t x,
                                               int32_t y, const uint8_t* data, uint32_t data_len, uint8_t* buf,
                                               uint32_t capacity, uint32_t* length);
// fn 85: print the download graphic kc1 kc2 at scales x and y (not tested).
int32_t encode_print_download_graphics(uint32_t printer_class, uint8_t kc1, uint8_t kc2, uint8_t x, uint8_t y,
                                       uint8_t* buf, uint32_t capacity, uint32_t* length);
// fn 112 and 113: store graphics in the print buffer at scales bx, by (1 or
// 2 each), x 1-2047 dots wide and y dots high (1-1662 for by 1, 1-831 for
// by 2), from a row or a column raster (data lengths as for fn 67 and 68).
int32_t encode_store_buffered_graphics_raster(uint32_t printer_class, uint8_t bx, uint8_t by, int32_t x, int32_t y,
                                              const uint8_t* data, uint32_t data_len, uint8_t* buf,
                                              uint32_t capacity, uint32_t* length);
int32_t encode_store_buffered_graphics_column(uint32_t printer_class, uint8_t bx, uint8_t by, int32_t x, int32_t y,
                                              const uint8_t* data, uint32_t data_len, uint8_t* buf,
                                              uint32_t capacity, uint32_t* length);

// ---- GS v 0 raster image ---------------------------------------------------

// GS v 0 m x y data: m 0-3 or 48-51, x 1-128 bytes a row, y 1-2303 rows; the
// row raster must be exactly x × y bytes (data_len), so the encoder never
// reads past it.
int32_t encode_raster_image(uint32_t printer_class, int32_t m, int32_t x, int32_t y, const uint8_t* data,
                            uint32_t data_len, uint8_t* buf, uint32_t capacity, uint32_t* length);
// The raster header alone (x 1-128 bytes a row, y 1-2303 rows; m is written
// unchecked), for rows the caller appends itself: GS v 0 m x y, or on the
// models MODEL_RASTER_GS_W_A/B GS W with the width in dots, then ESC * b y.
int32_t encode_raster_header(uint32_t printer_class, uint8_t m, int32_t x, int32_t y, uint8_t* buf,
                             uint32_t capacity, uint32_t* length);

#endif  // KAVO_ENCODERS_GRAPHICS_H
