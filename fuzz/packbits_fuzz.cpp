// Feeds arbitrary rasters through PackBits row compression and decodes the
// output with a decoder of its own: every row must expand to exactly its
// bytes, within 4n/3 bytes (raised to a whole number) for a row of n, and the
// output must end where the last row does.
//
// Input: bytes_per_row - 1 (u16, little-endian), then the raster; its rows
// are the whole rows the rest holds.
#include <vector>

#include "fuzz/fuzz_input.h"
#include "imaging/packbits.h"
#include "kavo_printer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput in{data, size};
    const uint32_t bytes_per_row = in.take_u16() % 1024u + 1;
    const size_t rows = in.size / bytes_per_row;
    const size_t raster_size = rows * bytes_per_row;
    uint8_t* raster = fuzz_copy(in.data, raster_size);
    // Exactly the room that the caller gives: twice the raster.
    uint8_t* out = new uint8_t[2 * raster_size];
    uint32_t out_len = 0;
    FUZZ_CHECK(raster_packbits_compress(raster, bytes_per_row, static_cast<int32_t>(rows), out, &out_len) == KAVO_OK);
    FUZZ_CHECK(out_len <= 2 * raster_size);

    size_t at = 0;
    std::vector<uint8_t> row;
    for (size_t y = 0; y < rows; ++y) {
        const size_t start = at;
        row.clear();
        while (row.size() < bytes_per_row) {
            FUZZ_CHECK(at < out_len);
            const uint8_t h = out[at++];
            FUZZ_CHECK(h != 0x80);
            if (h < 0x80) {
                FUZZ_CHECK(out_len - at >= h + 1u && row.size() + h + 1 <= bytes_per_row);
                row.insert(row.end(), out + at, out + at + h + 1);
                at += h + 1u;
            } else {
                FUZZ_CHECK(at < out_len && row.size() + (257u - h) <= bytes_per_row);
                row.insert(row.end(), 257u - h, out[at++]);
            }
        }
        FUZZ_CHECK(std::equal(row.begin(), row.end(), raster + y * bytes_per_row));
        FUZZ_CHECK(at - start <= (4u * bytes_per_row + 2) / 3);
    }
    FUZZ_CHECK(at == out_len);
    delete[] out;
    delete[] raster;
    return 0;
}
