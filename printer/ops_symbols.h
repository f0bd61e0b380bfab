// Barcode and symbol operations: one-dimensional barcodes (GS k with its
// width, height and HRI settings, CODE128 with code-set-C packing), PDF417 and
// QR code through GS ( k, and the NV user memory commands. Each composes its
// commands in the job buffer of a PrinterHelper and, where it appends several,
// leaves the buffer as it found it when a step fails.
#ifndef KAVO_PRINTER_OPS_SYMBOLS_H
#define KAVO_PRINTER_OPS_SYMBOLS_H

#include <cstdint>

#include "printer/phelper.h"

// Barcode types of phelper_print_barcode beyond the GS k numbers.
constexpr int32_t BARCODE_CODE128 = 73;
constexpr int32_t BARCODE_PDF417 = 101;  // 102 is the same
constexpr int32_t BARCODE_QR = 103;      // 104 is the same
constexpr int32_t BARCODE_LAST_2D = 104;

// The control board that takes QR codes without a model selection.
constexpr uint32_t SYMBOLS_MODEL_NO_QR_MODEL = 0x1562;

// The QR store function for len bytes of data, with room for the whole
// command made first.
int32_t phelper_store_qr_data(PrinterHelper* phelper, const char* data, uint32_t len);

// ESC a alignment (outside page mode), then for bctype 0-6 and 65-73: GS w
// width, GS h height, GS H HRI_position and GS k with the data (CODE128 packed
// first); for bctype 101-104 the short PDF417 or QR sequence. Any failure
// rolls the whole request back. Empty data sends the settings alone.
// KAVO_E_PARAM for a type outside the tables, a CODE128 code-C piece that is
// not an even run of digits, or null data with a length; KAVO_E_NO_MEMORY when
// the CODE128 work buffer cannot be had.
int32_t phelper_print_barcode(PrinterHelper* phelper, int32_t bctype, const char* data, uint32_t len, uint8_t width,
                              uint8_t height, uint8_t alignment, uint8_t HRI_position);

// Packs one CODE128 piece of n characters into out (n bytes of room suffice)
// and stores the packed length in *need_len. A piece that begins with "{C"
// keeps those two characters and turns each following pair of digits into one
// byte 0-99; any other piece is copied unchanged. Nothing outside piece[0..n)
// is read. KAVO_E_PARAM (nothing stored) for a code-C piece with an odd number
// of characters after "{C" or a character that is not a digit, a negative n,
// or a null pointer.
int32_t code128_pack_code_c(const char* piece, int32_t n, uint8_t* out, uint32_t* need_len);

// The short two-dimensional sequences of phelper_print_barcode. 101, 102:
// PDF417 options 0, module width, row height, store, print. 103, 104: QR model
// 49 (not on the model that takes none), module size, store, print.
// KAVO_E_PARAM for another bctype; any failure is rolled back.
int32_t phelper_print_2d_barcode(PrinterHelper* phelper, int32_t bctype, const char* data, uint32_t len, uint8_t width,
                                 uint8_t height);

// ESC a alignment (outside page mode), then type 101, 102: PDF417 with
// err_level as its error-correction level; 103, 104: QR code with err_level,
// module size `width`. KAVO_E_PARAM for another type; any failure rolls the
// whole request back, the justification included.
int32_t phelper_print_symbol(PrinterHelper* phelper, uint32_t type, const char* data, uint32_t len, uint32_t err_level,
                             uint32_t width, uint32_t height, uint8_t alignment);

// PDF417: columns, rows, module width, row height, error correction (mode,
// level), options, store the data, print. Any failure is rolled back.
int32_t phelper_print_pdf417(PrinterHelper* phelper, uint8_t columns, uint8_t rows, uint8_t module_width,
                             uint8_t row_height, uint8_t ec_mode, uint8_t ec_level, uint8_t options, const char* data,
                             uint32_t len);

// QR code: ESC a alignment (outside page mode), model, module size,
// error-correction level, store the data, print. Any failure is rolled back.
int32_t phelper_print_qr_code(PrinterHelper* phelper, uint8_t model, uint8_t size, uint8_t err_level, uint8_t alignment,
                              const char* data, uint32_t len);

// GS H n alone.
int32_t phelper_set_hri_position(PrinterHelper* phelper, uint8_t n);
// FS g 1: write len bytes of data at address (n must equal len).
int32_t phelper_write_nv_user_memory(PrinterHelper* phelper, uint32_t address, int32_t n, const uint8_t* data,
                                     int32_t len);
// FS g 2: ask for count bytes at address.
int32_t phelper_read_nv_user_memory(PrinterHelper* phelper, uint32_t address, int32_t count);

#endif  // KAVO_PRINTER_OPS_SYMBOLS_H
