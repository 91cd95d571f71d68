// Code page 949 <-> UTF-8 for the program, through the layer's C interface
// (the one an installed layer offers).
#pragma once

#include "platform/AnsiFiles.h"

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace quenfy {

// Nothing when the text cannot be converted. A code page 949 character
// takes at most three bytes in UTF-8, and a UTF-8 one at most as many in
// code page 949.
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

inline std::optional<std::string> ansiOf(std::string_view utf8)
{
    const std::string in(utf8);
    std::string out(in.size() + 1, '\0');
    const int n = Utf8ToAnsi(in.c_str(), out.data(), out.size());
    if (n < 0)
        return std::nullopt;
    out.resize(static_cast<size_t>(n));
    return out;
}

// Prints a code page 949 text where a terminal, which speaks UTF-8, shows
// it; nothing when it cannot be converted.
inline void printAnsi(std::FILE *to, const std::string &ansi)
{
    if (const auto utf8 = utf8Of(ansi))
        std::fputs(utf8->c_str(), to);
}

} // namespace quenfy
