// Bit-image, GS ( L graphics and GS v 0 raster encoders.
#include "encoders/graphics.h"

#include "encoders/encoder.h"

namespace {

// Print modes of FS p, GS / and GS v 0: normal, double width, double height
// and quadruple size, as binary values or as ASCII digits.
bool graphics_mode_ok(int32_t m) { return param_value_or_digit(m, 0, 3); }

// Key codes that name a stored graphic are printable ASCII.
bool graphics_key_ok(uint8_t kc1, uint8_t kc2) { return param_printable(kc1) && param_printable(kc2); }

// Bytes of an x by y dot raster: whole bytes a row for the row layout, whole
// bytes a column for the column layout.
int64_t graphics_raster_size(bool columns, int32_t x, int32_t y)
{
    // The cast comes first so that adding 7 and multiplying happen in 64 bits. Ten by three dots
    // take 2 bytes a row, 6 in all, in the row layout, but 1 byte a column, 10 in all, in the
    // column layout, so the same image may need a different data_len in each.
    return columns ? (static_cast<int64_t>(y) + 7) / 8 * x : (static_cast<int64_t>(x) + 7) / 8 * y;
}

// A GS ( L function of fixed size: 1D 28 4C pL pH 30 fn and its parameters,
// p counting the bytes from 30 on.
int32_t graphics_function(uint32_t printer_class, uint8_t fn, std::initializer_list<uint8_t> params, bool params_ok,
                          uint8_t* buf, uint32_t capacity, uint32_t* length)
{
    // The 2 stands for the bytes 30 and fn. With the three parameters C, L, R, p is 5 and the
    // whole command takes 10 bytes.
    const uint32_t p = 2 + static_cast<uint32_t>(params.size());
    // The 5 covers GS ( L pL pH, which p itself does not count.
    int32_t r = encode_begin(printer_class, buf, capacity, length, 5 + p);
    if (r != KAVO_OK) return r;
    // Tested only after the gate and the room, so a call that is wrong in several ways reports the
    // earliest failure of the contract's order.
    if (!params_ok) return KAVO_E_PARAM;
    encode_put(buf, length, {GS_, 0x28, 0x4C, encode_lo(p), encode_hi(p), 0x30, fn});
    // The first append has already moved *length on, so the parameters land directly behind fn.
    encode_put(buf, length, params);
    return KAVO_OK;
}

// A GS ( L function that carries graphics data: p counts the bytes from 30
// to the end of the data. While p fits 16 bits the short form GS ( L pL pH
// is written, beyond it the long form GS 8 L with p in four bytes. Sizes are
// 64-bit so that a huge data_len fails the room check instead of wrapping.
int32_t graphics_data_function(uint32_t printer_class, uint8_t fn, std::initializer_list<uint8_t> fields,
                               bool params_ok, const uint8_t* data, uint32_t data_len, uint8_t* buf, uint32_t capacity,
                               uint32_t* length)
{
    // The cast makes the sum 64-bit: in 32 bits a data_len near the top of its range would wrap to
    // a small p and pass the room check.
    const uint64_t p = 2 + fields.size() + static_cast<uint64_t>(data_len);
    // The fields count towards the limit too. With the nine fields of a define, p is 11 +
    // data_len, so 65524 data bytes still go out in the short form and 65525 switch to the long
    // one.
    const bool long_form = p > 0xFFFF;
    // The bytes outside p are GS 8 L and four length bytes in the long form, GS ( L and two length
    // bytes in the short one.
    int32_t r = encode_begin(printer_class, buf, capacity, length, (long_form ? 7 : 5) + p);
    if (r != KAVO_OK) return r;
    // Empty or null data is refused here for every caller, before the first byte is appended, so a
    // failure leaves both buf and *length as they were.
    if (!params_ok || data_len == 0 || data == nullptr) return KAVO_E_PARAM;
    if (long_form) {
        encode_put(buf, length, {GS_, 0x38, 0x4C});
        // Narrowing loses nothing: the room check has passed, so p is below the 32-bit capacity.
        encode_put_u32(buf, length, static_cast<uint32_t>(p));
    } else {
        encode_put(buf, length, {GS_, 0x28, 0x4C});
        encode_put_u16(buf, length, static_cast<uint32_t>(p));
    }
    encode_put(buf, length, {0x30, fn});
    encode_put(buf, length, fields);
    encode_put_data(buf, length, data, data_len);
    return KAVO_OK;
}

// Define graphics (fn 67, 68, 83, 84): tone 30, key code, one colour, the
// size in dots and the colour 31 ahead of the raster.
int32_t graphics_define(uint32_t printer_class, uint8_t fn, bool columns, uint8_t kc1, uint8_t kc2, int32_t x,
                        int32_t y, const uint8_t* data, uint32_t data_len, uint8_t* buf, uint32_t capacity,
                        uint32_t* length)
{
    // The ranges stand before the size comparison, so the raster size is worked out only for
    // positive dimensions. The largest raster, 8192 by 2304 dots, takes 1024 × 2304 = 2359296
    // bytes, which the long form carries. The data must match the computed size exactly, because
    // the printer finds the end of the command by p.
    const bool ok = graphics_key_ok(kc1, kc2) && param_in_range(x, 1, 8192) && param_in_range(y, 1, 2304) &&
                    static_cast<int64_t>(data_len) == graphics_raster_size(columns, x, y);
    // The size fields are built even when ok is false, but the callee then returns before writing
    // them. A 16 by 8 dot raster in row layout has 16 data bytes, so p is 2 + 9 + 16 = 27.
    return graphics_data_function(printer_class, fn,
                                  {0x30, kc1, kc2, 0x01, encode_lo(x), encode_hi(x), encode_lo(y), encode_hi(y), 0x31},
                                  ok, data, data_len, buf, capacity, length);
}

// Store graphics in the print buffer (fn 112, 113): tone 30, the scales, the
// colour 31 and the size in dots ahead of the raster. Double height halves
// the rows the buffer holds.
int32_t graphics_store(uint32_t printer_class, uint8_t fn, bool columns, uint8_t bx, uint8_t by, int32_t x, int32_t y,
                       const uint8_t* data, uint32_t data_len, uint8_t* buf, uint32_t capacity, uint32_t* length)
{
    // Any by other than 2 gets the larger limit here; the range test below then refuses everything
    // but 1.
    const int32_t max_y = by == 2 ? 831 : 1662;
    // With by 2, a y of 831 passes and 832 is refused. As in graphics_define, the size is compared
    // last, once x and y are known to be in range.
    const bool ok = param_in_range(bx, 1, 2) && param_in_range(by, 1, 2) && param_in_range(x, 1, 2047) &&
                    param_in_range(y, 1, max_y) &&
                    static_cast<int64_t>(data_len) == graphics_raster_size(columns, x, y);
    return graphics_data_function(printer_class, fn,
                                  {0x30, bx, by, 0x31, encode_lo(x), encode_hi(x), encode_lo(y), encode_hi(y)}, ok,
                                  data, data_len, buf, capacity, length);
}

// The size of a GS v 0 raster: 1 to 128 bytes a row, 1 to 2303 rows.
bool graphics_raster_dimensions_ok(int32_t x, int32_t y)
{
    return param_in_range(x, 1, 128) && param_in_range(y, 1, 2303);
}

}  // namespace

// ---- Bit-image commands ----------------------------------------------------

int32_t encode_bit_image(uint32_t printer_class, uint8_t m, int32_t n, const uint8_t* data, uint32_t data_len,
                         uint8_t* buf, uint32_t capacity, uint32_t* length)
{
    int32_t r = encode_begin(printer_class, buf, capacity, length, 5 + static_cast<uint64_t>(data_len));
    if (r != KAVO_OK) return r;
    // Tested before the data size, which is derived from both m and n.
    if (!param_one_of(m, {0, 1, 32, 33}) || !param_in_range(n, 1, 2047)) return KAVO_E_PARAM;
    // Null or empty data is accepted: only the five header bytes are then written, and they still
    // announce n columns, so the column data has to follow in the stream.
    const bool with_data = data != nullptr && data_len >= 1;
    // Modes 32 and 33 print columns of 24 dots, three bytes each; modes 0 and 1 print columns of 8
    // dots. With m 33 and n 100, data_len must be 300.
    const int64_t bytes_a_column = m >= 32 ? 3 : 1;
    if (with_data && static_cast<int64_t>(data_len) != bytes_a_column * n) return KAVO_E_PARAM;
    // n is sent low byte first: 300 goes out as 2C 01.
    encode_put(buf, length, {ESC_, 0x2A, m, encode_lo(n), encode_hi(n)});
    if (with_data) encode_put_data(buf, length, data, data_len);
    return KAVO_OK;
}

// The image number n counts from 1, so 0 is refused; m may be 0 to 3 or 48 to 51 and is written in
// the form it was given.
int32_t encode_print_nv_bit_image(uint32_t printer_class, uint8_t n, uint8_t m, uint8_t* buf, uint32_t capacity,
                                  uint32_t* length)
{
    return encode_command(printer_class, buf, capacity, length, {FS_, 0x70, n, m}, n != 0 && graphics_mode_ok(m));
}

// The block is copied as it stands, without parsing the images in it. The caller must therefore
// lay out exactly n images, each with its own size header, since the printer reads on until it has
// n of them.
int32_t encode_define_nv_bit_images(uint32_t printer_class, uint8_t n, const uint8_t* block, uint32_t data_len,
                                    uint8_t* buf, uint32_t capacity, uint32_t* length)
{
    int32_t r = encode_begin(printer_class, buf, capacity, length, 3 + static_cast<uint64_t>(data_len));
    if (r != KAVO_OK) return r;
    // A null block passes only with a length of 0; encode_put_data then copies nothing and the
    // command is the three header bytes.
    if (n == 0 || (block == nullptr && data_len != 0)) return KAVO_E_PARAM;
    encode_put(buf, length, {FS_, 0x71, n});
    encode_put_data(buf, length, block, data_len);
    return KAVO_OK;
}

// Here x and y count units of 8 dots, unlike the dot sizes of the GS ( L functions.
int32_t encode_define_downloaded_bit_image(uint32_t printer_class, uint8_t x, uint8_t y, const uint8_t* data,
                                           uint32_t data_len, uint8_t* buf, uint32_t capacity, uint32_t* length)
{
    int32_t r = encode_begin(printer_class, buf, capacity, length, 4 + static_cast<uint64_t>(data_len));
    if (r != KAVO_OK) return r;
    // Each unit of x is 8 columns of y bytes: x 2 and y 3 need 2 × 8 × 3 = 48 bytes. The product
    // is at most 255 × 8 × 255 = 520200, so it cannot overflow 32 bits.
    if (x == 0 || y == 0 || data_len != static_cast<uint32_t>(x) * 8 * y || data == nullptr) return KAVO_E_PARAM;
    encode_put(buf, length, {GS_, 0x2A, x, y});
    encode_put_data(buf, length, data, data_len);
    return KAVO_OK;
}

// Prints the image set by encode_define_downloaded_bit_image, which has to be sent earlier; the
// encoder keeps no record of that.
int32_t encode_print_downloaded_bit_image(uint32_t printer_class, uint8_t m, uint8_t* buf, uint32_t capacity,
                                          uint32_t* length)
{
    return encode_command(printer_class, buf, capacity, length, {GS_, 0x2F, m}, graphics_mode_ok(m));
}

// ---- GS ( L graphics functions ---------------------------------------------

int32_t encode_request_nv_graphics_capacity(uint32_t printer_class, uint8_t* buf, uint32_t capacity,
                                            uint32_t* length)
{
    return graphics_function(printer_class, 0x30, {}, true, buf, capacity, length);
}

// The one value x is written twice, since the function has a field for each direction and both
// must agree. Only 50 and 51 are accepted.
int32_t encode_graphics_dot_density(uint32_t printer_class, uint8_t x, uint8_t* buf, uint32_t capacity,
                                    uint32_t* length)
{
    return graphics_function(printer_class, 0x31, {x, x}, x == 50 || x == 51, buf, capacity, length);
}

// Prints what the two store functions (fn 112 and 113) have put in the print buffer, so it goes
// after them in the stream.
int32_t encode_print_buffered_graphics(uint32_t printer_class, uint8_t* buf, uint32_t capacity, uint32_t* length)
{
    return graphics_function(printer_class, 0x32, {}, true, buf, capacity, length);
}

int32_t encode_request_nv_graphics_remaining(uint32_t printer_class, uint8_t* buf, uint32_t capacity,
                                             uint32_t* length)
{
    return graphics_function(printer_class, 0x33, {}, true, buf, capacity, length);
}

int32_t encode_request_download_graphics_remaining(uint32_t printer_class, uint8_t* buf, uint32_t capacity,
                                                   uint32_t* length)
{
    return graphics_function(printer_class, 0x34, {}, true, buf, capacity, length);
}

// K and C are fixed parameters of the function, not a key code, so no key test applies.
int32_t encode_request_nv_graphics_key_codes(uint32_t printer_class, uint8_t* buf, uint32_t capacity,
                                             uint32_t* length)
{
    return graphics_function(printer_class, 0x40, {'K', 'C'}, true, buf, capacity, length);
}

// The letters C, L, R are a fixed part of the command that guards against an accidental wipe.
int32_t encode_delete_all_nv_graphics(uint32_t printer_class, uint8_t* buf, uint32_t capacity, uint32_t* length)
{
    return graphics_function(printer_class, 0x41, {'C', 'L', 'R'}, true, buf, capacity, length);
}

// Only the form of the key code is checked; whether a graphic is stored under it is known to the
// printer alone.
int32_t encode_delete_nv_graphics(uint32_t printer_class, uint8_t kc1, uint8_t kc2, uint8_t* buf, uint32_t capacity,
                                  uint32_t* length)
{
    return graphics_function(printer_class, 0x42, {kc1, kc2}, graphics_key_ok(kc1, kc2), buf, capacity, length);
}

// The false selects the row layout: data_len must be (x + 7) / 8 × y, and 0x43 has to go with it,
// as it tells the printer how to read the same bytes.
int32_t encode_define_nv_graphics_raster(uint32_t printer_class, uint8_t kc1, uint8_t kc2, int32_t x, int32_t y,
                                         const uint8_t* data, uint32_t data_len, uint8_t* buf, uint32_t capacity,
                                         uint32_t* length)
{
    return graphics_define(printer_class, 0x43, false, kc1, kc2, x, y, data, data_len, buf, capacity, length);
}

// The column counterpart: true and 0x44 belong together, and data_len must be (y + 7) / 8 × x.
int32_t encode_define_nv_graphics_column(uint32_t printer_class, uint8_t kc1, uint8_t kc2, int32_t x, int32_t y,
                                         const uint8_t* data, uint32_t data_len, uint8_t* buf, uint32_t capacity,
                                         uint32_t* length)
{
    return graphics_define(printer_class, 0x44, true, kc1, kc2, x, y, data, data_len, buf, capacity, length);
}

// The key code must be the one the graphic was defined with; both bytes are checked as printable
// before anything is written.
int32_t encode_print_nv_graphics(uint32_t printer_class, uint8_t kc1, uint8_t kc2, uint8_t x, uint8_t y,
                                 uint8_t* buf, uint32_t capacity, uint32_t* length)
{
    return graphics_function(printer_class, 0x45, {kc1, kc2, x, y}, graphics_key_ok(kc1, kc2), buf, capacity, length);
}

// From here on the download functions mirror the NV ones, each fn being the NV code plus 0x10:
// 0x40 to 0x45 become 0x50 to 0x55.
int32_t encode_request_download_graphics_key_codes(uint32_t printer_class, uint8_t* buf, uint32_t capacity,
                                                   uint32_t* length)
{
    return graphics_function(printer_class, 0x50, {'K', 'C'}, true, buf, capacity, length);
}

int32_t encode_delete_all_download_graphics(uint32_t printer_class, uint8_t* buf, uint32_t capacity,
                                            uint32_t* length)
{
    return graphics_function(printer_class, 0x51, {'C', 'L', 'R'}, true, buf, capacity, length);
}

int32_t encode_delete_download_graphics(uint32_t printer_class, uint8_t kc1, uint8_t kc2, uint8_t* buf,
                                        uint32_t capacity, uint32_t* length)
{
    return graphics_function(printer_class, 0x52, {kc1, kc2}, graphics_key_ok(kc1, kc2), buf, capacity, length);
}

// Shares graphics_define with the NV version, so the same limits on key code, size and data apply;
// only fn differs.
int32_t encode_define_download_graphics_raster(uint32_t printer_class, uint8_t kc1, uint8_t kc2, int32_t x,
                                               int32_t y, const uint8_t* data, uint32_t data_len, uint8_t* buf,
                                               uint32_t capacity, uint32_t* length)
{
    return graphics_define(printer_class, 0x53, false, kc1, kc2, x, y, data, data_len, buf, capacity, length);
}

int32_t encode_define_download_graphics_column(uint32_t printer_class, uint8_t kc1, uint8_t kc2, int32_t x,
                                               int32_t y, const uint8_t* data, uint32_t data_len, uint8_t* buf,
                                               uint32_t capacity, uint32_t* length)
{
    return graphics_define(printer_class, 0x54, true, kc1, kc2, x, y, data, data_len, buf, capacity, length);
}

int32_t encode_print_download_graphics(uint32_t printer_class, uint8_t kc1, uint8_t kc2, uint8_t x, uint8_t y,
                                       uint8_t* buf, uint32_t capacity, uint32_t* length)
{
    return graphics_function(printer_class, 0x55, {kc1, kc2, x, y}, graphics_key_ok(kc1, kc2), buf, capacity, length);
}

// Stores without printing; encode_print_buffered_graphics has to follow. No key code is involved,
// as the graphic goes to the print buffer.
int32_t encode_store_buffered_graphics_raster(uint32_t printer_class, uint8_t bx, uint8_t by, int32_t x, int32_t y,
                                              const uint8_t* data, uint32_t data_len, uint8_t* buf,
                                              uint32_t capacity, uint32_t* length)
{
    return graphics_store(printer_class, 0x70, false, bx, by, x, y, data, data_len, buf, capacity, length);
}

int32_t encode_store_buffered_graphics_column(uint32_t printer_class, uint8_t bx, uint8_t by, int32_t x, int32_t y,
                                              const uint8_t* data, uint32_t data_len, uint8_t* buf,
                                              uint32_t capacity, uint32_t* length)
{
    return graphics_store(printer_class, 0x71, true, bx, by, x, y, data, data_len, buf, capacity, length);
}

// ---- GS v 0 raster image ---------------------------------------------------

int32_t encode_raster_image(uint32_t printer_class, int32_t m, int32_t x, int32_t y, const uint8_t* data,
                            uint32_t data_len, uint8_t* buf, uint32_t capacity, uint32_t* length)
{
    // x × y in 64 bits: a huge product fails the room check. A negative one
    // describes no raster, so only the header's room is asked for and the
    // parameter test refuses it.
    const int64_t k = static_cast<int64_t>(x) * y;
    // The 8 is the header, GS v 0 m and two 16-bit sizes. The room is taken from k rather than
    // data_len; the test below makes the two equal before any data is copied.
    int32_t r = encode_begin(printer_class, buf, capacity, length, 8 + static_cast<uint64_t>(k > 0 ? k : 0));
    if (r != KAVO_OK) return r;
    // x is in bytes here, not dots: a 384 dot wide image of 100 rows has x 48 and needs 4800 data
    // bytes. m is tested as a full 32-bit value, so 256 is refused instead of passing as 0.
    if (!graphics_mode_ok(m) || !graphics_raster_dimensions_ok(x, y) || static_cast<int64_t>(data_len) != k ||
        data == nullptr)
        return KAVO_E_PARAM;
    // The cast of m drops nothing, since the mode test has limited it to 0 to 3 or 48 to 51.
    encode_put(buf, length,
               {GS_, 0x76, 0x30, static_cast<uint8_t>(m), encode_lo(x), encode_hi(x), encode_lo(y), encode_hi(y)});
    encode_put_data(buf, length, data, data_len);
    return KAVO_OK;
}

// Writes the header alone and checks no room for the raster; the x × y data bytes have to be
// appended after it.
int32_t encode_raster_header(uint32_t printer_class, uint8_t m, int32_t x, int32_t y, uint8_t* buf,
                             uint32_t capacity, uint32_t* length)
{
    const uint32_t model = encode_model_of(printer_class);
    // These two model ids get a different header, so the choice is made before the room check,
    // which needs its size.
    const bool gs_w = model == MODEL_RASTER_GS_W_A || model == MODEL_RASTER_GS_W_B;
    int32_t r = encode_begin(printer_class, buf, capacity, length, gs_w ? 9 : 8);
    if (r != KAVO_OK) return r;
    // Also keeps the width below small: x is at most 128, so 8 * x is at most 1024 and fits its
    // two bytes.
    if (!graphics_raster_dimensions_ok(x, y)) return KAVO_E_PARAM;
    if (gs_w) {
        // GS W takes the width in dots, while x is in bytes: 48 becomes 384, sent as 80 01. It
        // goes first because the ESC * part that follows carries only the row count y. This form
        // has no field for m.
        const int32_t w = 8 * x;
        encode_put(buf, length, {GS_, 0x57, encode_lo(w), encode_hi(w), ESC_, 0x2A, 0x62, encode_lo(y), encode_hi(y)});
    } else {
        encode_put(buf, length, {GS_, 0x76, 0x30, m, encode_lo(x), encode_hi(x), encode_lo(y), encode_hi(y)});
    }
    return KAVO_OK;
}
