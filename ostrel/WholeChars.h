// Cutting code page 949 texts to a byte limit without splitting a
// double-byte character. Internal to the library.
#ifndef OSTREL_WHOLECHARS_H
#define OSTREL_WHOLECHARS_H

#include <cstddef>
#include <cstring>

namespace ostrel {

// The length of the longest start of `text` that has at most `limit`
// bytes and ends after a whole character: a lead byte (0x81 to 0xFE)
// and the byte after it go together.
inline size_t wholeCharsWithin(const char *text, size_t limit)
{
    size_t at = 0;
    for (;;) {
        const unsigned char byte = static_cast<unsigned char>(text[at]);
        if (byte == 0)
            return at;
        const size_t step = byte >= 0x81 && byte <= 0xFE && text[at + 1] != '\0' ? 2 : 1;
        if (at + step > limit)
            return at;
        at += step;
    }
}

// Copies the longest whole-character start of `text` that fits `size`
// bytes with its terminator into `dest`.
inline void copyWholeChars(char *dest, size_t size, const char *text)
{
    const size_t n = wholeCharsWithin(text, size - 1);
    std::memmove(dest, text, n);
    dest[n] = '\0';
}

} // namespace ostrel

#endif
