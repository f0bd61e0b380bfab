// The QR size query through the test printer, the module-size fit of two QR
// codes, their placement in page mode, and the two-QR exports.
#include "printer/qr_pair.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "export_contract.h"
#include "fake_port.h"
#include "kavo_printer.h"
#include "printer_double/printer_session.h"
#include "query_pause.h"
#include "trace_capture.h"

namespace {

using namespace std::string_literals;

const std::string kSizeRequest = "\x1D\x28\x6B\x03\x00\x31\x52\x30"s;

// ---- The fit -------------------------------------------------------------------------

struct Fit {
    int64_t page, h1, v1, h2, v2, width1, width2;
    bool operator==(const Fit& o) const
    {
        return page == o.page && h1 == o.h1 && v1 == o.v1 && h2 == o.h2 && v2 == o.v2 && width1 == o.width1 &&
               width2 == o.width2;
    }
};

std::ostream& operator<<(std::ostream& out, const Fit& f)
{
    return out << "{page " << f.page << ", " << f.h1 << "x" << f.v1 << ", " << f.h2 << "x" << f.v2 << ", modules "
               << f.width1 << " and " << f.width2 << "}";
}

int32_t fit(Fit* f) { return qr_pair_fit(&f->page, &f->h1, &f->v1, &f->h2, &f->v2, &f->width1, &f->width2); }

TEST(QrPairFit, NearestStepsAndTheirEdges)
{
    struct Case {
        const char* name;
        Fit in;
        int32_t result;
        Fit out;  // the input again for a failure: nothing is written
    } cases[] = {
        {"target 64, codes of 21 and 25", {64, 21, 21, 25, 25, 0, 0}, KAVO_OK, {75, 63, 63, 75, 75, 3, 3}},
        {"a target that is a multiple of the height stays",
         {63, 21, 21, 21, 21, 0, 0},
         KAVO_OK,
         {63, 63, 63, 63, 63, 3, 3}},
        {"a tie takes the larger module size", {50, 20, 20, 20, 20, 0, 0}, KAVO_OK, {60, 60, 60, 60, 60, 3, 3}},
        {"widths are scaled with the heights", {64, 30, 21, 20, 25, 0, 0}, KAVO_OK, {75, 90, 63, 60, 75, 3, 3}},
        {"the doubled height of a half-dot model", {64, 21, 42, 21, 42, 0, 0}, KAVO_OK, {84, 42, 84, 42, 84, 2, 2}},
        {"17 steps do not pass the target", {1600, 21, 21, 21, 21, 0, 0}, KAVO_E_PARAM, {}},
        {"the second code would get module size 0", {16, 21, 21, 45, 45, 0, 0}, KAVO_E_PARAM, {}},
        {"a target of 0", {0, 21, 21, 25, 25, 0, 0}, KAVO_E_PARAM, {}},
        {"module size 17", {16 * 21 + 20, 21, 21, 21, 21, 0, 0}, KAVO_E_PARAM, {}},
        {"a height of 0", {64, 21, 0, 25, 25, 0, 0}, KAVO_E_PARAM, {}},
        {"a negative target", {-16, 21, 21, 25, 25, 0, 0}, KAVO_E_PARAM, {}},
        {"a target past 32 bits", {int64_t{INT32_MAX} * 16, 21, 21, 25, 25, 0, 0}, KAVO_E_PARAM, {}},
        {"a page height past 32 bits",
         {INT32_MAX - 1, 1, int64_t{1} << 30, 1, int64_t{1} << 30, 0, 0},
         KAVO_E_PARAM,
         {}},
        {"a scaled width past 32 bits", {64, INT32_MAX, 21, 25, 25, 0, 0}, KAVO_E_PARAM, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fit f = c.in;
        EXPECT_EQ(fit(&f), c.result);
        EXPECT_EQ(f, c.result == KAVO_OK ? c.out : c.in);
        if (c.result == KAVO_OK) {
            EXPECT_GE(f.page, f.v1);
            EXPECT_GE(f.page, f.v2);
        }
    }
    int64_t v = 1;
    EXPECT_EQ(qr_pair_fit(nullptr, &v, &v, &v, &v, &v, &v), KAVO_E_PARAM);
    EXPECT_EQ(qr_pair_fit(&v, &v, &v, &v, &v, &v, nullptr), KAVO_E_PARAM);
}

TEST(QrPairFit, OnAHandleChecksTheHandleAndThePort)
{
    TraceCapture trace;
    Fit f{64, 21, 21, 25, 25, 0, 0};
    const auto fit_on = [&](PrinterHandle* h) {
        return qr_pair_fit_scales(h, &f.page, &f.h1, &f.v1, &f.h2, &f.v2, &f.width1, &f.width2);
    };
    EXPECT_EQ(fit_on(nullptr), KAVO_E_BAD_HANDLE);
    EXPECT_EQ(trace.take(), "*Bad Handle!\r\n");
    PrinterHandle* h = nullptr;
    ASSERT_EQ(MolPrinterCreatorA(&h, "Bexo-1"), KAVO_OK);
    trace.take();
    EXPECT_EQ(fit_on(h), KAVO_E_IO_NOT_OPEN);
    EXPECT_EQ(trace.take(), "*Oprt Not Open!\r\n");
    EXPECT_EQ(f, (Fit{64, 21, 21, 25, 25, 0, 0}));
    FakePort fake;
    h->port = &fake.io;
    h->port_open = 1;
    EXPECT_EQ(fit_on(h), KAVO_OK);
    EXPECT_EQ(f, (Fit{75, 63, 63, 75, 75, 3, 3}));
    EXPECT_EQ(trace.take(), "");
    h->port = nullptr;
    MolPrinterDestroy(h);
}

// ---- The size query --------------------------------------------------------------

TEST(QrCodeSize, AsksThePrinterAndReadsItsReply)
{
    TraceCapture trace;
    PrinterSession session("Bexo-1");
    ASSERT_NE(session.handle, nullptr);
    session.printer.script(kSizeRequest,
                           "7621\x1F"
                           "25\x1F\0"s);
    session.printer.script(kSizeRequest,
                           "7633\x1F"
                           "33\x1F\0"s);
    trace.take();

    int64_t h = 0;
    int64_t v = 0;
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(printer_get_qr_code_size(session.handle, "abc", 3, 1, &h, &v), KAVO_OK);
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(100));
    EXPECT_EQ(h, 21);
    EXPECT_EQ(v, 25);
    EXPECT_EQ(trace.take(),
              "+PrinterGetQRCodeSize.\r\n\tRead QR Code Size Data(7621\x1F"
              "25\x1F).\r\n"
              "-PrinterGetQRCodeSize SUCCESS(0).\r\n");
    EXPECT_EQ(session.sent(),
              hex_bytes("1D 28 6B 03 00 31 43 01 1D 28 6B 06 00 31 50 30 61 62 63 1D 28 6B 03 00 31 52 30"));

    // The second question gets the second answer; 1000 bytes fit a fresh handle.
    const std::string data(1000, 'z');
    EXPECT_EQ(printer_get_qr_code_size(session.handle, data.data(), 1000, 4, &h, &v), KAVO_OK);
    EXPECT_EQ(h, 33);
    EXPECT_EQ(v, 33);
    EXPECT_EQ(session.sent(), hex_bytes("1D 28 6B 03 00 31 43 04 1D 28 6B EB 03 31 50 30") + data + kSizeRequest);
}

TEST(QrCodeSize, AHalfDotModelDoublesTheHeight)
{
    PrinterSession session("Jaxo-1");
    ASSERT_NE(session.handle, nullptr);
    session.printer.script(kSizeRequest,
                           "7621\x1F"
                           "21\x1F\0"s);
    int64_t h = 0;
    int64_t v = 0;
    EXPECT_EQ(printer_get_qr_code_size(session.handle, "abc", 3, 1, &h, &v), KAVO_OK);
    EXPECT_EQ(h, 21);
    EXPECT_EQ(v, 42);
}

TEST(QrCodeSize, EachFailureWithItsLine)
{
    struct Case {
        const char* name;
        uint8_t module_size;
        std::string reply;
        int32_t result;
        std::string line;
        bool sent;
    } cases[] = {
        {"module size 0", 0,
         "7621\x1F"
         "21\x1F\0"s,
         KAVO_E_PARAM, "*Get QR Code Size Error(-1).\r\n", false},
        {"no reply", 1, "", KAVO_E_IO_READ_TIMEOUT, "*Read QR Code Size Data Error:Read Error(-332).\r\n", true},
        {"no end byte", 1,
         "7621\x1F"
         "21\x1F",
         KAVO_E_IO_READ_TIMEOUT, "*Read QR Code Size Data Error:Read Error(-332).\r\n", true},
        {"a malformed reply", 1,
         "7721\x1F"
         "21\x1F\0"s,
         KAVO_E_BAD_REPLY,
         "\tRead QR Code Size Data(7721\x1F"
         "21\x1F).\r\n*Parse QR Code Size Error(-30).\r\n",
         true},
    };
    TraceCapture trace;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PrinterSession session("Bexo-1");
        ASSERT_NE(session.handle, nullptr);
        session.printer.script(kSizeRequest, c.reply);
        trace.take();
        int64_t h = 7;
        int64_t v = 7;
        EXPECT_EQ(printer_get_qr_code_size(session.handle, "abc", 3, c.module_size, &h, &v), c.result);
        EXPECT_EQ(h, 7);
        EXPECT_EQ(v, 7);
        EXPECT_EQ(trace.take(), "+PrinterGetQRCodeSize.\r\n" + c.line + "-PrinterGetQRCodeSize FAIL(" +
                                    std::to_string(c.result) + ")!\r\n");
        EXPECT_EQ(session.sent().empty(), !c.sent);
        EXPECT_EQ(session.handle->phelper->length, 0u);
    }
}

TEST(QrCodeSize, ChecksAndAFailedWrite)
{
    TraceCapture trace;
    int64_t h = 7;
    int64_t v = 7;
    EXPECT_EQ(printer_get_qr_code_size(nullptr, "abc", 3, 1, &h, &v), KAVO_E_BAD_HANDLE);
    EXPECT_EQ(trace.take(), "+PrinterGetQRCodeSize.\r\n*Bad Handle!\r\n");
    PrinterHandle* handle = nullptr;
    ASSERT_EQ(MolPrinterCreatorA(&handle, "Bexo-1"), KAVO_OK);
    trace.take();
    EXPECT_EQ(printer_get_qr_code_size(handle, "abc", 3, 1, &h, &v), KAVO_E_IO_NOT_OPEN);
    EXPECT_EQ(trace.take(), "+PrinterGetQRCodeSize.\r\n*Oprt Not Open!\r\n");

    FakePort fake;
    fake.write_result = KAVO_E_IO_WRITE_FAILED;
    handle->port = &fake.io;
    handle->port_open = 1;
    std::memcpy(handle->phelper->data, "AB", 2);
    handle->phelper->length = 2;
    EXPECT_EQ(printer_get_qr_code_size(handle, "abc", 3, 1, &h, &v), KAVO_E_IO_WRITE_FAILED);
    EXPECT_EQ(trace.take(),
              "+PrinterGetQRCodeSize.\r\n*Transmit Get QR Code Size Error:Writer Error(-321).\r\n"
              "-PrinterGetQRCodeSize FAIL(-321)!\r\n");
    // Only the bytes from before the query wait for the next flush.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(handle->phelper->data), handle->phelper->length), "AB");
    EXPECT_EQ(printer_get_qr_code_size(handle, nullptr, 3, 1, &h, &v), KAVO_E_PARAM);
    EXPECT_EQ(h, 7);
    EXPECT_EQ(v, 7);
    handle->port = nullptr;
    MolPrinterDestroy(handle);
}

}  // namespace

// ---- Two QR codes side by side ---------------------------------------------------------

namespace {

using export_contract::Exchange;
using export_contract::Row;

std::string byte(int v) { return std::string(1, static_cast<char>(v)); }
std::string u16(int v) { return byte(v & 0xFF) + byte((v >> 8) & 0xFF); }

// The printer's answer to a size request: "76", the width and the height,
// each ended by 1F, then the 0 byte.
std::string size_reply(int width, int height)
{
    return "76" + std::to_string(width) + "\x1F" + std::to_string(height) + "\x1F" + std::string(1, '\0');
}
// The same as the detail line of the query shows it.
std::string size_text(int width, int height)
{
    return "76" + std::to_string(width) + "\x1F" + std::to_string(height) + "\x1F";
}

// The QR store function of short data: p = k + 3.
std::string qr_store(const std::string& data)
{
    return hex_bytes("1D 28 6B") + u16(static_cast<int>(data.size()) + 3) + hex_bytes("31 50 30") + data;
}
// The size query's one write: module size, store, transmit the size.
std::string size_request(const std::string& data, int module)
{
    return hex_bytes("1D 28 6B 03 00 31 43") + byte(module) + qr_store(data) + hex_bytes("1D 28 6B 03 00 31 52 30");
}
// ESC $ and GS $ of a placement.
std::string positions(int horizontal, int vertical)
{
    return hex_bytes("1B 24") + u16(horizontal) + hex_bytes("1D 24") + u16(vertical);
}
// The QR sequence of the symbol export in page mode: model 49, module size,
// error-correction level 48, store, print; no ESC a.
std::string qr_sequence(const std::string& data, int module)
{
    return hex_bytes("1D 28 6B 04 00 31 41 31 00 1D 28 6B 03 00 31 43") + byte(module) +
           hex_bytes("1D 28 6B 03 00 31 45 30") + qr_store(data) + hex_bytes("1D 28 6B 03 00 31 51 30");
}
// ESC W of the 384-dot area of `height` dots: 10 bytes, 11 on model 0x1102.
std::string print_area(int height, bool padded)
{
    return hex_bytes("1B 57") + (padded ? byte(0) : "") + u16(0) + u16(0) + u16(384) + u16(height);
}

const char kEntry[] = "+ Printer Print Two QR Code.\r\n";
const char kTraceName[] = "PrinterPrintTwoQRCode";

// The lines of one successful size query.
std::string size_query_lines(int width, int height)
{
    return "+PrinterGetQRCodeSize.\r\n\tRead QR Code Size Data(" + size_text(width, height) +
           ").\r\n-PrinterGetQRCodeSize SUCCESS(0).\r\n";
}
// The lines of a successful symbol export of one code.
std::string symbol_lines(const std::string& data, int module)
{
    return "+PrinterPrintSymbol=(symbol data=" + data + "),type=104,err_level=48,width=" + std::to_string(module) +
           ",height=0,alignment=0.\r\n-PrinterPrintSymbol SUCCESS(0).\r\n";
}

// What a successful pair sends and traces, from the replies of the size
// queries (at module sizes ask1 and ask2) to the FF.
struct Pair {
    std::string data1;
    int ask1;
    int reply_w1, reply_h1;
    std::string data2;
    int ask2;
    int reply_w2, reply_h2;
    int module1, module2;  // as printed
    int area_height;       // page height + 8
    int h1, v1, h2, v2;    // the positions
    bool padded;           // model 0x1102's ESC W

    std::vector<Exchange> exchanges() const
    {
        return {{size_request(data1, ask1), size_reply(reply_w1, reply_h1)},
                {size_request(data2, ask2), size_reply(reply_w2, reply_h2)},
                {hex_bytes("1B 4C"), ""},
                {print_area(area_height, padded), ""},
                {positions(h1, v1) + qr_sequence(data1, module1), ""},
                {positions(h2, v2) + qr_sequence(data2, module2), ""},
                {hex_bytes("0C"), ""}};
    }
    // Every line between the entry line and the result line.
    std::string lines() const
    {
        return size_query_lines(reply_w1, reply_h1) + size_query_lines(reply_w2, reply_h2) +
               "+PrinterSelectPageMode.\r\n-PrinterSelectPageMode SUCCESS(0).\r\n" +
               "+PrinterSetPirntAreaPageMode(horizontal=0,vertical=0,width=384,height=" + std::to_string(area_height) +
               ").\r\n-PrinterSetPirntAreaPageMode SUCCESS(0).\r\n" + symbol_lines(data1, module1) +
               symbol_lines(data2, module2) +
               "+PrinterPrintReturnStandardMode.\r\n-PrinterPrintReturnStandardMode SUCCESS(0).\r\n";
    }
};

// The worked example: size 4, codes of 21 and 25 dots at module size 1 on a
// model of 1/8 mm vertical units, both fitted to module size 3, the page 75
// dots high, the second code at 384 - 75 - 1 = 308.
Pair worked_example(bool padded) { return Pair{"AAA", 1, 21, 21, "BBBB", 1, 25, 25, 3, 3, 83, 1, 1, 308, 1, padded}; }

// Lines of a pair whose first size query fails at its write.
const char kFirstWriteFailed[] =
    "+PrinterGetQRCodeSize.\r\n*Transmit Get QR Code Size Error:Writer Error(-321).\r\n"
    "-PrinterGetQRCodeSize FAIL(-321)!\r\n*Get QR Code 1 Size Error(-321).\r\n";

Row pair_row(std::string label, export_contract::Call call, const Pair& pair)
{
    return export_contract::query_row(std::move(label), std::move(call), kEntry, pair.lines(), kTraceName,
                                      pair.exchanges(), kFirstWriteFailed);
}

// The replies are under test, not the pauses.
class TwoQrCodes : public ::testing::Test {
  protected:
    NoQueryPause no_pause_;
};

std::vector<Row> pair_rows()
{
    using export_contract::on_model;
    using export_contract::same_as;
    const Pair example = worked_example(false);
    // The detailed form with the module sizes that the fit chose: the same
    // page, placed at the top left and the top right.
    Pair detailed = example;
    detailed.ask1 = detailed.ask2 = 3;
    detailed.reply_w1 = detailed.reply_h1 = 63;
    detailed.reply_w2 = detailed.reply_h2 = 75;
    // clang-format off
    const Row simple = on_model("Wendo-18", pair_row("print_two_qr_code_simple(4, AAA, BBBB)",
        [](PrinterHandle* h) { return kavo_printer_print_two_qr_code_simple(h, 4, "AAA", "BBBB"); }, example));
    const Row full = on_model("Wendo-18", pair_row("print_two_qr_code(AAA, 3, 0, 0, BBBB, 3, 2, 0)",
        [](PrinterHandle* h) { return kavo_printer_print_two_qr_code(h, "AAA", 3, 0, 0, "BBBB", 3, 2, 0); }, detailed));
    return {simple, full,
        same_as(simple, "MolPrintTwoQRCodeS(4, AAA, BBBB)", [](PrinterHandle* h) { return MolPrintTwoQRCodeS(h, 4, "AAA", "BBBB"); }),
        same_as(full, "MolPrintTwoQRCode(AAA, 3, 0, 0, BBBB, 3, 2, 0)",
            [](PrinterHandle* h) { return MolPrintTwoQRCode(h, "AAA", 3, 0, 0, "BBBB", 3, 2, 0); }),
    };
    // clang-format on
}

TEST_F(TwoQrCodes, KeepTheExportContract)
{
    for (const Row& r : pair_rows()) export_contract::expect_contract(r);
}

TEST_F(TwoQrCodes, SendThroughTheTestPrinter) { export_contract::expect_on_the_wire(pair_rows()); }

// Refused before anything is sent: null data, and a model without page mode
// (where ESC L would go out and leave the page-mode flag set for nothing).
TEST_F(TwoQrCodes, RefusedBeforeAnythingIsSent)
{
    using export_contract::on_model;
    using export_contract::row;
    auto refused = [](Row r, int32_t result, const std::string& line) {
        r.result = result;
        r.body += line;
        return r;
    };
    const std::string no_page_mode = "*Set Page Mode Error (-4).\r\n";
    // clang-format off
    const Row rows[] = {
        refused(on_model("Bexo-1", row("simple form on a model without page mode",
            [](PrinterHandle* h) { return kavo_printer_print_two_qr_code_simple(h, 4, "AAA", "BBBB"); }, kEntry, kTraceName, "")),
            KAVO_E_NOT_SUPPORTED, no_page_mode),
        refused(on_model("Bexo-1", row("detailed form on a model without page mode",
            [](PrinterHandle* h) { return MolPrintTwoQRCode(h, "AAA", 3, 0, 0, "BBBB", 3, 2, 0); }, kEntry, kTraceName, "")),
            KAVO_E_NOT_SUPPORTED, no_page_mode),
        refused(on_model("Wendo-18", row("null first data",
            [](PrinterHandle* h) { return kavo_printer_print_two_qr_code_simple(h, 4, nullptr, "BBBB"); }, kEntry, kTraceName, "")),
            KAVO_E_PARAM, ""),
        refused(on_model("Wendo-18", row("null second data",
            [](PrinterHandle* h) { return kavo_printer_print_two_qr_code(h, "AAA", 3, 0, 0, nullptr, 3, 2, 0); }, kEntry, kTraceName, "")),
            KAVO_E_PARAM, ""),
    };
    // clang-format on
    for (const Row& r : rows) {
        export_contract::expect_refused(r);
        // The page-mode flag stays as it was.
        export_contract::FakePrinter printer(r.model);
        ASSERT_NE(printer.handle, nullptr);
        EXPECT_EQ(printer.run(r), r.result);
        EXPECT_EQ(printer.handle->phelper->in_page_mode, 0);
    }
}

// The worked example end to end, on both forms of ESC W: the printer answers
// both size requests, and gets ESC L, the area, each code with its
// positions, and FF; the trace holds every line in order. The two pauses of
// the size queries come before page mode.
TEST(TwoQrCodesEndToEnd, TheWorkedExampleOnBothFormsOfThePrintArea)
{
    for (const auto& [model, padded] : {std::pair<const char*, bool>{"Wendo-18", false}, {"Wendo-6", true}}) {
        SCOPED_TRACE(model);
        TraceCapture trace;
        PrinterSession session(model);
        ASSERT_NE(session.handle, nullptr);
        const Pair example = worked_example(padded);
        std::string expected;
        for (const Exchange& e : example.exchanges()) {
            if (!e.reply.empty()) session.printer.script(e.request, e.reply);
            expected += e.request;
        }
        trace.take();
        const auto started = PrinterDouble::Clock::now();
        EXPECT_EQ(kavo_printer_print_two_qr_code_simple(session.handle, 4, "AAA", "BBBB"), KAVO_OK);
        EXPECT_EQ(trace.take(), kEntry + example.lines() + "-PrinterPrintTwoQRCode SUCCESS(0).\r\n");
        EXPECT_EQ(session.sent(), expected);
        PrinterDouble::Clock::time_point page_mode;
        ASSERT_TRUE(session.printer.arrival(hex_bytes("1B 4C"), 1, &page_mode));
        EXPECT_GE(page_mode - started, std::chrono::milliseconds(2 * QR_PAIR_SIZE_WAIT_MS));
        EXPECT_EQ(session.handle->phelper->in_page_mode, 0);
    }
}

// On a model whose vertical unit is 1/16 mm the reported heights count
// double: 21 by 21 is 21 wide and 42 high, 25 by 25 is 25 by 50. Target 64:
// module size 2 (84, nearer than 42), then 2 for the second code against 84
// (100); the page is 100 dots, the second code at 384 - 50 - 1 = 333.
TEST_F(TwoQrCodes, AModelThatDoublesTheHeight)
{
    const Pair doubled{"AAA", 1, 21, 21, "BBBB", 1, 25, 25, 2, 2, 108, 1, 1, 333, 1, false};
    export_contract::expect_contract(pair_row(
        "print_two_qr_code_simple(4) on a half-dot model",
        [](PrinterHandle* h) { return kavo_printer_print_two_qr_code_simple(h, 4, "AAA", "BBBB"); }, doubled));
}

// ---- The placement and the steps of the pair ---------------------------------------

TEST(QrPairPlacement, ModesOfBothDirections)
{
    struct Case {
        const char* name;
        int64_t area_width, area_height, symbol_width, symbol_height;
        int32_t hmode, vmode;
        int32_t result;
        std::string appended;
    } cases[] = {
        {"mode 0 puts the symbol at 1", 384, 75, 63, 63, 0, 0, KAVO_OK, positions(1, 1)},
        {"mode 1 centres it, halved towards zero", 384, 75, 63, 62, 1, 1, KAVO_OK, positions(160, 6)},
        {"mode 2: one dot short of the right edge, on the bottom edge", 384, 75, 63, 62, 2, 2, KAVO_OK,
         positions(320, 13)},
        {"any other mode is the position", 384, 75, 63, 63, 300, 40, KAVO_OK, positions(300, 40)},
        {"a symbol as wide as the area against the right edge", 384, 75, 384, 63, 2, 0, KAVO_E_PARAM, ""},
        {"a negative position", 384, 75, 63, 63, -5, 0, KAVO_E_PARAM, ""},
        // No rollback: the horizontal position stays when the vertical fails.
        {"a failed vertical position keeps the horizontal one", 384, 75, 63, 63, 0, -5, KAVO_E_PARAM,
         hex_bytes("1B 24 01 00")},
        {"a centre past 32 bits", int64_t{1} << 40, 75, 0, 63, 1, 0, KAVO_E_PARAM, ""},
        {"a far edge below 32 bits", 384, 75, 384 + (int64_t{1} << 33), 63, 2, 0, KAVO_E_PARAM, ""},
        {"a vertical position past 32 bits", 384, int64_t{1} << 40, 63, 63, 0, 2, KAVO_E_PARAM,
         hex_bytes("1B 24 01 00")},
        {"a difference past 64 bits", INT64_MIN, 75, INT64_MAX, 63, 1, 0, KAVO_E_PARAM, ""},
        {"a far edge past 64 bits", 384, INT64_MAX, 63, INT64_MIN, 0, 2, KAVO_E_PARAM, hex_bytes("1B 24 01 00")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PrinterHelper* p = nullptr;
        ASSERT_EQ(phelper_create(&p, 0x1103), KAVO_OK);
        p->in_page_mode = 1;
        EXPECT_EQ(phelper_place_symbol_in_page(p, c.area_width, c.area_height, c.symbol_width, c.symbol_height, c.hmode,
                                               c.vmode),
                  c.result);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(p->data), p->length), c.appended);
        phelper_destroy(p);
    }
    // Outside page mode nothing is placed.
    PrinterHelper* p = nullptr;
    ASSERT_EQ(phelper_create(&p, 0x1103), KAVO_OK);
    EXPECT_EQ(phelper_place_symbol_in_page(p, 384, 75, 63, 63, 1, 1), KAVO_OK);
    EXPECT_EQ(p->length, 0u);
    phelper_destroy(p);
}

// A handle on a fake port whose n-th write fails (0: none).
struct FailingWritePrinter : export_contract::FakePrinter {
    size_t fail_at = 0;
    size_t attempts = 0;
    kavo_io_write_fn recorded = nullptr;

    explicit FailingWritePrinter(size_t n) : FakePrinter("Wendo-18"), fail_at(n)
    {
        recorded = fake.io.write;
        // The port record is the first thing in the object, as in the fake.
        fake.io.write = [](IoPort* port, const uint8_t* data, uint32_t flags, uint32_t count,
                           uint32_t* written) -> int32_t {
            auto* self = reinterpret_cast<FailingWritePrinter*>(port);
            if (++self->attempts == self->fail_at) return KAVO_E_IO_WRITE_FAILED;
            return self->recorded(port, data, flags, count, written);
        };
    }
};

// Each step that fails ends the pair with its result: its error line right
// before the result line, and only what went out before it on the wire.
// From the print area on, the printer is left in page mode.
TEST_F(TwoQrCodes, AFailureAtEachStepWithItsErrorLine)
{
    struct Case {
        const char* name;
        std::function<int32_t(PrinterHandle*)> call;
        std::vector<std::string> replies;
        size_t failing_write;
        int32_t result;
        const char* error_line;
        size_t writes;         // that went out
        uint8_t in_page_mode;  // after the call
        std::string left;      // in the job buffer
    };
    const auto simple = [](PrinterHandle* h) { return kavo_printer_print_two_qr_code_simple(h, 4, "AAA", "BBBB"); };
    const std::vector<std::string> replies = {size_reply(21, 21), size_reply(25, 25)};
    const std::string qr1 = positions(1, 1) + qr_sequence("AAA", 3);
    const std::string qr2 = positions(308, 1) + qr_sequence("BBBB", 3);
    const Case cases[] = {
        {"no answer to the first size request",
         simple,
         {},
         0,
         KAVO_E_IO_READ_TIMEOUT,
         "*Get QR Code 1 Size Error(-332).\r\n",
         1,
         0,
         ""},
        {"a malformed answer to the second",
         simple,
         {size_reply(21, 21), "77" + size_text(25, 25) + '\0'},
         0,
         KAVO_E_BAD_REPLY,
         "*Get QR Code 2 Size Error(-30).\r\n",
         2,
         0,
         ""},
        {"size 0: no module size fits", [](PrinterHandle* h) { return MolPrintTwoQRCodeS(h, 0, "AAA", "BBBB"); },
         replies, 0, KAVO_E_PARAM, "*Compute QR Code Size Error(-1).\r\n", 2, 0, ""},
        {"ESC L does not go out", simple, replies, 3, KAVO_E_IO_WRITE_FAILED, "*Set Page Mode Error (-321).\r\n", 2, 1,
         hex_bytes("1B 4C")},
        {"a page too high for ESC W",
         [](PrinterHandle* h) { return kavo_printer_print_two_qr_code(h, "AAA", 3, 0, 0, "BBBB", 3, 2, 0); },
         {size_reply(63, 65528), size_reply(75, 75)},
         0,
         KAVO_E_PARAM,
         "*Set Page Mode Area Error (-1).\r\n",
         3,
         1,
         ""},
        {"a first position that ESC $ refuses",
         [](PrinterHandle* h) { return kavo_printer_print_two_qr_code(h, "AAA", 3, -5, 0, "BBBB", 3, 2, 0); }, replies,
         0, KAVO_E_PARAM, "*Set Two QR Code 1 Position Error (-1).\r\n", 4, 1, ""},
        {"a first vertical position that GS $ refuses keeps its ESC $",
         [](PrinterHandle* h) { return kavo_printer_print_two_qr_code(h, "AAA", 3, 0, -5, "BBBB", 3, 2, 0); }, replies,
         0, KAVO_E_PARAM, "*Set Two QR Code 1 Position Error (-1).\r\n", 4, 1, hex_bytes("1B 24 01 00")},
        {"the first code does not go out", simple, replies, 5, KAVO_E_IO_WRITE_FAILED,
         "*Print QR Code 1 Error (-321).\r\n", 4, 1, qr1},
        {"a second code 384 dots wide against the right edge",
         [](PrinterHandle* h) { return kavo_printer_print_two_qr_code(h, "AAA", 3, 0, 0, "BBBB", 3, 2, 0); },
         {size_reply(63, 63), size_reply(384, 75)},
         0,
         KAVO_E_PARAM,
         "*Set Two QR Code 2 Position Error (-1).\r\n",
         5,
         1,
         ""},
        {"the second code does not go out", simple, replies, 6, KAVO_E_IO_WRITE_FAILED,
         "*Print QR Code 2 Error (-321).\r\n", 5, 1, qr2},
        {"FF does not go out", simple, replies, 7, KAVO_E_IO_WRITE_FAILED,
         "*Print And Return Standard Mode Error (-321).\r\n", 6, 0, hex_bytes("0C")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TraceCapture trace;
        FailingWritePrinter printer(c.failing_write);
        ASSERT_NE(printer.handle, nullptr);
        printer.fake.chunks = c.replies;
        trace.take();
        EXPECT_EQ(c.call(printer.handle), c.result);
        const std::string lines = trace.take();
        const std::string tail = c.error_line + export_contract::result_line(kTraceName, c.result);
        ASSERT_GE(lines.size(), tail.size());
        EXPECT_EQ(lines.substr(lines.size() - tail.size()), tail);
        EXPECT_EQ(lines.find(c.error_line), lines.size() - tail.size()) << "the error line once, at the end";
        EXPECT_EQ(printer.fake.writes.size(), c.writes);
        EXPECT_EQ(printer.handle->phelper->in_page_mode, c.in_page_mode);
        EXPECT_EQ(printer.job(), c.left);
    }
}

// A module size of 0 is refused by the first size query before it is sent,
// with the query's own lines before the pair's.
TEST_F(TwoQrCodes, AModuleSizeOfZeroFailsTheFirstSizeQuery)
{
    TraceCapture trace;
    PrinterSession session("Wendo-18");
    ASSERT_NE(session.handle, nullptr);
    trace.take();
    EXPECT_EQ(kavo_printer_print_two_qr_code(session.handle, "AAA", 0, 0, 0, "BBBB", 3, 2, 0), KAVO_E_PARAM);
    EXPECT_EQ(trace.take(),
              std::string(kEntry) +
                  "+PrinterGetQRCodeSize.\r\n*Get QR Code Size Error(-1).\r\n-PrinterGetQRCodeSize FAIL(-1)!\r\n"
                  "*Get QR Code 1 Size Error(-1).\r\n-PrinterPrintTwoQRCode FAIL(-1)!\r\n");
    EXPECT_EQ(session.sent(), "");
}

// The detailed form places each code in the page height H, the taller
// code's, not in the area of H + 8; the codes are not tested against each
// other.
TEST_F(TwoQrCodes, TheDetailedFormPlacesEachCodeByItsModes)
{
    struct Case {
        const char* name;
        int32_t hpos1, vpos1, hpos2, vpos2;
        int h1, v1, h2, v2;
    } cases[] = {
        // Codes of 63 and 75 dots: H = 75.
        {"centred in the width and in H", 1, 1, 1, 1, 160, 6, 154, 0},
        {"against the bottom edge: the taller at 0, the shorter at H - 63", 0, 2, 2, 2, 1, 12, 308, 0},
        {"at the same place, overlapping", 100, 5, 100, 5, 100, 5, 100, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pair pair{"AAA", 3, 63, 63, "BBBB", 3, 75, 75, 3, 3, 83, c.h1, c.v1, c.h2, c.v2, false};
        const int32_t hpos1 = c.hpos1, vpos1 = c.vpos1, hpos2 = c.hpos2, vpos2 = c.vpos2;
        export_contract::FakePrinter printer("Wendo-18");
        ASSERT_NE(printer.handle, nullptr);
        const Row r = pair_row(
            c.name,
            [=](PrinterHandle* h) {
                return kavo_printer_print_two_qr_code(h, "AAA", 3, hpos1, vpos1, "BBBB", 3, hpos2, vpos2);
            },
            pair);
        EXPECT_EQ(printer.run(r), KAVO_OK);
        EXPECT_EQ(printer.fake.writes, r.writes());
    }
}
}  // namespace
