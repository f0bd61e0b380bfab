// The UTF-16 forms of the exports that take text. They write no entry or
// result line of their own: they check the handle and the port, convert the
// text into an ANSI copy and call their ANSI export with it, which traces,
// checks again and runs the frame. A conversion that fails is traced with the
// export's error line "*<error name> Error(code,reason)!" and returned.
#ifndef KAVO_PRINTER_EXPORTS_WIDE_H
#define KAVO_PRINTER_EXPORTS_WIDE_H

#include <cstdint>

#include "kavo_printer.h"
#include "platform/alloc.h"
#include "printer/handle.h"

// The ANSI copy of a UTF-16 text: a zero-filled block of 2n + 2 bytes for n
// code units, of which the conversion may fill 2n + 1, so that the copy always
// ends with a 0. On success *copy is the block (free it with kavo_free);
// otherwise *copy is null, the error line has been written and the result is
// KAVO_E_NO_MEMORY (the block cannot be had, or 2n + 2 is beyond what the
// conversion can address; the line carries the thread's last system error),
// or the conversion's code (KAVO_E_BUFFER, or a positive system code such as
// 87 for an empty text; the line is followed by a dump of the UTF-16 text
// with its terminator).
int32_t printer_wide_copy(const kavo_wchar* text, const char* error_name, char** copy);

// The conversion steps of a UTF-16 export: the checks, the copy, then
// ansi_export(copy) with the export's other arguments bound by the caller.
// A null text is passed on for the ANSI export to refuse.
template <typename AnsiExport>
int32_t printer_run_wide(PrinterHandle* handle, const kavo_wchar* text, const char* error_name, AnsiExport ansi_export)
{
    int32_t r = printer_check_ready(handle);
    if (r != KAVO_OK) return r;
    if (text == nullptr) return ansi_export(nullptr);
    char* copy = nullptr;
    r = printer_wide_copy(text, error_name, &copy);
    if (r == KAVO_OK) r = ansi_export(static_cast<const char*>(copy));
    kavo_free(copy);
    return r;
}

#endif  // KAVO_PRINTER_EXPORTS_WIDE_H
