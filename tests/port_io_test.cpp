// Port input and output of a handle: the job-buffer flush, raw reads and
// writes, the read of a reply up to its end byte, and direct I/O.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "kavo_printer.h"
#include "printer/handle.h"
#include "printer/phelper.h"
#include "printer/port_io.h"
#include "fake_port.h"
#include "printer_double/printer_double.h"
#include "trace_capture.h"

namespace {

// A live handle of model Jaxo-1 whose port is a FakePort.
class FakeHandle : public ::testing::Test {
protected:
    // The handle is a real one from the creator, but its port is swapped by hand, so no
    // MolPortOpenA runs. The last take() drops what has been traced so far, so that a test
    // compares only the text of its own calls.
    void SetUp() override
    {
        ASSERT_EQ(MolPrinterCreatorA(&h_, "Jaxo-1"), KAVO_OK);
        h_->port = &fake_.io;
        h_->port_open = 1;
        trace_.take();
    }
    // Runs while the members still exist, so the fake outlives the handle that points to it.
    void TearDown() override
    {
        h_->port = nullptr;  // the fake is not the port library's to destroy
        MolPrinterDestroy(h_);
    }
    // Queues bytes behind those already in the job buffer. The reserve is asked for the added
    // bytes, not the total, and helper->data is read only after it, so a buffer that moved is
    // still followed.
    void compose(const std::string& bytes)
    {
        PrinterHelper* helper = h_->phelper;
        ASSERT_EQ(phelper_reserve(helper, static_cast<uint32_t>(bytes.size())), KAVO_OK);
        std::memcpy(helper->data + helper->length, bytes.data(), bytes.size());
        helper->length += static_cast<uint32_t>(bytes.size());
    }

    // Declared first, so the capture is built before the other members and destroyed after them.
    TraceCapture trace_;
    FakePort fake_;
    PrinterHandle* h_ = nullptr;
};

// Three flushes in a row: an empty one, a failed one and its retry. The retry shows that a caller
// may go on composing after a failure and lose nothing.
TEST_F(FakeHandle, FlushSendsTheJobBufferInOneWriteAndKeepsItOnFailure)
{
    EXPECT_EQ(port_flush(h_), KAVO_OK);  // an empty buffer still makes its one write
    ASSERT_EQ(fake_.writes.size(), 1u);
    EXPECT_EQ(fake_.writes[0], "");

    compose("first");
    fake_.write_result = KAVO_E_IO_WRITE_FAILED;
    EXPECT_EQ(port_flush(h_), KAVO_E_IO_WRITE_FAILED);
    EXPECT_EQ(h_->phelper->length, 5u);
    compose("+second");
    fake_.write_result = KAVO_OK;
    EXPECT_EQ(port_flush(h_), KAVO_OK);
    EXPECT_EQ(h_->phelper->length, 0u);
    // The fake does not record the failed write, so the two entries are the empty one and the
    // joined 12 bytes.
    ASSERT_EQ(fake_.writes.size(), 2u);
    EXPECT_EQ(fake_.writes[1], "first+second");
}

TEST_F(FakeHandle, ReadUntilStoresTheReplyThroughItsEndByte)
{
    struct Case {
        const char* name;
        // An empty chunk is a poll that finds nothing. Replies holding a 0 are built with an
        // explicit length, since a plain literal would end there, and "\x02" "ab" is split because
        // the hex escape would otherwise take in the a and b.
        std::vector<std::string> chunks;
        // Bytes are stored from begin up to, but not including, end: 4 and 36 leave room for 32.
        uint32_t begin, end;
        // The two zeros differ. A begin_byte of 0 means that there is none, and storing starts
        // with the first byte received; an end_byte of 0 is a real byte that ends the reply.
        uint8_t begin_byte, end_byte;
        int32_t result;
        // Includes the end byte but not the begin byte, nor what follows the end: "xy", 0x02,
        // "ab", then "c", 0x03, "z" leaves "abc" and 0x03, four bytes.
        std::string stored;  // at buffer[begin..]
        // A read that never meets its end byte gives up after eleven polls in total, whether they
        // brought data or not: the silent case, the one with "abc" and the overfull one all expect
        // 11.
        int polls;
    } cases[] = {
        {"version reply and its 0", {std::string("_1.2.3 \0", 8)}, 0, 32, 0, 0, KAVO_OK, std::string("_1.2.3 \0", 8), 1},
        {"split over polls", {"", "_1.", std::string("2\0tail", 6)}, 0, 32, 0, 0, KAVO_OK, std::string("_1.2\0", 5), 3},
        {"begin byte not stored", {"xy\x02" "ab", "c\x03z"}, 0, 32, 0x02, 0x03, KAVO_OK, "abc\x03", 2},
        {"begin byte in a later poll", {"noise", "\x02" "d\x03"}, 0, 32, 0x02, 0x03, KAVO_OK, "d\x03", 2},
        {"first byte at begin", {"ok\n"}, 4, 36, 0, '\n', KAVO_OK, "ok\n", 1},
        {"reply byte 0 is ordinary", {std::string("a\0b;", 4)}, 0, 32, 0, ';', KAVO_OK, std::string("a\0b;", 4), 1},
        {"no end byte", {"abc"}, 0, 32, 0, 0, KAVO_E_IO_READ_TIMEOUT, "abc", 11},
        {"silent", {}, 0, 32, 0, 0, KAVO_E_IO_READ_TIMEOUT, "", 11},
        {"40 bytes into 32", {std::string(20, 'a'), std::string(20, 'b')}, 0, 32, 0, 0, KAVO_E_IO_READ_TIMEOUT,
         std::string(20, 'a') + std::string(12, 'b'), 11},
        {"end byte past the region", {std::string(32, 'a') + ";"}, 0, 32, 0, ';', KAVO_E_IO_READ_TIMEOUT,
         std::string(32, 'a'), 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fake, so its position and its poll count must be rewound along with
        // the new chunks.
        fake_.chunks = c.chunks;
        fake_.next = 0;
        fake_.polls = 0;
        // Eight filler bytes past the region reveal a store beyond end.
        std::vector<uint8_t> buffer(c.end + 8, 0xEE);
        // A value that no case expects, so the call must set the count even when nothing arrives.
        uint32_t count = 999;
        EXPECT_EQ(port_read_until(h_, buffer.data(), c.begin, c.end, c.begin_byte, c.end_byte, &count), c.result);
        EXPECT_EQ(count, c.stored.size());
        EXPECT_EQ(std::string(buffer.begin() + c.begin, buffer.begin() + c.begin + count), c.stored);
        for (uint32_t i = 0; i < c.begin; ++i) EXPECT_EQ(buffer[i], 0xEE) << "before begin, at " << i;
        // For the reply "ok\n" at begin 4, count is 3, so bytes 0 to 3 and 7 to 43 must still be
        // filler.
        for (uint32_t i = c.begin + count; i < buffer.size(); ++i) EXPECT_EQ(buffer[i], 0xEE) << "after, at " << i;
        EXPECT_EQ(fake_.polls, c.polls);
    }
}

TEST_F(FakeHandle, ReadUntilStopsAtAFailedPollAndRefusesABackwardRegion)
{
    fake_.chunks = {"ab"};
    // The failure comes once the chunks run out: the first poll gives "ab", the second fails, and
    // the count still reports the two bytes stored.
    fake_.poll_failure = KAVO_E_IO_READ_FAILED;
    uint8_t buffer[32];
    uint32_t count = 0;
    EXPECT_EQ(port_read_until(h_, buffer, 0, 32, 0, 0, &count), KAVO_E_IO_READ_FAILED);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(fake_.polls, 2);

    // A refused argument leaves the count as it was, unlike a failed read, which reports what it
    // got.
    count = 7;
    EXPECT_EQ(port_read_until(h_, buffer, 8, 4, 0, 0, &count), KAVO_E_PARAM);
    EXPECT_EQ(count, 7u);
    EXPECT_EQ(port_read_until(h_, buffer, 0, 32, 0, 0, nullptr), KAVO_E_PARAM);
}

TEST_F(FakeHandle, LenientReadTurnsOnlyATimeoutIntoSuccess)
{
    uint8_t buffer[4];
    // Starts nonzero to show that a time-out reported as success still sets the count to 0, the
    // caller's only sign that nothing came.
    uint32_t count = 5;
    fake_.read_result = KAVO_E_IO_READ_TIMEOUT;
    EXPECT_EQ(port_read_lenient(h_, buffer, 4, &count), KAVO_OK);
    EXPECT_EQ(count, 0u);
    fake_.read_result = KAVO_E_IO_READ_FAILED;
    EXPECT_EQ(port_read_lenient(h_, buffer, 4, &count), KAVO_E_IO_READ_FAILED);
    EXPECT_EQ(port_read(h_, buffer, 4, &count), KAVO_E_IO_READ_FAILED);
}

TEST_F(FakeHandle, DirectIoInItsThreeForms)
{
    fake_.chunks = {"reply"};
    uint8_t rbuf[8] = {};
    uint32_t readnum = 77;
    // A read size of 0 means that no read is wanted, even with a buffer given.
    EXPECT_EQ(MolDirectIO(h_, reinterpret_cast<const uint8_t*>("abcdefgh"), 8, rbuf, 0, &readnum), KAVO_OK);
    EXPECT_EQ(readnum, 77u);  // no read asked, untouched
    EXPECT_EQ(trace_.take(), "+PrinterDirectIO(writenum=8).\r\n-PrinterDirectIO SUCCESS(0).\r\n");

    EXPECT_EQ(MolDirectIO(h_, nullptr, 0, rbuf, 8, &readnum), KAVO_OK);
    EXPECT_EQ(readnum, 5u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(rbuf), 5), "reply");
    EXPECT_EQ(trace_.take(),
              "+PrinterDirectIO(writenum=0).\r\n\tprinter_directio(readednum=5).\r\n-PrinterDirectIO SUCCESS(0).\r\n");

    // The read-only call used up the earlier chunk, so the fake gets a new one and starts from its
    // beginning.
    fake_.chunks = {"r2"};
    fake_.next = 0;
    EXPECT_EQ(kavo_printer_directio(h_, reinterpret_cast<const uint8_t*>("q"), 1, rbuf, 8, &readnum), KAVO_OK);
    EXPECT_EQ(readnum, 2u);
    // Only two writes after three calls: with nothing to write, direct I/O skips the write,
    // whereas port_flush sends even an empty buffer.
    ASSERT_EQ(fake_.writes.size(), 2u);
    EXPECT_EQ(fake_.writes[0], "abcdefgh");
    EXPECT_EQ(fake_.writes[1], "q");
    trace_.take();

    // A failed write skips the read.
    fake_.write_result = KAVO_E_IO_WRITE_FAILED;
    readnum = 77;
    EXPECT_EQ(MolDirectIO(h_, reinterpret_cast<const uint8_t*>("z"), 1, rbuf, 8, &readnum), KAVO_E_IO_WRITE_FAILED);
    EXPECT_EQ(readnum, 77u);
    EXPECT_EQ(trace_.take(),
              "+PrinterDirectIO(writenum=1).\r\n\tPrinterDirectIO Fail(-321)!\r\n-PrinterDirectIO FAIL(-321)!\r\n");
}

TEST_F(FakeHandle, DirectIoLeavesTheJobBufferAlone)
{
    compose("queued");
    // With a read size of 0, both the read buffer and the count may be null.
    EXPECT_EQ(MolDirectIO(h_, reinterpret_cast<const uint8_t*>("now"), 3, nullptr, 0, nullptr), KAVO_OK);
    EXPECT_EQ(h_->phelper->length, 6u);
    ASSERT_EQ(fake_.writes.size(), 1u);
    EXPECT_EQ(fake_.writes[0], "now");
}

TEST(DirectIo, ChecksTheHandleAndPortOnlyWhenThereIsWorkToDo)
{
    TraceCapture trace;
    // With neither a write nor a read asked, even a null handle succeeds, and the trace has the
    // opening line without a closing one.
    EXPECT_EQ(MolDirectIO(nullptr, nullptr, 0, nullptr, 0, nullptr), KAVO_OK);
    EXPECT_EQ(trace.take(), "+PrinterDirectIO(writenum=0).\r\n");
    uint8_t b[1];
    uint32_t n = 0;
    EXPECT_EQ(MolDirectIO(nullptr, b, 1, nullptr, 0, &n), KAVO_E_BAD_HANDLE);
    EXPECT_EQ(trace.take(), "+PrinterDirectIO(writenum=1).\r\n*Bad Handle!\r\n");
    PrinterHandle* h = nullptr;
    ASSERT_EQ(MolPrinterCreatorA(&h, "Jaxo-1"), KAVO_OK);
    trace.take();
    // This handle passes the first check but never had a port opened, so the second check refuses
    // it.
    EXPECT_EQ(MolDirectIO(h, b, 1, nullptr, 0, &n), KAVO_E_IO_NOT_OPEN);
    EXPECT_EQ(trace.take(), "+PrinterDirectIO(writenum=1).\r\n*Oprt Not Open!\r\n");
    MolPrinterDestroy(h);
}

TEST(RawExports, RefuseBadHandlesAndClosedPortsWithoutTrace)
{
    TraceCapture trace;
    // Zero-filled and not made by the creator: it is refused although it is not null, so the check
    // looks into the record.
    PrinterHandle forged{};
    PrinterHandle* closed = nullptr;
    ASSERT_EQ(MolPrinterCreatorA(&closed, "Jaxo-1"), KAVO_OK);
    trace.take();
    uint8_t b[4];
    uint32_t n = 0;
    struct Case {
        PrinterHandle* h;
        int32_t result;
    } cases[] = {{nullptr, KAVO_E_BAD_HANDLE}, {&forged, KAVO_E_BAD_HANDLE}, {closed, KAVO_E_IO_NOT_OPEN}};
    for (const Case& c : cases) {
        EXPECT_EQ(MolWriteData(c.h, b, 4), c.result);
        EXPECT_EQ(MolReadData(c.h, b, 4, &n), c.result);
        EXPECT_EQ(MolReadDataEOF(c.h, b, 0, 4, 0, 0, &n), c.result);
    }
    // The same refusals through MolDirectIO do leave trace lines; these three exports stay silent.
    EXPECT_EQ(trace.take(), "");
    MolPrinterDestroy(closed);
}

// End to end over TCP, against the test printer.
class TcpIo : public ::testing::Test {
protected:
    void SetUp() override
    {
        port_ = printer_.start_tcp();
        ASSERT_NE(port_, 0);
        ASSERT_EQ(MolPrinterCreatorA(&h_, "Wendo-6"), KAVO_OK);
        ASSERT_EQ(MolPortOpenA(h_, settings().c_str()), KAVO_OK);
    }
    void TearDown() override { MolPrinterDestroy(h_); }
    // Also used to connect a second time, with the same short time-out.
    std::string settings() const { return "socket://127.0.0.1:" + std::to_string(port_) + "?timeout=300"; }
    int32_t send(const std::string& s)
    {
        return MolWriteData(h_, reinterpret_cast<const uint8_t*>(s.data()), static_cast<uint32_t>(s.size()));
    }

    TraceCapture trace_;
    PrinterDouble printer_;
    uint16_t port_ = 0;
    PrinterHandle* h_ = nullptr;
};

TEST_F(TcpIo, VersionLikeReplyUpToItsZero)
{
    // The reply is held back 30 ms, longer than the 20 ms sleep between polls, so it has to be
    // picked up by a later poll.
    printer_.script("\x1D\x49\x41", std::string("_1.2.3 \0", 8), 30);
    ASSERT_EQ(send("\x1D\x49\x41"), KAVO_OK);
    uint8_t buffer[40];
    std::memset(buffer, 0xEE, sizeof buffer);
    uint32_t count = 0;
    EXPECT_EQ(MolReadDataEOF(h_, buffer, 0, 32, 0, 0, &count), KAVO_OK);
    EXPECT_EQ(count, 8u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 8), std::string("_1.2.3 \0", 8));
    EXPECT_EQ(buffer[8], 0xEE);
}

TEST_F(TcpIo, FortyBytesWithoutEndByteFillExactlyTheRegion)
{
    // Of the 40 bytes, the region from 4 to 36 takes 32. Filling it does not count as success,
    // because the end byte never came.
    printer_.script("?", std::string(40, 'r'));
    ASSERT_EQ(send("?"), KAVO_OK);
    uint8_t buffer[48];
    std::memset(buffer, 0xEE, sizeof buffer);
    uint32_t count = 0;
    EXPECT_EQ(MolReadDataEOF(h_, buffer, 4, 36, 0, '\n', &count), KAVO_E_IO_READ_TIMEOUT);
    EXPECT_EQ(count, 32u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(buffer[i], 0xEE);
    for (int i = 4; i < 36; ++i) EXPECT_EQ(buffer[i], 'r');
    for (int i = 36; i < 48; ++i) EXPECT_EQ(buffer[i], 0xEE);
}

TEST_F(TcpIo, SilentPrinterTimesOutInBoundedTime)
{
    // The printer still takes the request but withholds the scripted answer.
    printer_.set_silent(true);
    printer_.script("\x10\x04\x01", "\x12");
    ASSERT_EQ(send("\x10\x04\x01"), KAVO_OK);
    uint8_t buffer[32];
    uint32_t count = 5;
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(MolReadDataEOF(h_, buffer, 0, 32, 0, 0, &count), KAVO_E_IO_READ_TIMEOUT);
    // Eleven polls with their 20 ms sleeps: the polls themselves return at once, not after the time-out.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2000));
    EXPECT_EQ(count, 0u);
    // Timed afresh, since this read waits on the port's own time-out instead of polling. Its lower
    // bound of 280 ms leaves 20 ms of slack under the 300.
    start = std::chrono::steady_clock::now();
    EXPECT_EQ(MolReadData(h_, buffer, 32, &count), KAVO_E_IO_READ_TIMEOUT);
    // One read, ended by the port's timeout=300, far below the default of 3000 ms.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(280));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2000));
    EXPECT_EQ(count, 0u);
}

TEST_F(TcpIo, PrinterClosingMidWriteLosesNothingFromTheJobBuffer)
{
    printer_.close_after(10);
    PrinterHelper* helper = h_->phelper;
    // 4 MiB, meant to be more than the connection can take in at once, so that the write is still
    // under way when the printer closes after 10 bytes.
    const uint32_t size = 4u << 20;
    ASSERT_EQ(phelper_grow(helper, size), KAVO_OK);
    // Neighbouring bytes differ by 7 modulo 256 (byte 37 is 259 - 256 = 3), so a lost or shifted
    // byte changes the values found later.
    for (uint32_t i = 0; i < size; ++i) helper->data[i] = static_cast<uint8_t>(i * 7);
    helper->length = size;
    EXPECT_NE(port_flush(h_), KAVO_OK);
    EXPECT_EQ(helper->length, size);

    // Over a new connection the same bytes go out whole.
    printer_.close_after(0);
    ASSERT_EQ(MolPortOpenA(h_, settings().c_str()), KAVO_OK);
    EXPECT_EQ(port_flush(h_), KAVO_OK);
    EXPECT_EQ(helper->length, 0u);
    // The printer's record runs on across connections: the 10 bytes taken before the close, then
    // the whole job. The substr below drops those 10.
    ASSERT_TRUE(printer_.wait_for_bytes(10 + size, 10000));
    const std::string got = printer_.received().substr(10);
    ASSERT_EQ(got.size(), size);
    // Samples 1024 places. As 4099 is 3 more than a multiple of 256, the expected value moves on
    // by 21 from one sample to the next instead of repeating.
    for (uint32_t i = 0; i < size; i += 4099) ASSERT_EQ(static_cast<uint8_t>(got[i]), static_cast<uint8_t>(i * 7));
}

}  // namespace
