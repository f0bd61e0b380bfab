// Feeds arbitrary bytes through every status reply decoder and through the
// version reply parser in its ESC/POS and label forms.
//
// Input: printer_class (1 byte), n (1 byte), count (1 signed byte), then the
// reply bytes.
#include <algorithm>
#include <cstring>

#include "encoders/encoder.h"
#include "encoders/status.h"
#include "fuzz/fuzz_input.h"

namespace {

constexpr uint8_t kUnset = 0xA5;               // a flag no decoder writes
constexpr uint32_t kUnsetNumber = 0xDEADBEEF;  // a version entry no parser writes
constexpr size_t kMaxReplyBytes = 16;          // status bytes tried from one input

// Which fields of StatusFlags a decoder must write, in field order.
struct FlagMask {
    bool offline, cover_open, paper_near_end, paper_end;
};

void check_flags(int32_t r, const StatusFlags& f, FlagMask written)
{
    const uint8_t values[] = {f.offline, f.cover_open, f.paper_near_end, f.paper_end};
    const bool mask[] = {written.offline, written.cover_open, written.paper_near_end, written.paper_end};
    FUZZ_CHECK(r == KAVO_OK || r == KAVO_E_PARAM);
    for (int i = 0; i < 4; ++i) {
        if (r == KAVO_OK && mask[i]) {
            FUZZ_CHECK(values[i] == 0 || values[i] == 1);
        } else {
            FUZZ_CHECK(values[i] == kUnset);
        }
    }
}

StatusFlags unset_flags()
{
    StatusFlags f;
    std::memset(&f, kUnset, sizeof f);
    return f;
}

void fuzz_realtime(uint32_t cls, uint8_t n, uint8_t reply)
{
    StatusFlags f = unset_flags();
    int32_t r = parse_realtime_status(cls, n, reply, &f);
    check_flags(r, f, {n == 1, n == 2, n == 4, n == 4});
    if (!(cls & CLASS_ESCPOS) || n < 1 || n > 4) FUZZ_CHECK(r == KAVO_E_PARAM);
    // Without a record the decoder only validates: the same verdict.
    FUZZ_CHECK(parse_realtime_status(cls, n, reply, nullptr) == r);
}

void fuzz_transmit(uint32_t cls, uint8_t n, uint8_t reply)
{
    StatusFlags f = unset_flags();
    int32_t r = parse_transmit_status(cls, n, reply, &f);
    check_flags(r, f, {false, false, n == 1, true});
    if (!(cls & CLASS_ESCPOS) || (n != 1 && n != 2)) FUZZ_CHECK(r == KAVO_E_PARAM);
    FUZZ_CHECK(parse_transmit_status(cls, n, reply, nullptr) == KAVO_E_PARAM);
}

void fuzz_auto(uint32_t cls, const uint8_t* four)
{
    uint8_t* reply = fuzz_copy(four, 4);  // exactly the four bytes the decoder may read
    StatusFlags f = unset_flags();
    int32_t r = parse_auto_status(cls, reply, &f);
    check_flags(r, f, {true, true, true, true});
    FUZZ_CHECK(parse_auto_status(cls, reply, nullptr) == r);
    FUZZ_CHECK(std::memcmp(reply, four, 4) == 0);
    delete[] reply;
}

void fuzz_status_bits(uint32_t cls, uint8_t reply)
{
    uint8_t flags[6];
    std::memset(flags, kUnset, sizeof flags);
    int32_t r = parse_status_bits(cls, reply, flags);
    FUZZ_CHECK(r == KAVO_OK || r == KAVO_E_PARAM);
    if (r == KAVO_OK) {
        // Two flags are 0 or 1, the other four 0 or the value of their own bit.
        const uint8_t allowed[6] = {1, 1, 0x04, 0x01, 0x08, 0x10};
        for (int i = 0; i < 6; ++i) FUZZ_CHECK(flags[i] == 0 || flags[i] == allowed[i]);
    } else {
        FUZZ_CHECK(!(cls & CLASS_ESCPOS));
        for (uint8_t v : flags) FUZZ_CHECK(v == kUnset);
    }
    FUZZ_CHECK(parse_status_bits(cls, reply, nullptr) == KAVO_E_PARAM);
}

void fuzz_version(uint32_t cls, const uint8_t* text, size_t n, int32_t count)
{
    // The reply as the query hands it over: NUL-ended, in a block of exactly
    // that size; out holds exactly as many entries as the parser may write.
    char* reply = reinterpret_cast<char*>(fuzz_copy(text, n, 1));
    const size_t entries = static_cast<size_t>(std::clamp(count, 0, 3));
    uint32_t* out = new uint32_t[entries];
    std::fill(out, out + entries, kUnsetNumber);

    int32_t r = parse_version_reply(cls, reply, out, count);
    FUZZ_CHECK(r == KAVO_OK || r == KAVO_E_BAD_REPLY || r == KAVO_E_MODEL_TYPE);

    const bool escpos = cls & CLASS_ESCPOS;
    const bool alt = !escpos && (cls & CLASS_ALT_COMMANDS);
    const bool label = !escpos && !alt && (cls & CLASS_LABEL);
    const size_t text_len = strnlen(reinterpret_cast<const char*>(text), n);
    if (!escpos && !alt && !label) FUZZ_CHECK(r == KAVO_E_MODEL_TYPE);
    if (escpos && (text_len == 0 || text[0] != '_' || text_len > 64)) FUZZ_CHECK(r == KAVO_E_BAD_REPLY);
    if (label) {
        // One byte a number, up to the reply's end.
        FUZZ_CHECK(r == KAVO_OK);
        for (size_t i = 0; i < entries && i < text_len; ++i) FUZZ_CHECK(out[i] == text[i]);
    }
    for (size_t i = 0; i < n; ++i) {
        const char before = static_cast<char>(text[i]);
        if (reply[i] == before) continue;
        // Only an ESC/POS parse that succeeded cuts the reply, and only at its separators.
        FUZZ_CHECK(r == KAVO_OK && escpos && reply[i] == '\0' && (before == '.' || before == ' '));
    }
    for (size_t i = 0; i < entries; ++i) {
        if (out[i] == kUnsetNumber) continue;
        FUZZ_CHECK(r == KAVO_OK);
        if (escpos) FUZZ_CHECK(out[i] < 255);
        if (label) FUZZ_CHECK(i < text_len);
        FUZZ_CHECK(!alt);
    }
    if (escpos) FUZZ_CHECK(parse_version_reply(cls, nullptr, out, count) == KAVO_E_BAD_REPLY);
    delete[] out;
    delete[] reply;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput in{data, size};
    const uint32_t cls = in.take_u8();
    const uint8_t n = in.take_u8();
    const int32_t count = static_cast<int8_t>(in.take_u8());
    const uint8_t* reply = in.data;
    const size_t reply_len = in.size;

    const size_t bytes = std::min(reply_len, kMaxReplyBytes);
    for (size_t i = 0; i < bytes; ++i) {
        for (uint8_t kind : {n, uint8_t{1}, uint8_t{2}, uint8_t{3}, uint8_t{4}}) {
            fuzz_realtime(cls, kind, reply[i]);
            fuzz_realtime(CLASS_ESCPOS, kind, reply[i]);
            fuzz_transmit(cls, kind, reply[i]);
            fuzz_transmit(CLASS_ESCPOS, kind, reply[i]);
        }
        fuzz_status_bits(cls, reply[i]);
        fuzz_status_bits(CLASS_ESCPOS, reply[i]);
        if (i + 4 <= reply_len) {
            fuzz_auto(cls, reply + i);
            fuzz_auto(CLASS_ESCPOS, reply + i);
        }
    }

    for (uint32_t version_class : {cls, CLASS_ESCPOS, CLASS_LABEL, CLASS_ALT_COMMANDS}) {
        fuzz_version(version_class, reply, reply_len, count);
        fuzz_version(version_class, reply, reply_len, 3);
    }
    return 0;
}
