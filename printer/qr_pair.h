// Two QR codes side by side: the QR size query, which asks the printer how
// large a code will come out, and the fit of both codes' module sizes to one
// target height. Sizes and scales are 64-bit, so no product wraps; a size that
// a 32-bit command field cannot carry fails like a size that does not fit.
#ifndef KAVO_PRINTER_QR_PAIR_H
#define KAVO_PRINTER_QR_PAIR_H

#include <cstdint>

#include "printer/handle.h"
#include "printer/phelper.h"

// The pause between sending the size request and reading its reply.
constexpr uint32_t QR_PAIR_SIZE_WAIT_MS = 100;
// The largest module size of the fit plus one: module sizes run from 1 to 16.
constexpr int64_t QR_PAIR_MODULE_LIMIT = 17;

// QR module size, store the data, transmit the size (GS ( k fn 82). Any
// failure is rolled back.
int32_t phelper_request_qr_code_size(PrinterHelper* phelper, const char* data, uint32_t len, uint8_t module_size);

// Width and height of the printer's size reply, in dots; the height is
// doubled on a model whose vertical unit is 1/16 mm. The reply is changed in
// place by the parser. Nothing is stored on failure.
int32_t phelper_parse_qr_code_size(PrinterHelper* phelper, char* reply, int64_t* hdots, int64_t* vdots);

// The QR size query of a traced call: entry line, handle and port checks,
// the request, its reply (read up to its 0 byte after a pause) and the
// parse, each failure with its own line, then the result line. hdots and
// vdots are written only on success.
int32_t printer_get_qr_code_size(PrinterHandle* handle, const char* data, uint32_t len, uint8_t module_size,
                                 int64_t* hdots, int64_t* vdots);

// The module-size fit. On entry pageModeHeight holds the target height and
// the four sizes are those of the codes at module size 1. The first code
// takes the module size whose height lies nearest the target (the larger on a
// tie), the second the one nearest the first code's new height; the sizes are
// scaled by them, width1 and width2 receive them and pageModeHeight is raised
// to the taller scaled code where the nearer step lay above. KAVO_E_PARAM,
// with nothing written, when a module size would be 0 or 17, when no step up
// to 17 passes the height, for a negative value or one past INT32_MAX, and
// when a result would not fit in 32 bits.
int32_t qr_pair_fit(int64_t* pageModeHeight, int64_t* hDots1, int64_t* vDots1, int64_t* hDots2, int64_t* vDots2,
                    int64_t* width1, int64_t* width2);

// The fit on a handle: the handle and port checks with their lines (no entry
// or result line), then qr_pair_fit.
int32_t qr_pair_fit_scales(PrinterHandle* handle, int64_t* pageModeHeight, int64_t* hDots1, int64_t* vDots1,
                           int64_t* hDots2, int64_t* vDots2, int64_t* width1, int64_t* width2);

#endif  // KAVO_PRINTER_QR_PAIR_H
