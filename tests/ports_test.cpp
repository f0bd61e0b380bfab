// The port library: the settings strings, and every transport end to end through the test printer.
#include <gtest/gtest.h>
#include <sys/stat.h>
#if defined(_WIN32)
#include <winsock2.h>
// After Winsock, which must come before windows.h.
#include <windows.h>
#else
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>
#endif

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "kavo_io.h"
#include "kavo_printer.h"
#include "platform/alloc.h"
#include "ports/port.h"
#include "ports/settings.h"
#include "printer_double/printer_double.h"
#include "temp_dir.h"
#if defined(_WIN32)
#include "ports/win32/socket.h"
#endif

using namespace std::string_literals;

namespace {

// ---- Helpers -------------------------------------------------------------------------------------

struct PortDeleter {
    void operator()(IoPort* port) const { EXPECT_EQ(kavo_io_port_destroy(port), KAVO_IO_OK); }
};
using PortPtr = std::unique_ptr<IoPort, PortDeleter>;

PortPtr make_port(const std::string& settings)
{
    IoPort* port = nullptr;
    const int32_t r = kavo_io_port_creator(&port, settings.c_str());
    EXPECT_EQ(r, KAVO_IO_OK) << settings;
    return PortPtr(r == KAVO_IO_OK ? port : nullptr);
}

std::string socket_settings(uint16_t port, const std::string& options = "")
{
    return "socket://127.0.0.1:" + std::to_string(port) + options;
}

int32_t write_bytes(IoPort* port, const std::string& bytes, uint32_t* written = nullptr)
{
    uint32_t count = 0;
    const int32_t r = port->write(port, reinterpret_cast<const uint8_t*>(bytes.data()), 0,
                                  static_cast<uint32_t>(bytes.size()), &count);
    if (written != nullptr) *written = count;
    return r;
}

// One read (or poll_read) of at most `capacity` bytes; the bytes read go to *out.
int32_t read_bytes(IoPort* port, kavo_io_read_fn fn, uint32_t capacity, std::string* out)
{
    std::vector<uint8_t> buffer(capacity + 1, 0xEE);
    uint32_t received = 12345;
    const int32_t r = fn(port, buffer.data(), 0, capacity, &received);
    EXPECT_LE(received, capacity);
    EXPECT_EQ(buffer[capacity], 0xEE) << "read past the capacity";
    out->assign(reinterpret_cast<const char*>(buffer.data()), received <= capacity ? received : 0);
    return r;
}

// poll_read until `n` bytes have come or a generous limit passes.
std::string poll_until(IoPort* port, size_t n)
{
    std::string all;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (all.size() < n && std::chrono::steady_clock::now() < limit) {
        std::string part;
        EXPECT_EQ(read_bytes(port, port->poll_read, 64, &part), KAVO_IO_OK);
        all += part;
        if (part.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return all;
}

int64_t elapsed_ms(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - since).count();
}

// A wait that the port's timeout=MS should have ended: at least MS, and far below the default time-out of
// 3000 ms, so that a port that ignores the setting fails.
void expect_ended_by_the_setting(std::chrono::steady_clock::time_point since, int64_t setting_ms)
{
    const int64_t took = elapsed_ms(since);
    EXPECT_GE(took, setting_ms - 20) << "ended before the time-out of " << setting_ms << " ms";
    EXPECT_LT(took, 2000) << "not ended by the time-out of " << setting_ms << " ms";
}

// A loopback port on which nothing listens (bound, then released).
uint16_t unused_port()
{
#if defined(_WIN32)
    WSADATA winsock;
    if (WSAStartup(MAKEWORD(2, 2), &winsock) != 0) return 0;
    const SOCKET fd = socket(AF_INET, SOCK_STREAM, 0);
    using socklen_t = int;
#else
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
#endif
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    uint16_t port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
        port = ntohs(address.sin_port);
    }
#if defined(_WIN32)
    closesocket(fd);
    WSACleanup();
#else
    close(fd);
#endif
    return port;
}

std::string file_text(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class TempDir {
  public:
    TempDir() : path_(temp_dir_make("kavo_ports")) {}
    ~TempDir() { temp_dir_remove(path_); }
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

// ---- Settings strings ----------------------------------------------------------------------------

PortSettings parse_ok(const std::string& text)
{
    PortSettings s;
    std::memset(&s, 0x5A, sizeof s);
    EXPECT_EQ(port_settings_parse(text.c_str(), &s), KAVO_IO_OK) << text;
    return s;
}

TEST(PortSettingsTest, SocketForms)
{
    struct Case {
        const char* text;
        const char* host;
        uint16_t port;
        uint32_t timeout;
    };
    const Case cases[] = {
        {"socket://127.0.0.1", "127.0.0.1", 9100, 3000},
        {"tcp://printer.local:9101", "printer.local", 9101, 3000},
        {"SOCKET://host-1_a:1?timeout=250", "host-1_a", 1, 250},
        {"Tcp://h:65535?timeout=3600000", "h", 65535, 3600000},
        {"socket://[::1]:9200", "::1", 9200, 3000},
        {"socket://[fe80::1:2]", "fe80::1:2", 9100, 3000},
        {"socket://h:09100", "h", 9100, 3000},
    };
    for (const Case& c : cases) {
        const PortSettings s = parse_ok(c.text);
        EXPECT_EQ(s.kind, PORT_KIND_SOCKET) << c.text;
        EXPECT_STREQ(s.host, c.host) << c.text;
        EXPECT_EQ(s.tcp_port, c.port) << c.text;
        EXPECT_EQ(s.timeout_ms, c.timeout) << c.text;
    }
}

TEST(PortSettingsTest, SerialForms)
{
    struct Case {
        const char* text;
        const char* path;
        uint32_t baud;
        uint8_t bits;
        PortParity parity;
        uint8_t stop;
        PortFlow flow;
        uint32_t timeout;
    };
    const Case cases[] = {
        {"serial:/dev/ttyS0", "/dev/ttyS0", 9600, 8, PORT_PARITY_NONE, 1, PORT_FLOW_NONE, 3000},
        {"serial:/dev/ttyUSB0?baud=115200+bits=7+parity=even+stop=2+flow=rtscts", "/dev/ttyUSB0", 115200, 7,
         PORT_PARITY_EVEN, 2, PORT_FLOW_RTSCTS, 3000},
        {"serial:/dev/ttyS1?flow=xonxoff&parity=odd&baud=50&timeout=10", "/dev/ttyS1", 50, 8, PORT_PARITY_ODD, 1,
         PORT_FLOW_XONXOFF, 10},
        {"serial:/dev/x?bits=8+parity=none+stop=1+flow=none", "/dev/x", 9600, 8, PORT_PARITY_NONE, 1, PORT_FLOW_NONE,
         3000},
        {"Serial:///dev/ttyS2", "/dev/ttyS2", 9600, 8, PORT_PARITY_NONE, 1, PORT_FLOW_NONE, 3000},
        {"serial:COM3", "COM3", 9600, 8, PORT_PARITY_NONE, 1, PORT_FLOW_NONE, 3000},
        {"serial:/dev/a+b&c?baud=4000000", "/dev/a+b&c", 4000000, 8, PORT_PARITY_NONE, 1, PORT_FLOW_NONE, 3000},
        {"serial:/dev/my%20port%3f%2B%26%25", "/dev/my port?+&%", 9600, 8, PORT_PARITY_NONE, 1, PORT_FLOW_NONE, 3000},
    };
    for (const Case& c : cases) {
        const PortSettings s = parse_ok(c.text);
        EXPECT_EQ(s.kind, PORT_KIND_SERIAL) << c.text;
        EXPECT_STREQ(s.path, c.path) << c.text;
        EXPECT_EQ(s.baud, c.baud) << c.text;
        EXPECT_EQ(s.data_bits, c.bits) << c.text;
        EXPECT_EQ(s.parity, c.parity) << c.text;
        EXPECT_EQ(s.stop_bits, c.stop) << c.text;
        EXPECT_EQ(s.flow, c.flow) << c.text;
        EXPECT_EQ(s.timeout_ms, c.timeout) << c.text;
    }
}

TEST(PortSettingsTest, UsbAndFileForms)
{
    struct UsbCase {
        const char* text;
        bool has_ids;
        uint16_t vendor;
        uint16_t product;
        const char* serial;
        uint32_t timeout;
    };
    const UsbCase usb_cases[] = {
        {"usb:", false, 0, 0, "", 3000},
        {"usb://0416:5011", true, 0x0416, 0x5011, "", 3000},
        {"USB://04b8:0E15?serial=J5QF%2B01&timeout=100", true, 0x04B8, 0x0E15, "J5QF+01", 100},
        {"usb:?serial=ABC+timeout=7", false, 0, 0, "ABC", 7},
        {"usb://ffff:0000", true, 0xFFFF, 0x0000, "", 3000},
    };
    for (const UsbCase& c : usb_cases) {
        const PortSettings s = parse_ok(c.text);
        EXPECT_EQ(s.kind, PORT_KIND_USB) << c.text;
        EXPECT_EQ(s.usb_has_ids, c.has_ids) << c.text;
        if (c.has_ids) {
            EXPECT_EQ(s.usb_vendor, c.vendor) << c.text;
            EXPECT_EQ(s.usb_product, c.product) << c.text;
        }
        EXPECT_STREQ(s.usb_serial, c.serial) << c.text;
        EXPECT_EQ(s.timeout_ms, c.timeout) << c.text;
    }

    struct FileCase {
        const char* text;
        const char* path;
        uint32_t timeout;
    };
    const FileCase file_cases[] = {
        {"file:/dev/usb/lp0", "/dev/usb/lp0", 3000},
        {"FILE:///tmp/out.prn", "/tmp/out.prn", 3000},
        {"file:relative/name?timeout=1", "relative/name", 1},
        {"file:/tmp/%C3%A9t%C3%A9", "/tmp/\xC3\xA9t\xC3\xA9", 3000},
        {"file:/tmp/\xC3\xA9", "/tmp/\xC3\xA9", 3000},
    };
    for (const FileCase& c : file_cases) {
        const PortSettings s = parse_ok(c.text);
        EXPECT_EQ(s.kind, PORT_KIND_FILE) << c.text;
        EXPECT_STREQ(s.path, c.path) << c.text;
        EXPECT_EQ(s.timeout_ms, c.timeout) << c.text;
    }
}

struct Refused {
    std::string text;
    int32_t code;
};

// Every refusal, checked through the parser and through the public creator, which must leave *out alone.
void expect_refused(const Refused& c)
{
    PortSettings s;
    std::memset(&s, 0x5A, sizeof s);
    PortSettings before = s;
    EXPECT_EQ(port_settings_parse(c.text.c_str(), &s), c.code) << c.text;
    EXPECT_EQ(std::memcmp(&s, &before, sizeof s), 0) << "settings changed on refusal: " << c.text;
    IoPort* sentinel = reinterpret_cast<IoPort*>(0x1234);
    IoPort* out = sentinel;
    EXPECT_EQ(kavo_io_port_creator(&out, c.text.c_str()), c.code) << c.text;
    EXPECT_EQ(out, sentinel) << c.text;
}

TEST(PortSettingsTest, RefusedStrings)
{
    const int32_t bad = KAVO_IO_E_INVALID_SETTING;
    const Refused cases[] = {
        // scheme
        {"", bad},
        {"socket", bad},
        {"lpt:/dev/lp0", bad},
        {"http://h", bad},
        {":/dev/x", bad},
        {"sockets://h", bad},
        // socket
        {"socket://", bad},
        {"socket:h", bad},
        {"socket:/h", bad},
        {"socket://h:", bad},
        {"socket://h:0", bad},
        {"socket://h:65536", bad},
        {"socket://h:99999999999", bad},
        {"socket://h:12a", bad},
        {"socket://h:-1", bad},
        {"socket://h/path", bad},
        {"socket://h:9100/", bad},
        {"socket://ho st", bad},
        {"socket://h@x", bad},
        {"socket://[::1", bad},
        {"socket://[::1]x", bad},
        {"socket://[]", bad},
        {"socket://[zz]", bad},
        {"socket://h:1:2", bad},
        // options
        {"socket://h?", bad},
        {"socket://h?timeout", bad},
        {"socket://h?timeout=", bad},
        {"socket://h?timeout=0", bad},
        {"socket://h?timeout=3600001", bad},
        {"socket://h?timeout=1x", bad},
        {"socket://h?timeout=+5", bad},
        {"socket://h?timeout=5+timeout=6", bad},
        {"socket://h?timeout=5+", bad},
        {"socket://h?+timeout=5", bad},
        {"socket://h?timeout=5&&baud=1", bad},
        {"socket://h?Timeout=5", bad},
        {"socket://h?colour=red", bad},
        {"socket://h?baud=9600", bad},
        {"socket://h?=5", bad},
        {"socket://h?timeout=5?timeout=6", bad},
        // serial
        {"serial:", bad},
        {"serial:?baud=9600", bad},
        {"serial://host/dev/x", bad},
        {"serial:/dev/x?baud=9601", KAVO_IO_E_BAUDRATE},
        {"serial:/dev/x?baud=0", KAVO_IO_E_BAUDRATE},
        {"serial:/dev/x?baud=", KAVO_IO_E_BAUDRATE},
        {"serial:/dev/x?baud=fast", KAVO_IO_E_BAUDRATE},
        {"serial:/dev/x?baud=4294967296", KAVO_IO_E_BAUDRATE},
        {"serial:/dev/x?baud=-9600", KAVO_IO_E_BAUDRATE},
        {"serial:/dev/x?flow=dtrdsr", KAVO_IO_E_HANDSHAKE},
        {"serial:/dev/x?flow=", KAVO_IO_E_HANDSHAKE},
        {"serial:/dev/x?flow=RTSCTS", KAVO_IO_E_HANDSHAKE},
        {"serial:/dev/x?bits=9", bad},
        {"serial:/dev/x?bits=5", bad},
        {"serial:/dev/x?bits=", bad},
        {"serial:/dev/x?parity=mark", bad},
        {"serial:/dev/x?stop=1.5", bad},
        {"serial:/dev/x?stop=0", bad},
        {"serial:/dev/x?serial=1", bad},
        {"serial:/dev/x?baud=9600+baud=9600", bad},
        // escapes and raw bytes
        {"file:/tmp/a%2", bad},
        {"file:/tmp/a%", bad},
        {"file:/tmp/a%zz", bad},
        {"file:/tmp/a%00b", bad},
        {"file:", bad},
        {"file:%", bad},
        {"file:/tmp/a b", bad},
        {"file:/tmp/a\tb", bad},
        {"file:/tmp/a\x7f", bad},
        {"file:/tmp/a\nb", bad},
        {"file://host/tmp/a", bad},
        {"file:/tmp/a?baud=9600", bad},
        {"file:/tmp/a?serial=1", bad},
        // usb
        {"usb://", KAVO_IO_E_USB_PATH},
        {"usb://416:5011", KAVO_IO_E_USB_PATH},
        {"usb://0416-5011", KAVO_IO_E_USB_PATH},
        {"usb://0416:50111", KAVO_IO_E_USB_PATH},
        {"usb://04g6:5011", KAVO_IO_E_USB_PATH},
        {"usb:0416:5011", KAVO_IO_E_USB_PATH},
        {"usb://0416:5011/", KAVO_IO_E_USB_PATH},
        {"usb:/0416:5011", KAVO_IO_E_USB_PATH},
        {"usb://0416:5011?serial=", bad},
        {"usb://0416:5011?serial=a%00", bad},
        {"usb:?baud=9600", bad},
        {"usb://0416:5011?", bad},
    };
    for (const Refused& c : cases) expect_refused(c);
}

TEST(PortSettingsTest, LengthLimits)
{
    const std::string host253(253, 'h');
    const std::string path4095 = "/" + std::string(4094, 'p');
    const std::string serial126(126, 's');
    EXPECT_STREQ(parse_ok("socket://" + host253).host, host253.c_str());
    EXPECT_STREQ(parse_ok("file:" + path4095).path, path4095.c_str());
    EXPECT_STREQ(parse_ok("usb://0416:5011?serial=" + serial126).usb_serial, serial126.c_str());
    // An escape counts as the one byte it stands for.
    EXPECT_STREQ(parse_ok("file:%2F" + std::string(4094, 'p')).path, path4095.c_str());

    const Refused cases[] = {
        {"socket://" + host253 + "h", KAVO_IO_E_NAME_TOO_LONG},
        {"socket://[" + std::string(254, 'a') + "]", KAVO_IO_E_NAME_TOO_LONG},
        {"file:" + path4095 + "p", KAVO_IO_E_NAME_TOO_LONG},
        {"serial:" + path4095 + "p?baud=9600", KAVO_IO_E_NAME_TOO_LONG},
        {"usb://0416:5011?serial=" + serial126 + "s", KAVO_IO_E_NAME_TOO_LONG},
        {"file:/" + std::string(8200, 'p'), KAVO_IO_E_NAME_TOO_LONG},
    };
    for (const Refused& c : cases) expect_refused(c);
}

TEST(PortSettingsTest, BaudRatesOfTheLine)
{
    const uint32_t accepted[] = {50, 300, 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200, 230400};
    for (uint32_t rate : accepted) {
        EXPECT_EQ(parse_ok("serial:/dev/x?baud=" + std::to_string(rate)).baud, rate);
    }
    const uint32_t refused[] = {1, 49, 51, 9601, 14400, 28800, 56000, 128000, 256000, 4000001};
    for (uint32_t rate : refused) {
        expect_refused({"serial:/dev/x?baud=" + std::to_string(rate), KAVO_IO_E_BAUDRATE});
    }
}

// ---- Result codes --------------------------------------------------------------------------------

// The printer library passes the port library's codes through unchanged, so each must be the printer
// library's code of the same meaning.
TEST(PortCodesTest, EachEqualsThePrinterLibrarysCode)
{
    struct Pair {
        int32_t io;
        int32_t printer;
        const char* name;
    };
// clang-format off
#define PORT_CODE_PAIR(io, printer) {io, printer, #io}
    // clang-format on
    const Pair pairs[] = {
        PORT_CODE_PAIR(KAVO_IO_OK, KAVO_OK),
        PORT_CODE_PAIR(KAVO_IO_E_PARAM, KAVO_E_PARAM),
        PORT_CODE_PAIR(KAVO_IO_E_NO_MEMORY, KAVO_E_NO_MEMORY),
        PORT_CODE_PAIR(KAVO_IO_E_INVALID_SETTING, KAVO_E_IO_INVALID_SETTING),
        PORT_CODE_PAIR(KAVO_IO_E_NAME_TOO_LONG, KAVO_E_IO_NAME_TOO_LONG),
        PORT_CODE_PAIR(KAVO_IO_E_INVALID_HANDLE, KAVO_E_IO_INVALID_HANDLE),
        PORT_CODE_PAIR(KAVO_IO_E_NOT_OPEN, KAVO_E_IO_NOT_OPEN),
        PORT_CODE_PAIR(KAVO_IO_E_ALREADY_OPEN, KAVO_E_IO_ALREADY_OPEN),
        PORT_CODE_PAIR(KAVO_IO_E_OPEN_FAILED, KAVO_E_IO_OPEN_FAILED),
        PORT_CODE_PAIR(KAVO_IO_E_GET_ATTRIBUTES, KAVO_E_IO_GET_ATTRIBUTES),
        PORT_CODE_PAIR(KAVO_IO_E_SET_ATTRIBUTES, KAVO_E_IO_SET_ATTRIBUTES),
        PORT_CODE_PAIR(KAVO_IO_E_WRITE_FAILED, KAVO_E_IO_WRITE_FAILED),
        PORT_CODE_PAIR(KAVO_IO_E_WRITE_TIMEOUT, KAVO_E_IO_WRITE_TIMEOUT),
        PORT_CODE_PAIR(KAVO_IO_E_READ_FAILED, KAVO_E_IO_READ_FAILED),
        PORT_CODE_PAIR(KAVO_IO_E_READ_TIMEOUT, KAVO_E_IO_READ_TIMEOUT),
        PORT_CODE_PAIR(KAVO_IO_E_BAUDRATE, KAVO_E_IO_BAUDRATE),
        PORT_CODE_PAIR(KAVO_IO_E_NETWORK_CONNECT, KAVO_E_IO_NETWORK_CONNECT),
        PORT_CODE_PAIR(KAVO_IO_E_HANDSHAKE, KAVO_E_IO_HANDSHAKE),
        PORT_CODE_PAIR(KAVO_IO_E_USB_PATH, KAVO_E_IO_USB_PATH),
        PORT_CODE_PAIR(KAVO_IO_E_USB_NOT_FOUND, KAVO_E_IO_USB_NOT_FOUND),
        PORT_CODE_PAIR(KAVO_IO_E_LIBUSB_BASE, KAVO_E_USB_SUCCESS),
        PORT_CODE_PAIR(KAVO_IO_E_LIBUSB_IO, KAVO_E_USB_IO),
        PORT_CODE_PAIR(KAVO_IO_E_LIBUSB_INVALID_PARAM, KAVO_E_USB_INVALID_PARAM),
        PORT_CODE_PAIR(KAVO_IO_E_LIBUSB_ACCESS, KAVO_E_USB_ACCESS),
        PORT_CODE_PAIR(KAVO_IO_E_LIBUSB_NO_DEVICE, KAVO_E_USB_NO_DEVICE),
        PORT_CODE_PAIR(KAVO_IO_E_LIBUSB_NOT_FOUND, KAVO_E_USB_NOT_FOUND),
        PORT_CODE_PAIR(KAVO_IO_E_LIBUSB_BUSY, KAVO_E_USB_BUSY),
        PORT_CODE_PAIR(KAVO_IO_E_LIBUSB_TIMEOUT, KAVO_E_USB_TIMEOUT),
        PORT_CODE_PAIR(KAVO_IO_E_LIBUSB_OVERFLOW, KAVO_E_USB_OVERFLOW),
        PORT_CODE_PAIR(KAVO_IO_E_LIBUSB_PIPE, KAVO_E_USB_PIPE),
        PORT_CODE_PAIR(KAVO_IO_E_LIBUSB_INTERRUPTED, KAVO_E_USB_INTERRUPTED),
        PORT_CODE_PAIR(KAVO_IO_E_LIBUSB_NO_MEMORY, KAVO_E_USB_NO_MEMORY),
        PORT_CODE_PAIR(KAVO_IO_E_LIBUSB_NOT_SUPPORTED, KAVO_E_USB_NOT_SUPPORTED),
        PORT_CODE_PAIR(KAVO_IO_E_LIBUSB_OTHER, KAVO_E_USB_OTHER),
    };
#undef PORT_CODE_PAIR
    for (const Pair& p : pairs) EXPECT_EQ(p.io, p.printer) << p.name;
}

// ---- The record and its checks -------------------------------------------------------------------

TEST(PortRecordTest, EntryPointArguments)
{
    EXPECT_EQ(kavo_io_port_creator(nullptr, "socket://127.0.0.1"), KAVO_IO_E_PARAM);
    IoPort* out = nullptr;
    EXPECT_EQ(kavo_io_port_creator(&out, nullptr), KAVO_IO_E_INVALID_SETTING);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(kavo_io_port_destroy(nullptr), KAVO_IO_E_INVALID_HANDLE);
    // A record that this library did not make.
    IoPort foreign{};
    EXPECT_EQ(kavo_io_port_destroy(&foreign), KAVO_IO_E_INVALID_HANDLE);
}

TEST(PortRecordTest, EachSchemeGetsItsTransport)
{
    const std::pair<const char*, const char*> cases[] = {
        {"socket://h", "socket"}, {"TCP://h:1", "socket"},    {"serial:/dev/x", "serial"},
        {"usb:", "usb"},          {"usb://0416:5011", "usb"}, {"file:/x", "file"},
    };
    for (const auto& c : cases) {
        PortPtr port = make_port(c.first);
        ASSERT_TRUE(port);
        EXPECT_STREQ(static_cast<const PortTransport*>(port->transport)->name, c.second) << c.first;
    }
}

TEST(PortRecordTest, OperationsOnAClosedPortAndBadArguments)
{
    PortPtr port = make_port("socket://127.0.0.1:1");
    ASSERT_TRUE(port);
    IoPort* p = port.get();
    uint8_t buffer[4] = {};
    uint32_t count = 99;
    EXPECT_EQ(p->close(p), KAVO_IO_E_NOT_OPEN);
    EXPECT_EQ(p->write(p, buffer, 0, 4, &count), KAVO_IO_E_NOT_OPEN);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(p->write(p, buffer, 0, 0, &count), KAVO_IO_E_NOT_OPEN);
    count = 99;
    EXPECT_EQ(p->read(p, buffer, 0, 4, &count), KAVO_IO_E_NOT_OPEN);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(p->poll_read(p, buffer, 0, 4, &count), KAVO_IO_E_NOT_OPEN);
    // Argument faults come before the open state.
    EXPECT_EQ(p->write(p, nullptr, 0, 4, &count), KAVO_IO_E_PARAM);
    EXPECT_EQ(p->write(p, buffer, 1, 4, &count), KAVO_IO_E_PARAM);
    EXPECT_EQ(p->read(p, nullptr, 0, 4, &count), KAVO_IO_E_PARAM);
    EXPECT_EQ(p->read(p, buffer, 0, 4, nullptr), KAVO_IO_E_PARAM);
    EXPECT_EQ(p->poll_read(p, buffer, 2, 4, &count), KAVO_IO_E_PARAM);
    // Every operation refuses a null record instead of following it.
    EXPECT_EQ(p->open(nullptr), KAVO_IO_E_INVALID_HANDLE);
    EXPECT_EQ(p->close(nullptr), KAVO_IO_E_INVALID_HANDLE);
    EXPECT_EQ(p->write(nullptr, buffer, 0, 4, &count), KAVO_IO_E_INVALID_HANDLE);
    EXPECT_EQ(p->read(nullptr, buffer, 0, 4, &count), KAVO_IO_E_INVALID_HANDLE);
    EXPECT_EQ(p->poll_read(nullptr, buffer, 0, 4, &count), KAVO_IO_E_INVALID_HANDLE);
}

// ---- TCP -----------------------------------------------------------------------------------------

class TcpPortTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        tcp_port_ = printer_.start_tcp();
        ASSERT_NE(tcp_port_, 0);
    }
    PortPtr open_port(const std::string& options = "?timeout=2000")
    {
        PortPtr port = make_port(socket_settings(tcp_port_, options));
        if (port) {
            EXPECT_EQ(port->open(port.get()), KAVO_IO_OK);
        }
        return port;
    }

    PrinterDouble printer_;
    uint16_t tcp_port_ = 0;
};

TEST_F(TcpPortTest, WriteReadAndPoll)
{
    printer_.script("\x10\x04\x01", "\x12");
    printer_.script("VER?", "_1.2.3 \0"s);
    PortPtr port = open_port();
    ASSERT_TRUE(port);
    IoPort* p = port.get();

    uint32_t written = 99;
    EXPECT_EQ(write_bytes(p, "ABC", &written), KAVO_IO_OK);
    EXPECT_EQ(written, 3u);
    EXPECT_EQ(p->write(p, nullptr, 0, 0, &written), KAVO_IO_OK);  // a write of nothing succeeds
    EXPECT_EQ(written, 0u);
    ASSERT_TRUE(printer_.wait_for_bytes(3, 5000));
    EXPECT_EQ(printer_.received(), "ABC");

    std::string got;
    EXPECT_EQ(read_bytes(p, p->poll_read, 16, &got), KAVO_IO_OK);  // nothing has come: at once, no bytes
    EXPECT_EQ(got, "");
    EXPECT_EQ(read_bytes(p, p->read, 0, &got), KAVO_IO_OK);  // asking for nothing gets nothing
    EXPECT_EQ(got, "");

    EXPECT_EQ(write_bytes(p, "\x10\x04\x01"), KAVO_IO_OK);
    EXPECT_EQ(read_bytes(p, p->read, 16, &got), KAVO_IO_OK);
    EXPECT_EQ(got, "\x12");

    // A reply longer than the buffer comes in pieces of at most the capacity, nothing lost.
    EXPECT_EQ(write_bytes(p, "VER?"), KAVO_IO_OK);
    EXPECT_EQ(read_bytes(p, p->read, 3, &got), KAVO_IO_OK);
    EXPECT_EQ(got, "_1.");
    EXPECT_EQ(poll_until(p, 5), "2.3 \0"s);
    EXPECT_EQ(printer_.received(), "ABC\x10\x04\x01VER?");
}

TEST_F(TcpPortTest, DelayedReplyArrivesThroughPolling)
{
    printer_.script("Q", "LATE", 150);
    PortPtr port = open_port();
    ASSERT_TRUE(port);
    EXPECT_EQ(write_bytes(port.get(), "Q"), KAVO_IO_OK);
    EXPECT_EQ(poll_until(port.get(), 4), "LATE");
}

TEST_F(TcpPortTest, CloseReleasesAndReopenReconnects)
{
    PortPtr port = open_port();
    ASSERT_TRUE(port);
    IoPort* p = port.get();
    EXPECT_EQ(p->open(p), KAVO_IO_E_ALREADY_OPEN);
    EXPECT_EQ(write_bytes(p, "one"), KAVO_IO_OK);
    ASSERT_TRUE(printer_.wait_for_bytes(3, 5000));
    EXPECT_EQ(p->close(p), KAVO_IO_OK);
    EXPECT_TRUE(printer_.wait_for_ended(1, 5000)) << "close must end the connection";
    EXPECT_EQ(p->close(p), KAVO_IO_E_NOT_OPEN);
    EXPECT_EQ(write_bytes(p, "lost"), KAVO_IO_E_NOT_OPEN);

    EXPECT_EQ(p->open(p), KAVO_IO_OK);
    EXPECT_EQ(write_bytes(p, "two"), KAVO_IO_OK);
    ASSERT_TRUE(printer_.wait_for_bytes(6, 5000));
    EXPECT_EQ(printer_.received(), "onetwo");
    EXPECT_EQ(printer_.connections(), 2u);
}

TEST_F(TcpPortTest, DestroyClosesAnOpenPort)
{
    PortPtr port = open_port();
    ASSERT_TRUE(port);
    ASSERT_EQ(write_bytes(port.get(), "x"), KAVO_IO_OK);
    ASSERT_TRUE(printer_.wait_for_bytes(1, 5000));
    port.reset();
    EXPECT_TRUE(printer_.wait_for_ended(1, 5000));
}

TEST_F(TcpPortTest, SilentPeerTimesOut)
{
    printer_.script("\x10\x04\x01", "\x12");
    printer_.set_silent(true);
    PortPtr port = open_port("?timeout=200");
    ASSERT_TRUE(port);
    IoPort* p = port.get();
    ASSERT_EQ(write_bytes(p, "\x10\x04\x01"), KAVO_IO_OK);
    ASSERT_TRUE(printer_.wait_for_bytes(3, 5000));
    const auto start = std::chrono::steady_clock::now();
    std::string got;
    EXPECT_EQ(read_bytes(p, p->read, 8, &got), KAVO_IO_E_READ_TIMEOUT);
    expect_ended_by_the_setting(start, 200);
    EXPECT_EQ(got, "");
    EXPECT_EQ(read_bytes(p, p->poll_read, 8, &got), KAVO_IO_OK);
    EXPECT_EQ(got, "");
}

TEST_F(TcpPortTest, PeerClosingMidWriteFailsWithoutASignal)
{
    printer_.close_after(1000);
    PortPtr port = open_port();
    ASSERT_TRUE(port);
    IoPort* p = port.get();
    // Far more than the socket buffers hold, so the write is still going when the peer closes.
    const std::string job(16 << 20, 'J');
    uint32_t written = 0;
    EXPECT_EQ(write_bytes(p, job, &written), KAVO_IO_E_WRITE_FAILED);
    EXPECT_LT(written, job.size());
    ASSERT_TRUE(printer_.wait_for_ended(1, 5000));
    EXPECT_EQ(printer_.received(), std::string(1000, 'J'));
    EXPECT_EQ(write_bytes(p, "more"), KAVO_IO_E_WRITE_FAILED);
    std::string got;
    EXPECT_EQ(read_bytes(p, p->read, 8, &got), KAVO_IO_E_READ_FAILED);
    EXPECT_EQ(p->close(p), KAVO_IO_OK);
}

TEST_F(TcpPortTest, ReadAfterThePeerClosedFails)
{
    printer_.close_after(3);
    PortPtr port = open_port();
    ASSERT_TRUE(port);
    IoPort* p = port.get();
    ASSERT_EQ(write_bytes(p, "abc"), KAVO_IO_OK);
    ASSERT_TRUE(printer_.wait_for_ended(1, 5000));
    std::string got;
    EXPECT_EQ(read_bytes(p, p->read, 8, &got), KAVO_IO_E_READ_FAILED);
    EXPECT_EQ(read_bytes(p, p->poll_read, 8, &got), KAVO_IO_E_READ_FAILED);
}

TEST_F(TcpPortTest, PeerThatStopsReadingTimesTheWriteOut)
{
    printer_.set_reading(false);
    PortPtr port = open_port("?timeout=300");
    ASSERT_TRUE(port);
    // More than the loopback buffers of both ends can take.
    const std::string job(32 << 20, 'S');
    uint32_t written = 0;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(write_bytes(port.get(), job, &written), KAVO_IO_E_WRITE_TIMEOUT);
    expect_ended_by_the_setting(start, 300);
    EXPECT_LT(written, job.size());
}

TEST(TcpConnectTest, RefusedAndUnansweredConnections)
{
    const uint16_t closed = unused_port();
    ASSERT_NE(closed, 0);
    PortPtr refused = make_port(socket_settings(closed, "?timeout=2000"));
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->open(refused.get()), KAVO_IO_E_NETWORK_CONNECT);
    // The object stays closed and can try again.
    EXPECT_EQ(refused->open(refused.get()), KAVO_IO_E_NETWORK_CONNECT);
    EXPECT_EQ(refused->close(refused.get()), KAVO_IO_E_NOT_OPEN);

    PrinterDouble unanswered;
    const uint16_t port = unanswered.start_tcp_unanswered();
    ASSERT_NE(port, 0);
    PortPtr waiting = make_port(socket_settings(port, "?timeout=200"));
    ASSERT_TRUE(waiting);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(waiting->open(waiting.get()), KAVO_IO_E_NETWORK_CONNECT);
    expect_ended_by_the_setting(start, 200);
}

// glibc looks names up in resolver threads that it starts itself, out of
// ThreadSanitizer's sight, and their first allocation crashes under it; the
// lookups are tested in the plain and the ASan builds.
#if defined(__SANITIZE_THREAD__)
#define SKIP_NAME_LOOKUP_UNDER_TSAN() GTEST_SKIP() << "glibc's resolver threads cannot run under ThreadSanitizer"
#else
#define SKIP_NAME_LOOKUP_UNDER_TSAN() static_cast<void>(0)
#endif

TEST(TcpConnectTest, HostNameFromTheHostsFile)
{
    SKIP_NAME_LOOKUP_UNDER_TSAN();
    PrinterDouble printer;
    const uint16_t tcp_port = printer.start_tcp();
    ASSERT_NE(tcp_port, 0);
    // "localhost" may give ::1 first, where nothing listens: the next address is tried.
    PortPtr port = make_port("tcp://localhost:" + std::to_string(tcp_port));
    ASSERT_TRUE(port);
    ASSERT_EQ(port->open(port.get()), KAVO_IO_OK);
    EXPECT_EQ(write_bytes(port.get(), "hi"), KAVO_IO_OK);
    EXPECT_TRUE(printer.wait_for_bytes(2, 5000));
    EXPECT_EQ(printer.received(), "hi");
}

TEST(TcpConnectTest, HostNameThatDoesNotResolve)
{
    SKIP_NAME_LOOKUP_UNDER_TSAN();
    // No name under .invalid exists: the name servers answer that at once, or never.
    PortPtr port = make_port("socket://no-such-printer.invalid?timeout=300");
    ASSERT_TRUE(port);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(port->open(port.get()), KAVO_IO_E_NETWORK_CONNECT);
    EXPECT_LT(elapsed_ms(start), 2000) << "the lookup must end within the port's time-out";
    EXPECT_EQ(port->open(port.get()), KAVO_IO_E_NETWORK_CONNECT);
    EXPECT_EQ(port->close(port.get()), KAVO_IO_E_NOT_OPEN);
}

// A name that resolves still opens: what a test of given-up lookups checks last.
void expect_name_lookups_work()
{
    PrinterDouble printer;
    const uint16_t tcp_port = printer.start_tcp();
    ASSERT_NE(tcp_port, 0);
    PortPtr reachable = make_port("tcp://localhost:" + std::to_string(tcp_port) + "?timeout=2000");
    ASSERT_TRUE(reachable);
    EXPECT_EQ(reachable->open(reachable.get()), KAVO_IO_OK);
}

#if defined(_WIN32)
// The time-out bounds the name lookup too. A resolver that holds every lookup until the test lets it go
// stands in for an unreachable name server. The lookups that the opens gave up on end later, on their own
// threads, which free them.
HANDLE held_lookups_release = nullptr;
volatile LONG held_lookups_ended = 0;

int WSAAPI held_resolver(const char*, const char*, const addrinfo*, addrinfo** result)
{
    // Bounded, so that an open that waits for the lookup regardless fails instead of hanging.
    WaitForSingleObject(held_lookups_release, 10000);
    *result = nullptr;
    InterlockedIncrement(&held_lookups_ended);
    return EAI_FAIL;
}

TEST(TcpConnectTest, NameLookupThatHangsEndsAtTheTimeOut)
{
    held_lookups_release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(held_lookups_release, nullptr);
    PortPtr port = make_port("socket://nosuchprinter:9100?timeout=200");
    ASSERT_TRUE(port);
    const long blocks = alloc_live_blocks();
    const PortSocketResolver previous = port_socket_use_resolver(held_resolver);
    for (int attempt = 0; attempt < 2; ++attempt) {  // the second while the first lookup still hangs
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(port->open(port.get()), KAVO_IO_E_NETWORK_CONNECT);
        expect_ended_by_the_setting(start, 200);
    }
    port_socket_use_resolver(previous);
    SetEvent(held_lookups_release);
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while ((held_lookups_ended < 2 || alloc_live_blocks() != blocks) && std::chrono::steady_clock::now() < limit) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(held_lookups_ended, 2);
    EXPECT_EQ(alloc_live_blocks(), blocks) << "the lookups given up on are freed once they end";
    CloseHandle(held_lookups_release);

    // Lookups go on as before.
    expect_name_lookups_work();
}
#else
// The time-out bounds the name lookup too. The resolver reads the file that HOSTALIASES names before it asks
// a name server about a name without dots; a FIFO with no writer holds it there, as an unreachable name
// server would, until the FIFO is opened for writing.
TEST(TcpConnectTest, NameLookupThatHangsEndsAtTheTimeOut)
{
    SKIP_NAME_LOOKUP_UNDER_TSAN();
    TempDir dir;
    ASSERT_FALSE(dir.path().empty());
    const std::string fifo = dir.path() + "/aliases";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Lets the lookups that wait on the FIFO go on (to its end); nothing when none waits.
    const auto release = [&fifo] {
        const int writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0) close(writer);
    };
    // Should an open wait for the lookup regardless, it is released every 2.5 s: a failure, not a hang.
    std::mutex mutex;
    std::condition_variable stop;
    bool stopped = false;
    std::thread watchdog([&] {
        std::unique_lock<std::mutex> lock(mutex);
        while (!stop.wait_for(lock, std::chrono::milliseconds(2500), [&] { return stopped; })) release();
    });
    ASSERT_EQ(setenv("HOSTALIASES", fifo.c_str(), 1), 0);
    PortPtr port = make_port("socket://nosuchprinter:9100?timeout=200");
    for (int attempt = 0; port && attempt < 2; ++attempt) {  // the second while the first lookup still hangs
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(port->open(port.get()), KAVO_IO_E_NETWORK_CONNECT);
        expect_ended_by_the_setting(start, 200);
    }
    {
        std::lock_guard<std::mutex> lock(mutex);
        stopped = true;
    }
    stop.notify_one();
    watchdog.join();
    release();
    unsetenv("HOSTALIASES");

    // A later open frees the abandoned lookups once they have ended.
    expect_name_lookups_work();
}
#endif

// ---- Serial --------------------------------------------------------------------------------------

#if defined(_WIN32)
// Under Wine, scripts/wine-prefix joins pairs of pseudo-terminals with socat and makes each end a COM port
// of the prefix: COM11 and COM12, COM13 and COM14, COM15 and COM16. Each test takes a pair of its own, so
// that the tests run at once. The port under test opens the first end through the library; the test holds
// the second as the printer's end, through the plain Windows calls. A COM port has no hang-up, so the
// vanishing peer of the POSIX tests has no counterpart here.
class LineEnd {
  public:
    explicit LineEnd(int com)
    {
        const std::wstring name = L"\\\\.\\COM" + std::to_wstring(com);
        handle_ = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_FLAG_OVERLAPPED, nullptr);
        event_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        DCB dcb{};
        dcb.DCBlength = sizeof dcb;
        // Raw: no flow control that would take 0x11 and 0x13, every byte kept.
        ok_ = handle_ != INVALID_HANDLE_VALUE && event_ != nullptr && GetCommState(handle_, &dcb);
        dcb.fBinary = TRUE;
        dcb.fOutX = dcb.fInX = dcb.fOutxCtsFlow = dcb.fOutxDsrFlow = dcb.fNull = dcb.fParity = FALSE;
        dcb.ByteSize = 8;
        dcb.Parity = NOPARITY;
        dcb.StopBits = ONESTOPBIT;
        COMMTIMEOUTS timeouts{MAXDWORD, 0, 0, 0, 2000};
        ok_ = ok_ && SetCommState(handle_, &dcb) && SetCommTimeouts(handle_, &timeouts) &&
              PurgeComm(handle_, PURGE_RXCLEAR);
    }
    ~LineEnd()
    {
        if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
        if (event_ != nullptr) CloseHandle(event_);
    }
    LineEnd(const LineEnd&) = delete;
    LineEnd& operator=(const LineEnd&) = delete;

    // False when the pair is not there: scripts/wine-prefix makes it.
    bool ok() const { return ok_; }

    bool write(const std::string& bytes)
    {
        DWORD moved = 0;
        return transfer(true, const_cast<char*>(bytes.data()), static_cast<DWORD>(bytes.size()), 2000, &moved) &&
               moved == bytes.size();
    }

    // What arrives within timeout_ms, until n bytes have.
    std::string read(size_t n, int timeout_ms)
    {
        std::string all;
        const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        while (all.size() < n && std::chrono::steady_clock::now() < limit) {
            char buffer[256];
            DWORD moved = 0;
            if (!transfer(false, buffer, sizeof buffer, 50, &moved)) break;
            all.append(buffer, moved);
        }
        return all;
    }

  private:
    bool transfer(bool writing, char* data, DWORD n, DWORD wait_ms, DWORD* moved)
    {
        OVERLAPPED ov{};
        ov.hEvent = event_;
        const BOOL done =
            writing ? WriteFile(handle_, data, n, nullptr, &ov) : ReadFile(handle_, data, n, nullptr, &ov);
        if (!done && GetLastError() != ERROR_IO_PENDING) return false;
        if (WaitForSingleObject(event_, wait_ms) != WAIT_OBJECT_0) CancelIoEx(handle_, &ov);
        return GetOverlappedResult(handle_, &ov, moved, TRUE) || GetLastError() == ERROR_OPERATION_ABORTED;
    }

    HANDLE handle_ = INVALID_HANDLE_VALUE;
    HANDLE event_ = nullptr;
    bool ok_ = false;
};

#define ASSERT_LINE_END(end) ASSERT_TRUE((end).ok()) << "no COM pair: scripts/wine-prefix links them into the prefix"

TEST(SerialPortTest, LineSettingsReachTheLine)
{
    // A pseudo-terminal keeps 8 data bits and no parity bit whatever it is asked, so those two are left to
    // the settings tests; the speed, the stop bits and the flow control stay as set, and Wine reads them
    // back from the line's termios.
    struct Case {
        const char* options;
        DWORD baud;
        BYTE stop_bits;
        bool rtscts;
        bool xonxoff;
    };
    const Case cases[] = {
        {"", 9600, ONESTOPBIT, false, false},
        {"?baud=19200+bits=7+parity=even+stop=2+flow=rtscts", 19200, TWOSTOPBITS, true, false},
        {"?baud=115200&parity=odd&flow=xonxoff&timeout=700", 115200, ONESTOPBIT, false, true},
    };
    for (const Case& c : cases) {
        PortPtr port = make_port("serial:COM11"s + c.options);
        ASSERT_TRUE(port);
        ASSERT_EQ(port->open(port.get()), KAVO_IO_OK) << c.options << ": no COM pair? scripts/wine-prefix makes it";
        const PortState* st = static_cast<const PortState*>(port->transport_state);
        DCB dcb{};
        dcb.DCBlength = sizeof dcb;
        ASSERT_TRUE(GetCommState(st->handle, &dcb)) << c.options;
        EXPECT_EQ(dcb.BaudRate, c.baud) << c.options;
        EXPECT_EQ(dcb.StopBits, c.stop_bits) << c.options;
        // One termios bit (CRTSCTS) holds both halves of the hardware handshake, and Wine reads it back as
        // CTS flow with RTS merely on: the RTS half is not seen here.
        EXPECT_EQ(dcb.fOutxCtsFlow != 0, c.rtscts) << c.options;
        EXPECT_EQ(dcb.fOutX != 0 && dcb.fInX != 0, c.xonxoff) << c.options;
        EXPECT_FALSE(dcb.fOutxDsrFlow) << c.options;
        // Reads return what has arrived at once; a write gives up after the settings' time-out.
        COMMTIMEOUTS t{};
        ASSERT_TRUE(GetCommTimeouts(st->handle, &t)) << c.options;
        EXPECT_EQ(t.ReadIntervalTimeout, MAXDWORD) << c.options;
        EXPECT_EQ(t.ReadTotalTimeoutMultiplier, 0u) << c.options;
        EXPECT_EQ(t.ReadTotalTimeoutConstant, 0u) << c.options;
        EXPECT_EQ(t.WriteTotalTimeoutConstant, st->settings.timeout_ms) << c.options;
    }
}

TEST(SerialPortTest, BytesPassUnchangedBothWays)
{
    LineEnd printer(14);
    ASSERT_LINE_END(printer);
    // Bytes that a cooked line would turn into something else: CR, LF, ^C, ^D, DEL, 0x11/0x13, NUL, 0xFF.
    const std::string request = "\x10\x04\x02\r\n\x03\x04\x7f\x11\x13\0\xff"s;
    const std::string reply = "\r\n\0\x03\xff"s;
    PortPtr port = make_port("serial:COM13?baud=38400+timeout=2000");
    ASSERT_TRUE(port);
    IoPort* p = port.get();
    ASSERT_EQ(p->open(p), KAVO_IO_OK);
    EXPECT_EQ(p->open(p), KAVO_IO_E_ALREADY_OPEN);
    std::string got;
    EXPECT_EQ(read_bytes(p, p->poll_read, 16, &got), KAVO_IO_OK);
    EXPECT_EQ(got, "");
    EXPECT_EQ(write_bytes(p, request), KAVO_IO_OK);
    EXPECT_EQ(printer.read(request.size(), 5000), request);
    ASSERT_TRUE(printer.write(reply));
    EXPECT_EQ(read_bytes(p, p->read, 1, &got), KAVO_IO_OK);
    EXPECT_EQ(got, "\r");
    EXPECT_EQ(poll_until(p, 4), "\n\0\x03\xff"s);

    // Closed and opened again, as the printer library does between jobs.
    EXPECT_EQ(p->close(p), KAVO_IO_OK);
    ASSERT_EQ(p->open(p), KAVO_IO_OK);
    EXPECT_EQ(write_bytes(p, "again"), KAVO_IO_OK);
    EXPECT_EQ(printer.read(5, 5000), "again");
}

TEST(SerialPortTest, SilentLineTimesOutAndALateReplyIsRead)
{
    LineEnd printer(16);
    ASSERT_LINE_END(printer);
    PortPtr port = make_port("serial:\\\\.\\COM15?timeout=200");
    ASSERT_TRUE(port);
    IoPort* p = port.get();
    ASSERT_EQ(p->open(p), KAVO_IO_OK);
    std::string got;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(read_bytes(p, p->read, 4, &got), KAVO_IO_E_READ_TIMEOUT);
    expect_ended_by_the_setting(start, 200);
    EXPECT_EQ(got, "");
    EXPECT_EQ(read_bytes(p, p->poll_read, 4, &got), KAVO_IO_OK);
    EXPECT_EQ(got, "");
    // A reply that comes while the read waits ends the wait.
    std::thread late([&printer] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        printer.write("LATE");
    });
    EXPECT_EQ(read_bytes(p, p->read, 4, &got), KAVO_IO_OK);
    late.join();
    got += poll_until(p, 4 - got.size());
    EXPECT_EQ(got, "LATE");
}

TEST(SerialPortTest, DevicesThatCannotBeOpenedOrConfigured)
{
    struct Case {
        const char* settings;
        int32_t code;
    };
    const Case cases[] = {
        {"serial:COM99", KAVO_IO_E_OPEN_FAILED},  // no such port
        {"serial:\\\\.\\COM99?baud=115200", KAVO_IO_E_OPEN_FAILED},
        {"serial:NUL", KAVO_IO_E_GET_ATTRIBUTES},  // a device that is no COM port
    };
    for (const Case& c : cases) {
        PortPtr port = make_port(c.settings);
        ASSERT_TRUE(port);
        EXPECT_EQ(port->open(port.get()), c.code) << c.settings;
        EXPECT_EQ(port->close(port.get()), KAVO_IO_E_NOT_OPEN) << c.settings;
    }
}
#else

TEST(SerialPortTest, LineSettingsReachTheLine)
{
    // A pseudo-terminal keeps 8 data bits and no parity bit whatever it is asked (the kernel resets CSIZE and
    // PARENB), so those two are left to the settings tests; the speed, PARODD, CSTOPB and the flow control
    // stay as set.
    struct Case {
        const char* options;
        speed_t speed;
        bool odd;
        bool two_stop;
        bool rtscts;
        bool xonxoff;
    };
    const Case cases[] = {
        {"", B9600, false, false, false, false},
        {"?baud=19200+bits=7+parity=even+stop=2+flow=rtscts", B19200, false, true, true, false},
        {"?baud=115200&parity=odd&flow=xonxoff", B115200, true, false, false, true},
    };
    for (const Case& c : cases) {
        PrinterDouble printer;
        const std::string device = printer.start_pty();
        ASSERT_FALSE(device.empty());
        PortPtr port = make_port("serial:" + device + c.options);
        ASSERT_TRUE(port);
        ASSERT_EQ(port->open(port.get()), KAVO_IO_OK) << c.options;

        const int fd = open(device.c_str(), O_RDWR | O_NOCTTY);
        ASSERT_GE(fd, 0);
        termios t{};
        ASSERT_EQ(tcgetattr(fd, &t), 0);
        close(fd);
        EXPECT_EQ(cfgetospeed(&t), c.speed) << c.options;
        EXPECT_EQ(cfgetispeed(&t), c.speed) << c.options;
        EXPECT_EQ((t.c_cflag & PARODD) != 0, c.odd) << c.options;
        EXPECT_EQ((t.c_cflag & CSTOPB) != 0, c.two_stop) << c.options;
        EXPECT_EQ((t.c_cflag & CRTSCTS) != 0, c.rtscts) << c.options;
        EXPECT_EQ((t.c_iflag & (IXON | IXOFF)) == (IXON | IXOFF), c.xonxoff) << c.options;
        EXPECT_NE(t.c_cflag & CLOCAL, 0u) << c.options;
        // Raw: no line editing, no echo, no translation of output or input bytes.
        EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u) << c.options;
        EXPECT_EQ(t.c_oflag & OPOST, 0u) << c.options;
        EXPECT_EQ(t.c_iflag & (ICRNL | INLCR | IGNCR | ISTRIP), 0u) << c.options;
    }
}

TEST(SerialPortTest, BytesPassUnchangedBothWays)
{
    PrinterDouble printer;
    const std::string device = printer.start_pty();
    ASSERT_FALSE(device.empty());
    // Bytes that a cooked line would turn into something else: CR, LF, ^C, ^D, DEL, 0x11/0x13, NUL, 0xFF.
    const std::string request = "\x10\x04\x02\r\n\x03\x04\x7f\x11\x13\0\xff"s;
    const std::string reply = "\r\n\0\x03\xff"s;
    printer.script(request, reply);
    PortPtr port = make_port("serial:" + device + "?baud=38400+timeout=2000");
    ASSERT_TRUE(port);
    IoPort* p = port.get();
    ASSERT_EQ(p->open(p), KAVO_IO_OK);
    std::string got;
    EXPECT_EQ(read_bytes(p, p->poll_read, 16, &got), KAVO_IO_OK);
    EXPECT_EQ(got, "");
    EXPECT_EQ(write_bytes(p, request), KAVO_IO_OK);
    ASSERT_TRUE(printer.wait_for_bytes(request.size(), 5000));
    EXPECT_EQ(printer.received(), request);
    EXPECT_EQ(read_bytes(p, p->read, 1, &got), KAVO_IO_OK);
    EXPECT_EQ(got, "\r");
    EXPECT_EQ(poll_until(p, 4), "\n\0\x03\xff"s);
}

TEST(SerialPortTest, SilentAndVanishingPeer)
{
    PrinterDouble printer;
    const std::string device = printer.start_pty();
    ASSERT_FALSE(device.empty());
    printer.close_after(4);
    PortPtr port = make_port("serial:" + device + "?timeout=200");
    ASSERT_TRUE(port);
    IoPort* p = port.get();
    ASSERT_EQ(p->open(p), KAVO_IO_OK);
    std::string got;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(read_bytes(p, p->read, 4, &got), KAVO_IO_E_READ_TIMEOUT);
    expect_ended_by_the_setting(start, 200);
    EXPECT_EQ(write_bytes(p, "1234"), KAVO_IO_OK);
    ASSERT_TRUE(printer.wait_for_ended(1, 5000));
    EXPECT_EQ(printer.received(), "1234");
    EXPECT_EQ(write_bytes(p, "5678"), KAVO_IO_E_WRITE_FAILED);
    EXPECT_EQ(read_bytes(p, p->read, 4, &got), KAVO_IO_E_READ_FAILED);
    EXPECT_EQ(p->close(p), KAVO_IO_OK);
}

TEST(SerialPortTest, DevicesThatCannotBeOpenedOrConfigured)
{
    struct Case {
        const char* settings;
        int32_t code;
    };
    const Case cases[] = {
        {"serial:/nonexistent/ttyS9", KAVO_IO_E_OPEN_FAILED},
        {"serial:/dev/null", KAVO_IO_E_GET_ATTRIBUTES},  // not a terminal
    };
    for (const Case& c : cases) {
        PortPtr port = make_port(c.settings);
        ASSERT_TRUE(port);
        EXPECT_EQ(port->open(port.get()), c.code) << c.settings;
        EXPECT_EQ(port->close(port.get()), KAVO_IO_E_NOT_OPEN) << c.settings;
    }
}
#endif

// ---- File ----------------------------------------------------------------------------------------

TEST(FilePortTest, WritesAppendAndReadsTakeWhatIsThere)
{
    TempDir dir;
    ASSERT_FALSE(dir.path().empty());
    // A name that needs escapes in the settings string (Windows allows no '?' in a file name: '%' there).
#if defined(_WIN32)
    const std::string name = "/job a%b+c.prn";
    const std::string escaped = "/job%20a%25b+c.prn";
#else
    const std::string name = "/job a?b+c.prn";
    const std::string escaped = "/job%20a%3Fb+c.prn";
#endif
    const std::string path = dir.path() + name;
    std::ofstream(path, std::ios::binary) << "OLD";
    PortPtr port = make_port("file:" + dir.path() + escaped + "?timeout=200");
    ASSERT_TRUE(port);
    IoPort* p = port.get();
    ASSERT_EQ(p->open(p), KAVO_IO_OK);
    std::string got;
    EXPECT_EQ(read_bytes(p, p->read, 2, &got), KAVO_IO_OK);
    EXPECT_EQ(got, "OL");
    EXPECT_EQ(read_bytes(p, p->poll_read, 8, &got), KAVO_IO_OK);
    EXPECT_EQ(got, "D");
    // At the end of a file nothing more comes: the read ends at once.
    EXPECT_EQ(read_bytes(p, p->read, 8, &got), KAVO_IO_E_READ_TIMEOUT);
    EXPECT_EQ(read_bytes(p, p->poll_read, 8, &got), KAVO_IO_OK);
    EXPECT_EQ(got, "");

    EXPECT_EQ(write_bytes(p, "NEW\0\x1b@"s), KAVO_IO_OK);
    EXPECT_EQ(p->close(p), KAVO_IO_OK);
    EXPECT_EQ(file_text(path), "OLDNEW\0\x1b@"s);

    ASSERT_EQ(p->open(p), KAVO_IO_OK);  // reusable after close
    EXPECT_EQ(write_bytes(p, "2"), KAVO_IO_OK);
    port.reset();  // destroy closes
    EXPECT_EQ(file_text(path), "OLDNEW\0\x1b@2"s);
}

TEST(FilePortTest, MissingFileOrDirectoryIsAnOpenFailure)
{
    TempDir dir;
    ASSERT_FALSE(dir.path().empty());
    const std::string missing = dir.path() + "/missing.prn";
    const std::string cases[] = {"file:" + missing, "file:" + dir.path(), "file:" + dir.path() + "/no/such/dir"};
    for (const std::string& settings : cases) {
        PortPtr port = make_port(settings);
        ASSERT_TRUE(port);
        EXPECT_EQ(port->open(port.get()), KAVO_IO_E_OPEN_FAILED) << settings;
    }
    struct stat st;
    EXPECT_NE(stat(missing.c_str(), &st), 0) << "the port must not create the file";
}

// ---- USB -----------------------------------------------------------------------------------------

// No printer is attached to the machines that run the tests: every form finds no device, cleanly.
TEST(UsbPortTest, NoMatchingDeviceIsNotFound)
{
    const char* cases[] = {"usb:", "usb://0416:5011", "usb://04b8:0e15?serial=X1&timeout=100", "usb:?serial=S"};
    for (const char* settings : cases) {
        PortPtr port = make_port(settings);
        ASSERT_TRUE(port);
        IoPort* p = port.get();
        EXPECT_EQ(p->open(p), KAVO_IO_E_USB_NOT_FOUND) << settings;
        EXPECT_EQ(p->open(p), KAVO_IO_E_USB_NOT_FOUND) << settings;
        EXPECT_EQ(write_bytes(p, "x"), KAVO_IO_E_NOT_OPEN) << settings;
        EXPECT_EQ(p->close(p), KAVO_IO_E_NOT_OPEN) << settings;
    }
}

}  // namespace
