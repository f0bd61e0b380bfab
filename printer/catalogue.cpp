// The model catalogue and the ModelInfo capability records.
#include "printer/catalogue.h"

#include <cstring>

#include "platform/alloc.h"
#include "printer/text.h"

namespace {

// USB ids. Every vendor word has a vendor id of its own and every model id is
// also the product id (all model ids fit in 16 bits), so brand variants of one
// device differ only in the vendor id. Nothing in the library reads them
// beyond the copy into ModelInfo.
constexpr uint32_t USB_VID_KAVO = 0x2F4B;
constexpr uint32_t USB_VID_Olvar = 0x2F4C;
constexpr uint32_t USB_VID_Trevo = 0x2F4D;
constexpr uint32_t USB_VID_Bellak = 0x2F4E;
constexpr uint32_t USB_VID_Juniva = 0x2F4F;
constexpr uint32_t USB_VID_Usko = 0x2F50;
constexpr uint32_t USB_VID_Zanfir = 0x2F51;
constexpr uint32_t USB_VID_Norvo = 0x2F52;
constexpr uint32_t USB_VID_Fyrel = 0x2F53;
constexpr uint32_t USB_VID_Quellin = 0x2F54;
constexpr uint32_t USB_VID_Wistra = 0x2F55;
constexpr uint32_t USB_VID_Yandel = 0x2F56;
constexpr uint32_t USB_VID_Ravik = 0x2F57;

#define KIND_RECEIPT "Receipt Printer"
#define KIND_LABEL "Label Printer"
#define KIND_MOBILE "Mobile Printer"
#define KIND_LABEL_RECEIPT "Label/Receipt Printer"
#define KIND_RECEIPT_BOARD "Receipt Control Board"
#define KIND_LABEL_BOARD "Label Control Board"

// One model row: the short name and the description are built from the vendor
// word, the model name and the kind, so they cannot drift apart.
#define MODEL_ROW(id, vendor, model, kind, flags, width) \
    {id, #vendor, model, #vendor " " model, #vendor " " model " " kind, flags, width, USB_VID_##vendor, (id)}

// Catalogue order matters: lookups return the first match, model_copy_entry
// the last.
const ModelEntry kCatalogue[MODEL_CATALOGUE_ROWS] = {
    MODEL_ROW(0x1001, KAVO, "Jaxo-1", KIND_RECEIPT, 0x201, 576),
    MODEL_ROW(0x1001, Olvar, "Jaxo-2", KIND_RECEIPT, 0x201, 576),
    MODEL_ROW(0x1001, Trevo, "Jaxo-3", KIND_RECEIPT, 0x201, 576),
    MODEL_ROW(0x1001, Bellak, "Jaxo-4", KIND_RECEIPT, 0x201, 576),
    MODEL_ROW(0x1001, Juniva, "Jaxo-5", KIND_RECEIPT, 0x201, 576),
    MODEL_ROW(0x1001, KAVO, "Jaxo-6", KIND_RECEIPT, 0x201, 576),
    MODEL_ROW(0x1001, Usko, "Jaxo-7", KIND_RECEIPT, 0x201, 576),
    MODEL_ROW(0x1002, KAVO, "Jaxo-8", KIND_RECEIPT, 0x201, 576),
    MODEL_ROW(0x1002, Bellak, "Jaxo-9", KIND_RECEIPT, 0x201, 576),
    MODEL_ROW(0x1002, Zanfir, "Jaxo-10", KIND_RECEIPT, 0x201, 576),
    MODEL_ROW(0x1002, Trevo, "Jaxo-11", KIND_RECEIPT, 0x201, 576),
    MODEL_ROW(0x1002, Juniva, "Jaxo-12", KIND_RECEIPT, 0x201, 576),
    MODEL_ROW(0x1002, KAVO, "Jaxo-13", KIND_RECEIPT, 0x201, 576),
    MODEL_ROW(0x1002, Norvo, "Jaxo-14", KIND_RECEIPT, 0x201, 576),
    MODEL_ROW(0x1003, KAVO, "Jaxo-15", KIND_RECEIPT, 0x201, 576),
    MODEL_ROW(0x1003, Bellak, "Jaxo-16", KIND_RECEIPT, 0x201, 576),
    MODEL_ROW(0x1003, Fyrel, "Jaxo-17", KIND_RECEIPT, 0x201, 576),
    MODEL_ROW(0x1003, Juniva, "Jaxo-18", KIND_RECEIPT, 0x201, 576),
    MODEL_ROW(0x1003, KAVO, "Jaxo-19", KIND_RECEIPT, 0x201, 576),
    MODEL_ROW(0x1003, Norvo, "Jaxo-20", KIND_RECEIPT, 0x201, 576),
    MODEL_ROW(0x1003, Usko, "Jaxo-21", KIND_RECEIPT, 0x201, 576),
    MODEL_ROW(0x1006, Fyrel, "Jaxo-22", KIND_RECEIPT, 0x201, 576),
    MODEL_ROW(0x1011, KAVO, "Bexo-1", KIND_RECEIPT, 0x401, 384),
    MODEL_ROW(0x1011, Zanfir, "Bexo-2", KIND_RECEIPT, 0x401, 384),
    MODEL_ROW(0x1011, Trevo, "Bexo-3", KIND_RECEIPT, 0x401, 384),
    MODEL_ROW(0x1011, Juniva, "Bexo-4", KIND_RECEIPT, 0x401, 384),
    MODEL_ROW(0x1011, KAVO, "Bexo-5", KIND_RECEIPT, 0x401, 384),
    MODEL_ROW(0x1013, KAVO, "Bexo-6", KIND_RECEIPT, 0x401, 384),
    MODEL_ROW(0x1013, KAVO, "Bexo-7", KIND_RECEIPT, 0x401, 384),
    MODEL_ROW(0x1013, KAVO, "Bexo-8", KIND_RECEIPT, 0x401, 384),
    MODEL_ROW(0x1012, KAVO, "Bexo-9", KIND_RECEIPT, 0x401, 384),
    MODEL_ROW(0x1021, KAVO, "Bexo-10", KIND_RECEIPT, 0x401, 432),
    MODEL_ROW(0x1101, KAVO, "Wendo-1", KIND_RECEIPT, 0x401, 384),
    MODEL_ROW(0x1101, KAVO, "Wendo-2", KIND_RECEIPT, 0x401, 384),
    MODEL_ROW(0x1101, KAVO, "Wendo-3", KIND_RECEIPT, 0x401, 384),
    MODEL_ROW(0x1101, Juniva, "Wendo-4", KIND_RECEIPT, 0x401, 384),
    MODEL_ROW(0x1101, KAVO, "Wendo-5", KIND_RECEIPT, 0x401, 384),
    MODEL_ROW(0x1102, KAVO, "Wendo-6", KIND_RECEIPT, 0x401, 576),
    MODEL_ROW(0x1102, KAVO, "Wendo-7", KIND_LABEL, 0x401, 576),
    MODEL_ROW(0x1102, Juniva, "Wendo-8", KIND_RECEIPT, 0x401, 576),
    MODEL_ROW(0x1102, KAVO, "Wendo-9", KIND_RECEIPT, 0x401, 576),
    MODEL_ROW(0x1102, KAVO, "Wendo-10", KIND_RECEIPT, 0x401, 576),
    MODEL_ROW(0x1104, KAVO, "Wendo-11", KIND_RECEIPT, 0x401, 576),
    MODEL_ROW(0x1104, Juniva, "Wendo-12", KIND_RECEIPT, 0x401, 576),
    MODEL_ROW(0x1131, KAVO, "Wendo-13", KIND_RECEIPT, 0x401, 384),
    MODEL_ROW(0x1131, Juniva, "Wendo-14", KIND_RECEIPT, 0x401, 384),
    MODEL_ROW(0x1151, KAVO, "Wendo-15", KIND_RECEIPT, 0x401, 384),
    MODEL_ROW(0x1151, Juniva, "Wendo-16", KIND_RECEIPT, 0x401, 384),
    MODEL_ROW(0x1151, Juniva, "Wendo-16", KIND_RECEIPT, 0x401, 384),
    MODEL_ROW(0x1151, Quellin, "Wendo-17", KIND_RECEIPT, 0x401, 384),
    MODEL_ROW(0x1103, Wistra, "Wendo-18", KIND_MOBILE, 0x401, 384),
    MODEL_ROW(0x1103, Juniva, "Wendo-19", KIND_MOBILE, 0x401, 384),
    MODEL_ROW(0x1191, KAVO, "Wendo-20", KIND_RECEIPT, 0x401, 1680),
    MODEL_ROW(0x1191, Juniva, "Wendo-21", KIND_RECEIPT, 0x401, 1680),
    MODEL_ROW(0x1541, KAVO, "Korvi-1", KIND_RECEIPT_BOARD, 0x1101, 384),
    MODEL_ROW(0x1562, KAVO, "Korvi-2", KIND_LABEL_BOARD, 0x1101, 384),
    MODEL_ROW(0x1562, KAVO, "Korvi-3", KIND_LABEL_BOARD, 0x1101, 384),
    MODEL_ROW(0x1721, KAVO, "Korvi-4", KIND_RECEIPT_BOARD, 0x101, 576),
    MODEL_ROW(0x1725, KAVO, "Korvi-5", KIND_RECEIPT_BOARD, 0x101, 576),
    MODEL_ROW(0x1955, KAVO, "Korvi-6", KIND_RECEIPT_BOARD, 0x1, 576),
    MODEL_ROW(0x1956, KAVO, "Korvi-7", KIND_RECEIPT_BOARD, 0x1, 576),
    MODEL_ROW(0x3102, KAVO, "Gurin-1", KIND_LABEL, 0x2, 848),
    MODEL_ROW(0x3103, KAVO, "Gurin-2", KIND_LABEL, 0x2, 848),
    MODEL_ROW(0x3104, KAVO, "Gurin-3", KIND_LABEL, 0x2, 848),
    MODEL_ROW(0x3105, KAVO, "Gurin-4", KIND_LABEL, 0x2, 848),
    MODEL_ROW(0x3103, KAVO, "Gurin-5", KIND_LABEL, 0x2, 848),
    MODEL_ROW(0x3103, KAVO, "Gurin-6", KIND_LABEL, 0x2, 848),
    MODEL_ROW(0x3103, KAVO, "Gurin-7", KIND_LABEL, 0x2, 848),
    MODEL_ROW(0x9601, KAVO, "Oxbo-1", KIND_LABEL_RECEIPT, 0x3, 384),
    MODEL_ROW(0x9601, Yandel, "Oxbo-2", KIND_LABEL_RECEIPT, 0x1, 384),
    MODEL_ROW(0x9601, Juniva, "Oxbo-3", KIND_LABEL_RECEIPT, 0x1, 384),
    MODEL_ROW(0x9601, Zanfir, "Oxbo-4", KIND_LABEL_RECEIPT, 0x1, 384),
    MODEL_ROW(0x9601, KAVO, "Oxbo-5", KIND_LABEL_RECEIPT, 0x1, 384),
    MODEL_ROW(0x9601, KAVO, "Oxbo-6", KIND_LABEL_RECEIPT, 0x1, 384),
    MODEL_ROW(0x9602, KAVO, "Oxbo-7", KIND_LABEL_RECEIPT, 0x3, 576),
    MODEL_ROW(0x9602, KAVO, "Oxbo-8", KIND_LABEL_RECEIPT, 0x3, 576),
    MODEL_ROW(0x9602, KAVO, "Oxbo-9", KIND_LABEL_RECEIPT, 0x3, 576),
    MODEL_ROW(0x9602, Yandel, "Oxbo-10", KIND_LABEL_RECEIPT, 0x1, 576),
    MODEL_ROW(0x9602, Juniva, "Oxbo-11", KIND_LABEL_RECEIPT, 0x1, 576),
    MODEL_ROW(0x9602, Zanfir, "Oxbo-12", KIND_LABEL_RECEIPT, 0x1, 576),
    MODEL_ROW(0x9603, KAVO, "Gurin-8", KIND_LABEL, 0x2, 864),
    MODEL_ROW(0x9603, KAVO, "Gurin-9", KIND_LABEL, 0x2, 864),
    MODEL_ROW(0x9603, KAVO, "Gurin-10", KIND_LABEL, 0x2, 864),
    MODEL_ROW(0x2042, KAVO, "Gurin-11", KIND_LABEL, 0x38, 864),
    MODEL_ROW(0x3001, KAVO, "Gurin-12", KIND_LABEL, 0x2, 864),
    MODEL_ROW(0x3001, KAVO, "Gurin-13", KIND_LABEL, 0x2, 864),
    MODEL_ROW(0x3001, KAVO, "Gurin-14", KIND_LABEL, 0x2, 864),
    MODEL_ROW(0x3001, KAVO, "Gurin-15", KIND_LABEL, 0x2, 864),
    MODEL_ROW(0x3001, KAVO, "Gurin-16", KIND_LABEL, 0x2, 864),
    MODEL_ROW(0x3001, KAVO, "Gurin-17", KIND_LABEL, 0x2, 864),
    MODEL_ROW(0x3001, KAVO, "Gurin-18", KIND_LABEL, 0x2, 864),
    MODEL_ROW(0x3001, KAVO, "Gurin-19", KIND_LABEL, 0x2, 864),
    MODEL_ROW(0x3001, KAVO, "Gurin-20", KIND_LABEL, 0x2, 864),
    MODEL_ROW(0x3108, KAVO, "Gurin-21", KIND_LABEL, 0x2, 864),
    MODEL_ROW(0x3108, KAVO, "Gurin-22", KIND_LABEL, 0x2, 864),
    MODEL_ROW(0x3108, KAVO, "Gurin-23", KIND_LABEL, 0x2, 864),
    MODEL_ROW(0x3108, KAVO, "Gurin-24", KIND_LABEL, 0x2, 864),
    MODEL_ROW(0x3108, KAVO, "Gurin-25", KIND_LABEL, 0x2, 864),
    MODEL_ROW(0x3108, KAVO, "Gurin-26", KIND_LABEL, 0x2, 864),
    MODEL_ROW(0x3108, KAVO, "Gurin-27", KIND_LABEL, 0x2, 864),
    MODEL_ROW(0x3108, KAVO, "Gurin-28", KIND_LABEL, 0x2, 864),
    MODEL_ROW(0x3108, KAVO, "Gurin-29", KIND_LABEL, 0x2, 864),
    MODEL_ROW(0x4001, KAVO, "Oxbo-13", KIND_LABEL_RECEIPT, 0x40, 576),
    MODEL_ROW(0x3201, KAVO, "Oxbo-14", KIND_LABEL_RECEIPT, 0x42, 576),
    MODEL_ROW(0x3201, Ravik, "Oxbo-15", KIND_LABEL_RECEIPT, 0x42, 576),
    {MODEL_ID_UNKNOWN, "Unknown", "unknown", "", "", 0xFFFFFFFFu, 0, 0, 0},
};

#undef MODEL_ROW

}  // namespace

namespace {

const char kBarcodeList[] = "UPC-A,UPC-E,EAN8,EAN13,CODE39,ITF,CODEBAR,CODE128,CODE93,QRCODE";
// Per font, ended by ";": the font letter, its cell width and height in dots,
// then further numbers, most of them code pages.
const char kFontList[] = "A,12,24,242,311,318,437,720,850,860,863,865,866,852,858;"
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
    // id      a   b  c  d  e  page comp size_list  vertical unit
    {0x1001, 1, 23, 2, 3, 1, 1, 0, "576,936", 0.0625f},
    {0x1002, 1, 22, 2, 3, 1, 1, 0, "576,936", 0.0625f},
    {0x1003, 1, 24, 2, 3, 1, 1, 0, "576,936", 0.0625f},
    {0x1006, 1, 22, 2, 3, 1, 1, 0, "576,936", 0.0625f},
    {0x1011, 0, 0, 2, 3, 0, 0, 0, "", 0.125f},
    {0x1012, 0, 0, 2, 3, 0, 0, 0, "", 0.125f},
    {0x1013, 0, 0, 2, 3, 0, 0, 0, "", 0.125f},
    {0x1021, 0, 0, 2, 3, 0, 0, 0, "", 0.125f},
    {0x1102, 0, 0, 2, 0, 0, 1, 0, "", 0.125f},
    {0x1103, 0, 0, 2, 0, 0, 1, 0, "", 0.125f},
    {0x1191, 0, 0, 2, 0, 0, 1, 0, "", 0.125f},
    {0x1101, 0, 0, 2, 0, 0, 0, 1, "", 0.125f},
    {0x1104, 0, 0, 2, 0, 0, 0, 0, "", 0.125f},
    {0x1131, 0, 0, 2, 0, 0, 0, 0, "", 0.125f},
    {0x1151, 0, 0, 2, 0, 0, 0, 0, "", 0.125f},
    {0x1541, 0, 0, 5, 0, 0, 1, 0, "", 0.125f},
    {0x1562, 0, 0, 5, 0, 0, 1, 0, "", 0.125f},
    {0x1955, 1, 5, 5, 3, 0, 0, 0, "", 0.0625f},
    {0x1956, 1, 5, 5, 3, 0, 0, 0, "", 0.0625f},
    {0x1721, 0, 0, 2, 0, 0, 0, 0, "", 0.125f},
    {0x1725, 0, 0, 2, 0, 0, 0, 0, "", 0.125f},
    {0x3102, 0, 0, 2, 0, 0, 0, 0, "", 0.125f},
    {0x3103, 0, 0, 2, 0, 0, 0, 0, "", 0.125f},
    {0x9601, 0, 0, 2, 0, 0, 0, 0, "", 0.125f},
    {0x9602, 0, 0, 2, 0, 0, 0, 0, "", 0.125f},
};

void settings_apply(const ModelSettings& s, ModelInfo* info)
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

// Process-wide record cache; filled slots are always the first ones.
ModelInfo* g_info_cache[MODEL_CATALOGUE_ROWS];

template <typename Match>
const ModelEntry* find_first(Match match)
{
    for (const ModelEntry& row : kCatalogue) {
        if (match(row)) return &row;
    }
    return nullptr;
}

bool same_text(const char* a, const char* b) { return a != nullptr && b != nullptr && std::strcmp(a, b) == 0; }

int32_t info_create_from_row(const ModelEntry* row, ModelInfo** out)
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

int32_t info_fill_caller_record(const ModelEntry* row, ModelInfo* info)
{
    if (info == nullptr || info->size != MODEL_INFO_SIZE) return KAVO_E_PARAM;
    if (row == nullptr) return KAVO_E_UNKNOWN_MODEL;
    return model_info_fill(row, info);
}

int32_t put_check(const uint32_t* type, const uint8_t* buffer, int32_t capacity)
{
    if (type == nullptr) return KAVO_E_PARAM;
    if (buffer != nullptr && capacity < 1) return KAVO_E_PARAM;
    return KAVO_OK;
}

int32_t put_one_byte(uint32_t type_code, uint8_t value, uint32_t* type, uint8_t* buffer, int32_t capacity,
                     uint32_t* length)
{
    int32_t r = put_check(type, buffer, capacity);
    if (r != KAVO_OK) return r;
    *type = type_code;
    if (buffer != nullptr) buffer[0] = value;
    if (length != nullptr) *length = 1;
    return KAVO_OK;
}

// Replaces the first `narrow` bytes of buffer (narrow text) by their UTF-16
// form, at most capacity / 2 characters.
int32_t widen_in_place(uint8_t* buffer, int32_t capacity, uint32_t narrow)
{
    if (narrow == 0) return KAVO_OK;  // nothing to convert (an empty text is no conversion failure)
    kavo_wchar* wide = static_cast<kavo_wchar*>(kavo_alloc(narrow * sizeof(kavo_wchar)));
    if (wide == nullptr) return KAVO_E_NO_MEMORY;
    uint32_t count = 0;
    int32_t r = text_ansi_to_wide(wide, static_cast<int32_t>(narrow), reinterpret_cast<const char*>(buffer),
                                  static_cast<int32_t>(narrow), 0, &count);
    if (r == KAVO_OK) {
        uint32_t fit = static_cast<uint32_t>(capacity) / sizeof(kavo_wchar);
        if (count > fit) count = fit;
        std::memcpy(buffer, wide, count * sizeof(kavo_wchar));
    }
    kavo_free(wide);
    return r;
}

}  // namespace

const ModelEntry* model_catalogue() { return kCatalogue; }

const ModelEntry* model_find_by_id(uint32_t model_id)
{
    return find_first([model_id](const ModelEntry& row) { return row.model_id == model_id; });
}

const ModelEntry* model_find_by_model(const char* model)
{
    return find_first([model](const ModelEntry& row) { return same_text(row.model, model); });
}

const ModelEntry* model_find_by_short_name(const char* short_name)
{
    return find_first([short_name](const ModelEntry& row) { return same_text(row.short_name, short_name); });
}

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

    settings_apply(kDefaultSettings, info);
    info->barcode_list = kBarcodeList;
    info->font_list = kFontList;
    info->info_f = 1;
    info->info_g = 1;
    info->dots_per_mm = 8;
    info->dpi = 203;
    info->horizontal_unit_mm = 0.125f;

    for (const ModelSettings& s : kModelSettings) {
        if (s.model_id == row->model_id) {
            settings_apply(s, info);
            return KAVO_OK;
        }
    }
    return KAVO_E_UNKNOWN_MODEL;
}

int32_t model_info_create(uint32_t model_id, ModelInfo** out)
{
    return info_create_from_row(model_find_by_id(model_id), out);
}

int32_t model_info_create_by_model(const char* model, ModelInfo** out)
{
    return info_create_from_row(model_find_by_model(model), out);
}

int32_t model_info_create_by_short_name(const char* short_name, ModelInfo** out)
{
    return info_create_from_row(model_find_by_short_name(short_name), out);
}

int32_t model_info_free(ModelInfo* info)
{
    if (info == nullptr) return KAVO_E_BAD_HANDLE;
    kavo_free(info);
    return KAVO_OK;
}

int32_t model_info_fill_by_id(uint32_t model_id, ModelInfo* info)
{
    return info_fill_caller_record(model_find_by_id(model_id), info);
}

int32_t model_info_fill_by_model(const char* model, ModelInfo* info)
{
    return info_fill_caller_record(model_find_by_model(model), info);
}

int32_t model_copy_entry(uint32_t model_id, ModelEntry* target)
{
    if (target == nullptr) return KAVO_E_PARAM;
    const ModelEntry* last = nullptr;
    for (const ModelEntry& row : kCatalogue) {
        if (row.model_id == model_id) last = &row;
    }
    if (last != nullptr) {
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
    const ModelEntry* row = model_find_by_model(model);
    if (row == nullptr) return KAVO_E_UNKNOWN_MODEL;
    *class_flags = row->class_flags;
    *dots_width = row->dots_width;
    return KAVO_OK;
}

int32_t model_property_put_bool(uint8_t value, uint32_t* type, uint8_t* buffer, int32_t capacity, uint32_t* length)
{
    return put_one_byte(MODEL_PROP_TYPE_BOOL, value != 0 ? 1 : 0, type, buffer, capacity, length);
}

int32_t model_property_put_byte(uint8_t value, uint32_t* type, uint8_t* buffer, int32_t capacity, uint32_t* length)
{
    return put_one_byte(MODEL_PROP_TYPE_BYTE, value, type, buffer, capacity, length);
}

int32_t model_property_put_int(uint32_t value, uint32_t* type, uint8_t* buffer, int32_t capacity, uint32_t* length)
{
    int32_t r = put_check(type, buffer, capacity);
    if (r != KAVO_OK) return r;
    *type = MODEL_PROP_TYPE_INT;
    if (buffer != nullptr) {
        std::memset(buffer, 0, static_cast<size_t>(capacity));
        for (int32_t i = 0; i < capacity && i < 4; ++i) buffer[i] = static_cast<uint8_t>(value >> (8 * i));
    }
    if (length != nullptr) *length = 4;
    return KAVO_OK;
}

int32_t model_property_put_string(const char* value, uint32_t* type, uint8_t* buffer, int32_t capacity,
                                  uint32_t* length)
{
    int32_t r = put_check(type, buffer, capacity);
    if (r != KAVO_OK) return r;
    if (value == nullptr) return KAVO_E_PARAM;
    size_t n = std::strlen(value);
    *type = MODEL_PROP_TYPE_STRING;
    if (buffer != nullptr) std::memcpy(buffer, value, n < static_cast<size_t>(capacity) ? n : capacity);
    if (length != nullptr) *length = static_cast<uint32_t>(n);
    return KAVO_OK;
}

int32_t model_info_get_property(const ModelInfo* info, int32_t index, uint32_t* type, uint8_t* buffer,
                                int32_t capacity, uint32_t* length)
{
    if (info == nullptr || info->size != MODEL_INFO_SIZE || type == nullptr) return KAVO_E_PARAM;
    if (buffer == nullptr && length == nullptr) return KAVO_E_PARAM;
    if (buffer != nullptr && capacity < 1) return KAVO_E_PARAM;
    switch (index) {
    case MODEL_PROP_MODEL_ID: return model_property_put_int(info->model_id, type, buffer, capacity, length);
    case MODEL_PROP_MODEL: return model_property_put_string(info->model, type, buffer, capacity, length);
    case MODEL_PROP_PAGE_MODE: return model_property_put_bool(info->page_mode, type, buffer, capacity, length);
    case MODEL_PROP_SIZE_LIST: return model_property_put_string(info->size_list, type, buffer, capacity, length);
    default: return KAVO_E_PARAM;
    }
}

int32_t model_info_get_property_wide(const ModelInfo* info, int32_t index, uint32_t* type, uint8_t* buffer,
                                     int32_t capacity, uint32_t* length)
{
    if (buffer == nullptr && length == nullptr) return KAVO_E_PARAM;
    uint32_t full = 0;
    int32_t r = model_info_get_property(info, index, type, buffer, capacity, &full);
    if (r != KAVO_OK) return r;
    if (*type == MODEL_PROP_TYPE_STRING) {
        if (buffer != nullptr) {
            uint32_t copied = full < static_cast<uint32_t>(capacity) ? full : static_cast<uint32_t>(capacity);
            r = widen_in_place(buffer, capacity, copied);
            if (r != KAVO_OK) return r;
        }
        full *= 2;
    }
    if (length != nullptr) *length = full;
    return KAVO_OK;
}

int32_t model_get_property(uint32_t model_id, int32_t index, uint32_t* type, uint8_t* buffer, int32_t capacity,
                           uint32_t* length)
{
    ModelInfo* info = nullptr;
    int32_t r = model_info_cache_get(model_id, &info);
    if (r != KAVO_OK) return r;
    return model_info_get_property(info, index, type, buffer, capacity, length);
}

int32_t model_get_property_wide(uint32_t model_id, int32_t index, uint32_t* type, uint8_t* buffer,
                                int32_t capacity, uint32_t* length)
{
    ModelInfo* info = nullptr;
    int32_t r = model_info_cache_get(model_id, &info);
    if (r != KAVO_OK) return r;
    return model_info_get_property_wide(info, index, type, buffer, capacity, length);
}

int32_t model_info_cache_get(uint32_t model_id, ModelInfo** out)
{
    if (out == nullptr) return KAVO_E_PARAM;
    *out = nullptr;
    for (ModelInfo*& slot : g_info_cache) {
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
    for (ModelInfo*& slot : g_info_cache) {
        if (slot != nullptr) model_info_free(slot);
        slot = nullptr;
    }
}

int32_t model_list_by_vendor(const char* vendor, char* buffer, int32_t capacity, int32_t* total)
{
    if (total == nullptr) return KAVO_E_PARAM;
    *total = 0;
    int32_t pos = 0;
    int32_t sum = 0;
    for (const ModelEntry& row : kCatalogue) {
        if (same_text(row.vendor, vendor)) {
            int32_t n = static_cast<int32_t>(std::strlen(row.model));
            sum += n;
            // Room for the name, its tab and the terminator (and one spare byte).
            if (buffer != nullptr && static_cast<int64_t>(capacity) - pos > n + 2) {
                std::memcpy(buffer + pos, row.model, static_cast<size_t>(n));
                buffer[pos + n] = '\t';
                pos += n + 1;
            }
        }
        if (buffer != nullptr && pos < capacity) buffer[pos] = '\0';
    }
    if (sum < 1) return KAVO_E_PARAM;
    *total = sum;
    return KAVO_OK;
}

int32_t model_list_by_vendor_wide(const char* vendor, kavo_wchar* buffer, int32_t capacity_bytes, int32_t* total)
{
    // The narrow list is made for as many bytes as the buffer holds UTF-16
    // characters, so that every name listed also fits, whole, once converted.
    int32_t chars = capacity_bytes / static_cast<int32_t>(sizeof(kavo_wchar));
    if (buffer == nullptr || chars < 1) return model_list_by_vendor(vendor, nullptr, 0, total) == KAVO_OK ? 1 : 0;

    char* narrow = static_cast<char*>(kavo_alloc(static_cast<size_t>(chars)));
    if (narrow == nullptr) {
        if (total != nullptr) *total = 0;
        return 0;
    }
    int32_t made = 0;
    if (model_list_by_vendor(vendor, narrow, chars, total) == KAVO_OK) {
        std::memset(buffer, 0, static_cast<size_t>(capacity_bytes));
        int32_t n = static_cast<int32_t>(std::strlen(narrow));
        uint32_t count = 0;
        made = 1;
        if (n > 0 && text_ansi_to_wide(buffer, chars, narrow, n, 0, &count) != KAVO_OK) {
            std::memset(buffer, 0, static_cast<size_t>(capacity_bytes));
            made = 0;
        }
    }
    kavo_free(narrow);
    return made;
}
