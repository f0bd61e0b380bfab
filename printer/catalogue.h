// The model catalogue: the constant table of the printer models that the
// library knows and the lookups over it. This header also offers the rest of
// the catalogue services: the per-model capability record ModelInfo, property
// reads by index, the process-wide record cache and lists of model names by
// vendor.
#ifndef KAVO_PRINTER_CATALOGUE_H
#define KAVO_PRINTER_CATALOGUE_H

#include <cstdint>

#include "kavo_printer.h"
#include "printer/catalogue_table.h"

// Lookups: the first row that matches (exact, case-sensitive names), or null.
const ModelEntry* model_find_by_id(uint32_t model_id);
const ModelEntry* model_find_by_model(const char* model);
const ModelEntry* model_find_by_short_name(const char* short_name);

// Copies model_id, model, description and dots_width of the last row with the
// id into `target`; KAVO_OK (target untouched) also when no row has it.
int32_t model_copy_entry(uint32_t model_id, ModelEntry* target);

// Model name, class flags and width of the first row with the id or name.
int32_t model_get_class_by_id(uint32_t model_id, const char** model, uint32_t* class_flags, uint32_t* dots_width);
int32_t model_get_class_by_model(const char* model, uint32_t* class_flags, uint32_t* dots_width);

// The comparison of every name lookup: exact and case-sensitive; a null text
// matches nothing.
bool model_text_equals(const char* column, const char* text);

#include "printer/model_cache.h"
#include "printer/model_info.h"
#include "printer/model_list.h"
#include "printer/model_property.h"

#endif  // KAVO_PRINTER_CATALOGUE_H
