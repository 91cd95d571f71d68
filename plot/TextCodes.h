// Code page 949 <-> UTF-8 for the program, through the layer's C interface
// (the one an installed layer offers).
#pragma once

#include "platform/AnsiFiles.h"

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace quenfy {

// Nothing when the text is no code page 949 text. A code page 949
// character takes at most three bytes in UTF-8, and an escape (AnsiFiles.h)
// fewer than its own.
inline std::optional<std::string> utf8Of(std::string_view ansi)
{
    const std::string in(ansi);
    std::string out(in.size() * 3 + 1, '\0');
    const int n = AnsiToUtf8(in.c_str(), out.data(), out.size());
    if (n < 0)
        return std::nullopt;
    out.resize(static_cast<size_t>(n));
    return out;
}

// Every text converts: what code page 949 lacks comes escaped, in at most
// four bytes for each byte of UTF-8. Nothing only when the system has no
// conversion.
inline std::optional<std::string> ansiOf(std::string_view utf8)
{
    const std::string in(utf8);
    std::string out(in.size() * 4 + 1, '\0');
    const int n = Utf8ToAnsi(in.c_str(), out.data(), out.size());
    if (n < 0)
        return std::nullopt;
    out.resize(static_cast<size_t>(n));
    return out;
}

// The length of the longest start of `text` of at most `most` bytes that
// ends after a whole character: a double-byte one, or an escape.
inline std::size_t wholeCharsWithin(const std::string &text, std::size_t most)
{
    std::size_t end = 0;
    while (end < text.size()) {
        const std::size_t next = end + static_cast<std::size_t>(AnsiCharLength(text.c_str() + end));
        if (next > most || next == end)
            break;
        end = next;
    }
    return end;
}

// Prints a code page 949 text where a terminal, which speaks UTF-8, shows
// it; nothing when it cannot be converted.
inline void printAnsi(std::FILE *to, const std::string &ansi)
{
    if (const auto utf8 = utf8Of(ansi))
        std::fputs(utf8->c_str(), to);
}

} // namespace quenfy
