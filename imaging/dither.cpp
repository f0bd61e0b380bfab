// The diffusion runs in the order that the error chain allows: a pixel needs
// the error of its left neighbour and of the three pixels above it, so a row
// can follow the row above two columns behind it. Where SSE2 is there, eight
// rows go through at once, one in each 16-bit lane of a vector, each two
// columns behind the lane above; every step handles one pixel of each row,
// and the shares that a row passes to the next move one lane down. Rows left
// over (and every row without SSE2) go one at a time. Both give exactly the
// result of diffusing over a whole image of work values: the arithmetic is
// integer and the same, only its order differs, and integer sums do not
// depend on it.
//
// The values stay small enough for 16 bits: the shares that reach a pixel are
// at most 16/16 of an error, so if every error lies in [-128, 128] a value
// lies in [-128, 383], and its error again in [-128, 128].
#include "imaging/dither.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "kavo_printer.h"
#include "platform/alloc.h"

namespace {

constexpr double kRed = 0.29891;
constexpr double kGreen = 0.58661;
constexpr double kBlue = 0.11448;

// A value above this is white.
constexpr int32_t kThreshold = 128;
constexpr int32_t kWhite = 255;
// Shares from the row above are computed eight at a time: room past the row.
constexpr uint32_t kErrsSlack = 8;

// e × k / 16, truncated toward zero.
template <int32_t k>
inline int32_t share(int32_t e)
{
    return e * k / 16;
}

// Dithers one row. errs[x] holds on entry the shares that pixel x receives
// from the row above, and on return those that pixel x of the next row
// receives from this one. The left neighbour's share and the next row's
// running sums stay in registers.
void dither_row(const uint8_t* grey, int16_t* errs, uint32_t width, uint8_t* out)
{
    int32_t carry = 0;       // to pixel x from pixel x - 1
    int32_t below_left = 0;  // to pixel x - 1 of the next row, so far
    int32_t below = 0;       // to pixel x of the next row, so far
    uint32_t bits = 0;
    for (uint32_t x = 0; x < width; ++x) {
        const int32_t v = grey[x] + errs[x] + carry;
        const int32_t white = v > kThreshold;
        const int32_t e = v - (-white & kWhite);
        bits = bits << 1 | static_cast<uint32_t>(white ^ 1);
        if ((x & 7) == 7) {
            out[x >> 3] = static_cast<uint8_t>(bits);
            bits = 0;
        }
        carry = share<7>(e);
        if (x > 0) errs[x - 1] = static_cast<int16_t>(below_left + share<3>(e));
        below_left = below + share<5>(e);
        below = share<1>(e);
    }
    if (width > 0) errs[width - 1] = static_cast<int16_t>(below_left);
    if ((width & 7) != 0) out[width >> 3] = static_cast<uint8_t>(bits << (8 - (width & 7)));
}

#if defined(__SSE2__)

constexpr uint32_t kLanes = 8;                   // rows in flight
constexpr uint32_t kLag = 2;                     // columns that a row runs behind the row above
constexpr uint32_t kSkew = kLag * (kLanes - 1);  // steps that the last lane starts after the first
// Zeros before each row of a block, which the lanes read before their row
// begins, and enough after it for the last group of eight steps.
constexpr uint32_t kFront = 16;
constexpr uint32_t kBack = 24;

// The state carried from step to step: the share from each lane's left
// neighbour, and what the lanes have received from the lanes above for the
// next three steps.
struct Lanes {
    __m128i carry = _mm_setzero_si128();
    __m128i next1 = _mm_setzero_si128();
    __m128i next2 = _mm_setzero_si128();
    __m128i next3 = _mm_setzero_si128();
};

// e × k / 16 truncated toward zero in each lane, `round` being 15 in the lanes
// where e is negative and 0 elsewhere (k × e has the sign of e).
inline __m128i lanes_share(__m128i ke, __m128i round) { return _mm_srai_epi16(_mm_add_epi16(ke, round), 4); }
inline __m128i lanes_round(__m128i e) { return _mm_and_si128(_mm_srai_epi16(e, 15), _mm_set1_epi16(15)); }
inline __m128i lanes_times3(__m128i e) { return _mm_add_epi16(_mm_add_epi16(e, e), e); }
inline __m128i lanes_times5(__m128i e) { return _mm_add_epi16(_mm_slli_epi16(e, 2), e); }
inline __m128i lanes_times7(__m128i e) { return _mm_sub_epi16(_mm_slli_epi16(e, 3), e); }

// One step: lane r handles pixel s - 2r of its row, whose value less the
// shares from its own row and the lane above is `cell`. Writes a black bit a
// lane (1 for black) and the last lane's error. Lanes outside their row
// (`active` 0) get an error of 0, so that they pass nothing on.
template <bool masked>
inline void lanes_step(Lanes& lanes, __m128i cell, __m128i active, uint8_t* black, int16_t* last_error)
{
    const __m128i v = _mm_add_epi16(_mm_add_epi16(cell, lanes.next1), lanes.carry);
    const __m128i white = _mm_cmpgt_epi16(v, _mm_set1_epi16(kThreshold));
    __m128i e = _mm_sub_epi16(v, _mm_and_si128(white, _mm_set1_epi16(kWhite)));
    if (masked) e = _mm_and_si128(e, active);
    const __m128i round = lanes_round(e);
    lanes.carry = lanes_share(lanes_times7(e), round);
    // The row below runs two columns behind: it reaches pixel x - 1 (3/16)
    // one step from now, x (5/16) two and x + 1 (1/16) three.
    lanes.next1 = _mm_add_epi16(lanes.next2, _mm_slli_si128(lanes_share(lanes_times3(e), round), 2));
    lanes.next2 = _mm_add_epi16(lanes.next3, _mm_slli_si128(lanes_share(lanes_times5(e), round), 2));
    lanes.next3 = _mm_slli_si128(lanes_share(e, round), 2);
    *black = static_cast<uint8_t>(~_mm_movemask_epi8(_mm_packs_epi16(white, white)));
    *last_error = static_cast<int16_t>(_mm_extract_epi16(e, kLanes - 1));
}

// The lanes of step s that hold a pixel of their row.
__m128i lanes_active(uint32_t s, uint32_t width)
{
    int16_t flags[kLanes];
    for (uint32_t r = 0; r < kLanes; ++r) flags[r] = (s >= kLag * r && s < width + kLag * r) ? -1 : 0;
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(flags));
}

// The cells of steps s0 .. s0 + 7: lane r of cell j is pixel s0 + j - 2r of
// row r, an 8 × 8 transposition of 16-bit values.
void lanes_cells(const int16_t* rows, size_t stride, uint32_t s0, __m128i cells[kLanes])
{
    __m128i a[kLanes];
    for (uint32_t r = 0; r < kLanes; ++r) {
        a[r] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows + stride * r + kFront + s0 - kLag * r));
    }
    __m128i t[kLanes], u[kLanes];
    for (uint32_t i = 0; i < 4; ++i) {
        t[i] = _mm_unpacklo_epi16(a[2 * i], a[2 * i + 1]);
        t[i + 4] = _mm_unpackhi_epi16(a[2 * i], a[2 * i + 1]);
    }
    for (uint32_t i = 0; i < 2; ++i) {
        u[4 * i] = _mm_unpacklo_epi32(t[4 * i], t[4 * i + 1]);
        u[4 * i + 1] = _mm_unpackhi_epi32(t[4 * i], t[4 * i + 1]);
        u[4 * i + 2] = _mm_unpacklo_epi32(t[4 * i + 2], t[4 * i + 3]);
        u[4 * i + 3] = _mm_unpackhi_epi32(t[4 * i + 2], t[4 * i + 3]);
    }
    // u[p] holds rows 0 to 3 of two columns, u[p + 2] rows 4 to 7 of the same.
    for (uint32_t i = 0; i < 4; ++i) {
        const uint32_t p = i / 2 * 4 + i % 2;
        cells[2 * i] = _mm_unpacklo_epi64(u[p], u[p + 2]);
        cells[2 * i + 1] = _mm_unpackhi_epi64(u[p], u[p + 2]);
    }
}

// Runs the width + 14 steps of a block of eight rows (in groups of eight, the
// last group's extra steps with every lane outside its row), writing a black
// mask byte a step and the errors of the block's last row (pixel x at
// x + 14). Only the groups that hold one of the first or last 14 steps have
// lanes outside their rows.
void dither_block(const int16_t* rows, size_t stride, uint32_t width, uint8_t* black, int16_t* last_errors)
{
    Lanes lanes;
    __m128i cells[kLanes];
    const uint32_t steps = width + kSkew;
    for (uint32_t s0 = 0; s0 < steps; s0 += kLanes) {
        lanes_cells(rows, stride, s0, cells);
        if (s0 >= kSkew && s0 + kLanes <= width) {
            for (uint32_t j = 0; j < kLanes; ++j) {
                lanes_step<false>(lanes, cells[j], cells[j], black + s0 + j, last_errors + s0 + j);
            }
        } else {
            for (uint32_t j = 0; j < kLanes; ++j) {
                lanes_step<true>(lanes, cells[j], lanes_active(s0 + j, width), black + s0 + j, last_errors + s0 + j);
            }
        }
    }
}

// Row r of a block from its mask bytes: the bit of pixel x is bit r of byte
// x + 2r. Eight bytes at a time, bit r of each gathered into one byte, the
// first byte in the most significant bit (the multiplier moves bit 8i to bit
// 63 - i with no two products meeting).
void block_pack_row(const uint8_t* black, uint32_t r, uint32_t width, uint8_t* out)
{
    const uint32_t n = (width + 7) / 8;
    const uint8_t* from = black + kLag * r;
    for (uint32_t k = 0; k < n; ++k) {
        uint64_t word;
        std::memcpy(&word, from + 8 * k, sizeof word);
        out[k] = static_cast<uint8_t>((((word >> r) & 0x0101010101010101ull) * 0x8040201008040201ull) >> 56);
    }
    if ((width & 7) != 0) out[n - 1] &= static_cast<uint8_t>(0xFF << (8 - (width & 7)));
}

// The shares that the row after a block receives from the block's last row:
// errs[x] = 5/16 of e[x] + 3/16 of e[x + 1] + 1/16 of e[x - 1], where e[x] is
// last_errors[x + 14] and the errors just outside the row are 0. Eight at a
// time; errs has room for the last eight.
void block_errors_below(const int16_t* last_errors, uint32_t width, int16_t* errs)
{
    const auto shares = [](const int16_t* at, int k) {
        const __m128i e = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        const __m128i ke = k == 5 ? lanes_times5(e) : k == 3 ? lanes_times3(e) : e;
        return lanes_share(ke, lanes_round(e));
    };
    for (uint32_t x = 0; x < width; x += kLanes) {
        const int16_t* e = last_errors + kSkew + x;
        const __m128i sum = _mm_add_epi16(_mm_add_epi16(shares(e, 5), shares(e + 1, 3)), shares(e - 1, 1));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(errs + x), sum);
    }
}

// Adds the shares from the row above to the first row of a block, eight at a
// time and the rest one by one, so that the zeros past the row stay.
void block_add_row_above(int16_t* row, const int16_t* errs, uint32_t width)
{
    uint32_t x = 0;
    for (; x + kLanes <= width; x += kLanes) {
        auto* at = reinterpret_cast<__m128i*>(row + x);
        const __m128i above = _mm_loadu_si128(reinterpret_cast<const __m128i*>(errs + x));
        _mm_storeu_si128(at, _mm_add_epi16(_mm_loadu_si128(at), above));
    }
    for (; x < width; ++x) row[x] = static_cast<int16_t>(row[x] + errs[x]);
}

#endif  // __SSE2__

// The grey values of n colours as T (uint8_t or int16_t).
template <typename T>
void grey_row(const uint32_t* colors, uint32_t n, T* grey)
{
    uint32_t x = 0;
#if defined(__SSE2__)
    // The same products and sums as image_grey, two pixels a vector.
    const __m128i low_byte = _mm_set1_epi32(0xFF);
    const __m128d red = _mm_set1_pd(kRed);
    const __m128d green = _mm_set1_pd(kGreen);
    const __m128d blue = _mm_set1_pd(kBlue);
    const auto two = [&](__m128i r, __m128i g, __m128i b) {
        const __m128d sum =
            _mm_add_pd(_mm_add_pd(_mm_mul_pd(red, _mm_cvtepi32_pd(r)), _mm_mul_pd(green, _mm_cvtepi32_pd(g))),
                       _mm_mul_pd(blue, _mm_cvtepi32_pd(b)));
        return _mm_cvttpd_epi32(sum);
    };
    const auto four = [&](const uint32_t* at) {
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        const __m128i r = _mm_and_si128(c, low_byte);
        const __m128i g = _mm_and_si128(_mm_srli_epi32(c, 8), low_byte);
        const __m128i b = _mm_and_si128(_mm_srli_epi32(c, 16), low_byte);
        return _mm_unpacklo_epi64(two(r, g, b), two(_mm_srli_si128(r, 8), _mm_srli_si128(g, 8), _mm_srli_si128(b, 8)));
    };
    for (; x + 8 <= n; x += 8) {
        const __m128i words = _mm_packs_epi32(four(colors + x), four(colors + x + 4));
        if (sizeof(T) == 2) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(grey + x), words);
        } else {
            _mm_storel_epi64(reinterpret_cast<__m128i*>(grey + x), _mm_packus_epi16(words, words));
        }
    }
#endif
    for (; x < n; ++x) grey[x] = static_cast<T>(image_grey(colors[x]));
}

// The work rows of one call, in one block: the colours of an image row, the
// shares from the row above, a row of grey values, and with SSE2 the grey
// rows of a block (between zeros that are never written), its mask bytes and
// its last row's errors.
struct DitherWork {
    uint32_t* colors;
    int16_t* errs;
    uint8_t* grey;
#if defined(__SSE2__)
    int16_t* rows;
    size_t stride;
    uint8_t* black;
    int16_t* last_errors;
#endif
    void* block;
};

bool dither_work_alloc(DitherWork* work, uint32_t image_width, uint32_t width)
{
    // Every part a whole number of 16-byte units, so that each is aligned.
    const auto units = [](uint64_t bytes) { return (bytes + 15) / 16 * 16; };
    uint64_t size = units(4 * uint64_t{image_width});
    const uint64_t errs_at = size;
    size += units(2 * (uint64_t{width} + kErrsSlack));
    const uint64_t grey_at = size;
    size += units(width);
#if defined(__SSE2__)
    const uint64_t stride = kFront + units(width) + kBack;  // in 16-bit values
    const uint64_t rows_at = size;
    size += 2 * kLanes * stride;
    const uint64_t black_at = size;
    size += units(uint64_t{width} + kSkew + 2 * kLanes);
    const uint64_t last_at = size;
    size += units(2 * (uint64_t{width} + kSkew + 2 * kLanes));
#endif
    if (size > SIZE_MAX / 2) return false;
    auto* block = static_cast<uint8_t*>(kavo_alloc_zeroed(static_cast<size_t>(size)));
    if (block == nullptr) return false;
    work->block = block;
    work->colors = reinterpret_cast<uint32_t*>(block);
    work->errs = reinterpret_cast<int16_t*>(block + errs_at);
    work->grey = block + grey_at;
#if defined(__SSE2__)
    work->rows = reinterpret_cast<int16_t*>(block + rows_at);
    work->stride = static_cast<size_t>(stride);
    work->black = block + black_at;
    work->last_errors = reinterpret_cast<int16_t*>(block + last_at);
#endif
    return true;
}

}  // namespace

int32_t image_grey(uint32_t color)
{
    const double r = color & 0xFF;
    const double g = (color >> 8) & 0xFF;
    const double b = (color >> 16) & 0xFF;
    return static_cast<int32_t>(kRed * r + kGreen * g + kBlue * b);
}

void image_grey_row(const uint32_t* colors, uint32_t n, uint8_t* grey) { grey_row(colors, n, grey); }

int32_t image_dither_rows(uint8_t* raster, const PlatformImage* image, int32_t width, int32_t height)
{
    if (raster == nullptr || image == nullptr) return KAVO_E_PARAM;
    const int32_t image_width = platform_image_width(image);
    if (width < 0 || height < 0 || width > image_width || height > platform_image_height(image)) return KAVO_E_PARAM;
    if (width == 0 || height == 0) return KAVO_OK;
    const auto w = static_cast<uint32_t>(width);
    const auto h = static_cast<uint32_t>(height);
    const uint64_t n = (uint64_t{w} + 7) / 8;
    DitherWork work;
    if (!dither_work_alloc(&work, static_cast<uint32_t>(image_width), w)) return KAVO_E_NO_MEMORY;

    uint32_t y = 0;
#if defined(__SSE2__)
    for (; h - y >= kLanes; y += kLanes) {
        for (uint32_t r = 0; r < kLanes; ++r) {
            platform_image_row_colors(image, static_cast<int32_t>(y + r), work.colors);
            int16_t* row = work.rows + work.stride * r + kFront;
            grey_row(work.colors, w, row);
            if (r == 0) block_add_row_above(row, work.errs, w);
        }
        dither_block(work.rows, work.stride, w, work.black, work.last_errors);
        for (uint32_t r = 0; r < kLanes; ++r) block_pack_row(work.black, r, w, raster + n * (y + r));
        if (h - y > kLanes) block_errors_below(work.last_errors, w, work.errs);
    }
#endif
    for (; y < h; ++y) {
        platform_image_row_colors(image, static_cast<int32_t>(y), work.colors);
        grey_row(work.colors, w, work.grey);
        dither_row(work.grey, work.errs, w, raster + n * y);
    }
    kavo_free(work.block);
    return KAVO_OK;
}
