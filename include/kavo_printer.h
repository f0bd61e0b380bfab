/*
 * kavo_printer.h - C interface of the KAVO printer control library.
 *
 * Two families of exports drive ESC/POS receipt, label and mobile printers and
 * printer control boards: the detailed family under kavo_printer_ and the
 * simple family under Mol (suffix A for ANSI text, W for UTF-16 text, S for a
 * simpler form). Every function returns a signed 32-bit result code: 0 on
 * success, a negative KAVO_E_* code, or a positive operating-system error code.
 */
#ifndef KAVO_PRINTER_H
#define KAVO_PRINTER_H

#include <stdint.h>

/* On Windows the DLL's module-definition file names its exports and their
 * ordinals, and a program reaches them through the import library. */
#if defined(_WIN32)
#  define KAVO_API
#  define KAVO_CALL __cdecl
#else
#  define KAVO_API __attribute__((visibility("default")))
#  define KAVO_CALL
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* UTF-16 code unit: two bytes on every platform. */
#if defined(_WIN32)
typedef wchar_t kavo_wchar;
#elif defined(__cplusplus)
typedef char16_t kavo_wchar;
#else
typedef uint_least16_t kavo_wchar;
#endif

/* Opaque printer handle made by the creators. */
typedef struct PrinterHandle PrinterHandle;

/* Result codes, one row each: X(name, value). The enum below and the library's
 * message catalogue are made from this table; a program may expand it too, for
 * example to list every code. The port library's codes (-300 to -511, -1100 to
 * -1199) pass through the printer library unchanged. */
#define KAVO_RESULT_CODES(X) \
    X(KAVO_OK, 0) \
    X(KAVO_E_PARAM, -1) \
    X(KAVO_E_BUFFER, -2) \
    X(KAVO_E_MODEL_TYPE, -3) \
    X(KAVO_E_NOT_SUPPORTED, -4) \
    X(KAVO_E_BAD_HANDLE, -6) \
    X(KAVO_E_NOT_IMPLEMENTED, -7) \
    X(KAVO_E_UNKNOWN_MODEL, -8) \
    X(KAVO_E_NO_MEMORY, -9) \
    X(KAVO_E_NOT_TARGET_PRINTER, -10) \
    X(KAVO_E_ENVIRONMENT, -11) \
    X(KAVO_E_IMAGE_LOAD, -21) \
    X(KAVO_E_IMAGE_SIZE, -25) \
    X(KAVO_E_BAD_REPLY, -30) \
    X(KAVO_E_PRINT, -100) \
    X(KAVO_E_DRIVER_DATA, -101) \
    X(KAVO_E_DRIVER_STATE, -102) \
    X(KAVO_E_IO_PORT, -300) \
    X(KAVO_E_IO_INVALID_SETTING, -301) \
    X(KAVO_E_IO_NAME_TOO_LONG, -302) \
    X(KAVO_E_IO_OS_TOO_OLD, -304) \
    X(KAVO_E_IO_INVALID_HANDLE, -308) \
    X(KAVO_E_IO_NOT_OPEN, -309) \
    X(KAVO_E_IO_ALREADY_OPEN, -310) \
    X(KAVO_E_IO_OPEN_FAILED, -311) \
    X(KAVO_E_IO_GET_ATTRIBUTES, -312) \
    X(KAVO_E_IO_SET_ATTRIBUTES, -313) \
    X(KAVO_E_IO_WRITE_FAILED, -321) \
    X(KAVO_E_IO_WRITE_TIMEOUT, -322) \
    X(KAVO_E_IO_READ_FAILED, -331) \
    X(KAVO_E_IO_READ_TIMEOUT, -332) \
    X(KAVO_E_IO_FLUSH_FAILED, -341) \
    X(KAVO_E_IO_BAUDRATE, -351) \
    X(KAVO_E_IO_NETWORK_CONNECT, -352) \
    X(KAVO_E_IO_HANDSHAKE, -361) \
    X(KAVO_E_IO_USB_PATH, -371) \
    X(KAVO_E_IO_USB_NOT_FOUND, -372) \
    X(KAVO_E_IO_USB_BUSY, -373) \
    X(KAVO_E_MSR_NOT_READY, -401) \
    X(KAVO_E_SMART_CARD_NOT_READY, -411) \
    X(KAVO_E_SET_ENCRYPT_HEAD, -501) \
    X(KAVO_E_DECRYPT_HEAD_DATA, -511) \
    X(KAVO_E_USB_SUCCESS, -1100) \
    X(KAVO_E_USB_IO, -1101) \
    X(KAVO_E_USB_INVALID_PARAM, -1102) \
    X(KAVO_E_USB_ACCESS, -1103) \
    X(KAVO_E_USB_NO_DEVICE, -1104) \
    X(KAVO_E_USB_NOT_FOUND, -1105) \
    X(KAVO_E_USB_BUSY, -1106) \
    X(KAVO_E_USB_TIMEOUT, -1107) \
    X(KAVO_E_USB_OVERFLOW, -1108) \
    X(KAVO_E_USB_PIPE, -1109) \
    X(KAVO_E_USB_INTERRUPTED, -1110) \
    X(KAVO_E_USB_NO_MEMORY, -1111) \
    X(KAVO_E_USB_NOT_SUPPORTED, -1112) \
    X(KAVO_E_USB_OTHER, -1199)

#define KAVO_RESULT_ENUMERATOR_(name, value) name = value,
enum kavo_result { KAVO_RESULT_CODES(KAVO_RESULT_ENUMERATOR_) };
#undef KAVO_RESULT_ENUMERATOR_

/* ---- Messages ---------------------------------------------------------- */

/* The message of `code` in buf[pos..size), NUL-terminated when it fits.
 * langid 4 selects Chinese, any other value English; 0 takes the user's
 * default language. Positive codes give the operating system's text. */
KAVO_API int32_t KAVO_CALL MolFormatErrorA(int32_t code, uint32_t langid, char* buf, uint32_t pos,
                                           uint32_t size);
/* The same in UTF-16; pos and size count bytes. */
KAVO_API int32_t KAVO_CALL MolFormatErrorW(int32_t code, uint32_t langid, kavo_wchar* buf, uint32_t pos,
                                           uint32_t size);


/* ---- Handles and ports -------------------------------------------------- */

/* Creates a handle for a catalogued model (exact, case-sensitive name). */
KAVO_API int32_t KAVO_CALL MolPrinterCreatorA(PrinterHandle** out, const char* model);
KAVO_API int32_t KAVO_CALL MolPrinterCreatorW(PrinterHandle** out, const kavo_wchar* model);
/* The handle itself, or null on failure (the reason is in the trace log). */
KAVO_API PrinterHandle* KAVO_CALL MolPrinterCreatorS(const char* model);
/* Releases the handle, its job buffer and its port (an open port too). */
KAVO_API int32_t KAVO_CALL MolPrinterDestroy(PrinterHandle* handle);

/* Opens the handle's port from a port-library settings string, for example
 * "socket://192.0.2.7", "serial:/dev/ttyUSB0?baud=115200", "usb:" or
 * "file:/dev/usb/lp0". A port already there is replaced. */
KAVO_API int32_t KAVO_CALL MolPortOpenA(PrinterHandle* handle, const char* settings);
KAVO_API int32_t KAVO_CALL MolPortOpenW(PrinterHandle* handle, const kavo_wchar* settings);
KAVO_API int32_t KAVO_CALL MolPortClose(PrinterHandle* handle);

/* Raw bytes to and from the printer, past the job buffer and without trace. */
KAVO_API int32_t KAVO_CALL MolWriteData(PrinterHandle* handle, const uint8_t* data, uint32_t n);
KAVO_API int32_t KAVO_CALL MolReadData(PrinterHandle* handle, uint8_t* buf, uint32_t n, uint32_t* count);
/* Reads a reply into buf[begin..end): from the byte after begin_byte (from the
 * first byte when begin_byte is 0) through end_byte, polling for about 220 ms. */
KAVO_API int32_t KAVO_CALL MolReadDataEOF(PrinterHandle* handle, uint8_t* buf, uint32_t begin, uint32_t end,
                                          uint8_t begin_byte, uint8_t end_byte, uint32_t* count);
/* Writes wlen bytes, then reads up to rlen bytes, in one traced call. */
KAVO_API int32_t KAVO_CALL MolDirectIO(PrinterHandle* handle, const uint8_t* wbuf, uint32_t wlen, uint8_t* rbuf,
                                       uint32_t rlen, uint32_t* readnum);
KAVO_API int32_t KAVO_CALL kavo_printer_directio(PrinterHandle* handle, const uint8_t* wbuf, uint32_t wlen,
                                                 uint8_t* rbuf, uint32_t rlen, uint32_t* readnum);

/* ---- Settings: printer, page mode, positions, text attributes, feed, cut, drawer --- */

/* Each composes one printer command (the character set: three) and sends it
 * in one write. Arguments are traced whole; those that the command takes as
 * one byte (direction, align, linespace, enable, bold, font, modes, textsize,
 * lines, cut_mode, distance, pin_mode, the pulse times, speed) reach it as
 * their low 8 bits. The page-mode commands give KAVO_E_NOT_SUPPORTED on a
 * model without page mode. */
KAVO_API int32_t KAVO_CALL kavo_printer_initialize(PrinterHandle* handle);
KAVO_API int32_t KAVO_CALL kavo_printer_select_page_mode(PrinterHandle* handle);
/* ESC S, sent only while the handle has put the printer into page mode. */
KAVO_API int32_t KAVO_CALL kavo_printer_select_standard_mode(PrinterHandle* handle);
KAVO_API int32_t KAVO_CALL kavo_printer_set_print_area_in_page_mode(PrinterHandle* handle, int32_t horizontal,
                                                                    int32_t vertical, int32_t width, int32_t height);
KAVO_API int32_t KAVO_CALL kavo_printer_cancel_print_data_in_page_mode(PrinterHandle* handle);
KAVO_API int32_t KAVO_CALL kavo_printer_select_print_direction_in_page_mode(PrinterHandle* handle, int32_t direction);
KAVO_API int32_t KAVO_CALL kavo_printer_set_absolute_print_position(PrinterHandle* handle, int32_t position);
KAVO_API int32_t KAVO_CALL kavo_printer_set_absolute_vertical_print_position_in_page_mode(PrinterHandle* handle,
                                                                                        int32_t position);
KAVO_API int32_t KAVO_CALL kavo_printer_set_print_and_return_standard_mode(PrinterHandle* handle);
KAVO_API int32_t KAVO_CALL kavo_printer_position_next_label(PrinterHandle* handle);
KAVO_API int32_t KAVO_CALL kavo_printer_print_data_in_page_mode(PrinterHandle* handle);
KAVO_API int32_t KAVO_CALL kavo_printer_set_text_align(PrinterHandle* handle, int32_t align);
KAVO_API int32_t KAVO_CALL kavo_printer_set_text_linespace(PrinterHandle* handle, int32_t linespace);
KAVO_API int32_t KAVO_CALL kavo_printer_set_text_rotate(PrinterHandle* handle, int32_t enable);
KAVO_API int32_t KAVO_CALL kavo_printer_set_text_bold(PrinterHandle* handle, int32_t bold);
KAVO_API int32_t KAVO_CALL kavo_printer_set_text_position(PrinterHandle* handle, int32_t position);
KAVO_API int32_t KAVO_CALL kavo_printer_set_text_font(PrinterHandle* handle, int32_t font);
KAVO_API int32_t KAVO_CALL kavo_printer_set_text_white_black_reverse(PrinterHandle* handle, int32_t enable);
KAVO_API int32_t KAVO_CALL kavo_printer_set_text_upside_down(PrinterHandle* handle, int32_t enable);
KAVO_API int32_t KAVO_CALL kavo_printer_set_double_strike(PrinterHandle* handle, int32_t enable);
KAVO_API int32_t KAVO_CALL kavo_printer_set_print_modes(PrinterHandle* handle, int32_t modes);
KAVO_API int32_t KAVO_CALL kavo_printer_set_text_size(PrinterHandle* handle, int32_t textsize);
KAVO_API int32_t KAVO_CALL kavo_printer_feed_line(PrinterHandle* handle, int32_t lines);
/* Feed by distance and cut: cut_mode 0 (full) or 1 (partial). */
KAVO_API int32_t KAVO_CALL kavo_printer_cut_paper(PrinterHandle* handle, int32_t cut_mode, int32_t distance);
/* The real-time drawer pulse; on_time in units of 100 ms (1 to 8) or in ms (101 to 899). */
KAVO_API int32_t KAVO_CALL kavo_printer_open_drawer(PrinterHandle* handle, int32_t pin_mode, int32_t on_time);
KAVO_API int32_t KAVO_CALL kavo_printer_add_generate_pulse(PrinterHandle* handle, int32_t pin_mode, int32_t on_time,
                                                           int32_t off_time);
/* The printer's character set for a Windows code page (437, 850, 852, 858,
 * 860, 863, 865, 866, 874, 1252; any other selects the double-byte set). */
KAVO_API int32_t KAVO_CALL kavo_printer_set_characterset(PrinterHandle* handle, int32_t character_set);
KAVO_API int32_t KAVO_CALL kavo_printer_set_speed(PrinterHandle* handle, int32_t speed);

KAVO_API int32_t KAVO_CALL MolPrinterInitialize(PrinterHandle* handle);
KAVO_API int32_t KAVO_CALL MolFeedLine(PrinterHandle* handle, int32_t lines);
KAVO_API int32_t KAVO_CALL MolSetAlign(PrinterHandle* handle, int32_t align);
KAVO_API int32_t KAVO_CALL MolCutPaper(PrinterHandle* handle, int32_t cut_mode, int32_t distance);
/* The ESC p pulse of kavo_printer_add_generate_pulse. */
KAVO_API int32_t KAVO_CALL MolOpenDrawer(PrinterHandle* handle, int32_t pin_mode, int32_t on_time, int32_t off_time);
KAVO_API int32_t KAVO_CALL MolSelectStandardMode(PrinterHandle* handle);
KAVO_API int32_t KAVO_CALL MolSetTextLineSpace(PrinterHandle* handle, int32_t linespace);
KAVO_API int32_t KAVO_CALL MolSetTextPosition(PrinterHandle* handle, int32_t position);
KAVO_API int32_t KAVO_CALL MolSelectPageMode(PrinterHandle* handle);
KAVO_API int32_t KAVO_CALL MolSetPrintAreaInPageMode(PrinterHandle* handle, int32_t horizontal, int32_t vertical,
                                                     int32_t width, int32_t height);
KAVO_API int32_t KAVO_CALL MolCancelPrintDataInPageMode(PrinterHandle* handle);
KAVO_API int32_t KAVO_CALL MolSelectPrintDirectionInPageMode(PrinterHandle* handle, int32_t direction);
KAVO_API int32_t KAVO_CALL MolSetAbsolutePrintPosition(PrinterHandle* handle, int32_t position);
KAVO_API int32_t KAVO_CALL MolSetAbsoluteVerticalPrintPositionInPageMode(PrinterHandle* handle, int32_t position);
KAVO_API int32_t KAVO_CALL MolSetPrintAndReturnStandardMode(PrinterHandle* handle);
KAVO_API int32_t KAVO_CALL MolPositionNextLabel(PrinterHandle* handle);
KAVO_API int32_t KAVO_CALL MolPrintDataInPageMode(PrinterHandle* handle);
KAVO_API int32_t KAVO_CALL MolSetCharacterSet(PrinterHandle* handle, int32_t character_set);
KAVO_API int32_t KAVO_CALL MolSetPrintSpeed(PrinterHandle* handle, int32_t speed);
KAVO_API int32_t KAVO_CALL MolSetTextBold(PrinterHandle* handle, int32_t bold);
KAVO_API int32_t KAVO_CALL MolSetTextFont(PrinterHandle* handle, int32_t font);


/* ---- Text ------------------------------------------------------------------ */

/* Prints a NUL-terminated text in the system ANSI code page with its
 * justification (alignment 0-2 or 48-50, left out in page mode), attribute
 * bits (1 font B, 2 bold, 4 underline, 8 white on black, 16 double strike)
 * and character size (the GS ! value). */
KAVO_API int32_t KAVO_CALL kavo_printer_print_text(PrinterHandle* handle, const char* text, int32_t alignment,
                                                   int32_t attribute, int32_t textsize);
/* Sends the text's bytes as they are. */
KAVO_API int32_t KAVO_CALL kavo_printer_print_text2(PrinterHandle* handle, const char* text);
/* The same for UTF-16 text, converted to the ANSI code page first. */
KAVO_API int32_t KAVO_CALL kavo_printer_print_text_wchar(PrinterHandle* handle, const kavo_wchar* text,
                                                         int32_t alignment, int32_t attribute, int32_t textsize);
KAVO_API int32_t KAVO_CALL kavo_printer_print_text2_wchar(PrinterHandle* handle, const kavo_wchar* text);

KAVO_API int32_t KAVO_CALL MolPrintTextA(PrinterHandle* handle, const char* text, int32_t alignment, int32_t attribute,
                                         int32_t textsize);
KAVO_API int32_t KAVO_CALL MolPrintTextW(PrinterHandle* handle, const kavo_wchar* text, int32_t alignment,
                                         int32_t attribute, int32_t textsize);
KAVO_API int32_t KAVO_CALL MolPrintTextSA(PrinterHandle* handle, const char* text);
KAVO_API int32_t KAVO_CALL MolPrintTextSW(PrinterHandle* handle, const kavo_wchar* text);


/* ---- Barcodes and symbols -------------------------------------------------- */

/* Prints a barcode. bctype 0-6 (UPC-A, UPC-E, EAN13, EAN8, CODE39, ITF,
 * CODABAR) and 65-72 (the same and CODE93) take the data as it is; 73 is
 * CODE128, where "{A", "{B" and "{C" choose the code set, "{{" is a brace, and
 * the characters after "{C" must be pairs of digits; 101 or 102 print a PDF417
 * symbol and 103 or 104 a QR code (width then sets the module size).
 * width is the module width (1-6), height the bar height in dots (1-255),
 * alignment 0 left, 1 centre, 2 right (ignored in page mode), HRI_position
 * where the human-readable text goes (0 none, 1 above, 2 below, 3 both). */
KAVO_API int32_t KAVO_CALL kavo_printer_print_bar_code(PrinterHandle* handle, int32_t bctype, const char* barcode,
                                                       int32_t width, int32_t height, int32_t alignment,
                                                       int32_t HRI_position);
KAVO_API int32_t KAVO_CALL MolPrintBarCodeA(PrinterHandle* handle, int32_t bctype, const char* barcode,
                                            int32_t width, int32_t height, int32_t alignment, int32_t HRI_position);
/* Prints a two-dimensional symbol: type 101 or 102 PDF417 (err_level 48-56,
 * width the module width 2-8, height the row height 2-8), 103 or 104 QR code
 * (err_level 48-51 for L, M, Q, H; width the module size 1-16). */
KAVO_API int32_t KAVO_CALL kavo_printer_print_symbol(PrinterHandle* handle, int32_t type, const char* data,
                                                     int32_t err_level, int32_t width, int32_t height,
                                                     int32_t alignment);
KAVO_API int32_t KAVO_CALL MolPrintSymbolA(PrinterHandle* handle, int32_t type, const char* data, int32_t err_level,
                                           int32_t width, int32_t height, int32_t alignment);
/* The same for UTF-16 data, converted to the ANSI code page first. */
KAVO_API int32_t KAVO_CALL kavo_printer_print_bar_code_wchar(PrinterHandle* handle, int32_t bctype,
                                                             const kavo_wchar* barcode, int32_t width, int32_t height,
                                                             int32_t alignment, int32_t HRI_position);
KAVO_API int32_t KAVO_CALL kavo_printer_print_symbol_wchar(PrinterHandle* handle, int32_t type, const kavo_wchar* data,
                                                           int32_t err_level, int32_t width, int32_t height,
                                                           int32_t alignment);
KAVO_API int32_t KAVO_CALL MolPrintBarCodeW(PrinterHandle* handle, int32_t bctype, const kavo_wchar* barcode,
                                            int32_t width, int32_t height, int32_t alignment, int32_t HRI_position);
KAVO_API int32_t KAVO_CALL MolPrintSymbolW(PrinterHandle* handle, int32_t type, const kavo_wchar* data,
                                           int32_t err_level, int32_t width, int32_t height, int32_t alignment);


/* ---- Status, drawer and version queries ------------------------------------ */

/* Asks the printer for its state by the model's status method. *state is 0
 * when nothing was found, or exactly one of 1 paper end, 2 cover open, 4 paper
 * near end, 128 offline, and 32 when the query failed (the result then says
 * why). A model without a status method gives 0 without asking. */
KAVO_API int32_t KAVO_CALL kavo_printer_check_printer_state(PrinterHandle* handle, uint32_t* state);
KAVO_API int32_t KAVO_CALL MolCheckPrinterState(PrinterHandle* handle, uint32_t* state);
/* *state = 1 when the drawer sensor reports 1, else 0; untouched on failure.
 * The request goes out after a pause of 500 ms. */
KAVO_API int32_t KAVO_CALL kavo_printer_get_drawer_state(PrinterHandle* handle, uint32_t* state);
KAVO_API int32_t KAVO_CALL MolGetDrawerState(PrinterHandle* handle, uint32_t* state);
/* Up to three firmware version numbers into version[0..count); untouched on
 * failure. */
KAVO_API int32_t KAVO_CALL kavo_printer_get_printer_version(PrinterHandle* handle, uint32_t* version, int32_t count);
KAVO_API int32_t KAVO_CALL MolGetPrinterVersion(PrinterHandle* handle, uint32_t* version, int32_t count);


/* ---- Two QR codes side by side --------------------------------------------- */

/* Two QR codes next to each other in one page-mode area 384 dots wide, on a
 * model with page mode (KAVO_E_NOT_SUPPORTED otherwise, with nothing sent).
 * The printer is asked how large each code comes out first (at least 100 ms
 * each), then page mode, the area, both codes and the page go out, each in a
 * write of its own. module1 and module2 are the module sizes (1-16); hpos and
 * vpos place each code: 0 at dot 1 (the left or top edge), 1 centred, 2
 * against the right or bottom edge, any other value the position in dots. A
 * step that fails ends the call; from the print area on, the printer is left
 * in page mode. */
KAVO_API int32_t KAVO_CALL kavo_printer_print_two_qr_code(PrinterHandle* handle, const char* data1, int32_t module1,
                                                          int32_t hpos1, int32_t vpos1, const char* data2,
                                                          int32_t module2, int32_t hpos2, int32_t vpos2);
/* The same with both module sizes chosen so that the codes come out about
 * size * 16 dots tall and as tall as each other as the module steps allow;
 * the first at the left edge, the second at the right, both at the top. */
KAVO_API int32_t KAVO_CALL kavo_printer_print_two_qr_code_simple(PrinterHandle* handle, int32_t size,
                                                                 const char* data1, const char* data2);
KAVO_API int32_t KAVO_CALL MolPrintTwoQRCode(PrinterHandle* handle, const char* data1, int32_t module1, int32_t hpos1,
                                             int32_t vpos1, const char* data2, int32_t module2, int32_t hpos2,
                                             int32_t vpos2);
KAVO_API int32_t KAVO_CALL MolPrintTwoQRCodeS(PrinterHandle* handle, int32_t size, const char* data1,
                                              const char* data2);


/* ---- Images ---------------------------------------------------------------- */

/* Image files of any format the platform decodes (BMP, PNG, JPEG, GIF, TIFF on
 * Linux), turned into one-bit rasters: the graphics defines and the raster
 * print dither them (a one-bit image keeps its bits), the column forms (the
 * NV and downloaded bit images) take a pixel as black when the mean of its
 * red, green and blue is below 128. An image wider than the model prints
 * (dots_width; 900 rows at most on the Korvi-4, 65535 for the raster print)
 * gives KAVO_E_IMAGE_SIZE, a file that cannot be decoded a positive system
 * error code (2 not found, 13 no image), a null path KAVO_E_PARAM. ANSI
 * paths are in the character set of the process's file names and hold at
 * most 259 characters (KAVO_E_BUFFER). kc1 and kc2 are the two key-code
 * bytes of a stored graphic (32-126 each). */

/* GS ( L graphics in the NV memory, the download memory or the print buffer. */
KAVO_API int32_t KAVO_CALL kavo_printer_define_NV_image(PrinterHandle* handle, const char* path, uint8_t kc1,
                                                        uint8_t kc2);
KAVO_API int32_t KAVO_CALL kavo_printer_define_NV_image_wchar(PrinterHandle* handle, const kavo_wchar* path,
                                                              uint8_t kc1, uint8_t kc2);
/* Prints an NV graphic at the scales horizontal and vertical (1 or 2, their
 * low 8 bits). */
KAVO_API int32_t KAVO_CALL kavo_printer_print_NV_image(PrinterHandle* handle, uint8_t kc1, uint8_t kc2,
                                                       int32_t horizontal, int32_t vertical);
KAVO_API int32_t KAVO_CALL kavo_printer_delete_all_nv_images(PrinterHandle* handle);
KAVO_API int32_t KAVO_CALL kavo_printer_define_downloaded_image(PrinterHandle* handle, const char* path, uint8_t kc1,
                                                                uint8_t kc2);
KAVO_API int32_t KAVO_CALL kavo_printer_define_downloaded_image_wchar(PrinterHandle* handle, const kavo_wchar* path,
                                                                      uint8_t kc1, uint8_t kc2);
/* Prints a download graphic at scale 1 by 1. */
KAVO_API int32_t KAVO_CALL kavo_printer_print_downloaded_image(PrinterHandle* handle, uint8_t kc1, uint8_t kc2);
KAVO_API int32_t KAVO_CALL kavo_printer_define_buffered_image(PrinterHandle* handle, const char* path);
KAVO_API int32_t KAVO_CALL kavo_printer_define_buffered_image_wchar(PrinterHandle* handle, const kavo_wchar* path);
KAVO_API int32_t KAVO_CALL kavo_printer_print_buffered_image(PrinterHandle* handle);

/* FS q: count (1 to 10) NV bit images, numbered from 1 in the order of the
 * paths; another count is KAVO_E_PARAM before any file is read. The ANSI form
 * takes at most 255 paths. */
KAVO_API int32_t KAVO_CALL kavo_printer_define_NV_image_compatible(PrinterHandle* handle, const char** paths,
                                                                   int32_t count);
KAVO_API int32_t KAVO_CALL kavo_printer_define_NV_image_compatible_wchar(PrinterHandle* handle,
                                                                         const kavo_wchar** paths, int32_t count);
/* FS p: prints NV bit image imgno (its low 8 bits, 1-255) in mode scalemode
 * (0-3 or 48-51). */
KAVO_API int32_t KAVO_CALL kavo_printer_print_NV_image_compatible(PrinterHandle* handle, int32_t imgno,
                                                                  int32_t scalemode);
/* GS *: the downloaded bit image, at most 2040 dots each way. */
KAVO_API int32_t KAVO_CALL kavo_printer_define_downloaded_image_compatible(PrinterHandle* handle, const char* path);
KAVO_API int32_t KAVO_CALL kavo_printer_define_downloaded_image_compatible_wchar(PrinterHandle* handle,
                                                                                 const kavo_wchar* path);
/* GS /: prints it in mode scalemode (0-3 or 48-51). */
KAVO_API int32_t KAVO_CALL kavo_printer_print_downloaded_image_compatible(PrinterHandle* handle, int32_t scalemode);

/* GS v 0: prints the image at once in mode scalemode (0-3 or 48-51; 1 double
 * width, 2 double height, 3 both), at most 1024 dots wide and 2303 rows high;
 * compressed on the models that take compressed rasters. */
KAVO_API int32_t KAVO_CALL kavo_printer_print_image(PrinterHandle* handle, const char* path, int32_t scalemode);
KAVO_API int32_t KAVO_CALL kavo_printer_print_image_wchar(PrinterHandle* handle, const kavo_wchar* path,
                                                          int32_t scalemode);

KAVO_API int32_t KAVO_CALL MolPrintImageA(PrinterHandle* handle, const char* path, int32_t scalemode);
KAVO_API int32_t KAVO_CALL MolPrintImageW(PrinterHandle* handle, const kavo_wchar* path, int32_t scalemode);
KAVO_API int32_t KAVO_CALL MolDefineNVImageCompatibleA(PrinterHandle* handle, const char** paths, int32_t count);
KAVO_API int32_t KAVO_CALL MolDefineNVImageCompatibleW(PrinterHandle* handle, const kavo_wchar** paths,
                                                       int32_t count);
KAVO_API int32_t KAVO_CALL MolPrintNVImageCompatible(PrinterHandle* handle, int32_t imgno, int32_t scalemode);
KAVO_API int32_t KAVO_CALL MolDefineDownloadedImageCompatibleA(PrinterHandle* handle, const char* path);
KAVO_API int32_t KAVO_CALL MolDefineDownloadedImageCompatibleW(PrinterHandle* handle, const kavo_wchar* path);
KAVO_API int32_t KAVO_CALL MolPrintDownloadedImageCompatible(PrinterHandle* handle, int32_t scalemode);
KAVO_API int32_t KAVO_CALL MolDefineNVImageA(PrinterHandle* handle, const char* path, uint8_t kc1, uint8_t kc2);
KAVO_API int32_t KAVO_CALL MolDefineNVImageW(PrinterHandle* handle, const kavo_wchar* path, uint8_t kc1, uint8_t kc2);
KAVO_API int32_t KAVO_CALL MolPrintNVImage(PrinterHandle* handle, uint8_t kc1, uint8_t kc2, int32_t horizontal,
                                           int32_t vertical);
KAVO_API int32_t KAVO_CALL MolDefineDownloadedImageA(PrinterHandle* handle, const char* path, uint8_t kc1,
                                                     uint8_t kc2);
KAVO_API int32_t KAVO_CALL MolDefineDownloadedImageW(PrinterHandle* handle, const kavo_wchar* path, uint8_t kc1,
                                                     uint8_t kc2);
KAVO_API int32_t KAVO_CALL MolPrintDownloadedImage(PrinterHandle* handle, uint8_t kc1, uint8_t kc2);
KAVO_API int32_t KAVO_CALL MolDefineBufferedImageA(PrinterHandle* handle, const char* path);
KAVO_API int32_t KAVO_CALL MolDefineBufferedImageW(PrinterHandle* handle, const kavo_wchar* path);
KAVO_API int32_t KAVO_CALL MolPrintBufferedImage(PrinterHandle* handle);
KAVO_API int32_t KAVO_CALL MolDeleteAllNVImages(PrinterHandle* handle);

/* Decodes the image file at path (narrow text in the character set of the
 * process's file names) into a row raster: rows from the top, *bytes_per_row
 * = (width + 7) / 8 bytes each, the leftmost pixel in the most significant
 * bit, 1 for black (for white when invert is exactly 1, the bits past the
 * last pixel of each row then 1 too). The handle is only tested for null.
 * Once the block is allocated, *data holds it whatever the result; release it
 * with FreeIMGData. A file that cannot be decoded gives a positive system
 * error code (13 for one that is no image). */
KAVO_API int32_t KAVO_CALL GetIMGData(PrinterHandle* handle, const char* path, int32_t invert,
                                      uint32_t* bytes_per_row, uint32_t* height, uint8_t** data);
/* Releases a block that GetIMGData returned; null is ignored. */
KAVO_API void KAVO_CALL FreeIMGData(uint8_t* data);

#ifdef __cplusplus
}
#endif

#endif /* KAVO_PRINTER_H */
