// The process-wide record cache.
#include "printer/model_cache.h"

#include "kavo_printer.h"

namespace {

// Filled slots are always the first ones.
ModelInfo* model_info_cache[MODEL_CATALOGUE_ROWS];

}  // namespace

int32_t model_info_cache_get(uint32_t model_id, ModelInfo** out)
{
    if (out == nullptr) return KAVO_E_PARAM;
    *out = nullptr;
    for (ModelInfo*& slot : model_info_cache) {
        if (slot == nullptr) {
            int32_t r = model_info_create(model_id, &slot);
            *out = slot;
            return r;
        }
        if (slot->model_id == model_id) {
            *out = slot;
            return KAVO_OK;
        }
    }
    return KAVO_OK;  // every slot holds another model: no record
}

void model_info_cache_clear()
{
    for (ModelInfo*& slot : model_info_cache) {
        if (slot != nullptr) model_info_free(slot);
        slot = nullptr;
    }
}
