#include "printer/qr_pair.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "encoders/barcode.h"
#include "kavo_printer.h"
#include "printer/frame.h"
#include "printer/ops.h"
#include "printer/ops_symbols.h"
#include "printer/queries.h"

namespace {

// The vertical unit of the models whose reported height counts half dots.
constexpr float QR_PAIR_HALF_DOT_UNIT_MM = 0.0625f;

// One code's step of the fit: the smallest k (1 to 16) whose height k *
// height passes `target`, or the step below it when that lies nearer.
struct QrPairStep {
    int64_t module;
    int64_t above;  // k * height
    bool at_above;  // the module size is k itself (a tie included)
};

bool qr_pair_step(int64_t target, int64_t height, QrPairStep* step)
{
    for (int64_t k = 1; k <= QR_PAIR_MODULE_LIMIT; ++k) {
        const int64_t above = k * height;
        if (above <= target) continue;
        const int64_t below = above - height;
        step->at_above = !(above - target > target - below);
        step->module = step->at_above ? k : k - 1;
        step->above = above;
        return step->module != 0 && step->module != QR_PAIR_MODULE_LIMIT;
    }
    return false;
}

bool qr_pair_in_range(int64_t v) { return v >= 0 && v <= INT32_MAX; }

// A 64-bit size or position for a 32-bit command argument. Every value past
// 32 bits lies outside what the commands take, so the nearest 32-bit value
// is refused by the command just as the value itself would be.
int32_t qr_pair_narrow(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// The position of one direction of the placement; far_edge_gap is what mode 2
// leaves between the symbol and the far edge. A difference that 64 bits do
// not hold is past every position, and is given as INT64_MIN.
int64_t qr_pair_position(int64_t area, int64_t symbol, int32_t mode, int64_t far_edge_gap)
{
    int64_t free_room = 0;
    switch (mode) {
        case 0:
            return 1;
        case 1:
            return __builtin_sub_overflow(area, symbol, &free_room) ? INT64_MIN : free_room / 2;
        case 2:
            return __builtin_sub_overflow(area, symbol, &free_room) ||
                           __builtin_sub_overflow(free_room, far_edge_gap, &free_room)
                       ? INT64_MIN
                       : free_room;
        default:
            return mode;
    }
}

// `result`, with its failure traced as "*<what>(result)."; every step of the
// pair has an error line of that form.
int32_t qr_pair_traced(const char* what, int32_t result)
{
    if (result != KAVO_OK) trace_line("*%s(%d).\r\n", what, static_cast<int>(result));
    return result;
}

const char QR_PAIR_TRACE_NAME[] = "PrinterPrintTwoQRCode";
// The type and error-correction level with which each code is printed.
constexpr int32_t QR_PAIR_SYMBOL_TYPE = BARCODE_LAST_2D;
constexpr int32_t QR_PAIR_ERROR_LEVEL = 48;

// One code of the pair as the request goes on: its size in dots and the
// module size that it is printed with, as the query and the fit leave them.
struct QrPairState {
    const QrPairCode& code;
    int number;  // 1 or 2, in its error lines
    int64_t hdots;
    int64_t vdots;
    int64_t module;
};

// The size query of one code. It asks with the module size's low byte, as the
// print takes it.
int32_t qr_pair_ask(PrinterHandle* handle, QrPairState* c)
{
    const uint32_t len = static_cast<uint32_t>(std::strlen(c->code.data));
    const int32_t r = printer_get_qr_code_size(handle, c->code.data, len, static_cast<uint8_t>(c->module & 0xFF),
                                               &c->hdots, &c->vdots);
    if (r != KAVO_OK) trace_line("*Get QR Code %d Size Error(%d).\r\n", c->number, static_cast<int>(r));
    return r;
}

// One code's positions, which wait in the job buffer, then the code itself
// through the symbol export, whose flush sends both.
int32_t qr_pair_place_and_print(PrinterHandle* handle, int64_t page, const QrPairState& c)
{
    int32_t r = printer_place_qr_code(handle, QR_PAIR_PAGE_WIDTH, page, c.hdots, c.vdots, c.code.hmode, c.code.vmode);
    if (r != KAVO_OK) {
        trace_line("*Set Two QR Code %d Position Error (%d).\r\n", c.number, static_cast<int>(r));
        return r;
    }
    r = kavo_printer_print_symbol(handle, QR_PAIR_SYMBOL_TYPE, c.code.data, QR_PAIR_ERROR_LEVEL,
                                  qr_pair_narrow(c.module), 0, 0);
    if (r != KAVO_OK) trace_line("*Print QR Code %d Error (%d).\r\n", c.number, static_cast<int>(r));
    return r;
}

}  // namespace

int32_t phelper_request_qr_code_size(PrinterHelper* phelper, const char* data, uint32_t len, uint8_t module_size)
{
    if (data == nullptr) return KAVO_E_PARAM;
    JobMark mark(phelper);
    return mark.settle(phelper_run_steps([&] { return phelper_frame_reserve(phelper); },
                                         [&] { return phelper_encode(phelper, encode_qr_module_size, module_size); },
                                         [&] { return phelper_store_qr_data(phelper, data, len); },
                                         [&] { return phelper_encode(phelper, encode_qr_request_size); }));
}

int32_t phelper_parse_qr_code_size(PrinterHelper* phelper, char* reply, int64_t* hdots, int64_t* vdots)
{
    if (hdots == nullptr || vdots == nullptr) return KAVO_E_PARAM;
    uint32_t width = 0;
    uint32_t height = 0;
    const int32_t r = parse_qr_code_size_reply(phelper->printer_class, reply, &width, &height);
    if (r != KAVO_OK) return r;
    const bool half_dots =
        phelper->model_info != nullptr && phelper->model_info->vertical_unit_mm == QR_PAIR_HALF_DOT_UNIT_MM;
    *hdots = width;
    *vdots = half_dots ? int64_t{height} * 2 : int64_t{height};
    return KAVO_OK;
}

int32_t printer_get_qr_code_size(PrinterHandle* handle, const char* data, uint32_t len, uint8_t module_size,
                                 int64_t* hdots, int64_t* vdots)
{
    trace_line("+PrinterGetQRCodeSize.\r\n");
    return printer_run_query(handle, "PrinterGetQRCodeSize", [&](PrinterHelper* phelper) {
        uint8_t readbuf[QUERY_REPLY_SIZE];
        uint32_t readednum = 0;
        QueryStage stage;
        int32_t r = printer_exchange(
            handle, QueryTiming{0, QR_PAIR_SIZE_WAIT_MS},
            [&](PrinterHelper* p) { return phelper_request_qr_code_size(p, data, len, module_size); },
            [&](PrinterHandle* h) { return query_read_reply(h, readbuf, &readednum); }, &stage);
        if (r != KAVO_OK) {
            const int code = static_cast<int>(r);
            if (stage == QUERY_REQUEST) trace_line("*Get QR Code Size Error(%d).\r\n", code);
            if (stage == QUERY_SEND) trace_line("*Transmit Get QR Code Size Error:Writer Error(%d).\r\n", code);
            if (stage == QUERY_READ) trace_line("*Read QR Code Size Data Error:Read Error(%d).\r\n", code);
            return r;
        }
        trace_line("\tRead QR Code Size Data(%s).\r\n", reinterpret_cast<const char*>(readbuf));
        r = phelper_parse_qr_code_size(phelper, reinterpret_cast<char*>(readbuf), hdots, vdots);
        if (r != KAVO_OK) trace_line("*Parse QR Code Size Error(%d).\r\n", static_cast<int>(r));
        return r;
    });
}

int32_t qr_pair_fit(int64_t* pageModeHeight, int64_t* hDots1, int64_t* vDots1, int64_t* hDots2, int64_t* vDots2,
                    int64_t* width1, int64_t* width2)
{
    if (pageModeHeight == nullptr || hDots1 == nullptr || vDots1 == nullptr || hDots2 == nullptr || vDots2 == nullptr ||
        width1 == nullptr || width2 == nullptr)
        return KAVO_E_PARAM;
    const int64_t target = *pageModeHeight;
    if (!qr_pair_in_range(target) || !qr_pair_in_range(*hDots1) || !qr_pair_in_range(*vDots1) ||
        !qr_pair_in_range(*hDots2) || !qr_pair_in_range(*vDots2))
        return KAVO_E_PARAM;

    QrPairStep first;
    if (!qr_pair_step(target, *vDots1, &first)) return KAVO_E_PARAM;
    int64_t page = first.at_above ? first.above : target;
    const int64_t v1 = *vDots1 * first.module;
    const int64_t h1 = *hDots1 * first.module;

    QrPairStep second;
    if (!qr_pair_step(v1, *vDots2, &second)) return KAVO_E_PARAM;
    if (second.at_above && second.above > page) page = second.above;
    const int64_t v2 = *vDots2 * second.module;
    const int64_t h2 = *hDots2 * second.module;

    if (!qr_pair_in_range(page) || !qr_pair_in_range(v1) || !qr_pair_in_range(h1) || !qr_pair_in_range(v2) ||
        !qr_pair_in_range(h2))
        return KAVO_E_PARAM;
    *pageModeHeight = page;
    *hDots1 = h1;
    *vDots1 = v1;
    *hDots2 = h2;
    *vDots2 = v2;
    *width1 = first.module;
    *width2 = second.module;
    return KAVO_OK;
}

int32_t qr_pair_fit_scales(PrinterHandle* handle, int64_t* pageModeHeight, int64_t* hDots1, int64_t* vDots1,
                           int64_t* hDots2, int64_t* vDots2, int64_t* width1, int64_t* width2)
{
    const int32_t r = printer_check_ready(handle);
    return r != KAVO_OK ? r : qr_pair_fit(pageModeHeight, hDots1, vDots1, hDots2, vDots2, width1, width2);
}

int32_t phelper_place_symbol_in_page(PrinterHelper* phelper, int64_t area_width, int64_t area_height,
                                     int64_t symbol_width, int64_t symbol_height, int32_t hmode, int32_t vmode)
{
    const int32_t r = phelper_frame_reserve(phelper);
    if (r != KAVO_OK || !phelper->in_page_mode) return r;
    // No rollback: a horizontal position that went in stays when the
    // vertical one fails.
    return phelper_run_steps(
        [&] {
            return phelper_set_absolute_position(phelper,
                                                 qr_pair_narrow(qr_pair_position(area_width, symbol_width, hmode, 1)));
        },
        [&] {
            return phelper_set_vertical_position(
                phelper, qr_pair_narrow(qr_pair_position(area_height, symbol_height, vmode, 0)));
        });
}

int32_t printer_place_qr_code(PrinterHandle* handle, int64_t area_width, int64_t area_height, int64_t symbol_width,
                              int64_t symbol_height, int32_t hmode, int32_t vmode)
{
    return phelper_place_symbol_in_page(handle->phelper, area_width, area_height, symbol_width, symbol_height, hmode,
                                        vmode);
}

int32_t printer_print_two_qr_code(PrinterHandle* handle, const QrPairRequest& request)
{
    trace_line("+ Printer Print Two QR Code.\r\n");
    return printer_run_query(handle, QR_PAIR_TRACE_NAME, [&](PrinterHelper* phelper) {
        if (request.first.data == nullptr || request.second.data == nullptr) return static_cast<int32_t>(KAVO_E_PARAM);
        QrPairState one{request.first, 1, 0, 0, request.first.module};
        QrPairState two{request.second, 2, 0, 0, request.second.module};
        int64_t page = request.target;
        return phelper_run_steps(
            // Refused before anything is sent: page mode is what the request needs.
            [&] { return qr_pair_traced("Set Page Mode Error ", phelper_page_mode_gate(phelper)); },
            [&] { return qr_pair_ask(handle, &one); }, [&] { return qr_pair_ask(handle, &two); },
            [&] {
                if (!request.fit) {
                    page = std::max(one.vdots, two.vdots);
                    return static_cast<int32_t>(KAVO_OK);
                }
                return qr_pair_traced("Compute QR Code Size Error",
                                      qr_pair_fit_scales(handle, &page, &one.hdots, &one.vdots, &two.hdots, &two.vdots,
                                                         &one.module, &two.module));
            },
            [&] { return qr_pair_traced("Set Page Mode Error ", kavo_printer_select_page_mode(handle)); },
            [&] {
                return qr_pair_traced(
                    "Set Page Mode Area Error ",
                    kavo_printer_set_print_area_in_page_mode(handle, 0, 0, static_cast<int32_t>(QR_PAIR_PAGE_WIDTH),
                                                             qr_pair_narrow(page + QR_PAIR_AREA_MARGIN)));
            },
            [&] { return qr_pair_place_and_print(handle, page, one); },
            [&] { return qr_pair_place_and_print(handle, page, two); },
            [&] {
                return qr_pair_traced("Print And Return Standard Mode Error ",
                                      kavo_printer_set_print_and_return_standard_mode(handle));
            });
    });
}
