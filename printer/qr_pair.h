// Two QR codes side by side: the QR size query, which asks the printer how
// large a code will come out, the fit of both codes' module sizes to one
// target height, the placement of a code in a page-mode area, and the request
// of the two-QR exports that puts them together. Sizes, scales and positions
// are 64-bit, so no product or difference wraps; a value that a 32-bit
// command field cannot carry fails like a size that does not fit.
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

// The page-mode print area of the pair: 384 dots wide on every model, and this
// much taller than the page height that the codes are placed in.
constexpr int64_t QR_PAIR_PAGE_WIDTH = 384;
constexpr int64_t QR_PAIR_AREA_MARGIN = 8;

// Places a symbol in a page-mode area: ESC $ for the horizontal position,
// then GS $ for the vertical one. Mode 0 puts the symbol at 1, 1 centres it
// (the difference halved towards zero), 2 puts it against the far edge (the
// area less the symbol, and one dot less again horizontally), and any other
// mode is the position itself. Outside page mode nothing is appended. The
// first command that fails ends the placement with its result; a horizontal
// position already appended stays. Positions are worked out in 64 bits, and
// one that no 32-bit field holds is refused like any other position that the
// command cannot take.
int32_t phelper_place_symbol_in_page(PrinterHelper* phelper, int64_t area_width, int64_t area_height,
                                     int64_t symbol_width, int64_t symbol_height, int32_t hmode, int32_t vmode);
// The same on a handle's PrinterHelper; no checks, no trace.
int32_t printer_place_qr_code(PrinterHandle* handle, int64_t area_width, int64_t area_height, int64_t symbol_width,
                              int64_t symbol_height, int32_t hmode, int32_t vmode);

// One code of a pair: its data (NUL-terminated), the module size that its
// size query asks with and that it is printed with, and its placement modes.
struct QrPairCode {
    const char* data;
    int32_t module;
    int32_t hmode;
    int32_t vmode;
};

// A two-QR request. With `fit`, both codes are asked at module size 1 and
// printed at the module sizes that the fit gives for `target` (the page
// height); without, the page height is the taller code's.
struct QrPairRequest {
    QrPairCode first;
    QrPairCode second;
    bool fit;
    int64_t target;
};

// The two-QR exports: the entry line, the handle and port checks, then the
// size query of each code, the fit, page mode, the print area, each code's
// placement and print, and the page printed and standard mode back; every
// step after the queries is an export of its own, with its own trace lines
// and its own write. The first failing step ends the request with its error
// line and its result (nothing is sent to undo what went out before it). A
// model without page mode is refused with KAVO_E_NOT_SUPPORTED before
// anything is sent, and so is null data with KAVO_E_PARAM.
int32_t printer_print_two_qr_code(PrinterHandle* handle, const QrPairRequest& request);

#endif  // KAVO_PRINTER_QR_PAIR_H
