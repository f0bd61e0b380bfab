// Feeds arbitrary bytes, as a NUL-terminated string, through the settings
// parser of the port library and through the port creator that uses it.
// Checks: a result code from the parser's own set; on failure the record
// untouched; on success every field in its documented range, every string
// NUL-terminated within its array, the kind matching the scheme, and the same
// record from a second parse. The creator must give the parser's result, leave
// *out untouched on failure, and on success make a closed port that refuses
// every operation but open and is destroyed cleanly. Creating never opens, so
// no kind touches a file, a device or the network here; open is never called.
//
// Input: the settings string (it ends at the first 00 byte, if any).
#include <strings.h>

#include <cstring>

#include "fuzz/fuzz_input.h"
#include "kavo_io.h"
#include "ports/settings.h"

namespace {

constexpr uint8_t kSentinel = 0xA5;

bool terminated(const char* s, size_t array_size) { return std::memchr(s, '\0', array_size) != nullptr; }

bool blank(const PortSettings& s)
{
    PortSettings fresh;
    std::memset(&fresh, kSentinel, sizeof fresh);
    return std::memcmp(&s, &fresh, sizeof s) == 0;
}

// The scheme before the first ':' names `kind`, without regard to case.
bool scheme_is(const char* text, PortKind kind)
{
    const char* colon = std::strchr(text, ':');
    if (colon == nullptr) return false;
    const size_t n = static_cast<size_t>(colon - text);
    auto same = [&](const char* word) { return std::strlen(word) == n && strncasecmp(text, word, n) == 0; };
    switch (kind) {
        case PORT_KIND_SOCKET:
            return same("socket") || same("tcp");
        case PORT_KIND_SERIAL:
            return same("serial");
        case PORT_KIND_USB:
            return same("usb");
        case PORT_KIND_FILE:
            return same("file");
    }
    return false;
}

bool has_blank_or_control(const char* text)
{
    for (const char* p = text; *p != '\0'; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c <= 0x20 || c == 0x7F) return true;
    }
    return false;
}

void check_parsed(const char* text, const PortSettings& s)
{
    FUZZ_CHECK(std::strlen(text) <= PORT_SETTINGS_MAX);
    FUZZ_CHECK(!has_blank_or_control(text));
    FUZZ_CHECK(s.kind <= PORT_KIND_FILE && scheme_is(text, s.kind));
    FUZZ_CHECK(s.timeout_ms >= 1 && s.timeout_ms <= PORT_MAX_TIMEOUT_MS);
    FUZZ_CHECK(terminated(s.host, sizeof s.host) && terminated(s.path, sizeof s.path) &&
               terminated(s.usb_serial, sizeof s.usb_serial));
    switch (s.kind) {
        case PORT_KIND_SOCKET:
            FUZZ_CHECK(s.tcp_port >= 1 && s.host[0] != '\0');
            FUZZ_CHECK(std::strstr(text, s.host) != nullptr);  // the host is taken as written
            break;
        case PORT_KIND_SERIAL: {
            uint32_t code = 0;
            FUZZ_CHECK(port_baud_code(s.baud, &code));
            FUZZ_CHECK(s.data_bits == 7 || s.data_bits == 8);
            FUZZ_CHECK(s.parity <= PORT_PARITY_ODD && (s.stop_bits == 1 || s.stop_bits == 2));
            FUZZ_CHECK(s.flow <= PORT_FLOW_XONXOFF);
            FUZZ_CHECK(s.path[0] != '\0');
            break;
        }
        case PORT_KIND_FILE:
            FUZZ_CHECK(s.path[0] != '\0');
            break;
        case PORT_KIND_USB:
            break;
    }
}

// Field by field: a copied record need not carry its padding bytes along.
bool same_record(const PortSettings& a, const PortSettings& b)
{
    return a.kind == b.kind && a.timeout_ms == b.timeout_ms && std::strcmp(a.host, b.host) == 0 &&
           a.tcp_port == b.tcp_port && std::strcmp(a.path, b.path) == 0 && a.baud == b.baud &&
           a.data_bits == b.data_bits && a.parity == b.parity && a.stop_bits == b.stop_bits && a.flow == b.flow &&
           a.usb_has_ids == b.usb_has_ids && a.usb_vendor == b.usb_vendor && a.usb_product == b.usb_product &&
           std::strcmp(a.usb_serial, b.usb_serial) == 0;
}

void check_creator(const char* text, int32_t parsed)
{
    IoPort* const kUntouched = reinterpret_cast<IoPort*>(static_cast<uintptr_t>(0x5A5A5A5A));
    IoPort* port = kUntouched;
    const int32_t r = kavo_io_port_creator(&port, text);
    FUZZ_CHECK(r == parsed);
    if (r != KAVO_IO_OK) {
        FUZZ_CHECK(port == kUntouched);
        return;
    }
    FUZZ_CHECK(port != nullptr && port != kUntouched);
    uint8_t byte = 0;
    uint32_t moved = 7;
    FUZZ_CHECK(port->write(port, &byte, 0, 1, &moved) == KAVO_IO_E_NOT_OPEN && moved == 0);
    moved = 7;
    FUZZ_CHECK(port->poll_read(port, &byte, 0, 1, &moved) == KAVO_IO_E_NOT_OPEN && moved == 0);
    FUZZ_CHECK(port->close(port) == KAVO_IO_E_NOT_OPEN);
    FUZZ_CHECK(kavo_io_port_destroy(port) == KAVO_IO_OK);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An exact-size copy with one 00 behind it: a read past the string's end is caught.
    uint8_t* copy = fuzz_copy(data, size, 1);
    const char* text = reinterpret_cast<const char*>(copy);

    PortSettings s;
    std::memset(&s, kSentinel, sizeof s);
    const int32_t r = port_settings_parse(text, &s);
    FUZZ_CHECK(r == KAVO_IO_OK || r == KAVO_IO_E_INVALID_SETTING || r == KAVO_IO_E_NAME_TOO_LONG ||
               r == KAVO_IO_E_BAUDRATE || r == KAVO_IO_E_HANDSHAKE || r == KAVO_IO_E_USB_PATH);
    if (r == KAVO_IO_OK) {
        check_parsed(text, s);
        PortSettings again;
        std::memset(&again, 0, sizeof again);
        FUZZ_CHECK(port_settings_parse(text, &again) == KAVO_IO_OK && same_record(s, again));
    } else {
        FUZZ_CHECK(blank(s));
    }
    check_creator(text, r);

    delete[] copy;
    return 0;
}
