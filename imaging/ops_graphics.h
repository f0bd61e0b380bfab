// Graphics operations of the PrinterHelper: the operations that put an image
// file into one graphics command (GS ( L define and store, FS q, GS *, ESC *,
// GS v 0, compressed for the models that ask for it), and the single commands
// that print, delete or ask about what is stored. Like every operation they
// only compose in the job buffer; the export flushes.
//
// An image-file operation asks the file's size, holds it against the model's
// limits (KAVO_E_IMAGE_SIZE), builds the one-bit raster of the file in a
// block of its own (KAVO_E_NO_MEMORY when it cannot be had), makes room for
// the command (a growable job buffer with fewer than size + 32 free bytes
// grows by that need) and appends the command. Every size is computed in 64
// bits; one that the job buffer could not count (past 32 bits) is
// KAVO_E_IMAGE_SIZE too. Decoder codes (positive) and the encoders' codes
// pass through unchanged. A failure leaves the job buffer's bytes and length
// as they were (a growth stays) and frees everything the call allocated. A
// null path is KAVO_E_PARAM.
#ifndef KAVO_IMAGING_OPS_GRAPHICS_H
#define KAVO_IMAGING_OPS_GRAPHICS_H

#include <cstdint>

#include "kavo_printer.h"
#include "printer/phelper.h"

// The widest image of a PrinterHelper without a ModelInfo, in dots.
constexpr uint32_t GRAPHICS_DEFAULT_MAX_WIDTH = 576;
// Model 0x1721 takes images of at most this many rows.
constexpr uint32_t GRAPHICS_MODEL_SHORT_IMAGES = 0x1721;
constexpr uint32_t GRAPHICS_SHORT_MAX_HEIGHT = 900;
// The raster print takes at most this many rows on every other model (the
// GS v 0 command itself takes fewer).
constexpr uint32_t GRAPHICS_RASTER_MAX_HEIGHT = 65535;
// FS q defines at most this many images at once.
constexpr int32_t GRAPHICS_MAX_NV_BIT_IMAGES = 10;

// UTF-16 units of an image file's path, its terminator included.
constexpr int32_t IMAGE_PATH_CAPACITY = 260;

// The UTF-16 path of an image file from a NUL-terminated narrow path (in the
// character set of the process's file names) into `out`, IMAGE_PATH_CAPACITY
// units that the caller has zero-filled: at most 259 characters, so that the
// terminator always stays. KAVO_E_BUFFER for a longer path, else the
// conversion's code (87 for an empty path, 1113 for bytes the character set
// does not hold).
int32_t image_path_from_ansi(const char* path, kavo_wchar* out);

// The size limits, in this order: width 1 to the model's dots_width (576
// without a ModelInfo); height 1 to 900 on model 0x1721, else at least 1 and,
// for the raster print (`raster_print`), at most 65535. KAVO_E_IMAGE_SIZE at
// the first that fails.
int32_t phelper_check_image_size(const PrinterHelper* phelper, uint32_t width, uint32_t height, bool raster_print);

// ---- Image-file operations --------------------------------------------------

// GS ( L fn 67, 83 and 112 from a row raster (store: scales 1 by 1).
int32_t phelper_define_nv_graphics(PrinterHelper* phelper, const kavo_wchar* path, uint8_t kc1, uint8_t kc2);
int32_t phelper_define_download_graphics(PrinterHelper* phelper, const kavo_wchar* path, uint8_t kc1, uint8_t kc2);
int32_t phelper_define_buffered_graphics(PrinterHelper* phelper, const kavo_wchar* path);
// GS ( L fn 68 and 113 from a column raster.
int32_t phelper_define_nv_graphics_column(PrinterHelper* phelper, const kavo_wchar* path, uint8_t kc1, uint8_t kc2);
int32_t phelper_define_buffered_graphics_column(PrinterHelper* phelper, const kavo_wchar* path);
// GS * x y from a column raster of x × 8 columns (x = (width + 7) / 8) of
// y = (height + 7) / 8 bytes, the columns past the image white. x and y reach
// the command as their low 8 bits, so an image past 255 × 8 dots in either
// direction is refused by the command (KAVO_E_PARAM).
int32_t phelper_define_downloaded_bit_image(PrinterHelper* phelper, const kavo_wchar* path);
// ESC * m with the image's column raster: one byte a column fits images up
// to 8 dots high (m 0, 1), three bytes up to 24 dots and more than 16 (m 32,
// 33); any other height is refused by the command (KAVO_E_PARAM).
int32_t phelper_print_bit_image(PrinterHelper* phelper, const kavo_wchar* path, uint8_t m);
// GS v 0 m from the row raster. On a model whose ModelInfo asks for
// compressed rasters (model 0x1101) the header's m is 32 whatever the caller
// gave, and the rows follow compressed (imaging/packbits.h), with no length.
int32_t phelper_print_raster_image(PrinterHelper* phelper, const kavo_wchar* path, int32_t m);
// FS q with count images (1 to GRAPHICS_MAX_NV_BIT_IMAGES; another count, a
// null list or a null path among the first count is KAVO_E_PARAM before any
// file is read). Every file's size passes the limits before any raster is
// built; each image is xL xH yL yH (x = (width + 7) / 8, y = (height + 7) / 8,
// 16 bits each: a larger y is KAVO_E_IMAGE_SIZE) and its column raster of
// x × 8 columns of y bytes.
int32_t phelper_define_nv_bit_images(PrinterHelper* phelper, const kavo_wchar* const* paths, int32_t count);

// ---- Single commands --------------------------------------------------------
// One encoder call each on the job buffer, with no reserve: a command that
// does not fit the free room is KAVO_E_BUFFER, the buffer does not grow.
// Only phelper_print_downloaded_bit_image runs the operation frame's reserve
// first.

// FS p n m: print NV bit image n.
int32_t phelper_print_nv_bit_image(PrinterHelper* phelper, uint8_t n, uint8_t m);
// GS ( L fn 65, 69 and 50: delete every NV graphic, print one at scales x
// and y, print the graphics in the print buffer.
int32_t phelper_delete_all_nv_graphics(PrinterHelper* phelper);
int32_t phelper_print_nv_graphics(PrinterHelper* phelper, uint8_t kc1, uint8_t kc2, uint8_t x, uint8_t y);
int32_t phelper_print_buffered_graphics(PrinterHelper* phelper);
// fn 85: print a download graphic at scales x and y.
int32_t phelper_print_download_graphics(PrinterHelper* phelper, uint8_t kc1, uint8_t kc2, uint8_t x, uint8_t y);
// fn 49: the dot density; fn 48, 51 and 64: ask for the NV memory's
// capacity, what remains of it and its key codes; fn 66: delete one NV
// graphic.
int32_t phelper_set_graphics_dot_density(PrinterHelper* phelper, uint8_t x);
int32_t phelper_request_nv_graphics_capacity(PrinterHelper* phelper);
int32_t phelper_request_nv_graphics_remaining(PrinterHelper* phelper);
int32_t phelper_request_nv_graphics_key_codes(PrinterHelper* phelper);
int32_t phelper_delete_nv_graphics(PrinterHelper* phelper, uint8_t kc1, uint8_t kc2);
// fn 52 and 80: ask for what remains of the download memory and its key
// codes; fn 81 and 82: delete every download graphic, or one.
int32_t phelper_request_download_graphics_remaining(PrinterHelper* phelper);
int32_t phelper_request_download_graphics_key_codes(PrinterHelper* phelper);
int32_t phelper_delete_all_download_graphics(PrinterHelper* phelper);
int32_t phelper_delete_download_graphics(PrinterHelper* phelper, uint8_t kc1, uint8_t kc2);
// GS v 0 with the caller's row raster of x × y bytes.
int32_t phelper_print_raster_data(PrinterHelper* phelper, int32_t m, int32_t x, int32_t y, const uint8_t* raster);
// GS / m, after the operation frame's reserve.
int32_t phelper_print_downloaded_bit_image(PrinterHelper* phelper, uint8_t m);

#endif  // KAVO_IMAGING_OPS_GRAPHICS_H
