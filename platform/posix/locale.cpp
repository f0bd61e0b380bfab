// What Windows would derive from the user's locale: the ANSI code page of the
// locale's language and the user's default language identifier. Both read the
// environment at every call, so a process (or a test) may change its locale
// with setenv.
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"

namespace {

// A POSIX locale name, language[_COUNTRY][.codeset][@modifier], in pieces.
struct LocaleName {
    char language[8];
    char country[8];
    char modifier[16];
};

// The first non-empty of the named environment variables, or "".
const char* first_set(const char* const* names, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        const char* value = std::getenv(names[i]);
        if (value != nullptr && value[0] != '\0') return value;
    }
    return "";
}

// Copies characters from `text` into `out` (lower-cased, truncated to its
// size) until one of `stops` or the end; returns where it stopped.
const char* take_piece(const char* text, const char* stops, char* out, size_t out_size)
{
    size_t used = 0;
    for (; *text != '\0' && std::strchr(stops, *text) == nullptr; ++text) {
        if (used + 1 < out_size) {
            const char c = *text;
            out[used++] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        }
    }
    out[used] = '\0';
    return text;
}

LocaleName parse_locale(const char* value)
{
    LocaleName name{};
    const char* p = take_piece(value, "_.@", name.language, sizeof name.language);
    if (*p == '_') p = take_piece(p + 1, ".@", name.country, sizeof name.country);
    while (*p != '\0' && *p != '@') ++p;
    if (*p == '@') take_piece(p + 1, "", name.modifier, sizeof name.modifier);
    return name;
}

bool is(const char* a, const char* b) { return std::strcmp(a, b) == 0; }

struct LanguageCodePage {
    const char* language;
    uint16_t code_page;
};

// Languages whose Windows ANSI code page is not 1252. Chinese and Serbian
// depend on the country or script and are decided before this table.
constexpr LanguageCodePage kCodePages[] = {
    {"ja", 932},   {"ko", 949},   {"th", 874},   {"ru", 1251},  {"uk", 1251},  {"be", 1251},  {"bg", 1251},
    {"mk", 1251},  {"kk", 1251},  {"ky", 1251},  {"tt", 1251},  {"mn", 1251},  {"ba", 1251},  {"tg", 1251},
    {"cs", 1250},  {"sk", 1250},  {"pl", 1250},  {"hu", 1250},  {"sl", 1250},  {"hr", 1250},  {"bs", 1250},
    {"ro", 1250},  {"sq", 1250},  {"el", 1253},  {"tr", 1254},  {"az", 1254},  {"uz", 1254},  {"he", 1255},
    {"iw", 1255},  {"ar", 1256},  {"fa", 1256},  {"ur", 1256},  {"ps", 1256},  {"ug", 1256},  {"et", 1257},
    {"lv", 1257},  {"lt", 1257},  {"vi", 1258},
};

struct LanguageId {
    const char* language;
    const char* country;  // "" for the language's default
    uint16_t langid;
};

// Windows language identifiers (sub-language << 10 | primary language). A
// language with no row of its own for a country takes its "" row.
constexpr LanguageId kLanguageIds[] = {
    {"zh", "cn", 0x0804}, {"zh", "tw", 0x0404}, {"zh", "hk", 0x0C04}, {"zh", "sg", 0x1004}, {"zh", "mo", 0x1404},
    {"zh", "", 0x0804},   {"en", "us", 0x0409}, {"en", "gb", 0x0809}, {"en", "au", 0x0C09}, {"en", "ca", 0x1009},
    {"en", "nz", 0x1409}, {"en", "ie", 0x1809}, {"en", "za", 0x1C09}, {"en", "in", 0x4009}, {"en", "", 0x0409},
    {"pt", "br", 0x0416}, {"pt", "pt", 0x0816}, {"pt", "", 0x0416},   {"es", "mx", 0x080A}, {"es", "", 0x0C0A},
    {"fr", "be", 0x080C}, {"fr", "ca", 0x0C0C}, {"fr", "ch", 0x100C}, {"fr", "", 0x040C},   {"de", "ch", 0x0807},
    {"de", "at", 0x0C07}, {"de", "", 0x0407},   {"ar", "", 0x0401},   {"bg", "", 0x0402},   {"ca", "", 0x0403},
    {"cs", "", 0x0405},   {"da", "", 0x0406},   {"el", "", 0x0408},   {"fi", "", 0x040B},   {"he", "", 0x040D},
    {"iw", "", 0x040D},   {"hu", "", 0x040E},   {"is", "", 0x040F},   {"it", "", 0x0410},   {"ja", "", 0x0411},
    {"ko", "", 0x0412},   {"nl", "", 0x0413},   {"nb", "", 0x0414},   {"no", "", 0x0414},   {"nn", "", 0x0814},
    {"pl", "", 0x0415},   {"ro", "", 0x0418},   {"ru", "", 0x0419},   {"hr", "", 0x041A},   {"sr", "", 0x0C1A},
    {"bs", "", 0x141A},   {"sk", "", 0x041B},   {"sq", "", 0x041C},   {"sv", "", 0x041D},   {"th", "", 0x041E},
    {"tr", "", 0x041F},   {"ur", "", 0x0420},   {"id", "", 0x0421},   {"uk", "", 0x0422},   {"be", "", 0x0423},
    {"sl", "", 0x0424},   {"et", "", 0x0425},   {"lv", "", 0x0426},   {"lt", "", 0x0427},   {"fa", "", 0x0429},
    {"vi", "", 0x042A},   {"hy", "", 0x042B},   {"az", "", 0x042C},   {"eu", "", 0x042D},   {"mk", "", 0x042F},
    {"af", "", 0x0436},   {"ka", "", 0x0437},   {"hi", "", 0x0439},   {"ms", "", 0x043E},   {"kk", "", 0x043F},
    {"sw", "", 0x0441},   {"uz", "", 0x0443},   {"bn", "", 0x0445},   {"ta", "", 0x0449},   {"te", "", 0x044A},
    {"mr", "", 0x044E},   {"mn", "", 0x0450},   {"gl", "", 0x0456},
};

constexpr uint16_t kEnglishUnitedStates = 0x0409;

}  // namespace

uint32_t platform_ansi_code_page()
{
    static const char* const kNames[] = {"LC_ALL", "LC_CTYPE", "LANG"};
    const LocaleName name = parse_locale(first_set(kNames, 3));
    if (is(name.language, "zh")) {
        const bool traditional = is(name.country, "tw") || is(name.country, "hk") || is(name.country, "mo");
        return traditional ? 950 : 936;
    }
    if (is(name.language, "sr")) return is(name.modifier, "latin") ? 1250 : 1251;
    for (const LanguageCodePage& row : kCodePages) {
        if (is(row.language, name.language)) return row.code_page;
    }
    return 1252;  // also C and POSIX
}

uint16_t platform_user_default_langid()
{
    static const char* const kNames[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    const LocaleName name = parse_locale(first_set(kNames, 3));
    uint16_t language_default = 0;
    for (const LanguageId& row : kLanguageIds) {
        if (!is(row.language, name.language)) continue;
        if (is(row.country, name.country)) return row.langid;
        if (row.country[0] == '\0') language_default = row.langid;
    }
    // C, POSIX and languages without a Windows identifier here read as English.
    return language_default != 0 ? language_default : kEnglishUnitedStates;
}
