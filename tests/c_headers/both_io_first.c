/* Both public headers together as C99, the port library's first. */
/* clang-format off */
#include "kavo_io.h"
#include "kavo_printer.h"
/* clang-format on */

int32_t c_header_both_io_first(IoPort* port, PrinterHandle* handle)
{
    return port == 0 || handle == 0 ? KAVO_E_PARAM : KAVO_OK;
}
