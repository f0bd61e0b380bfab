// Property reads of ModelInfo records by index, and the writers of the typed
// values that they deliver.
#ifndef KAVO_PRINTER_MODEL_PROPERTY_H
#define KAVO_PRINTER_MODEL_PROPERTY_H

#include <cstdint>

#include "printer/model_info.h"

// Property type codes and indexes of the property reads.
constexpr uint32_t MODEL_PROP_TYPE_BOOL = 1;
constexpr uint32_t MODEL_PROP_TYPE_STRING = 2;
constexpr uint32_t MODEL_PROP_TYPE_INT = 3;
constexpr uint32_t MODEL_PROP_TYPE_BYTE = 4;
constexpr int32_t MODEL_PROP_MODEL_ID = 1;
constexpr int32_t MODEL_PROP_MODEL = 2;
constexpr int32_t MODEL_PROP_PAGE_MODE = 129;
constexpr int32_t MODEL_PROP_SIZE_LIST = 130;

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
int32_t model_info_get_property(const ModelInfo* info, int32_t index, uint32_t* type, uint8_t* buffer, int32_t capacity,
                                uint32_t* length);
int32_t model_info_get_property_wide(const ModelInfo* info, int32_t index, uint32_t* type, uint8_t* buffer,
                                     int32_t capacity, uint32_t* length);
// The same on the cached record of a model id (model_info_cache_get).
int32_t model_get_property(uint32_t model_id, int32_t index, uint32_t* type, uint8_t* buffer, int32_t capacity,
                           uint32_t* length);
int32_t model_get_property_wide(uint32_t model_id, int32_t index, uint32_t* type, uint8_t* buffer, int32_t capacity,
                                uint32_t* length);

#endif  // KAVO_PRINTER_MODEL_PROPERTY_H
