#include "encoders/status.h"

#include "encoders/encoder.h"

// ---- Requests -------------------------------------------------------------

int32_t encode_request_version(uint32_t printer_class, uint8_t* buf, uint32_t capacity, uint32_t* length)
{
    static const uint8_t escpos[] = {GS_, 0x49, 0x41};
    static const uint8_t alt[] = {ESC_, 0x23, 0x2A, LF_, 0x00};
    static const char label[] = "ZZZGETVERSION";

    const uint8_t* command = nullptr;
    uint32_t size = 0;
    if (printer_class & CLASS_ESCPOS) {
        command = escpos;
        size = sizeof escpos;
    } else if (printer_class & CLASS_ALT_COMMANDS) {
        command = alt;
        size = sizeof alt;
    } else if (printer_class & CLASS_LABEL) {
        command = reinterpret_cast<const uint8_t*>(label);
        size = sizeof label - 1;  // the request has no terminating NUL
    } else {
        return KAVO_E_MODEL_TYPE;
    }
    int32_t r = encode_check_room(buf, capacity, length, size);
    if (r != KAVO_OK) return r;
    encode_put_data(buf, length, command, size);
    return KAVO_OK;
}

int32_t encode_request_realtime_status(uint32_t printer_class, uint8_t n, uint8_t* buf, uint32_t capacity,
                                       uint32_t* length)
{
    return encode_command(printer_class, buf, capacity, length, {DLE_, EOT_, n}, param_in_range(n, 1, 4) || n == 7);
}

int32_t encode_request_peripheral_status(uint32_t printer_class, uint8_t* buf, uint32_t capacity, uint32_t* length)
{
    // Without its parameter byte the printer would take the next command's first byte as n.
    return encode_command(printer_class, buf, capacity, length, {ESC_, 0x75, 0x00});
}

int32_t encode_request_paper_status(uint32_t printer_class, uint8_t* buf, uint32_t capacity, uint32_t* length)
{
    return encode_command(printer_class, buf, capacity, length, {ESC_, 0x76});
}

int32_t encode_auto_status_back(uint32_t printer_class, uint8_t n, uint8_t* buf, uint32_t capacity,
                                uint32_t* length)
{
    return encode_command(printer_class, buf, capacity, length, {GS_, 0x61, n});
}

int32_t encode_request_status(uint32_t printer_class, int32_t n, uint8_t* buf, uint32_t capacity,
                              uint32_t* length)
{
    return encode_command(printer_class, buf, capacity, length, {GS_, 0x72, encode_lo(n)},
                          param_value_or_digit(n, 1, 2));
}

// ---- Version reply ----------------------------------------------------------

namespace {

constexpr uint32_t kVersionReplyMax = 64;  // characters of an ESC/POS version reply, NUL not counted
constexpr int32_t kVersionFields = 3;
constexpr uint32_t kVersionStop = 255;  // a number this large ends the parse

// Reads the number at the start of the piece [p, end): leading white space,
// then decimal digits up to the first other character; no digits give 0. The
// value saturates at kVersionStop, so a long run of digits cannot overflow.
// A sign is refused: no version number is negative, and a wrapped value
// would be stored as a huge one.
bool version_number(const char* p, const char* end, uint32_t* value)
{
    while (p < end && reply_space(*p)) ++p;
    if (p < end && (*p == '-' || *p == '+')) return false;
    uint32_t v = 0;
    for (; p < end && *p >= '0' && *p <= '9'; ++p) {
        v = v * 10 + static_cast<uint32_t>(*p - '0');
        if (v >= kVersionStop) {
            v = kVersionStop;
            break;
        }
    }
    *value = v;
    return true;
}

char* version_find(char* p, const char* end, char separator)
{
    for (; p < end; ++p) {
        if (*p == separator) return p;
    }
    return nullptr;
}

// "_a.b.c ": the pieces before the first two "." and the following space.
// The whole reply is decided before anything is written, so a malformed one
// leaves the reply and out as they were.
int32_t parse_escpos_version(char* reply, uint32_t* out, int32_t count)
{
    if (reply == nullptr || reply[0] != '_') return KAVO_E_BAD_REPLY;
    uint32_t size = 0;
    while (size <= kVersionReplyMax && reply[size] != '\0') ++size;
    if (size > kVersionReplyMax) return KAVO_E_BAD_REPLY;
    if (count > 0 && out == nullptr) return KAVO_E_PARAM;

    uint32_t values[kVersionFields] = {};
    bool found[kVersionFields] = {};
    char* separators[kVersionFields] = {};
    int32_t separator_count = 0;
    char* pos = reply + 1;
    const char* end = reply + size;
    for (int32_t i = 0; i < kVersionFields && i < count; ++i) {
        char* separator = version_find(pos, end, i < 2 ? '.' : ' ');
        if (separator == nullptr) continue;  // this entry stays unwritten; the search stays where it was
        uint32_t value = 0;
        if (!version_number(pos, separator, &value)) return KAVO_E_BAD_REPLY;
        separators[separator_count++] = separator;
        if (value >= kVersionStop) break;
        values[i] = value;
        found[i] = true;
        pos = separator + 1;
    }
    for (int32_t k = 0; k < separator_count; ++k) *separators[k] = '\0';
    for (int32_t i = 0; i < kVersionFields; ++i) {
        if (found[i]) out[i] = values[i];
    }
    return KAVO_OK;
}

// One unsigned byte a number, up to the reply's terminating 0.
int32_t parse_label_version(const char* reply, uint32_t* out, int32_t count)
{
    if (reply == nullptr) return KAVO_E_BAD_REPLY;
    if (count > 0 && out == nullptr) return KAVO_E_PARAM;
    for (int32_t i = 0; i < kVersionFields && i < count; ++i) {
        uint8_t byte = static_cast<uint8_t>(reply[i]);
        if (byte == 0) break;
        out[i] = byte;
    }
    return KAVO_OK;
}

}  // namespace

int32_t parse_version_reply(uint32_t printer_class, char* reply, uint32_t* out, int32_t count)
{
    if (printer_class & CLASS_ESCPOS) return parse_escpos_version(reply, out, count);
    if (printer_class & CLASS_ALT_COMMANDS) return KAVO_OK;  // this reply carries no numbers we read
    if (printer_class & CLASS_LABEL) return parse_label_version(reply, out, count);
    return KAVO_E_MODEL_TYPE;
}

// ---- Status replies ----------------------------------------------------------

namespace {

constexpr uint8_t status_both(uint8_t reply, uint8_t bits) { return (reply & bits) == bits ? 1 : 0; }

}  // namespace

int32_t parse_realtime_status(uint32_t printer_class, uint8_t n, uint8_t reply, StatusFlags* flags)
{
    if (!(printer_class & CLASS_ESCPOS) || n < 1 || n > 4) return KAVO_E_PARAM;
    if ((reply & 0x93) != 0x12) return KAVO_E_PARAM;  // bits 1 and 4 set, bits 0 and 7 clear
    if (flags == nullptr) return KAVO_OK;
    switch (n) {
    case 1:
        flags->offline = status_both(reply, 0x08);
        break;
    case 2:
        flags->cover_open = status_both(reply, 0x04);
        break;
    case 4:
        flags->paper_near_end = status_both(reply, 0x0C);
        flags->paper_end = status_both(reply, 0x60);
        break;
    default:  // DLE EOT 3 reports nothing that the flags hold
        break;
    }
    return KAVO_OK;
}

int32_t parse_transmit_status(uint32_t printer_class, uint8_t n, uint8_t reply, StatusFlags* flags)
{
    if (!(printer_class & CLASS_ESCPOS) || (n != 1 && n != 2)) return KAVO_E_PARAM;
    if ((reply & 0x90) != 0 || flags == nullptr) return KAVO_E_PARAM;
    if (n == 1) {
        flags->paper_near_end = status_both(reply, 0x03);
        flags->paper_end = status_both(reply, 0x0C);
    } else {
        flags->paper_end = status_both(reply, 0x01);
    }
    return KAVO_OK;
}

int32_t parse_auto_status(uint32_t printer_class, const uint8_t reply[4], StatusFlags* flags)
{
    if (!(printer_class & CLASS_ESCPOS) || reply == nullptr) return KAVO_E_PARAM;
    if ((reply[0] & 0x93) != 0x10 || (reply[1] & 0x90) != 0 || (reply[2] & 0x90) != 0 || (reply[3] & 0x90) != 0) {
        return KAVO_E_PARAM;
    }
    if (flags == nullptr) return KAVO_OK;
    flags->offline = status_both(reply[0], 0x08);
    flags->cover_open = status_both(reply[0], 0x20);
    flags->paper_near_end = status_both(reply[2], 0x03);
    flags->paper_end = status_both(reply[2], 0x0C);
    return KAVO_OK;
}

int32_t parse_status_bits(uint32_t printer_class, uint8_t reply, uint8_t flags[6])
{
    if (!(printer_class & CLASS_ESCPOS) || flags == nullptr) return KAVO_E_PARAM;
    flags[0] = (reply & 0x20) ? 0 : 1;
    flags[1] = (reply & 0x02) ? 0 : 1;
    flags[2] = reply & 0x04;
    flags[3] = reply & 0x01;
    flags[4] = reply & 0x08;
    flags[5] = reply & 0x10;
    return KAVO_OK;
}
