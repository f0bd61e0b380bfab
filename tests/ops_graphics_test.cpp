// The graphics operations on a PrinterHelper: the bytes each appends (headers
// and rasters worked out from the pictures the tests write), the per-model
// size limits at their edges, the growth of the job buffer, the compressed
// raster print, the FS q block, and the failures, which leave the job buffer
// as it was and keep no block.
#include "imaging/ops_graphics.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "bytes.h"
#include "image_fixture.h"
#include "kavo_printer.h"
#include "platform/alloc.h"
#include "printer/catalogue.h"
#include "printer/ops.h"
#include "wide_text.h"

namespace {

using test_bytes::Bytes;
using test_bytes::hex;

// A PrinterHelper of one model with its growable 256-byte job buffer.
struct Helper {
    explicit Helper(uint32_t model_id) { EXPECT_EQ(phelper_create(&p, model_id), KAVO_OK); }
    ~Helper() { phelper_destroy(p); }
    Helper(const Helper&) = delete;
    Helper& operator=(const Helper&) = delete;

    Bytes job() const { return Bytes(p->data, p->data + p->length); }
    // Bytes of an earlier request, leaving `free` bytes free.
    Bytes queue_leaving(uint32_t free) const
    {
        const Bytes earlier(p->capacity - p->length - free, 0x5A);
        EXPECT_EQ(phelper_append_bytes(p, earlier.data(), 0, static_cast<uint32_t>(earlier.size())), KAVO_OK);
        return job();
    }
    // Takes the ModelInfo away, as for a model the catalogue does not hold.
    void drop_model_info()
    {
        model_info_free(p->model_info);
        p->model_info = nullptr;
    }

    PrinterHelper* p = nullptr;
};

Bytes join(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// ---- Pictures -------------------------------------------------------------------------

bool all_white(uint32_t, uint32_t) { return false; }
bool all_black(uint32_t, uint32_t) { return true; }

// 10 x 3: row 0 black at the even columns, row 1 black, row 2 white.
bool logo(uint32_t x, uint32_t y) { return y == 1 || (y == 0 && x % 2 == 0); }
// Its row raster (2 bytes a row) and column raster (1 byte a column: row 0
// in bit 7, row 1 in bit 6).
const Bytes kLogoRows = hex("AA 80 FF C0 00 00");
const Bytes kLogoColumns = hex("C0 40 C0 40 C0 40 C0 40 C0 40");

// Image files written into a folder of the test's own.
class Pictures {
  public:
    // A one-bit bitmap file of the picture; its UTF-16 path.
    WideString file(const std::string& name, uint32_t width, uint32_t height, const BlackAt& black = all_white)
    {
        return wide(files_.write(name, bmp_file(width, height, 1, black)));
    }
    WideString text_file() { return wide(files_.write("notes.txt", {'n', 'o', ' ', 'i', 'm', 'a', 'g', 'e'})); }
    WideString missing() const { return wide(files_.path("missing.bmp")); }

  private:
    TempFiles files_;
};

// ---- The operations as one signature --------------------------------------------------

struct FileOperation {
    const char* name;
    std::function<int32_t(PrinterHelper*, const kavo_wchar*)> run;
};

const FileOperation kFileOperations[] = {
    {"define_nv_graphics",
     [](PrinterHelper* p, const kavo_wchar* f) { return phelper_define_nv_graphics(p, f, 0x41, 0x42); }},
    {"define_download_graphics",
     [](PrinterHelper* p, const kavo_wchar* f) { return phelper_define_download_graphics(p, f, 0x41, 0x42); }},
    {"define_buffered_graphics",
     [](PrinterHelper* p, const kavo_wchar* f) { return phelper_define_buffered_graphics(p, f); }},
    {"define_nv_graphics_column",
     [](PrinterHelper* p, const kavo_wchar* f) { return phelper_define_nv_graphics_column(p, f, 0x41, 0x42); }},
    {"define_buffered_graphics_column",
     [](PrinterHelper* p, const kavo_wchar* f) { return phelper_define_buffered_graphics_column(p, f); }},
    {"define_downloaded_bit_image",
     [](PrinterHelper* p, const kavo_wchar* f) { return phelper_define_downloaded_bit_image(p, f); }},
    {"print_bit_image", [](PrinterHelper* p, const kavo_wchar* f) { return phelper_print_bit_image(p, f, 0); }},
    {"print_raster_image", [](PrinterHelper* p, const kavo_wchar* f) { return phelper_print_raster_image(p, f, 0); }},
    {"define_nv_bit_images",
     [](PrinterHelper* p, const kavo_wchar* f) { return phelper_define_nv_bit_images(p, &f, 1); }},
};

// ---- Single commands --------------------------------------------------------------

TEST(GraphicsSingleCommands, AppendTheirCommandAndOnlyGSSlashGrows)
{
    const uint8_t raster[2] = {0xAA, 0x55};
    struct Case {
        const char* name;
        std::function<int32_t(PrinterHelper*)> run;
        const char* bytes;
    };
    // clang-format off
    const Case cases[] = {
        {"print_nv_bit_image(1, 48)", [](PrinterHelper* p) { return phelper_print_nv_bit_image(p, 1, 48); }, "1C 70 01 30"},
        {"delete_all_nv_graphics", phelper_delete_all_nv_graphics, "1D 28 4C 05 00 30 41 43 4C 52"},
        {"print_nv_graphics(A, B, 1, 2)", [](PrinterHelper* p) { return phelper_print_nv_graphics(p, 0x41, 0x42, 1, 2); }, "1D 28 4C 06 00 30 45 41 42 01 02"},
        {"print_download_graphics(A, B, 2, 1)", [](PrinterHelper* p) { return phelper_print_download_graphics(p, 0x41, 0x42, 2, 1); }, "1D 28 4C 06 00 30 55 41 42 02 01"},
        {"print_buffered_graphics", phelper_print_buffered_graphics, "1D 28 4C 02 00 30 32"},
        {"set_graphics_dot_density(50)", [](PrinterHelper* p) { return phelper_set_graphics_dot_density(p, 50); }, "1D 28 4C 04 00 30 31 32 32"},
        {"request_nv_graphics_capacity", phelper_request_nv_graphics_capacity, "1D 28 4C 02 00 30 30"},
        {"request_nv_graphics_remaining", phelper_request_nv_graphics_remaining, "1D 28 4C 02 00 30 33"},
        {"request_nv_graphics_key_codes", phelper_request_nv_graphics_key_codes, "1D 28 4C 04 00 30 40 4B 43"},
        {"delete_nv_graphics(A, B)", [](PrinterHelper* p) { return phelper_delete_nv_graphics(p, 0x41, 0x42); }, "1D 28 4C 04 00 30 42 41 42"},
        {"request_download_graphics_remaining", phelper_request_download_graphics_remaining, "1D 28 4C 02 00 30 34"},
        {"request_download_graphics_key_codes", phelper_request_download_graphics_key_codes, "1D 28 4C 04 00 30 50 4B 43"},
        {"delete_all_download_graphics", phelper_delete_all_download_graphics, "1D 28 4C 05 00 30 51 43 4C 52"},
        {"delete_download_graphics(A, B)", [](PrinterHelper* p) { return phelper_delete_download_graphics(p, 0x41, 0x42); }, "1D 28 4C 04 00 30 52 41 42"},
        {"print_raster_data(0, 2, 1)", [&](PrinterHelper* p) { return phelper_print_raster_data(p, 0, 2, 1, raster); }, "1D 76 30 00 02 00 01 00 AA 55"},
        {"print_downloaded_bit_image(1)", [](PrinterHelper* p) { return phelper_print_downloaded_bit_image(p, 1); }, "1D 2F 01"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes command = hex(c.bytes);
        {
            Helper h(0x1001);
            ASSERT_EQ(c.run(h.p), KAVO_OK);
            EXPECT_EQ(h.job(), command);
            EXPECT_EQ(h.p->capacity, 256u);
        }
        // One byte short of the command: refused without growing, except GS /,
        // which makes the operation frame's reserve first.
        Helper h(0x1001);
        const Bytes queued = h.queue_leaving(static_cast<uint32_t>(command.size()) - 1);
        const bool reserves = std::string(c.name).rfind("print_downloaded_bit_image", 0) == 0;
        EXPECT_EQ(c.run(h.p), reserves ? KAVO_OK : KAVO_E_BUFFER);
        EXPECT_EQ(h.job(), reserves ? join({queued, command}) : queued);
        EXPECT_EQ(h.p->capacity, reserves ? 256u + 128u : 256u);
    }
}

TEST(GraphicsSingleCommands, EncodersTestTheirParameters)
{
    Helper h(0x1001);
    EXPECT_EQ(phelper_print_nv_bit_image(h.p, 0, 0), KAVO_E_PARAM);
    EXPECT_EQ(phelper_print_nv_graphics(h.p, 31, 0x42, 1, 1), KAVO_E_PARAM);
    EXPECT_EQ(phelper_print_downloaded_bit_image(h.p, 4), KAVO_E_PARAM);
    EXPECT_EQ(phelper_print_raster_data(h.p, 0, 129, 1, nullptr), KAVO_E_PARAM);
    EXPECT_EQ(phelper_print_raster_data(h.p, 0, 0x10000, 0x10000, nullptr), KAVO_E_BUFFER);
    EXPECT_EQ(h.job(), Bytes());
    Helper label(0x3102);  // no ESC/POS
    EXPECT_EQ(phelper_delete_all_nv_graphics(label.p), KAVO_E_MODEL_TYPE);
}

// ---- Image-file operations --------------------------------------------------------

TEST(GraphicsFileOperations, CarryThePicturesRaster)
{
    Pictures pictures;
    const WideString path = pictures.file("logo.bmp", 10, 3, logo);
    const Bytes bit_image_columns = join({kLogoColumns, Bytes(6, 0)});  // 16 columns, the last 6 white
    struct Case {
        const char* name;
        Bytes bytes;
    } const cases[] = {
        // x 10, y 3, k 6 or 10, p = k + 11 (define) or k + 10 (store).
        {"define_nv_graphics", join({hex("1D 28 4C 11 00 30 43 30 41 42 01 0A 00 03 00 31"), kLogoRows})},
        {"define_download_graphics", join({hex("1D 28 4C 11 00 30 53 30 41 42 01 0A 00 03 00 31"), kLogoRows})},
        {"define_buffered_graphics", join({hex("1D 28 4C 10 00 30 70 30 01 01 31 0A 00 03 00"), kLogoRows})},
        {"define_nv_graphics_column", join({hex("1D 28 4C 15 00 30 44 30 41 42 01 0A 00 03 00 31"), kLogoColumns})},
        {"define_buffered_graphics_column", join({hex("1D 28 4C 14 00 30 71 30 01 01 31 0A 00 03 00"), kLogoColumns})},
        {"define_downloaded_bit_image", join({hex("1D 2A 02 01"), bit_image_columns})},
        {"print_bit_image", join({hex("1B 2A 00 0A 00"), kLogoColumns})},
        {"print_raster_image", join({hex("1D 76 30 00 02 00 03 00"), kLogoRows})},
        {"define_nv_bit_images", join({hex("1C 71 01 02 00 01 00"), bit_image_columns})},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        ASSERT_STREQ(kFileOperations[i].name, cases[i].name);
        Helper h(0x1001);
        EXPECT_EQ(kFileOperations[i].run(h.p, path.c_str()), KAVO_OK);
        EXPECT_EQ(h.job(), cases[i].bytes);
    }
}

// A 576 x 100 image on a fresh job buffer (capacity 256) has a raster of
// 7200 bytes; the need of 7232 grows the buffer by 7296 (a whole multiple of
// 128) to 7552, and the command is 7216 bytes.
TEST(GraphicsFileOperations, AFullWidthNVGraphicGrowsTheJobBufferOnceByItsNeed)
{
    Pictures pictures;
    auto black = [](uint32_t x, uint32_t y) { return (x + 3 * y) % 7 == 0; };
    const WideString path = pictures.file("wide.bmp", 576, 100, black);
    Bytes raster(7200, 0);
    for (uint32_t y = 0; y < 100; ++y) {
        for (uint32_t x = 0; x < 576; ++x) {
            if (black(x, y)) raster[72 * y + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
        }
    }
    Helper h(0x1001);
    ASSERT_EQ(h.p->capacity, 256u);
    ASSERT_EQ(phelper_define_nv_graphics(h.p, path.c_str(), 0x20, 0x7E), KAVO_OK);
    EXPECT_EQ(h.p->capacity, 7552u);
    EXPECT_EQ(h.p->length, 7216u);
    EXPECT_EQ(h.job(), join({hex("1D 28 4C 2B 1C 30 43 30 20 7E 01 40 02 64 00 31"), raster}));
}

TEST(GraphicsFileOperations, SizeLimitsPerModelAtTheirEdges)
{
    Pictures pictures;
    constexpr int32_t OK = KAVO_OK, SIZE = KAVO_E_IMAGE_SIZE, PARAM = KAVO_E_PARAM;
    struct Case {
        const char* model;
        uint32_t model_id;
        bool without_model_info;
        uint32_t width, height;
        // The result of each of kFileOperations, in its order.
        std::vector<int32_t> results;
    };
    // clang-format off
    const Case cases[] = {
        // dots_width 576, 384 and 1680: that width is taken, one more is not.
        {"Jaxo-1", 0x1001, false, 576, 1, {OK, OK, OK, OK, OK, OK, OK, OK, OK}},
        {"Jaxo-1", 0x1001, false, 577, 1, {SIZE, SIZE, SIZE, SIZE, SIZE, SIZE, SIZE, SIZE, SIZE}},
        {"Bexo-1", 0x1011, false, 384, 1, {OK, OK, OK, OK, OK, OK, OK, OK, OK}},
        {"Bexo-1", 0x1011, false, 385, 1, {SIZE, SIZE, SIZE, SIZE, SIZE, SIZE, SIZE, SIZE, SIZE}},
        // 1680 dots pass the limit; GS v 0 takes at most 128 bytes a row.
        {"Wendo-20", 0x1191, false, 1680, 1, {OK, OK, OK, OK, OK, OK, OK, PARAM, OK}},
        {"Wendo-20", 0x1191, false, 1681, 1, {SIZE, SIZE, SIZE, SIZE, SIZE, SIZE, SIZE, SIZE, SIZE}},
        // Without a ModelInfo the widest image is 576 dots.
        {"Wendo-20 without ModelInfo", 0x1191, true, 576, 1, {OK, OK, OK, OK, OK, OK, OK, OK, OK}},
        {"Wendo-20 without ModelInfo", 0x1191, true, 577, 1, {SIZE, SIZE, SIZE, SIZE, SIZE, SIZE, SIZE, SIZE, SIZE}},
        // Model 0x1721: 900 rows pass in every operation (ESC * then takes
        // no more than 24), 901 in none.
        {"Korvi-4", 0x1721, false, 8, 900, {OK, OK, OK, OK, OK, OK, PARAM, OK, OK}},
        {"Korvi-4", 0x1721, false, 8, 901, {SIZE, SIZE, SIZE, SIZE, SIZE, SIZE, SIZE, SIZE, SIZE}},
    };
    // clang-format on
    for (const Case& c : cases) {
        const std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
        const WideString path = pictures.file(size + ".bmp", c.width, c.height);
        for (size_t i = 0; i < std::size(kFileOperations); ++i) {
            SCOPED_TRACE(std::string(c.model) + " " + size + " " + kFileOperations[i].name);
            Helper h(c.model_id);
            if (c.without_model_info) h.drop_model_info();
            EXPECT_EQ(kFileOperations[i].run(h.p, path.c_str()), c.results[i]);
            if (c.results[i] != OK) {
                EXPECT_EQ(h.job(), Bytes());
            }
        }
    }

    // Only the raster print limits the height elsewhere: 65535 rows pass its
    // limit (GS v 0 then refuses them), 65536 do not; a define takes 65536
    // past the limits to its command's own range.
    Helper h(0x1001);
    const WideString high = pictures.file("1x65535.bmp", 1, 65535);
    const WideString higher = pictures.file("1x65536.bmp", 1, 65536);
    EXPECT_EQ(phelper_print_raster_image(h.p, high.c_str(), 0), KAVO_E_PARAM);
    EXPECT_EQ(phelper_print_raster_image(h.p, higher.c_str(), 0), KAVO_E_IMAGE_SIZE);
    EXPECT_EQ(phelper_define_nv_graphics(h.p, higher.c_str(), 0x41, 0x42), KAVO_E_PARAM);
    EXPECT_EQ(h.job(), Bytes());
}

TEST(GraphicsFileOperations, RasterPrintCompressesOnTheModelsThatAskForIt)
{
    Pictures pictures;
    const WideString white = pictures.file("white.bmp", 384, 2);
    const WideString small = pictures.file("logo.bmp", 10, 3, logo);
    // Model 0x1101: the header's m is 32 whatever the caller gave, and each
    // row of 48 zero bytes is the one packet D1 00.
    for (int32_t m : {0, 3, 256}) {
        SCOPED_TRACE(m);
        Helper h(0x1101);
        ASSERT_EQ(phelper_print_raster_image(h.p, white.c_str(), m), KAVO_OK);
        EXPECT_EQ(h.job(), hex("1D 76 30 20 30 00 02 00 D1 00 D1 00"));
    }
    Helper compressed(0x1101);
    ASSERT_EQ(phelper_print_raster_image(compressed.p, small.c_str(), 1), KAVO_OK);
    EXPECT_EQ(compressed.job(), hex("1D 76 30 20 02 00 03 00 01 AA 80 01 FF C0 FF 00"));

    // Another model of the same width: the rows as they are, m as given,
    // all 32 bits of it.
    Helper plain(0x1011);
    ASSERT_EQ(phelper_print_raster_image(plain.p, white.c_str(), 51), KAVO_OK);
    EXPECT_EQ(plain.job(), join({hex("1D 76 30 33 30 00 02 00"), Bytes(96, 0)}));
    EXPECT_EQ(phelper_print_raster_image(plain.p, white.c_str(), 256), KAVO_E_PARAM);
    EXPECT_EQ(plain.job().size(), 104u);
}

TEST(GraphicsFileOperations, CompressedRowsWithoutRoomTakeTheHeaderBackOut)
{
    Pictures pictures;
    const WideString white = pictures.file("white.bmp", 384, 2);
    // A caller's buffer: after the 8 header bytes, 112 are free, fewer than
    // the need of 96 + 32.
    Bytes buffer(120, 0xEE);
    PrinterHelper* fixed = phelper_create_on_buffer(0x1101, buffer.data(), 120);
    ASSERT_NE(fixed, nullptr);
    EXPECT_EQ(phelper_print_raster_image(fixed, white.c_str(), 0), KAVO_E_BUFFER);
    EXPECT_EQ(fixed->length, 0u);
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 9), hex("00 00 00 00 00 00 00 00 EE"));
    phelper_destroy(fixed);

    // A growable one with 40 bytes free: 32 after the header, so it grows by
    // the need, 128.
    Helper h(0x1101);
    const Bytes queued = h.queue_leaving(40);
    ASSERT_EQ(phelper_print_raster_image(h.p, white.c_str(), 0), KAVO_OK);
    EXPECT_EQ(h.p->capacity, 256u + 128u);
    EXPECT_EQ(h.job(), join({queued, hex("1D 76 30 20 30 00 02 00 D1 00 D1 00")}));
}

TEST(GraphicsFileOperations, BitImagesTakeOneOrThreeBytesAColumn)
{
    Pictures pictures;
    auto left_column = [](uint32_t x, uint32_t) { return x == 0; };
    const WideString eight = pictures.file("2x8.bmp", 2, 8, left_column);
    const WideString nine = pictures.file("2x9.bmp", 2, 9, left_column);
    const WideString seventeen = pictures.file("2x17.bmp", 2, 17, left_column);
    struct Case {
        const WideString* path;
        uint8_t m;
        int32_t result;
        const char* bytes;
    } const cases[] = {
        {&eight, 0, KAVO_OK, "1B 2A 00 02 00 FF 00"},
        {&eight, 33, KAVO_E_PARAM, ""},
        {&nine, 1, KAVO_E_PARAM, ""},  // two bytes a column
        {&seventeen, 33, KAVO_OK, "1B 2A 21 02 00 FF FF 80 00 00 00"},
        {&seventeen, 0, KAVO_E_PARAM, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        Helper h(0x1001);
        EXPECT_EQ(phelper_print_bit_image(h.p, c.path->c_str(), c.m), c.result);
        EXPECT_EQ(h.job(), hex(c.bytes));
    }
}

// ---- FS q -------------------------------------------------------------------------

// 10 x 10 and 16 x 3 give the entries (2, 2, 32) and (2, 1, 16) and a block
// of 56 bytes.
TEST(NVBitImages, TwoImagesMakeOneBlockInTheOrderOfTheirPaths)
{
    Pictures pictures;
    const WideString first = pictures.file("10x10.bmp", 10, 10, all_black);
    const WideString second = pictures.file("16x3.bmp", 16, 3, [](uint32_t, uint32_t y) { return y == 1; });
    const kavo_wchar* paths[] = {first.c_str(), second.c_str()};
    Bytes black_columns;
    for (int x = 0; x < 10; ++x) black_columns.insert(black_columns.end(), {0xFF, 0xC0});
    Helper h(0x1001);
    ASSERT_EQ(phelper_define_nv_bit_images(h.p, paths, 2), KAVO_OK);
    EXPECT_EQ(h.job(),
              join({hex("1C 71 02 02 00 02 00"), black_columns, Bytes(12, 0), hex("02 00 01 00"), Bytes(16, 0x40)}));
}

// 2100 dots are 263 bytes down: yL 07, yH 01. GS * takes y as its low 8
// bits, 7, and then refuses the data length.
TEST(NVBitImages, AnImage2100DotsHighIs263BytesDown)
{
    Pictures pictures;
    const WideString path = pictures.file("8x2100.bmp", 8, 2100);
    const kavo_wchar* paths[] = {path.c_str()};
    Helper h(0x1001);
    ASSERT_EQ(phelper_define_nv_bit_images(h.p, paths, 1), KAVO_OK);
    EXPECT_EQ(h.job(), join({hex("1C 71 01 01 00 07 01"), Bytes(8 * 263, 0)}));
    Helper gs_star(0x1001);
    EXPECT_EQ(phelper_define_downloaded_bit_image(gs_star.p, path.c_str()), KAVO_E_PARAM);
    EXPECT_EQ(gs_star.job(), Bytes());
}

TEST(NVBitImages, CountsOutsideOneToTenAndNullPathsAreRefusedBeforeAnyFileIsRead)
{
    Pictures pictures;
    const WideString good = pictures.file("8x8.bmp", 8, 8);
    const WideString missing = pictures.missing();
    std::vector<const kavo_wchar*> goods(11, good.c_str());
    std::vector<const kavo_wchar*> missings(11, missing.c_str());
    Helper h(0x1001);
    for (int32_t count : {0, -1, 11, INT32_MIN}) {
        SCOPED_TRACE(count);
        EXPECT_EQ(phelper_define_nv_bit_images(h.p, goods.data(), count), KAVO_E_PARAM);
        EXPECT_EQ(phelper_define_nv_bit_images(h.p, missings.data(), count), KAVO_E_PARAM);
    }
    EXPECT_EQ(phelper_define_nv_bit_images(h.p, nullptr, 1), KAVO_E_PARAM);
    const kavo_wchar* with_null[] = {missing.c_str(), nullptr};
    EXPECT_EQ(phelper_define_nv_bit_images(h.p, with_null, 2), KAVO_E_PARAM);
    EXPECT_EQ(phelper_define_nv_bit_images(h.p, with_null, 1), 2);  // the null is past the count
    EXPECT_EQ(h.job(), Bytes());
    // Ten is the most.
    ASSERT_EQ(phelper_define_nv_bit_images(h.p, goods.data(), 10), KAVO_OK);
    EXPECT_EQ(h.job().size(), 3u + 10 * (4 + 8));
}

TEST(NVBitImages, TheFirstFileThatFailsEndsTheCallBeforeAnyRasterIsBuilt)
{
    Pictures pictures;
    const WideString good = pictures.file("8x8.bmp", 8, 8);
    const WideString wide_image = pictures.file("577x1.bmp", 577, 1);
    // 524289 rows are 65537 bytes down, past yL yH.
    const WideString tall = pictures.file("8x524289.bmp", 8, 524289);
    const WideString text = pictures.text_file();
    struct Case {
        const WideString* second;
        int32_t result;
    } const cases[] = {{&text, 13}, {&wide_image, KAVO_E_IMAGE_SIZE}, {&tall, KAVO_E_IMAGE_SIZE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        Helper h(0x1001);
        const Bytes queued = h.queue_leaving(10);
        const long held = alloc_live_blocks();
        const kavo_wchar* paths[] = {good.c_str(), c.second->c_str()};
        EXPECT_EQ(phelper_define_nv_bit_images(h.p, paths, 2), c.result);
        EXPECT_EQ(h.job(), queued);
        EXPECT_EQ(h.p->capacity, 256u);
        EXPECT_EQ(alloc_live_blocks(), held);
    }
}

// ---- Failures ---------------------------------------------------------------------

TEST(GraphicsFileOperations, FailuresLeaveTheJobBufferAsItWasAndKeepNoBlock)
{
    Pictures pictures;
    const WideString path = pictures.file("logo.bmp", 10, 3, logo);
    const WideString text = pictures.text_file();
    const WideString missing = pictures.missing();
    const WideString unpaired = KW("/tmp/\xD800.bmp");
    struct Case {
        const char* what;
        uint32_t model_id;
        const kavo_wchar* path;
        int32_t result;
    } const cases[] = {
        {"missing file", 0x1001, missing.c_str(), 2},
        {"no image", 0x1001, text.c_str(), 13},
        {"unpaired surrogate", 0x1001, unpaired.c_str(), 1113},
        {"null path", 0x1001, nullptr, KAVO_E_PARAM},
        {"no ESC/POS", 0x3102, path.c_str(), KAVO_E_MODEL_TYPE},
        {"catch-all model, 0 dots wide", 0xFFFFFFFF, path.c_str(), KAVO_E_IMAGE_SIZE},
    };
    for (const Case& c : cases) {
        for (const FileOperation& op : kFileOperations) {
            SCOPED_TRACE(std::string(c.what) + ": " + op.name);
            Helper h(c.model_id);
            const Bytes queued = h.queue_leaving(200);
            const long held = alloc_live_blocks();
            EXPECT_EQ(op.run(h.p, c.path), c.result);
            EXPECT_EQ(h.job(), queued);
            EXPECT_EQ(alloc_live_blocks(), held);
        }
    }

    // A caller's buffer is not grown: a command that does not fit is
    // refused by its encoder, and nothing of it stays.
    for (const FileOperation& op : kFileOperations) {
        SCOPED_TRACE(std::string("fixed buffer: ") + op.name);
        Bytes buffer(12, 0xEE);
        PrinterHelper* fixed = phelper_create_on_buffer(0x1001, buffer.data(), 12);
        ASSERT_NE(fixed, nullptr);
        EXPECT_EQ(op.run(fixed, path.c_str()), KAVO_E_BUFFER);
        EXPECT_EQ(fixed->length, 0u);
        EXPECT_EQ(buffer, Bytes(12, 0xEE));
        phelper_destroy(fixed);
    }
}

// Every allocation of the operations that allocate most, failing in turn:
// the decoder's (8) or the operation's own (KAVO_E_NO_MEMORY), the job
// buffer as it was, no block kept; with none failing, the command.
TEST(GraphicsFileOperations, EveryAllocationFailureIsCleanlyRefused)
{
    Pictures pictures;
    const WideString white = pictures.file("white.bmp", 384, 2);
    const WideString logo_path = pictures.file("logo.bmp", 10, 3, logo);
    const kavo_wchar* paths[] = {white.c_str(), logo_path.c_str()};
    struct Case {
        const char* name;
        uint32_t model_id;
        uint32_t free;  // bytes left free in the job buffer, so that the command needs a growth
        std::function<int32_t(PrinterHelper*)> run;
    } const cases[] = {
        {"compressed raster print", 0x1101, 10,
         [&](PrinterHelper* p) { return phelper_print_raster_image(p, white.c_str(), 0); }},
        {"two NV bit images", 0x1001, 10, [&](PrinterHelper* p) { return phelper_define_nv_bit_images(p, paths, 2); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        unsigned made = 0;
        for (unsigned n = 1; n < 200; ++n) {
            Helper h(c.model_id);
            const Bytes queued = h.queue_leaving(c.free);
            const long held = alloc_live_blocks();
            alloc_fail_after(n);
            const int32_t r = c.run(h.p);
            made = alloc_fail_after(0);
            if (made < n) {
                EXPECT_EQ(r, KAVO_OK);
                EXPECT_GT(h.job().size(), queued.size());
                break;
            }
            SCOPED_TRACE("allocation " + std::to_string(n) + " fails");
            EXPECT_TRUE(r == KAVO_E_NO_MEMORY || r == 8) << r;
            EXPECT_EQ(h.job(), queued);
            EXPECT_EQ(alloc_live_blocks(), held);
        }
        EXPECT_GE(made, 4u);  // at least the decodes, the raster and the growth
    }
}

}  // namespace
