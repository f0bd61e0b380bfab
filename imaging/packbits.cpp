#include "imaging/packbits.h"

#include <cstring>

#include "kavo_printer.h"

namespace {

// The most bytes one packet carries.
constexpr uint32_t kPacketMax = 128;

// A literal of k bytes (k >= 1) from p: packets of 128 bytes while more
// remain, then one of the rest. Header h carries h + 1 bytes.
uint8_t* put_literal(uint8_t* out, const uint8_t* p, uint32_t k)
{
    for (; k > kPacketMax; k -= kPacketMax, p += kPacketMax) {
        *out++ = kPacketMax - 1;
        std::memcpy(out, p, kPacketMax);
        out += kPacketMax;
    }
    *out++ = static_cast<uint8_t>(k - 1);
    std::memcpy(out, p, k);
    return out + k;
}

// Byte c repeated k times (k >= 1): header 257 - k for 2 to 128 repeats, 128
// at a time while more remain; a single byte left over is a one-byte literal.
uint8_t* put_repeat(uint8_t* out, uint8_t c, uint32_t k)
{
    for (; k > kPacketMax; k -= kPacketMax) {
        *out++ = 257 - kPacketMax;
        *out++ = c;
    }
    *out++ = k >= 2 ? static_cast<uint8_t>(257 - k) : 0x00;
    *out++ = c;
    return out;
}

// One row b[0 .. n): one pass, no look-ahead beyond the next byte. `head` is
// the first byte not yet written; `c` the byte the next one is compared with
// (the run's byte while a run is open). Two equal neighbours open a run and
// end the literal waiting before them, except at the end of the row, where
// they join it.
uint8_t* put_row(uint8_t* out, const uint8_t* b, uint32_t n)
{
    if (n == 1) return put_literal(out, b, 1);
    uint32_t head = 0;
    uint8_t c = b[0];
    bool run = false;
    for (uint32_t i = 1; i < n; ++i) {
        const bool last = i == n - 1;
        if (b[i] == c) {
            if (!run) {
                if (head < i - 1) {
                    if (last) return put_literal(out, b + head, n - head);
                    out = put_literal(out, b + head, i - 1 - head);
                    head = i - 1;
                }
                run = true;
            }
            if (last) out = put_repeat(out, c, n - head);
        } else if (run) {
            out = put_repeat(out, c, i - head);
            head = i;
            run = false;
            if (last) out = put_literal(out, b + i, 1);
        } else if (last) {
            out = put_literal(out, b + head, n - head);
        }
        if (!run) c = b[i];
    }
    return out;
}

}  // namespace

int32_t raster_packbits_compress(const uint8_t* raster, uint32_t bytes_per_row, int32_t rows, uint8_t* out,
                                 uint32_t* out_len)
{
    if (out_len == nullptr) return KAVO_E_PARAM;
    if (bytes_per_row == 0 || rows <= 0) {
        *out_len = 0;
        return KAVO_OK;
    }
    if (raster == nullptr || out == nullptr) return KAVO_E_PARAM;
    // The bound of the output, so that its length always fits *out_len.
    if (2 * uint64_t{bytes_per_row} * static_cast<uint64_t>(rows) > UINT32_MAX) return KAVO_E_PARAM;
    uint8_t* const start = out;
    for (int32_t y = 0; y < rows; ++y) out = put_row(out, raster + uint64_t{bytes_per_row} * y, bytes_per_row);
    *out_len = static_cast<uint32_t>(out - start);
    return KAVO_OK;
}
