/*
 * Checks made before a command is appended to the job buffer, and the undo for a partly appended
 * group.
 */
#include "printer/frame.h"

#include <cstring>

#include "printer/catalogue.h"

int32_t phelper_frame_reserve(PrinterHelper* phelper) { return phelper_reserve(phelper, PHELPER_FRAME_RESERVE); }

int32_t phelper_reserve_command(PrinterHelper* phelper, uint64_t size)
{
    // The cast below would cut 0x100000010 to 16.
    if (size > UINT32_MAX) return KAVO_OK;
    return phelper_reserve(phelper, static_cast<uint32_t>(size));
}

int32_t phelper_page_mode_gate(const PrinterHelper* phelper)
{
    const ModelInfo* info = phelper->model_info;
    return info != nullptr && info->page_mode != 0 ? KAVO_OK : KAVO_E_NOT_SUPPORTED;
}

int32_t JobMark::rollback(int32_t code)
{
    // Runs before the length is reset, which sizes the fill; the test keeps the unsigned
    // subtraction from wrapping.
    if (phelper_->length > mark_) std::memset(phelper_->data + mark_, 0, phelper_->length - mark_);
    phelper_->length = mark_;
    return code;
}
