// Questions to the printer: status, drawer and version. Unlike the other
// requests, a query sends its request itself: one exchange appends the
// request, sends the job buffer, waits where the question needs it and reads
// the reply, which the query then decodes. The request and decode steps are
// PrinterHelper operations over the encoders and decoders of encoders/status.
#ifndef KAVO_PRINTER_QUERIES_H
#define KAVO_PRINTER_QUERIES_H

#include <cstdint>

#include "encoders/status.h"
#include "printer/frame.h"

// The printer state word: 0, or exactly one of these.
constexpr uint32_t PRINTER_STATE_PAPER_END = 1;
constexpr uint32_t PRINTER_STATE_COVER_OPEN = 2;
constexpr uint32_t PRINTER_STATE_PAPER_NEAR_END = 4;
constexpr uint32_t PRINTER_STATE_QUERY_FAILED = 32;
constexpr uint32_t PRINTER_STATE_OFFLINE = 128;

// Pauses of the queries, in milliseconds.
constexpr uint32_t QUERY_STATUS_WAIT_MS = 100;  // between a status request and its read
constexpr uint32_t QUERY_DRAWER_WAIT_MS = 500;  // between appending the drawer request and sending it

// A reply read up to its 0 byte goes into this many bytes.
constexpr uint32_t QUERY_REPLY_SIZE = 32;

// The pause of the queries. A test seam: only tests and the fuzz target set
// it, to put a pause of their own in place (null puts the platform's sleep
// back); the library itself never does, and the waits themselves are tested
// with the platform's. Safe to call while queries run on other threads.
void query_set_sleep(void (*sleep)(uint32_t ms));
void query_sleep(uint32_t ms);

// Where an exchange stopped.
enum QueryStage : uint8_t { QUERY_REQUEST, QUERY_SEND, QUERY_READ };

// The pauses of one exchange.
struct QueryTiming {
    uint32_t before_send_ms;  // after the request was appended
    uint32_t before_read_ms;  // after the job buffer was sent
};

// One exchange on a checked handle: request(PrinterHelper*) appends the
// request, the job buffer goes out in one write, then read(PrinterHandle*)
// takes the reply. The first failure is returned and *stage says which step
// failed. A failed write takes this exchange's request back out of the job
// buffer (what an earlier failed write left there stays), so that no later
// flush sends a question whose answer the next query would take for its own.
template <typename Request, typename Read>
int32_t printer_exchange(PrinterHandle* handle, QueryTiming timing, Request request, Read read, QueryStage* stage)
{
    PrinterHelper* phelper = handle->phelper;
    JobMark mark(phelper);
    *stage = QUERY_REQUEST;
    int32_t r = request(phelper);
    if (r != KAVO_OK) return r;
    query_sleep(timing.before_send_ms);
    *stage = QUERY_SEND;
    r = port_flush(handle);
    if (r != KAVO_OK) return mark.rollback(r);
    query_sleep(timing.before_read_ms);
    *stage = QUERY_READ;
    return read(handle);
}

// One reply byte. A read that delivers no byte is KAVO_E_IO_READ_TIMEOUT.
int32_t query_read_byte(PrinterHandle* handle, uint8_t* byte);
// A reply up to and including its 0 byte, into QUERY_REPLY_SIZE bytes (zeroed
// first); on success the buffer holds a terminated text. *count: bytes stored.
int32_t query_read_reply(PrinterHandle* handle, uint8_t* reply, uint32_t* count);

// The frame of a query export after its entry line, and of any export whose
// steps send themselves (the two QR codes): the handle and port checks (a
// failure is traced and returned with no result line), then
// op(PrinterHelper*), which sends and reads itself, then the result line.
template <typename Op>
int32_t printer_run_query(PrinterHandle* handle, const char* trace_name, Op op)
{
    int32_t r = printer_check_ready(handle);
    if (r != KAVO_OK) return r;
    r = op(handle->phelper);
    trace_result(trace_name, r);
    return r;
}

// The printer state by the method that the model's class names (EOT4, then
// EOT1, then PAPER); a model without one sends nothing and gives state 0.
// The handle has been checked.
int32_t printer_query_status(PrinterHandle* handle, uint32_t* state);

// Requests.
int32_t phelper_request_version(PrinterHelper* phelper);
int32_t phelper_request_realtime_status(PrinterHelper* phelper, uint8_t n);
int32_t phelper_request_paper_status(PrinterHelper* phelper);
int32_t phelper_set_auto_status_back(PrinterHelper* phelper, uint8_t n);
int32_t phelper_request_status(PrinterHelper* phelper, uint8_t n);
// GS r 2.
int32_t phelper_request_drawer_status(PrinterHelper* phelper);

// Decoders of the replies.
int32_t phelper_parse_version(PrinterHelper* phelper, uint8_t* reply, uint32_t* version, int32_t count);
int32_t phelper_parse_realtime_status(PrinterHelper* phelper, uint8_t n, uint8_t reply, StatusFlags* flags);
// replies[0..3] as DLE EOT 1 to 4, for the mask bits 0x1 to 0x8 in order;
// the first failure ends it. Mask 0 gives KAVO_OK.
int32_t phelper_parse_realtime_statuses(PrinterHelper* phelper, uint8_t mask, const uint8_t replies[4],
                                        StatusFlags* flags);
int32_t phelper_parse_status(PrinterHelper* phelper, uint8_t n, uint8_t reply, StatusFlags* flags);
int32_t phelper_parse_auto_status(PrinterHelper* phelper, const uint8_t reply[4], StatusFlags* flags);
int32_t phelper_parse_status_bits(PrinterHelper* phelper, uint8_t reply, uint8_t flags[6]);

#endif  // KAVO_PRINTER_QUERIES_H
