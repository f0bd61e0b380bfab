// The catalogue's rows, one per line in catalogue order.
#include "printer/catalogue_table.h"

#include <iterator>

namespace {

// USB ids. Every vendor word has a vendor id of its own and every model id is
// also the product id (all model ids fit in 16 bits), so brand variants of one
// device differ only in the vendor id. Nothing in the library reads them
// beyond the copy into ModelInfo.
constexpr uint32_t USB_VID_KAVO = 0x2F4B;
// MODEL_ROW pastes its vendor argument onto USB_VID_, so the rest of this name must equal the
// vendor word letter for letter, case included. The same word also becomes text: Olvar with
// "Jaxo-2" gives the short name "Olvar Jaxo-2" and usb_vid 0x2F4C. Renaming the constant means
// renaming the word in its rows, which changes strings that the short name lookup compares.
constexpr uint32_t USB_VID_Olvar = 0x2F4C;
constexpr uint32_t USB_VID_Trevo = 0x2F4D;
// Each Bellak row stands behind a KAVO row with the same id (0x1001, 0x1002, 0x1003), so
// model_find_by_id does not reach it; the model name or the short name does.
constexpr uint32_t USB_VID_Bellak = 0x2F4E;
constexpr uint32_t USB_VID_Juniva = 0x2F4F;
constexpr uint32_t USB_VID_Usko = 0x2F50;
constexpr uint32_t USB_VID_Zanfir = 0x2F51;
constexpr uint32_t USB_VID_Norvo = 0x2F52;
// Fyrel has the only row with id 0x1006, so a lookup by that id gives this brand, while its 0x1003
// row is hidden behind the KAVO one.
constexpr uint32_t USB_VID_Fyrel = 0x2F53;
// The one Quellin row is the last with id 0x1151: model_copy_entry returns it ("Wendo-17"),
// whereas model_find_by_id returns the KAVO row "Wendo-15". A row added after it with the same id
// would change the first result but not the second.
constexpr uint32_t USB_VID_Quellin = 0x2F54;
// The Wistra row comes first for id 0x1103, so the id lookup gives "Wendo-18" and model_copy_entry
// gives Juniva's "Wendo-19".
constexpr uint32_t USB_VID_Wistra = 0x2F55;
// Yandel's rows carry other class flags than the first row of their id: "Oxbo-2" has 0x1, but id
// 0x9601 leads to "Oxbo-1" with 0x3. The answer thus depends on whether a caller asks by name or
// by id.
constexpr uint32_t USB_VID_Yandel = 0x2F56;
// The highest vendor id in use; the values run without a gap from 0x2F4B, so a new vendor word
// needs a constant with a value outside that run.
constexpr uint32_t USB_VID_Ravik = 0x2F57;

// The kinds are macros because MODEL_ROW joins them to the vendor and model by placing string
// literals side by side, which a constexpr pointer would not allow. For "Jaxo-1" the description
// becomes "KAVO Jaxo-1 Receipt Printer".
#define KIND_RECEIPT "Receipt Printer"
// The kind reaches only the description; class_flags is given separately in each row. "Wendo-7" is
// a label printer by its text, yet has the same flags 0x401 as the receipt printers that share its
// id 0x1102.
#define KIND_LABEL "Label Printer"
#define KIND_MOBILE "Mobile Printer"
// Rows of this kind have differing flags (0x1, 0x3, 0x40 and 0x42), so the flags cannot be worked
// out from the kind.
#define KIND_LABEL_RECEIPT "Label/Receipt Printer"
#define KIND_RECEIPT_BOARD "Receipt Control Board"
// The label boards with id 0x1562 have the flags 0x1101, the same as the receipt board "Korvi-1",
// so the flags alone do not tell the two kinds of board apart.
#define KIND_LABEL_BOARD "Label Control Board"

// One model row: the short name and the description are built from the vendor
// word, the model name and the kind, so they cannot drift apart.
#define MODEL_ROW(id, vendor, model, kind, flags, width)                                                        \
    {                                                                                                           \
        id, #vendor, model, #vendor " " model, #vendor " " model " " kind, flags, width, USB_VID_##vendor, (id) \
    }

// Catalogue order matters: lookups return the first match, model_copy_entry
// the last.
constexpr ModelEntry kCatalogue[] = {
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

// The size comes from the initializer: a missing row cannot become a row of
// zeros, and the count that the rest of the library uses is checked here.
static_assert(std::size(kCatalogue) == MODEL_CATALOGUE_ROWS, "catalogue rows");
// New rows go above the catch-all row, or this check stops the build. The searches do not fall
// back to that row: an unmatched id or name gives null, and the row is found only when its own
// values are asked for, such as the id 0xFFFFFFFF or the model "unknown".
static_assert(kCatalogue[std::size(kCatalogue) - 1].model_id == MODEL_ID_UNKNOWN, "the catch-all row is last");

}  // namespace

// The array becomes a pointer to its first row and loses its length, so model_rows() adds
// MODEL_CATALOGUE_ROWS to find the end; the size check above is what keeps that end inside the
// array. The table is a compile-time constant with static storage, so it is filled before any
// dynamic initializer runs, and row pointers taken from it stay valid until the module is
// unloaded.
const ModelEntry* model_catalogue() { return kCatalogue; }
