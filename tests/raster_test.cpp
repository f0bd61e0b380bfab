// One-bit rasters from decoded images: the copy of one-bit images, the
// threshold conversions, the size check of the loaders, the loaders' and
// GetIMGData's failures that need no decoder, and the text of file paths.
#include "imaging/raster.h"

#include <gtest/gtest.h>

#include <clocale>
#include <functional>
#include <string>
#include <vector>

#include "image_fixture.h"
#include "imaging/dither.h"
#include "kavo_printer.h"
#include "platform/alloc.h"
#include "platform/platform.h"
#include "printer/text.h"
#include "test_locale.h"
#include "wide_text.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A one-bit image whose rows are `rows` (bytes from the left, the bits past
// the last pixel included), with palette entries 0 and 1 as given.
ImagePtr mono_image(int32_t width, const std::vector<Bytes>& rows, bool bottom_up, const uint8_t entry0[3],
                    const uint8_t entry1[3])
{
    ImagePtr image = make_image(width, static_cast<int32_t>(rows.size()), 1, bottom_up);
    for (size_t y = 0; y < rows.size(); ++y) {
        std::memcpy(decoded_image_row(image.get(), static_cast<int32_t>(y)), rows[y].data(), rows[y].size());
    }
    set_entry(image.get(), 0, entry0[0], entry0[1], entry0[2]);
    set_entry(image.get(), 1, entry1[0], entry1[1], entry1[2]);
    return image;
}

Bytes convert_rows(const PlatformImage* image)
{
    const auto w = static_cast<uint32_t>(image->width), h = static_cast<uint32_t>(image->height);
    Bytes raster = marked((w + 7) / 8 * h);
    uint8_t* data = raster.data();
    EXPECT_EQ(KAVO_OK, image_convert_rows(image, w, h, &data));
    return raster;
}

constexpr uint8_t kBlack[3] = {0, 0, 0};
constexpr uint8_t kWhite[3] = {255, 255, 255};
constexpr uint8_t kRed[3] = {0, 0, 255};  // blue, green, red
constexpr uint8_t kBlue[3] = {255, 0, 0};

struct MonoCase {
    const char* name;
    int32_t width;
    const uint8_t* entry0;
    const uint8_t* entry1;
    bool bottom_up;
    Bytes expected;  // of the rows {C0 3F} and {01 FF}
};

TEST(MonoCopy, PaletteEntryOneDecidesTheInversionAndPadBitsAreCleared)
{
    // Row 0: pixels 0 and 1 are entry 1; row 1: pixels 7 to 9 (and the bits
    // past the image, which must not survive).
    const std::vector<Bytes> rows = {{0xC0, 0x3F}, {0x01, 0xFF}};
    const MonoCase cases[] = {
        // Black then white: bit 1 is white and is inverted to 0.
        {"black, white", 10, kBlack, kWhite, false, {0x3F, 0xC0, 0xFE, 0x00}},
        {"black, white, bottom-up", 10, kBlack, kWhite, true, {0x3F, 0xC0, 0xFE, 0x00}},
        // White then black: copied as it is.
        {"white, black", 10, kWhite, kBlack, false, {0xC0, 0x00, 0x01, 0xC0}},
        {"white, black, bottom-up", 10, kWhite, kBlack, true, {0xC0, 0x00, 0x01, 0xC0}},
        // Only the blue byte of entry 1 counts: red is black, pure blue white.
        {"white, red", 10, kWhite, kRed, false, {0xC0, 0x00, 0x01, 0xC0}},
        {"red, blue", 10, kRed, kBlue, false, {0x3F, 0xC0, 0xFE, 0x00}},
        // Twelve pixels: the low 4 bits of the second byte are 0, inverted too.
        {"12 wide, black, white", 12, kBlack, kWhite, false, {0x3F, 0xC0, 0xFE, 0x00}},
        {"12 wide, white, black", 12, kWhite, kBlack, false, {0xC0, 0x30, 0x01, 0xF0}},
        {"16 wide, black, white", 16, kBlack, kWhite, false, {0x3F, 0xC0, 0xFE, 0x00}},
    };
    for (const MonoCase& c : cases) {
        SCOPED_TRACE(c.name);
        ImagePtr image = mono_image(c.width, rows, c.bottom_up, c.entry0, c.entry1);
        EXPECT_EQ(c.expected, convert_rows(image.get()));
    }
}

TEST(MonoCopy, APaletteWithoutEntryOneReadsItAsBlack)
{
    const std::vector<Bytes> rows = {{0xC0, 0x3F}};
    ImagePtr image = mono_image(10, rows, false, kBlack, kBlue);
    image->palette_size = 1;  // entry 1 is gone; what it held must not count
    EXPECT_EQ((Bytes{0xC0, 0x00}), convert_rows(image.get()));
}

TEST(MonoCopy, ACopyIsNotDithered)
{
    // Half the pixels of each row are entry 1: a copy keeps the pattern
    // exactly, where dithering the same colours would move errors around.
    const std::vector<Bytes> rows = {{0xF0}, {0x0F}, {0xAA}};
    ImagePtr image = mono_image(8, rows, false, kWhite, kBlack);
    EXPECT_EQ((Bytes{0xF0, 0x0F, 0xAA}), convert_rows(image.get()));

    std::vector<uint8_t> untouched = marked(2);
    uint8_t* data = untouched.data();
    image_copy_mono_rows(image.get(), 0, 3, &data);
    image_copy_mono_rows(image.get(), 8, 0, &data);
    image_copy_mono_rows(image.get(), 8, 3, nullptr);
    image_copy_mono_rows(image.get(), 9, 1, &data);  // wider than the image
    image_copy_mono_rows(image.get(), 8, 4, &data);  // taller
    EXPECT_EQ(marked(2), untouched);
}

TEST(ConvertRows, OtherDepthsAreDithered)
{
    ImagePtr rgb = noise_image(19, 11, 4);
    Bytes dithered(3 * 11, 0);
    ASSERT_EQ(KAVO_OK, image_dither_rows(dithered.data(), rgb.get(), 19, 11));
    EXPECT_EQ(dithered, convert_rows(rgb.get()));

    ImagePtr indexed = make_image(5, 2, 8);
    set_entry(indexed.get(), 0, 255, 255, 255);  // white
    set_entry(indexed.get(), 1, 0, 0, 0);        // black
    decoded_image_row(indexed.get(), 0)[1] = 1;
    decoded_image_row(indexed.get(), 1)[4] = 1;
    EXPECT_EQ((Bytes{0x40, 0x08}), convert_rows(indexed.get()));
}

// Colours whose two thresholds differ: pure green has mean 85 but grey 149.
const uint32_t kProbeRow[] = {
    0x00FF00,  // green: mean 85 black, grey 149 white
    0x0000FF,  // red: mean 85, grey 76: black
    0x808080,  // 128: white
    0x7F7F7F,  // 127: black
    0xFFFFFF,  // white (grey 254)
    0xFFFF00,  // cyan: mean 170, grey 178: white
    0x80807F,  // red 127, green and blue 128: mean 127, grey 127: black
    0x80FF00,  // mean 127.67 is 127: black; grey 0.58661 * 255 + 0.11448 * 128 = 164: white
    0x000000,  // black
};

ImagePtr probe_image()
{
    ImagePtr image = make_image(9, 1, 32);
    for (int32_t x = 0; x < 9; ++x) set_color(image.get(), x, 0, kProbeRow[x]);
    return image;
}

TEST(Threshold, MeanRowsAndWeightedRowsUseTheirOwnRule)
{
    ImagePtr image = probe_image();
    Bytes rows = marked(2);
    uint8_t* data = rows.data();
    ASSERT_EQ(KAVO_OK, image_convert_rows_mean(image.get(), 9, 1, &data));
    EXPECT_EQ((Bytes{0xD3, 0x80}), rows);  // 1101 0011 1

    Bytes weighted = marked(2);
    data = weighted.data();
    ASSERT_EQ(KAVO_OK, image_pack_rows_weighted(image.get(), &data));
    EXPECT_EQ((Bytes{0x52, 0x80}), weighted);  // 0101 0010 1
}

TEST(Threshold, ColumnsGoTopDownWithTheirPadBitsClear)
{
    // Three rows: each column is one byte, its low 5 bits 0.
    ImagePtr image = make_image(2, 3, 32, true);
    set_color(image.get(), 0, 0, 0x80807F);  // mean 127: black
    set_color(image.get(), 0, 1, 0x808080);  // mean 128: white
    set_color(image.get(), 0, 2, 0x000000);
    set_color(image.get(), 1, 0, 0xFFFFFF);
    set_color(image.get(), 1, 1, 0x102030);
    set_color(image.get(), 1, 2, 0xFFFFFF);
    Bytes columns = marked(2);
    uint8_t* data = columns.data();
    ASSERT_EQ(KAVO_OK, image_convert_columns(image.get(), 2, 3, &data));
    EXPECT_EQ((Bytes{0xA0, 0x40}), columns);

    // Nine rows: two bytes a column, the ninth pixel in the top bit of the second.
    ImagePtr tall = uniform_image(3, 9, 0xFFFFFF);
    set_color(tall.get(), 0, 0, 0);
    set_color(tall.get(), 1, 8, 0);
    set_color(tall.get(), 2, 7, 0);
    Bytes tall_columns = marked(6);
    data = tall_columns.data();
    ASSERT_EQ(KAVO_OK, image_convert_columns(tall.get(), 3, 9, &data));
    EXPECT_EQ((Bytes{0x80, 0x00, 0x00, 0x80, 0x01, 0x00}), tall_columns);
}

using Convert = int32_t (*)(const PlatformImage*, uint32_t, uint32_t, uint8_t**);

TEST(Convert, AnImageOfAnotherSizeThanTheQueryFoundIsRefusedAndNothingIsWritten)
{
    const Convert converts[] = {image_convert_rows, image_convert_columns, image_convert_rows_mean};
    ImagePtr rgb = noise_image(10, 4, 8);
    ImagePtr mono = make_image(10, 4, 1);
    for (Convert convert : converts) {
        for (const PlatformImage* image : {rgb.get(), mono.get()}) {
            Bytes raster = marked(64);
            uint8_t* data = raster.data();
            EXPECT_EQ(KAVO_E_IMAGE_SIZE, convert(image, 10, 5, &data));
            EXPECT_EQ(KAVO_E_IMAGE_SIZE, convert(image, 9, 4, &data));
            EXPECT_EQ(KAVO_E_IMAGE_SIZE, convert(image, 0, 0, &data));
            EXPECT_EQ(KAVO_E_PARAM, convert(nullptr, 10, 4, &data));
            EXPECT_EQ(KAVO_E_PARAM, convert(image, 10, 4, nullptr));
            uint8_t* none = nullptr;
            EXPECT_EQ(KAVO_E_PARAM, convert(image, 10, 4, &none));
            EXPECT_EQ(marked(64), raster);
        }
    }
    uint8_t* none = nullptr;
    EXPECT_EQ(KAVO_E_PARAM, image_pack_rows_weighted(rgb.get(), &none));
    EXPECT_EQ(KAVO_E_PARAM, image_pack_rows_weighted(nullptr, &none));
}

TEST(Convert, OutOfMemoryInTheThresholdConversionsLeavesTheRasterAsItWas)
{
    ImagePtr image = noise_image(12, 9, 2);
    const auto columns = [&](uint8_t** data) { return image_convert_columns(image.get(), 12, 9, data); };
    const auto rows = [&](uint8_t** data) { return image_convert_rows_mean(image.get(), 12, 9, data); };
    const auto weighted = [&](uint8_t** data) { return image_pack_rows_weighted(image.get(), data); };
    const std::function<int32_t(uint8_t**)> ops[] = {columns, rows, weighted};
    for (const auto& op : ops) {
        Bytes raster = marked(24);
        uint8_t* data = raster.data();
        alloc_fail_after(1);
        EXPECT_EQ(KAVO_E_NO_MEMORY, op(&data));
        EXPECT_GE(alloc_fail_after(0), 1u);
        EXPECT_EQ(marked(24), raster);
        EXPECT_EQ(KAVO_OK, op(&data));
    }
}

TEST(RasterSizes, AreComputedInSixtyFourBits)
{
    size_t bytes = 0;
    ASSERT_TRUE(raster_row_bytes(10, 3, &bytes));
    EXPECT_EQ(6u, bytes);
    ASSERT_TRUE(raster_column_bytes(10, 3, &bytes));
    EXPECT_EQ(10u, bytes);
    ASSERT_TRUE(raster_column_bytes(3, 9, &bytes));
    EXPECT_EQ(6u, bytes);
    if (sizeof(size_t) == 8) {
        // 536 870 912 × 4 294 967 295: far past 32 bits, exact.
        ASSERT_TRUE(raster_row_bytes(0xFFFFFFFFu, 0xFFFFFFFFu, &bytes));
        EXPECT_EQ(uint64_t{2305843008676823040u}, bytes);
        ASSERT_TRUE(raster_column_bytes(0xFFFFFFFFu, 0xFFFFFFFFu, &bytes));
        EXPECT_EQ(uint64_t{2305843008676823040u}, bytes);
    } else {
        EXPECT_FALSE(raster_row_bytes(0xFFFFFFFFu, 0xFFFFFFFFu, &bytes));
    }
}

using Loader = int32_t (*)(const kavo_wchar*, uint32_t, uint32_t, uint8_t**);

TEST(Loaders, FilesThatCannotBeDecodedGiveThePlatformCodeAndWriteNothing)
{
    TempFiles files;
    const WideString text = wide(files.write("notes.txt", {'n', 'o', ' ', 'i', 'm', 'a', 'g', 'e'}));
    const WideString missing = wide(files.path("missing.png"));
    const WideString unpaired = KW("/tmp/\xD800.png");
    struct {
        const kavo_wchar* path;
        int32_t code;
    } const cases[] = {{missing.c_str(), 2}, {text.c_str(), 13}, {unpaired.c_str(), 1113}};

    const Loader loaders[] = {image_load_rows, image_load_columns, image_load_rows_mean};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        uint32_t width = 77, height = 88;
        EXPECT_EQ(c.code, image_get_size(c.path, &width, &height));
        EXPECT_EQ(77u, width);
        EXPECT_EQ(88u, height);
        for (Loader load : loaders) {
            Bytes raster = marked(16);
            uint8_t* data = raster.data();
            EXPECT_EQ(c.code, load(c.path, 8, 8, &data));
            EXPECT_EQ(marked(16), raster);
        }
    }
    uint32_t width = 0, height = 0;
    EXPECT_EQ(KAVO_E_PARAM, image_get_size(nullptr, &width, &height));
    EXPECT_EQ(KAVO_E_PARAM, image_get_size(text.c_str(), nullptr, &height));
    EXPECT_EQ(KAVO_E_PARAM, image_get_size(text.c_str(), &width, nullptr));
    for (Loader load : loaders) {
        Bytes raster = marked(16);
        uint8_t* data = raster.data();
        uint8_t* none = nullptr;
        EXPECT_EQ(KAVO_E_PARAM, load(nullptr, 8, 8, &data));
        EXPECT_EQ(KAVO_E_PARAM, load(text.c_str(), 8, 8, nullptr));
        EXPECT_EQ(KAVO_E_PARAM, load(text.c_str(), 8, 8, &none));
    }
}

class ImageData : public ::testing::Test {
protected:
    void SetUp() override
    {
        KAVO_USE_LOCALE("C.UTF-8");
        ASSERT_EQ(KAVO_OK, MolPrinterCreatorA(&handle_, "Jaxo-1"));
    }
    void TearDown() override { MolPrinterDestroy(handle_); }

    // GetIMGData with outputs holding markers; true when none changed.
    int32_t get(PrinterHandle* handle, const char* path, bool* untouched)
    {
        uint32_t bytes_per_row = 111, height = 222;
        uint8_t marker = 0;
        uint8_t* data = &marker;
        const int32_t r = GetIMGData(handle, path, 1, &bytes_per_row, &height, &data);
        *untouched = bytes_per_row == 111 && height == 222 && data == &marker;
        return r;
    }

    PrinterHandle* handle_ = nullptr;
    TempFiles files_;
};

TEST_F(ImageData, ChecksTheHandleFirstThenItsArguments)
{
    const std::string text = files_.write("notes.txt", {'x'});
    bool untouched = false;
    EXPECT_EQ(KAVO_E_BAD_HANDLE, get(nullptr, text.c_str(), &untouched));
    EXPECT_TRUE(untouched);
    EXPECT_EQ(KAVO_E_BAD_HANDLE, GetIMGData(nullptr, nullptr, 1, nullptr, nullptr, nullptr));

    uint32_t bytes_per_row = 0, height = 0;
    uint8_t* data = nullptr;
    EXPECT_EQ(KAVO_E_PARAM, GetIMGData(handle_, nullptr, 1, &bytes_per_row, &height, &data));
    EXPECT_EQ(KAVO_E_PARAM, GetIMGData(handle_, text.c_str(), 1, nullptr, &height, &data));
    EXPECT_EQ(KAVO_E_PARAM, GetIMGData(handle_, text.c_str(), 1, &bytes_per_row, nullptr, &data));
    EXPECT_EQ(KAVO_E_PARAM, GetIMGData(handle_, text.c_str(), 1, &bytes_per_row, &height, nullptr));
    FreeIMGData(nullptr);
}

TEST_F(ImageData, FilesThatCannotBeDecodedGiveTheirCodeWithNoBlock)
{
    const std::string text = files_.write("notes.txt", {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'});
    const std::string missing = files_.path("missing.bmp");
    const std::string long_path = "/tmp/" + std::string(255, 'a');  // 260 characters: no room for the terminator
    const std::string longest = files_.path("") + std::string(259 - files_.path("").size(), 'b');
    struct {
        std::string path;
        int32_t code;
    } const cases[] = {
        {missing, 2},
        {text, 13},  // no decoder recognises it
        {long_path, KAVO_E_BUFFER},
        {longest, 2},                 // 259 characters fit
        {"", 87},                     // nothing to convert
#if !defined(_WIN32)  // Windows reads them in the ANSI code page: see NarrowPathsFollowTheAnsiCodePageStrictly
        {"/tmp/\xff\xfe.png", 1113},  // not UTF-8, the locale's character set
#endif
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        bool untouched = false;
        EXPECT_EQ(c.code, get(handle_, c.path.c_str(), &untouched));
        EXPECT_TRUE(untouched);
    }
}

// "café.x" as a narrow path of `bytes` bytes: converted into room for 8, for
// exactly its 6 characters, and refused without a change for one less.
void expect_cafe_path_fits_exactly(const char* path, int32_t bytes)
{
    kavo_wchar out[8];
    uint32_t length = 0;
    std::memset(out, 0, sizeof out);
    ASSERT_EQ(KAVO_OK, text_path_to_wide(out, 8, path, bytes, &length));
    EXPECT_EQ(6u, length);
    EXPECT_EQ(WideString(KW("caf\u00e9.x")), WideString(out, 6));
    EXPECT_EQ(KAVO_OK, text_path_to_wide(out, 6, path, bytes, &length));
    std::memset(out, 0x55, sizeof out);
    length = 99;
    EXPECT_EQ(KAVO_E_BUFFER, text_path_to_wide(out, 5, path, bytes, &length));
    EXPECT_EQ(99u, length);
    EXPECT_EQ(0x5555, out[0]);
}

#if defined(_WIN32)
// Narrow paths are in the ANSI code page, as the A functions of Windows take
// them, converted strictly: bytes that are no character of it, and
// characters that it lacks, fail with 1113 instead of becoming "?" or a best
// fit, which would name another file.
TEST(ImagePath, NarrowPathsFollowTheAnsiCodePageStrictly)
{
    kavo_wchar out[8];
    uint32_t length = 0;
    char narrow[8] = {};
    EXPECT_EQ(87, text_path_to_wide(out, 8, "a", 0, &length));
    if (platform_ansi_code_page() == 1252) {
        expect_cafe_path_fits_exactly("caf\xe9.x", 6);
        EXPECT_EQ(1, platform_wide_to_code_page(PLATFORM_CP_PATH, KW("\u00e9"), 1, narrow, sizeof narrow));
        EXPECT_STREQ("\xe9", narrow);
        EXPECT_EQ(0, platform_wide_to_code_page(PLATFORM_CP_PATH, KW("\u0100"), 1, narrow, sizeof narrow));
        EXPECT_EQ(1113u, platform_get_last_error());  // flags 0 would give its best fit, "A"
    } else if (platform_ansi_code_page() == 936) {
        ASSERT_EQ(KAVO_OK, text_path_to_wide(out, 8, "\xd6\xd0.x", 4, &length));
        EXPECT_EQ(WideString(KW("\u4e2d.x")), WideString(out, 3));
        EXPECT_EQ(1113, text_path_to_wide(out, 8, "a\x81", 2, &length));  // a lead byte without its trail
        EXPECT_EQ(2, platform_wide_to_code_page(PLATFORM_CP_PATH, KW("\u4e2d"), 1, narrow, sizeof narrow));
        EXPECT_EQ(0, platform_wide_to_code_page(PLATFORM_CP_PATH, KW("\u0e01"), 1, narrow, sizeof narrow));
        EXPECT_EQ(1113u, platform_get_last_error());
    } else {
        GTEST_SKIP() << "no cases for the code page " << platform_ansi_code_page();
    }
    EXPECT_EQ(0, platform_wide_to_code_page(PLATFORM_CP_PATH, KW("\xD800"), 1, narrow, sizeof narrow));
    EXPECT_EQ(1113u, platform_get_last_error());
}

// UTF-16 names go to the system unchanged.
TEST(ImagePath, WidePathsGoToTheSystemUnchanged)
{
    TempFiles files;
    const WideString path = wide(files.path("")) + KW("caf\u00e9.bin");
    std::FILE* made = _wfopen(path.c_str(), L"wb");
    ASSERT_NE(nullptr, made);
    EXPECT_EQ(3u, std::fwrite("\1\2\3", 1, 3, made));
    std::fclose(made);
    std::FILE* file = nullptr;
    ASSERT_EQ(0u, platform_file_open_read(path.c_str(), &file));
    uint8_t bytes[4] = {};
    EXPECT_EQ(3u, std::fread(bytes, 1, sizeof bytes, file));
    std::fclose(file);
    EXPECT_EQ(0, _wremove(path.c_str()));

    file = nullptr;
    EXPECT_EQ(2u, platform_file_open_read(wide(files.path("none")).c_str(), &file));
    EXPECT_EQ(2u, platform_get_last_error());
    EXPECT_EQ(3u, platform_file_open_read(wide(files.path("none/x")).c_str(), &file));
    EXPECT_EQ(5u, platform_file_open_read(wide(files.path("")).c_str(), &file));  // a folder
    EXPECT_EQ(2u, platform_file_open_read(KW(""), &file));
    EXPECT_EQ(87u, platform_file_open_read(nullptr, &file));
    EXPECT_EQ(87u, platform_file_open_read(path.c_str(), nullptr));
    EXPECT_EQ(nullptr, file);
}
#else
TEST(ImagePath, NarrowPathsFollowTheLocaleCharacterSetStrictly)
{
    const std::string before = std::setlocale(LC_ALL, nullptr);
    kavo_wchar out[8];
    uint32_t length = 0;

    KAVO_USE_LOCALE("C.UTF-8");
    expect_cafe_path_fits_exactly("caf\xc3\xa9.x", 7);
    // A byte the character set does not hold is no replacement character.
    EXPECT_EQ(1113, text_path_to_wide(out, 8, "a\xffz", 3, &length));
    EXPECT_EQ(1113, text_path_to_wide(out, 8, "a\xc3", 2, &length));
    EXPECT_EQ(87, text_path_to_wide(out, 8, "a", 0, &length));

    // The C locale's character set is ASCII; the printer's code page of the
    // same locale (1252) reads the same two bytes as two characters.
    KAVO_USE_LOCALE("C");
    EXPECT_EQ(1113, text_path_to_wide(out, 8, "\xc3\xa9", 2, &length));
    ASSERT_EQ(KAVO_OK, text_ansi_to_wide(out, 8, "\xc3\xa9", 2, 0, &length));
    EXPECT_EQ(2u, length);
    ASSERT_EQ(KAVO_OK, text_path_to_wide(out, 8, "plain", 5, &length));
    EXPECT_EQ(5u, length);

    // A locale that is not installed leaves the C locale, as it would the process.
    KAVO_USE_LOCALE("xx_YY.ISO-8859-1");
    EXPECT_EQ(1113, text_path_to_wide(out, 8, "\xe9", 1, &length));

    // The other direction is strict too.
    char narrow[8] = {};
    KAVO_USE_LOCALE("C.UTF-8");
    EXPECT_EQ(2, platform_wide_to_code_page(PLATFORM_CP_PATH, KW("\u00e9"), 1, narrow, sizeof narrow));
    EXPECT_STREQ("\xc3\xa9", narrow);
    EXPECT_EQ(0, platform_wide_to_code_page(PLATFORM_CP_PATH, KW("\xD800"), 1, narrow, sizeof narrow));
    EXPECT_EQ(1113u, platform_get_last_error());
    KAVO_USE_LOCALE("C");
    EXPECT_EQ(0, platform_wide_to_code_page(PLATFORM_CP_PATH, KW("\u00e9"), 1, narrow, sizeof narrow));
    EXPECT_EQ(1113u, platform_get_last_error());

    EXPECT_EQ(before, std::setlocale(LC_ALL, nullptr)) << "the process's own locale is not changed";
}

TEST(ImagePath, WidePathsOpenAsStrictUtf8)
{
    KAVO_USE_LOCALE("C");
    TempFiles files;
    const std::string name = files.write("caf\xc3\xa9.bin", {1, 2, 3});
    WideString path = wide(files.path(""));
    path += KW("caf\u00e9.bin");
    std::FILE* file = nullptr;
    ASSERT_EQ(0u, platform_file_open_read(path.c_str(), &file));
    uint8_t bytes[4] = {};
    EXPECT_EQ(3u, std::fread(bytes, 1, sizeof bytes, file));
    std::fclose(file);

    file = nullptr;
    EXPECT_EQ(1113u, platform_file_open_read(KW("/tmp/\xDC00"), &file));
    EXPECT_EQ(1113u, platform_get_last_error());
    EXPECT_EQ(2u, platform_file_open_read(wide(files.path("none")).c_str(), &file));
    EXPECT_EQ(2u, platform_file_open_read(KW(""), &file));
    EXPECT_EQ(87u, platform_file_open_read(nullptr, &file));
    EXPECT_EQ(87u, platform_file_open_read(path.c_str(), nullptr));
    EXPECT_EQ(nullptr, file);
}
#endif

}  // namespace
