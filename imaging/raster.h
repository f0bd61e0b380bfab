// One-bit rasters of image files: the size query, the loaders that fill a
// row raster or a column raster from a decoded image, and the conversions
// behind them.
//
// Row raster: rows from the top, each (width + 7) / 8 bytes, pixel 8k + i of
// a row in bit 7 - i of its byte k; column raster: columns from the left,
// each (height + 7) / 8 bytes, pixel 8k + i of a column (from the top) in
// bit 7 - i of its byte k. A bit is 1 for black; the bits past the last pixel
// of a row (column) are 0. The caller allocates the raster, zero-filled, and
// passes the address of its pointer; the loaders never allocate it and write
// every byte of it.
//
// Every function that takes a path decodes the file itself and releases it
// before it returns. A loader is given the size that image_get_size found
// for the same path and refuses a file that decodes to another size (it may
// have changed between the two opens) with KAVO_E_IMAGE_SIZE, writing
// nothing. A file that cannot be decoded gives the platform's positive error
// code (13 when it set none); a null path or output gives KAVO_E_PARAM.
#ifndef KAVO_IMAGING_RASTER_H
#define KAVO_IMAGING_RASTER_H

#include <cstddef>
#include <cstdint>

#include "kavo_printer.h"
#include "platform/image.h"

// Bytes of a row raster, ((width + 7) / 8) × height, computed in 64 bits;
// false when it does not fit a size_t.
bool raster_row_bytes(uint32_t width, uint32_t height, size_t* bytes);
// Bytes of a column raster, width × ((height + 7) / 8); false when it does
// not fit a size_t.
bool raster_column_bytes(uint32_t width, uint32_t height, size_t* bytes);

// The size of the image file at `path`; the outputs are written only on
// success.
int32_t image_get_size(const kavo_wchar* path, uint32_t* width, uint32_t* height);

// A row raster: copied from a one-bit image (image_copy_mono_rows), dithered
// from any other (image_dither_rows).
int32_t image_load_rows(const kavo_wchar* path, uint32_t width, uint32_t height, uint8_t** raster);
// A column raster, thresholded without dithering: a pixel is black when
// (R + G + B) / 3 in integers is below 128.
int32_t image_load_columns(const kavo_wchar* path, uint32_t width, uint32_t height, uint8_t** raster);
// A row raster thresholded as image_load_columns does.
int32_t image_load_rows_mean(const kavo_wchar* path, uint32_t width, uint32_t height, uint8_t** raster);

// The conversions of the three loaders from a decoded image, after the same
// check of its size.
int32_t image_convert_rows(const PlatformImage* image, uint32_t width, uint32_t height, uint8_t** raster);
int32_t image_convert_columns(const PlatformImage* image, uint32_t width, uint32_t height, uint8_t** raster);
int32_t image_convert_rows_mean(const PlatformImage* image, uint32_t width, uint32_t height, uint8_t** raster);

// Copies the rows of a one-bit image into a row raster, the bits as they are
// unless palette entry 1 has a blue byte of 255 (white), in which case every
// bit is inverted, so that black is 1 either way. A palette without entry 1
// reads it as black. The bits past the last pixel of each row are cleared. A
// width or height of 0 or less, or past the image's, does nothing.
void image_copy_mono_rows(const PlatformImage* image, int32_t width, int32_t height, uint8_t** raster);

// A row raster of the whole image thresholded on the grey value of the
// dithering (image_grey below 128 is black), without error diffusion.
// KAVO_OK, KAVO_E_PARAM for a null argument, KAVO_E_NO_MEMORY when its work
// rows cannot be had.
int32_t image_pack_rows_weighted(const PlatformImage* image, uint8_t** raster);

// Where a threshold conversion puts its pixels.
enum class RasterLayout { rows, columns };

// Row y of a width × height raster from one flag a pixel (nonzero: black):
// a row raster's row y is written whole; in a column raster, bit y of every
// column is set for the black pixels and left as it is for the white ones,
// so a column raster must be zero-filled before its first row.
void raster_put_row(RasterLayout layout, uint8_t* raster, uint32_t width, uint32_t height, uint32_t y,
                    const uint8_t* black);

// Replaces each of n bytes by its complement.
void raster_invert(uint8_t* bytes, size_t n);

// The flags of a row of colours 0x00BBGGRR: (R + G + B) / 3 below 128.
void raster_black_by_mean(const uint32_t* colors, uint32_t n, uint8_t* black);

#endif  // KAVO_IMAGING_RASTER_H
