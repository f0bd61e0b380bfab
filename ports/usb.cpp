// usb: and usb://VVVV:PPPP[?serial=S]: libusb-1.0 over the bulk endpoints of the printer-class interface.
// "usb:" takes the first device with a printer-class interface; a vendor and product id take the first
// matching device (with the given serial number), using its printer-class interface or, for devices that
// present the printer under a vendor class, its first interface with a bulk OUT endpoint.
// libusb failures give -1100 plus libusb's code. Every libusb call goes through the table of usb.h.
#include "usb.h"

#include <atomic>
#include <cstring>

#include "../platform/alloc.h"
#include "port.h"

const PortUsbApi port_usb_libusb = {
    .init = libusb_init,
    .exit = libusb_exit,
    .get_device_list = libusb_get_device_list,
    .free_device_list = libusb_free_device_list,
    .get_device_descriptor = libusb_get_device_descriptor,
    .get_active_config_descriptor = libusb_get_active_config_descriptor,
    .get_config_descriptor = libusb_get_config_descriptor,
    .free_config_descriptor = libusb_free_config_descriptor,
    .open = libusb_open,
    .close = libusb_close,
    .get_string_descriptor_ascii = libusb_get_string_descriptor_ascii,
    .set_auto_detach_kernel_driver = libusb_set_auto_detach_kernel_driver,
    .claim_interface = libusb_claim_interface,
    .set_interface_alt_setting = libusb_set_interface_alt_setting,
    .release_interface = libusb_release_interface,
    .bulk_transfer = libusb_bulk_transfer,
};

namespace {
std::atomic<const PortUsbApi*> usb_api{&port_usb_libusb};
}  // namespace

const PortUsbApi* port_usb_use_api(const PortUsbApi* api)
{
    return usb_api.exchange(api != nullptr ? api : &port_usb_libusb);
}

// An IN transfer of a whole pending buffer never overflows.
constexpr uint32_t USB_CHUNK = PortPending::SIZE;

struct UsbLink {
    const PortUsbApi* api;  // the table the port was opened with
    libusb_context* context;
    libusb_device_handle* handle;
    int interface_number;
    uint8_t endpoint_out;
    uint8_t endpoint_in;
    bool has_in;
    PortPending pending;
};

namespace {

struct UsbTarget {
    int interface_number;
    int alt_setting;
    uint8_t endpoint_out;
    uint8_t endpoint_in;
    bool has_in;
};

int32_t usb_code(int r)
{
    if (r <= 0 && r >= LIBUSB_ERROR_NOT_SUPPORTED) return KAVO_IO_E_LIBUSB_BASE + r;
    return KAVO_IO_E_LIBUSB_OTHER;
}

// The first interface setting of the wanted class (any class when any_class) with a bulk OUT endpoint.
bool usb_find_interface(const libusb_config_descriptor* config, bool any_class, UsbTarget* target)
{
    for (uint8_t i = 0; i < config->bNumInterfaces; ++i) {
        const libusb_interface& itf = config->interface[i];
        for (int a = 0; a < itf.num_altsetting; ++a) {
            const libusb_interface_descriptor& d = itf.altsetting[a];
            if (!any_class && d.bInterfaceClass != LIBUSB_CLASS_PRINTER) continue;
            UsbTarget t{d.bInterfaceNumber, d.bAlternateSetting, 0, 0, false};
            bool has_out = false;
            for (uint8_t e = 0; e < d.bNumEndpoints; ++e) {
                const libusb_endpoint_descriptor& ep = d.endpoint[e];
                if ((ep.bmAttributes & 0x3) != LIBUSB_TRANSFER_TYPE_BULK) continue;
                if ((ep.bEndpointAddress & LIBUSB_ENDPOINT_IN) != 0) {
                    if (!t.has_in) t.endpoint_in = ep.bEndpointAddress;
                    t.has_in = true;
                } else if (!has_out) {
                    t.endpoint_out = ep.bEndpointAddress;
                    has_out = true;
                }
            }
            if (has_out) {
                *target = t;
                return true;
            }
        }
    }
    return false;
}

// The interface to use: printer class first; for a device named by its ids, else any class. An unconfigured
// device has no active configuration: its first one is taken.
bool usb_device_interface(const PortUsbApi& api, libusb_device* device, bool by_ids, UsbTarget* target)
{
    libusb_config_descriptor* config = nullptr;
    if (api.get_active_config_descriptor(device, &config) != 0 && api.get_config_descriptor(device, 0, &config) != 0) {
        return false;
    }
    const bool found =
        usb_find_interface(config, false, target) || (by_ids && usb_find_interface(config, true, target));
    api.free_config_descriptor(config);
    return found;
}

bool usb_serial_matches(const PortUsbApi& api, libusb_device_handle* handle, uint8_t index, const char* wanted)
{
    if (index == 0) return false;
    unsigned char text[256];
    const int n = api.get_string_descriptor_ascii(handle, index, text, sizeof text - 1);
    if (n < 0) return false;
    text[n] = '\0';
    return std::strcmp(reinterpret_cast<const char*>(text), wanted) == 0;
}

// Opens and claims the device that the settings name. KAVO_IO_E_USB_NOT_FOUND when none matches; the
// libusb code of the last failure when a matching device could not be opened or claimed.
int32_t usb_claim(UsbLink* link, const PortSettings& s)
{
    const PortUsbApi& api = *link->api;
    libusb_device** list = nullptr;
    const ssize_t count = api.get_device_list(link->context, &list);
    if (count < 0) return usb_code(static_cast<int>(count));
    int32_t result = KAVO_IO_E_USB_NOT_FOUND;
    for (ssize_t i = 0; i < count; ++i) {
        libusb_device_descriptor dd;
        if (api.get_device_descriptor(list[i], &dd) != 0) continue;
        if (s.usb_has_ids && (dd.idVendor != s.usb_vendor || dd.idProduct != s.usb_product)) continue;
        UsbTarget t;
        if (!usb_device_interface(api, list[i], s.usb_has_ids, &t)) continue;
        libusb_device_handle* handle = nullptr;
        int r = api.open(list[i], &handle);
        if (r != 0) {
            result = usb_code(r);
            continue;
        }
        if (s.usb_serial[0] != '\0' && !usb_serial_matches(api, handle, dd.iSerialNumber, s.usb_serial)) {
            api.close(handle);
            continue;
        }
        api.set_auto_detach_kernel_driver(handle, 1);  // not every platform can; claiming tells
        r = api.claim_interface(handle, t.interface_number);
        if (r == 0 && t.alt_setting != 0) {
            r = api.set_interface_alt_setting(handle, t.interface_number, t.alt_setting);
            if (r != 0) api.release_interface(handle, t.interface_number);
        }
        if (r != 0) {
            api.close(handle);
            result = usb_code(r);
            continue;
        }
        link->handle = handle;
        link->interface_number = t.interface_number;
        link->endpoint_out = t.endpoint_out;
        link->endpoint_in = t.endpoint_in;
        link->has_in = t.has_in;
        result = KAVO_IO_OK;
        break;
    }
    api.free_device_list(list, 1);
    return result;
}

int32_t usb_open(PortState* st)
{
    UsbLink* link = static_cast<UsbLink*>(kavo_alloc_zeroed(sizeof(UsbLink)));
    if (link == nullptr) return KAVO_IO_E_NO_MEMORY;
    link->api = usb_api.load();
    const int r = link->api->init(&link->context);
    if (r != 0) {
        kavo_free(link);
        return usb_code(r);
    }
    const int32_t result = usb_claim(link, st->settings);
    if (result != KAVO_IO_OK) {
        link->api->exit(link->context);
        kavo_free(link);
        return result;
    }
    st->usb = link;
    return KAVO_IO_OK;
}

void usb_close(PortState* st)
{
    UsbLink* link = st->usb;
    if (link == nullptr) return;
    const PortUsbApi& api = *link->api;
    api.release_interface(link->handle, link->interface_number);  // fails harmlessly for an unplugged device
    api.close(link->handle);
    api.exit(link->context);
    kavo_free(link);
    st->usb = nullptr;
}

// One bulk OUT transfer of at most 16 chunks, given the time left until the deadline. The deadline moves
// on with every byte that goes out, so the write times out after the time-out without progress, also when
// the device keeps completing transfers that move nothing.
int32_t usb_send(PortState* st, const uint8_t* data, uint32_t length, int64_t deadline, uint32_t* moved)
{
    UsbLink* link = st->usb;
    const uint32_t piece = length < 16 * USB_CHUNK ? length : 16 * USB_CHUNK;
    const int64_t left = deadline - port_now_ms();
    if (left <= 0) return KAVO_IO_OK;  // libusb would take 0 as "no time-out"
    int transferred = 0;
    const int r = link->api->bulk_transfer(link->handle, link->endpoint_out, const_cast<uint8_t*>(data),
                                           static_cast<int>(piece), &transferred, static_cast<unsigned int>(left));
    if (transferred > 0) *moved = static_cast<uint32_t>(transferred);
    return r == 0 || r == LIBUSB_ERROR_TIMEOUT ? KAVO_IO_OK : usb_code(r);
}

int32_t usb_write(PortState* st, const uint8_t* data, uint32_t length, uint32_t* written)
{
    return port_write_all(st, data, length, written, usb_send);
}

// One bulk IN transfer of a whole chunk (so that no packet overflows the buffer), of which the caller gets
// what fits. A time-out or an empty packet: nothing yet.
int32_t usb_receive(PortState* st, uint8_t* buffer, uint32_t capacity, int64_t deadline, uint32_t* got)
{
    UsbLink* link = st->usb;
    // libusb takes 0 as "no time-out": a poll waits one millisecond.
    const int64_t left = deadline - port_now_ms();
    const unsigned int ms = left > 1 ? static_cast<unsigned int>(left) : 1;
    int moved = 0;
    const int r = link->api->bulk_transfer(link->handle, link->endpoint_in, link->pending.bytes, USB_CHUNK, &moved, ms);
    if (moved > 0) {
        link->pending.start = 0;
        link->pending.length = static_cast<uint32_t>(moved);
        *got = port_pending_take(&link->pending, buffer, capacity);
        return KAVO_IO_OK;
    }
    return r == 0 || r == LIBUSB_ERROR_TIMEOUT ? KAVO_IO_OK : usb_code(r);
}

int32_t usb_read(PortState* st, uint8_t* buffer, uint32_t capacity, uint32_t* received, bool wait)
{
    UsbLink* link = st->usb;
    *received = 0;
    // Without an IN endpoint nothing is ever pending either.
    if (!link->has_in) return KAVO_IO_E_READ_FAILED;
    return port_read_pending_first(st, &link->pending, buffer, capacity, received, wait, usb_receive);
}

}  // namespace

const PortTransport port_usb_transport = {
    .name = "usb",
    .open = usb_open,
    .close = usb_close,
    .write = usb_write,
    .read = usb_read,
};
