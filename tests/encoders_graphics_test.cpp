// Bit-image, GS ( L graphics and GS v 0 raster encoders.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <vector>

#include "encoder_contract.h"
#include "encoders/graphics.h"

namespace {

using namespace encoder_contract;

// Caller data: byte i is (i × 37 + 11) mod 256, so a shifted or cut copy shows.
Bytes pattern(size_t n)
{
    // 37 is odd, so the sequence runs through 256 different values before it repeats, and two
    // neighbouring bytes never match. It starts 11, 48, 85, 122, so a copy that begins one byte
    // too far on starts with 48 and fails the comparison.
    Bytes b(n);
    // The cast keeps the low eight bits: i = 7 gives 7 × 37 + 11 = 270, stored as 14.
    for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(i * 37 + 11);
    return b;
}

// Large enough for the biggest raster below (GS * 255 × 8 × 255 bytes).
const Bytes kData = pattern(600000);
// The table rows hand this raw pointer to the encoders. It stays valid because kData is const and
// lives as long as the program. It has to be defined after kData, since objects in one source file
// are initialised from top to bottom.
const uint8_t* const D = kData.data();

// Expected payload for a command that was given D and a count of n. It copies from the same block
// the encoder reads, so the two match only if the data goes out unchanged and from its first byte.
// n must not exceed the 600000 bytes of kData, because the iterator range is not checked. The cast
// is there because iterator arithmetic takes a signed distance.
Bytes first(size_t n) { return Bytes(kData.begin(), kData.begin() + static_cast<std::ptrdiff_t>(n)); }

// A printer class with no model in its upper half, used by the rows whose result does not hang on
// the model.
constexpr uint32_t ESCPOS = CLASS_ESCPOS;
// Puts the model number above bit 15 and leaves the class flags below it, so 0x1955 becomes
// 0x19550000 with CLASS_ESCPOS set in the low half. The raster header rows need this because that
// encoder picks its byte sequence by model: 0x1955 and 0x1956 get one form, while their neighbours
// 0x1954 and 0x1957 get the plain GS v 0 header.
constexpr uint32_t model_class(uint32_t model) { return (model << 16) | CLASS_ESCPOS; }

// One encoder call and what must come of it. The rows fill this by position, so the order of the
// fields matters: a field added in the middle shifts the meaning of the rows below.
struct Case {
    // Shown when a row fails, so it states the command and the parameter that makes the row
    // special, such as the first value past a limit.
    const char* name;
    // Carries the class flags and, for the header rows, a model. One row adds CLASS_LABEL to model
    // 0x1956 and still expects the model's own form, so an extra class flag must not change the
    // choice.
    uint32_t printer_class;
    // The command's own parameters are already bound. What is left to supply is the printer class
    // in front and the buffer, its capacity and the running length behind, the order seen in the
    // direct calls of CommandsAppendOneAfterAnother.
    Encoder call;
    // Refused rows need a correct value too, since the room is checked before the parameters. In
    // most commands it follows the count that was passed: GS * with 47 bytes asks for 47 + 4 = 51,
    // although x2 y3 needs 48. GS v 0 takes it from x × y instead, so 2 × 2 asks for 12 whether 3
    // or 5 bytes are passed, and a negative product counts as no data and asks for 8.
    uint32_t room;   // free bytes the command asks for
    // Rows use OK or PARAM here. A lack of room is not written down as a result, because it
    // depends on the capacity and not on the row.
    int32_t result;  // with exactly that room
    // Empty for a refused call, which must append nothing. On success it is as long as the room,
    // with one exception: ESC * with null data and a count of 6 asks for 11 bytes but writes just
    // the 5 header bytes.
    Bytes bytes;     // what it appends on success
};

// Short names keep a table row readable. They have the type of Case::result, so no conversion
// takes place in the rows.
const int32_t OK = KAVO_OK;
const int32_t PARAM = KAVO_E_PARAM;

// Limits are tested in pairs, the last accepted value beside the first refused one. In the define
// commands x ends at 8192 and y at 2304. In the store commands x ends at 2047, and the limit for y
// depends on the vertical scale: 1662 at scale 1 and half of that, 831, at scale 2. Thus y832
// passes with by1 and fails with by2. Whoever changes a limit has to move both rows of its pair.
const std::vector<Case>& cases()
{
    // Raster data rounds each row up to whole bytes, column data each column. For x9 y2 that makes
    // 2 × 2 = 4 raster bytes but 9 × 1 = 9 column bytes, which is why the column functions refuse
    // 4. The length p goes out low byte first: 4 + 11 = 15 gives 0F 00. From 65536 on it needs
    // four bytes and the second command byte changes from 28 to 38: 1024 × 64 + 11 = 65547 gives
    // 0B 00 01 00 and a room of 7 + 65547 = 65554.
    static const std::vector<Case> table = {
        // ESC *: k data bytes, n for the 8-dot modes, 3 × n for the 24-dot modes; room k + 5.
        {"ESC * m33 n2 6 bytes", ESCPOS, with(encode_bit_image, 33, 2, D, 6), 11, OK,
         cat({0x1B, 0x2A, 0x21, 0x02, 0x00}, first(6))},
        {"ESC * m33 n2 12 bytes", ESCPOS, with(encode_bit_image, 33, 2, D, 12), 17, PARAM, {}},
        {"ESC * m33 n2 no data", ESCPOS, with(encode_bit_image, 33, 2, nullptr, 0), 5, OK,
         {0x1B, 0x2A, 0x21, 0x02, 0x00}},
        {"ESC * null data keeps the count's room", ESCPOS, with(encode_bit_image, 33, 2, nullptr, 6), 11, OK,
         {0x1B, 0x2A, 0x21, 0x02, 0x00}},
        {"ESC * zero data bytes", ESCPOS, with(encode_bit_image, 0, 9, D, 0), 5, OK, {0x1B, 0x2A, 0x00, 0x09, 0x00}},
        {"ESC * m0 n1", ESCPOS, with(encode_bit_image, 0, 1, D, 1), 6, OK,
         cat({0x1B, 0x2A, 0x00, 0x01, 0x00}, first(1))},
        {"ESC * m1 n2047", ESCPOS, with(encode_bit_image, 1, 2047, D, 2047), 2052, OK,
         cat({0x1B, 0x2A, 0x01, 0xFF, 0x07}, first(2047))},
        {"ESC * m32 n1", ESCPOS, with(encode_bit_image, 32, 1, D, 3), 8, OK,
         cat({0x1B, 0x2A, 0x20, 0x01, 0x00}, first(3))},
        {"ESC * m32 one byte a column", ESCPOS, with(encode_bit_image, 32, 1, D, 1), 6, PARAM, {}},
        {"ESC * m0 three bytes a column", ESCPOS, with(encode_bit_image, 0, 2, D, 6), 11, PARAM, {}},
        {"ESC * n0", ESCPOS, with(encode_bit_image, 0, 0, nullptr, 0), 5, PARAM, {}},
        {"ESC * n2048", ESCPOS, with(encode_bit_image, 0, 2048, nullptr, 0), 5, PARAM, {}},
        {"ESC * n-1", ESCPOS, with(encode_bit_image, 0, -1, nullptr, 0), 5, PARAM, {}},
        {"ESC * m2", ESCPOS, with(encode_bit_image, 2, 1, nullptr, 0), 5, PARAM, {}},
        {"ESC * m31", ESCPOS, with(encode_bit_image, 31, 1, nullptr, 0), 5, PARAM, {}},
        {"ESC * m34", ESCPOS, with(encode_bit_image, 34, 1, nullptr, 0), 5, PARAM, {}},

        // FS p n m.
        {"FS p n1 m0", ESCPOS, with(encode_print_nv_bit_image, 1, 0), 4, OK, {0x1C, 0x70, 0x01, 0x00}},
        {"FS p n7 m3", ESCPOS, with(encode_print_nv_bit_image, 7, 3), 4, OK, {0x1C, 0x70, 0x07, 0x03}},
        {"FS p n1 m48", ESCPOS, with(encode_print_nv_bit_image, 1, 48), 4, OK, {0x1C, 0x70, 0x01, 0x30}},
        {"FS p n255 m51", ESCPOS, with(encode_print_nv_bit_image, 255, 51), 4, OK, {0x1C, 0x70, 0xFF, 0x33}},
        {"FS p n0", ESCPOS, with(encode_print_nv_bit_image, 0, 0), 4, PARAM, {}},
        {"FS p m4", ESCPOS, with(encode_print_nv_bit_image, 1, 4), 4, PARAM, {}},
        {"FS p m47", ESCPOS, with(encode_print_nv_bit_image, 1, 47), 4, PARAM, {}},
        {"FS p m52", ESCPOS, with(encode_print_nv_bit_image, 1, 52), 4, PARAM, {}},

        // FS q n block: the block goes out unchanged; room k + 3.
        {"FS q n1", ESCPOS, with(encode_define_nv_bit_images, 1, D, 12), 15, OK, cat({0x1C, 0x71, 0x01}, first(12))},
        {"FS q n255", ESCPOS, with(encode_define_nv_bit_images, 255, D, 4), 7, OK, cat({0x1C, 0x71, 0xFF}, first(4))},
        {"FS q n0", ESCPOS, with(encode_define_nv_bit_images, 0, D, 12), 15, PARAM, {}},
        {"FS q null block with a count", ESCPOS, with(encode_define_nv_bit_images, 1, nullptr, 12), 15, PARAM, {}},

        // GS * x y: x × 8 × y data bytes; room k + 4.
        {"GS * x2 y3", ESCPOS, with(encode_define_downloaded_bit_image, 2, 3, D, 48), 52, OK,
         cat({0x1D, 0x2A, 0x02, 0x03}, first(48))},
        {"GS * x2 y3 47 bytes", ESCPOS, with(encode_define_downloaded_bit_image, 2, 3, D, 47), 51, PARAM, {}},
        {"GS * x2 y3 49 bytes", ESCPOS, with(encode_define_downloaded_bit_image, 2, 3, D, 49), 53, PARAM, {}},
        {"GS * x0", ESCPOS, with(encode_define_downloaded_bit_image, 0, 3, D, 0), 4, PARAM, {}},
        {"GS * y0", ESCPOS, with(encode_define_downloaded_bit_image, 2, 0, D, 0), 4, PARAM, {}},
        {"GS * null data", ESCPOS, with(encode_define_downloaded_bit_image, 1, 1, nullptr, 8), 12, PARAM, {}},
        {"GS * x255 y255", ESCPOS, with(encode_define_downloaded_bit_image, 255, 255, D, 520200), 520204, OK,
         cat({0x1D, 0x2A, 0xFF, 0xFF}, first(520200))},

        // GS / m.
        {"GS / m0", ESCPOS, with(encode_print_downloaded_bit_image, 0), 3, OK, {0x1D, 0x2F, 0x00}},
        {"GS / m3", ESCPOS, with(encode_print_downloaded_bit_image, 3), 3, OK, {0x1D, 0x2F, 0x03}},
        {"GS / m48", ESCPOS, with(encode_print_downloaded_bit_image, 48), 3, OK, {0x1D, 0x2F, 0x30}},
        {"GS / m51", ESCPOS, with(encode_print_downloaded_bit_image, 51), 3, OK, {0x1D, 0x2F, 0x33}},
        {"GS / m4", ESCPOS, with(encode_print_downloaded_bit_image, 4), 3, PARAM, {}},
        {"GS / m47", ESCPOS, with(encode_print_downloaded_bit_image, 47), 3, PARAM, {}},
        {"GS / m52", ESCPOS, with(encode_print_downloaded_bit_image, 52), 3, PARAM, {}},
        {"GS / m255", ESCPOS, with(encode_print_downloaded_bit_image, 255), 3, PARAM, {}},

        // GS ( L functions of fixed size.
        {"fn48", ESCPOS, with(encode_request_nv_graphics_capacity), 7, OK, {0x1D, 0x28, 0x4C, 0x02, 0x00, 0x30, 0x30}},
        {"fn49 x50", ESCPOS, with(encode_graphics_dot_density, 50), 9, OK,
         {0x1D, 0x28, 0x4C, 0x04, 0x00, 0x30, 0x31, 0x32, 0x32}},
        {"fn49 x51", ESCPOS, with(encode_graphics_dot_density, 51), 9, OK,
         {0x1D, 0x28, 0x4C, 0x04, 0x00, 0x30, 0x31, 0x33, 0x33}},
        {"fn49 x49", ESCPOS, with(encode_graphics_dot_density, 49), 9, PARAM, {}},
        {"fn49 x52", ESCPOS, with(encode_graphics_dot_density, 52), 9, PARAM, {}},
        {"fn50", ESCPOS, with(encode_print_buffered_graphics), 7, OK, {0x1D, 0x28, 0x4C, 0x02, 0x00, 0x30, 0x32}},
        {"fn51", ESCPOS, with(encode_request_nv_graphics_remaining), 7, OK, {0x1D, 0x28, 0x4C, 0x02, 0x00, 0x30, 0x33}},
        {"fn52", ESCPOS, with(encode_request_download_graphics_remaining), 7, OK,
         {0x1D, 0x28, 0x4C, 0x02, 0x00, 0x30, 0x34}},
        {"fn64", ESCPOS, with(encode_request_nv_graphics_key_codes), 9, OK,
         {0x1D, 0x28, 0x4C, 0x04, 0x00, 0x30, 0x40, 0x4B, 0x43}},
        {"fn65", ESCPOS, with(encode_delete_all_nv_graphics), 10, OK,
         {0x1D, 0x28, 0x4C, 0x05, 0x00, 0x30, 0x41, 0x43, 0x4C, 0x52}},
        {"fn66 kc 32 126", ESCPOS, with(encode_delete_nv_graphics, 32, 126), 9, OK,
         {0x1D, 0x28, 0x4C, 0x04, 0x00, 0x30, 0x42, 0x20, 0x7E}},
        {"fn66 kc1 31", ESCPOS, with(encode_delete_nv_graphics, 31, 65), 9, PARAM, {}},
        {"fn66 kc2 127", ESCPOS, with(encode_delete_nv_graphics, 65, 127), 9, PARAM, {}},
        {"fn69 scales unchecked", ESCPOS, with(encode_print_nv_graphics, 32, 126, 0, 255), 11, OK,
         {0x1D, 0x28, 0x4C, 0x06, 0x00, 0x30, 0x45, 0x20, 0x7E, 0x00, 0xFF}},
        {"fn69 kc1 31", ESCPOS, with(encode_print_nv_graphics, 31, 32, 1, 1), 11, PARAM, {}},
        {"fn69 kc2 127", ESCPOS, with(encode_print_nv_graphics, 32, 127, 1, 1), 11, PARAM, {}},
        {"fn80", ESCPOS, with(encode_request_download_graphics_key_codes), 9, OK,
         {0x1D, 0x28, 0x4C, 0x04, 0x00, 0x30, 0x50, 0x4B, 0x43}},
        {"fn81", ESCPOS, with(encode_delete_all_download_graphics), 10, OK,
         {0x1D, 0x28, 0x4C, 0x05, 0x00, 0x30, 0x51, 0x43, 0x4C, 0x52}},
        {"fn82 kc 126 32", ESCPOS, with(encode_delete_download_graphics, 126, 32), 9, OK,
         {0x1D, 0x28, 0x4C, 0x04, 0x00, 0x30, 0x52, 0x7E, 0x20}},
        {"fn82 kc1 127", ESCPOS, with(encode_delete_download_graphics, 127, 32), 9, PARAM, {}},
        {"fn82 kc2 31", ESCPOS, with(encode_delete_download_graphics, 32, 31), 9, PARAM, {}},
        {"fn85", ESCPOS, with(encode_print_download_graphics, 'A', 'B', 255, 0), 11, OK,
         {0x1D, 0x28, 0x4C, 0x06, 0x00, 0x30, 0x55, 0x41, 0x42, 0xFF, 0x00}},
        {"fn85 kc1 128", ESCPOS, with(encode_print_download_graphics, 128, 'B', 1, 1), 11, PARAM, {}},

        // Define graphics: p = k + 11; room 16 + k, or 18 + k in the long form.
        {"fn67 x9 y2", ESCPOS, with(encode_define_nv_graphics_raster, 32, 126, 9, 2, D, 4), 20, OK,
         cat({0x1D, 0x28, 0x4C, 0x0F, 0x00, 0x30, 0x43, 0x30, 0x20, 0x7E, 0x01, 0x09, 0x00, 0x02, 0x00, 0x31},
             first(4))},
        {"fn67 x9 y2 3 bytes", ESCPOS, with(encode_define_nv_graphics_raster, 'A', 'B', 9, 2, D, 3), 19, PARAM, {}},
        {"fn67 x9 y2 5 bytes", ESCPOS, with(encode_define_nv_graphics_raster, 'A', 'B', 9, 2, D, 5), 21, PARAM, {}},
        {"fn68 x9 y2", ESCPOS, with(encode_define_nv_graphics_column, 'A', 'B', 9, 2, D, 9), 25, OK,
         cat({0x1D, 0x28, 0x4C, 0x14, 0x00, 0x30, 0x44, 0x30, 0x41, 0x42, 0x01, 0x09, 0x00, 0x02, 0x00, 0x31},
             first(9))},
        {"fn68 with the row length", ESCPOS, with(encode_define_nv_graphics_column, 'A', 'B', 9, 2, D, 4), 20, PARAM,
         {}},
        {"fn83 x1 y1", ESCPOS, with(encode_define_download_graphics_raster, 'A', 'B', 1, 1, D, 1),
         17, OK,
         cat({0x1D, 0x28, 0x4C, 0x0C, 0x00, 0x30, 0x53, 0x30, 0x41, 0x42, 0x01, 0x01, 0x00, 0x01, 0x00, 0x31},
             first(1))},
        {"fn84 x1 y9", ESCPOS, with(encode_define_download_graphics_column, 'A', 'B', 1, 9, D, 2),
         18, OK,
         cat({0x1D, 0x28, 0x4C, 0x0D, 0x00, 0x30, 0x54, 0x30, 0x41, 0x42, 0x01, 0x01, 0x00, 0x09, 0x00, 0x31},
             first(2))},
        {"fn84 with the row length", ESCPOS, with(encode_define_download_graphics_column, 'A', 'B', 9, 2, D, 4), 20,
         PARAM, {}},
        {"fn67 x8192 y63 short form", ESCPOS,
         with(encode_define_nv_graphics_raster, 'K', '1', 8192, 63, D, 64512), 64528, OK,
         cat({0x1D, 0x28, 0x4C, 0x0B, 0xFC, 0x30, 0x43, 0x30, 0x4B, 0x31, 0x01, 0x00, 0x20, 0x3F, 0x00, 0x31},
             first(64512))},
        {"fn67 x8192 y64 long form", ESCPOS,
         with(encode_define_nv_graphics_raster, 'K', '1', 8192, 64, D, 65536), 65554, OK,
         cat({0x1D, 0x38, 0x4C, 0x0B, 0x00, 0x01, 0x00, 0x30, 0x43, 0x30, 0x4B, 0x31, 0x01, 0x00, 0x20, 0x40, 0x00,
              0x31},
             first(65536))},
        // p 65535 is the last of the short form: its room is 5 + p, not 7 + p.
        {"fn67 p 65535 short form", ESCPOS, with(encode_define_nv_graphics_raster, 'A', 'B', 1, 1, D, 65524), 65540,
         PARAM, {}},
        {"fn83 y2304", ESCPOS,
         with(encode_define_download_graphics_raster, 32, 32, 1, 2304, D, 2304), 2320, OK,
         cat({0x1D, 0x28, 0x4C, 0x0B, 0x09, 0x30, 0x53, 0x30, 0x20, 0x20, 0x01, 0x01, 0x00, 0x00, 0x09, 0x31},
             first(2304))},
        {"fn67 y2305", ESCPOS, with(encode_define_nv_graphics_raster, 'A', 'B', 1, 2305, D, 2305), 2321, PARAM, {}},
        {"fn67 x8193", ESCPOS, with(encode_define_nv_graphics_raster, 'A', 'B', 8193, 1, D, 1025), 1041, PARAM, {}},
        {"fn67 x0", ESCPOS, with(encode_define_nv_graphics_raster, 'A', 'B', 0, 1, D, 0), 16, PARAM, {}},
        {"fn67 y0", ESCPOS, with(encode_define_nv_graphics_raster, 'A', 'B', 1, 0, D, 0), 16, PARAM, {}},
        {"fn67 x-8", ESCPOS, with(encode_define_nv_graphics_raster, 'A', 'B', -8, -8, D, 1), 17, PARAM, {}},
        {"fn67 kc1 31", ESCPOS, with(encode_define_nv_graphics_raster, 31, 'B', 1, 1, D, 1), 17, PARAM, {}},
        {"fn83 kc2 127", ESCPOS, with(encode_define_download_graphics_raster, 'A', 127, 1, 1, D, 1), 17, PARAM, {}},
        {"fn67 null data", ESCPOS, with(encode_define_nv_graphics_raster, 'A', 'B', 9, 2, nullptr, 4), 20, PARAM, {}},

        // Store graphics in the print buffer: p = k + 10; room 15 + k, or 17 + k in the long form.
        {"fn112 x9 y2", ESCPOS, with(encode_store_buffered_graphics_raster, 1, 1, 9, 2, D, 4), 19, OK,
         cat({0x1D, 0x28, 0x4C, 0x0E, 0x00, 0x30, 0x70, 0x30, 0x01, 0x01, 0x31, 0x09, 0x00, 0x02, 0x00}, first(4))},
        {"fn113 x9 y2", ESCPOS, with(encode_store_buffered_graphics_column, 2, 2, 9, 2, D, 9), 24, OK,
         cat({0x1D, 0x28, 0x4C, 0x13, 0x00, 0x30, 0x71, 0x30, 0x02, 0x02, 0x31, 0x09, 0x00, 0x02, 0x00}, first(9))},
        {"fn113 with the row length", ESCPOS, with(encode_store_buffered_graphics_column, 1, 1, 9, 2, D, 4), 19, PARAM,
         {}},
        {"fn112 x2047 y255 short form", ESCPOS, with(encode_store_buffered_graphics_raster, 1, 1, 2047, 255, D, 65280),
         65295, OK,
         cat({0x1D, 0x28, 0x4C, 0x0A, 0xFF, 0x30, 0x70, 0x30, 0x01, 0x01, 0x31, 0xFF, 0x07, 0xFF, 0x00}, first(65280))},
        {"fn112 x2047 y256 long form", ESCPOS,
         with(encode_store_buffered_graphics_raster, 1, 1, 2047, 256, D, 65536), 65553, OK,
         cat({0x1D, 0x38, 0x4C, 0x0A, 0x00, 0x01, 0x00, 0x30, 0x70, 0x30, 0x01, 0x01, 0x31, 0xFF, 0x07, 0x00, 0x01},
             first(65536))},
        {"fn112 p 65536 long form", ESCPOS,
         with(encode_store_buffered_graphics_raster, 1, 1, 536, 978, D, 65526), 65543, OK,
         cat({0x1D, 0x38, 0x4C, 0x00, 0x00, 0x01, 0x00, 0x30, 0x70, 0x30, 0x01, 0x01, 0x31, 0x18, 0x02, 0xD2, 0x03},
             first(65526))},
        {"fn113 p 65535 short form", ESCPOS, with(encode_store_buffered_graphics_column, 1, 1, 1, 1, D, 65525), 65540,
         PARAM, {}},
        {"fn112 by1 y832", ESCPOS, with(encode_store_buffered_graphics_raster, 1, 1, 8, 832, D, 832), 847, OK,
         cat({0x1D, 0x28, 0x4C, 0x4A, 0x03, 0x30, 0x70, 0x30, 0x01, 0x01, 0x31, 0x08, 0x00, 0x40, 0x03}, first(832))},
        {"fn112 by2 y832", ESCPOS, with(encode_store_buffered_graphics_raster, 1, 2, 8, 832, D, 832), 847, PARAM, {}},
        {"fn112 by2 y831", ESCPOS, with(encode_store_buffered_graphics_raster, 1, 2, 8, 831, D, 831), 846, OK,
         cat({0x1D, 0x28, 0x4C, 0x49, 0x03, 0x30, 0x70, 0x30, 0x01, 0x02, 0x31, 0x08, 0x00, 0x3F, 0x03}, first(831))},
        {"fn112 by1 y1662", ESCPOS, with(encode_store_buffered_graphics_raster, 1, 1, 8, 1662, D, 1662), 1677, OK,
         cat({0x1D, 0x28, 0x4C, 0x88, 0x06, 0x30, 0x70, 0x30, 0x01, 0x01, 0x31, 0x08, 0x00, 0x7E, 0x06}, first(1662))},
        {"fn112 by1 y1663", ESCPOS, with(encode_store_buffered_graphics_raster, 1, 1, 8, 1663, D, 1663), 1678, PARAM,
         {}},
        {"fn112 bx0", ESCPOS, with(encode_store_buffered_graphics_raster, 0, 1, 1, 1, D, 1), 16, PARAM, {}},
        {"fn112 bx3", ESCPOS, with(encode_store_buffered_graphics_raster, 3, 1, 1, 1, D, 1), 16, PARAM, {}},
        {"fn112 by0", ESCPOS, with(encode_store_buffered_graphics_raster, 1, 0, 1, 1, D, 1), 16, PARAM, {}},
        {"fn112 by3", ESCPOS, with(encode_store_buffered_graphics_raster, 1, 3, 1, 1, D, 1), 16, PARAM, {}},
        {"fn112 x2048", ESCPOS, with(encode_store_buffered_graphics_raster, 1, 1, 2048, 1, D, 256), 271, PARAM, {}},
        {"fn112 x0", ESCPOS, with(encode_store_buffered_graphics_raster, 1, 1, 0, 1, D, 0), 15, PARAM, {}},
        {"fn112 null data", ESCPOS, with(encode_store_buffered_graphics_raster, 1, 1, 9, 2, nullptr, 4), 19, PARAM, {}},

        // GS v 0: x bytes a row, y rows, exactly x × y data bytes; room x × y + 8.
        {"GS v 0 m0 x1 y1", ESCPOS, with(encode_raster_image, 0, 1, 1, D, 1), 9, OK,
         cat({0x1D, 0x76, 0x30, 0x00, 0x01, 0x00, 0x01, 0x00}, first(1))},
        {"GS v 0 m51 x2 y2", ESCPOS, with(encode_raster_image, 51, 2, 2, D, 4), 12, OK,
         cat({0x1D, 0x76, 0x30, 0x33, 0x02, 0x00, 0x02, 0x00}, first(4))},
        {"GS v 0 m48 x3 y1", ESCPOS, with(encode_raster_image, 48, 3, 1, D, 3), 11, OK,
         cat({0x1D, 0x76, 0x30, 0x30, 0x03, 0x00, 0x01, 0x00}, first(3))},
        {"GS v 0 x128 y2303", ESCPOS, with(encode_raster_image, 1, 128, 2303, D, 294784), 294792, OK,
         cat({0x1D, 0x76, 0x30, 0x01, 0x80, 0x00, 0xFF, 0x08}, first(294784))},
        {"GS v 0 x129", ESCPOS, with(encode_raster_image, 0, 129, 1, D, 129), 137, PARAM, {}},
        {"GS v 0 y2304", ESCPOS, with(encode_raster_image, 0, 1, 2304, D, 2304), 2312, PARAM, {}},
        {"GS v 0 x0", ESCPOS, with(encode_raster_image, 0, 0, 1, D, 0), 8, PARAM, {}},
        {"GS v 0 y0", ESCPOS, with(encode_raster_image, 0, 1, 0, D, 0), 8, PARAM, {}},
        {"GS v 0 m4", ESCPOS, with(encode_raster_image, 4, 1, 1, D, 1), 9, PARAM, {}},
        {"GS v 0 m47", ESCPOS, with(encode_raster_image, 47, 1, 1, D, 1), 9, PARAM, {}},
        {"GS v 0 m52", ESCPOS, with(encode_raster_image, 52, 1, 1, D, 1), 9, PARAM, {}},
        {"GS v 0 m-1", ESCPOS, with(encode_raster_image, -1, 1, 1, D, 1), 9, PARAM, {}},
        {"GS v 0 m256 (low byte 0)", ESCPOS, with(encode_raster_image, 256, 1, 1, D, 1), 9, PARAM, {}},
        {"GS v 0 one data byte short", ESCPOS, with(encode_raster_image, 0, 2, 2, D, 3), 12, PARAM, {}},
        {"GS v 0 one data byte over", ESCPOS, with(encode_raster_image, 0, 2, 2, D, 5), 12, PARAM, {}},
        {"GS v 0 null data", ESCPOS, with(encode_raster_image, 0, 1, 1, nullptr, 1), 9, PARAM, {}},
        {"GS v 0 negative width", ESCPOS, with(encode_raster_image, 0, -1, 5, D, 0), 8, PARAM, {}},
        {"GS v 0 negative product past 32 bits", ESCPOS, with(encode_raster_image, 0, -65536, 65536, D, 0), 8, PARAM,
         {}},
        {"GS v 0 both negative", ESCPOS, with(encode_raster_image, 0, -1, -1, D, 1), 9, PARAM, {}},

        // Raster header alone; m is not tested. Models 0x1955 and 0x1956 take GS W and ESC * b.
        {"header m255", ESCPOS, with(encode_raster_header, 255, 72, 100), 8, OK,
         {0x1D, 0x76, 0x30, 0xFF, 0x48, 0x00, 0x64, 0x00}},
        {"header compressed m32", ESCPOS, with(encode_raster_header, 32, 128, 2303), 8, OK,
         {0x1D, 0x76, 0x30, 0x20, 0x80, 0x00, 0xFF, 0x08}},
        {"header model 0x1955", model_class(0x1955), with(encode_raster_header, 0, 72, 100), 9, OK,
         {0x1D, 0x57, 0x40, 0x02, 0x1B, 0x2A, 0x62, 0x64, 0x00}},
        {"header model 0x1956", model_class(0x1956), with(encode_raster_header, 0, 128, 2303), 9, OK,
         {0x1D, 0x57, 0x00, 0x04, 0x1B, 0x2A, 0x62, 0xFF, 0x08}},
        {"header model 0x1956 x1 y1", model_class(0x1956) | CLASS_LABEL, with(encode_raster_header, 7, 1, 1), 9, OK,
         {0x1D, 0x57, 0x08, 0x00, 0x1B, 0x2A, 0x62, 0x01, 0x00}},
        {"header model 0x1954", model_class(0x1954), with(encode_raster_header, 5, 1, 1), 8, OK,
         {0x1D, 0x76, 0x30, 0x05, 0x01, 0x00, 0x01, 0x00}},
        {"header model 0x1957", model_class(0x1957), with(encode_raster_header, 5, 1, 1), 8, OK,
         {0x1D, 0x76, 0x30, 0x05, 0x01, 0x00, 0x01, 0x00}},
        {"header x129", ESCPOS, with(encode_raster_header, 0, 129, 1), 8, PARAM, {}},
        {"header x0", ESCPOS, with(encode_raster_header, 0, 0, 1), 8, PARAM, {}},
        {"header y0", ESCPOS, with(encode_raster_header, 0, 1, 0), 8, PARAM, {}},
        {"header y2304", ESCPOS, with(encode_raster_header, 0, 1, 2304), 8, PARAM, {}},
        {"header model 0x1955 x129", model_class(0x1955), with(encode_raster_header, 0, 129, 1), 9, PARAM, {}},
        {"header model 0x1955 y2304", model_class(0x1955), with(encode_raster_header, 0, 1, 2304), 9, PARAM, {}},
    };
    // The table is built on the first call and kept, so the reference stays valid and the large
    // expected blocks, up to 520204 bytes, are put together once. For the two models with their
    // own header form, the width in the rows above goes out in dots, not bytes: 72 × 8 = 576 is
    // 0x0240, sent as 40 02. The m parameter does not appear in that form, and the room is 9
    // instead of 8.
    return table;
}

// Reorders a row into the shared expectation, where the room comes last. The room is passed
// explicitly because it cannot be taken from the bytes: a refused row has none, and ESC * with
// null data writes fewer than it asks for.
Expect expect_of(const Case& c) { return {c.printer_class, c.result, c.bytes, c.room}; }

// Turns the rows into parameters of the shared EncoderContract suite, so a new row is tested
// without further code. The prefix appears in the test names and has to differ from the prefixes
// of other instantiations of that suite in the same program.
INSTANTIATE_TEST_SUITE_P(GraphicsEncoders, EncoderContract, ::testing::ValuesIn(contract_cases(cases(), expect_of)),
                         contract_test_name);

// Sizes from huge counts are computed in 64 bits: were they computed in 32,
// these would wrap to a few bytes, pass the room check and then be refused as
// parameters or written from a short raster.
TEST(GraphicsEncoders, HugeCountsFailTheRoomCheck)
{
    // No room or result is stored because these calls share one outcome, KAVO_E_BUFFER. They
    // cannot sit in the main table: several need more than 2^32 bytes, which Case::room cannot
    // hold.
    struct Huge {
        const char* name;
        Encoder call;
    };
    // The counts are chosen so that different steps of the sum would wrap. With k = 0xFFFFFFF5 the
    // length p = k + 11 is already 2^32. With k = 0xFFFFFFF0 p still fits in 32 bits, and only
    // adding the 7 bytes in front of it passes 2^32, by 2. For GS v 0 the product itself is the
    // problem: 46341 × 46341 = 2147488281 is just above the largest int32, and INT32_MIN × -1 is
    // 2^31, which int32 cannot hold either.
    const Huge table[] = {
        {"GS v 0 x × y is 2^32", with(encode_raster_image, 0, 65536, 65536, D, 0)},
        {"GS v 0 x × y past int32", with(encode_raster_image, 0, 46341, 46341, D, 0)},
        {"GS v 0 INT32_MIN × -1", with(encode_raster_image, 0, INT32_MIN, -1, D, 0)},
        {"GS v 0 y INT32_MAX", with(encode_raster_image, 0, 128, INT32_MAX, D, 0)},
        {"fn67 k + 18 past 2^32", with(encode_define_nv_graphics_raster, 'A', 'B', 1, 1, D, 0xFFFFFFF0u)},
        {"fn67 k + 11 is 2^32", with(encode_define_nv_graphics_raster, 'A', 'B', 1, 1, D, 0xFFFFFFF5u)},
        {"fn84 k max", with(encode_define_download_graphics_column, 'A', 'B', 1, 1, D, UINT32_MAX)},
        {"fn112 k + 15 is 2^32", with(encode_store_buffered_graphics_raster, 1, 1, 1, 1, D, 0xFFFFFFF1u)},
        {"fn113 k + 10 is 2^32", with(encode_store_buffered_graphics_column, 1, 1, 1, 1, D, 0xFFFFFFF6u)},
        {"ESC * k + 5 is 2^32", with(encode_bit_image, 0, 1, nullptr, 0xFFFFFFFBu)},
        {"FS q k + 3 is 2^32", with(encode_define_nv_bit_images, 1, D, 0xFFFFFFFDu)},
        {"GS * k + 4 is 2^32", with(encode_define_downloaded_bit_image, 1, 1, D, 0xFFFFFFFCu)},
    };
    for (const Huge& h : table) {
        // Adds the row's name to a failure message, as the loop runs the rows inside one test.
        SCOPED_TRACE(h.name);
        // 64 bytes would hold a size that had wrapped to a few bytes: 65536 × 65536 becomes 0 in
        // 32 bits and would ask for just 8. The refusal also has to come before the data is read,
        // since the counts go far beyond the 600000 bytes behind D.
        expect_encode(h.call, CLASS_ESCPOS, 64, KAVO_E_BUFFER, {});
    }
}

TEST(GraphicsEncoders, CommandsAppendOneAfterAnother)
{
    // Not initialised, so only the bytes below length may be compared. The three commands take 8,
    // 10 and 3 bytes, 21 of the 32.
    uint8_t buf[32];
    // Must start at 0 and is then shared by the three calls: each one writes at this position and
    // moves it on by what it appended, 0 to 8 to 18 to 21.
    uint32_t length = 0;
    const uint8_t row[2] = {0xF0, 0x0F};
    // The capacity passed is the size of the whole buffer in each call, not what is left of it. A
    // failure stops the test here, because the later commands would land at other positions. Mode
    // 32 is accepted since the header encoder does not test m.
    ASSERT_EQ(encode_raster_header(CLASS_ESCPOS, 32, 2, 1, buf, sizeof buf, &length), KAVO_OK);
    ASSERT_EQ(encode_raster_image(CLASS_ESCPOS, 0, 2, 1, row, 2, buf, sizeof buf, &length), KAVO_OK);
    ASSERT_EQ(encode_print_downloaded_bit_image(CLASS_ESCPOS, 1, buf, sizeof buf, &length), KAVO_OK);
    const Bytes expected = {0x1D, 0x76, 0x30, 0x20, 0x02, 0x00, 0x01, 0x00, 0x1D, 0x76, 0x30, 0x00,
                            0x02, 0x00, 0x01, 0x00, 0xF0, 0x0F, 0x1D, 0x2F, 0x01};
    // Covers position and length together. A command that started again at 0, or moved length by
    // the wrong amount, would give a block of another size or with the wrong bytes in it.
    EXPECT_EQ(Bytes(buf, buf + length), expected);
}

}  // namespace
