// Feeds arbitrary bytes through the search for a raster command's header.
//
// Input: the block of bytes searched.
#include <cstring>

#include "encoders/encoder.h"
#include "encoders/label.h"
#include "fuzz/fuzz_input.h"

namespace {

constexpr uint32_t kUnset = 0xDEADBEEF;

struct Found {
    uint8_t m = 0xA5;
    uint32_t x = kUnset, y = kUnset, x_again = kUnset, offset = kUnset, size = kUnset;

    bool all_zero() const { return m == 0 && x == 0 && y == 0 && x_again == 0 && offset == 0 && size == 0; }
};

int32_t search(uint32_t cls, const uint8_t* block, uint32_t n, Found* f)
{
    return parse_find_raster_header(cls, block, n, &f->m, &f->x, &f->y, &f->x_again, &f->offset, &f->size);
}

void check_search(const uint8_t* block, uint32_t n)
{
    Found f;
    FUZZ_CHECK(search(CLASS_ESCPOS, block, n, &f) == KAVO_OK);

    // Only the first 1D counts, and it needs its 8 bytes and one more behind it.
    const uint8_t* first = n != 0 ? static_cast<const uint8_t*>(std::memchr(block, 0x1D, n)) : nullptr;
    const uint32_t at = first != nullptr ? static_cast<uint32_t>(first - block) : n;
    const bool header = first != nullptr && uint64_t{at} + 8 < n && block[at + 1] == 0x76 && block[at + 2] == 0x30;
    if (!header) {
        FUZZ_CHECK(f.all_zero());
        return;
    }
    const uint32_t x = block[at + 4] + 256u * block[at + 5];
    const uint32_t y = block[at + 6] + 256u * block[at + 7];
    FUZZ_CHECK(f.m == block[at + 3] && f.x == x && f.y == y && f.x_again == x && f.offset == at);
    FUZZ_CHECK(uint64_t{f.size} == uint64_t{x} * y + 8);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 0xFFFF) return 0;
    const uint32_t n = static_cast<uint32_t>(size);
    // libFuzzer's block is exactly `size` bytes long, so a read past it is caught.
    check_search(data, n);
    // Every shorter block too: the header's bounds move with the block's end.
    for (uint32_t cut = 1; cut <= 9 && cut <= n; ++cut) check_search(data, n - cut);

    Found f;
    FUZZ_CHECK(search(0, data, n, &f) == KAVO_E_MODEL_TYPE && f.all_zero());
    Found g;
    FUZZ_CHECK(parse_find_raster_header(CLASS_ESCPOS, data, n, &g.m, &g.x, nullptr, &g.x_again, &g.offset, &g.size) ==
               KAVO_E_PARAM);
    if (n != 0) {
        Found h;
        FUZZ_CHECK(search(CLASS_ESCPOS, nullptr, n, &h) == KAVO_E_PARAM && h.all_zero());
    }
    return 0;
}
