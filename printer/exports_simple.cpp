// The simple export family: each member passes its arguments unchanged to one
// function of the library and returns its result.
#include "kavo_printer.h"
#include "printer/errors.h"
#include "printer/handle.h"
#include "printer/port_io.h"

namespace {

// The raw port exports reach the port functions directly, without trace
// lines; they still refuse a bad handle or a closed port rather than follow
// it.
template <typename Op>
int32_t with_open_port(PrinterHandle* handle, Op op)
{
    const int32_t r = printer_check_ready_quiet(handle);
    return r != KAVO_OK ? r : op();
}

}  // namespace

// clang-format off
extern "C" {

KAVO_API int32_t KAVO_CALL MolFormatErrorA(int32_t code, uint32_t langid, char* buf, uint32_t pos, uint32_t size) { return error_format(code, langid, buf, pos, size); }
KAVO_API int32_t KAVO_CALL MolFormatErrorW(int32_t code, uint32_t langid, kavo_wchar* buf, uint32_t pos, uint32_t size) { return error_format_wide(code, langid, buf, pos, size); }

KAVO_API int32_t KAVO_CALL MolPrinterCreatorA(PrinterHandle** out, const char* model) { return printer_creator(out, model); }
KAVO_API PrinterHandle* KAVO_CALL MolPrinterCreatorS(const char* model) { return printer_creator_simple(model); }
KAVO_API int32_t KAVO_CALL MolPrinterCreatorW(PrinterHandle** out, const kavo_wchar* model) { return printer_creator_wide(out, model); }
KAVO_API int32_t KAVO_CALL MolPrinterDestroy(PrinterHandle* handle) { return printer_destroy(handle); }
KAVO_API int32_t KAVO_CALL MolPortOpenA(PrinterHandle* handle, const char* settings) { return printer_port_open(handle, settings); }
KAVO_API int32_t KAVO_CALL MolPortOpenW(PrinterHandle* handle, const kavo_wchar* settings) { return printer_port_open_wide(handle, settings); }
KAVO_API int32_t KAVO_CALL MolPortClose(PrinterHandle* handle) { return printer_port_close(handle); }
KAVO_API int32_t KAVO_CALL MolDirectIO(PrinterHandle* handle, const uint8_t* wbuf, uint32_t wlen, uint8_t* rbuf, uint32_t rlen, uint32_t* readnum) { return kavo_printer_directio(handle, wbuf, wlen, rbuf, rlen, readnum); }

KAVO_API int32_t KAVO_CALL MolWriteData(PrinterHandle* handle, const uint8_t* data, uint32_t n) { return with_open_port(handle, [&] { return port_write(handle, data, n); }); }
KAVO_API int32_t KAVO_CALL MolReadData(PrinterHandle* handle, uint8_t* buf, uint32_t n, uint32_t* count) { return with_open_port(handle, [&] { return port_read(handle, buf, n, count); }); }
KAVO_API int32_t KAVO_CALL MolReadDataEOF(PrinterHandle* handle, uint8_t* buf, uint32_t begin, uint32_t end, uint8_t begin_byte, uint8_t end_byte, uint32_t* count) { return with_open_port(handle, [&] { return port_read_until(handle, buf, begin, end, begin_byte, end_byte, count); }); }

// Barcodes, symbols and queries.
KAVO_API int32_t KAVO_CALL MolPrintBarCodeA(PrinterHandle* handle, int32_t bctype, const char* barcode, int32_t width, int32_t height, int32_t alignment, int32_t HRI_position) { return kavo_printer_print_bar_code(handle, bctype, barcode, width, height, alignment, HRI_position); }
KAVO_API int32_t KAVO_CALL MolPrintSymbolA(PrinterHandle* handle, int32_t type, const char* data, int32_t err_level, int32_t width, int32_t height, int32_t alignment) { return kavo_printer_print_symbol(handle, type, data, err_level, width, height, alignment); }
KAVO_API int32_t KAVO_CALL MolCheckPrinterState(PrinterHandle* handle, uint32_t* state) { return kavo_printer_check_printer_state(handle, state); }
KAVO_API int32_t KAVO_CALL MolGetDrawerState(PrinterHandle* handle, uint32_t* state) { return kavo_printer_get_drawer_state(handle, state); }
KAVO_API int32_t KAVO_CALL MolGetPrinterVersion(PrinterHandle* handle, uint32_t* version, int32_t count) { return kavo_printer_get_printer_version(handle, version, count); }

}  // extern "C"
// clang-format on
