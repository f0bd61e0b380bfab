/*
 * Moves bytes between a printer handle and its port through the port's own write, read and
 * poll_read functions. Composed commands leave by the flush, which empties the job buffer only
 * after a successful write, while raw writes and direct I/O go past that buffer and leave pending
 * commands in it. Replies come back either in a single read or by polling until a marker byte
 * turns up.
 */
#include "printer/port_io.h"

#include "platform/alloc.h"
#include "platform/platform.h"
#include "printer/phelper.h"
#include "printer/trace.h"

int32_t port_flush(PrinterHandle* handle)
{
    PrinterHelper* helper = handle->phelper;
    uint32_t written = 0;
    const int32_t r = handle->port->write(handle->port, helper->data, 0, helper->length, &written);
    if (r == KAVO_OK) helper->length = 0;
    return r;
}

int32_t port_write(PrinterHandle* handle, const uint8_t* data, uint32_t n)
{
    if (data == nullptr && n != 0) return KAVO_E_PARAM;
    uint32_t written = 0;
    return handle->port->write(handle->port, data, 0, n, &written);
}

int32_t port_read(PrinterHandle* handle, uint8_t* buffer, uint32_t n, uint32_t* count)
{
    if (count == nullptr || (buffer == nullptr && n != 0)) return KAVO_E_PARAM;
    *count = 0;
    return handle->port->read(handle->port, buffer, 0, n, count);
}

int32_t port_read_bytes(PrinterHandle* handle, uint8_t* buffer, uint32_t n)
{
    if (buffer == nullptr && n != 0) return KAVO_E_PARAM;
    uint32_t received = 0;
    return handle->port->read(handle->port, buffer, 0, n, &received);
}

int32_t port_read_lenient(PrinterHandle* handle, uint8_t* buffer, uint32_t n, uint32_t* count)
{
    // Only the time-out is turned into success, so a caller must look at *count to learn whether
    // anything arrived.
    const int32_t r = port_read(handle, buffer, n, count);
    return r == KAVO_E_IO_READ_TIMEOUT ? KAVO_OK : r;
}

int32_t port_read_until(PrinterHandle* handle, uint8_t* buffer, uint32_t begin, uint32_t end, uint8_t begin_byte,
                        uint8_t end_byte, uint32_t* count)
{
    if (count == nullptr || end < begin || (buffer == nullptr && end != begin)) return KAVO_E_PARAM;
    const uint32_t span = end - begin;
    auto* scratch = static_cast<uint8_t*>(kavo_alloc(span));
    if (scratch == nullptr) return KAVO_E_NO_MEMORY;

    // These three live outside the poll loop, so a reply split over several polls is joined. With
    // begin_byte 0x5F and end_byte 0, the bytes 5F 41 then 42 00 store 41 42 00 and give a count
    // of 3.
    uint32_t stored = 0;
    bool collecting = begin_byte == 0;
    bool found = false;
    int32_t r = KAVO_OK;
    for (uint32_t poll = 0; poll < PORT_READ_POLLS && !found; ++poll) {
        uint32_t received = 0;
        r = handle->port->poll_read(handle->port, scratch, 0, span, &received);
        if (r != KAVO_OK) break;
        if (received > span) received = span;  // never trust a count past the scratch buffer
        for (uint32_t i = 0; i < received && stored < span && !found; ++i) {
            const uint8_t byte = scratch[i];
            if (!collecting) {
                // The continue also skips the begin byte itself, so storing starts with the byte
                // after it.
                collecting = byte == begin_byte;
                continue;
            }
            buffer[begin + stored++] = byte;
            // Tested after storing, so the end byte is part of the reply and of the count. Bytes
            // that follow it in the same poll are dropped.
            found = byte == end_byte;
        }
        if (!found) platform_sleep_ms(PORT_READ_POLL_INTERVAL_MS);
    }
    *count = stored;
    kavo_free(scratch);
    if (found) return KAVO_OK;
    // When the polls run out r is still KAVO_OK, hence the explicit time-out; a port error that
    // broke the loop is passed on. In both cases *count tells how much was stored.
    return r != KAVO_OK ? r : KAVO_E_IO_READ_TIMEOUT;
}

extern "C" KAVO_API int32_t KAVO_CALL kavo_printer_directio(PrinterHandle* handle, const uint8_t* wbuf, uint32_t wlen,
                                                            uint8_t* rbuf, uint32_t rlen, uint32_t* readnum)
{
    trace_line("+PrinterDirectIO(writenum=%d).\r\n", static_cast<int>(wlen));
    // With nothing to transfer the handle is not even checked.
    if (wlen == 0 && rlen == 0) return KAVO_OK;
    int32_t r = printer_check_ready(handle);
    if (r != KAVO_OK) return r;
    if (wlen > 0) r = port_write(handle, wbuf, wlen);
    if (r == KAVO_OK && rlen > 0) {
        // port_read refuses a null readnum, which is why it can be dereferenced after success; a
        // call that only writes may pass null.
        r = port_read(handle, rbuf, rlen, readnum);
        // "readednum": the system's own spelling, not to be corrected.
        if (r == KAVO_OK) trace_line("\tprinter_directio(readednum=%d).\r\n", static_cast<int>(*readnum));
    }
    if (r != KAVO_OK) trace_line("\tPrinterDirectIO Fail(%d)!\r\n", static_cast<int>(r));
    trace_result("PrinterDirectIO", r);
    return r;
}
