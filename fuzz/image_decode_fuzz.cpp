// Feeds arbitrary bytes through the image decoders (every format, chosen by
// the first bytes as a file's would be). A failure must be 13 or 8 with the
// output untouched; a success must give an image within the size limits
// whose every pixel, row of colours, palette entry and byte of a one-bit row
// (within the pitch) can be read, and which releases cleanly.
//
// Input: the file's bytes.
#include <cstdlib>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "platform/image.h"
#include "platform/platform.h"
#include "platform/posix/decoders.h"

namespace {

// Where the sum of what was read goes, so that the reads stay.
volatile uint32_t read_sink;

// Reads everything the image code may read of a decoded image; the sum keeps
// the reads from being optimised away.
uint32_t read_all(const PlatformImage* image)
{
    const int32_t width = platform_image_width(image);
    const int32_t height = platform_image_height(image);
    FUZZ_CHECK(decoded_image_size_ok(width, height));
    const int32_t depth = platform_image_bits_per_pixel(image);
    FUZZ_CHECK(depth == 1 || depth == 8 || depth == 32);
    const int64_t pitch = platform_image_pitch(image);
    FUZZ_CHECK(std::llabs(pitch) == (static_cast<int64_t>(width) * depth + 31) / 32 * 4);

    uint32_t sum = 0;
    std::vector<uint32_t> row(static_cast<size_t>(width));
    for (int32_t y = 0; y < height; ++y) {
        platform_image_row_colors(image, y, row.data());
        for (int32_t x = 0; x < width; ++x) {
            const uint32_t colour = platform_image_pixel(image, x, y);
            FUZZ_CHECK(colour == row[static_cast<size_t>(x)]);
            FUZZ_CHECK(colour <= 0xFFFFFF);
            sum += colour;
        }
    }

    uint8_t entries[4 * 257];
    const uint32_t count = platform_image_palette(image, 0, 257, entries);
    FUZZ_CHECK(count <= 256);
    FUZZ_CHECK(depth != 1 || count == 2);
    FUZZ_CHECK(depth != 32 || count == 0);
    for (uint32_t i = 0; i < 4 * count; ++i) sum += entries[i];

    if (depth == 1) {
        const uint8_t* bits = platform_image_bits(image);
        for (int32_t y = 0; y < height; ++y) {
            const uint8_t* line = bits + pitch * y;
            for (int64_t i = 0; i < std::llabs(pitch); ++i) sum += line[i];
        }
    }
    return sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    uint8_t* copy = fuzz_copy(data, size);
    PlatformImage* const untouched = reinterpret_cast<PlatformImage*>(&copy);
    PlatformImage* image = untouched;
    const uint32_t r = decoded_image_from_memory(copy, size, &image);
    if (r == 0) {
        read_sink = read_all(image);
        platform_image_release(image);
    } else {
        FUZZ_CHECK(r == PLATFORM_ERROR_INVALID_DATA || r == PLATFORM_ERROR_NOT_ENOUGH_MEMORY);
        FUZZ_CHECK(image == untouched);
    }
    delete[] copy;
    return 0;
}
