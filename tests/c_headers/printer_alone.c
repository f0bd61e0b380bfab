/* kavo_printer.h compiles alone as C99. The names below use the header's
 * types, its declarations and its code table, so that the C compiler checks
 * more than the preprocessor does. */
#include "kavo_printer.h"

#define C_HEADER_COUNT_CODE(name, value) +1
enum { c_header_result_codes = 0 KAVO_RESULT_CODES(C_HEADER_COUNT_CODE) };
#undef C_HEADER_COUNT_CODE

int32_t c_header_printer_alone(PrinterHandle* handle, kavo_wchar* text)
{
    int32_t(KAVO_CALL * format)(int32_t, uint32_t, kavo_wchar*, uint32_t, uint32_t) = MolFormatErrorW;
    enum kavo_result code = KAVO_E_USB_OTHER;
    (void)handle;
    return format(code, 9, text, 0, 2 * c_header_result_codes);
}
