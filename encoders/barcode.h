// Barcode commands (GS H, GS f, GS h, GS w, GS k), the PDF417 and QR code
// functions of GS ( k, and the parser of the printer's QR size reply.
#ifndef KAVO_ENCODERS_BARCODE_H
#define KAVO_ENCODERS_BARCODE_H

#include <cstdint>

#include "kavo_printer.h"

// GS H n: where the human-readable characters go (n 0-3 or 48-51).
int32_t encode_hri_position(uint32_t printer_class, uint8_t n, uint8_t* buf, uint32_t capacity, uint32_t* length);
// GS f n: font of the human-readable characters (n 0, 1, 48 or 49).
int32_t encode_hri_font(uint32_t printer_class, uint8_t n, uint8_t* buf, uint32_t capacity, uint32_t* length);
// GS h n: bar height in dots (n 1-255).
int32_t encode_barcode_height(uint32_t printer_class, uint8_t n, uint8_t* buf, uint32_t capacity, uint32_t* length);
// GS w n: module width (n 1-6).
int32_t encode_barcode_width(uint32_t printer_class, uint8_t n, uint8_t* buf, uint32_t capacity, uint32_t* length);
// GS k: m 0-6 writes the data ended by 00 (no 00 inside the data), m 65-73
// writes a length byte before the data (at most 255 bytes). Null or empty
// data writes nothing and succeeds, before any other test.
int32_t encode_barcode(uint32_t printer_class, int32_t m, const uint8_t* data, uint32_t data_len, uint8_t* buf,
                       uint32_t capacity, uint32_t* length);

// PDF417 functions of GS ( k.
int32_t encode_pdf417_columns(uint32_t printer_class, uint8_t n, uint8_t* buf, uint32_t capacity, uint32_t* length);
int32_t encode_pdf417_rows(uint32_t printer_class, uint8_t n, uint8_t* buf, uint32_t capacity, uint32_t* length);
int32_t encode_pdf417_module_width(uint32_t printer_class, uint8_t n, uint8_t* buf, uint32_t capacity,
                                   uint32_t* length);
int32_t encode_pdf417_row_height(uint32_t printer_class, uint8_t n, uint8_t* buf, uint32_t capacity,
                                 uint32_t* length);
// m 48 with a level n 48-56, or m 49 with a ratio n 1-40.
int32_t encode_pdf417_error_level(uint32_t printer_class, uint8_t m, uint8_t n, uint8_t* buf, uint32_t capacity,
                                  uint32_t* length);
int32_t encode_pdf417_options(uint32_t printer_class, uint8_t n, uint8_t* buf, uint32_t capacity, uint32_t* length);
// Stores 1-65532 data bytes as the symbol's data.
int32_t encode_pdf417_store_data(uint32_t printer_class, const uint8_t* data, int32_t data_len, uint8_t* buf,
                                 uint32_t capacity, uint32_t* length);
int32_t encode_pdf417_print(uint32_t printer_class, uint8_t* buf, uint32_t capacity, uint32_t* length);
// Asks the printer for the stored symbol's size.
int32_t encode_pdf417_request_size(uint32_t printer_class, uint8_t* buf, uint32_t capacity, uint32_t* length);

// QR code functions of GS ( k.
int32_t encode_qr_model(uint32_t printer_class, uint8_t n, uint8_t* buf, uint32_t capacity, uint32_t* length);
int32_t encode_qr_module_size(uint32_t printer_class, uint8_t n, uint8_t* buf, uint32_t capacity, uint32_t* length);
int32_t encode_qr_error_level(uint32_t printer_class, uint8_t n, uint8_t* buf, uint32_t capacity, uint32_t* length);
// Stores 0-65532 data bytes as the symbol's data; the data pointer must not be
// null.
int32_t encode_qr_store_data(uint32_t printer_class, const uint8_t* data, uint32_t data_len, uint8_t* buf,
                             uint32_t capacity, uint32_t* length);
int32_t encode_qr_print(uint32_t printer_class, uint8_t* buf, uint32_t capacity, uint32_t* length);
// Asks the printer for the stored symbol's size (answered by the reply below).
int32_t encode_qr_request_size(uint32_t printer_class, uint8_t* buf, uint32_t capacity, uint32_t* length);

// Reads width and height from the NUL-ended reply "76" width 1F height 1F ...
// (at most 18 characters). Each separator found is overwritten with 00, and
// width is stored before the height field is read. KAVO_E_BAD_REPLY for a
// malformed reply, a number with a sign or one above 65535; KAVO_E_PARAM for a
// null width or height.
int32_t parse_qr_code_size_reply(uint32_t printer_class, char* reply, uint32_t* width, uint32_t* height);

#endif  // KAVO_ENCODERS_BARCODE_H
