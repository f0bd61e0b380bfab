/*
 * Converts text between narrow and wide characters through the platform layer, and cuts delimited
 * text into pieces in place. Each conversion first measures, then writes, so a short buffer is
 * refused before anything is stored in it. The splitter calls the tokeniser repeatedly with one
 * running position; the pieces point into the caller's buffer, which must be writable and outlive
 * them.
 */
#include "printer/text.h"

#include <cstring>

#include "platform/platform.h"

namespace {

// The system's code for a failed conversion: the last-error word, which the
// platform always sets on failure (87 should it ever not).
int32_t conversion_failure()
{
    const uint32_t code = platform_get_last_error();
    return code != 0 ? static_cast<int32_t>(code) : static_cast<int32_t>(PLATFORM_ERROR_INVALID_PARAMETER);
}

}  // namespace

int32_t text_wide_to_ansi(char* out, int32_t out_cap, const kavo_wchar* text, int32_t text_len)
{
    // Clears any stale code, so that a failure below reports its own error or the fallback.
    platform_set_last_error(0);
    const int32_t need = platform_wide_to_narrow(text, text_len, nullptr, 0);
    if (need == 0) return conversion_failure();
    if (need > out_cap) return KAVO_E_BUFFER;
    if (platform_wide_to_narrow(text, text_len, out, out_cap) == 0) return conversion_failure();
    return KAVO_OK;
}

int32_t text_code_page_to_wide(uint32_t code_page, kavo_wchar* out, int32_t out_cap, const char* text,
                               int32_t text_len, uint32_t* out_len)
{
    platform_set_last_error(0);
    const int32_t need = platform_code_page_to_wide(code_page, text, text_len, nullptr, 0);
    if (need == 0) return conversion_failure();
    if (need > out_cap) return KAVO_E_BUFFER;
    const int32_t written = platform_code_page_to_wide(code_page, text, text_len, out, out_cap);
    if (written == 0) return conversion_failure();
    // Stored on success only; a caller that passes null forgoes the count.
    if (out_len != nullptr) *out_len = static_cast<uint32_t>(written);
    return KAVO_OK;
}

int32_t text_ansi_to_wide(kavo_wchar* out, int32_t out_cap, const char* text, int32_t text_len, int32_t /*ignored*/,
                          uint32_t* out_len)
{
    return text_code_page_to_wide(PLATFORM_CP_ACP, out, out_cap, text, text_len, out_len);
}

int32_t text_path_to_wide(kavo_wchar* out, int32_t out_cap, const char* text, int32_t text_len, uint32_t* out_len)
{
    return text_code_page_to_wide(PLATFORM_CP_PATH, out, out_cap, text, text_len, out_len);
}

int32_t text_split(char* text, char delim, uint32_t flags, char** pieces, int32_t max, uint32_t* count,
                   int32_t* stop)
{
    if (text == nullptr || pieces == nullptr || count == nullptr || stop == nullptr || max < 1) return KAVO_E_PARAM;
    // Measured before the tokeniser overwrites delimiters with 0 bytes, after which strlen would
    // stop at the first piece.
    const size_t len = std::strlen(text);
    uint32_t pos = (delim != '\0' && text[0] == delim) ? 1 : 0;  // one leading delimiter is skipped
    int32_t taken = 0;
    while (taken < max) {
        char* piece = text_next_token(text, &pos, delim, flags);
        if (piece == nullptr) break;
        pieces[taken++] = piece;
    }
    int32_t result = KAVO_OK;
    if (taken < max) {
        *stop = static_cast<int32_t>(len);
    } else {
        *stop = static_cast<int32_t>(pos);
        // Text remains past the last slot: "a,b,c" with max 2 gives two usable pieces, stop 4 and
        // this error, while "a,b," ends at 4 of 4 and succeeds.
        if (len > pos) result = KAVO_E_BUFFER;
    }
    *count = static_cast<uint32_t>(taken);
    return result;
}

char* text_next_token(char* text, uint32_t* pos, char delim, uint32_t flags)
{
    // Ends the scan at the terminator, so a trailing delimiter yields no empty piece, whereas
    // adjacent delimiters do yield one.
    if (text == nullptr || pos == nullptr || text[*pos] == '\0') return nullptr;
    if (flags & 1) {
        while (text[*pos] == ' ') ++*pos;
    }
    char* const piece = text + *pos;
    char* end = piece;
    while (*end != '\0' && *end != delim) ++end;
    if (*end != '\0') {
        *end = '\0';  // the delimiter
        *pos = static_cast<uint32_t>(end + 1 - text);
    } else {
        *pos = static_cast<uint32_t>(end - text);
    }
    // Trimming moves only the piece's end; *pos is already past the delimiter.
    if (flags & 2) {
        while (end > piece && end[-1] == ' ') *--end = '\0';
    }
    return piece;
}
