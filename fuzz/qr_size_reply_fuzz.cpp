// Feeds arbitrary bytes through the parser of the QR size reply.
//
// Input: the reply text itself (it is handed over NUL-ended, as the query
// does after reading up to the reply's 00 byte).
#include <cstring>

#include "encoders/barcode.h"
#include "encoders/encoder.h"
#include "fuzz/fuzz_input.h"

namespace {

constexpr uint32_t kUnset = 0xDEADBEEF;
constexpr size_t kReplyMax = 18;  // characters of the longest reply

// Parses `reply` (n bytes, changed in place) and checks what the parser
// reports and what it did to the reply. `text` is the reply as received.
void check_parse(uint32_t cls, char* reply, const uint8_t* text, size_t n)
{
    uint32_t width = kUnset;
    uint32_t height = kUnset;
    int32_t r = parse_qr_code_size_reply(cls, reply, &width, &height);
    FUZZ_CHECK(r == KAVO_OK || r == KAVO_E_BAD_REPLY || r == KAVO_E_MODEL_TYPE);
    if (!(cls & CLASS_ESCPOS)) {
        FUZZ_CHECK(r == KAVO_E_MODEL_TYPE);
        FUZZ_CHECK(std::memcmp(reply, text, n) == 0);
    }

    const size_t text_len = strnlen(reinterpret_cast<const char*>(text), n);
    if (text_len > kReplyMax || text_len < 2 || text[0] != '7' || text[1] != '6') {
        FUZZ_CHECK(r != KAVO_OK);
        FUZZ_CHECK(std::memcmp(reply, text, n) == 0);
    }
    if (r == KAVO_OK) {
        FUZZ_CHECK(width <= 0xFFFF && height <= 0xFFFF);
    } else {
        FUZZ_CHECK(height == kUnset);  // width goes first; height only on success
    }
    // The parser changes nothing but the separators it found, each into 00.
    for (size_t i = 0; i < n; ++i) {
        if (reply[i] != static_cast<char>(text[i])) FUZZ_CHECK(text[i] == 0x1F && reply[i] == '\0' && i >= 2);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    for (uint32_t cls : {CLASS_ESCPOS, CLASS_ESCPOS | 0x11020000u, 0u}) {
        char* reply = reinterpret_cast<char*>(fuzz_copy(data, size, 1));
        check_parse(cls, reply, data, size);
        delete[] reply;
    }

    // A reply without its 00 byte: the length test must stop the parser
    // before it reads past the longest reply allowed.
    if (size > kReplyMax) {
        char* reply = reinterpret_cast<char*>(fuzz_copy(data, kReplyMax + 1));
        check_parse(CLASS_ESCPOS, reply, data, kReplyMax + 1);
        delete[] reply;
    }

    uint32_t width = kUnset;
    uint32_t height = kUnset;
    char* reply = reinterpret_cast<char*>(fuzz_copy(data, size, 1));
    FUZZ_CHECK(parse_qr_code_size_reply(CLASS_ESCPOS, reply, nullptr, &height) == KAVO_E_PARAM);
    FUZZ_CHECK(parse_qr_code_size_reply(CLASS_ESCPOS, reply, &width, nullptr) == KAVO_E_PARAM);
    FUZZ_CHECK(parse_qr_code_size_reply(CLASS_ESCPOS, nullptr, &width, &height) == KAVO_E_BAD_REPLY);
    FUZZ_CHECK(width == kUnset && height == kUnset && std::memcmp(reply, data, size) == 0);
    delete[] reply;
    return 0;
}
