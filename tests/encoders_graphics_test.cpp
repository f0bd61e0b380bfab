// Bit-image, GS ( L graphics and GS v 0 raster encoders.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <functional>
#include <iterator>
#include <vector>

#include "encoders/encoder.h"
#include "encoders/graphics.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Call = std::function<int32_t(uint32_t printer_class, uint8_t* buf, uint32_t capacity, uint32_t* length)>;

// Caller data: byte i is (i × 37 + 11) mod 256, so a shifted or cut copy shows.
Bytes pattern(size_t n)
{
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(i * 37 + 11);
    return b;
}

// Large enough for the biggest raster below (GS * 255 × 8 × 255 bytes).
const Bytes kData = pattern(600000);
const uint8_t* const D = kData.data();

Bytes first(size_t n) { return Bytes(kData.begin(), kData.begin() + static_cast<std::ptrdiff_t>(n)); }

Bytes cat(Bytes head, const Bytes& tail)
{
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

constexpr uint32_t ESCPOS = CLASS_ESCPOS;
constexpr uint32_t model_class(uint32_t model) { return (model << 16) | CLASS_ESCPOS; }

#define CALL(expr) [](uint32_t pc, uint8_t* buf, uint32_t cap, uint32_t* len) { return expr; }

struct Case {
    const char* name;
    uint32_t printer_class;
    Call call;
    uint64_t room;   // free bytes the command asks for
    int32_t result;  // with exactly that room
    Bytes bytes;     // what it appends on success
};

const int32_t OK = KAVO_OK;
const int32_t PARAM = KAVO_E_PARAM;

const std::vector<Case>& cases()
{
    static const std::vector<Case> table = {
        // ESC *: k data bytes, n for the 8-dot modes, 3 × n for the 24-dot modes; room k + 5.
        {"ESC * m33 n2 6 bytes", ESCPOS, CALL(encode_bit_image(pc, 33, 2, D, 6, buf, cap, len)), 11, OK,
         cat({0x1B, 0x2A, 0x21, 0x02, 0x00}, first(6))},
        {"ESC * m33 n2 12 bytes", ESCPOS, CALL(encode_bit_image(pc, 33, 2, D, 12, buf, cap, len)), 17, PARAM, {}},
        {"ESC * m33 n2 no data", ESCPOS, CALL(encode_bit_image(pc, 33, 2, nullptr, 0, buf, cap, len)), 5, OK,
         {0x1B, 0x2A, 0x21, 0x02, 0x00}},
        {"ESC * null data keeps the count's room", ESCPOS,
         CALL(encode_bit_image(pc, 33, 2, nullptr, 6, buf, cap, len)), 11, OK, {0x1B, 0x2A, 0x21, 0x02, 0x00}},
        {"ESC * zero data bytes", ESCPOS, CALL(encode_bit_image(pc, 0, 9, D, 0, buf, cap, len)), 5, OK,
         {0x1B, 0x2A, 0x00, 0x09, 0x00}},
        {"ESC * m0 n1", ESCPOS, CALL(encode_bit_image(pc, 0, 1, D, 1, buf, cap, len)), 6, OK,
         cat({0x1B, 0x2A, 0x00, 0x01, 0x00}, first(1))},
        {"ESC * m1 n2047", ESCPOS, CALL(encode_bit_image(pc, 1, 2047, D, 2047, buf, cap, len)), 2052, OK,
         cat({0x1B, 0x2A, 0x01, 0xFF, 0x07}, first(2047))},
        {"ESC * m32 n1", ESCPOS, CALL(encode_bit_image(pc, 32, 1, D, 3, buf, cap, len)), 8, OK,
         cat({0x1B, 0x2A, 0x20, 0x01, 0x00}, first(3))},
        {"ESC * m32 one byte a column", ESCPOS, CALL(encode_bit_image(pc, 32, 1, D, 1, buf, cap, len)), 6, PARAM, {}},
        {"ESC * m0 three bytes a column", ESCPOS, CALL(encode_bit_image(pc, 0, 2, D, 6, buf, cap, len)), 11, PARAM,
         {}},
        {"ESC * n0", ESCPOS, CALL(encode_bit_image(pc, 0, 0, nullptr, 0, buf, cap, len)), 5, PARAM, {}},
        {"ESC * n2048", ESCPOS, CALL(encode_bit_image(pc, 0, 2048, nullptr, 0, buf, cap, len)), 5, PARAM, {}},
        {"ESC * n-1", ESCPOS, CALL(encode_bit_image(pc, 0, -1, nullptr, 0, buf, cap, len)), 5, PARAM, {}},
        {"ESC * m2", ESCPOS, CALL(encode_bit_image(pc, 2, 1, nullptr, 0, buf, cap, len)), 5, PARAM, {}},
        {"ESC * m31", ESCPOS, CALL(encode_bit_image(pc, 31, 1, nullptr, 0, buf, cap, len)), 5, PARAM, {}},
        {"ESC * m34", ESCPOS, CALL(encode_bit_image(pc, 34, 1, nullptr, 0, buf, cap, len)), 5, PARAM, {}},

        // FS p n m.
        {"FS p n1 m0", ESCPOS, CALL(encode_print_nv_bit_image(pc, 1, 0, buf, cap, len)), 4, OK,
         {0x1C, 0x70, 0x01, 0x00}},
        {"FS p n7 m3", ESCPOS, CALL(encode_print_nv_bit_image(pc, 7, 3, buf, cap, len)), 4, OK,
         {0x1C, 0x70, 0x07, 0x03}},
        {"FS p n1 m48", ESCPOS, CALL(encode_print_nv_bit_image(pc, 1, 48, buf, cap, len)), 4, OK,
         {0x1C, 0x70, 0x01, 0x30}},
        {"FS p n255 m51", ESCPOS, CALL(encode_print_nv_bit_image(pc, 255, 51, buf, cap, len)), 4, OK,
         {0x1C, 0x70, 0xFF, 0x33}},
        {"FS p n0", ESCPOS, CALL(encode_print_nv_bit_image(pc, 0, 0, buf, cap, len)), 4, PARAM, {}},
        {"FS p m4", ESCPOS, CALL(encode_print_nv_bit_image(pc, 1, 4, buf, cap, len)), 4, PARAM, {}},
        {"FS p m47", ESCPOS, CALL(encode_print_nv_bit_image(pc, 1, 47, buf, cap, len)), 4, PARAM, {}},
        {"FS p m52", ESCPOS, CALL(encode_print_nv_bit_image(pc, 1, 52, buf, cap, len)), 4, PARAM, {}},

        // FS q n block: the block goes out unchanged; room k + 3.
        {"FS q n1", ESCPOS, CALL(encode_define_nv_bit_images(pc, 1, D, 12, buf, cap, len)), 15, OK,
         cat({0x1C, 0x71, 0x01}, first(12))},
        {"FS q n255", ESCPOS, CALL(encode_define_nv_bit_images(pc, 255, D, 4, buf, cap, len)), 7, OK,
         cat({0x1C, 0x71, 0xFF}, first(4))},
        {"FS q n0", ESCPOS, CALL(encode_define_nv_bit_images(pc, 0, D, 12, buf, cap, len)), 15, PARAM, {}},
        {"FS q null block with a count", ESCPOS,
         CALL(encode_define_nv_bit_images(pc, 1, nullptr, 12, buf, cap, len)), 15, PARAM, {}},

        // GS * x y: x × 8 × y data bytes; room k + 4.
        {"GS * x2 y3", ESCPOS, CALL(encode_define_downloaded_bit_image(pc, 2, 3, D, 48, buf, cap, len)), 52, OK,
         cat({0x1D, 0x2A, 0x02, 0x03}, first(48))},
        {"GS * x2 y3 47 bytes", ESCPOS, CALL(encode_define_downloaded_bit_image(pc, 2, 3, D, 47, buf, cap, len)), 51,
         PARAM, {}},
        {"GS * x2 y3 49 bytes", ESCPOS, CALL(encode_define_downloaded_bit_image(pc, 2, 3, D, 49, buf, cap, len)), 53,
         PARAM, {}},
        {"GS * x0", ESCPOS, CALL(encode_define_downloaded_bit_image(pc, 0, 3, D, 0, buf, cap, len)), 4, PARAM, {}},
        {"GS * y0", ESCPOS, CALL(encode_define_downloaded_bit_image(pc, 2, 0, D, 0, buf, cap, len)), 4, PARAM, {}},
        {"GS * null data", ESCPOS, CALL(encode_define_downloaded_bit_image(pc, 1, 1, nullptr, 8, buf, cap, len)), 12,
         PARAM, {}},
        {"GS * x255 y255", ESCPOS, CALL(encode_define_downloaded_bit_image(pc, 255, 255, D, 520200, buf, cap, len)),
         520204, OK, cat({0x1D, 0x2A, 0xFF, 0xFF}, first(520200))},

        // GS / m.
        {"GS / m0", ESCPOS, CALL(encode_print_downloaded_bit_image(pc, 0, buf, cap, len)), 3, OK, {0x1D, 0x2F, 0x00}},
        {"GS / m3", ESCPOS, CALL(encode_print_downloaded_bit_image(pc, 3, buf, cap, len)), 3, OK, {0x1D, 0x2F, 0x03}},
        {"GS / m48", ESCPOS, CALL(encode_print_downloaded_bit_image(pc, 48, buf, cap, len)), 3, OK,
         {0x1D, 0x2F, 0x30}},
        {"GS / m51", ESCPOS, CALL(encode_print_downloaded_bit_image(pc, 51, buf, cap, len)), 3, OK,
         {0x1D, 0x2F, 0x33}},
        {"GS / m4", ESCPOS, CALL(encode_print_downloaded_bit_image(pc, 4, buf, cap, len)), 3, PARAM, {}},
        {"GS / m47", ESCPOS, CALL(encode_print_downloaded_bit_image(pc, 47, buf, cap, len)), 3, PARAM, {}},
        {"GS / m52", ESCPOS, CALL(encode_print_downloaded_bit_image(pc, 52, buf, cap, len)), 3, PARAM, {}},
        {"GS / m255", ESCPOS, CALL(encode_print_downloaded_bit_image(pc, 255, buf, cap, len)), 3, PARAM, {}},

        // GS ( L functions of fixed size.
        {"fn48", ESCPOS, CALL(encode_request_nv_graphics_capacity(pc, buf, cap, len)), 7, OK,
         {0x1D, 0x28, 0x4C, 0x02, 0x00, 0x30, 0x30}},
        {"fn49 x50", ESCPOS, CALL(encode_graphics_dot_density(pc, 50, buf, cap, len)), 9, OK,
         {0x1D, 0x28, 0x4C, 0x04, 0x00, 0x30, 0x31, 0x32, 0x32}},
        {"fn49 x51", ESCPOS, CALL(encode_graphics_dot_density(pc, 51, buf, cap, len)), 9, OK,
         {0x1D, 0x28, 0x4C, 0x04, 0x00, 0x30, 0x31, 0x33, 0x33}},
        {"fn49 x49", ESCPOS, CALL(encode_graphics_dot_density(pc, 49, buf, cap, len)), 9, PARAM, {}},
        {"fn49 x52", ESCPOS, CALL(encode_graphics_dot_density(pc, 52, buf, cap, len)), 9, PARAM, {}},
        {"fn50", ESCPOS, CALL(encode_print_buffered_graphics(pc, buf, cap, len)), 7, OK,
         {0x1D, 0x28, 0x4C, 0x02, 0x00, 0x30, 0x32}},
        {"fn51", ESCPOS, CALL(encode_request_nv_graphics_remaining(pc, buf, cap, len)), 7, OK,
         {0x1D, 0x28, 0x4C, 0x02, 0x00, 0x30, 0x33}},
        {"fn52", ESCPOS, CALL(encode_request_download_graphics_remaining(pc, buf, cap, len)), 7, OK,
         {0x1D, 0x28, 0x4C, 0x02, 0x00, 0x30, 0x34}},
        {"fn64", ESCPOS, CALL(encode_request_nv_graphics_key_codes(pc, buf, cap, len)), 9, OK,
         {0x1D, 0x28, 0x4C, 0x04, 0x00, 0x30, 0x40, 0x4B, 0x43}},
        {"fn65", ESCPOS, CALL(encode_delete_all_nv_graphics(pc, buf, cap, len)), 10, OK,
         {0x1D, 0x28, 0x4C, 0x05, 0x00, 0x30, 0x41, 0x43, 0x4C, 0x52}},
        {"fn66 kc 32 126", ESCPOS, CALL(encode_delete_nv_graphics(pc, 32, 126, buf, cap, len)), 9, OK,
         {0x1D, 0x28, 0x4C, 0x04, 0x00, 0x30, 0x42, 0x20, 0x7E}},
        {"fn66 kc1 31", ESCPOS, CALL(encode_delete_nv_graphics(pc, 31, 65, buf, cap, len)), 9, PARAM, {}},
        {"fn66 kc2 127", ESCPOS, CALL(encode_delete_nv_graphics(pc, 65, 127, buf, cap, len)), 9, PARAM, {}},
        {"fn69 scales unchecked", ESCPOS, CALL(encode_print_nv_graphics(pc, 32, 126, 0, 255, buf, cap, len)), 11, OK,
         {0x1D, 0x28, 0x4C, 0x06, 0x00, 0x30, 0x45, 0x20, 0x7E, 0x00, 0xFF}},
        {"fn69 kc1 31", ESCPOS, CALL(encode_print_nv_graphics(pc, 31, 32, 1, 1, buf, cap, len)), 11, PARAM, {}},
        {"fn69 kc2 127", ESCPOS, CALL(encode_print_nv_graphics(pc, 32, 127, 1, 1, buf, cap, len)), 11, PARAM, {}},
        {"fn80", ESCPOS, CALL(encode_request_download_graphics_key_codes(pc, buf, cap, len)), 9, OK,
         {0x1D, 0x28, 0x4C, 0x04, 0x00, 0x30, 0x50, 0x4B, 0x43}},
        {"fn81", ESCPOS, CALL(encode_delete_all_download_graphics(pc, buf, cap, len)), 10, OK,
         {0x1D, 0x28, 0x4C, 0x05, 0x00, 0x30, 0x51, 0x43, 0x4C, 0x52}},
        {"fn82 kc 126 32", ESCPOS, CALL(encode_delete_download_graphics(pc, 126, 32, buf, cap, len)), 9, OK,
         {0x1D, 0x28, 0x4C, 0x04, 0x00, 0x30, 0x52, 0x7E, 0x20}},
        {"fn82 kc1 127", ESCPOS, CALL(encode_delete_download_graphics(pc, 127, 32, buf, cap, len)), 9, PARAM, {}},
        {"fn82 kc2 31", ESCPOS, CALL(encode_delete_download_graphics(pc, 32, 31, buf, cap, len)), 9, PARAM, {}},
        {"fn85", ESCPOS, CALL(encode_print_download_graphics(pc, 'A', 'B', 255, 0, buf, cap, len)), 11, OK,
         {0x1D, 0x28, 0x4C, 0x06, 0x00, 0x30, 0x55, 0x41, 0x42, 0xFF, 0x00}},
        {"fn85 kc1 128", ESCPOS, CALL(encode_print_download_graphics(pc, 128, 'B', 1, 1, buf, cap, len)), 11, PARAM,
         {}},

        // Define graphics: p = k + 11; room 16 + k, or 18 + k in the long form.
        {"fn67 x9 y2", ESCPOS, CALL(encode_define_nv_graphics_raster(pc, 32, 126, 9, 2, D, 4, buf, cap, len)), 20, OK,
         cat({0x1D, 0x28, 0x4C, 0x0F, 0x00, 0x30, 0x43, 0x30, 0x20, 0x7E, 0x01, 0x09, 0x00, 0x02, 0x00, 0x31},
             first(4))},
        {"fn67 x9 y2 3 bytes", ESCPOS, CALL(encode_define_nv_graphics_raster(pc, 'A', 'B', 9, 2, D, 3, buf, cap, len)),
         19, PARAM, {}},
        {"fn67 x9 y2 5 bytes", ESCPOS, CALL(encode_define_nv_graphics_raster(pc, 'A', 'B', 9, 2, D, 5, buf, cap, len)),
         21, PARAM, {}},
        {"fn68 x9 y2", ESCPOS, CALL(encode_define_nv_graphics_column(pc, 'A', 'B', 9, 2, D, 9, buf, cap, len)), 25, OK,
         cat({0x1D, 0x28, 0x4C, 0x14, 0x00, 0x30, 0x44, 0x30, 0x41, 0x42, 0x01, 0x09, 0x00, 0x02, 0x00, 0x31},
             first(9))},
        {"fn68 with the row length", ESCPOS,
         CALL(encode_define_nv_graphics_column(pc, 'A', 'B', 9, 2, D, 4, buf, cap, len)), 20, PARAM, {}},
        {"fn83 x1 y1", ESCPOS, CALL(encode_define_download_graphics_raster(pc, 'A', 'B', 1, 1, D, 1, buf, cap, len)),
         17, OK,
         cat({0x1D, 0x28, 0x4C, 0x0C, 0x00, 0x30, 0x53, 0x30, 0x41, 0x42, 0x01, 0x01, 0x00, 0x01, 0x00, 0x31},
             first(1))},
        {"fn84 x1 y9", ESCPOS, CALL(encode_define_download_graphics_column(pc, 'A', 'B', 1, 9, D, 2, buf, cap, len)),
         18, OK,
         cat({0x1D, 0x28, 0x4C, 0x0D, 0x00, 0x30, 0x54, 0x30, 0x41, 0x42, 0x01, 0x01, 0x00, 0x09, 0x00, 0x31},
             first(2))},
        {"fn84 with the row length", ESCPOS,
         CALL(encode_define_download_graphics_column(pc, 'A', 'B', 9, 2, D, 4, buf, cap, len)), 20, PARAM, {}},
        {"fn67 x8192 y63 short form", ESCPOS,
         CALL(encode_define_nv_graphics_raster(pc, 'K', '1', 8192, 63, D, 64512, buf, cap, len)), 64528, OK,
         cat({0x1D, 0x28, 0x4C, 0x0B, 0xFC, 0x30, 0x43, 0x30, 0x4B, 0x31, 0x01, 0x00, 0x20, 0x3F, 0x00, 0x31},
             first(64512))},
        {"fn67 x8192 y64 long form", ESCPOS,
         CALL(encode_define_nv_graphics_raster(pc, 'K', '1', 8192, 64, D, 65536, buf, cap, len)), 65554, OK,
         cat({0x1D, 0x38, 0x4C, 0x0B, 0x00, 0x01, 0x00, 0x30, 0x43, 0x30, 0x4B, 0x31, 0x01, 0x00, 0x20, 0x40, 0x00,
              0x31},
             first(65536))},
        // p 65535 is the last of the short form: its room is 5 + p, not 7 + p.
        {"fn67 p 65535 short form", ESCPOS,
         CALL(encode_define_nv_graphics_raster(pc, 'A', 'B', 1, 1, D, 65524, buf, cap, len)), 65540, PARAM, {}},
        {"fn83 y2304", ESCPOS,
         CALL(encode_define_download_graphics_raster(pc, 32, 32, 1, 2304, D, 2304, buf, cap, len)), 2320, OK,
         cat({0x1D, 0x28, 0x4C, 0x0B, 0x09, 0x30, 0x53, 0x30, 0x20, 0x20, 0x01, 0x01, 0x00, 0x00, 0x09, 0x31},
             first(2304))},
        {"fn67 y2305", ESCPOS, CALL(encode_define_nv_graphics_raster(pc, 'A', 'B', 1, 2305, D, 2305, buf, cap, len)),
         2321, PARAM, {}},
        {"fn67 x8193", ESCPOS, CALL(encode_define_nv_graphics_raster(pc, 'A', 'B', 8193, 1, D, 1025, buf, cap, len)),
         1041, PARAM, {}},
        {"fn67 x0", ESCPOS, CALL(encode_define_nv_graphics_raster(pc, 'A', 'B', 0, 1, D, 0, buf, cap, len)), 16, PARAM,
         {}},
        {"fn67 y0", ESCPOS, CALL(encode_define_nv_graphics_raster(pc, 'A', 'B', 1, 0, D, 0, buf, cap, len)), 16, PARAM,
         {}},
        {"fn67 x-8", ESCPOS, CALL(encode_define_nv_graphics_raster(pc, 'A', 'B', -8, -8, D, 1, buf, cap, len)), 17,
         PARAM, {}},
        {"fn67 kc1 31", ESCPOS, CALL(encode_define_nv_graphics_raster(pc, 31, 'B', 1, 1, D, 1, buf, cap, len)), 17,
         PARAM, {}},
        {"fn83 kc2 127", ESCPOS, CALL(encode_define_download_graphics_raster(pc, 'A', 127, 1, 1, D, 1, buf, cap, len)),
         17, PARAM, {}},
        {"fn67 null data", ESCPOS,
         CALL(encode_define_nv_graphics_raster(pc, 'A', 'B', 9, 2, nullptr, 4, buf, cap, len)), 20, PARAM, {}},

        // Store graphics in the print buffer: p = k + 10; room 15 + k, or 17 + k in the long form.
        {"fn112 x9 y2", ESCPOS, CALL(encode_store_buffered_graphics_raster(pc, 1, 1, 9, 2, D, 4, buf, cap, len)), 19,
         OK, cat({0x1D, 0x28, 0x4C, 0x0E, 0x00, 0x30, 0x70, 0x30, 0x01, 0x01, 0x31, 0x09, 0x00, 0x02, 0x00}, first(4))},
        {"fn113 x9 y2", ESCPOS, CALL(encode_store_buffered_graphics_column(pc, 2, 2, 9, 2, D, 9, buf, cap, len)), 24,
         OK, cat({0x1D, 0x28, 0x4C, 0x13, 0x00, 0x30, 0x71, 0x30, 0x02, 0x02, 0x31, 0x09, 0x00, 0x02, 0x00}, first(9))},
        {"fn113 with the row length", ESCPOS,
         CALL(encode_store_buffered_graphics_column(pc, 1, 1, 9, 2, D, 4, buf, cap, len)), 19, PARAM, {}},
        {"fn112 x2047 y255 short form", ESCPOS,
         CALL(encode_store_buffered_graphics_raster(pc, 1, 1, 2047, 255, D, 65280, buf, cap, len)), 65295, OK,
         cat({0x1D, 0x28, 0x4C, 0x0A, 0xFF, 0x30, 0x70, 0x30, 0x01, 0x01, 0x31, 0xFF, 0x07, 0xFF, 0x00},
             first(65280))},
        {"fn112 x2047 y256 long form", ESCPOS,
         CALL(encode_store_buffered_graphics_raster(pc, 1, 1, 2047, 256, D, 65536, buf, cap, len)), 65553, OK,
         cat({0x1D, 0x38, 0x4C, 0x0A, 0x00, 0x01, 0x00, 0x30, 0x70, 0x30, 0x01, 0x01, 0x31, 0xFF, 0x07, 0x00, 0x01},
             first(65536))},
        {"fn112 p 65536 long form", ESCPOS,
         CALL(encode_store_buffered_graphics_raster(pc, 1, 1, 536, 978, D, 65526, buf, cap, len)), 65543, OK,
         cat({0x1D, 0x38, 0x4C, 0x00, 0x00, 0x01, 0x00, 0x30, 0x70, 0x30, 0x01, 0x01, 0x31, 0x18, 0x02, 0xD2, 0x03},
             first(65526))},
        {"fn113 p 65535 short form", ESCPOS,
         CALL(encode_store_buffered_graphics_column(pc, 1, 1, 1, 1, D, 65525, buf, cap, len)), 65540, PARAM, {}},
        {"fn112 by1 y832", ESCPOS,
         CALL(encode_store_buffered_graphics_raster(pc, 1, 1, 8, 832, D, 832, buf, cap, len)), 847, OK,
         cat({0x1D, 0x28, 0x4C, 0x4A, 0x03, 0x30, 0x70, 0x30, 0x01, 0x01, 0x31, 0x08, 0x00, 0x40, 0x03}, first(832))},
        {"fn112 by2 y832", ESCPOS,
         CALL(encode_store_buffered_graphics_raster(pc, 1, 2, 8, 832, D, 832, buf, cap, len)), 847, PARAM, {}},
        {"fn112 by2 y831", ESCPOS,
         CALL(encode_store_buffered_graphics_raster(pc, 1, 2, 8, 831, D, 831, buf, cap, len)), 846, OK,
         cat({0x1D, 0x28, 0x4C, 0x49, 0x03, 0x30, 0x70, 0x30, 0x01, 0x02, 0x31, 0x08, 0x00, 0x3F, 0x03}, first(831))},
        {"fn112 by1 y1662", ESCPOS,
         CALL(encode_store_buffered_graphics_raster(pc, 1, 1, 8, 1662, D, 1662, buf, cap, len)), 1677, OK,
         cat({0x1D, 0x28, 0x4C, 0x88, 0x06, 0x30, 0x70, 0x30, 0x01, 0x01, 0x31, 0x08, 0x00, 0x7E, 0x06},
             first(1662))},
        {"fn112 by1 y1663", ESCPOS,
         CALL(encode_store_buffered_graphics_raster(pc, 1, 1, 8, 1663, D, 1663, buf, cap, len)), 1678, PARAM, {}},
        {"fn112 bx0", ESCPOS, CALL(encode_store_buffered_graphics_raster(pc, 0, 1, 1, 1, D, 1, buf, cap, len)), 16,
         PARAM, {}},
        {"fn112 bx3", ESCPOS, CALL(encode_store_buffered_graphics_raster(pc, 3, 1, 1, 1, D, 1, buf, cap, len)), 16,
         PARAM, {}},
        {"fn112 by0", ESCPOS, CALL(encode_store_buffered_graphics_raster(pc, 1, 0, 1, 1, D, 1, buf, cap, len)), 16,
         PARAM, {}},
        {"fn112 by3", ESCPOS, CALL(encode_store_buffered_graphics_raster(pc, 1, 3, 1, 1, D, 1, buf, cap, len)), 16,
         PARAM, {}},
        {"fn112 x2048", ESCPOS, CALL(encode_store_buffered_graphics_raster(pc, 1, 1, 2048, 1, D, 256, buf, cap, len)),
         271, PARAM, {}},
        {"fn112 x0", ESCPOS, CALL(encode_store_buffered_graphics_raster(pc, 1, 1, 0, 1, D, 0, buf, cap, len)), 15,
         PARAM, {}},
        {"fn112 null data", ESCPOS,
         CALL(encode_store_buffered_graphics_raster(pc, 1, 1, 9, 2, nullptr, 4, buf, cap, len)), 19, PARAM, {}},

        // GS v 0: x bytes a row, y rows, exactly x × y data bytes; room x × y + 8.
        {"GS v 0 m0 x1 y1", ESCPOS, CALL(encode_raster_image(pc, 0, 1, 1, D, 1, buf, cap, len)), 9, OK,
         cat({0x1D, 0x76, 0x30, 0x00, 0x01, 0x00, 0x01, 0x00}, first(1))},
        {"GS v 0 m51 x2 y2", ESCPOS, CALL(encode_raster_image(pc, 51, 2, 2, D, 4, buf, cap, len)), 12, OK,
         cat({0x1D, 0x76, 0x30, 0x33, 0x02, 0x00, 0x02, 0x00}, first(4))},
        {"GS v 0 m48 x3 y1", ESCPOS, CALL(encode_raster_image(pc, 48, 3, 1, D, 3, buf, cap, len)), 11, OK,
         cat({0x1D, 0x76, 0x30, 0x30, 0x03, 0x00, 0x01, 0x00}, first(3))},
        {"GS v 0 x128 y2303", ESCPOS, CALL(encode_raster_image(pc, 1, 128, 2303, D, 294784, buf, cap, len)), 294792,
         OK, cat({0x1D, 0x76, 0x30, 0x01, 0x80, 0x00, 0xFF, 0x08}, first(294784))},
        {"GS v 0 x129", ESCPOS, CALL(encode_raster_image(pc, 0, 129, 1, D, 129, buf, cap, len)), 137, PARAM, {}},
        {"GS v 0 y2304", ESCPOS, CALL(encode_raster_image(pc, 0, 1, 2304, D, 2304, buf, cap, len)), 2312, PARAM, {}},
        {"GS v 0 x0", ESCPOS, CALL(encode_raster_image(pc, 0, 0, 1, D, 0, buf, cap, len)), 8, PARAM, {}},
        {"GS v 0 y0", ESCPOS, CALL(encode_raster_image(pc, 0, 1, 0, D, 0, buf, cap, len)), 8, PARAM, {}},
        {"GS v 0 m4", ESCPOS, CALL(encode_raster_image(pc, 4, 1, 1, D, 1, buf, cap, len)), 9, PARAM, {}},
        {"GS v 0 m47", ESCPOS, CALL(encode_raster_image(pc, 47, 1, 1, D, 1, buf, cap, len)), 9, PARAM, {}},
        {"GS v 0 m52", ESCPOS, CALL(encode_raster_image(pc, 52, 1, 1, D, 1, buf, cap, len)), 9, PARAM, {}},
        {"GS v 0 m-1", ESCPOS, CALL(encode_raster_image(pc, -1, 1, 1, D, 1, buf, cap, len)), 9, PARAM, {}},
        {"GS v 0 m256 (low byte 0)", ESCPOS, CALL(encode_raster_image(pc, 256, 1, 1, D, 1, buf, cap, len)), 9, PARAM,
         {}},
        {"GS v 0 one data byte short", ESCPOS, CALL(encode_raster_image(pc, 0, 2, 2, D, 3, buf, cap, len)), 12, PARAM,
         {}},
        {"GS v 0 one data byte over", ESCPOS, CALL(encode_raster_image(pc, 0, 2, 2, D, 5, buf, cap, len)), 12, PARAM,
         {}},
        {"GS v 0 null data", ESCPOS, CALL(encode_raster_image(pc, 0, 1, 1, nullptr, 1, buf, cap, len)), 9, PARAM, {}},
        {"GS v 0 negative width", ESCPOS, CALL(encode_raster_image(pc, 0, -1, 5, D, 0, buf, cap, len)), 8, PARAM, {}},
        {"GS v 0 negative product past 32 bits", ESCPOS,
         CALL(encode_raster_image(pc, 0, -65536, 65536, D, 0, buf, cap, len)), 8, PARAM, {}},
        {"GS v 0 both negative", ESCPOS, CALL(encode_raster_image(pc, 0, -1, -1, D, 1, buf, cap, len)), 9, PARAM, {}},

        // Raster header alone; m is not tested. Models 0x1955 and 0x1956 take GS W and ESC * b.
        {"header m255", ESCPOS, CALL(encode_raster_header(pc, 255, 72, 100, buf, cap, len)), 8, OK,
         {0x1D, 0x76, 0x30, 0xFF, 0x48, 0x00, 0x64, 0x00}},
        {"header compressed m32", ESCPOS, CALL(encode_raster_header(pc, 32, 128, 2303, buf, cap, len)), 8, OK,
         {0x1D, 0x76, 0x30, 0x20, 0x80, 0x00, 0xFF, 0x08}},
        {"header model 0x1955", model_class(0x1955), CALL(encode_raster_header(pc, 0, 72, 100, buf, cap, len)), 9, OK,
         {0x1D, 0x57, 0x40, 0x02, 0x1B, 0x2A, 0x62, 0x64, 0x00}},
        {"header model 0x1956", model_class(0x1956), CALL(encode_raster_header(pc, 0, 128, 2303, buf, cap, len)), 9,
         OK, {0x1D, 0x57, 0x00, 0x04, 0x1B, 0x2A, 0x62, 0xFF, 0x08}},
        {"header model 0x1956 x1 y1", model_class(0x1956) | CLASS_LABEL,
         CALL(encode_raster_header(pc, 7, 1, 1, buf, cap, len)), 9, OK,
         {0x1D, 0x57, 0x08, 0x00, 0x1B, 0x2A, 0x62, 0x01, 0x00}},
        {"header model 0x1954", model_class(0x1954), CALL(encode_raster_header(pc, 5, 1, 1, buf, cap, len)), 8, OK,
         {0x1D, 0x76, 0x30, 0x05, 0x01, 0x00, 0x01, 0x00}},
        {"header model 0x1957", model_class(0x1957), CALL(encode_raster_header(pc, 5, 1, 1, buf, cap, len)), 8, OK,
         {0x1D, 0x76, 0x30, 0x05, 0x01, 0x00, 0x01, 0x00}},
        {"header x129", ESCPOS, CALL(encode_raster_header(pc, 0, 129, 1, buf, cap, len)), 8, PARAM, {}},
        {"header x0", ESCPOS, CALL(encode_raster_header(pc, 0, 0, 1, buf, cap, len)), 8, PARAM, {}},
        {"header y0", ESCPOS, CALL(encode_raster_header(pc, 0, 1, 0, buf, cap, len)), 8, PARAM, {}},
        {"header y2304", ESCPOS, CALL(encode_raster_header(pc, 0, 1, 2304, buf, cap, len)), 8, PARAM, {}},
        {"header model 0x1955 x129", model_class(0x1955), CALL(encode_raster_header(pc, 0, 129, 1, buf, cap, len)), 9,
         PARAM, {}},
        {"header model 0x1955 y2304", model_class(0x1955),
         CALL(encode_raster_header(pc, 0, 1, 2304, buf, cap, len)), 9, PARAM, {}},
    };
    return table;
}

constexpr uint8_t kFill = 0xEE;
constexpr uint32_t kPrefix = 3;  // bytes already used, so the command must land behind them

// Runs a case with `free_room` bytes free behind kPrefix used ones; returns
// the result and checks that a failure leaves everything as it was.
int32_t run(const Case& c, uint32_t printer_class, uint64_t free_room, Bytes* written)
{
    Bytes buf(kPrefix + free_room + 4, kFill);
    uint32_t length = kPrefix;
    const uint32_t capacity = static_cast<uint32_t>(kPrefix + free_room);
    int32_t r = c.call(printer_class, buf.data(), capacity, &length);
    if (r != KAVO_OK) {
        EXPECT_EQ(length, kPrefix);
        EXPECT_TRUE(std::all_of(buf.begin(), buf.end(), [](uint8_t b) { return b == kFill; }))
            << "a failed call wrote into the buffer";
        return r;
    }
    EXPECT_TRUE(std::all_of(buf.begin(), buf.begin() + kPrefix, [](uint8_t b) { return b == kFill; }));
    EXPECT_LE(length, capacity);
    EXPECT_TRUE(std::all_of(buf.begin() + length, buf.end(), [](uint8_t b) { return b == kFill; }))
        << "bytes written past the command";
    written->assign(buf.begin() + kPrefix, buf.begin() + length);
    return r;
}

TEST(GraphicsEncoders, ExactRoomGivesTheCommandOrTheParameterError)
{
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        Bytes written;
        ASSERT_EQ(run(c, c.printer_class, c.room, &written), c.result);
        if (c.result != KAVO_OK) continue;
        EXPECT_EQ(written.size(), c.bytes.size());
        EXPECT_TRUE(written == c.bytes) << "first bytes differ or data not copied unchanged";
    }
}

TEST(GraphicsEncoders, OneByteShortIsBufferErrorBeforeParameters)
{
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        Bytes written;
        EXPECT_EQ(run(c, c.printer_class, c.room - 1, &written), KAVO_E_BUFFER);
    }
}

TEST(GraphicsEncoders, CommandSetGateComesFirst)
{
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.call(0, nullptr, 0, nullptr), KAVO_E_MODEL_TYPE);
        // Every other flag and the same model id, without the ESC/POS bit.
        Bytes written;
        EXPECT_EQ(run(c, (c.printer_class | 0xFFFF) & ~CLASS_ESCPOS, c.room + 16, &written), KAVO_E_MODEL_TYPE);
    }
}

TEST(GraphicsEncoders, UnusableBufferIsBufferError)
{
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        uint32_t length = 0;
        EXPECT_EQ(c.call(c.printer_class, nullptr, 0xFFFFFFFF, &length), KAVO_E_BUFFER);
        EXPECT_EQ(length, 0u);

        uint8_t buf[16] = {};
        EXPECT_EQ(c.call(c.printer_class, buf, sizeof buf, nullptr), KAVO_E_BUFFER);
        length = sizeof buf + 1;
        EXPECT_EQ(c.call(c.printer_class, buf, sizeof buf, &length), KAVO_E_BUFFER);
        EXPECT_EQ(length, sizeof buf + 1);
    }
}

// Sizes from huge counts are computed in 64 bits: were they computed in 32,
// these would wrap to a few bytes, pass the room check and then be refused as
// parameters or written from a short raster.
TEST(GraphicsEncoders, HugeCountsFailTheRoomCheck)
{
    struct Huge {
        const char* name;
        Call call;
    };
    const Huge table[] = {
        {"GS v 0 x × y is 2^32", CALL(encode_raster_image(pc, 0, 65536, 65536, D, 0, buf, cap, len))},
        {"GS v 0 x × y past int32", CALL(encode_raster_image(pc, 0, 46341, 46341, D, 0, buf, cap, len))},
        {"GS v 0 INT32_MIN × -1", CALL(encode_raster_image(pc, 0, INT32_MIN, -1, D, 0, buf, cap, len))},
        {"GS v 0 y INT32_MAX", CALL(encode_raster_image(pc, 0, 128, INT32_MAX, D, 0, buf, cap, len))},
        {"fn67 k + 18 past 2^32", CALL(encode_define_nv_graphics_raster(pc, 'A', 'B', 1, 1, D, 0xFFFFFFF0u, buf, cap,
                                                                      len))},
        {"fn67 k + 11 is 2^32", CALL(encode_define_nv_graphics_raster(pc, 'A', 'B', 1, 1, D, 0xFFFFFFF5u, buf, cap,
                                                                      len))},
        {"fn84 k max", CALL(encode_define_download_graphics_column(pc, 'A', 'B', 1, 1, D, UINT32_MAX, buf, cap, len))},
        {"fn112 k + 15 is 2^32", CALL(encode_store_buffered_graphics_raster(pc, 1, 1, 1, 1, D, 0xFFFFFFF1u, buf, cap,
                                                                            len))},
        {"fn113 k + 10 is 2^32", CALL(encode_store_buffered_graphics_column(pc, 1, 1, 1, 1, D, 0xFFFFFFF6u, buf, cap,
                                                                            len))},
        {"ESC * k + 5 is 2^32", CALL(encode_bit_image(pc, 0, 1, nullptr, 0xFFFFFFFBu, buf, cap, len))},
        {"FS q k + 3 is 2^32", CALL(encode_define_nv_bit_images(pc, 1, D, 0xFFFFFFFDu, buf, cap, len))},
        {"GS * k + 4 is 2^32", CALL(encode_define_downloaded_bit_image(pc, 1, 1, D, 0xFFFFFFFCu, buf, cap, len))},
    };
    for (const Huge& h : table) {
        SCOPED_TRACE(h.name);
        uint8_t buf[64];
        std::fill(std::begin(buf), std::end(buf), kFill);
        uint32_t length = 0;
        EXPECT_EQ(h.call(CLASS_ESCPOS, buf, sizeof buf, &length), KAVO_E_BUFFER);
        EXPECT_EQ(length, 0u);
        EXPECT_TRUE(std::all_of(std::begin(buf), std::end(buf), [](uint8_t b) { return b == kFill; }));
    }
}

TEST(GraphicsEncoders, CommandsAppendOneAfterAnother)
{
    uint8_t buf[32];
    uint32_t length = 0;
    const uint8_t row[2] = {0xF0, 0x0F};
    ASSERT_EQ(encode_raster_header(CLASS_ESCPOS, 32, 2, 1, buf, sizeof buf, &length), KAVO_OK);
    ASSERT_EQ(encode_raster_image(CLASS_ESCPOS, 0, 2, 1, row, 2, buf, sizeof buf, &length), KAVO_OK);
    ASSERT_EQ(encode_print_downloaded_bit_image(CLASS_ESCPOS, 1, buf, sizeof buf, &length), KAVO_OK);
    const Bytes expected = {0x1D, 0x76, 0x30, 0x20, 0x02, 0x00, 0x01, 0x00, 0x1D, 0x76, 0x30, 0x00,
                            0x02, 0x00, 0x01, 0x00, 0xF0, 0x0F, 0x1D, 0x2F, 0x01};
    EXPECT_EQ(Bytes(buf, buf + length), expected);
}

}  // namespace
