// The process-wide cache of ModelInfo records, one slot per catalogue row,
// unguarded: one thread at a time.
#ifndef KAVO_PRINTER_MODEL_CACHE_H
#define KAVO_PRINTER_MODEL_CACHE_H

#include <cstdint>

#include "printer/model_info.h"

// The cached record of the id, made on first use; KAVO_OK with *out null when
// every slot holds another model.
int32_t model_info_cache_get(uint32_t model_id, ModelInfo** out);
void model_info_cache_clear();

#endif  // KAVO_PRINTER_MODEL_CACHE_H
