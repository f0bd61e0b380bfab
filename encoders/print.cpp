// Print, paper-feed and character commands.
#include "encoders/print.h"

#include "encoders/encoder.h"

namespace {

// The count travels in a single byte, so a longer feed has to go out as several commands. The 0xFF
// that put_split writes for a full piece must stay equal to this limit.
constexpr uint32_t SPLIT_PIECE_MAX = 255;

// Number of pieces of at most 255 for a count of 1 or more. 64-bit, so that
// the size 3 * pieces of the largest count cannot wrap.
uint64_t split_pieces(int32_t n)
{
    // Rounds up: 255 gives 509 / 255 = 1 piece, 256 gives 510 / 255 = 2. A negative n would become
    // a huge 64-bit value here, so callers pass only counts above 0.
    return (static_cast<uint64_t>(n) + SPLIT_PIECE_MAX - 1) / SPLIT_PIECE_MAX;
}

// Appends `pieces` commands `ESC cmd p`: full pieces of 255, the remainder of
// n last. The caller has checked the room for 3 * pieces bytes.
void put_split(uint8_t* buf, uint32_t* length, uint8_t cmd, int32_t n, uint64_t pieces)
{
    // Zero pieces means write nothing. Without this return, pieces - 1 would wrap below and a
    // count of 0 would still send one command, with 255 as its parameter.
    if (pieces == 0) return;
    // Counting from 1 writes pieces - 1 full commands and leaves the last one for the remainder.
    for (uint64_t i = 1; i < pieces; ++i) encode_put(buf, length, {ESC_, cmd, 0xFF});
    // For n = 600 there are 3 pieces: two full ones take 510 and 90 is left. An exact multiple
    // ends on a full piece, not on 0: 510 gives 2 pieces and a last of 255. For a positive n the
    // result is thus 1 to 255 and fits the byte below.
    uint32_t last = static_cast<uint32_t>(n) - static_cast<uint32_t>(SPLIT_PIECE_MAX * (pieces - 1));
    encode_put(buf, length, {ESC_, cmd, static_cast<uint8_t>(last)});
}

}  // namespace

// ---- Print and feed ----

int32_t encode_line_feed(uint32_t printer_class, uint8_t* buf, uint32_t capacity, uint32_t* length)
{
    // Encoders with a fixed command leave everything to encode_command, which applies the checks
    // of the contract and appends the listed bytes.
    return encode_command(printer_class, buf, capacity, length, {LF_});
}

int32_t encode_carriage_return(uint32_t printer_class, uint8_t* buf, uint32_t capacity, uint32_t* length)
{
    return encode_command(printer_class, buf, capacity, length, {CR_});
}

int32_t encode_horizontal_tab(uint32_t printer_class, uint8_t* buf, uint32_t capacity, uint32_t* length)
{
    return encode_command(printer_class, buf, capacity, length, {HT_});
}

int32_t encode_print_and_return_standard(uint32_t printer_class, uint8_t* buf, uint32_t capacity, uint32_t* length)
{
    return encode_command(printer_class, buf, capacity, length, {FF_});
}

int32_t encode_print_page_data(uint32_t printer_class, uint8_t* buf, uint32_t capacity, uint32_t* length)
{
    return encode_command(printer_class, buf, capacity, length, {ESC_, FF_});
}

// The cancel is one more command appended to buf; it takes back nothing that earlier encoders have
// already put there.
int32_t encode_cancel_page_data(uint32_t printer_class, uint8_t* buf, uint32_t capacity, uint32_t* length)
{
    return encode_command(printer_class, buf, capacity, length, {CAN_});
}

int32_t encode_next_label(uint32_t printer_class, uint8_t* buf, uint32_t capacity, uint32_t* length)
{
    return encode_command(printer_class, buf, capacity, length, {GS_, FF_});
}

int32_t encode_feed_dots(uint32_t printer_class, int32_t n, uint8_t* buf, uint32_t capacity, uint32_t* length)
{
    // A count of 0 still writes one ESC J 0; a negative count is measured as
    // that one piece, so the room check keeps its place before the refusal.
    uint64_t pieces = n > 0 ? split_pieces(n) : 1;
    // Room for all the pieces is checked before the first is written, so a long feed is appended
    // whole or not at all: 600 dots need 9 bytes.
    int32_t r = encode_begin(printer_class, buf, capacity, length, 3 * pieces);
    if (r != KAVO_OK) return r;
    // Past this point the sign would be lost: -1 cast to a byte is 255, a full-length feed.
    if (n < 0) return KAVO_E_PARAM;
    put_split(buf, length, 0x4A, n, pieces);
    return KAVO_OK;
}

// The count is already one byte, so nothing is split here; a longer reverse feed takes several
// calls.
int32_t encode_reverse_feed_dots(uint32_t printer_class, uint8_t n, uint8_t* buf, uint32_t capacity,
                                 uint32_t* length)
{
    return encode_command(printer_class, buf, capacity, length, {ESC_, 0x4B, n});
}

int32_t encode_feed_lines(uint32_t printer_class, uint8_t n, uint8_t* buf, uint32_t capacity, uint32_t* length)
{
    return encode_command(printer_class, buf, capacity, length, {ESC_, 0x64, n});
}

int32_t encode_reverse_feed_lines(uint32_t printer_class, int32_t n, uint8_t* buf, uint32_t capacity,
                                  uint32_t* length)
{
    // Unlike the dot feed, no lines means no command at all.
    uint64_t pieces = n > 0 ? split_pieces(n) : 0;
    // With 0 pieces the room asked for is 0 bytes, but the call still has to pass encode_begin, so
    // a count of 0 or less can fail on the command set.
    int32_t r = encode_begin(printer_class, buf, capacity, length, 3 * pieces);
    if (r != KAVO_OK) return r;
    // A negative n gets here too; put_split returns on 0 pieces before it computes anything from
    // n.
    put_split(buf, length, 0x65, n, pieces);
    return KAVO_OK;
}

int32_t encode_default_line_spacing(uint32_t printer_class, uint8_t* buf, uint32_t capacity, uint32_t* length)
{
    return encode_command(printer_class, buf, capacity, length, {ESC_, 0x32});
}

int32_t encode_line_spacing(uint32_t printer_class, uint8_t n, uint8_t* buf, uint32_t capacity, uint32_t* length)
{
    return encode_command(printer_class, buf, capacity, length, {ESC_, 0x33, n});
}

// ---- Characters ----

int32_t encode_char_spacing(uint32_t printer_class, uint8_t n, uint8_t* buf, uint32_t capacity, uint32_t* length)
{
    return encode_command(printer_class, buf, capacity, length, {ESC_, 0x20, n});
}

int32_t encode_print_modes(uint32_t printer_class, uint8_t n, uint8_t* buf, uint32_t capacity, uint32_t* length)
{
    return encode_command(printer_class, buf, capacity, length, {ESC_, 0x21, n});
}

int32_t encode_select_user_chars(uint32_t printer_class, uint8_t n, uint8_t* buf, uint32_t capacity,
                                 uint32_t* length)
{
    return encode_command(printer_class, buf, capacity, length, {ESC_, 0x25, n});
}

int32_t encode_define_user_chars(uint32_t printer_class, uint8_t c1, uint8_t c2, uint8_t x, const uint8_t* data,
                                 uint8_t k, uint8_t* buf, uint32_t capacity, uint32_t* length)
{
    // Six bytes stand before the glyph data: ESC, the command byte, 3, c1, c2 and x. With k = 36
    // the whole command takes 42. The check comes before those of the parameters to keep the error
    // order of the contract.
    int32_t r = encode_begin(printer_class, buf, capacity, length, 6 + static_cast<uint64_t>(k));
    if (r != KAVO_OK) return r;
    // The single width byte x and its 3 * x glyph bytes describe one
    // character: for a wider range the printer would take the commands that
    // follow as glyph data.
    if (!param_printable(c1) || c2 != c1) return KAVO_E_PARAM;
    // The product is computed in 32 bits and does not wrap. As k is a byte, the widest x that can
    // pass is 85, with k = 255; an x of 86 would need 258.
    if (static_cast<uint32_t>(k) != 3u * x) return KAVO_E_PARAM;
    // A null data pointer is accepted only with k = 0, which the check above allows only for x =
    // 0.
    if (k != 0 && data == nullptr) return KAVO_E_PARAM;
    // The 0x03 is the number of bytes per column, the same 3 as in the check of k; the two must
    // change together.
    encode_put(buf, length, {ESC_, 0x26, 0x03, c1, c2, x});
    encode_put_data(buf, length, data, k);
    return KAVO_OK;
}

// The condition accepts a value or its ASCII digit, so 1 and 49 both pass; n is sent as given, not
// converted to one form.
int32_t encode_underline(uint32_t printer_class, uint8_t n, uint8_t* buf, uint32_t capacity, uint32_t* length)
{
    return encode_command(printer_class, buf, capacity, length, {ESC_, 0x2D, n}, param_value_or_digit(n, 0, 2));
}

// The range is that of c1 in encode_define_user_chars, so each character that can be defined can
// also be cancelled.
int32_t encode_cancel_user_char(uint32_t printer_class, uint8_t n, uint8_t* buf, uint32_t capacity,
                                uint32_t* length)
{
    return encode_command(printer_class, buf, capacity, length, {ESC_, 0x3F, n}, param_printable(n));
}

int32_t encode_bold(uint32_t printer_class, uint8_t n, uint8_t* buf, uint32_t capacity, uint32_t* length)
{
    return encode_command(printer_class, buf, capacity, length, {ESC_, 0x45, n});
}

int32_t encode_double_strike(uint32_t printer_class, uint8_t n, uint8_t* buf, uint32_t capacity, uint32_t* length)
{
    return encode_command(printer_class, buf, capacity, length, {ESC_, 0x47, n});
}

// The digit form exists only for fonts 0 and 1: 48 and 49 pass the first test, while 51, the digit
// 3, fails both.
int32_t encode_font(uint32_t printer_class, uint8_t n, uint8_t* buf, uint32_t capacity, uint32_t* length)
{
    // Font 2 is refused; 3 to 10 are this family's further fonts.
    return encode_command(printer_class, buf, capacity, length, {ESC_, 0x4D, n},
                          param_value_or_digit(n, 0, 1) || param_in_range(n, 3, 10));
}

// n is unsigned, so the upper bound is the only one to check.
int32_t encode_international_charset(uint32_t printer_class, uint8_t n, uint8_t* buf, uint32_t capacity,
                                     uint32_t* length)
{
    return encode_command(printer_class, buf, capacity, length, {ESC_, 0x52, n}, n <= 15);
}

int32_t encode_rotate(uint32_t printer_class, uint8_t n, uint8_t* buf, uint32_t capacity, uint32_t* length)
{
    return encode_command(printer_class, buf, capacity, length, {ESC_, 0x56, n}, param_value_or_digit(n, 0, 2));
}

int32_t encode_code_table(uint32_t printer_class, uint8_t n, uint8_t* buf, uint32_t capacity, uint32_t* length)
{
    return encode_command(printer_class, buf, capacity, length, {ESC_, 0x74, n});
}

int32_t encode_upside_down(uint32_t printer_class, uint8_t n, uint8_t* buf, uint32_t capacity, uint32_t* length)
{
    return encode_command(printer_class, buf, capacity, length, {ESC_, 0x7B, n});
}

// The mask 0x88 holds the two bits outside the size fields. Each field stores its factor less 1,
// so 0x11 doubles both directions and passes, while 0x18 has bit 3 set and is refused.
int32_t encode_char_size(uint32_t printer_class, uint8_t n, uint8_t* buf, uint32_t capacity, uint32_t* length)
{
    // Width and height each take 1 to 8 times: bits 0-2 and 4-6.
    return encode_command(printer_class, buf, capacity, length, {GS_, 0x21, n}, (n & 0x88) == 0);
}

int32_t encode_reverse_video(uint32_t printer_class, uint8_t n, uint8_t* buf, uint32_t capacity, uint32_t* length)
{
    return encode_command(printer_class, buf, capacity, length, {GS_, 0x42, n});
}

int32_t encode_smoothing(uint32_t printer_class, uint8_t n, uint8_t* buf, uint32_t capacity, uint32_t* length)
{
    return encode_command(printer_class, buf, capacity, length, {GS_, 0x62, n});
}

int32_t encode_double_byte_mode_on(uint32_t printer_class, uint8_t* buf, uint32_t capacity, uint32_t* length)
{
    return encode_command(printer_class, buf, capacity, length, {FS_, 0x26});
}

int32_t encode_double_byte_mode_off(uint32_t printer_class, uint8_t* buf, uint32_t capacity, uint32_t* length)
{
    return encode_command(printer_class, buf, capacity, length, {FS_, 0x2E});
}
