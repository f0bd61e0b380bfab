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

#endif  // KAVO_PLATFORM_POSIX_DECODERS_H
