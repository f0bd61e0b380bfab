// One standard receipt composed through the exports and sent to the test
// printer over loopback TCP: a header, 20 item lines with attributes, a
// total, a CODE128 barcode, a QR code of 100 bytes and a cut, each export one
// request and one write. An iteration ends when the printer has received the
// whole receipt. Reported: receipts per second (wall clock) and the CPU time
// of the calling thread per receipt (the benchmark's CPU column), with the
// trace log closed (/0) and open (/1), as an application that loads the
// shared library has it.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "kavo_printer.h"
#include "printer/trace.h"
#include "printer_double/printer_double.h"

namespace {

// Attribute bits of print text: 1 font B, 2 bold, 4 underline, 8 reverse.
constexpr int32_t kBold = 0x02;
constexpr int32_t kUnderline = 0x04;
constexpr int32_t kFontB = 0x01;

const std::string kQrData =
    "https://kavo.example/receipt/2024-000042?store=0815&till=03&total=43.80&items=20&sig=ab12cd";

// Stops at the first export that fails and returns its result.
int32_t print_receipt(PrinterHandle* h)
{
    static const int32_t kItemAttributes[] = {0, kBold, kUnderline, kFontB};
    char line[64];
    int32_t r = MolPrintTextA(h, "KAVO COFFEE\n", 1, kBold, 0x11);
    for (int i = 0; i < 20 && r == KAVO_OK; ++i) {
        std::snprintf(line, sizeof line, "%2d x Item number %-10d %6.2f\n", i + 1, 1000 + i, 1.90 + i * 0.1);
        r = MolPrintTextA(h, line, 0, kItemAttributes[i % 4], 0);
    }
    if (r == KAVO_OK) r = MolPrintTextA(h, "TOTAL                  43.80\n", 0, kBold, 0x10);
    if (r == KAVO_OK) r = MolPrintBarCodeA(h, 73, "{BR-2024-{C000042", 2, 80, 1, 2);
    if (r == KAVO_OK) r = MolPrintSymbolA(h, 103, kQrData.c_str(), 49, 6, 0, 1);
    if (r == KAVO_OK) r = MolCutPaper(h, 0, 0);
    return r;
}

// The trace log in a directory of its own while it is open.
class BenchTrace {
  public:
    explicit BenchTrace(bool open)
    {
        if (!open) return;
        char pattern[] = "/tmp/kavo-bench-XXXXXX";
        if (mkdtemp(pattern) == nullptr) return;
        dir_ = pattern;
        trace_open((dir_ + "/printer_log.txt").c_str());
    }
    ~BenchTrace()
    {
        if (dir_.empty()) return;
        trace_close();
        std::remove((dir_ + "/printer_log.txt").c_str());
        rmdir(dir_.c_str());
    }
    BenchTrace(const BenchTrace&) = delete;
    BenchTrace& operator=(const BenchTrace&) = delete;

  private:
    std::string dir_;
};

void BM_Receipt(benchmark::State& state)
{
    BenchTrace trace(state.range(0) != 0);
    PrinterDouble printer;
    const uint16_t port = printer.start_tcp();
    PrinterHandle* h = nullptr;
    const std::string settings = "socket://127.0.0.1:" + std::to_string(port);
    if (port == 0 || MolPrinterCreatorA(&h, "Jaxo-1") != KAVO_OK || MolPortOpenA(h, settings.c_str()) != KAVO_OK) {
        state.SkipWithError("no test printer");
        if (h != nullptr) MolPrinterDestroy(h);
        return;
    }
    // One receipt first, for its size.
    if (print_receipt(h) != KAVO_OK || !printer.wait_for_bytes(1, 5000)) {
        state.SkipWithError("the receipt did not go out");
        MolPrinterDestroy(h);
        return;
    }
    size_t expected = 0;
    while (printer.wait_for_bytes(expected + 1, 200)) expected = printer.received().size();
    const size_t receipt_size = expected;

    for (auto _ : state) {
        if (print_receipt(h) != KAVO_OK) {
            state.SkipWithError("an export failed");
            break;
        }
        expected += receipt_size;
        if (!printer.wait_for_bytes(expected, 5000)) {
            state.SkipWithError("the printer did not receive the receipt");
            break;
        }
    }
    state.counters["receipts_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["bytes_per_receipt"] = static_cast<double>(receipt_size);
    MolPrinterDestroy(h);
}

BENCHMARK(BM_Receipt)->ArgName("trace")->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace
