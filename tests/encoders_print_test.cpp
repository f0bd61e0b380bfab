// Print, feed and character command encoders: the bytes of every command, the
// order of the checks (command set, room, parameters), and that a failed call
// leaves the buffer and its length alone.
#include <gtest/gtest.h>

#include <climits>

#include "encoder_contract.h"
#include "encoders/print.h"

namespace {

using namespace encoder_contract;

constexpr uint32_t kPlenty = 64;
// A catalogue-like class word: model id, status flags and the board bit.
constexpr uint32_t kFullClass = (0x1101u << 16) | CLASS_ESCPOS | CLASS_STATUS_EOT1 | CLASS_BOARD_COMMANDS;

const uint8_t kGlyph[] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07};

// Every encoder with valid arguments and the bytes it must write.
struct Command {
    const char* name;
    Encoder call;
    Bytes bytes;
};

const Command kCommands[] = {
    {"LF", with(encode_line_feed), {0x0A}},
    {"CR", with(encode_carriage_return), {0x0D}},
    {"HT", with(encode_horizontal_tab), {0x09}},
    {"FF", with(encode_print_and_return_standard), {0x0C}},
    {"ESC FF", with(encode_print_page_data), {0x1B, 0x0C}},
    {"CAN", with(encode_cancel_page_data), {0x18}},
    {"GS FF", with(encode_next_label), {0x1D, 0x0C}},
    {"ESC J 600", with(encode_feed_dots, 600), {0x1B, 0x4A, 0xFF, 0x1B, 0x4A, 0xFF, 0x1B, 0x4A, 0x5A}},
    {"ESC K", with(encode_reverse_feed_dots, 0xFF), {0x1B, 0x4B, 0xFF}},
    {"ESC d", with(encode_feed_lines, 0x80), {0x1B, 0x64, 0x80}},
    {"ESC e 300", with(encode_reverse_feed_lines, 300), {0x1B, 0x65, 0xFF, 0x1B, 0x65, 0x2D}},
    {"ESC 2", with(encode_default_line_spacing), {0x1B, 0x32}},
    {"ESC 3", with(encode_line_spacing, 0x00), {0x1B, 0x33, 0x00}},
    {"ESC SP", with(encode_char_spacing, 0xFF), {0x1B, 0x20, 0xFF}},
    {"ESC !", with(encode_print_modes, 0xB9), {0x1B, 0x21, 0xB9}},
    {"ESC %", with(encode_select_user_chars, 0x01), {0x1B, 0x25, 0x01}},
    {"ESC &", with(encode_define_user_chars, 65, 65, 2, kGlyph, 6),
     {0x1B, 0x26, 0x03, 0x41, 0x41, 0x02, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06}},
    {"ESC -", with(encode_underline, 50), {0x1B, 0x2D, 0x32}},
    {"ESC ?", with(encode_cancel_user_char, 126), {0x1B, 0x3F, 0x7E}},
    {"ESC E", with(encode_bold, 0x01), {0x1B, 0x45, 0x01}},
    {"ESC G", with(encode_double_strike, 0xFF), {0x1B, 0x47, 0xFF}},
    {"ESC M", with(encode_font, 49), {0x1B, 0x4D, 0x31}},
    {"ESC R", with(encode_international_charset, 15), {0x1B, 0x52, 0x0F}},
    {"ESC V", with(encode_rotate, 1), {0x1B, 0x56, 0x01}},
    {"ESC t", with(encode_code_table, 0xFF), {0x1B, 0x74, 0xFF}},
    {"ESC {", with(encode_upside_down, 0x01), {0x1B, 0x7B, 0x01}},
    {"GS !", with(encode_char_size, 0x77), {0x1D, 0x21, 0x77}},
    {"GS B", with(encode_reverse_video, 0x01), {0x1D, 0x42, 0x01}},
    {"GS b", with(encode_smoothing, 0xFF), {0x1D, 0x62, 0xFF}},
    {"FS &", with(encode_double_byte_mode_on), {0x1C, 0x26}},
    {"FS .", with(encode_double_byte_mode_off), {0x1C, 0x2E}},
};

// The commands write their bytes whatever the other class bits: the contract
// runs on the bare command set and on a catalogue-like class word.
Expect on_escpos(const Command& e) { return appends(e.bytes); }
Expect on_full_class(const Command& e) { return appends(e.bytes, kFullClass); }

INSTANTIATE_TEST_SUITE_P(PrintEncoders, EncoderContract, ::testing::ValuesIn(contract_cases(kCommands, on_escpos)),
                         contract_test_name);
INSTANTIATE_TEST_SUITE_P(PrintEncodersFullClass, EncoderContract,
                         ::testing::ValuesIn(contract_cases(kCommands, on_full_class)), contract_test_name);

// One-byte parameters and the values they accept.
const std::vector<ByteParam> kByteParams = {
    {"underline", encode_underline, 0x1B, 0x2D, {0, 1, 2, 48, 49, 50}, {3, 47, 51, 255}},
    {"font", encode_font, 0x1B, 0x4D, {0, 1, 3, 4, 9, 10, 48, 49}, {2, 11, 47, 50, 255}},
    {"international charset", encode_international_charset, 0x1B, 0x52, {0, 7, 15}, {16, 255}},
    {"rotate", encode_rotate, 0x1B, 0x56, {0, 1, 2, 48, 49, 50}, {3, 47, 51}},
    {"cancel user char", encode_cancel_user_char, 0x1B, 0x3F, {32, 65, 126}, {0, 31, 127, 255}},
    {"char size", encode_char_size, 0x1D, 0x21, {0x00, 0x07, 0x70, 0x77}, {0x08, 0x80, 0x88, 0x0F, 0xF0, 0xFF}},
};

INSTANTIATE_TEST_SUITE_P(PrintParameters, EncoderContract,
                         ::testing::ValuesIn(byte_param_cases(kByteParams, CLASS_ESCPOS)), contract_test_name);

// Split feeds and the user-defined character, at the edges of their counts.
struct Case {
    const char* name;
    Encoder call;
    int32_t result;
    Bytes bytes;
    uint32_t room = kPlenty;
};

const Case kCases[] = {
    // ESC J: one piece per 255 dots, the remainder last; 0 still feeds one ESC J 0.
    {"feed dots 0", with(encode_feed_dots, 0), KAVO_OK, {0x1B, 0x4A, 0x00}},
    {"feed dots 1", with(encode_feed_dots, 1), KAVO_OK, {0x1B, 0x4A, 0x01}},
    {"feed dots 255", with(encode_feed_dots, 255), KAVO_OK, {0x1B, 0x4A, 0xFF}},
    {"feed dots 256", with(encode_feed_dots, 256), KAVO_OK, {0x1B, 0x4A, 0xFF, 0x1B, 0x4A, 0x01}},
    {"feed dots 510", with(encode_feed_dots, 510), KAVO_OK, {0x1B, 0x4A, 0xFF, 0x1B, 0x4A, 0xFF}},
    {"feed dots 511", with(encode_feed_dots, 511), KAVO_OK,
     {0x1B, 0x4A, 0xFF, 0x1B, 0x4A, 0xFF, 0x1B, 0x4A, 0x01}},
    {"feed dots 511 in 9 bytes", with(encode_feed_dots, 511), KAVO_OK,
     {0x1B, 0x4A, 0xFF, 0x1B, 0x4A, 0xFF, 0x1B, 0x4A, 0x01}, 9},
    {"feed dots 511 in 8 bytes", with(encode_feed_dots, 511), KAVO_E_BUFFER, {}, 8},
    // The largest count needs 25 MB of room: measured in 64 bits, it fails the room check.
    {"feed dots INT32_MAX", with(encode_feed_dots, INT32_MAX), KAVO_E_BUFFER, {}},
    {"feed dots -1", with(encode_feed_dots, -1), KAVO_E_PARAM, {}},
    {"feed dots INT32_MIN", with(encode_feed_dots, INT32_MIN), KAVO_E_PARAM, {}},
    // A negative count is measured as one piece: the room check still comes first.
    {"feed dots -1 in 2 bytes", with(encode_feed_dots, -1), KAVO_E_BUFFER, {}, 2},

    // ESC e: split the same way, but no lines writes nothing.
    {"reverse lines 1", with(encode_reverse_feed_lines, 1), KAVO_OK, {0x1B, 0x65, 0x01}},
    {"reverse lines 255", with(encode_reverse_feed_lines, 255), KAVO_OK, {0x1B, 0x65, 0xFF}},
    {"reverse lines 256", with(encode_reverse_feed_lines, 256), KAVO_OK, {0x1B, 0x65, 0xFF, 0x1B, 0x65, 0x01}},
    {"reverse lines 300 in 5 bytes", with(encode_reverse_feed_lines, 300), KAVO_E_BUFFER, {}, 5},
    {"reverse lines INT32_MAX", with(encode_reverse_feed_lines, INT32_MAX), KAVO_E_BUFFER, {}},
    {"reverse lines 0", with(encode_reverse_feed_lines, 0), KAVO_OK, {}},
    {"reverse lines 0 in a full buffer", with(encode_reverse_feed_lines, 0), KAVO_OK, {}, 0},
    {"reverse lines -1", with(encode_reverse_feed_lines, -1), KAVO_OK, {}},
    {"reverse lines INT32_MIN", with(encode_reverse_feed_lines, INT32_MIN), KAVO_OK, {}},

    // ESC &: one character, width x, 3 * x glyph bytes.
    {"user char 32", with(encode_define_user_chars, 32, 32, 1, kGlyph, 3), KAVO_OK,
     {0x1B, 0x26, 0x03, 0x20, 0x20, 0x01, 0x01, 0x02, 0x03}},
    {"user char 126", with(encode_define_user_chars, 126, 126, 1, kGlyph, 3), KAVO_OK,
     {0x1B, 0x26, 0x03, 0x7E, 0x7E, 0x01, 0x01, 0x02, 0x03}},
    {"user char width 0, no data", with(encode_define_user_chars, 65, 65, 0, nullptr, 0), KAVO_OK,
     {0x1B, 0x26, 0x03, 0x41, 0x41, 0x00}},
    {"user char in exact room", with(encode_define_user_chars, 65, 65, 2, kGlyph, 6), KAVO_OK,
     {0x1B, 0x26, 0x03, 0x41, 0x41, 0x02, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06}, 12},
    {"user char one byte short", with(encode_define_user_chars, 65, 65, 2, kGlyph, 6), KAVO_E_BUFFER, {}, 11},
    {"user char 31", with(encode_define_user_chars, 31, 31, 1, kGlyph, 3), KAVO_E_PARAM, {}},
    {"user char 127", with(encode_define_user_chars, 127, 127, 1, kGlyph, 3), KAVO_E_PARAM, {}},
    {"user chars 66 to 65", with(encode_define_user_chars, 66, 65, 2, kGlyph, 6), KAVO_E_PARAM, {}},
    // A range would make the printer read the following commands as glyphs.
    {"user chars 65 to 66", with(encode_define_user_chars, 65, 66, 2, kGlyph, 6), KAVO_E_PARAM, {}},
    {"user chars 32 to 126", with(encode_define_user_chars, 32, 126, 1, kGlyph, 3), KAVO_E_PARAM, {}},
    {"user char 5 bytes for width 2", with(encode_define_user_chars, 65, 65, 2, kGlyph, 5), KAVO_E_PARAM, {}},
    {"user char 7 bytes for width 2", with(encode_define_user_chars, 65, 65, 2, kGlyph, 7), KAVO_E_PARAM, {}},
    // 3 * 86 = 258, which a byte would hold as 2.
    {"user char width 86", with(encode_define_user_chars, 65, 65, 86, kGlyph, 2), KAVO_E_PARAM, {}},
    {"user char without data", with(encode_define_user_chars, 65, 65, 2, nullptr, 6), KAVO_E_PARAM, {}},
    {"user char bad range, no room", with(encode_define_user_chars, 66, 65, 2, kGlyph, 6), KAVO_E_BUFFER, {}, 11},

    // A refused parameter still faces the room check first.
    {"underline 3, no room", with(encode_underline, 3), KAVO_E_BUFFER, {}, 2},
    {"font 2, no room", with(encode_font, 2), KAVO_E_BUFFER, {}, 2},
};

TEST(PrintEncoders, EdgeCases)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        expect_encode(c.call, CLASS_ESCPOS, c.room, c.result, c.bytes);
    }
}

// The buffer faults come before the parameter test, even when nothing would
// be written.
TEST(PrintEncoders, NullBufferIsCheckedBeforeParameters)
{
    const Case cases[] = {
        {"underline 3", with(encode_underline, 3), KAVO_E_PARAM, {}, 3},
        {"char size 0x80", with(encode_char_size, 0x80), KAVO_E_PARAM, {}, 3},
        {"feed dots -1", with(encode_feed_dots, -1), KAVO_E_PARAM, {}, 3},
        {"user chars 66 to 65", with(encode_define_user_chars, 66, 65, 2, kGlyph, 6), KAVO_E_PARAM, {}, 12},
        {"reverse lines 0", with(encode_reverse_feed_lines, 0), KAVO_OK, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expect_buffer_faults(c.call, {CLASS_ESCPOS, c.result, c.bytes, c.room});
    }
}

}  // namespace
