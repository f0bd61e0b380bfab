// Byte strings for tests: written as hex text, joined, and compared with
// the place where they first differ.
#ifndef KAVO_TESTS_BYTES_H
#define KAVO_TESTS_BYTES_H

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

namespace test_bytes {

using Bytes = std::vector<uint8_t>;

// Bytes written as hex text, two digits a byte, spaces between them: "1B 40".
inline Bytes hex(const std::string& text)
{
    Bytes out;
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == ' ') continue;
        int high = digit(text[i]);
        int low = i + 1 < text.size() ? digit(text[i + 1]) : -1;
        if (high < 0 || low < 0) {
            ADD_FAILURE() << "bad hex text at " << i << ": " << text;
            return out;
        }
        out.push_back(static_cast<uint8_t>(high * 16 + low));
        ++i;
    }
    return out;
}

inline Bytes cat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

inline Bytes cat(const Bytes& head, const Bytes& tail) { return cat({head, tail}); }

// Equal byte strings, or where they first differ with the bytes around it (a
// command can be half a megabyte long).
inline ::testing::AssertionResult same_bytes(const Bytes& got, const Bytes& want)
{
    size_t at = 0;
    while (at < got.size() && at < want.size() && got[at] == want[at]) ++at;
    if (at == got.size() && at == want.size()) return ::testing::AssertionSuccess();
    auto around = [at](const Bytes& b) {
        std::string s;
        char item[4];
        size_t from = at < 8 ? 0 : at - 8;
        for (size_t i = from; i < b.size() && i < at + 8; ++i) {
            std::snprintf(item, sizeof item, "%02X ", b[i]);
            s += item;
        }
        return s.empty() ? std::string("(none)") : s;
    };
    return ::testing::AssertionFailure() << got.size() << " bytes against " << want.size() << ", first difference at "
                                         << at << "\n  got:  " << around(got) << "\n  want: " << around(want);
}

}  // namespace test_bytes

#endif  // KAVO_TESTS_BYTES_H
