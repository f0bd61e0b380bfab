// Feeds arbitrary parameters, data, capacities and starting lengths through
// the encoders whose command length depends on their arguments. The output
// buffer is allocated at exactly its capacity, so any write past it is caught
// by AddressSanitizer; after each call the target checks the encoder
// contract: on failure nothing changed, on success the used length grew by
// exactly the command's size, never past the capacity, and the caller's data
// sits where the command carries it.
//
// Input: encoder (1 byte), printer_class (4), flags (1), starting length (2),
// data count (4), capacity (4), capacity delta (1 signed), three byte
// parameters, three 32-bit parameters, then the data pattern.
#include <algorithm>
#include <cstring>
#include <vector>

#include "encoders/barcode.h"
#include "encoders/device.h"
#include "encoders/encoder.h"
#include "encoders/label.h"
#include "encoders/position.h"
#include "encoders/print.h"
#include "encoders/status.h"
#include "fuzz/fuzz_input.h"

namespace {

constexpr uint32_t kMaxData = 70000;  // data blocks up to this size are really allocated
constexpr uint32_t kMaxCapacity = kMaxData + 2048;

// Flag bits of the input.
constexpr uint8_t kNullData = 0x01;
constexpr uint8_t kNullBuffer = 0x02;
constexpr uint8_t kNullLength = 0x04;
constexpr uint8_t kStartPastCapacity = 0x08;
constexpr uint8_t kCountModeShift = 4;  // 2 bits: how the data count is chosen
constexpr uint8_t kAbsoluteCapacity = 0x40;

struct Params {
    uint32_t cls;
    uint8_t p0, p1, p2;
    int32_t a, b, c;
    uint32_t k;           // the data count as the input gives it
    const uint8_t* data;  // at least min(k, kMaxData) bytes, or null
    uint8_t* buf;
    uint32_t capacity;
    uint32_t* length;
};

// What a call returned and what the contract lets it do.
struct Outcome {
    int32_t result;
    uint64_t room;         // free bytes the encoder must see before it may succeed
    uint64_t size;         // bytes appended on success
    uint32_t data_offset;  // where the caller's data begins in the command
    uint32_t data_len;     // how many of the caller's data bytes the command carries
    bool escpos_free;      // may succeed without CLASS_ESCPOS
};

uint64_t split_feed_size(int64_t n) { return n <= 0 ? 0 : 3 * static_cast<uint64_t>((n + 254) / 255); }

// memcmp that also takes empty ranges, whose pointers may be null.
bool same(const uint8_t* x, const uint8_t* y, uint64_t n) { return n == 0 || std::memcmp(x, y, n) == 0; }

// Fills dst[0..n) with the m bytes of pat over and over, copying ever larger
// pieces of what is already written.
void fill_repeating(uint8_t* dst, uint32_t n, const uint8_t* pat, uint32_t m)
{
    if (n == 0) return;
    uint32_t done = std::min(n, m);
    std::memcpy(dst, pat, done);
    while (done < n) {
        const uint32_t piece = std::min(done, n - done);
        std::memcpy(dst + done, dst, piece);
        done += piece;
    }
}

uint64_t positive(int64_t n) { return n > 0 ? static_cast<uint64_t>(n) : 0; }

constexpr int kEncoders = 23;

Outcome run(int which, const Params& p)
{
    const uint8_t k8 = static_cast<uint8_t>(p.k);
    const int32_t ki = static_cast<int32_t>(p.k);
    uint8_t* const b = p.buf;
    const uint32_t cap = p.capacity;
    uint32_t* const len = p.length;
    switch (which) {
        case 0: {
            const bool empty = p.data == nullptr || p.k == 0;
            const int32_t r = encode_barcode(p.cls, p.a, p.data, p.k, b, cap, len);
            const uint64_t size = empty ? 0 : uint64_t{p.k} + 4;
            return {r, size, size, p.a >= 65 ? 4u : 3u, empty ? 0 : p.k, empty};
        }
        case 1:
            return {encode_pdf417_store_data(p.cls, p.data, ki, b, cap, len),
                    8 + positive(ki),
                    8 + positive(ki),
                    8,
                    static_cast<uint32_t>(positive(ki)),
                    false};
        case 2:
            return {encode_qr_store_data(p.cls, p.data, p.k, b, cap, len),
                    8 + uint64_t{p.k},
                    8 + uint64_t{p.k},
                    8,
                    p.k,
                    false};
        case 3:
            return {encode_define_user_chars(p.cls, p.p0, p.p1, p.p2, p.data, k8, b, cap, len),
                    6u + k8,
                    6u + k8,
                    6,
                    k8,
                    false};
        case 4:
            return {encode_tab_positions(p.cls, p.data, k8, b, cap, len), 3u + k8, 3u + k8, 2, k8, false};
        case 5:
            return {encode_draw_line(p.cls, p.data, k8, b, cap, len), 6u + k8, 6u + k8, 6, k8, false};
        case 6:
            return {encode_draw_rectangle(p.cls, p.data, k8, b, cap, len), 6u + k8, 6u + k8, 6, k8, false};
        case 7:
            return {
                encode_realtime_command_enable(p.cls, p.p0, p.data, k8, b, cap, len), 6u + k8, 6u + k8, 6, k8, false};
        case 8:
            return {encode_write_nv_user_memory(p.cls, p.a, p.b, p.data, ki, b, cap, len),
                    10 + positive(ki),
                    10 + positive(ki),
                    10,
                    static_cast<uint32_t>(positive(ki)),
                    false};
        case 9:
            return {encode_card_select(p.cls, p.data, p.k, b, cap, len),
                    12 + uint64_t{p.k},
                    12 + uint64_t{p.k},
                    11,
                    p.k,
                    false};
        case 10:
            // Two 19-byte frames, each carrying the 8 data bytes behind 1B 4D 53 00 0E 02 53 74 08.
            return {encode_framed_st_twice(p.cls, p.data, k8, b, cap, len), 22u + 2u * k8, 38, 9, 8, false};
        case 11:
            return {encode_framed_sx(p.cls, p.p0, b, cap, len), 12, 12, 0, 0, false};
        case 12:
            return {encode_framed_s1a(p.cls, p.p0, b, cap, len), 12, 12, 0, 0, false};
        case 13:
            return {encode_framed_sl(p.cls, p.p0, b, cap, len), 12, 12, 0, 0, false};
        case 14:
            return {encode_framed_8(p.cls, b, cap, len), 9, 9, 0, 0, false};
        case 15:
            return {encode_framed_s18(p.cls, b, cap, len), 10, 10, 0, 0, false};
        case 16:
            return {encode_framed_rt(p.cls, b, cap, len), 10, 10, 0, 0, false};
        case 17:
            return {encode_framed_s85(p.cls, b, cap, len), 12, 12, 0, 0, false};
        case 18:
            return {encode_framed_s84(p.cls, b, cap, len), 12, 12, 0, 0, false};
        case 19: {
            // A count of 0 still writes one ESC J 0; a negative one is measured as that piece, then refused.
            const uint64_t size = p.a <= 0 ? 3 : split_feed_size(p.a);
            return {encode_feed_dots(p.cls, p.a, b, cap, len), size, size, 0, 0, false};
        }
        case 20: {
            const uint64_t size = split_feed_size(p.a);
            return {encode_reverse_feed_lines(p.cls, p.a, b, cap, len), size, size, 0, 0, false};
        }
        case 21: {
            const uint64_t size = encode_model_of(p.cls) == PAGE_AREA_PADDED_MODEL ? 11 : 10;
            return {
                encode_page_area(p.cls, p.a, p.b, p.c, static_cast<int32_t>(p.k), b, cap, len), 11, size, 0, 0, false};
        }
        default: {
            const uint64_t size = (p.cls & CLASS_ESCPOS) ? 3 : (p.cls & CLASS_ALT_COMMANDS) ? 5 : 13;
            return {encode_request_version(p.cls, b, cap, len),       size, size, 0, 0,
                    (p.cls & (CLASS_ALT_COMMANDS | CLASS_LABEL)) != 0};
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t input_size)
{
    FuzzInput in{input, input_size};
    const int which = in.take_u8() % kEncoders;
    Params p{};
    p.cls = in.take_u32();
    const uint8_t flags = in.take_u8();
    uint32_t start = in.take_u16() % 1024;
    const uint32_t k_raw = in.take_u32();
    const uint32_t capacity_raw = in.take_u32();
    const int32_t delta = static_cast<int8_t>(in.take_u8());
    p.p0 = in.take_u8();
    p.p1 = in.take_u8();
    p.p2 = in.take_u8();
    p.a = in.take_i32();
    p.b = in.take_i32();
    p.c = in.take_i32();

    switch ((flags >> kCountModeShift) & 3) {
        case 0:  // the rest of the input
            p.k = static_cast<uint32_t>(in.size);
            break;
        case 1:  // any 16-bit count
            p.k = k_raw & 0xFFFF;
            break;
        case 2:  // any 32-bit count
            p.k = k_raw;
            break;
        default:  // near the longest PDF417 data, 65532
            p.k = static_cast<uint32_t>(std::max(0, 65532 + static_cast<int8_t>(k_raw)));
            break;
    }

    // The data block: exactly as long as the count says, filled from the rest
    // of the input. A count too large to allocate gets a short block; the
    // capacity then is far too small, and the room test must refuse the call
    // before any data byte is read.
    const uint32_t data_len = std::min(p.k, kMaxData);
    static const uint8_t kNoPattern = 0x41;
    uint8_t* data = new uint8_t[data_len];
    if (in.size != 0) {
        fill_repeating(data, data_len, in.data, static_cast<uint32_t>(std::min<size_t>(in.size, kMaxData)));
    } else {
        fill_repeating(data, data_len, &kNoPattern, 1);
    }
    p.data = (flags & kNullData) ? nullptr : data;

    uint64_t capacity = capacity_raw % (kMaxCapacity + 1);
    if (!(flags & kAbsoluteCapacity) && p.k <= kMaxData) {
        capacity = std::clamp<int64_t>(int64_t{start} + p.k + delta, 0, kMaxCapacity);
    }
    p.capacity = static_cast<uint32_t>(capacity);
    if (flags & kStartPastCapacity) start = p.capacity + 1 + (start % 8);

    // A background that no command writes by chance over long stretches: the
    // 251 values of a prime-length cycle.
    static const std::vector<uint8_t> kBackground = [] {
        std::vector<uint8_t> v(251);
        for (uint32_t i = 0; i < v.size(); ++i) v[i] = static_cast<uint8_t>(0x5A + 7 * i);
        return v;
    }();
    uint8_t* buf = new uint8_t[p.capacity];
    fill_repeating(buf, p.capacity, kBackground.data(), static_cast<uint32_t>(kBackground.size()));
    const std::vector<uint8_t> before(buf, buf + p.capacity);
    p.buf = (flags & kNullBuffer) ? nullptr : buf;
    uint32_t length = start;
    p.length = (flags & kNullLength) ? nullptr : &length;

    const Outcome o = run(which, p);
    const int32_t r = o.result;
    FUZZ_CHECK(r == KAVO_OK || r == KAVO_E_PARAM || r == KAVO_E_BUFFER || r == KAVO_E_MODEL_TYPE);

    const bool zero_size_ok = o.escpos_free && o.size == 0;  // empty barcode data: nothing to do, no failure
    if (!(p.cls & CLASS_ESCPOS) && !o.escpos_free) FUZZ_CHECK(r == KAVO_E_MODEL_TYPE);
    const bool room_short =
        p.buf == nullptr || p.length == nullptr || start > p.capacity || uint64_t{p.capacity} - start < o.room;
    if (room_short && !zero_size_ok) FUZZ_CHECK(r == KAVO_E_BUFFER || r == KAVO_E_MODEL_TYPE);
    // And the other way round: no refusal without its cause.
    if (r == KAVO_E_BUFFER) FUZZ_CHECK(room_short);
    if (r == KAVO_E_MODEL_TYPE)
        FUZZ_CHECK(!(p.cls & (CLASS_ESCPOS | CLASS_ALT_COMMANDS | CLASS_LABEL)) ||
                   (!(p.cls & CLASS_ESCPOS) && !o.escpos_free));

    if (r == KAVO_OK) {
        const uint64_t end = uint64_t{start} + o.size;
        FUZZ_CHECK(end <= p.capacity || o.size == 0);
        if (p.length != nullptr) FUZZ_CHECK(length == end);
        if (o.size != 0) {
            FUZZ_CHECK(same(buf, before.data(), start));
            FUZZ_CHECK(same(buf + end, before.data() + end, p.capacity - end));
            FUZZ_CHECK(same(buf + start + o.data_offset, p.data, o.data_len));
            if (which == 10) FUZZ_CHECK(same(buf + start + 19, buf + start, 19));
        } else {
            FUZZ_CHECK(same(buf, before.data(), p.capacity));
        }
    } else {
        FUZZ_CHECK(length == start);
        FUZZ_CHECK(same(buf, before.data(), p.capacity));
    }

    delete[] buf;
    delete[] data;
    return 0;
}
