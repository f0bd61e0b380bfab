// The encoder contract shared by every command encoder.
//
// An encoder takes (printer_class, the command's parameters, buf, capacity,
// length), and checks in this order: the command set (KAVO_E_MODEL_TYPE), the
// buffer and its free room (KAVO_E_BUFFER), the parameters (KAVO_E_PARAM). On
// any failure nothing is written; on success the whole command is appended at
// buf + *length and *length advances by its size.
#ifndef KAVO_ENCODERS_ENCODER_H
#define KAVO_ENCODERS_ENCODER_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "kavo_printer.h"

// Bits of printer_class (the low 16 bits are the model's catalogue flags, the
// high 16 bits its model id).
constexpr uint32_t CLASS_ESCPOS = 0x1;
constexpr uint32_t CLASS_LABEL = 0x2;
constexpr uint32_t CLASS_ALT_COMMANDS = 0x4;
constexpr uint32_t CLASS_STATUS_EOT1 = 0x100;
constexpr uint32_t CLASS_STATUS_EOT4 = 0x200;
constexpr uint32_t CLASS_STATUS_PAPER = 0x400;
constexpr uint32_t CLASS_BOARD_COMMANDS = 0x1000;

// The model id held in the high half of printer_class.
constexpr uint32_t encode_model_of(uint32_t printer_class) { return printer_class >> 16; }

// Room check for a command of `size` bytes. The size is 64-bit so that a
// command whose size was computed from a huge count fails here instead of
// wrapping. A null buffer or length, or a length already past the capacity,
// is KAVO_E_BUFFER: nothing can be written safely.
inline int32_t encode_check_room(const uint8_t* buf, uint32_t capacity, const uint32_t* length, uint64_t size)
{
    if (buf == nullptr || length == nullptr || *length > capacity) return KAVO_E_BUFFER;
    if (static_cast<uint64_t>(capacity - *length) < size) return KAVO_E_BUFFER;
    return KAVO_OK;
}

// Steps 1 and 3 of the contract: the command-set gate (the bits of `required`
// must all be set in printer_class), then the room.
inline int32_t encode_begin(uint32_t printer_class, const uint8_t* buf, uint32_t capacity, const uint32_t* length,
                            uint64_t size, uint32_t required = CLASS_ESCPOS)
{
    if ((printer_class & required) != required) return KAVO_E_MODEL_TYPE;
    return encode_check_room(buf, capacity, length, size);
}

// Appenders: callers have checked the room with encode_begin first.
inline void encode_put(uint8_t* buf, uint32_t* length, std::initializer_list<uint8_t> bytes)
{
    uint8_t* p = buf + *length;
    for (uint8_t b : bytes) *p++ = b;
    *length += static_cast<uint32_t>(bytes.size());
}

inline void encode_put_data(uint8_t* buf, uint32_t* length, const uint8_t* data, uint32_t n)
{
    if (n != 0) std::memcpy(buf + *length, data, n);
    *length += n;
}

inline void encode_put_u16(uint8_t* buf, uint32_t* length, uint32_t value)
{
    encode_put(buf, length, {static_cast<uint8_t>(value & 0xFF), static_cast<uint8_t>((value >> 8) & 0xFF)});
}

inline void encode_put_u32(uint8_t* buf, uint32_t* length, uint32_t value)
{
    encode_put(buf, length,
               {static_cast<uint8_t>(value & 0xFF), static_cast<uint8_t>((value >> 8) & 0xFF),
                static_cast<uint8_t>((value >> 16) & 0xFF), static_cast<uint8_t>((value >> 24) & 0xFF)});
}

// The whole contract for a command of fixed bytes: gate, room for
// bytes.size(), then `params_ok` (the caller's parameter test, which has no
// side effects), then append. Most encoders are one call of this.
inline int32_t encode_command(uint32_t printer_class, uint8_t* buf, uint32_t capacity, uint32_t* length,
                              std::initializer_list<uint8_t> bytes, bool params_ok = true)
{
    int32_t r = encode_begin(printer_class, buf, capacity, length, bytes.size());
    if (r != KAVO_OK) return r;
    if (!params_ok) return KAVO_E_PARAM;
    encode_put(buf, length, bytes);
    return KAVO_OK;
}

// Low and high byte of a 16-bit field.
constexpr uint8_t encode_lo(int32_t v) { return static_cast<uint8_t>(v & 0xFF); }
constexpr uint8_t encode_hi(int32_t v) { return static_cast<uint8_t>((v >> 8) & 0xFF); }

// ---- Control characters ------------------------------------------------------
// The ASCII control codes that the commands begin with or frame their data by.
constexpr uint8_t STX_ = 0x02;
constexpr uint8_t ETX_ = 0x03;
constexpr uint8_t EOT_ = 0x04;
constexpr uint8_t ENQ_ = 0x05;
constexpr uint8_t HT_ = 0x09;
constexpr uint8_t LF_ = 0x0A;
constexpr uint8_t FF_ = 0x0C;
constexpr uint8_t CR_ = 0x0D;
constexpr uint8_t DLE_ = 0x10;
constexpr uint8_t DC4_ = 0x14;
constexpr uint8_t CAN_ = 0x18;
constexpr uint8_t ESC_ = 0x1B;
constexpr uint8_t FS_ = 0x1C;
constexpr uint8_t GS_ = 0x1D;
constexpr uint8_t RS_ = 0x1E;

// ---- Parameter checks ----------------------------------------------------------
// Step 3 of the contract. Values are taken in 64 bits, so that a 32-bit
// parameter is tested whole (257 must not pass as its low byte 1) and an
// unsigned count never turns negative.

constexpr bool param_in_range(int64_t v, int64_t lo, int64_t hi) { return v >= lo && v <= hi; }

constexpr bool param_one_of(int64_t v, std::initializer_list<int64_t> accepted)
{
    for (int64_t a : accepted) {
        if (v == a) return true;
    }
    return false;
}

// A mode given as its number, lo to hi, or as that number's ASCII digit,
// '0' + lo to '0' + hi: most mode switches take both forms (GS V 1 and
// GS V 49 are the same cut).
constexpr bool param_value_or_digit(int64_t v, int64_t lo, int64_t hi)
{
    return param_in_range(v, lo, hi) || param_in_range(v, '0' + lo, '0' + hi);
}

// A printable ASCII character, 32 to 126 (user-defined characters, key codes
// of stored graphics).
constexpr bool param_printable(int64_t c) { return param_in_range(c, 32, 126); }

// ---- Reply parsing ---------------------------------------------------------------

// White space before a number in a reply: the space and HT, LF, VT, FF, CR,
// what isspace gives in the "C" locale.
constexpr bool reply_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

#endif  // KAVO_ENCODERS_ENCODER_H
