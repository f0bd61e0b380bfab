// Calls on different handles from different threads: sixteen threads, each
// with its own handle on its own test printer, send numbered records through
// the exports while other threads format messages. Every printer must receive
// exactly its own stream, and every call its trace lines. Run under
// ThreadSanitizer by `make check-tsan`.
#include <gtest/gtest.h>
#if !defined(_WIN32)
#include <iconv.h>
#endif

#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "export_contract.h"
#include "kavo_printer.h"
#include "printer_double/printer_double.h"
#include "test_locale.h"
#include "trace_capture.h"
#include "wide_text.h"

namespace {

constexpr int kPrinters = 16;
constexpr int kRecords = 150;
constexpr int kFormatters = 4;

std::string record_text(int printer, int record)
{
    char text[48];
    std::snprintf(text, sizeof text, "printer %02d record %04d\n", printer, record);
    return text;
}

// What one record puts on the wire: bold print text (ESC a 0, ESC E 1,
// ESC - 0, GS B 0, ESC G 0, GS ! 0, the text), a raw UTF-16 "-" and LF, a
// one-line feed.
std::string record_bytes(int printer, int record)
{
    using export_contract::bytes;
    return bytes("1B 61 00 1B 45 01 1B 2D 00 1D 42 00 1B 47 00 1D 21 00") + record_text(printer, record) + "-\n" +
           bytes("1B 64 01");
}

size_t count_of(const std::string& haystack, const std::string& needle)
{
    size_t n = 0;
    for (size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1)) ++n;
    return n;
}

void send_records(int printer, const std::string& settings)
{
    PrinterHandle* h = nullptr;
    ASSERT_EQ(MolPrinterCreatorA(&h, "Jaxo-1"), KAVO_OK);
    ASSERT_EQ(MolPortOpenA(h, settings.c_str()), KAVO_OK);
    for (int record = 0; record < kRecords; ++record) {
        const std::string text = record_text(printer, record);
        EXPECT_EQ(MolPrintTextA(h, text.c_str(), 0, 0x02, 0), KAVO_OK);
        EXPECT_EQ(MolPrintTextSW(h, KW("-\n")), KAVO_OK);
        EXPECT_EQ(MolFeedLine(h, 1), KAVO_OK);
    }
    EXPECT_EQ(MolPortClose(h), KAVO_OK);
    EXPECT_EQ(MolPrinterDestroy(h), KAVO_OK);
}

// Messages in both forms and both languages, over and over.
void format_messages(const std::atomic<bool>& done, std::atomic<int>& wrong)
{
    const char english[] = "There is not enough memory. Please add available memory.";
    const WideString chinese =
        KW("\u8ba1\u7b97\u673a\u5185\u5b58\u4e0d\u8db3\u3002\u8bf7\u589e\u52a0\u53ef\u7528") KW("\u5185\u5b58\uff01");
    do {
        char narrow[256];
        kavo_wchar wide[256];
        if (MolFormatErrorA(KAVO_E_NO_MEMORY, 9, narrow, 0, sizeof narrow) != KAVO_OK ||
            std::strcmp(narrow, english) != 0) {
            ++wrong;
        }
        if (MolFormatErrorW(KAVO_E_NO_MEMORY, 4, wide, 0, sizeof wide) != KAVO_OK || chinese != wide) ++wrong;
    } while (!done);
}

#if !defined(_WIN32)
// Keeps glibc's conversion modules for the code pages of the test loaded
// while it runs. Otherwise every conversion may load and unload them, and the
// dynamic loader's own locks, which ThreadSanitizer cannot see, make that
// look like a race inside the loader (and can stall its report).
class ConversionModules {
  public:
    ConversionModules()
    {
        for (const char* code_page : {"CP1252", "CP936"}) {
            held_.push_back(iconv_open("UTF-16LE", code_page));
            held_.push_back(iconv_open(code_page, "UTF-16LE"));
        }
    }
    ~ConversionModules()
    {
        for (iconv_t cd : held_) {
            if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
        }
    }
    ConversionModules(const ConversionModules&) = delete;
    ConversionModules& operator=(const ConversionModules&) = delete;

  private:
    std::vector<iconv_t> held_;
};
#endif

TEST(Load, HandlesOnSeparateThreadsKeepTheirOwnStreams)
{
    KAVO_USE_LOCALE("C");
#if !defined(_WIN32)
    const ConversionModules modules;
#endif
    TraceCapture trace;  // every thread's lines go to the one log
    std::vector<std::unique_ptr<PrinterDouble>> printers;
    std::vector<std::string> settings;
    for (int i = 0; i < kPrinters; ++i) {
        printers.push_back(std::make_unique<PrinterDouble>());
        const uint16_t port = printers.back()->start_tcp();
        ASSERT_NE(port, 0);
        settings.push_back("socket://127.0.0.1:" + std::to_string(port) + "?timeout=10000");
    }

    std::atomic<bool> done{false};
    std::atomic<int> wrong{0};
    std::vector<std::thread> formatters;
    for (int i = 0; i < kFormatters; ++i) formatters.emplace_back([&] { format_messages(done, wrong); });
    std::vector<std::thread> senders;
    for (int i = 0; i < kPrinters; ++i) senders.emplace_back([&, i] { send_records(i, settings[i]); });
    for (std::thread& t : senders) t.join();
    done = true;
    for (std::thread& t : formatters) t.join();
    EXPECT_EQ(wrong, 0);

    for (int i = 0; i < kPrinters; ++i) {
        SCOPED_TRACE("printer " + std::to_string(i));
        std::string expected;
        for (int record = 0; record < kRecords; ++record) expected += record_bytes(i, record);
        EXPECT_TRUE(printers[i]->wait_for_bytes(expected.size(), 10000));
        EXPECT_EQ(printers[i]->received(), expected);
    }
    // Lines of different threads may interleave, but each is whole.
    const std::string log = trace.log();
    const size_t calls = static_cast<size_t>(kPrinters) * kRecords;
    EXPECT_EQ(count_of(log, "-PrinterPrintText SUCCESS(0).\r\n"), calls);
    EXPECT_EQ(count_of(log, "-PrinterPrintText2 SUCCESS(0).\r\n"), calls);
    EXPECT_EQ(count_of(log, "-PrinterFeedLine SUCCESS(0).\r\n"), calls);
}

}  // namespace
