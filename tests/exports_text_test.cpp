// The text exports, their UTF-16 forms and their simple-family members: the
// entry line with the text, the dump, the bytes on the wire in the Chinese
// (936) and Western (1252) code pages, and the conversion failures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "export_contract.h"
#include "kavo_printer.h"
#include "test_locale.h"
#include "wide_text.h"

namespace {

using export_contract::bytes;
using export_contract::in_page_mode;
using export_contract::on_model;
using export_contract::Row;
using export_contract::row;
using export_contract::same_as;
using export_contract::wide_form;

// Print text with its dump after the entry line.
Row print_text_row(std::string label, export_contract::Call call, std::string entry, std::string dump, std::string sent,
                   export_contract::Prepare prepare = nullptr)
{
    Row r = row(std::move(label), std::move(call), std::move(entry), "PrinterPrintText", std::move(sent),
                std::move(prepare));
    r.body += dump;
    return r;
}

// The commands before a text of print text outside page mode with attribute
// 0 and size 0, after ESC a n.
const std::string kPlain = bytes("1B 21 00 1D 42 00 1D 21 00");

std::vector<Row> text_rows()
{
    // clang-format off
    const Row text = print_text_row("print_text(AB, 1, 0, 0)", [](PrinterHandle* h) { return kavo_printer_print_text(h, "AB", 1, 0, 0); },
        "+PrinterPrintText(data=AB,alignment=1,attribute=0,textsize=0).\r\n", "[DUMP(2):0x41 0x42 ].\r\n",
        bytes("1B 61 01") + kPlain + "AB");
    const Row text2 = row("print_text2(ABC)", [](PrinterHandle* h) { return kavo_printer_print_text2(h, "ABC"); },
        "+PrinterPrintText2(text=ABC).\r\n", "PrinterPrintText2", "ABC");
    return {text, text2,
        print_text_row("print_text(Total, 257, 0x102, 0x11)", [](PrinterHandle* h) { return kavo_printer_print_text(h, "Total", 257, 0x102, 0x11); },
            "+PrinterPrintText(data=Total,alignment=257,attribute=258,textsize=17).\r\n", "[DUMP(5):0x54 0x6f 0x74 0x61 0x6c ].\r\n",
            bytes("1B 61 01 1B 45 01 1B 2D 00 1D 42 00 1B 47 00 1D 21 11") + "Total"),
        print_text_row("print_text of an empty text", [](PrinterHandle* h) { return kavo_printer_print_text(h, "", 0, 0, 0); },
            "+PrinterPrintText(data=,alignment=0,attribute=0,textsize=0).\r\n", "[DUMP(0):].\r\n",
            bytes("1B 61 00") + kPlain),
        // In page mode: no ESC a and no test of the alignment; model 0x1102 ends the text with LF.
        on_model("Wendo-6", print_text_row("print_text(AB, 3, 0, 0) in page mode on model 0x1102", [](PrinterHandle* h) { return kavo_printer_print_text(h, "AB", 3, 0, 0); },
            "+PrinterPrintText(data=AB,alignment=3,attribute=0,textsize=0).\r\n", "[DUMP(2):0x41 0x42 ].\r\n",
            kPlain + "AB\n", in_page_mode)),
        on_model("Wendo-6", row("print_text2(AB) in page mode on model 0x1102", [](PrinterHandle* h) { return kavo_printer_print_text2(h, "AB"); },
            "+PrinterPrintText2(text=AB).\r\n", "PrinterPrintText2", "AB", in_page_mode)),
        wide_form(text, "print_text_wchar(AB, 1, 0, 0)", [](PrinterHandle* h) { return kavo_printer_print_text_wchar(h, KW("AB"), 1, 0, 0); }),
        wide_form(text2, "print_text2_wchar(ABC)", [](PrinterHandle* h) { return kavo_printer_print_text2_wchar(h, KW("ABC")); }),
        same_as(text, "MolPrintTextA(AB, 1, 0, 0)", [](PrinterHandle* h) { return MolPrintTextA(h, "AB", 1, 0, 0); }),
        wide_form(text, "MolPrintTextW(AB, 1, 0, 0)", [](PrinterHandle* h) { return MolPrintTextW(h, KW("AB"), 1, 0, 0); }),
        same_as(text2, "MolPrintTextSA(ABC)", [](PrinterHandle* h) { return MolPrintTextSA(h, "ABC"); }),
        wide_form(text2, "MolPrintTextSW(ABC)", [](PrinterHandle* h) { return MolPrintTextSW(h, KW("ABC")); }),
    };
    // clang-format on
}

// UTF-16 text in code page 936: the GBK bytes of the text reach the printer,
// and the entry line and the dump show them.
std::vector<Row> chinese_rows()
{
    // clang-format off
    const Row text = print_text_row("print_text(GBK)", [](PrinterHandle* h) { return kavo_printer_print_text(h, "\xD6\xD0\xCE\xC4", 0, 0, 0); },
        "+PrinterPrintText(data=\xD6\xD0\xCE\xC4,alignment=0,attribute=0,textsize=0).\r\n", "[DUMP(4):0xd6 0xd0 0xce 0xc4 ].\r\n",
        bytes("1B 61 00") + kPlain + "\xD6\xD0\xCE\xC4");
    const Row text2 = row("print_text2(A + GBK)", [](PrinterHandle* h) { return kavo_printer_print_text2(h, "A\xD6\xD0"); },
        "+PrinterPrintText2(text=A\xD6\xD0).\r\n", "PrinterPrintText2", "A\xD6\xD0");
    return {
        wide_form(text, "print_text_wchar(zhong wen)", [](PrinterHandle* h) { return kavo_printer_print_text_wchar(h, KW("\u4e2d\u6587"), 0, 0, 0); }),
        wide_form(text, "MolPrintTextW(zhong wen)", [](PrinterHandle* h) { return MolPrintTextW(h, KW("\u4e2d\u6587"), 0, 0, 0); }),
        wide_form(text2, "print_text2_wchar(A zhong)", [](PrinterHandle* h) { return kavo_printer_print_text2_wchar(h, KW("A\u4e2d")); }),
        wide_form(text2, "MolPrintTextSW(A zhong)", [](PrinterHandle* h) { return MolPrintTextSW(h, KW("A\u4e2d")); }),
    };
    // clang-format on
}

// UTF-16 text in code page 1252: e acute is E9, the euro sign 80, and a
// character that the code page lacks becomes "?".
std::vector<Row> western_rows()
{
    // clang-format off
    const Row text = print_text_row("print_text(Caf\\xE9 ?)", [](PrinterHandle* h) { return kavo_printer_print_text(h, "Caf\xE9 ?", 0, 0, 0); },
        "+PrinterPrintText(data=Caf\xE9 ?,alignment=0,attribute=0,textsize=0).\r\n", "[DUMP(6):0x43 0x61 0x66 0xe9 0x20 0x3f ].\r\n",
        bytes("1B 61 00") + kPlain + "Caf\xE9 ?");
    const Row text2 = row("print_text2(5\\x80)", [](PrinterHandle* h) { return kavo_printer_print_text2(h, "5\x80"); },
        "+PrinterPrintText2(text=5\x80).\r\n", "PrinterPrintText2", "5\x80");
    return {
        wide_form(text, "MolPrintTextW(Cafe acute, zhong)", [](PrinterHandle* h) { return MolPrintTextW(h, KW("Caf\u00e9 \u4e2d"), 0, 0, 0); }),
        wide_form(text2, "MolPrintTextSW(5 euro)", [](PrinterHandle* h) { return MolPrintTextSW(h, KW("5\u20ac")); }),
    };
    // clang-format on
}

TEST(TextExports, KeepTheExportContract)
{
    KAVO_USE_LOCALE("C");
    for (const Row& r : text_rows()) export_contract::expect_contract(r);
}

TEST(TextExports, SendTheirTextThroughTheTestPrinter)
{
    KAVO_USE_LOCALE("C");
    export_contract::expect_on_the_wire(text_rows());
}

TEST(TextExports, Utf16TextInCodePage936ReachesThePrinterAsGbk)
{
    KAVO_USE_LOCALE("zh_CN.UTF-8");
    for (const Row& r : chinese_rows()) export_contract::expect_contract(r);
    export_contract::expect_on_the_wire(chinese_rows());
}

TEST(TextExports, Utf16TextInCodePage1252ReachesThePrinterInThatCodePage)
{
    KAVO_USE_LOCALE("en_US.UTF-8");
    for (const Row& r : western_rows()) export_contract::expect_contract(r);
    export_contract::expect_on_the_wire(western_rows());
}

// A null text: traced as "(null)", refused with KAVO_E_PARAM after the
// checks, no dump and nothing sent; the UTF-16 forms pass it on.
TEST(TextExports, NullTextIsRefusedAfterTheChecks)
{
    auto refused = [](Row r) {
        r.result = KAVO_E_PARAM;
        return r;
    };
    // clang-format off
    const Row text = refused(row("print_text(null)", [](PrinterHandle* h) { return kavo_printer_print_text(h, nullptr, 0, 0, 0); },
        "+PrinterPrintText(data=(null),alignment=0,attribute=0,textsize=0).\r\n", "PrinterPrintText", ""));
    const Row text2 = refused(row("print_text2(null)", [](PrinterHandle* h) { return kavo_printer_print_text2(h, nullptr); },
        "+PrinterPrintText2(text=(null)).\r\n", "PrinterPrintText2", ""));
    const Row rows[] = {text, text2,
        wide_form(text, "print_text_wchar(null)", [](PrinterHandle* h) { return kavo_printer_print_text_wchar(h, nullptr, 0, 0, 0); }),
        wide_form(text2, "print_text2_wchar(null)", [](PrinterHandle* h) { return kavo_printer_print_text2_wchar(h, nullptr); }),
        same_as(text, "MolPrintTextA(null)", [](PrinterHandle* h) { return MolPrintTextA(h, nullptr, 0, 0, 0); }),
        same_as(text2, "MolPrintTextSA(null)", [](PrinterHandle* h) { return MolPrintTextSA(h, nullptr); }),
    };
    // clang-format on
    for (const Row& r : rows) export_contract::expect_refused(r);
}

// Print text refused by its operation: after the dump, the FAIL line; the job
// buffer keeps what it held and nothing is sent.
TEST(TextExports, RefusedPrintTextSendsNothing)
{
    KAVO_USE_LOCALE("C");
    auto refused = [](Row r, int32_t result) {
        r.result = result;
        return r;
    };
    const std::string dump = "[DUMP(2):0x41 0x42 ].\r\n";
    // clang-format off
    const Row rows[] = {
        refused(print_text_row("print_text with alignment 3", [](PrinterHandle* h) { return kavo_printer_print_text(h, "AB", 3, 0, 0); },
            "+PrinterPrintText(data=AB,alignment=3,attribute=0,textsize=0).\r\n", dump, ""), KAVO_E_PARAM),
        refused(print_text_row("print_text with textsize 8", [](PrinterHandle* h) { return kavo_printer_print_text(h, "AB", 0, 0, 8); },
            "+PrinterPrintText(data=AB,alignment=0,attribute=0,textsize=8).\r\n", dump, ""), KAVO_E_PARAM),
        refused(on_model("Gurin-1", print_text_row("print_text without ESC/POS", [](PrinterHandle* h) { return kavo_printer_print_text(h, "AB", 0, 0, 0); },
            "+PrinterPrintText(data=AB,alignment=0,attribute=0,textsize=0).\r\n", dump, "")), KAVO_E_MODEL_TYPE),
        refused(wide_form(print_text_row("", nullptr, "+PrinterPrintText(data=AB,alignment=0,attribute=0,textsize=136).\r\n", dump, ""),
            "MolPrintTextW with textsize 0x88", [](PrinterHandle* h) { return MolPrintTextW(h, KW("AB"), 0, 0, 0x88); }), KAVO_E_PARAM),
    };
    // clang-format on
    for (const Row& r : rows) export_contract::expect_refused(r);
}

// An empty UTF-16 text fails its conversion with the system's invalid-
// parameter code: the error line and a dump of the terminator, no entry line,
// no result line, nothing sent. So in every code page.
TEST(TextExports, EmptyUtf16TextFailsItsConversion)
{
    const export_contract::Call calls[] = {
        [](PrinterHandle* h) { return kavo_printer_print_text_wchar(h, KW(""), 1, 0, 0); },
        [](PrinterHandle* h) { return kavo_printer_print_text2_wchar(h, KW("")); },
        [](PrinterHandle* h) { return MolPrintTextW(h, KW(""), 1, 0, 0); },
        [](PrinterHandle* h) { return MolPrintTextSW(h, KW("")); },
    };
    for (const char* locale : {"zh_CN.UTF-8", "en_US.UTF-8"}) {
        KAVO_USE_LOCALE_OR_CONTINUE(locale);
        TraceCapture trace;
        export_contract::FakePrinter printer("Jaxo-1");
        ASSERT_NE(printer.handle, nullptr);
        for (const export_contract::Call& call : calls) {
            SCOPED_TRACE(locale);
            trace.take();
            EXPECT_EQ(call(printer.handle), 87);
            EXPECT_EQ(trace.take(),
                      "*PrintText Error(87, Convert unicode to ansi error)!\r\n[DUMP(2):0x00 0x00 ].\r\n");
        }
        EXPECT_TRUE(printer.fake.writes.empty());
        EXPECT_EQ(printer.job(), "");
    }
}

}  // namespace
