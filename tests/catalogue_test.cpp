// Model catalogue, ModelInfo records, property reads, the record cache and the
// vendor lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

#include "printer/catalogue.h"
#include "wide_text.h"

namespace {

// Checks the model catalogue and what is built on it against expected values written out by hand.
// The table kRows is the reference for the catalogue's rows; kInfoCases adds the settings that
// depend on the model id, and first_row_with joins the two when ModelInfo records are checked.
// Later tests read record fields by property index, fetch records through the cache and list a
// vendor's model names. Records that a test creates are freed by it, while cached records are
// released by clearing the cache. Most failure checks start from marker values, so that an output
// left alone can be told from one that was written.
WideString wide_prefix(const uint8_t* bytes, size_t chars)
{
    // The string gets its length first and memcpy then overwrites its characters, so the byte
    // buffer needs no particular alignment. The length counts characters, not bytes: 7 characters
    // read 14 bytes, and the buffer must hold that many.
    WideString s(chars, KW('\0'));
    std::memcpy(&s[0], bytes, chars * sizeof(kavo_wchar));
    return s;
}

// ---- The table ----------------------------------------------------------------

struct RowCase {
    // Not a key: several rows share an id, for example the seven rows of 0x1001, so a lookup by id
    // has to settle on one of them.
    uint32_t model_id;
    // The word the vendor list tests search by. Case matters there: "Yandel" is found and "yandel"
    // is not.
    const char* vendor;
    // Nearly unique, but "Wendo-16" stands in two neighbouring rows, so a lookup by name also
    // needs a rule for which row wins.
    const char* model;
    const char* short_name;
    const char* description;
    // Can differ between rows of one id: Oxbo-1 has 0x3 and Oxbo-2 has 0x1, both under 0x9601. The
    // value is also merged into class_word of a ModelInfo record.
    uint32_t class_flags;
    uint32_t dots_width;
    uint32_t usb_vid;  // the product id is the model id (0 for the catch-all row)
};

// Every row in catalogue order. Vendor ids: one per vendor word, in order of
// first appearance: KAVO 0x2F4B, Olvar 0x2F4C, Trevo 0x2F4D, Bellak 0x2F4E,
// Juniva 0x2F4F, Usko 0x2F50, Zanfir 0x2F51, Norvo 0x2F52, Fyrel 0x2F53,
// Quellin 0x2F54, Wistra 0x2F55, Yandel 0x2F56, Ravik 0x2F57.
const RowCase kRows[] = {
    {0x1001, "KAVO", "Jaxo-1", "KAVO Jaxo-1", "KAVO Jaxo-1 Receipt Printer", 0x201, 576, 0x2F4B},
    {0x1001, "Olvar", "Jaxo-2", "Olvar Jaxo-2", "Olvar Jaxo-2 Receipt Printer", 0x201, 576, 0x2F4C},
    {0x1001, "Trevo", "Jaxo-3", "Trevo Jaxo-3", "Trevo Jaxo-3 Receipt Printer", 0x201, 576, 0x2F4D},
    {0x1001, "Bellak", "Jaxo-4", "Bellak Jaxo-4", "Bellak Jaxo-4 Receipt Printer", 0x201, 576, 0x2F4E},
    {0x1001, "Juniva", "Jaxo-5", "Juniva Jaxo-5", "Juniva Jaxo-5 Receipt Printer", 0x201, 576, 0x2F4F},
    {0x1001, "KAVO", "Jaxo-6", "KAVO Jaxo-6", "KAVO Jaxo-6 Receipt Printer", 0x201, 576, 0x2F4B},
    {0x1001, "Usko", "Jaxo-7", "Usko Jaxo-7", "Usko Jaxo-7 Receipt Printer", 0x201, 576, 0x2F50},
    {0x1002, "KAVO", "Jaxo-8", "KAVO Jaxo-8", "KAVO Jaxo-8 Receipt Printer", 0x201, 576, 0x2F4B},
    {0x1002, "Bellak", "Jaxo-9", "Bellak Jaxo-9", "Bellak Jaxo-9 Receipt Printer", 0x201, 576, 0x2F4E},
    {0x1002, "Zanfir", "Jaxo-10", "Zanfir Jaxo-10", "Zanfir Jaxo-10 Receipt Printer", 0x201, 576, 0x2F51},
    {0x1002, "Trevo", "Jaxo-11", "Trevo Jaxo-11", "Trevo Jaxo-11 Receipt Printer", 0x201, 576, 0x2F4D},
    {0x1002, "Juniva", "Jaxo-12", "Juniva Jaxo-12", "Juniva Jaxo-12 Receipt Printer", 0x201, 576, 0x2F4F},
    {0x1002, "KAVO", "Jaxo-13", "KAVO Jaxo-13", "KAVO Jaxo-13 Receipt Printer", 0x201, 576, 0x2F4B},
    {0x1002, "Norvo", "Jaxo-14", "Norvo Jaxo-14", "Norvo Jaxo-14 Receipt Printer", 0x201, 576, 0x2F52},
    {0x1003, "KAVO", "Jaxo-15", "KAVO Jaxo-15", "KAVO Jaxo-15 Receipt Printer", 0x201, 576, 0x2F4B},
    {0x1003, "Bellak", "Jaxo-16", "Bellak Jaxo-16", "Bellak Jaxo-16 Receipt Printer", 0x201, 576, 0x2F4E},
    {0x1003, "Fyrel", "Jaxo-17", "Fyrel Jaxo-17", "Fyrel Jaxo-17 Receipt Printer", 0x201, 576, 0x2F53},
    {0x1003, "Juniva", "Jaxo-18", "Juniva Jaxo-18", "Juniva Jaxo-18 Receipt Printer", 0x201, 576, 0x2F4F},
    {0x1003, "KAVO", "Jaxo-19", "KAVO Jaxo-19", "KAVO Jaxo-19 Receipt Printer", 0x201, 576, 0x2F4B},
    {0x1003, "Norvo", "Jaxo-20", "Norvo Jaxo-20", "Norvo Jaxo-20 Receipt Printer", 0x201, 576, 0x2F52},
    {0x1003, "Usko", "Jaxo-21", "Usko Jaxo-21", "Usko Jaxo-21 Receipt Printer", 0x201, 576, 0x2F50},
    {0x1006, "Fyrel", "Jaxo-22", "Fyrel Jaxo-22", "Fyrel Jaxo-22 Receipt Printer", 0x201, 576, 0x2F53},
    {0x1011, "KAVO", "Bexo-1", "KAVO Bexo-1", "KAVO Bexo-1 Receipt Printer", 0x401, 384, 0x2F4B},
    {0x1011, "Zanfir", "Bexo-2", "Zanfir Bexo-2", "Zanfir Bexo-2 Receipt Printer", 0x401, 384, 0x2F51},
    {0x1011, "Trevo", "Bexo-3", "Trevo Bexo-3", "Trevo Bexo-3 Receipt Printer", 0x401, 384, 0x2F4D},
    {0x1011, "Juniva", "Bexo-4", "Juniva Bexo-4", "Juniva Bexo-4 Receipt Printer", 0x401, 384, 0x2F4F},
    {0x1011, "KAVO", "Bexo-5", "KAVO Bexo-5", "KAVO Bexo-5 Receipt Printer", 0x401, 384, 0x2F4B},
    {0x1013, "KAVO", "Bexo-6", "KAVO Bexo-6", "KAVO Bexo-6 Receipt Printer", 0x401, 384, 0x2F4B},
    {0x1013, "KAVO", "Bexo-7", "KAVO Bexo-7", "KAVO Bexo-7 Receipt Printer", 0x401, 384, 0x2F4B},
    {0x1013, "KAVO", "Bexo-8", "KAVO Bexo-8", "KAVO Bexo-8 Receipt Printer", 0x401, 384, 0x2F4B},
    {0x1012, "KAVO", "Bexo-9", "KAVO Bexo-9", "KAVO Bexo-9 Receipt Printer", 0x401, 384, 0x2F4B},
    {0x1021, "KAVO", "Bexo-10", "KAVO Bexo-10", "KAVO Bexo-10 Receipt Printer", 0x401, 432, 0x2F4B},
    {0x1101, "KAVO", "Wendo-1", "KAVO Wendo-1", "KAVO Wendo-1 Receipt Printer", 0x401, 384, 0x2F4B},
    {0x1101, "KAVO", "Wendo-2", "KAVO Wendo-2", "KAVO Wendo-2 Receipt Printer", 0x401, 384, 0x2F4B},
    {0x1101, "KAVO", "Wendo-3", "KAVO Wendo-3", "KAVO Wendo-3 Receipt Printer", 0x401, 384, 0x2F4B},
    {0x1101, "Juniva", "Wendo-4", "Juniva Wendo-4", "Juniva Wendo-4 Receipt Printer", 0x401, 384, 0x2F4F},
    {0x1101, "KAVO", "Wendo-5", "KAVO Wendo-5", "KAVO Wendo-5 Receipt Printer", 0x401, 384, 0x2F4B},
    {0x1102, "KAVO", "Wendo-6", "KAVO Wendo-6", "KAVO Wendo-6 Receipt Printer", 0x401, 576, 0x2F4B},
    {0x1102, "KAVO", "Wendo-7", "KAVO Wendo-7", "KAVO Wendo-7 Label Printer", 0x401, 576, 0x2F4B},
    {0x1102, "Juniva", "Wendo-8", "Juniva Wendo-8", "Juniva Wendo-8 Receipt Printer", 0x401, 576, 0x2F4F},
    {0x1102, "KAVO", "Wendo-9", "KAVO Wendo-9", "KAVO Wendo-9 Receipt Printer", 0x401, 576, 0x2F4B},
    {0x1102, "KAVO", "Wendo-10", "KAVO Wendo-10", "KAVO Wendo-10 Receipt Printer", 0x401, 576, 0x2F4B},
    {0x1104, "KAVO", "Wendo-11", "KAVO Wendo-11", "KAVO Wendo-11 Receipt Printer", 0x401, 576, 0x2F4B},
    {0x1104, "Juniva", "Wendo-12", "Juniva Wendo-12", "Juniva Wendo-12 Receipt Printer", 0x401, 576, 0x2F4F},
    {0x1131, "KAVO", "Wendo-13", "KAVO Wendo-13", "KAVO Wendo-13 Receipt Printer", 0x401, 384, 0x2F4B},
    {0x1131, "Juniva", "Wendo-14", "Juniva Wendo-14", "Juniva Wendo-14 Receipt Printer", 0x401, 384, 0x2F4F},
    {0x1151, "KAVO", "Wendo-15", "KAVO Wendo-15", "KAVO Wendo-15 Receipt Printer", 0x401, 384, 0x2F4B},
    {0x1151, "Juniva", "Wendo-16", "Juniva Wendo-16", "Juniva Wendo-16 Receipt Printer", 0x401, 384, 0x2F4F},
    {0x1151, "Juniva", "Wendo-16", "Juniva Wendo-16", "Juniva Wendo-16 Receipt Printer", 0x401, 384, 0x2F4F},
    {0x1151, "Quellin", "Wendo-17", "Quellin Wendo-17", "Quellin Wendo-17 Receipt Printer", 0x401, 384, 0x2F54},
    {0x1103, "Wistra", "Wendo-18", "Wistra Wendo-18", "Wistra Wendo-18 Mobile Printer", 0x401, 384, 0x2F55},
    {0x1103, "Juniva", "Wendo-19", "Juniva Wendo-19", "Juniva Wendo-19 Mobile Printer", 0x401, 384, 0x2F4F},
    {0x1191, "KAVO", "Wendo-20", "KAVO Wendo-20", "KAVO Wendo-20 Receipt Printer", 0x401, 1680, 0x2F4B},
    {0x1191, "Juniva", "Wendo-21", "Juniva Wendo-21", "Juniva Wendo-21 Receipt Printer", 0x401, 1680, 0x2F4F},
    {0x1541, "KAVO", "Korvi-1", "KAVO Korvi-1", "KAVO Korvi-1 Receipt Control Board", 0x1101, 384, 0x2F4B},
    {0x1562, "KAVO", "Korvi-2", "KAVO Korvi-2", "KAVO Korvi-2 Label Control Board", 0x1101, 384, 0x2F4B},
    {0x1562, "KAVO", "Korvi-3", "KAVO Korvi-3", "KAVO Korvi-3 Label Control Board", 0x1101, 384, 0x2F4B},
    {0x1721, "KAVO", "Korvi-4", "KAVO Korvi-4", "KAVO Korvi-4 Receipt Control Board", 0x101, 576, 0x2F4B},
    {0x1725, "KAVO", "Korvi-5", "KAVO Korvi-5", "KAVO Korvi-5 Receipt Control Board", 0x101, 576, 0x2F4B},
    {0x1955, "KAVO", "Korvi-6", "KAVO Korvi-6", "KAVO Korvi-6 Receipt Control Board", 0x1, 576, 0x2F4B},
    {0x1956, "KAVO", "Korvi-7", "KAVO Korvi-7", "KAVO Korvi-7 Receipt Control Board", 0x1, 576, 0x2F4B},
    {0x3102, "KAVO", "Gurin-1", "KAVO Gurin-1", "KAVO Gurin-1 Label Printer", 0x2, 848, 0x2F4B},
    {0x3103, "KAVO", "Gurin-2", "KAVO Gurin-2", "KAVO Gurin-2 Label Printer", 0x2, 848, 0x2F4B},
    {0x3104, "KAVO", "Gurin-3", "KAVO Gurin-3", "KAVO Gurin-3 Label Printer", 0x2, 848, 0x2F4B},
    {0x3105, "KAVO", "Gurin-4", "KAVO Gurin-4", "KAVO Gurin-4 Label Printer", 0x2, 848, 0x2F4B},
    {0x3103, "KAVO", "Gurin-5", "KAVO Gurin-5", "KAVO Gurin-5 Label Printer", 0x2, 848, 0x2F4B},
    {0x3103, "KAVO", "Gurin-6", "KAVO Gurin-6", "KAVO Gurin-6 Label Printer", 0x2, 848, 0x2F4B},
    {0x3103, "KAVO", "Gurin-7", "KAVO Gurin-7", "KAVO Gurin-7 Label Printer", 0x2, 848, 0x2F4B},
    {0x9601, "KAVO", "Oxbo-1", "KAVO Oxbo-1", "KAVO Oxbo-1 Label/Receipt Printer", 0x3, 384, 0x2F4B},
    {0x9601, "Yandel", "Oxbo-2", "Yandel Oxbo-2", "Yandel Oxbo-2 Label/Receipt Printer", 0x1, 384, 0x2F56},
    {0x9601, "Juniva", "Oxbo-3", "Juniva Oxbo-3", "Juniva Oxbo-3 Label/Receipt Printer", 0x1, 384, 0x2F4F},
    {0x9601, "Zanfir", "Oxbo-4", "Zanfir Oxbo-4", "Zanfir Oxbo-4 Label/Receipt Printer", 0x1, 384, 0x2F51},
    {0x9601, "KAVO", "Oxbo-5", "KAVO Oxbo-5", "KAVO Oxbo-5 Label/Receipt Printer", 0x1, 384, 0x2F4B},
    {0x9601, "KAVO", "Oxbo-6", "KAVO Oxbo-6", "KAVO Oxbo-6 Label/Receipt Printer", 0x1, 384, 0x2F4B},
    {0x9602, "KAVO", "Oxbo-7", "KAVO Oxbo-7", "KAVO Oxbo-7 Label/Receipt Printer", 0x3, 576, 0x2F4B},
    {0x9602, "KAVO", "Oxbo-8", "KAVO Oxbo-8", "KAVO Oxbo-8 Label/Receipt Printer", 0x3, 576, 0x2F4B},
    {0x9602, "KAVO", "Oxbo-9", "KAVO Oxbo-9", "KAVO Oxbo-9 Label/Receipt Printer", 0x3, 576, 0x2F4B},
    {0x9602, "Yandel", "Oxbo-10", "Yandel Oxbo-10", "Yandel Oxbo-10 Label/Receipt Printer", 0x1, 576, 0x2F56},
    {0x9602, "Juniva", "Oxbo-11", "Juniva Oxbo-11", "Juniva Oxbo-11 Label/Receipt Printer", 0x1, 576, 0x2F4F},
    {0x9602, "Zanfir", "Oxbo-12", "Zanfir Oxbo-12", "Zanfir Oxbo-12 Label/Receipt Printer", 0x1, 576, 0x2F51},
    {0x9603, "KAVO", "Gurin-8", "KAVO Gurin-8", "KAVO Gurin-8 Label Printer", 0x2, 864, 0x2F4B},
    {0x9603, "KAVO", "Gurin-9", "KAVO Gurin-9", "KAVO Gurin-9 Label Printer", 0x2, 864, 0x2F4B},
    {0x9603, "KAVO", "Gurin-10", "KAVO Gurin-10", "KAVO Gurin-10 Label Printer", 0x2, 864, 0x2F4B},
    {0x2042, "KAVO", "Gurin-11", "KAVO Gurin-11", "KAVO Gurin-11 Label Printer", 0x38, 864, 0x2F4B},
    {0x3001, "KAVO", "Gurin-12", "KAVO Gurin-12", "KAVO Gurin-12 Label Printer", 0x2, 864, 0x2F4B},
    {0x3001, "KAVO", "Gurin-13", "KAVO Gurin-13", "KAVO Gurin-13 Label Printer", 0x2, 864, 0x2F4B},
    {0x3001, "KAVO", "Gurin-14", "KAVO Gurin-14", "KAVO Gurin-14 Label Printer", 0x2, 864, 0x2F4B},
    {0x3001, "KAVO", "Gurin-15", "KAVO Gurin-15", "KAVO Gurin-15 Label Printer", 0x2, 864, 0x2F4B},
    {0x3001, "KAVO", "Gurin-16", "KAVO Gurin-16", "KAVO Gurin-16 Label Printer", 0x2, 864, 0x2F4B},
    {0x3001, "KAVO", "Gurin-17", "KAVO Gurin-17", "KAVO Gurin-17 Label Printer", 0x2, 864, 0x2F4B},
    {0x3001, "KAVO", "Gurin-18", "KAVO Gurin-18", "KAVO Gurin-18 Label Printer", 0x2, 864, 0x2F4B},
    {0x3001, "KAVO", "Gurin-19", "KAVO Gurin-19", "KAVO Gurin-19 Label Printer", 0x2, 864, 0x2F4B},
    {0x3001, "KAVO", "Gurin-20", "KAVO Gurin-20", "KAVO Gurin-20 Label Printer", 0x2, 864, 0x2F4B},
    {0x3108, "KAVO", "Gurin-21", "KAVO Gurin-21", "KAVO Gurin-21 Label Printer", 0x2, 864, 0x2F4B},
    {0x3108, "KAVO", "Gurin-22", "KAVO Gurin-22", "KAVO Gurin-22 Label Printer", 0x2, 864, 0x2F4B},
    {0x3108, "KAVO", "Gurin-23", "KAVO Gurin-23", "KAVO Gurin-23 Label Printer", 0x2, 864, 0x2F4B},
    {0x3108, "KAVO", "Gurin-24", "KAVO Gurin-24", "KAVO Gurin-24 Label Printer", 0x2, 864, 0x2F4B},
    {0x3108, "KAVO", "Gurin-25", "KAVO Gurin-25", "KAVO Gurin-25 Label Printer", 0x2, 864, 0x2F4B},
    {0x3108, "KAVO", "Gurin-26", "KAVO Gurin-26", "KAVO Gurin-26 Label Printer", 0x2, 864, 0x2F4B},
    {0x3108, "KAVO", "Gurin-27", "KAVO Gurin-27", "KAVO Gurin-27 Label Printer", 0x2, 864, 0x2F4B},
    {0x3108, "KAVO", "Gurin-28", "KAVO Gurin-28", "KAVO Gurin-28 Label Printer", 0x2, 864, 0x2F4B},
    {0x3108, "KAVO", "Gurin-29", "KAVO Gurin-29", "KAVO Gurin-29 Label Printer", 0x2, 864, 0x2F4B},
    {0x4001, "KAVO", "Oxbo-13", "KAVO Oxbo-13", "KAVO Oxbo-13 Label/Receipt Printer", 0x40, 576, 0x2F4B},
    {0x3201, "KAVO", "Oxbo-14", "KAVO Oxbo-14", "KAVO Oxbo-14 Label/Receipt Printer", 0x42, 576, 0x2F4B},
    {0x3201, "Ravik", "Oxbo-15", "Ravik Oxbo-15", "Ravik Oxbo-15 Label/Receipt Printer", 0x42, 576, 0x2F57},
    {0xFFFFFFFF, "Unknown", "unknown", "", "", 0xFFFFFFFF, 0, 0},
};

// Compares the catalogue with kRows position by position, so a row that moves fails just as a
// changed column does. Adding a model means adding its row at the same place in both tables.
TEST(Catalogue, EveryRowCarriesItsColumns)
{
    // This has to stop the test when the sizes differ, because the loop below indexes kRows with
    // the catalogue's row count and would run past a shorter table.
    ASSERT_EQ(std::size(kRows), static_cast<size_t>(MODEL_CATALOGUE_ROWS));
    for (int i = 0; i < MODEL_CATALOGUE_ROWS; ++i) {
        const RowCase& want = kRows[i];
        const ModelEntry& row = model_catalogue()[i];
        SCOPED_TRACE(testing::Message() << "row " << i << " " << want.model);
        EXPECT_EQ(row.model_id, want.model_id);
        EXPECT_STREQ(row.vendor, want.vendor);
        EXPECT_STREQ(row.model, want.model);
        EXPECT_STREQ(row.short_name, want.short_name);
        EXPECT_STREQ(row.description, want.description);
        EXPECT_EQ(row.class_flags, want.class_flags);
        EXPECT_EQ(row.dots_width, want.dots_width);
        EXPECT_EQ(row.usb_vid, want.usb_vid);
        // The expected product id is derived, not listed: row 0 expects 0x1001 for both the model
        // id and the product id. The catch-all row is the exception, with 0 in place of
        // 0xFFFFFFFF.
        EXPECT_EQ(row.usb_pid, want.model_id == MODEL_ID_UNKNOWN ? 0u : want.model_id);
    }
}

// Every model id: how many rows it has, its first row (what id lookups give)
// and its last row (what model_copy_entry takes).
struct GroupCase {
    uint32_t model_id;
    // Counts rows wherever they stand, since rows of one id need not be neighbours: 0x3103 has
    // Gurin-2 and then, after the rows of 0x3104 and 0x3105, Gurin-5 to Gurin-7, which makes 4.
    int rows;
    const char* first;
    const char* last;
};

// Shows that two functions taking the same id settle on different rows. For 0x9601
// model_find_by_id gives Oxbo-1, the first of six rows, while model_copy_entry delivers the name
// Oxbo-6, the last.
TEST(Catalogue, GroupsOfRowsById)
{
    const GroupCase cases[] = {
        {0x1001, 7, "Jaxo-1", "Jaxo-7"},     {0x1002, 7, "Jaxo-8", "Jaxo-14"},   {0x1003, 7, "Jaxo-15", "Jaxo-21"},
        {0x1006, 1, "Jaxo-22", "Jaxo-22"},   {0x1011, 5, "Bexo-1", "Bexo-5"},    {0x1013, 3, "Bexo-6", "Bexo-8"},
        {0x1012, 1, "Bexo-9", "Bexo-9"},     {0x1021, 1, "Bexo-10", "Bexo-10"},  {0x1101, 5, "Wendo-1", "Wendo-5"},
        {0x1102, 5, "Wendo-6", "Wendo-10"},  {0x1104, 2, "Wendo-11", "Wendo-12"}, {0x1131, 2, "Wendo-13", "Wendo-14"},
        {0x1151, 4, "Wendo-15", "Wendo-17"}, {0x1103, 2, "Wendo-18", "Wendo-19"}, {0x1191, 2, "Wendo-20", "Wendo-21"},
        {0x1541, 1, "Korvi-1", "Korvi-1"},   {0x1562, 2, "Korvi-2", "Korvi-3"},  {0x1721, 1, "Korvi-4", "Korvi-4"},
        {0x1725, 1, "Korvi-5", "Korvi-5"},   {0x1955, 1, "Korvi-6", "Korvi-6"},  {0x1956, 1, "Korvi-7", "Korvi-7"},
        {0x3102, 1, "Gurin-1", "Gurin-1"},   {0x3103, 4, "Gurin-2", "Gurin-7"},  {0x3104, 1, "Gurin-3", "Gurin-3"},
        {0x3105, 1, "Gurin-4", "Gurin-4"},   {0x9601, 6, "Oxbo-1", "Oxbo-6"},    {0x9602, 6, "Oxbo-7", "Oxbo-12"},
        {0x9603, 3, "Gurin-8", "Gurin-10"},  {0x2042, 1, "Gurin-11", "Gurin-11"}, {0x3001, 9, "Gurin-12", "Gurin-20"},
        {0x3108, 9, "Gurin-21", "Gurin-29"}, {0x4001, 1, "Oxbo-13", "Oxbo-13"},  {0x3201, 2, "Oxbo-14", "Oxbo-15"},
        {0xFFFFFFFF, 1, "unknown", "unknown"},
    };
    // Sums the rows of the listed ids. As no id is listed twice, the sum reaches the catalogue's
    // row count only if no id was left out of the cases.
    int all = 0;
    for (const GroupCase& c : cases) {
        SCOPED_TRACE(c.first);
        int rows = 0;
        // The comparison yields 0 or 1, so adding it counts the matching rows.
        for (int i = 0; i < MODEL_CATALOGUE_ROWS; ++i) rows += model_catalogue()[i].model_id == c.model_id;
        EXPECT_EQ(rows, c.rows);
        all += rows;
        const ModelEntry* first = model_find_by_id(c.model_id);
        // The pointer is dereferenced in the next check, so a missing row must end the test here.
        ASSERT_NE(first, nullptr);
        EXPECT_STREQ(first->model, c.first);
        // Starts zeroed because model_copy_entry also returns KAVO_OK when it finds no row. The
        // name check below is what proves that something was copied.
        ModelEntry target{};
        ASSERT_EQ(model_copy_entry(c.model_id, &target), KAVO_OK);
        EXPECT_STREQ(target.model, c.last);
    }
    EXPECT_EQ(all, MODEL_CATALOGUE_ROWS);
}

// ---- Lookups ------------------------------------------------------------------

TEST(Catalogue, NameLookupsAreExactAndTakeTheFirstRow)
{
    // The lookups below are compared by address with this table, so they must return the
    // catalogue's own rows and not copies with equal text.
    const ModelEntry* rows = model_catalogue();
    EXPECT_EQ(model_find_by_model("Jaxo-1"), &rows[0]);
    // The catch-all row is a normal match for its own model name and must stay the last row of the
    // catalogue for this check to hold.
    EXPECT_EQ(model_find_by_model("unknown"), &rows[MODEL_CATALOGUE_ROWS - 1]);
    EXPECT_EQ(model_find_by_short_name(""), &rows[MODEL_CATALOGUE_ROWS - 1]);
    EXPECT_EQ(model_find_by_short_name("KAVO Jaxo-1"), &rows[0]);

    // "Juniva Wendo-16" stands twice in a row: the first one is found.
    const ModelEntry* dup = model_find_by_short_name("Juniva Wendo-16");
    // dup[1] is read next, which needs a valid row with another one behind it.
    ASSERT_NE(dup, nullptr);
    // Looking one row ahead proves that the first of the pair was found. Had the lookup given the
    // second, dup[1] would be "Quellin Wendo-17".
    EXPECT_STREQ(dup[1].short_name, "Juniva Wendo-16");
    EXPECT_EQ(model_find_by_model("Wendo-16"), dup);

    // Near misses that must not match: other case, a trailing space, and a bare prefix. "Unknown"
    // is the vendor word of the catch-all row, whose model name is "unknown" in lower case.
    for (const char* miss : {"jaxo-1", "Jaxo-1 ", "", "Jaxo", "Unknown"}) {
        SCOPED_TRACE(miss);
        EXPECT_EQ(model_find_by_model(miss), nullptr);
    }
    EXPECT_EQ(model_find_by_short_name("kavo jaxo-1"), nullptr);
    // A short name includes the vendor word, so the bare model name finds nothing here although
    // model_find_by_model accepts it.
    EXPECT_EQ(model_find_by_short_name("Jaxo-1"), nullptr);
    // A null name is an ordinary miss for both name lookups: they return null and do not fail.
    EXPECT_EQ(model_find_by_model(nullptr), nullptr);
    EXPECT_EQ(model_find_by_short_name(nullptr), nullptr);
}

TEST(Catalogue, IdLookups)
{
    EXPECT_STREQ(model_find_by_id(0x9601)->model, "Oxbo-1");
    // The flags tell the rows of 0x9601 apart: 0x3 belongs to Oxbo-1 alone, and the other five
    // rows hold 0x1.
    EXPECT_EQ(model_find_by_id(0x9601)->class_flags, 0x3u);
    EXPECT_STREQ(model_find_by_id(0xFFFFFFFF)->model, "unknown");
    EXPECT_EQ(model_find_by_id(0), nullptr);
    EXPECT_EQ(model_find_by_id(0x1234), nullptr);
    // Both 16-bit halves of this number are the valid id 0x1001. A lookup that compared just one
    // half would find a row, so the whole 32 bits must count.
    EXPECT_EQ(model_find_by_id(0x10011001), nullptr);
}

// The two reads share id 0x9601 but answer for different rows: by name the flags are those of
// Oxbo-2, 0x1, and by id those of the first row, Oxbo-1, 0x3.
TEST(Catalogue, ClassReads)
{
    uint32_t flags = 0, width = 0;
    const char* model = nullptr;
    EXPECT_EQ(model_get_class_by_model("Oxbo-2", &flags, &width), KAVO_OK);
    EXPECT_EQ(flags, 0x1u);
    EXPECT_EQ(width, 384u);
    EXPECT_EQ(model_get_class_by_id(0x9601, &model, &flags, &width), KAVO_OK);
    EXPECT_STREQ(model, "Oxbo-1");
    EXPECT_EQ(flags, 0x3u);
    EXPECT_EQ(width, 384u);

    EXPECT_EQ(model_get_class_by_model("oxbo-2", &flags, &width), KAVO_E_UNKNOWN_MODEL);
    // A null name counts as an unknown model, not as a bad argument. KAVO_E_PARAM is what the null
    // output pointers below give.
    EXPECT_EQ(model_get_class_by_model(nullptr, &flags, &width), KAVO_E_UNKNOWN_MODEL);
    EXPECT_EQ(model_get_class_by_id(0x1234, &model, &flags, &width), KAVO_E_UNKNOWN_MODEL);
    EXPECT_EQ(model_get_class_by_model("Oxbo-2", nullptr, &width), KAVO_E_PARAM);
    EXPECT_EQ(model_get_class_by_model("Oxbo-2", &flags, nullptr), KAVO_E_PARAM);
    EXPECT_EQ(model_get_class_by_id(0x9601, nullptr, &flags, &width), KAVO_E_PARAM);
    EXPECT_EQ(model_get_class_by_id(0x9601, &model, nullptr, &width), KAVO_E_PARAM);
    EXPECT_EQ(model_get_class_by_id(0x9601, &model, &flags, nullptr), KAVO_E_PARAM);
}

TEST(Catalogue, CopyEntryTakesFourColumnsOfTheLastRow)
{
    // Each column gets its own marker value, so the checks can tell exactly which ones
    // model_copy_entry replaced. In order: id 7, four texts, class flags 9, width 11, vendor id 13
    // and product id 15.
    ModelEntry target = {7, "vendor", "model", "short", "description", 9, 11, 13, 15};
    EXPECT_EQ(model_copy_entry(0x1001, &target), KAVO_OK);
    EXPECT_EQ(target.model_id, 0x1001u);
    EXPECT_STREQ(target.model, "Jaxo-7");
    EXPECT_STREQ(target.description, "Usko Jaxo-7 Receipt Printer");
    EXPECT_EQ(target.dots_width, 576u);
    // From here on the markers must still be there: vendor, short name, class flags and both USB
    // ids are not copied. A caller that needs them has to take them from the row itself.
    EXPECT_STREQ(target.vendor, "vendor");
    EXPECT_STREQ(target.short_name, "short");
    EXPECT_EQ(target.class_flags, 9u);
    EXPECT_EQ(target.usb_vid, 13u);
    EXPECT_EQ(target.usb_pid, 15u);

    ModelEntry untouched = {7, "vendor", "model", "short", "description", 9, 11, 13, 15};
    // An id without a row is no error here: the result is KAVO_OK and the target keeps its
    // contents. A caller can notice the miss only by looking at the target, for example at a
    // model_id that did not change.
    EXPECT_EQ(model_copy_entry(0x1234, &untouched), KAVO_OK);
    EXPECT_EQ(untouched.model_id, 7u);
    EXPECT_STREQ(untouched.model, "model");
    EXPECT_STREQ(untouched.description, "description");
    EXPECT_EQ(untouched.dots_width, 11u);

    EXPECT_EQ(model_copy_entry(0x1001, nullptr), KAVO_E_PARAM);
}

// ---- ModelInfo ------------------------------------------------------------------

// What a record made for a model id holds beyond the copied row.
struct InfoCase {
    uint32_t model_id;
    // The result of model_info_fill_by_id. It can be KAVO_E_UNKNOWN_MODEL for an id that is in the
    // catalogue but has no settings of its own; model_info_create returns KAVO_OK for those same
    // ids.
    int32_t fill_result;
    uint8_t info_a, info_b, info_c, info_d, info_e, page_mode, compressed_raster;
    // Also readable as property 130, which gives "576,936" for model 0x1001.
    const char* size_list;
    // Either 0.125 or half of it, 0.0625. Both are powers of two that a float holds exactly, which
    // is why the test can compare them with plain equality.
    float vertical_unit_mm;
    uint32_t dots_width;  // of the first row with the id
};

// Every model id of the catalogue, in the order of the settings they have.
const InfoCase kInfoCases[] = {
    // id, fill result, info_a to info_e, page_mode, compressed_raster, size_list, vertical unit, dots width
    {0x1001, KAVO_OK, 1, 23, 2, 3, 1, 1, 0, "576,936", 0.0625f, 576},
    {0x1002, KAVO_OK, 1, 22, 2, 3, 1, 1, 0, "576,936", 0.0625f, 576},
    {0x1003, KAVO_OK, 1, 24, 2, 3, 1, 1, 0, "576,936", 0.0625f, 576},
    {0x1006, KAVO_OK, 1, 22, 2, 3, 1, 1, 0, "576,936", 0.0625f, 576},
    {0x1011, KAVO_OK, 0, 0, 2, 3, 0, 0, 0, "", 0.125f, 384},
    {0x1012, KAVO_OK, 0, 0, 2, 3, 0, 0, 0, "", 0.125f, 384},
    {0x1013, KAVO_OK, 0, 0, 2, 3, 0, 0, 0, "", 0.125f, 384},
    {0x1021, KAVO_OK, 0, 0, 2, 3, 0, 0, 0, "", 0.125f, 432},
    {0x1102, KAVO_OK, 0, 0, 2, 0, 0, 1, 0, "", 0.125f, 576},
    {0x1103, KAVO_OK, 0, 0, 2, 0, 0, 1, 0, "", 0.125f, 384},
    {0x1191, KAVO_OK, 0, 0, 2, 0, 0, 1, 0, "", 0.125f, 1680},
    {0x1101, KAVO_OK, 0, 0, 2, 0, 0, 0, 1, "", 0.125f, 384},
    {0x1104, KAVO_OK, 0, 0, 2, 0, 0, 0, 0, "", 0.125f, 576},
    {0x1131, KAVO_OK, 0, 0, 2, 0, 0, 0, 0, "", 0.125f, 384},
    {0x1151, KAVO_OK, 0, 0, 2, 0, 0, 0, 0, "", 0.125f, 384},
    {0x1541, KAVO_OK, 0, 0, 5, 0, 0, 1, 0, "", 0.125f, 384},
    {0x1562, KAVO_OK, 0, 0, 5, 0, 0, 1, 0, "", 0.125f, 384},
    {0x1955, KAVO_OK, 1, 5, 5, 3, 0, 0, 0, "", 0.0625f, 576},
    {0x1956, KAVO_OK, 1, 5, 5, 3, 0, 0, 0, "", 0.0625f, 576},
    {0x1721, KAVO_OK, 0, 0, 2, 0, 0, 0, 0, "", 0.125f, 576},
    {0x1725, KAVO_OK, 0, 0, 2, 0, 0, 0, 0, "", 0.125f, 576},
    {0x3102, KAVO_OK, 0, 0, 2, 0, 0, 0, 0, "", 0.125f, 848},
    {0x3103, KAVO_OK, 0, 0, 2, 0, 0, 0, 0, "", 0.125f, 848},
    {0x9601, KAVO_OK, 0, 0, 2, 0, 0, 0, 0, "", 0.125f, 384},
    {0x9602, KAVO_OK, 0, 0, 2, 0, 0, 0, 0, "", 0.125f, 576},
    // No settings of their own: the defaults, and the fill says so.
    {0x2042, KAVO_E_UNKNOWN_MODEL, 0, 0, 2, 0, 0, 0, 0, "", 0.125f, 864},
    {0x3001, KAVO_E_UNKNOWN_MODEL, 0, 0, 2, 0, 0, 0, 0, "", 0.125f, 864},
    {0x3104, KAVO_E_UNKNOWN_MODEL, 0, 0, 2, 0, 0, 0, 0, "", 0.125f, 848},
    {0x3105, KAVO_E_UNKNOWN_MODEL, 0, 0, 2, 0, 0, 0, 0, "", 0.125f, 848},
    {0x3108, KAVO_E_UNKNOWN_MODEL, 0, 0, 2, 0, 0, 0, 0, "", 0.125f, 864},
    {0x3201, KAVO_E_UNKNOWN_MODEL, 0, 0, 2, 0, 0, 0, 0, "", 0.125f, 576},
    {0x4001, KAVO_E_UNKNOWN_MODEL, 0, 0, 2, 0, 0, 0, 0, "", 0.125f, 576},
    {0x9603, KAVO_E_UNKNOWN_MODEL, 0, 0, 2, 0, 0, 0, 0, "", 0.125f, 864},
    {0xFFFFFFFF, KAVO_E_UNKNOWN_MODEL, 0, 0, 2, 0, 0, 0, 0, "", 0.125f, 0},
};

// The expected first row of an id (what records of the id copy), or null.
const RowCase* first_row_with(uint32_t model_id)
{
    // The search runs from the front, so it gives the first row of the id, as model_find_by_id
    // does. For 0x9601 that is Oxbo-1 with flags 0x3.
    auto it = std::find_if(std::begin(kRows), std::end(kRows),
                           [model_id](const RowCase& r) { return r.model_id == model_id; });
    // The end position must not be dereferenced, so a miss turns into null, which the caller
    // checks before using the row.
    return it == std::end(kRows) ? nullptr : it;
}

// Keeps kInfoCases complete: a new id in kRows fails here until its settings are listed, since
// PerModelSettings visits only the ids that kInfoCases names.
TEST(ModelInfo, EveryModelIdHasItsSettings)
{
    for (const RowCase& row : kRows) {
        bool listed = std::any_of(std::begin(kInfoCases), std::end(kInfoCases),
                                  [&row](const InfoCase& c) { return c.model_id == row.model_id; });
        EXPECT_TRUE(listed) << std::hex << row.model_id;
    }
}

// Builds the record of an id in two ways, once through model_info_create and once by filling a
// record of the test's own, and holds both against the same expectations. The columns taken from
// the catalogue are those of the id's first row.
TEST(ModelInfo, PerModelSettings)
{
    for (const InfoCase& c : kInfoCases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.model_id);
        ModelInfo* info = nullptr;
        ASSERT_EQ(model_info_create(c.model_id, &info), KAVO_OK);
        ASSERT_NE(info, nullptr);
        ModelInfo filled{};
        // The size has to be set before the call: a record with another size is refused with
        // KAVO_E_PARAM and is not filled.
        filled.size = MODEL_INFO_SIZE;
        // This does not stop the test, and for the ids with KAVO_E_UNKNOWN_MODEL it must not: the
        // record is filled with the defaults even then, and the loop below checks it.
        EXPECT_EQ(model_info_fill_by_id(c.model_id, &filled), c.fill_result);
        const RowCase* first = first_row_with(c.model_id);
        ASSERT_NE(first, nullptr);
        // The casts give both list entries one type, pointer to const, which a braced list in a
        // range loop needs.
        for (const ModelInfo* r : {static_cast<const ModelInfo*>(info), static_cast<const ModelInfo*>(&filled)}) {
            EXPECT_EQ(r->size, 84u);
            EXPECT_EQ(r->model_id, c.model_id);
            EXPECT_STREQ(r->model, first->model);
            // The low byte of the id goes into bits 16 to 23, and the row's class flags are merged
            // in below and around it. For 0x9601 with flags 0x3 that is 0x01 shifted by 16, or
            // 0x00010000, giving 0x00010003.
            EXPECT_EQ(r->class_word, ((c.model_id & 0xFF) << 16) | first->class_flags);
            EXPECT_EQ(r->usb_vid, first->usb_vid);
            EXPECT_EQ(r->info_a, c.info_a);
            EXPECT_EQ(r->info_b, c.info_b);
            EXPECT_EQ(r->info_c, c.info_c);
            EXPECT_EQ(r->info_d, c.info_d);
            EXPECT_EQ(r->info_e, c.info_e);
            EXPECT_EQ(r->page_mode, c.page_mode);
            EXPECT_EQ(r->compressed_raster, c.compressed_raster);
            EXPECT_STREQ(r->size_list, c.size_list);
            EXPECT_EQ(r->vertical_unit_mm, c.vertical_unit_mm);
            EXPECT_EQ(r->dots_width, c.dots_width);
            // The same for every model.
            EXPECT_STREQ(r->barcode_list, "UPC-A,UPC-E,EAN8,EAN13,CODE39,ITF,CODEBAR,CODE128,CODE93,QRCODE");
            EXPECT_STREQ(r->font_list,
                         "A,12,24,242,311,318,437,720,850,860,863,865,866,852,858;"
                         "B,9,17,242,311,318,437,850,860,863,865,866,852,858,1252;");
            EXPECT_EQ(r->reserved, 0u);
            EXPECT_EQ(r->info_f, 1);
            EXPECT_EQ(r->info_g, 1);
            EXPECT_EQ(r->dots_per_mm, 8);
            // Agrees with the 8 dots per millimetre above: 8 times 25.4 is 203.2 dots per inch,
            // held as the whole number 203.
            EXPECT_EQ(r->dpi, 203u);
            // One dot at 8 dots per millimetre is 1/8 mm, or 0.125. The vertical unit of some
            // models is half of this.
            EXPECT_EQ(r->horizontal_unit_mm, 0.125f);
        }
        // A record from model_info_create belongs to the caller and is given back here. The other
        // record, filled, is a local variable and must not be passed to model_info_free.
        EXPECT_EQ(model_info_free(info), KAVO_OK);
    }
}

TEST(ModelInfo, PageModeOnlyForItsModels)
{
    // A second list of the ids with page mode, which must agree with the page_mode column of
    // kInfoCases. A change to a model's page mode has to be made in both places.
    const uint32_t with_page_mode[] = {0x1001, 0x1002, 0x1003, 0x1006, 0x1102, 0x1103, 0x1191, 0x1541, 0x1562};
    // Walks the catalogue itself and not kInfoCases, so an id added there is covered at once and
    // is expected to have no page mode unless it is in the list above.
    for (int i = 0; i < MODEL_CATALOGUE_ROWS; ++i) {
        uint32_t id = model_catalogue()[i].model_id;
        bool expected = false;
        for (uint32_t p : with_page_mode) expected = expected || p == id;
        ModelInfo* info = nullptr;
        ASSERT_EQ(model_info_create(id, &info), KAVO_OK);
        EXPECT_EQ(info->page_mode, expected ? 1 : 0) << std::hex << id;
        model_info_free(info);
    }
}

TEST(ModelInfo, CopiedColumnsPointIntoTheCatalogue)
{
    ModelInfo* info = nullptr;
    ASSERT_EQ(model_info_create(0x1102, &info), KAVO_OK);
    const ModelEntry* row = model_find_by_id(0x1102);
    // Comparing these char pointers with EXPECT_EQ compares addresses, not text. The record
    // therefore borrows its strings from the catalogue, and they are not the holder's to change or
    // free.
    EXPECT_EQ(info->vendor, row->vendor);  // pointers into the catalogue
    EXPECT_EQ(info->model, row->model);
    EXPECT_EQ(info->short_name, row->short_name);
    EXPECT_EQ(info->description, row->description);
    EXPECT_STREQ(info->model, "Wendo-6");
    EXPECT_EQ(info->class_word, 0x00020401u);  // only the low byte of the id
    EXPECT_EQ(info->usb_vid, row->usb_vid);
    EXPECT_EQ(info->usb_pid, row->usb_pid);
    model_info_free(info);

    ASSERT_EQ(model_info_create(0xFFFFFFFF, &info), KAVO_OK);
    // The low byte 0xFF shifted by 16 is 0x00FF0000; merged with class flags that already have all
    // 32 bits set, it changes nothing.
    EXPECT_EQ(info->class_word, 0xFFFFFFFFu);
    model_info_free(info);
}

// A record made by name takes its columns from the named row even when that is not the first row
// of its id. Creating by the id 0x9601 would give Oxbo-1 of KAVO, not Oxbo-2 of Yandel.
TEST(ModelInfo, CreateByNameUsesThatVeryRow)
{
    ModelInfo* info = nullptr;
    ASSERT_EQ(model_info_create_by_model("Oxbo-2", &info), KAVO_OK);
    EXPECT_EQ(info->size, 84u);
    EXPECT_STREQ(info->model, "Oxbo-2");
    EXPECT_STREQ(info->vendor, "Yandel");
    // Low byte 0x01 of the id 0x9601 above the flags 0x1 of this row. The first row of the same id
    // would give 0x00010003.
    EXPECT_EQ(info->class_word, 0x00010001u);
    EXPECT_EQ(info->dots_width, 384u);
    model_info_free(info);

    ASSERT_EQ(model_info_create_by_short_name("KAVO Wendo-7", &info), KAVO_OK);
    EXPECT_STREQ(info->description, "KAVO Wendo-7 Label Printer");
    // Page mode goes with the id 0x1102, so this second row of the id has it just as the first
    // row, Wendo-6, does.
    EXPECT_EQ(info->page_mode, 1);
    model_info_free(info);

    ASSERT_EQ(model_info_create_by_short_name("", &info), KAVO_OK);
    EXPECT_EQ(info->model_id, 0xFFFFFFFFu);
    model_info_free(info);
}

TEST(ModelInfo, CreateFailures)
{
    // Gives the output pointer a value that is not null before each failing call. Only then does a
    // null afterwards show that the function reset it; the sentinel itself must not be freed.
    ModelInfo sentinel{};
    ModelInfo* info = &sentinel;
    EXPECT_EQ(model_info_create(0x1234, &info), KAVO_E_UNKNOWN_MODEL);
    EXPECT_EQ(info, nullptr);
    info = &sentinel;
    EXPECT_EQ(model_info_create_by_model("jaxo-1", &info), KAVO_E_UNKNOWN_MODEL);
    EXPECT_EQ(info, nullptr);
    info = &sentinel;
    // A null name fails as an unknown model and still resets the output. Only a null output
    // pointer gives KAVO_E_PARAM, as the checks below show.
    EXPECT_EQ(model_info_create_by_short_name(nullptr, &info), KAVO_E_UNKNOWN_MODEL);
    EXPECT_EQ(info, nullptr);

    EXPECT_EQ(model_info_create(0x1001, nullptr), KAVO_E_PARAM);
    EXPECT_EQ(model_info_create_by_model("Jaxo-1", nullptr), KAVO_E_PARAM);
    // Freeing null is reported as an error here, unlike the standard free, which accepts it
    // silently.
    EXPECT_EQ(model_info_free(nullptr), KAVO_E_BAD_HANDLE);
}

TEST(ModelInfo, FillCallerRecord)
{
    ModelInfo record{};
    record.size = MODEL_INFO_SIZE;
    EXPECT_EQ(model_info_fill_by_model("Wendo-7", &record), KAVO_OK);
    EXPECT_STREQ(record.description, "KAVO Wendo-7 Label Printer");
    EXPECT_EQ(record.page_mode, 1);

    ModelInfo fresh{};
    fresh.size = MODEL_INFO_SIZE;
    // Gurin-13 has the id 0x3001, which has no settings of its own, so the result is an error code
    // although the record is filled.
    EXPECT_EQ(model_info_fill_by_model("Gurin-13", &fresh), KAVO_E_UNKNOWN_MODEL);
    EXPECT_STREQ(fresh.model, "Gurin-13");  // filled all the same
    EXPECT_EQ(fresh.dots_width, 864u);

    ModelInfo untouched{};
    untouched.size = MODEL_INFO_SIZE;
    // The same error code as for Gurin-13 above, but here there is no row and the record stays as
    // it was. The two cases can be told apart by the model pointer, which is still null after this
    // one.
    EXPECT_EQ(model_info_fill_by_id(0x1234, &untouched), KAVO_E_UNKNOWN_MODEL);
    EXPECT_EQ(model_info_fill_by_model("nothing", &untouched), KAVO_E_UNKNOWN_MODEL);
    EXPECT_EQ(untouched.model, nullptr);

    ModelInfo wrong_size{};
    // One less than the required 84. The size check must be exact and must come before any write,
    // since the model pointer has to stay null below.
    wrong_size.size = 83;
    EXPECT_EQ(model_info_fill_by_id(0x1001, &wrong_size), KAVO_E_PARAM);
    EXPECT_EQ(model_info_fill_by_model("Jaxo-1", &wrong_size), KAVO_E_PARAM);
    EXPECT_EQ(wrong_size.model, nullptr);
    EXPECT_EQ(model_info_fill_by_id(0x1001, nullptr), KAVO_E_PARAM);
    EXPECT_EQ(model_info_fill_by_model("Jaxo-1", nullptr), KAVO_E_PARAM);

    // This form takes a catalogue row directly, so a null row is a bad argument and not an unknown
    // model.
    EXPECT_EQ(model_info_fill(nullptr, &record), KAVO_E_PARAM);
    EXPECT_EQ(model_info_fill(model_find_by_id(0x1001), nullptr), KAVO_E_PARAM);
}

// ---- Property reads -------------------------------------------------------------

class Properties : public testing::Test {
protected:
    // Each test gets a fresh record of model 0x1102, first row Wendo-6, and a buffer filled with
    // 0xEE. A byte that still reads 0xEE after a call was not written by it.
    void SetUp() override
    {
        ASSERT_EQ(model_info_create(0x1102, &info_), KAVO_OK);
        std::memset(buf_, 0xEE, sizeof buf_);
    }
    void TearDown() override { model_info_free(info_); }

    // Null until SetUp has made the record, so TearDown has a defined value to pass on even if
    // creation failed.
    ModelInfo* info_ = nullptr;
    uint8_t buf_[32];
    // Receives the kind of the value. The tests see 1 for a boolean, 2 for a string, 3 for an
    // integer and, from the property writers, 4 for a byte.
    uint32_t type_ = 0;
    // Receives the full length of the value in bytes, even when the buffer held less of it, so a
    // caller can detect a cut value by comparing this with its capacity.
    uint32_t length_ = 0;
};

TEST_F(Properties, IntegerGivesAtMostCapacityBytes)
{
    // Property 1 is the model id, 0x1102, stored low byte first as 02 11 00 00. A capacity of 2
    // delivers just 02 11, while the length still reports 4.
    EXPECT_EQ(model_info_get_property(info_, 1, &type_, buf_, 2, &length_), KAVO_OK);
    EXPECT_EQ(type_, 3u);
    EXPECT_EQ(length_, 4u);
    const uint8_t two[] = {0x02, 0x11, 0xEE};
    // The third byte is compared too, which shows that nothing was written past the capacity of 2.
    EXPECT_EQ(std::memcmp(buf_, two, 3), 0);

    EXPECT_EQ(model_info_get_property(info_, 1, &type_, buf_, 6, &length_), KAVO_OK);
    const uint8_t six[] = {0x02, 0x11, 0x00, 0x00, 0x00, 0x00, 0xEE};  // the whole capacity is cleared first
    EXPECT_EQ(std::memcmp(buf_, six, 7), 0);
}

TEST_F(Properties, StringHasNoTerminator)
{
    // Property 2 is the model name, "Wendo-6". A capacity of 3 delivers "Wen" and the length
    // reports the full 7; no terminator is added, so the fourth byte keeps its 0xEE.
    EXPECT_EQ(model_info_get_property(info_, 2, &type_, buf_, 3, &length_), KAVO_OK);
    EXPECT_EQ(type_, 2u);
    EXPECT_EQ(length_, 7u);
    EXPECT_EQ(std::memcmp(buf_, "Wen\xEE", 4), 0);

    EXPECT_EQ(model_info_get_property(info_, 2, &type_, buf_, 32, &length_), KAVO_OK);
    // The eighth byte is still 0xEE although the capacity was 32: a string read leaves the rest of
    // the buffer alone, while an integer read clears it. Readers must use the length, not look for
    // a 0 byte.
    EXPECT_EQ(std::memcmp(buf_, "Wendo-6\xEE", 8), 0);

    // The length already holds 7 from the call before, so it is changed first; otherwise a call
    // that wrote nothing would pass the check.
    length_ = 99;
    EXPECT_EQ(model_info_get_property(info_, 2, &type_, nullptr, 0, &length_), KAVO_OK);  // size only
    EXPECT_EQ(length_, 7u);

    std::memset(buf_, 0xEE, sizeof buf_);
    EXPECT_EQ(model_info_get_property(info_, 130, &type_, buf_, 32, &length_), KAVO_OK);
    EXPECT_EQ(type_, 2u);
    EXPECT_EQ(length_, 0u);
    EXPECT_EQ(buf_[0], 0xEE);
}

TEST_F(Properties, BooleanAndLengthOptional)
{
    EXPECT_EQ(model_info_get_property(info_, 129, &type_, buf_, 1, &length_), KAVO_OK);
    EXPECT_EQ(type_, 1u);
    EXPECT_EQ(length_, 1u);
    EXPECT_EQ(buf_[0], 1);
    EXPECT_EQ(buf_[1], 0xEE);

    // The length pointer may be null as long as there is a buffer. With neither of them the call
    // is refused, as BadArguments checks.
    EXPECT_EQ(model_info_get_property(info_, 1, &type_, buf_, 4, nullptr), KAVO_OK);
    const uint8_t id[] = {0x02, 0x11, 0x00, 0x00};
    EXPECT_EQ(std::memcmp(buf_, id, 4), 0);
}

// Each case has one thing wrong with an otherwise good call, and both the narrow and the wide read
// must refuse it with KAVO_E_PARAM.
TEST_F(Properties, BadArguments)
{
    // A copy of a good record with only the size changed, so the size is the sole reason for the
    // refusal.
    ModelInfo wrong_size = *info_;
    wrong_size.size = 85;
    struct Case {
        const char* what;
        const ModelInfo* info;
        // The tests read properties 1, 2, 129 and 130 with success; the bad cases are the numbers
        // right beside these two ranges, and -1.
        int32_t index;
        uint32_t* type;
        uint8_t* buffer;
        // A capacity of 0 is bad only together with a buffer. With a null buffer it is the
        // accepted way to ask for the length, as StringHasNoTerminator does.
        int32_t capacity;
        uint32_t* length;
    } cases[] = {
        {"null record", nullptr, 1, &type_, buf_, 4, &length_},
        {"size not 84", &wrong_size, 1, &type_, buf_, 4, &length_},
        {"null type", info_, 1, nullptr, buf_, 4, &length_},
        {"no buffer, no length", info_, 1, &type_, nullptr, 4, nullptr},
        {"capacity 0", info_, 2, &type_, buf_, 0, &length_},
        {"negative capacity", info_, 2, &type_, buf_, -5, &length_},
        {"index 0", info_, 0, &type_, buf_, 4, &length_},
        {"index 3", info_, 3, &type_, buf_, 4, &length_},
        {"index 128", info_, 128, &type_, buf_, 4, &length_},
        {"index 131", info_, 131, &type_, buf_, 4, &length_},
        {"index -1", info_, -1, &type_, buf_, 4, &length_},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A marker set anew for each case. It must survive both calls, so the arguments have to be
        // checked before the type is written.
        type_ = 77;
        EXPECT_EQ(model_info_get_property(c.info, c.index, c.type, c.buffer, c.capacity, c.length), KAVO_E_PARAM);
        EXPECT_EQ(model_info_get_property_wide(c.info, c.index, c.type, c.buffer, c.capacity, c.length),
                  KAVO_E_PARAM);
        EXPECT_EQ(type_, 77u);
        EXPECT_EQ(buf_[0], 0xEE);
    }
}

// Calls the writers directly, which covers the byte type that the property tests above do not
// meet, and the null string.
TEST(PropertyWriters, TypesAndChecks)
{
    uint32_t type = 0, length = 0;
    uint8_t b[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    EXPECT_EQ(model_property_put_byte(0x7F, &type, b, 1, &length), KAVO_OK);
    EXPECT_EQ(type, 4u);
    EXPECT_EQ(length, 1u);
    EXPECT_EQ(b[0], 0x7F);
    // Any nonzero input should be delivered as exactly 1, so 5 is used here and not 1, which would
    // prove nothing.
    EXPECT_EQ(model_property_put_bool(5, &type, b, 1, &length), KAVO_OK);
    EXPECT_EQ(type, 1u);
    EXPECT_EQ(b[0], 1);
    EXPECT_EQ(model_property_put_int(0x44332211, &type, b, 4, &length), KAVO_OK);
    // Four different bytes make the order visible: the lowest byte, 0x11, comes first.
    const uint8_t le[] = {0x11, 0x22, 0x33, 0x44};
    EXPECT_EQ(std::memcmp(b, le, 4), 0);

    EXPECT_EQ(model_property_put_string(nullptr, &type, b, 4, &length), KAVO_E_PARAM);
    EXPECT_EQ(model_property_put_int(1, nullptr, b, 4, &length), KAVO_E_PARAM);
    EXPECT_EQ(model_property_put_byte(1, &type, b, 0, &length), KAVO_E_PARAM);
    EXPECT_EQ(model_property_put_string("ab", &type, b, -1, &length), KAVO_E_PARAM);
}

TEST_F(Properties, WideStringIsUtf16WithinCapacity)
{
    EXPECT_EQ(model_info_get_property_wide(info_, 2, &type_, buf_, 32, &length_), KAVO_OK);
    EXPECT_EQ(type_, 2u);
    // Lengths and capacities of the wide read are in bytes, not characters: the 7 characters of
    // "Wendo-6" take 2 bytes each, 14 in all, with no terminator counted.
    EXPECT_EQ(length_, 14u);
    EXPECT_EQ(wide_prefix(buf_, 7), KW("Wendo-6"));

    // 8 bytes hold 4 UTF-16 characters; nothing past them is written.
    std::memset(buf_, 0xEE, sizeof buf_);
    EXPECT_EQ(model_info_get_property_wide(info_, 2, &type_, buf_, 8, &length_), KAVO_OK);
    // Still the length of the whole name although only 8 of its 14 bytes were delivered.
    EXPECT_EQ(length_, 14u);
    EXPECT_EQ(wide_prefix(buf_, 4), KW("Wend"));
    EXPECT_EQ(buf_[8], 0xEE);

    // A null buffer with capacity 0 asks for the length alone, as with the narrow read, and gives
    // the UTF-16 size.
    EXPECT_EQ(model_info_get_property_wide(info_, 2, &type_, nullptr, 0, &length_), KAVO_OK);
    EXPECT_EQ(length_, 14u);

    // Values that are not strings are delivered as by the narrow read.
    EXPECT_EQ(model_info_get_property_wide(info_, 1, &type_, buf_, 4, &length_), KAVO_OK);
    EXPECT_EQ(type_, 3u);
    EXPECT_EQ(length_, 4u);
    const uint8_t id[] = {0x02, 0x11, 0x00, 0x00};
    EXPECT_EQ(std::memcmp(buf_, id, 4), 0);

    // An empty string converts to nothing.
    EXPECT_EQ(model_info_get_property_wide(info_, 130, &type_, buf_, 32, &length_), KAVO_OK);
    EXPECT_EQ(length_, 0u);
}

// ---- Record cache ---------------------------------------------------------------

TEST(RecordCache, OneRecordPerIdUntilCleared)
{
    ModelInfo* first = nullptr;
    ModelInfo* again = nullptr;
    ModelInfo* other = nullptr;
    ASSERT_EQ(model_info_cache_get(0x1002, &first), KAVO_OK);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->model_id, 0x1002u);
    EXPECT_EQ(model_info_cache_get(0x1002, &again), KAVO_OK);
    // The same address, not just equal contents: a second request for an id returns the record
    // that the first one made. Callers share it and must not free it themselves.
    EXPECT_EQ(again, first);
    EXPECT_EQ(model_info_cache_get(0x1101, &other), KAVO_OK);
    EXPECT_NE(other, first);
    EXPECT_EQ(other->compressed_raster, 1);

    ModelInfo sentinel{};
    ModelInfo* none = &sentinel;
    EXPECT_EQ(model_info_cache_get(0x1234, &none), KAVO_E_UNKNOWN_MODEL);
    // A failed request resets the output to null, which the sentinel makes visible.
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(model_info_cache_get(0x1002, nullptr), KAVO_E_PARAM);

    // Ends the life of the cached records. The pointers first, again and other are not used after
    // this line and must not be.
    model_info_cache_clear();
    ModelInfo* remade = nullptr;
    ASSERT_EQ(model_info_cache_get(0x1101, &remade), KAVO_OK);
    // Checks the contents and not the address, because a newly made record could be placed where
    // an old one was.
    EXPECT_EQ(remade->model_id, 0x1101u);
    // Leaves nothing cached for the tests that run afterwards in the same process.
    model_info_cache_clear();
    model_info_cache_clear();  // an empty cache clears to nothing
}

// These reads take a model id where the earlier ones take a record. The answer is that of the id's
// first row: 0x1003 gives "Jaxo-15", the first of its seven models.
TEST(RecordCache, PropertiesById)
{
    uint8_t buf[16] = {};
    uint32_t type = 0, length = 0;
    EXPECT_EQ(model_get_property(0x1001, 130, &type, buf, 16, &length), KAVO_OK);
    EXPECT_EQ(length, 7u);
    EXPECT_EQ(std::memcmp(buf, "576,936", 7), 0);
    EXPECT_EQ(model_get_property(0x1003, 2, &type, buf, 16, &length), KAVO_OK);
    EXPECT_EQ(std::memcmp(buf, "Jaxo-15", 7), 0);
    EXPECT_EQ(model_get_property_wide(0x1003, 2, &type, buf, 16, &length), KAVO_OK);
    EXPECT_EQ(length, 14u);
    EXPECT_EQ(wide_prefix(buf, 7), KW("Jaxo-15"));
    // An id without a row gives KAVO_E_UNKNOWN_MODEL although property 1 is valid. Below, a known
    // id with the bad index 7 gives KAVO_E_PARAM, so the result tells which of the two was wrong.
    EXPECT_EQ(model_get_property(0x1234, 1, &type, buf, 16, &length), KAVO_E_UNKNOWN_MODEL);
    EXPECT_EQ(model_get_property_wide(0x1234, 1, &type, buf, 16, &length), KAVO_E_UNKNOWN_MODEL);
    EXPECT_EQ(model_get_property(0x1001, 7, &type, buf, 16, &length), KAVO_E_PARAM);
    model_info_cache_clear();
}

// ---- Vendor lists ---------------------------------------------------------------

struct ListCase {
    const char* vendor;
    // In bytes, counting the tabs and the closing 0 byte.
    int32_t capacity;
    const char* list;  // what the buffer holds up to and including its 0 byte
    // The summed lengths of the vendor's model names without tabs or the 0 byte, whatever the
    // capacity. For Yandel that is 6 for "Oxbo-2" plus 7 for "Oxbo-10", or 13; a buffer of 13
    // bytes would be too small for the list.
    int32_t total;
};

// The Yandel cases probe the edges of the rule. With 17 bytes, 17 exceeds 6 + 2, so "Oxbo-2" and
// its tab take 7; the 10 left exceed 7 + 2, so "Oxbo-10" fits too. With 16 bytes only 9 are left,
// which does not exceed 9, and the second name is dropped. With 9 bytes the first name just fits,
// and with 8 not even that.
TEST(VendorList, NamesThatFitEachWithATab)
{
    // A name goes in when the room left exceeds its length plus 2.
    const ListCase cases[] = {
        {"Yandel", 64, "Oxbo-2\tOxbo-10\t", 13},
        {"Yandel", 17, "Oxbo-2\tOxbo-10\t", 13},
        {"Yandel", 16, "Oxbo-2\t", 13},
        {"Yandel", 9, "Oxbo-2\t", 13},
        {"Yandel", 8, "", 13},
        {"Ravik", 64, "Oxbo-15\t", 7},
        {"Olvar", 64, "Jaxo-2\t", 6},
        {"Unknown", 64, "unknown\t", 7},
        {"Fyrel", 64, "Jaxo-17\tJaxo-22\t", 14},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.vendor << " " << c.capacity);
        // Larger than the biggest capacity in the cases, 64, so that the byte just past the
        // capacity can be inspected below.
        char buf[80];
        std::memset(buf, 'x', sizeof buf);
        int32_t total = -1;
        EXPECT_EQ(model_list_by_vendor(c.vendor, buf, c.capacity, &total), KAVO_OK);
        EXPECT_EQ(total, c.total);
        size_t n = std::strlen(c.list);
        // Compares one byte more than the list's text so that the closing 0 byte is checked as
        // well; strings built with an explicit length keep it.
        EXPECT_EQ(std::string(buf, n + 1), std::string(c.list, n + 1));
        EXPECT_EQ(buf[c.capacity], 'x');  // nothing past the capacity
    }
}

TEST(VendorList, CountsAndFailures)
{
    int32_t total = -1;
    EXPECT_EQ(model_list_by_vendor("Yandel", nullptr, 0, &total), KAVO_OK);
    EXPECT_EQ(total, 13);

    char buf[8];
    // The cast gives null the same type as the string literals, without which the braced list
    // would have no single element type.
    for (const char* vendor : {"Nobody", "yandel", "", static_cast<const char*>(nullptr)}) {
        total = -1;
        EXPECT_EQ(model_list_by_vendor(vendor, buf, sizeof buf, &total), KAVO_E_PARAM);
        // The total was set to -1 before, so the 0 shows that a failed search writes it. It is not
        // left at the count of an earlier call.
        EXPECT_EQ(total, 0);
    }
    EXPECT_EQ(model_list_by_vendor("Yandel", buf, sizeof buf, nullptr), KAVO_E_PARAM);

    // A buffer with no room is never written.
    for (int32_t capacity : {0, -1}) {
        std::memset(buf, 'x', sizeof buf);
        EXPECT_EQ(model_list_by_vendor("Yandel", buf, capacity, &total), KAVO_OK);
        EXPECT_EQ(total, 13);
        EXPECT_EQ(buf[0], 'x');
    }
}

TEST(VendorList, WideList)
{
    // Room for 40 characters, while the capacities passed below are in bytes: 64 bytes are 32
    // characters, which leaves characters past the end to check.
    kavo_wchar buf[40];
    std::fill(std::begin(buf), std::end(buf), KW('#'));
    int32_t total = -1;
    // This function returns 1 for success and 0 for failure, the reverse of result codes where
    // success is KAVO_OK, so the two styles must not be mixed up.
    EXPECT_EQ(model_list_by_vendor_wide("Yandel", buf, 64, &total), 1);
    EXPECT_EQ(total, 13);
    EXPECT_EQ(WideString(buf, 15), KW("Oxbo-2\tOxbo-10\t"));
    // The list takes 15 characters, 6 + 1 + 7 + 1. Characters 15 to 31, the rest of the 64 bytes,
    // are set to 0, and character 32 just past them must keep its mark.
    for (int i = 15; i < 32; ++i) EXPECT_EQ(buf[i], KW('\0')) << i;  // the buffer is cleared
    EXPECT_EQ(buf[32], KW('#'));

    // Every listed name fits whole as UTF-16: 16 characters hold only the first.
    std::fill(std::begin(buf), std::end(buf), KW('#'));
    EXPECT_EQ(model_list_by_vendor_wide("Yandel", buf, 32, &total), 1);
    EXPECT_EQ(total, 13);
    // The explicit length keeps the 0 character in the comparison; built from the pointer alone,
    // the string would end before it.
    EXPECT_EQ(WideString(buf, 8), WideString(KW("Oxbo-2\t\0"), 8));
    EXPECT_EQ(buf[16], KW('#'));
    // 34 bytes are 17 characters, the smallest room that takes both names, matching the capacity
    // of 17 in the narrow test.
    EXPECT_EQ(model_list_by_vendor_wide("Yandel", buf, 34, &total), 1);
    EXPECT_EQ(WideString(buf, 16), WideString(KW("Oxbo-2\tOxbo-10\t\0"), 16));

    total = -1;
    EXPECT_EQ(model_list_by_vendor_wide("Yandel", nullptr, 0, &total), 1);
    EXPECT_EQ(total, 13);

    std::fill(std::begin(buf), std::end(buf), KW('#'));
    EXPECT_EQ(model_list_by_vendor_wide("Nobody", buf, 64, &total), 0);
    EXPECT_EQ(total, 0);
    // When the vendor is not found the buffer is not cleared, so its old contents remain and only
    // the return value and the total tell of the failure.
    EXPECT_EQ(buf[0], KW('#'));
    EXPECT_EQ(model_list_by_vendor_wide("Yandel", buf, 64, nullptr), 0);
    // One byte is less than one UTF-16 character, so it counts as no room at all: the call
    // succeeds and the buffer stays unwritten.
    EXPECT_EQ(model_list_by_vendor_wide("Yandel", buf, 1, &total), 1);  // no room: only counted
    EXPECT_EQ(buf[0], KW('#'));
}

}  // namespace
