// The plain bitmap file reader on small bitmap files written here.
#include "imaging/bmp_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "image_fixture.h"
#include "platform/alloc.h"
#include "wide_text.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Bitmap headers are little-endian, so the low byte goes first whatever the byte order of the
// machine running the test.
void put16(Bytes* b, uint32_t v)
{
    b->push_back(static_cast<uint8_t>(v));
    b->push_back(static_cast<uint8_t>(v >> 8));
}
// Low half first, so a colour 0x00RRGGBB comes out as blue, green, red, 0, which is the layout of
// a colour table entry.
void put32(Bytes* b, uint32_t v)
{
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

// A bitmap file: both headers, the colour table (entries 0x00RRGGBB written
// blue, green, red, 0) and the rows as stored (bottom row first), each padded
// to four bytes.
struct BmpSpec {
    int32_t width = 0;
    int32_t height = 0;
    uint16_t bits_per_pixel = 24;
    uint32_t compression = 0;
    uint32_t colors_used = 0;
    std::vector<uint32_t> table;
    std::vector<Bytes> stored_rows;

    // Nothing here checks the fields against each other: width, height and colors_used go into the
    // headers as given, while the sizes come from the rows and table actually stored. A test can
    // thus make a header disagree with its pixels by changing one field.
    Bytes bytes() const
    {
        Bytes pixels;
        // Padding looks at the total size rather than the row's own. That works because each row
        // starts at a multiple of four: a 30-byte row gets two zeros, and the next begins at 32.
        for (const Bytes& row : stored_rows) {
            pixels.insert(pixels.end(), row.begin(), row.end());
            while (pixels.size() % 4 != 0) pixels.push_back(0);
        }
        // The file header takes 14 bytes and the info header 40, which makes 54. Three table
        // entries of four bytes move the pixels to offset 66.
        const uint32_t offset = 54 + 4 * static_cast<uint32_t>(table.size());
        Bytes b = {'B', 'M'};
        put32(&b, offset + static_cast<uint32_t>(pixels.size()));
        put16(&b, 0);
        put16(&b, 0);
        put32(&b, offset);
        put32(&b, 40);
        put32(&b, static_cast<uint32_t>(width));
        // A negative height keeps its two's complement bits, so -3 is stored as 0xFFFFFFFD and
        // reads back as -3 through a signed field.
        put32(&b, static_cast<uint32_t>(height));
        put16(&b, 1);
        put16(&b, bits_per_pixel);
        put32(&b, compression);
        put32(&b, static_cast<uint32_t>(pixels.size()));
        put32(&b, 2835);
        put32(&b, 2835);
        put32(&b, colors_used);
        put32(&b, 0);
        for (uint32_t c : table) put32(&b, c);
        b.insert(b.end(), pixels.begin(), pixels.end());
        return b;
    }
};

// A 24-bit row from colours 0x00RRGGBB, stored blue, green, red.
Bytes bgr_row(const std::vector<uint32_t>& colors)
{
    Bytes row;
    for (uint32_t c : colors) {
        row.push_back(static_cast<uint8_t>(c));
        row.push_back(static_cast<uint8_t>(c >> 8));
        row.push_back(static_cast<uint8_t>(c >> 16));
    }
    return row;
}

constexpr uint32_t W = 0xFFFFFF;
constexpr uint32_t K = 0x000000;

// 10 × 3: the top row has pixel 0 black, the middle row is black, the bottom
// row has pixel 9 black. Stored bottom row first, 30 bytes a row padded to 32.
BmpSpec ten_by_three()
{
    BmpSpec spec;
    spec.width = 10;
    spec.height = 3;
    spec.stored_rows = {bgr_row({W, W, W, W, W, W, W, W, W, K}), bgr_row(std::vector<uint32_t>(10, K)),
                        bgr_row({K, W, W, W, W, W, W, W, W, W})};
    return spec;
}

class BmpFileTest : public ::testing::Test {
protected:
    // Returns the path as UTF-16, the form the bitmap functions take. Writing the same name again
    // within a test reuses the path.
    WideString write(const std::string& name, const Bytes& bytes) { return wide(files_.write(name, bytes)); }

    TempFiles files_;
};

TEST_F(BmpFileTest, HeadersAreReadFieldByField)
{
    const WideString path = write("a.bmp", ten_by_three().bytes());
    BmpFileHeader fh{};
    ASSERT_EQ(KAVO_OK, bmp_read_file_header(path.c_str(), &fh));
    // The bytes 'B' (0x42) and 'M' (0x4D) read as one little-endian 16-bit value.
    EXPECT_EQ(0x4D42, fh.type);
    // The pixel part is three stored rows of 32 bytes, 96 in all, and there is no colour table.
    EXPECT_EQ(54u + 96u, fh.file_size);
    EXPECT_EQ(54u, fh.pixel_offset);

    BmpInfoHeader ih{};
    int32_t width = 0, height = 0;
    ASSERT_EQ(KAVO_OK, bmp_read_info_header(path.c_str(), &ih, &width, &height));
    EXPECT_EQ(40u, ih.header_size);
    EXPECT_EQ(10, width);
    EXPECT_EQ(3, height);
    EXPECT_EQ(10, ih.width);
    EXPECT_EQ(24, ih.bits_per_pixel);
    EXPECT_EQ(96u, ih.image_size);
    EXPECT_EQ(2835, ih.y_pixels_per_meter);
}

TEST_F(BmpFileTest, ShortHeadersAndMissingFiles)
{
    Bytes whole = ten_by_three().bytes();
    // 24 bytes hold the file header and the info header up to the width.
    const WideString short_path = write("short.bmp", Bytes(whole.begin(), whole.begin() + 24));
    BmpInfoHeader ih{};
    int32_t width = -1, height = -1;
    // The file header, the info header's size field and the width end at byte 22, leaving two of
    // the height's four bytes. The read stops there, so height keeps its -1 while the width is
    // already delivered.
    EXPECT_EQ(BMP_E_READ, bmp_read_info_header(short_path.c_str(), &ih, &width, &height));
    EXPECT_EQ(10, width) << "the width was read in full";
    EXPECT_EQ(-1, height);
    BmpFileHeader fh{};
    EXPECT_EQ(KAVO_OK, bmp_read_file_header(short_path.c_str(), &fh));
    // Ten bytes are fewer than the 14 of the file header.
    const WideString tiny = write("tiny.bmp", Bytes(whole.begin(), whole.begin() + 10));
    EXPECT_EQ(BMP_E_READ, bmp_read_file_header(tiny.c_str(), &fh));

    const WideString missing = wide(files_.path("missing.bmp"));
    EXPECT_EQ(BMP_E_OPEN, bmp_read_file_header(missing.c_str(), &fh));
    EXPECT_EQ(BMP_E_OPEN, bmp_read_info_header(missing.c_str(), &ih, &width, &height));
    // A lone high surrogate is not valid UTF-16 and names no character, so this path is reported
    // like a file that cannot be opened.
    EXPECT_EQ(BMP_E_OPEN, bmp_read_file_header(KW("/tmp/\xD800.bmp"), &fh));
    Bytes raster = marked(6);
    uint8_t* data = raster.data();
    // The loaders report a missing file as BMP_E_READ, unlike the header readers above, which give
    // BMP_E_OPEN.
    EXPECT_EQ(BMP_E_READ, bmp_load_rows(missing.c_str(), 10, 3, &data));
    EXPECT_EQ(BMP_E_READ, bmp_load_columns(missing.c_str(), 10, 3, &data));
    EXPECT_EQ(BMP_E_READ, bmp_load_rows(short_path.c_str(), 10, 3, &data));
    EXPECT_EQ(marked(6), raster);

    EXPECT_EQ(KAVO_E_PARAM, bmp_read_file_header(nullptr, &fh));
    // The path names no file, yet the result is KAVO_E_PARAM and not BMP_E_OPEN: arguments are
    // checked before the file is opened.
    EXPECT_EQ(KAVO_E_PARAM, bmp_read_file_header(missing.c_str(), nullptr));
    EXPECT_EQ(KAVO_E_PARAM, bmp_read_info_header(missing.c_str(), &ih, nullptr, &height));
    EXPECT_EQ(KAVO_E_PARAM, bmp_load_rows(nullptr, 10, 3, &data));
    EXPECT_EQ(KAVO_E_PARAM, bmp_load_columns(missing.c_str(), 10, 3, nullptr));
}

TEST_F(BmpFileTest, TwentyFourBitRowsAndColumnsBottomRowLast)
{
    const WideString path = write("a.bmp", ten_by_three().bytes());
    Bytes rows = marked(6);
    uint8_t* data = rows.data();
    // A set bit is black, the leftmost pixel is the highest bit, and rows come out top first
    // although the file stores them bottom first. Pixel 9 of the bottom row is therefore bit 0x40
    // of the last byte.
    ASSERT_EQ(KAVO_OK, bmp_load_rows(path.c_str(), 10, 3, &data));
    // Two bytes a row, the low 6 bits of the second 0.
    EXPECT_EQ((Bytes{0x80, 0x00, 0xFF, 0xC0, 0x00, 0x40}), rows);

    Bytes columns = marked(10);
    data = columns.data();
    ASSERT_EQ(KAVO_OK, bmp_load_columns(path.c_str(), 10, 3, &data));
    // One byte a column, with the top row in the highest bit. Column 0 is black in the top and
    // middle rows, 0x80 + 0x40 = 0xC0; column 9 in the middle and bottom rows, 0x40 + 0x20 = 0x60;
    // the others in the middle row alone.
    EXPECT_EQ((Bytes{0xC0, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x60}), columns);
}

TEST_F(BmpFileTest, MeanOf127IsBlackAnd128White)
{
    BmpSpec spec;
    spec.width = 4;
    spec.height = 1;
    // Red 127, green and blue 128: mean 127; grey 128; mean 1; mean 127.67.
    spec.stored_rows = {bgr_row({0x7F8080, 0x808080, 0x000102, 0x80FF00})};
    const WideString path = write("mean.bmp", spec.bytes());
    Bytes rows = marked(1);
    uint8_t* data = rows.data();
    ASSERT_EQ(KAVO_OK, bmp_load_rows(path.c_str(), 4, 1, &data));
    // Pixels 0, 2 and 3 are black, giving bits 1011 and four unused zeros. The sum 383 divided by
    // 3 must drop its fraction: rounding 127.67 up to 128 would turn pixels 0 and 3 white.
    EXPECT_EQ(Bytes{0xB0}, rows);
}

TEST_F(BmpFileTest, EightBitPixelsTakeTheirColourFromTheTable)
{
    BmpSpec spec;
    spec.width = 5;
    spec.height = 2;
    spec.bits_per_pixel = 8;
    spec.colors_used = 3;
    spec.table = {0xFFFFFF, 0x000000, 0x7F7F7F};  // white, black, 127
    // Index 5 is past the table: black. Top row W K 127 past W; bottom all white.
    spec.stored_rows = {{0, 0, 0, 0, 0}, {0, 1, 2, 5, 0}};
    const WideString path = write("indexed.bmp", spec.bytes());
    Bytes rows = marked(2);
    uint8_t* data = rows.data();
    ASSERT_EQ(KAVO_OK, bmp_load_rows(path.c_str(), 5, 2, &data));
    // The top row gives bits 01110, which is 0x70 once filled up to a byte, and the white bottom
    // row gives 0.
    EXPECT_EQ((Bytes{0x70, 0x00}), rows);

    // A table that the file does not hold in full.
    Bytes cut = spec.bytes();
    // Keeps one and a half of the three table entries, while colors_used still says 3.
    cut.resize(54 + 6);
    const WideString short_table = write("short-table.bmp", cut);
    data = rows.data();
    EXPECT_EQ(BMP_E_READ, bmp_load_rows(short_table.c_str(), 5, 2, &data));
    EXPECT_EQ((Bytes{0x70, 0x00}), rows);
}

// The refused headers also differ from the requested 10 × 3 in several cases, such as height 0 or
// -3, and still expect BMP_E_READ. The checks on format and limits must therefore come before the
// comparison with the caller's size, which gives KAVO_E_IMAGE_SIZE.
TEST_F(BmpFileTest, FilesTheReaderDoesNotTakeAreRefusedAfterBothHeaders)
{
    struct Case {
        const char* name;
        void (*change)(BmpSpec*);
        int32_t code;
    };
    const Case cases[] = {
        {"1 bit", [](BmpSpec* s) { s->bits_per_pixel = 1; }, BMP_E_READ},
        {"4 bits", [](BmpSpec* s) { s->bits_per_pixel = 4; }, BMP_E_READ},
        {"16 bits", [](BmpSpec* s) { s->bits_per_pixel = 16; }, BMP_E_READ},
        {"32 bits", [](BmpSpec* s) { s->bits_per_pixel = 32; }, BMP_E_READ},
        {"RLE8", [](BmpSpec* s) { s->compression = 1; }, BMP_E_READ},
        {"bit fields", [](BmpSpec* s) { s->compression = 3; }, BMP_E_READ},
        {"top-down", [](BmpSpec* s) { s->height = -3; }, BMP_E_READ},
        {"no rows", [](BmpSpec* s) { s->height = 0; }, BMP_E_READ},
        {"no columns", [](BmpSpec* s) { s->width = 0; }, BMP_E_READ},
        {"negative width", [](BmpSpec* s) { s->width = -10; }, BMP_E_READ},
        {"too wide", [](BmpSpec* s) { s->width = 1048577; }, BMP_E_READ},
        {"too many pixels", [](BmpSpec* s) { s->width = 10000, s->height = 6401; }, BMP_E_READ},
        // Within the caps but not the size the caller asked for.
        {"another width", [](BmpSpec* s) { s->width = 9; }, KAVO_E_IMAGE_SIZE},
        {"another height", [](BmpSpec* s) { s->height = 2; }, KAVO_E_IMAGE_SIZE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BmpSpec spec = ten_by_three();
        c.change(&spec);
        const WideString path = write("refused.bmp", spec.bytes());
        BmpInfoHeader ih{};
        int32_t width = 0, height = 0;
        // Reading the info header passes no judgement on its values; only the loaders refuse them.
        EXPECT_EQ(KAVO_OK, bmp_read_info_header(path.c_str(), &ih, &width, &height)) << "the headers are whole";
        // Ten bytes cover both layouts, since rows need 3 × 2 = 6 and columns 10 × 1, so one
        // buffer shows that neither loader wrote anything.
        Bytes raster = marked(10);
        uint8_t* data = raster.data();
        EXPECT_EQ(c.code, bmp_load_rows(path.c_str(), 10, 3, &data));
        EXPECT_EQ(c.code, bmp_load_columns(path.c_str(), 10, 3, &data));
        EXPECT_EQ(marked(10), raster);
    }
}

TEST_F(BmpFileTest, EveryPixelByteMustBeThere)
{
    Bytes whole = ten_by_three().bytes();
    whole.pop_back();  // the padding of the top row's last byte
    const WideString path = write("cut.bmp", whole);
    Bytes raster = marked(10);
    uint8_t* data = raster.data();
    // The missing byte carries no colour, yet both loaders refuse the file: the last row's padding
    // counts as part of the pixel data.
    EXPECT_EQ(BMP_E_READ, bmp_load_rows(path.c_str(), 10, 3, &data));
    EXPECT_EQ(BMP_E_READ, bmp_load_columns(path.c_str(), 10, 3, &data));
    EXPECT_EQ(marked(10), raster);

    // Pixel data said to begin past the end of the file.
    Bytes far = ten_by_three().bytes();
    // Bytes 10 to 13 hold the pixel offset, after the type, the file size and two reserved fields.
    // Setting the low two makes it 65535, far beyond this 150-byte file.
    far[10] = 0xFF;
    far[11] = 0xFF;
    const WideString far_path = write("far.bmp", far);
    EXPECT_EQ(BMP_E_READ, bmp_load_rows(far_path.c_str(), 10, 3, &data));
    EXPECT_EQ(marked(10), raster);
}

TEST_F(BmpFileTest, OutOfMemoryLeavesTheRasterAsItWas)
{
    const WideString path = write("a.bmp", ten_by_three().bytes());
    Bytes raster = marked(10);
    uint8_t* data = raster.data();
    unsigned n = 1;
    for (; n < 8; ++n) {
        alloc_fail_after(n);
        const int32_t r = bmp_load_columns(path.c_str(), 10, 3, &data);
        // alloc_fail_after(0) clears the plan and returns how many allocations were made under it.
        // Fewer than n means the planned failure was never reached, so the load must have
        // succeeded and the walk ends.
        if (alloc_fail_after(0) < n) {
            EXPECT_EQ(KAVO_OK, r);
            break;
        }
        EXPECT_EQ(KAVO_E_NO_MEMORY, r) << "allocation " << n;
        EXPECT_EQ(marked(10), raster);
    }
    // Reaching n = 2 proves that at least one allocation really failed; a loader that allocated
    // nothing would stop at n = 1 with the failure path untested.
    EXPECT_GE(n, 2u);
}

}  // namespace
