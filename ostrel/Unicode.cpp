#include "ostrel/Ostrel.h"

#include "ostrel/ReplaceScan.h"
#include "platform/AnsiFiles.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

constexpr size_t kMaxUnitsPerText = 1024;
// What a byte that starts no character of code page 949 becomes.
constexpr uint16_t kReplacementUnit = 0xFFFD;

// A byte of a search text as a 16-bit unit: sign-extended, no code page.
uint16_t widened(char c)
{
    return static_cast<uint16_t>(static_cast<int16_t>(static_cast<signed char>(c)));
}

void putUnit(uint16_t unit, FILE *stream)
{
    std::fwrite(&unit, sizeof unit, 1, stream);
}

// The text as 16-bit units, as the conversion of the system's code page
// gives them. A text that does not convert as a whole is converted
// character by character, and a byte that starts no character (or an
// escaped byte, which is none) becomes U+FFFD, so nothing of the text is
// silently lost.
std::vector<uint16_t> unitsOf(std::string_view text)
{
    // One code page 949 character, of one byte or two, is one unit; an
    // escaped one (AnsiFiles.h) two at most, in its seven bytes.
    std::vector<uint16_t> units(text.size() + 1);
    const std::string whole(text);
    const int n = AnsiToUtf16(whole.c_str(), units.data(), units.size());
    if (n >= 0) {
        units.resize(static_cast<size_t>(n));
        return units;
    }
    units.clear();
    for (size_t at = 0; at < whole.size();) {
        // A NUL inside the text is a byte of its own.
        size_t length = std::max<size_t>(1, static_cast<size_t>(AnsiCharLength(whole.c_str() + at)));
        const std::string piece = whole.substr(at, length);
        uint16_t out[3];
        const int got = AnsiToUtf16(piece.c_str(), out, 3);
        if (got >= 1) {
            units.insert(units.end(), out, out + got);
        } else {
            // An escape is one mark; a lead byte that pairs with no byte
            // leaves the next to start a character of its own.
            units.push_back(kReplacementUnit);
            length = piece[0] == '\xFF' ? length : 1;
        }
        at += length;
    }
    return units;
}

// 16-bit units of a file. Unlike ZR_fgetc_w, a unit 0xFFFF is a unit
// here, not the end of the input, so no part of a file is lost to it.
class FileWideUnits : public ostrel::replace::FileUnits<uint16_t, 2> {
public:
    using FileUnits::FileUnits;
    static Unit unitOf(char c) { return widened(c); }
    bool next(Unit &u)
    {
        return !failed_ && std::fread(&u, sizeof u, 1, file_) == 1;
    }
};

// Texts are written whole: the limit of ZR_fputs_w_Temp would cut a long
// replacement or kept text short inside the file.
class WideFileSink {
public:
    explicit WideFileSink(FILE *f) : file_(f) {}
    void unit(uint16_t u) { putUnit(u, file_); }
    void text(std::string_view t)
    {
        for (const uint16_t u : unitsOf(t))
            putUnit(u, file_);
    }

private:
    FILE *file_;
};

} // namespace

int ZR_ReplaceString_in_File_w(const char *inputPath, const char *opening, const char *closing,
                               const char *replacement, const char *outputPath, unsigned char flags)
{
    using namespace ostrel::replace;
    const Request request{textOf(opening), textOf(closing), textOf(replacement), flags, true};
    return replaceInFile<FileWideUnits, WideFileSink>(inputPath, request, outputPath);
}

int16_t ZR_fgetc_w(FILE *stream)
{
    int16_t unit;
    if (std::fread(&unit, sizeof unit, 1, stream) != 1)
        return -1;
    return unit;
}

int16_t ZR_fputc_w(int16_t unit, FILE *stream)
{
    putUnit(static_cast<uint16_t>(unit), stream);
    return unit;
}

void ZR_strcpy_w_Temp(uint16_t *dest, const char *source)
{
    size_t i = 0;
    for (; source[i] != '\0'; ++i)
        dest[i] = widened(source[i]);
    dest[i] = 0;
}

void ZR_fputs_w_Temp(const char *source, FILE *stream)
{
    const auto units = unitsOf(ostrel::replace::textOf(source));
    const size_t count = std::min(units.size(), kMaxUnitsPerText);
    for (size_t i = 0; i < count; ++i)
        putUnit(units[i], stream);
}
