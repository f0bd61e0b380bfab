// Printer handles: the record behind the opaque PrinterHandle of the C
// interface, the creators, destruction, and opening and closing the handle's
// port through the port library.
#ifndef KAVO_PRINTER_HANDLE_H
#define KAVO_PRINTER_HANDLE_H

#include <cstdint>

#include "kavo_io.h"
#include "kavo_printer.h"

struct PrinterHelper;

// The tag of a live handle; any other value marks a bad handle.
constexpr uint32_t PRINTER_HANDLE_TAG = 1184;

struct PrinterHandle {
    uint32_t tag;
    PrinterHelper* phelper;  // owned; never null in a live handle
    IoPort* port;            // owned; null until the first port open
    uint8_t port_open;       // 1 while port's open succeeded and no close followed
    uint8_t last_state;      // low byte of the last reported printer state
};

// True for a non-null handle whose tag is PRINTER_HANDLE_TAG.
bool printer_handle_valid(const PrinterHandle* handle);

// The checks of every detailed export: a bad handle traces "*Bad Handle!" and
// gives KAVO_E_BAD_HANDLE, a closed port traces "*Oprt Not Open!" and gives
// KAVO_E_IO_NOT_OPEN; 0 when the handle may be used.
int32_t printer_check_ready(const PrinterHandle* handle);
// The same checks without trace lines (the raw port exports).
int32_t printer_check_ready_quiet(const PrinterHandle* handle);

PrinterHandle* printer_handle_create(uint32_t model_id);
int32_t printer_creator(PrinterHandle** out, const char* model);
PrinterHandle* printer_creator_simple(const char* model);
int32_t printer_creator_wide(PrinterHandle** out, const kavo_wchar* model);
int32_t printer_destroy(PrinterHandle* handle);
int32_t printer_port_open(PrinterHandle* handle, const char* settings);
int32_t printer_port_open_wide(PrinterHandle* handle, const kavo_wchar* settings);
int32_t printer_port_close(PrinterHandle* handle);

#endif  // KAVO_PRINTER_HANDLE_H
