// The two frames that every request goes through.
//
// The operation frame: a PrinterHelper operation makes room in the job buffer
// (a growable buffer with fewer than PHELPER_FRAME_RESERVE free bytes grows),
// passes the page-mode gate where its command needs page mode, and appends
// through an encoder. Operations that append several commands hold a JobMark
// and roll back to it on failure, so no half request is left for the next
// flush.
//
// The export frame: a detailed export writes its entry line, then
// printer_run checks the handle and the port, runs the export's one
// operation on the handle's PrinterHelper, flushes the job buffer on success
// and writes the result line.
#ifndef KAVO_PRINTER_FRAME_H
#define KAVO_PRINTER_FRAME_H

#include <cstdint>

#include "kavo_printer.h"
#include "printer/handle.h"
#include "printer/phelper.h"
#include "printer/port_io.h"
#include "printer/trace.h"

// ---- Operation frame ----------------------------------------------------------

// Free bytes that an operation makes sure of before it appends.
constexpr uint32_t PHELPER_FRAME_RESERVE = 32;

// The room rule: a growable job buffer with fewer than PHELPER_FRAME_RESERVE
// free bytes grows (by that need, raised to the growth step). A caller's
// buffer is left to the encoders' room checks. KAVO_E_NO_MEMORY when the
// buffer cannot grow.
int32_t phelper_frame_reserve(PrinterHelper* phelper);

// The page-mode gate: KAVO_E_NOT_SUPPORTED when the model has no page mode,
// or when there is no ModelInfo to say that it has one.
int32_t phelper_page_mode_gate(const PrinterHelper* phelper);

// One encoder call on the job buffer: encoder(printer_class, args...,
// data, capacity, &length).
template <typename Encoder, typename... Args>
int32_t phelper_encode(PrinterHelper* phelper, Encoder encoder, Args... args)
{
    return encoder(phelper->printer_class, args..., phelper->data, phelper->capacity, &phelper->length);
}

// A single-command operation: the reserve, then one encoder call.
template <typename Encoder, typename... Args>
int32_t phelper_frame_encode(PrinterHelper* phelper, Encoder encoder, Args... args)
{
    const int32_t r = phelper_frame_reserve(phelper);
    return r != KAVO_OK ? r : phelper_encode(phelper, encoder, args...);
}

// A page-mode command: the gate (before any growth), then the frame.
template <typename Encoder, typename... Args>
int32_t phelper_gated_encode(PrinterHelper* phelper, Encoder encoder, Args... args)
{
    const int32_t r = phelper_page_mode_gate(phelper);
    return r != KAVO_OK ? r : phelper_frame_encode(phelper, encoder, args...);
}

// Makes room for a whole command of `size` bytes in a growable job buffer, so
// that a long data command fits however much of the buffer is in use. A size
// that no 32-bit buffer can hold is left to the encoder to refuse; a caller's
// buffer is left as it is. KAVO_E_NO_MEMORY when the buffer cannot grow.
int32_t phelper_reserve_command(PrinterHelper* phelper, uint64_t size);

// Runs the steps in order until one fails; returns that failure, or KAVO_OK
// when every step succeeded. Each step is a callable returning a result code.
template <typename... Steps>
int32_t phelper_run_steps(Steps... steps)
{
    int32_t r = KAVO_OK;
    ((r = r == KAVO_OK ? steps() : r), ...);
    return r;
}

// The rollback mark of an operation that appends several commands: made
// before the first append, it remembers the job buffer's length.
class JobMark {
  public:
    explicit JobMark(PrinterHelper* phelper) : phelper_(phelper), mark_(phelper->length) {}

    // Zeroes the bytes appended since the mark, sets the length back to it
    // and returns `code`. The capacity stays as it has grown.
    int32_t rollback(int32_t code);
    // `code` unchanged; rolled back first when it is a failure.
    int32_t settle(int32_t code) { return code == KAVO_OK ? code : rollback(code); }
    uint32_t mark() const { return mark_; }

  private:
    PrinterHelper* phelper_;
    uint32_t mark_;
};

// ---- Export frame -------------------------------------------------------------

// Everything of a detailed export after its entry line. A bad handle or a
// closed port is traced ("*Bad Handle!", "*Oprt Not Open!") and returned at
// once, with no result line and without running `op`. Otherwise
// r = op(PrinterHelper*); on success the job buffer is flushed in one write
// (a failed write keeps its bytes for the next flush) and r is the flush's
// result; then "-name SUCCESS(0)." or "-name FAIL(r)!" is written and r
// returned.
template <typename Op>
int32_t printer_run(PrinterHandle* handle, const char* trace_name, Op op)
{
    int32_t r = printer_check_ready(handle);
    if (r != KAVO_OK) return r;
    r = op(handle->phelper);
    if (r == KAVO_OK) r = port_flush(handle);
    trace_result(trace_name, r);
    return r;
}

// printer_run over one operation called with the export's arguments:
// operation(phelper, args...). Where the operation takes a byte, only the low
// 8 bits of a 32-bit argument reach it; the entry line has traced it whole.
template <typename Operation, typename... Args>
int32_t printer_run_operation(PrinterHandle* handle, const char* trace_name, Operation operation, Args... args)
{
    return printer_run(handle, trace_name, [&](PrinterHelper* phelper) { return operation(phelper, args...); });
}

// printer_run_operation whose failing operation is also traced, right after
// it and before the result line, as "<failure><code>!" (`failure` is the
// line's text up to the code, such as "\tPrintImage Fail:"). A failed flush
// writes no such line.
template <typename Operation, typename... Args>
int32_t printer_run_reporting(PrinterHandle* handle, const char* trace_name, const char* failure, Operation operation,
                              Args... args)
{
    return printer_run(handle, trace_name, [&](PrinterHelper* phelper) {
        const int32_t r = operation(phelper, args...);
        if (r != KAVO_OK) trace_line("%s%d!\r\n", failure, static_cast<int>(r));
        return r;
    });
}

// A whole export without arguments: its entry line "+<trace name>.", then the
// frame around the operation.
template <typename Operation>
int32_t printer_export_plain(PrinterHandle* handle, const char* trace_name, Operation operation)
{
    trace_line("+%s.\r\n", trace_name);
    return printer_run_operation(handle, trace_name, operation);
}

#endif  // KAVO_PRINTER_FRAME_H
