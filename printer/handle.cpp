#include "printer/handle.h"

#include <cstring>

#include "platform/alloc.h"
#include "printer/catalogue.h"
#include "printer/errors.h"
#include "printer/phelper.h"
#include "printer/text.h"
#include "printer/trace.h"

namespace {

// Number of UTF-16 units before the terminator.
int32_t wide_length(const kavo_wchar* text)
{
    int32_t n = 0;
    while (text[n] != 0 && n < INT32_MAX) ++n;
    return n;
}

// Releases the handle's port object, open or not, without closing it.
void release_port(PrinterHandle* handle)
{
    if (handle->port != nullptr) {
        kavo_io_port_destroy(handle->port);
        handle->port = nullptr;
    }
    handle->port_open = 0;
}

// Steps shared by both port opens once the settings are narrow text: make a
// port object from them and open it.
int32_t open_with_settings(PrinterHandle* handle, const char* settings)
{
    int32_t r = kavo_io_port_creator(&handle->port, settings);
    if (r != KAVO_OK) {
        handle->port = nullptr;
        trace_line("-PortOpen Fail(%s,%d)!\r\n", "port creator error", static_cast<int>(r));
        return r;
    }
    r = handle->port->open(handle->port);
    if (r == KAVO_OK) handle->port_open = 1;
    trace_result("PortOpen", r);
    return r;
}

}  // namespace

bool printer_handle_valid(const PrinterHandle* handle)
{
    return handle != nullptr && handle->tag == PRINTER_HANDLE_TAG;
}

int32_t printer_check_ready_quiet(const PrinterHandle* handle)
{
    if (!printer_handle_valid(handle)) return KAVO_E_BAD_HANDLE;
    if (handle->port_open == 0 || handle->port == nullptr) return KAVO_E_IO_NOT_OPEN;
    return KAVO_OK;
}

int32_t printer_check_ready(const PrinterHandle* handle)
{
    const int32_t r = printer_check_ready_quiet(handle);
    if (r == KAVO_E_BAD_HANDLE) trace_line("*Bad Handle!\r\n");
    // "Oprt": the system's own spelling, not to be corrected.
    if (r == KAVO_E_IO_NOT_OPEN) trace_line("*Oprt Not Open!\r\n");
    return r;
}

PrinterHandle* printer_handle_create(uint32_t model_id)
{
    trace_line("*Creator: KAVO Vortan 1.0.0.Beta [With Tracing]\r\n");
    auto* handle = static_cast<PrinterHandle*>(kavo_alloc(sizeof(PrinterHandle)));
    if (handle == nullptr) {
        error_set_last(KAVO_E_NO_MEMORY);
    } else {
        const int32_t r = phelper_create(&handle->phelper, model_id);
        if (r == KAVO_OK) {
            handle->tag = PRINTER_HANDLE_TAG;
            handle->port = nullptr;
            handle->port_open = 0;
            handle->last_state = 0;
            const PrinterHelper* helper = handle->phelper;
            trace_line("-Creator: modelid - %d,model - %s, printerclass - %x\r\n", static_cast<int>(helper->model_id),
                       helper->model_name, static_cast<unsigned>(helper->printer_class));
            return handle;
        }
        error_set_last(r);
        kavo_free(handle);
    }
    trace_line("-Creator Fail(%d)!\r\n", static_cast<int>(error_get_last()));
    return nullptr;
}

namespace {

// Looks the model up and makes the handle; the result code of a creator.
int32_t create_by_model(const char* model, PrinterHandle** made)
{
    *made = nullptr;
    if (model == nullptr) return KAVO_E_PARAM;
    const ModelEntry* row = model_find_by_model(model);
    if (row == nullptr) return KAVO_E_UNKNOWN_MODEL;
    *made = printer_handle_create(row->model_id);
    return *made != nullptr ? KAVO_OK : error_get_last();
}

}  // namespace

int32_t printer_creator(PrinterHandle** out, const char* model)
{
    trace_line("*Creator(model:%s): KAVO Vortan.\r\n", trace_text(model));
    int32_t r = KAVO_E_PARAM;
    if (out != nullptr) {
        PrinterHandle* made = nullptr;
        r = create_by_model(model, &made);
        *out = made;
    }
    trace_result("Creator", r);
    return r;
}

PrinterHandle* printer_creator_simple(const char* model)
{
    trace_line("*Creator(model:%s): KAVO Vortan.\r\n", trace_text(model));
    PrinterHandle* made = nullptr;
    const int32_t r = create_by_model(model, &made);
    trace_result("Creator", r);
    return r == KAVO_OK ? made : nullptr;
}

int32_t printer_creator_wide(PrinterHandle** out, const kavo_wchar* model)
{
    if (model == nullptr) return printer_creator(out, nullptr);
    // A local buffer rather than a process-wide one: creators on two threads
    // must not mix their model names.
    char name[32];
    std::memset(name, 0, sizeof name);
    if (text_wide_to_ansi(name, static_cast<int32_t>(sizeof name) - 1, model, wide_length(model)) != KAVO_OK) {
        trace_line("*Creator Error(%s)!\r\n", " model name is too long");
        return KAVO_E_UNKNOWN_MODEL;
    }
    return printer_creator(out, name);
}

int32_t printer_destroy(PrinterHandle* handle)
{
    if (!printer_handle_valid(handle)) {
        // "Destory": the system's own spelling, not to be corrected.
        trace_line("*Destory Fail(KAVO_E_BAD_HANDLE)!\r\n");
        return KAVO_E_BAD_HANDLE;
    }
    // The tag goes first, so that a record passed again after this call is
    // recognised as bad for as long as its memory is not reused.
    handle->tag = 0;
    if (handle->phelper != nullptr) phelper_destroy(handle->phelper);
    if (handle->port != nullptr) kavo_io_port_destroy(handle->port);
    kavo_free(handle);
    // "Destory": the system's own spelling, not to be corrected.
    trace_line("*Destory.\r\n");
    return KAVO_OK;
}

int32_t printer_port_open(PrinterHandle* handle, const char* settings)
{
    trace_line("+PortOpen(%s).\r\n", trace_text(settings));
    if (!printer_handle_valid(handle)) {
        trace_line("-PortOpen Fail(%d)!\r\n", KAVO_E_BAD_HANDLE);
        return KAVO_E_BAD_HANDLE;
    }
    if (settings == nullptr) {
        trace_result("PortOpen", KAVO_E_PARAM);
        return KAVO_E_PARAM;
    }
    release_port(handle);
    return open_with_settings(handle, settings);
}

int32_t printer_port_open_wide(PrinterHandle* handle, const kavo_wchar* settings)
{
    trace_line("+PortOpen.\r\n");
    if (!printer_handle_valid(handle)) {
        trace_line("-PortOpen Fail(%d)!\r\n", KAVO_E_BAD_HANDLE);
        return KAVO_E_BAD_HANDLE;
    }
    if (settings == nullptr) {
        trace_line("-PortOpen Fail(%s,%d)!\r\n", "wchar convert error", KAVO_E_PARAM);
        return KAVO_E_PARAM;
    }
    release_port(handle);
    char narrow[255];
    std::memset(narrow, 0, sizeof narrow);
    // An empty text fails the conversion too.
    if (text_wide_to_ansi(narrow, static_cast<int32_t>(sizeof narrow) - 1, settings, wide_length(settings)) !=
        KAVO_OK) {
        trace_line("-PortOpen Fail(%s,%d)!\r\n", "wchar convert error", KAVO_E_PARAM);
        return KAVO_E_PARAM;
    }
    trace_line("\tPortSetting:%s.\r\n", narrow);
    return open_with_settings(handle, narrow);
}

int32_t printer_port_close(PrinterHandle* handle)
{
    if (!printer_handle_valid(handle)) {
        trace_line("-PortClose Fail(%d)!\r\n", KAVO_E_BAD_HANDLE);
        return KAVO_E_BAD_HANDLE;
    }
    if (printer_check_ready_quiet(handle) == KAVO_E_IO_NOT_OPEN) {
        trace_line("-PortClose Fail(%d)!\r\n", KAVO_E_IO_NOT_OPEN);
        return KAVO_E_IO_NOT_OPEN;
    }
    handle->port_open = 0;
    handle->port->close(handle->port);
    trace_line("-PortClose.\r\n");
    return KAVO_OK;
}
