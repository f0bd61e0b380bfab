// Label feeds, fixed sequences, smart-card and framed commands, and the raster header search.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "encoder_contract.h"
#include "encoders/label.h"

namespace {

using namespace encoder_contract;

// A null `data` stands for a null pointer with the given count.
Encoder select_of(const Bytes* data, uint32_t count)
{
    // The count is passed on its own and not taken from the vector, so a row can state a count
    // that does not fit its data. The encoder gets a raw pointer, so the vector has to outlive the
    // call; that is why the data blocks below are constants at namespace level.
    return with(encode_card_select, data == nullptr ? nullptr : data->data(), count);
}

Encoder st_twice_of(const Bytes* data, uint8_t count)
{
    // Works like select_of, but the count is a single byte here. Rows pass 7 or 0 with the eight
    // zero bytes, and 9 with a longer block, so that the count alone is the reason for the
    // refusal.
    return with(encode_framed_st_twice, data == nullptr ? nullptr : data->data(), count);
}

const Bytes kCardData = {0x01, 0x02, 0x03};
// The parentheses matter: they make eight zero bytes, while braces would make the two bytes 8 and
// 0. Zeros leave an xor unchanged, so the check byte of this frame comes from the fixed bytes
// alone.
const Bytes kZeros8(8, 0x00);
// One different bit in each byte, so leaving out any one of them changes the check byte.
const Bytes kBits8 = {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80};

// Bytes 0, 1, 2 and so on. Up to n = 256 no value repeats, so a lost or swapped byte in the
// 249-byte block shows.
Bytes counting(uint32_t n)
{
    Bytes b(n);
    for (uint32_t k = 0; k < n; ++k) b[k] = static_cast<uint8_t>(k);
    return b;
}

// The two sides of the limit for select. The command stores the count plus 6 in one byte: 249 + 6
// = 255 still fits as FF, while 250 + 6 = 256 does not. The count's own byte would still have held
// 250.
const Bytes kCard249 = counting(249);
const Bytes kCard250 = counting(250);

// A call that must succeed and the exact bytes it appends. Unlike a refusal it states no room.
struct Accepted {
    const char* name;
    Encoder call;
    Bytes bytes;
};

const std::vector<Accepted>& accepted()
{
    // In the framed commands the two bytes after 1B 4D 53 hold the length, high byte first,
    // counted from the 02 through the check byte. The check byte is the xor of everything from the
    // 02 through the 03. For "framed 8" that is 4 bytes, 02 38 03 39, with 02 ^ 38 ^ 03 = 39. The
    // card commands count what follows their length byte: three bytes of select data give 3 + 6 =
    // 9.
    static const std::vector<Accepted> cases = {
        {"peel 48", with(encode_label_feed_peel, 48), {0x1C, 0x28, 0x4C, 0x02, 0x00, 0x41, 0x30}},
        {"peel 49", with(encode_label_feed_peel, 49), {0x1C, 0x28, 0x4C, 0x02, 0x00, 0x41, 0x31}},
        {"cut 48", with(encode_label_feed_cut, 48), {0x1C, 0x28, 0x4C, 0x02, 0x00, 0x42, 0x30}},
        {"cut 49", with(encode_label_feed_cut, 49), {0x1C, 0x28, 0x4C, 0x02, 0x00, 0x42, 0x31}},
        {"to print 48", with(encode_label_feed_to_print, 48), {0x1C, 0x28, 0x4C, 0x02, 0x00, 0x43, 0x30}},
        {"to print 49", with(encode_label_feed_to_print, 49), {0x1C, 0x28, 0x4C, 0x02, 0x00, 0x43, 0x31}},
        {"to print 50", with(encode_label_feed_to_print, 50), {0x1C, 0x28, 0x4C, 0x02, 0x00, 0x43, 0x32}},
        {"ESC M C", encode_esc_m_c, {0x1B, 0x4D, 0x43}},
        {"ESC M D", encode_esc_m_d, {0x1B, 0x4D, 0x44}},
        {"ESC M E", encode_esc_m_e, {0x1B, 0x4D, 0x45}},
        {"ESC M F", encode_esc_m_f, {0x1B, 0x4D, 0x46}},
        {"ESC M G", encode_esc_m_g, {0x1B, 0x4D, 0x47}},
        {"EOT", encode_eot, {0x04}},
        {"ESC N", encode_esc_n, {0x1B, 0x4E}},
        {"ESC N 00", with(encode_esc_n_byte, 0x00), {0x1B, 0x4E, 0x00}},
        {"ESC N FF", with(encode_esc_n_byte, 0xFF), {0x1B, 0x4E, 0xFF}},
        {"tilde EOT", encode_tilde_eot, {0x7E, 0x04, 0x7E}},
        {"get challenge", encode_card_get_challenge,
         {0x1B, 0x4E, 0x13, 0x00, 0x00, 0x05, 0x00, 0x84, 0x00, 0x00, 0x08}},
        {"select three bytes", select_of(&kCardData, 3),
         {0x1B, 0x4E, 0x15, 0x00, 0x00, 0x09, 0x00, 0xA4, 0x04, 0x00, 0x03, 0x01, 0x02, 0x03, 0x00}},
        {"select nothing", select_of(nullptr, 0),
         {0x1B, 0x4E, 0x15, 0x00, 0x00, 0x06, 0x00, 0xA4, 0x04, 0x00, 0x00, 0x00}},
        {"select 249 bytes", select_of(&kCard249, 249),
         cat({{0x1B, 0x4E, 0x15, 0x00, 0x00, 0xFF, 0x00, 0xA4, 0x04, 0x00, 0xF9}, kCard249, {0x00}})},
        {"get response", with(encode_card_get_response, 0x10),
         {0x1B, 0x4E, 0x15, 0x00, 0x00, 0x06, 0x00, 0xC0, 0x00, 0x00, 0x00, 0x10}},
        {"read record 01 0C 00", with(encode_card_read_record, 1, 12, 0),
         {0x1B, 0x4E, 0x15, 0x00, 0x00, 0x06, 0x00, 0xB2, 0x01, 0x0C, 0x00, 0x00}},
        {"read record 05 06 07", with(encode_card_read_record, 5, 6, 7),
         {0x1B, 0x4E, 0x15, 0x00, 0x00, 0x06, 0x00, 0xB2, 0x05, 0x06, 0x00, 0x07}},
        {"framed 8", encode_framed_8, {0x1B, 0x4D, 0x53, 0x00, 0x04, 0x02, 0x38, 0x03, 0x39}},
        {"framed S 18", encode_framed_s18, {0x1B, 0x4D, 0x53, 0x00, 0x05, 0x02, 0x53, 0x18, 0x03, 0x4A}},
        {"framed SX 48", with(encode_framed_sx, 48),
         {0x1B, 0x4D, 0x53, 0x00, 0x07, 0x02, 0x53, 0x58, 0x01, 0x30, 0x03, 0x3B}},
        {"framed SX 49", with(encode_framed_sx, 49),
         {0x1B, 0x4D, 0x53, 0x00, 0x07, 0x02, 0x53, 0x58, 0x01, 0x31, 0x03, 0x3A}},
        {"framed Rt", encode_framed_rt, {0x1B, 0x4D, 0x53, 0x00, 0x05, 0x02, 0x52, 0x74, 0x03, 0x27}},
        {"framed S 1A 48", with(encode_framed_s1a, 48),
         {0x1B, 0x4D, 0x53, 0x00, 0x07, 0x02, 0x53, 0x1A, 0x01, 0x30, 0x03, 0x79}},
        {"framed S 1A 49", with(encode_framed_s1a, 49),
         {0x1B, 0x4D, 0x53, 0x00, 0x07, 0x02, 0x53, 0x1A, 0x01, 0x31, 0x03, 0x78}},
        {"framed S 85", encode_framed_s85, {0x1B, 0x4D, 0x53, 0x00, 0x07, 0x02, 0x53, 0x85, 0x01, 0x31, 0x03, 0xE7}},
        {"framed S 84", encode_framed_s84, {0x1B, 0x4D, 0x53, 0x00, 0x07, 0x02, 0x53, 0x84, 0x01, 0x0F, 0x03, 0xD8}},
        {"framed SL 48", with(encode_framed_sl, 48),
         {0x1B, 0x4D, 0x53, 0x00, 0x07, 0x02, 0x53, 0x4C, 0x01, 0x30, 0x03, 0x2F}},
        {"framed SL 49", with(encode_framed_sl, 49),
         {0x1B, 0x4D, 0x53, 0x00, 0x07, 0x02, 0x53, 0x4C, 0x01, 0x31, 0x03, 0x2E}},
        {"framed SL 50", with(encode_framed_sl, 50),
         {0x1B, 0x4D, 0x53, 0x00, 0x07, 0x02, 0x53, 0x4C, 0x01, 0x32, 0x03, 0x2D}},
        {"framed St twice, zeros", st_twice_of(&kZeros8, 8),
         cat({{0x1B, 0x4D, 0x53, 0x00, 0x0E, 0x02, 0x53, 0x74, 0x08}, kZeros8, {0x03, 0x2E},
              {0x1B, 0x4D, 0x53, 0x00, 0x0E, 0x02, 0x53, 0x74, 0x08}, kZeros8, {0x03, 0x2E}})},
        // The data bytes xor to FF, so the check byte is 2E ^ FF.
        {"framed St twice, one bit each", st_twice_of(&kBits8, 8),
         cat({{0x1B, 0x4D, 0x53, 0x00, 0x0E, 0x02, 0x53, 0x74, 0x08}, kBits8, {0x03, 0xD1},
              {0x1B, 0x4D, 0x53, 0x00, 0x0E, 0x02, 0x53, 0x74, 0x08}, kBits8, {0x03, 0xD1}})},
    };
    return cases;
}

// Only the bytes differ from row to row, so nothing else is handed to the shared expectation.
Expect expect_of(const Accepted& c) { return appends(c.bytes); }

// The accepted and the refused calls go through the same EncoderContract suite. They are
// instantiated under separate prefixes because their rows have different types and need different
// functions to form the expectation.
INSTANTIATE_TEST_SUITE_P(LabelCommands, EncoderContract, ::testing::ValuesIn(contract_cases(accepted(), expect_of)),
                         contract_test_name);

// Refused parameters write nothing and come after the room check.
const Refusal kRefused[] = {
    {"peel 47", with(encode_label_feed_peel, 47), 7},
    {"peel 50", with(encode_label_feed_peel, 50), 7},
    {"cut 47", with(encode_label_feed_cut, 47), 7},
    {"cut 50", with(encode_label_feed_cut, 50), 7},
    {"to print 47", with(encode_label_feed_to_print, 47), 7},
    {"to print 51", with(encode_label_feed_to_print, 51), 7},
    {"framed SX 47", with(encode_framed_sx, 47), 12},
    {"framed SX 50", with(encode_framed_sx, 50), 12},
    {"framed S 1A 47", with(encode_framed_s1a, 47), 12},
    {"framed S 1A 50", with(encode_framed_s1a, 50), 12},
    {"framed SL 47", with(encode_framed_sl, 47), 12},
    {"framed SL 51", with(encode_framed_sl, 51), 12},
    {"framed St twice, 7 bytes", st_twice_of(&kZeros8, 7), 36},
    {"framed St twice, 9 bytes", st_twice_of(&kCard249, 9), 40},
    {"framed St twice, no bytes", st_twice_of(&kZeros8, 0), 22},
    {"framed St twice, null data", st_twice_of(nullptr, 8), 38},
    {"select 250 bytes overflows its length bytes", select_of(&kCard250, 250), 262},
    {"select null data with a count", select_of(nullptr, 3), 15},
};

// The number in a refusal is the room the call asks for before its parameters are looked at. It
// follows the count given, even a bad one: the doubled frame takes 2 × (11 + count), so 7 bytes
// ask for 36, 9 for 40 and none for 22. Select takes count + 12, so 250 bytes ask for 262.
INSTANTIATE_TEST_SUITE_P(LabelRefusals, EncoderContract, ::testing::ValuesIn(contract_cases(kRefused, refusal_expect)),
                         contract_test_name);

TEST(LabelCommands, SelectRoomBeyond32BitsIsBufferError)
{
    // The room data_len + 12 is worked out in 64 bits: 0xFFFFFFF4 + 12 is 2^32,
    // one more than the largest capacity, and would wrap to 0 in 32 bits.
    Bytes buffer(16, kFill);
    // The second count is the largest possible one and would wrap to 11 instead of 0, so both ends
    // of the overflowing range are covered.
    for (uint32_t data_len : {0xFFFFFFF4u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(data_len);
        uint32_t length = 0;
        // The capacity given is the largest a uint32_t can hold, so a room that had wrapped would
        // pass the check. The real buffer has 16 bytes and also serves as the data, so the call
        // must return before it reads or writes through either pointer.
        EXPECT_EQ(encode_card_select(CLASS_ESCPOS, buffer.data(), data_len, buffer.data(), 0xFFFFFFFFu, &length),
                  KAVO_E_BUFFER);
        EXPECT_EQ(length, 0u);
    }
    // Checked once after both calls: a byte written by either would have replaced the fill value.
    EXPECT_EQ(buffer, Bytes(16, kFill));
}

// ---- Raster header -----------------------------------------------------------------

struct Header {
    // The fields stand in the order of the parser's output parameters. In the rows that find a
    // header, x_again equals x, offset counts from the start of the block, and size is x × y + 8,
    // the rows plus the header itself.
    uint8_t m;
    uint32_t x, y, x_again, offset, size;
};

struct HeaderCase {
    const char* name;
    Bytes data;
    // The return code does not tell whether a header was found, as it is KAVO_OK both ways. A size
    // of 0 does, since a reported size includes the 8 header bytes; m and offset can be 0 for a
    // real header.
    Header found;  // all 0 when nothing is reported
};

TEST(RasterHeader, FindsTheHeaderAtTheFirst1D)
{
    const Header none = {0, 0, 0, 0, 0, 0};
    // Only the first 1D counts: if another command starts there, a raster header further on is not
    // reported. At least one byte must follow the header, but the full image need not be there.
    // The size comes from the fields and not from the block: 0x1234 × 0x5678 + 8 = 103153768 is
    // reported for a block of nine bytes. The largest fields give 65535 × 65535 + 8 = 4294836233,
    // which still fits in a uint32_t but not in an int32_t.
    const HeaderCase cases[] = {
        {"header and its rows", {0x1D, 0x76, 0x30, 0x00, 0x02, 0x00, 0x03, 0x00, 1, 2, 3, 4, 5, 6},
         {0, 2, 3, 2, 0, 14}},
        {"after other commands", {0x1B, 0x40, 0x1D, 0x76, 0x30, 0x00, 0x01, 0x00, 0x01, 0x00, 0xFF},
         {0, 1, 1, 1, 2, 9}},
        {"one byte behind the header", {0x1D, 0x76, 0x30, 0x00, 0x01, 0x00, 0x01, 0x00, 0xFF}, {0, 1, 1, 1, 0, 9}},
        {"fields low byte first", {0x1D, 0x76, 0x30, 0x01, 0x34, 0x12, 0x78, 0x56, 0x00},
         {1, 0x1234, 0x5678, 0x1234, 0, 103153768}},
        {"largest fields", {0x1D, 0x76, 0x30, 0x33, 0xFF, 0xFF, 0xFF, 0xFF, 0x00},
         {0x33, 65535, 65535, 65535, 0, 4294836233u}},
        {"first 1D is another command", {0x1D, 0x21, 0x00, 0x1D, 0x76, 0x30, 0x00, 0x01, 0x00, 0x01, 0x00, 0xFF},
         none},
        {"1D 76 but not 30", {0x1D, 0x76, 0x31, 0x00, 0x01, 0x00, 0x01, 0x00, 0xFF}, none},
        {"header ends the block", {0x1B, 0x40, 0x1D, 0x76, 0x30, 0x00, 0x01, 0x00, 0x01, 0x00}, none},
        {"header alone", {0x1D, 0x76, 0x30, 0x00, 0x01, 0x00, 0x01, 0x00}, none},
        {"block shorter than a header", {0x1D, 0x76, 0x30}, none},
        {"lone 1D at the end", {0x1B, 0x40, 0x1D}, none},
        {"no 1D", {0x1B, 0x40, 0x0A}, none},
        {"empty", {}, none},
    };
    for (const HeaderCase& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes data = c.data;  // exactly as large as the block
        // Filled with 9 so that an output the parser leaves alone is noticed in the rows that
        // expect zeros.
        Header got = {9, 9, 9, 9, 9, 9};
        // An empty block is passed as a null pointer with a count of 0, and that has to succeed.
        // Null is refused only together with a count, as the next test checks.
        EXPECT_EQ(parse_find_raster_header(CLASS_ESCPOS, data.empty() ? nullptr : data.data(),
                                           static_cast<uint32_t>(data.size()), &got.m, &got.x, &got.y, &got.x_again,
                                           &got.offset, &got.size),
                  KAVO_OK);
        EXPECT_EQ(got.m, c.found.m);
        EXPECT_EQ(got.x, c.found.x);
        EXPECT_EQ(got.y, c.found.y);
        EXPECT_EQ(got.x_again, c.found.x_again);
        EXPECT_EQ(got.offset, c.found.offset);
        EXPECT_EQ(got.size, c.found.size);
    }
}

TEST(RasterHeader, FailuresClearEveryOutput)
{
    // A valid header with its full 2 × 3 bytes of rows, so the parser would report it if the
    // class, the data pointer and the outputs were in order. The errors below therefore come from
    // the one argument that is spoiled each time.
    const Bytes data = {0x1D, 0x76, 0x30, 0x00, 0x02, 0x00, 0x03, 0x00, 1, 2, 3, 4, 5, 6};
    const uint32_t n = static_cast<uint32_t>(data.size());
    auto cleared = [](const Header& h) {
        return h.m == 0 && h.x == 0 && h.y == 0 && h.x_again == 0 && h.offset == 0 && h.size == 0;
    };

    Header h = {9, 9, 9, 9, 9, 9};
    // Class 0 has no printer flag set and gives the model error rather than the parameter error.
    EXPECT_EQ(parse_find_raster_header(0, data.data(), n, &h.m, &h.x, &h.y, &h.x_again, &h.offset, &h.size),
              KAVO_E_MODEL_TYPE);
    EXPECT_TRUE(cleared(h));

    // Set to 9 again because the call before has cleared the fields; without this the next check
    // would pass even if the parser wrote nothing.
    h = {9, 9, 9, 9, 9, 9};
    EXPECT_EQ(parse_find_raster_header(CLASS_ESCPOS, nullptr, n, &h.m, &h.x, &h.y, &h.x_again, &h.offset, &h.size),
              KAVO_E_PARAM);
    EXPECT_TRUE(cleared(h));

    // A missing output is refused; the outputs that were given are still cleared.
    h = {9, 9, 9, 9, 9, 9};
    // Only the last output is missing, so the parser has to test each pointer before it clears
    // through it and may not return at the first null.
    EXPECT_EQ(parse_find_raster_header(CLASS_ESCPOS, data.data(), n, &h.m, &h.x, &h.y, &h.x_again, &h.offset, nullptr),
              KAVO_E_PARAM);
    EXPECT_EQ(h.m, 0);
    EXPECT_EQ(h.offset, 0u);
    // With no output at all there is nothing to clear, and the call must return the error without
    // writing through a null pointer.
    EXPECT_EQ(parse_find_raster_header(CLASS_ESCPOS, data.data(), n, nullptr, nullptr, nullptr, nullptr, nullptr,
                                       nullptr),
              KAVO_E_PARAM);
}

}  // namespace
