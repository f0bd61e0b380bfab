// usb: and usb://VVVV:PPPP[?serial=S]: USB printer-class devices through the device interface that the
// printer class driver (usbprint) registers for each of them. "usb:" takes the first such device; ids take
// the first whose device path names them, with the given serial number: the device's instance id, or for
// the printer function of a composite device its parent's. Reads and writes go through the overlapped I/O
// of handle_io.cpp; failures give the codes that libusb would (-1100 plus its code), as on POSIX.
#include "handle_io.h"
// After windows.h, which handle_io.h brings.
#include <cfgmgr32.h>
#include <setupapi.h>

#include "../../platform/alloc.h"

namespace {

// The device interface class of USB printers.
const GUID usb_printer_interface = {0x28d78fad, 0x5a12, 0x11d1, {0xae, 0x5b, 0x00, 0x00, 0xf8, 0x03, 0xa8, 0xc2}};

// The libusb code of a Windows error.
int32_t usb_code(DWORD error)
{
    switch (error) {
        case ERROR_ACCESS_DENIED:
            return KAVO_IO_E_LIBUSB_ACCESS;
        case ERROR_SHARING_VIOLATION:
        case ERROR_BUSY:
            return KAVO_IO_E_LIBUSB_BUSY;
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_DEV_NOT_EXIST:
        case ERROR_DEVICE_NOT_CONNECTED:
            return KAVO_IO_E_LIBUSB_NO_DEVICE;
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY:
        case ERROR_NO_SYSTEM_RESOURCES:
            return KAVO_IO_E_LIBUSB_NO_MEMORY;
        case ERROR_NOT_SUPPORTED:
        case ERROR_INVALID_FUNCTION:
            return KAVO_IO_E_LIBUSB_NOT_SUPPORTED;
        default:
            return KAVO_IO_E_LIBUSB_IO;
    }
}

wchar_t usb_lower(wchar_t c) { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c; }

// Where `key` (lower case) ends in `text`, found without regard to case; null when it is not there.
const wchar_t* usb_after(const wchar_t* text, const wchar_t* key)
{
    const size_t key_length = wcslen(key);
    for (const wchar_t* p = text; *p != L'\0'; ++p) {
        size_t i = 0;
        while (i < key_length && usb_lower(p[i]) == key[i]) ++i;
        if (i == key_length) return p + key_length;
    }
    return nullptr;
}

// The four hexadecimal digits after `key` ("vid_", "pid_") in a device path.
bool usb_path_id(const wchar_t* path, const wchar_t* key, uint16_t* id)
{
    const wchar_t* p = usb_after(path, key);
    if (p == nullptr) return false;
    uint32_t v = 0;
    for (size_t d = 0; d < 4; ++d) {
        const wchar_t c = usb_lower(p[d]);
        const int h = c >= L'0' && c <= L'9' ? c - L'0' : c >= L'a' && c <= L'f' ? c - L'a' + 10 : -1;
        if (h < 0) return false;
        v = v * 16 + static_cast<uint32_t>(h);
    }
    *id = static_cast<uint16_t>(v);
    return true;
}

// The serial number of the device: the last part of its instance id (USB\VID_v&PID_p\SERIAL), or of its
// parent's when the interface is a function of a composite device (USB\VID_v&PID_p&MI_nn\...).
bool usb_serial_matches(DEVINST device, const char* wanted)
{
    wchar_t id[MAX_DEVICE_ID_LEN + 1];
    if (CM_Get_Device_IDW(device, id, MAX_DEVICE_ID_LEN, 0) != CR_SUCCESS) return false;
    id[MAX_DEVICE_ID_LEN] = L'\0';
    DEVINST parent = 0;
    if (usb_after(id, L"&mi_") != nullptr) {
        if (CM_Get_Parent(&parent, device, 0) != CR_SUCCESS ||
            CM_Get_Device_IDW(parent, id, MAX_DEVICE_ID_LEN, 0) != CR_SUCCESS) {
            return false;
        }
    }
    const wchar_t* serial = wcsrchr(id, L'\\');
    if (serial == nullptr) return false;
    ++serial;
    // Windows keeps instance ids in upper case: the serial number is compared without regard to case.
    size_t i = 0;
    for (; wanted[i] != '\0'; ++i) {
        if (serial[i] == L'\0' || usb_lower(serial[i]) != usb_lower(static_cast<unsigned char>(wanted[i]))) {
            return false;
        }
    }
    return serial[i] == L'\0';
}

// The device path of interface `index` of the set, for kavo_free, when it matches the settings. Null with
// *result KAVO_IO_OK when it does not match, or with the failure's code.
SP_DEVICE_INTERFACE_DETAIL_DATA_W* usb_matching_path(HDEVINFO set, SP_DEVICE_INTERFACE_DATA* itf, const PortSettings& s,
                                                     int32_t* result)
{
    *result = KAVO_IO_OK;
    DWORD size = 0;
    SetupDiGetDeviceInterfaceDetailW(set, itf, nullptr, 0, &size, nullptr);
    if (size < sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W)) return nullptr;
    auto* detail = static_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_W*>(kavo_alloc_zeroed(size + sizeof(wchar_t)));
    if (detail == nullptr) {
        *result = KAVO_IO_E_NO_MEMORY;
        return nullptr;
    }
    detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W);
    SP_DEVINFO_DATA device{};
    device.cbSize = sizeof device;
    bool matches = SetupDiGetDeviceInterfaceDetailW(set, itf, detail, size, nullptr, &device) != FALSE;
    if (matches && s.usb_has_ids) {
        uint16_t vendor = 0;
        uint16_t product = 0;
        matches = usb_path_id(detail->DevicePath, L"vid_", &vendor) &&
                  usb_path_id(detail->DevicePath, L"pid_", &product) && vendor == s.usb_vendor &&
                  product == s.usb_product;
    }
    if (matches && s.usb_serial[0] != '\0') matches = usb_serial_matches(device.DevInst, s.usb_serial);
    if (!matches) {
        kavo_free(detail);
        return nullptr;
    }
    return detail;
}

// Opens the first present device that the settings name: KAVO_IO_E_USB_NOT_FOUND when none matches, the
// code of the last failure when a matching device could not be opened.
int32_t usb_open_device(PortState* st, HANDLE* opened)
{
    const HDEVINFO set =
        SetupDiGetClassDevsW(&usb_printer_interface, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
    if (set == INVALID_HANDLE_VALUE) return usb_code(GetLastError());
    int32_t result = KAVO_IO_E_USB_NOT_FOUND;
    SP_DEVICE_INTERFACE_DATA itf{};
    itf.cbSize = sizeof itf;
    for (DWORD i = 0; SetupDiEnumDeviceInterfaces(set, nullptr, &usb_printer_interface, i, &itf); ++i) {
        int32_t r = KAVO_IO_OK;
        SP_DEVICE_INTERFACE_DETAIL_DATA_W* detail = usb_matching_path(set, &itf, st->settings, &r);
        if (r != KAVO_IO_OK) {
            result = r;
            break;
        }
        if (detail == nullptr) continue;
        const HANDLE h =
            CreateFileW(detail->DevicePath, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                        OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
        result = h == INVALID_HANDLE_VALUE ? usb_code(GetLastError()) : KAVO_IO_OK;
        kavo_free(detail);
        if (result == KAVO_IO_OK) {
            *opened = h;
            break;
        }
    }
    SetupDiDestroyDeviceInfoList(set);
    return result;
}

int32_t usb_open(PortState* st)
{
    // A read takes a whole pending buffer of bulk packets, so that none overflows.
    PortPending* pending = static_cast<PortPending*>(kavo_alloc_zeroed(sizeof(PortPending)));
    if (pending == nullptr) return KAVO_IO_E_NO_MEMORY;
    HANDLE h = INVALID_HANDLE_VALUE;
    int32_t r = usb_open_device(st, &h);
    if (r == KAVO_IO_OK) r = port_handle_adopt(st, h);
    if (r != KAVO_IO_OK) {
        kavo_free(pending);
        return r;
    }
    st->readable = true;
    st->eof_is_silence = false;
    st->pending = pending;
    return KAVO_IO_OK;
}

void usb_close(PortState* st)
{
    port_handle_close(st);
    kavo_free(st->pending);
    st->pending = nullptr;
}

int32_t usb_send(PortState* st, const uint8_t* data, uint32_t length, int64_t deadline, uint32_t* moved)
{
    const DWORD e = port_handle_transfer(st, true, const_cast<uint8_t*>(data), length, 0, deadline, moved);
    return e == ERROR_SUCCESS ? KAVO_IO_OK : usb_code(e);
}

int32_t usb_write(PortState* st, const uint8_t* data, uint32_t length, uint32_t* written)
{
    return port_write_all(st, data, length, written, usb_send);
}

int32_t usb_receive(PortState* st, uint8_t* buffer, uint32_t capacity, int64_t deadline, uint32_t* got)
{
    uint32_t moved = 0;
    const DWORD e = port_handle_transfer(st, false, st->pending->bytes, PortPending::SIZE, 0, deadline, &moved);
    // A device without a bulk IN endpoint cannot be read, as on POSIX.
    if (e == ERROR_INVALID_FUNCTION || e == ERROR_NOT_SUPPORTED) return KAVO_IO_E_READ_FAILED;
    if (e != ERROR_SUCCESS) return usb_code(e);
    st->pending->start = 0;
    st->pending->length = moved;
    *got = port_pending_take(st->pending, buffer, capacity);
    return KAVO_IO_OK;
}

int32_t usb_read(PortState* st, uint8_t* buffer, uint32_t capacity, uint32_t* received, bool wait)
{
    return port_read_pending_first(st, st->pending, buffer, capacity, received, wait, usb_receive);
}

}  // namespace

const PortTransport port_usb_transport = {
    .name = "usb",
    .open = usb_open,
    .close = usb_close,
    .write = usb_write,
    .read = usb_read,
};
