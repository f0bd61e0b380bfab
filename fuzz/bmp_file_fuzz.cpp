// Feeds arbitrary bytes as a bitmap file through the plain bitmap file
// reader: both header readers, and both loaders with the size the headers
// give and with another one. Results stay in the reader's set, a failed load
// leaves the raster as it was, and a raster that loads has its bits past the
// image clear and the same pixels in its row and column forms.
//
// Input: the file's bytes.
#include <vector>

#include "fuzz/fuzz_input.h"
#include "imaging/bmp_file.h"

namespace {

bool bit(const std::vector<uint8_t>& raster, size_t byte, uint32_t i) { return (raster[byte] >> (7 - i)) & 1; }

using Loader = int32_t (*)(const kavo_wchar*, int32_t, int32_t, uint8_t**);

// Where the input was written.
const kavo_wchar* input_path;

// Loads into a raster of exactly `size` bytes filled with a marker.
int32_t load(Loader loader, int32_t width, int32_t height, size_t size, std::vector<uint8_t>* raster)
{
    raster->assign(size, 0xA5);
    uint8_t* data = raster->data();
    const int32_t r = loader(input_path, width, height, &data);
    FUZZ_CHECK(r == KAVO_OK || r == BMP_E_READ || r == KAVO_E_IMAGE_SIZE || r == KAVO_E_NO_MEMORY);
    if (r != KAVO_OK) {
        for (uint8_t b : *raster) FUZZ_CHECK(b == 0xA5);
    }
    return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    input_path = fuzz_write_file(data, size).c_str();
    const kavo_wchar* path = input_path;

    BmpFileHeader fh;
    const int32_t file_result = bmp_read_file_header(path, &fh);
    FUZZ_CHECK(file_result == (size >= 14 ? KAVO_OK : BMP_E_READ));
    BmpInfoHeader ih;
    int32_t width = 0, height = 0;
    const int32_t info_result = bmp_read_info_header(path, &ih, &width, &height);
    FUZZ_CHECK(info_result == (size >= 54 ? KAVO_OK : BMP_E_READ));
    if (info_result != KAVO_OK) {
        std::vector<uint8_t> raster;
        FUZZ_CHECK(load(bmp_load_rows, 1, 1, 1, &raster) == BMP_E_READ);
        return 0;
    }
    FUZZ_CHECK(width == ih.width && height == ih.height);

    // The loaders with another size refuse before reading pixels.
    std::vector<uint8_t> raster;
    if (width >= 1 && width < 64 && height >= 1 && height < 64) {
        const int32_t r = load(bmp_load_rows, width + 1, height, (width + 8) / 8 * size_t(height), &raster);
        FUZZ_CHECK(r == BMP_E_READ || r == KAVO_E_IMAGE_SIZE);
    }
    // A loadable image needs its pixel data in the file, so it is small.
    if (width < 1 || height < 1 || int64_t{width} * height > 8 * 4096) return 0;
    const uint32_t w = static_cast<uint32_t>(width), h = static_cast<uint32_t>(height);
    const size_t row_bytes = (w + 7) / 8, column_bytes = (h + 7) / 8;
    std::vector<uint8_t> rows, columns;
    const int32_t rows_result = load(bmp_load_rows, width, height, row_bytes * h, &rows);
    const int32_t columns_result = load(bmp_load_columns, width, height, column_bytes * w, &columns);
    FUZZ_CHECK(rows_result == columns_result);
    FUZZ_CHECK(rows_result != KAVO_E_IMAGE_SIZE);
    if (rows_result != KAVO_OK) return 0;
    for (uint32_t y = 0; y < h; ++y) {
        for (uint32_t x = 0; x < 8 * row_bytes; ++x) {
            const bool black = bit(rows, row_bytes * y + x / 8, x % 8);
            if (x >= w) {
                FUZZ_CHECK(!black);
                continue;
            }
            FUZZ_CHECK(black == bit(columns, column_bytes * x + y / 8, y % 8));
        }
    }
    for (uint32_t x = 0; x < w; ++x) {
        for (uint32_t y = h; y < 8 * column_bytes; ++y) FUZZ_CHECK(!bit(columns, column_bytes * x + y / 8, y % 8));
    }
    return 0;
}
