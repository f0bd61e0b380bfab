// The setting exports: the export frame around one operation each. Every
// export traces its arguments whole; operations that take a byte get the low
// 8 bits.
#include "kavo_printer.h"
#include "printer/frame.h"
#include "printer/ops.h"

namespace {

// The traced forms of a truth value and of a font number.
const char* trace_truth(int32_t value) { return value != 0 ? "true" : "false"; }
// Only 0 is shown as fontA. Font 2 is traced as fontB, yet the operation is still given 2, so the
// log can't tell 1 from 2.
const char* trace_font(int32_t font) { return font == 0 ? "fontA" : "fontB"; }
// The cast gives %x the unsigned argument it expects; a value of -1 is traced as ffffffff.
unsigned trace_hex(int32_t value) { return static_cast<unsigned>(value); }

}  // namespace

// clang-format off
extern "C" {

// Exports without arguments hand printer_export_plain just a trace name and an operation. Those
// with arguments write their own entry line first and then call printer_run_operation with the
// same name, so that the entry line and the later lines of one call can be matched in a log.
KAVO_API int32_t KAVO_CALL kavo_printer_initialize(PrinterHandle* handle) { return printer_export_plain(handle, "PrinterInitialize", phelper_initialize); }
// The standard-mode export below logs under this same name, so a log line with
// PrinterSelectPageMode does not tell which of the two modes was asked for.
KAVO_API int32_t KAVO_CALL kavo_printer_select_page_mode(PrinterHandle* handle) { return printer_export_plain(handle, "PrinterSelectPageMode", phelper_select_page_mode); }
// Traced under the page-mode export's name.
KAVO_API int32_t KAVO_CALL kavo_printer_select_standard_mode(PrinterHandle* handle) { return printer_export_plain(handle, "PrinterSelectPageMode", phelper_select_standard_mode); }
// The four values have the same type, so the compiler won't notice two of them swapped; the order
// horizontal, vertical, width, height must match in the signature, the trace and the operation. In
// a log, search for the name as it is spelled in these strings.
KAVO_API int32_t KAVO_CALL kavo_printer_set_print_area_in_page_mode(PrinterHandle* handle, int32_t horizontal, int32_t vertical, int32_t width, int32_t height) { trace_line("+PrinterSetPirntAreaPageMode(horizontal=%d,vertical=%d,width=%d,height=%d).\r\n", horizontal, vertical, width, height); return printer_run_operation(handle, "PrinterSetPirntAreaPageMode", phelper_set_page_area, horizontal, vertical, width, height); }
// The trace name has no "In", unlike the name of the export, which matters when searching a log.
KAVO_API int32_t KAVO_CALL kavo_printer_cancel_print_data_in_page_mode(PrinterHandle* handle) { return printer_export_plain(handle, "PrinterCancelPrintDataPageMode", phelper_cancel_page_data); }
// The direction is not range-checked here. The same holds for the other settings in this group:
// whatever the caller passes is traced and handed on, and the result of printer_run_operation is
// the only verdict.
KAVO_API int32_t KAVO_CALL kavo_printer_select_print_direction_in_page_mode(PrinterHandle* handle, int32_t direction) { trace_line("+PrinterSelectPrintDirectionPageMode(direction=%d).\r\n", direction); return printer_run_operation(handle, "PrinterSelectPrintDirectionPageMode", phelper_select_page_direction, direction); }
// The entry line is written before the handle is looked at, so a "+" line in the log proves that
// the export was called, not that a printer was there or that anything was sent.
KAVO_API int32_t KAVO_CALL kavo_printer_set_absolute_print_position(PrinterHandle* handle, int32_t position) { trace_line("+PrinterSetAbsolutePrintPosition(position=%d).\r\n", position); return printer_run_operation(handle, "PrinterSetAbsolutePrintPosition", phelper_set_absolute_position, position); }
// The trace name leaves out the page mode that the export name mentions.
KAVO_API int32_t KAVO_CALL kavo_printer_set_absolute_vertical_print_position_in_page_mode(PrinterHandle* handle, int32_t position) { trace_line("+PrinterSetAbsoluteVerticalPrintPosition(position=%d).\r\n", position); return printer_run_operation(handle, "PrinterSetAbsoluteVerticalPrintPosition", phelper_set_vertical_position, position); }
// Logged as PrinterPrintReturnStandardMode. It runs a different operation from
// kavo_printer_select_standard_mode, so the two can't stand in for each other.
KAVO_API int32_t KAVO_CALL kavo_printer_set_print_and_return_standard_mode(PrinterHandle* handle) { return printer_export_plain(handle, "PrinterPrintReturnStandardMode", phelper_print_and_return_standard); }
// Logged as PrinterPositionNextLable; a log search has to use that spelling.
KAVO_API int32_t KAVO_CALL kavo_printer_position_next_label(PrinterHandle* handle) { return printer_export_plain(handle, "PrinterPositionNextLable", phelper_next_label); }
KAVO_API int32_t KAVO_CALL kavo_printer_print_data_in_page_mode(PrinterHandle* handle) { return printer_export_plain(handle, "PrinterPrintDataInPageMode", phelper_print_page_data); }
// The log shows the caller's number before any narrowing: 257 is traced as 257, even where an
// operation that takes a byte would act on 1.
KAVO_API int32_t KAVO_CALL kavo_printer_set_text_align(PrinterHandle* handle, int32_t align) { trace_line("+PrinterSetTextAlign(align=%d).\r\n", align); return printer_run_operation(handle, "PrinterSetTextAlign", phelper_set_align, align); }
KAVO_API int32_t KAVO_CALL kavo_printer_set_text_linespace(PrinterHandle* handle, int32_t linespace) { trace_line("+PrinterSetTextLineSpace(linespace=%d).\r\n", linespace); return printer_run_operation(handle, "PrinterSetTextLineSpace", phelper_set_line_spacing, linespace); }
// The trace reduces the flag to true or false, but the operation gets the number itself: enable=2
// is logged as true and passed on as 2. The other on/off settings here work the same way.
KAVO_API int32_t KAVO_CALL kavo_printer_set_text_rotate(PrinterHandle* handle, int32_t enable) { trace_line("+PrinterSetTextRotate(enable=%s).\r\n", trace_truth(enable)); return printer_run_operation(handle, "PrinterSetTextRotate", phelper_set_rotate, enable); }
KAVO_API int32_t KAVO_CALL kavo_printer_set_text_bold(PrinterHandle* handle, int32_t bold) { trace_line("+PrinterSetTextBold(bold=%s).\r\n", trace_truth(bold)); return printer_run_operation(handle, "PrinterSetTextBold", phelper_set_bold, bold); }
KAVO_API int32_t KAVO_CALL kavo_printer_set_text_position(PrinterHandle* handle, int32_t position) { trace_line("+PrinterSetTextPosition(position=%d).\r\n", position); return printer_run_operation(handle, "PrinterSetTextPosition", phelper_set_text_position, position); }
// trace_font affects the log alone; font goes to the operation as given.
KAVO_API int32_t KAVO_CALL kavo_printer_set_text_font(PrinterHandle* handle, int32_t font) { trace_line("+PrinterSetTextFont(font=%s).\r\n", trace_font(font)); return printer_run_operation(handle, "PrinterSetTextFont", phelper_set_font, font); }
KAVO_API int32_t KAVO_CALL kavo_printer_set_text_white_black_reverse(PrinterHandle* handle, int32_t enable) { trace_line("+PrinterSetTextWhiteBlackReverse(enable=%s).\r\n", trace_truth(enable)); return printer_run_operation(handle, "PrinterSetTextWhiteBlackReverse", phelper_set_reverse, enable); }
KAVO_API int32_t KAVO_CALL kavo_printer_set_text_upside_down(PrinterHandle* handle, int32_t enable) { trace_line("+PrinterSetTextUpsideDown(enable=%s).\r\n", trace_truth(enable)); return printer_run_operation(handle, "PrinterSetTextUpsideDown", phelper_set_upside_down, enable); }
KAVO_API int32_t KAVO_CALL kavo_printer_set_double_strike(PrinterHandle* handle, int32_t enable) { trace_line("+PrinterSetDoubleStrike(enable=%s).\r\n", trace_truth(enable)); return printer_run_operation(handle, "PrinterSetDoubleStrike", phelper_set_double_strike, enable); }
// Logged in hexadecimal without a 0x prefix, so modes=88 in a log means 136.
KAVO_API int32_t KAVO_CALL kavo_printer_set_print_modes(PrinterHandle* handle, int32_t modes) { trace_line("+PrinterSetPrintModes(modes=%x).\r\n", trace_hex(modes)); return printer_run_operation(handle, "PrinterSetPrintModes", phelper_set_print_modes, modes); }
// Also logged in hexadecimal: a textsize of 17 appears as 11. When comparing a log with calling
// code, convert it first.
KAVO_API int32_t KAVO_CALL kavo_printer_set_text_size(PrinterHandle* handle, int32_t textsize) { trace_line("+PrinterSetTextSize(textsize=%x).\r\n", trace_hex(textsize)); return printer_run_operation(handle, "PrinterSetTextSize", phelper_set_text_size, textsize); }
KAVO_API int32_t KAVO_CALL kavo_printer_feed_line(PrinterHandle* handle, int32_t lines) { trace_line("+PrinterFeedLine(lines=%d).\r\n", lines); return printer_run_operation(handle, "PrinterFeedLine", phelper_feed_lines, lines); }
// cut_mode comes before distance all the way through; both are int32_t, so a swap would compile.
KAVO_API int32_t KAVO_CALL kavo_printer_cut_paper(PrinterHandle* handle, int32_t cut_mode, int32_t distance) { trace_line("+PrinterCutPaper(cut_mode=%d,distance=%d).\r\n", cut_mode, distance); return printer_run_operation(handle, "PrinterCutPaper", phelper_feed_and_cut, cut_mode, distance); }
// Takes no off_time, because phelper_realtime_pulse is given just the pin and the on time.
// kavo_printer_add_generate_pulse is the form with all three values.
KAVO_API int32_t KAVO_CALL kavo_printer_open_drawer(PrinterHandle* handle, int32_t pin_mode, int32_t on_time) { trace_line("+PrinterOpenDrawer(pin_mode=%d,on_time=%d).\r\n", pin_mode, on_time); return printer_run_operation(handle, "PrinterOpenDrawer", phelper_realtime_pulse, pin_mode, on_time); }
// Runs a different operation from kavo_printer_open_drawer and logs a different name, so the log
// shows which kind of pulse was asked for. MolOpenDrawer ends up here.
KAVO_API int32_t KAVO_CALL kavo_printer_add_generate_pulse(PrinterHandle* handle, int32_t pin_mode, int32_t on_time, int32_t off_time) { trace_line("+PrinterGeneratePulse(pin_mode=%d,on_time=%d,off_time=%d).\r\n", pin_mode, on_time, off_time); return printer_run_operation(handle, "PrinterGeneratePulse", phelper_generate_pulse, pin_mode, on_time, off_time); }
// Logged as PrinterCharacterSet, without the "Set" of the export name.
KAVO_API int32_t KAVO_CALL kavo_printer_set_characterset(PrinterHandle* handle, int32_t character_set) { trace_line("+PrinterCharacterSet(character_set=%d).\r\n", character_set); return printer_run_operation(handle, "PrinterCharacterSet", phelper_set_character_set, character_set); }
// Logged as plain SetSpeed, with no "Printer" in front as the other names of this group have.
KAVO_API int32_t KAVO_CALL kavo_printer_set_speed(PrinterHandle* handle, int32_t speed) { trace_line("+SetSpeed(speed=%d).\r\n", speed); return printer_run_operation(handle, "SetSpeed", phelper_set_speed, speed); }

}  // extern "C"
// clang-format on
