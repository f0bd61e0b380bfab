// ModelInfo, the capability record of one model: a copy of a catalogue row's
// columns plus the settings chosen by its model id.
#ifndef KAVO_PRINTER_MODEL_INFO_H
#define KAVO_PRINTER_MODEL_INFO_H

#include <cstdint>

#include "printer/catalogue_table.h"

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

#endif  // KAVO_PRINTER_MODEL_INFO_H
