// The simple export family: each member passes its arguments unchanged to one
// function of the library and returns its result.
#include "kavo_printer.h"
#include "printer/errors.h"
#include "printer/handle.h"
#include "printer/port_io.h"

namespace {

// The raw port exports reach the port functions directly, without trace
// lines; they still refuse a bad handle or a closed port rather than follow
// it.
template <typename Op>
int32_t with_open_port(PrinterHandle* handle, Op op)
{
    // The quiet check stands in for the one the export frame makes, since these calls don't go
    // through the frame.
    const int32_t r = printer_check_ready_quiet(handle);
    // op runs only when the check gives KAVO_OK. Otherwise the check's code is returned and the
    // port function is not entered, so none of the caller's buffers or counts are written.
    return r != KAVO_OK ? r : op();
}

}  // namespace

// clang-format off
extern "C" {

// Takes no handle, so a code can be turned into text even when no printer could be created. The
// caller supplies the buffer, and pos and size go on unchanged to error_format.
KAVO_API int32_t KAVO_CALL MolFormatErrorA(int32_t code, uint32_t langid, char* buf, uint32_t pos, uint32_t size) { return error_format(code, langid, buf, pos, size); }
KAVO_API int32_t KAVO_CALL MolFormatErrorW(int32_t code, uint32_t langid, kavo_wchar* buf, uint32_t pos, uint32_t size) { return error_format_wide(code, langid, buf, pos, size); }

// Gives back a result code and delivers the handle through out, so a caller can learn why creation
// failed. MolPrinterCreatorS returns the handle alone.
KAVO_API int32_t KAVO_CALL MolPrinterCreatorA(PrinterHandle** out, const char* model) { return printer_creator(out, model); }
// The return value is the handle itself, which leaves no room for an error code. Callers that need
// the reason for a failure should use MolPrinterCreatorA or MolPrinterCreatorW.
KAVO_API PrinterHandle* KAVO_CALL MolPrinterCreatorS(const char* model) { return printer_creator_simple(model); }
KAVO_API int32_t KAVO_CALL MolPrinterCreatorW(PrinterHandle** out, const kavo_wchar* model) { return printer_creator_wide(out, model); }
// Counterpart of the three creators: a handle from any of them is given up here and must not be
// used in a later call.
KAVO_API int32_t KAVO_CALL MolPrinterDestroy(PrinterHandle* handle) { return printer_destroy(handle); }
// Creating a handle and opening its port are separate steps. The raw exports MolWriteData,
// MolReadData and MolReadDataEOF return an error until the handle passes the ready check.
KAVO_API int32_t KAVO_CALL MolPortOpenA(PrinterHandle* handle, const char* settings) { return printer_port_open(handle, settings); }
KAVO_API int32_t KAVO_CALL MolPortOpenW(PrinterHandle* handle, const kavo_wchar* settings) { return printer_port_open_wide(handle, settings); }
// Closes the port but does not destroy the handle; that is left to MolPrinterDestroy.
KAVO_API int32_t KAVO_CALL MolPortClose(PrinterHandle* handle) { return printer_port_close(handle); }
// Goes to the public kavo_printer_directio and not through with_open_port, so its checks are those
// of that export. The write buffer and its length come first, then the read buffer, its length and
// the count.
KAVO_API int32_t KAVO_CALL MolDirectIO(PrinterHandle* handle, const uint8_t* wbuf, uint32_t wlen, uint8_t* rbuf, uint32_t rlen, uint32_t* readnum) { return kavo_printer_directio(handle, wbuf, wlen, rbuf, rlen, readnum); }

// From here on, the setting exports forward to the kavo_printer_ functions. These bring the trace
// lines and checks with them, so a Mol call appears in the log under the name traced by the
// kavo_printer_ export, and a change there changes both families.
KAVO_API int32_t KAVO_CALL MolPrinterInitialize(PrinterHandle* handle) { return kavo_printer_initialize(handle); }
KAVO_API int32_t KAVO_CALL MolFeedLine(PrinterHandle* handle, int32_t lines) { return kavo_printer_feed_line(handle, lines); }
KAVO_API int32_t KAVO_CALL MolSetAlign(PrinterHandle* handle, int32_t align) { return kavo_printer_set_text_align(handle, align); }
// Nothing is adjusted on the way: cut_mode and distance mean the same here as in
// kavo_printer_cut_paper.
KAVO_API int32_t KAVO_CALL MolCutPaper(PrinterHandle* handle, int32_t cut_mode, int32_t distance) { return kavo_printer_cut_paper(handle, cut_mode, distance); }
// The ESC p pulse, not the real-time one of kavo_printer_open_drawer.
KAVO_API int32_t KAVO_CALL MolOpenDrawer(PrinterHandle* handle, int32_t pin_mode, int32_t on_time, int32_t off_time) { return kavo_printer_add_generate_pulse(handle, pin_mode, on_time, off_time); }
// In the log this looks just like MolSelectPageMode, since both forward to exports that trace
// PrinterSelectPageMode.
KAVO_API int32_t KAVO_CALL MolSelectStandardMode(PrinterHandle* handle) { return kavo_printer_select_standard_mode(handle); }
KAVO_API int32_t KAVO_CALL MolSetTextLineSpace(PrinterHandle* handle, int32_t linespace) { return kavo_printer_set_text_linespace(handle, linespace); }
KAVO_API int32_t KAVO_CALL MolSetTextPosition(PrinterHandle* handle, int32_t position) { return kavo_printer_set_text_position(handle, position); }
KAVO_API int32_t KAVO_CALL MolSelectPageMode(PrinterHandle* handle) { return kavo_printer_select_page_mode(handle); }
// Four arguments of the same type are passed by position; keep the order equal to that of
// kavo_printer_set_print_area_in_page_mode, as the compiler can't catch a mix-up.
KAVO_API int32_t KAVO_CALL MolSetPrintAreaInPageMode(PrinterHandle* handle, int32_t horizontal, int32_t vertical, int32_t width, int32_t height) { return kavo_printer_set_print_area_in_page_mode(handle, horizontal, vertical, width, height); }
KAVO_API int32_t KAVO_CALL MolCancelPrintDataInPageMode(PrinterHandle* handle) { return kavo_printer_cancel_print_data_in_page_mode(handle); }
// The direction is passed on without a range test here or in the kavo_printer_ export, so the
// operation behind them decides on odd values.
KAVO_API int32_t KAVO_CALL MolSelectPrintDirectionInPageMode(PrinterHandle* handle, int32_t direction) { return kavo_printer_select_print_direction_in_page_mode(handle, direction); }
KAVO_API int32_t KAVO_CALL MolSetAbsolutePrintPosition(PrinterHandle* handle, int32_t position) { return kavo_printer_set_absolute_print_position(handle, position); }
KAVO_API int32_t KAVO_CALL MolSetAbsoluteVerticalPrintPositionInPageMode(PrinterHandle* handle, int32_t position) { return kavo_printer_set_absolute_vertical_print_position_in_page_mode(handle, position); }
KAVO_API int32_t KAVO_CALL MolSetPrintAndReturnStandardMode(PrinterHandle* handle) { return kavo_printer_set_print_and_return_standard_mode(handle); }
KAVO_API int32_t KAVO_CALL MolPositionNextLabel(PrinterHandle* handle) { return kavo_printer_position_next_label(handle); }
KAVO_API int32_t KAVO_CALL MolPrintDataInPageMode(PrinterHandle* handle) { return kavo_printer_print_data_in_page_mode(handle); }
KAVO_API int32_t KAVO_CALL MolSetCharacterSet(PrinterHandle* handle, int32_t character_set) { return kavo_printer_set_characterset(handle, character_set); }
// The name differs from its target: this is kavo_printer_set_speed, logged as SetSpeed.
KAVO_API int32_t KAVO_CALL MolSetPrintSpeed(PrinterHandle* handle, int32_t speed) { return kavo_printer_set_speed(handle, speed); }
// Any non-zero bold is logged as true, while the number itself travels on to the operation.
KAVO_API int32_t KAVO_CALL MolSetTextBold(PrinterHandle* handle, int32_t bold) { return kavo_printer_set_text_bold(handle, bold); }
KAVO_API int32_t KAVO_CALL MolSetTextFont(PrinterHandle* handle, int32_t font) { return kavo_printer_set_text_font(handle, font); }

// The text must end in a zero byte, because its length is measured with strlen further down. A
// null text comes back as KAVO_E_PARAM once the frame has accepted the handle.
KAVO_API int32_t KAVO_CALL MolPrintTextA(PrinterHandle* handle, const char* text, int32_t alignment, int32_t attribute, int32_t textsize) { return kavo_printer_print_text(handle, text, alignment, attribute, textsize); }
// Converts the UTF-16 text to the ANSI code page and then follows the same path as MolPrintTextA,
// so the log shows the entry line of the narrow export.
KAVO_API int32_t KAVO_CALL MolPrintTextW(PrinterHandle* handle, const kavo_wchar* text, int32_t alignment, int32_t attribute, int32_t textsize) { return kavo_printer_print_text_wchar(handle, text, alignment, attribute, textsize); }
// Sends the text without alignment, attribute or size. The S forms lead to
// kavo_printer_print_text2, which hands the bytes to phelper_print_raw.
KAVO_API int32_t KAVO_CALL MolPrintTextSA(PrinterHandle* handle, const char* text) { return kavo_printer_print_text2(handle, text); }
KAVO_API int32_t KAVO_CALL MolPrintTextSW(PrinterHandle* handle, const kavo_wchar* text) { return kavo_printer_print_text2_wchar(handle, text); }

// The lambda captures by reference, which works because with_open_port calls it before returning;
// it must not be stored for later. Data and length reach port_write as given, and the call leaves
// no trace line of its own.
KAVO_API int32_t KAVO_CALL MolWriteData(PrinterHandle* handle, const uint8_t* data, uint32_t n) { return with_open_port(handle, [&] { return port_write(handle, data, n); }); }
// If the handle or port is refused, buf and count stay untouched, so the return code has to be
// checked before count is read.
KAVO_API int32_t KAVO_CALL MolReadData(PrinterHandle* handle, uint8_t* buf, uint32_t n, uint32_t* count) { return with_open_port(handle, [&] { return port_read(handle, buf, n, count); }); }
// Adds the range begin and end and the two marker bytes to the plain read. All of them go to
// port_read_until unchanged, behind the same ready check as the other raw calls.
KAVO_API int32_t KAVO_CALL MolReadDataEOF(PrinterHandle* handle, uint8_t* buf, uint32_t begin, uint32_t end, uint8_t begin_byte, uint8_t end_byte, uint32_t* count) { return with_open_port(handle, [&] { return port_read_until(handle, buf, begin, end, begin_byte, end_byte, count); }); }

// Barcodes, symbols, queries and two QR codes.
KAVO_API int32_t KAVO_CALL MolPrintBarCodeA(PrinterHandle* handle, int32_t bctype, const char* barcode, int32_t width, int32_t height, int32_t alignment, int32_t HRI_position) { return kavo_printer_print_bar_code(handle, bctype, barcode, width, height, alignment, HRI_position); }
// Here err_level comes before width and height, whereas MolPrintBarCodeA has no such argument and
// ends with HRI_position. Calls to the two can't be adapted by changing the name alone.
KAVO_API int32_t KAVO_CALL MolPrintSymbolA(PrinterHandle* handle, int32_t type, const char* data, int32_t err_level, int32_t width, int32_t height, int32_t alignment) { return kavo_printer_print_symbol(handle, type, data, err_level, width, height, alignment); }
// The text is converted to the narrow form first; the numbers are carried over as they are.
KAVO_API int32_t KAVO_CALL MolPrintBarCodeW(PrinterHandle* handle, int32_t bctype, const kavo_wchar* barcode, int32_t width, int32_t height, int32_t alignment, int32_t HRI_position) { return kavo_printer_print_bar_code_wchar(handle, bctype, barcode, width, height, alignment, HRI_position); }
KAVO_API int32_t KAVO_CALL MolPrintSymbolW(PrinterHandle* handle, int32_t type, const kavo_wchar* data, int32_t err_level, int32_t width, int32_t height, int32_t alignment) { return kavo_printer_print_symbol_wchar(handle, type, data, err_level, width, height, alignment); }
// state is set to 0 on entry and to a failure word when the query fails, so look at the return
// code before reading its bits.
KAVO_API int32_t KAVO_CALL MolCheckPrinterState(PrinterHandle* handle, uint32_t* state) { return kavo_printer_check_printer_state(handle, state); }
// state is written on success alone. A caller that ignores the return code would read whatever the
// variable held before.
KAVO_API int32_t KAVO_CALL MolGetDrawerState(PrinterHandle* handle, uint32_t* state) { return kavo_printer_get_drawer_state(handle, state); }
// version points to the caller's array and count goes with it down to the parser; a null version
// is refused before the printer is asked.
KAVO_API int32_t KAVO_CALL MolGetPrinterVersion(PrinterHandle* handle, uint32_t* version, int32_t count) { return kavo_printer_get_printer_version(handle, version, count); }
// Each code has its own data, module size and position, in that order, first code then second.
KAVO_API int32_t KAVO_CALL MolPrintTwoQRCode(PrinterHandle* handle, const char* data1, int32_t module1, int32_t hpos1, int32_t vpos1, const char* data2, int32_t module2, int32_t hpos2, int32_t vpos2) { return kavo_printer_print_two_qr_code(handle, data1, module1, hpos1, vpos1, data2, module2, hpos2, vpos2); }
// One size serves both codes, and the positions are fixed by the target: the caller chooses
// neither modules nor places.
KAVO_API int32_t KAVO_CALL MolPrintTwoQRCodeS(PrinterHandle* handle, int32_t size, const char* data1, const char* data2) { return kavo_printer_print_two_qr_code_simple(handle, size, data1, data2); }

// Images.
KAVO_API int32_t KAVO_CALL MolPrintImageA(PrinterHandle* handle, const char* path, int32_t scalemode) { return kavo_printer_print_image(handle, path, scalemode); }
// paths is an array of strings and count goes with it; the two must agree, because a bare pointer
// carries no length.
KAVO_API int32_t KAVO_CALL MolDefineNVImageCompatibleA(PrinterHandle* handle, const char** paths, int32_t count) { return kavo_printer_define_NV_image_compatible(handle, paths, count); }
// Picks the image by number, where MolPrintNVImage picks it by the byte pair kc1 and kc2. The same
// split runs through the defining calls: the Compatible forms take no key bytes.
KAVO_API int32_t KAVO_CALL MolPrintNVImageCompatible(PrinterHandle* handle, int32_t imgno, int32_t scalemode) { return kavo_printer_print_NV_image_compatible(handle, imgno, scalemode); }
KAVO_API int32_t KAVO_CALL MolDefineDownloadedImageCompatibleA(PrinterHandle* handle, const char* path) { return kavo_printer_define_downloaded_image_compatible(handle, path); }
KAVO_API int32_t KAVO_CALL MolPrintDownloadedImageCompatible(PrinterHandle* handle, int32_t scalemode) { return kavo_printer_print_downloaded_image_compatible(handle, scalemode); }
// kc1 and kc2 are uint8_t in the signature, so a larger number is already cut to its low byte at
// the call. The same pair is what MolPrintNVImage takes.
KAVO_API int32_t KAVO_CALL MolDefineNVImageA(PrinterHandle* handle, const char* path, uint8_t kc1, uint8_t kc2) { return kavo_printer_define_NV_image(handle, path, kc1, kc2); }
// Takes horizontal and vertical besides the key bytes; MolPrintDownloadedImage has only the key
// bytes.
KAVO_API int32_t KAVO_CALL MolPrintNVImage(PrinterHandle* handle, uint8_t kc1, uint8_t kc2, int32_t horizontal, int32_t vertical) { return kavo_printer_print_NV_image(handle, kc1, kc2, horizontal, vertical); }
KAVO_API int32_t KAVO_CALL MolDefineDownloadedImageA(PrinterHandle* handle, const char* path, uint8_t kc1, uint8_t kc2) { return kavo_printer_define_downloaded_image(handle, path, kc1, kc2); }
KAVO_API int32_t KAVO_CALL MolPrintDownloadedImage(PrinterHandle* handle, uint8_t kc1, uint8_t kc2) { return kavo_printer_print_downloaded_image(handle, kc1, kc2); }
KAVO_API int32_t KAVO_CALL MolDefineBufferedImageA(PrinterHandle* handle, const char* path) { return kavo_printer_define_buffered_image(handle, path); }
// Takes no key, number or path: which image is printed depends wholly on state left by earlier
// calls.
KAVO_API int32_t KAVO_CALL MolPrintBufferedImage(PrinterHandle* handle) { return kavo_printer_print_buffered_image(handle); }
KAVO_API int32_t KAVO_CALL MolPrintImageW(PrinterHandle* handle, const kavo_wchar* path, int32_t scalemode) { return kavo_printer_print_image_wchar(handle, path, scalemode); }
// An array of UTF-16 paths, with count passed on beside it as in the narrow form.
KAVO_API int32_t KAVO_CALL MolDefineNVImageCompatibleW(PrinterHandle* handle, const kavo_wchar** paths, int32_t count) { return kavo_printer_define_NV_image_compatible_wchar(handle, paths, count); }
KAVO_API int32_t KAVO_CALL MolDefineDownloadedImageCompatibleW(PrinterHandle* handle, const kavo_wchar* path) { return kavo_printer_define_downloaded_image_compatible_wchar(handle, path); }
KAVO_API int32_t KAVO_CALL MolDefineNVImageW(PrinterHandle* handle, const kavo_wchar* path, uint8_t kc1, uint8_t kc2) { return kavo_printer_define_NV_image_wchar(handle, path, kc1, kc2); }
KAVO_API int32_t KAVO_CALL MolDefineDownloadedImageW(PrinterHandle* handle, const kavo_wchar* path, uint8_t kc1, uint8_t kc2) { return kavo_printer_define_downloaded_image_wchar(handle, path, kc1, kc2); }
KAVO_API int32_t KAVO_CALL MolDefineBufferedImageW(PrinterHandle* handle, const kavo_wchar* path) { return kavo_printer_define_buffered_image_wchar(handle, path); }
// Takes no key or number, so it can't be limited to a single image.
KAVO_API int32_t KAVO_CALL MolDeleteAllNVImages(PrinterHandle* handle) { return kavo_printer_delete_all_nv_images(handle); }

}  // extern "C"
// clang-format on
