// Printer handles through the exports: creators, destruction, and opening and
// closing ports, with the trace lines of each path.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "kavo_printer.h"
#include "printer/handle.h"
#include "printer/phelper.h"
#include "printer_double/printer_double.h"
#include "trace_capture.h"
#include "wide_text.h"
#include "windows_skips.h"

namespace {

// The second line of every successful creation's trace. A refused creation lacks it, so its
// presence tells that the model was found.
const char kBanner[] = "*Creator: KAVO Vortan 1.0.0.Beta [With Tracing]\r\n";

// Builds the whole trace of a successful creation. The name asked for and the name traced are
// separate arguments because they can differ: "Jaxo-7" is echoed in the first line, while the
// third names "Jaxo-1".
std::string creator_lines(const std::string& asked, int id, const std::string& name, const std::string& cls)
{
    // The model id is traced in decimal, so 0x1001 appears as 4097 and the catch-all row as -1.
    // The class is text already and is copied as given.
    return "*Creator(model:" + asked + "): KAVO Vortan.\r\n" + kBanner + "-Creator: modelid - " +
           std::to_string(id) + ",model - " + name + ", printerclass - " + cls + "\r\n-Creator SUCCESS(0).\r\n";
}

// Widens byte by byte without any conversion, which is right for ASCII only; text beyond it needs
// a KW literal.
WideString wide(const std::string& s) { return WideString(s.begin(), s.end()); }

TEST(Creators, NameTheFirstRowOfTheModelIdInTheirTrace)
{
    struct Case {
        const char* model;
        int id;
        const char* traced_name;
        const char* traced_class;
    } cases[] = {
        {"Jaxo-1", 0x1001, "Jaxo-1", "10010201"},
        {"Jaxo-7", 0x1001, "Jaxo-1", "10010201"},  // a later row of the same id
        {"Oxbo-2", 0x9601, "Oxbo-1", "96010003"},  // the first row's name and class
        {"Korvi-1", 0x1541, "Korvi-1", "15411101"},
        {"unknown", -1, "unknown", "ffffffff"},  // the catch-all row
    };
    // Each case has its own capture and its own handle, so no trace text carries over from one
    // model to the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        TraceCapture trace;
        PrinterHandle* h = nullptr;
        ASSERT_EQ(MolPrinterCreatorA(&h, c.model), KAVO_OK);
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(trace.take(), creator_lines(c.model, c.id, c.traced_name, c.traced_class));
        // A creator makes no port. The port object first appears with an open.
        EXPECT_EQ(h->port, nullptr);
        EXPECT_EQ(h->port_open, 0);
        EXPECT_EQ(MolPrinterDestroy(h), KAVO_OK);
        // Taking the trace also empties it: the creation lines were taken above, so only the line
        // of the destruction is left.
        EXPECT_EQ(trace.take(), "*Destory.\r\n");
    }
}

TEST(Creators, RefuseNamesTheCatalogueLacks)
{
    TraceCapture trace;
    // The lookup is exact: a different case, a trailing space and an empty name all miss.
    for (const char* model : {"jaxo-1", "Jaxo-1 ", "", "Nothing"}) {
        SCOPED_TRACE(model);
        // A value that is not null and is never dereferenced. Finding null afterwards proves that
        // the failing creator wrote to the pointer.
        PrinterHandle* h = reinterpret_cast<PrinterHandle*>(0x1);
        EXPECT_EQ(MolPrinterCreatorA(&h, model), KAVO_E_UNKNOWN_MODEL);
        EXPECT_EQ(h, nullptr);
        EXPECT_EQ(trace.take(), "*Creator(model:" + std::string(model) + "): KAVO Vortan.\r\n-Creator FAIL(-8)!\r\n");
    }
    // This form has no result code to return, so null is the caller's only sign of failure and the
    // reason stands in the trace alone.
    EXPECT_EQ(MolPrinterCreatorS("Nothing"), nullptr);
    EXPECT_EQ(trace.take(), "*Creator(model:Nothing): KAVO Vortan.\r\n-Creator FAIL(-8)!\r\n");
}

TEST(Creators, RefuseNullArgumentsWithTheirTrace)
{
    TraceCapture trace;
    // The entry line comes before the argument checks, so even a call without a place for the
    // handle is traced with its model name.
    EXPECT_EQ(MolPrinterCreatorA(nullptr, "Jaxo-1"), KAVO_E_PARAM);
    EXPECT_EQ(trace.take(), "*Creator(model:Jaxo-1): KAVO Vortan.\r\n-Creator FAIL(-1)!\r\n");
    PrinterHandle* h = reinterpret_cast<PrinterHandle*>(0x1);
    EXPECT_EQ(MolPrinterCreatorA(&h, nullptr), KAVO_E_PARAM);
    EXPECT_EQ(h, nullptr);
    EXPECT_EQ(trace.take(), "*Creator(model:(null)): KAVO Vortan.\r\n-Creator FAIL(-1)!\r\n");
    EXPECT_EQ(MolPrinterCreatorS(nullptr), nullptr);
    // For the null wide name only the result code is checked, not the trace.
    EXPECT_EQ(MolPrinterCreatorW(&h, nullptr), KAVO_E_PARAM);
}

TEST(Creators, SimpleCreatorReturnsTheHandle)
{
    TraceCapture trace;
    PrinterHandle* h = MolPrinterCreatorS("Wendo-6");
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(trace.take(), creator_lines("Wendo-6", 0x1102, "Wendo-6", "11020401"));
    EXPECT_EQ(MolPrinterDestroy(h), KAVO_OK);
}

TEST(Creators, WideNamesUpToThirtyOneBytes)
{
    TraceCapture trace;
    PrinterHandle* h = nullptr;
    ASSERT_EQ(MolPrinterCreatorW(&h, wide("Bexo-10").c_str()), KAVO_OK);
    EXPECT_EQ(trace.take(), creator_lines("Bexo-10", 0x1021, "Bexo-10", "10210401"));
    EXPECT_EQ(MolPrinterDestroy(h), KAVO_OK);
    // Drops the line of the destruction, so that the next comparison sees the next creator's lines
    // alone.
    trace.take();

    // 31 bytes are converted and looked up; 32 are refused before any lookup.
    const std::string name31(31, 'x');
    EXPECT_EQ(MolPrinterCreatorW(&h, wide(name31).c_str()), KAVO_E_UNKNOWN_MODEL);
    EXPECT_EQ(trace.take(), "*Creator(model:" + name31 + "): KAVO Vortan.\r\n-Creator FAIL(-8)!\r\n");
    // Unlike the narrow creator, which sets the handle to null on failure, the wide one returns
    // from a failed conversion before it touches the pointer. Callers must go by the result code
    // and not by the handle.
    h = reinterpret_cast<PrinterHandle*>(0x1);
    EXPECT_EQ(MolPrinterCreatorW(&h, wide(std::string(32, 'x')).c_str()), KAVO_E_UNKNOWN_MODEL);
    EXPECT_EQ(h, reinterpret_cast<PrinterHandle*>(0x1));  // untouched
    // The result code is the same as for an unknown name; only the trace tells the two apart.
    // There is no entry line, because the conversion comes before it.
    EXPECT_EQ(trace.take(), "*Creator Error( model name is too long)!\r\n");
    // An empty name fails the conversion the same way.
    EXPECT_EQ(MolPrinterCreatorW(&h, KW("")), KAVO_E_UNKNOWN_MODEL);
    EXPECT_EQ(trace.take(), "*Creator Error( model name is too long)!\r\n");
}

TEST(Creators, ALongModelNameIsTracedWhole)
{
    TraceCapture trace;
    // Far longer than a usual line buffer, so a trace that cut its text at a fixed size would fail
    // the comparison.
    const std::string name(10000, 'n');
    PrinterHandle* h = nullptr;
    EXPECT_EQ(MolPrinterCreatorA(&h, name.c_str()), KAVO_E_UNKNOWN_MODEL);
    EXPECT_EQ(trace.take(), "*Creator(model:" + name + "): KAVO Vortan.\r\n-Creator FAIL(-8)!\r\n");
    // Format characters in caller text are text, not directives.
    EXPECT_EQ(MolPrinterCreatorA(&h, "%s%n%x"), KAVO_E_UNKNOWN_MODEL);
    EXPECT_EQ(trace.take(), "*Creator(model:%s%n%x): KAVO Vortan.\r\n-Creator FAIL(-8)!\r\n");
}

TEST(Handles, BadHandlesAreRefusedByEveryHandleFunction)
{
    TraceCapture trace;
    // A record of the right type that no creator made, so it must be refused for its contents and
    // not for being null. It lies on the stack: a destruction that accepted it would release
    // memory that was never allocated.
    PrinterHandle forged{};
    forged.tag = 1183;
    for (PrinterHandle* bad : {static_cast<PrinterHandle*>(nullptr), &forged}) {
        EXPECT_EQ(MolPrinterDestroy(bad), KAVO_E_BAD_HANDLE);
        EXPECT_EQ(trace.take(), "*Destory Fail(KAVO_E_BAD_HANDLE)!\r\n");
        EXPECT_EQ(MolPortOpenA(bad, "file:/dev/null"), KAVO_E_BAD_HANDLE);
        EXPECT_EQ(trace.take(), "+PortOpen(file:/dev/null).\r\n-PortOpen Fail(-6)!\r\n");
        EXPECT_EQ(MolPortOpenW(bad, KW("file:/dev/null")), KAVO_E_BAD_HANDLE);
        // The wide open traces its entry without the settings, as it has not converted them yet
        // when it checks the handle. The narrow one can show them at once.
        EXPECT_EQ(trace.take(), "+PortOpen.\r\n-PortOpen Fail(-6)!\r\n");
        EXPECT_EQ(MolPortClose(bad), KAVO_E_BAD_HANDLE);
        EXPECT_EQ(trace.take(), "-PortClose Fail(-6)!\r\n");
    }
}

// Gives each test a listening test printer and a created handle with no port, and an empty trace
// to start from.
class TcpHandle : public ::testing::Test {
protected:
    void SetUp() override
    {
        port_ = printer_.start_tcp();
        ASSERT_NE(port_, 0);
        ASSERT_EQ(MolPrinterCreatorA(&h_, "Jaxo-1"), KAVO_OK);
        trace_.take();
    }
    void TearDown() override
    {
        // The handle is null when SetUp failed before creating it, or when a test destroyed it
        // itself and cleared the member.
        if (h_ != nullptr) MolPrinterDestroy(h_);
    }
    std::string settings() const { return "socket://127.0.0.1:" + std::to_string(port_) + "?timeout=500"; }

    TraceCapture trace_;
    PrinterDouble printer_;
    uint16_t port_ = 0;
    PrinterHandle* h_ = nullptr;
};

TEST_F(TcpHandle, OpenWriteCloseTwiceAndReopen)
{
    const std::string s = settings();
    ASSERT_EQ(MolPortOpenA(h_, s.c_str()), KAVO_OK);
    EXPECT_EQ(trace_.take(), "+PortOpen(" + s + ").\r\n-PortOpen SUCCESS(0).\r\n");
    EXPECT_EQ(h_->port_open, 1);
    EXPECT_EQ(MolWriteData(h_, reinterpret_cast<const uint8_t*>("abc"), 3), KAVO_OK);
    // The bytes arrive on the printer's side in their own time, so they are waited for before they
    // are compared.
    ASSERT_TRUE(printer_.wait_for_bytes(3, 2000));
    EXPECT_EQ(printer_.received(), "abc");
    EXPECT_EQ(trace_.take(), "");  // raw writes are not traced

    EXPECT_EQ(MolPortClose(h_), KAVO_OK);
    EXPECT_EQ(trace_.take(), "-PortClose.\r\n");
    EXPECT_NE(h_->port, nullptr);  // kept until the next open
    // The port object still exists here, so the refusal rests on the open flag and not on a null
    // pointer.
    EXPECT_EQ(MolPortClose(h_), KAVO_E_IO_NOT_OPEN);
    EXPECT_EQ(trace_.take(), "-PortClose Fail(-309)!\r\n");
    EXPECT_EQ(MolWriteData(h_, reinterpret_cast<const uint8_t*>("x"), 1), KAVO_E_IO_NOT_OPEN);

    // Reopening replaces the port object, here while the first one is open.
    ASSERT_EQ(MolPortOpenA(h_, s.c_str()), KAVO_OK);
    ASSERT_EQ(MolPortOpenW(h_, WideString(s.begin(), s.end()).c_str()), KAVO_OK);
    // Nothing was taken between the two opens, so both traces come together. The wide open adds
    // the settings on a line of their own once they are converted.
    EXPECT_EQ(trace_.take(), "+PortOpen(" + s + ").\r\n-PortOpen SUCCESS(0).\r\n+PortOpen.\r\n\tPortSetting:" + s +
                                 ".\r\n-PortOpen SUCCESS(0).\r\n");
    // Of three connections, the first ended with the close and the second when the wide open
    // replaced it; the third is still in use.
    EXPECT_TRUE(printer_.wait_for_ended(2, 2000));  // both earlier connections were released
    EXPECT_EQ(MolWriteData(h_, reinterpret_cast<const uint8_t*>("de"), 2), KAVO_OK);
    ASSERT_TRUE(printer_.wait_for_bytes(5, 2000));
    // The printer collects bytes across connections: "abc" from the first and "de" from the third.
    EXPECT_EQ(printer_.received(), "abcde");
}

TEST_F(TcpHandle, DestroyReleasesAnOpenPort)
{
    ASSERT_EQ(MolPortOpenA(h_, settings().c_str()), KAVO_OK);
    EXPECT_EQ(MolPrinterDestroy(h_), KAVO_OK);
    // Keeps TearDown from destroying the handle a second time.
    h_ = nullptr;
    // Seen from the printer's side: the connection ends although the port was never closed
    // explicitly.
    EXPECT_TRUE(printer_.wait_for_ended(1, 2000));
}

TEST_F(TcpHandle, FailedOpensAndTheirTrace)
{
    EXPECT_EQ(MolPortOpenA(h_, "bogus:thing"), KAVO_E_IO_INVALID_SETTING);
    EXPECT_EQ(trace_.take(), "+PortOpen(bogus:thing).\r\n-PortOpen Fail(port creator error,-301)!\r\n");
    // Settings of an unknown kind fail before a port object exists, unlike the refused connection
    // below, which leaves one behind.
    EXPECT_EQ(h_->port, nullptr);
    EXPECT_EQ(MolPortClose(h_), KAVO_E_IO_NOT_OPEN);
    trace_.take();

    // Nothing listens on a port that was just released: the connection is refused.
    PrinterDouble gone;
    // Starting and stopping a second printer yields a port number that was free a moment ago,
    // without fixing one in the test.
    const uint16_t closed = gone.start_tcp();
    gone.stop();
    const std::string refused = "socket://127.0.0.1:" + std::to_string(closed) + "?timeout=500";
    EXPECT_EQ(MolPortOpenA(h_, refused.c_str()), KAVO_E_IO_NETWORK_CONNECT);
    EXPECT_EQ(trace_.take(), "+PortOpen(" + refused + ").\r\n-PortOpen FAIL(-352)!\r\n");
    EXPECT_NE(h_->port, nullptr);  // a port whose open failed stays, closed
    EXPECT_EQ(h_->port_open, 0);
    EXPECT_EQ(MolPortClose(h_), KAVO_E_IO_NOT_OPEN);
    trace_.take();

    EXPECT_EQ(MolPortOpenA(h_, nullptr), KAVO_E_PARAM);
    EXPECT_EQ(trace_.take(), "+PortOpen((null)).\r\n-PortOpen FAIL(-1)!\r\n");
    EXPECT_EQ(MolPortOpenW(h_, KW("")), KAVO_E_PARAM);
    EXPECT_EQ(trace_.take(), "+PortOpen.\r\n-PortOpen Fail(wchar convert error,-1)!\r\n");
    // The closed port that the refused connection left is gone by now: an open that fails on its
    // arguments still discards the earlier port.
    EXPECT_EQ(h_->port, nullptr);
    // The wide settings have a length limit as the wide model names do, and 255 characters are
    // already past it.
    EXPECT_EQ(MolPortOpenW(h_, WideString(255, KW('x')).c_str()), KAVO_E_PARAM);
    EXPECT_EQ(trace_.take(), "+PortOpen.\r\n-PortOpen Fail(wchar convert error,-1)!\r\n");
    EXPECT_EQ(MolPortOpenW(h_, nullptr), KAVO_E_PARAM);
}

TEST(FilePort, ReceiptGoesToTheFile)
{
    TraceCapture trace;
    const std::string path = trace.dir() + "/out.bin";
    { std::ofstream create(path); }
    PrinterHandle* h = nullptr;
    ASSERT_EQ(MolPrinterCreatorA(&h, "Jaxo-1"), KAVO_OK);
    ASSERT_EQ(MolPortOpenA(h, ("file:" + path).c_str()), KAVO_OK);
    // Holds control bytes, a line feed and a final zero, so a write that stopped at a zero or
    // translated line ends would show.
    const uint8_t receipt[] = {0x1B, 0x40, 'H', 'i', 0x0A, 0x1D, 0x56, 0x00};
    EXPECT_EQ(MolWriteData(h, receipt, sizeof receipt), KAVO_OK);
    EXPECT_EQ(MolPortClose(h), KAVO_OK);
    EXPECT_EQ(MolPrinterDestroy(h), KAVO_OK);
    // Read only after the close and in binary mode, so that the bytes are complete and unchanged
    // on Windows too.
    std::ifstream in(path, std::ios::binary);
    std::string got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The length is given because the receipt ends in a zero byte; without it the expected string
    // would have 7 bytes instead of 8.
    EXPECT_EQ(got, std::string(reinterpret_cast<const char*>(receipt), sizeof receipt));
    std::remove(path.c_str());
}

TEST(SerialPort, OpenWriteAndReadOverAPseudoTerminal)
{
    KAVO_NEEDS_PSEUDO_TERMINAL();
    PrinterDouble printer;
    const std::string device = printer.start_pty();
    ASSERT_FALSE(device.empty());
    // Set before the port is opened, so that the one-byte answer is ready when the three-byte
    // request arrives.
    printer.script("\x10\x04\x01", "\x12");
    PrinterHandle* h = nullptr;
    ASSERT_EQ(MolPrinterCreatorA(&h, "Bexo-1"), KAVO_OK);
    ASSERT_EQ(MolPortOpenA(h, ("serial:" + device + "?baud=115200+timeout=1000").c_str()), KAVO_OK);
    EXPECT_EQ(MolWriteData(h, reinterpret_cast<const uint8_t*>("\x10\x04\x01"), 3), KAVO_OK);
    uint8_t reply[4] = {};
    uint32_t count = 0;
    EXPECT_EQ(MolReadData(h, reply, sizeof reply, &count), KAVO_OK);
    // The read returns with the single byte that came and does not wait to fill the four-byte
    // buffer.
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(reply[0], 0x12);
    // The port is still open here; destroying the handle releases it.
    EXPECT_EQ(MolPrinterDestroy(h), KAVO_OK);
}

}  // namespace
