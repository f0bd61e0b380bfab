// Lists of the model names of one vendor, narrow and UTF-16.
#include "printer/model_list.h"

#include <cstring>

#include "platform/alloc.h"
#include "printer/catalogue.h"
#include "printer/text.h"

int32_t model_list_by_vendor(const char* vendor, char* buffer, int32_t capacity, int32_t* total)
{
    if (total == nullptr) return KAVO_E_PARAM;
    *total = 0;
    int32_t pos = 0;
    int32_t sum = 0;
    for (const ModelEntry& row : model_rows()) {
        if (model_text_equals(row.vendor, vendor)) {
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
