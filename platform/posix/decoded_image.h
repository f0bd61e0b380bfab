// The POSIX form of a decoded image: the record behind PlatformImage that
// every decoder fills. Its bitmap is stored as a Windows DIB section would
// store it: one-bit rows with the leftmost pixel in the most significant
// bit, eight-bit rows of palette indexes, or 32-bit pixels of blue, green,
// red and an unused byte; rows top-down or, as bottom-up bitmap files store
// them, bottom-up, in which case the top row is the last row in memory and
// the pitch is negative.
#ifndef KAVO_PLATFORM_POSIX_DECODED_IMAGE_H
#define KAVO_PLATFORM_POSIX_DECODED_IMAGE_H

#include <cstdint>

#include "platform/image.h"

// Largest image a decoder accepts (platform/image.h).
constexpr int64_t DECODED_IMAGE_MAX_SIDE = PLATFORM_IMAGE_MAX_SIDE;
constexpr int64_t DECODED_IMAGE_MAX_PIXELS = PLATFORM_IMAGE_MAX_PIXELS;

struct PlatformImage {
    int32_t width;
    int32_t height;
    int32_t bits_per_pixel;  // 1, 8 or 32
    int32_t pitch;           // from a row to the row below it, in bytes; negative when stored bottom-up
    uint8_t* storage;        // the bitmap's memory (owned): the lowest row address
    uint8_t* top_row;        // the first byte of the top row
    uint32_t palette_size;   // entries of an indexed bitmap (2 for one bit, up to 256 for eight)
    uint8_t palette[256][4]; // blue, green, red, reserved
};

// A new image with a zero-filled bitmap (bits_per_pixel 1, 8 or 32), rows
// of (width * bits_per_pixel + 31) / 32 * 4 bytes stored top-down, or
// bottom-up when `bottom_up`. The palette is empty; a one-bit image gets
// black and white, in that order. Null when a size is below 1 or past the
// limits above, when the depth is another one, or when memory cannot be had.
PlatformImage* decoded_image_create(int32_t width, int32_t height, int32_t bits_per_pixel, bool bottom_up = false);

// The first byte of row y (0 is the top row).
inline uint8_t* decoded_image_row(PlatformImage* image, int32_t y)
{
    return image->top_row + static_cast<int64_t>(image->pitch) * y;
}
inline const uint8_t* decoded_image_row(const PlatformImage* image, int32_t y)
{
    return image->top_row + static_cast<int64_t>(image->pitch) * y;
}

// True when width × height passes the limits above (both at least 1).
bool decoded_image_size_ok(int64_t width, int64_t height);

#endif  // KAVO_PLATFORM_POSIX_DECODED_IMAGE_H
