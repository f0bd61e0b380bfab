#include "encoders/barcode.h"

#include "encoders/encoder.h"

namespace {

// Symbol kinds (cn) of GS ( k.
constexpr uint8_t SYMBOL_PDF417 = 0x30;
constexpr uint8_t SYMBOL_QR = 0x31;

// GS ( k function numbers (fn) shared by both symbols.
constexpr uint8_t FN_STORE = 0x50;
constexpr uint8_t FN_PRINT = 0x51;
constexpr uint8_t FN_REQUEST_SIZE = 0x52;

// 1D 28 6B pL pH cn fn: every GS ( k function begins with these 7 bytes.
constexpr uint64_t SYMBOL_HEADER_SIZE = 7;

// The longest data a store function can carry: p = k + 3 must fit in pL pH.
constexpr int64_t SYMBOL_DATA_MAX = 0xFFFF - 3;

// The header of a GS ( k function whose parameters after fn are `param_count`
// bytes; p counts cn, fn and those bytes.
void symbol_put_header(uint8_t* buf, uint32_t* length, uint8_t cn, uint8_t fn, uint32_t param_count)
{
    const int32_t p = static_cast<int32_t>(param_count + 2);
    encode_put(buf, length, {GS_, 0x28, 0x6B, encode_lo(p), encode_hi(p), cn, fn});
}

// A GS ( k function with fixed parameter bytes: the whole contract in one call.
int32_t symbol_function(uint32_t printer_class, uint8_t cn, uint8_t fn, std::initializer_list<uint8_t> params,
                        bool params_ok, uint8_t* buf, uint32_t capacity, uint32_t* length)
{
    int32_t r = encode_begin(printer_class, buf, capacity, length, SYMBOL_HEADER_SIZE + params.size());
    if (r != KAVO_OK) return r;
    if (!params_ok) return KAVO_E_PARAM;
    symbol_put_header(buf, length, cn, fn, static_cast<uint32_t>(params.size()));
    encode_put(buf, length, params);
    return KAVO_OK;
}

// The store function (fn 80, then the fixed byte 30 and the k data bytes).
// k is taken in 64 bits so that neither a huge nor a negative count can wrap
// the size; a negative count asks only for the header's room and is then
// refused as a parameter. The data must be there, and k must lie between
// k_min and what the two-byte p can hold: a cut p would make the printer run
// the rest of the data as commands.
int32_t symbol_store(uint32_t printer_class, uint8_t cn, const uint8_t* data, int64_t k, int64_t k_min, uint8_t* buf,
                     uint32_t capacity, uint32_t* length)
{
    const uint64_t size = SYMBOL_HEADER_SIZE + 1 + (k > 0 ? static_cast<uint64_t>(k) : 0);
    int32_t r = encode_begin(printer_class, buf, capacity, length, size);
    if (r != KAVO_OK) return r;
    if (data == nullptr || k < k_min || k > SYMBOL_DATA_MAX) return KAVO_E_PARAM;
    const uint32_t n = static_cast<uint32_t>(k);
    symbol_put_header(buf, length, cn, FN_STORE, n + 1);
    encode_put(buf, length, {0x30});
    encode_put_data(buf, length, data, n);
    return KAVO_OK;
}

}  // namespace

int32_t encode_hri_position(uint32_t printer_class, uint8_t n, uint8_t* buf, uint32_t capacity, uint32_t* length)
{
    return encode_command(printer_class, buf, capacity, length, {GS_, 0x48, n}, param_value_or_digit(n, 0, 3));
}

int32_t encode_hri_font(uint32_t printer_class, uint8_t n, uint8_t* buf, uint32_t capacity, uint32_t* length)
{
    return encode_command(printer_class, buf, capacity, length, {GS_, 0x66, n}, param_value_or_digit(n, 0, 1));
}

int32_t encode_barcode_height(uint32_t printer_class, uint8_t n, uint8_t* buf, uint32_t capacity, uint32_t* length)
{
    return encode_command(printer_class, buf, capacity, length, {GS_, 0x68, n}, n >= 1);
}

int32_t encode_barcode_width(uint32_t printer_class, uint8_t n, uint8_t* buf, uint32_t capacity, uint32_t* length)
{
    return encode_command(printer_class, buf, capacity, length, {GS_, 0x77, n}, param_in_range(n, 1, 6));
}

int32_t encode_barcode(uint32_t printer_class, int32_t m, const uint8_t* data, uint32_t data_len, uint8_t* buf,
                       uint32_t capacity, uint32_t* length)
{
    // Nothing to print is no failure, whatever the rest of the arguments.
    if (data == nullptr || data_len == 0) return KAVO_OK;
    int32_t r = encode_begin(printer_class, buf, capacity, length, static_cast<uint64_t>(data_len) + 4);
    if (r != KAVO_OK) return r;
    const bool nul_ended = param_in_range(m, 0, 6);
    const bool counted = param_in_range(m, 65, 73);
    if (!nul_ended && !counted) return KAVO_E_PARAM;
    // The printer finds the data's end by its 00 byte or by the one length
    // byte; data that would end early leaves the rest to be run as commands.
    if (nul_ended && std::memchr(data, 0, data_len) != nullptr) return KAVO_E_PARAM;
    if (counted && data_len > 0xFF) return KAVO_E_PARAM;
    const uint8_t type = static_cast<uint8_t>(m);
    if (nul_ended) {
        encode_put(buf, length, {GS_, 0x6B, type});
        encode_put_data(buf, length, data, data_len);
        encode_put(buf, length, {0x00});
    } else {
        encode_put(buf, length, {GS_, 0x6B, type, static_cast<uint8_t>(data_len)});
        encode_put_data(buf, length, data, data_len);
    }
    return KAVO_OK;
}

int32_t encode_pdf417_columns(uint32_t printer_class, uint8_t n, uint8_t* buf, uint32_t capacity, uint32_t* length)
{
    return symbol_function(printer_class, SYMBOL_PDF417, 0x41, {n}, n <= 30, buf, capacity, length);
}

int32_t encode_pdf417_rows(uint32_t printer_class, uint8_t n, uint8_t* buf, uint32_t capacity, uint32_t* length)
{
    return symbol_function(printer_class, SYMBOL_PDF417, 0x42, {n}, n == 0 || param_in_range(n, 3, 90), buf, capacity,
                           length);
}

int32_t encode_pdf417_module_width(uint32_t printer_class, uint8_t n, uint8_t* buf, uint32_t capacity,
                                   uint32_t* length)
{
    return symbol_function(printer_class, SYMBOL_PDF417, 0x43, {n}, param_in_range(n, 2, 8), buf, capacity, length);
}

int32_t encode_pdf417_row_height(uint32_t printer_class, uint8_t n, uint8_t* buf, uint32_t capacity,
                                 uint32_t* length)
{
    return symbol_function(printer_class, SYMBOL_PDF417, 0x44, {n}, param_in_range(n, 2, 8), buf, capacity, length);
}

int32_t encode_pdf417_error_level(uint32_t printer_class, uint8_t m, uint8_t n, uint8_t* buf, uint32_t capacity,
                                  uint32_t* length)
{
    const bool ok = (m == 48 && param_in_range(n, 48, 56)) || (m == 49 && param_in_range(n, 1, 40));
    return symbol_function(printer_class, SYMBOL_PDF417, 0x45, {m, n}, ok, buf, capacity, length);
}

int32_t encode_pdf417_options(uint32_t printer_class, uint8_t n, uint8_t* buf, uint32_t capacity, uint32_t* length)
{
    return symbol_function(printer_class, SYMBOL_PDF417, 0x46, {n}, n <= 1, buf, capacity, length);
}

int32_t encode_pdf417_store_data(uint32_t printer_class, const uint8_t* data, int32_t data_len, uint8_t* buf,
                                 uint32_t capacity, uint32_t* length)
{
    return symbol_store(printer_class, SYMBOL_PDF417, data, data_len, 1, buf, capacity, length);
}

int32_t encode_pdf417_print(uint32_t printer_class, uint8_t* buf, uint32_t capacity, uint32_t* length)
{
    return symbol_function(printer_class, SYMBOL_PDF417, FN_PRINT, {0x30}, true, buf, capacity, length);
}

int32_t encode_pdf417_request_size(uint32_t printer_class, uint8_t* buf, uint32_t capacity, uint32_t* length)
{
    return symbol_function(printer_class, SYMBOL_PDF417, FN_REQUEST_SIZE, {0x30}, true, buf, capacity, length);
}

int32_t encode_qr_model(uint32_t printer_class, uint8_t n, uint8_t* buf, uint32_t capacity, uint32_t* length)
{
    return symbol_function(printer_class, SYMBOL_QR, 0x41, {n, 0x00}, param_in_range(n, 49, 50), buf, capacity, length);
}

int32_t encode_qr_module_size(uint32_t printer_class, uint8_t n, uint8_t* buf, uint32_t capacity, uint32_t* length)
{
    return symbol_function(printer_class, SYMBOL_QR, 0x43, {n}, param_in_range(n, 1, 16), buf, capacity, length);
}

int32_t encode_qr_error_level(uint32_t printer_class, uint8_t n, uint8_t* buf, uint32_t capacity, uint32_t* length)
{
    return symbol_function(printer_class, SYMBOL_QR, 0x45, {n}, param_in_range(n, 48, 51), buf, capacity, length);
}

int32_t encode_qr_store_data(uint32_t printer_class, const uint8_t* data, uint32_t data_len, uint8_t* buf,
                             uint32_t capacity, uint32_t* length)
{
    return symbol_store(printer_class, SYMBOL_QR, data, data_len, 0, buf, capacity, length);
}

int32_t encode_qr_print(uint32_t printer_class, uint8_t* buf, uint32_t capacity, uint32_t* length)
{
    return symbol_function(printer_class, SYMBOL_QR, FN_PRINT, {0x30}, true, buf, capacity, length);
}

int32_t encode_qr_request_size(uint32_t printer_class, uint8_t* buf, uint32_t capacity, uint32_t* length)
{
    return symbol_function(printer_class, SYMBOL_QR, FN_REQUEST_SIZE, {0x30}, true, buf, capacity, length);
}

namespace {

// The reply is at most this many characters before its terminating 0.
constexpr uint32_t QR_REPLY_MAX = 18;
constexpr char QR_REPLY_SEPARATOR = 0x1F;
constexpr uint32_t QR_REPLY_VALUE_MAX = 0xFFFF;

// Reads one field of the reply from `*pos` up to its separator, which it
// overwrites with 00; *pos then points behind the separator. Leading blanks
// are skipped and the digits up to the first other character make the value
// (none gives 0). A missing separator, a sign or a value above 65535 make the
// reply malformed. The field is never read past the reply's terminating 0.
int32_t qr_reply_field(char* reply, uint32_t* pos, uint32_t* value)
{
    uint32_t end = *pos;
    while (reply[end] != '\0' && reply[end] != QR_REPLY_SEPARATOR) ++end;
    if (reply[end] != QR_REPLY_SEPARATOR) return KAVO_E_BAD_REPLY;
    reply[end] = '\0';

    uint32_t i = *pos;
    while (reply_space(reply[i])) ++i;
    if (reply[i] == '+' || reply[i] == '-') return KAVO_E_BAD_REPLY;
    uint32_t v = 0;
    for (; reply[i] >= '0' && reply[i] <= '9'; ++i) {
        v = v * 10 + static_cast<uint32_t>(reply[i] - '0');
        if (v > QR_REPLY_VALUE_MAX) return KAVO_E_BAD_REPLY;
    }
    *value = v;
    *pos = end + 1;
    return KAVO_OK;
}

}  // namespace

int32_t parse_qr_code_size_reply(uint32_t printer_class, char* reply, uint32_t* width, uint32_t* height)
{
    if ((printer_class & CLASS_ESCPOS) == 0) return KAVO_E_MODEL_TYPE;
    if (width == nullptr || height == nullptr) return KAVO_E_PARAM;
    if (reply == nullptr) return KAVO_E_BAD_REPLY;
    // Measured with a bound, so an unterminated reply is never read beyond
    // the longest one allowed plus one character.
    uint32_t len = 0;
    while (len <= QR_REPLY_MAX && reply[len] != '\0') ++len;
    if (len > QR_REPLY_MAX || reply[0] != '7' || reply[1] != '6') return KAVO_E_BAD_REPLY;

    uint32_t pos = 2;
    int32_t r = qr_reply_field(reply, &pos, width);
    if (r != KAVO_OK) return r;
    return qr_reply_field(reply, &pos, height);
}
