// Conversion between UTF-16 and the Windows code pages, with the semantics of
// WideCharToMultiByte / MultiByteToWideChar with flags 0, over glibc's iconv.
//
// Every conversion runs twice: once into a scratch block to count the output,
// then, when the output fits, into the caller's buffer. iconv never writes past
// the room it is given, so nothing outside [out, out + out_cap) is touched, and
// a conversion that does not fit writes nothing. What iconv cannot convert is
// replaced as Windows does without MB_ERR_INVALID_CHARS: "?" (U+FFFD for
// UTF-8), or for code page 1252 the C1 control of the same value, since
// Windows maps the five unassigned bytes of 1252 to U+0081 ... U+009D and back.
// File names are the exception: they are converted strictly (a replacement
// would name another file), narrow ones in the character set of the
// environment's locale and UTF-16 ones to UTF-8 for opening.
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#include "platform/alloc.h"
#include "platform/platform.h"
#include "platform/posix/open_error.h"

namespace {

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
constexpr const char* kUtf16 = "UTF-16BE";
#else
constexpr const char* kUtf16 = "UTF-16LE";
#endif

// The iconv name of a Windows code page, or null for one that is not offered.
const char* iconv_name(uint32_t code_page)
{
    switch (code_page) {
        case 874: return "CP874";
        case 932: return "CP932";
        case 936: return "CP936";
        case 949: return "CP949";
        case 950: return "CP950";
        case 1250: return "CP1250";
        case 1251: return "CP1251";
        case 1252: return "CP1252";
        case 1253: return "CP1253";
        case 1254: return "CP1254";
        case 1255: return "CP1255";
        case 1256: return "CP1256";
        case 1257: return "CP1257";
        case 1258: return "CP1258";
        case PLATFORM_CP_UTF8: return "UTF-8";
        default: return nullptr;
    }
}

// Where converted bytes go: the caller's buffer, or (to count) a scratch block
// that is reused for every step.
class Output {
public:
    Output(char* out, size_t capacity) : out_(out), capacity_(capacity) {}

    char* next(size_t* room)
    {
        if (out_ == nullptr) {
            *room = sizeof scratch_;
            return scratch_;
        }
        *room = capacity_ - used_;
        return out_ + used_;
    }
    void advance(size_t n) { used_ += n; }
    bool put(const void* bytes, size_t n)
    {
        if (out_ != nullptr) {
            if (capacity_ - used_ < n) return false;
            std::memcpy(out_ + used_, bytes, n);
        }
        used_ += n;
        return true;
    }
    bool counting() const { return out_ == nullptr; }
    size_t used() const { return used_; }

private:
    char* out_;
    size_t capacity_;
    size_t used_ = 0;
    char scratch_[512];
};

// How one direction replaces what iconv refuses: given the unconvertible
// input at `in` (`left` bytes remain), writes the replacement to `output` and
// returns the number of input bytes it stands for (0: no room).
using ReplaceFn = size_t (*)(uint32_t code_page, const char* in, size_t left, Output* output);

size_t replace_narrow_byte(uint32_t code_page, const char* in, size_t /*left*/, Output* output)
{
    const uint8_t byte = static_cast<uint8_t>(*in);
    kavo_wchar unit = u'?';
    if (code_page == 1252 && byte >= 0x80 && byte <= 0x9F) unit = byte;
    if (code_page == PLATFORM_CP_UTF8) unit = 0xFFFD;
    return output->put(&unit, sizeof unit) ? 1 : 0;
}

size_t replace_wide_unit(uint32_t code_page, const char* in, size_t left, Output* output)
{
    kavo_wchar unit = u'?';
    size_t consumed = left;  // a stray odd byte (input is whole units, so never)
    if (left >= sizeof unit) {
        std::memcpy(&unit, in, sizeof unit);
        consumed = sizeof unit;
    }
    if (unit >= 0xD800 && unit <= 0xDBFF && left >= 2 * sizeof unit) {
        kavo_wchar low;
        std::memcpy(&low, in + sizeof unit, sizeof low);
        if (low >= 0xDC00 && low <= 0xDFFF) consumed = 2 * sizeof unit;  // one character, one replacement
    }
    bool fits;
    if (code_page == PLATFORM_CP_UTF8) {
        fits = output->put("\xEF\xBF\xBD", 3);
    } else if (code_page == 1252 && unit >= 0x80 && unit <= 0x9F) {
        const char byte = static_cast<char>(unit);
        fits = output->put(&byte, 1);
    } else {
        fits = output->put("?", 1);
    }
    return fits ? consumed : 0;
}

// Writes out what a stateful code page still holds (1258 keeps a base letter
// back to combine it with a following mark) and resets the state.
bool flush(iconv_t cd, Output* output)
{
    for (;;) {
        size_t room;
        char* dst = output->next(&room);
        char* const start = dst;
        const size_t rc = iconv(cd, nullptr, nullptr, &dst, &room);
        const int error = errno;
        output->advance(static_cast<size_t>(dst - start));
        if (rc != static_cast<size_t>(-1)) return true;
        if (error != E2BIG || !output->counting()) return false;
    }
}

// Runs the whole input through `cd` into `output`. 0, or 122 when the output
// has no room (never while counting), or 1113 for input that cannot be
// converted when there is no replacement (`replace` null: strict).
uint32_t run(iconv_t cd, uint32_t code_page, const char* text, size_t bytes, ReplaceFn replace, Output* output)
{
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(text);
    size_t left = bytes;
    while (left > 0) {
        size_t room;
        char* dst = output->next(&room);
        char* const start = dst;
        const size_t rc = iconv(cd, &in, &left, &dst, &room);
        const int error = errno;
        output->advance(static_cast<size_t>(dst - start));
        if (rc != static_cast<size_t>(-1)) continue;
        if (error == E2BIG) {
            if (output->counting()) continue;
            return PLATFORM_ERROR_INSUFFICIENT_BUFFER;
        }
        // EILSEQ (cannot be converted) or EINVAL (incomplete at the end): what
        // came before goes out first, then the replacement.
        if (replace == nullptr) return PLATFORM_ERROR_NO_UNICODE_TRANSLATION;
        if (!flush(cd, output)) return PLATFORM_ERROR_INSUFFICIENT_BUFFER;
        const size_t consumed = replace(code_page, in, left, output);
        if (consumed == 0) return PLATFORM_ERROR_INSUFFICIENT_BUFFER;
        in += consumed;
        left -= consumed;
    }
    return flush(cd, output) ? 0 : PLATFORM_ERROR_INSUFFICIENT_BUFFER;
}

// The character set of the environment's locale, read without touching the
// process's own: the C locale's when the named one is not installed, as
// setlocale would leave the process.
void locale_codeset(char* out, size_t size)
{
    locale_t locale = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
    if (locale == static_cast<locale_t>(0)) locale = newlocale(LC_CTYPE_MASK, "C", static_cast<locale_t>(0));
    const char* name = locale != static_cast<locale_t>(0) ? nl_langinfo_l(CODESET, locale) : "ANSI_X3.4-1968";
    std::snprintf(out, size, "%s", name);
    if (locale != static_cast<locale_t>(0)) freelocale(locale);
}

// What a code page converts with: the code page itself (the process's for
// PLATFORM_CP_ACP), iconv's name for it, and whether it is strict. False for
// a code page that is not offered.
struct Charset {
    uint32_t code_page;
    char name[64];
    bool strict;
};

bool charset_of(uint32_t code_page, Charset* charset)
{
    charset->strict = code_page == PLATFORM_CP_PATH;
    if (code_page == PLATFORM_CP_ACP) code_page = platform_ansi_code_page();
    charset->code_page = code_page;
    if (charset->strict) {
        locale_codeset(charset->name, sizeof charset->name);
        return true;
    }
    const char* name = iconv_name(code_page);
    if (name == nullptr) return false;
    std::snprintf(charset->name, sizeof charset->name, "%s", name);
    return true;
}

// The shared frame of both directions: checks, the counting pass, the room
// check and the writing pass. Sizes are in bytes; `unit` is the size of one
// output unit.
int32_t convert_charset(const Charset& charset, bool to_wide, const char* text, size_t text_bytes, char* out,
                        int32_t out_cap, size_t unit)
{
    iconv_t cd = to_wide ? iconv_open(kUtf16, charset.name) : iconv_open(charset.name, kUtf16);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        platform_set_last_error(errno == ENOMEM ? PLATFORM_ERROR_NOT_ENOUGH_MEMORY : PLATFORM_ERROR_INVALID_PARAMETER);
        return 0;
    }
    const ReplaceFn replace = charset.strict ? nullptr : to_wide ? replace_narrow_byte : replace_wide_unit;

    Output counter(nullptr, 0);
    const uint32_t counted = run(cd, charset.code_page, text, text_bytes, replace, &counter);
    const size_t need = counter.used() / unit;
    int32_t result = 0;
    if (counted != 0) {
        platform_set_last_error(counted);
    } else if (need > static_cast<size_t>(INT32_MAX)) {
        platform_set_last_error(PLATFORM_ERROR_INVALID_PARAMETER);
    } else if (out_cap == 0) {
        result = static_cast<int32_t>(need);
    } else if (need > static_cast<size_t>(out_cap)) {
        platform_set_last_error(PLATFORM_ERROR_INSUFFICIENT_BUFFER);
    } else {
        Output writer(out, need * unit);
        if (run(cd, charset.code_page, text, text_bytes, replace, &writer) == 0 && writer.used() == need * unit) {
            result = static_cast<int32_t>(need);
        } else {
            platform_set_last_error(PLATFORM_ERROR_INSUFFICIENT_BUFFER);
        }
    }
    iconv_close(cd);
    return result;
}

int32_t convert(uint32_t code_page, bool to_wide, const char* text, size_t text_bytes, char* out, int32_t out_cap,
                size_t unit)
{
    Charset charset;
    if (!charset_of(code_page, &charset)) {
        platform_set_last_error(PLATFORM_ERROR_INVALID_PARAMETER);
        return 0;
    }
    return convert_charset(charset, to_wide, text, text_bytes, out, out_cap, unit);
}

bool bad_arguments(const void* text, int32_t text_len, const void* out, int32_t out_cap)
{
    return text == nullptr || text_len == 0 || text_len < -1 || out_cap < 0 || (out_cap > 0 && out == nullptr) ||
           (out_cap > 0 && out == text);
}

}  // namespace

int32_t platform_wide_to_code_page(uint32_t code_page, const kavo_wchar* text, int32_t text_len, char* out,
                                   int32_t out_cap)
{
    if (bad_arguments(text, text_len, out, out_cap)) {
        platform_set_last_error(PLATFORM_ERROR_INVALID_PARAMETER);
        return 0;
    }
    size_t units = static_cast<size_t>(text_len);
    if (text_len == -1) {
        units = 0;
        while (text[units] != 0) ++units;
        ++units;  // the terminator
    }
    return convert(code_page, false, reinterpret_cast<const char*>(text), units * sizeof(kavo_wchar), out, out_cap,
                   1);
}

int32_t platform_code_page_to_wide(uint32_t code_page, const char* text, int32_t text_len, kavo_wchar* out,
                                   int32_t out_cap)
{
    if (bad_arguments(text, text_len, out, out_cap)) {
        platform_set_last_error(PLATFORM_ERROR_INVALID_PARAMETER);
        return 0;
    }
    const size_t bytes = text_len == -1 ? std::strlen(text) + 1 : static_cast<size_t>(text_len);
    return convert(code_page, true, text, bytes, reinterpret_cast<char*>(out), out_cap, sizeof(kavo_wchar));
}

namespace {

uint32_t fail(uint32_t code)
{
    platform_set_last_error(code);
    return code;
}

}  // namespace

uint32_t platform_file_open_read(const kavo_wchar* path, std::FILE** out)
{
    if (path == nullptr || out == nullptr) return fail(PLATFORM_ERROR_INVALID_PARAMETER);
    size_t units = 0;
    while (path[units] != 0) ++units;
    if (units == 0 || units > static_cast<size_t>(INT32_MAX)) return fail(PLATFORM_ERROR_FILE_NOT_FOUND);
    const Charset utf8 = {PLATFORM_CP_UTF8, "UTF-8", true};
    const char* wide = reinterpret_cast<const char*>(path);
    const int32_t need = convert_charset(utf8, false, wide, units * sizeof(kavo_wchar), nullptr, 0, 1);
    if (need == 0) return fail(platform_get_last_error());
    auto* name = static_cast<char*>(kavo_alloc(static_cast<size_t>(need) + 1));
    if (name == nullptr) return fail(PLATFORM_ERROR_NOT_ENOUGH_MEMORY);
    if (convert_charset(utf8, false, wide, units * sizeof(kavo_wchar), name, need, 1) != need) {
        kavo_free(name);
        return fail(platform_get_last_error());
    }
    name[need] = '\0';
    std::FILE* file = std::fopen(name, "rbe");  // e: close on exec
    const int error = errno;
    kavo_free(name);
    if (file == nullptr) return fail(platform_open_error(error));
    *out = file;
    return 0;
}
