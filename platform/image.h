// The platform's image decoder: what the image code uses of a decoded image
// file. On Windows it sits on GDI+; on POSIX the file is recognised by its
// content and decoded by the library's own BMP decoder or by libpng,
// libjpeg, giflib or libtiff. Either way the image code sees the same thing:
// a bitmap of width × height pixels, rows from the top, whose pixels it reads
// as colours, and, for a one-bit source, the bits themselves and the two
// palette entries.
#ifndef KAVO_PLATFORM_IMAGE_H
#define KAVO_PLATFORM_IMAGE_H

#include <cstdint>

#include "kavo_printer.h"

// The largest image anything reads: no side over 1 048 576 pixels and no
// more than 64 million pixels in all. Larger files are refused as
// undecodable before their pixels are allocated, so that the per-model limits
// (65535 rows, for one) are the image code's to report.
constexpr int64_t PLATFORM_IMAGE_MAX_SIDE = 1048576;
constexpr int64_t PLATFORM_IMAGE_MAX_PIXELS = 64000000;

// A decoded image; it owns its bitmap and everything it holds.
struct PlatformImage;

// Decodes the whole file at the NUL-terminated UTF-16 path. On success *out
// holds the image (width and height at least 1) and the result is 0. On
// failure *out is untouched and the result is a positive Windows error code,
// also left in the thread's last-error word: 2 no such file, 3 no such
// folder, 5 access denied, 8 no memory, 13 not an image that can be decoded
// (unknown format, malformed or truncated data, a side over 1 048 576 pixels
// or more than 64 million pixels), 87 a null path or out, 1113 a path with an
// unpaired surrogate.
uint32_t platform_image_load(const kavo_wchar* path, PlatformImage** out);
// Releases the image and its bitmap; null is ignored.
void platform_image_release(PlatformImage* image);

int32_t platform_image_width(const PlatformImage* image);
int32_t platform_image_height(const PlatformImage* image);
// 1 for a one-bit source with a palette, which keeps its bits and its two
// palette entries; any other value for every other source.
int32_t platform_image_bits_per_pixel(const PlatformImage* image);

// The colour of the pixel at (x, y), x from the left and y from the top, as
// 0x00BBGGRR. Alpha is composed over white.
uint32_t platform_image_pixel(const PlatformImage* image, int32_t x, int32_t y);
// The colours of row y, width values from the left, as platform_image_pixel
// gives them.
void platform_image_row_colors(const PlatformImage* image, int32_t y, uint32_t* colors);

// Copies palette entries first .. first + count - 1, each four bytes: blue,
// green, red, reserved. Returns how many were copied: entries past the
// palette's end are not written (an image without a palette copies none).
uint32_t platform_image_palette(const PlatformImage* image, uint32_t first, uint32_t count, uint8_t* entries);

// The first byte of the top row, and the signed distance in bytes from a row
// to the row below it. For a one-bit image a row holds its pixels from the
// left, the leftmost in the most significant bit, a 1 bit meaning palette
// entry 1.
const uint8_t* platform_image_bits(const PlatformImage* image);
int32_t platform_image_pitch(const PlatformImage* image);

#endif  // KAVO_PLATFORM_IMAGE_H
