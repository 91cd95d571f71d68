#include "ostrel/FormatCheck.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

namespace ostrel::format {

namespace {

bool isDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

bool isFlag(unsigned char c)
{
    return c == '-' || c == '+' || c == ' ' || c == '#' || c == '0';
}

std::optional<ConversionClass> classOf(unsigned char c)
{
    if (c == 0)
        return std::nullopt;
    if (std::strchr("diuoxXc", c) != nullptr)
        return kIntegerConversion;
    if (std::strchr("eEfFgGaA", c) != nullptr)
        return kFloatingConversion;
    return std::nullopt;
}

// One conversion after its '%': flags, width, precision, an optional 'l'
// and the conversion letter.
struct Conversion {
    std::string flags;
    std::string width;
    bool hasPrecision = false;
    std::string precision;
    bool longModifier = false;
    unsigned char letter = 0;
};

// Reads a run of digits at `at` into `digits`; false when its value is
// above kMaxFieldWidth.
bool readNumber(std::string_view format, size_t &at, std::string &digits)
{
    int value = 0;
    while (at < format.size() && isDigit(static_cast<unsigned char>(format[at]))) {
        value = value * 10 + (format[at] - '0');
        if (value > kMaxFieldWidth)
            return false;
        digits += format[at++];
    }
    return true;
}

// Parses the conversion that starts after the '%' at `at` and moves `at`
// past it; nothing when it is no conversion we know how to check.
std::optional<Conversion> readConversion(std::string_view format, size_t &at)
{
    Conversion c;
    while (at < format.size() && isFlag(static_cast<unsigned char>(format[at])))
        c.flags += format[at++];
    if (!readNumber(format, at, c.width))
        return std::nullopt;
    if (at < format.size() && format[at] == '.') {
        ++at;
        c.hasPrecision = true;
        if (!readNumber(format, at, c.precision))
            return std::nullopt;
    }
    if (at < format.size() && format[at] == 'l') {
        ++at;
        c.longModifier = true;
    }
    if (at >= format.size())
        return std::nullopt;
    c.letter = static_cast<unsigned char>(format[at++]);
    return c;
}

// Combinations the C standard leaves undefined are refused rather than
// left to the formatter's mercy; 'l' with 'c' would ask for a wide
// character, not an int.
bool isDefined(const Conversion &c)
{
    const bool alternate = c.flags.find('#') != std::string::npos;
    const bool zeroPad = c.flags.find('0') != std::string::npos;
    switch (c.letter) {
    case 'c':
        return !alternate && !zeroPad && !c.hasPrecision && !c.longModifier;
    case 'd':
    case 'i':
    case 'u':
        return !alternate;
    default:
        return true;
    }
}

} // namespace

std::optional<CheckedFormat> checkFormat(std::string_view format, const FormatRules &rules)
{
    CheckedFormat checked;
    size_t at = 0;
    while (at < format.size()) {
        const char byte = format[at++];
        if (byte != '%') {
            checked.text += byte;
            continue;
        }
        if (at < format.size() && format[at] == '%') {
            ++at;
            checked.text += "%%";
            continue;
        }
        const auto c = readConversion(format, at);
        if (!c)
            return std::nullopt;
        const auto kind = classOf(c->letter);
        if (!kind || (rules.allowed & *kind) == 0 || !isDefined(*c))
            return std::nullopt;
        if (static_cast<int>(checked.conversions.size()) >= rules.maxConversions)
            return std::nullopt;
        checked.conversions.push_back(*kind);
        checked.text += '%';
        checked.text += c->flags;
        checked.text += c->width;
        if (c->hasPrecision) {
            checked.text += '.';
            checked.text += c->precision;
        }
        checked.text += static_cast<char>(c->letter);
    }
    return checked;
}

bool formatIntegers(char *dest, std::string_view format, std::span<const int> values)
{
    constexpr size_t kMostValues = 6;
    if (values.size() > kMostValues)
        return false;
    const auto checked =
        checkFormat(format, FormatRules{kIntegerConversion, static_cast<int>(values.size())});
    if (!checked)
        return false;
    // The check guarantees the format reads at most values.size() ints;
    // the rest of the six are never looked at.
    std::array<int, kMostValues> v{};
    std::copy(values.begin(), values.end(), v.begin());
    char scratch[kMaxFormattedLength + 1];
    const int n = std::snprintf(scratch, sizeof scratch, checked->text.c_str(), v[0], v[1], v[2], v[3], v[4],
                                v[5]);
    if (n < 0 || static_cast<size_t>(n) > kMaxFormattedLength)
        return false;
    std::memcpy(dest, scratch, static_cast<size_t>(n) + 1);
    return true;
}

} // namespace ostrel::format
