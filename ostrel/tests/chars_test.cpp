// Single characters searched, counted, replaced and inserted; index ranges
// copied and filled; ASCII case; digit runs found and replaced.
// Hangul literals in this file are code page 949 bytes (the test is built
// with -fexec-charset=CP949), as the library receives them.
#include "ostrel/Ostrel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "guarded_buffer.h"

namespace {

using namespace ostrel_test;

// ---- Index ranges -------------------------------------------------------

struct RangeCase {
    // Becomes part of the GoogleTest case name through the lambda at the instantiation, so it must
    // be unique in its table and hold only letters, digits and underscores.
    std::string name;
    std::string source;
    // Byte index of the first filled byte. It may be negative, which the cases expect to act as 0.
    int start;
    // Exclusive end: 1 to 4 on "abcdef" changes bytes 1, 2 and 3 and gives "a***ef". An end at or
    // before the start changes nothing.
    int end;
    std::string filled; // with '*'
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// struct. Without it a failure would show the raw bytes of the case.
void PrintTo(const RangeCase &c, std::ostream *os) { *os << c.name; }

class FillRange : public ::testing::TestWithParam<RangeCase> {};

TEST_P(FillRange, WritesTheFillInsideTheTextOnly)
{
    const auto &c = GetParam();
    const auto source = exactCopy(c.source);
    // A fill keeps the length of the text, so the source's size plus the terminator is all the
    // room the result may use.
    Dest dest(c.source.size() + 1);
    ZRStr_FillChar_for_IndexRange(source.data(), dest.data(), '*', c.start, c.end);
    EXPECT_EQ(dest.text(), c.filled);
    EXPECT_TRUE(dest.terminated());
    EXPECT_TRUE(dest.guardIntact());

    // The same in the source's own buffer.
    auto inPlace = exactCopy(c.source);
    // Source and destination are the same pointer here, so the fill must not depend on two
    // separate buffers.
    ZRStr_FillChar_for_IndexRange(inPlace.data(), inPlace.data(), '*', c.start, c.end);
    EXPECT_EQ(std::string(inPlace.data()), c.filled);
}

// The range is clamped to the text: 1 to 50 on "abc" acts as 1 to 3, and -5 to 2 acts as 0 to 2.
// Indexes count bytes, so in the Hangul row the first character takes bytes 0 and 1, the blank
// byte 2, and 3 to 7 covers two characters with four stars.
INSTANTIATE_TEST_SUITE_P(
    Cases, FillRange,
    ::testing::Values(
        RangeCase{"inner_range", "abcdef", 1, 4, "a***ef"},
        RangeCase{"end_before_start", "abcdef", 4, 1, "abcdef"},
        RangeCase{"empty_range", "abcdef", 3, 3, "abcdef"},
        RangeCase{"whole_text", "abcdef", 0, 6, "******"},
        RangeCase{"empty_text", "", 0, 0, ""},
        RangeCase{"end_past_the_text", "abc", 1, 50, "a**"},
        RangeCase{"start_before_the_text", "abc", -5, 2, "**c"},
        RangeCase{"range_wholly_outside", "abc", 7, 9, "abc"},
        RangeCase{"hangul_word_blanked", "가 나다", 3, 7, "가 ****"}),
    [](const auto &info) { return info.param.name; });

TEST(GetStringForIndexRange, CopiesTheRange)
{
    // The end is exclusive as for the fill: 2 to 5 of "abcdef" takes bytes 2, 3 and 4.
    struct Row {
        const char *name;
        int start;
        int end;
        const char *expected;
    };
    const Row rows[] = {
        {"inner_range", 2, 5, "cde"},
        {"end_before_start", 5, 2, ""},
        {"whole_text", 0, 6, "abcdef"},
        {"end_past_the_text", 4, 40, "ef"},
        {"start_before_the_text", -3, 2, "ab"},
        {"range_wholly_outside", 9, 12, ""},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const auto source = exactCopy("abcdef");
        // Room for the expected result only. With 4 to 40 that is three bytes for "ef" and the
        // terminator, so an end that was not clamped would write past the buffer.
        Dest dest(std::strlen(row.expected) + 1);
        ZRStr_GetString_for_IndexRange(source.data(), dest.data(), row.start, row.end);
        EXPECT_EQ(dest.text(), row.expected);
        EXPECT_TRUE(dest.guardIntact());

        // In place the range moves to the front of its own buffer, as when "cde" goes from index 2
        // to index 0. Source and destination overlap, so the copy has to cope with that.
        auto inPlace = exactCopy("abcdef");
        ZRStr_GetString_for_IndexRange(inPlace.data(), inPlace.data(), row.start, row.end);
        EXPECT_STREQ(inPlace.data(), row.expected);
    }
}

// ---- Search and counting --------------------------------------------------

struct SearchCase {
    std::string name;
    std::string text;
    char c;
    // Number of bytes equal to the character. The found flag is derived from it, so a row needs no
    // second expectation.
    int count;
};
void PrintTo(const SearchCase &c, std::ostream *os) { *os << c.name; }

class CharSearch : public ::testing::TestWithParam<SearchCase> {};

TEST_P(CharSearch, FindsAndCountsBytes)
{
    const auto &c = GetParam();
    const auto text = exactCopy(c.text);
    EXPECT_EQ(ZRStr_CountChar(text.data(), c.c), c.count);
    // The search reports presence as 1 or 0 and not the number of matches: two colons still give
    // 1.
    EXPECT_EQ(ZR_str_SrchChar(text.data(), c.c), c.count > 0 ? 1 : 0);
    // ZR_Search_colon takes no character, so it can be checked on the colon rows alone. Unlike the
    // search above it returns the full count, 2 for "12:34:56".
    if (c.c == ':') {
        EXPECT_EQ(ZR_Search_colon(text.data()), c.count);
    }
}

// In "a,b,,c," the commas stand at 1, 3, 4 and 6, which makes four. The byte 0xBA is a colon
// (0x3A) with its top bit set and must not match, so the comparison has to use all eight bits.
INSTANTIATE_TEST_SUITE_P(
    Cases, CharSearch,
    ::testing::Values(
        SearchCase{"colons_of_a_time", "12:34:56", ':', 2},
        SearchCase{"empty_text", "", ':', 0},
        SearchCase{"absent", "abc", ':', 0},
        SearchCase{"terminator_never_matches", "abc", '\0', 0},
        SearchCase{"repeated", "a,b,,c,", ',', 4},
        // 가 is B0 A1: a byte search sees the second byte too.
        SearchCase{"trail_byte_matches", "가가", '\xA1', 2},
        SearchCase{"high_byte_not_its_ascii_half", "\xBA", ':', 0}),
    [](const auto &info) { return info.param.name; });

// The result is a byte index. With fewer than n matches it is the length of the text, so a caller
// tells "not found" by comparing it with the length and not by a negative value.
TEST(Strnchr, FindsTheNthOccurrenceOrTheEnd)
{
    struct Row {
        const char *name;
        int n;
        int index;
        // The text in front of the returned index, so its length always equals index: "a,b" has
        // three bytes and the second comma stands at 3.
        const char *before;
    };
    const Row rows[] = {
        {"first", 1, 1, "a"},
        {"second", 2, 3, "a,b"},
        {"fewer_than_n", 3, 5, "a,b,c"},
        {"zero_is_the_first", 0, 1, "a"},
        {"negative_is_the_first", -4, 1, "a"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const auto text = exactCopy("a,b,c");
        EXPECT_EQ(ZRStr_strnchr(text.data(), ',', row.n), row.index);

        // The separator itself is not copied, so the result needs the bytes before it and a
        // terminator, no more.
        Dest dest(std::strlen(row.before) + 1);
        EXPECT_EQ(ZRStr_GetString_to_strnchr(text.data(), dest.data(), ',', row.n), row.index);
        EXPECT_EQ(dest.text(), row.before);
        EXPECT_TRUE(dest.guardIntact());

        auto inPlace = exactCopy("a,b,c");
        // With one buffer for both, the text is cut at the separator: for n = 2, "a,b,c" becomes
        // "a,b".
        EXPECT_EQ(ZRStr_GetString_to_strnchr(inPlace.data(), inPlace.data(), ',', row.n), row.index);
        EXPECT_STREQ(inPlace.data(), row.before);
    }
    const auto empty = exactCopy("");
    // The empty text follows the same rule as fewer_than_n: the result is its length, here 0.
    EXPECT_EQ(ZRStr_strnchr(empty.data(), ',', 1), 0);
}

// ---- Replacing and inserting ----------------------------------------------

TEST(ReplaceChar, CopiesAndCounts)
{
    const auto source = exactCopy("a-b-c");
    Dest dest(6); // unzeroed: the terminator must be written
    EXPECT_EQ(ZRStr_ReplaceChar(source.data(), dest.data(), '-', '_'), 2);
    EXPECT_EQ(dest.text(), "a_b_c");
    EXPECT_TRUE(dest.guardIntact());

    auto hangul = exactCopy("측-정");
    EXPECT_EQ(ZRStr_ReplaceChar(hangul.data(), hangul.data(), '-', ' '), 1);
    EXPECT_STREQ(hangul.data(), "측 정");

    auto none = exactCopy("abc");
    // A search for the zero byte must replace nothing. If the terminator counted as a match, it
    // would be overwritten with 'x' and the text would run on past its buffer.
    EXPECT_EQ(ZRStr_ReplaceChar(none.data(), none.data(), '\0', 'x'), 0);
    EXPECT_STREQ(none.data(), "abc");
}

TEST(InsertChar, GoesInFront)
{
    for (const std::string text : {"", "bc", "측정"}) {
        SCOPED_TRACE(text);
        // Two bytes more than the text: one for the inserted character and one for the terminator.
        Dest buffer(text.size() + 2);
        // The function has no separate source and works in the caller's buffer, so the text must
        // already lie in one that has room to grow.
        std::memcpy(buffer.data(), text.c_str(), text.size() + 1);
        ZR_InsertChar_before_String(buffer.data(), 'x');
        EXPECT_EQ(buffer.text(), "x" + text);
        EXPECT_TRUE(buffer.guardIntact());
    }
}

struct InsertCase {
    std::string name;
    std::string source;
    // Byte index in front of which the insert goes. It must name an existing byte, that is from 0
    // to the length minus one, or the text is copied unchanged.
    int index;
    std::string expected; // with "XY" inserted
};
void PrintTo(const InsertCase &c, std::ostream *os) { *os << c.name; }

class InsertString : public ::testing::TestWithParam<InsertCase> {};

TEST_P(InsertString, GoesBeforeAnExistingByte)
{
    const auto &c = GetParam();
    const auto source = exactCopy(c.source);
    Dest dest(c.expected.size() + 1);
    ZRStr_InsertString(source.data(), dest.data(), "XY", c.index);
    EXPECT_EQ(dest.text(), c.expected);
    EXPECT_TRUE(dest.guardIntact());

    // Sized by the expected result and not by the source, because the text grows by two bytes in
    // its own buffer and its tail has to move up before "XY" overwrites it.
    Dest inPlace(c.expected.size() + 1);
    std::memcpy(inPlace.data(), c.source.c_str(), c.source.size() + 1);
    ZRStr_InsertString(inPlace.data(), inPlace.data(), "XY", c.index);
    EXPECT_EQ(inPlace.text(), c.expected);
    EXPECT_TRUE(inPlace.guardIntact());
}

// Longer than any fixed working copy the insertion ever had.
const std::string kLongA(1500, 'a');

// An index equal to the length is refused, so this call cannot append: "abc" at 3 stays "abc", and
// the empty text stays empty even at 0. In the Hangul row index 2 falls between two double-byte
// characters. The long row grows from 3000 to 3002 bytes.
INSTANTIATE_TEST_SUITE_P(
    Cases, InsertString,
    ::testing::Values(
        InsertCase{"at_the_front", "abc", 0, "XYabc"},
        InsertCase{"in_the_middle", "abc", 2, "abXYc"},
        InsertCase{"at_the_length_no_insert", "abc", 3, "abc"},
        InsertCase{"beyond_the_length", "abc", 9, "abc"},
        InsertCase{"negative_index", "abc", -1, "abc"},
        InsertCase{"empty_source", "", 0, ""},
        InsertCase{"between_hangul", "측정", 2, "측XY정"},
        InsertCase{"long_result", kLongA + kLongA, 1500, kLongA + "XY" + kLongA}),
    [](const auto &info) { return info.param.name; });

// ---- ASCII case -----------------------------------------------------------

TEST(Case, OnlyAsciiLettersChange)
{
    struct Row {
        const char *name;
        const char *source;
        const char *upper;
        const char *lower;
    };
    // '@' and '[' stand directly before 'A' and after 'Z', and '`' and '{' do the same for the
    // small letters, so a range that is off by one shows here. 0xE1 and 0xC1 differ by 0x20 just
    // as ASCII cases do, yet must stay, whatever the locale.
    const Row rows[] = {
        {"letters_digits_underscore", "aZ9_z", "AZ9_Z", "az9_z"},
        {"neighbours_of_the_ranges", "@[`{", "@[`{", "@[`{"},
        {"latin1_letters_stay", "\xE1\xC1", "\xE1\xC1", "\xE1\xC1"},
        {"empty", "", "", ""},
        // 훕 is C4 67: its second byte is converted like a letter.
        {"trail_byte_in_letter_range", "훕", "\xC4\x47", "훕"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const auto source = exactCopy(row.source);
        Dest upper(std::strlen(row.source) + 1);
        ZRStr_Uppercase(source.data(), upper.data());
        EXPECT_EQ(upper.text(), row.upper);
        EXPECT_TRUE(upper.guardIntact());
        Dest lower(std::strlen(row.source) + 1);
        ZRStr_Lowercase(source.data(), lower.data());
        EXPECT_EQ(lower.text(), row.lower);
        EXPECT_TRUE(lower.guardIntact());

        auto inPlace = exactCopy(row.source);
        ZRStr_Uppercase(inPlace.data(), inPlace.data());
        EXPECT_STREQ(inPlace.data(), row.upper);
    }
}

// ---- Numbers in texts -----------------------------------------------------

constexpr int kUntouched = -7;

struct NumberCase {
    std::string name;
    std::string text;
    // 0 takes the first digit run, any other value, negative ones included, the last.
    int mode;
    int value;
    int start; // kUntouched when not written
    // Index of the last digit itself, inclusive, unlike the exclusive ends of the range functions:
    // "ab12" gives 2 and 3.
    int end;
};
void PrintTo(const NumberCase &c, std::ostream *os) { *os << c.name; }

class ExtractNumber : public ::testing::TestWithParam<NumberCase> {};

TEST_P(ExtractNumber, FindsTheDigitRun)
{
    const auto &c = GetParam();
    const auto text = exactCopy(c.text);
    // No index can be -7, so a value still standing after the call proves that the function did
    // not write it. The result alone cannot show this, since 0 means both "no digit" and the
    // number 0.
    int start = kUntouched;
    int end = kUntouched;
    EXPECT_EQ(ZRStr_Extract_IntNumber_in_String(text.data(), c.mode, &start, &end), c.value);
    EXPECT_EQ(start, c.start);
    EXPECT_EQ(end, c.end);
}

// The nines take indexes 1 to 40. The number is beyond 64 bits too, so the value must be held at
// the limit while the digits are still being read.
const std::string kManyDigits = "n" + std::string(40, '9') + "x";

// A number above 2147483647 is held there, while start and end still cover the whole run:
// "2147483648" reports 0 to 9. Size is judged by value and not by digit count, so forty zeros and
// a one give 1 with the end at 40.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExtractNumber,
    ::testing::Values(
        NumberCase{"first_of_two", "ab12cd345", 0, 12, 2, 3},
        NumberCase{"last_of_two", "ab12cd345", 1, 345, 6, 8},
        NumberCase{"any_nonzero_mode_is_last", "ab12cd345", -3, 345, 6, 8},
        NumberCase{"at_the_very_end", "ab12", 0, 12, 2, 3},
        NumberCase{"sign_is_not_taken", "x-5", 0, 5, 2, 2},
        NumberCase{"sign_is_not_taken_last", "x-5", 1, 5, 2, 2},
        NumberCase{"point_ends_the_run", "1.50", 0, 1, 0, 0},
        NumberCase{"digits_after_the_point", "1.50", 1, 50, 2, 3},
        NumberCase{"leading_zeros", "file007.txt", 0, 7, 4, 6},
        NumberCase{"no_digit", "abc", 0, 0, kUntouched, kUntouched},
        NumberCase{"no_digit_last", "abc", 1, 0, kUntouched, kUntouched},
        NumberCase{"empty", "", 0, 0, kUntouched, kUntouched},
        NumberCase{"zero_itself", "a0", 0, 0, 1, 1},
        NumberCase{"between_hangul", "측정12값", 0, 12, 4, 5},
        NumberCase{"largest_32_bit", "2147483647", 0, 2147483647, 0, 9},
        NumberCase{"just_too_large_is_held", "2147483648", 0, 2147483647, 0, 9},
        NumberCase{"forty_digits_are_held", kManyDigits, 0, 2147483647, 1, 40},
        NumberCase{"forty_zeros_then_one", std::string(40, '0') + "1", 0, 1, 0, 40}),
    [](const auto &info) { return info.param.name; });

TEST(AppendNumber, ReplacesTheDigitRun)
{
    struct Row {
        const char *name;
        int start;
        int end;
        int value;
        const char *expected;
    };
    // Start and end are inclusive, so 4 to 6 is the "007" of "file007.txt". The number is written
    // without padding, giving "file8.txt". An end past the text drops the tail, a start past it
    // appends the number, and a negative start copies the name unchanged. INT32_MIN has no
    // positive counterpart in an int, so its digits cannot come from a plain negation.
    const Row rows[] = {
        {"shorter_number", 4, 6, 8, "file8.txt"},
        {"longer_number", 4, 6, 1234, "file1234.txt"},
        {"negative_value", 4, 6, -5, "file-5.txt"},
        {"smallest_value", 4, 6, INT32_MIN, "file-2147483648.txt"},
        {"no_number", -1, -1, 8, "file007.txt"},
        {"other_negative_start", -5, 6, 8, "file007.txt"},
        {"end_past_the_text", 4, 40, 8, "file8"},
        {"start_past_the_text", 30, 40, 8, "file007.txt8"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const auto source = exactCopy("file007.txt");
        Dest dest(std::strlen(row.expected) + 1);
        ZRStr_Append_IntNumber_in_String(dest.data(), source.data(), row.start, row.end, row.value);
        EXPECT_EQ(dest.text(), row.expected);
        EXPECT_TRUE(dest.guardIntact());
    }
}

TEST(AppendNumber, CountsUpTheLastNumberOfAName)
{
    const auto name = exactCopy("측정2024_run9.list");
    int start = -1;
    int end = -1;
    const int last = ZRStr_Extract_IntNumber_in_String(name.data(), 1, &start, &end);
    // Stops the test here on a mismatch, because start and end are of use below only if a run was
    // found.
    ASSERT_EQ(last, 9);
    // Exactly the result: four bytes of Hangul, "2024", "_run", "10" and ".list" make 19, and the
    // terminator is the twentieth. The source name is one byte shorter.
    Dest next(20);
    // The indexes go from one function to the other unadjusted, since both treat the end as
    // inclusive. The 9 stands at byte 12, so start and end are both 12.
    ZRStr_Append_IntNumber_in_String(next.data(), name.data(), start, end, last + 1);
    EXPECT_EQ(next.text(), "측정2024_run10.list");
}

// ---- Swapping -------------------------------------------------------------

TEST(SwapString, ExchangesAndCuts)
{
    struct Row {
        const char *name;
        const char *first;
        const char *second;
        // -1 exchanges the whole texts, 0 or more also cuts both to that many bytes, and anything
        // below -1 leaves both as they are.
        int count;
        const char *firstAfter;
        const char *secondAfter;
    };
    const Row rows[] = {
        {"whole_texts", "abc", "x", -1, "x", "abc"},
        {"whole_texts_other_way", "x", "abc", -1, "abc", "x"},
        {"whole_hangul", "측정", "값", -1, "값", "측정"},
        {"both_cut_to_count", "abc", "xyz", 2, "xy", "ab"},
        {"zero_count_empties", "abc", "xyz", 0, "", ""},
        {"count_below_minus_one", "abc", "xyz", -2, "abc", "xyz"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // Each buffer receives the other's text, so both need room for the longer of the two.
        const size_t room = std::max(std::strlen(row.first), std::strlen(row.second)) + 1;
        Dest first(room);
        Dest second(room);
        std::memcpy(first.data(), row.first, std::strlen(row.first) + 1);
        std::memcpy(second.data(), row.second, std::strlen(row.second) + 1);
        ZR_Swap_String(first.data(), second.data(), row.count);
        EXPECT_EQ(first.text(), row.firstAfter);
        EXPECT_EQ(second.text(), row.secondAfter);
        EXPECT_TRUE(first.guardIntact());
        EXPECT_TRUE(second.guardIntact());
    }
}

} // namespace
