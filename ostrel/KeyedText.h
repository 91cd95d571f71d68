// Keyed text settings: the line pieces, the marker search in a stream and
// the number conversions shared by the stream and string lookups.
// Internal to the library; not part of the exported interface.
//
// Lines are read in pieces exactly as a 256-byte line buffer takes them
// (fgets), and every piece is tested against the key as a line of its
// own, so a value is at most 255 - strlen(key) bytes. Markers are read
// straight from the caller's text and may be of any length.
#ifndef OSTREL_KEYEDTEXT_H
#define OSTREL_KEYEDTEXT_H

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <new>
#include <string_view>
#include <vector>

namespace ostrel::keyed {

// A line piece with its terminator; also the room a stream lookup's
// destination has and the most a number lookup converts.
constexpr int kPieceRoom = 256;

// A null text counts as an empty one.
inline std::string_view textOf(const char *t)
{
    return t ? std::string_view(t) : std::string_view();
}

// Reads pieces from the stream's position until one begins with `key` (a
// null key is an empty one, which the first piece begins with) and copies
// the rest of that piece to `dest`, cut at its line feed. Returns false,
// `dest` untouched, at the end of the stream or on a read error. A zero
// byte read from the file ends the piece's text where it stands, for the
// comparison and for the value alike.
inline bool readKeyedPiece(FILE *stream, const char *keyText, char *dest)
{
    const std::string_view key = textOf(keyText);
    char piece[kPieceRoom];
    while (std::fgets(piece, kPieceRoom, stream)) {
        // A key longer than a piece never matches: the piece's terminator
        // meets a byte of the key.
        if (!key.empty() && std::strncmp(piece, key.data(), key.size()) != 0)
            continue;
        char *value = std::strcpy(dest, piece + key.size());
        if (char *lineFeed = std::strchr(value, '\n'))
            *lineFeed = '\0';
        return true;
    }
    return false;
}

// For each prefix of `marker`, the length of its longest proper prefix
// that is also its suffix: where a partial match goes on after a byte
// that breaks it, so that an occurrence beginning inside it is not missed.
inline std::vector<size_t> borderTable(std::string_view marker)
{
    std::vector<size_t> border(marker.size(), 0);
    size_t k = 0;
    for (size_t i = 1; i < marker.size(); ++i) {
        while (k > 0 && marker[i] != marker[k])
            k = border[k - 1];
        if (marker[i] == marker[k])
            ++k;
        border[i] = k;
    }
    return border;
}

// Reads on from the stream's position, byte by byte, and stops just past
// the first complete occurrence of `marker` (which may span lines).
// Returns false at the end of the stream or on a read error; an empty
// marker never matches and reads nothing.
inline bool skipPastMarker(FILE *stream, std::string_view marker)
{
    if (marker.empty())
        return false;
    std::vector<size_t> border;
    try {
        border = borderTable(marker);
    } catch (const std::bad_alloc &) {
        return false;
    }
    size_t matched = 0;
    for (int c; (c = std::getc(stream)) != EOF;) {
        const char byte = static_cast<char>(c);
        while (matched > 0 && marker[matched] != byte)
            matched = border[matched - 1];
        if (marker[matched] == byte)
            ++matched;
        if (matched == marker.size())
            return true;
    }
    return false;
}

// Conversions read numbers as the C locale writes them, whatever locale
// the user's session has set for character classes.
inline locale_t cLocale()
{
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

// Runs `work` with numbers written and read as the C locale does,
// whatever locale the program set ("2,5" would neither show as meant nor
// read back); gives what `work` gives.
template <class Work>
auto inCLocale(Work work)
{
    const locale_t c = cLocale();
    struct Restore {
        locale_t previous;
        ~Restore()
        {
            if (previous)
                uselocale(previous);
        }
    } restore{c ? uselocale(c) : static_cast<locale_t>(nullptr)};
    return work();
}

// atoi: leading white space, an optional sign, decimal digits; 0 without
// digits. A value beyond the int range gives INT_MIN or INT_MAX.
inline int toInt(const char *text)
{
    const locale_t c = cLocale();
    const long value = c ? strtol_l(text, nullptr, 10, c) : std::strtol(text, nullptr, 10);
    return static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
}

// atof: leading white space, then a decimal or hexadecimal floating-point
// number, an infinity or a NaN; 0.0 when none begins the text.
inline double toDouble(const char *text)
{
    const locale_t c = cLocale();
    return c ? strtod_l(text, nullptr, c) : std::strtod(text, nullptr);
}

} // namespace ostrel::keyed

#endif
