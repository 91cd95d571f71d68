// Cutting code page 949 texts to a byte limit without splitting a
// double-byte character or an escape. Internal to the library.
#ifndef OSTREL_WHOLECHARS_H
#define OSTREL_WHOLECHARS_H

#include "platform/AnsiFiles.h"

#include <cstddef>
#include <cstring>

namespace ostrel {

// The length of the longest start of `text` that has at most `limit`
// bytes and ends after a whole character: a lead byte (0x81 to 0xFE)
// and the byte after it go together, and so do the bytes of an escape of
// a character code page 949 lacks (AnsiFiles.h).
inline size_t wholeCharsWithin(const char *text, size_t limit)
{
    size_t at = 0;
    for (;;) {
        const size_t step = static_cast<size_t>(AnsiCharLength(text + at));
        if (step == 0 || at + step > limit)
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
