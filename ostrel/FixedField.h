// Texts copied into the fixed-size name fields of the library's records.
// Internal to the library; not part of the exported interface.
#ifndef OSTREL_FIXEDFIELD_H
#define OSTREL_FIXEDFIELD_H

#include <cstddef>
#include <cstring>

namespace ostrel {

// Copies as much of `text` (NULL counts as empty) as the field holds,
// always terminated: a name longer than its field is cut, never spilled
// into the next field.
template <size_t N>
void copyIntoField(char (&field)[N], const char *text)
{
    const size_t n = text ? strnlen(text, N - 1) : 0;
    std::memcpy(field, text ? text : "", n);
    field[n] = '\0';
}

} // namespace ostrel

#endif
