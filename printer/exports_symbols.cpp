// The barcode and symbol exports: the export frame around one operation of
// printer/ops_symbols, the UTF-16 forms over the conversion of the text
// exports, and the two QR codes side by side of printer/qr_pair.
#include <cstring>

#include "kavo_printer.h"
#include "printer/exports_wide.h"
#include "printer/frame.h"
#include "printer/ops_symbols.h"
#include "printer/qr_pair.h"

namespace {

// Each export takes the low byte of its values where the operation takes a
// byte, so a width of 258 acts as 2.
uint8_t symbols_low(int32_t v) { return static_cast<uint8_t>(v & 0xFF); }

// Counts bytes up to the first zero byte, so data with a zero inside is cut off there. The text
// must not be null; both callers test that first.
uint32_t symbols_length(const char* text) { return static_cast<uint32_t>(std::strlen(text)); }

}  // namespace

// The frame runs the lambda with the helper; this function adds the entry trace, the null test and
// the narrowing of the numbers to bytes.
extern "C" KAVO_API int32_t KAVO_CALL kavo_printer_print_bar_code(PrinterHandle* handle, int32_t bctype,
                                                                  const char* barcode, int32_t width, int32_t height,
                                                                  int32_t alignment, int32_t HRI_position)
{
    // The numbers are traced before they are narrowed: a width of 258 is logged as 258 although
    // the operation gets 2. When a printed size looks odd, compare the low byte of the logged
    // value.
    trace_line("+PrinterPrintBarCode(bctype=%d,barcode=(%s),width=%d,height=%d,alignment=%d,HRI_position=%d).\r\n",
               static_cast<int>(bctype), trace_text(barcode), static_cast<int>(width), static_cast<int>(height),
               static_cast<int>(alignment), static_cast<int>(HRI_position));
    return printer_run(handle, "PrinterPrintBarCode", [&](PrinterHelper* phelper) {
        // Must come before symbols_length, since strlen can't take a null pointer. Being inside
        // the lambda, it is reached only after the frame has accepted the handle.
        if (barcode == nullptr) return static_cast<int32_t>(KAVO_E_PARAM);
        // bctype goes on whole, while the four layout values keep just their low byte: a height of
        // 300 arrives as 44, and -1 as 255.
        return phelper_print_barcode(phelper, bctype, barcode, symbols_length(barcode), symbols_low(width),
                                     symbols_low(height), symbols_low(alignment), symbols_low(HRI_position));
    });
}

// Works like kavo_printer_print_bar_code but narrows less, so the same width can act differently
// in the two exports.
extern "C" KAVO_API int32_t KAVO_CALL kavo_printer_print_symbol(PrinterHandle* handle, int32_t type, const char* data,
                                                                int32_t err_level, int32_t width, int32_t height,
                                                                int32_t alignment)
{
    trace_line("+PrinterPrintSymbol=(symbol data=%s),type=%d,err_level=%d,width=%d,height=%d,alignment=%d.\r\n",
               trace_text(data), static_cast<int>(type), static_cast<int>(err_level), static_cast<int>(width),
               static_cast<int>(height), static_cast<int>(alignment));
    return printer_run(handle, "PrinterPrintSymbol", [&](PrinterHelper* phelper) {
        if (data == nullptr) return static_cast<int32_t>(KAVO_E_PARAM);
        // Only alignment is cut to a byte here. The others become unsigned 32-bit values: a width
        // of 258 stays 258, while -1 arrives as 4294967295, so a negative number reaches the
        // operation as a very large one.
        return phelper_print_symbol(phelper, static_cast<uint32_t>(type), data, symbols_length(data),
                                    static_cast<uint32_t>(err_level), static_cast<uint32_t>(width),
                                    static_cast<uint32_t>(height), symbols_low(alignment));
    });
}

// Only the text is converted here. The narrow export called from the lambda does the tracing, the
// checks and the printing, so both forms treat the numbers alike. "PrintBarCode" is the name given
// to the conversion for its error line.
extern "C" KAVO_API int32_t KAVO_CALL kavo_printer_print_bar_code_wchar(PrinterHandle* handle, int32_t bctype,
                                                                        const kavo_wchar* barcode, int32_t width,
                                                                        int32_t height, int32_t alignment,
                                                                        int32_t HRI_position)
{
    return printer_run_wide(handle, barcode, "PrintBarCode", [=](const char* narrow) {
        return kavo_printer_print_bar_code(handle, bctype, narrow, width, height, alignment, HRI_position);
    });
}

// Same route as the wide barcode export: narrow is supplied by printer_run_wide for the call, and
// everything else is captured by value.
extern "C" KAVO_API int32_t KAVO_CALL kavo_printer_print_symbol_wchar(PrinterHandle* handle, int32_t type,
                                                                      const kavo_wchar* data, int32_t err_level,
                                                                      int32_t width, int32_t height, int32_t alignment)
{
    return printer_run_wide(handle, data, "PrintSymbol", [=](const char* narrow) {
        return kavo_printer_print_symbol(handle, type, narrow, err_level, width, height, alignment);
    });
}

// Unlike the single-symbol exports, this one adds no frame or entry line itself; it packs both
// codes into one request and leaves the work to printer_print_two_qr_code.
extern "C" KAVO_API int32_t KAVO_CALL kavo_printer_print_two_qr_code(PrinterHandle* handle, const char* data1,
                                                                     int32_t module1, int32_t hpos1, int32_t vpos1,
                                                                     const char* data2, int32_t module2, int32_t hpos2,
                                                                     int32_t vpos2)
{
    // The false and 0 at the end switch off the fitting that the simple form uses, so module1 and
    // module2 count as the caller gave them. The numbers are not narrowed to bytes.
    return printer_print_two_qr_code(
        handle, QrPairRequest{{data1, module1, hpos1, vpos1}, {data2, module2, hpos2, vpos2}, false, 0});
}

// Both codes asked at module size 1 and fitted to size * 16 dots; the first at
// the top left, the second at the top right.
extern "C" KAVO_API int32_t KAVO_CALL kavo_printer_print_two_qr_code_simple(PrinterHandle* handle, int32_t size,
                                                                            const char* data1, const char* data2)
{
    // size is widened to 64 bits before the multiplication, so it can't overflow: 8 gives 128, and
    // 2147483647 gives 34359738352, which would not fit in an int32_t. The horizontal positions 0
    // and 2 are what set the two codes apart.
    return printer_print_two_qr_code(handle,
                                     QrPairRequest{{data1, 1, 0, 0}, {data2, 1, 2, 0}, true, int64_t{size} * 16});
}
