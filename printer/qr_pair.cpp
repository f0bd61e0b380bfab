#include "printer/qr_pair.h"

#include <cstdint>

#include "encoders/barcode.h"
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
