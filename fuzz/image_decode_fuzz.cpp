// Feeds arbitrary bytes through the image decoders (every format, chosen by
// the first bytes as a file's would be). A failure must be 13 or 8 with the
// output untouched; a success must give an image within the size limits
// whose every pixel, row of colours, palette entry and byte of a one-bit row
// (within the pitch) can be read, and which releases cleanly.
//
// Then the same bytes as a file, through the image code's own entry points:
// image_get_size must agree with the decode from memory, and an image that
// decoded (of a size that keeps the run fast) must load through each loader
// with every byte of its raster written, its bits past the image clear, the
// same raster as the conversion of the image decoded from memory, and the
// same black pixels in the two threshold layouts; with another size a loader
// refuses and writes nothing.
//
// Input: the file's bytes.
#include <cstdlib>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "imaging/raster.h"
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

// Images up to this many pixels go through the loaders.
constexpr int64_t kMaxLoadedPixels = 1 << 16;

bool bit(const std::vector<uint8_t>& raster, uint64_t byte, uint32_t i) { return (raster[byte] >> (7 - i)) & 1; }

using Loader = int32_t (*)(const kavo_wchar*, uint32_t, uint32_t, uint8_t**);
using Convert = int32_t (*)(const PlatformImage*, uint32_t, uint32_t, uint8_t**);

// A raster of exactly `size` bytes filled with a marker, loaded from the
// file with the size given.
std::vector<uint8_t> load(Loader loader, const kavo_wchar* path, uint32_t width, uint32_t height, size_t size,
                          int32_t* result)
{
    std::vector<uint8_t> raster(size, 0xA5);
    uint8_t* data = raster.data();
    *result = loader(path, width, height, &data);
    return raster;
}

// The loaders over the file of an image that decoded from memory as `image`.
void load_all(const kavo_wchar* path, const PlatformImage* image)
{
    const auto w = static_cast<uint32_t>(platform_image_width(image));
    const auto h = static_cast<uint32_t>(platform_image_height(image));
    size_t row_size = 0, column_size = 0;
    FUZZ_CHECK(raster_row_bytes(w, h, &row_size) && raster_column_bytes(w, h, &column_size));
    const uint64_t across = (w + 7) / 8, down = (h + 7) / 8;
    struct {
        Loader loader;
        Convert convert;
        bool rows;
    } const loaders[] = {
        {image_load_rows, image_convert_rows, true},
        {image_load_rows_mean, image_convert_rows_mean, true},
        {image_load_columns, image_convert_columns, false},
    };
    std::vector<uint8_t> loaded[3];
    for (size_t i = 0; i < 3; ++i) {
        const size_t size = loaders[i].rows ? row_size : column_size;
        int32_t r = 0;
        loaded[i] = load(loaders[i].loader, path, w, h, size, &r);
        FUZZ_CHECK(r == KAVO_OK);
        std::vector<uint8_t> converted(size, 0x5A);
        uint8_t* data = converted.data();
        FUZZ_CHECK(loaders[i].convert(image, w, h, &data) == KAVO_OK);
        FUZZ_CHECK(converted == loaded[i]);
        // Bits past the image: the low bits of each row's (column's) last byte.
        const uint64_t lines = loaders[i].rows ? h : w, line_bytes = loaders[i].rows ? across : down;
        const uint32_t used = loaders[i].rows ? w : h;
        for (uint64_t line = 0; line < lines; ++line) {
            for (uint32_t k = used; k < 8 * line_bytes; ++k)
                FUZZ_CHECK(!bit(loaded[i], line * line_bytes + k / 8, k % 8));
        }
        // Another size is refused before anything is written.
        const std::vector<uint8_t> refused = load(loaders[i].loader, path, w + 1, h, size + down + across, &r);
        FUZZ_CHECK(r == KAVO_E_IMAGE_SIZE);
        for (uint8_t b : refused) FUZZ_CHECK(b == 0xA5);
    }
    for (uint32_t y = 0; y < h; ++y) {
        for (uint32_t x = 0; x < w; ++x) {
            FUZZ_CHECK(bit(loaded[1], across * y + x / 8, x % 8) == bit(loaded[2], down * x + y / 8, y % 8));
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    uint8_t* copy = fuzz_copy(data, size);
    PlatformImage* const untouched = reinterpret_cast<PlatformImage*>(&copy);
    PlatformImage* image = untouched;
    const uint32_t r = decoded_image_from_memory(copy, size, &image);
    const kavo_wchar* path = fuzz_write_file(data, size).c_str();
    uint32_t width = 0, height = 0;
    const int32_t size_result = image_get_size(path, &width, &height);
    if (r == 0) {
        read_sink = read_all(image);
        FUZZ_CHECK(size_result == KAVO_OK);
        FUZZ_CHECK(width == static_cast<uint32_t>(platform_image_width(image)));
        FUZZ_CHECK(height == static_cast<uint32_t>(platform_image_height(image)));
        if (int64_t{width} * height <= kMaxLoadedPixels) load_all(path, image);
        platform_image_release(image);
    } else {
        FUZZ_CHECK(r == PLATFORM_ERROR_INVALID_DATA || r == PLATFORM_ERROR_NOT_ENOUGH_MEMORY);
        FUZZ_CHECK(image == untouched);
        FUZZ_CHECK(size_result == static_cast<int32_t>(r) && width == 0 && height == 0);
    }
    delete[] copy;
    return 0;
}
