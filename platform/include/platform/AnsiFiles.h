/*
 * Code page 949 at the edge of the system: converting texts, and the file
 * operations the library and the program use, taking file names in code
 * page 949 and opening them by their name in the file system (UTF-8).
 */
#ifndef PLATFORM_ANSIFILES_H
#define PLATFORM_ANSIFILES_H

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

#include "PlatformExport.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Names that code page 949 cannot hold.
 *
 * A file name may hold any character, and on Linux any bytes but '/' and
 * NUL. Such a name still passes through code page 949 texts whole: what
 * code page 949 lacks is carried in the text as an escape, which begins
 * with the byte 0xFF (never a byte of a code page 949 character, neither
 * its first nor its second):
 *
 *   0xFF and six hexadecimal digits (0-9, A-F, upper case): the character
 *     of that code point, U+000080 to U+10FFFF but no surrogate, which
 *     code page 949 has no code for. "\xFF" "0000FC" is "ü", "\xFF"
 *     "002013" is "–".
 *   0xFF, 'X' and two hexadecimal digits: a byte of a file name that is no
 *     part of any UTF-8 character (0x80 to 0xFF), given back as that byte.
 *     "caf\xFF" "XE9" ".list" is the name of the bytes "caf\xE9.list".
 *
 * The escape takes the place of the character or byte in the text; the
 * bytes before and after it are code page 949 as ever. Every text has one
 * spelling: an escape of a character that code page 949 holds, or of
 * bytes that together are a UTF-8 character, is no escape, and neither is
 * any other 0xFF. So for every UTF-8 text (or byte string without NUL) u,
 * converting it to code page 949 and back gives u, and for every code
 * page 949 text a that converts, converting it to UTF-8 and back gives a.
 * No byte of an escape is '/', '.', a blank or a lead byte: a function
 * that looks for those byte by byte never finds them inside one. */

/* Converts between code page 949 and UTF-8 into `out` (room for `outSize`
 * bytes, terminator included). Gives the length written, or -1 when the
 * text does not fit, or (AnsiToUtf8) is no code page 949 text: a broken
 * sequence, a 0xFF that starts no escape of the form above; `out` is then
 * an empty text when outSize > 0. Utf8ToAnsi converts every text, what
 * code page 949 lacks as escapes: room for four bytes for each byte of
 * `utf8`, and the terminator, always suffices. */
PLATFORM_API int AnsiToUtf8(const char *ansi, char *out, size_t outSize);
PLATFORM_API int Utf8ToAnsi(const char *utf8, char *out, size_t outSize);

/* Converts code page 949 text to 16-bit units (UTF-16, as a Windows
 * ANSI-to-wide conversion gives them) into `out` (room for `outUnits`
 * units, terminator included); an escaped character is its unit, or its
 * two. Gives the number of units written, or -1 when the text cannot be
 * converted (as AnsiToUtf8, or it holds an escaped byte, which is no
 * character) or does not fit (`out` then empty when outUnits > 0). */
PLATFORM_API int AnsiToUtf16(const char *ansi, uint16_t *out, size_t outUnits);

/* The number of bytes of the character that `text` starts with, so that
 * a text is cut or stepped through without splitting one: 2 for a lead
 * byte (0x81 to 0xFE) and the byte after it, 7 or 4 for an escape of the
 * form above, 1 for any other byte, 0 at the terminator. */
PLATFORM_API int AnsiCharLength(const char *text);

/* fopen by a code page 949 name (escapes included); NULL with errno
 * EILSEQ when the name is no code page 949 text. Modes as fopen ("t" is
 * accepted and ignored). The others below fail so too. */
PLATFORM_API FILE *AnsiFopen(const char *name, const char *mode);
/* 0 on success, -1 on failure (errno set). */
PLATFORM_API int AnsiRemove(const char *name);
PLATFORM_API int AnsiRename(const char *from, const char *to);
/* 1 when a file or folder of that name exists, else 0. */
PLATFORM_API int AnsiExists(const char *name);
/* Size in bytes, or -1. */
PLATFORM_API long long AnsiFileSize(const char *name);

#ifdef __cplusplus
}
#endif

/* The layer's own C++ side, for the layer and the programs built with it. */
#if defined(__cplusplus) && defined(PLATFORM_CXX_INTERNALS)
#include <optional>
#include <string>
#include <string_view>

namespace platform {
/* The same conversions for the layer's C++ side. cp949ToUtf8 gives
 * nullopt for what is no code page 949 text; utf8ToCp949 converts every
 * text (nullopt only when the system has no conversion at all). */
PLATFORM_API std::optional<std::string> cp949ToUtf8(std::string_view ansi);
PLATFORM_API std::optional<std::string> utf8ToCp949(std::string_view utf8);
}
#endif

#endif
