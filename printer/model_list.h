// Lists of the model names of one vendor.
#ifndef KAVO_PRINTER_MODEL_LIST_H
#define KAVO_PRINTER_MODEL_LIST_H

#include <cstdint>

#include "kavo_printer.h"

// The model names of one vendor, each followed by a tab, then a 0 byte; names
// that do not fit are left out but counted. *total = the characters of all
// names (tabs and terminator not counted). KAVO_E_PARAM when the vendor has no
// rows or total is null.
int32_t model_list_by_vendor(const char* vendor, char* buffer, int32_t capacity, int32_t* total);
// The same list in UTF-16 (capacity in bytes); 1 when a list was made, else 0.
int32_t model_list_by_vendor_wide(const char* vendor, kavo_wchar* buffer, int32_t capacity_bytes, int32_t* total);

#endif  // KAVO_PRINTER_MODEL_LIST_H
