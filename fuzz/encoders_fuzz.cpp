// Feeds arbitrary parameters, data, capacities and starting lengths through
// the encoders whose command length depends on their arguments. The output
// buffer is allocated at exactly its capacity, so any write past it is caught
// by AddressSanitizer; after each call the target checks the encoder
// contract: on failure nothing changed, on success the used length grew by
// exactly the command's size, never past the capacity, and the caller's data
// sits where the command carries it. For the graphics encoders it also knows
// which parameters are valid (a refusal for a bad parameter only, success
// for good ones with room) and the command's header bytes.
//
// Input: encoder (1 byte), printer_class (4), flags (1), starting length (2),
// data count (4), capacity (4), capacity delta (1 signed), three byte
// parameters, three 32-bit parameters, then the data pattern. The graphics
// encoders take p0 as kc1, bx, n, x or m, p1 as kc2, by or y, a and b as the
// width and height (a as n for ESC *) and c as the mode of GS v 0.
#include <algorithm>
#include <cstring>
#include <vector>

#include "encoders/barcode.h"
#include "encoders/device.h"
#include "encoders/encoder.h"
#include "encoders/graphics.h"
#include "encoders/label.h"
#include "encoders/position.h"
#include "encoders/print.h"
#include "encoders/status.h"
#include "fuzz/fuzz_input.h"

namespace {

// Counts up to kMaxData are the common case; data blocks are allocated up to
// kMaxCapacity, so that no command the largest buffer could hold carries more
// data than was allocated.
constexpr uint32_t kMaxData = 70000;
constexpr uint32_t kMaxCapacity = kMaxData + 2048;

// Flag bits of the input.
constexpr uint8_t kNullData = 0x01;
constexpr uint8_t kNullBuffer = 0x02;
constexpr uint8_t kNullLength = 0x04;
constexpr uint8_t kStartPastCapacity = 0x08;
constexpr uint8_t kCountModeShift = 4;  // 2 bits: how the data count is chosen
constexpr uint8_t kAbsoluteCapacity = 0x40;
constexpr uint8_t kFittingCount = 0x80;  // graphics: the data count that the width and height ask for

struct Params {
    uint32_t cls;
    uint8_t p0, p1, p2;
    int32_t a, b, c;
    uint32_t k;           // the data count as the input gives it
    const uint8_t* data;  // at least min(k, kMaxCapacity) bytes, or null
    uint8_t* buf;
    uint32_t capacity;
    uint32_t* length;
};

// What a call returned and what the contract lets it do.
struct Outcome {
    int32_t result;
    uint64_t room;          // free bytes the encoder must see before it may succeed
    uint64_t size;          // bytes appended on success
    uint32_t data_offset;   // where the caller's data begins in the command
    uint32_t data_len;      // how many of the caller's data bytes the command carries
    bool escpos_free;       // may succeed without CLASS_ESCPOS
    int8_t params_ok = -1;  // 1: the parameters are valid, 0: they are not, -1: not modelled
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

constexpr int kFirstGraphics = 23;
constexpr int kEncoders = 34;

bool in_range(int64_t v, int64_t lo, int64_t hi) { return v >= lo && v <= hi; }

// Bytes of an x by y dot raster: (x + 7) div 8 a row for rows, (y + 7) div 8
// a column for columns; -1 for a size outside the encoders' ranges.
int64_t raster_bytes(bool columns, int64_t x, int64_t y)
{
    if (x < 1 || y < 1) return -1;
    return columns ? (y + 7) / 8 * x : (x + 7) / 8 * y;
}

// The data count that the graphics encoder `which` asks for with these
// parameters; -1 when the count is not set by them.
int64_t fitting_count(int which, const Params& p)
{
    switch (which) {
        case 23:
        case 25:
        case 27:
            return raster_bytes(false, p.a, p.b);
        case 24:
        case 26:
        case 28:
            return raster_bytes(true, p.a, p.b);
        case 30:
            return int64_t{p.p0} * 8 * p.p1;
        case 31:
            return p.p0 >= 32 ? int64_t{p.a} * 3 : p.a;
        case 32:
            return int64_t{p.a} * p.b;
        default:
            return -1;
    }
}

// A graphics encoder's outcome: it needs only CLASS_ESCPOS and its parameters are modelled.
Outcome modelled(int32_t r, uint64_t room, uint64_t size, uint32_t data_offset, uint32_t data_len, bool ok)
{
    return {r, room, size, data_offset, data_len, false, static_cast<int8_t>(ok)};
}

// A GS ( L function that carries data: 1D 28 4C pL pH while p fits 16 bits,
// else 1D 38 4C and p in four bytes, then 30 fn and the function's fields.
// p counts from the 30 to the end of the data.
Outcome graphics_data(int32_t r, uint8_t fn, std::initializer_list<uint8_t> fields, bool ok, const Params& p,
                      std::vector<uint8_t>* head)
{
    const uint64_t size_p = 2 + fields.size() + uint64_t{p.k};
    const bool long_form = size_p > 0xFFFF;
    *head = {0x1D, static_cast<uint8_t>(long_form ? 0x38 : 0x28), 0x4C};
    for (int i = 0; i < (long_form ? 4 : 2); ++i) head->push_back(static_cast<uint8_t>(size_p >> (8 * i)));
    head->push_back(0x30);
    head->push_back(fn);
    head->insert(head->end(), fields);
    const uint64_t size = head->size() + uint64_t{p.k};
    return modelled(r, size, size, static_cast<uint32_t>(head->size()), p.k, ok);
}

uint8_t lo(int32_t v) { return static_cast<uint8_t>(v & 0xFF); }
uint8_t hi(int32_t v) { return static_cast<uint8_t>((v >> 8) & 0xFF); }

// The graphics encoders, with their valid parameters and header bytes.
Outcome run_graphics(int which, const Params& p, std::vector<uint8_t>* head)
{
    uint8_t* const b = p.buf;
    const uint32_t cap = p.capacity;
    uint32_t* const len = p.length;
    const bool data = p.data != nullptr;
    const bool fits = int64_t{p.k} == fitting_count(which, p);
    switch (which) {
        case 23:
        case 24:
        case 25:
        case 26: {
            using Define = int32_t (*)(uint32_t, uint8_t, uint8_t, int32_t, int32_t, const uint8_t*, uint32_t, uint8_t*,
                                       uint32_t, uint32_t*);
            static const Define define[] = {encode_define_nv_graphics_raster, encode_define_nv_graphics_column,
                                            encode_define_download_graphics_raster,
                                            encode_define_download_graphics_column};
            static const uint8_t fn[] = {0x43, 0x44, 0x53, 0x54};
            const int i = which - 23;
            const bool ok = in_range(p.p0, 32, 126) && in_range(p.p1, 32, 126) && in_range(p.a, 1, 8192) &&
                            in_range(p.b, 1, 2304) && fits && data;
            const int32_t r = define[i](p.cls, p.p0, p.p1, p.a, p.b, p.data, p.k, b, cap, len);
            return graphics_data(r, fn[i], {0x30, p.p0, p.p1, 0x01, lo(p.a), hi(p.a), lo(p.b), hi(p.b), 0x31}, ok, p,
                                 head);
        }
        case 27:
        case 28: {
            const bool ok = in_range(p.p0, 1, 2) && in_range(p.p1, 1, 2) && in_range(p.a, 1, 2047) &&
                            in_range(p.b, 1, p.p1 == 2 ? 831 : 1662) && fits && data;
            const int32_t r =
                which == 27
                    ? encode_store_buffered_graphics_raster(p.cls, p.p0, p.p1, p.a, p.b, p.data, p.k, b, cap, len)
                    : encode_store_buffered_graphics_column(p.cls, p.p0, p.p1, p.a, p.b, p.data, p.k, b, cap, len);
            return graphics_data(r, which == 27 ? 0x70 : 0x71,
                                 {0x30, p.p0, p.p1, 0x31, lo(p.a), hi(p.a), lo(p.b), hi(p.b)}, ok, p, head);
        }
        case 29: {
            // FS q n: the block is copied unchanged; only an empty one may be null.
            *head = {0x1C, 0x71, p.p0};
            const bool ok = p.p0 != 0 && (data || p.k == 0);
            const uint64_t size = 3 + uint64_t{p.k};
            return modelled(encode_define_nv_bit_images(p.cls, p.p0, p.data, p.k, b, cap, len), size, size, 3, p.k, ok);
        }
        case 30: {
            // GS * x y: x × 8 columns of y bytes.
            *head = {0x1D, 0x2A, p.p0, p.p1};
            const bool ok = p.p0 != 0 && p.p1 != 0 && fits && data;
            const uint64_t size = 4 + uint64_t{p.k};
            return modelled(encode_define_downloaded_bit_image(p.cls, p.p0, p.p1, p.data, p.k, b, cap, len), size, size,
                            4, p.k, ok);
        }
        case 31: {
            // ESC * m n: without data (null or empty) the header alone, yet room for the data is asked for.
            *head = {0x1B, 0x2A, p.p0, lo(p.a), hi(p.a)};
            const bool with_data = data && p.k != 0;
            const bool ok =
                (p.p0 == 0 || p.p0 == 1 || p.p0 == 32 || p.p0 == 33) && in_range(p.a, 1, 2047) && (!with_data || fits);
            const uint32_t carried = with_data ? p.k : 0;
            return modelled(encode_bit_image(p.cls, p.p0, p.a, p.data, p.k, b, cap, len), 5 + uint64_t{p.k},
                            5u + carried, 5, carried, ok);
        }
        case 32: {
            // GS v 0 m x y: the room is that of the x × y raster the header describes.
            *head = {0x1D, 0x76, 0x30, static_cast<uint8_t>(p.c), lo(p.a), hi(p.a), lo(p.b), hi(p.b)};
            const int64_t raster = int64_t{p.a} * p.b;
            const bool ok = (in_range(p.c, 0, 3) || in_range(p.c, 48, 51)) && in_range(p.a, 1, 128) &&
                            in_range(p.b, 1, 2303) && fits && data;
            return modelled(encode_raster_image(p.cls, p.c, p.a, p.b, p.data, p.k, b, cap, len),
                            8 + static_cast<uint64_t>(std::max<int64_t>(raster, 0)), 8 + uint64_t{p.k}, 8, p.k, ok);
        }
        default: {
            // The raster header alone: GS v 0 m x y, or GS W (the width in dots) and ESC * b y on two models.
            const uint32_t model = encode_model_of(p.cls);
            const int32_t w = 8 * (p.a & 0xFF);  // only looked at for a valid x
            if (model == MODEL_RASTER_GS_W_A || model == MODEL_RASTER_GS_W_B) {
                *head = {0x1D, 0x57, lo(w), hi(w), 0x1B, 0x2A, 0x62, lo(p.b), hi(p.b)};
            } else {
                *head = {0x1D, 0x76, 0x30, p.p0, lo(p.a), hi(p.a), lo(p.b), hi(p.b)};
            }
            const bool ok = in_range(p.a, 1, 128) && in_range(p.b, 1, 2303);
            const uint64_t size = head->size();
            return modelled(encode_raster_header(p.cls, p.p0, p.a, p.b, b, cap, len), size, size, 0, 0, ok);
        }
    }
}

Outcome run(int which, const Params& p, std::vector<uint8_t>* head)
{
    if (which >= kFirstGraphics) return run_graphics(which, p, head);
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

    if (flags & kFittingCount) {
        const int64_t fitting = fitting_count(which, p);
        if (in_range(fitting, 0, kMaxData)) p.k = static_cast<uint32_t>(fitting);
    }

    // The data block: exactly as long as the count says, filled from the rest
    // of the input. A count too large to allocate gets a short block; the
    // capacity then is too small, and the room test must refuse the call
    // before any data byte is read.
    const uint32_t data_len = std::min(p.k, kMaxCapacity);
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

    std::vector<uint8_t> head;
    const Outcome o = run(which, p, &head);
    const int32_t r = o.result;
    FUZZ_CHECK(r == KAVO_OK || r == KAVO_E_PARAM || r == KAVO_E_BUFFER || r == KAVO_E_MODEL_TYPE);
    // Past the command set and the room, the parameters alone decide.
    if (o.params_ok == 0) FUZZ_CHECK(r != KAVO_OK);
    if (o.params_ok == 1) FUZZ_CHECK(r != KAVO_E_PARAM);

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
            FUZZ_CHECK(same(buf + start, head.data(), head.size()));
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
