// Out of memory at every allocation of the requests that allocate: the job
// buffer's growth in print text, the character sets and a single command, and
// the ANSI copy and the growth behind a UTF-16 text export. Each failure gives
// KAVO_E_NO_MEMORY with its trace lines, sends nothing and leaves the job
// buffer as it was (the sanitizer build also checks that nothing leaks).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "export_contract.h"
#include "kavo_printer.h"
#include "platform/alloc.h"
#include "platform/platform.h"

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

struct Request {
    const char* name;
    std::function<int32_t(PrinterHandle*)> call;
    uint32_t free;      // bytes left free in the job buffer before the call
    std::string trace;  // of a call whose growth fails, before the result line
    const char* trace_name;
};

// A growth of the job buffer that fails: the FAIL line, nothing sent, the
// queued bytes and the capacity as they were.
TEST(OutOfMemory, GrowingTheJobBufferForARequest)
{
    const std::string text(300, 'x');
    const std::string dump = dump_of(text);
    const Request requests[] = {
        {"print_text of 300 bytes", [&](PrinterHandle* h) { return kavo_printer_print_text(h, text.c_str(), 0, 0, 0); },
         0, "+PrinterPrintText(data=" + text + ",alignment=0,attribute=0,textsize=0).\r\n" + dump, "PrinterPrintText"},
        {"print_text2 of 300 bytes", [&](PrinterHandle* h) { return kavo_printer_print_text2(h, text.c_str()); }, 0,
         "+PrinterPrintText2(text=" + text + ").\r\n", "PrinterPrintText2"},
        {"set_characterset with 31 bytes free", [](PrinterHandle* h) { return kavo_printer_set_characterset(h, 437); },
         31, "+PrinterCharacterSet(character_set=437).\r\n", "PrinterCharacterSet"},
        {"feed_line with 31 bytes free", [](PrinterHandle* h) { return kavo_printer_feed_line(h, 2); }, 31,
         "+PrinterFeedLine(lines=2).\r\n", "PrinterFeedLine"},
    };
    for (const Request& request : requests) {
        SCOPED_TRACE(request.name);
        const unsigned made = walk_allocations([&](unsigned n) {
            TraceCapture trace;
            FakePrinter printer("Jaxo-1");
            PrinterHandle* h = printer.handle;
            queue_leaving(h, request.free);
            const std::string queued = printer.job();
            trace.take();
            unsigned count = 0;
            const int32_t r = with_failing_allocation(n, &count, [&] { return request.call(h); });
            if (n == 0) {
                EXPECT_EQ(r, KAVO_OK);
                EXPECT_EQ(printer.fake.writes.size(), 1u);
                return count;
            }
            EXPECT_EQ(r, KAVO_E_NO_MEMORY);
            EXPECT_EQ(trace.take(), request.trace + result_line(request.trace_name, KAVO_E_NO_MEMORY));
            EXPECT_TRUE(printer.fake.writes.empty());
            EXPECT_EQ(printer.job(), queued);
            EXPECT_EQ(h->phelper->capacity, 256u);
            return count;
        });
        EXPECT_EQ(made, 1u);
    }
}

// A UTF-16 text export allocates its ANSI copy, then its ANSI export may grow
// the job buffer. The copy that cannot be had is traced with the thread's
// last system error; a failed growth after it is the ANSI export's FAIL line,
// and the copy is freed on both paths.
TEST(OutOfMemory, Utf16TextExports)
{
    setenv("LC_ALL", "C", 1);
    const std::u16string wide(300, u'x');
    const std::string text(300, 'x');
    struct Wide {
        const char* name;
        std::function<int32_t(PrinterHandle*)> call;
        std::string ansi_lines;  // what the ANSI export writes before its result line
        const char* trace_name;
        std::string sent;
    };
    const std::string dump = dump_of(text);
    const Wide calls[] = {
        {"MolPrintTextW", [&](PrinterHandle* h) { return MolPrintTextW(h, wide.c_str(), 0, 0, 0); },
         "+PrinterPrintText(data=" + text + ",alignment=0,attribute=0,textsize=0).\r\n" + dump, "PrinterPrintText",
         export_contract::bytes("1B 61 00 1B 21 00 1D 42 00 1D 21 00") + text},
        {"MolPrintTextSW", [&](PrinterHandle* h) { return MolPrintTextSW(h, wide.c_str()); },
         "+PrinterPrintText2(text=" + text + ").\r\n", "PrinterPrintText2", text},
    };
    for (const Wide& call : calls) {
        SCOPED_TRACE(call.name);
        const unsigned made = walk_allocations([&](unsigned n) {
            TraceCapture trace;
            FakePrinter printer("Jaxo-1");
            PrinterHandle* h = printer.handle;
            trace.take();
            platform_set_last_error(PLATFORM_ERROR_NOT_ENOUGH_MEMORY);
            unsigned count = 0;
            const int32_t r = with_failing_allocation(n, &count, [&] { return call.call(h); });
            if (n == 0) {
                EXPECT_EQ(r, KAVO_OK);
                EXPECT_EQ(printer.fake.writes, std::vector<std::string>{call.sent});
                return count;
            }
            EXPECT_EQ(r, KAVO_E_NO_MEMORY);
            const std::string expected = n == 1
                                             ? "*PrintText Error(8,No enought buffer for convert unicode to ansi)!\r\n"
                                             : call.ansi_lines + result_line(call.trace_name, KAVO_E_NO_MEMORY);
            EXPECT_EQ(trace.take(), expected);
            EXPECT_TRUE(printer.fake.writes.empty());
            EXPECT_EQ(printer.job(), "");
            return count;
        });
        EXPECT_EQ(made, 2u);  // the copy, then the growth for 300 bytes and the commands
    }
}

}  // namespace
