// Page-mode, position, justification, margin, tab-stop and line-drawing
// commands.
#include "encoders/position.h"

#include "encoders/encoder.h"

namespace {

// Counts the stops alone, without the closing NUL.
constexpr uint8_t TAB_STOPS_MAX = 32;
// ESC and 57, the padding byte and four 16-bit values: 2 + 1 + 8.
constexpr uint32_t PAGE_AREA_ROOM = 11;

// Testing the full 32-bit argument keeps a value such as 65536 from going out as 0 once it is cut
// to two bytes.
bool is_absolute(int32_t v) { return param_in_range(v, 0, 65535); }
// 40000 is refused as a move, since its two bytes would be the same as those of -25536.
bool is_relative(int32_t v) { return param_in_range(v, -32768, 32767); }

// `c1 c2 nL nH` for a 16-bit field; a relative move goes out as its 16-bit
// two's complement, which is what its low two bytes are.
int32_t put_field(uint32_t printer_class, uint8_t c1, uint8_t c2, int32_t n, bool ok, uint8_t* buf,
                  uint32_t capacity, uint32_t* length)
{
    // 300 goes out as 2C 01 and -2 as FE FF. 65534 would give the same bytes as -2, so the
    // caller's `ok`, from is_absolute or is_relative, is what keeps the two kinds of field apart.
    return encode_command(printer_class, buf, capacity, length, {c1, c2, encode_lo(n), encode_hi(n)}, ok);
}

// GS ( Q with function `fn` and its fixed number of parameter bytes. pL
// counts the function byte and the bytes after it, as in the other
// fixed-size function commands; pH is 0.
int32_t put_graphic_shape(uint32_t printer_class, uint8_t fn, uint8_t params, const uint8_t* data, uint8_t count,
                          uint8_t* buf, uint32_t capacity, uint32_t* length)
{
    // The 6 are GS 28 51 pL pH fn. The room is worked out from the count the caller gave, before
    // that count is compared with params, so an error from encode_begin is reported ahead of a
    // wrong count.
    int32_t r = encode_begin(printer_class, buf, capacity, length, 6 + static_cast<uint64_t>(count));
    if (r != KAVO_OK) return r;
    if (count != params || data == nullptr) return KAVO_E_PARAM;
    // pL is 12 for the 11 parameters of a line and 14 for the 13 of a rectangle.
    encode_put(buf, length, {GS_, 0x28, 0x51, static_cast<uint8_t>(params + 1), 0x00, fn});
    encode_put_data(buf, length, data, count);
    return KAVO_OK;
}

}  // namespace

int32_t encode_select_page_mode(uint32_t printer_class, uint8_t* buf, uint32_t capacity, uint32_t* length)
{
    return encode_command(printer_class, buf, capacity, length, {ESC_, 0x4C});
}

int32_t encode_select_standard_mode(uint32_t printer_class, uint8_t* buf, uint32_t capacity, uint32_t* length)
{
    return encode_command(printer_class, buf, capacity, length, {ESC_, 0x53});
}

int32_t encode_page_direction(uint32_t printer_class, uint8_t n, uint8_t* buf, uint32_t capacity, uint32_t* length)
{
    // n is written in the form it came in: 1 and 49 both pass, and neither is turned into the
    // other.
    return encode_command(printer_class, buf, capacity, length, {ESC_, 0x54, n}, param_value_or_digit(n, 0, 3));
}

int32_t encode_page_area(uint32_t printer_class, int32_t x, int32_t y, int32_t dx, int32_t dy, uint8_t* buf,
                         uint32_t capacity, uint32_t* length)
{
    // Room for the longer form whichever form the model takes.
    int32_t r = encode_begin(printer_class, buf, capacity, length, PAGE_AREA_ROOM);
    if (r != KAVO_OK) return r;
    // The four values are checked before the first byte is put, so a refused area leaves no
    // half-written ESC W behind.
    if (!is_absolute(x) || !is_absolute(y) || !is_absolute(dx) || !is_absolute(dy)) return KAVO_E_PARAM;
    encode_put(buf, length, {ESC_, 0x57});
    // The padding byte shifts the four values by one place, so it has to go in ahead of them and
    // for this model alone. Other models get 10 bytes, one fewer than was asked for.
    if (encode_model_of(printer_class) == PAGE_AREA_PADDED_MODEL) encode_put(buf, length, {0x00});
    // The order x, y, dx, dy is fixed by the command; a dx of 576 becomes 40 02. The cast loses
    // nothing, as is_absolute has ruled out negative values.
    for (int32_t v : {x, y, dx, dy}) encode_put_u16(buf, length, static_cast<uint32_t>(v));
    return KAVO_OK;
}

int32_t encode_absolute_position(uint32_t printer_class, int32_t n, uint8_t* buf, uint32_t capacity,
                                 uint32_t* length)
{
    return put_field(printer_class, ESC_, 0x24, n, is_absolute(n), buf, capacity, length);
}

int32_t encode_relative_position(uint32_t printer_class, int32_t n, uint8_t* buf, uint32_t capacity,
                                 uint32_t* length)
{
    // A negative n is valid here: -10 gives 1B 5C F6 FF.
    return put_field(printer_class, ESC_, 0x5C, n, is_relative(n), buf, capacity, length);
}

int32_t encode_absolute_vertical_position(uint32_t printer_class, int32_t n, uint8_t* buf, uint32_t capacity,
                                          uint32_t* length)
{
    // The second byte and the range are those of encode_absolute_position; GS in place of ESC
    // makes it the vertical position.
    return put_field(printer_class, GS_, 0x24, n, is_absolute(n), buf, capacity, length);
}

int32_t encode_relative_vertical_position(uint32_t printer_class, int32_t n, uint8_t* buf, uint32_t capacity,
                                          uint32_t* length)
{
    return put_field(printer_class, GS_, 0x5C, n, is_relative(n), buf, capacity, length);
}

int32_t encode_justification(uint32_t printer_class, uint8_t n, uint8_t* buf, uint32_t capacity, uint32_t* length)
{
    return encode_command(printer_class, buf, capacity, length, {ESC_, 0x61, n}, param_value_or_digit(n, 0, 2));
}

int32_t encode_left_margin(uint32_t printer_class, int32_t n, uint8_t* buf, uint32_t capacity, uint32_t* length)
{
    return put_field(printer_class, GS_, 0x4C, n, is_absolute(n), buf, capacity, length);
}

int32_t encode_area_width(uint32_t printer_class, int32_t n, uint8_t* buf, uint32_t capacity, uint32_t* length)
{
    // A width of 0 passes, since the test is the one used for positions.
    return put_field(printer_class, GS_, 0x57, n, is_absolute(n), buf, capacity, length);
}

int32_t encode_line_begin(uint32_t printer_class, uint8_t n, uint8_t* buf, uint32_t capacity, uint32_t* length)
{
    return encode_command(printer_class, buf, capacity, length, {GS_, 0x54, n}, param_value_or_digit(n, 0, 1));
}

int32_t encode_tab_positions(uint32_t printer_class, const uint8_t* stops, uint8_t k, uint8_t* buf,
                             uint32_t capacity, uint32_t* length)
{
    // The 3 are ESC, 44 and the closing NUL, so the full 32 stops ask for 35 bytes.
    int32_t r = encode_begin(printer_class, buf, capacity, length, 3 + static_cast<uint64_t>(k));
    if (r != KAVO_OK) return r;
    // k 0 needs no stops pointer and gives 1B 44 00, a list without stops.
    if (k > TAB_STOPS_MAX || (k != 0 && stops == nullptr)) return KAVO_E_PARAM;
    // The stops go out as given; their order and values are the caller's.
    encode_put(buf, length, {ESC_, 0x44});
    encode_put_data(buf, length, stops, k);
    // The NUL ends the list. Without it the printer would take the bytes of the next command as
    // stops, and a 00 among the stops ends the list early.
    encode_put(buf, length, {0x00});
    return KAVO_OK;
}

int32_t encode_draw_line(uint32_t printer_class, const uint8_t* data, uint8_t count, uint8_t* buf,
                         uint32_t capacity, uint32_t* length)
{
    // Writes 17 bytes, beginning 1D 28 51 0C 00 30. The number of parameters is checked but not
    // their values.
    return put_graphic_shape(printer_class, 0x30, 11, data, count, buf, capacity, length);
}

int32_t encode_draw_rectangle(uint32_t printer_class, const uint8_t* data, uint8_t count, uint8_t* buf,
                              uint32_t capacity, uint32_t* length)
{
    // Writes 19 bytes, beginning 1D 28 51 0E 00 31; again the parameter values go out as given.
    return put_graphic_shape(printer_class, 0x31, 13, data, count, buf, capacity, length);
}
