// Property reads of ModelInfo records and the writers of their typed values.
#include "printer/model_property.h"

#include <cstring>

#include "kavo_printer.h"
#include "platform/alloc.h"
#include "printer/model_cache.h"
#include "printer/text.h"

namespace {

// Lets a writer be called without a buffer: a null buffer passes whatever capacity says, and the
// caller then learns type and length alone. With a buffer, capacity must be at least 1.
int32_t model_property_check(const uint32_t* type, const uint8_t* buffer, int32_t capacity)
{
    if (type == nullptr) return KAVO_E_PARAM;
    if (buffer != nullptr && capacity < 1) return KAVO_E_PARAM;
    return KAVO_OK;
}

// Common body of the bool and byte writers, which differ in the type code and in how they prepare
// the value.
int32_t model_property_put_one_byte(uint32_t type_code, uint8_t value, uint32_t* type, uint8_t* buffer,
                                    int32_t capacity, uint32_t* length)
{
    // Checked before the first store, so a refused call leaves *type, buffer and *length as they
    // were.
    int32_t r = model_property_check(type, buffer, capacity);
    if (r != KAVO_OK) return r;
    *type = type_code;
    if (buffer != nullptr) buffer[0] = value;
    if (length != nullptr) *length = 1;
    return KAVO_OK;
}

// Replaces the first `narrow` bytes of buffer (narrow text) by their UTF-16
// form, at most capacity / 2 characters.
int32_t model_property_widen(uint8_t* buffer, int32_t capacity, uint32_t narrow)
{
    if (narrow == 0) return KAVO_OK;  // nothing to convert (an empty text is no conversion failure)
    // The text is widened in a second buffer because source and result share `buffer`: writing two
    // bytes per character in place would overwrite narrow characters not yet read.
    kavo_wchar* wide = static_cast<kavo_wchar*>(kavo_alloc(narrow * sizeof(kavo_wchar)));
    if (wide == nullptr) return KAVO_E_NO_MEMORY;
    uint32_t count = 0;
    int32_t r = text_ansi_to_wide(wide, static_cast<int32_t>(narrow), reinterpret_cast<const char*>(buffer),
                                  static_cast<int32_t>(narrow), 0, &count);
    if (r == KAVO_OK) {
        // An odd capacity rounds down: 7 bytes take 3 characters, never half of one.
        uint32_t fit = static_cast<uint32_t>(capacity) / sizeof(kavo_wchar);
        if (count > fit) count = fit;
        std::memcpy(buffer, wide, count * sizeof(kavo_wchar));
    }
    // Reached on success and on a failed conversion alike; after a failure buffer still holds the
    // narrow bytes.
    kavo_free(wide);
    return r;
}

using ModelPropertyRead = int32_t (*)(const ModelInfo*, int32_t, uint32_t*, uint8_t*, int32_t, uint32_t*);

// A property read on the cached record of the id; the cache's failure is the
// result.
int32_t model_property_read_cached(ModelPropertyRead read, uint32_t model_id, int32_t index, uint32_t* type,
                                   uint8_t* buffer, int32_t capacity, uint32_t* length)
{
    ModelInfo* info = nullptr;
    int32_t r = model_info_cache_get(model_id, &info);
    if (r != KAVO_OK) return r;
    // The arguments are checked by `read`, after the lookup, so for an unknown id the cache's
    // error wins over a bad argument.
    return read(info, index, type, buffer, capacity, length);
}

}  // namespace

int32_t model_property_put_bool(uint8_t value, uint32_t* type, uint8_t* buffer, int32_t capacity, uint32_t* length)
{
    // Any value other than 0 is delivered as 1, so 0x80 reads back as 1.
    return model_property_put_one_byte(MODEL_PROP_TYPE_BOOL, value != 0 ? 1 : 0, type, buffer, capacity, length);
}

int32_t model_property_put_byte(uint8_t value, uint32_t* type, uint8_t* buffer, int32_t capacity, uint32_t* length)
{
    return model_property_put_one_byte(MODEL_PROP_TYPE_BYTE, value, type, buffer, capacity, length);
}

int32_t model_property_put_int(uint32_t value, uint32_t* type, uint8_t* buffer, int32_t capacity, uint32_t* length)
{
    int32_t r = model_property_check(type, buffer, capacity);
    if (r != KAVO_OK) return r;
    *type = MODEL_PROP_TYPE_INT;
    if (buffer != nullptr) {
        // The whole buffer is cleared, not just four bytes, so a caller with a larger integer type
        // reads a zero-extended value.
        std::memset(buffer, 0, static_cast<size_t>(capacity));
        // Low byte first, cut at capacity: 0x9601 gives 01 96 00 00 in four bytes and 01 96 in
        // two. *length is 4 in both cases.
        for (int32_t i = 0; i < capacity && i < 4; ++i) buffer[i] = static_cast<uint8_t>(value >> (8 * i));
    }
    if (length != nullptr) *length = 4;
    return KAVO_OK;
}

int32_t model_property_put_string(const char* value, uint32_t* type, uint8_t* buffer, int32_t capacity,
                                  uint32_t* length)
{
    int32_t r = model_property_check(type, buffer, capacity);
    if (r != KAVO_OK) return r;
    // Tested before *type is set, so a missing string leaves the outputs alone.
    if (value == nullptr) return KAVO_E_PARAM;
    size_t n = std::strlen(value);
    *type = MODEL_PROP_TYPE_STRING;
    // No 0 byte is added and the rest of the buffer is not cleared. The caller ends the text by
    // *length; a *length above capacity means the text was cut.
    if (buffer != nullptr) std::memcpy(buffer, value, n < static_cast<size_t>(capacity) ? n : capacity);
    if (length != nullptr) *length = static_cast<uint32_t>(n);
    return KAVO_OK;
}

int32_t model_info_get_property(const ModelInfo* info, int32_t index, uint32_t* type, uint8_t* buffer, int32_t capacity,
                                uint32_t* length)
{
    if (info == nullptr || info->size != MODEL_INFO_SIZE || type == nullptr) return KAVO_E_PARAM;
    // A call that asks for neither the value nor its length is refused.
    if (buffer == nullptr && length == nullptr) return KAVO_E_PARAM;
    if (buffer != nullptr && capacity < 1) return KAVO_E_PARAM;
    switch (index) {
        case MODEL_PROP_MODEL_ID:
            return model_property_put_int(info->model_id, type, buffer, capacity, length);
        case MODEL_PROP_MODEL:
            return model_property_put_string(info->model, type, buffer, capacity, length);
        case MODEL_PROP_PAGE_MODE:
            return model_property_put_bool(info->page_mode, type, buffer, capacity, length);
        case MODEL_PROP_SIZE_LIST:
            return model_property_put_string(info->size_list, type, buffer, capacity, length);
        default:
            // An index without a property fails with *type, buffer and *length untouched.
            return KAVO_E_PARAM;
    }
}

int32_t model_info_get_property_wide(const ModelInfo* info, int32_t index, uint32_t* type, uint8_t* buffer,
                                     int32_t capacity, uint32_t* length)
{
    // Has to be tested here: the call below always passes &full, so the narrow read would not
    // notice that the caller gave no length.
    if (buffer == nullptr && length == nullptr) return KAVO_E_PARAM;
    uint32_t full = 0;
    int32_t r = model_info_get_property(info, index, type, buffer, capacity, &full);
    if (r != KAVO_OK) return r;
    if (*type == MODEL_PROP_TYPE_STRING) {
        if (buffer != nullptr) {
            // Only the bytes that the narrow read really stored may be converted. With a text of
            // 10 and a capacity of 8, 8 bytes are widened, 4 characters fit back, and the reported
            // length is 20.
            uint32_t copied = full < static_cast<uint32_t>(capacity) ? full : static_cast<uint32_t>(capacity);
            r = model_property_widen(buffer, capacity, copied);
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
    return model_property_read_cached(model_info_get_property, model_id, index, type, buffer, capacity, length);
}

int32_t model_get_property_wide(uint32_t model_id, int32_t index, uint32_t* type, uint8_t* buffer, int32_t capacity,
                                uint32_t* length)
{
    return model_property_read_cached(model_info_get_property_wide, model_id, index, type, buffer, capacity, length);
}
