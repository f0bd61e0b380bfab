// Status and version requests, and the decoders of their replies.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "encoder_contract.h"
#include "encoders/status.h"

namespace {

using namespace encoder_contract;

// Copies the characters without a closing 0. The label version request is sent that way, and one
// reply case needs a buffer that has no 0 in it.
Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// One request form that must be accepted, together with the class word it is tried on. The version
// request appears several times because its bytes depend on that word.
struct Accepted {
    const char* name;
    Encoder call;
    Bytes bytes;
    uint32_t printer_class;
    uint32_t required;  // the command sets this form needs, any one of them
};

// Every bit set except the ESC/POS one. A decoder that merely tested for a nonzero class would
// accept it, so it complements the plain 0 in the decoder tests.
const uint32_t kNotEscpos = ~CLASS_ESCPOS;
// The version request works with any of these three sets, while the other requests in the table
// need ESC/POS itself.
const uint32_t kVersionSets = CLASS_ESCPOS | CLASS_LABEL | CLASS_ALT_COMMANDS;

// The version rows fix a precedence: ESC/POS first, then the alternative set, then label. With
// label and alternative both set the request is 1B 23 2A 0A 00, and the text form is left for
// label without the other two.
const std::vector<Accepted>& accepted()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<Accepted> cases = {
        {"version ESC/POS and label", encode_request_version, {0x1D, 0x49, 0x41}, CLASS_ESCPOS | CLASS_LABEL,
         kVersionSets},
        {"version every bit", encode_request_version, {0x1D, 0x49, 0x41}, 0xFFFFFFFF, kVersionSets},
        {"version label and alternative", encode_request_version, {0x1B, 0x23, 0x2A, 0x0A, 0x00},
         CLASS_LABEL | CLASS_ALT_COMMANDS, kVersionSets},
        {"version alternative", encode_request_version, {0x1B, 0x23, 0x2A, 0x0A, 0x00}, CLASS_ALT_COMMANDS,
         kVersionSets},
        {"version label", encode_request_version, text("ZZZGETVERSION"), CLASS_LABEL, kVersionSets},
        {"realtime 1", with(encode_request_realtime_status, 1), {0x10, 0x04, 0x01}, CLASS_ESCPOS, CLASS_ESCPOS},
        {"realtime 4", with(encode_request_realtime_status, 4), {0x10, 0x04, 0x04}, CLASS_ESCPOS, CLASS_ESCPOS},
        {"realtime 7", with(encode_request_realtime_status, 7), {0x10, 0x04, 0x07}, CLASS_ESCPOS, CLASS_ESCPOS},
        {"peripheral status carries its parameter byte", encode_request_peripheral_status, {0x1B, 0x75, 0x00},
         CLASS_ESCPOS, CLASS_ESCPOS},
        {"paper status", encode_request_paper_status, {0x1B, 0x76}, CLASS_ESCPOS, CLASS_ESCPOS},
        {"auto status back 0", with(encode_auto_status_back, 0x00), {0x1D, 0x61, 0x00}, CLASS_ESCPOS, CLASS_ESCPOS},
        {"auto status back FF", with(encode_auto_status_back, 0xFF), {0x1D, 0x61, 0xFF}, CLASS_ESCPOS, CLASS_ESCPOS},
        {"status 1", with(encode_request_status, 1), {0x1D, 0x72, 0x01}, CLASS_ESCPOS, CLASS_ESCPOS},
        {"status 2", with(encode_request_status, 2), {0x1D, 0x72, 0x02}, CLASS_ESCPOS, CLASS_ESCPOS},
        {"status 49", with(encode_request_status, 49), {0x1D, 0x72, 0x31}, CLASS_ESCPOS, CLASS_ESCPOS},
        {"status 50", with(encode_request_status, 50), {0x1D, 0x72, 0x32}, CLASS_ESCPOS, CLASS_ESCPOS},
    };
    return cases;
}

// Hands over the required sets next to the class word, because a row's class may hold more bits
// than the request needs or just one of several that would do.
Expect expect_of(const Accepted& c) { return appends(c.bytes, c.printer_class, c.required); }

INSTANTIATE_TEST_SUITE_P(StatusRequests, EncoderContract, ::testing::ValuesIn(contract_cases(accepted(), expect_of)),
                         contract_test_name);

// Refused parameters write nothing and come after the room check.

Encoder realtime(uint8_t n) { return with(encode_request_realtime_status, n); }
// Takes the full int32_t, unlike the helper for the realtime request, so 257 and 305 reach the
// encoder uncut.
Encoder status(int32_t n) { return with(encode_request_status, n); }

// The 3 is the length of the accepted form of both requests. Realtime 5 and 6 are refused although
// 7 is accepted, so a single upper limit would not do. 257 and 305 fail only if the value is
// tested before it is narrowed to a byte.
const Refusal kRefused[] = {
    {"realtime 0", realtime(0), 3},
    {"realtime 5", realtime(5), 3},
    {"realtime 6", realtime(6), 3},
    {"realtime 8", realtime(8), 3},
    {"realtime 255", realtime(255), 3},
    {"status 0", status(0), 3},
    {"status 3", status(3), 3},
    {"status 48", status(48), 3},
    {"status 51", status(51), 3},
    {"status -1", status(-1), 3},
    {"status 257 (low byte 1)", status(257), 3},
    {"status 305 (low byte 49)", status(305), 3},
};

INSTANTIATE_TEST_SUITE_P(StatusRefusals, EncoderContract, ::testing::ValuesIn(contract_cases(kRefused, refusal_expect)),
                         contract_test_name);

// ---- Version reply ----------------------------------------------------------

constexpr uint32_t U = 0xDEADBEEF;  // an entry the parser must leave alone

struct VersionCase {
    const char* name;
    uint32_t printer_class;
    Bytes reply;  // the whole buffer handed to the parser, its terminating 0 included where it has one
    // How many numbers the caller wants. Zero or less writes nothing, and 4 still yields at most
    // three numbers.
    int32_t count;
    int32_t result;
    // One entry more than a version has numbers, so a write past the third shows up as a lost U.
    std::array<uint32_t, 4> out;
};

// The bytes of a C string, with the closing 0 that text() leaves out.
Bytes z(const std::string& s)
{
    Bytes b = text(s);
    b.push_back(0);
    return b;
}

// Checks result, output and buffer together. KAVO_OK does not mean that all numbers were written:
// a short reply, a 255 or an oversized number also ends in KAVO_OK with the remaining entries
// untouched.
TEST(VersionReply, DecodesByCommandSet)
{
    // "_1.2.3 " has 7 characters, and 57 more reach the limit of 64. The padding follows the last
    // separator, so it does not affect the numbers.
    const std::string longest = "_1.2.3 " + std::string(57, 'x');  // 64 characters
    const std::string too_long = longest + "x";
    // An ESC/POS reply starts with an underscore, and its numbers end at a dot, a dot and a space.
    // A missing separator skips its number without moving the later ones: "_1 2" has no dots, so
    // the 1 before the space lands in the third entry. A sign refuses the whole reply before
    // anything is written, which is why "_1.2.+3 " leaves even the first entry alone. A label
    // reply holds one byte per number up to a 0. The alternative set succeeds without reading.
    const VersionCase cases[] = {
        {"example reply", CLASS_ESCPOS, z("_1.20.3 "), 3, KAVO_OK, {1, 20, 3, U}},
        {"count 2", CLASS_ESCPOS, z("_1.20.3 "), 2, KAVO_OK, {1, 20, U, U}},
        {"count 0", CLASS_ESCPOS, z("_1.20.3 "), 0, KAVO_OK, {U, U, U, U}},
        {"negative count", CLASS_ESCPOS, z("_1.20.3 "), -1, KAVO_OK, {U, U, U, U}},
        {"count above three", CLASS_ESCPOS, z("_1.20.3 "), 4, KAVO_OK, {1, 20, 3, U}},
        {"255 ends the parse", CLASS_ESCPOS, z("_2.255.1 "), 3, KAVO_OK, {2, U, U, U}},
        {"254 is a number", CLASS_ESCPOS, z("_254.0.9 "), 3, KAVO_OK, {254, 0, 9, U}},
        {"no space after the last", CLASS_ESCPOS, z("_1.2.3"), 3, KAVO_OK, {1, 2, U, U}},
        {"missing separators keep the position", CLASS_ESCPOS, z("_1 2"), 3, KAVO_OK, {U, U, 1, U}},
        {"white space before numbers", CLASS_ESCPOS, z("_ 1.\t2.\n3 "), 3, KAVO_OK, {1, 2, 3, U}},
        {"digits end at other characters", CLASS_ESCPOS, z("_1a.2b.3c "), 3, KAVO_OK, {1, 2, 3, U}},
        {"no digits give 0", CLASS_ESCPOS, z("_.x. "), 3, KAVO_OK, {0, 0, 0, U}},
        {"last piece ends at the first space", CLASS_ESCPOS, z("_1.2. 7 "), 3, KAVO_OK, {1, 2, 0, U}},
        {"huge number ends the parse", CLASS_ESCPOS, z("_99999999999999999999.1.1 "), 3, KAVO_OK, {U, U, U, U}},
        {"huge second number", CLASS_ESCPOS, z("_1.99999999999999999999.1 "), 3, KAVO_OK, {1, U, U, U}},
        {"64 characters", CLASS_ESCPOS, z(longest), 3, KAVO_OK, {1, 2, 3, U}},
        {"65 characters", CLASS_ESCPOS, z(too_long), 3, KAVO_E_BAD_REPLY, {U, U, U, U}},
        {"65 characters, no 0 at all", CLASS_ESCPOS, text(too_long), 3, KAVO_E_BAD_REPLY, {U, U, U, U}},
        {"no underscore", CLASS_ESCPOS, z("1.2.3 "), 3, KAVO_E_BAD_REPLY, {U, U, U, U}},
        {"empty", CLASS_ESCPOS, z(""), 3, KAVO_E_BAD_REPLY, {U, U, U, U}},
        {"minus sign", CLASS_ESCPOS, z("_-1.2.3 "), 3, KAVO_E_BAD_REPLY, {U, U, U, U}},
        {"plus sign on the last", CLASS_ESCPOS, z("_1.2.+3 "), 3, KAVO_E_BAD_REPLY, {U, U, U, U}},
        {"sign after white space", CLASS_ESCPOS, z("_1. -2.3 "), 3, KAVO_E_BAD_REPLY, {U, U, U, U}},
        {"ESC/POS wins over label", CLASS_ESCPOS | CLASS_LABEL, z("_1.2.3 "), 3, KAVO_OK, {1, 2, 3, U}},
        {"every bit", 0xFFFFFFFF, z("_1.2.3 "), 3, KAVO_OK, {1, 2, 3, U}},
        {"label bytes are unsigned", CLASS_LABEL, {0x01, 0x02, 0xF0, 0x00}, 3, KAVO_OK, {1, 2, 240, U}},
        {"label extremes", CLASS_LABEL, {0x7F, 0x80, 0xFF, 0x00}, 4, KAVO_OK, {127, 128, 255, U}},
        {"label count 2", CLASS_LABEL, {0x01, 0x02, 0x03, 0x04, 0x00}, 2, KAVO_OK, {1, 2, U, U}},
        {"label stops at its 0", CLASS_LABEL, {0x01, 0x00, 0x05}, 3, KAVO_OK, {1, U, U, U}},
        {"label short reply", CLASS_LABEL, {0x01, 0x02, 0x00}, 3, KAVO_OK, {1, 2, U, U}},
        {"label empty reply", CLASS_LABEL, {0x00}, 3, KAVO_OK, {U, U, U, U}},
        {"label count 0", CLASS_LABEL, {0x01, 0x02, 0x03, 0x00}, 0, KAVO_OK, {U, U, U, U}},
        {"alternative reads nothing", CLASS_ALT_COMMANDS, z("_1.2.3 "), 3, KAVO_OK, {U, U, U, U}},
        {"alternative wins over label", CLASS_ALT_COMMANDS | CLASS_LABEL, {0x01, 0x02, 0x03, 0x00}, 3, KAVO_OK,
         {U, U, U, U}},
        {"no command set", 0, z("_1.2.3 "), 3, KAVO_E_MODEL_TYPE, {U, U, U, U}},
        {"status bits only", CLASS_STATUS_EOT4 | CLASS_BOARD_COMMANDS, {0x01, 0x02, 0x03, 0x00}, 3,
         KAVO_E_MODEL_TYPE, {U, U, U, U}},
    };
    for (const VersionCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A copy, because the ESC/POS parser may write into the reply. It has no spare byte at the
        // end, so in the case of 65 characters without a 0 the length scan has to give up before
        // index 65.
        std::vector<char> reply(c.reply.begin(), c.reply.end());  // exactly as large as the reply
        std::array<uint32_t, 4> out = {U, U, U, U};
        EXPECT_EQ(parse_version_reply(c.printer_class, reply.data(), out.data(), c.count), c.result);
        EXPECT_EQ(out, c.out);
        // A refused reply must come back unchanged. Successful ESC/POS parses are left out here
        // because they overwrite separators.
        if (c.result != KAVO_OK) {
            EXPECT_EQ(std::vector<char>(c.reply.begin(), c.reply.end()), reply);
        }
    }
}

// Callers cannot parse the same buffer twice: a successful ESC/POS parse cuts it into separate
// strings.
TEST(VersionReply, EscposSeparatorsFoundAreOverwrittenWithNul)
{
    char reply[] = "_1.20.3 ";
    uint32_t out[3] = {};
    ASSERT_EQ(parse_version_reply(CLASS_ESCPOS, reply, out, 3), KAVO_OK);
    const char expected[] = {'_', '1', 0, '2', '0', 0, '3', 0, 0};
    // Built with explicit sizes, since the embedded zeros would end an ordinary C string
    // comparison after "_1".
    EXPECT_EQ(std::string(reply, sizeof reply), std::string(expected, sizeof expected));

    char stopped[] = "_2.255.1 ";
    ASSERT_EQ(parse_version_reply(CLASS_ESCPOS, stopped, out, 3), KAVO_OK);
    // The second dot is gone because a piece is cut off before its number is judged. The 255 then
    // stops the parse, so the space after the 1 survives.
    const char expected_stopped[] = {'_', '2', 0, '2', '5', '5', 0, '1', ' ', 0};
    EXPECT_EQ(std::string(stopped, sizeof stopped), std::string(expected_stopped, sizeof expected_stopped));
}

// Which null pointers matter depends on what the command set would touch: the reply for ESC/POS
// and label, the output only when the count asks for numbers.
TEST(VersionReply, NullPointers)
{
    uint32_t out[3] = {U, U, U};
    EXPECT_EQ(parse_version_reply(CLASS_ESCPOS, nullptr, out, 3), KAVO_E_BAD_REPLY);
    EXPECT_EQ(parse_version_reply(CLASS_LABEL, nullptr, out, 3), KAVO_E_BAD_REPLY);
    // This set never looks at the reply, so a null one is accepted and the output stays as it was.
    EXPECT_EQ(parse_version_reply(CLASS_ALT_COMMANDS, nullptr, out, 3), KAVO_OK);
    EXPECT_EQ(out[0], U);

    char escpos[] = "_1.2.3 ";
    char label[] = "\x01\x02\x03";
    EXPECT_EQ(parse_version_reply(CLASS_ESCPOS, escpos, nullptr, 3), KAVO_E_PARAM);
    // The missing output has to be noticed before the separators are overwritten. The call with
    // count 0 below uses the same buffer again and needs it whole.
    EXPECT_STREQ(escpos, "_1.2.3 ");
    EXPECT_EQ(parse_version_reply(CLASS_LABEL, label, nullptr, 3), KAVO_E_PARAM);
    EXPECT_EQ(parse_version_reply(CLASS_ESCPOS, escpos, nullptr, 0), KAVO_OK);
    EXPECT_EQ(parse_version_reply(CLASS_LABEL, label, nullptr, 0), KAVO_OK);
}

// ---- Status replies ------------------------------------------------------------

constexpr uint8_t K = 7;  // a flag the decoder must leave alone

// One reply byte and the flags it must produce. K in an expected flag means that this status does
// not report it, so the decoder must not write it. Refused rows leave the flags empty, as they are
// not compared.
struct FlagsCase {
    const char* name;
    // The number of the status that was requested. The reply byte does not name it, and the same
    // byte means different things for different numbers.
    uint8_t n;
    uint8_t reply;
    int32_t result;
    StatusFlags flags;
};

void expect_flags(const StatusFlags& got, const StatusFlags& want)
{
    EXPECT_EQ(got.offline, want.offline);
    EXPECT_EQ(got.cover_open, want.cover_open);
    EXPECT_EQ(got.paper_near_end, want.paper_near_end);
    EXPECT_EQ(got.paper_end, want.paper_end);
}

using ByteDecoder = int32_t (*)(uint32_t, uint8_t, uint8_t, StatusFlags*);

// Shared by the two decoders that take a single reply byte. Each case runs with ESC/POS alone,
// with no class bits and with every other bit, and the last two must be refused whatever the byte
// says.
void check_byte_decoder(ByteDecoder decode, const std::vector<FlagsCase>& cases)
{
    for (const FlagsCase& c : cases) {
        SCOPED_TRACE(c.name);
        StatusFlags flags = {K, K, K, K};
        EXPECT_EQ(decode(CLASS_ESCPOS, c.n, c.reply, &flags), c.result);
        // On a refusal the preset values are expected, not the row's empty flags, which proves
        // that nothing was written.
        expect_flags(flags, c.result == KAVO_OK ? c.flags : StatusFlags{K, K, K, K});
        // The successful decode above may have changed the flags, so they are preset again before
        // the refusals. One comparison then covers both calls, since neither may write.
        flags = {K, K, K, K};
        EXPECT_EQ(decode(0, c.n, c.reply, &flags), KAVO_E_PARAM);
        EXPECT_EQ(decode(kNotEscpos, c.n, c.reply, &flags), KAVO_E_PARAM);
        expect_flags(flags, {K, K, K, K});
    }
}

TEST(StatusReply, RealtimeStatus)
{
    // A valid byte has bits 1 and 4 set and bits 0 and 7 clear, 0x12 at the least. Status 1 reads
    // bit 3 as offline, status 2 reads bit 2 as cover open. Status 4 wants both bits of a pair:
    // 0x1E is 0x12 plus 0x0C for near end, 0x72 is 0x12 plus 0x60 for end, and 0x56 has one bit of
    // each pair and reports neither. Number 7 can be requested but has no decoder here.
    const std::vector<FlagsCase> cases = {
        {"1: online", 1, 0x12, KAVO_OK, {0, K, K, K}},
        {"1: offline", 1, 0x1A, KAVO_OK, {1, K, K, K}},
        {"1: free bits set", 1, 0x7E, KAVO_OK, {1, K, K, K}},
        {"2: cover open", 2, 0x16, KAVO_OK, {K, 1, K, K}},
        {"2: cover closed", 2, 0x12, KAVO_OK, {K, 0, K, K}},
        {"2: bit 3 is not the cover", 2, 0x1A, KAVO_OK, {K, 0, K, K}},
        {"3: carries no flag", 3, 0x12, KAVO_OK, {K, K, K, K}},
        {"3: carries no flag, all bits", 3, 0x7E, KAVO_OK, {K, K, K, K}},
        {"4: near end and end", 4, 0x7E, KAVO_OK, {K, K, 1, 1}},
        {"4: near end", 4, 0x1E, KAVO_OK, {K, K, 1, 0}},
        {"4: end", 4, 0x72, KAVO_OK, {K, K, 0, 1}},
        {"4: one bit of each pair", 4, 0x56, KAVO_OK, {K, K, 0, 0}},
        {"bit 0 set", 1, 0x13, KAVO_E_PARAM, {}},
        {"bit 7 set", 1, 0x92, KAVO_E_PARAM, {}},
        {"bit 4 clear", 1, 0x02, KAVO_E_PARAM, {}},
        {"bit 1 clear", 4, 0x7C, KAVO_E_PARAM, {}},
        {"nothing read", 2, 0x00, KAVO_E_PARAM, {}},
        {"n 0", 0, 0x12, KAVO_E_PARAM, {}},
        {"n 5", 5, 0x12, KAVO_E_PARAM, {}},
        {"n 7", 7, 0x12, KAVO_E_PARAM, {}},
    };
    check_byte_decoder(parse_realtime_status, cases);

    // Without flags the reply is only validated.
    EXPECT_EQ(parse_realtime_status(CLASS_ESCPOS, 1, 0x1A, nullptr), KAVO_OK);
    // A null pointer does not relax the checks: a malformed byte and an unknown number are still
    // refused.
    EXPECT_EQ(parse_realtime_status(CLASS_ESCPOS, 1, 0x13, nullptr), KAVO_E_PARAM);
    EXPECT_EQ(parse_realtime_status(CLASS_ESCPOS, 5, 0x12, nullptr), KAVO_E_PARAM);
}

TEST(StatusReply, TransmitStatus)
{
    // Here bits 4 and 7 must be clear. Status 1 uses pairs again, bits 0 and 1 for near end and
    // bits 2 and 3 for end, so 0x05 reports neither. Status 2 takes bit 0 alone as paper end, and
    // 0x6E, with that bit clear, means paper is present. The request accepts 49, but the decoder
    // knows the reply just by 1 or 2.
    const std::vector<FlagsCase> cases = {
        {"1: both pairs", 1, 0x0F, KAVO_OK, {K, K, 1, 1}},
        {"1: near end pair", 1, 0x03, KAVO_OK, {K, K, 1, 0}},
        {"1: end pair", 1, 0x0C, KAVO_OK, {K, K, 0, 1}},
        {"1: one bit of each pair", 1, 0x05, KAVO_OK, {K, K, 0, 0}},
        {"1: free bits set", 1, 0x6F, KAVO_OK, {K, K, 1, 1}},
        {"2: paper end", 2, 0x01, KAVO_OK, {K, K, K, 1}},
        {"2: paper present", 2, 0x00, KAVO_OK, {K, K, K, 0}},
        {"2: other bits", 2, 0x6E, KAVO_OK, {K, K, K, 0}},
        {"bit 4 set", 1, 0x10, KAVO_E_PARAM, {}},
        {"bit 7 set", 2, 0x80, KAVO_E_PARAM, {}},
        {"bit 4 with paper end", 2, 0x11, KAVO_E_PARAM, {}},
        {"n 0", 0, 0x01, KAVO_E_PARAM, {}},
        {"n 3", 3, 0x01, KAVO_E_PARAM, {}},
        {"n 49", 49, 0x01, KAVO_E_PARAM, {}},
    };
    check_byte_decoder(parse_transmit_status, cases);

    // Unlike the realtime decoder, this one refuses a null flags pointer even for a valid reply.
    EXPECT_EQ(parse_transmit_status(CLASS_ESCPOS, 2, 0x01, nullptr), KAVO_E_PARAM);
}

TEST(StatusReply, AutoStatusBack)
{
    struct Case {
        const char* name;
        std::array<uint8_t, 4> reply;
        int32_t result;
        StatusFlags flags;
    };
    // The first byte needs bit 4 set and bits 0, 1 and 7 clear. Its bit 3 is offline and bit 5 is
    // cover open, so 0x38 reports both and 0x18 offline alone. The third byte holds the paper
    // pairs, 0x03 for near end and 0x0C for end. A stray bit 4 or 7 in a later byte refuses the
    // whole reply, even though the second and fourth bytes carry no flag. Success writes all four
    // flags.
    const Case cases[] = {
        {"paper flags", {0x10, 0x00, 0x0F, 0x00}, KAVO_OK, {0, 0, 1, 1}},
        {"offline and cover open", {0x38, 0x00, 0x00, 0x00}, KAVO_OK, {1, 1, 0, 0}},
        {"offline", {0x18, 0x00, 0x00, 0x00}, KAVO_OK, {1, 0, 0, 0}},
        {"cover open, free bits set", {0x74, 0x00, 0x00, 0x00}, KAVO_OK, {0, 1, 0, 0}},
        {"near end, free bits set", {0x10, 0x6F, 0x03, 0x6F}, KAVO_OK, {0, 0, 1, 0}},
        {"end", {0x10, 0x00, 0x0C, 0x00}, KAVO_OK, {0, 0, 0, 1}},
        {"one bit of each pair", {0x10, 0x00, 0x05, 0x00}, KAVO_OK, {0, 0, 0, 0}},
        {"first byte bit 1", {0x12, 0x00, 0x00, 0x00}, KAVO_E_PARAM, {}},
        {"first byte bit 0", {0x11, 0x00, 0x00, 0x00}, KAVO_E_PARAM, {}},
        {"first byte bit 7", {0x90, 0x00, 0x00, 0x00}, KAVO_E_PARAM, {}},
        {"first byte bit 4 clear", {0x00, 0x00, 0x00, 0x00}, KAVO_E_PARAM, {}},
        {"second byte bit 4", {0x10, 0x10, 0x00, 0x00}, KAVO_E_PARAM, {}},
        {"third byte bit 7", {0x10, 0x00, 0x80, 0x00}, KAVO_E_PARAM, {}},
        {"fourth byte bit 4", {0x10, 0x00, 0x00, 0x10}, KAVO_E_PARAM, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StatusFlags flags = {K, K, K, K};
        EXPECT_EQ(parse_auto_status(CLASS_ESCPOS, c.reply.data(), &flags), c.result);
        expect_flags(flags, c.result == KAVO_OK ? c.flags : StatusFlags{K, K, K, K});
        // Without flags the reply is still validated, so the result must be the same as with them.
        EXPECT_EQ(parse_auto_status(CLASS_ESCPOS, c.reply.data(), nullptr), c.result);
        flags = {K, K, K, K};
        EXPECT_EQ(parse_auto_status(0, c.reply.data(), &flags), KAVO_E_PARAM);
        expect_flags(flags, {K, K, K, K});
    }
    StatusFlags flags = {K, K, K, K};
    EXPECT_EQ(parse_auto_status(CLASS_ESCPOS, nullptr, &flags), KAVO_E_PARAM);
    expect_flags(flags, {K, K, K, K});
}

TEST(StatusReply, StatusBits)
{
    struct Case {
        uint8_t reply;
        std::array<uint8_t, 6> flags;
    };
    // The first two flags are inverted: they are 1 while their bit, 1 or 5, is clear, so 0x22
    // gives all zeros and 0x00 sets both. The other four keep the masked value instead of 1: 0x15
    // has bits 0, 2 and 4 set and gives 1, 4 and 16. Bits 6 and 7 have no effect, as 0xC0 shows.
    // No bit pattern here counts as malformed.
    const Case cases[] = {
        {0x22, {0, 0, 0, 0, 0, 0}},
        {0x00, {1, 1, 0, 0, 0, 0}},
        {0x3F, {0, 0, 4, 1, 8, 16}},
        {0xC0, {1, 1, 0, 0, 0, 0}},
        {0x15, {1, 1, 4, 1, 0, 16}},
    };
    for (const Case& c : cases) {
        // The cast makes the trace print a number, because a uint8_t would be streamed as a
        // character.
        SCOPED_TRACE(static_cast<int>(c.reply));
        std::array<uint8_t, 6> flags = {K, K, K, K, K, K};
        EXPECT_EQ(parse_status_bits(CLASS_ESCPOS, c.reply, flags.data()), KAVO_OK);
        EXPECT_EQ(flags, c.flags);
        flags = {K, K, K, K, K, K};
        EXPECT_EQ(parse_status_bits(0, c.reply, flags.data()), KAVO_E_PARAM);
        EXPECT_EQ(parse_status_bits(kNotEscpos, c.reply, flags.data()), KAVO_E_PARAM);
        // The outer parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        EXPECT_EQ(flags, (std::array<uint8_t, 6>{K, K, K, K, K, K}));
    }
    EXPECT_EQ(parse_status_bits(CLASS_ESCPOS, 0x00, nullptr), KAVO_E_PARAM);
}

}  // namespace
