// The GDI+ image decoder of the Windows platform layer, over the fixtures of
// tests/fixtures/images/ and the picture they hold (image_pictures.h), as
// the POSIX decoders' suite checks them: every pixel against what the script
// drew, one-bit sources bit by bit with their palette, the size limits,
// undecodable files, paths and memory failures; besides, that a decoded file
// is not held open and that threads decode at once. What GDI+ under Wine
// decodes otherwise than the POSIX decoders is passed over with its reason.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "image_fixture.h"
#include "image_pictures.h"
#include "platform/alloc.h"
#include "platform/image.h"
#include "platform/platform.h"
#include "wide_text.h"

namespace {

// What is not one bit a pixel becomes 32.
TEST(GdiplusDecode, EveryFixtureGivesThePictureItHolds)
{
    expect_every_fixture_gives_its_picture([](const Fixture&) { return 32; });
}

TEST(GdiplusDecode, TheSamePictureInEveryLosslessFormatGivesTheSameColours) { expect_lossless_fixtures_alike(); }

// ---- One-bit sources ------------------------------------------------------------------
// Where Wine keeps a one-bit source otherwise: the same picture, in another
// palette order or depth.
struct OneBitOnWine {
    const char* file;
    bool one_bit;  // else 32 bits a pixel, passed over here
    uint32_t entry0;
    uint32_t entry1;
    int dark_bit;
    const char* why;
};

constexpr const char* kWineMinIsWhite = "Wine turns a min-is-white TIFF into black, white with its bits inverted";
const OneBitOnWine kOneBitOnWine[] = {
    {"tiff-bilevel-min-is-white.tif", true, kBlack, kWhite, 0, kWineMinIsWhite},
    {"tiff-g4.tif", true, kBlack, kWhite, 0, kWineMinIsWhite},
    {"tiff-fill-lsb-first.tif", true, kBlack, kWhite, 0, kWineMinIsWhite},
    {"png-1bit-palette-trns.png", false, 0, 0, 0, "Wine gives a palette with a transparent entry 32 bits a pixel"},
};

const OneBitOnWine* one_bit_on_wine(const std::string& file)
{
    for (const OneBitOnWine& wine : kOneBitOnWine) {
        if (file == wine.file) return &wine;
    }
    return nullptr;
}

// GDI+ hands the rows over top-down, so the pitch is the positive stride of
// a DIB row.
TEST(GdiplusDecode, OneBitSourcesKeepTheirBitsAndPalette)
{
    for (OneBit f : kOneBit) {
        if (const OneBitOnWine* wine = one_bit_on_wine(f.file)) {
            std::printf("note: %s is %s: %s\n", f.file, wine->one_bit ? "checked as Wine keeps it" : "passed over",
                        wine->why);
            if (!wine->one_bit) continue;
            f.entry0 = wine->entry0;
            f.entry1 = wine->entry1;
            f.dark_bit = wine->dark_bit;
        }
        SCOPED_TRACE(f.file);
        Loaded loaded(f.file);
        if (loaded.image != nullptr) expect_one_bit(f, loaded.image, one_bit_stride(f));
    }
}

// An indexed source keeps its palette beside its 32-bit colours.
TEST(GdiplusDecode, IndexedImagesKeepTheirPaletteLength) { expect_palette_lengths(); }

// ---- Sizes ---------------------------------------------------------------------------------
TEST(GdiplusDecode, TheLargestSizesDecode)
{
    std::printf("note: their colours are passed over: %s\n", kWineRle);
    for_each_decoded(kLargest, [](const Largest& c, const PlatformImage* image) {
        EXPECT_EQ(platform_image_width(image), c.width);
        EXPECT_EQ(platform_image_height(image), c.height);
    });
}

// GDI+ decodes the whole file; its size is checked before the image record
// is made, so the library's only allocation is the file's bytes.
TEST(GdiplusDecode, OversizedImagesAreRefusedBeforeTheRecordIsAllocated)
{
    for (const char* file : kOversized) {
        if (gdiplus_passed_over(file) != nullptr) continue;
        alloc_fail_after(0);
        expect_undecodable(file);
        EXPECT_EQ(alloc_fail_after(0), 1u) << file;
    }
}

// ---- Files that do not decode ------------------------------------------------------------
TEST(GdiplusDecode, MalformedAndTruncatedFilesGive13)
{
    for (const char* file : kUndecodable) {
        if (gdiplus_passed_over(file) == nullptr) expect_undecodable(file);
    }
}

// ---- Paths ---------------------------------------------------------------------------------
// The system's own codes, except for a path with an unpaired surrogate,
// which is 1113 as on POSIX although Windows could name such a file.
TEST(GdiplusDecode, PathsThatDoNotNameAnImageFile)
{
    expect_paths_that_name_no_image_fail(PLATFORM_ERROR_PATH_NOT_FOUND);
}

// A name with a character beyond the Basic Multilingual Plane (a surrogate
// pair) reaches the system whole; and the file is closed once the load
// returns, so it can go while the image lives.
TEST(GdiplusDecode, ASurrogatePairNamesItsFileWhichIsNotHeldOpen)
{
    TempFiles files;
    const WideString path = wide(files.path("")) + KW("\xD83D\xDE00.bmp");  // U+1F600
    std::FILE* made = _wfopen(path.c_str(), L"wb");
    ASSERT_NE(made, nullptr);
    const std::vector<uint8_t> data = read_file(kFixtures + "bmp-24bit.bmp");
    std::fwrite(data.data(), 1, data.size(), made);
    std::fclose(made);

    PlatformImage* image = nullptr;
    EXPECT_EQ(platform_image_load(path.c_str(), &image), 0u);
    EXPECT_EQ(_wremove(path.c_str()), 0);
    if (image != nullptr) {
        EXPECT_EQ(platform_image_width(image), kWidth);
        EXPECT_EQ(platform_image_pixel(image, 16, 0), colour_of(kPicture[0][16]));
    }
    platform_image_release(image);
}

// ---- Memory ------------------------------------------------------------------------------
// Each of the library's own allocations in a load fails in turn: 8 each time
// and nothing kept, then success. GDI+'s own are out of reach.
TEST(GdiplusDecode, EveryAllocationFailureGives8)
{
    const char* const files[] = {
        "bmp-24bit.bmp", "bmp-1bit-w17.bmp", "png-rgb.png",  "png-1bit-grey.png",
        "jpeg-rgb.jpg",  "gif-colour.gif",   "tiff-rgb.tif", "tiff-g4.tif",
    };
    // The file's bytes, the record, its bitmap, and then the load that
    // succeeds.
    for (const char* file : files) EXPECT_EQ(expect_every_allocation_failure_gives_8(file), 4u) << file;
}

// ---- Threads -------------------------------------------------------------------------------
// Threads that decode at once, the first of them starting GDI+: every load
// gives its picture, whose top row begins black, white.
TEST(GdiplusDecode, ThreadsDecodeAtOnce)
{
    const char* const files[] = {"png-rgb.png", "bmp-1bit-w17.bmp", "gif-colour.gif", "tiff-lzw.tif", "tiff-g4.tif"};
    std::vector<std::thread> threads;
    std::vector<int> wrong(8, 0);
    for (size_t t = 0; t < wrong.size(); ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 4; ++round) {
                for (const char* file : files) {
                    PlatformImage* image = nullptr;
                    if (platform_image_load(fixture_path(file).c_str(), &image) != 0 ||
                        platform_image_pixel(image, 0, 0) != kBlack || platform_image_pixel(image, 1, 0) != kWhite) {
                        ++wrong[t];
                    }
                    platform_image_release(image);
                }
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(wrong, std::vector<int>(8, 0));
}

}  // namespace
