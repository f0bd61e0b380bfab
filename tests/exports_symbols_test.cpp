// The barcode, symbol and query exports, their UTF-16 forms and their simple
// members under the export contract: the checks, the trace lines, the bytes
// of one request (a query: its writes, with the printer's answers), a failed
// write; the UTF-16 data in the Chinese (936) and Western (1252) code pages,
// and the conversion failures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "export_contract.h"
#include "kavo_printer.h"
#include "platform/alloc.h"
#include "platform/platform.h"
#include "query_pause.h"
#include "test_locale.h"
#include "wide_text.h"

namespace {

using export_contract::bytes;
using export_contract::Exchange;
using export_contract::query_row;
using export_contract::Row;
using export_contract::row;
using export_contract::same_as;
using export_contract::wide_form;

// The replies are under test, not the pauses.
class SymbolExportContract : public ::testing::Test {
  protected:
    void SetUp() override { KAVO_USE_LOCALE("C"); }

    NoQueryPause no_pause_;
};

// ESC a 1, GS w 2, GS h 80, GS H 2: the settings before the barcodes below.
const std::string kSettings = bytes("1B 61 01 1D 77 02 1D 68 50 1D 48 02");

std::string barcode_entry(const std::string& data)
{
    return "+PrinterPrintBarCode(bctype=73,barcode=(" + data + "),width=2,height=80,alignment=1,HRI_position=2).\r\n";
}

std::string symbol_entry(const std::string& data)
{
    return "+PrinterPrintSymbol=(symbol data=" + data + "),type=103,err_level=49,width=6,height=0,alignment=1.\r\n";
}

// The QR code of the symbol export outside page mode: ESC a twice, then
// model 49, module size 6, level 49, the store of `data`, print.
std::string qr_symbol(const std::string& data)
{
    return bytes(
               "1B 61 01 1B 61 01 1D 28 6B 04 00 31 41 31 00 1D 28 6B 03 00 31 43 06 1D 28 6B 03 00 31 45 31 1D 28 "
               "6B") +
           std::string(1, static_cast<char>(data.size() + 3)) + bytes("00 31 50 30") + data +
           bytes("1D 28 6B 03 00 31 51 30");
}

// A CODE128 barcode of code set B: GS k 73 with the length and the data.
std::string code128(const std::string& data)
{
    return kSettings + bytes("1D 6B 49") + std::string(1, static_cast<char>(data.size())) + data;
}

// A UTF-16 form's row: no entry line of its own, then the ANSI export's lines
// with the converted data.
Row wide_row(std::string label, export_contract::Call call, std::string ansi_entry, std::string trace_name,
             std::string sent)
{
    return wide_form(row("", nullptr, std::move(ansi_entry), std::move(trace_name), std::move(sent)), std::move(label),
                     std::move(call));
}

// Every export of the group, with each simple member and UTF-16 form beside
// its target; the queries on a model whose status method is DLE EOT 1 to 4.
std::vector<Row> symbol_rows()
{
    const std::string eot = "\x10\x04";
    // clang-format off
    const Row barcode = row("print_bar_code(73, {B012, 2, 80, 1, 2)",
        [](PrinterHandle* h) { return kavo_printer_print_bar_code(h, 73, "{B012", 2, 80, 1, 2); },
        barcode_entry("{B012"), "PrinterPrintBarCode", code128("{B012"));
    const Row symbol = row("print_symbol(103, abc, 49, 6, 0, 1)",
        [](PrinterHandle* h) { return kavo_printer_print_symbol(h, 103, "abc", 49, 6, 0, 1); },
        symbol_entry("abc"), "PrinterPrintSymbol", qr_symbol("abc"));
    const Row state = query_row("check_printer_state",
        [](PrinterHandle* h) { uint32_t s = 7; return kavo_printer_check_printer_state(h, &s); },
        "+CheckPrinterState.\r\n", "\tget status(Jaxo-1/Jaxo-8/Jaxo-15...):0\r\n\tprinter_state=0.\r\n", "CheckPrinterState",
        {{eot + "\x01", "\x12"}, {eot + "\x02", "\x12"}, {eot + "\x03", "\x12"}, {eot + "\x04", "\x12"}},
        "\tCheck printer state fail(ErrorCode=-321)!\r\n\tprinter_state=20.\r\n");
    const Row drawer = query_row("get_drawer_state",
        [](PrinterHandle* h) { uint32_t s = 7; return kavo_printer_get_drawer_state(h, &s); },
        "+PrinterGetDrawerState.\r\n", "", "PrinterGetDrawerState", {{bytes("1D 72 02"), "\x01"}}, "");
    const Row version = query_row("get_printer_version",
        [](PrinterHandle* h) { uint32_t v[3] = {}; return kavo_printer_get_printer_version(h, v, 3); },
        "+GetPrinterVersion.\r\n", "\tRead Printer Version(version=_1.20.3 ).\r\n", "GetPrinterVersion",
        {{bytes("1D 49 41"), std::string("_1.20.3 \0", 9)}},
        "*Transmit Printer Version Error:Writer Error(-321).\r\n");
    return {barcode, symbol, state, drawer, version,
        same_as(barcode, "MolPrintBarCodeA", [](PrinterHandle* h) { return MolPrintBarCodeA(h, 73, "{B012", 2, 80, 1, 2); }),
        wide_form(barcode, "print_bar_code_wchar", [](PrinterHandle* h) { return kavo_printer_print_bar_code_wchar(h, 73, KW("{B012"), 2, 80, 1, 2); }),
        wide_form(barcode, "MolPrintBarCodeW", [](PrinterHandle* h) { return MolPrintBarCodeW(h, 73, KW("{B012"), 2, 80, 1, 2); }),
        same_as(symbol, "MolPrintSymbolA", [](PrinterHandle* h) { return MolPrintSymbolA(h, 103, "abc", 49, 6, 0, 1); }),
        wide_form(symbol, "print_symbol_wchar", [](PrinterHandle* h) { return kavo_printer_print_symbol_wchar(h, 103, KW("abc"), 49, 6, 0, 1); }),
        wide_form(symbol, "MolPrintSymbolW", [](PrinterHandle* h) { return MolPrintSymbolW(h, 103, KW("abc"), 49, 6, 0, 1); }),
        same_as(state, "MolCheckPrinterState", [](PrinterHandle* h) { uint32_t s = 7; return MolCheckPrinterState(h, &s); }),
        same_as(drawer, "MolGetDrawerState", [](PrinterHandle* h) { uint32_t s = 7; return MolGetDrawerState(h, &s); }),
        same_as(version, "MolGetPrinterVersion", [](PrinterHandle* h) { uint32_t v[3] = {}; return MolGetPrinterVersion(h, v, 3); }),
    };
    // clang-format on
}

TEST_F(SymbolExportContract, EveryExportKeepsTheContract)
{
    for (const Row& r : symbol_rows()) export_contract::expect_contract(r);
}

TEST_F(SymbolExportContract, EveryExportThroughTheTestPrinter) { export_contract::expect_on_the_wire(symbol_rows()); }

// Calls that their operation refuses, after the checks: the FAIL line,
// nothing sent, the job buffer as it was (a failed symbol leaves no ESC a
// behind). Null data is refused so; the UTF-16 forms pass it on.
TEST_F(SymbolExportContract, RefusedCallsSendNothing)
{
    auto refused = [](Row r) {
        r.result = KAVO_E_PARAM;
        return r;
    };
    const std::string null_barcode = barcode_entry("(null)");
    const std::string null_symbol = symbol_entry("(null)");
    // clang-format off
    const Row rows[] = {
        refused(row("bctype 80 has no GS k form", [](PrinterHandle* h) { return kavo_printer_print_bar_code(h, 80, "123", 2, 80, 1, 2); },
            "+PrinterPrintBarCode(bctype=80,barcode=(123),width=2,height=80,alignment=1,HRI_position=2).\r\n", "PrinterPrintBarCode", "")),
        refused(row("an odd code-C piece", [](PrinterHandle* h) { return MolPrintBarCodeA(h, 73, "{C123", 2, 80, 1, 2); },
            barcode_entry("{C123"), "PrinterPrintBarCode", "")),
        refused(row("symbol type 1", [](PrinterHandle* h) { return kavo_printer_print_symbol(h, 1, "abc", 49, 6, 0, 1); },
            "+PrinterPrintSymbol=(symbol data=abc),type=1,err_level=49,width=6,height=0,alignment=1.\r\n", "PrinterPrintSymbol", "")),
        refused(row("null barcode", [](PrinterHandle* h) { return kavo_printer_print_bar_code(h, 73, nullptr, 2, 80, 1, 2); },
            null_barcode, "PrinterPrintBarCode", "")),
        refused(wide_row("null UTF-16 barcode", [](PrinterHandle* h) { return MolPrintBarCodeW(h, 73, nullptr, 2, 80, 1, 2); },
            null_barcode, "PrinterPrintBarCode", "")),
        refused(row("null symbol", [](PrinterHandle* h) { return MolPrintSymbolA(h, 103, nullptr, 49, 6, 0, 1); },
            null_symbol, "PrinterPrintSymbol", "")),
        refused(wide_row("null UTF-16 symbol", [](PrinterHandle* h) { return kavo_printer_print_symbol_wchar(h, 103, nullptr, 49, 6, 0, 1); },
            null_symbol, "PrinterPrintSymbol", "")),
    };
    // clang-format on
    for (const Row& r : rows) export_contract::expect_refused(r);
}

// UTF-16 data in the ANSI code page of the locale, shown so in the ANSI
// export's entry line: in 936 the GBK bytes; in 1252 e acute is E9, the euro
// sign 80, and a character that the code page lacks becomes "?".
TEST(SymbolExportsInCodePages, Utf16DataReachesThePrinterInTheCodePage)
{
    // clang-format off
    const std::pair<const char*, std::vector<Row>> pages[] = {
        {"zh_CN.UTF-8", {
            wide_row("MolPrintBarCodeW({B zhong)", [](PrinterHandle* h) { return MolPrintBarCodeW(h, 73, KW("{B\u4e2d"), 2, 80, 1, 2); },
                barcode_entry("{B\xD6\xD0"), "PrinterPrintBarCode", code128("{B\xD6\xD0")),
            wide_row("print_symbol_wchar(zhong wen)", [](PrinterHandle* h) { return kavo_printer_print_symbol_wchar(h, 103, KW("\u4e2d\u6587"), 49, 6, 0, 1); },
                symbol_entry("\xD6\xD0\xCE\xC4"), "PrinterPrintSymbol", qr_symbol("\xD6\xD0\xCE\xC4")),
        }},
        {"en_US.UTF-8", {
            wide_row("print_bar_code_wchar({B5 euro)", [](PrinterHandle* h) { return kavo_printer_print_bar_code_wchar(h, 73, KW("{B5\u20ac"), 2, 80, 1, 2); },
                barcode_entry("{B5\x80"), "PrinterPrintBarCode", code128("{B5\x80")),
            wide_row("MolPrintSymbolW(Cafe acute, zhong)", [](PrinterHandle* h) { return MolPrintSymbolW(h, 103, KW("Caf\u00e9\u4e2d"), 49, 6, 0, 1); },
                symbol_entry("Caf\xE9?"), "PrinterPrintSymbol", qr_symbol("Caf\xE9?")),
        }},
    };
    // clang-format on
    for (const auto& [locale, rows] : pages) {
        SCOPED_TRACE(locale);
        KAVO_USE_LOCALE_OR_CONTINUE(locale);
        for (const Row& r : rows) export_contract::expect_contract(r);
        export_contract::expect_on_the_wire(rows);
    }
}

// A conversion that fails: the export's own error line (and, for a failed
// conversion, a dump of the UTF-16 data with its terminator), no entry or
// result line, nothing sent, nothing left in the job buffer. An empty text
// fails with the system's invalid-parameter code in every code page; an
// ANSI copy that cannot be had is KAVO_E_NO_MEMORY with the thread's last
// system error.
TEST(SymbolExportsInCodePages, ConversionFailuresGiveTheExportsErrorLines)
{
    struct Form {
        export_contract::Call empty;
        export_contract::Call some;
        const char* name;
    };
    const Form forms[] = {
        {[](PrinterHandle* h) { return kavo_printer_print_bar_code_wchar(h, 73, KW(""), 2, 80, 1, 2); },
         [](PrinterHandle* h) { return kavo_printer_print_bar_code_wchar(h, 73, KW("{B012"), 2, 80, 1, 2); },
         "PrintBarCode"},
        {[](PrinterHandle* h) { return MolPrintBarCodeW(h, 73, KW(""), 2, 80, 1, 2); },
         [](PrinterHandle* h) { return MolPrintBarCodeW(h, 73, KW("{B012"), 2, 80, 1, 2); }, "PrintBarCode"},
        {[](PrinterHandle* h) { return kavo_printer_print_symbol_wchar(h, 103, KW(""), 49, 6, 0, 1); },
         [](PrinterHandle* h) { return kavo_printer_print_symbol_wchar(h, 103, KW("abc"), 49, 6, 0, 1); },
         "PrintSymbol"},
        {[](PrinterHandle* h) { return MolPrintSymbolW(h, 103, KW(""), 49, 6, 0, 1); },
         [](PrinterHandle* h) { return MolPrintSymbolW(h, 103, KW("abc"), 49, 6, 0, 1); }, "PrintSymbol"},
    };
    for (const char* locale : {"zh_CN.UTF-8", "en_US.UTF-8"}) {
        KAVO_USE_LOCALE_OR_CONTINUE(locale);
        TraceCapture trace;
        export_contract::FakePrinter printer("Jaxo-1");
        ASSERT_NE(printer.handle, nullptr);
        for (const Form& form : forms) {
            SCOPED_TRACE(std::string(locale) + " " + form.name);
            trace.take();
            EXPECT_EQ(form.empty(printer.handle), 87);
            EXPECT_EQ(trace.take(), std::string("*") + form.name +
                                        " Error(87, Convert unicode to ansi error)!\r\n[DUMP(2):0x00 0x00 ].\r\n");

            platform_set_last_error(PLATFORM_ERROR_NOT_ENOUGH_MEMORY);
            alloc_fail_after(1);
            EXPECT_EQ(form.some(printer.handle), KAVO_E_NO_MEMORY);
            alloc_fail_after(0);
            EXPECT_EQ(trace.take(),
                      std::string("*") + form.name + " Error(8,No enought buffer for convert unicode to ansi)!\r\n");
        }
        EXPECT_TRUE(printer.fake.writes.empty());
        EXPECT_EQ(printer.job(), "");
    }
}

}  // namespace
