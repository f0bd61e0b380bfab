// The image fixtures of tests/fixtures/images/ (written by
// scripts/make-image-fixtures) and the picture they hold, for the decoder
// suites of both systems: image_decode_test.cpp on POSIX,
// image_decode_gdiplus_test.cpp on Windows. Every lossless fixture holds the
// same 17 x 9 picture, whose definition is repeated here from the script; the
// tables say how each fixture shows it (colours, greys, alpha, one bit a
// pixel), which fixtures are past the size limits and which cannot be decoded
// at all, and which ones GDI+ under Wine decodes otherwise. The checks that
// both suites make over them follow the tables.
#ifndef KAVO_TESTS_IMAGE_PICTURES_H
#define KAVO_TESTS_IMAGE_PICTURES_H

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/alloc.h"
#include "platform/image.h"
#include "platform/platform.h"
#include "wide_text.h"

// ---- The picture of scripts/make-image-fixtures -----------------------------------
const char* const kPicture[] = {
    "#.#.#.#.rrrrggggb", "##..##..prlgdby.#", "#...............#", ".................", "yyyyyyyyyyyyyyyyy",
    "#.....ppppp......", "dddlllbbbggg###..", ".#.r.g.b.y.p.l.d.", "#################",
};
constexpr int32_t kWidth = 17;
constexpr int32_t kHeight = 9;

constexpr uint32_t rgb(uint32_t r, uint32_t g, uint32_t b) { return r | g << 8 | b << 16; }
constexpr uint32_t kWhite = rgb(255, 255, 255);
constexpr uint32_t kBlack = 0;

inline uint32_t colour_of(char s)
{
    switch (s) {
        case '.':
            return kWhite;
        case '#':
            return kBlack;
        case 'r':
            return rgb(255, 0, 0);
        case 'g':
            return rgb(0, 255, 0);
        case 'b':
            return rgb(0, 0, 255);
        case 'y':
            return rgb(255, 255, 0);
        case 'p':
            return rgb(132, 16, 198);
        case 'l':
            return rgb(231, 231, 231);
        default:
            return rgb(24, 24, 24);  // 'd'
    }
}

inline uint32_t grey_of(char s)
{
    const std::string symbols = ".#rgbypld";
    const uint32_t greys[] = {255, 0, 76, 150, 29, 226, 80, 231, 24};
    const uint32_t g = greys[symbols.find(s)];
    return rgb(g, g, g);
}

inline uint32_t alpha_of(char s) { return s == 'y' ? 0 : s == 'p' ? 128 : 255; }
inline bool dark(char s) { return std::string("#rbpd").find(s) != std::string::npos; }

// A colour over white paper; the decoders may round either way (tolerance 1).
inline uint32_t over_white(uint32_t colour, uint32_t alpha)
{
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const uint32_t c = (colour >> shift) & 0xFF;
        out |= (c * alpha + 255 * (255 - alpha)) / 255 << shift;
    }
    return out;
}

// ---- Files ------------------------------------------------------------------------------
const std::string kFixtures = std::string(KAVO_SOURCE_DIR) + "/tests/fixtures/images/";

// The UTF-16 path of a fixture.
inline WideString fixture_path(const std::string& file)
{
    const std::string path = kFixtures + file;
    return WideString(path.begin(), path.end());
}

// ---- What GDI+ under Wine decodes otherwise ---------------------------------------
// The fixtures that the Windows build's decoder, GDI+ as Wine has it, decodes
// otherwise than the POSIX decoders, each with the reason. The Windows build's
// tests pass over them and print why, the tests of rasters only over those
// whose rasters differ too; on POSIX nothing is passed over.
struct GdiplusDifference {
    const char* file;
    bool rasters_alike;  // only colours differ, not so far as to change a one-bit raster
    const char* why;
};

constexpr const char* kWineRle =
    "Wine decodes an RLE bitmap to 32 bits a pixel without its palette, and the pixels that the stream leaves "
    "unset are not palette entry 0";

constexpr const char* kWine555 = "Wine widens the 5-bit green of some colours one off from its high bits repeated";

const GdiplusDifference kGdiplusDifferences[] = {
    {"bmp-rle4.bmp", false, kWineRle},
    {"bmp-rle8.bmp", false, kWineRle},
    {"bmp-16bit-555.bmp", true, kWine555},
    {"bmp-16bit-555-masks.bmp", true, kWine555},
    {"bmp-32bit-masks.bmp", false, "Wine refuses 32-bit bit-field masks other than blue, green, red from the low byte"},
    {"bmp-8bit-index-past-palette.bmp", false,
     "Wine makes an index past the palette transparent (white); a DIB reads it black"},
    {"gif-frame-offset.gif", false, "Wine gives the first frame at its own size, without the logical screen around it"},
    {"gif-frame-offset-256.gif", false,
     "Wine gives the first frame at its own size, without the logical screen around it"},
    {"gif-huge-area.gif", false,
     "Wine gives the first frame at its own size, and only the logical screen is oversized"},
    {"bmp-bad-offset-in-header.bmp", false, "Wine reads pixels from an offset that lies inside the headers"},
    {"bmp-bad-rle8-on-4bit.bmp", false, "Wine decodes RLE8 data in a 4-bit bitmap"},
    {"bmp-bad-rle8-topdown.bmp", false, "Wine decodes an RLE bitmap stored top-down"},
    {"png-bad-crc.png", false, "Wine's PNG decoder does not check the chunk CRCs"},
    {"png-bad-crc-ancillary.png", false, "Wine's PNG decoder does not check the chunk CRCs"},
};

// Why the tests pass over `file` in this build, printed; null where they do
// not. A test of rasters passes `rasters`.
inline const char* gdiplus_passed_over(const std::string& file, bool rasters = false)
{
#if defined(_WIN32)
    for (const GdiplusDifference& d : kGdiplusDifferences) {
        if (file == d.file && !(rasters && d.rasters_alike)) {
            std::printf("note: %s is passed over: %s\n", d.file, d.why);
            return d.why;
        }
    }
#endif
    static_cast<void>(file);
    static_cast<void>(rasters);
    return nullptr;
}

// Decodes a fixture through platform_image_load; null (with a failure) when
// it does not decode.
struct Loaded {
    PlatformImage* image = nullptr;
    explicit Loaded(const std::string& file)
    {
        const uint32_t r = platform_image_load(fixture_path(file).c_str(), &image);
        EXPECT_EQ(r, 0u) << file;
        if (r != 0) image = nullptr;
    }
    ~Loaded() { platform_image_release(image); }
    Loaded(const Loaded&) = delete;
    Loaded& operator=(const Loaded&) = delete;
};

// Decodes the fixture of each row and hands it to check(row, image); a
// fixture that does not decode is a failure. Fixtures that this build's
// decoder decodes otherwise are passed over.
template <typename Row, size_t N, typename Check>
void for_each_decoded(const Row (&rows)[N], Check check)
{
    for (const Row& row : rows) {
        if (gdiplus_passed_over(row.file) != nullptr) continue;
        SCOPED_TRACE(row.file);
        Loaded loaded(row.file);
        if (loaded.image != nullptr) check(row, loaded.image);
    }
}

inline std::vector<uint8_t> read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline int channel_difference(uint32_t a, uint32_t b)
{
    int most = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const int d = std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF));
        if (d > most) most = d;
    }
    return most;
}

// ---- What each fixture shows ------------------------------------------------------
enum class Look {
    kColour,             // the picture's colours
    kGrey,               // its greys
    kColourAlpha,        // its colours with its alphas, over white
    kGreyAlpha,          // its greys with its alphas, over white
    kColourClearYellow,  // its colours, yellow transparent (white)
    kBlackWhite,         // its two classes in black and white
    kNavyYellowScreen,   // its two classes in navy and yellow as a frame at (3, 2) of a white 24 x 14 screen
};

struct Fixture {
    const char* file;
    Look look;
    int32_t bits_per_pixel;
    int32_t scale;  // each picture pixel as scale x scale pixels
    int tolerance;  // per channel
};

constexpr uint32_t kNavy = rgb(0, 0, 128);
constexpr uint32_t kYellow = rgb(255, 255, 0);

const Fixture kFixturesTable[] = {
    // BMP: every header, depth and compression.
    {"bmp-4bit.bmp", Look::kColour, 8, 1, 0},
    {"bmp-4bit-topdown.bmp", Look::kColour, 8, 1, 0},
    {"bmp-4bit-core.bmp", Look::kColour, 8, 1, 0},
    {"bmp-8bit.bmp", Look::kColour, 8, 1, 0},
    {"bmp-8bit-topdown.bmp", Look::kColour, 8, 1, 0},
    {"bmp-8bit-v5.bmp", Look::kColour, 8, 1, 0},
    {"bmp-8bit-index-past-palette.bmp", Look::kColour, 8, 1, 0},
    {"bmp-rle4.bmp", Look::kColour, 8, 1, 0},
    {"bmp-rle8.bmp", Look::kColour, 8, 1, 0},
    {"bmp-16bit-555.bmp", Look::kColour, 32, 1, 0},
    {"bmp-16bit-555-masks.bmp", Look::kColour, 32, 1, 0},
    {"bmp-16bit-565.bmp", Look::kColour, 32, 1, 0},
    {"bmp-16bit-565-v4.bmp", Look::kColour, 32, 1, 0},
    {"bmp-24bit.bmp", Look::kColour, 32, 1, 0},
    {"bmp-24bit-topdown.bmp", Look::kColour, 32, 1, 0},
    {"bmp-24bit-core.bmp", Look::kColour, 32, 1, 0},
    {"bmp-24bit-v4.bmp", Look::kColour, 32, 1, 0},
    {"bmp-32bit.bmp", Look::kColour, 32, 1, 0},
    {"bmp-32bit-masks.bmp", Look::kColour, 32, 1, 0},
    {"bmp-32bit-v5-alpha-mask.bmp", Look::kColour, 32, 1, 0},  // the alpha mask is not applied
    // PNG
    {"png-grey.png", Look::kGrey, 32, 1, 0},
    {"png-grey-alpha.png", Look::kGreyAlpha, 32, 1, 1},
    {"png-rgb.png", Look::kColour, 32, 1, 0},
    {"png-rgba.png", Look::kColourAlpha, 32, 1, 1},
    {"png-palette.png", Look::kColour, 32, 1, 0},
    {"png-16bit.png", Look::kColour, 32, 1, 0},
    {"png-interlaced.png", Look::kColour, 32, 1, 0},
    // GIF
    {"gif-two-colours.gif", Look::kBlackWhite, 8, 1, 0},
    {"gif-colour.gif", Look::kColour, 8, 1, 0},
    {"gif-interlaced.gif", Look::kColour, 8, 1, 0},
    {"gif-transparent.gif", Look::kColourClearYellow, 8, 1, 0},
    {"gif-frame-offset.gif", Look::kNavyYellowScreen, 8, 1, 0},
    {"gif-frame-offset-256.gif", Look::kNavyYellowScreen, 32, 1, 0},  // no room for white: 32-bit
    // TIFF through the RGBA reader
    {"tiff-rgb.tif", Look::kColour, 32, 1, 0},
    {"tiff-lzw.tif", Look::kColour, 32, 1, 0},
    {"tiff-packbits-rgb.tif", Look::kColour, 32, 1, 0},
    {"tiff-rgba.tif", Look::kColourAlpha, 32, 1, 1},
    {"tiff-grey.tif", Look::kGrey, 32, 1, 0},
    {"tiff-palette.tif", Look::kColour, 32, 1, 0},
    // JPEG: each picture pixel a flat 8 x 8 block
    {"jpeg-rgb.jpg", Look::kColour, 32, 8, 4},
    {"jpeg-grey.jpg", Look::kGrey, 32, 8, 4},
    {"jpeg-cmyk.jpg", Look::kColour, 32, 8, 4},
};

inline int32_t width_of(const Fixture& f) { return f.look == Look::kNavyYellowScreen ? 24 : kWidth * f.scale; }
inline int32_t height_of(const Fixture& f) { return f.look == Look::kNavyYellowScreen ? 14 : kHeight * f.scale; }

inline uint32_t expected_colour(const Fixture& f, int32_t x, int32_t y)
{
    if (f.look == Look::kNavyYellowScreen) {
        x -= 3;
        y -= 2;
        if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) return kWhite;
    }
    const char s = kPicture[y / f.scale][x / f.scale];
    switch (f.look) {
        case Look::kColour:
            return colour_of(s);
        case Look::kGrey:
            return grey_of(s);
        case Look::kColourAlpha:
            return over_white(colour_of(s), alpha_of(s));
        case Look::kGreyAlpha:
            return over_white(grey_of(s), alpha_of(s));
        case Look::kColourClearYellow:
            return s == 'y' ? kWhite : colour_of(s);
        case Look::kBlackWhite:
            return dark(s) ? kBlack : kWhite;
        default:
            return dark(s) ? kNavy : kYellow;
    }
}

// Every pixel through both accessors against the expected colours.
inline void expect_pixels(const PlatformImage* image, const std::string& file, int tolerance,
                          uint32_t (*expected)(const void* context, int32_t x, int32_t y), const void* context)
{
    std::vector<uint32_t> row(static_cast<size_t>(platform_image_width(image)));
    int wrong = 0;
    for (int32_t y = 0; y < platform_image_height(image); ++y) {
        platform_image_row_colors(image, y, row.data());
        for (int32_t x = 0; x < platform_image_width(image); ++x) {
            const uint32_t want = expected(context, x, y);
            const uint32_t got = platform_image_pixel(image, x, y);
            EXPECT_EQ(got, row[static_cast<size_t>(x)]) << file << " at " << x << ", " << y;
            if (channel_difference(got, want) > tolerance && ++wrong <= 5) {
                ADD_FAILURE() << file << " at " << x << ", " << y << ": " << std::hex << got << " for " << want;
            }
        }
    }
    EXPECT_EQ(wrong, 0) << file;
}

// ---- One-bit sources ------------------------------------------------------------------
struct OneBit {
    const char* file;
    int32_t width;
    bool bottom_up;  // stored bottom-up: negative pitch
    uint32_t entry0;
    uint32_t entry1;
    int dark_bit;  // the bit of the picture's dark pixels
};

const OneBit kOneBit[] = {
    {"bmp-1bit-w1.bmp", 1, true, kBlack, kWhite, 0},
    {"bmp-1bit-w7.bmp", 7, true, kBlack, kWhite, 0},
    {"bmp-1bit-w8.bmp", 8, true, kBlack, kWhite, 0},
    {"bmp-1bit-w9.bmp", 9, true, kBlack, kWhite, 0},
    {"bmp-1bit-w17.bmp", 17, true, kBlack, kWhite, 0},
    {"bmp-1bit-w9-topdown.bmp", 9, false, kBlack, kWhite, 0},
    {"bmp-1bit-w17-topdown.bmp", 17, false, kBlack, kWhite, 0},
    {"bmp-1bit-white-black.bmp", 17, true, kWhite, kBlack, 1},
    {"bmp-1bit-blue-red.bmp", 17, true, rgb(0, 0, 255), rgb(255, 0, 0), 0},
    {"bmp-1bit-yellow-green.bmp", 17, true, rgb(255, 255, 0), rgb(0, 128, 0), 1},
    {"bmp-1bit-one-entry.bmp", 17, true, kWhite, kBlack, 1},  // the missing entry is black
    {"bmp-1bit-core.bmp", 17, true, kWhite, kBlack, 1},
    {"png-1bit-grey.png", 17, false, kBlack, kWhite, 0},
    {"png-1bit-interlaced.png", 17, false, kBlack, kWhite, 0},
    {"png-1bit-palette.png", 17, false, kNavy, kYellow, 0},
    {"png-1bit-palette-trns.png", 17, false, kBlack, kWhite, 0},  // entry 1: red, transparent
    {"tiff-bilevel-min-is-black.tif", 17, false, kBlack, kWhite, 0},
    {"tiff-bilevel-min-is-white.tif", 17, false, kWhite, kBlack, 1},
    {"tiff-g4.tif", 17, false, kWhite, kBlack, 1},
    {"tiff-g4-min-is-black.tif", 17, false, kBlack, kWhite, 0},
    {"tiff-packbits.tif", 17, false, kBlack, kWhite, 0},
    {"tiff-lzw-bilevel.tif", 17, false, kBlack, kWhite, 0},
    {"tiff-fill-lsb-first.tif", 17, false, kWhite, kBlack, 1},
};

inline uint32_t entry_colour(const uint8_t* entry) { return rgb(entry[2], entry[1], entry[0]); }

// ---- Palettes of indexed images --------------------------------------------------------
struct PaletteLength {
    const char* file;
    uint32_t entries;
};

const PaletteLength kPaletteLengths[] = {
    {"bmp-4bit.bmp", 9},        // colours used
    {"bmp-4bit-core.bmp", 16},  // a core header's palette is as long as its depth allows
    {"bmp-8bit.bmp", 9},       {"bmp-8bit-index-past-palette.bmp", 8}, {"bmp-rle8.bmp", 9}, {"bmp-24bit.bmp", 0},
    {"png-rgb.png", 0},
};

// ---- Sizes ---------------------------------------------------------------------------------
// At the size limits: an RLE stream that sets nothing, so that every pixel is
// palette entry 0, white.
struct Largest {
    const char* file;
    int32_t width;
    int32_t height;
};

const Largest kLargest[] = {{"bmp-edge-wide.bmp", 1048576, 1}, {"bmp-edge-area.bmp", 8000, 8000}};

// Past the size limits, and well formed as far as the size: refused with 13
// before the decoder allocates anything.
const char* const kOversized[] = {
    "bmp-huge-wide.bmp", "bmp-huge-high.bmp",  "bmp-huge-area.bmp",  "png-huge-wide.png",  "png-huge-area.png",
    "gif-huge-area.gif", "tiff-huge-wide.tif", "tiff-huge-area.tif", "jpeg-huge-area.jpg",
};

// ---- Files that do not decode ------------------------------------------------------------
const char* const kUndecodable[] = {
    "bmp-bad-magic-only.bmp",
    "bmp-bad-truncated-header.bmp",
    "bmp-bad-truncated-palette.bmp",
    "bmp-bad-truncated-pixels.bmp",
    "bmp-bad-header-size.bmp",
    "bmp-bad-bpp.bmp",
    "bmp-bad-width-zero.bmp",
    "bmp-bad-width-negative.bmp",
    "bmp-bad-height-zero.bmp",
    "bmp-bad-height-min.bmp",
    "bmp-bad-compression.bmp",
    "bmp-bad-rle8-on-4bit.bmp",
    "bmp-bad-bitfields-24bit.bmp",
    "bmp-bad-mask-gap.bmp",
    "bmp-bad-offset-past-end.bmp",
    "bmp-bad-offset-in-header.bmp",
    "bmp-bad-rle8-truncated.bmp",
    "bmp-bad-rle8-topdown.bmp",
    "bmp-bad-rle4-truncated.bmp",
    "bmp-bad-rle8-absolute-past-end.bmp",
    "png-bad-crc.png",
    "png-bad-crc-ancillary.png",
    "png-bad-truncated.png",
    "png-bad-no-iend.png",
    "png-bad-signature-only.png",
    "gif-bad-truncated.gif",
    "gif-bad-no-image.gif",
    "gif-bad-header-only.gif",
    "tiff-bad-truncated.tif",
    "tiff-bad-header-only.tif",
    "tiff-bad-strip-past-end.tif",
    "tiff-bad-strip-past-end-rgb.tif",
    "jpeg-bad-truncated.jpg",
    "jpeg-bad-no-eoi.jpg",
    "jpeg-bad-header-only.jpg",
    "other-text.txt",
    "other-empty.bin",
};

// ---- Checks that both decoders' suites make ------------------------------------------
// A load of `path` that fails with `code`, which is also left in the
// last-error word; *out is untouched.
inline void expect_load_fails(const kavo_wchar* path, uint32_t code)
{
    platform_set_last_error(0);
    PlatformImage* image = reinterpret_cast<PlatformImage*>(&image);
    PlatformImage* const untouched = image;
    EXPECT_EQ(platform_image_load(path, &image), code);
    EXPECT_EQ(platform_get_last_error(), code);
    EXPECT_EQ(image, untouched);
}

inline void expect_undecodable(const char* file)
{
    SCOPED_TRACE(file);
    expect_load_fails(fixture_path(file).c_str(), PLATFORM_ERROR_INVALID_DATA);
}

// Paths that name no image file, each with its code: 2, 3 or 5 as the system
// gives them (a missing folder is `missing_folder`: 2 on Linux, whose open
// reports it as a missing file, 3 on Windows), 1113 for an unpaired
// surrogate on every system, 87 for a null path or out.
inline void expect_paths_that_name_no_image_fail(uint32_t missing_folder)
{
    const WideString folder = fixture_path("");
    const WideString missing = fixture_path("no-such-file.png");
    const WideString missing_folder_path = fixture_path("no-such-folder/a.png");
    const WideString through_a_file = fixture_path("png-rgb.png/a.png");
    const WideString high_alone = folder + KW('\xD800') + KW("x.png");
    const WideString low_alone = folder + KW('\xDC00') + KW("x.png");
    const WideString high_at_end = folder + KW('\xD83D');
    const struct {
        const char* what;
        const kavo_wchar* path;
        uint32_t code;
    } cases[] = {
        {"missing file", missing.c_str(), PLATFORM_ERROR_FILE_NOT_FOUND},
        {"missing folder", missing_folder_path.c_str(), missing_folder},
        {"a file as a folder", through_a_file.c_str(), PLATFORM_ERROR_PATH_NOT_FOUND},
        {"a folder", folder.c_str(), PLATFORM_ERROR_ACCESS_DENIED},
        {"empty", KW(""), PLATFORM_ERROR_FILE_NOT_FOUND},
        {"high surrogate alone", high_alone.c_str(), PLATFORM_ERROR_NO_UNICODE_TRANSLATION},
        {"low surrogate alone", low_alone.c_str(), PLATFORM_ERROR_NO_UNICODE_TRANSLATION},
        {"high surrogate at the end", high_at_end.c_str(), PLATFORM_ERROR_NO_UNICODE_TRANSLATION},
        {"null", nullptr, PLATFORM_ERROR_INVALID_PARAMETER},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        expect_load_fails(c.path, c.code);
    }
    platform_set_last_error(0);
    EXPECT_EQ(platform_image_load(missing.c_str(), nullptr), PLATFORM_ERROR_INVALID_PARAMETER);
    EXPECT_EQ(platform_get_last_error(), PLATFORM_ERROR_INVALID_PARAMETER);
}

// Every fixture of the table: its size, the depth that depth(fixture) gives,
// and every pixel through both accessors.
template <typename Depth>
void expect_every_fixture_gives_its_picture(Depth depth)
{
    for_each_decoded(kFixturesTable, [&](const Fixture& f, const PlatformImage* image) {
        ASSERT_EQ(platform_image_width(image), width_of(f));
        ASSERT_EQ(platform_image_height(image), height_of(f));
        EXPECT_EQ(platform_image_bits_per_pixel(image), depth(f));
        expect_pixels(
            image, f.file, f.tolerance,
            [](const void* c, int32_t x, int32_t y) { return expected_colour(*static_cast<const Fixture*>(c), x, y); },
            &f);
    });
}

// The full-colour lossless fixtures, row for row the same as the 24-bit BMP.
inline void expect_lossless_fixtures_alike()
{
    Loaded reference("bmp-24bit.bmp");
    ASSERT_NE(reference.image, nullptr);
    std::vector<uint32_t> want(kWidth);
    std::vector<uint32_t> got(kWidth);
    for_each_decoded(kFixturesTable, [&](const Fixture& f, const PlatformImage* image) {
        if (f.look != Look::kColour || f.tolerance != 0) return;
        for (int32_t y = 0; y < kHeight; ++y) {
            platform_image_row_colors(reference.image, y, want.data());
            platform_image_row_colors(image, y, got.data());
            EXPECT_EQ(got, want) << "row " << y;
        }
    });
}

// A one-bit source as the row says: its size, its two palette entries in
// order, the pitch given, every bit and every pixel.
inline void expect_one_bit(const OneBit& f, const PlatformImage* image, int32_t pitch)
{
    ASSERT_EQ(platform_image_width(image), f.width);
    ASSERT_EQ(platform_image_height(image), kHeight);
    ASSERT_EQ(platform_image_bits_per_pixel(image), 1);

    uint8_t entries[4 * 4] = {};
    ASSERT_EQ(platform_image_palette(image, 0, 4, entries), 2u);
    EXPECT_EQ(entry_colour(entries), f.entry0);
    EXPECT_EQ(entry_colour(entries + 4), f.entry1);
    EXPECT_EQ(platform_image_palette(image, 1, 4, entries), 1u);
    EXPECT_EQ(entry_colour(entries), f.entry1);

    EXPECT_EQ(platform_image_pitch(image), pitch);
    const uint8_t* bits = platform_image_bits(image);
    for (int32_t y = 0; y < kHeight; ++y) {
        const uint8_t* row = bits + static_cast<int64_t>(platform_image_pitch(image)) * y;
        for (int32_t x = 0; x < f.width; ++x) {
            const int bit = (row[x / 8] >> (7 - x % 8)) & 1;
            const int want = dark(kPicture[y][x]) ? f.dark_bit : 1 - f.dark_bit;
            EXPECT_EQ(bit, want) << "bit at " << x << ", " << y;
        }
    }
    expect_pixels(
        image, f.file, 0,
        [](const void* c, int32_t x, int32_t y) {
            const OneBit& o = *static_cast<const OneBit*>(c);
            return (dark(kPicture[y][x]) ? o.dark_bit : 1 - o.dark_bit) == 1 ? o.entry1 : o.entry0;
        },
        &f);
}

// The stride of a DIB row of a one-bit image.
inline int32_t one_bit_stride(const OneBit& f) { return (f.width + 31) / 32 * 4; }

inline void expect_palette_lengths()
{
    for_each_decoded(kPaletteLengths, [](const PaletteLength& c, const PlatformImage* image) {
        std::vector<uint8_t> entries(4 * 256);
        EXPECT_EQ(platform_image_palette(image, 0, 256, entries.data()), c.entries);
        if (c.entries != 0) {
            EXPECT_EQ(entry_colour(entries.data()), kWhite);  // '.' is entry 0
        }
    });
}

// Each of the library's own allocations in a load of the fixture fails in
// turn: 8 each time, with nothing kept, until the load makes no more and
// succeeds. Returns that load's number: one more than the allocations.
inline unsigned expect_every_allocation_failure_gives_8(const char* file)
{
    SCOPED_TRACE(file);
    const WideString path = fixture_path(file);
    const long held = alloc_live_blocks();
    unsigned n = 1;
    for (; n < 32; ++n) {
        alloc_fail_after(n);
        PlatformImage* image = nullptr;
        const uint32_t r = platform_image_load(path.c_str(), &image);
        const bool fired = alloc_fail_after(0) >= n;
        if (!fired) {
            EXPECT_EQ(r, 0u);
            platform_image_release(image);
            break;
        }
        EXPECT_EQ(r, PLATFORM_ERROR_NOT_ENOUGH_MEMORY) << "allocation " << n;
        EXPECT_EQ(platform_get_last_error(), PLATFORM_ERROR_NOT_ENOUGH_MEMORY);
        EXPECT_EQ(image, nullptr);
        EXPECT_EQ(alloc_live_blocks(), held);
    }
    EXPECT_LT(n, 32u);
    return n;
}

#endif  // KAVO_TESTS_IMAGE_PICTURES_H
