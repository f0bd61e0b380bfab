// Feeds arbitrary data through the CODE128 packing: code128_pack_code_c on
// the whole input as one piece, and phelper_print_barcode with type 73, which
// cuts the data into pieces and packs each. The data is a heap block of
// exactly its length without a terminator, so any read past it is caught.
//
// What is checked: a packed piece is "{C" and one byte 0-99 per pair of
// digits, or the piece unchanged; nothing is written past the piece's length.
// The barcode's data unpacked again (each byte after "{C" back into two
// digits, up to the next "{") is the caller's data; the operation refuses
// exactly the data with a code-C piece that is not an even run of digits (and
// data that packs to more than GS k's 255 bytes), and a refusal leaves the job
// buffer as it was.
//
// Input: the data.
#include <cstring>
#include <string>

#include "fuzz/fuzz_input.h"
#include "kavo_printer.h"
#include "printer/ops_symbols.h"
#include "printer/phelper.h"

namespace {

constexpr uint8_t kBackground = 0xC3;
constexpr uint32_t kGsKMax = 255;  // data bytes of GS k's form B

bool is_digit(uint8_t c) { return c >= '0' && c <= '9'; }

void check_one_piece(const uint8_t* data, size_t n)
{
    const char* piece = reinterpret_cast<const char*>(data);
    uint8_t* out = fuzz_copy(nullptr, 0, n + 1);  // one byte of slack that must stay untouched
    std::memset(out, kBackground, n + 1);
    uint32_t need = 0xDEADBEEF;
    const int32_t r = code128_pack_code_c(piece, static_cast<int32_t>(n), out, &need);
    FUZZ_CHECK(out[n] == kBackground);
    const bool code_c = n >= 2 && data[0] == '{' && data[1] == 'C';
    if (!code_c) {
        FUZZ_CHECK(r == KAVO_OK && need == n && (n == 0 || std::memcmp(out, data, n) == 0));
    } else {
        bool digits = (n - 2) % 2 == 0;
        for (size_t i = 2; i < n; ++i) digits = digits && is_digit(data[i]);
        FUZZ_CHECK(r == (digits ? KAVO_OK : KAVO_E_PARAM));
        if (r == KAVO_OK) {
            FUZZ_CHECK(need == 2 + (n - 2) / 2 && out[0] == '{' && out[1] == 'C');
            for (size_t i = 2; i < need; ++i) {
                FUZZ_CHECK(out[i] <= 99);
                FUZZ_CHECK(out[i] == (data[2 * i - 2] - '0') * 10 + (data[2 * i - 1] - '0'));
            }
        } else {
            FUZZ_CHECK(need == 0xDEADBEEF);
        }
    }
    delete[] out;
}

// The caller's data from the packed bytes: after "{C" (not "{{C"), every
// byte up to the next "{" stands for two digits.
std::string unpack(const uint8_t* packed, size_t n)
{
    std::string data;
    size_t i = 0;
    while (i < n) {
        if (packed[i] == '{' && i + 1 < n && packed[i + 1] == '{') {
            data.append("{{");
            i += 2;
        } else if (packed[i] == '{' && i + 1 < n && packed[i + 1] == 'C') {
            data.append("{C");
            for (i += 2; i < n && packed[i] != '{'; ++i) {
                FUZZ_CHECK(packed[i] <= 99);
                data.push_back(static_cast<char>('0' + packed[i] / 10));
                data.push_back(static_cast<char>('0' + packed[i] % 10));
            }
        } else {
            data.push_back(static_cast<char>(packed[i++]));
        }
    }
    return data;
}

// Whether every code-C piece of the data is an even run of digits, and the
// data's packed length.
bool valid_code128(const uint8_t* data, size_t n, size_t* packed_len)
{
    size_t i = 0;
    size_t packed = 0;
    while (i < n) {
        if (data[i] == '{' && i + 1 < n && data[i + 1] == '{') {
            packed += 2;
            i += 2;
        } else if (data[i] == '{' && i + 1 < n && data[i + 1] == 'C') {
            // The piece runs to the next "{" that opens one; "{{" opens none and
            // is no digit.
            size_t digits = 0;
            for (i += 2; i < n && !(data[i] == '{' && (i + 1 == n || data[i + 1] != '{')); ++i, ++digits) {
                if (!is_digit(data[i])) return false;
            }
            if (digits % 2 != 0) return false;
            packed += 2 + digits / 2;
        } else {
            ++packed;
            ++i;
        }
    }
    *packed_len = packed;
    return true;
}

PrinterHelper* helper = nullptr;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size)
{
    if (size > 4096) return 0;  // longer data only repeats what shorter data shows
    if (helper == nullptr) FUZZ_CHECK(phelper_create(&helper, 0x1001) == KAVO_OK);
    uint8_t* data = fuzz_copy(input, size);
    check_one_piece(data, size);

    helper->length = 0;
    const int32_t r = phelper_print_barcode(helper, 73, reinterpret_cast<const char*>(data),
                                            static_cast<uint32_t>(size), 2, 80, 1, 2);
    size_t packed_len = 0;
    const bool valid = valid_code128(data, size, &packed_len);
    if (!valid || packed_len > kGsKMax) {
        FUZZ_CHECK(r == KAVO_E_PARAM);
        FUZZ_CHECK(helper->length == 0);
        for (uint32_t i = 0; i < helper->capacity; ++i) FUZZ_CHECK(helper->data[i] == 0);
    } else {
        FUZZ_CHECK(r == KAVO_OK);
        // ESC a, GS w, GS h, GS H, then GS k 73 n and the packed data (nothing for empty data).
        const uint32_t settings = 12;
        FUZZ_CHECK(helper->length == settings + (size == 0 ? 0 : 4 + packed_len));
        if (size != 0) {
            const uint8_t* gs_k = helper->data + settings;
            FUZZ_CHECK(gs_k[0] == 0x1D && gs_k[1] == 0x6B && gs_k[2] == 73 && gs_k[3] == packed_len);
            FUZZ_CHECK(unpack(gs_k + 4, packed_len) == std::string(reinterpret_cast<const char*>(data), size));
        }
        std::memset(helper->data, 0, helper->length);
    }
    helper->length = 0;
    delete[] data;
    return 0;
}
