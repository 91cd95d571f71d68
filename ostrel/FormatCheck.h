// Checking of printf-style formats that come from a caller or from a
// buffer, before they are given to the formatter. Internal to the library:
// nothing here is exported.
//
// A format passes only when every conversion belongs to a class the caller
// allows and there are no more conversions than values to give them, so
// no format text can make the formatter read a value that is not there,
// store through an argument (%n) or follow a pointer (%s, %p). Conversions
// with a '*' width or precision, positional arguments (%1$d) and length
// modifiers other than 'l' are refused; "%%" is plain text.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel::format {

// Classes of conversion, as bits of FormatRules::allowed.
enum ConversionClass : unsigned {
    // d i u o x X c, taking an int. 'l' before one of d i u o x X names the
    // same 32-bit value (long was 32 bits wide where these formats were
    // written), so it is dropped and the value formats exactly as there.
    kIntegerConversion = 1u << 0,
    // e E f F g G a A, taking a double; 'l' has no effect on them and is
    // dropped.
    kFloatingConversion = 1u << 1,
};

struct FormatRules {
    unsigned allowed = 0;    // ConversionClass bits
    int maxConversions = 0;  // more than this refuses the format
};

// Widths and precisions above this are refused: no accepted result could
// be that long anyway.
constexpr int kMaxFieldWidth = 255;

struct CheckedFormat {
    std::string text;                          // to give to the formatter
    std::vector<ConversionClass> conversions;  // class of each, in order
};

// The format ready for the formatter, or nothing when it is refused.
std::optional<CheckedFormat> checkFormat(std::string_view format, const FormatRules &rules);

// Longest text (terminator not counted) that formatIntegers writes.
constexpr size_t kMaxFormattedLength = 255;

// Formats up to six ints with a format that may hold only integer
// conversions, no more of them than there are values, into a scratch of
// kMaxFormattedLength + 1 bytes, and copies the result with its terminator
// to `dest`. Returns false, leaving `dest` untouched, when the format is
// refused or the result would be longer than kMaxFormattedLength.
bool formatIntegers(char *dest, std::string_view format, std::span<const int> values);

} // namespace ostrel::format
