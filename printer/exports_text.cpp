// The text exports: print text with alignment, attributes and size, raw text,
// and their UTF-16 forms, which convert to the ANSI code page and call these.
#include <cstdint>
#include <cstring>

#include "kavo_printer.h"
#include "printer/exports_wide.h"
#include "printer/frame.h"
#include "printer/ops.h"

namespace {

// The error-line name of the UTF-16 text exports: "*PrintText Error(...)!".
const char kWideErrorName[] = "PrintText";

// The length of an ANSI text for the operations, which count in 32 bits: a
// null text is KAVO_E_PARAM, a longer one memory that cannot be had.
int32_t text_length(const char* text, uint32_t* len)
{
    if (text == nullptr) return KAVO_E_PARAM;
    const size_t n = std::strlen(text);
    if (n > UINT32_MAX) return KAVO_E_NO_MEMORY;
    *len = static_cast<uint32_t>(n);
    return KAVO_OK;
}

}  // namespace

extern "C" {

KAVO_API int32_t KAVO_CALL kavo_printer_print_text(PrinterHandle* handle, const char* text, int32_t alignment,
                                                   int32_t attribute, int32_t textsize)
{
    trace_line("+PrinterPrintText(data=%s,alignment=%d,attribute=%d,textsize=%d).\r\n", trace_text(text), alignment,
               attribute, textsize);
    return printer_run(handle, "PrinterPrintText", [=](PrinterHelper* phelper) -> int32_t {
        uint32_t len = 0;
        const int32_t r = text_length(text, &len);
        if (r != KAVO_OK) return r;
        trace_dump(trace_stream, reinterpret_cast<const uint8_t*>(text), len);
        return phelper_print_text(phelper, text, len, static_cast<uint8_t>(alignment), static_cast<uint32_t>(attribute),
                                  static_cast<uint8_t>(textsize));
    });
}

KAVO_API int32_t KAVO_CALL kavo_printer_print_text2(PrinterHandle* handle, const char* text)
{
    trace_line("+PrinterPrintText2(text=%s).\r\n", trace_text(text));
    return printer_run(handle, "PrinterPrintText2", [=](PrinterHelper* phelper) -> int32_t {
        uint32_t len = 0;
        const int32_t r = text_length(text, &len);
        return r != KAVO_OK ? r : phelper_print_raw(phelper, reinterpret_cast<const uint8_t*>(text), len);
    });
}

KAVO_API int32_t KAVO_CALL kavo_printer_print_text_wchar(PrinterHandle* handle, const kavo_wchar* text,
                                                         int32_t alignment, int32_t attribute, int32_t textsize)
{
    return printer_run_wide(handle, text, kWideErrorName, [=](const char* narrow) {
        return kavo_printer_print_text(handle, narrow, alignment, attribute, textsize);
    });
}

KAVO_API int32_t KAVO_CALL kavo_printer_print_text2_wchar(PrinterHandle* handle, const kavo_wchar* text)
{
    return printer_run_wide(handle, text, kWideErrorName,
                            [=](const char* narrow) { return kavo_printer_print_text2(handle, narrow); });
}

}  // extern "C"
