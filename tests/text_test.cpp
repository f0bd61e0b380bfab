// Text conversion between UTF-16 and the narrow code page, and the tokenizer.
#include "printer/text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "test_locale.h"
#include "wide_text.h"

namespace {

// The buffer is filled with # so that bytes the call leaves alone stay recognisable. Comparing
// four bytes after a three-byte conversion proves that nothing follows the text.
TEST(TextWideToAnsi, ExactSizeSucceedsWithoutTerminatorAndOneLessWritesNothing)
{
    KAVO_USE_LOCALE("C");  // code page 1252: e acute is E9
    const kavo_wchar text[] = KW("AB\u00e9");
    char out[8];
    std::memset(out, '#', sizeof out);
    EXPECT_EQ(KAVO_OK, text_wide_to_ansi(out, 3, text, 3));
    EXPECT_EQ(0, std::memcmp(out, "AB\xe9#", 4));  // no terminator beyond the text

    // A capacity of 2 could hold "AB", yet the failing call must not leave even that partial
    // result.
    std::memset(out, '#', sizeof out);
    EXPECT_EQ(KAVO_E_BUFFER, text_wide_to_ansi(out, 2, text, 3));
    EXPECT_EQ(0, std::memcmp(out, "########", 8));
}

// A length of -1 takes the source up to and including its terminator, so "AB" needs three bytes: a
// capacity of 2 fails although both letters would fit.
TEST(TextWideToAnsi, MinusOneIncludesTheTerminator)
{
    KAVO_USE_LOCALE("C");
    const kavo_wchar text[] = KW("AB");
    char out[4];
    std::memset(out, '#', sizeof out);
    EXPECT_EQ(KAVO_E_BUFFER, text_wide_to_ansi(out, 2, text, -1));
    EXPECT_EQ(KAVO_OK, text_wide_to_ansi(out, 3, text, -1));
    EXPECT_EQ(0, std::memcmp(out, "AB\0#", 4));
}

// A Windows process has one fixed code page, so there at most one half of this test runs before
// the macro skips the rest.
TEST(TextWideToAnsi, FollowsTheLocaleCodePage)
{
    KAVO_USE_LOCALE("zh_CN.UTF-8");  // 936: zhong D6 D0, wen CE C4
    char out[4] = {};
    EXPECT_EQ(KAVO_OK, text_wide_to_ansi(out, 4, KW("\u4e2d\u6587"), 2));
    EXPECT_EQ(0, std::memcmp(out, "\xd6\xd0\xce\xc4", 4));

    KAVO_USE_LOCALE("C");  // 1252 lacks them: one "?" each, which is no failure
    // With an explicit length of 2 the call adds no terminator; the zeroes written here end the
    // string for the comparison below.
    std::memset(out, 0, sizeof out);
    EXPECT_EQ(KAVO_OK, text_wide_to_ansi(out, 4, KW("\u4e2d\u6587"), 2));
    EXPECT_STREQ("??", out);
}

// Rejected are a zero length, a null source, a negative length other than -1 and a null
// destination.
TEST(TextWideToAnsi, BadArgumentsGiveInvalidParameter)
{
    KAVO_USE_LOCALE("C");
    char out[4] = {};
    EXPECT_EQ(87, text_wide_to_ansi(out, 4, KW("A"), 0));
    EXPECT_EQ(87, text_wide_to_ansi(out, 4, nullptr, 1));
    EXPECT_EQ(87, text_wide_to_ansi(out, 4, KW("A"), -2));
    EXPECT_EQ(87, text_wide_to_ansi(nullptr, 4, KW("A"), 1));
}

TEST(TextAnsiToWide, CapacityCountsCharacters)
{
    KAVO_USE_LOCALE("C");
    const char text[] = "0123456789";  // 10 bytes, 10 characters
    kavo_wchar out[12];
    for (kavo_wchar& c : out) c = KW('#');
    // An arbitrary start value that shows whether the failing call touched the length.
    uint32_t out_len = 77;
    EXPECT_EQ(KAVO_E_BUFFER, text_ansi_to_wide(out, 9, text, 10, 0, &out_len));
    EXPECT_EQ(77u, out_len);
    EXPECT_EQ(KW('#'), out[0]);

    EXPECT_EQ(KAVO_OK, text_ansi_to_wide(out, 10, text, 10, 0, &out_len));
    EXPECT_EQ(10u, out_len);
    // Comparing eleven characters includes the untouched # after the ten digits, so no terminator
    // was added.
    EXPECT_EQ(WideString(KW("0123456789#")), WideString(out, 11));
}

// The same two bytes are one character in the Chinese code page and two in 1252, so the reported
// length changes with the locale, not just the text.
TEST(TextAnsiToWide, FollowsTheLocaleCodePage)
{
    const char gbk_zhong[] = "\xd6\xd0";
    kavo_wchar out[4] = {};
    uint32_t out_len = 0;
    KAVO_USE_LOCALE("zh_CN.GB18030");
    EXPECT_EQ(KAVO_OK, text_ansi_to_wide(out, 4, gbk_zhong, 2, 0, &out_len));
    EXPECT_EQ(1u, out_len);
    EXPECT_EQ(KW('\u4e2d'), out[0]);

    KAVO_USE_LOCALE("de_DE.UTF-8");  // 1252: two Latin-1 letters
    EXPECT_EQ(KAVO_OK, text_ansi_to_wide(out, 4, gbk_zhong, 2, 0, &out_len));
    EXPECT_EQ(2u, out_len);
    EXPECT_EQ(WideString(KW("\u00d6\u00d0")), WideString(out, 2));
}

// Empty input counts as an error, not as a conversion of length zero, and the length keeps its
// earlier value of 5.
TEST(TextAnsiToWide, FailuresLeaveTheLengthAlone)
{
    KAVO_USE_LOCALE("C");
    kavo_wchar out[4] = {};
    uint32_t out_len = 5;
    EXPECT_EQ(87, text_ansi_to_wide(out, 4, "A", 0, 0, &out_len));
    EXPECT_EQ(87, text_ansi_to_wide(out, 4, nullptr, 1, 0, &out_len));
    EXPECT_EQ(5u, out_len);
    // A null length pointer is not written through.
    EXPECT_EQ(KAVO_OK, text_ansi_to_wide(out, 4, "A", 1, 0, nullptr));
    EXPECT_EQ(KW('A'), out[0]);
}

// The locale is deliberately one whose code page is not 936: read as 1252 the four bytes would
// give four characters, while the explicit code page pairs them into two.
TEST(TextCodePageToWide, GbkWhateverTheLocale)
{
    KAVO_USE_LOCALE("C");
    kavo_wchar out[4] = {};
    uint32_t out_len = 0;
    EXPECT_EQ(KAVO_OK, text_code_page_to_wide(936, out, 4, "\xd6\xd0\xa3\xba", 4, &out_len));
    EXPECT_EQ(2u, out_len);
    EXPECT_EQ(WideString(KW("\u4e2d\uff1a")), WideString(out, 2));
}

// One row of the table below: the four inputs of a split, then the pieces, stop offset and result
// expected from it.
struct SplitCase {
    const char* text;
    char delim;
    // Bit 1 trims blanks before a piece and bit 2 blanks after it; 3 does both.
    uint32_t flags;
    int32_t max;
    std::vector<std::string> pieces;
    // Offset just past the last delimiter consumed, or the text's length when everything was read.
    // For "a,,b" with room for two pieces it is 3, where the unread "b" begins.
    int32_t stop;
    int32_t result;
};

// Running out of room is a partial success: the pieces that fit, their count and the stop offset
// are still delivered along with KAVO_E_BUFFER.
TEST(TextSplit, Cases)
{
    const SplitCase cases[] = {
        {"a,,b", ',', 0, 5, {"a", "", "b"}, 4, KAVO_OK},
        {"a,,b", ',', 0, 2, {"a", ""}, 3, KAVO_E_BUFFER},
        {" a , b ", ',', 3, 5, {"a", "b"}, 7, KAVO_OK},
        {" a , b ", ',', 1, 5, {"a ", "b "}, 7, KAVO_OK},
        {" a , b ", ',', 2, 5, {" a", " b"}, 7, KAVO_OK},
        {",a", ',', 0, 5, {"a"}, 2, KAVO_OK},          // one leading delimiter is skipped
        {",,a", ',', 0, 5, {"", "a"}, 3, KAVO_OK},     // only one
        {"a,b,", ',', 0, 5, {"a", "b"}, 4, KAVO_OK},   // no empty last piece
        {"a,b", ',', 0, 2, {"a", "b"}, 3, KAVO_OK},    // exactly max, nothing left over
        {"a,b,c", ',', 0, 1, {"a"}, 2, KAVO_E_BUFFER},
        {"", ',', 0, 5, {}, 0, KAVO_OK},
        {"ab", '\0', 0, 5, {"ab"}, 2, KAVO_OK},        // a NUL delimiter never matches
        {"   ", ',', 2, 5, {""}, 3, KAVO_OK},          // trimming reaches the piece's first character
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\" flags " + std::to_string(c.flags) + " max " +
                     std::to_string(c.max));
        // The splitter takes a writable buffer, so each case works on its own copy of the literal.
        std::string text = c.text;
        char* pieces[8] = {};
        // Neither start value occurs among the expected results, so an output left unwritten fails
        // the checks.
        uint32_t count = 99;
        int32_t stop = -99;
        EXPECT_EQ(c.result, text_split(&text[0], c.delim, c.flags, pieces, c.max, &count, &stop));
        // Must stop the test on a mismatch, since the loop below indexes the expected pieces by
        // the returned count.
        ASSERT_EQ(c.pieces.size(), count);
        for (uint32_t i = 0; i < count; ++i) EXPECT_EQ(c.pieces[i], pieces[i]);
        EXPECT_EQ(c.stop, stop);
    }
}

// A piece limit below 1 and a null text or piece array are refused before any output changes; the
// text must also keep its comma.
TEST(TextSplit, BadArgumentsWriteNothing)
{
    char text[] = "a,b";
    char* pieces[2] = {};
    uint32_t count = 99;
    int32_t stop = -99;
    EXPECT_EQ(KAVO_E_PARAM, text_split(text, ',', 0, pieces, 0, &count, &stop));
    EXPECT_EQ(KAVO_E_PARAM, text_split(text, ',', 0, pieces, -1, &count, &stop));
    EXPECT_EQ(KAVO_E_PARAM, text_split(nullptr, ',', 0, pieces, 2, &count, &stop));
    EXPECT_EQ(KAVO_E_PARAM, text_split(text, ',', 0, nullptr, 2, &count, &stop));
    EXPECT_EQ(99u, count);
    EXPECT_EQ(-99, stop);
    EXPECT_STREQ("a,b", text);
    EXPECT_EQ(nullptr, pieces[0]);
}

// The position carries the state from call to call. In "ab;c" the delimiter at 2 moves it to 3,
// and the last token ends at the terminator, 4. There it stays, and a further call returns null.
TEST(TextNextToken, AdvancesPastEachDelimiterAndEndsAtTheTerminator)
{
    char text[] = "ab;c";
    uint32_t pos = 0;
    EXPECT_STREQ("ab", text_next_token(text, &pos, ';', 0));
    EXPECT_EQ(3u, pos);
    EXPECT_STREQ("c", text_next_token(text, &pos, ';', 0));
    EXPECT_EQ(4u, pos);
    EXPECT_EQ(nullptr, text_next_token(text, &pos, ';', 0));
    EXPECT_EQ(4u, pos);
}

}  // namespace
