// Position and page-mode command encoders: the bytes of every command, the
// two forms of the page area, the 16-bit fields at their edges, tab stops and
// the line and rectangle commands.
#include <gtest/gtest.h>

#include <climits>

#include "encoder_contract.h"
#include "encoders/position.h"

namespace {

using namespace encoder_contract;

// Room for the longest command accepted here, 35 bytes for 32 tab stops, so in a case with this
// room the parameters decide the result. It must also stay too small for the 200-byte line case: 6
// bytes of framing plus 200 is 206, which has to fail the room check.
constexpr uint32_t kPlenty = 64;
// The model id sits in the upper 16 bits and the class flags below it. This word and the next
// differ in the id alone, so a different ESC W form can come from nothing else.
constexpr uint32_t kModel1101 = (0x1101u << 16) | CLASS_ESCPOS | CLASS_STATUS_EOT1;
constexpr uint32_t kModel1102 = (0x1102u << 16) | CLASS_ESCPOS | CLASS_STATUS_EOT1;

// 33 stops, one more than ESC D accepts, so the case with 33 still points at real data. No value
// is 0, which keeps the closing NUL distinct from the stops.
const uint8_t kStops[] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B,
                          0x0C, 0x0D, 0x0E, 0x0F, 0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16,
                          0x17, 0x18, 0x19, 0x1A, 0x1B, 0x1C, 0x1D, 0x1E, 0x1F, 0x20, 0x21};
// Descending, with a 0 as the last stop. The encoder neither sorts nor stops at that 0: it writes
// 1E 0A 00 and then its own closing 00.
const uint8_t kUnsortedStops[] = {30, 10, 0};
// 14 bytes, one more than a rectangle takes, so the near-miss lengths 10, 12 and 14 stay inside
// the array. Each byte equals its index, which makes a skipped or shifted byte visible. The case
// that claims 200 bytes goes past the end, so it relies on being refused before the data is read.
const uint8_t kShape[] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D};

// Every encoder with valid arguments, the room it asks for and the bytes it
// must write.
struct Command {
    const char* name;
    Encoder call;
    Bytes bytes;
    uint32_t room;  // 0: the size of `bytes`
};

// Two-byte values go out low byte first: 300 is 0x012C and becomes 2C 01, 576 is 0x0240 and
// becomes 40 02. In GS ( Q the length covers the function byte as well, so 11 line bytes give 0C
// 00 and 13 rectangle bytes give 0E 00.
const Command kCommands[] = {
    {"ESC L", with(encode_select_page_mode), {0x1B, 0x4C}, 0},
    {"ESC S", with(encode_select_standard_mode), {0x1B, 0x53}, 0},
    {"ESC T", with(encode_page_direction, 51), {0x1B, 0x54, 0x33}, 0},
    // Asks for 11 bytes although this model's form has 10.
    {"ESC W", with(encode_page_area, 0, 0, 384, 200), {0x1B, 0x57, 0x00, 0x00, 0x00, 0x00, 0x80, 0x01, 0xC8, 0x00},
     11},
    {"ESC $", with(encode_absolute_position, 300), {0x1B, 0x24, 0x2C, 0x01}, 0},
    {"ESC \\", with(encode_relative_position, -1), {0x1B, 0x5C, 0xFF, 0xFF}, 0},
    {"GS $", with(encode_absolute_vertical_position, 65535), {0x1D, 0x24, 0xFF, 0xFF}, 0},
    {"GS \\", with(encode_relative_vertical_position, -32768), {0x1D, 0x5C, 0x00, 0x80}, 0},
    {"ESC a", with(encode_justification, 1), {0x1B, 0x61, 0x01}, 0},
    {"GS L", with(encode_left_margin, 0x0102), {0x1D, 0x4C, 0x02, 0x01}, 0},
    {"GS W", with(encode_area_width, 576), {0x1D, 0x57, 0x40, 0x02}, 0},
    {"GS T", with(encode_line_begin, 49), {0x1D, 0x54, 0x31}, 0},
    {"ESC D", with(encode_tab_positions, kStops, 3), {0x1B, 0x44, 0x01, 0x02, 0x03, 0x00}, 0},
    {"GS ( Q line", with(encode_draw_line, kShape, 11),
     {0x1D, 0x28, 0x51, 0x0C, 0x00, 0x30, 0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A}, 0},
    {"GS ( Q rectangle", with(encode_draw_rectangle, kShape, 13),
     {0x1D, 0x28, 0x51, 0x0E, 0x00, 0x31, 0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B,
      0x0C},
     0},
};

// Every command as the contract sees it, on model 0x1101.
Expect expect_of(const Command& e)
{
    // A room of 0 falls back to the number of expected bytes. ESC W needs the explicit value
    // because it writes 10 bytes on this model but must still be refused with fewer than 11.
    return {kModel1101, KAVO_OK, e.bytes, e.room != 0 ? e.room : static_cast<uint32_t>(e.bytes.size())};
}

// The gate also tries the padded model's id without the command set.
INSTANTIATE_TEST_SUITE_P(PositionEncoders, EncoderContract,
                         ::testing::ValuesIn(contract_cases(kCommands, expect_of, {0x1102u << 16})),
                         contract_test_name);

// The 16-bit fields: absolute ones take 0 to 65535, relative ones -32768 to
// 32767 as two's complement, low byte first.
struct Field {
    const char* name;
    // Class word, value, buffer, capacity, length. The six encoders share this signature, so one
    // table of plain function pointers can drive them.
    int32_t (*fn)(uint32_t, int32_t, uint8_t*, uint32_t, uint32_t*);
    uint8_t c1, c2;
    // Chooses the list of values the field is run against, signed or unsigned.
    bool relative;
};

struct FieldValue {
    // Wider than the field on purpose, so that values outside 16 bits can be handed to the
    // encoder.
    int32_t n;
    Bytes bytes;  // empty: refused
};

// Runs the absolute or the relative list through each field and expects the two command bytes
// followed by the value, or a refusal.
TEST(PositionEncoders, SixteenBitFieldsAtTheirEdges)
{
    const Field fields[] = {
        {"ESC $", encode_absolute_position, 0x1B, 0x24, false},
        {"GS $", encode_absolute_vertical_position, 0x1D, 0x24, false},
        {"GS L", encode_left_margin, 0x1D, 0x4C, false},
        {"GS W", encode_area_width, 0x1D, 0x57, false},
        {"ESC \\", encode_relative_position, 0x1B, 0x5C, true},
        {"GS \\", encode_relative_vertical_position, 0x1D, 0x5C, true},
    };
    // The refused values would look valid if cut to 16 bits: 65536 would become 00 00 and -1 would
    // become FF FF. The range test therefore has to happen on the full 32-bit value.
    const FieldValue absolute[] = {
        {0, {0x00, 0x00}}, {300, {0x2C, 0x01}}, {65535, {0xFF, 0xFF}},
        {-1, {}},          {65536, {}},         {INT32_MIN, {}},
        {INT32_MAX, {}},
    };
    // -300 is 0xFED4 in two's complement, hence D4 FE. 65535 has the same low 16 bits as -1, yet
    // it must be refused because it lies above 32767.
    const FieldValue relative[] = {
        {0, {0x00, 0x00}},      {300, {0x2C, 0x01}},    {32767, {0xFF, 0x7F}}, {-1, {0xFF, 0xFF}},
        {-300, {0xD4, 0xFE}},   {-32768, {0x00, 0x80}}, {32768, {}},           {-32769, {}},
        {65535, {}},            {INT32_MIN, {}},
    };
    for (const Field& f : fields) {
        SCOPED_TRACE(f.name);
        auto run = [&](const FieldValue& v) {
            SCOPED_TRACE(v.n);
            // Binds the value under test, leaving the four arguments that expect_encode supplies
            // itself.
            auto call = [&](uint32_t pc, uint8_t* b, uint32_t cap, uint32_t* l) { return f.fn(pc, v.n, b, cap, l); };
            // The room is ample in both branches, so a refusal here has to be KAVO_E_PARAM and not
            // KAVO_E_BUFFER.
            if (v.bytes.empty())
                expect_encode(call, kModel1101, kPlenty, KAVO_E_PARAM, {});
            else
                expect_encode(call, kModel1101, kPlenty, KAVO_OK, {f.c1, f.c2, v.bytes[0], v.bytes[1]});
        };
        if (f.relative)
            for (const FieldValue& v : relative) run(v);
        else
            for (const FieldValue& v : absolute) run(v);
    }
}

// One-byte parameters and the values they accept.
const std::vector<ByteParam> kByteParams = {
    {"justification", encode_justification, 0x1B, 0x61, {0, 1, 2, 48, 49, 50}, {3, 47, 51, 255}},
    {"page direction", encode_page_direction, 0x1B, 0x54, {0, 1, 2, 3, 48, 51}, {4, 47, 52, 255}},
    {"line begin", encode_line_begin, 0x1D, 0x54, {0, 1, 48, 49}, {2, 47, 50, 255}},
};

// A second instantiation of the same suite. Its prefix must differ from PositionEncoders, since
// googletest needs unique prefixes within a suite.
INSTANTIATE_TEST_SUITE_P(PositionParameters, EncoderContract,
                         ::testing::ValuesIn(byte_param_cases(kByteParams, kModel1101)), contract_test_name);

struct Case {
    const char* name;
    Encoder call;
    int32_t result;
    Bytes bytes;
    // The two defaulted members come last so that most rows can omit them. A row that needs
    // another class has to spell out the room too, as the model 1102 rows do with kPlenty.
    uint32_t room = kPlenty;
    uint32_t printer_class = kModel1101;
};

// The pairs around a limit pin the order of the checks, room first and parameters second. 33 stops
// would take 2 + 33 + 1 = 36 bytes: with 36 the count is refused as KAVO_E_PARAM, with 35 the same
// call gives KAVO_E_BUFFER. A refused row lists no bytes.
const Case kCases[] = {
    // ESC W: model 0x1102 puts a 00 before the values; every form asks for 11 bytes.
    {"page area, model 1102", with(encode_page_area, 0, 0, 384, 200), KAVO_OK,
     {0x1B, 0x57, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x01, 0xC8, 0x00}, kPlenty, kModel1102},
    {"page area, model 1102 in 11 bytes", with(encode_page_area, 0, 0, 384, 200), KAVO_OK,
     {0x1B, 0x57, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x01, 0xC8, 0x00}, 11, kModel1102},
    {"page area, model 1102 in 10 bytes", with(encode_page_area, 0, 0, 384, 200), KAVO_E_BUFFER, {}, 10, kModel1102},
    {"page area, model 1101 in 10 bytes", with(encode_page_area, 0, 0, 384, 200), KAVO_E_BUFFER, {}, 10},
    {"page area, model 0", with(encode_page_area, 0, 0, 384, 200), KAVO_OK,
     {0x1B, 0x57, 0x00, 0x00, 0x00, 0x00, 0x80, 0x01, 0xC8, 0x00}, kPlenty, CLASS_ESCPOS},
    {"page area, model 1103", with(encode_page_area, 0, 0, 384, 200), KAVO_OK,
     {0x1B, 0x57, 0x00, 0x00, 0x00, 0x00, 0x80, 0x01, 0xC8, 0x00}, kPlenty, (0x1103u << 16) | CLASS_ESCPOS},
    {"page area, values in order", with(encode_page_area, 0x0001, 0x0203, 0x0405, 0xFFFE), KAVO_OK,
     {0x1B, 0x57, 0x01, 0x00, 0x03, 0x02, 0x05, 0x04, 0xFE, 0xFF}},
    {"page area, largest values", with(encode_page_area, 65535, 65535, 65535, 65535), KAVO_OK,
     {0x1B, 0x57, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, kPlenty, kModel1102},
    {"page area, x -1", with(encode_page_area, -1, 0, 384, 200), KAVO_E_PARAM, {}},
    {"page area, y -1", with(encode_page_area, 0, -1, 384, 200), KAVO_E_PARAM, {}},
    {"page area, dx -1", with(encode_page_area, 0, 0, -1, 200), KAVO_E_PARAM, {}},
    {"page area, dy -1", with(encode_page_area, 0, 0, 384, -1), KAVO_E_PARAM, {}},
    {"page area, x 65536", with(encode_page_area, 65536, 0, 384, 200), KAVO_E_PARAM, {}, kPlenty, kModel1102},
    {"page area, y 65536", with(encode_page_area, 0, 65536, 384, 200), KAVO_E_PARAM, {}, kPlenty, kModel1102},
    {"page area, dx 65536", with(encode_page_area, 0, 0, 65536, 200), KAVO_E_PARAM, {}, kPlenty, kModel1102},
    {"page area, dy 65536", with(encode_page_area, 0, 0, 384, 65536), KAVO_E_PARAM, {}, kPlenty, kModel1102},
    {"page area, bad value in 10 bytes", with(encode_page_area, -1, 0, 384, 200), KAVO_E_BUFFER, {}, 10},

    // ESC D: up to 32 stops copied as given, then NUL.
    {"no tab stops", with(encode_tab_positions, nullptr, 0), KAVO_OK, {0x1B, 0x44, 0x00}},
    {"tab stops out of order", with(encode_tab_positions, kUnsortedStops, 3), KAVO_OK,
     {0x1B, 0x44, 0x1E, 0x0A, 0x00, 0x00}},
    {"32 tab stops in 35 bytes", with(encode_tab_positions, kStops, 32), KAVO_OK,
     {0x1B, 0x44, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x10,
      0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x1B, 0x1C, 0x1D, 0x1E, 0x1F, 0x20, 0x00},
     35},
    {"32 tab stops in 34 bytes", with(encode_tab_positions, kStops, 32), KAVO_E_BUFFER, {}, 34},
    {"33 tab stops in 36 bytes", with(encode_tab_positions, kStops, 33), KAVO_E_PARAM, {}, 36},
    {"33 tab stops in 35 bytes", with(encode_tab_positions, kStops, 33), KAVO_E_BUFFER, {}, 35},
    {"tab stops without data", with(encode_tab_positions, nullptr, 2), KAVO_E_PARAM, {}},

    // GS ( Q: pL counts the function byte and the parameter bytes after it.
    {"line, 11 bytes in 17", with(encode_draw_line, kShape, 11), KAVO_OK,
     {0x1D, 0x28, 0x51, 0x0C, 0x00, 0x30, 0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A}, 17},
    {"line, 11 bytes in 16", with(encode_draw_line, kShape, 11), KAVO_E_BUFFER, {}, 16},
    {"line, 12 bytes", with(encode_draw_line, kShape, 12), KAVO_E_PARAM, {}},
    {"line, 10 bytes", with(encode_draw_line, kShape, 10), KAVO_E_PARAM, {}},
    {"line, no bytes", with(encode_draw_line, kShape, 0), KAVO_E_PARAM, {}},
    {"line without data", with(encode_draw_line, nullptr, 11), KAVO_E_PARAM, {}},
    {"line, 200 bytes in 64", with(encode_draw_line, kShape, 200), KAVO_E_BUFFER, {}},
    {"rectangle, 13 bytes in 18", with(encode_draw_rectangle, kShape, 13), KAVO_E_BUFFER, {}, 18},
    {"rectangle, 14 bytes", with(encode_draw_rectangle, kShape, 14), KAVO_E_PARAM, {}},
    {"rectangle, 12 bytes", with(encode_draw_rectangle, kShape, 12), KAVO_E_PARAM, {}},
    {"rectangle, 11 bytes", with(encode_draw_rectangle, kShape, 11), KAVO_E_PARAM, {}},
    {"rectangle without data", with(encode_draw_rectangle, nullptr, 13), KAVO_E_PARAM, {}},

    // A refused parameter still faces the room check first.
    {"justification 3 in 2 bytes", with(encode_justification, 3), KAVO_E_BUFFER, {}, 2},
    {"relative 32768 in 3 bytes", with(encode_relative_position, 32768), KAVO_E_BUFFER, {}, 3},
};

TEST(PositionEncoders, EdgeCases)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // expect_encode takes the class before the room, the reverse of their order in Case. Both
        // are uint32_t, so swapping them would compile without complaint.
        expect_encode(c.call, c.printer_class, c.room, c.result, c.bytes);
    }
}

}  // namespace
