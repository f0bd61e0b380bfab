// Barcodes and symbols: the bytes of the exports through the test printer, the
// operations on the job buffer, and the CODE128 packing.
#include "printer/ops_symbols.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "kavo_printer.h"
#include "platform/alloc.h"
#include "printer/phelper.h"
#include "printer_double/printer_session.h"

namespace {

// The result is a std::string because expected data holds 00 bytes, which a plain C string
// comparison would end at.
std::string hx(const char* text) { return hex_bytes(text); }

// ---- The exports through the test printer ----------------------------------------

enum class Export { barcode, symbol };

// One row describes one call of either export and its outcome. Fields that the chosen export has
// no parameter for are filled with 0 by the builders below and are not passed on by run_export.
struct SymbolCase {
    const char* name;
    Export what;
    int32_t type;
    std::string data;
    int32_t err_level;  // the symbol export's; the barcode export has none
    int32_t width, height, alignment, hri;
    int32_t result;
    std::string sent;  // nothing for a failure
    const char* model;
    bool page_mode;

    // Works on a copy, so it can be chained onto the temporary that bar or sym returns inside the
    // table without touching another row.
    SymbolCase on(const char* other) const
    {
        SymbolCase c = *this;
        c.model = other;
        return c;
    }
    // Leaves the model as it is, so on and paged can be combined in either order.
    SymbolCase paged() const
    {
        SymbolCase c = *this;
        c.page_mode = true;
        return c;
    }
};

// Fills in what most rows share: error level 0, the model Jaxo-1 and standard mode. Rows that need
// another model or page mode append on or paged.
SymbolCase bar(const char* name, int32_t bctype, const std::string& data, int32_t width, int32_t height,
               int32_t alignment, int32_t hri, int32_t result, const std::string& sent)
{
    return SymbolCase{name, Export::barcode, bctype, data,     0,    width, height, alignment,
                      hri,  result,          sent,   "Jaxo-1", false};
}

// The argument order follows the symbol export, with the error level ahead of the width. The hri
// field becomes 0, since run_export does not hand it to this export.
SymbolCase sym(const char* name, int32_t type, const std::string& data, int32_t err_level, int32_t width,
               int32_t height, int32_t alignment, int32_t result, const std::string& sent)
{
    return SymbolCase{name, Export::symbol, type, data,     err_level, width, height, alignment,
                      0,    result,         sent, "Jaxo-1", false};
}

// Neither export takes a length. The data goes in as a C string, so a row's data must not contain
// a zero byte or the export would see less than the row says.
int32_t run_export(PrinterHandle* handle, const SymbolCase& c)
{
    if (c.what == Export::barcode)
        return kavo_printer_print_bar_code(handle, c.type, c.data.c_str(), c.width, c.height, c.alignment, c.hri);
    return kavo_printer_print_symbol(handle, c.type, c.data.c_str(), c.err_level, c.width, c.height, c.alignment);
}

// ESC a 1, GS w 2, GS h 80, GS H 2: the settings before most barcodes below.
const std::string kSettings = hx("1B 61 01 1D 77 02 1D 68 50 1D 48 02");
// 1000 bytes is past what a one-byte count can hold, so this data exercises two-byte lengths and
// the zero-terminated form A. It is also larger than the job buffer of a new helper.
const std::string kLong(1000, 'Q');

// The expected streams are assembled from named pieces, so that a row shows which commands a
// request shares with another and which it adds or leaves out.
std::vector<SymbolCase> symbol_cases()
{
    // Kept apart from the rest of the QR stream because the barcode export leaves this command out
    // on Korvi-2, while the symbol export sends it there too.
    const std::string qr_abc_model = hx("1D 28 6B 04 00 31 41 31 00");
    // Module size 6, then the store command, then print. The store length 06 00 counts the three
    // bytes 31 50 30 as well as the three bytes of "abc".
    const std::string qr_abc_rest =
        hx("1D 28 6B 03 00 31 43 06 1D 28 6B 06 00 31 50 30 61 62 63 1D 28 6B 03 00 31 51 30");
    const std::string qr_print = hx("1D 28 6B 03 00 31 51 30");
    const std::string pdf_print = hx("1D 28 6B 03 00 30 51 30");
    // The barcode export's PDF417 stream sets just the option 46, the module width 43 and the row
    // height 44. It carries no columns, rows or error level, unlike the stream of the symbol
    // export below.
    const std::string pdf_short_abc = hx("1D 28 6B 03 00 30 46 00 1D 28 6B 03 00 30 43 03 1D 28 6B 03 00 30 44 04 "
                                         "1D 28 6B 06 00 30 50 30 61 62 63") +
                                      pdf_print;
    // The symbol export sends 41 and 42 with 0 first, then width and height, then the error level,
    // and the option 46 last before the store. Error level 48 appears as the final 30 of the 45
    // command.
    const std::string pdf_full_abc =
        hx("1D 28 6B 03 00 30 41 00 1D 28 6B 03 00 30 42 00 1D 28 6B 03 00 30 43 03 1D 28 6B 03 00 30 44 04 "
           "1D 28 6B 04 00 30 45 30 30 1D 28 6B 03 00 30 46 00 1D 28 6B 06 00 30 50 30 61 62 63") +
        pdf_print;
    // Differs from the barcode export's QR stream by one command, 31 45 31, which carries error
    // level 49 (hex 31) and sits between the module size and the store.
    const std::string qr_symbol_abc = qr_abc_model +
                                      hx("1D 28 6B 03 00 31 43 06 1D 28 6B 03 00 31 45 31 "
                                         "1D 28 6B 06 00 31 50 30 61 62 63") +
                                      qr_print;
    // The store functions of 1000 data bytes: p = 1003 = 03 EB.
    const std::string qr_store_long = hx("1D 28 6B EB 03 31 50 30") + kLong;
    const std::string pdf_store_long = hx("1D 28 6B EB 03 30 50 30") + kLong;
    // An empty string: the expected output of the refused rows, where nothing may reach the
    // printer.
    const std::string ok;

    // Two rules need arithmetic. Code C turns two digits into one byte, so 506 digits become 253
    // bytes, and with the two bytes of "{C" that makes 255, the largest count GS k can state in
    // its one length byte. Widths are taken by their low byte: 258 is hex 0102 and acts as 2, 262
    // is hex 0106 and acts as 6. Rows for 255 and 256 bytes of form B test both sides of that same
    // count limit.
    return {
        // CODE128 and its code-set-C packing.
        bar("CODE128 in code set B", 73, "{B012", 2, 80, 1, 2, KAVO_OK, kSettings + hx("1D 6B 49 05 7B 42 30 31 32")),
        bar("CODE128, code C packed after code A", 73, "{A12{C1234", 2, 80, 1, 2, KAVO_OK,
            kSettings + hx("1D 6B 49 08 7B 41 31 32 7B 43 0C 22")),
        bar("CODE128, {{ is a brace and begins no piece", 73, "{B{{C12", 2, 80, 1, 2, KAVO_OK,
            kSettings + hx("1D 6B 49 07 7B 42 7B 7B 43 31 32")),
        bar("CODE128, a brace and then code C", 73, "{{{C12", 2, 80, 1, 2, KAVO_OK,
            kSettings + hx("1D 6B 49 05 7B 7B 7B 43 0C")),
        bar("CODE128 without a brace is sent unchanged", 73, "ABC123", 2, 80, 1, 2, KAVO_OK,
            kSettings + hx("1D 6B 49 06") + "ABC123"),
        bar("CODE128, a C second without a brace is no code set", 73, "AC12", 2, 80, 1, 2, KAVO_OK,
            kSettings + hx("1D 6B 49 04") + "AC12"),
        bar("CODE128, code C without digits", 73, "{C", 2, 80, 1, 2, KAVO_OK, kSettings + hx("1D 6B 49 02 7B 43")),
        bar("CODE128, code C 00 and 99, then code B", 73, "{C0099{B", 2, 80, 1, 2, KAVO_OK,
            kSettings + hx("1D 6B 49 06 7B 43 00 63 7B 42")),
        bar("CODE128, an odd number of code-C digits", 73, "{C123", 2, 80, 1, 2, KAVO_E_PARAM, ok),
        bar("CODE128, a letter among code-C digits", 73, "{C12A4", 2, 80, 1, 2, KAVO_E_PARAM, ok),
        bar("CODE128, a brace among code-C digits", 73, "{C12{{34", 2, 80, 1, 2, KAVO_E_PARAM, ok),
        bar("CODE128 of 255 packed bytes", 73, "{C" + std::string(506, '7'), 2, 80, 1, 2, KAVO_OK,
            kSettings + hx("1D 6B 49 FF 7B 43") + std::string(253, 77)),

        // Settings, alignment and HRI.
        bar("empty data sends the settings alone", 80, "", 2, 80, 1, 2, KAVO_OK, kSettings),
        bar("empty CODE128 data sends the settings alone", 73, "", 2, 80, 1, 2, KAVO_OK, kSettings),
        bar("a type without a GS k form", 80, "123", 2, 80, 1, 2, KAVO_E_PARAM, ok),
        bar("a type past the symbols", 105, "123", 2, 80, 1, 2, KAVO_E_PARAM, ok),
        bar("a negative type", -1, "123", 2, 80, 1, 2, KAVO_E_PARAM, ok),
        bar("HRI position 48", 73, "{B012", 2, 80, 1, 48, KAVO_OK,
            hx("1B 61 01 1D 77 02 1D 68 50 1D 48 30 1D 6B 49 05 7B 42 30 31 32")),
        bar("HRI position 4 is refused", 73, "{B012", 2, 80, 1, 4, KAVO_E_PARAM, ok),
        bar("a width of 258 acts as 2", 73, "{B012", 258, 80, 1, 2, KAVO_OK,
            kSettings + hx("1D 6B 49 05 7B 42 30 31 32")),
        bar("width 7 is refused", 73, "{B012", 7, 80, 1, 2, KAVO_E_PARAM, ok),
        bar("height 0 is refused", 73, "{B012", 2, 0, 1, 2, KAVO_E_PARAM, ok),
        bar("alignment 3 is refused", 73, "{B012", 2, 80, 3, 2, KAVO_E_PARAM, ok),
        bar("page mode sends no ESC a", 73, "{B012", 2, 80, 1, 2, KAVO_OK,
            hx("1D 77 02 1D 68 50 1D 48 02 1D 6B 49 05 7B 42 30 31 32"))
            .paged(),
        bar("page mode does not look at the alignment", 73, "{B012", 2, 80, 3, 2, KAVO_OK,
            hx("1D 77 02 1D 68 50 1D 48 02 1D 6B 49 05 7B 42 30 31 32"))
            .paged(),

        // Long data on a fresh handle.
        bar("form B with 255 bytes", 72, std::string(255, 'A'), 3, 100, 0, 0, KAVO_OK,
            hx("1B 61 00 1D 77 03 1D 68 64 1D 48 00 1D 6B 48 FF") + std::string(255, 'A')),
        bar("form B with 256 bytes is refused", 72, std::string(256, 'A'), 3, 100, 0, 0, KAVO_E_PARAM, ok),
        bar("form A with 1000 bytes", 4, kLong, 2, 80, 1, 2, KAVO_OK, kSettings + hx("1D 6B 04") + kLong + hx("00")),

        // Two-dimensional symbols through the barcode export.
        bar("PDF417 through the barcode export", 101, "abc", 3, 4, 1, 2, KAVO_OK, hx("1B 61 01") + pdf_short_abc),
        bar("PDF417 as type 102", 102, "abc", 3, 4, 1, 2, KAVO_OK, hx("1B 61 01") + pdf_short_abc),
        bar("PDF417 module width 1 is refused", 101, "abc", 1, 4, 1, 2, KAVO_E_PARAM, ok),
        bar("PDF417 of 1000 bytes through the barcode export", 101, kLong, 3, 4, 1, 2, KAVO_OK,
            hx("1B 61 01 1D 28 6B 03 00 30 46 00 1D 28 6B 03 00 30 43 03 1D 28 6B 03 00 30 44 04") + pdf_store_long +
                pdf_print),
        bar("QR code through the barcode export", 103, "abc", 6, 0, 1, 2, KAVO_OK,
            hx("1B 61 01") + qr_abc_model + qr_abc_rest),
        bar("QR code as type 104", 104, "abc", 6, 0, 1, 2, KAVO_OK, hx("1B 61 01") + qr_abc_model + qr_abc_rest),
        bar("QR code through the barcode export on 0x1562: no model", 103, "abc", 6, 0, 1, 2, KAVO_OK,
            hx("1B 61 01") + qr_abc_rest)
            .on("Korvi-2"),
        bar("QR code through the barcode export in page mode", 103, "abc", 6, 0, 1, 2, KAVO_OK,
            qr_abc_model + qr_abc_rest)
            .paged(),
        bar("QR code of 1000 bytes through the barcode export", 103, kLong, 6, 0, 1, 2, KAVO_OK,
            hx("1B 61 01") + qr_abc_model + hx("1D 28 6B 03 00 31 43 06") + qr_store_long + qr_print),

        // The symbol export.
        sym("QR code outside page mode: ESC a twice", 103, "abc", 49, 6, 0, 1, KAVO_OK,
            hx("1B 61 01 1B 61 01") + qr_symbol_abc),
        sym("QR code as type 104", 104, "abc", 49, 6, 0, 1, KAVO_OK, hx("1B 61 01 1B 61 01") + qr_symbol_abc),
        sym("QR code in page mode: no ESC a at all", 103, "abc", 49, 6, 0, 1, KAVO_OK, qr_symbol_abc).paged(),
        sym("QR code on 0x1562 selects the model", 103, "abc", 49, 6, 0, 1, KAVO_OK,
            hx("1B 61 01 1B 61 01") + qr_symbol_abc)
            .on("Korvi-2"),
        sym("QR code, a width of 262 acts as 6", 103, "abc", 49, 262, 0, 1, KAVO_OK,
            hx("1B 61 01 1B 61 01") + qr_symbol_abc),
        sym("QR code with empty data", 103, "", 48, 3, 0, 0, KAVO_OK,
            hx("1B 61 00 1B 61 00") + qr_abc_model +
                hx("1D 28 6B 03 00 31 43 03 1D 28 6B 03 00 31 45 30 1D 28 6B 03 00 31 50 30") + qr_print),
        sym("QR error level 52 is refused", 103, "abc", 52, 6, 0, 1, KAVO_E_PARAM, ok),
        sym("QR code of 1000 bytes", 103, kLong, 49, 6, 0, 1, KAVO_OK,
            hx("1B 61 01 1B 61 01") + qr_abc_model + hx("1D 28 6B 03 00 31 43 06 1D 28 6B 03 00 31 45 31") +
                qr_store_long + qr_print),
        sym("PDF417", 101, "abc", 48, 3, 4, 1, KAVO_OK, hx("1B 61 01") + pdf_full_abc),
        sym("PDF417 as type 102 in page mode", 102, "abc", 48, 3, 4, 1, KAVO_OK, pdf_full_abc).paged(),
        sym("PDF417 with empty data is refused, its ESC a too", 101, "", 48, 3, 4, 1, KAVO_E_PARAM, ok),
        sym("PDF417 error level 57 is refused", 101, "abc", 57, 3, 4, 1, KAVO_E_PARAM, ok),
        sym("PDF417 of 1000 bytes", 101, kLong, 48, 3, 4, 1, KAVO_OK,
            hx("1B 61 01 1D 28 6B 03 00 30 41 00 1D 28 6B 03 00 30 42 00 1D 28 6B 03 00 30 43 03 "
               "1D 28 6B 03 00 30 44 04 1D 28 6B 04 00 30 45 30 30 1D 28 6B 03 00 30 46 00") +
                pdf_store_long + pdf_print),
        sym("symbol type 1 is refused, its ESC a too", 1, "abc", 48, 3, 4, 1, KAVO_E_PARAM, ok),
        sym("symbol type 105 is refused", 105, "abc", 48, 3, 4, 1, KAVO_E_PARAM, ok),
    };
}

// Each row is run to the end on its own, so the expected bytes are the complete output of one
// request and not a difference from an earlier one.
TEST(SymbolExports, SendWhatTheDataSaysOrNothing)
{
    for (const SymbolCase& c : symbol_cases()) {
        SCOPED_TRACE(c.name);
        // A new session per row keeps page mode, buffer growth and the model of one row from
        // reaching the next.
        PrinterSession session(c.model);
        ASSERT_NE(session.handle, nullptr);
        // The flag is written directly instead of through the page-mode command, so no ESC L shows
        // up in front of the expected bytes.
        session.handle->phelper->in_page_mode = c.page_mode ? 1 : 0;
        EXPECT_EQ(run_export(session.handle, c), c.result);
        // For a refused row c.sent is empty, so this also proves that commands encoded before the
        // refusal were not transmitted.
        EXPECT_EQ(session.sent(), c.sent);
        // Nothing of a failed request waits for the next flush.
        EXPECT_EQ(session.handle->phelper->length, 0u);
    }
}

// Form A (types 0 to 6) ends its data with a zero byte, form B (types 65 to 72) puts a count in
// front. Type 73 belongs to form B but is tested in the table, because its data is packed first.
TEST(SymbolExports, EveryTypeOfBothBarcodeForms)
{
    PrinterSession session("Jaxo-1");
    ASSERT_NE(session.handle, nullptr);
    for (int32_t m : {0, 1, 2, 3, 4, 5, 6}) {
        SCOPED_TRACE(m);
        EXPECT_EQ(kavo_printer_print_bar_code(session.handle, m, "12345", 2, 80, 1, 2), KAVO_OK);
        // The type byte is built with a count and a char because type 0 is itself a zero byte,
        // which a string literal would take as its end.
        EXPECT_EQ(session.sent(), kSettings + hx("1D 6B") + std::string(1, static_cast<char>(m)) + "12345" + hx("00"));
    }
    for (int32_t m : {65, 66, 67, 68, 69, 70, 71, 72}) {
        SCOPED_TRACE(m);
        EXPECT_EQ(kavo_printer_print_bar_code(session.handle, m, "12345", 2, 80, 1, 2), KAVO_OK);
        // Here the data follows its count, 05, and no zero byte closes it.
        EXPECT_EQ(session.sent(), kSettings + hx("1D 6B") + std::string(1, static_cast<char>(m)) + hx("05") + "12345");
    }
}

// Both failures happen in a request that also sets the alignment. The test shows that this setting
// is dropped with the request and does not lead the next one.
TEST(SymbolExports, AFailedSymbolLeavesNoJustificationForTheNextRequest)
{
    PrinterSession session("Jaxo-1");
    ASSERT_NE(session.handle, nullptr);
    // The refused calls use alignment 2 and the barcode uses 1, so a leftover would be visible as
    // 1B 61 02 ahead of kSettings.
    EXPECT_EQ(kavo_printer_print_symbol(session.handle, 101, "", 48, 3, 4, 2), KAVO_E_PARAM);
    EXPECT_EQ(kavo_printer_print_symbol(session.handle, 1, "abc", 48, 3, 4, 2), KAVO_E_PARAM);
    EXPECT_EQ(kavo_printer_print_bar_code(session.handle, 73, "{B012", 2, 80, 1, 2), KAVO_OK);
    // One comparison covers the three calls: the two refused ones must add nothing to the output
    // of the barcode.
    EXPECT_EQ(session.sent(), kSettings + hx("1D 6B 49 05 7B 42 30 31 32"));
}

// ---- The operations on a job buffer ------------------------------------------------

struct HelperDeleter {
    // Helpers must go back through phelper_destroy. unique_ptr does not call this for a null
    // pointer, so a failed creation needs no extra test.
    void operator()(PrinterHelper* p) const { phelper_destroy(p); }
};
using Helper = std::unique_ptr<PrinterHelper, HelperDeleter>;

// Uses EXPECT_EQ because the fatal ASSERT macros cannot be used in a function that returns a
// value. If creation fails, p stays null and the returned Helper is empty.
Helper new_helper(uint32_t model_id = 0x1001)
{
    PrinterHelper* p = nullptr;
    EXPECT_EQ(phelper_create(&p, model_id), KAVO_OK);
    return Helper(p);
}

// Takes exactly p->length bytes, so zero bytes inside the commands are kept and bytes behind the
// length are left out.
std::string job(const PrinterHelper* p) { return std::string(reinterpret_cast<const char*>(p->data), p->length); }

// The exports are bypassed here to look at the buffer itself: a refused operation must restore the
// length and also leave zeros in the space behind it.
TEST(SymbolOperations, AFailureLeavesTheBytesBeforeIt)
{
    Helper p = new_helper();
    std::memcpy(p->data, "XY", 2);
    p->length = 2;
    // Looks through the whole capacity, not just up to the length. Bytes of a half-built command
    // left behind the length would pass a check of the job alone but fail here.
    const auto untouched = [&] {
        EXPECT_EQ(job(p.get()), "XY");
        for (uint32_t i = 2; i < p->capacity; ++i) ASSERT_EQ(p->data[i], 0) << i;
    };
    EXPECT_EQ(phelper_print_barcode(p.get(), 80, "123", 3, 2, 80, 1, 2), KAVO_E_PARAM);
    untouched();
    // The data itself is at fault here: three digits after "{C" cannot be paired.
    EXPECT_EQ(phelper_print_barcode(p.get(), 73, "{C123", 5, 2, 80, 1, 2), KAVO_E_PARAM);
    untouched();
    EXPECT_EQ(phelper_print_symbol(p.get(), 1, "abc", 3, 48, 3, 4, 1), KAVO_E_PARAM);
    untouched();
    // 31 is the column count, the first parameter of the PDF417 stream. The other arguments are
    // values that succeed elsewhere in these tests.
    EXPECT_EQ(phelper_print_pdf417(p.get(), 31, 0, 3, 3, 48, 48, 0, "abc", 3), KAVO_E_PARAM);
    untouched();
    // 17 is the module size. In the QR stream it comes after the alignment and model commands, so
    // those must be gone again as well.
    EXPECT_EQ(phelper_print_qr_code(p.get(), 49, 17, 48, 1, "abc", 3), KAVO_E_PARAM);
    untouched();
    // 100 lies directly below 101, the lowest type that the two-dimensional symbols use.
    EXPECT_EQ(phelper_print_2d_barcode(p.get(), 100, "abc", 3, 3, 3), KAVO_E_PARAM);
    untouched();
}

TEST(SymbolOperations, PdfAndQrWithEveryParameter)
{
    Helper p = new_helper();
    // The parameters have mostly different values so that a swapped pair shows: 2 goes to command
    // 41, 5 to 42, 49 and 5 together to 45, and 1 to 46. The store length is 3 + 2 = 5.
    EXPECT_EQ(phelper_print_pdf417(p.get(), 2, 5, 3, 3, 49, 5, 1, "ab", 2), KAVO_OK);
    EXPECT_EQ(job(p.get()), hx("1D 28 6B 03 00 30 41 02 1D 28 6B 03 00 30 42 05 1D 28 6B 03 00 30 43 03 "
                               "1D 28 6B 03 00 30 44 03 1D 28 6B 04 00 30 45 31 05 1D 28 6B 03 00 30 46 01 "
                               "1D 28 6B 05 00 30 50 30 61 62 1D 28 6B 03 00 30 51 30"));
    p->length = 0;
    // The QR operation selects the model whatever the model id.
    Helper board = new_helper(0x1562);
    // 50 becomes the model byte 32, 4 the module size, 51 the error level byte 33 and 2 the
    // alignment in ESC a, which leads the stream although it is passed after the others.
    EXPECT_EQ(phelper_print_qr_code(board.get(), 50, 4, 51, 2, "ab", 2), KAVO_OK);
    EXPECT_EQ(job(board.get()), hx("1B 61 02 1D 28 6B 04 00 31 41 32 00 1D 28 6B 03 00 31 43 04 "
                                   "1D 28 6B 03 00 31 45 33 1D 28 6B 05 00 31 50 30 61 62 1D 28 6B 03 00 31 51 30"));
}

// Accepted and refused calls alternate on one helper. The final comparison holds the three
// accepted commands back to back, so a refused one that left a byte would shift it.
TEST(SymbolOperations, SingleCommands)
{
    Helper p = new_helper();
    EXPECT_EQ(phelper_set_hri_position(p.get(), 3), KAVO_OK);
    EXPECT_EQ(phelper_set_hri_position(p.get(), 4), KAVO_E_PARAM);
    // The address 5 is sent as four bytes, low byte first, and the count 3 as two. The last
    // argument is the length of the data handed in.
    EXPECT_EQ(phelper_write_nv_user_memory(p.get(), 5, 3, reinterpret_cast<const uint8_t*>("ABC"), 3), KAVO_OK);
    // The count 2 disagrees with the three data bytes, which is refused.
    EXPECT_EQ(phelper_write_nv_user_memory(p.get(), 5, 2, reinterpret_cast<const uint8_t*>("ABC"), 3), KAVO_E_PARAM);
    // 1023 is the highest address accepted, sent as FF 03 00 00; 1024 is the first one refused.
    // The count 80 follows as 50 00.
    EXPECT_EQ(phelper_read_nv_user_memory(p.get(), 1023, 80), KAVO_OK);
    EXPECT_EQ(phelper_read_nv_user_memory(p.get(), 1024, 80), KAVO_E_PARAM);
    EXPECT_EQ(job(p.get()), hx("1D 48 03 1C 67 31 00 05 00 00 00 03 00 41 42 43 1C 67 32 00 FF 03 00 00 50 00"));
}

TEST(SymbolOperations, LongDataGrowsAGrowableBufferOnly)
{
    // 250 bytes waiting: the QR store of 100 bytes needs the buffer to grow.
    Helper p = new_helper();
    p->length = 250;
    const std::string data(100, 'd');
    EXPECT_EQ(phelper_print_qr_code(p.get(), 49, 3, 48, 0, data.data(), 100), KAVO_OK);
    // Skips the 250 waiting bytes, ESC a (3), the model (9), the module size (8) and the error
    // level (8). The store command starts there; its length 67 is hex for 100 + 3.
    EXPECT_EQ(job(p.get()).substr(250 + 3 + 9 + 8 + 8, 8 + 100), hx("1D 28 6B 67 00 31 50 30") + data);

    // A caller's buffer keeps its size: what does not fit is refused.
    std::vector<uint8_t> fixed(256, 0);
    // Declared after the vector, so the helper is destroyed before the memory it works on.
    Helper caller(phelper_create_on_buffer(0x1001, fixed.data(), 256));
    ASSERT_NE(caller, nullptr);
    // The stream would need 1044 bytes. The commands ahead of the store fit, so the length of 0
    // checked next shows they were taken back.
    EXPECT_EQ(phelper_print_qr_code(caller.get(), 49, 3, 48, 0, kLong.data(), 1000), KAVO_E_BUFFER);
    EXPECT_EQ(caller->length, 0u);
    EXPECT_EQ(caller->capacity, 256u);
    // The same helper is still usable after the refusal: this request takes 144 of the 256 bytes.
    EXPECT_EQ(phelper_print_qr_code(caller.get(), 49, 3, 48, 0, data.data(), 100), KAVO_OK);

    // The growth that cannot be had.
    Helper fresh = new_helper();
    // Armed after the helper exists, so that the failure meets the growth for the 1000 bytes and
    // not the creation.
    alloc_fail_after(1);
    EXPECT_EQ(phelper_print_symbol(fresh.get(), 103, kLong.data(), 1000, 48, 3, 0, 1), KAVO_E_NO_MEMORY);
    // The switch acts on allocations outside this operation too, so it is turned off before
    // anything else runs. The check above is non-fatal, which means this line is reached even when
    // it fails.
    alloc_fail_after(0);
    EXPECT_EQ(fresh->length, 0u);
}

// The whole command fits a new helper's buffer without growth, so the allocation that fails here
// is the one for packing the CODE128 data.
TEST(SymbolOperations, Code128WorkBuffer)
{
    Helper p = new_helper();
    alloc_fail_after(1);
    EXPECT_EQ(phelper_print_barcode(p.get(), 73, "{B012", 5, 2, 80, 1, 2), KAVO_E_NO_MEMORY);
    alloc_fail_after(0);
    EXPECT_EQ(p->length, 0u);

    // Empty data needs no work buffer.
    alloc_fail_after(1);
    EXPECT_EQ(phelper_print_barcode(p.get(), 73, "", 0, 2, 80, 1, 2), KAVO_OK);
    // Turning the switch off also reports a number, and 0 is expected after a call that had
    // nothing to pack.
    EXPECT_EQ(alloc_fail_after(0), 0u);
    EXPECT_EQ(job(p.get()), kSettings);
}

// The operation gets a pointer and a length, so it must not rely on a zero byte behind the data
// when it looks ahead for a digit or a second brace.
TEST(SymbolOperations, Code128ReadsNothingPastItsLength)
{
    // Data without a terminator, in a block of exactly its length.
    const auto run = [](const std::string& text) {
        // A std::string would supply a terminator. A heap block of the exact size has none, and a
        // memory checker can report a read one byte past it.
        std::unique_ptr<char[]> exact(new char[text.size()]);
        std::memcpy(exact.get(), text.data(), text.size());
        Helper p = new_helper();
        const int32_t r =
            phelper_print_barcode(p.get(), 73, exact.get(), static_cast<uint32_t>(text.size()), 2, 80, 1, 2);
        // Success gives the bytes after the settings, failure the result code as decimal text. The
        // two cannot be confused, since a command starts with 1D.
        return r == KAVO_OK ? job(p.get()).substr(kSettings.size()) : std::to_string(r);
    };
    EXPECT_EQ(run("{C12"), hx("1D 6B 49 03 7B 43 0C"));
    // One digit is left when the data ends, so the pair cannot be completed from the byte behind
    // it.
    EXPECT_EQ(run("{C1"), "-1");
    // The brace is the last byte. It has no partner to look at and is sent as it stands.
    EXPECT_EQ(run("{B1{"), hx("1D 6B 49 04 7B 42 31 7B"));
    EXPECT_EQ(run("{"), hx("1D 6B 49 01 7B"));
}

// Calls the packing alone, one piece at a time, where a piece may begin with a brace and a code
// set letter. Digits are packed just when the piece starts with "{C".
TEST(Code128, PackOnePiece)
{
    struct Case {
        std::string piece;
        int32_t result;
        std::string packed;
    } cases[] = {
        {"A", KAVO_OK, "A"},
        {"{B12", KAVO_OK, "{B12"},
        {"{C1234", KAVO_OK, hx("7B 43 0C 22")},
        {"{C0099", KAVO_OK, hx("7B 43 00 63")},
        {"{C", KAVO_OK, "{C"},
        {"AC12", KAVO_OK, "AC12"},
        {"{C123", KAVO_E_PARAM, ""},
        {"{C1a", KAVO_E_PARAM, ""},
        {"{C1{", KAVO_E_PARAM, ""},
        {"", KAVO_OK, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.piece);
        uint8_t out[16];
        // The pattern makes a byte that was counted but not written differ from the expected text.
        std::memset(out, 0xEE, sizeof out);
        // An arbitrary start value: after a failure it must still be there, so a caller cannot
        // take a count from a refused piece.
        uint32_t need = 12345;
        EXPECT_EQ(code128_pack_code_c(c.piece.data(), static_cast<int32_t>(c.piece.size()), out, &need), c.result);
        if (c.result == KAVO_OK) {
            // On success need is the packed size. "{C1234" keeps its two-byte prefix and gains hex
            // 0C and 22 for 12 and 34, four bytes in all.
            EXPECT_EQ(std::string(reinterpret_cast<char*>(out), need), c.packed);
        } else {
            EXPECT_EQ(need, 12345u);
        }
    }
    uint8_t out[4];
    uint32_t need = 0;
    // The length is signed, so a negative one has to be refused explicitly. The three calls after
    // it pass a null for one pointer each.
    EXPECT_EQ(code128_pack_code_c("A", -1, out, &need), KAVO_E_PARAM);
    EXPECT_EQ(code128_pack_code_c(nullptr, 1, out, &need), KAVO_E_PARAM);
    EXPECT_EQ(code128_pack_code_c("A", 1, nullptr, &need), KAVO_E_PARAM);
    EXPECT_EQ(code128_pack_code_c("A", 1, out, nullptr), KAVO_E_PARAM);
}

}  // namespace
