// The catalogue's rows: the record of one row and the constant table of every
// printer model that the library knows.
#ifndef KAVO_PRINTER_CATALOGUE_TABLE_H
#define KAVO_PRINTER_CATALOGUE_TABLE_H

#include <cstdint>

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

// Number of rows, the catch-all row (id 0xFFFFFFFF, model "unknown") last. The
// table's definition checks that its initializer has exactly this many rows.
constexpr int32_t MODEL_CATALOGUE_ROWS = 106;
constexpr uint32_t MODEL_ID_UNKNOWN = 0xFFFFFFFFu;

// The whole table, MODEL_CATALOGUE_ROWS rows in catalogue order.
const ModelEntry* model_catalogue();

// The rows as a range, for range-for loops in catalogue order.
struct ModelRowRange {
    const ModelEntry* first;
    const ModelEntry* begin() const { return first; }
    const ModelEntry* end() const { return first + MODEL_CATALOGUE_ROWS; }
};
inline ModelRowRange model_rows() { return {model_catalogue()}; }

#endif  // KAVO_PRINTER_CATALOGUE_TABLE_H
