// The status, drawer and version exports. Each checks the handle and its
// port, asks its question through one exchange and decodes the answer.
#include "kavo_printer.h"
#include "printer/queries.h"

// The out value is written at up to two points: zeroed on entry, then overwritten with the status
// word once the query body has run. A caller therefore gets a defined value on failure too, but
// must look at the return code to tell a real status from the failure word.
extern "C" KAVO_API int32_t KAVO_CALL kavo_printer_check_printer_state(PrinterHandle* handle, uint32_t* state)
{
    // Cleared before the handle is checked, so a call that ends before the lambda runs leaves 0
    // here and not the caller's old value.
    if (state != nullptr) *state = 0;
    trace_line("+CheckPrinterState.\r\n");
    return printer_run_query(handle, "CheckPrinterState", [&](PrinterHelper*) {
        uint32_t word = 0;
        // A null state sends nothing to the printer, yet it takes the same failure path as a
        // failed query, so the trace lines and last_state are still brought up to date.
        const int32_t r = state == nullptr ? static_cast<int32_t>(KAVO_E_PARAM) : printer_query_status(handle, &word);
        if (r != KAVO_OK) {
            trace_line("\tCheck printer state fail(ErrorCode=%d)!\r\n", static_cast<int>(r));
            // A failed query reports only that it failed, never a condition with it.
            word = PRINTER_STATE_QUERY_FAILED;
        }
        // The handle keeps just the low byte: a word of 0x112 is stored as 0x12. After a failure
        // it holds the low byte of PRINTER_STATE_QUERY_FAILED. The handle is dereferenced here
        // without a test, so this must stay inside the lambda, after the frame's check.
        handle->last_state = static_cast<uint8_t>(word & 0xFF);
        trace_line("\tprinter_state=%x.\r\n", static_cast<unsigned>(word));
        if (state != nullptr) *state = word;
        return r;
    });
}

// Here *state is written on success alone. After an error the caller's variable keeps its old
// value, unlike in kavo_printer_check_printer_state, which clears it first.
extern "C" KAVO_API int32_t KAVO_CALL kavo_printer_get_drawer_state(PrinterHandle* handle, uint32_t* state)
{
    trace_line("+PrinterGetDrawerState.\r\n");
    return printer_run_query(handle, "PrinterGetDrawerState", [&](PrinterHelper*) {
        if (state == nullptr) return static_cast<int32_t>(KAVO_E_PARAM);
        uint8_t reply = 0;
        // printer_exchange wants a place to report its stage; this export returns the code alone
        // and does not look at it.
        QueryStage stage;
        const int32_t r = printer_exchange(
            handle, QueryTiming{QUERY_DRAWER_WAIT_MS, 0}, phelper_request_drawer_status,
            [&](PrinterHandle* h) { return query_read_byte(h, &reply); }, &stage);
        // Exactly 1 counts as 1 and every other byte as 0, so a reply of 3 gives 0.
        if (r == KAVO_OK) *state = reply == 1 ? 1 : 0;
        return r;
    });
}

extern "C" KAVO_API int32_t KAVO_CALL kavo_printer_get_printer_version(PrinterHandle* handle, uint32_t* version,
                                                                       int32_t count)
{
    trace_line("+GetPrinterVersion.\r\n");
    return printer_run_query(handle, "GetPrinterVersion", [&](PrinterHelper* phelper) {
        // Tested before the exchange, so a null version costs no traffic on the port.
        if (version == nullptr) return static_cast<int32_t>(KAVO_E_PARAM);
        uint8_t readbuf[QUERY_REPLY_SIZE];
        uint32_t readednum = 0;
        QueryStage stage;
        int32_t r = printer_exchange(
            handle, QueryTiming{0, 0}, phelper_request_version,
            [&](PrinterHandle* h) { return query_read_reply(h, readbuf, &readednum); }, &stage);
        // The stage filled in by the exchange picks the trace line, which shows whether building
        // the request, sending it or reading the answer failed. The code goes back to the caller
        // unchanged whichever it was.
        if (r != KAVO_OK) {
            const int code = static_cast<int>(r);
            if (stage == QUERY_REQUEST) trace_line("*Transmit Printer Version Error(%d).\r\n", code);
            if (stage == QUERY_SEND) trace_line("*Transmit Printer Version Error:Writer Error(%d).\r\n", code);
            if (stage == QUERY_READ) trace_line("*Read Printer Version Error:Read Error(%d).\r\n", code);
            return r;
        }
        trace_line("\tRead Printer Version(version=%s).\r\n", reinterpret_cast<const char*>(readbuf));
        // The reply is decoded only after a complete exchange, and a parse error is returned like
        // a port error. The caller's count is handed on untested, so its limits are for
        // phelper_parse_version to judge.
        r = phelper_parse_version(phelper, readbuf, version, count);
        if (r != KAVO_OK) trace_line("*Parse Printer Version Error(%d).\r\n", static_cast<int>(r));
        return r;
    });
}
