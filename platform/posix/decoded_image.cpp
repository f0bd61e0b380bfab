// The accessors of platform/image.h over the POSIX image record, and the
// record's construction and release. Decoding itself (platform_image_load)
// lives with the decoders.
#include "platform/posix/decoded_image.h"

#include <cstring>

#include "platform/alloc.h"

bool decoded_image_size_ok(int64_t width, int64_t height)
{
    // Both sides are checked before the product is formed, so the multiplication only sees values
    // already within the side limit.
    return width >= 1 && height >= 1 && width <= DECODED_IMAGE_MAX_SIDE && height <= DECODED_IMAGE_MAX_SIDE &&
           width * height <= DECODED_IMAGE_MAX_PIXELS;
}

PlatformImage* decoded_image_create(int32_t width, int32_t height, int32_t bits_per_pixel, bool bottom_up)
{
    if (!decoded_image_size_ok(width, height)) return nullptr;
    if (bits_per_pixel != 1 && bits_per_pixel != 8 && bits_per_pixel != 32) return nullptr;
    // Rows padded to four bytes, as a DIB stores them; 64-bit so that the
    // largest accepted image cannot wrap.
    const int64_t stride = (static_cast<int64_t>(width) * bits_per_pixel + 31) / 32 * 4;
    // Zeroing the record leaves an 8-bit image with palette_size 0 and black entries; the GIF
    // decoder relies on that when it extends the palette up to a transparent index past its end.
    auto* image = static_cast<PlatformImage*>(kavo_alloc_zeroed(sizeof(PlatformImage)));
    if (image == nullptr) return nullptr;
    image->storage = static_cast<uint8_t*>(kavo_alloc_zeroed(static_cast<size_t>(stride * height)));
    if (image->storage == nullptr) {
        kavo_free(image);
        return nullptr;
    }
    image->width = width;
    image->height = height;
    image->bits_per_pixel = bits_per_pixel;
    image->pitch = static_cast<int32_t>(bottom_up ? -stride : stride);
    // Bottom-up, the top row is the last in memory: with a stride of 8 and height 3 it starts at
    // storage + 16, and a pitch of -8 brings row 2 back to storage.
    image->top_row = bottom_up ? image->storage + stride * (height - 1) : image->storage;
    if (bits_per_pixel == 1) {
        image->palette_size = 2;
        std::memset(image->palette[1], 0xFF, 3);  // entry 0 black, entry 1 white
    }
    return image;
}

// Null is accepted because the decoders' error jumps can land here before an image exists. The
// block is freed through storage, since top_row may point into its middle.
void platform_image_release(PlatformImage* image)
{
    if (image == nullptr) return;
    kavo_free(image->storage);
    kavo_free(image);
}

int32_t platform_image_width(const PlatformImage* image) { return image->width; }
int32_t platform_image_height(const PlatformImage* image) { return image->height; }
int32_t platform_image_bits_per_pixel(const PlatformImage* image) { return image->bits_per_pixel; }

namespace {

// Turns the stored blue, green, red order into a value with red in the low byte, dropping the
// fourth byte: {255, 0, 0} gives 0xFF0000, pure blue.
uint32_t color_of_entry(const uint8_t entry[4])
{
    return static_cast<uint32_t>(entry[2]) | static_cast<uint32_t>(entry[1]) << 8 | static_cast<uint32_t>(entry[0]) << 16;
}

// An index past the palette reads as black.
uint32_t color_of_index(const PlatformImage* image, uint32_t index)
{
    return index < image->palette_size ? color_of_entry(image->palette[index]) : 0;
}

}  // namespace

uint32_t platform_image_pixel(const PlatformImage* image, int32_t x, int32_t y)
{
    const uint8_t* row = decoded_image_row(image, y);
    switch (image->bits_per_pixel) {
        case 1:
            // The leftmost pixel is the top bit: x = 10 reads byte 1, shifted right by 5.
            return color_of_index(image, (row[x >> 3] >> (7 - (x & 7))) & 1);
        case 8:
            return color_of_index(image, row[x]);
        default:
            return color_of_entry(row + 4 * static_cast<int64_t>(x));
    }
}

// Gives the same values as platform_image_pixel, choosing the depth once per row. The caller
// provides room for width colors and a y inside the image.
void platform_image_row_colors(const PlatformImage* image, int32_t y, uint32_t* colors)
{
    const uint8_t* row = decoded_image_row(image, y);
    const int32_t width = image->width;
    switch (image->bits_per_pixel) {
        case 1:
            for (int32_t x = 0; x < width; ++x) colors[x] = color_of_index(image, (row[x >> 3] >> (7 - (x & 7))) & 1);
            break;
        case 8:
            for (int32_t x = 0; x < width; ++x) colors[x] = color_of_index(image, row[x]);
            break;
        default:
            for (int32_t x = 0; x < width; ++x) colors[x] = color_of_entry(row + 4 * static_cast<int64_t>(x));
            break;
    }
}

uint32_t platform_image_palette(const PlatformImage* image, uint32_t first, uint32_t count, uint8_t* entries)
{
    uint32_t copied = 0;
    // Counting copies avoids computing first + count, which could wrap. With two entries, first 1
    // and count 5 copy one; a 32-bit image yields 0.
    for (uint32_t i = first; i < image->palette_size && copied < count; ++i, ++copied) {
        std::memcpy(entries + 4 * copied, image->palette[i], 4);
    }
    return copied;
}

// This is the top row, not necessarily the lowest address, so callers must step by the signed
// pitch.
const uint8_t* platform_image_bits(const PlatformImage* image) { return image->top_row; }
int32_t platform_image_pitch(const PlatformImage* image) { return image->pitch; }
