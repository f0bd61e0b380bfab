// PackBits row compression: the worked examples, every short row over a small
// alphabet decoded back within the length bound, and whole rasters.
#include "imaging/packbits.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "kavo_printer.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes compress(const Bytes& raster, uint32_t bytes_per_row, int32_t rows)
{
    Bytes out(2 * raster.size() + 1, 0xEE);
    uint32_t out_len = 0xDEADBEEF;
    EXPECT_EQ(KAVO_OK, raster_packbits_compress(raster.data(), bytes_per_row, rows, out.data(), &out_len));
    EXPECT_LE(out_len, 2 * raster.size());
    EXPECT_EQ(0xEE, out[out_len]) << "nothing past the reported length";
    out.resize(out_len);
    return out;
}

// Expands packets from `at` until `n` bytes are out; false when a packet is
// 0x80, runs past the input or past n.
bool expand_row(const Bytes& packed, size_t* at, size_t n, Bytes* row)
{
    row->clear();
    while (row->size() < n) {
        if (*at >= packed.size()) return false;
        const uint8_t h = packed[(*at)++];
        if (h == 0x80) return false;
        if (h < 0x80) {
            const size_t k = h + 1u;
            if (packed.size() - *at < k || row->size() + k > n) return false;
            row->insert(row->end(), packed.begin() + static_cast<std::ptrdiff_t>(*at),
                        packed.begin() + static_cast<std::ptrdiff_t>(*at + k));
            *at += k;
        } else {
            const size_t k = 257u - h;
            if (*at >= packed.size() || row->size() + k > n) return false;
            row->insert(row->end(), k, packed[(*at)++]);
        }
    }
    return true;
}

// At most 4n/3 raised to a whole number: single bytes and pairs taking turns.
size_t length_bound(size_t n) { return (4 * n + 2) / 3; }

struct Example {
    Bytes row;
    Bytes packed;
};

Bytes repeat(size_t n, uint8_t c) { return Bytes(n, c); }

Bytes counting(size_t n)
{
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(i);
    return b;
}

Bytes concat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

TEST(PackBits, WorkedExamples)
{
    const Bytes first128 = counting(128);
    const Example examples[] = {
        {repeat(48, 0x00), {0xD1, 0x00}},  // an empty row of a 384-dot image
        {{0x12, 0x34, 0x56}, {0x02, 0x12, 0x34, 0x56}},
        {{0x12, 0x34, 0x34}, {0x02, 0x12, 0x34, 0x34}},  // a closing pair joins the literal
        {{0x12, 0x34, 0x34, 0x34}, {0x00, 0x12, 0xFE, 0x34}},
        {{0x12, 0x34, 0x34, 0x56}, {0x00, 0x12, 0xFF, 0x34, 0x00, 0x56}},
        {{0x00, 0x00, 0xFF}, {0xFF, 0x00, 0x00, 0xFF}},  // a last byte after a run
        {{0x12, 0x12, 0x34, 0x34}, {0xFF, 0x12, 0xFF, 0x34}},
        {{0xAA, 0x55, 0xAA, 0x55}, {0x03, 0xAA, 0x55, 0xAA, 0x55}},
        {{0x01, 0x02, 0x02, 0x03, 0x04, 0x04}, {0x00, 0x01, 0xFF, 0x02, 0x02, 0x03, 0x04, 0x04}},
        {{0x5A}, {0x00, 0x5A}},
        {repeat(128, 0x07), {0x81, 0x07}},
        {repeat(129, 0x07), {0x81, 0x07, 0x00, 0x07}},
        {repeat(130, 0x07), {0x81, 0x07, 0xFF, 0x07}},
        {repeat(256, 0x07), {0x81, 0x07, 0x81, 0x07}},
        {counting(129), concat({{0x7F}, first128, {0x00, 0x80}})},
    };
    for (const Example& e : examples) {
        SCOPED_TRACE(::testing::PrintToString(e.row));
        EXPECT_EQ(e.packed, compress(e.row, static_cast<uint32_t>(e.row.size()), 1));
    }
    EXPECT_EQ(131u, compress(counting(129), 129, 1).size());
}

TEST(PackBits, EveryShortRowOverThreeBytesDecodesBackWithinTheBound)
{
    // Every row of length 1 to 11 over {0, 1, 2}: all the ways runs, pairs and
    // single bytes can meet, also at both ends of a row.
    for (size_t n = 1; n <= 11; ++n) {
        Bytes row(n, 0);
        size_t worst = 0;
        for (;;) {
            const Bytes packed = compress(row, static_cast<uint32_t>(n), 1);
            size_t at = 0;
            Bytes back;
            ASSERT_TRUE(expand_row(packed, &at, n, &back)) << ::testing::PrintToString(row);
            ASSERT_EQ(row, back);
            ASSERT_EQ(packed.size(), at) << "every byte of the output belongs to the row";
            ASSERT_LE(packed.size(), length_bound(n)) << ::testing::PrintToString(row);
            worst = std::max(worst, packed.size());
            size_t i = 0;
            while (i < n && row[i] == 2) row[i++] = 0;
            if (i == n) break;
            ++row[i];
        }
        EXPECT_EQ(length_bound(n), worst) << "the bound is reached at length " << n;
    }
}

TEST(PackBits, WholeRastersDecodeRowByRow)
{
    // Long rows cross the 128-byte packet limit in literals and runs alike.
    std::mt19937 random(11);
    const uint32_t widths[] = {1, 2, 3, 72, 128, 129, 130, 255, 256, 257, 300};
    for (uint32_t w : widths) {
        const int32_t rows = 7;
        Bytes raster(size_t{w} * rows);
        for (size_t i = 0; i < raster.size();) {
            const size_t run = 1 + random() % 300;
            const uint8_t c = static_cast<uint8_t>(random() % 4 == 0 ? random() : 0);
            for (size_t k = 0; k < run && i < raster.size(); ++k, ++i) {
                raster[i] = random() % 3 == 0 ? static_cast<uint8_t>(random()) : c;
            }
        }
        const Bytes packed = compress(raster, w, rows);
        size_t at = 0;
        for (int32_t y = 0; y < rows; ++y) {
            Bytes row;
            const size_t start = at;
            ASSERT_TRUE(expand_row(packed, &at, w, &row)) << "width " << w << " row " << y;
            EXPECT_EQ(Bytes(raster.begin() + static_cast<std::ptrdiff_t>(y * w),
                            raster.begin() + static_cast<std::ptrdiff_t>((y + 1) * w)),
                      row);
            EXPECT_LE(at - start, length_bound(w));
        }
        EXPECT_EQ(packed.size(), at);
    }
}

TEST(PackBits, EmptyRastersAndBadArguments)
{
    const Bytes raster = {1, 2, 3};
    Bytes out(8, 0xEE);
    uint32_t out_len = 99;
    EXPECT_EQ(KAVO_OK, raster_packbits_compress(raster.data(), 0, 3, out.data(), &out_len));
    EXPECT_EQ(0u, out_len);
    out_len = 99;
    EXPECT_EQ(KAVO_OK, raster_packbits_compress(raster.data(), 3, 0, out.data(), &out_len));
    EXPECT_EQ(0u, out_len);
    out_len = 99;
    EXPECT_EQ(KAVO_OK, raster_packbits_compress(raster.data(), 3, -5, out.data(), &out_len));
    EXPECT_EQ(0u, out_len);
    EXPECT_EQ(Bytes(8, 0xEE), out);

    out_len = 99;
    EXPECT_EQ(KAVO_E_PARAM, raster_packbits_compress(nullptr, 3, 1, out.data(), &out_len));
    EXPECT_EQ(KAVO_E_PARAM, raster_packbits_compress(raster.data(), 3, 1, nullptr, &out_len));
    EXPECT_EQ(99u, out_len);
    EXPECT_EQ(KAVO_E_PARAM, raster_packbits_compress(raster.data(), 3, 1, out.data(), nullptr));
    // An output length that could pass 32 bits is refused before anything is read.
    EXPECT_EQ(KAVO_E_PARAM, raster_packbits_compress(raster.data(), 0x80000000u, 1, out.data(), &out_len));
    EXPECT_EQ(99u, out_len);
    EXPECT_EQ(Bytes(8, 0xEE), out);
}

}  // namespace
