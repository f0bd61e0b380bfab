/*
 * Checks the encoders for barcodes, PDF417 and QR codes byte by byte, together with the parser
 * that reads a QR code's size from the printer's reply. The table from cases() pairs an encoder
 * call with the bytes it must append, or with the room a refused command asks for, and the shared
 * EncoderContract suite runs the rows. Separate tests cover what does not fit a row: empty
 * barcodes, which succeed whatever else is wrong, and counts near the 32-bit limits. The reply
 * tests work on writable copies, because the parser ends the fields in place, and they compare the
 * buffer as well as the two results.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "encoder_contract.h"
#include "encoders/barcode.h"

namespace {

using namespace encoder_contract;

// A model id in the high half, so that only the low bits can decide.
constexpr uint32_t ESCPOS = 0x51620000u | CLASS_ESCPOS | CLASS_STATUS_EOT1;
// Carries the same model id as ESCPOS but not CLASS_ESCPOS, so a refusal with this class shows
// that the other command sets do not open the gate.
constexpr uint32_t NO_ESCPOS =
    0x51620000u | CLASS_LABEL | CLASS_ALT_COMMANDS | CLASS_STATUS_PAPER | CLASS_BOARD_COMMANDS;

// The legal range of n depends on m: 48 takes 48 to 56, and 49 takes a ratio from 1 to 40. Both
// numbers therefore have to be given in a row.
Encoder pdf_error(uint8_t m, uint8_t n) { return with(encode_pdf417_error_level, m, n); }
// Takes the data by value so that rows can pass a braced list.
Encoder barcode(int32_t m, Bytes data)
{
    // The lambda captures its own copy of the data, so the pointer it hands to encode_barcode
    // stays valid for as long as the Encoder exists. A capture by reference would dangle once this
    // function returned.
    return [=](uint32_t c, uint8_t* b, uint32_t cap, uint32_t* l) {
        return encode_barcode(c, m, data.data(), static_cast<uint32_t>(data.size()), b, cap, l);
    };
}
// A null `data` stands for a null pointer with the given count.
Encoder pdf_store(const Bytes* data, int32_t k)
{
    // Only the pointer is passed on, so the Bytes must outlive the encoder. The count is separate
    // from the size of the data, which lets a row claim a wrong or negative count.
    return with(encode_pdf417_store_data, data ? data->data() : nullptr, k);
}
// The count is unsigned here, unlike the signed one of pdf_store, so the huge counts below can be
// written as they are.
Encoder qr_store(const Bytes* data, uint32_t k) { return with(encode_qr_store_data, data ? data->data() : nullptr, k); }

// Data used by the store and barcode rows (kept alive for the whole run).
const Bytes ABC = {0x61, 0x62, 0x63};
const Bytes EMPTY_BUT_THERE = {0x00};  // a valid pointer, passed with a count of 0
// 255 is the largest count that fits the single length byte of barcode form B; N256 is the first
// that does not.
const Bytes N255(255, 0x35);
const Bytes N256(256, 0x35);
// Long enough to need the high length byte: 300 data bytes and 3 fixed ones make 303, or 0x012F,
// written as 2F 01.
const Bytes N300(300, 0x5A);
// The 16-bit length also counts three bytes before the data, so 65532 + 3 = 65535 gives FF FF, the
// largest length there is. One more data byte, as in N65533, would wrap the field to 0.
const Bytes N65532(65532, 0x41);
const Bytes N65533(65533, 0x41);

// Every row runs the whole contract; the gate also tries a class with every
// other command set.
ContractCase ok(const char* name, Encoder call, const Bytes& bytes)
{
    // The bytes are expected with ESCPOS; the list at the end holds the class with which the same
    // call must be turned away.
    return {name, std::move(call), appends(bytes, ESCPOS), {NO_ESCPOS}};
}
// The room is the size the command would have had if its arguments were legal. It has to be given
// by hand, because a refused row has no bytes to count.
ContractCase refused(const char* name, Encoder call, uint32_t room)
{
    return {name, std::move(call), refuses(room, ESCPOS), {NO_ESCPOS}};
}

// Rows come in pairs where a range ends: the last accepted value and the first refused one, such
// as PDF417 columns 30 and 31. Where a parameter has two ranges, the gap is probed as well, as
// with HRI positions 4 and 47 between 0 to 3 and 48 to 51. A barcode takes k + 4 bytes in either
// form: form A ends with a 00, and form B has a count before the data. That is why an unknown m
// with the 3 bytes of ABC still asks for a room of 7, and 256 bytes for 260.
std::vector<ContractCase> cases()
{
    // The two-dimensional commands begin with 1D 28 6B and a length, low byte first, that counts
    // what follows it. A store command adds 8 bytes to its data, so 65533 bytes ask for a room of
    // 65541. The two store encoders differ on an empty count: PDF417 refuses 0 bytes, while QR
    // writes its header alone with the length 03 00. A null pointer is refused by both, and by QR
    // even with a count of 0, so an empty QR store still needs a valid pointer.
    return {
        ok("hri position 0", with(encode_hri_position, 0), {0x1D, 0x48, 0x00}),
        ok("hri position 3", with(encode_hri_position, 3), {0x1D, 0x48, 0x03}),
        ok("hri position 48", with(encode_hri_position, 48), {0x1D, 0x48, 0x30}),
        ok("hri position 51", with(encode_hri_position, 51), {0x1D, 0x48, 0x33}),
        refused("hri position 4", with(encode_hri_position, 4), 3),
        refused("hri position 47", with(encode_hri_position, 47), 3),
        refused("hri position 52", with(encode_hri_position, 52), 3),
        ok("hri font 1", with(encode_hri_font, 1), {0x1D, 0x66, 0x01}),
        ok("hri font 49", with(encode_hri_font, 49), {0x1D, 0x66, 0x31}),
        refused("hri font 2", with(encode_hri_font, 2), 3),
        refused("hri font 47", with(encode_hri_font, 47), 3),
        refused("hri font 50", with(encode_hri_font, 50), 3),
        ok("bar height 1", with(encode_barcode_height, 1), {0x1D, 0x68, 0x01}),
        ok("bar height 255", with(encode_barcode_height, 255), {0x1D, 0x68, 0xFF}),
        refused("bar height 0", with(encode_barcode_height, 0), 3),
        ok("module width 1", with(encode_barcode_width, 1), {0x1D, 0x77, 0x01}),
        ok("module width 6", with(encode_barcode_width, 6), {0x1D, 0x77, 0x06}),
        refused("module width 0", with(encode_barcode_width, 0), 3),
        refused("module width 7", with(encode_barcode_width, 7), 3),

        ok("barcode form A", barcode(6, {0x31, 0x32, 0x33}), {0x1D, 0x6B, 0x06, 0x31, 0x32, 0x33, 0x00}),
        ok("barcode form A m 0", barcode(0, {0x37}), {0x1D, 0x6B, 0x00, 0x37, 0x00}),
        ok("barcode form B", barcode(73, {0x31, 0x32, 0x33}), {0x1D, 0x6B, 0x49, 0x03, 0x31, 0x32, 0x33}),
        ok("barcode form B m 65", barcode(65, {0x00}), {0x1D, 0x6B, 0x41, 0x01, 0x00}),
        ok("barcode form B 255 bytes", barcode(72, N255), cat({0x1D, 0x6B, 0x48, 0xFF}, N255)),
        refused("barcode form B 256 bytes", barcode(72, N256), 260),
        refused("barcode form A with a 00 byte", barcode(4, {0x31, 0x00, 0x32}), 7),
        refused("barcode m 7", barcode(7, ABC), 7),
        refused("barcode m 64", barcode(64, ABC), 7),
        refused("barcode m 74", barcode(74, ABC), 7),
        refused("barcode m -1", barcode(-1, ABC), 7),
        refused("barcode m 262", barcode(262, ABC), 7),  // low byte 6 must not pass as form A

        ok("pdf417 columns 0", with(encode_pdf417_columns, 0), {0x1D, 0x28, 0x6B, 0x03, 0x00, 0x30, 0x41, 0x00}),
        ok("pdf417 columns 30", with(encode_pdf417_columns, 30), {0x1D, 0x28, 0x6B, 0x03, 0x00, 0x30, 0x41, 0x1E}),
        refused("pdf417 columns 31", with(encode_pdf417_columns, 31), 8),
        ok("pdf417 rows 0", with(encode_pdf417_rows, 0), {0x1D, 0x28, 0x6B, 0x03, 0x00, 0x30, 0x42, 0x00}),
        ok("pdf417 rows 3", with(encode_pdf417_rows, 3), {0x1D, 0x28, 0x6B, 0x03, 0x00, 0x30, 0x42, 0x03}),
        ok("pdf417 rows 90", with(encode_pdf417_rows, 90), {0x1D, 0x28, 0x6B, 0x03, 0x00, 0x30, 0x42, 0x5A}),
        refused("pdf417 rows 1", with(encode_pdf417_rows, 1), 8),
        refused("pdf417 rows 2", with(encode_pdf417_rows, 2), 8),
        refused("pdf417 rows 91", with(encode_pdf417_rows, 91), 8),
        ok("pdf417 module width 2", with(encode_pdf417_module_width, 2),
           {0x1D, 0x28, 0x6B, 0x03, 0x00, 0x30, 0x43, 0x02}),
        ok("pdf417 module width 8", with(encode_pdf417_module_width, 8),
           {0x1D, 0x28, 0x6B, 0x03, 0x00, 0x30, 0x43, 0x08}),
        refused("pdf417 module width 1", with(encode_pdf417_module_width, 1), 8),
        refused("pdf417 module width 9", with(encode_pdf417_module_width, 9), 8),
        ok("pdf417 row height 2", with(encode_pdf417_row_height, 2), {0x1D, 0x28, 0x6B, 0x03, 0x00, 0x30, 0x44, 0x02}),
        ok("pdf417 row height 8", with(encode_pdf417_row_height, 8), {0x1D, 0x28, 0x6B, 0x03, 0x00, 0x30, 0x44, 0x08}),
        refused("pdf417 row height 1", with(encode_pdf417_row_height, 1), 8),
        refused("pdf417 row height 9", with(encode_pdf417_row_height, 9), 8),
        ok("pdf417 error level 48", pdf_error(48, 48), {0x1D, 0x28, 0x6B, 0x04, 0x00, 0x30, 0x45, 0x30, 0x30}),
        ok("pdf417 error level 56", pdf_error(48, 56), {0x1D, 0x28, 0x6B, 0x04, 0x00, 0x30, 0x45, 0x30, 0x38}),
        ok("pdf417 error ratio 1", pdf_error(49, 1), {0x1D, 0x28, 0x6B, 0x04, 0x00, 0x30, 0x45, 0x31, 0x01}),
        ok("pdf417 error ratio 40", pdf_error(49, 40), {0x1D, 0x28, 0x6B, 0x04, 0x00, 0x30, 0x45, 0x31, 0x28}),
        refused("pdf417 error level 47", pdf_error(48, 47), 9),
        refused("pdf417 error level 57", pdf_error(48, 57), 9),
        refused("pdf417 error ratio 0", pdf_error(49, 0), 9),
        refused("pdf417 error ratio 41", pdf_error(49, 41), 9),
        refused("pdf417 error mode 50", pdf_error(50, 48), 9),
        ok("pdf417 options 0", with(encode_pdf417_options, 0), {0x1D, 0x28, 0x6B, 0x03, 0x00, 0x30, 0x46, 0x00}),
        ok("pdf417 options 1", with(encode_pdf417_options, 1), {0x1D, 0x28, 0x6B, 0x03, 0x00, 0x30, 0x46, 0x01}),
        refused("pdf417 options 2", with(encode_pdf417_options, 2), 8),
        ok("pdf417 print", with(encode_pdf417_print), {0x1D, 0x28, 0x6B, 0x03, 0x00, 0x30, 0x51, 0x30}),
        ok("pdf417 request size", with(encode_pdf417_request_size), {0x1D, 0x28, 0x6B, 0x03, 0x00, 0x30, 0x52, 0x30}),

        ok("pdf417 store 3 bytes", pdf_store(&ABC, 3),
           {0x1D, 0x28, 0x6B, 0x06, 0x00, 0x30, 0x50, 0x30, 0x61, 0x62, 0x63}),
        ok("pdf417 store 300 bytes", pdf_store(&N300, 300),
           cat({0x1D, 0x28, 0x6B, 0x2F, 0x01, 0x30, 0x50, 0x30}, N300)),
        ok("pdf417 store 65532 bytes", pdf_store(&N65532, 65532),
           cat({0x1D, 0x28, 0x6B, 0xFF, 0xFF, 0x30, 0x50, 0x30}, N65532)),
        refused("pdf417 store 65533 bytes", pdf_store(&N65533, 65533), 65541),
        refused("pdf417 store 0 bytes", pdf_store(&ABC, 0), 8),
        refused("pdf417 store -1 bytes", pdf_store(&ABC, -1), 8),
        refused("pdf417 store null data", pdf_store(nullptr, 3), 11),

        ok("qr model 49", with(encode_qr_model, 49), {0x1D, 0x28, 0x6B, 0x04, 0x00, 0x31, 0x41, 0x31, 0x00}),
        ok("qr model 50", with(encode_qr_model, 50), {0x1D, 0x28, 0x6B, 0x04, 0x00, 0x31, 0x41, 0x32, 0x00}),
        refused("qr model 48", with(encode_qr_model, 48), 9),
        refused("qr model 51", with(encode_qr_model, 51), 9),
        ok("qr module size 1", with(encode_qr_module_size, 1), {0x1D, 0x28, 0x6B, 0x03, 0x00, 0x31, 0x43, 0x01}),
        ok("qr module size 16", with(encode_qr_module_size, 16), {0x1D, 0x28, 0x6B, 0x03, 0x00, 0x31, 0x43, 0x10}),
        refused("qr module size 0", with(encode_qr_module_size, 0), 8),
        refused("qr module size 17", with(encode_qr_module_size, 17), 8),
        ok("qr error level 48", with(encode_qr_error_level, 48), {0x1D, 0x28, 0x6B, 0x03, 0x00, 0x31, 0x45, 0x30}),
        ok("qr error level 51", with(encode_qr_error_level, 51), {0x1D, 0x28, 0x6B, 0x03, 0x00, 0x31, 0x45, 0x33}),
        refused("qr error level 47", with(encode_qr_error_level, 47), 8),
        refused("qr error level 52", with(encode_qr_error_level, 52), 8),
        ok("qr print", with(encode_qr_print), {0x1D, 0x28, 0x6B, 0x03, 0x00, 0x31, 0x51, 0x30}),
        ok("qr request size", with(encode_qr_request_size), {0x1D, 0x28, 0x6B, 0x03, 0x00, 0x31, 0x52, 0x30}),

        ok("qr store 3 bytes", qr_store(&ABC, 3), {0x1D, 0x28, 0x6B, 0x06, 0x00, 0x31, 0x50, 0x30, 0x61, 0x62, 0x63}),
        ok("qr store 0 bytes", qr_store(&EMPTY_BUT_THERE, 0), {0x1D, 0x28, 0x6B, 0x03, 0x00, 0x31, 0x50, 0x30}),
        ok("qr store 300 bytes", qr_store(&N300, 300), cat({0x1D, 0x28, 0x6B, 0x2F, 0x01, 0x31, 0x50, 0x30}, N300)),
        ok("qr store 65532 bytes", qr_store(&N65532, 65532),
           cat({0x1D, 0x28, 0x6B, 0xFF, 0xFF, 0x31, 0x50, 0x30}, N65532)),
        refused("qr store 65533 bytes", qr_store(&N65533, 65533), 65541),
        refused("qr store null data", qr_store(nullptr, 3), 11),
        refused("qr store null data, no bytes", qr_store(nullptr, 0), 8),
    };
}

// Each row becomes a test of its own, so one failing row does not hide the others.
INSTANTIATE_TEST_SUITE_P(BarcodeEncoders, EncoderContract, ::testing::ValuesIn(cases()), contract_test_name);

// Nothing to print succeeds before any other test: no command set, no buffer.
TEST(BarcodeEncoders, EmptyBarcodeWritesNothing)
{
    // With the first two classes a barcode that has data would be refused, so KAVO_OK here shows
    // that emptiness is tested before the class.
    for (uint32_t cls : {0u, NO_ESCPOS, ESCPOS}) {
        // One m of form A, one of form B, and 7, which belongs to neither: m must not be looked at
        // either.
        for (int32_t m : {6, 73, 7}) {
            // Starts at a value other than 0, so that a call that resets the length is noticed as
            // well as one that adds to it.
            uint32_t length = 5;
            EXPECT_EQ(encode_barcode(cls, m, ABC.data(), 0, nullptr, 0, &length), KAVO_OK);
            // Null data counts as empty even when the count is 3.
            EXPECT_EQ(encode_barcode(cls, m, nullptr, 3, nullptr, 0, &length), KAVO_OK);
            // The length pointer may be null too, so the early return must come before any use of
            // it.
            EXPECT_EQ(encode_barcode(cls, m, nullptr, 3, nullptr, 0, nullptr), KAVO_OK);
            EXPECT_EQ(length, 5u);
        }
    }
}

// Counts whose command size would wrap in 32 bits must fail the room check,
// not pass it with a tiny size; negative counts never reach the data.
TEST(BarcodeEncoders, HugeAndNegativeCounts)
{
    // The room is the capacity given to the call, not the size the command needs.
    struct Huge {
        const char* name;
        Encoder call;
        uint32_t room;
        int32_t result;
    };
    // ABC holds only three bytes, so the encoder must decide before it reads as far as the count
    // claims. The last two rows fix the size used for a negative count: 8 bytes of room give
    // KAVO_E_PARAM and 7 give KAVO_E_BUFFER, so the count adds nothing to the 8 fixed bytes and
    // room is checked before the parameter. Adding -8 as it stands would give a size of 0, which
    // fits in 7.
    const Huge rows[] = {
        {"barcode k + 4 wraps to 0",
         [](uint32_t c, uint8_t* b, uint32_t cap, uint32_t* l) {
             // 0xFFFFFFFC + 4 is 2^32, which is 0 in 32 bits and would fit any buffer. Form A also
             // searches its data for a 00 byte, so the room check has to come before that search.
             return encode_barcode(c, 6, ABC.data(), 0xFFFFFFFCu, b, cap, l);
         },
         64, KAVO_E_BUFFER},
        {"barcode largest count",
         [](uint32_t c, uint8_t* b, uint32_t cap, uint32_t* l) {
             // Here the wrapped size would be 3, again small enough for the 64 bytes of room.
             return encode_barcode(c, 73, ABC.data(), 0xFFFFFFFFu, b, cap, l);
         },
         64, KAVO_E_BUFFER},
        {"qr k + 8 wraps to 0", qr_store(&ABC, 0xFFFFFFF8u), 64, KAVO_E_BUFFER},
        {"qr largest count", qr_store(&ABC, 0xFFFFFFFFu), 64, KAVO_E_BUFFER},
        {"pdf417 largest count", pdf_store(&ABC, INT32_MAX), 64, KAVO_E_BUFFER},
        {"pdf417 most negative count", pdf_store(&ABC, INT32_MIN), 64, KAVO_E_PARAM},
        {"pdf417 count -8", pdf_store(&ABC, -8), 8, KAVO_E_PARAM},
        {"pdf417 count -8, one byte short", pdf_store(&ABC, -8), 7, KAVO_E_BUFFER},
    };
    for (const Huge& h : rows) {
        SCOPED_TRACE(h.name);
        // The class is ESCPOS in all rows, so the gate cannot be what makes a call fail.
        expect_encode(h.call, ESCPOS, h.room, h.result, {});
    }
}

// N counts the literal's own terminating 0, which is dropped, but zeros inside the literal are
// kept. Building the string from a plain char pointer would stop at the first 0 and lose the rest
// of the expected buffer.
template <size_t N>
std::string text(const char (&s)[N])
{
    return std::string(s, N - 1);
}

// Width and height are expected separately because the parser stores the width before it deals
// with the height, so a failing reply can still change the first of them.
struct Reply {
    const char* name;
    std::string in;     // the reply's characters, its terminating 0 added by the test
    int32_t result;
    uint32_t width;     // expected, or KEEP when it must stay unchanged
    uint32_t height;
    std::string after;  // the reply after the call, when it differs from `in`
};

// Lies above 65535, the largest value the parser accepts, so no parsed number can be mistaken for
// an untouched output.
constexpr uint32_t KEEP = 0xA5A5A5A5u;

// The 1F bytes are written as separate literals so that no digit joins the
// escape.
const Reply REPLIES[] = {
    {"example", text("76120\x1f" "96\x1f" "1"), KAVO_OK, 120, 96, text("76120\0" "96\0" "1")},
    {"nothing after the height", text("7633\x1f" "44\x1f"), KAVO_OK, 33, 44, text("7633\0" "44\0")},
    {"18 characters", text("760000120\x1f" "0000096\x1f"), KAVO_OK, 120, 96, text("760000120\0" "0000096\0")},
    {"19 characters", text("7600000120\x1f" "0000096\x1f"), KAVO_E_BAD_REPLY, KEEP, KEEP, ""},
    {"largest value", text("7665535\x1f" "65535\x1f"), KAVO_OK, 65535, 65535, text("7665535\0" "65535\0")},
    {"blanks, then text after the digits", text("76 \t7x\x1f" "\r 8 9\x1f"), KAVO_OK, 7, 8,
     text("76 \t7x\0" "\r 8 9\0")},
    {"fields without digits", text("76\x1f" "\xff\x80\x1f"), KAVO_OK, 0, 0, text("76\0" "\xff\x80\0")},
    {"a sign inside the text", text("7612-3\x1f" "4+\x1f"), KAVO_OK, 12, 4, text("7612-3\0" "4+\0")},

    {"empty", "", KAVO_E_BAD_REPLY, KEEP, KEEP, ""},
    {"only 7", text("7"), KAVO_E_BAD_REPLY, KEEP, KEEP, ""},
    {"only 76", text("76"), KAVO_E_BAD_REPLY, KEEP, KEEP, ""},
    {"begins 77", text("77120\x1f" "96\x1f"), KAVO_E_BAD_REPLY, KEEP, KEEP, ""},
    {"begins 67", text("67120\x1f" "96\x1f"), KAVO_E_BAD_REPLY, KEEP, KEEP, ""},
    {"no separator", text("76120"), KAVO_E_BAD_REPLY, KEEP, KEEP, ""},
    {"no second separator", text("76120\x1f" "96"), KAVO_E_BAD_REPLY, 120, KEEP, text("76120\0" "96")},
    {"separator only after the terminator", text("76120\0\x1f" "96\x1f"), KAVO_E_BAD_REPLY, KEEP, KEEP, ""},
    {"second separator only after the terminator", text("761\x1f" "2\0\x1f"), KAVO_E_BAD_REPLY, 1, KEEP,
     text("761\0" "2\0\x1f")},
    {"minus sign", text("76-1\x1f" "5\x1f"), KAVO_E_BAD_REPLY, KEEP, KEEP, text("76-1\0" "5\x1f")},
    {"plus sign after blanks", text("76 +1\x1f" "5\x1f"), KAVO_E_BAD_REPLY, KEEP, KEEP, text("76 +1\0" "5\x1f")},
    {"sign in the height", text("761\x1f" "-5\x1f"), KAVO_E_BAD_REPLY, 1, KEEP, text("761\0" "-5\0")},
    {"width above 65535", text("7665536\x1f" "1\x1f"), KAVO_E_BAD_REPLY, KEEP, KEEP, text("7665536\0" "1\x1f")},
    {"height above 65535", text("761\x1f" "65536\x1f"), KAVO_E_BAD_REPLY, 1, KEEP, text("761\0" "65536\0")},
    // 2^32 + 1 would come out as 1 if the digits were added up in 32 bits.
    {"width that wraps 32 bits", text("764294967297\x1f" "1\x1f"), KAVO_E_BAD_REPLY, KEEP, KEEP,
     text("764294967297\0" "1\x1f")},
};

// The rows fix the order of the steps. The length (at most 18 characters), the leading 76 and the
// first separator are checked before anything is changed. Then that separator becomes 0 and the
// width is converted and stored, and only then is the second separator handled. So 76120, 1F, 96
// without a second separator fails with the width already 120, while a bad width leaves the second
// 1F in place. Conversion skips blanks, refuses a leading sign, stops at the first character that
// is no digit, and gives 0 when there are no digits.
TEST(QrSizeReply, TableOfReplies)
{
    for (const Reply& c : REPLIES) {
        SCOPED_TRACE(c.name);
        // The parser writes into the reply, so it gets a copy and the table stays unchanged for
        // the comparison below.
        std::vector<char> reply(c.in.begin(), c.in.end());
        reply.push_back('\0');
        uint32_t width = KEEP, height = KEEP;
        EXPECT_EQ(parse_qr_code_size_reply(ESCPOS, reply.data(), &width, &height), c.result);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
        // An empty `after` means that the reply must come back as it went in.
        const std::string& after = c.after.empty() ? c.in : c.after;
        // Compares the whole buffer by length, since the fields may now be separated by zeros.
        EXPECT_EQ(std::string(reply.begin(), reply.end() - 1), after);
        EXPECT_EQ(reply.back(), '\0');
    }
}

// Checks the order of the early tests, and that a refused call changes neither the reply nor the
// outputs.
TEST(QrSizeReply, RefusesBeforeLookingAtTheReply)
{
    std::string good = text("76120\x1f" "96\x1f");
    for (uint32_t cls : {0u, NO_ESCPOS}) {
        std::vector<char> reply(good.begin(), good.end());
        reply.push_back('\0');
        uint32_t width = KEEP, height = KEEP;
        EXPECT_EQ(parse_qr_code_size_reply(cls, reply.data(), &width, &height), KAVO_E_MODEL_TYPE);
        // With a wrong class a null reply still gives KAVO_E_MODEL_TYPE, so the class is tested
        // first.
        EXPECT_EQ(parse_qr_code_size_reply(cls, nullptr, &width, &height), KAVO_E_MODEL_TYPE);
        EXPECT_EQ(width, KEEP);
        EXPECT_EQ(height, KEEP);
        // Reading up to the first 0 is enough here: had the first separator been replaced, the
        // string would end after 76120.
        EXPECT_EQ(std::string(reply.data()), "76120\x1f" "96\x1f");
    }

    uint32_t width = KEEP, height = KEEP;
    // A null reply counts as a bad reply, whereas a null output below is a parameter error.
    EXPECT_EQ(parse_qr_code_size_reply(ESCPOS, nullptr, &width, &height), KAVO_E_BAD_REPLY);
    std::vector<char> reply(good.begin(), good.end());
    reply.push_back('\0');
    // The reply is well formed, so only the missing output can cause the failure. The other output
    // must stay at KEEP, which means that both pointers are tested before the first value is
    // stored.
    EXPECT_EQ(parse_qr_code_size_reply(ESCPOS, reply.data(), nullptr, &height), KAVO_E_PARAM);
    EXPECT_EQ(parse_qr_code_size_reply(ESCPOS, reply.data(), &width, nullptr), KAVO_E_PARAM);
    EXPECT_EQ(std::string(reply.data()), "76120\x1f" "96\x1f");
    EXPECT_EQ(width, KEEP);
    EXPECT_EQ(height, KEEP);
}

// A reply without its terminating 0 is read no further than one character
// past the longest reply allowed (the address sanitizer build checks this:
// the buffer is exactly 19 bytes of heap).
TEST(QrSizeReply, UnterminatedReplyIsBounded)
{
    // Begins with a complete, valid reply, so a parser that stopped at the second separator would
    // succeed. The length alone must refuse it.
    std::string chars = text("76120\x1f" "96\x1f" "1111111111");
    // The test depends on exactly 18 + 1 characters: 5 + 1 + 2 + 1 + 10.
    ASSERT_EQ(chars.size(), 19u);
    // No terminating 0 is added here, unlike in the tests above.
    std::vector<char> reply(chars.begin(), chars.end());
    uint32_t width = KEEP, height = KEEP;
    EXPECT_EQ(parse_qr_code_size_reply(ESCPOS, reply.data(), &width, &height), KAVO_E_BAD_REPLY);
    EXPECT_EQ(width, KEEP);
    EXPECT_EQ(height, KEEP);
    // The separators are still 1F, so the length was judged before any of them was replaced.
    EXPECT_EQ(std::string(reply.begin(), reply.end()), chars);
}

}  // namespace
