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

namespace {

constexpr size_t kGuard = 16;
constexpr char kFill = '#';

// The text in a heap block of exactly its size, so that a read past the
// terminator shows up in the sanitizer build.
std::vector<char> exactCopy(std::string_view text)
{
    std::vector<char> v(text.begin(), text.end());
    v.push_back('\0');
    v.shrink_to_fit();
    return v;
}

// A destination of `room` bytes (unzeroed) followed by guard bytes that
// must survive the call.
class Dest {
public:
    explicit Dest(size_t room) : room_(room), buf_(room + kGuard, kFill) {}
    char *data() { return buf_.data(); }
    std::string text() const
    {
        const auto end = std::find(buf_.begin(), buf_.begin() + static_cast<std::ptrdiff_t>(room_), '\0');
        return std::string(buf_.begin(), end);
    }
    bool terminated() const
    {
        return std::find(buf_.begin(), buf_.begin() + static_cast<std::ptrdiff_t>(room_), '\0') !=
               buf_.begin() + static_cast<std::ptrdiff_t>(room_);
    }
    bool guardIntact() const
    {
        return std::all_of(buf_.begin() + static_cast<std::ptrdiff_t>(room_), buf_.end(),
                           [](char c) { return c == kFill; });
    }

private:
    size_t room_;
    std::vector<char> buf_;
};

// ---- Index ranges -------------------------------------------------------

struct RangeCase {
    std::string name;
    std::string source;
    int start;
    int end;
    std::string filled; // with '*'
};
void PrintTo(const RangeCase &c, std::ostream *os) { *os << c.name; }

class FillRange : public ::testing::TestWithParam<RangeCase> {};

TEST_P(FillRange, WritesTheFillInsideTheTextOnly)
{
    const auto &c = GetParam();
    const auto source = exactCopy(c.source);
    Dest dest(c.source.size() + 1);
    ZRStr_FillChar_for_IndexRange(source.data(), dest.data(), '*', c.start, c.end);
    EXPECT_EQ(dest.text(), c.filled);
    EXPECT_TRUE(dest.terminated());
    EXPECT_TRUE(dest.guardIntact());

    // The same in the source's own buffer.
    auto inPlace = exactCopy(c.source);
    ZRStr_FillChar_for_IndexRange(inPlace.data(), inPlace.data(), '*', c.start, c.end);
    EXPECT_EQ(std::string(inPlace.data()), c.filled);
}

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

} // namespace
