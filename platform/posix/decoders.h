// The image decoders of the POSIX platform layer: one per file format, each
// recognising its format by the file's first bytes and decoding a whole file
// held in memory into a PlatformImage record (platform/posix/decoded_image.h).
#ifndef KAVO_PLATFORM_POSIX_DECODERS_H
#define KAVO_PLATFORM_POSIX_DECODERS_H

#include <cstddef>
#include <cstdint>

#include "platform/posix/decoded_image.h"

struct ImageDecoder {
    const char* name;
    // True when data[0..size) begins as a file of this format.
    bool (*sniff)(const uint8_t* data, size_t size);
    // Decodes data[0..size): 0 with *out set, or a positive Windows error code
    // (13 for data that cannot be decoded, 8 for memory) with *out untouched.
    uint32_t (*load)(const uint8_t* data, size_t size, PlatformImage** out);
};

// Decodes an image file held in memory with the first decoder that
// recognises it: 0 with *out set, 13 when no decoder does, or the decoder's
// code.
uint32_t decoded_image_from_memory(const uint8_t* data, size_t size, PlatformImage** out);

// ---- The decoders, one file each (decode_<format>.cpp) ------------------------
bool decode_bmp_sniff(const uint8_t* data, size_t size);
uint32_t decode_bmp_load(const uint8_t* data, size_t size, PlatformImage** out);
bool decode_png_sniff(const uint8_t* data, size_t size);
uint32_t decode_png_load(const uint8_t* data, size_t size, PlatformImage** out);
bool decode_jpeg_sniff(const uint8_t* data, size_t size);
uint32_t decode_jpeg_load(const uint8_t* data, size_t size, PlatformImage** out);
bool decode_gif_sniff(const uint8_t* data, size_t size);
uint32_t decode_gif_load(const uint8_t* data, size_t size, PlatformImage** out);
bool decode_tiff_sniff(const uint8_t* data, size_t size);
uint32_t decode_tiff_load(const uint8_t* data, size_t size, PlatformImage** out);

// ---- What the decoders share (decode.cpp) ---------------------------------------
// True when data[0..size) begins with the `count` bytes of `magic`.
bool decode_starts_with(const uint8_t* data, size_t size, const char* magic, size_t count);

// The file's bytes as a stream, for the libraries that pull their input.
struct DecodeSource {
    const uint8_t* data;
    size_t size;
    size_t offset;  // never past size
};
// Copies up to `count` bytes from the stream to `out` and returns how many:
// fewer than asked only at the end of the data.
size_t decode_source_read(DecodeSource* source, void* out, size_t count);

// A new zero-filled image for a decoder (decoded_image_create): 0 with *out
// set, 13 when the size is past the limits, which is checked before anything
// is allocated, or 8 when memory cannot be had.
uint32_t decode_new_image(int64_t width, int64_t height, int32_t bits_per_pixel, bool bottom_up, PlatformImage** out);

// One colour channel composed over white paper with its alpha (255 opaque),
// rounded to the nearest.
inline uint8_t decode_over_white(uint32_t channel, uint32_t alpha)
{
    return static_cast<uint8_t>((channel * alpha + 255 * (255 - alpha) + 127) / 255);
}

// Stores a 32-bit pixel: blue, green, red and the unused byte, 0.
inline void decode_put_pixel(uint8_t* pixel, uint8_t red, uint8_t green, uint8_t blue)
{
    pixel[0] = blue;
    pixel[1] = green;
    pixel[2] = red;
    pixel[3] = 0;
}

// Sets palette entry `index` of an image to the colour.
inline void decode_set_entry(PlatformImage* image, uint32_t index, uint8_t red, uint8_t green, uint8_t blue)
{
    decode_put_pixel(image->palette[index], red, green, blue);
}

#endif  // KAVO_PLATFORM_POSIX_DECODERS_H
