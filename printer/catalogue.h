// The model catalogue: the constant table of the printer models that the
// library knows, the per-model capability record ModelInfo built from a row,
// a process-wide cache of such records, property reads by index and lists of
// model names by vendor.
#ifndef KAVO_PRINTER_CATALOGUE_H
#define KAVO_PRINTER_CATALOGUE_H

#include <cstdint>

#include "kavo_printer.h"

// One catalogue row. Several rows (brand variants of one device) may share a
// model_id; lookups by id return the first of them.
struct ModelEntry {
    uint32_t model_id;
    const char* vendor;
    const char* model;        // the key that the creators look up
    const char* short_name;   // vendor, a blank, model
    const char* description;  // short_name, a blank, the kind of device
    uint32_t class_flags;     // low half of printer_class
    uint32_t dots_width;      // printable width in dots
    uint32_t usb_vid;
    uint32_t usb_pid;
};

// Number of rows, the catch-all row (id 0xFFFFFFFF, model "unknown") last.
constexpr int32_t MODEL_CATALOGUE_ROWS = 106;
constexpr uint32_t MODEL_ID_UNKNOWN = 0xFFFFFFFFu;

// The record's version mark: the size of the record in a 32-bit build. It is
// what `size` holds in every record, whatever sizeof(ModelInfo) is here.
constexpr uint32_t MODEL_INFO_SIZE = 84;

// Capability record of one model. The string fields point into the constant
// catalogue (or to constant literals) and are never copied or freed.
struct ModelInfo {
    uint32_t size;  // MODEL_INFO_SIZE
    uint32_t model_id;
    const char* vendor;
    const char* model;
    const char* short_name;
    const char* description;
    uint32_t class_word;  // (model_id & 0xFF) << 16 | class_flags
    uint32_t dots_width;
    uint32_t usb_vid;
    uint32_t usb_pid;
    uint8_t info_a;
    uint8_t info_b;
    uint8_t info_c;
    uint8_t info_d;
    uint8_t info_e;
    uint8_t page_mode;  // 1: the model accepts page-mode commands
    const char* size_list;
    const char* barcode_list;
    uint32_t reserved;
    const char* font_list;
    uint8_t info_f;
    uint8_t info_g;
    uint8_t dots_per_mm;
    uint32_t dpi;
    float vertical_unit_mm;
    float horizontal_unit_mm;
    uint8_t compressed_raster;  // 1: raster images go out compressed
};
static_assert(sizeof(void*) != 4 || sizeof(ModelInfo) == MODEL_INFO_SIZE, "ModelInfo layout of the 32-bit build");

// Property type codes and indexes of the property reads.
constexpr uint32_t MODEL_PROP_TYPE_BOOL = 1;
constexpr uint32_t MODEL_PROP_TYPE_STRING = 2;
constexpr uint32_t MODEL_PROP_TYPE_INT = 3;
constexpr uint32_t MODEL_PROP_TYPE_BYTE = 4;
constexpr int32_t MODEL_PROP_MODEL_ID = 1;
constexpr int32_t MODEL_PROP_MODEL = 2;
constexpr int32_t MODEL_PROP_PAGE_MODE = 129;
constexpr int32_t MODEL_PROP_SIZE_LIST = 130;

// The whole table, MODEL_CATALOGUE_ROWS rows in catalogue order.
const ModelEntry* model_catalogue();

// Lookups: the first row that matches (exact, case-sensitive names), or null.
const ModelEntry* model_find_by_id(uint32_t model_id);
const ModelEntry* model_find_by_model(const char* model);
const ModelEntry* model_find_by_short_name(const char* short_name);

// Copies `row` into `info`, writes the defaults and applies the model's own
// settings. KAVO_E_UNKNOWN_MODEL for an id without settings (the record is
// filled all the same); KAVO_E_PARAM for a null argument.
int32_t model_info_fill(const ModelEntry* row, ModelInfo* info);

// A new zero-filled record for the first row with the id (the fill's result is
// not reported: an id without settings carries the defaults). *out is null on
// any failure: KAVO_E_UNKNOWN_MODEL, KAVO_E_NO_MEMORY.
int32_t model_info_create(uint32_t model_id, ModelInfo** out);
// The same for the row found by name or short name; that very row is copied.
int32_t model_info_create_by_model(const char* model, ModelInfo** out);
int32_t model_info_create_by_short_name(const char* short_name, ModelInfo** out);
// KAVO_E_BAD_HANDLE for null.
int32_t model_info_free(ModelInfo* info);

// Fill a caller's record whose size is MODEL_INFO_SIZE; the fill's result is
// returned.
int32_t model_info_fill_by_id(uint32_t model_id, ModelInfo* info);
int32_t model_info_fill_by_model(const char* model, ModelInfo* info);

// Copies model_id, model, description and dots_width of the last row with the
// id into `target`; KAVO_OK (target untouched) also when no row has it.
int32_t model_copy_entry(uint32_t model_id, ModelEntry* target);

// Model name, class flags and width of the first row with the id or name.
int32_t model_get_class_by_id(uint32_t model_id, const char** model, uint32_t* class_flags, uint32_t* dots_width);
int32_t model_get_class_by_model(const char* model, uint32_t* class_flags, uint32_t* dots_width);

// Writers of a property value: *type gets the type code, buffer[0..capacity)
// the value (when a buffer is given), *length its full size (when given).
int32_t model_property_put_bool(uint8_t value, uint32_t* type, uint8_t* buffer, int32_t capacity, uint32_t* length);
int32_t model_property_put_byte(uint8_t value, uint32_t* type, uint8_t* buffer, int32_t capacity, uint32_t* length);
int32_t model_property_put_int(uint32_t value, uint32_t* type, uint8_t* buffer, int32_t capacity, uint32_t* length);
int32_t model_property_put_string(const char* value, uint32_t* type, uint8_t* buffer, int32_t capacity,
                                  uint32_t* length);

// Property `index` of a record (MODEL_PROP_*). The wide form delivers string
// values in UTF-16 (at most capacity / 2 characters, no terminator) and
// reports twice the narrow length.
int32_t model_info_get_property(const ModelInfo* info, int32_t index, uint32_t* type, uint8_t* buffer,
                                int32_t capacity, uint32_t* length);
int32_t model_info_get_property_wide(const ModelInfo* info, int32_t index, uint32_t* type, uint8_t* buffer,
                                     int32_t capacity, uint32_t* length);
// The same on the cached record of a model id.
int32_t model_get_property(uint32_t model_id, int32_t index, uint32_t* type, uint8_t* buffer, int32_t capacity,
                           uint32_t* length);
int32_t model_get_property_wide(uint32_t model_id, int32_t index, uint32_t* type, uint8_t* buffer,
                                int32_t capacity, uint32_t* length);

// The process-wide record cache (one slot per catalogue row, unguarded).
int32_t model_info_cache_get(uint32_t model_id, ModelInfo** out);
void model_info_cache_clear();

// The model names of one vendor, each followed by a tab, then a 0 byte; names
// that do not fit are left out but counted. *total = the characters of all
// names (tabs and terminator not counted). KAVO_E_PARAM when the vendor has no
// rows or total is null.
int32_t model_list_by_vendor(const char* vendor, char* buffer, int32_t capacity, int32_t* total);
// The same list in UTF-16 (capacity in bytes); 1 when a list was made, else 0.
int32_t model_list_by_vendor_wide(const char* vendor, kavo_wchar* buffer, int32_t capacity_bytes, int32_t* total);

#endif  // KAVO_PRINTER_CATALOGUE_H
