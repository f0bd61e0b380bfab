// The platform layer: locale-derived code page and language, the
// conversions, the last-error word and the system message texts. On Windows
// the code page, the language and the texts are the system's, and the tests
// of how the POSIX layer derives them give way to tests that the layer gives
// what the system does.
#include "platform/platform.h"

#include <gtest/gtest.h>
#if defined(_WIN32)
#include <windows.h>
#endif

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "wide_text.h"

namespace {

#if defined(_WIN32)

// The ANSI code page and the language are those of the user's locale, which
// Wine takes from the Unix locale it runs under: C and C.UTF-8 give 1252 and
// US English, zh_CN 936 and Chinese (PRC).
TEST(PlatformCodePage, IsTheSystemsAndFollowsTheLocaleWineRunsUnder)
{
    EXPECT_EQ(GetACP(), platform_ansi_code_page());
    EXPECT_EQ(GetUserDefaultLangID(), platform_user_default_langid());
    const char* locale = std::getenv("LC_ALL");
    // An unset LC_ALL is treated like an empty one, because a std::string must not be built from
    // null.
    const std::string name = locale != nullptr ? locale : "";
    // rfind with position 0 can match only at the start, so this is a prefix test that also
    // accepts zh_CN.UTF-8.
    if (name.rfind("zh_CN", 0) == 0) {
        EXPECT_EQ(936u, platform_ansi_code_page()) << "is the locale " << name << " installed where Wine finds it?";
        EXPECT_EQ(0x0804, platform_user_default_langid());
    } else if (name.empty() || name == "C" || name == "C.UTF-8" || name == "POSIX") {
        EXPECT_EQ(1252u, platform_ansi_code_page());
        EXPECT_EQ(0x0409, platform_user_default_langid());
    } else {
        // The comparisons with GetACP and GetUserDefaultLangID have already run by now; only the
        // fixed numbers are skipped.
        GTEST_SKIP() << "no expectation for the locale " << name;
    }
}

TEST(PlatformConvert, AnsiCodePageIsTheSystemsNarrowCodePage)
{
    // The four characters come from different scripts, so whichever code page is active, some of
    // them are likely to need the replacement path.
    const kavo_wchar text[] = KW("Aé中Ж");
    char ours[16] = {};
    char system[16] = {};
    const int32_t n = platform_wide_to_narrow(text, 4, ours, sizeof ours);
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, text, 4, system, sizeof system, nullptr, nullptr), n);
    // Comparing all 16 bytes, not just the first n, also shows that nothing was written beyond the
    // result.
    EXPECT_EQ(std::string(system, 16), std::string(ours, 16));
    kavo_wchar back[16] = {};
    kavo_wchar system_back[16] = {};
    const int32_t m = platform_narrow_to_wide(ours, n, back, 16);
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, ours, n, system_back, 16), m);
    EXPECT_EQ(WideString(system_back, 16), WideString(back, 16));
}

#else

// Sets each of the four locale variables, or unsets it for null.
void set_locale_vars(const char* lc_all, const char* lc_ctype, const char* lc_messages, const char* lang)
{
    // Names and values are paired by index, so both arrays must keep the same order.
    const char* names[] = {"LC_ALL", "LC_CTYPE", "LC_MESSAGES", "LANG"};
    const char* values[] = {lc_all, lc_ctype, lc_messages, lang};
    for (int i = 0; i < 4; ++i) {
        if (values[i] != nullptr) {
            // The 1 allows overwriting, which is needed because the environment belongs to the
            // process and still holds the previous case. An empty string is set as such, not
            // unset, which lets cases tell the two apart.
            setenv(names[i], values[i], 1);
        } else {
            unsetenv(names[i]);
        }
    }
}

// Null leaves the variable unset and "" sets it empty; the lookup must pass over both.
struct CodePageCase {
    const char* lc_all;
    const char* lc_ctype;
    const char* lang;
    uint32_t code_page;
};

// Language and region choose the page and the charset suffix does not: ru_RU.KOI8-R still gives
// 1251 and ja_JP.eucJP gives 932. A modifier matters for Serbian, where sr_RS is 1251 but
// sr_RS@latin is 1250, while fr_FR@euro stays at 1252. Letter case is ignored, as ZH_cn shows.
TEST(PlatformCodePage, FollowsTheLocaleLanguage)
{
    const CodePageCase cases[] = {
        {nullptr, nullptr, nullptr, 1252}, {"C", nullptr, nullptr, 1252},
        {"POSIX", nullptr, nullptr, 1252}, {"C.UTF-8", nullptr, nullptr, 1252},
        {"en_US.UTF-8", nullptr, nullptr, 1252}, {"de_DE", nullptr, nullptr, 1252},
        {"fr_FR@euro", nullptr, nullptr, 1252}, {"zh_CN.UTF-8", nullptr, nullptr, 936},
        {"zh_SG", nullptr, nullptr, 936}, {"zh", nullptr, nullptr, 936},
        {"zh_TW.Big5", nullptr, nullptr, 950}, {"zh_HK.UTF-8", nullptr, nullptr, 950},
        {"zh_MO", nullptr, nullptr, 950}, {"ja_JP.eucJP", nullptr, nullptr, 932},
        {"ko_KR.UTF-8", nullptr, nullptr, 949}, {"th_TH", nullptr, nullptr, 874},
        {"ru_RU.KOI8-R", nullptr, nullptr, 1251}, {"uk_UA", nullptr, nullptr, 1251},
        {"bg_BG", nullptr, nullptr, 1251}, {"sr_RS", nullptr, nullptr, 1251},
        {"sr_RS@latin", nullptr, nullptr, 1250}, {"cs_CZ", nullptr, nullptr, 1250},
        {"pl_PL.UTF-8", nullptr, nullptr, 1250}, {"hu_HU", nullptr, nullptr, 1250},
        {"el_GR", nullptr, nullptr, 1253}, {"tr_TR", nullptr, nullptr, 1254},
        {"az_AZ", nullptr, nullptr, 1254}, {"he_IL", nullptr, nullptr, 1255},
        {"ar_EG", nullptr, nullptr, 1256}, {"fa_IR", nullptr, nullptr, 1256},
        {"ur_PK", nullptr, nullptr, 1256}, {"et_EE", nullptr, nullptr, 1257},
        {"lv_LV", nullptr, nullptr, 1257}, {"lt_LT", nullptr, nullptr, 1257},
        {"vi_VN", nullptr, nullptr, 1258}, {"ZH_cn", nullptr, nullptr, 936},
        // The first non-empty of LC_ALL, LC_CTYPE, LANG decides.
        {"", "ja_JP", "ru_RU", 932}, {nullptr, nullptr, "ko_KR", 949},
        {"el_GR", "ja_JP", "ru_RU", 1253}, {"", "", "he_IL", 1255},
    };
    for (const CodePageCase& c : cases) {
        // Null is shown as "-" because it cannot be turned into a std::string; an empty value
        // stays visibly empty.
        SCOPED_TRACE(std::string(c.lc_all ? c.lc_all : "-") + " / " + (c.lc_ctype ? c.lc_ctype : "-") + " / " +
                     (c.lang ? c.lang : "-"));
        // With ja_JP in LC_MESSAGES, a lookup that read it by mistake would give 932 and fail the
        // rows that expect another page.
        set_locale_vars(c.lc_all, c.lc_ctype, "ja_JP", c.lang);  // LC_MESSAGES never counts here
        EXPECT_EQ(c.code_page, platform_ansi_code_page());
    }
}

struct LangIdCase {
    const char* lc_all;
    const char* lc_messages;
    const char* lang;
    uint16_t langid;
};

// Unset, C and POSIX fall back to 0x0409, and a bare language takes a default region: zh gives
// 0x0804, as zh_CN does. Unlike the code page, the result separates zh_HK (0x0C04) from zh_TW
// (0x0404).
TEST(PlatformLangId, FollowsTheMessagesLocale)
{
    const LangIdCase cases[] = {
        {"zh_CN.UTF-8", nullptr, nullptr, 0x0804}, {"zh_TW", nullptr, nullptr, 0x0404},
        {"zh_HK", nullptr, nullptr, 0x0C04},       {"zh", nullptr, nullptr, 0x0804},
        {"en_US.UTF-8", nullptr, nullptr, 0x0409}, {"en_GB", nullptr, nullptr, 0x0809},
        {"en", nullptr, nullptr, 0x0409},          {"C", nullptr, nullptr, 0x0409},
        {"POSIX", nullptr, nullptr, 0x0409},       {nullptr, nullptr, nullptr, 0x0409},
        {"de_DE", nullptr, nullptr, 0x0407},       {"fr_FR", nullptr, nullptr, 0x040C},
        {"ja_JP", nullptr, nullptr, 0x0411},       {"ko_KR", nullptr, nullptr, 0x0412},
        {"ru_RU", nullptr, nullptr, 0x0419},       {"pt_BR", nullptr, nullptr, 0x0416},
        {"es_ES", nullptr, nullptr, 0x0C0A},       {"it_IT", nullptr, nullptr, 0x0410},
        // The first non-empty of LC_ALL, LC_MESSAGES, LANG decides.
        {"", "zh_CN", "en_US", 0x0804},            {nullptr, nullptr, "de_DE", 0x0407},
        {"fr_FR", "zh_CN", "en_US", 0x040C},
    };
    for (const LangIdCase& c : cases) {
        SCOPED_TRACE(std::string(c.lc_all ? c.lc_all : "-") + " / " + (c.lc_messages ? c.lc_messages : "-") +
                     " / " + (c.lang ? c.lang : "-"));
        // The arguments go in the order LC_ALL, LC_CTYPE, LC_MESSAGES, LANG, so the fixed zh_CN
        // lands in the variable this lookup has to ignore.
        set_locale_vars(c.lc_all, "zh_CN", c.lc_messages, c.lang);  // LC_CTYPE never counts here
        EXPECT_EQ(c.langid, platform_user_default_langid());
    }
}

// The locale changes between calls in one process, so the code page has to be worked out anew on
// each conversion; a value cached at the first call would fail the Greek half.
TEST(PlatformConvert, AnsiCodePageFollowsTheLocale)
{
    char out[2] = {};
    // In 1251 the letter U+0416 is the single byte C6.
    set_locale_vars("ru_RU.UTF-8", nullptr, nullptr, nullptr);
    EXPECT_EQ(1, platform_wide_to_narrow(KW("\u0416"), 1, out, 2));
    EXPECT_EQ('\xc6', out[0]);
    set_locale_vars("el_GR.UTF-8", nullptr, nullptr, nullptr);  // 1253: Greek capital omega D9
    EXPECT_EQ(1, platform_wide_to_narrow(KW("\u03a9"), 1, out, 2));
    EXPECT_EQ('\xd9', out[0]);
    kavo_wchar wide[2] = {};
    EXPECT_EQ(1, platform_narrow_to_wide("\xd9", 1, wide, 2));
    EXPECT_EQ(KW('\u03a9'), wide[0]);
}

#endif

TEST(PlatformConvert, MeasuresThenWritesExactlyWhatFits)
{
    const kavo_wchar wide[] = KW("\u4e2d\u6587");  // GBK D6 D0 CE C4
    char narrow[6];
    std::memset(narrow, '#', sizeof narrow);
    // A null output with capacity 0 asks for the size alone. The answer is in bytes, two for each
    // of these characters.
    EXPECT_EQ(4, platform_wide_to_code_page(936, wide, 2, nullptr, 0));
    // A capacity equal to the measured size is enough: with an explicit text length no terminator
    // is added or needs room.
    EXPECT_EQ(4, platform_wide_to_code_page(936, wide, 2, narrow, 4));
    // The two trailing '#' prove that neither a terminator nor anything else followed the four
    // bytes.
    EXPECT_EQ(0, std::memcmp(narrow, "\xd6\xd0\xce\xc4##", 6));

    kavo_wchar back[3] = {KW('#'), KW('#'), KW('#')};
    EXPECT_EQ(2, platform_code_page_to_wide(936, narrow, 4, nullptr, 0));
    EXPECT_EQ(2, platform_code_page_to_wide(936, narrow, 4, back, 2));
    // The third unit must still be '#', as the conversion was given room for two.
    EXPECT_EQ(WideString(KW("\u4e2d\u6587#")), WideString(back, 3));
}

TEST(PlatformConvert, TooSmallFailsWith122AndWritesNothing)
{
    char narrow[4];
    std::memset(narrow, '#', sizeof narrow);
    // The word keeps its value until something sets it, so it is cleared to make sure that the
    // code read below comes from this call.
    platform_set_last_error(0);
    // The text needs 4 bytes. The first character alone would fit into 3, but a partial result is
    // not allowed.
    EXPECT_EQ(0, platform_wide_to_code_page(936, KW("\u4e2d\u6587"), 2, narrow, 3));
    EXPECT_EQ(PLATFORM_ERROR_INSUFFICIENT_BUFFER, platform_get_last_error());
    EXPECT_EQ(0, std::memcmp(narrow, "####", 4));

    kavo_wchar wide[2] = {KW('#'), KW('#')};
    platform_set_last_error(0);
    EXPECT_EQ(0, platform_code_page_to_wide(1252, "abc", 3, wide, 2));
    EXPECT_EQ(PLATFORM_ERROR_INSUFFICIENT_BUFFER, platform_get_last_error());
    EXPECT_EQ(KW('#'), wide[0]);
    EXPECT_EQ(KW('#'), wide[1]);
}

TEST(PlatformConvert, BadArgumentsFailWith87)
{
    char narrow[4] = {};
    kavo_wchar wide[4] = {};
    struct Call {
        const char* what;
        int32_t result;
    };
    // A braced list is evaluated from left to right, so the calls run here in the order written
    // and the loop merely inspects their results. The last-error word afterwards belongs to the
    // unknown code page.
    const Call calls[] = {
        {"wide text_len 0", platform_wide_to_code_page(1252, KW("a"), 0, narrow, 4)},
        {"narrow text_len 0", platform_code_page_to_wide(1252, "a", 0, wide, 4)},
        {"wide text_len -2", platform_wide_to_code_page(1252, KW("a"), -2, narrow, 4)},
        {"narrow null text", platform_code_page_to_wide(1252, nullptr, 1, wide, 4)},
        {"wide null text", platform_wide_to_code_page(1252, nullptr, -1, narrow, 4)},
        {"narrow null out", platform_code_page_to_wide(1252, "a", 1, nullptr, 4)},
        {"wide negative out_cap", platform_wide_to_code_page(1252, KW("a"), 1, narrow, -1)},
        {"unknown code page", platform_code_page_to_wide(12345, "a", 1, wide, 4)},
    };
    for (const Call& c : calls) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(0, c.result);
    }
    // Each failure sets 87; check the last one's word and one more directly.
    EXPECT_EQ(PLATFORM_ERROR_INVALID_PARAMETER, platform_get_last_error());
    // Cleared first, because the word is already 87 and a call that set nothing would pass
    // unnoticed.
    platform_set_last_error(0);
    EXPECT_EQ(0, platform_wide_to_code_page(1252, KW("a"), 0, narrow, 4));
    EXPECT_EQ(PLATFORM_ERROR_INVALID_PARAMETER, platform_get_last_error());
}

// A text length of -1 means up to and including the terminator, so "AB" counts as 3 and the zero
// is written to the output.
TEST(PlatformConvert, MinusOneRunsThroughTheTerminator)
{
    kavo_wchar wide[4] = {KW('#'), KW('#'), KW('#'), KW('#')};
    EXPECT_EQ(3, platform_code_page_to_wide(1252, "AB", -1, wide, 4));
    // The explicit length of 4 is needed because the expected text has a zero in the middle;
    // otherwise the comparison would stop after "AB" and miss the untouched '#'.
    EXPECT_EQ(WideString(KW("AB\0#"), 4), WideString(wide, 4));
    char narrow[4] = {'#', '#', '#', '#'};
    EXPECT_EQ(3, platform_wide_to_code_page(1252, KW("AB"), -1, narrow, 4));
    EXPECT_EQ(0, std::memcmp(narrow, "AB\0#", 4));
}

#if defined(_WIN32)
// What the system's own conversion gives, where its replacement is its own.
std::string system_narrow(UINT code_page, const WideString& text)
{
    // Sixteen bytes suffice for the short texts of the tables below. A failed conversion returns 0
    // and so yields an empty string.
    char out[16] = {};
    const int n =
        WideCharToMultiByte(code_page, 0, text.data(), static_cast<int>(text.size()), out, 16, nullptr, nullptr);
    return std::string(out, n > 0 ? n : 0);
}

WideString system_wide(UINT code_page, const std::string& text)
{
    // The counterpart of system_narrow for the other direction, with the same limit of 16 units.
    wchar_t out[16] = {};
    const int n = MultiByteToWideChar(code_page, 0, text.data(), static_cast<int>(text.size()), out, 16);
    return WideString(out, n > 0 ? n : 0);
}
#endif

// The texts are string objects, not pointers, so they carry their length and can hold lone
// surrogates.
struct ToNarrowCase {
    const char* what;
    uint32_t code_page;
    WideString text;
    std::string expected;
};

TEST(PlatformConvert, WhatTheCodePageLacksBecomesAReplacement)
{
    const ToNarrowCase cases[] = {
        {"CJK in 1252", 1252, KW("a\u4e2db"), "a?b"},
#if defined(_WIN32)  // Wine gives one "?" for each unit of the pair
        {"pair outside the BMP", 1252, KW("a\U0001F600b"), system_narrow(1252, KW("a\U0001F600b"))},
#else
        {"pair outside the BMP", 1252, KW("a\U0001F600b"), "a?b"},
#endif
        {"lone high surrogate", 1252, WideString(KW("a")) + kavo_wchar(0xD800) + KW("b"), "a?b"},
        {"lone low surrogate at the end", 936, WideString(KW("a")) + kavo_wchar(0xDC00), "a?"},
        {"C1 control in 1252", 1252, KW("\u0081\u009d"), "\x81\x9d"},
        {"euro in 1252", 1252, KW("\u20ac"), "\x80"},
        {"Cyrillic in 1251", 1251, KW("\u0416"), "\xc6"},
        {"UTF-8", PLATFORM_CP_UTF8, KW("\u4e2d"), "\xe4\xb8\xad"},
        {"lone surrogate in UTF-8", PLATFORM_CP_UTF8, WideString(1, kavo_wchar(0xD800)), "\xef\xbf\xbd"},
        {"ends on a letter 1258 could combine", 1258, KW("Viet"), "Viet"},
    };
    for (const ToNarrowCase& c : cases) {
        SCOPED_TRACE(c.what);
        char out[16] = {};
        const int32_t n = platform_wide_to_code_page(c.code_page, c.text.data(), static_cast<int32_t>(c.text.size()),
                                                     out, sizeof out);
        // The guard keeps a negative result from turning into a huge string length; a failure then
        // shows up as an empty string.
        EXPECT_EQ(std::string(c.expected), std::string(out, n > 0 ? n : 0));
    }
}

struct ToWideCase {
    const char* what;
    uint32_t code_page;
    std::string text;
    WideString expected;
};

TEST(PlatformConvert, WhatCannotBeDecodedBecomesAReplacement)
{
    // The literal "A\xff" "B" is split because a hex escape takes in every hex digit after it, and
    // B is one. A lead byte with nothing after it gives one "?", and 1258 must still deliver a
    // final letter that a following mark could have changed.
    const ToWideCase cases[] = {
        {"unassigned bytes of 1252", 1252, "\x81\x8d\x8f\x90\x9d", KW("\u0081\u008d\u008f\u0090\u009d")},
        {"euro in 1252", 1252, "\x80", KW("\u20ac")},
#if defined(_WIN32)  // the system's table gives FF a character of its own
        {"invalid byte in 936", 936, "A\xff" "B", system_wide(936, "A\xff" "B")},
#else
        {"invalid byte in 936", 936, "A\xff" "B", KW("A?B")},
#endif
        {"lead byte at the end in 936", 936, "A\x81", KW("A?")},
        {"Shift-JIS", 932, "\x82\xa0", KW("\u3042")},
        {"Big5", 950, "\xa4\xa4", KW("\u4e2d")},
        {"invalid UTF-8", PLATFORM_CP_UTF8, "a\xff", KW("a\ufffd")},
        {"1258 flushes its last letter", 1258, "Viet", KW("Viet")},
    };
    for (const ToWideCase& c : cases) {
        SCOPED_TRACE(c.what);
        kavo_wchar out[16] = {};
        // The length is passed without the terminator, so the count should equal the expected
        // characters exactly.
        const int32_t n = platform_code_page_to_wide(c.code_page, c.text.data(), static_cast<int32_t>(c.text.size()),
                                                     out, 16);
        EXPECT_EQ(c.expected, WideString(out, n > 0 ? n : 0));
    }
}

// The sizes are far beyond the small arrays of the other tests, so a conversion that works in
// pieces must neither lose nor repeat characters where the pieces meet.
TEST(PlatformConvert, LongTextsCountAndConvertWhole)
{
    const WideString wide(10000, KW('\u00e9'));
    // One byte more than the output needs, to serve as a marker behind the 10000 converted ones.
    std::string narrow(10001, '#');
    EXPECT_EQ(10000, platform_wide_to_code_page(1252, wide.data(), 10000, nullptr, 0));
    EXPECT_EQ(10000, platform_wide_to_code_page(1252, wide.data(), 10000, &narrow[0], 10000));
    EXPECT_EQ(std::string(10000, '\xe9') + "#", narrow);

    std::string gbk;
    for (int i = 0; i < 10000; ++i) gbk += "\xd6\xd0";
    WideString back(10000, KW('#'));
    // Two bytes make one character here, so 20000 bytes give 10000 units and fill the output
    // exactly.
    EXPECT_EQ(10000, platform_code_page_to_wide(936, gbk.data(), 20000, &back[0], 10000));
    EXPECT_EQ(WideString(10000, KW('\u4e2d')), back);
}

#if defined(_WIN32)
// Windows itself sets the word of a thread that starts or joins another, so
// the other thread does its part while this one makes no system call.
TEST(PlatformLastError, IsPerThread)
{
    // The step goes to 1 once this thread has set its word, and to 2 once the other has read and
    // overwritten its own. The busy loops stand in for blocking waits, which could change the
    // word.
    std::atomic<int> step{0};
    // The 99 differs from the expected 0, so a thread that never stored its reading would be
    // noticed.
    uint32_t seen_by_other = 99;
    std::thread other([&] {
        while (step.load() != 1) {
        }
        seen_by_other = platform_get_last_error();
        platform_set_last_error(122);
        step.store(2);
    });
    platform_set_last_error(5);
    step.store(1);
    while (step.load() != 2) {
    }
    // Read before the join, since joining may set this thread's word.
    EXPECT_EQ(5u, platform_get_last_error());
    other.join();
    // The plain variable is read only after the join, when the other thread can no longer write to
    // it.
    EXPECT_EQ(0u, seen_by_other);
}
#else
TEST(PlatformLastError, IsPerThread)
{
    // Set before the thread starts: the new thread must see 0 and not inherit 5, and its own 122
    // must not come back here.
    platform_set_last_error(5);
    uint32_t seen_by_other = 99;
    std::thread other([&] {
        seen_by_other = platform_get_last_error();
        platform_set_last_error(122);
    });
    // The join comes before both checks so that the other thread has finished writing
    // seen_by_other.
    other.join();
    EXPECT_EQ(0u, seen_by_other);
    EXPECT_EQ(5u, platform_get_last_error());
}
#endif

#if defined(_WIN32)

// The system's own texts, as FormatMessage gives them.
TEST(PlatformSystemMessage, TextsAreTheSystems)
{
    // Ignoring inserts keeps placeholders in a message as plain text; without the flag
    // FormatMessage would look for arguments, and none are passed.
    constexpr DWORD kFlags = FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
    for (uint32_t code : {2u, 3u, 5u, 8u, 13u, 87u, 122u, 1113u}) {
        SCOPED_TRACE(code);
        char system[256] = {};
        const DWORD length = FormatMessageA(kFlags, nullptr, code, 0x0409, system, sizeof system, nullptr);
        ASSERT_GT(length, 0u);
        char out[256];
        std::memset(out, '#', sizeof out);
        // The returned length leaves out the terminator, as FormatMessage's does.
        EXPECT_EQ(length, platform_format_system_message(code, 0x0409, out, sizeof out));
        EXPECT_STREQ(system, out);

        wchar_t system_wide[256] = {};
        const DWORD wide_length = FormatMessageW(kFlags, nullptr, code, 0x0400, system_wide, 256, nullptr);
        ASSERT_GT(wide_length, 0u);
        kavo_wchar wide[256] = {};
        EXPECT_EQ(wide_length, platform_format_system_message_wide(code, 0x0400, wide, 256));
        // One unit more than the length is compared, so the terminator is checked as well.
        EXPECT_EQ(WideString(system_wide, wide_length + 1), WideString(wide, wide_length + 1));
    }
}

#else

struct MessageCase {
    uint32_t code;
    const char* text;
};

TEST(PlatformSystemMessage, EnglishTextsEndWithCrLf)
{
    const MessageCase cases[] = {
        {2, "The system cannot find the file specified.\r\n"},
        {3, "The system cannot find the path specified.\r\n"},
        {5, "Access is denied.\r\n"},
        {8, "Not enough memory resources are available to process this command.\r\n"},
        {13, "The data is invalid.\r\n"},
        {87, "The parameter is incorrect.\r\n"},
        {122, "The data area passed to a system call is too small.\r\n"},
        {1113, "No mapping for the Unicode character exists in the target multi-byte code page.\r\n"},
    };
    for (const MessageCase& c : cases) {
        SCOPED_TRACE(c.code);
        // The length includes the CR and LF but not the terminating zero.
        const uint32_t length = static_cast<uint32_t>(std::strlen(c.text));
        char out[128];
        std::memset(out, '#', sizeof out);
        EXPECT_EQ(length, platform_format_system_message(c.code, 0x0409, out, sizeof out));
        EXPECT_STREQ(c.text, out);

        kavo_wchar wide[128] = {};
        EXPECT_EQ(length, platform_format_system_message_wide(c.code, 0x0400, wide, 128));
        // The expected wide text is built by widening each char, which works because these
        // messages are plain ASCII. The range runs one past the length to take in the terminator.
        EXPECT_EQ(WideString(c.text, c.text + length + 1), WideString(wide, length + 1));
    }
}

#endif

TEST(PlatformSystemMessage, FailsAsFormatMessageDoes)
{
    char out[64];
    std::memset(out, '#', sizeof out);
#if defined(_WIN32)
    // The length is taken from the system, as its wording can differ. The call also fills out, so
    // the marker bytes have to be put back afterwards.
    const uint32_t five = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, 5, 0x0409,
                                         out, sizeof out, nullptr);
    std::memset(out, '#', sizeof out);
#else
    const uint32_t five = static_cast<uint32_t>(std::strlen("Access is denied.\r\n"));
#endif
    struct Case {
        const char* what;
        uint32_t code;
        uint32_t langid;
        char* out;
        uint32_t capacity;
        uint32_t error;
    };
    // A capacity equal to the text length must fail: "Access is denied." with CR LF is 19
    // characters and needs 20 with its terminator. The null output has its own error even though
    // the stated capacity would do.
    const Case cases[] = {
        {"no such message", 9999, 0x0409, out, 64, PLATFORM_ERROR_MR_MID_NOT_FOUND},
        {"no room for the terminator", 5, 0x0409, out, five, PLATFORM_ERROR_INSUFFICIENT_BUFFER},
#if !defined(_WIN32)  // Windows has the texts of the languages it has installed
        {"no texts in Chinese", 5, 0x0404, out, 64, PLATFORM_ERROR_MUI_FILE_NOT_FOUND},
#endif
        {"null output", 5, 0x0409, nullptr, 64, PLATFORM_ERROR_INVALID_PARAMETER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from 0, so an error left by the previous row cannot satisfy the check.
        platform_set_last_error(0);
        EXPECT_EQ(0u, platform_format_system_message(c.code, c.langid, c.out, c.capacity));
        EXPECT_EQ(c.error, platform_get_last_error());
    }
    // None of the failed calls may have touched the buffer. This has to be checked before the next
    // call, which succeeds and overwrites it.
    EXPECT_EQ('#', out[0]);
    // One more than the text length is the smallest capacity that works.
    EXPECT_EQ(five, platform_format_system_message(5, 0x0409, out, five + 1));
    // The low ten bits of a language id name the language and the rest the region: 0x0C09 and
    // 0x0409 both leave 0x09, so the same text is found.
    EXPECT_EQ(five, platform_format_system_message(5, 0x0C09, out, five + 1));  // any English
}

}  // namespace
