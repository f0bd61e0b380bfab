// What every detailed export must do, checked once for all of them: the
// export frame (entry line, handle check, port check, one operation, one
// flush, result line).
//
// An export is one Row: the call with its arguments bound, the lines it
// writes before its checks, the lines of a successful call before its result
// line, the trace name of that line and the bytes the printer receives. A
// table of rows runs through
//   expect_contract(row)       on a handle whose port is a FakePort: a bad
//                              handle and a closed port are traced and refused
//                              with nothing sent and the job buffer untouched;
//                              a success is one write of exactly the request;
//                              a failed write keeps the request for the next
//                              flush; the trace log changes nothing;
//   expect_on_the_wire(rows)   through the test printer on a real TCP port;
//   expect_refused(row)        for a call whose operation fails: the FAIL
//                              line, nothing sent, the job buffer as before.
// A query (and a request made of queries and exports) sends its own requests
// and reads the answers: its row lists its exchanges, each write with the
// printer's answer to it, which the fake and the test printer give back; a
// failed write takes its request back out of the job buffer (what waited
// there before stays and goes out ahead of the next request) instead of
// keeping it.
// Adding an export is adding its row to a table.
#ifndef KAVO_TESTS_EXPORT_CONTRACT_H
#define KAVO_TESTS_EXPORT_CONTRACT_H

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "bytes.h"
#include "fake_port.h"
#include "kavo_printer.h"
#include "printer/handle.h"
#include "printer/ops.h"
#include "printer/phelper.h"
#include "printer_double/printer_double.h"
#include "trace_capture.h"

namespace export_contract {

using Call = std::function<int32_t(PrinterHandle*)>;
using Prepare = std::function<void(PrinterHelper*)>;

// One write of a request that sends itself, and the printer's answer to it
// ("" for none).
struct Exchange {
    std::string request;
    std::string reply;
};

struct Row {
    std::string label;  // the call as written, for failure messages
    Call call;
    std::string entry;       // lines written before the handle check ("" for a UTF-16 form)
    std::string body;        // lines of a call that passes the checks, before its result line
    std::string trace_name;  // the name in the result line
    std::string bytes;       // what the printer receives from a successful call
    Prepare prepare;         // state the call needs in the handle's PrinterHelper, or empty
    std::string model = "Jaxo-1";
    int32_t result = KAVO_OK;  // what the operation gives (expect_refused)
    // A request that sends itself: its writes in order, with the answers (none
    // for a row whose request waits for one flush), and its lines before the
    // result line when its first write fails.
    std::vector<Exchange> exchanges;
    std::string failed_body;

    bool sends_itself() const { return !exchanges.empty(); }
    std::vector<std::string> writes() const
    {
        if (!sends_itself()) return {bytes};
        std::vector<std::string> all;
        for (const Exchange& e : exchanges) all.push_back(e.request);
        return all;
    }
};

// Bytes written as hex text: "1B 40".
inline std::string bytes(const std::string& hex_text)
{
    const test_bytes::Bytes b = test_bytes::hex(hex_text);
    return std::string(b.begin(), b.end());
}

// A row of an export whose entry line opens its trace.
inline Row row(std::string label, Call call, std::string entry, std::string trace_name, std::string sent,
               Prepare prepare = nullptr)
{
    Row r;
    r.label = std::move(label);
    r.call = std::move(call);
    r.entry = entry;
    r.body = std::move(entry);
    r.trace_name = std::move(trace_name);
    r.bytes = std::move(sent);
    r.prepare = std::move(prepare);
    return r;
}

// A row of an export that sends its own requests: `lines` after the entry
// line on success, `failed_lines` when its first write fails; bytes are its
// writes one after the other.
inline Row query_row(std::string label, Call call, std::string entry, std::string lines, std::string trace_name,
                     std::vector<Exchange> exchanges, std::string failed_lines)
{
    Row r = row(std::move(label), std::move(call), entry, std::move(trace_name), "");
    r.body += lines;
    r.failed_body = std::move(entry) + failed_lines;
    for (const Exchange& e : exchanges) r.bytes += e.request;
    r.exchanges = std::move(exchanges);
    return r;
}

// The same request through another export that adds nothing of its own (a
// member of the simple family).
inline Row same_as(const Row& target, std::string label, Call call)
{
    Row r = target;
    r.label = std::move(label);
    r.call = std::move(call);
    return r;
}

// The same request through a UTF-16 form: no entry line of its own before
// the checks, then everything that its ANSI export writes.
inline Row wide_form(const Row& target, std::string label, Call call)
{
    Row r = same_as(target, std::move(label), std::move(call));
    r.entry.clear();
    return r;
}

// The row on a handle of another model.
inline Row on_model(std::string model, Row r)
{
    r.model = std::move(model);
    return r;
}

// A prepare step: the handle has put the printer into page mode.
inline void in_page_mode(PrinterHelper* p) { p->in_page_mode = 1; }

// "-name SUCCESS(0).\r\n" or "-name FAIL(r)!\r\n".
inline std::string result_line(const std::string& name, int32_t r)
{
    return "-" + name + (r == KAVO_OK ? " SUCCESS(0).\r\n" : " FAIL(" + std::to_string(r) + ")!\r\n");
}

// A live handle of `model` whose port is a FakePort.
struct FakePrinter {
    explicit FakePrinter(const std::string& model)
    {
        EXPECT_EQ(MolPrinterCreatorA(&handle, model.c_str()), KAVO_OK) << model;
        if (handle == nullptr) return;
        handle->port = &fake.io;
        handle->port_open = 1;
    }
    ~FakePrinter()
    {
        if (handle == nullptr) return;
        handle->port = nullptr;  // the fake is not the port library's to destroy
        MolPrinterDestroy(handle);
    }
    FakePrinter(const FakePrinter&) = delete;
    FakePrinter& operator=(const FakePrinter&) = delete;

    // What waits in the job buffer.
    std::string job() const
    {
        const PrinterHelper* p = handle->phelper;
        return std::string(reinterpret_cast<const char*>(p->data), p->length);
    }
    // Runs the row's call after its preparation, with the row's answers for
    // its reads.
    int32_t run(const Row& r)
    {
        if (r.prepare) r.prepare(handle->phelper);
        fake.chunks.clear();
        for (const Exchange& e : r.exchanges) {
            if (!e.reply.empty()) fake.chunks.push_back(e.reply);
        }
        fake.next = 0;
        return r.call(handle);
    }

    FakePort fake;
    PrinterHandle* handle = nullptr;
};

// Bytes of an earlier request that wait in the job buffer.
const char kQueued[] = "\x01\x02";

inline void queue_earlier_request(PrinterHelper* p)
{
    ASSERT_EQ(phelper_append_bytes(p, reinterpret_cast<const uint8_t*>(kQueued), 0, 2), KAVO_OK);
}

// A bad handle and a closed port: traced, refused before the operation runs,
// nothing sent, the job buffer untouched.
inline void expect_checks(const Row& r, FakePrinter& printer, TraceCapture& trace)
{
    PrinterHandle* h = printer.handle;
    queue_earlier_request(h->phelper);
    trace.take();

    EXPECT_EQ(r.call(nullptr), KAVO_E_BAD_HANDLE);
    EXPECT_EQ(trace.take(), r.entry + "*Bad Handle!\r\n") << "null handle";

    h->tag = PRINTER_HANDLE_TAG + 1;
    EXPECT_EQ(r.call(h), KAVO_E_BAD_HANDLE);
    h->tag = PRINTER_HANDLE_TAG;
    EXPECT_EQ(trace.take(), r.entry + "*Bad Handle!\r\n") << "wrong tag";

    h->port_open = 0;
    EXPECT_EQ(r.call(h), KAVO_E_IO_NOT_OPEN);
    h->port_open = 1;
    EXPECT_EQ(trace.take(), r.entry + "*Oprt Not Open!\r\n");

    EXPECT_TRUE(printer.fake.writes.empty());
    EXPECT_EQ(printer.job(), std::string(kQueued, 2));
    phelper_job_clear(h->phelper);
}

// Runs then(printer, trace) on a fresh handle of the row's model once the
// checks have passed, with the trace taken up to there.
template <typename Then>
void after_the_checks(const Row& r, Then then)
{
    TraceCapture trace;
    FakePrinter printer(r.model);
    ASSERT_NE(printer.handle, nullptr);
    expect_checks(r, printer, trace);
    then(printer, trace);
}

// A request that sends itself and whose first write fails: the request is
// taken back out, the bytes that waited before it stay, and they go out
// ahead of its first write the next time.
inline void expect_failed_write_taken_back(const Row& r, FakePrinter& printer, TraceCapture& trace)
{
    queue_earlier_request(printer.handle->phelper);
    printer.fake.writes.clear();
    trace.take();
    printer.fake.write_result = KAVO_E_IO_WRITE_FAILED;
    EXPECT_EQ(printer.run(r), KAVO_E_IO_WRITE_FAILED);
    EXPECT_EQ(trace.take(), r.failed_body + result_line(r.trace_name, KAVO_E_IO_WRITE_FAILED));
    EXPECT_EQ(printer.job(), std::string(kQueued, 2));
    printer.fake.write_result = KAVO_OK;
    EXPECT_EQ(printer.run(r), KAVO_OK);
    std::vector<std::string> writes = r.writes();
    writes[0] = std::string(kQueued, 2) + writes[0];
    EXPECT_EQ(printer.fake.writes, writes);
}

inline void expect_contract(const Row& r)
{
    SCOPED_TRACE(r.label);
    after_the_checks(r, [&](FakePrinter& printer, TraceCapture& trace) {
        // One write of exactly the request (a request that sends itself:
        // exactly its writes); the job buffer is empty after it.
        EXPECT_EQ(printer.run(r), KAVO_OK);
        EXPECT_EQ(trace.take(), r.body + result_line(r.trace_name, KAVO_OK));
        EXPECT_EQ(printer.fake.writes, r.writes());
        EXPECT_EQ(printer.job(), "");
        if (r.sends_itself()) return expect_failed_write_taken_back(r, printer, trace);

        // A failed write keeps every byte; they go out ahead of the next
        // request, in the same single write.
        printer.fake.write_result = KAVO_E_IO_WRITE_FAILED;
        EXPECT_EQ(printer.run(r), KAVO_E_IO_WRITE_FAILED);
        EXPECT_EQ(trace.take(), r.body + result_line(r.trace_name, KAVO_E_IO_WRITE_FAILED));
        EXPECT_EQ(printer.job(), r.bytes);
        printer.fake.write_result = KAVO_OK;
        EXPECT_EQ(printer.run(r), KAVO_OK);
        EXPECT_EQ(printer.fake.writes, (std::vector<std::string>{r.bytes, r.bytes + r.bytes}));
    });
    // With the trace log closed: the same result and the same bytes.
    FakePrinter quiet(r.model);
    ASSERT_NE(quiet.handle, nullptr);
    EXPECT_EQ(quiet.run(r), KAVO_OK) << "trace log closed";
    EXPECT_EQ(quiet.fake.writes, r.writes()) << "trace log closed";
}

// A call whose operation fails with r.result: the checks still come first;
// then the FAIL line, no write, and the job buffer holds what it held.
inline void expect_refused(const Row& r)
{
    SCOPED_TRACE(r.label);
    after_the_checks(r, [&](FakePrinter& printer, TraceCapture& trace) {
        queue_earlier_request(printer.handle->phelper);
        trace.take();
        EXPECT_EQ(printer.run(r), r.result);
        EXPECT_EQ(trace.take(), r.body + result_line(r.trace_name, r.result));
        EXPECT_TRUE(printer.fake.writes.empty());
        EXPECT_EQ(printer.job(), std::string(kQueued, 2));
    });
}

// Every row through the test printer: a handle of the row's model opened on
// a TCP port, the call, its trace and exactly its bytes on the wire; then,
// with a bad handle and after the port is closed, the refusals with their
// lines and nothing more on the wire. The printer answers each row's
// exchanges (rows of one table that write the same request give it the same
// answer).
inline void expect_on_the_wire(const std::vector<Row>& rows)
{
    TraceCapture trace;
    PrinterDouble printer;
    const uint16_t port = printer.start_tcp();
    ASSERT_NE(port, 0);
    const std::string settings = "socket://127.0.0.1:" + std::to_string(port) + "?timeout=2000";
    std::string sent;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.label);
        for (const Exchange& e : r.exchanges) {
            if (!e.reply.empty()) printer.script(e.request, e.reply);
        }
        PrinterHandle* h = nullptr;
        ASSERT_EQ(MolPrinterCreatorA(&h, r.model.c_str()), KAVO_OK);
        ASSERT_EQ(MolPortOpenA(h, settings.c_str()), KAVO_OK);
        if (r.prepare) r.prepare(h->phelper);
        trace.take();

        EXPECT_EQ(r.call(h), KAVO_OK);
        EXPECT_EQ(trace.take(), r.body + result_line(r.trace_name, KAVO_OK));
        const size_t before = sent.size();
        sent += r.bytes;
        EXPECT_TRUE(printer.wait_for_bytes(sent.size(), 3000));
        EXPECT_EQ(printer.received().substr(before), r.bytes);

        EXPECT_EQ(r.call(nullptr), KAVO_E_BAD_HANDLE);
        EXPECT_EQ(trace.take(), r.entry + "*Bad Handle!\r\n");
        ASSERT_EQ(MolPortClose(h), KAVO_OK);
        trace.take();
        EXPECT_EQ(r.call(h), KAVO_E_IO_NOT_OPEN);
        EXPECT_EQ(trace.take(), r.entry + "*Oprt Not Open!\r\n");
        EXPECT_EQ(MolPrinterDestroy(h), KAVO_OK);
    }
    EXPECT_EQ(printer.received(), sent);
}

}  // namespace export_contract

#endif  // KAVO_TESTS_EXPORT_CONTRACT_H
