// Lookups over the catalogue's rows: by id, by name and by short name, and the
// reads of one row's columns.
#include "printer/catalogue.h"

#include <cstring>

namespace {

// Stops at the first hit in catalogue order, so later brand variants that share an id stay hidden:
// id 0x1001 gives the "Jaxo-1" row, not "Jaxo-2". The result points into the constant table, so
// the caller must not free it.
template <typename Match>
const ModelEntry* catalogue_find_first(Match match)
{
    for (const ModelEntry& row : model_rows()) {
        if (match(row)) return &row;
    }
    return nullptr;
}

}  // namespace

bool model_text_equals(const char* column, const char* text)
{
    // strcmp must not see a null pointer; a null name therefore matches no row, and the name
    // lookups return null for it.
    return column != nullptr && text != nullptr && std::strcmp(column, text) == 0;
}

const ModelEntry* model_find_by_id(uint32_t model_id)
{
    return catalogue_find_first([model_id](const ModelEntry& row) { return row.model_id == model_id; });
}

const ModelEntry* model_find_by_model(const char* model)
{
    return catalogue_find_first([model](const ModelEntry& row) { return model_text_equals(row.model, model); });
}

const ModelEntry* model_find_by_short_name(const char* short_name)
{
    return catalogue_find_first(
        [short_name](const ModelEntry& row) { return model_text_equals(row.short_name, short_name); });
}

int32_t model_copy_entry(uint32_t model_id, ModelEntry* target)
{
    if (target == nullptr) return KAVO_E_PARAM;
    const ModelEntry* last = nullptr;
    for (const ModelEntry& row : model_rows()) {
        // There is no break, so each match replaces the one before: id 0x1001 ends on "Jaxo-7",
        // where model_find_by_id gives "Jaxo-1".
        if (row.model_id == model_id) last = &row;
    }
    if (last != nullptr) {
        // Only these four fields are written; the rest keep the caller's values. The strings are
        // shared with the table, not duplicated.
        target->model_id = last->model_id;
        target->model = last->model;
        target->description = last->description;
        target->dots_width = last->dots_width;
    }
    return KAVO_OK;
}

int32_t model_get_class_by_id(uint32_t model_id, const char** model, uint32_t* class_flags, uint32_t* dots_width)
{
    if (model == nullptr || class_flags == nullptr || dots_width == nullptr) return KAVO_E_PARAM;
    const ModelEntry* row = model_find_by_id(model_id);
    if (row == nullptr) return KAVO_E_UNKNOWN_MODEL;
    *model = row->model;
    *class_flags = row->class_flags;
    *dots_width = row->dots_width;
    return KAVO_OK;
}

int32_t model_get_class_by_model(const char* model, uint32_t* class_flags, uint32_t* dots_width)
{
    if (class_flags == nullptr || dots_width == nullptr) return KAVO_E_PARAM;
    // A null name is not a parameter error here: it matches nothing and ends as
    // KAVO_E_UNKNOWN_MODEL.
    const ModelEntry* row = model_find_by_model(model);
    if (row == nullptr) return KAVO_E_UNKNOWN_MODEL;
    *class_flags = row->class_flags;
    *dots_width = row->dots_width;
    return KAVO_OK;
}
