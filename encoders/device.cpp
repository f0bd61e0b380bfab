/*
 * Builds the byte sequences of the printer's device commands, such as cuts, pulses, real-time
 * requests, print control, macros and user memory, in a buffer the caller owns; nothing is sent
 * from here. Commands of fixed length pass their bytes and the outcome of the parameter test to
 * encode_command in one call. The others first give encode_begin the full size, return its result
 * if it is not KAVO_OK, then test the parameters and only then append bytes. In those, a bad
 * parameter is therefore reported only once encode_begin has succeeded, and a refused one has put
 * no command bytes. No state is kept between calls.
 */
#include "encoders/device.h"

#include "encoders/encoder.h"

namespace {

// GS ( K: the print-control settings share one header, a function byte and one parameter.
int32_t put_print_control(uint32_t printer_class, uint8_t fn, uint8_t n, bool params_ok, uint8_t* buf,
                          uint32_t capacity, uint32_t* length)
{
    // The 0x02 0x00 pair is the parameter count, low byte first, and covers fn and n. A setting
    // with more parameter bytes can't use this helper unless the count grows with them.
    return encode_command(printer_class, buf, capacity, length, {GS_, 0x28, 0x4B, 0x02, 0x00, fn, n}, params_ok);
}

}  // namespace

int32_t encode_initialize(uint32_t printer_class, uint8_t* buf, uint32_t capacity, uint32_t* length)
{
    return encode_command(printer_class, buf, capacity, length, {ESC_, 0x40});
}

int32_t encode_partial_cut_one(uint32_t printer_class, uint8_t* buf, uint32_t capacity, uint32_t* length)
{
    return encode_command(printer_class, buf, capacity, length, {ESC_, 0x69});
}

int32_t encode_partial_cut_three(uint32_t printer_class, uint8_t* buf, uint32_t capacity, uint32_t* length)
{
    return encode_command(printer_class, buf, capacity, length, {ESC_, 0x6D});
}

int32_t encode_cut(uint32_t printer_class, uint8_t m, uint8_t* buf, uint32_t capacity, uint32_t* length)
{
    // Both the value and its ASCII digit pass, so m may be 0, 1, 48 or 49, and it goes out as
    // given.
    return encode_command(printer_class, buf, capacity, length, {GS_, 0x56, m}, param_value_or_digit(m, 0, 1));
}

int32_t encode_feed_and_cut(uint32_t printer_class, uint8_t m, uint8_t n, uint8_t* buf, uint32_t capacity,
                            uint32_t* length)
{
    // The feeding forms are 65 and 66; callers may name them 0 and 1 as the plain cut does.
    const uint8_t mode = m == 0 ? 65 : m == 1 ? 66 : m;
    // The test runs on the mapped mode: m = 1 becomes 66 and passes, while the digit 48, which the
    // plain cut takes, stays 48 and is refused. The feed n may be any byte.
    return encode_command(printer_class, buf, capacity, length, {GS_, 0x56, mode, n}, param_in_range(mode, 65, 66));
}

int32_t encode_generate_pulse(uint32_t printer_class, uint8_t m, uint8_t t1, uint8_t t2, uint8_t* buf,
                              uint32_t capacity, uint32_t* length)
{
    // An off time shorter than the on time is raised to it.
    const uint8_t off = t2 < t1 ? t1 : t2;
    // With t1 = 50 and t2 = 20 the command carries 50 and 50; with t2 = 80 it carries 50 and 80.
    return encode_command(printer_class, buf, capacity, length, {ESC_, 0x70, m, t1, off},
                          param_value_or_digit(m, 0, 1));
}

int32_t encode_realtime_pulse(uint32_t printer_class, uint8_t m, int32_t t, uint8_t* buf, uint32_t capacity,
                              uint32_t* length)
{
    // Above 100 the time is taken as milliseconds and turned into units of 100 ms.
    const int32_t units = t > 100 ? t / 100 : t;
    // The test is made on the 32-bit units, before the cast could wrap a large value into range: t
    // = 25700 gives 257, which is refused and not sent as 1. Division rounds down, so 250 gives 2
    // and 899 gives 8. Values from 9 to 100 are not converted and fail, as do zero and negative
    // ones.
    return encode_command(printer_class, buf, capacity, length, {DLE_, DC4_, 0x01, m, static_cast<uint8_t>(units)},
                          param_in_range(units, 1, 8));
}

int32_t encode_power_off(uint32_t printer_class, uint8_t* buf, uint32_t capacity, uint32_t* length)
{
    return encode_command(printer_class, buf, capacity, length, {DLE_, DC4_, 0x02, 0x01, 0x08});
}

int32_t encode_request_specified_status(uint32_t printer_class, uint8_t m, uint8_t* buf, uint32_t capacity,
                                        uint32_t* length)
{
    // Only the plain values 1 and 5 pass; their ASCII digits do not.
    return encode_command(printer_class, buf, capacity, length, {DLE_, DC4_, 0x07, m}, param_one_of(m, {1, 5}));
}

int32_t encode_realtime_clear_buffers(uint32_t printer_class, uint8_t* buf, uint32_t capacity, uint32_t* length)
{
    return encode_command(printer_class, buf, capacity, length,
                          {DLE_, DC4_, 0x08, 0x01, 0x03, 0x14, 0x01, 0x06, 0x02, 0x08});
}

int32_t encode_realtime_request(uint32_t printer_class, uint8_t n, uint8_t* buf, uint32_t capacity, uint32_t* length)
{
    return encode_command(printer_class, buf, capacity, length, {DLE_, ENQ_, n}, param_in_range(n, 1, 2));
}

int32_t encode_beep(uint32_t printer_class, uint8_t n, uint8_t c, uint8_t t, uint8_t* buf, uint32_t capacity,
                    uint32_t* length)
{
    // The count 0x05 0x00 covers 0x61, 0x64, n, c and t. Only n is limited here.
    return encode_command(printer_class, buf, capacity, length, {ESC_, 0x28, 0x41, 0x05, 0x00, 0x61, 0x64, n, c, t},
                          n <= 63);
}

int32_t encode_select_peripheral(uint32_t printer_class, uint8_t n, uint8_t* buf, uint32_t capacity, uint32_t* length)
{
    return encode_command(printer_class, buf, capacity, length, {ESC_, 0x3D, n}, param_in_range(n, 1, 3));
}

int32_t encode_test_print(uint32_t printer_class, uint8_t n, uint8_t m, uint8_t* buf, uint32_t capacity,
                          uint32_t* length)
{
    // The count of 2 covers n and m. n may be 0-2 or 48-50, m may be 1-3 or 49-51.
    return encode_command(printer_class, buf, capacity, length, {GS_, 0x28, 0x41, 0x02, 0x00, n, m},
                          param_value_or_digit(n, 0, 2) && param_value_or_digit(m, 1, 3));
}

int32_t encode_realtime_command_enable(uint32_t printer_class, uint8_t pL, const uint8_t* data, uint8_t k, uint8_t* buf,
                                       uint32_t capacity, uint32_t* length)
{
    // Six bytes come before the data: GS, 0x28, 0x44, the two count bytes and the function byte
    // 0x14. With the tests below, pL = 3 goes with k = 2 for 8 bytes in all, and pL = 5 with k = 4
    // for 10.
    int32_t r = encode_begin(printer_class, buf, capacity, length, 6 + static_cast<uint64_t>(k));
    if (r != KAVO_OK) return r;
    // pL counts the function byte and the data after it: a count that differs would leave the printer
    // taking the following bytes as data, or the rest of the data as commands.
    if (!param_one_of(pL, {3, 5}) || k != pL - 1 || data == nullptr) return KAVO_E_PARAM;
    encode_put(buf, length, {GS_, 0x28, 0x44, pL, 0x00, 0x14});
    encode_put_data(buf, length, data, k);
    return KAVO_OK;
}

int32_t encode_print_control_mode(uint32_t printer_class, uint8_t n, uint8_t* buf, uint32_t capacity, uint32_t* length)
{
    return put_print_control(printer_class, 0x30, n, param_value_or_digit(n, 0, 4), buf, capacity, length);
}

int32_t encode_print_density(uint32_t printer_class, uint8_t n, uint8_t* buf, uint32_t capacity, uint32_t* length)
{
    // Every value of n is let through, unlike in the two neighbouring settings.
    return put_print_control(printer_class, 0x31, n, true, buf, capacity, length);
}

int32_t encode_head_division(uint32_t printer_class, uint8_t n, uint8_t* buf, uint32_t capacity, uint32_t* length)
{
    // 128 is allowed besides 0-4 and the digits 48-52.
    return put_print_control(printer_class, 0x61, n, param_value_or_digit(n, 0, 4) || n == 128, buf, capacity, length);
}

int32_t encode_print_speed(uint32_t printer_class, uint8_t n, uint8_t* buf, uint32_t capacity, uint32_t* length)
{
    return encode_command(printer_class, buf, capacity, length, {GS_, 0x45, n});
}

int32_t encode_motion_units(uint32_t printer_class, uint8_t x, uint8_t y, uint8_t* buf, uint32_t capacity,
                            uint32_t* length)
{
    return encode_command(printer_class, buf, capacity, length, {GS_, 0x50, x, y});
}

int32_t encode_unidirectional(uint32_t printer_class, uint8_t n, uint8_t* buf, uint32_t capacity, uint32_t* length)
{
    return encode_command(printer_class, buf, capacity, length, {ESC_, 0x55, n});
}

int32_t encode_return_home(uint32_t printer_class, uint8_t* buf, uint32_t capacity, uint32_t* length)
{
    return encode_command(printer_class, buf, capacity, length, {ESC_, 0x3C});
}

// The same two bytes start and end a definition, so a caller sends them once before and once after
// the commands to be recorded.
int32_t encode_macro_define(uint32_t printer_class, uint8_t* buf, uint32_t capacity, uint32_t* length)
{
    return encode_command(printer_class, buf, capacity, length, {GS_, 0x3A});
}

int32_t encode_macro_execute(uint32_t printer_class, uint8_t r, uint8_t t, uint8_t m, uint8_t* buf, uint32_t capacity,
                             uint32_t* length)
{
    // A repeat count r of zero is refused. m must be the plain value 0 or 1, as the digits 48 and
    // 49 are not accepted here.
    return encode_command(printer_class, buf, capacity, length, {GS_, 0x5E, r, t, m}, r != 0 && m <= 1);
}

int32_t encode_request_printer_id(uint32_t printer_class, uint8_t n, uint8_t* buf, uint32_t capacity, uint32_t* length)
{
    return encode_command(printer_class, buf, capacity, length, {GS_, 0x49, n}, param_value_or_digit(n, 1, 3));
}

// The count comes twice: n is written into the command and k says how many bytes data holds, so
// the two must agree. The 10 bytes before the data are 4 of header, 4 of address and 2 of count; 5
// data bytes thus ask for room for 15.
int32_t encode_write_nv_user_memory(uint32_t printer_class, int32_t a, int32_t n, const uint8_t* data, int32_t k,
                                    uint8_t* buf, uint32_t capacity, uint32_t* length)
{
    // A negative count describes no data: the room asked for is the header's, and the count is refused below.
    const uint64_t size = 10 + (k > 0 ? static_cast<uint64_t>(k) : 0);
    int32_t r = encode_begin(printer_class, buf, capacity, length, size);
    if (r != KAVO_OK) return r;
    // The count is settled before any data byte is read, so data that the count misdescribes is never scanned.
    if (k < 0 || k != n || !param_in_range(n, 1, 1024) || data == nullptr) return KAVO_E_PARAM;
    // Bytes below 32 are refused. The scan finishes before the first put, so one bad byte at the
    // end doesn't leave half a command in the buffer.
    for (int32_t i = 0; i < k; ++i)
        if (data[i] < 32) return KAVO_E_PARAM;
    encode_put(buf, length, {FS_, 0x67, 0x31, 0x00});
    encode_put_u32(buf, length, static_cast<uint32_t>(a));
    encode_put_u16(buf, length, static_cast<uint32_t>(n));
    encode_put_data(buf, length, data, static_cast<uint32_t>(k));
    return KAVO_OK;
}

int32_t encode_read_nv_user_memory(uint32_t printer_class, int32_t a, int32_t n, uint8_t* buf, uint32_t capacity,
                                   uint32_t* length)
{
    // The same 10 bytes as in the write command, with no data after them.
    int32_t r = encode_begin(printer_class, buf, capacity, length, 10);
    if (r != KAVO_OK) return r;
    // Both tests are made on the signed values, so a negative address or count is refused before
    // the casts below could turn it into a huge one.
    if (!param_in_range(n, 1, 80) || !param_in_range(a, 0, 1023)) return KAVO_E_PARAM;
    encode_put(buf, length, {FS_, 0x67, 0x32, 0x00});
    encode_put_u32(buf, length, static_cast<uint32_t>(a));
    encode_put_u16(buf, length, static_cast<uint32_t>(n));
    return KAVO_OK;
}

int32_t encode_board_command(uint32_t printer_class, int32_t n, uint8_t* buf, uint32_t capacity, uint32_t* length)
{
    // Both forms are three bytes long, so the room can be asked for before n is looked at. This
    // call names its printer classes, where the other encode_begin calls here leave them to the
    // default.
    int32_t r = encode_begin(printer_class, buf, capacity, length, 3, CLASS_ESCPOS | CLASS_BOARD_COMMANDS);
    if (r != KAVO_OK) return r;
    if (n == 1) {
        encode_put(buf, length, {RS_, RS_, RS_});
    } else if (n == 2) {
        encode_put(buf, length, {RS_, EOT_, DLE_});
    } else {
        return KAVO_E_PARAM;
    }
    return KAVO_OK;
}
