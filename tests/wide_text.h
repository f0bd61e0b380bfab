// UTF-16 text in the tests. kavo_wchar is char16_t on POSIX and wchar_t on
// Windows, two bytes on both: a literal is written KW("...") (KW('x') for one
// unit) and a string is a WideString, which are u"..." and std::u16string on
// POSIX.
#ifndef KAVO_TESTS_WIDE_TEXT_H
#define KAVO_TESTS_WIDE_TEXT_H

#include <string>

#include "kavo_printer.h"

#if defined(_WIN32)
#define KW(text) L##text
#else
#define KW(text) u##text
#endif

using WideString = std::basic_string<kavo_wchar>;

#endif  // KAVO_TESTS_WIDE_TEXT_H
