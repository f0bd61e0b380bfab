// The setting exports and their simple-family members: entry lines, the
// frame, the bytes on the wire, the 8-bit narrowing and the failures of their
// operations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "export_contract.h"
#include "kavo_printer.h"

namespace {

using export_contract::bytes;
using export_contract::in_page_mode;
using export_contract::on_model;
using export_contract::Row;
using export_contract::row;
using export_contract::same_as;

// Every setting export once, some twice with other values, then the simple
// members through their targets' expectations.
std::vector<Row> setting_rows()
{
    // clang-format off
    const Row initialize = row("initialize", [](PrinterHandle* h) { return kavo_printer_initialize(h); },
        "+PrinterInitialize.\r\n", "PrinterInitialize", bytes("1B 40"));
    // The named rows are the ones a Mol member repeats: same_as takes a row's expectations further
    // down, so this one also serves MolSelectPageMode. Changing a named row changes what is
    // demanded of both functions.
    const Row page_mode = row("select_page_mode", [](PrinterHandle* h) { return kavo_printer_select_page_mode(h); },
        "+PrinterSelectPageMode.\r\n", "PrinterSelectPageMode", bytes("1B 4C"));
    // The entry and result lines carry the name PrinterSelectPageMode, the same as for the
    // opposite command, so only the bytes tell the two apart: 1B 53 here, 1B 4C there. The
    // in_page_mode argument is needed because the export sends no bytes when the printer is not in
    // page mode.
    const Row standard_mode = row("select_standard_mode in page mode", [](PrinterHandle* h) { return kavo_printer_select_standard_mode(h); },
        "+PrinterSelectPageMode.\r\n", "PrinterSelectPageMode", bytes("1B 53"), in_page_mode);
    // Each value goes out as 16 bits with the low byte first, in the order of the arguments: 10 is
    // 0A 00, 20 is 14 00, 384 is 0x180 and so 80 01, and 200 is C8 00. The traced name is compared
    // letter for letter, so its spelling belongs to the expectation.
    const Row print_area = row("set_print_area_in_page_mode(10, 20, 384, 200)", [](PrinterHandle* h) { return kavo_printer_set_print_area_in_page_mode(h, 10, 20, 384, 200); },
        "+PrinterSetPirntAreaPageMode(horizontal=10,vertical=20,width=384,height=200).\r\n", "PrinterSetPirntAreaPageMode", bytes("1B 57 0A 00 14 00 80 01 C8 00"));
    // The whole command is one byte, with no ESC or GS in front and no argument.
    const Row cancel = row("cancel_print_data_in_page_mode", [](PrinterHandle* h) { return kavo_printer_cancel_print_data_in_page_mode(h); },
        "+PrinterCancelPrintDataPageMode.\r\n", "PrinterCancelPrintDataPageMode", bytes("18"));
    // Only the low byte of the argument is sent: 259 is 0x103, so 03 goes out. The entry line is
    // written from the full int and still shows 259.
    const Row direction = row("select_print_direction_in_page_mode(259)", [](PrinterHandle* h) { return kavo_printer_select_print_direction_in_page_mode(h, 259); },
        "+PrinterSelectPrintDirectionPageMode(direction=259).\r\n", "PrinterSelectPrintDirectionPageMode", bytes("1B 54 03"));
    // A position keeps both bytes, low one first: 300 is 0x12C and becomes 2C 01. The one-byte
    // settings below lose the upper part of the same value.
    const Row absolute = row("set_absolute_print_position(300)", [](PrinterHandle* h) { return kavo_printer_set_absolute_print_position(h, 300); },
        "+PrinterSetAbsolutePrintPosition(position=300).\r\n", "PrinterSetAbsolutePrintPosition", bytes("1B 24 2C 01"));
    // It differs from the absolute position above only in its first byte, 1D instead of 1B; the
    // value is split in the same way. The traced name leaves out the "in page mode" part of the
    // export's name.
    const Row vertical = row("set_absolute_vertical_print_position_in_page_mode(300)", [](PrinterHandle* h) { return kavo_printer_set_absolute_vertical_print_position_in_page_mode(h, 300); },
        "+PrinterSetAbsoluteVerticalPrintPosition(position=300).\r\n", "PrinterSetAbsoluteVerticalPrintPosition", bytes("1D 24 2C 01"));
    // This row does not ask for page mode first, and the byte is expected all the same. In that it
    // differs from select_standard_mode, which sends its command only when there is a page mode to
    // leave.
    const Row print_return = row("set_print_and_return_standard_mode", [](PrinterHandle* h) { return kavo_printer_set_print_and_return_standard_mode(h); },
        "+PrinterPrintReturnStandardMode.\r\n", "PrinterPrintReturnStandardMode", bytes("0C"));
    // Three commands end in 0C and are told apart by what precedes it: nothing for the return to
    // standard mode, 1D here, 1B for printing the page data.
    const Row next_label = row("position_next_label", [](PrinterHandle* h) { return kavo_printer_position_next_label(h); },
        "+PrinterPositionNextLable.\r\n", "PrinterPositionNextLable", bytes("1D 0C"));
    const Row page_data = row("print_data_in_page_mode", [](PrinterHandle* h) { return kavo_printer_print_data_in_page_mode(h); },
        "+PrinterPrintDataInPageMode.\r\n", "PrinterPrintDataInPageMode", bytes("1B 0C"));
    // 257 is 0x101, so the byte sent is 01, the same as for an alignment of 1. No range check
    // refuses the larger number; it is narrowed and the call succeeds.
    const Row align = row("set_text_align(257)", [](PrinterHandle* h) { return kavo_printer_set_text_align(h, 257); },
        "+PrinterSetTextAlign(align=257).\r\n", "PrinterSetTextAlign", bytes("1B 61 01"));
    // The line space is a single byte: 300 is 0x12C, the 01 is dropped and 2C, which is 44,
    // remains.
    const Row linespace = row("set_text_linespace(300)", [](PrinterHandle* h) { return kavo_printer_set_text_linespace(h, 300); },
        "+PrinterSetTextLineSpace(linespace=300).\r\n", "PrinterSetTextLineSpace", bytes("1B 33 2C"));
    // The trace and the wire disagree here on purpose of the value chosen: 256 is not zero, so the
    // entry line says true, but its low byte is 00 and that is what is sent. The word in the trace
    // is therefore decided on the full int, before the narrowing.
    const Row bold = row("set_text_bold(256)", [](PrinterHandle* h) { return kavo_printer_set_text_bold(h, 256); },
        "+PrinterSetTextBold(bold=true).\r\n", "PrinterSetTextBold", bytes("1B 45 00"));
    // 65535 is the largest value that two bytes hold, and both arrive as FF. The command is the
    // same ESC $ as for set_absolute_print_position; only the traced name differs.
    const Row position = row("set_text_position(65535)", [](PrinterHandle* h) { return kavo_printer_set_text_position(h, 65535); },
        "+PrinterSetTextPosition(position=65535).\r\n", "PrinterSetTextPosition", bytes("1B 24 FF FF"));
    // Font 0 is traced as fontA and 1 as fontB. The trace does not depend on the font being
    // accepted: the refused set_text_font(2) further down is traced as fontB too.
    const Row font_a = row("set_text_font(0)", [](PrinterHandle* h) { return kavo_printer_set_text_font(h, 0); },
        "+PrinterSetTextFont(font=fontA).\r\n", "PrinterSetTextFont", bytes("1B 4D 00"));
    // The traced name has no "Printer" prefix, unlike the other rows of this list. The speed is
    // narrowed like the direction: 259 is 0x103 and gives 03.
    const Row speed = row("set_speed(259)", [](PrinterHandle* h) { return kavo_printer_set_speed(h, 259); },
        "+SetSpeed(speed=259).\r\n", "SetSpeed", bytes("1D 45 03"));
    // The count is one byte, so 300 lines are requested on the wire as 2C, which is 44, while the
    // trace keeps 300.
    const Row feed = row("feed_line(300)", [](PrinterHandle* h) { return kavo_printer_feed_line(h, 300); },
        "+PrinterFeedLine(lines=300).\r\n", "PrinterFeedLine", bytes("1B 64 2C"));
    // The mode is not sent as passed: 0 becomes 41 and, in the row for cut_paper(1, 266), 1
    // becomes 42. The distance follows as one byte, 10 as 0A; 266 is 0x10A and gives the same 0A.
    // Mode 2 is refused, as the refusal test below shows.
    const Row cut = row("cut_paper(0, 10)", [](PrinterHandle* h) { return kavo_printer_cut_paper(h, 0, 10); },
        "+PrinterCutPaper(cut_mode=0,distance=10).\r\n", "PrinterCutPaper", bytes("1D 56 41 0A"));
    // The pin mode comes first, then the two times, a byte each. Both time bytes are expected as
    // 32, which is 50, while the entry line shows off_time=20 as it was passed.
    const Row pulse = row("add_generate_pulse(0, 50, 20)", [](PrinterHandle* h) { return kavo_printer_add_generate_pulse(h, 0, 50, 20); },
        "+PrinterGeneratePulse(pin_mode=0,on_time=50,off_time=20).\r\n", "PrinterGeneratePulse", bytes("1B 70 00 32 32"));
    // One call sends three commands in a fixed order: 1C 26, then 1B 74 with the value 02, then 1B
    // 52 00. For 1252 the list below expects 1C 2E and the value 10 instead, with the same ending.
    const Row charset = row("set_characterset(936)", [](PrinterHandle* h) { return kavo_printer_set_characterset(h, 936); },
        "+PrinterCharacterSet(character_set=936).\r\n", "PrinterCharacterSet", bytes("1C 26 1B 74 02 1B 52 00"));

    // The rows written out in place have no Mol member to share with, so they need no name.
    // Several pin down the edges of the narrowing: -1 is traced as true and sent as FF, and -256
    // leaves 00. Print modes and text sizes are traced in hex without a prefix, so 17 appears as
    // 11 and -256 as ffffff00.
    return {initialize, page_mode, standard_mode, print_area, cancel, direction, absolute, vertical,
        print_return, next_label, page_data, align, linespace, bold, position, font_a, speed, feed, cut, pulse, charset,
        // Model 0x1102 writes ESC W with a 00 byte before the values.
        on_model("Wendo-6", row("set_print_area_in_page_mode(0, 0, 384, 200) on model 0x1102", [](PrinterHandle* h) { return kavo_printer_set_print_area_in_page_mode(h, 0, 0, 384, 200); },
            "+PrinterSetPirntAreaPageMode(horizontal=0,vertical=0,width=384,height=200).\r\n", "PrinterSetPirntAreaPageMode", bytes("1B 57 00 00 00 00 00 80 01 C8 00"))),
        row("set_text_rotate(1)", [](PrinterHandle* h) { return kavo_printer_set_text_rotate(h, 1); },
            "+PrinterSetTextRotate(enable=true).\r\n", "PrinterSetTextRotate", bytes("1B 56 01")),
        row("set_text_rotate(0)", [](PrinterHandle* h) { return kavo_printer_set_text_rotate(h, 0); },
            "+PrinterSetTextRotate(enable=false).\r\n", "PrinterSetTextRotate", bytes("1B 56 00")),
        row("set_text_bold(1)", [](PrinterHandle* h) { return kavo_printer_set_text_bold(h, 1); },
            "+PrinterSetTextBold(bold=true).\r\n", "PrinterSetTextBold", bytes("1B 45 01")),
        row("set_text_bold(0)", [](PrinterHandle* h) { return kavo_printer_set_text_bold(h, 0); },
            "+PrinterSetTextBold(bold=false).\r\n", "PrinterSetTextBold", bytes("1B 45 00")),
        row("set_text_font(1)", [](PrinterHandle* h) { return kavo_printer_set_text_font(h, 1); },
            "+PrinterSetTextFont(font=fontB).\r\n", "PrinterSetTextFont", bytes("1B 4D 01")),
        row("set_text_white_black_reverse(1)", [](PrinterHandle* h) { return kavo_printer_set_text_white_black_reverse(h, 1); },
            "+PrinterSetTextWhiteBlackReverse(enable=true).\r\n", "PrinterSetTextWhiteBlackReverse", bytes("1D 42 01")),
        row("set_text_upside_down(0)", [](PrinterHandle* h) { return kavo_printer_set_text_upside_down(h, 0); },
            "+PrinterSetTextUpsideDown(enable=false).\r\n", "PrinterSetTextUpsideDown", bytes("1B 7B 00")),
        row("set_text_upside_down(-1)", [](PrinterHandle* h) { return kavo_printer_set_text_upside_down(h, -1); },
            "+PrinterSetTextUpsideDown(enable=true).\r\n", "PrinterSetTextUpsideDown", bytes("1B 7B FF")),
        row("set_double_strike(1)", [](PrinterHandle* h) { return kavo_printer_set_double_strike(h, 1); },
            "+PrinterSetDoubleStrike(enable=true).\r\n", "PrinterSetDoubleStrike", bytes("1B 47 01")),
        row("set_print_modes(0x138)", [](PrinterHandle* h) { return kavo_printer_set_print_modes(h, 0x138); },
            "+PrinterSetPrintModes(modes=138).\r\n", "PrinterSetPrintModes", bytes("1B 21 38")),
        row("set_text_size(17)", [](PrinterHandle* h) { return kavo_printer_set_text_size(h, 17); },
            "+PrinterSetTextSize(textsize=11).\r\n", "PrinterSetTextSize", bytes("1D 21 11")),
        row("set_text_size(-256)", [](PrinterHandle* h) { return kavo_printer_set_text_size(h, -256); },
            "+PrinterSetTextSize(textsize=ffffff00).\r\n", "PrinterSetTextSize", bytes("1D 21 00")),
        row("cut_paper(1, 266)", [](PrinterHandle* h) { return kavo_printer_cut_paper(h, 1, 266); },
            "+PrinterCutPaper(cut_mode=1,distance=266).\r\n", "PrinterCutPaper", bytes("1D 56 42 0A")),
        row("open_drawer(0, 250)", [](PrinterHandle* h) { return kavo_printer_open_drawer(h, 0, 250); },
            "+PrinterOpenDrawer(pin_mode=0,on_time=250).\r\n", "PrinterOpenDrawer", bytes("10 14 01 00 02")),
        row("open_drawer(257, 8)", [](PrinterHandle* h) { return kavo_printer_open_drawer(h, 257, 8); },
            "+PrinterOpenDrawer(pin_mode=257,on_time=8).\r\n", "PrinterOpenDrawer", bytes("10 14 01 01 08")),
        row("set_characterset(1252)", [](PrinterHandle* h) { return kavo_printer_set_characterset(h, 1252); },
            "+PrinterCharacterSet(character_set=1252).\r\n", "PrinterCharacterSet", bytes("1C 2E 1B 74 10 1B 52 00")),

        same_as(initialize, "MolPrinterInitialize", [](PrinterHandle* h) { return MolPrinterInitialize(h); }),
        same_as(feed, "MolFeedLine(300)", [](PrinterHandle* h) { return MolFeedLine(h, 300); }),
        same_as(align, "MolSetAlign(257)", [](PrinterHandle* h) { return MolSetAlign(h, 257); }),
        same_as(cut, "MolCutPaper(0, 10)", [](PrinterHandle* h) { return MolCutPaper(h, 0, 10); }),
        same_as(pulse, "MolOpenDrawer(0, 50, 20)", [](PrinterHandle* h) { return MolOpenDrawer(h, 0, 50, 20); }),
        same_as(standard_mode, "MolSelectStandardMode", [](PrinterHandle* h) { return MolSelectStandardMode(h); }),
        same_as(linespace, "MolSetTextLineSpace(300)", [](PrinterHandle* h) { return MolSetTextLineSpace(h, 300); }),
        same_as(position, "MolSetTextPosition(65535)", [](PrinterHandle* h) { return MolSetTextPosition(h, 65535); }),
        same_as(page_mode, "MolSelectPageMode", [](PrinterHandle* h) { return MolSelectPageMode(h); }),
        same_as(print_area, "MolSetPrintAreaInPageMode(10, 20, 384, 200)", [](PrinterHandle* h) { return MolSetPrintAreaInPageMode(h, 10, 20, 384, 200); }),
        same_as(cancel, "MolCancelPrintDataInPageMode", [](PrinterHandle* h) { return MolCancelPrintDataInPageMode(h); }),
        same_as(direction, "MolSelectPrintDirectionInPageMode(259)", [](PrinterHandle* h) { return MolSelectPrintDirectionInPageMode(h, 259); }),
        same_as(absolute, "MolSetAbsolutePrintPosition(300)", [](PrinterHandle* h) { return MolSetAbsolutePrintPosition(h, 300); }),
        same_as(vertical, "MolSetAbsoluteVerticalPrintPositionInPageMode(300)", [](PrinterHandle* h) { return MolSetAbsoluteVerticalPrintPositionInPageMode(h, 300); }),
        same_as(print_return, "MolSetPrintAndReturnStandardMode", [](PrinterHandle* h) { return MolSetPrintAndReturnStandardMode(h); }),
        same_as(next_label, "MolPositionNextLabel", [](PrinterHandle* h) { return MolPositionNextLabel(h); }),
        same_as(page_data, "MolPrintDataInPageMode", [](PrinterHandle* h) { return MolPrintDataInPageMode(h); }),
        same_as(charset, "MolSetCharacterSet(936)", [](PrinterHandle* h) { return MolSetCharacterSet(h, 936); }),
        same_as(speed, "MolSetPrintSpeed(259)", [](PrinterHandle* h) { return MolSetPrintSpeed(h, 259); }),
        same_as(bold, "MolSetTextBold(256)", [](PrinterHandle* h) { return MolSetTextBold(h, 256); }),
        same_as(font_a, "MolSetTextFont(0)", [](PrinterHandle* h) { return MolSetTextFont(h, 0); }),
    };
    // clang-format on
}

// A new setting export is covered by adding its row to setting_rows; this test and the next one
// both run over that list.
TEST(SettingExports, KeepTheExportContract)
{
    // The vector returned here lives until the loop ends, so the reference to each row stays valid
    // throughout.
    for (const Row& r : setting_rows()) export_contract::expect_contract(r);
}

// The list is handed over whole, so the rows that need page mode or another model must carry that
// need themselves.
TEST(SettingExports, SendTheirCommandsThroughTheTestPrinter) { export_contract::expect_on_the_wire(setting_rows()); }

// An operation that fails: the FAIL line with its code, nothing sent.
TEST(SettingExports, RefusedOperationsSendNothing)
{
    // Turns an ordinary row into one for a refusal. The row is taken by value, so it can be
    // altered and returned. The rows below leave their bytes empty, since nothing may be sent, but
    // keep a full entry line, because the call is traced before the operation refuses it.
    auto refused = [](Row r, int32_t result, const char* model = "Jaxo-1") {
        // The code set here differs with the cause: a bad argument, a model without ESC/POS, or a
        // model without page mode.
        r.result = result;
        // The model decides the outcome for the last two causes, so a row for them must name one;
        // the argument errors use the default.
        return on_model(model, r);
    };
    // clang-format off
    const Row rows[] = {
        refused(row("set_text_font(2)", [](PrinterHandle* h) { return kavo_printer_set_text_font(h, 2); },
            "+PrinterSetTextFont(font=fontB).\r\n", "PrinterSetTextFont", ""), KAVO_E_PARAM),
        refused(row("cut_paper(2, 0)", [](PrinterHandle* h) { return kavo_printer_cut_paper(h, 2, 0); },
            "+PrinterCutPaper(cut_mode=2,distance=0).\r\n", "PrinterCutPaper", ""), KAVO_E_PARAM),
        refused(row("open_drawer(0, 900)", [](PrinterHandle* h) { return kavo_printer_open_drawer(h, 0, 900); },
            "+PrinterOpenDrawer(pin_mode=0,on_time=900).\r\n", "PrinterOpenDrawer", ""), KAVO_E_PARAM),
        refused(row("set_text_size(8)", [](PrinterHandle* h) { return kavo_printer_set_text_size(h, 8); },
            "+PrinterSetTextSize(textsize=8).\r\n", "PrinterSetTextSize", ""), KAVO_E_PARAM),
        refused(row("set_print_area_in_page_mode(-1, 0, 0, 0)", [](PrinterHandle* h) { return kavo_printer_set_print_area_in_page_mode(h, -1, 0, 0, 0); },
            "+PrinterSetPirntAreaPageMode(horizontal=-1,vertical=0,width=0,height=0).\r\n", "PrinterSetPirntAreaPageMode", ""), KAVO_E_PARAM),
        refused(row("initialize without ESC/POS", [](PrinterHandle* h) { return kavo_printer_initialize(h); },
            "+PrinterInitialize.\r\n", "PrinterInitialize", ""), KAVO_E_MODEL_TYPE, "Gurin-1"),
        refused(row("set_characterset without ESC/POS", [](PrinterHandle* h) { return kavo_printer_set_characterset(h, 437); },
            "+PrinterCharacterSet(character_set=437).\r\n", "PrinterCharacterSet", ""), KAVO_E_MODEL_TYPE, "Gurin-1"),
        // The page-mode commands on a model without page mode.
        refused(row("print_data_in_page_mode", [](PrinterHandle* h) { return kavo_printer_print_data_in_page_mode(h); },
            "+PrinterPrintDataInPageMode.\r\n", "PrinterPrintDataInPageMode", ""), KAVO_E_NOT_SUPPORTED, "Bexo-1"),
        refused(row("cancel_print_data_in_page_mode", [](PrinterHandle* h) { return kavo_printer_cancel_print_data_in_page_mode(h); },
            "+PrinterCancelPrintDataPageMode.\r\n", "PrinterCancelPrintDataPageMode", ""), KAVO_E_NOT_SUPPORTED, "Bexo-1"),
        refused(row("select_print_direction_in_page_mode(0)", [](PrinterHandle* h) { return kavo_printer_select_print_direction_in_page_mode(h, 0); },
            "+PrinterSelectPrintDirectionPageMode(direction=0).\r\n", "PrinterSelectPrintDirectionPageMode", ""), KAVO_E_NOT_SUPPORTED, "Bexo-1"),
        refused(row("set_print_area_in_page_mode(0, 0, 8, 8)", [](PrinterHandle* h) { return kavo_printer_set_print_area_in_page_mode(h, 0, 0, 8, 8); },
            "+PrinterSetPirntAreaPageMode(horizontal=0,vertical=0,width=8,height=8).\r\n", "PrinterSetPirntAreaPageMode", ""), KAVO_E_NOT_SUPPORTED, "Bexo-1"),
        refused(row("set_absolute_vertical_print_position_in_page_mode(8)", [](PrinterHandle* h) { return kavo_printer_set_absolute_vertical_print_position_in_page_mode(h, 8); },
            "+PrinterSetAbsoluteVerticalPrintPosition(position=8).\r\n", "PrinterSetAbsoluteVerticalPrintPosition", ""), KAVO_E_NOT_SUPPORTED, "Bexo-1"),
    };
    // clang-format on
    for (const Row& r : rows) export_contract::expect_refused(r);
}

// Outside page mode ESC S is not sent, yet the frame still makes its one
// write, of nothing, and returns that write's result.
TEST(SettingExports, StandardModeOutsidePageModeWritesAnEmptyRequest)
{
    // Capturing starts before the printer is made, so whatever its setup traces lands here and can
    // be dropped before the export is called.
    TraceCapture trace;
    export_contract::FakePrinter printer("Jaxo-1");
    // An ASSERT, because every later step uses the handle.
    ASSERT_NE(printer.handle, nullptr);
    // Taking the text also empties the capture, so the next take holds the lines of one export
    // call only.
    trace.take();
    EXPECT_EQ(kavo_printer_select_standard_mode(printer.handle), KAVO_OK);
    EXPECT_EQ(trace.take(), "+PrinterSelectPageMode.\r\n-PrinterSelectPageMode SUCCESS(0).\r\n");
    // The list must hold one empty string. An empty list would mean that no write was made at all,
    // which is a different result.
    EXPECT_EQ(printer.fake.writes, std::vector<std::string>{""});

    // With no bytes to send, a failing write can only show up through its result, so this proves
    // that the write is made and that its code is passed back.
    printer.fake.write_result = KAVO_E_IO_WRITE_TIMEOUT;
    EXPECT_EQ(MolSelectStandardMode(printer.handle), KAVO_E_IO_WRITE_TIMEOUT);
    // The code in the FAIL line is the write's own, -322 for the timeout. The entry line is the
    // same as in the successful call.
    EXPECT_EQ(trace.take(), "+PrinterSelectPageMode.\r\n-PrinterSelectPageMode FAIL(-322)!\r\n");
}

// The page-mode flag follows the commands that reached the job buffer.
TEST(SettingExports, PageModeFlagFollowsTheExports)
{
    export_contract::FakePrinter printer("Jaxo-1");
    ASSERT_NE(printer.handle, nullptr);
    PrinterHandle* h = printer.handle;
    // The calls are ASSERTs because each step starts from the state that the one before it left.
    ASSERT_EQ(kavo_printer_select_page_mode(h), KAVO_OK);
    // The flag is read straight from the handle's helper, since this test checks the stored state
    // as well as the bytes.
    EXPECT_EQ(h->phelper->in_page_mode, 1);
    ASSERT_EQ(kavo_printer_select_standard_mode(h), KAVO_OK);
    EXPECT_EQ(h->phelper->in_page_mode, 0);
    // The second call succeeds with the flag already 0 and adds no bytes, as the list at the end
    // confirms.
    ASSERT_EQ(kavo_printer_select_standard_mode(h), KAVO_OK);  // nothing to leave
    ASSERT_EQ(kavo_printer_select_page_mode(h), KAVO_OK);
    // Page mode is entered again before each way out, so that the 0 checked afterwards comes from
    // this command and not from an earlier one.
    ASSERT_EQ(kavo_printer_set_print_and_return_standard_mode(h), KAVO_OK);
    EXPECT_EQ(h->phelper->in_page_mode, 0);
    ASSERT_EQ(kavo_printer_select_page_mode(h), KAVO_OK);
    // Initializing is the third way out of page mode: it clears the flag without ESC S being sent.
    ASSERT_EQ(kavo_printer_initialize(h), KAVO_OK);
    EXPECT_EQ(h->phelper->in_page_mode, 0);
    // All writes joined, in call order: 1B 4C enters, 1B 53 leaves, the repeated leave adds
    // nothing, 1B 4C enters, 0C leaves, 1B 4C enters, 1B 40 initializes. A second 1B 53 after the
    // first would mean that the flag was not followed.
    EXPECT_EQ(printer.fake.all_written(), bytes("1B 4C 1B 53 1B 4C 0C 1B 4C 1B 40"));
}

}  // namespace
