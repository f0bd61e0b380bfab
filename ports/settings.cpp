/*
 * Turns a device URI into a PortSettings record by cutting it into Span ranges that the helpers
 * below check and convert. port_settings_parse checks length and characters, splits at the first
 * ':' and the first '?' after it, and fills in defaults. The scheme then picks the kind and the
 * parser of the body. parse_options runs last, as it needs the kind to know which options fit. All
 * of it goes into a local record that is copied out only on success.
 */
#include "settings.h"

#include <cstring>
#include <initializer_list>

#include "kavo_io.h"

#if !defined(_WIN32)
#include <termios.h>
#endif

namespace {

// A byte range [begin, end) of the settings string.
struct Span {
    // Both point into the caller's text, so a Span has no NUL at its end and lasts only as long as
    // that text.
    const char* begin;
    const char* end;
    size_t size() const { return static_cast<size_t>(end - begin); }
    bool empty() const { return begin == end; }
};

// On termios systems the rates above 38400 are listed only if the headers define their constants,
// so the accepted set can differ between systems.
struct BaudRate {
    uint32_t rate;
    uint32_t code;
};

// The rates the serial line knows. Windows takes the rate itself as its code.
// clang-format off
#if defined(_WIN32)
#define PORT_RATE(n) {n, n}
#else
// PORT_RATE(9600) becomes {9600, static_cast<uint32_t>(B9600)}; the constant need not equal the
// rate, so both are kept.
#define PORT_RATE(n) {n, static_cast<uint32_t>(B##n)}
#endif
// clang-format on
const BaudRate baud_rates[] = {
    PORT_RATE(50),      PORT_RATE(75),   PORT_RATE(110),  PORT_RATE(134),   PORT_RATE(150),
    PORT_RATE(200),     PORT_RATE(300),  PORT_RATE(600),  PORT_RATE(1200),  PORT_RATE(1800),
    PORT_RATE(2400),    PORT_RATE(4800), PORT_RATE(9600), PORT_RATE(19200), PORT_RATE(38400),
#if defined(_WIN32) || defined(B57600)
    PORT_RATE(57600),
#endif
#if defined(_WIN32) || defined(B115200)
    PORT_RATE(115200),
#endif
#if defined(_WIN32) || defined(B230400)
    PORT_RATE(230400),
#endif
#if defined(_WIN32) || defined(B460800)
    PORT_RATE(460800),
#endif
#if defined(_WIN32) || defined(B500000)
    PORT_RATE(500000),
#endif
#if defined(_WIN32) || defined(B576000)
    PORT_RATE(576000),
#endif
#if defined(_WIN32) || defined(B921600)
    PORT_RATE(921600),
#endif
#if defined(_WIN32) || defined(B1000000)
    PORT_RATE(1000000),
#endif
#if defined(_WIN32) || defined(B1152000)
    PORT_RATE(1152000),
#endif
#if defined(_WIN32) || defined(B1500000)
    PORT_RATE(1500000),
#endif
#if defined(_WIN32) || defined(B2000000)
    PORT_RATE(2000000),
#endif
#if defined(_WIN32) || defined(B2500000)
    PORT_RATE(2500000),
#endif
#if defined(_WIN32) || defined(B3000000)
    PORT_RATE(3000000),
#endif
#if defined(_WIN32) || defined(B3500000)
    PORT_RATE(3500000),
#endif
#if defined(_WIN32) || defined(B4000000)
    PORT_RATE(4000000),
#endif
};
#undef PORT_RATE

bool span_is(Span s, const char* word)
{
    const size_t n = std::strlen(word);
    return s.size() == n && std::memcmp(s.begin, word, n) == 0;
}

char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// `word` must be in lower case, because only the characters of `s` are lowered.
bool span_is_nocase(Span s, const char* word)
{
    const size_t n = std::strlen(word);
    if (s.size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
        if (ascii_lower(s.begin[i]) != word[i]) return false;
    }
    return true;
}

bool starts_with(Span s, const char* prefix)
{
    const size_t n = std::strlen(prefix);
    return s.size() >= n && std::memcmp(s.begin, prefix, n) == 0;
}

int hex_value(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A decimal number of digits only, at most `max`.
bool parse_number(Span s, uint32_t max, uint32_t* value)
{
    // The loop would take an empty span as 0; this refuses "timeout=" and a bare ':' after a host.
    if (s.empty()) return false;
    uint32_t v = 0;
    for (const char* p = s.begin; p != s.end; ++p) {
        if (*p < '0' || *p > '9') return false;
        const uint32_t digit = static_cast<uint32_t>(*p - '0');
        // Tested before multiplying, so v can neither pass `max` nor wrap. With max 65535 and v
        // 6553, digit 5 gives 65530 / 10 = 6553 and is taken; digit 6 gives 6552 and is refused.
        // `max` must be at least 9, or max - digit would wrap.
        if (v > (max - digit) / 10) return false;
        v = v * 10 + digit;
    }
    *value = v;
    return true;
}

// Exactly four hexadecimal digits.
bool parse_hex4(Span s, uint16_t* value)
{
    if (s.size() != 4) return false;
    uint32_t v = 0;
    for (const char* p = s.begin; p != s.end; ++p) {
        const int h = hex_value(*p);
        if (h < 0) return false;
        v = v * 16 + static_cast<uint32_t>(h);
    }
    *value = static_cast<uint16_t>(v);
    return true;
}

// Copies `s` into dst[0..max] with %XX escapes decoded and a NUL at the end. An escape of NUL or a
// malformed escape is refused; so is an empty result.
int32_t unescape(Span s, char* dst, uint32_t max)
{
    uint32_t n = 0;
    for (const char* p = s.begin; p != s.end; ++p) {
        char c = *p;
        if (c == '%') {
            // Keeps p[1] and p[2] inside the span, which may end in the middle of an escape.
            if (s.end - p < 3) return KAVO_IO_E_INVALID_SETTING;
            const int high = hex_value(p[1]);
            const int low = hex_value(p[2]);
            // A decoded %00 would end the C string early and cut off the rest of the name.
            if (high < 0 || low < 0 || (high == 0 && low == 0)) return KAVO_IO_E_INVALID_SETTING;
            c = static_cast<char>(high * 16 + low);
            // Skips the two digits, and the loop's ++p moves past the last one: "%2B" becomes 2 *
            // 16 + 11 = 43, a '+'.
            p += 2;
        }
        // Counts decoded bytes, so "%20" takes one place. Stopping at `max` leaves dst[max] for
        // the NUL; dst needs max + 1 bytes.
        if (n == max) return KAVO_IO_E_NAME_TOO_LONG;
        dst[n++] = c;
    }
    if (n == 0) return KAVO_IO_E_INVALID_SETTING;
    dst[n] = '\0';
    return KAVO_IO_OK;
}

// "//" [HOST] [":" PORT] of socket:// and tcp://.
int32_t parse_socket(Span body, PortSettings* s)
{
    if (!starts_with(body, "//")) return KAVO_IO_E_INVALID_SETTING;
    const char* p = body.begin + 2;
    Span host{p, p};
    bool literal = false;
    // An IPv6 address has colons of its own, so it needs brackets; a plain host ends at the first
    // ':'. "//[::1]:9100" gives the host "::1" and leaves p at ":9100".
    if (p != body.end && *p == '[') {
        const char* close = static_cast<const char*>(std::memchr(p, ']', static_cast<size_t>(body.end - p)));
        if (close == nullptr) return KAVO_IO_E_INVALID_SETTING;
        host = Span{p + 1, close};
        literal = true;
        p = close + 1;
    } else {
        while (p != body.end && *p != ':') ++p;
        host.end = p;
    }
    if (host.empty()) return KAVO_IO_E_INVALID_SETTING;
    if (host.size() > PORT_HOST_MAX) return KAVO_IO_E_NAME_TOO_LONG;
    for (const char* c = host.begin; c != host.end; ++c) {
        // Neither set holds '%', so escapes do not work in a host.
        const bool ok = literal ? (hex_value(*c) >= 0 || *c == ':' || *c == '.')
                                : ((*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9') ||
                                   *c == '-' || *c == '.' || *c == '_');
        if (!ok) return KAVO_IO_E_INVALID_SETTING;
    }
    uint32_t port = PORT_DEFAULT_TCP_PORT;
    if (p != body.end) {
        // Fails only after a bracketed literal, as in "[::1]x"; a plain host stops at ':' or at
        // the end.
        if (*p != ':') return KAVO_IO_E_INVALID_SETTING;
        if (!parse_number(Span{p + 1, body.end}, 65535, &port) || port == 0) return KAVO_IO_E_INVALID_SETTING;
    }
    std::memcpy(s->host, host.begin, host.size());
    s->host[host.size()] = '\0';
    s->tcp_port = static_cast<uint16_t>(port);
    return KAVO_IO_OK;
}

// The DEVICE or PATH of serial: and file:. "///x" is the URI form of "/x"; any other authority is refused.
int32_t parse_path(Span body, PortSettings* s)
{
    if (starts_with(body, "//")) {
        if (!starts_with(body, "///")) return KAVO_IO_E_INVALID_SETTING;
        // "///dev/x" loses two slashes and keeps the third as the root of the path.
        body.begin += 2;
    }
    return unescape(body, s->path, PORT_PATH_MAX);
}

// Empty (the first printer-class device) or "//VVVV:PPPP".
int32_t parse_usb(Span body, PortSettings* s)
{
    if (body.empty()) return KAVO_IO_OK;
    // 2 + 4 + 1 + 4 = 11 characters, with the vendor at 2 to 5, the colon at 6 and the product at
    // 7 to 10. The size is tested before body.begin[6] is read.
    if (!starts_with(body, "//") || body.size() != 11 || body.begin[6] != ':') return KAVO_IO_E_USB_PATH;
    if (!parse_hex4(Span{body.begin + 2, body.begin + 6}, &s->usb_vendor) ||
        !parse_hex4(Span{body.begin + 7, body.end}, &s->usb_product)) {
        return KAVO_IO_E_USB_PATH;
    }
    s->usb_has_ids = true;
    return KAVO_IO_OK;
}

int32_t option_timeout(Span v, PortSettings* s)
{
    uint32_t ms = 0;
    // With a time-out of 0, port_write_all would give up before its first step.
    if (!parse_number(v, PORT_MAX_TIMEOUT_MS, &ms) || ms == 0) return KAVO_IO_E_INVALID_SETTING;
    s->timeout_ms = ms;
    return KAVO_IO_OK;
}

int32_t option_baud(Span v, PortSettings* s)
{
    uint32_t rate = 0;
    uint32_t code = 0;
    // UINT32_MAX only stops overflow; the table decides which rates exist. The record keeps the
    // rate, and serial_configure looks up its code again.
    if (!parse_number(v, UINT32_MAX, &rate) || !port_baud_code(rate, &code)) return KAVO_IO_E_BAUDRATE;
    s->baud = rate;
    return KAVO_IO_OK;
}

// A keyword option: `v` must be one of the words, which gives its value.
template <typename T>
struct Choice {
    const char* word;
    T value;
};

// Matches case exactly and writes `*field` only on a hit. `refusal` lets an option report its own
// code, as flow does.
template <typename T>
int32_t choose(Span v, std::initializer_list<Choice<T>> choices, T* field, int32_t refusal)
{
    for (const Choice<T>& c : choices) {
        if (span_is(v, c.word)) {
            *field = c.value;
            return KAVO_IO_OK;
        }
    }
    return refusal;
}

int32_t option_bits(Span v, PortSettings* s)
{
    return choose<uint8_t>(v, {{"7", 7}, {"8", 8}}, &s->data_bits, KAVO_IO_E_INVALID_SETTING);
}

int32_t option_parity(Span v, PortSettings* s)
{
    return choose(v, {{"none", PORT_PARITY_NONE}, {"even", PORT_PARITY_EVEN}, {"odd", PORT_PARITY_ODD}}, &s->parity,
                  KAVO_IO_E_INVALID_SETTING);
}

int32_t option_stop(Span v, PortSettings* s)
{
    return choose<uint8_t>(v, {{"1", 1}, {"2", 2}}, &s->stop_bits, KAVO_IO_E_INVALID_SETTING);
}

int32_t option_flow(Span v, PortSettings* s)
{
    return choose(v, {{"none", PORT_FLOW_NONE}, {"rtscts", PORT_FLOW_RTSCTS}, {"xonxoff", PORT_FLOW_XONXOFF}},
                  &s->flow, KAVO_IO_E_HANDSHAKE);
}

// unescape refuses an empty value, so "serial=" cannot become the empty string that stands for any
// serial number.
int32_t option_serial(Span v, PortSettings* s) { return unescape(v, s->usb_serial, PORT_USB_SERIAL_MAX); }

// One bit per form, so an option can belong to several: socket 1, serial 2, usb 4, file 8,
// together 15. A new kind must also be added to ALL_KINDS.
constexpr uint32_t kind_bit(PortKind k) { return 1u << k; }
constexpr uint32_t ALL_KINDS =
    kind_bit(PORT_KIND_SOCKET) | kind_bit(PORT_KIND_SERIAL) | kind_bit(PORT_KIND_USB) | kind_bit(PORT_KIND_FILE);

struct PortOption {
    const char* name;
    uint32_t kinds;  // the forms that take the option
    int32_t (*apply)(Span value, PortSettings* s);
};

const PortOption port_options[] = {
    {"timeout", ALL_KINDS, option_timeout},
    {"baud", kind_bit(PORT_KIND_SERIAL), option_baud},
    {"bits", kind_bit(PORT_KIND_SERIAL), option_bits},
    {"parity", kind_bit(PORT_KIND_SERIAL), option_parity},
    {"stop", kind_bit(PORT_KIND_SERIAL), option_stop},
    {"flow", kind_bit(PORT_KIND_SERIAL), option_flow},
    {"serial", kind_bit(PORT_KIND_USB), option_serial},
};
constexpr size_t PORT_OPTION_COUNT = sizeof(port_options) / sizeof(port_options[0]);

// NAME=VALUE items separated by '+' or '&'; each option at most once.
int32_t parse_options(Span text, PortSettings* s)
{
    // Runs parallel to port_options: seen[i] belongs to port_options[i].
    bool seen[PORT_OPTION_COUNT] = {};
    const char* p = text.begin;
    for (;;) {
        const char* item_end = p;
        while (item_end != text.end && *item_end != '+' && *item_end != '&') ++item_end;
        // The first '=' splits the item, so a value may hold more of them. An empty item, as after
        // a trailing '+', has none and is refused.
        const char* eq = static_cast<const char*>(std::memchr(p, '=', static_cast<size_t>(item_end - p)));
        if (eq == nullptr) return KAVO_IO_E_INVALID_SETTING;
        const Span name{p, eq};
        size_t i = 0;
        while (i < PORT_OPTION_COUNT && !span_is(name, port_options[i].name)) ++i;
        // The bound is tested first, since the other two tests index with i. An option of another
        // form, such as baud on a socket, is refused like an unknown one.
        if (i == PORT_OPTION_COUNT || (port_options[i].kinds & kind_bit(s->kind)) == 0 || seen[i]) {
            return KAVO_IO_E_INVALID_SETTING;
        }
        seen[i] = true;
        const int32_t r = port_options[i].apply(Span{eq + 1, item_end}, s);
        if (r != KAVO_IO_OK) return r;
        if (item_end == text.end) return KAVO_IO_OK;
        p = item_end + 1;
    }
}

}  // namespace

// Leaves `*code` alone when it returns false. option_baud asks the same table, so a rate that
// parsed also has a code here.
bool port_baud_code(uint32_t baud, uint32_t* code)
{
    for (const BaudRate& b : baud_rates) {
        if (b.rate == baud) {
            *code = b.code;
            return true;
        }
    }
    return false;
}

int32_t port_settings_parse(const char* text, PortSettings* out)
{
    if (text == nullptr || out == nullptr) return KAVO_IO_E_INVALID_SETTING;
    // Looking one character past the limit is enough to tell that the text is too long, and the
    // scan stops there.
    const size_t length = strnlen(text, PORT_SETTINGS_MAX + 1);
    if (length > PORT_SETTINGS_MAX) return KAVO_IO_E_NAME_TOO_LONG;
    const Span all{text, text + length};
    // Blanks and control bytes go as %XX escapes, as in any URI.
    for (const char* p = all.begin; p != all.end; ++p) {
        // Where char is signed, bytes from 0x80 up would be negative and fail the test below;
        // unsigned, they pass, so a path may hold UTF-8.
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c <= 0x20 || c == 0x7F) return KAVO_IO_E_INVALID_SETTING;
    }
    const char* colon = static_cast<const char*>(std::memchr(text, ':', length));
    if (colon == nullptr) return KAVO_IO_E_INVALID_SETTING;
    const Span scheme{text, colon};
    // A '?' before the colon stays in the scheme, which then matches nothing. The first one after
    // it ends the body, so a '?' within a path must be written %3F.
    const char* question = static_cast<const char*>(std::memchr(colon, '?', static_cast<size_t>(all.end - colon)));
    const Span body{colon + 1, question != nullptr ? question : all.end};

    PortSettings s;
    // Zero means "not given" for the fields without a default below: no ids, and an empty host,
    // path and serial number.
    std::memset(&s, 0, sizeof s);
    s.timeout_ms = PORT_DEFAULT_TIMEOUT_MS;
    s.baud = 9600;
    s.data_bits = 8;
    s.parity = PORT_PARITY_NONE;
    s.stop_bits = 1;
    s.flow = PORT_FLOW_NONE;

    int32_t r;
    if (span_is_nocase(scheme, "socket") || span_is_nocase(scheme, "tcp")) {
        s.kind = PORT_KIND_SOCKET;
        r = parse_socket(body, &s);
    } else if (span_is_nocase(scheme, "serial")) {
        s.kind = PORT_KIND_SERIAL;
        r = parse_path(body, &s);
    } else if (span_is_nocase(scheme, "file")) {
        s.kind = PORT_KIND_FILE;
        r = parse_path(body, &s);
    } else if (span_is_nocase(scheme, "usb")) {
        s.kind = PORT_KIND_USB;
        r = parse_usb(body, &s);
    } else {
        return KAVO_IO_E_INVALID_SETTING;
    }
    // A '?' with nothing after it is an error, because parse_options expects at least one item.
    if (r == KAVO_IO_OK && question != nullptr) r = parse_options(Span{question + 1, all.end}, &s);
    if (r != KAVO_IO_OK) return r;
    *out = s;
    return KAVO_IO_OK;
}
