// The locale that a test runs in. The POSIX platform layer reads it from the
// environment at every call, so a test chooses it: LC_ALL becomes the name,
// and LC_CTYPE, LC_MESSAGES and LANG are cleared. On Windows the ANSI code
// page and the user's language are the system's, fixed for the whole process
// (under Wine: those of the Unix locale that Wine runs under), so a test runs
// where they are what the name gives on POSIX and is skipped, with the
// reason, where they are not. The Windows build runs the suites that choose
// Chinese twice: under C and under zh_CN.UTF-8.
//
//   KAVO_USE_LOCALE("zh_CN.UTF-8");   // code page 936, Chinese
//   for (const char* locale : {...}) {
//       KAVO_USE_LOCALE_OR_CONTINUE(locale);   // in a loop: this locale passed over, the reason printed
#ifndef KAVO_TESTS_TEST_LOCALE_H
#define KAVO_TESTS_TEST_LOCALE_H

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/platform.h"

#define KAVO_USE_LOCALE(name)                                          \
    do {                                                               \
        const std::string locale_mismatch = test_locale_use(name);     \
        if (!locale_mismatch.empty()) GTEST_SKIP() << locale_mismatch; \
    } while (0)

#define KAVO_USE_LOCALE_OR_CONTINUE(name)                                                        \
    if (const std::string locale_mismatch = test_locale_use(name); !locale_mismatch.empty()) {   \
        std::printf("note: the part in %s is passed over: %s\n", name, locale_mismatch.c_str()); \
        continue;                                                                                \
    }

// Puts the locale `name` in place; returns "" when the process now runs in
// it, else why it cannot.
inline std::string test_locale_use(const char* name)
{
#if defined(_WIN32)
    // What the names that the tests use give on POSIX.
    struct Locale {
        const char* name;
        uint32_t code_page;
        uint16_t language;  // primary language
    };
    static const Locale kLocales[] = {
        {"C", 1252, 0x09},
        {"C.UTF-8", 1252, 0x09},
        {"en_US.UTF-8", 1252, 0x09},
        {"de_DE.UTF-8", 1252, 0x07},
        {"zh_CN.UTF-8", 936, 0x04},
        {"zh_CN.GB18030", 936, 0x04},
        {"xx_YY.ISO-8859-1", 1252, 0x09},
    };
    const uint32_t code_page = platform_ansi_code_page();
    const uint16_t language = platform_user_default_langid() & 0x3FF;
    for (const Locale& locale : kLocales) {
        if (std::strcmp(locale.name, name) != 0) continue;
        if (locale.code_page == code_page && locale.language == language) return std::string();
        return std::string("needs the code page ") + std::to_string(locale.code_page) + " and language " +
               std::to_string(locale.language) + " of " + name + "; this Windows process has " +
               std::to_string(code_page) + " and " + std::to_string(language);
    }
    return std::string("no Windows counterpart of the locale ") + name;
#else
    setenv("LC_ALL", name, 1);
    unsetenv("LC_CTYPE");
    unsetenv("LC_MESSAGES");
    unsetenv("LANG");
    return std::string();
#endif
}

#endif  // KAVO_TESTS_TEST_LOCALE_H
