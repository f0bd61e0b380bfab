// Status, drawer and version queries: end to end through the test printer,
// their trace lines, their waits (as lower bounds), and their failures through
// a fake port.
#include "printer/queries.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "fake_port.h"
#include "kavo_printer.h"
#include "printer/phelper.h"
#include "printer/port_io.h"
#include "printer_double/printer_session.h"
#include "query_pause.h"
#include "trace_capture.h"

namespace {

using namespace std::string_literals;
using Clock = PrinterDouble::Clock;

// The request strings serve twice: as the keys under which the test printer is given its replies,
// and as the bytes expected in sent(). None of them holds a 0 byte, so plain literals are enough;
// replies with a 0 byte need the s suffix.
const std::string kEot1 = "\x10\x04\x01";
const std::string kEot2 = "\x10\x04\x02";
const std::string kEot3 = "\x10\x04\x03";
const std::string kEot4 = "\x10\x04\x04";
const std::string kPaper = "\x1B\x76";
const std::string kDrawer = "\x1D\x72\x02";
const std::string kVersion = "\x1D\x49\x41";

// The replies and waits are what is under test here, not the pauses: the
// pause is skipped except where a test measures it.
class Queries : public ::testing::Test {
  protected:
    // Installs the skipping sleep in its constructor and puts the default back in its destructor.
    // QueryWaits is a plain TEST without this fixture, so it runs with the real sleep.
    NoQueryPause no_pause_;
    // take() hands over the collected lines and starts afresh. Tests call it just before the call
    // under test, so that lines from opening a session do not enter the exact comparison.
    TraceCapture trace_;
};

// The cast cuts off fractions of a millisecond: 399.9 ms counts as 399 and fails a bound of 400,
// so rounding cannot help a wait that is too short.
long long ms_between(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(b - a).count();
}

// ---- The printer state ------------------------------------------------------------

struct StatusCase {
    const char* model;
    std::map<std::string, std::string> replies;
    // Expected both in the caller's word and in the handle's last_state. It is 32 whenever the
    // query itself fails.
    uint32_t state;
    int32_t result;
    std::string sent;
    std::string lines;  // between the entry line and the result line
};

// Each row fixes the replies and checks five things together: the result, the state in both
// places, the whole trace and the bytes sent.
TEST_F(Queries, PrinterStateByEveryMethod)
{
    // All four requests go out even when the first replies already settle the state, as in the
    // rows that end in 2 or 128.
    const std::string eot4_sent = kEot1 + kEot2 + kEot3 + kEot4;
    // The 0 is part of the fixed text: with this method the line appears where none of the four
    // conditions was found, including the row whose third reply is refused.
    const std::string eot4_detail = "\tget status(Jaxo-1/Jaxo-8/Jaxo-15...):0\r\n";
    const std::string eot1_detail = "\tget status(Korvi-1/Korvi-2/Korvi-4...):";
    // The trace prints the state in hexadecimal, so 20 here is the 32 of the state column, and 80
    // in the rows below is 128.
    const std::string failed = "\tCheck printer state fail(ErrorCode=-1)!\r\n\tprinter_state=20.\r\n";
    const auto eot4 = [](const char* r1, const char* r2, const char* r3, const char* r4) {
        return std::map<std::string, std::string>{{kEot1, r1}, {kEot2, r2}, {kEot3, r3}, {kEot4, r4}};
    };
    // Against the idle reply 0x12, 0x1A adds bit 3 (offline, 128), 0x16 adds bit 2 (cover open,
    // 2), 0x1E adds bits 2 and 3 (paper near end, 4) and 0x7E adds bits 5 and 6 to those (paper
    // end, 1). 0x13 has bit 0 set and is refused. Rows that combine conditions pin the priority:
    // 0x1A with 0x16 gives 2, not 128, and 0x1A with 0x7E gives 128, not 1.
    const StatusCase cases[] = {
        // Method 0x200: DLE EOT 1 to 4; cover open, offline, paper end, paper near end in this order.
        {"Jaxo-1", eot4("\x1A", "\x16", "\x12", "\x12"), 2, KAVO_OK, eot4_sent, "\tprinter_state=2.\r\n"},
        {"Jaxo-1", eot4("\x1A", "\x16", "\x12", "\x7E"), 2, KAVO_OK, eot4_sent, "\tprinter_state=2.\r\n"},
        {"Jaxo-1", eot4("\x1A", "\x12", "\x12", "\x12"), 128, KAVO_OK, eot4_sent, "\tprinter_state=80.\r\n"},
        {"Jaxo-1", eot4("\x1A", "\x12", "\x12", "\x7E"), 128, KAVO_OK, eot4_sent, "\tprinter_state=80.\r\n"},
        {"Jaxo-1", eot4("\x12", "\x12", "\x12", "\x7E"), 1, KAVO_OK, eot4_sent, "\tprinter_state=1.\r\n"},
        {"Jaxo-1", eot4("\x12", "\x12", "\x12", "\x1E"), 4, KAVO_OK, eot4_sent, "\tprinter_state=4.\r\n"},
        {"Jaxo-1", eot4("\x12", "\x12", "\x12", "\x12"), 0, KAVO_OK, eot4_sent, eot4_detail + "\tprinter_state=0.\r\n"},
        {"Jaxo-1", eot4("\x12", "\x12", "\x13", "\x12"), 32, KAVO_E_PARAM, eot4_sent, eot4_detail + failed},
        {"unknown", eot4("\x12", "\x12", "\x12", "\x12"), 0, KAVO_OK, eot4_sent,
         eot4_detail + "\tprinter_state=0.\r\n"},
        // Method 0x100: DLE EOT 1 alone, with its detail line every time.
        {"Korvi-1", {{kEot1, "\x1A"}}, 128, KAVO_OK, kEot1, eot1_detail + "128\r\n\tprinter_state=80.\r\n"},
        {"Korvi-1", {{kEot1, "\x12"}}, 0, KAVO_OK, kEot1, eot1_detail + "0\r\n\tprinter_state=0.\r\n"},
        {"Korvi-1", {{kEot1, "\x13"}}, 32, KAVO_E_PARAM, kEot1, eot1_detail + "0\r\n" + failed},
        // Method 0x400: ESC v, read by the rule of GS r 2.
        {"Bexo-1", {{kPaper, "\x01"}}, 1, KAVO_OK, kPaper, "\tRead status:1\r\n\tprinter_state=1.\r\n"},
        {"Bexo-1", {{kPaper, "\x00"s}}, 0, KAVO_OK, kPaper, "\tRead status:0\r\n\tprinter_state=0.\r\n"},
        {"Bexo-1", {{kPaper, "\x10"}}, 32, KAVO_E_PARAM, kPaper, "\tRead status:16\r\n" + failed},
        // No method: nothing is asked.
        {"Gurin-1", {}, 0, KAVO_OK, "", "\tprinter_state=0.\r\n"},
        {"Oxbo-1", {}, 0, KAVO_OK, "", "\tprinter_state=0.\r\n"},
    };
    for (const StatusCase& c : cases) {
        // The inner parentheses matter: they make a std::string first, since two C strings cannot
        // be added.
        SCOPED_TRACE(c.model + (" " + c.lines));
        // A new session for each row, so that neither scripted replies nor sent bytes carry over
        // from the row before.
        PrinterSession session(c.model);
        ASSERT_NE(session.handle, nullptr);
        for (const auto& [request, reply] : c.replies) session.printer.script(request, reply);
        trace_.take();
        // A value that no row expects, so a state of 0 proves that the call wrote the word.
        uint32_t state = 0xDEAD;
        EXPECT_EQ(MolCheckPrinterState(session.handle, &state), c.result);
        EXPECT_EQ(state, c.state);
        // The handle remembers the state of failed queries too: 32 is stored there just as it is
        // returned.
        EXPECT_EQ(session.handle->last_state, c.state);
        const std::string outcome = c.result == KAVO_OK ? "SUCCESS(0)." : "FAIL(" + std::to_string(c.result) + ")!";
        EXPECT_EQ(trace_.take(), "+CheckPrinterState.\r\n" + c.lines + "-CheckPrinterState " + outcome + "\r\n");
        EXPECT_EQ(session.sent(), c.sent);
    }
}

// Replies scripted for the same request are used up in the order they were added. The second call
// must ask again and report 128, not repeat the 0 it found before.
TEST_F(Queries, TheSameQuestionTwiceGetsTwoAnswers)
{
    PrinterSession session("Korvi-1");
    ASSERT_NE(session.handle, nullptr);
    session.printer.script(kEot1, "\x12");
    session.printer.script(kEot1, "\x1A");
    uint32_t state = 0;
    EXPECT_EQ(kavo_printer_check_printer_state(session.handle, &state), KAVO_OK);
    EXPECT_EQ(state, 0u);
    EXPECT_EQ(kavo_printer_check_printer_state(session.handle, &state), KAVO_OK);
    EXPECT_EQ(state, 128u);
    EXPECT_EQ(session.sent(), kEot1 + kEot1);
}

TEST_F(Queries, AFailedStatusStepEndsTheQuery)
{
    // No answer to DLE EOT 1: the other three are never asked.
    PrinterSession session("Jaxo-1", "timeout=200");
    ASSERT_NE(session.handle, nullptr);
    trace_.take();
    uint32_t state = 0;
    EXPECT_EQ(kavo_printer_check_printer_state(session.handle, &state), KAVO_E_IO_READ_TIMEOUT);
    // A failed state query still writes its result word, unlike the drawer and version queries,
    // which leave theirs alone.
    EXPECT_EQ(state, 32u);
    // There is no "get status" line here, in contrast to a refused reply: the query ended before
    // there were four replies to decode.
    EXPECT_EQ(trace_.take(),
              "+CheckPrinterState.\r\n\tCheck printer state fail(ErrorCode=-332)!\r\n\tprinter_state=20.\r\n"
              "-CheckPrinterState FAIL(-332)!\r\n");
    EXPECT_EQ(session.sent(), kEot1);
}

TEST(QueryWaits, StatusDrawerAndVersionWaitAtLeastTheirTime)
{
    PrinterSession session("Jaxo-1", "timeout=1000");
    ASSERT_NE(session.handle, nullptr);
    for (const std::string& request : {kEot1, kEot2, kEot3, kEot4}) session.printer.script(request, "\x12");
    session.printer.script(kDrawer, "\x01");
    session.printer.script(kVersion, "_1.2.3 ");  // no 0 byte: every poll is made

    // Each request is followed by a wait of 100 ms before its reply is read:
    // the call takes at least 400 ms. The gaps between the requests' arrivals
    // are seen at the printer's end, where a request can be taken up a little
    // later than the one before it, hence their few milliseconds of slack.
    uint32_t state = 0;
    // The total is taken around the whole call because the wait after the fourth request shows in
    // no gap between arrivals: three gaps and that last wait make up the 400 ms.
    const Clock::time_point status_asked = Clock::now();
    EXPECT_EQ(kavo_printer_check_printer_state(session.handle, &state), KAVO_OK);
    EXPECT_GE(ms_between(status_asked, Clock::now()), 400);
    Clock::time_point at[4];
    const std::string requests[4] = {kEot1, kEot2, kEot3, kEot4};
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(session.printer.arrival(requests[i], 1, &at[i]));
    // 95 is the 100 ms wait less 5 ms of slack. Only three gaps exist between four requests.
    for (int i = 1; i < 4; ++i) EXPECT_GE(ms_between(at[i - 1], at[i]), 95) << "after DLE EOT " << i;

    // The drawer's wait of 500 ms comes before its request, so it is measured up to the request's
    // arrival rather than to the return of the call.
    const Clock::time_point asked = Clock::now();
    EXPECT_EQ(kavo_printer_get_drawer_state(session.handle, &state), KAVO_OK);
    Clock::time_point drawer;
    ASSERT_TRUE(session.printer.arrival(kDrawer, 1, &drawer));
    EXPECT_GE(ms_between(asked, drawer), 500);

    const Clock::time_point version_asked = Clock::now();
    uint32_t version[3] = {};
    // The reply's text is complete, but without its ending 0 byte the read uses up its polls,
    // counted here at 20 ms each, and reports a timeout.
    EXPECT_EQ(kavo_printer_get_printer_version(session.handle, version, 3), KAVO_E_IO_READ_TIMEOUT);
    EXPECT_GE(ms_between(version_asked, Clock::now()), static_cast<long long>(PORT_READ_POLLS * 20));
}

// ---- The drawer -------------------------------------------------------------------

TEST_F(Queries, DrawerReportsOneOnlyForTheByteOne)
{
    // The whole byte is compared with 1, not its lowest bit: 0x11 and 0x03 have that bit set and
    // still report 0. The s suffix keeps the 0 byte, which a plain literal would take as its end.
    const std::pair<std::string, uint32_t> cases[] = {{"\x01", 1}, {"\x00"s, 0}, {"\x11", 0}, {"\x03", 0}};
    for (const auto& [reply, expected] : cases) {
        // Shown as a number, since the replies are control characters.
        SCOPED_TRACE(static_cast<int>(reply[0]));
        PrinterSession session("Jaxo-1");
        ASSERT_NE(session.handle, nullptr);
        session.printer.script(kDrawer, reply);
        trace_.take();
        uint32_t state = 7;
        EXPECT_EQ(MolGetDrawerState(session.handle, &state), KAVO_OK);
        EXPECT_EQ(state, expected);
        EXPECT_EQ(trace_.take(), "+PrinterGetDrawerState.\r\n-PrinterGetDrawerState SUCCESS(0).\r\n");
        EXPECT_EQ(session.sent(), kDrawer);
    }

    // A label printer has no drawer request.
    PrinterSession label("Gurin-1");
    ASSERT_NE(label.handle, nullptr);
    trace_.take();
    // The 7 must survive: a refused drawer query does not touch the caller's word.
    uint32_t state = 7;
    EXPECT_EQ(kavo_printer_get_drawer_state(label.handle, &state), KAVO_E_MODEL_TYPE);
    EXPECT_EQ(state, 7u);
    EXPECT_EQ(trace_.take(), "+PrinterGetDrawerState.\r\n-PrinterGetDrawerState FAIL(-3)!\r\n");
    EXPECT_EQ(label.sent(), "");
}

// ---- The version ------------------------------------------------------------------

TEST_F(Queries, VersionInBothForms)
{
    PrinterSession escpos("Jaxo-1");
    ASSERT_NE(escpos.handle, nullptr);
    // The 0 byte ends the reply and shows in neither the trace nor the numbers. The leading
    // underscore is required; VersionFailuresEachWithTheirLine has the reply without it.
    escpos.printer.script(kVersion, "_1.20.3 \0"s);
    escpos.printer.script(kVersion, "_4.5.6 \0"s);
    trace_.take();
    uint32_t version[3] = {7, 7, 7};
    EXPECT_EQ(MolGetPrinterVersion(escpos.handle, version, 3), KAVO_OK);
    EXPECT_EQ(std::vector<uint32_t>(version, version + 3), (std::vector<uint32_t>{1, 20, 3}));
    EXPECT_EQ(trace_.take(),
              "+GetPrinterVersion.\r\n\tRead Printer Version(version=_1.20.3 ).\r\n"
              "-GetPrinterVersion SUCCESS(0).\r\n");
    // Room for three words but a count of two: of 4.5.6 only 4 and 5 are stored, and the third
    // word keeps its 7, so the count bounds the writes.
    uint32_t two[3] = {7, 7, 7};
    EXPECT_EQ(kavo_printer_get_printer_version(escpos.handle, two, 2), KAVO_OK);
    EXPECT_EQ(std::vector<uint32_t>(two, two + 3), (std::vector<uint32_t>{4, 5, 7}));
    EXPECT_EQ(escpos.sent(), kVersion + kVersion);

    PrinterSession label("Gurin-1");
    ASSERT_NE(label.handle, nullptr);
    // The label printer answers with raw bytes, one for each number, instead of digits and dots.
    // The trace line carries them unprinted, as they came.
    label.printer.script("ZZZGETVERSION", "\x01\x02\x05\0"s);
    trace_.take();
    EXPECT_EQ(kavo_printer_get_printer_version(label.handle, version, 3), KAVO_OK);
    EXPECT_EQ(std::vector<uint32_t>(version, version + 3), (std::vector<uint32_t>{1, 2, 5}));
    EXPECT_EQ(trace_.take(),
              "+GetPrinterVersion.\r\n\tRead Printer Version(version=\x01\x02\x05).\r\n"
              "-GetPrinterVersion SUCCESS(0).\r\n");
    EXPECT_EQ(label.sent(), "ZZZGETVERSION");
}

TEST_F(Queries, VersionReplyInChunks)
{
    PrinterSession session("Jaxo-1");
    ASSERT_NE(session.handle, nullptr);
    // Only the last piece holds the ending 0 byte, so the read has to go on collecting: after the
    // first piece it would have no more than "_1.".
    session.printer.script(kVersion, {{"_1.", 0}, {"20.", 40}, {"3 \0"s, 40}});
    uint32_t version[3] = {};
    EXPECT_EQ(kavo_printer_get_printer_version(session.handle, version, 3), KAVO_OK);
    EXPECT_EQ(std::vector<uint32_t>(version, version + 3), (std::vector<uint32_t>{1, 20, 3}));
}

TEST_F(Queries, VersionFailuresEachWithTheirLine)
{
    // Three stages at which the query can fail, each with its own line: the read (no ending 0
    // byte), the parsing (a complete reply without its underscore, traced before it is refused)
    // and the request itself (a model that has none, so nothing is sent).
    struct Case {
        const char* model;
        std::string reply;
        int32_t result;
        std::string lines;
        std::string sent;
    } cases[] = {
        {"Jaxo-1", "_1.2.3 ", KAVO_E_IO_READ_TIMEOUT, "*Read Printer Version Error:Read Error(-332).\r\n", kVersion},
        {"Jaxo-1", "1.2.3 \0"s, KAVO_E_BAD_REPLY,
         "\tRead Printer Version(version=1.2.3 ).\r\n*Parse Printer Version Error(-30).\r\n", kVersion},
        {"Gurin-11", "", KAVO_E_MODEL_TYPE, "*Transmit Printer Version Error(-3).\r\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        PrinterSession session(c.model);
        ASSERT_NE(session.handle, nullptr);
        session.printer.script(kVersion, c.reply);
        trace_.take();
        uint32_t version[3] = {7, 7, 7};
        EXPECT_EQ(kavo_printer_get_printer_version(session.handle, version, 3), c.result);
        // Whatever the stage, the version words are written only on success.
        EXPECT_EQ(std::vector<uint32_t>(version, version + 3), (std::vector<uint32_t>{7, 7, 7}));
        EXPECT_EQ(trace_.take(), "+GetPrinterVersion.\r\n" + c.lines + "-GetPrinterVersion FAIL(" +
                                     std::to_string(c.result) + ")!\r\n");
        EXPECT_EQ(session.sent(), c.sent);
    }
}

// ---- Checks and failures through a fake port ------------------------------------

class QueriesOnFake : public Queries {
  protected:
    void SetUp() override
    {
        Queries::SetUp();
        ASSERT_EQ(MolPrinterCreatorA(&handle_, model_), KAVO_OK);
        // The handle merely points into the fixture's fake. port_open is set by hand because no
        // open call is made.
        handle_->port = &fake_.io;
        handle_->port_open = 1;
        trace_.take();
    }
    void TearDown() override
    {
        // Detached before the handle is destroyed: the port belongs to the fixture, and the handle
        // must not be left to deal with it.
        handle_->port = nullptr;
        MolPrinterDestroy(handle_);
        Queries::TearDown();
    }
    // Bytes that an earlier failed write left in the job buffer.
    void leave_in_job(const std::string& bytes)
    {
        // Replaces the buffer's content and length rather than appending. Nothing checks the size
        // here, so the bytes must fit the job buffer.
        std::memcpy(handle_->phelper->data, bytes.data(), bytes.size());
        handle_->phelper->length = static_cast<uint32_t>(bytes.size());
    }
    std::string job() const
    {
        return std::string(reinterpret_cast<const char*>(handle_->phelper->data), handle_->phelper->length);
    }

    // This model's state query is the single request ESC v, so one query is one write.
    const char* model_ = "Bexo-1";
    FakePort fake_;
    PrinterHandle* handle_ = nullptr;
};

// A query adds its request to the job buffer and flushes it. When the flush fails, the buffer must
// be cut back to its earlier length: a request left behind would go out with a later job, and its
// reply would be waiting for some unrelated read.
TEST_F(QueriesOnFake, ARequestWhoseWriteFailedIsTakenBackOut)
{
    fake_.write_result = KAVO_E_IO_WRITE_FAILED;
    leave_in_job("AB");
    uint32_t state = 0;
    EXPECT_EQ(kavo_printer_check_printer_state(handle_, &state), KAVO_E_IO_WRITE_FAILED);
    EXPECT_EQ(state, 32u);
    // Only the query's own bytes are removed; the two that were waiting before it stay.
    EXPECT_EQ(job(), "AB");
    state = 7;
    EXPECT_EQ(kavo_printer_get_drawer_state(handle_, &state), KAVO_E_IO_WRITE_FAILED);
    EXPECT_EQ(state, 7u);
    EXPECT_EQ(job(), "AB");
    uint32_t version[3] = {7, 7, 7};
    EXPECT_EQ(kavo_printer_get_printer_version(handle_, version, 3), KAVO_E_IO_WRITE_FAILED);
    EXPECT_EQ(std::vector<uint32_t>(version, version + 3), (std::vector<uint32_t>{7, 7, 7}));
    EXPECT_EQ(job(), "AB");

    // The next flush sends what was there before, and no question.
    fake_.write_result = KAVO_OK;
    EXPECT_EQ(port_flush(handle_), KAVO_OK);
    EXPECT_EQ(fake_.all_written(), "AB");
}

TEST_F(QueriesOnFake, AReadThatBringsNoByteTimesOut)
{
    // The fake's reads succeed with nothing: a 0 byte left in place must not
    // read as paper present, nor as a closed drawer.
    uint32_t state = 7;
    EXPECT_EQ(kavo_printer_check_printer_state(handle_, &state), KAVO_E_IO_READ_TIMEOUT);
    EXPECT_EQ(state, 32u);
    EXPECT_EQ(handle_->last_state, 32u);
    state = 7;
    EXPECT_EQ(kavo_printer_get_drawer_state(handle_, &state), KAVO_E_IO_READ_TIMEOUT);
    EXPECT_EQ(state, 7u);
    // Both requests did go out, so the timeouts come from the reads and not from the writes.
    EXPECT_EQ(fake_.all_written(), kPaper + kDrawer);
}

TEST_F(QueriesOnFake, NullResultPointersAreRefusedBeforeAnythingIsSent)
{
    // The null pointer is found after the entry line is traced, and the state query still reports
    // its failure state of 20 hexadecimal although it has no word to write it to.
    EXPECT_EQ(kavo_printer_check_printer_state(handle_, nullptr), KAVO_E_PARAM);
    EXPECT_EQ(trace_.take(),
              "+CheckPrinterState.\r\n\tCheck printer state fail(ErrorCode=-1)!\r\n\tprinter_state=20.\r\n"
              "-CheckPrinterState FAIL(-1)!\r\n");
    EXPECT_EQ(kavo_printer_get_drawer_state(handle_, nullptr), KAVO_E_PARAM);
    EXPECT_EQ(trace_.take(), "+PrinterGetDrawerState.\r\n-PrinterGetDrawerState FAIL(-1)!\r\n");
    EXPECT_EQ(kavo_printer_get_printer_version(handle_, nullptr, 3), KAVO_E_PARAM);
    EXPECT_EQ(trace_.take(), "+GetPrinterVersion.\r\n-GetPrinterVersion FAIL(-1)!\r\n");
    EXPECT_TRUE(fake_.writes.empty());
    // Not sent is not enough: a request left in the job buffer would go out with the next flush.
    EXPECT_EQ(handle_->phelper->length, 0u);
}

// What the refusals leave in the caller's words (their lines and the nothing
// sent are the export contract's).
TEST_F(QueriesOnFake, BadHandleAndClosedPortLeaveTheResultWords)
{
    // The fake stays attached, so the refusal rests on this flag and not on a missing port.
    handle_->port_open = 0;
    struct Refusal {
        PrinterHandle* handle;
        int32_t result;
        std::string line;
    };
    for (const Refusal& c : {Refusal{nullptr, KAVO_E_BAD_HANDLE, "*Bad Handle!\r\n"},
                             Refusal{handle_, KAVO_E_IO_NOT_OPEN, "*Oprt Not Open!\r\n"}}) {
        SCOPED_TRACE(c.line);
        uint32_t state = 7;
        EXPECT_EQ(kavo_printer_check_printer_state(c.handle, &state), c.result);
        // A refusal gives 0, not the 32 of a query that failed on its way: the word is cleared
        // even though the handle or port is turned down.
        EXPECT_EQ(state, 0u);
        // The handle and port checks win over the null pointer, which with an open port would give
        // KAVO_E_PARAM. Clearing the word must therefore allow for null.
        EXPECT_EQ(kavo_printer_check_printer_state(c.handle, nullptr), c.result);
        state = 7;
        EXPECT_EQ(kavo_printer_get_drawer_state(c.handle, &state), c.result);
        EXPECT_EQ(state, 7u);
        uint32_t version[3] = {7, 7, 7};
        EXPECT_EQ(kavo_printer_get_printer_version(c.handle, version, 3), c.result);
        EXPECT_EQ(std::vector<uint32_t>(version, version + 3), (std::vector<uint32_t>{7, 7, 7}));
    }
}

// ---- The operations no export reaches --------------------------------------------

TEST(QueryOperations, RequestsAndDecoders)
{
    // These operations work on the helper alone, with no handle or port: requests are appended to
    // its buffer and decoders read bytes passed in.
    PrinterHelper* p = nullptr;
    ASSERT_EQ(phelper_create(&p, 0x1001), KAVO_OK);
    EXPECT_EQ(phelper_set_auto_status_back(p, 0xFF), KAVO_OK);
    EXPECT_EQ(phelper_request_status(p, 1), KAVO_OK);
    EXPECT_EQ(phelper_request_status(p, 3), KAVO_E_PARAM);
    EXPECT_EQ(phelper_request_drawer_status(p), KAVO_OK);
    // Three requests of three bytes each, in the order of the calls. The refused status request 3
    // left nothing between them.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(p->data), p->length), hex_bytes("1D 61 FF 1D 72 01 1D 72 02"));

    StatusFlags flags{};
    const uint8_t automatic[4] = {0x10, 0x00, 0x0F, 0x00};
    EXPECT_EQ(phelper_parse_auto_status(p, automatic, &flags), KAVO_OK);
    // The sum of 2 stands for both flags being raised at once by the 0x0F in the third byte.
    EXPECT_EQ(flags.paper_near_end + flags.paper_end, 2);
    uint8_t bits[6] = {};
    EXPECT_EQ(phelper_parse_status_bits(p, 0x3F, bits), KAVO_OK);
    // The six bytes do not follow the order of their values: even with the six low bits of 0x3F
    // set, the first two are 0 and the rest are 4, 1, 8 and 16.
    EXPECT_EQ(std::vector<uint8_t>(bits, bits + 6), (std::vector<uint8_t>{0, 0, 4, 1, 8, 16}));

    // Replies 1 and 3 by the mask; the first refused reply ends the decoding.
    const uint8_t replies[4] = {0x1A, 0x13, 0x13, 0x7E};
    StatusFlags some{};
    // An empty mask selects no reply and succeeds, even though refusable replies are in the array.
    EXPECT_EQ(phelper_parse_realtime_statuses(p, 0x0, replies, &some), KAVO_OK);
    // 0x9 is binary 1001 and selects replies[0] and replies[3]: 0x1A gives offline and 0x7E paper
    // end. The two 0x13 between them are skipped; the mask 0xF below reaches them and fails.
    EXPECT_EQ(phelper_parse_realtime_statuses(p, 0x9, replies, &some), KAVO_OK);
    EXPECT_EQ(some.offline + some.paper_end, 2);
    EXPECT_EQ(phelper_parse_realtime_statuses(p, 0xF, replies, &some), KAVO_E_PARAM);
    phelper_destroy(p);

    // A label printer has none of these commands.
    ASSERT_EQ(phelper_create(&p, 0x3102), KAVO_OK);
    // The request is refused for the model, the decoder below as a bad parameter, and neither adds
    // to the buffer.
    EXPECT_EQ(phelper_request_status(p, 1), KAVO_E_MODEL_TYPE);
    EXPECT_EQ(phelper_parse_status_bits(p, 0x3F, bits), KAVO_E_PARAM);
    EXPECT_EQ(p->length, 0u);
    phelper_destroy(p);
}

}  // namespace
