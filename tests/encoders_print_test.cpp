// Print, feed and character command encoders: the bytes of every command, the
// order of the checks (command set, room, parameters), and that a failed call
// leaves the buffer and its length alone.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "encoders/encoder.h"
#include "encoders/print.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Call = int32_t (*)(uint32_t printer_class, uint8_t* buf, uint32_t capacity, uint32_t* length);

// An encoder call with its command arguments bound; only the class and the
// output buffer are left open.
#define ENC0(fn) [](uint32_t pc, uint8_t* b, uint32_t cap, uint32_t* len) -> int32_t { return fn(pc, b, cap, len); }
#define ENC(fn, ...) \
    [](uint32_t pc, uint8_t* b, uint32_t cap, uint32_t* len) -> int32_t { return fn(pc, __VA_ARGS__, b, cap, len); }

constexpr uint8_t kFill = 0xA5;  // what the buffer holds before the call
constexpr uint32_t kUsed = 3;    // bytes already used when the encoder runs
constexpr uint32_t kPlenty = 64;
// A catalogue-like class word: model id, status flags and the board bit.
constexpr uint32_t kFullClass = (0x1101u << 16) | CLASS_ESCPOS | CLASS_STATUS_EOT1 | CLASS_BOARD_COMMANDS;

// Runs `call` with kUsed bytes used and `room` bytes free. On success the
// bytes at kUsed must be `expected` and the length must have advanced by
// their count; on failure the buffer and the length must be as they were.
template <typename F>
void expect_encode(F call, uint32_t printer_class, uint32_t room, int32_t result, const Bytes& expected)
{
    Bytes buf(kUsed + room + 8, kFill);
    uint32_t length = kUsed;
    EXPECT_EQ(call(printer_class, buf.data(), kUsed + room, &length), result);
    Bytes want(buf.size(), kFill);
    if (result == KAVO_OK) std::copy(expected.begin(), expected.end(), want.begin() + kUsed);
    EXPECT_EQ(buf, want);
    EXPECT_EQ(length, kUsed + (result == KAVO_OK ? expected.size() : 0));
}

const uint8_t kGlyph[] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07};

// Every encoder with valid arguments and the bytes it must write.
struct Encoder {
    const char* name;
    Call call;
    Bytes bytes;
};

const Encoder kEncoders[] = {
    {"LF", ENC0(encode_line_feed), {0x0A}},
    {"CR", ENC0(encode_carriage_return), {0x0D}},
    {"HT", ENC0(encode_horizontal_tab), {0x09}},
    {"FF", ENC0(encode_print_and_return_standard), {0x0C}},
    {"ESC FF", ENC0(encode_print_page_data), {0x1B, 0x0C}},
    {"CAN", ENC0(encode_cancel_page_data), {0x18}},
    {"GS FF", ENC0(encode_next_label), {0x1D, 0x0C}},
    {"ESC J 600", ENC(encode_feed_dots, 600), {0x1B, 0x4A, 0xFF, 0x1B, 0x4A, 0xFF, 0x1B, 0x4A, 0x5A}},
    {"ESC K", ENC(encode_reverse_feed_dots, 0xFF), {0x1B, 0x4B, 0xFF}},
    {"ESC d", ENC(encode_feed_lines, 0x80), {0x1B, 0x64, 0x80}},
    {"ESC e 300", ENC(encode_reverse_feed_lines, 300), {0x1B, 0x65, 0xFF, 0x1B, 0x65, 0x2D}},
    {"ESC 2", ENC0(encode_default_line_spacing), {0x1B, 0x32}},
    {"ESC 3", ENC(encode_line_spacing, 0x00), {0x1B, 0x33, 0x00}},
    {"ESC SP", ENC(encode_char_spacing, 0xFF), {0x1B, 0x20, 0xFF}},
    {"ESC !", ENC(encode_print_modes, 0xB9), {0x1B, 0x21, 0xB9}},
    {"ESC %", ENC(encode_select_user_chars, 0x01), {0x1B, 0x25, 0x01}},
    {"ESC &", ENC(encode_define_user_chars, 65, 65, 2, kGlyph, 6),
     {0x1B, 0x26, 0x03, 0x41, 0x41, 0x02, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06}},
    {"ESC -", ENC(encode_underline, 50), {0x1B, 0x2D, 0x32}},
    {"ESC ?", ENC(encode_cancel_user_char, 126), {0x1B, 0x3F, 0x7E}},
    {"ESC E", ENC(encode_bold, 0x01), {0x1B, 0x45, 0x01}},
    {"ESC G", ENC(encode_double_strike, 0xFF), {0x1B, 0x47, 0xFF}},
    {"ESC M", ENC(encode_font, 49), {0x1B, 0x4D, 0x31}},
    {"ESC R", ENC(encode_international_charset, 15), {0x1B, 0x52, 0x0F}},
    {"ESC V", ENC(encode_rotate, 1), {0x1B, 0x56, 0x01}},
    {"ESC t", ENC(encode_code_table, 0xFF), {0x1B, 0x74, 0xFF}},
    {"ESC {", ENC(encode_upside_down, 0x01), {0x1B, 0x7B, 0x01}},
    {"GS !", ENC(encode_char_size, 0x77), {0x1D, 0x21, 0x77}},
    {"GS B", ENC(encode_reverse_video, 0x01), {0x1D, 0x42, 0x01}},
    {"GS b", ENC(encode_smoothing, 0xFF), {0x1D, 0x62, 0xFF}},
    {"FS &", ENC0(encode_double_byte_mode_on), {0x1C, 0x26}},
    {"FS .", ENC0(encode_double_byte_mode_off), {0x1C, 0x2E}},
};

TEST(PrintEncoders, WriteTheirBytesWhateverTheOtherClassBits)
{
    for (const Encoder& e : kEncoders) {
        SCOPED_TRACE(e.name);
        expect_encode(e.call, CLASS_ESCPOS, kPlenty, KAVO_OK, e.bytes);
        expect_encode(e.call, kFullClass, kPlenty, KAVO_OK, e.bytes);
    }
}

TEST(PrintEncoders, WithoutTheCommandSetRefuseBeforeLookingAtTheBuffer)
{
    const uint32_t classes[] = {0, CLASS_LABEL | CLASS_ALT_COMMANDS, ~CLASS_ESCPOS};
    for (const Encoder& e : kEncoders) {
        SCOPED_TRACE(e.name);
        for (uint32_t pc : classes) {
            EXPECT_EQ(e.call(pc, nullptr, 0, nullptr), KAVO_E_MODEL_TYPE);
            expect_encode(e.call, pc, kPlenty, KAVO_E_MODEL_TYPE, {});
        }
    }
}

TEST(PrintEncoders, FillExactRoomAndRefuseOneByteLess)
{
    for (const Encoder& e : kEncoders) {
        SCOPED_TRACE(e.name);
        uint32_t size = static_cast<uint32_t>(e.bytes.size());
        expect_encode(e.call, CLASS_ESCPOS, size, KAVO_OK, e.bytes);  // length ends at capacity
        expect_encode(e.call, CLASS_ESCPOS, size - 1, KAVO_E_BUFFER, {});
    }
}

TEST(PrintEncoders, RefuseAMissingBufferOrALengthPastTheCapacity)
{
    for (const Encoder& e : kEncoders) {
        SCOPED_TRACE(e.name);
        uint32_t length = 0;
        EXPECT_EQ(e.call(CLASS_ESCPOS, nullptr, kPlenty, &length), KAVO_E_BUFFER);
        EXPECT_EQ(length, 0u);
        uint8_t buf[kPlenty];
        EXPECT_EQ(e.call(CLASS_ESCPOS, buf, kPlenty, nullptr), KAVO_E_BUFFER);
        // A length beyond the capacity must not wrap into a huge free room.
        std::fill(buf, buf + kPlenty, kFill);
        length = 17;
        EXPECT_EQ(e.call(CLASS_ESCPOS, buf, 16, &length), KAVO_E_BUFFER);
        EXPECT_EQ(length, 17u);
        EXPECT_EQ(Bytes(buf, buf + kPlenty), Bytes(kPlenty, kFill));
    }
}

// One-byte parameters with a set of accepted values: each accepted value is
// written unchanged after the command's two bytes, each refused one is
// KAVO_E_PARAM.
struct ByteParam {
    const char* name;
    int32_t (*fn)(uint32_t, uint8_t, uint8_t*, uint32_t, uint32_t*);
    uint8_t c1, c2;
    Bytes accepted, refused;
};

TEST(PrintEncoders, AcceptOnlyTheirParameterValues)
{
    const ByteParam params[] = {
        {"underline", encode_underline, 0x1B, 0x2D, {0, 1, 2, 48, 49, 50}, {3, 47, 51, 255}},
        {"font", encode_font, 0x1B, 0x4D, {0, 1, 3, 4, 9, 10, 48, 49}, {2, 11, 47, 50, 255}},
        {"international charset", encode_international_charset, 0x1B, 0x52, {0, 7, 15}, {16, 255}},
        {"rotate", encode_rotate, 0x1B, 0x56, {0, 1, 2, 48, 49, 50}, {3, 47, 51}},
        {"cancel user char", encode_cancel_user_char, 0x1B, 0x3F, {32, 65, 126}, {0, 31, 127, 255}},
        {"char size", encode_char_size, 0x1D, 0x21, {0x00, 0x07, 0x70, 0x77}, {0x08, 0x80, 0x88, 0x0F, 0xF0, 0xFF}},
    };
    for (const ByteParam& p : params) {
        SCOPED_TRACE(p.name);
        for (uint8_t n : p.accepted) {
            SCOPED_TRACE(static_cast<int>(n));
            auto call = [&](uint32_t pc, uint8_t* b, uint32_t cap, uint32_t* len) { return p.fn(pc, n, b, cap, len); };
            expect_encode(call, CLASS_ESCPOS, kPlenty, KAVO_OK, {p.c1, p.c2, n});
        }
        for (uint8_t n : p.refused) {
            SCOPED_TRACE(static_cast<int>(n));
            auto call = [&](uint32_t pc, uint8_t* b, uint32_t cap, uint32_t* len) { return p.fn(pc, n, b, cap, len); };
            expect_encode(call, CLASS_ESCPOS, kPlenty, KAVO_E_PARAM, {});
        }
    }
}

// Split feeds and the user-defined character, at the edges of their counts.
struct Case {
    const char* name;
    Call call;
    int32_t result;
    Bytes bytes;
    uint32_t room = kPlenty;
};

const Case kCases[] = {
    // ESC J: one piece per 255 dots, the remainder last; 0 still feeds one ESC J 0.
    {"feed dots 0", ENC(encode_feed_dots, 0), KAVO_OK, {0x1B, 0x4A, 0x00}},
    {"feed dots 1", ENC(encode_feed_dots, 1), KAVO_OK, {0x1B, 0x4A, 0x01}},
    {"feed dots 255", ENC(encode_feed_dots, 255), KAVO_OK, {0x1B, 0x4A, 0xFF}},
    {"feed dots 256", ENC(encode_feed_dots, 256), KAVO_OK, {0x1B, 0x4A, 0xFF, 0x1B, 0x4A, 0x01}},
    {"feed dots 510", ENC(encode_feed_dots, 510), KAVO_OK, {0x1B, 0x4A, 0xFF, 0x1B, 0x4A, 0xFF}},
    {"feed dots 511", ENC(encode_feed_dots, 511), KAVO_OK,
     {0x1B, 0x4A, 0xFF, 0x1B, 0x4A, 0xFF, 0x1B, 0x4A, 0x01}},
    {"feed dots 511 in 9 bytes", ENC(encode_feed_dots, 511), KAVO_OK,
     {0x1B, 0x4A, 0xFF, 0x1B, 0x4A, 0xFF, 0x1B, 0x4A, 0x01}, 9},
    {"feed dots 511 in 8 bytes", ENC(encode_feed_dots, 511), KAVO_E_BUFFER, {}, 8},
    // The largest count needs 25 MB of room: measured in 64 bits, it fails the room check.
    {"feed dots INT32_MAX", ENC(encode_feed_dots, INT32_MAX), KAVO_E_BUFFER, {}},
    {"feed dots -1", ENC(encode_feed_dots, -1), KAVO_E_PARAM, {}},
    {"feed dots INT32_MIN", ENC(encode_feed_dots, INT32_MIN), KAVO_E_PARAM, {}},
    // A negative count is measured as one piece: the room check still comes first.
    {"feed dots -1 in 2 bytes", ENC(encode_feed_dots, -1), KAVO_E_BUFFER, {}, 2},

    // ESC e: split the same way, but no lines writes nothing.
    {"reverse lines 1", ENC(encode_reverse_feed_lines, 1), KAVO_OK, {0x1B, 0x65, 0x01}},
    {"reverse lines 255", ENC(encode_reverse_feed_lines, 255), KAVO_OK, {0x1B, 0x65, 0xFF}},
    {"reverse lines 256", ENC(encode_reverse_feed_lines, 256), KAVO_OK, {0x1B, 0x65, 0xFF, 0x1B, 0x65, 0x01}},
    {"reverse lines 300 in 5 bytes", ENC(encode_reverse_feed_lines, 300), KAVO_E_BUFFER, {}, 5},
    {"reverse lines INT32_MAX", ENC(encode_reverse_feed_lines, INT32_MAX), KAVO_E_BUFFER, {}},
    {"reverse lines 0", ENC(encode_reverse_feed_lines, 0), KAVO_OK, {}},
    {"reverse lines 0 in a full buffer", ENC(encode_reverse_feed_lines, 0), KAVO_OK, {}, 0},
    {"reverse lines -1", ENC(encode_reverse_feed_lines, -1), KAVO_OK, {}},
    {"reverse lines INT32_MIN", ENC(encode_reverse_feed_lines, INT32_MIN), KAVO_OK, {}},

    // ESC &: one character, width x, 3 * x glyph bytes.
    {"user char 32", ENC(encode_define_user_chars, 32, 32, 1, kGlyph, 3), KAVO_OK,
     {0x1B, 0x26, 0x03, 0x20, 0x20, 0x01, 0x01, 0x02, 0x03}},
    {"user char 126", ENC(encode_define_user_chars, 126, 126, 1, kGlyph, 3), KAVO_OK,
     {0x1B, 0x26, 0x03, 0x7E, 0x7E, 0x01, 0x01, 0x02, 0x03}},
    {"user char width 0, no data", ENC(encode_define_user_chars, 65, 65, 0, nullptr, 0), KAVO_OK,
     {0x1B, 0x26, 0x03, 0x41, 0x41, 0x00}},
    {"user char in exact room", ENC(encode_define_user_chars, 65, 65, 2, kGlyph, 6), KAVO_OK,
     {0x1B, 0x26, 0x03, 0x41, 0x41, 0x02, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06}, 12},
    {"user char one byte short", ENC(encode_define_user_chars, 65, 65, 2, kGlyph, 6), KAVO_E_BUFFER, {}, 11},
    {"user char 31", ENC(encode_define_user_chars, 31, 31, 1, kGlyph, 3), KAVO_E_PARAM, {}},
    {"user char 127", ENC(encode_define_user_chars, 127, 127, 1, kGlyph, 3), KAVO_E_PARAM, {}},
    {"user chars 66 to 65", ENC(encode_define_user_chars, 66, 65, 2, kGlyph, 6), KAVO_E_PARAM, {}},
    // A range would make the printer read the following commands as glyphs.
    {"user chars 65 to 66", ENC(encode_define_user_chars, 65, 66, 2, kGlyph, 6), KAVO_E_PARAM, {}},
    {"user chars 32 to 126", ENC(encode_define_user_chars, 32, 126, 1, kGlyph, 3), KAVO_E_PARAM, {}},
    {"user char 5 bytes for width 2", ENC(encode_define_user_chars, 65, 65, 2, kGlyph, 5), KAVO_E_PARAM, {}},
    {"user char 7 bytes for width 2", ENC(encode_define_user_chars, 65, 65, 2, kGlyph, 7), KAVO_E_PARAM, {}},
    // 3 * 86 = 258, which a byte would hold as 2.
    {"user char width 86", ENC(encode_define_user_chars, 65, 65, 86, kGlyph, 2), KAVO_E_PARAM, {}},
    {"user char without data", ENC(encode_define_user_chars, 65, 65, 2, nullptr, 6), KAVO_E_PARAM, {}},
    {"user char bad range, no room", ENC(encode_define_user_chars, 66, 65, 2, kGlyph, 6), KAVO_E_BUFFER, {}, 11},

    // A refused parameter still faces the room check first.
    {"underline 3, no room", ENC(encode_underline, 3), KAVO_E_BUFFER, {}, 2},
    {"font 2, no room", ENC(encode_font, 2), KAVO_E_BUFFER, {}, 2},
};

TEST(PrintEncoders, EdgeCases)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        expect_encode(c.call, CLASS_ESCPOS, c.room, c.result, c.bytes);
    }
}

TEST(PrintEncoders, NullBufferIsCheckedBeforeParameters)
{
    const Call calls[] = {
        ENC(encode_underline, 3),
        ENC(encode_char_size, 0x80),
        ENC(encode_feed_dots, -1),
        ENC(encode_define_user_chars, 66, 65, 2, kGlyph, 6),
        ENC(encode_reverse_feed_lines, 0),  // even when nothing would be written
    };
    for (Call call : calls) {
        uint32_t length = 0;
        EXPECT_EQ(call(CLASS_ESCPOS, nullptr, kPlenty, &length), KAVO_E_BUFFER);
        EXPECT_EQ(length, 0u);
    }
}

}  // namespace
