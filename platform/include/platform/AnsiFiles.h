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

/* Converts between code page 949 and UTF-8 into `out` (room for `outSize`
 * bytes, terminator included). Gives the length written, or -1 when the
 * text cannot be converted (a character the other side lacks, a broken
 * sequence) or does not fit; `out` is then an empty text when outSize > 0. */
PLATFORM_API int AnsiToUtf8(const char *ansi, char *out, size_t outSize);
PLATFORM_API int Utf8ToAnsi(const char *utf8, char *out, size_t outSize);

/* Converts code page 949 text to 16-bit units (UTF-16, as a Windows
 * ANSI-to-wide conversion gives them) into `out` (room for `outUnits`
 * units, terminator included). Gives the number of units written, or -1
 * when the text cannot be converted or does not fit (`out` then empty when
 * outUnits > 0). */
PLATFORM_API int AnsiToUtf16(const char *ansi, uint16_t *out, size_t outUnits);

/* fopen by a code page 949 name; NULL with errno EILSEQ when the name
 * cannot be converted. Modes as fopen ("t" is accepted and ignored). */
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
/* The same conversions for the layer's C++ side; nullopt when the text
 * cannot be converted. */
PLATFORM_API std::optional<std::string> cp949ToUtf8(std::string_view ansi);
PLATFORM_API std::optional<std::string> utf8ToCp949(std::string_view utf8);
}
#endif

#endif
