// The libusb calls of the USB transport, behind a table of function pointers. The transport calls libusb
// through the table only, so that a test can put a simulated bus in libusb's place and run every transfer
// and failure path without a device. libusb's own functions are the default.
#ifndef KAVO_PORTS_USB_H
#define KAVO_PORTS_USB_H

#include <libusb.h>

#include <cstdint>

// Each slot has the signature of the libusb function of the same name (libusb_<slot>).
struct PortUsbApi {
    int(LIBUSB_CALL* init)(libusb_context** context);
    void(LIBUSB_CALL* exit)(libusb_context* context);
    ssize_t(LIBUSB_CALL* get_device_list)(libusb_context* context, libusb_device*** list);
    void(LIBUSB_CALL* free_device_list)(libusb_device** list, int unref_devices);
    int(LIBUSB_CALL* get_device_descriptor)(libusb_device* device, libusb_device_descriptor* descriptor);
    int(LIBUSB_CALL* get_active_config_descriptor)(libusb_device* device, libusb_config_descriptor** config);
    int(LIBUSB_CALL* get_config_descriptor)(libusb_device* device, uint8_t index, libusb_config_descriptor** config);
    void(LIBUSB_CALL* free_config_descriptor)(libusb_config_descriptor* config);
    int(LIBUSB_CALL* open)(libusb_device* device, libusb_device_handle** handle);
    void(LIBUSB_CALL* close)(libusb_device_handle* handle);
    int(LIBUSB_CALL* get_string_descriptor_ascii)(libusb_device_handle* handle, uint8_t index, unsigned char* text,
                                                  int length);
    int(LIBUSB_CALL* set_auto_detach_kernel_driver)(libusb_device_handle* handle, int enable);
    int(LIBUSB_CALL* claim_interface)(libusb_device_handle* handle, int interface_number);
    int(LIBUSB_CALL* set_interface_alt_setting)(libusb_device_handle* handle, int interface_number, int alt_setting);
    int(LIBUSB_CALL* release_interface)(libusb_device_handle* handle, int interface_number);
    int(LIBUSB_CALL* bulk_transfer)(libusb_device_handle* handle, unsigned char endpoint, unsigned char* data,
                                    int length, int* transferred, unsigned int timeout_ms);
};

// libusb itself.
extern const PortUsbApi port_usb_libusb;

// Test support: the table that ports opened from now on use (a port keeps the one it was opened with until
// it is closed); null restores libusb's. Returns the table it replaces.
const PortUsbApi* port_usb_use_api(const PortUsbApi* api);

#endif  // KAVO_PORTS_USB_H
