// Trimming, whitespace conversion and line-end removal.
// Hangul literals in this file are code page 949 bytes (the test is built
// with -fexec-charset=CP949), as the library receives them.
#include "ostrel/Ostrel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "guarded_buffer.h"

namespace {

using namespace ostrel_test;

std::string textOf(const std::vector<char> &buffer)
{
    // Reading stops at the first zero, so bytes left behind the terminator do not count here; the
    // tests for cleared tails look at the raw bytes instead.
    return std::string(buffer.data());
}

// ---- Source to destination ------------------------------------------------

using Copying = std::function<void(const char *, char *)>;

struct CopyCase {
    std::string name;
    // A std::function lets plain library functions and lambdas that carry a count share one table
    // of cases.
    Copying function;
    std::string source;
    std::string expected;
};
// GoogleTest finds this overload through the type of its argument and prints the case by name
// instead of dumping its bytes.
void PrintTo(const CopyCase &c, std::ostream *os) { *os << c.name; }

// Each case runs through both tests below, once with a separate destination and once in place, so
// every function in the table has to support both.
class TrimCopy : public ::testing::TestWithParam<CopyCase> {};

TEST_P(TrimCopy, SeparateDestinationOfTheSourceSize)
{
    const auto &c = GetParam();
    const auto source = exactCopy(c.source);
    // These functions never lengthen a text, so the source size plus the terminator is all the
    // room a destination needs.
    Dest dest(c.source.size() + 1);
    c.function(source.data(), dest.data());
    EXPECT_EQ(dest.terminatedText(), c.expected);
    EXPECT_TRUE(dest.guardIntact());
    // The source must come through unchanged when the destination is a different buffer.
    EXPECT_EQ(textOf(source), c.source);
}

TEST_P(TrimCopy, InPlace)
{
    const auto &c = GetParam();
    auto text = exactCopy(c.source);
    // Source and destination are the same buffer, so a function may write only to places it has
    // already read.
    c.function(text.data(), text.data());
    EXPECT_EQ(textOf(text), c.expected);
}

const Copying lTrim = ZR_LTrim;
const Copying rTrim = ZR_RTrim;
const Copying trim = ZR_Trim;
const Copying wsToSpace = ZR_WS_to_space;
// The table's signature drops return values, so the wrapper checks on each call that the returned
// pointer is the destination.
const Copying crlfToLf = [](const char *s, char *d) { EXPECT_EQ(ZR_Conv_CRLF_to_LF(s, d), d); };
Copying limitWs(int count)
{
    // The count is captured by value because the lambda outlives this call and its parameter.
    return [count](const char *s, char *d) { ZR_Limit_ContWS(s, d, count); };
}

const std::string kLong(3000, 'x');

// The limit keeps the first characters of each whitespace run, whatever they are: with 1, "\r\n "
// shrinks to "\r", and with 2, " \t\t " shrinks to " \t". Bytes of 0x80 and above are never
// whitespace: 0x89, 0x8A and 0x8D are tab, line feed and carriage return with the high bit set,
// and they must stay because they can be part of a Hangul character.
INSTANTIATE_TEST_SUITE_P(
    Cases, TrimCopy,
    ::testing::Values(
        CopyCase{"ltrim_empty", lTrim, "", ""},
        CopyCase{"ltrim_whitespace_only", lTrim, " \t\n\v\f\r ", ""},
        CopyCase{"ltrim_keeps_inner_and_trailing", lTrim, "\t ab c ", "ab c "},
        CopyCase{"ltrim_high_bytes_are_no_space", lTrim, "\xA0\x85 a", "\xA0\x85 a"},
        CopyCase{"ltrim_hangul", lTrim, " \t측정 값 ", "측정 값 "},
        CopyCase{"rtrim_empty", rTrim, "", ""},
        CopyCase{"rtrim_whitespace_only", rTrim, "\r\n \t", ""},
        CopyCase{"rtrim_keeps_leading_and_inner", rTrim, " a \tb \r\n", " a \tb"},
        CopyCase{"rtrim_high_byte_at_end", rTrim, "a \xA0", "a \xA0"},
        CopyCase{"rtrim_hangul", rTrim, "측정 값\t ", "측정 값"},
        CopyCase{"trim_both_ends", trim, " \t a b \r\n", "a b"},
        CopyCase{"trim_whitespace_only", trim, " \n ", ""},
        CopyCase{"trim_long_text", trim, "  " + kLong + "  ", kLong},
        CopyCase{"ws_to_space_each_control", wsToSpace, "a\tb\nc\vd\fe\rf g", "a b c d e f g"},
        CopyCase{"ws_to_space_high_bytes_kept", wsToSpace, "\x89\x8A\x8D가", "\x89\x8A\x8D가"},
        CopyCase{"limit_two_per_run", limitWs(2), "a \t\t b", "a \tb"},
        CopyCase{"limit_zero_removes_all", limitWs(0), " a \t\t b\r\n", "ab"},
        CopyCase{"limit_negative_removes_all", limitWs(-3), "a \t b", "ab"},
        CopyCase{"limit_one_each_run", limitWs(1), "\n\na  b\r\n c ", "\na b\rc "},
        CopyCase{"limit_above_every_run", limitWs(5), "a \t b", "a \t b"},
        CopyCase{"limit_hangul_kept", limitWs(0), "측 정", "측정"},
        CopyCase{"crlf_every_cr_dropped", crlfToLf, "a\r\nb\rc", "a\nbc"},
        CopyCase{"crlf_only_crs", crlfToLf, "\r\r\r", ""},
        CopyCase{"crlf_empty", crlfToLf, "", ""},
        CopyCase{"crlf_hangul", crlfToLf, "값\r\n", "값\n"}),
    [](const auto &info) { return info.param.name; });

TEST(RTrim, EveryTrailingPositionBecomesZero)
{
    const auto source = exactCopy("ab \t ");
    // Five characters and the terminator make six bytes.
    Dest dest(6);
    ZR_RTrim(source.data(), dest.data());
    // The explicit length makes the comparison go past the first zero: the three trailing blanks
    // at indexes 2 to 4 and the terminator at 5 must all be zero.
    EXPECT_EQ(std::string(dest.bytes(), 6), std::string("ab\0\0\0\0", 6));
    EXPECT_TRUE(dest.guardIntact());
}

TEST(Trim, LeavesTheLeftTrimmedTailZeroed)
{
    // In place, the trailing run of the left-trimmed text is cleared too.
    auto text = exactCopy("  a  ");
    // Trimming the left end first moves "a  " and its terminator to indexes 0 to 3; clearing the
    // trailing run then zeroes indexes 1 and 2. Nothing is asserted about the bytes after index 3.
    ZR_Trim(text.data(), text.data());
    EXPECT_EQ(std::string(text.data(), 4), std::string("a\0\0\0", 4));
}

// ---- Line feeds -------------------------------------------------------------

struct DelNlCase {
    std::string name;
    std::string text;
    // Mode 0 removes every line feed, 1 the last one wherever it stands, and 2 only one that is
    // the final character. Other modes leave the text alone.
    int mode;
    std::string expected;
    // The number of line feeds removed, 0 when the text is unchanged.
    int result;
};
void PrintTo(const DelNlCase &c, std::ostream *os) { *os << c.name; }

class DelNl : public ::testing::TestWithParam<DelNlCase> {};

TEST_P(DelNl, EditsInPlace)
{
    const auto &c = GetParam();
    auto text = exactCopy(c.text);
    EXPECT_EQ(ZR_Del_nl(text.data(), c.mode), c.result);
    EXPECT_EQ(textOf(text), c.expected);
}

// The same text shows the modes apart: "a\nb\nc" becomes "abc" in mode 0 and "a\nbc" in mode 1,
// and stays whole in mode 2 because it ends in c. A carriage return before a removed line feed is
// kept.
INSTANTIATE_TEST_SUITE_P(
    Cases, DelNl,
    ::testing::Values(
        DelNlCase{"all_of_them", "a\nb\nc", 0, "abc", 2},
        DelNlCase{"all_consecutive", "\n\nx", 0, "x", 2},
        DelNlCase{"all_none_there", "abc", 0, "abc", 0},
        DelNlCase{"last_one_only", "a\nb\nc", 1, "a\nbc", 1},
        DelNlCase{"last_one_at_end", "a\nb\n", 1, "a\nb", 1},
        DelNlCase{"last_one_none_there", "abc", 1, "abc", 0},
        DelNlCase{"final_not_at_end", "a\nb\nc", 2, "a\nb\nc", 0},
        DelNlCase{"final_keeps_cr", "abc\r\n", 2, "abc\r", 1},
        DelNlCase{"final_hangul_line", "측정\n", 2, "측정", 1},
        DelNlCase{"empty_mode_0", "", 0, "", 0},
        DelNlCase{"empty_mode_1", "", 1, "", 0},
        DelNlCase{"empty_mode_2", "", 2, "", 0},
        DelNlCase{"unknown_mode", "a\n", 3, "a\n", 0},
        DelNlCase{"negative_mode", "a\n", -1, "a\n", 0}),
    [](const auto &info) { return info.param.name; });

// ---- Blanks only --------------------------------------------------------------

using InPlaceEdit = std::function<void(char *)>;

// Only the space character counts as a blank for these functions. Tabs and line ends are text and
// stop a trim, unlike in the whitespace functions tested above.
struct BlankCase {
    std::string name;
    InPlaceEdit function;
    std::string text;
    std::string expected;
};
void PrintTo(const BlankCase &c, std::ostream *os) { *os << c.name; }

class BlankTrim : public ::testing::TestWithParam<BlankCase> {};

TEST_P(BlankTrim, EditsInPlace)
{
    const auto &c = GetParam();
    auto text = exactCopy(c.text);
    // These functions take a single pointer and edit in place, so the text needs a writable copy
    // of its own.
    c.function(text.data());
    EXPECT_EQ(textOf(text), c.expected);
}

const InPlaceEdit allTrim = JPX_All_Trim;
const InPlaceEdit jpxLTrim = JPX_LTrim;
const InPlaceEdit jpxRTrim = JPX_RTrim;
const InPlaceEdit jpxTrim = JPX_Trim;

// Longer than any fixed working copy these functions ever had.
const std::string kBlanks(400, ' ');
const std::string kWord(700, 'w');

// The all-trim also removes spaces inside the text, while the other three touch only the ends. The
// longest input has 400 + 700 + 400 bytes and one Hangul syllable, so it also shows that a
// two-byte character survives at the far end.
INSTANTIATE_TEST_SUITE_P(
    Cases, BlankTrim,
    ::testing::Values(
        BlankCase{"all_spaces_anywhere", allTrim, " a b c ", "abc"},
        BlankCase{"all_keeps_tab_and_newline", allTrim, "a\t b\n ", "a\tb\n"},
        BlankCase{"all_empty", allTrim, "", ""},
        BlankCase{"all_long_text", allTrim, kBlanks + kWord + kBlanks + "가", kWord + "가"},
        BlankCase{"left_spaces_only", jpxLTrim, "   ", ""},
        BlankCase{"left_empty", jpxLTrim, "", ""},
        BlankCase{"left_stops_at_tab", jpxLTrim, "  \ta ", "\ta "},
        BlankCase{"left_long_text", jpxLTrim, kBlanks + kWord + " ", kWord + " "},
        BlankCase{"right_stops_at_tab", jpxRTrim, " a \t  ", " a \t"},
        BlankCase{"right_spaces_only", jpxRTrim, "  ", ""},
        BlankCase{"both_tab_is_no_blank", jpxTrim, " \ta  ", "\ta"},
        BlankCase{"both_hangul", jpxTrim, "  측 정  ", "측 정"},
        BlankCase{"both_long_text", jpxTrim, kBlanks + kWord + kBlanks, kWord}),
    [](const auto &info) { return info.param.name; });

} // namespace
