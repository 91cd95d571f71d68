/*
 * INI objects: sections of keyed items, read from and written to settings
 * files in one text form.
 *
 * As written: lines end with CR LF; each section is a header "[name]",
 * one line "key = value" per item and an empty line. With sorting on,
 * sections and the items of a section come in ascending order of name,
 * ASCII letters folded to lower case and bytes then compared as unsigned
 * values; otherwise in the order they were first put. Ints are written
 * as decimal, doubles with 16 significant digits, booleans as True or
 * False, texts in double quotes with tab, line feed, carriage return,
 * double quote and backslash written as \t \n \r \" \\ and any other
 * control byte as \x and two lower-case hex digits (double-byte characters
 * pass whole). A value longer than 80 bytes is written as the items
 * "key Line0001", "key Line0002", ... of at most 80 bytes each (79 where
 * the 80th would split a double-byte character), one after another in
 * the place of the item; a text's pieces are each quoted.
 *
 * As read: a line ends at CR, LF, CR LF, LF CR or a NUL byte, and only
 * its first 255 bytes count. Blank lines and lines starting with ';' are
 * skipped; "[name]" (only blanks after the last ']') starts a section; a
 * malformed header is ignored. An item is "key = value", both trimmed;
 * lines without '=', with an empty key or value, with a key longer than
 * 150 bytes, or before the first section are ignored. A value in double
 * quotes loses them. Consecutive items "key Line<digits>" from number 1 on
 * join into one item "key"; a piece that continues no run of its own key
 * is ignored. Where a section or an item comes twice, the later one wins.
 * So every line written stays within 255 bytes and whatever is written
 * reads back as the same items.
 *
 * Names are looked up without regard to ASCII case and surrounding
 * blanks. Numbers are written and read in the C locale, whatever the
 * user's locale. Texts are code page 949 bytes, names of files too.
 */
#ifndef PLATFORM_INI_H
#define PLATFORM_INI_H

#include "PlatformExport.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct PlatformIniObject *IniObject;

/* Results other than 0 and 1. */
enum {
    INI_ERR_OPEN = -1,     /* the file cannot be opened or made */
    INI_ERR_IO = -2,       /* reading or writing failed */
    INI_ERR_MEMORY = -3,   /* out of memory */
    INI_ERR_ARGUMENT = -4  /* a null object, name or text */
};

/* A new, empty object; sorting on when `sortAutomatically` is not 0.
 * NULL when out of memory. */
PLATFORM_API IniObject Ini_New(int sortAutomatically);
/* Releases the object; NULL is ignored. */
PLATFORM_API void Ini_Dispose(IniObject ini);

/* Reads a settings file into the object, adding to what it holds (an
 * item read replaces one of the same section and key). 0 on success,
 * else an INI_ERR_ code (a missing file gives INI_ERR_OPEN). */
PLATFORM_API int Ini_ReadFromFile(IniObject ini, const char *path);
/* Writes the object to a settings file, replacing it through a new file
 * "ini$$<n>.TMP" created beside it and renamed over it when complete, so
 * the old file stays whole on any failure. 0 on success, else an INI_ERR_
 * code. */
PLATFORM_API int Ini_WriteToFile(IniObject ini, const char *path);

/* Store the value under `key` in `section` (both trimmed of surrounding
 * blanks; the section is made when missing), replacing an item of that
 * key, whose spelling becomes the new one. 0 on success, else an INI_ERR_
 * code. Names a file cannot carry give INI_ERR_ARGUMENT and store
 * nothing: a section name longer than 253 bytes or holding a line end; a
 * key that is empty, longer than 150 bytes, holds '=' or a line end,
 * starts with ';' or '[', or is named like a piece ("name Line1"). */
PLATFORM_API int Ini_PutInt(IniObject ini, const char *section, const char *key, int value);
PLATFORM_API int Ini_PutDouble(IniObject ini, const char *section, const char *key, double value);
/* Any value other than 0 is stored as True. */
PLATFORM_API int Ini_PutBoolean(IniObject ini, const char *section, const char *key, int value);
PLATFORM_API int Ini_PutString(IniObject ini, const char *section, const char *key, const char *value);

/* Give 1 and set the variable when the item exists and converts; 0 and
 * leave it alone otherwise; INI_ERR_ARGUMENT on null arguments.
 * Int: decimal digits, a sign directly before them, blanks around, within
 * the range of int (True and False give 1 and 0). Boolean: True or False,
 * in any case. Double: Inf, +Inf or -Inf in any case, else the decimal
 * number the value begins with (text after it is ignored; a value that
 * begins with no number gives 0). */
PLATFORM_API int Ini_GetInt(IniObject ini, const char *section, const char *key, int *value);
PLATFORM_API int Ini_GetDouble(IniObject ini, const char *section, const char *key, double *value);
PLATFORM_API int Ini_GetBoolean(IniObject ini, const char *section, const char *key, int *value);
/* Sets *copy to a new copy of the item's text with its escapes decoded
 * (\n \r \t, \x and two hex digits, a backslash before any other byte
 * gives that byte), which the caller releases with free(), and gives 1.
 * A missing item gives 0 and *copy = NULL; out of memory INI_ERR_MEMORY. */
PLATFORM_API int Ini_GetStringCopy(IniObject ini, const char *section, const char *key, char **copy);

#ifdef __cplusplus
}
#endif

#endif
