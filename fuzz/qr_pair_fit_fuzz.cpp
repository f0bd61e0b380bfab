// Feeds arbitrary sizes through the module-size fit of two QR codes.
//
// What is checked: no arithmetic overflows (UBSan); a refusal writes nothing;
// a fit gives module sizes 1-16, sizes scaled by exactly them, a page height
// no lower than the target and both scaled heights, every result within 32
// bits, and each module size the one whose height lies nearest its target
// (the first code's target is the page target, the second's the first code's
// scaled height), the larger of two equally near ones.
//
// Input: flags (1: bit 0 set for small values, each taken modulo 2048, so that
// most inputs fit), then the target, hDots1, vDots1, hDots2 and vDots2, eight
// bytes each, low byte first.
#include <cstdint>
#include <initializer_list>

#include "fuzz/fuzz_input.h"
#include "kavo_printer.h"
#include "printer/qr_pair.h"

namespace {

int64_t distance(int64_t module, int64_t height, int64_t target)
{
    const int64_t d = module * height - target;
    return d < 0 ? -d : d;
}

// The module size is the nearest step: no nearer below, none as near above.
void check_nearest(int64_t module, int64_t height, int64_t target)
{
    FUZZ_CHECK(module >= 1 && module < QR_PAIR_MODULE_LIMIT);
    FUZZ_CHECK(distance(module, height, target) <= distance(module - 1, height, target));
    FUZZ_CHECK(distance(module, height, target) < distance(module + 1, height, target));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput in{data, size};
    const bool small = (in.take_u8() & 1) != 0;
    int64_t values[5];
    for (int64_t& v : values) {
        const uint64_t raw = in.take_u32() | (static_cast<uint64_t>(in.take_u32()) << 32);
        v = small ? static_cast<int64_t>(raw % 2048) : static_cast<int64_t>(raw);
    }
    const int64_t target = values[0], h1 = values[1], v1 = values[2], h2 = values[3], v2 = values[4];

    int64_t page = target, hd1 = h1, vd1 = v1, hd2 = h2, vd2 = v2;
    int64_t width1 = -7, width2 = -7;
    const int32_t r = qr_pair_fit(&page, &hd1, &vd1, &hd2, &vd2, &width1, &width2);
    FUZZ_CHECK(r == KAVO_OK || r == KAVO_E_PARAM);
    if (r != KAVO_OK) {
        FUZZ_CHECK(page == target && hd1 == h1 && vd1 == v1 && hd2 == h2 && vd2 == v2);
        FUZZ_CHECK(width1 == -7 && width2 == -7);
        return 0;
    }
    for (int64_t v : values) FUZZ_CHECK(v >= 0 && v <= INT32_MAX);
    check_nearest(width1, v1, target);
    check_nearest(width2, v2, vd1);
    FUZZ_CHECK(hd1 == h1 * width1 && vd1 == v1 * width1 && hd2 == h2 * width2 && vd2 == v2 * width2);
    FUZZ_CHECK(page >= target && page >= vd1 && page >= vd2);
    for (int64_t v : {page, hd1, vd1, hd2, vd2}) FUZZ_CHECK(v <= INT32_MAX);
    return 0;
}
