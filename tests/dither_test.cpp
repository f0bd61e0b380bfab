// Error-diffusion dithering and its grey value: hand-worked tiny images, and
// the library's row-at-a-time (and eight-rows-at-once) diffusion against a
// plain whole-image form written here, on seeded random images.
#include "imaging/dither.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "image_fixture.h"
#include "platform/alloc.h"

namespace {

// The grey value as defined: double precision, summed R, G, B, truncated.
int32_t defined_grey(uint32_t c)
{
    const double r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
    return static_cast<int32_t>(0.29891 * r + 0.58661 * g + 0.11448 * b);
}

// Floyd–Steinberg over a whole image of work values, one per pixel, read
// through the per-pixel accessor.
std::vector<uint8_t> whole_image_dither(const PlatformImage* image)
{
    const int32_t w = platform_image_width(image), h = platform_image_height(image);
    std::vector<int32_t> work(static_cast<size_t>(w) * h);
    auto at = [&](int32_t x, int32_t y) -> int32_t& { return work[static_cast<size_t>(y) * w + x]; };
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) at(x, y) = defined_grey(platform_image_pixel(image, x, y));
    }
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            int32_t& v = at(x, y);
            int32_t e;
            if (v > 128) {
                e = v - 255;
                v = 255;
            } else {
                e = v;
                v = 0;
            }
            if (x < w - 1) at(x + 1, y) += e * 7 / 16;
            if (y < h - 1) {
                if (x >= 1) at(x - 1, y + 1) += e * 3 / 16;
                at(x, y + 1) += e * 5 / 16;
                if (x < w - 1) at(x + 1, y + 1) += e * 1 / 16;
            }
        }
    }
    const size_t n = (static_cast<size_t>(w) + 7) / 8;
    std::vector<uint8_t> raster(n * h, 0);
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            if (at(x, y) == 0) raster[n * y + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
        }
    }
    return raster;
}

std::vector<uint8_t> dither(const PlatformImage* image)
{
    const int32_t w = platform_image_width(image), h = platform_image_height(image);
    std::vector<uint8_t> raster(((static_cast<size_t>(w) + 7) / 8) * h, 0);
    EXPECT_EQ(KAVO_OK, image_dither_rows(raster.data(), image, w, h));
    return raster;
}

// The pure greys whose double sum falls below their value (white among them:
// 255 gives 254).
const std::set<int32_t> kGreysBelow = {7,   13,  14,  15,  26,  27,  28,  29,  30,  51,  52,  53,  54,  55,  56,  57,
                                       58,  59,  60,  61,  75,  77,  101, 102, 103, 104, 106, 108, 110, 112, 114, 116,
                                       118, 120, 122, 150, 154, 165, 171, 173, 175, 177, 181, 185, 202, 204, 206, 208,
                                       212, 216, 220, 224, 228, 232, 236, 240, 243, 244, 247, 251, 255};

TEST(Grey, FollowsTheDoubleFormulaForEveryColourAndLeavesTheIntegerFormOnlyForSomePureGreys)
{
    EXPECT_EQ(254, image_grey(0xFFFFFF));
    EXPECT_EQ(0, image_grey(0x000000));
    EXPECT_EQ(128, image_grey(0x808080));

    std::vector<uint32_t> colors(1 << 16);
    std::vector<uint8_t> grey(colors.size());
    std::set<int32_t> differing;
    uint32_t wrong = 0;
    for (uint32_t blue = 0; blue < 256; ++blue) {
        for (uint32_t i = 0; i < colors.size(); ++i) colors[i] = blue << 16 | i;
        image_grey_row(colors.data(), static_cast<uint32_t>(colors.size()), grey.data());
        for (uint32_t i = 0; i < colors.size(); ++i) {
            const uint32_t c = colors[i];
            const int32_t expected = defined_grey(c);
            wrong += grey[i] != expected || image_grey(c) != expected;
            const uint32_t r = c & 0xFF, g = (c >> 8) & 0xFF, b = c >> 16;
            const auto integer = static_cast<int32_t>((29891 * r + 58661 * g + 11448 * b) / 100000);
            if (expected == integer) continue;
            EXPECT_TRUE(r == g && g == b && expected == integer - 1) << std::hex << c;
            differing.insert(integer);
        }
    }
    EXPECT_EQ(0u, wrong);
    EXPECT_EQ(kGreysBelow, differing);
}

TEST(Grey, RowOfAnyLengthMatchesTheSinglePixelForm)
{
    std::mt19937 random(7);
    std::vector<uint32_t> colors(37);
    for (uint32_t& c : colors) c = random() & 0xFFFFFF;
    for (uint32_t n = 0; n <= colors.size(); ++n) {
        std::vector<uint8_t> grey(n + 1, 0xEE);
        image_grey_row(colors.data(), n, grey.data());
        for (uint32_t x = 0; x < n; ++x) ASSERT_EQ(image_grey(colors[x]), grey[x]) << "n " << n << " x " << x;
        EXPECT_EQ(0xEE, grey[n]) << "nothing past the row";
    }
}

struct TinyCase {
    const char* name;
    int32_t width, height;
    uint32_t color;
    std::vector<uint8_t> raster;
};

TEST(Dither, HandWorkedTinyImages)
{
    const TinyCase cases[] = {
        // One value, no shares: black up to 128.
        {"1x1 grey 128", 1, 1, 0x808080, {0x80}},
        {"1x1 grey 129", 1, 1, 0x818181, {0x00}},
        // White is grey 254: white, and its error -1 passes nothing on.
        {"3x2 white", 3, 2, 0xFFFFFF, {0x00, 0x00}},
        // 128 is black and passes 56 right: 184 is white; its -71 gives the
        // third pixel -31 (truncated toward zero), so 97 is black.
        {"3x1 grey 128", 3, 1, 0x808080, {0xA0}},
        // Below: (0,1) = 128 + 40 - 13 = 155 white, e -100 passes -43 right;
        // (1,1) = 128 + 8 - 22 - 43 = 71 black.
        {"2x2 grey 128", 2, 2, 0x808080, {0x80, 0x40}},
        // One column: only 5/16 goes down. 128 B, 168 W (-87 gives -27), 101
        // B (+31), 159 W (-30), 98 B (+30), 158 W (-30), 98, 158, 98: the
        // ninth row follows the first eight, which go through together.
        {"1x9 grey 128", 1, 9, 0x808080, {0x80, 0x00, 0x80, 0x00, 0x80, 0x00, 0x80, 0x00, 0x80}},
    };
    for (const TinyCase& c : cases) {
        SCOPED_TRACE(c.name);
        ImagePtr image = uniform_image(c.width, c.height, c.color);
        EXPECT_EQ(c.raster, dither(image.get()));
        EXPECT_EQ(c.raster, whole_image_dither(image.get()));
    }
}

TEST(Dither, SameBitsAsTheWholeImageFormOnSeededRandomImages)
{
    // Widths and heights around the byte, the eight rows that go at once and
    // the fourteen columns by which the last of them starts late.
    const int32_t widths[] = {1, 2, 3, 5, 7, 8, 9, 13, 14, 15, 16, 17, 23, 31, 33, 64, 101, 577};
    const int32_t heights[] = {1, 2, 3, 7, 8, 9, 15, 16, 17, 25};
    uint32_t seed = 1;
    for (int32_t w : widths) {
        for (int32_t h : heights) {
            SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
            ImagePtr image = noise_image(w, h, seed++);
            ASSERT_EQ(whole_image_dither(image.get()), dither(image.get()));
        }
    }
}

TEST(Dither, SameBitsAsTheWholeImageFormOnGradientsPalettesAndBottomUpRows)
{
    // A smooth ramp builds long error chains; low-contrast noise keeps values
    // near the threshold.
    ImagePtr ramp = make_image(301, 43, 32, true);
    std::mt19937 random(99);
    for (int32_t y = 0; y < 43; ++y) {
        for (int32_t x = 0; x < 301; ++x) {
            const uint32_t v = static_cast<uint32_t>((x * 255) / 300);
            set_color(ramp.get(), x, y, v << 16 | ((v + y) & 0xFF) << 8 | (255 - v));
        }
    }
    EXPECT_EQ(whole_image_dither(ramp.get()), dither(ramp.get()));

    ImagePtr flat = make_image(77, 35, 32);
    for (int32_t y = 0; y < 35; ++y) {
        for (int32_t x = 0; x < 77; ++x) set_color(flat.get(), x, y, 0x7A7A7A + (random() % 12) * 0x010101);
    }
    EXPECT_EQ(whole_image_dither(flat.get()), dither(flat.get()));

    ImagePtr indexed = make_image(45, 19, 8);
    for (uint32_t i = 0; i < 200; ++i) set_entry(indexed.get(), i, random() & 0xFF, random() & 0xFF, random() & 0xFF);
    for (int32_t y = 0; y < 19; ++y) {
        for (int32_t x = 0; x < 45; ++x) decoded_image_row(indexed.get(), y)[x] = static_cast<uint8_t>(random());
    }
    EXPECT_EQ(whole_image_dither(indexed.get()), dither(indexed.get()));
}

TEST(Dither, ArgumentsOutsideTheImageAreRefusedAndNothingIsWritten)
{
    ImagePtr image = noise_image(10, 4, 3);
    std::vector<uint8_t> raster = marked(8);
    const std::vector<uint8_t> before = raster;
    EXPECT_EQ(KAVO_E_PARAM, image_dither_rows(nullptr, image.get(), 10, 4));
    EXPECT_EQ(KAVO_E_PARAM, image_dither_rows(raster.data(), nullptr, 10, 4));
    EXPECT_EQ(KAVO_E_PARAM, image_dither_rows(raster.data(), image.get(), 11, 4));
    EXPECT_EQ(KAVO_E_PARAM, image_dither_rows(raster.data(), image.get(), 10, 5));
    EXPECT_EQ(KAVO_E_PARAM, image_dither_rows(raster.data(), image.get(), -1, 4));
    EXPECT_EQ(KAVO_OK, image_dither_rows(raster.data(), image.get(), 0, 4));
    EXPECT_EQ(KAVO_OK, image_dither_rows(raster.data(), image.get(), 10, 0));
    EXPECT_EQ(before, raster);
}

TEST(Dither, OutOfMemoryLeavesTheRasterAsItWas)
{
    ImagePtr image = noise_image(40, 20, 5);
    std::vector<uint8_t> raster = marked(5 * 20);
    const std::vector<uint8_t> before = raster;
    unsigned n = 1;
    for (; n < 16; ++n) {
        alloc_fail_after(n);
        const int32_t r = image_dither_rows(raster.data(), image.get(), 40, 20);
        const bool fired = alloc_fail_after(0) >= n;
        if (!fired) {
            EXPECT_EQ(KAVO_OK, r);
            break;
        }
        EXPECT_EQ(KAVO_E_NO_MEMORY, r) << "allocation " << n;
        EXPECT_EQ(before, raster) << "allocation " << n;
    }
    EXPECT_GE(n, 2u) << "the work rows are allocated";
    EXPECT_EQ(whole_image_dither(image.get()), raster);
}

}  // namespace
