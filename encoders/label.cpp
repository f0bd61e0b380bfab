/*
 * Builds the byte sequences of label feeds, short fixed commands, smart-card commands and framed
 * commands in the caller's buffer, and finds a raster header in a block of bytes. Fixed sequences
 * go to encode_command as a byte list, with a range test where a parameter has one. Commands that
 * carry a frame or caller data first ask encode_begin for their full size, then check the
 * arguments, then append piece by piece at *length. That order matters, because encode_put and
 * encode_put_data are not given the capacity. The raster search writes no command and shares no
 * state with the encoders.
 */
#include "encoders/label.h"

#include "encoders/encoder.h"

namespace {

// FS ( L with pL pH = 2: the function byte and m.
int32_t label_feed(uint32_t printer_class, uint8_t fn, uint8_t m, bool ok, uint8_t* buf, uint32_t capacity,
                   uint32_t* length)
{
    // The range test arrives as `ok` and is passed on, so the three feeds differ just in fn and
    // the range of m. A cut feed with m 48 goes out as the seven bytes 1C 28 4C 02 00 42 30.
    return encode_command(printer_class, buf, capacity, length, {FS_, 0x28, 0x4C, 0x02, 0x00, fn, m}, ok);
}

// An ESC M S frame: 1B 4D 53 00 L, then STX, the payload, ETX and the check
// byte C, the exclusive-or of every byte from STX through ETX. L counts the
// bytes after it.
constexpr uint32_t kFrameOverhead = 8;

// Appends one frame without asking for room, so the caller must already have passed encode_begin
// with n + 8 bytes for each frame. n must not exceed 252, since n + 3 goes out as one byte; the
// payloads built here have at most 11.
void label_frame_put(uint8_t* buf, uint32_t* length, const uint8_t* payload, uint32_t n)
{
    encode_put(buf, length, {ESC_, 0x4D, 0x53, 0x00, static_cast<uint8_t>(n + 3), STX_});
    encode_put_data(buf, length, payload, n);
    // Exclusive-or gives the same result in any order, so STX and ETX are folded in before the
    // payload: 02 ^ 03 = 01. For the payload 38 the check byte is 39, and the frame is 1B 4D 53 00
    // 04 02 38 03 39.
    uint8_t check = STX_ ^ ETX_;
    for (uint32_t k = 0; k < n; ++k) check ^= payload[k];
    encode_put(buf, length, {ETX_, check});
}

int32_t label_frame(uint32_t printer_class, std::initializer_list<uint8_t> payload, bool ok, uint8_t* buf,
                    uint32_t capacity, uint32_t* length)
{
    uint32_t n = static_cast<uint32_t>(payload.size());
    // The overhead is the six bytes before the payload plus ETX and C after it, so a four-byte
    // payload asks for 12.
    int32_t r = encode_begin(printer_class, buf, capacity, length, n + kFrameOverhead);
    if (r != KAVO_OK) return r;
    // An error from encode_begin wins over a bad parameter, and in both cases no byte of the frame
    // is put.
    if (!ok) return KAVO_E_PARAM;
    label_frame_put(buf, length, payload.begin(), n);
    return KAVO_OK;
}

}  // namespace

// ---- Label feeds ---------------------------------------------------------------

int32_t encode_label_feed_peel(uint32_t printer_class, uint8_t m, uint8_t* buf, uint32_t capacity, uint32_t* length)
{
    return label_feed(printer_class, 0x41, m, param_in_range(m, 48, 49), buf, capacity, length);
}

int32_t encode_label_feed_cut(uint32_t printer_class, uint8_t m, uint8_t* buf, uint32_t capacity, uint32_t* length)
{
    return label_feed(printer_class, 0x42, m, param_in_range(m, 48, 49), buf, capacity, length);
}

int32_t encode_label_feed_to_print(uint32_t printer_class, uint8_t m, uint8_t* buf, uint32_t capacity,
                                   uint32_t* length)
{
    // This feed also takes m 50, which the other two refuse.
    return label_feed(printer_class, 0x43, m, param_in_range(m, 48, 50), buf, capacity, length);
}

// ---- Fixed sequences ---------------------------------------------------------------

int32_t encode_esc_m_c(uint32_t printer_class, uint8_t* buf, uint32_t capacity, uint32_t* length)
{
    return encode_command(printer_class, buf, capacity, length, {ESC_, 0x4D, 0x43});
}

int32_t encode_esc_m_d(uint32_t printer_class, uint8_t* buf, uint32_t capacity, uint32_t* length)
{
    return encode_command(printer_class, buf, capacity, length, {ESC_, 0x4D, 0x44});
}

int32_t encode_esc_m_e(uint32_t printer_class, uint8_t* buf, uint32_t capacity, uint32_t* length)
{
    return encode_command(printer_class, buf, capacity, length, {ESC_, 0x4D, 0x45});
}

int32_t encode_esc_m_f(uint32_t printer_class, uint8_t* buf, uint32_t capacity, uint32_t* length)
{
    return encode_command(printer_class, buf, capacity, length, {ESC_, 0x4D, 0x46});
}

int32_t encode_esc_m_g(uint32_t printer_class, uint8_t* buf, uint32_t capacity, uint32_t* length)
{
    return encode_command(printer_class, buf, capacity, length, {ESC_, 0x4D, 0x47});
}

int32_t encode_eot(uint32_t printer_class, uint8_t* buf, uint32_t capacity, uint32_t* length)
{
    return encode_command(printer_class, buf, capacity, length, {EOT_});
}

int32_t encode_esc_n(uint32_t printer_class, uint8_t* buf, uint32_t capacity, uint32_t* length)
{
    return encode_command(printer_class, buf, capacity, length, {ESC_, 0x4E});
}

int32_t encode_esc_n_byte(uint32_t printer_class, uint8_t n, uint8_t* buf, uint32_t capacity, uint32_t* length)
{
    // n goes out as given, without a range test.
    return encode_command(printer_class, buf, capacity, length, {ESC_, 0x4E, n});
}

int32_t encode_tilde_eot(uint32_t printer_class, uint8_t* buf, uint32_t capacity, uint32_t* length)
{
    return encode_command(printer_class, buf, capacity, length, {0x7E, EOT_, 0x7E});
}

// ---- Smart-card commands -------------------------------------------------------------

int32_t encode_card_get_challenge(uint32_t printer_class, uint8_t* buf, uint32_t capacity, uint32_t* length)
{
    // L is 05 here, for the APDU 00 84 00 00 08.
    return encode_command(printer_class, buf, capacity, length,
                          {ESC_, 0x4E, 0x13, 0x00, 0x00, 0x05, 0x00, 0x84, 0x00, 0x00, 0x08});
}

int32_t encode_card_select(uint32_t printer_class, const uint8_t* data, uint32_t data_len, uint8_t* buf,
                           uint32_t capacity, uint32_t* length)
{
    // The APDU length L = data_len + 6 and data_len itself are single bytes; a
    // cut length would make the printer run the rest of the data as commands.
    constexpr uint32_t kMaxData = 0xFF - 6;
    // The 12 are the eleven bytes up to the data length and the closing 00. The sum is taken in 64
    // bits so that a data_len near the 32-bit limit cannot wrap round to a small request.
    int32_t r = encode_begin(printer_class, buf, capacity, length, static_cast<uint64_t>(data_len) + 12);
    if (r != KAVO_OK) return r;
    // Empty data is accepted with or without a pointer and gives L 06 and a data length of 00.
    if (data_len > kMaxData || (data == nullptr && data_len != 0)) return KAVO_E_PARAM;
    // With 7 data bytes L is 0D: the five bytes 00 A4 04 00 07, the data and the closing 00. The
    // whole command is then 19 bytes.
    encode_put(buf, length,
               {ESC_, 0x4E, 0x15, 0x00, 0x00, static_cast<uint8_t>(data_len + 6), 0x00, 0xA4, 0x04, 0x00,
                static_cast<uint8_t>(data_len)});
    encode_put_data(buf, length, data, data_len);
    encode_put(buf, length, {0x00});
    return KAVO_OK;
}

int32_t encode_card_get_response(uint32_t printer_class, uint8_t n, uint8_t* buf, uint32_t capacity,
                                 uint32_t* length)
{
    // L stays 06 whatever n is, because it counts the six APDU bytes from 00 C0 to n and not the
    // bytes asked for.
    return encode_command(printer_class, buf, capacity, length,
                          {ESC_, 0x4E, 0x15, 0x00, 0x00, 0x06, 0x00, 0xC0, 0x00, 0x00, 0x00, n});
}

int32_t encode_card_read_record(uint32_t printer_class, uint8_t a, uint8_t b, uint8_t c, uint8_t* buf,
                                uint32_t capacity, uint32_t* length)
{
    // a, b and c are written unchecked; L is again the fixed six bytes from 00 B2 to c.
    return encode_command(printer_class, buf, capacity, length,
                          {ESC_, 0x4E, 0x15, 0x00, 0x00, 0x06, 0x00, 0xB2, a, b, 0x00, c});
}

// ---- Framed commands -------------------------------------------------------------------

int32_t encode_framed_8(uint32_t printer_class, uint8_t* buf, uint32_t capacity, uint32_t* length)
{
    return label_frame(printer_class, {0x38}, true, buf, capacity, length);
}

int32_t encode_framed_s18(uint32_t printer_class, uint8_t* buf, uint32_t capacity, uint32_t* length)
{
    return label_frame(printer_class, {0x53, 0x18}, true, buf, capacity, length);
}

int32_t encode_framed_sx(uint32_t printer_class, uint8_t v, uint8_t* buf, uint32_t capacity, uint32_t* length)
{
    // The check byte depends on v, so it is worked out on each call: with v 48 it is 01 ^ 53 ^ 58
    // ^ 01 ^ 30 = 3B.
    return label_frame(printer_class, {0x53, 0x58, 0x01, v}, param_in_range(v, 48, 49), buf, capacity, length);
}

int32_t encode_framed_rt(uint32_t printer_class, uint8_t* buf, uint32_t capacity, uint32_t* length)
{
    return label_frame(printer_class, {0x52, 0x74}, true, buf, capacity, length);
}

int32_t encode_framed_s1a(uint32_t printer_class, uint8_t v, uint8_t* buf, uint32_t capacity, uint32_t* length)
{
    return label_frame(printer_class, {0x53, 0x1A, 0x01, v}, param_in_range(v, 48, 49), buf, capacity, length);
}

int32_t encode_framed_s85(uint32_t printer_class, uint8_t* buf, uint32_t capacity, uint32_t* length)
{
    return label_frame(printer_class, {0x53, 0x85, 0x01, 0x31}, true, buf, capacity, length);
}

int32_t encode_framed_s84(uint32_t printer_class, uint8_t* buf, uint32_t capacity, uint32_t* length)
{
    return label_frame(printer_class, {0x53, 0x84, 0x01, 0x0F}, true, buf, capacity, length);
}

int32_t encode_framed_sl(uint32_t printer_class, uint8_t v, uint8_t* buf, uint32_t capacity, uint32_t* length)
{
    return label_frame(printer_class, {0x53, 0x4C, 0x01, v}, param_in_range(v, 48, 50), buf, capacity, length);
}

int32_t encode_framed_st_twice(uint32_t printer_class, const uint8_t* data, uint8_t data_len, uint8_t* buf,
                               uint32_t capacity, uint32_t* length)
{
    constexpr uint32_t kData = 8;
    // Two frames of the payload 53 74 08 and the data.
    int32_t r = encode_begin(printer_class, buf, capacity, length, 2 * (kFrameOverhead + 3 + uint64_t{data_len}));
    // Room was asked for both frames at once, so a buffer that could hold just one of them gets
    // neither.
    if (r != KAVO_OK) return r;
    if (data_len != kData || data == nullptr) return KAVO_E_PARAM;
    uint8_t payload[3 + kData] = {0x53, 0x74, 0x08};
    // The third payload byte, 08, is the number of data bytes, so it must change together with
    // kData.
    for (uint32_t k = 0; k < kData; ++k) payload[3 + k] = data[k];
    // The payload is 11 bytes, so L is 0E and a frame is 19 bytes, 38 for the pair.
    label_frame_put(buf, length, payload, sizeof payload);
    label_frame_put(buf, length, payload, sizeof payload);
    return KAVO_OK;
}

// ---- Raster header --------------------------------------------------------------------

int32_t parse_find_raster_header(uint32_t printer_class, const uint8_t* data, uint32_t data_len, uint8_t* m,
                                 uint32_t* x, uint32_t* y, uint32_t* x_again, uint32_t* offset, uint32_t* size)
{
    constexpr uint32_t kHeader = 8;
    // The outputs are cleared before any check, each behind its own null test, so after an error
    // the caller reads zeros and not values left from an earlier call.
    if (m != nullptr) *m = 0;
    for (uint32_t* out : {x, y, x_again, offset, size}) {
        if (out != nullptr) *out = 0;
    }
    // The class is tested before the pointers, so a model of another class gets KAVO_E_MODEL_TYPE
    // even when an output is null.
    if (!(printer_class & CLASS_ESCPOS)) return KAVO_E_MODEL_TYPE;
    if (m == nullptr || x == nullptr || y == nullptr || x_again == nullptr || offset == nullptr || size == nullptr ||
        (data == nullptr && data_len != 0)) {
        return KAVO_E_PARAM;
    }

    uint32_t i = 0;
    while (i < data_len && data[i] != GS_) ++i;
    // Only the first 1D counts, and it needs its whole header and at least one byte behind it.
    if (i == data_len || uint64_t{i} + kHeader >= data_len) return KAVO_OK;
    // The length test above has made i + 7 a valid index. The search does not go on after a
    // mismatch, so a 1D of another command in front of the raster leaves the outputs 0.
    if (data[i + 1] != 0x76 || data[i + 2] != 0x30) return KAVO_OK;

    // Both fields are low byte first: 30 00 18 00 gives 48 bytes a row and 24 rows, so size
    // becomes 48 * 24 + 8 = 1160.
    uint32_t width = data[i + 4] + 256u * data[i + 5];
    uint32_t height = data[i + 6] + 256u * data[i + 7];
    *m = data[i + 3];
    *x = width;
    *y = height;
    *x_again = width;
    *offset = i;
    *size = width * height + kHeader;  // at most 65535 * 65535 + 8, which fits in 32 bits
    // size comes from the header alone and may exceed the bytes left in data. It is at least 8 on
    // a find, so it tells a header at offset 0 from no header, which offset cannot.
    return KAVO_OK;
}
