// The QR size query through the test printer and the module-size fit of two
// QR codes.
#include "printer/qr_pair.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>

#include "fake_port.h"
#include "kavo_printer.h"
#include "printer_double/printer_session.h"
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
