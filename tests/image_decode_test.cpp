// The image decoders of the POSIX platform layer, over the committed fixtures
// of tests/fixtures/images/ and the picture they hold (image_pictures.h):
// each decoded pixel is checked against what the script drew, one-bit
// sources also bit by bit with their palette order and pitch. Malformed,
// truncated and oversized files give 13, paths their own codes, memory
// failures 8, and nothing reaches stderr.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "image_pictures.h"
#include "platform/alloc.h"
#include "platform/image.h"
#include "platform/platform.h"
#include "platform/posix/decoders.h"

namespace {

std::u16string utf16(const std::string& text) { return std::u16string(text.begin(), text.end()); }

TEST(ImageDecode, EveryFixtureGivesThePictureItHolds)
{
    expect_every_fixture_gives_its_picture([](const Fixture& f) { return f.bits_per_pixel; });
}

TEST(ImageDecode, TheSamePictureInEveryLosslessFormatGivesTheSameColours) { expect_lossless_fixtures_alike(); }

// ---- One-bit sources ------------------------------------------------------------------
TEST(ImageDecode, OneBitSourcesKeepTheirBitsAndPalette)
{
    for_each_decoded(kOneBit, [](const OneBit& f, const PlatformImage* image) {
        expect_one_bit(f, image, f.bottom_up ? -one_bit_stride(f) : one_bit_stride(f));
    });
}

// ---- Palettes of indexed images --------------------------------------------------------
TEST(ImageDecode, IndexedImagesKeepTheirPaletteLength) { expect_palette_lengths(); }

// ---- Sizes ---------------------------------------------------------------------------------
TEST(ImageDecode, TheLargestSizesDecode)
{
    for_each_decoded(kLargest, [](const Largest& c, const PlatformImage* image) {
        EXPECT_EQ(platform_image_width(image), c.width);
        EXPECT_EQ(platform_image_height(image), c.height);
        // An RLE stream that sets nothing leaves every pixel palette entry 0.
        EXPECT_EQ(platform_image_pixel(image, 0, 0), kWhite);
        EXPECT_EQ(platform_image_pixel(image, c.width - 1, c.height - 1), kWhite);
    });
}

TEST(ImageDecode, OversizedImagesAreRefusedBeforeAnythingIsAllocated)
{
    for (const char* file : kOversized) {
        SCOPED_TRACE(file);
        const std::vector<uint8_t> data = read_file(kFixtures + file);
        ASSERT_FALSE(data.empty());
        PlatformImage* image = reinterpret_cast<PlatformImage*>(&image);
        PlatformImage* const untouched = image;
        alloc_fail_after(0);
        EXPECT_EQ(decoded_image_from_memory(data.data(), data.size(), &image), PLATFORM_ERROR_INVALID_DATA);
        EXPECT_EQ(alloc_fail_after(0), 0u);
        EXPECT_EQ(image, untouched);
    }
}

// ---- Files that do not decode ------------------------------------------------------------
TEST(ImageDecode, MalformedTruncatedAndOversizedFilesGive13)
{
    for (const char* file : kUndecodable) expect_undecodable(file);
    for (const char* file : kOversized) expect_undecodable(file);
}

// ---- Paths ---------------------------------------------------------------------------------
TEST(ImageDecode, PathsThatDoNotNameAnImageFile)
{
    expect_paths_that_name_no_image_fail(PLATFORM_ERROR_FILE_NOT_FOUND);  // open's ENOENT
}

// A path with a character beyond the Basic Multilingual Plane (a surrogate
// pair) names the file its UTF-8 form names.
TEST(ImageDecode, SurrogatePairsNameTheirFile)
{
    char folder[] = "/tmp/kavo-decode-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string name = std::string(folder) + "/\xF0\x9F\x98\x80.bmp";  // U+1F600
    {
        const std::vector<uint8_t> data = read_file(kFixtures + "bmp-24bit.bmp");
        std::ofstream(name, std::ios::binary)
            .write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    }
    const std::u16string path = utf16(std::string(folder) + "/") + u"\xD83D\xDE00.bmp";
    PlatformImage* image = nullptr;
    EXPECT_EQ(platform_image_load(path.c_str(), &image), 0u);
    if (image != nullptr) {
        EXPECT_EQ(platform_image_width(image), kWidth);
    }
    platform_image_release(image);
    std::remove(name.c_str());
    rmdir(folder);
}

// ---- Memory ------------------------------------------------------------------------------
// Each of the library's own allocations in a load fails in turn: 8 each time
// (the sanitizer build also checks that nothing leaks), then success.
TEST(ImageDecode, EveryAllocationFailureGives8)
{
    const char* const files[] = {
        "bmp-24bit.bmp", "bmp-rle8.bmp",   "bmp-1bit-w17.bmp",         "png-rgb.png",  "png-1bit-grey.png",
        "jpeg-rgb.jpg",  "gif-colour.gif", "gif-frame-offset-256.gif", "tiff-rgb.tif", "tiff-g4.tif",
    };
    // The path, the file's bytes, the record, its bitmap, and then the load
    // that succeeds.
    for (const char* file : files) EXPECT_GE(expect_every_allocation_failure_gives_8(file), 5u) << file;
}

// ---- Silence ---------------------------------------------------------------------------------
// Every fixture, good or bad, decoded with stderr sent to a file: the file
// stays empty.
TEST(ImageDecode, NothingReachesStderr)
{
    std::vector<std::string> files;
    DIR* dir = opendir(kFixtures.c_str());
    ASSERT_NE(dir, nullptr);
    while (const dirent* entry = readdir(dir)) {
        if (entry->d_name[0] != '.') files.push_back(entry->d_name);
    }
    closedir(dir);
    ASSERT_GT(files.size(), 100u);

    char capture_name[] = "/tmp/kavo-stderr-XXXXXX";
    const int capture = mkstemp(capture_name);
    ASSERT_GE(capture, 0);
    std::fflush(stderr);
    const int saved = dup(2);
    ASSERT_GE(saved, 0);
    dup2(capture, 2);
    unsigned decoded = 0;
    for (const std::string& file : files) {
        PlatformImage* image = nullptr;
        if (platform_image_load(utf16(kFixtures + file).c_str(), &image) == 0) ++decoded;
        platform_image_release(image);
    }
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    const off_t written = lseek(capture, 0, SEEK_END);
    close(capture);
    const std::vector<uint8_t> text = read_file(capture_name);
    std::remove(capture_name);
    EXPECT_EQ(written, 0) << std::string(text.begin(), text.end());
    EXPECT_GT(decoded, 50u);
}

}  // namespace
