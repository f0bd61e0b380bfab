/* Both public headers together as C99, the printer library's first. */
/* clang-format off */
#include "kavo_printer.h"
#include "kavo_io.h"
/* clang-format on */

int32_t c_header_both_printer_first(IoPort* port, PrinterHandle* handle)
{
    return port == 0 || handle == 0 ? KAVO_E_PARAM : KAVO_OK;
}
