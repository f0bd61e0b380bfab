// Conversion between UTF-16 and the code pages through WideCharToMultiByte
// and MultiByteToWideChar with flags 0. Every conversion is measured before it
// writes, so that one that does not fit writes nothing (Windows would fill the
// buffer before failing). PLATFORM_CP_PATH is the ANSI code page converted
// strictly, as file names need it: a character that the code page lacks, or
// bytes that are not valid in it, fail with 1113 instead of becoming "?" or a
// best fit, which would name another file.
#include <windows.h>

#include "platform/platform.h"

namespace {

struct CodePage {
    UINT number;
    bool strict;
    bool utf8;  // takes no best-fit flag and reports no default character
};

CodePage code_page_of(uint32_t code_page)
{
    if (code_page != PLATFORM_CP_PATH) return CodePage{code_page, false, code_page == CP_UTF8};
    const UINT ansi = GetACP();
    return CodePage{ansi, true, ansi == CP_UTF8};
}

bool bad_arguments(const void* text, int32_t text_len, const void* out, int32_t out_cap)
{
    return text == nullptr || text_len == 0 || text_len < -1 || out_cap < 0 || (out_cap > 0 && out == nullptr) ||
           (out_cap > 0 && out == text);
}

int32_t fail(uint32_t code)
{
    SetLastError(code);
    return 0;
}

// The frame of both directions: `convert(dst, cap)` is the system call, which
// returns the units needed (dst null, cap 0) or written, or 0 with the last
// error set.
template <typename Unit, typename Convert>
int32_t convert_measured(Unit* out, int32_t out_cap, Convert convert)
{
    const int need = convert(static_cast<Unit*>(nullptr), 0);
    if (need <= 0) return 0;
    if (out_cap == 0) return need;
    if (need > out_cap) return fail(ERROR_INSUFFICIENT_BUFFER);
    return convert(out, need);
}

}  // namespace

int32_t platform_wide_to_code_page(uint32_t code_page, const kavo_wchar* text, int32_t text_len, char* out,
                                   int32_t out_cap)
{
    if (bad_arguments(text, text_len, out, out_cap)) return fail(ERROR_INVALID_PARAMETER);
    const CodePage target = code_page_of(code_page);
    DWORD flags = 0;
    if (target.strict) flags = target.utf8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
    const bool report_default = target.strict && !target.utf8;
    return convert_measured(out, out_cap, [&](char* dst, int cap) {
        BOOL used_default = FALSE;
        const int n = WideCharToMultiByte(target.number, flags, text, text_len, dst, cap, nullptr,
                                          report_default ? &used_default : nullptr);
        return used_default ? fail(ERROR_NO_UNICODE_TRANSLATION) : n;
    });
}

int32_t platform_code_page_to_wide(uint32_t code_page, const char* text, int32_t text_len, kavo_wchar* out,
                                   int32_t out_cap)
{
    if (bad_arguments(text, text_len, out, out_cap)) return fail(ERROR_INVALID_PARAMETER);
    const CodePage source = code_page_of(code_page);
    const DWORD flags = source.strict ? MB_ERR_INVALID_CHARS : 0;
    return convert_measured(out, out_cap, [&](kavo_wchar* dst, int cap) {
        return MultiByteToWideChar(source.number, flags, text, text_len, dst, cap);
    });
}
