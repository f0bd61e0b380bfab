// ModelInfo records: the copy of a row, the defaults and the per-model
// settings, and records made by id, by name or in a caller's memory.
#include "printer/model_info.h"

#include "kavo_printer.h"
#include "platform/alloc.h"
#include "printer/catalogue.h"

namespace {

const char kBarcodeList[] = "UPC-A,UPC-E,EAN8,EAN13,CODE39,ITF,CODEBAR,CODE128,CODE93,QRCODE";
// Per font, ended by ";": the font letter, its cell width and height in dots,
// then further numbers, most of them code pages.
const char kFontList[] =
    "A,12,24,242,311,318,437,720,850,860,863,865,866,852,858;"
    "B,9,17,242,311,318,437,850,860,863,865,866,852,858,1252;";

// The fields of ModelInfo that differ from model to model.
struct ModelSettings {
    uint32_t model_id;
    uint8_t info_a, info_b, info_c, info_d, info_e;
    uint8_t page_mode;
    uint8_t compressed_raster;
    const char* size_list;
    float vertical_unit_mm;
};

constexpr ModelSettings kDefaultSettings = {0, 0, 0, 2, 0, 0, 0, 0, "", 0.125f};

// Models with settings of their own; an id missing here keeps the defaults and
// its fill reports KAVO_E_UNKNOWN_MODEL.
const ModelSettings kModelSettings[] = {
    // id, info_a to info_e, page_mode, compressed_raster, size_list, vertical_unit_mm
    {0x1001, 1, 23, 2, 3, 1, 1, 0, "576,936", 0.0625f}, {0x1002, 1, 22, 2, 3, 1, 1, 0, "576,936", 0.0625f},
    {0x1003, 1, 24, 2, 3, 1, 1, 0, "576,936", 0.0625f}, {0x1006, 1, 22, 2, 3, 1, 1, 0, "576,936", 0.0625f},
    {0x1011, 0, 0, 2, 3, 0, 0, 0, "", 0.125f},          {0x1012, 0, 0, 2, 3, 0, 0, 0, "", 0.125f},
    {0x1013, 0, 0, 2, 3, 0, 0, 0, "", 0.125f},          {0x1021, 0, 0, 2, 3, 0, 0, 0, "", 0.125f},
    {0x1102, 0, 0, 2, 0, 0, 1, 0, "", 0.125f},          {0x1103, 0, 0, 2, 0, 0, 1, 0, "", 0.125f},
    {0x1191, 0, 0, 2, 0, 0, 1, 0, "", 0.125f},          {0x1101, 0, 0, 2, 0, 0, 0, 1, "", 0.125f},
    {0x1104, 0, 0, 2, 0, 0, 0, 0, "", 0.125f},          {0x1131, 0, 0, 2, 0, 0, 0, 0, "", 0.125f},
    {0x1151, 0, 0, 2, 0, 0, 0, 0, "", 0.125f},          {0x1541, 0, 0, 5, 0, 0, 1, 0, "", 0.125f},
    {0x1562, 0, 0, 5, 0, 0, 1, 0, "", 0.125f},          {0x1955, 1, 5, 5, 3, 0, 0, 0, "", 0.0625f},
    {0x1956, 1, 5, 5, 3, 0, 0, 0, "", 0.0625f},         {0x1721, 0, 0, 2, 0, 0, 0, 0, "", 0.125f},
    {0x1725, 0, 0, 2, 0, 0, 0, 0, "", 0.125f},          {0x3102, 0, 0, 2, 0, 0, 0, 0, "", 0.125f},
    {0x3103, 0, 0, 2, 0, 0, 0, 0, "", 0.125f},          {0x9601, 0, 0, 2, 0, 0, 0, 0, "", 0.125f},
    {0x9602, 0, 0, 2, 0, 0, 0, 0, "", 0.125f},
};

void model_settings_apply(const ModelSettings& s, ModelInfo* info)
{
    info->info_a = s.info_a;
    info->info_b = s.info_b;
    info->info_c = s.info_c;
    info->info_d = s.info_d;
    info->info_e = s.info_e;
    info->page_mode = s.page_mode;
    info->compressed_raster = s.compressed_raster;
    info->size_list = s.size_list;
    info->vertical_unit_mm = s.vertical_unit_mm;
}

int32_t model_info_create_from_row(const ModelEntry* row, ModelInfo** out)
{
    if (out == nullptr) return KAVO_E_PARAM;
    *out = nullptr;
    if (row == nullptr) return KAVO_E_UNKNOWN_MODEL;
    ModelInfo* info = static_cast<ModelInfo*>(kavo_alloc_zeroed(sizeof(ModelInfo)));
    if (info == nullptr) return KAVO_E_NO_MEMORY;
    info->size = MODEL_INFO_SIZE;
    // An id without settings of its own is no failure here: the record keeps
    // the defaults.
    (void)model_info_fill(row, info);
    *out = info;
    return KAVO_OK;
}

int32_t model_info_fill_caller_record(const ModelEntry* row, ModelInfo* info)
{
    if (info == nullptr || info->size != MODEL_INFO_SIZE) return KAVO_E_PARAM;
    if (row == nullptr) return KAVO_E_UNKNOWN_MODEL;
    return model_info_fill(row, info);
}

}  // namespace

int32_t model_info_fill(const ModelEntry* row, ModelInfo* info)
{
    if (row == nullptr || info == nullptr) return KAVO_E_PARAM;
    info->model_id = row->model_id;
    info->vendor = row->vendor;
    info->model = row->model;
    info->short_name = row->short_name;
    info->description = row->description;
    info->class_word = ((row->model_id & 0xFF) << 16) | row->class_flags;
    info->dots_width = row->dots_width;
    info->usb_vid = row->usb_vid;
    info->usb_pid = row->usb_pid;

    model_settings_apply(kDefaultSettings, info);
    info->barcode_list = kBarcodeList;
    info->font_list = kFontList;
    info->info_f = 1;
    info->info_g = 1;
    info->dots_per_mm = 8;
    info->dpi = 203;
    info->horizontal_unit_mm = 0.125f;

    for (const ModelSettings& s : kModelSettings) {
        if (s.model_id == row->model_id) {
            model_settings_apply(s, info);
            return KAVO_OK;
        }
    }
    return KAVO_E_UNKNOWN_MODEL;
}

int32_t model_info_create(uint32_t model_id, ModelInfo** out)
{
    return model_info_create_from_row(model_find_by_id(model_id), out);
}

int32_t model_info_create_by_model(const char* model, ModelInfo** out)
{
    return model_info_create_from_row(model_find_by_model(model), out);
}

int32_t model_info_create_by_short_name(const char* short_name, ModelInfo** out)
{
    return model_info_create_from_row(model_find_by_short_name(short_name), out);
}

int32_t model_info_free(ModelInfo* info)
{
    if (info == nullptr) return KAVO_E_BAD_HANDLE;
    kavo_free(info);
    return KAVO_OK;
}

int32_t model_info_fill_by_id(uint32_t model_id, ModelInfo* info)
{
    return model_info_fill_caller_record(model_find_by_id(model_id), info);
}

int32_t model_info_fill_by_model(const char* model, ModelInfo* info)
{
    return model_info_fill_caller_record(model_find_by_model(model), info);
}
