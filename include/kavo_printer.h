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

#if defined(_WIN32)
#  if defined(KAVO_BUILDING_LIBRARY)
#    define KAVO_API __declspec(dllexport)
#  else
#    define KAVO_API __declspec(dllimport)
#  endif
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

/* Result codes. The port library's codes (-300 to -511, -1100 to -1199) pass
 * through the printer library unchanged. */
enum kavo_result {
    KAVO_OK = 0,
    KAVO_E_PARAM = -1,
    KAVO_E_BUFFER = -2,
    KAVO_E_MODEL_TYPE = -3,
    KAVO_E_NOT_SUPPORTED = -4,
    KAVO_E_BAD_HANDLE = -6,
    KAVO_E_NOT_IMPLEMENTED = -7,
    KAVO_E_UNKNOWN_MODEL = -8,
    KAVO_E_NO_MEMORY = -9,
    KAVO_E_NOT_TARGET_PRINTER = -10,
    KAVO_E_ENVIRONMENT = -11,
    KAVO_E_IMAGE_LOAD = -21,
    KAVO_E_IMAGE_SIZE = -25,
    KAVO_E_BAD_REPLY = -30,
    KAVO_E_PRINT = -100,
    KAVO_E_DRIVER_DATA = -101,
    KAVO_E_DRIVER_STATE = -102,
    KAVO_E_IO_PORT = -300,
    KAVO_E_IO_INVALID_SETTING = -301,
    KAVO_E_IO_NAME_TOO_LONG = -302,
    KAVO_E_IO_OS_TOO_OLD = -304,
    KAVO_E_IO_INVALID_HANDLE = -308,
    KAVO_E_IO_NOT_OPEN = -309,
    KAVO_E_IO_ALREADY_OPEN = -310,
    KAVO_E_IO_OPEN_FAILED = -311,
    KAVO_E_IO_GET_ATTRIBUTES = -312,
    KAVO_E_IO_SET_ATTRIBUTES = -313,
    KAVO_E_IO_WRITE_FAILED = -321,
    KAVO_E_IO_WRITE_TIMEOUT = -322,
    KAVO_E_IO_READ_FAILED = -331,
    KAVO_E_IO_READ_TIMEOUT = -332,
    KAVO_E_IO_FLUSH_FAILED = -341,
    KAVO_E_IO_BAUDRATE = -351,
    KAVO_E_IO_NETWORK_CONNECT = -352,
    KAVO_E_IO_HANDSHAKE = -361,
    KAVO_E_IO_USB_PATH = -371,
    KAVO_E_IO_USB_NOT_FOUND = -372,
    KAVO_E_IO_USB_BUSY = -373,
    KAVO_E_MSR_NOT_READY = -401,
    KAVO_E_SMART_CARD_NOT_READY = -411,
    KAVO_E_SET_ENCRYPT_HEAD = -501,
    KAVO_E_DECRYPT_HEAD_DATA = -511,
    KAVO_E_USB_SUCCESS = -1100,
    KAVO_E_USB_IO = -1101,
    KAVO_E_USB_INVALID_PARAM = -1102,
    KAVO_E_USB_ACCESS = -1103,
    KAVO_E_USB_NO_DEVICE = -1104,
    KAVO_E_USB_NOT_FOUND = -1105,
    KAVO_E_USB_BUSY = -1106,
    KAVO_E_USB_TIMEOUT = -1107,
    KAVO_E_USB_OVERFLOW = -1108,
    KAVO_E_USB_PIPE = -1109,
    KAVO_E_USB_INTERRUPTED = -1110,
    KAVO_E_USB_NO_MEMORY = -1111,
    KAVO_E_USB_NOT_SUPPORTED = -1112,
    KAVO_E_USB_OTHER = -1199
};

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


/* ---- Text ------------------------------------------------------------------ */


/* ---- Barcodes and symbols -------------------------------------------------- */


/* ---- Status, drawer and version queries ------------------------------------ */


/* ---- Two QR codes side by side --------------------------------------------- */


/* ---- Images ---------------------------------------------------------------- */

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
