// GetIMGData and the loaders over real files: the inversion for exactly 1,
// one-bit sources copied as their palette says, the same lossless picture in
// every format and depth giving the same row and column rasters, and every
// allocation failure of GetIMGData.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "image_fixture.h"
#include "image_pictures.h"
#include "imaging/raster.h"
#include "kavo_printer.h"
#include "platform/alloc.h"
#include "test_locale.h"
#include "wide_text.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The one-bit picture's dark class; and the colours whose mean of red, green
// and blue is below 128: black, red, green, blue (85 each), purple
// (132, 16, 198: 115) and dark grey (24), not yellow (170) or light grey.
bool in(const char* symbols, uint32_t x, uint32_t y)
{
    return std::string(symbols).find(kPicture[y][x]) != std::string::npos;
}
bool dark(uint32_t x, uint32_t y) { return in("#rbpd", x, y); }
bool mean_black(uint32_t x, uint32_t y) { return in("#rgbpd", x, y); }

// A picture's row raster (3 bytes a row) or column raster (2 bytes a
// column), by the layouts' rules.
Bytes raster_of(bool (*black)(uint32_t, uint32_t), bool columns)
{
    const uint32_t lines = columns ? kWidth : kHeight;
    const uint32_t along = columns ? kHeight : kWidth;
    const uint32_t line_bytes = (along + 7) / 8;
    Bytes raster(size_t{line_bytes} * lines, 0);
    for (uint32_t line = 0; line < lines; ++line) {
        for (uint32_t i = 0; i < along; ++i) {
            if (columns ? black(line, i) : black(i, line)) {
                raster[line_bytes * line + i / 8] |= static_cast<uint8_t>(0x80 >> (i % 8));
            }
        }
    }
    return raster;
}

Bytes rows_of(bool (*black)(uint32_t, uint32_t)) { return raster_of(black, false); }
Bytes columns_of(bool (*black)(uint32_t, uint32_t)) { return raster_of(black, true); }

class ImageData : public ::testing::Test {
  protected:
    void SetUp() override
    {
        KAVO_USE_LOCALE("C.UTF-8");
        ASSERT_EQ(MolPrinterCreatorA(&handle_, "Jaxo-1"), KAVO_OK);
    }
    void TearDown() override { MolPrinterDestroy(handle_); }

    // GetIMGData's raster of a file, checked for its size.
    Bytes raster(const std::string& path, int32_t invert, uint32_t width, uint32_t height)
    {
        uint32_t bytes_per_row = 0, rows = 0;
        uint8_t* data = nullptr;
        EXPECT_EQ(GetIMGData(handle_, path.c_str(), invert, &bytes_per_row, &rows, &data), KAVO_OK) << path;
        EXPECT_EQ(bytes_per_row, (width + 7) / 8);
        EXPECT_EQ(rows, height);
        Bytes out;
        if (data != nullptr) out.assign(data, data + size_t{bytes_per_row} * rows);
        FreeIMGData(data);
        return out;
    }

    PrinterHandle* handle_ = nullptr;
    TempFiles files_;
};

// An all-black image 12 pixels wide is FF F0 a row; invert 1 gives 00 0F
// (the four bits past the last pixel become 1), every other value leaves the
// raster alone. One bit a pixel and 24 alike.
TEST_F(ImageData, InvertsOnlyForExactlyOne)
{
    for (int bits : {1, 24}) {
        SCOPED_TRACE(bits);
        const std::string path = files_.write("black-" + std::to_string(bits) + ".bmp",
                                              bmp_file(12, 2, bits, [](uint32_t, uint32_t) { return true; }));
        EXPECT_EQ(raster(path, 1, 12, 2), Bytes({0x00, 0x0F, 0x00, 0x0F}));
        for (int32_t invert : {0, 2, -1, 257}) {
            EXPECT_EQ(raster(path, invert, 12, 2), Bytes({0xFF, 0xF0, 0xFF, 0xF0})) << invert;
        }
    }
    Bytes inverted = rows_of(dark);
    for (uint32_t y = 0; y < kHeight; ++y) {
        for (uint32_t k = 0; k < 3; ++k) inverted[3 * y + k] = static_cast<uint8_t>(~inverted[3 * y + k]);
    }
    EXPECT_EQ(raster(kFixtures + "png-1bit-grey.png", 1, kWidth, kHeight), inverted);
}

// One-bit sources keep their bits: palette entry 1 with a blue byte of 255
// is white and the bits are inverted, any other entry 1 is black and the bits
// stay. Two colours that would dither are copied as the bits say.
TEST_F(ImageData, OneBitSourcesAreCopiedAsTheirPaletteSays)
{
    auto light = [](uint32_t x, uint32_t y) { return !dark(x, y); };
    struct Case {
        const char* file;
        bool dark_prints;  // else the light class prints
    } const cases[] = {
        {"bmp-1bit-w17.bmp", true},           // black, white: inverted
        {"bmp-1bit-white-black.bmp", true},   // white, black: as stored
        {"bmp-1bit-yellow-green.bmp", true},  // green (blue byte 0) is black
        {"bmp-1bit-blue-red.bmp", false},     // red (blue byte 0) is black: the light class
        {"png-1bit-palette.png", false},      // navy, yellow: yellow is black
        {"bmp-1bit-one-entry.bmp", true},     // the missing entry 1 reads as black
    };
    const Bytes dark_rows = rows_of(dark);
    const Bytes light_rows = rows_of(+light);
    for (const Case& c : cases)
        EXPECT_EQ(raster(kFixtures + c.file, 0, kWidth, kHeight), c.dark_prints ? dark_rows : light_rows) << c.file;
}

// The same picture in every lossless format and depth: one row raster and
// one column raster for each kind of source. The colour files are dithered
// alike (the 24-bit BMP is the reference) and thresholded on their mean; the
// black-and-white files, one bit a pixel or eight, give the dark class both
// ways.
TEST_F(ImageData, TheSamePictureInEveryLosslessFormatGivesTheSameRasters)
{
    const char* const colour[] = {
        "bmp-4bit.bmp",         "bmp-4bit-topdown.bmp", "bmp-4bit-core.bmp",     "bmp-8bit.bmp",
        "bmp-8bit-topdown.bmp", "bmp-8bit-v5.bmp",      "bmp-rle4.bmp",          "bmp-rle8.bmp",
        "bmp-16bit-555.bmp",    "bmp-16bit-565.bmp",    "bmp-24bit-topdown.bmp", "bmp-24bit-core.bmp",
        "bmp-32bit.bmp",        "bmp-32bit-masks.bmp",  "png-rgb.png",           "png-palette.png",
        "png-16bit.png",        "png-interlaced.png",   "gif-colour.gif",        "gif-interlaced.gif",
        "tiff-rgb.tif",         "tiff-lzw.tif",         "tiff-packbits-rgb.tif", "tiff-palette.tif",
    };
    const char* const black_white[] = {
        "bmp-1bit-w17.bmp",     "bmp-1bit-w17-topdown.bmp",      "bmp-1bit-core.bmp",
        "png-1bit-grey.png",    "png-1bit-interlaced.png",       "png-1bit-palette-trns.png",
        "gif-two-colours.gif",  "tiff-bilevel-min-is-black.tif", "tiff-bilevel-min-is-white.tif",
        "tiff-g4.tif",          "tiff-g4-min-is-black.tif",      "tiff-packbits.tif",
        "tiff-lzw-bilevel.tif", "tiff-fill-lsb-first.tif",
    };
    auto columns = [](const std::string& file) {
        Bytes out(2 * kWidth, 0xA5);
        uint8_t* data = out.data();
        const WideString path = wide(kFixtures + file);
        EXPECT_EQ(image_load_columns(path.c_str(), kWidth, kHeight, &data), KAVO_OK) << file;
        return out;
    };

    const Bytes reference = raster(kFixtures + "bmp-24bit.bmp", 0, kWidth, kHeight);
    EXPECT_NE(reference, rows_of(mean_black));  // dithered, not thresholded
    for (const char* file : colour) {
        if (gdiplus_passed_over(file, true) != nullptr) continue;
        SCOPED_TRACE(file);
        EXPECT_EQ(raster(kFixtures + file, 0, kWidth, kHeight), reference);
        EXPECT_EQ(columns(file), columns_of(mean_black));
    }
    for (const char* file : black_white) {
        SCOPED_TRACE(file);
        EXPECT_EQ(raster(kFixtures + file, 0, kWidth, kHeight), rows_of(dark));
        EXPECT_EQ(columns(file), columns_of(dark));
    }
}

// Every allocation of GetIMGData failing in turn, on a PNG that is dithered:
// the decoder's failures give 8, GetIMGData's own and the dithering's
// KAVO_E_NO_MEMORY; a block handed over is the caller's to free, and once it
// is freed nothing is kept.
TEST_F(ImageData, EveryAllocationFailureIsCleanlyRefused)
{
    const std::string path = kFixtures + "png-rgb.png";
    const Bytes whole = raster(path, 0, kWidth, kHeight);
    unsigned made = 0;
    for (unsigned n = 1; n < 100; ++n) {
        const long held = alloc_live_blocks();
        uint32_t bytes_per_row = 0, rows = 0;
        uint8_t* data = nullptr;
        alloc_fail_after(n);
        const int32_t r = GetIMGData(handle_, path.c_str(), 0, &bytes_per_row, &rows, &data);
        made = alloc_fail_after(0);
        if (made < n) {
            EXPECT_EQ(r, KAVO_OK);
            EXPECT_EQ(Bytes(data, data + whole.size()), whole);
            FreeIMGData(data);
            break;
        }
        SCOPED_TRACE("allocation " + std::to_string(n) + " fails");
        EXPECT_TRUE(r == KAVO_E_NO_MEMORY || r == 8) << r;
        FreeIMGData(data);
        EXPECT_EQ(alloc_live_blocks(), held);
    }
    EXPECT_GE(made, 4u);  // two decodes, the block, the dithering's rows
}

}  // namespace
