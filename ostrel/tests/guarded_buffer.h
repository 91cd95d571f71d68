// Buffers that show a function writing or reading where it may not: inputs
// in heap blocks of exactly their size, outputs followed by guard bytes.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel_test {

constexpr size_t kGuard = 16;
constexpr char kFill = '#';

// The text in a heap block of exactly its size, so that a read or write
// past the terminator shows up in the sanitizer build.
inline std::vector<char> exactCopy(std::string_view text)
{
    std::vector<char> v(text.begin(), text.end());
    v.push_back('\0');
    v.shrink_to_fit();
    return v;
}

// A destination of `room` bytes, unzeroed, followed by guard bytes that
// must survive the call.
class Dest {
public:
    explicit Dest(size_t room) : room_(room), buf_(room + kGuard, kFill) {}
    char *data() { return buf_.data(); }
    const char *bytes() const { return buf_.data(); }
    // The text up to the first terminator within the room (all of the room
    // when there is none).
    std::string text() const { return std::string(buf_.begin(), roomEnd()); }
    // The same, failing the test when the room holds no terminator.
    std::string terminatedText() const
    {
        EXPECT_TRUE(terminated()) << "not terminated";
        return text();
    }
    bool terminated() const { return roomEnd() != buf_.begin() + static_cast<std::ptrdiff_t>(room_); }
    bool guardIntact() const
    {
        return std::all_of(buf_.begin() + static_cast<std::ptrdiff_t>(room_), buf_.end(),
                           [](char c) { return c == kFill; });
    }

private:
    std::vector<char>::const_iterator roomEnd() const
    {
        return std::find(buf_.begin(), buf_.begin() + static_cast<std::ptrdiff_t>(room_), '\0');
    }
    size_t room_;
    std::vector<char> buf_;
};

} // namespace ostrel_test
