// Out of memory at every allocation of the requests that allocate: the job
// buffer's growth in print text, print raw, the character sets and a single
// command, and the ANSI copy and the growth behind a UTF-16 text export. Each
// failure gives KAVO_E_NO_MEMORY with its trace lines, sends nothing and
// leaves the job buffer as it was (the sanitizer build also checks that
// nothing leaks).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "export_contract.h"
#include "kavo_printer.h"
#include "platform/alloc.h"
#include "platform/platform.h"
#include "test_locale.h"
#include "wide_text.h"

namespace {

using export_contract::FakePrinter;
using export_contract::result_line;

// Runs attempt(0) with no allocation failing, which returns how many
// allocations the request made, then attempt(n) with the n-th of them failing,
// for each of them. attempt(n) sets up its own handle and checks the outcome.
template <typename Attempt>
unsigned walk_allocations(Attempt attempt)
{
    const unsigned made = attempt(0);
    for (unsigned n = 1; n <= made; ++n) {
        SCOPED_TRACE("allocation " + std::to_string(n) + " of " + std::to_string(made) + " fails");
        attempt(n);
    }
    return made;
}

// The call under test with its n-th allocation failing (0: none); *made is
// how many it made.
template <typename Call>
int32_t with_failing_allocation(unsigned n, unsigned* made, Call call)
{
    alloc_fail_after(n);
    const int32_t r = call();
    *made = alloc_fail_after(0);
    return r;
}

// Leaves `free` bytes free in the job buffer, the rest taken by an earlier
// request's bytes.
void queue_leaving(PrinterHandle* h, uint32_t free)
{
    const std::vector<uint8_t> earlier(h->phelper->capacity - h->phelper->length - free, 0x5A);
    ASSERT_EQ(phelper_append_bytes(h->phelper, earlier.data(), 0, static_cast<uint32_t>(earlier.size())), KAVO_OK);
}

// The trace dump of `bytes`: "[DUMP(n):0x.. ].\r\n".
std::string dump_of(const std::string& bytes)
{
    std::string dump = "[DUMP(" + std::to_string(bytes.size()) + "):";
    char item[8];
    for (unsigned char c : bytes) {
        std::snprintf(item, sizeof item, "0x%02x ", c);
        dump += item;
    }
    return dump + "].\r\n";
}

// A request and the free bytes left in the job buffer before it.
struct Walk {
    export_contract::Row row;
    uint32_t free;
};

// Every allocation of a request fails in turn. An ANSI export makes one, the
// job buffer's growth: the FAIL line, nothing sent, the queued bytes and the
// capacity as they were. A UTF-16 form first allocates its ANSI copy: that
// failure is traced with the thread's last system error and no entry line;
// the growth after it is the ANSI export's FAIL line, and the copy is freed on
// both paths.
TEST(OutOfMemory, EveryAllocationOfARequest)
{
    using export_contract::row;
    using export_contract::wide_form;
    KAVO_USE_LOCALE("C");
    const std::string text(300, 'x');
    const WideString wide(300, KW('x'));
    export_contract::Row print_text = row(
        "print_text of 300 bytes", [&](PrinterHandle* h) { return kavo_printer_print_text(h, text.c_str(), 0, 0, 0); },
        "+PrinterPrintText(data=" + text + ",alignment=0,attribute=0,textsize=0).\r\n", "PrinterPrintText",
        export_contract::bytes("1B 61 00 1B 21 00 1D 42 00 1D 21 00") + text);
    print_text.body += dump_of(text);
    const export_contract::Row print_text2 = row(
        "print_text2 of 300 bytes", [&](PrinterHandle* h) { return kavo_printer_print_text2(h, text.c_str()); },
        "+PrinterPrintText2(text=" + text + ").\r\n", "PrinterPrintText2", text);
    const Walk walks[] = {
        {print_text, 0},
        {print_text2, 0},
        {row(
             "set_characterset(437)", [](PrinterHandle* h) { return kavo_printer_set_characterset(h, 437); },
             "+PrinterCharacterSet(character_set=437).\r\n", "PrinterCharacterSet",
             export_contract::bytes("1C 2E 1B 74 00 1B 52 00")),
         31},
        {row(
             "feed_line(2)", [](PrinterHandle* h) { return kavo_printer_feed_line(h, 2); },
             "+PrinterFeedLine(lines=2).\r\n", "PrinterFeedLine", export_contract::bytes("1B 64 02")),
         31},
        {wide_form(print_text, "MolPrintTextW of 300 units",
                   [&](PrinterHandle* h) { return MolPrintTextW(h, wide.c_str(), 0, 0, 0); }),
         0},
        {wide_form(print_text2, "MolPrintTextSW of 300 units",
                   [&](PrinterHandle* h) { return MolPrintTextSW(h, wide.c_str()); }),
         0},
    };
    for (const Walk& walk : walks) {
        const export_contract::Row& r = walk.row;
        SCOPED_TRACE(r.label);
        const bool wide_copy = r.entry.empty();
        const unsigned made = walk_allocations([&](unsigned n) {
            TraceCapture trace;
            FakePrinter printer(r.model);
            PrinterHandle* h = printer.handle;
            queue_leaving(h, walk.free);
            const std::string queued = printer.job();
            trace.take();
            platform_set_last_error(PLATFORM_ERROR_NOT_ENOUGH_MEMORY);
            unsigned count = 0;
            const int32_t result = with_failing_allocation(n, &count, [&] { return r.call(h); });
            if (n == 0) {
                EXPECT_EQ(result, KAVO_OK);
                EXPECT_EQ(printer.fake.writes, std::vector<std::string>{queued + r.bytes});
                return count;
            }
            EXPECT_EQ(result, KAVO_E_NO_MEMORY);
            EXPECT_EQ(trace.take(), wide_copy && n == 1
                                        ? "*PrintText Error(8,No enought buffer for convert unicode to ansi)!\r\n"
                                        : r.body + result_line(r.trace_name, KAVO_E_NO_MEMORY));
            EXPECT_TRUE(printer.fake.writes.empty());
            EXPECT_EQ(printer.job(), queued);
            EXPECT_EQ(h->phelper->capacity, 256u);
            return count;
        });
        EXPECT_EQ(made, wide_copy ? 2u : 1u);
    }
}

}  // namespace
