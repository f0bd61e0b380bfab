// The USB transport over a simulated bus: the libusb table of ports/usb.h is replaced by fakes that hold the
// devices and their descriptors, play scripted transfers and count every context, list, descriptor, handle
// and claimed interface, so that each test also checks that the transport gave back all it took.
#include <gtest/gtest.h>
#include <libusb.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "kavo_io.h"
#include "platform/alloc.h"
#include "ports/usb.h"

namespace {

// ---- The simulated bus ---------------------------------------------------------------------------

libusb_endpoint_descriptor endpoint(uint8_t address, uint8_t type = LIBUSB_TRANSFER_TYPE_BULK)
{
    libusb_endpoint_descriptor e{};
    e.bLength = LIBUSB_DT_ENDPOINT_SIZE;
    e.bDescriptorType = LIBUSB_DT_ENDPOINT;
    e.bEndpointAddress = address;
    e.bmAttributes = type;
    e.wMaxPacketSize = 64;
    return e;
}

// One setting of one interface.
struct FakeSetting {
    uint8_t number;
    uint8_t alt;
    uint8_t interface_class;
    std::vector<libusb_endpoint_descriptor> endpoints;
};

const uint8_t PRINTER = LIBUSB_CLASS_PRINTER;
const uint8_t VENDOR = LIBUSB_CLASS_VENDOR_SPEC;
const uint8_t HID = LIBUSB_CLASS_HID;

// A printer-class interface 0 with bulk OUT 0x01 and bulk IN 0x82.
const FakeSetting PLAIN_PRINTER{0, 0, PRINTER, {endpoint(0x01), endpoint(0x82)}};

struct FakeDevice {
    FakeDevice(std::vector<FakeSetting> s, uint16_t vendor_id = 0x0416, uint16_t product_id = 0x5011,
               std::string serial_number = "")
        : settings(std::move(s)), vendor(vendor_id), product(product_id), serial(std::move(serial_number))
    {
        // libusb's layout: one libusb_interface per interface number, holding its settings.
        for (const FakeSetting& setting : settings) {
            if (alts.empty() || alts.back().back().bInterfaceNumber != setting.number) alts.emplace_back();
            libusb_interface_descriptor d{};
            d.bLength = LIBUSB_DT_INTERFACE_SIZE;
            d.bDescriptorType = LIBUSB_DT_INTERFACE;
            d.bInterfaceNumber = setting.number;
            d.bAlternateSetting = setting.alt;
            d.bNumEndpoints = static_cast<uint8_t>(setting.endpoints.size());
            d.bInterfaceClass = setting.interface_class;
            d.endpoint = setting.endpoints.data();
            alts.back().push_back(d);
        }
        for (const auto& a : alts) interfaces.push_back(libusb_interface{a.data(), static_cast<int>(a.size())});
        config.bLength = LIBUSB_DT_CONFIG_SIZE;
        config.bDescriptorType = LIBUSB_DT_CONFIG;
        config.bNumInterfaces = static_cast<uint8_t>(interfaces.size());
        config.interface = interfaces.data();
    }
    // The descriptors point into the device's own arrays: it stays where it was made.
    FakeDevice(const FakeDevice&) = delete;
    FakeDevice& operator=(const FakeDevice&) = delete;

    const std::vector<FakeSetting> settings;
    const uint16_t vendor;
    const uint16_t product;
    const std::string serial;  // empty: the device has no serial number string
    // A failure code for that call, 0 for success.
    int descriptor_result = 0;
    int active_config_result = 0;
    int config0_result = 0;
    int open_result = 0;
    int serial_result = 0;
    int claim_result = 0;
    int alt_result = 0;
    bool gone = false;  // unplugged: not listed, and every call on an open handle fails
    // What the transport did with it.
    int claimed = -1;
    int alt_set = 0;

    std::vector<std::vector<libusb_interface_descriptor>> alts;
    std::vector<libusb_interface> interfaces;
    libusb_config_descriptor config{};
};

// A scripted bulk transfer. OUT: the device takes `moved` bytes (-1: all). IN: the device sends `bytes`.
// A result of LIBUSB_ERROR_TIMEOUT comes after the transfer's time-out, as from libusb.
struct Transfer {
    int result;
    int moved;
    std::string bytes;
};

struct FakeBus {
    std::vector<std::unique_ptr<FakeDevice>> devices;
    int init_result = 0;
    ssize_t list_result = 0;  // below 0: the device list fails with this code
    std::deque<Transfer> out;
    std::deque<Transfer> in;
    Transfer out_default{0, -1, ""};                   // when `out` is empty: takes everything
    Transfer in_default{LIBUSB_ERROR_TIMEOUT, 0, ""};  // when `in` is empty: silence
    std::string received;                              // every byte the devices took
    std::vector<unsigned> out_timeouts;
    std::vector<unsigned> in_timeouts;
    std::vector<uint8_t> endpoints;  // of every transfer, in order
    // Live resources; all 0 once the transport gave everything back.
    int contexts = 0;
    int lists = 0;
    int configs = 0;
    int handles = 0;
    int claims = 0;

    FakeDevice* add(std::vector<FakeSetting> settings, uint16_t vendor = 0x0416, uint16_t product = 0x5011,
                    std::string serial = "")
    {
        devices.push_back(std::make_unique<FakeDevice>(std::move(settings), vendor, product, std::move(serial)));
        return devices.back().get();
    }
};

FakeBus* bus = nullptr;
int fake_context_object;

libusb_context* fake_context() { return reinterpret_cast<libusb_context*>(&fake_context_object); }
FakeDevice* device_of(libusb_device* d) { return reinterpret_cast<FakeDevice*>(d); }
FakeDevice* device_of(libusb_device_handle* h) { return reinterpret_cast<FakeDevice*>(h); }

int LIBUSB_CALL fake_init(libusb_context** context)
{
    if (bus->init_result != 0) return bus->init_result;
    *context = fake_context();
    ++bus->contexts;
    return 0;
}

void LIBUSB_CALL fake_exit(libusb_context* context)
{
    EXPECT_EQ(context, fake_context());
    --bus->contexts;
}

ssize_t LIBUSB_CALL fake_get_device_list(libusb_context* context, libusb_device*** list)
{
    EXPECT_EQ(context, fake_context());
    if (bus->list_result < 0) return bus->list_result;
    std::vector<libusb_device*> present;
    for (const auto& d : bus->devices) {
        if (!d->gone) present.push_back(reinterpret_cast<libusb_device*>(d.get()));
    }
    libusb_device** array = new libusb_device*[present.size() + 1];
    std::copy(present.begin(), present.end(), array);
    array[present.size()] = nullptr;
    *list = array;
    ++bus->lists;
    return static_cast<ssize_t>(present.size());
}

void LIBUSB_CALL fake_free_device_list(libusb_device** list, int unref_devices)
{
    EXPECT_EQ(unref_devices, 1);
    delete[] list;
    --bus->lists;
}

int LIBUSB_CALL fake_get_device_descriptor(libusb_device* device, libusb_device_descriptor* descriptor)
{
    const FakeDevice* d = device_of(device);
    if (d->descriptor_result != 0) return d->descriptor_result;
    *descriptor = libusb_device_descriptor{};
    descriptor->bLength = LIBUSB_DT_DEVICE_SIZE;
    descriptor->bDescriptorType = LIBUSB_DT_DEVICE;
    descriptor->idVendor = d->vendor;
    descriptor->idProduct = d->product;
    descriptor->iSerialNumber = d->serial.empty() ? 0 : 3;
    descriptor->bNumConfigurations = 1;
    return 0;
}

int give_config(FakeDevice* d, int result, libusb_config_descriptor** config)
{
    if (result != 0) return result;
    *config = &d->config;
    ++bus->configs;
    return 0;
}

int LIBUSB_CALL fake_get_active_config_descriptor(libusb_device* device, libusb_config_descriptor** config)
{
    return give_config(device_of(device), device_of(device)->active_config_result, config);
}

int LIBUSB_CALL fake_get_config_descriptor(libusb_device* device, uint8_t index, libusb_config_descriptor** config)
{
    EXPECT_EQ(index, 0);
    return give_config(device_of(device), device_of(device)->config0_result, config);
}

void LIBUSB_CALL fake_free_config_descriptor(libusb_config_descriptor*) { --bus->configs; }

int LIBUSB_CALL fake_open(libusb_device* device, libusb_device_handle** handle)
{
    if (device_of(device)->open_result != 0) return device_of(device)->open_result;
    *handle = reinterpret_cast<libusb_device_handle*>(device);
    ++bus->handles;
    return 0;
}

void LIBUSB_CALL fake_close(libusb_device_handle*) { --bus->handles; }

int LIBUSB_CALL fake_get_string_descriptor_ascii(libusb_device_handle* handle, uint8_t index, unsigned char* text,
                                                 int length)
{
    const FakeDevice* d = device_of(handle);
    EXPECT_EQ(index, 3);
    if (d->serial_result != 0) return d->serial_result;
    const int n = std::min(static_cast<int>(d->serial.size()), length);
    std::memcpy(text, d->serial.data(), static_cast<size_t>(n));
    return n;
}

// As on a platform without kernel driver detaching: the transport must claim all the same.
int LIBUSB_CALL fake_set_auto_detach_kernel_driver(libusb_device_handle*, int) { return LIBUSB_ERROR_NOT_SUPPORTED; }

int LIBUSB_CALL fake_claim_interface(libusb_device_handle* handle, int number)
{
    FakeDevice* d = device_of(handle);
    if (d->claim_result != 0) return d->claim_result;
    d->claimed = number;
    ++bus->claims;
    return 0;
}

int LIBUSB_CALL fake_set_interface_alt_setting(libusb_device_handle* handle, int number, int alt)
{
    FakeDevice* d = device_of(handle);
    EXPECT_EQ(number, d->claimed) << "the setting of an interface that is not claimed";
    if (d->alt_result != 0) return d->alt_result;
    d->alt_set = alt;
    return 0;
}

int LIBUSB_CALL fake_release_interface(libusb_device_handle* handle, int number)
{
    FakeDevice* d = device_of(handle);
    EXPECT_EQ(number, d->claimed);
    d->claimed = -1;
    --bus->claims;
    return d->gone ? LIBUSB_ERROR_NO_DEVICE : 0;
}

int LIBUSB_CALL fake_bulk_transfer(libusb_device_handle* handle, unsigned char endpoint_address, unsigned char* data,
                                   int length, int* transferred, unsigned int timeout_ms)
{
    *transferred = 0;
    EXPECT_GT(length, 0);
    EXPECT_GT(timeout_ms, 0u) << "libusb takes 0 as no time-out at all";
    EXPECT_NE(device_of(handle)->claimed, -1) << "a transfer on an interface that is not claimed";
    bus->endpoints.push_back(endpoint_address);
    if (device_of(handle)->gone) return LIBUSB_ERROR_NO_DEVICE;
    const bool is_in = (endpoint_address & LIBUSB_ENDPOINT_IN) != 0;
    std::deque<Transfer>& script = is_in ? bus->in : bus->out;
    (is_in ? bus->in_timeouts : bus->out_timeouts).push_back(timeout_ms);
    Transfer t = is_in ? bus->in_default : bus->out_default;
    if (!script.empty()) {
        t = script.front();
        script.pop_front();
    }
    if (t.result == LIBUSB_ERROR_TIMEOUT) std::this_thread::sleep_for(std::chrono::milliseconds(timeout_ms));
    if (is_in) {
        EXPECT_LE(t.bytes.size(), static_cast<size_t>(length)) << "the reply overflows the transfer";
        *transferred = static_cast<int>(std::min(t.bytes.size(), static_cast<size_t>(length)));
        std::memcpy(data, t.bytes.data(), static_cast<size_t>(*transferred));
    } else {
        *transferred = t.moved < 0 ? length : std::min(t.moved, length);
        bus->received.append(reinterpret_cast<const char*>(data), static_cast<size_t>(*transferred));
    }
    return t.result;
}

const PortUsbApi fake_api = {
    .init = fake_init,
    .exit = fake_exit,
    .get_device_list = fake_get_device_list,
    .free_device_list = fake_free_device_list,
    .get_device_descriptor = fake_get_device_descriptor,
    .get_active_config_descriptor = fake_get_active_config_descriptor,
    .get_config_descriptor = fake_get_config_descriptor,
    .free_config_descriptor = fake_free_config_descriptor,
    .open = fake_open,
    .close = fake_close,
    .get_string_descriptor_ascii = fake_get_string_descriptor_ascii,
    .set_auto_detach_kernel_driver = fake_set_auto_detach_kernel_driver,
    .claim_interface = fake_claim_interface,
    .set_interface_alt_setting = fake_set_interface_alt_setting,
    .release_interface = fake_release_interface,
    .bulk_transfer = fake_bulk_transfer,
};

// ---- The fixture -----------------------------------------------------------------------------------

class UsbPortTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        bus = &bus_;
        previous_ = port_usb_use_api(&fake_api);
    }
    void TearDown() override
    {
        destroy();
        EXPECT_EQ(port_usb_use_api(previous_), &fake_api);
        bus = nullptr;
        EXPECT_EQ(bus_.contexts, 0) << "libusb contexts left";
        EXPECT_EQ(bus_.lists, 0) << "device lists left";
        EXPECT_EQ(bus_.configs, 0) << "configuration descriptors left";
        EXPECT_EQ(bus_.handles, 0) << "device handles left open";
        EXPECT_EQ(bus_.claims, 0) << "interfaces left claimed";
    }

    void destroy()
    {
        if (port_ != nullptr) {
            EXPECT_EQ(kavo_io_port_destroy(port_), KAVO_IO_OK);
        }
        port_ = nullptr;
    }
    // Makes a port of `settings` (in place of the last one) and opens it.
    int32_t open(const std::string& settings)
    {
        destroy();
        EXPECT_EQ(kavo_io_port_creator(&port_, settings.c_str()), KAVO_IO_OK) << settings;
        return port_ != nullptr ? port_->open(port_) : KAVO_IO_E_INVALID_HANDLE;
    }
    int32_t write(const std::string& bytes, uint32_t* written = nullptr)
    {
        uint32_t count = 0;
        const int32_t r = port_->write(port_, reinterpret_cast<const uint8_t*>(bytes.data()), 0,
                                       static_cast<uint32_t>(bytes.size()), &count);
        if (written != nullptr) *written = count;
        return r;
    }
    // One read (poll = false) or poll_read (poll = true) of at most `capacity` bytes into *got.
    int32_t read(uint32_t capacity, std::string* got, bool poll = false)
    {
        std::vector<uint8_t> buffer(capacity + 1, 0xEE);
        uint32_t received = 0;
        const int32_t r = (poll ? port_->poll_read : port_->read)(port_, buffer.data(), 0, capacity, &received);
        EXPECT_LE(received, capacity);
        EXPECT_EQ(buffer[capacity], 0xEE) << "read past the capacity";
        got->assign(reinterpret_cast<const char*>(buffer.data()), std::min(received, capacity));
        return r;
    }

    FakeBus bus_;
    IoPort* port_ = nullptr;
    const PortUsbApi* previous_ = nullptr;
};

// ---- Opening -----------------------------------------------------------------------------------------

TEST_F(UsbPortTest, FirstPrinterClassDeviceOverItsBulkEndpoints)
{
    bus_.add({{0, 0, HID, {endpoint(0x81, LIBUSB_TRANSFER_TYPE_INTERRUPT)}}}, 0x046D, 0xC077);
    bus_.add({{0, 0, VENDOR, {endpoint(0x01), endpoint(0x81)}}}, 0x1234, 0x0001);
    FakeDevice* printer = bus_.add({{0, 0, HID, {}},
                                    {1,
                                     0,
                                     PRINTER,
                                     {endpoint(0x83, LIBUSB_TRANSFER_TYPE_INTERRUPT), endpoint(0x84), endpoint(0x82),
                                      endpoint(0x03, LIBUSB_TRANSFER_TYPE_INTERRUPT), endpoint(0x02), endpoint(0x05)}}},
                                   0x0483, 0x5720);
    ASSERT_EQ(open("usb:?timeout=250"), KAVO_IO_OK);
    EXPECT_EQ(printer->claimed, 1);
    EXPECT_EQ(bus_.handles, 1) << "only the printer stays open";
    EXPECT_EQ(port_->open(port_), KAVO_IO_E_ALREADY_OPEN);

    bus_.in.push_back({0, 1, "\x12"});
    EXPECT_EQ(write("\x10\x04\x01"), KAVO_IO_OK);
    std::string got;
    EXPECT_EQ(read(8, &got), KAVO_IO_OK);
    EXPECT_EQ(got, "\x12");
    EXPECT_EQ(bus_.received, "\x10\x04\x01");
    // The first bulk endpoint of each direction; interrupt endpoints are not for the print data.
    EXPECT_EQ(bus_.endpoints, (std::vector<uint8_t>{0x02, 0x84}));
    ASSERT_EQ(bus_.out_timeouts.size(), 1u);
    EXPECT_LE(bus_.out_timeouts[0], 250u);
    EXPECT_GE(bus_.out_timeouts[0], 200u);

    // Close gives everything back; the port opens again.
    EXPECT_EQ(port_->close(port_), KAVO_IO_OK);
    EXPECT_EQ(bus_.claims + bus_.handles + bus_.contexts, 0);
    EXPECT_EQ(port_->open(port_), KAVO_IO_OK);
    EXPECT_EQ(printer->claimed, 1);
}

TEST_F(UsbPortTest, DeviceIdsAndVendorClassFallback)
{
    struct Case {
        const char* settings;
        int32_t result;
        int device;  // the index of the device that is claimed
        int interface_number;
    };
    // 0: a vendor-class printer; 1: vendor and printer interfaces; 2: a printer interface without bulk OUT
    // beside a vendor one; 3: a printer whose bulk interface is its second setting.
    bus_.add({{0, 0, VENDOR, {endpoint(0x02), endpoint(0x81)}}}, 0x0FE6, 0x811E);
    bus_.add({{0, 0, VENDOR, {endpoint(0x01)}}, {1, 0, PRINTER, {endpoint(0x02)}}}, 0x0416, 0x5011);
    bus_.add({{0, 0, PRINTER, {endpoint(0x81)}}, {1, 0, VENDOR, {endpoint(0x03)}}}, 0x0519, 0x0001);
    bus_.add({{0, 0, PRINTER, {}}, {0, 1, PRINTER, {endpoint(0x01), endpoint(0x82)}}}, 0x04B8, 0x0E15);
    const Case cases[] = {
        {"usb://0fe6:811E", KAVO_IO_OK, 0, 0},  // by its ids a vendor-class device is taken
        {"usb://0416:5011", KAVO_IO_OK, 1, 1},  // the printer interface before the vendor one
        {"usb://0519:0001", KAVO_IO_OK, 2, 1},
        {"usb://04b8:0e15", KAVO_IO_OK, 3, 0},
        {"usb://0416:5012", KAVO_IO_E_USB_NOT_FOUND, -1, -1},
        {"usb://0417:5011", KAVO_IO_E_USB_NOT_FOUND, -1, -1},
        {"usb:", KAVO_IO_OK, 1, 1},  // without ids only a printer interface with bulk OUT will do
    };
    for (const Case& c : cases) {
        EXPECT_EQ(open(c.settings), c.result) << c.settings;
        for (size_t i = 0; i < bus_.devices.size(); ++i) {
            const int expected = static_cast<int>(i) == c.device ? c.interface_number : -1;
            EXPECT_EQ(bus_.devices[i]->claimed, expected) << c.settings << ", device " << i;
        }
        destroy();
    }
    // The alternate setting is selected after the claim.
    ASSERT_EQ(open("usb://04b8:0e15"), KAVO_IO_OK);
    EXPECT_EQ(bus_.devices[3]->alt_set, 1);
    EXPECT_EQ(write("x"), KAVO_IO_OK);
    EXPECT_EQ(bus_.endpoints, (std::vector<uint8_t>{0x01}));

    // With only the vendor-class printer and the printer interface without bulk OUT, "usb:" finds nothing.
    destroy();
    bus_.devices[1]->gone = true;
    bus_.devices[3]->gone = true;
    EXPECT_EQ(open("usb:"), KAVO_IO_E_USB_NOT_FOUND);
}

TEST_F(UsbPortTest, SerialNumberChoosesTheDevice)
{
    bus_.add({PLAIN_PRINTER}, 0x0416, 0x5011, "A1");
    bus_.add({PLAIN_PRINTER}, 0x0416, 0x5011);  // no serial number
    bus_.add({PLAIN_PRINTER}, 0x0416, 0x5011, "B2X");
    bus_.add({PLAIN_PRINTER}, 0x0416, 0x5011, "B2")->serial_result = LIBUSB_ERROR_PIPE;
    bus_.add({PLAIN_PRINTER}, 0x0416, 0x5011, "B2");
    bus_.add({PLAIN_PRINTER}, 0x0416, 0x5012, "C3");
    struct Case {
        const char* settings;
        int32_t result;
        int device;
    };
    const Case cases[] = {
        {"usb://0416:5011", KAVO_IO_OK, 0},
        {"usb://0416:5011?serial=A1", KAVO_IO_OK, 0},
        {"usb://0416:5011?serial=B2", KAVO_IO_OK, 4},  // neither "B2X" nor a serial that cannot be read
        {"usb:?serial=B2", KAVO_IO_OK, 4},
        {"usb:?serial=C3", KAVO_IO_OK, 5},
        {"usb://0416:5011?serial=C3", KAVO_IO_E_USB_NOT_FOUND, -1},
        {"usb://0416:5011?serial=a1", KAVO_IO_E_USB_NOT_FOUND, -1},
        {"usb:?serial=B", KAVO_IO_E_USB_NOT_FOUND, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(open(c.settings), c.result) << c.settings;
        for (size_t i = 0; i < bus_.devices.size(); ++i) {
            EXPECT_EQ(bus_.devices[i]->claimed, static_cast<int>(i) == c.device ? 0 : -1) << c.settings << i;
        }
        EXPECT_EQ(bus_.handles, c.result == KAVO_IO_OK ? 1 : 0) << "the devices looked at are closed again";
        destroy();
    }
}

TEST_F(UsbPortTest, DevicesThatCannotBeUsedAreSkippedOrReported)
{
    // Each case: a broken printer first, then (when `usable_after`) a good one with the same ids. A device
    // that cannot be described is skipped; one that cannot be opened or claimed gives libusb's code when no
    // other device will do.
    struct Case {
        const char* what;
        int FakeDevice::*field;
        int code;
        int32_t alone;
    };
    const Case cases[] = {
        {"device descriptor", &FakeDevice::descriptor_result, LIBUSB_ERROR_IO, KAVO_IO_E_USB_NOT_FOUND},
        {"open", &FakeDevice::open_result, LIBUSB_ERROR_ACCESS, KAVO_IO_E_LIBUSB_ACCESS},
        {"open", &FakeDevice::open_result, -50, KAVO_IO_E_LIBUSB_OTHER},
        {"claim", &FakeDevice::claim_result, LIBUSB_ERROR_BUSY, KAVO_IO_E_LIBUSB_BUSY},
        {"alternate setting", &FakeDevice::alt_result, LIBUSB_ERROR_PIPE, KAVO_IO_E_LIBUSB_PIPE},
    };
    for (const Case& c : cases) {
        for (bool usable_after : {false, true}) {
            bus_.devices.clear();
            FakeDevice* broken = bus_.add({{0, 0, PRINTER, {}}, {0, 1, PRINTER, {endpoint(0x01), endpoint(0x82)}}});
            broken->*c.field = c.code;
            if (usable_after) bus_.add({PLAIN_PRINTER});
            EXPECT_EQ(open("usb://0416:5011"), usable_after ? KAVO_IO_OK : c.alone) << c.what;
            EXPECT_EQ(broken->claimed, -1) << c.what;
            EXPECT_EQ(bus_.claims, usable_after ? 1 : 0) << c.what;
            EXPECT_EQ(bus_.handles, usable_after ? 1 : 0) << c.what;
            destroy();
        }
    }

    // An unconfigured device has no active configuration: its first one is used; without either it is no
    // printer.
    bus_.devices.clear();
    FakeDevice* unconfigured = bus_.add({PLAIN_PRINTER});
    unconfigured->active_config_result = LIBUSB_ERROR_NOT_FOUND;
    EXPECT_EQ(open("usb:"), KAVO_IO_OK);
    destroy();
    unconfigured->config0_result = LIBUSB_ERROR_IO;
    EXPECT_EQ(open("usb:"), KAVO_IO_E_USB_NOT_FOUND);

    // libusb itself fails.
    bus_.list_result = LIBUSB_ERROR_NO_MEM;
    EXPECT_EQ(open("usb:"), KAVO_IO_E_LIBUSB_NO_MEMORY);
    bus_.init_result = LIBUSB_ERROR_OTHER;
    EXPECT_EQ(open("usb:"), KAVO_IO_E_LIBUSB_OTHER);
    EXPECT_EQ(port_->close(port_), KAVO_IO_E_NOT_OPEN);
}

TEST_F(UsbPortTest, OutOfMemoryOnOpen)
{
    bus_.add({PLAIN_PRINTER});
    ASSERT_EQ(kavo_io_port_creator(&port_, "usb:"), KAVO_IO_OK);
    alloc_fail_after(1);
    EXPECT_EQ(port_->open(port_), KAVO_IO_E_NO_MEMORY);
    alloc_fail_after(0);
    EXPECT_EQ(bus_.contexts, 0);
    EXPECT_EQ(port_->open(port_), KAVO_IO_OK);
}

// A port keeps the table it was opened with, so that it is closed by the libusb that opened it.
TEST_F(UsbPortTest, PortKeepsTheTableItWasOpenedWith)
{
    bus_.add({PLAIN_PRINTER});
    ASSERT_EQ(open("usb:"), KAVO_IO_OK);
    EXPECT_EQ(port_usb_use_api(nullptr), &fake_api);
    EXPECT_EQ(write("kept"), KAVO_IO_OK);
    EXPECT_EQ(bus_.received, "kept");
    EXPECT_EQ(port_->close(port_), KAVO_IO_OK);
    EXPECT_EQ(bus_.handles + bus_.contexts, 0);
    EXPECT_EQ(port_usb_use_api(&fake_api), &port_usb_libusb);
}

// ---- Writing -------------------------------------------------------------------------------------------

TEST_F(UsbPortTest, WriteGoesOnAfterPartialTransfers)
{
    bus_.add({PLAIN_PRINTER});
    ASSERT_EQ(open("usb:?timeout=100"), KAVO_IO_OK);
    // A transfer that times out after moving some bytes, and one that completes short: the rest follows.
    bus_.out = {{LIBUSB_ERROR_TIMEOUT, 3, ""}, {0, 2, ""}};
    uint32_t written = 0;
    EXPECT_EQ(write("ABCDEFGHIJ", &written), KAVO_IO_OK);
    EXPECT_EQ(written, 10u);
    EXPECT_EQ(bus_.received, "ABCDEFGHIJ");
    EXPECT_EQ(bus_.out_timeouts.size(), 3u);

    // A large job goes in pieces of 64 KiB, each from where the last one ended.
    std::string job(150000, '\0');
    for (size_t i = 0; i < job.size(); ++i) job[i] = static_cast<char>(i * 31 + i / 7);
    bus_.received.clear();
    bus_.out_timeouts.clear();
    bus_.out = {{LIBUSB_ERROR_TIMEOUT, 1000, ""}};
    EXPECT_EQ(write(job, &written), KAVO_IO_OK);
    EXPECT_EQ(written, job.size());
    EXPECT_TRUE(bus_.received == job) << "the job arrived changed";
    EXPECT_EQ(bus_.out_timeouts.size(), 4u);  // 1000, 65536, 65536 and the 17928 left
}

TEST_F(UsbPortTest, WriteTimesOutWithoutProgress)
{
    bus_.add({PLAIN_PRINTER});
    struct Case {
        const char* what;
        std::deque<Transfer> script;
        Transfer otherwise;
        uint32_t written;
    };
    const Case cases[] = {
        {"a device that takes nothing", {}, {LIBUSB_ERROR_TIMEOUT, 0, ""}, 0},
        {"a device that stops taking", {{0, 4, ""}}, {LIBUSB_ERROR_TIMEOUT, 0, ""}, 4},
        {"progress that stops within a time-out", {{LIBUSB_ERROR_TIMEOUT, 2, ""}}, {LIBUSB_ERROR_TIMEOUT, 0, ""}, 2},
        // Transfers that complete at once but move nothing must not hold the write for ever.
        {"empty completions", {}, {0, 0, ""}, 0},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(open("usb:?timeout=120"), KAVO_IO_OK);
        bus_.out = c.script;
        bus_.out_default = c.otherwise;
        bus_.out_timeouts.clear();
        uint32_t written = 99;
        EXPECT_EQ(write("0123456789", &written), KAVO_IO_E_WRITE_TIMEOUT) << c.what;
        EXPECT_EQ(written, c.written) << c.what;
        // Every transfer is given the time left of the setting's time-out, never more.
        ASSERT_FALSE(bus_.out_timeouts.empty()) << c.what;
        EXPECT_GE(bus_.out_timeouts.front(), 100u) << c.what;
        for (unsigned t : bus_.out_timeouts) EXPECT_LE(t, 120u) << c.what;
    }
}

// ---- Reading -------------------------------------------------------------------------------------------

TEST_F(UsbPortTest, ReadTimesOutAndPollReturnsAtOnce)
{
    bus_.add({PLAIN_PRINTER});
    ASSERT_EQ(open("usb:?timeout=150"), KAVO_IO_OK);
    std::string got = "x";
    EXPECT_EQ(read(8, &got), KAVO_IO_E_READ_TIMEOUT);
    EXPECT_EQ(got, "");
    ASSERT_FALSE(bus_.in_timeouts.empty());
    EXPECT_GE(bus_.in_timeouts.front(), 130u);
    for (unsigned t : bus_.in_timeouts) EXPECT_LE(t, 150u);

    bus_.in_timeouts.clear();
    EXPECT_EQ(read(8, &got, true), KAVO_IO_OK);
    EXPECT_EQ(got, "");
    EXPECT_EQ(bus_.in_timeouts, (std::vector<unsigned>{1}));  // a poll waits the least libusb can

    // An empty packet is no reply; the bytes after it are.
    bus_.in = {{0, 0, ""}, {0, 0, "\x12"}};
    EXPECT_EQ(read(8, &got), KAVO_IO_OK);
    EXPECT_EQ(got, "\x12");
    bus_.in = {{0, 0, ""}};
    EXPECT_EQ(read(8, &got, true), KAVO_IO_OK);
    EXPECT_EQ(got, "");
}

TEST_F(UsbPortTest, BytesBeyondTheBufferAreKeptForTheNextReads)
{
    bus_.add({PLAIN_PRINTER});
    ASSERT_EQ(open("usb:?timeout=100"), KAVO_IO_OK);
    bus_.in = {{0, 0, "0123456789"}, {0, 0, "AB"}};
    std::string got;
    EXPECT_EQ(read(4, &got), KAVO_IO_OK);
    EXPECT_EQ(got, "0123");
    EXPECT_EQ(write("between"), KAVO_IO_OK);  // a write in between keeps them
    EXPECT_EQ(read(4, &got), KAVO_IO_OK);
    EXPECT_EQ(got, "4567");
    EXPECT_EQ(read(8, &got, true), KAVO_IO_OK);
    EXPECT_EQ(got, "89");
    EXPECT_EQ(bus_.in_timeouts.size(), 1u) << "kept bytes are handed out without a transfer";
    EXPECT_EQ(read(8, &got), KAVO_IO_OK);
    EXPECT_EQ(got, "AB");

    // Bytes kept when the port closes belong to no later request.
    bus_.in = {{0, 0, "stale"}};
    EXPECT_EQ(read(1, &got), KAVO_IO_OK);
    EXPECT_EQ(port_->close(port_), KAVO_IO_OK);
    ASSERT_EQ(port_->open(port_), KAVO_IO_OK);
    EXPECT_EQ(read(8, &got, true), KAVO_IO_OK);
    EXPECT_EQ(got, "");
}

TEST_F(UsbPortTest, DeviceWithoutBulkInCannotBeRead)
{
    bus_.add({{0, 0, PRINTER, {endpoint(0x01), endpoint(0x82, LIBUSB_TRANSFER_TYPE_INTERRUPT)}}});
    ASSERT_EQ(open("usb:"), KAVO_IO_OK);
    EXPECT_EQ(write("out only"), KAVO_IO_OK);
    std::string got;
    EXPECT_EQ(read(8, &got), KAVO_IO_E_READ_FAILED);
    EXPECT_EQ(read(8, &got, true), KAVO_IO_E_READ_FAILED);
    EXPECT_TRUE(bus_.in_timeouts.empty());
}

// ---- Failures ------------------------------------------------------------------------------------------

TEST_F(UsbPortTest, LibusbErrorsGiveTheirCodes)
{
    bus_.add({PLAIN_PRINTER});
    struct Case {
        int libusb;
        int32_t on_write;
        int32_t on_read;
    };
    const Case cases[] = {
        {LIBUSB_ERROR_IO, KAVO_IO_E_LIBUSB_IO, KAVO_IO_E_LIBUSB_IO},
        {LIBUSB_ERROR_INVALID_PARAM, KAVO_IO_E_LIBUSB_INVALID_PARAM, KAVO_IO_E_LIBUSB_INVALID_PARAM},
        {LIBUSB_ERROR_ACCESS, KAVO_IO_E_LIBUSB_ACCESS, KAVO_IO_E_LIBUSB_ACCESS},
        {LIBUSB_ERROR_NO_DEVICE, KAVO_IO_E_LIBUSB_NO_DEVICE, KAVO_IO_E_LIBUSB_NO_DEVICE},
        {LIBUSB_ERROR_NOT_FOUND, KAVO_IO_E_LIBUSB_NOT_FOUND, KAVO_IO_E_LIBUSB_NOT_FOUND},
        {LIBUSB_ERROR_BUSY, KAVO_IO_E_LIBUSB_BUSY, KAVO_IO_E_LIBUSB_BUSY},
        {LIBUSB_ERROR_TIMEOUT, KAVO_IO_E_WRITE_TIMEOUT, KAVO_IO_E_READ_TIMEOUT},  // the port's own time-outs
        {LIBUSB_ERROR_OVERFLOW, KAVO_IO_E_LIBUSB_OVERFLOW, KAVO_IO_E_LIBUSB_OVERFLOW},
        {LIBUSB_ERROR_PIPE, KAVO_IO_E_LIBUSB_PIPE, KAVO_IO_E_LIBUSB_PIPE},
        {LIBUSB_ERROR_INTERRUPTED, KAVO_IO_E_LIBUSB_INTERRUPTED, KAVO_IO_E_LIBUSB_INTERRUPTED},
        {LIBUSB_ERROR_NO_MEM, KAVO_IO_E_LIBUSB_NO_MEMORY, KAVO_IO_E_LIBUSB_NO_MEMORY},
        {LIBUSB_ERROR_NOT_SUPPORTED, KAVO_IO_E_LIBUSB_NOT_SUPPORTED, KAVO_IO_E_LIBUSB_NOT_SUPPORTED},
        {LIBUSB_ERROR_OTHER, KAVO_IO_E_LIBUSB_OTHER, KAVO_IO_E_LIBUSB_OTHER},
        {-13, KAVO_IO_E_LIBUSB_OTHER, KAVO_IO_E_LIBUSB_OTHER},  // a code newer than this library
    };
    ASSERT_EQ(open("usb:?timeout=50"), KAVO_IO_OK);
    for (const Case& c : cases) {
        bus_.out = {{c.libusb, 0, ""}};
        bus_.out_default = {LIBUSB_ERROR_TIMEOUT, 0, ""};
        EXPECT_EQ(write("job"), c.on_write) << c.libusb;
        bus_.out = {{0, 2, ""}, {c.libusb, 1, ""}};  // after progress: the code, and the count that went out
        uint32_t written = 0;
        EXPECT_EQ(write("job!", &written), c.on_write) << c.libusb;
        EXPECT_EQ(written, 3u) << c.libusb;
        bus_.in = {{c.libusb, 0, ""}};
        bus_.in_default = {LIBUSB_ERROR_TIMEOUT, 0, ""};
        std::string got;
        EXPECT_EQ(read(8, &got), c.on_read) << c.libusb;
        bus_.in = {{c.libusb, 0, ""}};
        EXPECT_EQ(read(8, &got, true), c.libusb == LIBUSB_ERROR_TIMEOUT ? KAVO_IO_OK : c.on_read) << c.libusb;
    }
    EXPECT_EQ(port_->close(port_), KAVO_IO_OK);
}

TEST_F(UsbPortTest, DeviceThatDisappears)
{
    FakeDevice* printer = bus_.add({PLAIN_PRINTER});
    ASSERT_EQ(open("usb://0416:5011?timeout=100"), KAVO_IO_OK);
    bus_.in = {{0, 0, "ok"}};
    std::string got;
    EXPECT_EQ(read(1, &got), KAVO_IO_OK);  // one byte of it kept
    printer->gone = true;
    uint32_t written = 99;
    EXPECT_EQ(write("lost", &written), KAVO_IO_E_LIBUSB_NO_DEVICE);
    EXPECT_EQ(written, 0u);
    EXPECT_EQ(read(8, &got), KAVO_IO_OK);  // what had come before is still handed out
    EXPECT_EQ(got, "k");
    EXPECT_EQ(read(8, &got), KAVO_IO_E_LIBUSB_NO_DEVICE);
    EXPECT_EQ(read(8, &got, true), KAVO_IO_E_LIBUSB_NO_DEVICE);
    // Closing releases everything although the device cannot answer; it cannot be opened again.
    EXPECT_EQ(port_->close(port_), KAVO_IO_OK);
    EXPECT_EQ(bus_.claims + bus_.handles + bus_.contexts, 0);
    EXPECT_EQ(port_->open(port_), KAVO_IO_E_USB_NOT_FOUND);
    // Plugged in again.
    printer->gone = false;
    EXPECT_EQ(port_->open(port_), KAVO_IO_OK);
    EXPECT_EQ(write("back"), KAVO_IO_OK);
    EXPECT_EQ(bus_.received, "back");
}

}  // namespace
