// Text operations: print text with its justification, attributes and size,
// raw text bytes, and the printer's character set from a Windows code page.
#include <cstring>

#include "encoders/position.h"
#include "encoders/print.h"
#include "printer/frame.h"
#include "printer/ops.h"

namespace {

// Room that print text and print raw reserve beyond the text: the commands
// before the text take at most 18 bytes.
constexpr uint64_t kTextCommandRoom = 64;

// Model whose page mode needs each text ended by a line feed.
constexpr uint32_t kPageModeLineFeedModel = 0x1102;

// Reserves room for `text_len` bytes and the commands around them. The sum is
// taken in 64 bits: a text too long for a 32-bit buffer is memory that cannot
// be had.
int32_t text_reserve(PrinterHelper* phelper, uint64_t text_len)
{
    const uint64_t need = text_len + kTextCommandRoom;
    if (need > UINT32_MAX) return KAVO_E_NO_MEMORY;
    return phelper_reserve(phelper, static_cast<uint32_t>(need));
}

// Copies the text into the job buffer, keeping at least one byte free behind
// it (print text may need it for a line feed).
int32_t text_copy(PrinterHelper* phelper, const void* text, uint32_t len)
{
    if (phelper->capacity - phelper->length <= len) return KAVO_E_BUFFER;
    std::memcpy(phelper->data + phelper->length, text, len);
    phelper->length += len;
    return KAVO_OK;
}

using ByteEncoder = int32_t (*)(uint32_t printer_class, uint8_t n, uint8_t* buf, uint32_t capacity, uint32_t* length);

struct TextCommand {
    ByteEncoder encoder;
    uint8_t n;
};

// The attribute commands of print text, in the order they are sent. Every
// one is three bytes with a fixed valid parameter.
int32_t text_attributes(PrinterHelper* phelper, uint32_t attribute)
{
    auto bit = [attribute](uint32_t mask) -> uint8_t { return (attribute & mask) != 0 ? 1 : 0; };
    const TextCommand plain[] = {{encode_print_modes, 0}, {encode_reverse_video, 0}};
    const TextCommand styled[] = {
        (attribute & PHELPER_TEXT_FONT_B) != 0 ? TextCommand{encode_font, 1}
                                               : TextCommand{encode_bold, bit(PHELPER_TEXT_BOLD)},
        {encode_underline, bit(PHELPER_TEXT_UNDERLINE)},
        {encode_reverse_video, bit(PHELPER_TEXT_REVERSE)},
        {encode_double_strike, bit(PHELPER_TEXT_DOUBLE_STRIKE)},
    };
    const TextCommand* commands = attribute == 0 ? plain : styled;
    const size_t count = attribute == 0 ? sizeof plain / sizeof plain[0] : sizeof styled / sizeof styled[0];
    for (size_t i = 0; i < count; ++i) {
        const int32_t r = phelper_encode(phelper, commands[i].encoder, commands[i].n);
        if (r != KAVO_OK) return r;
    }
    return KAVO_OK;
}

// Everything of print text after the reserve; the caller rolls back on failure.
int32_t text_compose(PrinterHelper* phelper, const char* text, uint32_t len, uint8_t alignment, uint32_t attribute,
                     uint8_t textsize)
{
    // In page mode the justification is the page's business: no ESC a.
    int32_t r = phelper->in_page_mode == 0 ? phelper_encode(phelper, encode_justification, alignment) : KAVO_OK;
    if (r == KAVO_OK) r = text_attributes(phelper, attribute);
    if (r == KAVO_OK) r = phelper_encode(phelper, encode_char_size, textsize);
    if (r != KAVO_OK || len == 0) return r;
    r = text_copy(phelper, text, len);
    if (r != KAVO_OK) return r;
    if (phelper->in_page_mode == 1 && phelper->model_id == kPageModeLineFeedModel && text[len - 1] != '\n') {
        phelper->data[phelper->length++] = '\n';  // the byte that text_copy kept free
    }
    return KAVO_OK;
}

// One row of the character-set table: the double-byte mode and ESC t n.
struct CharacterSet {
    int32_t code_page;
    bool double_byte;  // FS & when set, FS . otherwise
    uint8_t code_table;
};

constexpr CharacterSet kCharacterSets[] = {
    {437, false, 0}, {850, true, 2},  {852, false, 18}, {858, false, 19}, {860, false, 3},
    {863, false, 4}, {865, false, 5}, {866, false, 17}, {874, false, 21}, {1252, false, 16},
};
// Every other code page.
constexpr CharacterSet kOtherCharacterSet = {0, true, 2};

const CharacterSet& character_set_of(int32_t code_page)
{
    for (const CharacterSet& row : kCharacterSets) {
        if (row.code_page == code_page) return row;
    }
    return kOtherCharacterSet;
}

}  // namespace

int32_t phelper_print_text(PrinterHelper* phelper, const char* text, uint32_t len, uint8_t alignment,
                           uint32_t attribute, uint8_t textsize)
{
    if (text == nullptr) return KAVO_E_PARAM;
    JobMark mark(phelper);
    const int32_t r = text_reserve(phelper, std::strlen(text));
    if (r != KAVO_OK) return r;
    return mark.settle(text_compose(phelper, text, len, alignment, attribute, textsize));
}

int32_t phelper_print_raw(PrinterHelper* phelper, const uint8_t* data, uint32_t len)
{
    if (len == 0) return KAVO_OK;
    if (data == nullptr) return KAVO_E_PARAM;
    const int32_t r = text_reserve(phelper, len);
    return r != KAVO_OK ? r : text_copy(phelper, data, len);
}

int32_t phelper_set_character_set(PrinterHelper* phelper, int32_t code_page)
{
    // Marked before anything is appended: FS . or FS & without the rest must
    // not go out with the next request.
    JobMark mark(phelper);
    const CharacterSet& set = character_set_of(code_page);
    int32_t r = phelper_frame_reserve(phelper);
    if (r == KAVO_OK)
        r = set.double_byte ? phelper_double_byte_mode_on(phelper) : phelper_double_byte_mode_off(phelper);
    if (r == KAVO_OK) r = phelper_set_code_table(phelper, set.code_table);
    if (r == KAVO_OK) r = phelper_set_international(phelper, 0);
    return mark.settle(r);
}
