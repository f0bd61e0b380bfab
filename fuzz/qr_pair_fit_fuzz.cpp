// Feeds arbitrary sizes through the module-size fit of two QR codes and
// through their placement in page mode.
//
// What is checked: no arithmetic overflows (UBSan); a refusal writes nothing;
// a fit gives module sizes 1-16, sizes scaled by exactly them, a page height
// no lower than the target and both scaled heights, every result within 32
// bits, and each module size the one whose height lies nearest its target
// (the first code's target is the page target, the second's the first code's
// scaled height), the larger of two equally near ones. The placement, of each
// fitted code in the 384-dot page and of arbitrary 64-bit sizes, appends ESC $
// and GS $ with exactly the positions of its modes (worked out here in 128
// bits), or is refused at the first position outside 0-65535, with the
// horizontal command kept when only the vertical one is refused.
//
// Input: flags (1: bit 0 set for small values, each taken modulo 2048, so that
// most inputs fit), then the target, hDots1, vDots1, hDots2 and vDots2, eight
// bytes each, low byte first; then the placement: the modes of code 1 and of
// code 2 (horizontal, vertical; four bytes each), then an area's width and
// height and a symbol's width and height (eight bytes each) with their two
// modes.
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "fuzz/fuzz_input.h"
#include "kavo_printer.h"
#include "printer/phelper.h"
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

int64_t take_i64(FuzzInput* in)
{
    const uint64_t lo = in->take_u32();
    return static_cast<int64_t>(lo | (static_cast<uint64_t>(in->take_u32()) << 32));
}

// One direction's position by the rule of the placement.
__int128 position(int64_t area, int64_t symbol, int32_t mode, int far_edge_gap)
{
    const __int128 room = static_cast<__int128>(area) - symbol;
    if (mode == 0) return 1;
    if (mode == 1) return room / 2;
    if (mode == 2) return room - far_edge_gap;
    return mode;
}

bool fits_field(__int128 v) { return v >= 0 && v <= 65535; }

void put_field(uint8_t* out, size_t* n, uint8_t c1, uint8_t c2, __int128 v)
{
    const unsigned field = static_cast<unsigned>(v);
    out[(*n)++] = c1;
    out[(*n)++] = c2;
    out[(*n)++] = static_cast<uint8_t>(field & 0xFF);
    out[(*n)++] = static_cast<uint8_t>(field >> 8);
}

void check_placement(PrinterHelper* p, int64_t area_width, int64_t area_height, int64_t symbol_width,
                     int64_t symbol_height, int32_t hmode, int32_t vmode)
{
    phelper_job_clear(p);
    const int32_t r =
        phelper_place_symbol_in_page(p, area_width, area_height, symbol_width, symbol_height, hmode, vmode);
    const __int128 h = position(area_width, symbol_width, hmode, 1);
    const __int128 v = position(area_height, symbol_height, vmode, 0);
    uint8_t expected[8];
    size_t n = 0;
    if (fits_field(h)) put_field(expected, &n, 0x1B, 0x24, h);
    if (fits_field(h) && fits_field(v)) put_field(expected, &n, 0x1D, 0x24, v);
    FUZZ_CHECK(r == (n == 8 ? KAVO_OK : KAVO_E_PARAM));
    FUZZ_CHECK(p->length == n && (n == 0 || std::memcmp(p->data, expected, n) == 0));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput in{data, size};
    const bool small = (in.take_u8() & 1) != 0;
    int64_t values[5];
    for (int64_t& v : values) {
        const uint64_t raw = static_cast<uint64_t>(take_i64(&in));
        v = small ? static_cast<int64_t>(raw % 2048) : static_cast<int64_t>(raw);
    }
    int32_t modes[4];
    for (int32_t& m : modes) m = in.take_i32();
    int64_t area_width = take_i64(&in), area_height = take_i64(&in);
    int64_t symbol_width = take_i64(&in), symbol_height = take_i64(&in);
    const int32_t hmode = in.take_i32(), vmode = in.take_i32();

    PrinterHelper* p = nullptr;
    FUZZ_CHECK(phelper_create(&p, 0x1103) == KAVO_OK);  // a model with page mode
    p->in_page_mode = 1;
    check_placement(p, area_width, area_height, symbol_width, symbol_height, hmode, vmode);
    const int64_t target = values[0], h1 = values[1], v1 = values[2], h2 = values[3], v2 = values[4];

    int64_t page = target, hd1 = h1, vd1 = v1, hd2 = h2, vd2 = v2;
    int64_t width1 = -7, width2 = -7;
    const int32_t r = qr_pair_fit(&page, &hd1, &vd1, &hd2, &vd2, &width1, &width2);
    FUZZ_CHECK(r == KAVO_OK || r == KAVO_E_PARAM);
    if (r != KAVO_OK) {
        FUZZ_CHECK(page == target && hd1 == h1 && vd1 == v1 && hd2 == h2 && vd2 == v2);
        FUZZ_CHECK(width1 == -7 && width2 == -7);
        phelper_destroy(p);
        return 0;
    }
    for (int64_t v : values) FUZZ_CHECK(v >= 0 && v <= INT32_MAX);
    check_nearest(width1, v1, target);
    check_nearest(width2, v2, vd1);
    FUZZ_CHECK(hd1 == h1 * width1 && vd1 == v1 * width1 && hd2 == h2 * width2 && vd2 == v2 * width2);
    FUZZ_CHECK(page >= target && page >= vd1 && page >= vd2);
    for (int64_t v : {page, hd1, vd1, hd2, vd2}) FUZZ_CHECK(v <= INT32_MAX);

    // Both fitted codes in the page of the pair.
    check_placement(p, QR_PAIR_PAGE_WIDTH, page, hd1, vd1, modes[0], modes[1]);
    check_placement(p, QR_PAIR_PAGE_WIDTH, page, hd2, vd2, modes[2], modes[3]);
    phelper_destroy(p);
    return 0;
}
