/*
 * Ostrel: helper functions for panel programs.
 *
 * A C interface. Texts are NUL-terminated byte strings in code page 949;
 * every buffer and array passed belongs to the caller, and the library
 * writes its results into it. Nothing is allocated across the boundary.
 */
#ifndef OSTREL_OSTREL_H
#define OSTREL_OSTREL_H

#include <stdint.h>
#include <stdio.h>

#include "ostrel/OstrelExport.h"
#include "platform/Platform.h" /* PlatformPoint, for table cells */

/* ==== Trimming, whitespace and line endings ========================== */
/*
 * Whitespace for the ZR_ functions is exactly tab, line feed, vertical
 * tab, form feed, carriage return and space; for the JPX_ functions it is
 * the space alone. Bytes 0x80 to 0xFF are never whitespace, so double-byte
 * characters pass through whole. A `dest` needs strlen(source) + 1 bytes
 * and may be the source's own buffer; no other overlap is supported.
 */

/* Writes to `dest` the source without its leading whitespace. */
OSTREL_API void ZR_LTrim(const char *source, char *dest);

/* Writes to `dest` the source with every byte of its trailing whitespace
 * run, and the byte at strlen(source), set to 0; the bytes before the run
 * are copied to the same positions. */
OSTREL_API void ZR_RTrim(const char *source, char *dest);

/* ZR_LTrim from `source` into `dest`, then ZR_RTrim on `dest` in place. */
OSTREL_API void ZR_Trim(const char *source, char *dest);

/* Copies `source` to `dest`, writing a space for each tab, line feed,
 * vertical tab, form feed and carriage return; the length stays. */
OSTREL_API void ZR_WS_to_space(const char *source, char *dest);

/* Copies `source` to `dest` keeping of each whitespace run only its first
 * `count` bytes, as they are (a tab stays a tab); a count of 0 or below
 * removes all whitespace. */
OSTREL_API void ZR_Limit_ContWS(const char *source, char *dest, int count);

/* Copies `source` to `dest` without any carriage return (also one that no
 * line feed follows). Returns `dest`. */
OSTREL_API char *ZR_Conv_CRLF_to_LF(const char *source, char *dest);

/* Deletes line feeds from `text` in place. Mode 0 removes all and returns
 * how many; mode 1 removes the last one and returns 1 (0 if none); mode 2
 * clears a final line feed and returns 1 (0 if the text does not end with
 * one; a carriage return before it stays). Any other mode returns 0 and
 * changes nothing. */
OSTREL_API int ZR_Del_nl(char *text, int mode);

/* Removes every space from `text`, in place; any length. */
OSTREL_API void JPX_All_Trim(char *text);

/* Removes the leading spaces of `text`, in place; any length. A text of
 * spaces only becomes empty. */
OSTREL_API void JPX_LTrim(char *text);

/* Sets each trailing space of `text` to 0. */
OSTREL_API void JPX_RTrim(char *text);

/* JPX_LTrim, then JPX_RTrim, on `text`. */
OSTREL_API void JPX_Trim(char *text);

/* ==== Character search, ranges and edits ============================== */
/*
 * Single bytes are compared as bytes, with no notion of double-byte
 * characters: a byte searched for may match the second byte of one.
 * Indices are 0-based byte offsets; a range is start to end, end excluded.
 * Every function with a `dest` also works with the source's own buffer as
 * `dest` (except ZRStr_Append_IntNumber_in_String); no other overlap is
 * supported. None keeps anything between calls.
 */

/* Returns 1 if `c` occurs in `text` before its terminator, else 0 (so 0
 * for the zero byte). */
OSTREL_API int ZR_str_SrchChar(const char *text, char c);

/* Returns how often `c` occurs in `text` before its terminator. */
OSTREL_API int ZRStr_CountChar(const char *text, char c);

/* Returns the number of colons in `text`. */
OSTREL_API int ZR_Search_colon(const char *text);

/* Returns the index of the n-th `c` in `text` (n of 1 or below gives the
 * first), or strlen(text) when there are fewer than n. */
OSTREL_API int ZRStr_strnchr(const char *text, char c, int n);

/* Writes to `dest` the first k bytes of `source`, k = ZRStr_strnchr(source,
 * c, n): the text before the n-th `c`, or all of it. `dest` needs k + 1
 * bytes. Returns k. */
OSTREL_API int ZRStr_GetString_to_strnchr(const char *source, char *dest, char c, int n);

/* Copies `source` to `dest` with every `oldChar` written as `newChar`;
 * `dest` is terminated at strlen(source) and needs that + 1 bytes. Returns
 * the number of bytes replaced. */
OSTREL_API int ZRStr_ReplaceChar(const char *source, char *dest, char oldChar, char newChar);

/* Inserts `c` before the first byte of `text`, in place; `text` needs
 * strlen(text) + 2 bytes. */
OSTREL_API void ZR_InsertChar_before_String(char *text, char c);

/* Writes to `dest` the source with `insert` placed before its byte at
 * `index`; an index below 0 or not below strlen(source) (so any index on
 * an empty source) gives an unchanged copy. Any length; `dest` needs
 * strlen(source) + strlen(insert) + 1 bytes, and `insert` must not lie in
 * `dest`. */
OSTREL_API void ZRStr_InsertString(const char *source, char *dest, const char *insert, int index);

/* Copies `source` to `dest` and writes `fill` at every index from `start`
 * up to, not including, `end`. A range is clamped to the text (indices
 * below 0 count as 0, past the length as the length), so only bytes of the
 * text change; an end not past the start fills nothing. `dest` needs
 * strlen(source) + 1 bytes and may be the source's own buffer. */
OSTREL_API void ZRStr_FillChar_for_IndexRange(const char *source, char *dest, char fill, int start, int end);

/* Writes to `dest` the bytes of `source` from `start` up to, not including,
 * `end`, terminated; clamped to the text as in
 * ZRStr_FillChar_for_IndexRange, and empty when end is not past start.
 * `dest` needs end - start + 1 bytes. */
OSTREL_API void ZRStr_GetString_for_IndexRange(const char *source, char *dest, int start, int end);

/* Copies `source` to `dest` with a to z written as A to Z; no other byte
 * changes (no locale is consulted). `dest` needs strlen(source) + 1. */
OSTREL_API void ZRStr_Uppercase(const char *source, char *dest);

/* Copies `source` to `dest` with A to Z written as a to z; no other byte
 * changes. `dest` needs strlen(source) + 1. */
OSTREL_API void ZRStr_Lowercase(const char *source, char *dest);

/* Finds a run of the digits 0-9 in `text` (a sign or point is no part of
 * it): the first when mode is 0, else the last. Stores the indices of its
 * first and last digit in *start and *end and returns its value; a value
 * above 2147483647 (of any number of digits) gives 2147483647. Without a
 * digit returns 0 and writes neither (preset *start to -1 to tell). */
OSTREL_API int ZRStr_Extract_IntNumber_in_String(const char *text, int mode, int *start, int *end);

/* Writes to `dest` the source with its bytes start..end (end included)
 * replaced by `value` in plain decimal. A negative start (-1: no number)
 * copies the source unchanged; indices past the text count as its end.
 * `dest` must not overlap the source and needs strlen(source) + 12 bytes. */
OSTREL_API void ZRStr_Append_IntNumber_in_String(char *dest, const char *source, int start, int end, int value);

/* Exchanges the first n bytes of `first` and `second` and terminates both
 * at n: n is `count`, or with -1 the longer text's length, so the texts
 * change places. Each buffer needs n + 1 bytes. A count below -1 changes
 * nothing. */
OSTREL_API void ZR_Swap_String(char *first, char *second, int count);

/* ==== Substring search and replacement, 16-bit text units ============= */
/*
 * Matching compares whole bytes (all 256 values) one at a time, with no
 * notion of double-byte characters. The replace functions share one scan:
 * with an empty `closing` every non-overlapping `opening` (left to right)
 * is replaced; otherwise each stretch from `opening` to the first
 * `closing` after it is. Flag bit 1 (value 2) keeps the opening text
 * before the replacement, bit 0 (value 1) the closing text after it
 * (block mode only); other bits are ignored. A block still open at the
 * end is dropped; a partial opening text at the end is kept; an empty
 * opening text never matches. Search texts may be of any length. A null
 * text counts as empty.
 *
 * The file forms read `inputPath` and write `outputPath` (code page 949
 * names), making one replacement and copying the rest. The output goes to
 * a new file beside the target that is renamed over it once complete, so
 * input and output may be the same file (by any path or link; links are
 * followed and stay) and a failure never leaves a half-written output.
 * Results: 1 replaced, 0 not (the output is then a copy), -1 the input
 * cannot be opened or read (no output made), -2 the output cannot be
 * written (the target stays as it was).
 */

/* Returns the index just after the first occurrence of `key` in `text`,
 * or -1 when there is none; an empty key is never found. */
OSTREL_API int ZR_Move_String_Index_next_string(const char *text, const char *key);

/* Runs the scan over `source` into `out`, which needs outSize + 1 bytes
 * and must not overlap the source. Each piece (a byte, the replacement, a
 * kept text) is written only if it fits whole in the room left, so later
 * pieces may still go in; `out` is always terminated (a negative size
 * counts as 0). Returns the number of replacements, written or not. */
OSTREL_API int ZR_ReplaceString_in_String(const char *source, const char *opening, const char *closing,
                                          const char *replacement, char *out, int outSize,
                                          unsigned char flags);

/* The scan over the bytes of a file, as described above. Results 1, 0,
 * -1, -2. */
OSTREL_API int ZR_ReplaceString_in_File(const char *inputPath, const char *opening, const char *closing,
                                        const char *replacement, const char *outputPath, unsigned char flags);

/* The scan over a file of 16-bit little-endian units (a byte-order mark
 * is an ordinary unit; an odd final byte is dropped). Search texts match
 * as their bytes sign-extended (ASCII only, in practice); the replacement
 * and kept texts are written whole as their code page 949 conversion.
 * Results 1, 0, -1, -2. */
OSTREL_API int ZR_ReplaceString_in_File_w(const char *inputPath, const char *opening, const char *closing,
                                          const char *replacement, const char *outputPath, unsigned char flags);

/* Reads one 16-bit unit (two bytes) from `stream` and returns it signed,
 * so 0xAC00 gives -21504; -1 when two bytes cannot be read, which a unit
 * 0xFFFF also gives. */
OSTREL_API int16_t ZR_fgetc_w(FILE *stream);

/* Writes the two bytes of `unit` to `stream` and returns the unit; a
 * failed write is not reported. */
OSTREL_API int16_t ZR_fputc_w(int16_t unit, FILE *stream);

/* Widens each byte of `source` to one unit by sign extension (0x80-0xFF
 * become 0xFF80-0xFFFF; no code page conversion) and ends `dest` with a
 * zero unit. `dest` needs strlen(source) + 1 units. */
OSTREL_API void ZR_strcpy_w_Temp(uint16_t *dest, const char *source);

/* Writes `source` to `stream` as 16-bit units converted from code page
 * 949, at most its first 1024 units, without a terminator; an empty text
 * writes nothing. A byte that starts no character becomes U+FFFD. */
OSTREL_API void ZR_fputs_w_Temp(const char *source, FILE *stream);

/* ==== Entity and symbol conversion ==================================== */
/*
 * Both write to an `out` separate from `source`; every byte not named
 * below, 0x80 to 0xFF included, is copied unchanged.
 */

/* Writes `source` to `out` for an HTML page: & " ' < > as &amp; &quot;
 * &#039; &lt; &gt;, a line feed as <BR>, a space after a space as &nbsp;.
 * When `allowTags` is not 0, a '<' followed neither by a space nor a line
 * feed and later closed by '>' is copied with its whole tag unchanged.
 * `out` needs 6 * strlen(source) + 1 bytes. Returns 1. */
OSTREL_API int ZRPHP_htmlentities(int allowTags, const char *source, char *out);

/* Writes `source` to `out` with each carriage return as <CR> and each line
 * feed as <LF>. `out` needs 4 * strlen(source) + 1 bytes. Returns `out`. */
OSTREL_API char *ZR_Conv_String_to_ASCII_Symbol(const char *source, char *out);

/* ==== Word lists and declaration types ================================ */
/*
 * For the ZRParse_ functions a word is a longest run of bytes other than
 * tab, line feed, vertical tab, form feed, carriage return and blank (9 to
 * 13 and 32); every other byte, 128 to 255 included, belongs to a word, so
 * double-byte characters stay inside their word. Words are numbered from
 * 0; a word's position is the index of its first byte and the index just
 * past its last. Words of any length are handled. These functions keep
 * nothing between calls.
 */

/* A list of known words in fixed-size slots. The caller owns the record,
 * the list owns the slots. `count` is the caller's: membership looks at
 * slots 0 to count - 1 (never past `capacity`); filling a slot leaves it
 * alone. */
typedef struct {
    int capacity;   /* number of slots */
    int count;      /* slots, from the first, that membership looks at */
    int slot_size;  /* bytes per slot, terminator included */
    char **slots;   /* capacity zero-filled buffers; NULL when not set up */
} ZRParse_StringList;

/* Sets up `list` with `capacity` zero-filled slots of `slotSize` bytes and
 * count 0 (a capacity below 0 counts as 0, a slot size below 1 as 1). If
 * the slot array cannot be had: popup, exit code 0. If a slot cannot be
 * had, the list is left empty (no slots, capacity 0) and nothing leaks. */
OSTREL_API void ZRParse_Initialize(ZRParse_StringList *list, int capacity, int slotSize);

/* Releases the slots and sets capacity, count and slot size to 0 and the
 * slot array to NULL; does nothing for a list without slots, so a second
 * call is harmless. */
OSTREL_API void ZRParse_Finish(ZRParse_StringList *list);

/* Copies `word` into slot `index` (0 to capacity - 1), cut to slot size - 1
 * bytes and NUL-padded to the slot's end; leaves the count alone. Any other
 * index, or a list without slots, changes nothing. */
OSTREL_API void ZRParse_Add(ZRParse_StringList *list, int index, const char *word);

/* Returns 1 when one of slots 0 to count - 1 equals `word` byte for byte
 * (an empty word matches a never-filled slot), else 0; always 0 with a
 * count of 0 or a list without slots. */
OSTREL_API int ZRParse_HasString_in_StringList(const ZRParse_StringList *list, const char *word);

/* Returns the number of words in `text`; 0 for an empty text or one of
 * white space only. */
OSTREL_API int ZRParse_Count_StringItem(const char *text);

/* Stores word n's position in *start and *end (end is the text's length
 * for a last word) and returns 1; returns 0 with both set to 0 when the
 * text has no word n (n below 0 included). */
OSTREL_API int ZRParse_GetIndex_nth_Item(const char *text, int n, int *start, int *end);

/* Writes word n of `text` to `dest` and returns 1; with no word n, `dest`
 * becomes empty and the result is 0. `dest` needs the word's length plus 1
 * bytes and may be the text's own buffer. */
OSTREL_API int ZRParse_GetString_nth_Item(const char *text, char *dest, int n);

/* Writes to `dest` the text from word n's start to word m's end, inner
 * white space kept, and returns 1; past the last word it runs to the end
 * of the text, trailing white space included; with m below n it is word n
 * alone. No word n: `dest` empty, 0. `dest` needs strlen(text) + 1 bytes
 * and may be the text's own buffer. */
OSTREL_API int ZRParse_GetString_nth_to_mth_Item(const char *text, char *dest, int n, int m);

/* Copies `text` to `dest` with every byte of each word that is not in
 * `list` (see ZRParse_HasString_in_StringList) turned into a blank; all
 * other bytes keep their place. Returns 1 when a word was blanked, else 0
 * (`dest` then equals `text`). `dest` needs strlen(text) + 1 bytes and may
 * be the text's own buffer; words are compared whole, however long. */
OSTREL_API int ZRParse_SetSpace_for_NotExistWord_in_StringList(const ZRParse_StringList *list,
                                                               const char *text, char *dest);

/* As ZRParse_SetSpace_for_NotExistWord_in_StringList, blanking instead the
 * words that are in `list`. */
OSTREL_API int ZRParse_SetSpace_for_ExistWord_in_StringList(const ZRParse_StringList *list,
                                                            const char *text, char *dest);

/* Writes to `dest` the type token of a scalar declaration matched exactly
 * ("unsigned short int" gives ZRDT_USHORT, "unsigned" ZRDT_UINT; char,
 * short, int, long, float, double and their unsigned and "int" forms), or
 * an empty text for any other text (no trimming, case counts). `dest`
 * needs 12 bytes. */
OSTREL_API void ZRParse_GetZRDTString_from_DeclarationString(const char *declaration, char *dest);

/* Returns the number of longest runs of bytes 33 to 126 in `text`: control
 * bytes, the blank, 127 and every byte from 128 up separate them, so
 * double-byte text counts as separators ("a,b c" gives 2). */
OSTREL_API int Count_item_in_string(const char *text);

/* ==== File names, extensions and paths ================================ */
/*
 * Paths are split at the backslash only; a forward slash is an ordinary
 * character. Scans go byte by byte, and since neither the backslash nor
 * the dot is ever the second byte of a code page 949 character, Hangul
 * names pass through whole. Paths of any length are handled; no function
 * here knows the size of a destination, so each one says how much room it
 * needs. Streams are opened and closed by the caller; positions, lengths
 * and offsets are 32-bit signed byte counts.
 */

/* Writes to `dest` the path up to its last backslash, without it; a path
 * without a backslash is copied whole. `dest` needs strlen(path) + 1 bytes
 * and may be the path's own buffer. */
OSTREL_API void ZR_Get_Path(const char *path, char *dest);

/* Writes to `dest` the path up to and including its last backslash; an
 * empty text when there is none. `dest` needs strlen(path) + 1 bytes and
 * may be the path's own buffer. */
OSTREL_API void ZR_GetDirectoryName_Only(const char *path, char *dest);

/* As ZR_GetDirectoryName_Only; when `keepBackslash` is 0 the result then
 * loses its final backslash, and the one before it too when that is also
 * a backslash (C:\data\\run.list gives C:\data; a lone backslash gives an
 * empty text). Any other flag leaves the result as it is. */
OSTREL_API void ZR_GetDirectoryName_Only2(const char *path, char *dest, int keepBackslash);

/* Writes to `dest` the file name: everything after the last backslash
 * (empty when the path ends with one), or the whole path when it has no
 * backslash. `dest` needs strlen(path) + 1 bytes and may be the path's own
 * buffer. Returns `dest`. */
OSTREL_API char *ZR_Extract_Filename_only(const char *path, char *dest);

/* Writes the file name to `dest` exactly as ZR_Extract_Filename_only does
 * (same room; `dest` may be the path's own buffer), with no result. */
OSTREL_API void Extract_Filename_only(const char *path, char *dest);

/* Writes to `dest` the path shortened to w = max(width, file name length
 * + 6) characters: its first 3, "...", its last w - 6 (the file name stays
 * whole). A path of 6 to w characters keeps its length, characters 3 to 5
 * shown as dots; one under 6 is copied unchanged. `dest` needs
 * min(strlen(path), w) + 1 bytes and may be the path's own buffer. */
OSTREL_API void ZR_Reduce_Pathname(const char *path, int width, char *dest);

/* Writes to `dest` a path of more than `width` characters as its first 7,
 * "..." and its last width - 10: exactly `width` in all; a path of at most
 * `width` is copied unchanged. A width below 10 counts as 10. `dest` needs
 * min(strlen(path), max(width, 10)) + 1 bytes and may be the path's own
 * buffer. */
OSTREL_API void ZR_Reduce_Pathname2(const char *path, int width, char *dest);

/* Writes to `dest` the extension of the last non-empty component, from its
 * last dot (not a leading one) to the end of the path: run.LIST gives
 * .LIST, a. gives ".", .list and C:\my.dir\file give "", and C:\dir.x\
 * gives .x\ (a final backslash stays). `dest` is emptied first and needs
 * strlen(path) + 1 bytes. Returns `dest`. */
OSTREL_API char *ZR_Get_FileExtension(const char *path, char *dest);

/* Replaces the extension that ZR_Get_FileExtension finds, from its dot on,
 * by `newExtension` (normally starting with a dot), or appends it when
 * there is none, also to a path of backslashes only. An empty path stays
 * as it is. `path` must have room for the result. Returns `path`. */
OSTREL_API char *ZR_change_extension(char *path, const char *newExtension);

/* Opens the file named `path` (code page 949) for binary reading and
 * returns its size in bytes, also stored in *size. Returns -1, leaving
 * *size untouched, when the file cannot be opened or measured, is a
 * folder, or is 2 GiB or larger. */
OSTREL_API int ZR_GetFileSize(const char *path, int *size);

/* Returns the length in bytes of an open stream, or -1 when it cannot be
 * measured or is 2 GiB or larger. The stream's position is unchanged. */
OSTREL_API int ZR_Get_FileLength(FILE *stream);

/* Returns `count` bytes at the current position plus `offset` read as a
 * little-endian unsigned value (count 2 on 34 12 gives 0x1234; count 4
 * fills all 32 bits). Bytes past the end of the file count as 0; a count
 * below 1 reads nothing, one above 4 reads 4, and a target before 0 or
 * past 2^31 - 1 reads nothing (0). The stream's position is unchanged. */
OSTREL_API int ZR_Get_File_val_cap(FILE *stream, int count, int offset);

/* Moves to byte index * size and reads `length` bytes into `buffer`, which
 * needs `length` bytes. Returns 1 when the move worked and all bytes were
 * read, else 0; a length of 0 gives 1 and a negative one 0 without moving.
 * A block starting before 0 or beyond 2^31 - 1 is a failed move. */
OSTREL_API int ZR_Get_FileBlock(FILE *stream, int index, int size, void *buffer, int length);

/* Moves to byte index * size and writes `length` bytes from `data`.
 * Returns 1 when the move worked and all bytes were written, else 0; a
 * length of 0 gives 1 and a negative one 0 without moving. A block
 * starting before 0 or beyond 2^31 - 1 is a failed move. */
OSTREL_API int ZR_Put_FileBlock(FILE *stream, int index, int size, const void *data, int length);

/* ==== Keyed text lookup ============================================== */
/*
 * Keyed text settings: a text file of lines, each a key immediately
 * followed by its value; the key carries its own separator ("Gain=" or
 * "Gain "), and nothing is trimmed, unquoted or skipped as a comment. A
 * line matches when it begins with the key, byte for byte; the first
 * match wins. Lines are read in pieces of at most 255 bytes, and each
 * piece is tested as a line of its own, so a value is at most 255 -
 * strlen(key) bytes and a longer key never matches. A value is the rest
 * of the piece up to its line feed (a carriage return before it stays)
 * or a zero byte read from the file. A section marker, any text, makes
 * the search start just after its first occurrence anywhere in the file
 * and run on to the end of the file, past later sections; an empty
 * marker, or one that is not there, means the whole file. Markers and
 * keys may be of any length; a null marker or key counts as empty.
 *
 * Streams are opened for reading and closed by the caller; each function
 * says where it leaves the stream's position. Number lookups return the
 * caller's default when the key is missing or its value is empty, and
 * otherwise convert the value as atoi (beyond the int range: INT_MIN or
 * INT_MAX) or atof (hexadecimal, inf and nan included) do in the C
 * locale; a value without digits gives 0. None keeps anything between
 * calls.
 */

/* Writes to `dest` (256 bytes) the value of the first line, from just
 * after `section` (empty or NULL for none) to the end of the file, that
 * begins with `key`. An empty key takes the first piece read, after a
 * section the rest of the marker's line. No match leaves `dest`
 * untouched. The position is restored. Returns `dest`. */
OSTREL_API char *ZR_GetSectionItem(FILE *stream, const char *section, const char *key, char *dest);

/* The value that ZR_GetSectionItem finds, as an int; `fallback` when the
 * key is missing or its value empty. The position is restored. */
OSTREL_API int ZR_GetSectionItem_long(FILE *stream, const char *section, const char *key, int fallback);

/* The value that ZR_GetSectionItem finds, as a double; `fallback` when the
 * key is missing or its value empty. The position is restored. */
OSTREL_API double ZR_GetSectionItem_double(FILE *stream, const char *section, const char *key,
                                           double fallback);

/* ZR_GetSectionItem over the whole file (no section). */
OSTREL_API char *ZR_GetStringItem(FILE *stream, const char *key, char *dest);

/* ZR_GetSectionItem_long over the whole file (no section). */
OSTREL_API int ZR_GetStringItem_long(FILE *stream, const char *key, int fallback);

/* ZR_GetSectionItem_double over the whole file (no section). */
OSTREL_API double ZR_GetStringItem_double(FILE *stream, const char *key, double fallback);

/* As ZR_GetStringItem, but `dest` (256 bytes) is emptied first, so a
 * missing key leaves it empty. The position is restored. Returns `dest`. */
OSTREL_API char *GetStringItem(FILE *stream, const char *key, char *dest);

/* Empties `dest` (256 bytes) and writes the value of the first line that
 * begins with `key`, reading from the start of the file (mode 0) or from
 * the current position (other modes). A match leaves the stream at the
 * next piece, so non-zero modes walk the key's lines one per call; no
 * match leaves `dest` empty and restores the position. Returns `dest`. */
OSTREL_API char *GetStringItem_mode(FILE *stream, const char *key, char *dest, int mode);

/* Reads from the start of the file (`fromCurrent` 0) or the current
 * position (any other value) to the first occurrence of `marker`, which
 * may span lines. Returns 1 and leaves the stream just after it; returns
 * 0 and restores the position when there is none. An empty or NULL
 * marker is never found. */
OSTREL_API int Move_File_Pointer_next_string(FILE *stream, const char *marker, int fromCurrent);

/* From the current position, finds `startMarker` and then `endMarker`;
 * writes to `dest` (`size` bytes) both markers and all between them, cut
 * to size - 1 bytes, and returns 1 with the stream just after the end
 * marker. A missing (or empty) marker gives 0, `dest` empty, the stream
 * just after the start marker or where it was. Size 0 or below: no write. */
OSTREL_API int ZR_Capture_String_from_fp(FILE *stream, const char *startMarker, const char *endMarker,
                                         char *dest, int size);

/* Copies one line of `source` to `dest`: bytes up to and including the
 * first line feed, at most n - 1 of them (n of -1: no limit, `dest` then
 * needs the line's length + 1), and a terminator. n of 1, 0 or below -1
 * gives an empty text, so `dest` always needs one byte. Returns `dest`. */
OSTREL_API char *ZR_sgets(char *dest, int n, const char *source);

/* Writes to `dest` the text after the first occurrence of `key` anywhere
 * in `text` (not only at a line start) up to the next line feed or the
 * end, without the line feed. `dest` needs the length of that rest of the
 * line + 1 bytes. A missing or empty key leaves `dest` untouched. Returns
 * `dest`. */
OSTREL_API char *ZR_GetStringItem_from_String(const char *text, const char *key, char *dest);

/* The value that ZR_GetStringItem_from_String finds, as an int; only its
 * first 255 bytes are converted. `fallback` when the key is missing or
 * its value empty. */
OSTREL_API int ZR_GetStringItem_long_from_String(const char *text, const char *key, int fallback);

/* The value that ZR_GetStringItem_from_String finds, as a double; only
 * its first 255 bytes are converted. `fallback` when the key is missing
 * or its value empty. */
OSTREL_API double ZR_GetStringItem_double_from_String(const char *text, const char *key, double fallback);

/* ==== Settings tables ================================================ */
/*
 * A program describes its settings once, as a table of variable addresses,
 * names and type codes, and loads or saves them all in one call. Type
 * codes: 3 int, 6 double, 7 text (a char buffer), 9 boolean held in an
 * int; the keyed text table handles 3, 6 and 7, the INI table 3, 6, 7 and
 * 9, and every other code is skipped. The data table records, for code
 * 1 to 8, the element size of a data array: 1, 2, 4, 4, 4, 8, none, 4.
 * Names longer than their field are cut to fit.
 */

typedef struct {
    void *variable;  /* address of the program's variable */
    char key[52];    /* key text, separator included ("Gain=") */
    int type;
} ZR_INIDE;

typedef struct {
    void *variable;
    char section[100];
    char key[100];
    int type;
} ZR_INIDATA2;

typedef struct {
    int capacity;                     /* items allocated */
    int count;                        /* items loads and saves go through; set by the caller */
    ZR_INIDATA2 *items;               /* owned by the list, zero-filled */
    struct PlatformIniObject *ini;    /* the settings file under way, during a load or save */
} ZR_INIDATA2_LIST;

typedef struct {
    void *variable;   /* address of the pointer variable of a data array */
    int type;
    int elementSize;  /* bytes per element */
} ZR_DATADE;

/* Fills table[index] with the variable's address, the key (at most 51
 * bytes of it) and the type code. */
OSTREL_API void ZR_Proc_INIDESetting(ZR_INIDE *table, int index, void *variable, const char *key, int type);

/* Loads each entry of the keyed text table from the stream, looking its
 * key up from the start of the file (ZR_GetStringItem_double and
 * ZR_GetStringItem): an int takes the value truncated toward zero, a
 * double the value, a text at most 255 - strlen(key) bytes (its buffer
 * needs that room plus one). A missing key or empty value, or a number
 * that no int holds, leaves the variable as it was; so does an entry
 * without a variable. The stream's position is left as it was. */
OSTREL_API void ZR_Proc_in_Open_INI(FILE *stream, ZR_INIDE *table, int count);

/* Writes one line per entry at the stream's position, in table order:
 * "key%d", "key%g" (six significant digits, with a decimal point whatever
 * the program's locale) or "key%s", each ended by a line feed; other
 * codes, and entries without a variable, write nothing. */
OSTREL_API void ZR_Proc_in_Save_INI(FILE *stream, ZR_INIDE *table, int count);

/* Fills table[index] with the address and the type code, and for codes
 * 1 to 6 and 8 the element size; other codes keep the size as it was. */
OSTREL_API void ZR_Proc_DataDESetting(ZR_DATADE *table, int index, void *variable, int type);

/* Gives the list a zero-filled array of `capacity` items and sets its
 * capacity; count is 0. A capacity of 0 or below gives no array. When
 * memory is short: popup "Eorror" and the process ends (exit code 0). */
OSTREL_API void ZR_INIDATA2_LIST_Initialize(ZR_INIDATA2_LIST *list, int capacity);

/* Fills items[index] (the list's item array) with the address, the section
 * and key names (at most 99 bytes each) and the type code. */
OSTREL_API void ZR_INIDATA2_Add(ZR_INIDATA2 *items, int index, void *variable, const char *section, const char *key,
                                int type);

/* Releases the item array and clears capacity, count and items; does
 * nothing for a list without an array. */
OSTREL_API void ZR_INIDATA2_LIST_Finish(ZR_INIDATA2_LIST *list);

/* Loads the first `count` items (at most `capacity`) from the settings
 * file at `path` (a code page 949 name). An item whose section or key is
 * missing, or whose value does not convert, keeps its variable. A text is
 * copied whole, however long: its buffer must hold what the file may
 * hold. Returns 1 when the file was read, 0 when it cannot be (missing
 * included); the variables are then untouched. */
OSTREL_API int ZR_INIDATA2_LIST_Open(const char *path, ZR_INIDATA2_LIST *list);

/* Saves the first `count` items (at most `capacity`) as the whole settings
 * file at `path`: what the file held before is replaced, never half-written
 * (a failed save leaves it as it was). Returns 1 saved, 0 failed. */
OSTREL_API int ZR_INIDATA2_LIST_Save(const char *path, ZR_INIDATA2_LIST *list);

/* ==== Companion-array sorting and index tables ======================== */
/*
 * Order code: 1 means descending, any other value ascending. These
 * functions keep nothing between calls and may run on several threads at
 * once for different arrays.
 */

/* Writes to `table` (n ints) the 0-based positions of the n keys (only
 * read) in sorted order; equal keys come in the method's fixed order, NaN
 * keys anywhere, and descending is ascending reversed. Returns 1 when done;
 * 0 when n < 1 (table untouched) or the work stack ran out (a permutation,
 * not fully sorted). If no work stack can be had: popup, exit code 1. */
OSTREL_API int ZR_Indexing_double(int order, int n, const double *keys, int *table);
/* As ZR_Indexing_double, for 32-bit integer keys (compared exactly);
 * the same key values give the same table. */
OSTREL_API int ZR_Indexing_long(int order, int n, const int32_t *keys, int *table);
/* As ZR_Indexing_double, for int keys (compared exactly); the same key
 * values give the same table. */
OSTREL_API int ZR_Indexing_int(int order, int n, const int *keys, int *table);

/* Sorts `narrays` parallel int arrays of `count` elements, passed as int *
 * after `count`, by the first one: every array is reordered as the key is
 * (through ZR_Indexing_int), so elements at one index stay together. Always
 * returns 0. Nothing changes when count < 1, narrays is outside 1 to 20,
 * or working memory is short. */
OSTREL_API int ZR_Sort_intArray(int order, int narrays, int count, ...);
/* As ZR_Sort_intArray for double arrays, passed as double * (through
 * ZR_Indexing_double). */
OSTREL_API int ZR_Sort_doubleArray(int order, int narrays, int count, ...);

/* ==== Interpolation, extremes, rounding and unit scaling ============== */
/*
 * Point tables are two parallel arrays of n doubles, only read. A table of
 * fewer than 1 point, or a NaN where a value is sought, gives NaN; nothing
 * is ever read outside the first n entries. These functions keep nothing
 * between calls.
 */

/* Returns the y value at `x` in the table (xs, ys) of n points. Below xs[0]
 * the line through points 0 and 1 is extended, above xs[n-1] the one
 * through points n-2 and n-1 (from point n-2); in between, an exact x
 * gives its y (the first such point), else the line between the nearest x
 * values below and above `x`, wherever they stand in the table (of equal
 * x values the later below and the earlier above). A single point gives
 * its y; n below 1 gives NaN. */
OSTREL_API double ZR_LinearInterp(const double *xs, const double *ys, int n, double x);

/* Returns the x value where the y values, followed from point 0, reach
 * `y`: ys[0] = y gives xs[0]; else point 0 and the first point i on the
 * other side of `y` are interpolated, as ZR_LinearInterp of the table
 * {lower y, higher y} -> {its x, the other x} at `y`. With no such point,
 * falling from above gives xs[n-1] and rising from below xs[0] (so a
 * single point gives xs[0]). n below 1, or a NaN y or ys[0], gives NaN. */
OSTREL_API double ZR_LinearInterp_NotSortedArrayY(const double *xs, const double *ys, int n, double y);

/* Reads n elements of `data` by `type` (1 int8_t, 2 and 3 int32_t, 4 float,
 * 5 double), widens each to double and raises *max to any greater one and
 * lowers *min to any smaller one; the caller seeds both. NaN elements
 * change nothing; n below 1 or another type reads and changes nothing. */
OSTREL_API void Find_Max_Min_value(const void *data, int type, int n, double *max, double *min);

/* Returns the smallest int not below `x` (2.3 gives 3, -1.5 gives -1).
 * Beyond the int range it gives INT_MAX or INT_MIN; NaN gives 0. */
OSTREL_API int ZR_ceil(double x);

/* Scales `x` into 1 to 1000 by magnitude, multiplying it by a power of ten
 * from 1e18 (below 1e-15, prefix a) down to 1e-18 (1e18 and above, E);
 * prefixes a f p n (micro: bytes A5 EC) m, none, k M G T P E. Writes to
 * `dest` "[" when `bracket` is not 0, the prefix, `unit`, then "]"; 0 and
 * NaN keep x and get no prefix. Returns the scaled value. `dest` needs
 * strlen(unit) + 5 bytes with brackets, + 3 without, and may be `unit`'s
 * own buffer. */
OSTREL_API double ZR_Adj_val_unit(double x, const char *unit, char *dest, int bracket);

/* Returns 0 for an empty `text`, else 1 + 2 * text[1] + text[2] + ... with
 * each byte taken signed (-128 to 127; the first byte does not count):
 * "abc" gives 296. A sum beyond the int range wraps. */
OSTREL_API int ZR_ThinkVal(const char *text);

/* Exchanges *first and *second. */
OSTREL_API void ZR_Swap_int(int *first, int *second);

/* Exchanges *first and *second. */
OSTREL_API void ZR_Swap_double(double *first, double *second);

/* ==== Date-time records and their binary form ======================== */
/*
 * Local dates and times of day in small records. The file forms are packed
 * and little-endian whatever the machine: ZR_DATETIME as 7 bytes (year in
 * 2, then month, day, hour, minute, second in 1 each), ZR_DATETIME2 as 11
 * (the same, then weekday in 1, day of the year in 2, daylight saving in
 * 1), records back to back with no header. Streams are the caller's and
 * must be opened in binary mode. An integrated date is one int of the form
 * year * 10000 + month * 100 + day.
 */

#include <time.h> /* time_t, struct tm */

typedef struct {
    uint16_t year;  /* e.g. 2024 */
    int8_t month;   /* 1 to 12 */
    int8_t day;     /* 1 to 31 */
    int8_t hour;    /* 0 to 23 */
    int8_t minute;  /* 0 to 59 */
    int8_t second;  /* 0 to 59, as the local-time conversion gives it */
} ZR_DATETIME;

typedef struct {
    uint16_t year;
    int8_t month;
    int8_t day;
    int8_t hour;
    int8_t minute;
    int8_t second;
    int8_t weekday;    /* 0 Sunday to 6 Saturday */
    int16_t yearday;   /* 0 for 1 January, up to 365 */
    int8_t daylight;   /* positive: daylight saving in effect; 0: not */
} ZR_DATETIME2;

/* Fills `record` with the local date and time of `when` (the year keeps
 * its low 16 bits). Leaves it untouched when `when` has no local time. */
OSTREL_API void ZR_DATETIME_Get(ZR_DATETIME *record, time_t when);

/* ZR_DATETIME_Get with the current time. */
OSTREL_API void ZR_DATETIME_Get_Current(ZR_DATETIME *record);

/* Sets every field of `record` to 0. */
OSTREL_API void ZR_DATETIME_Reset(ZR_DATETIME *record);

/* Writes `record` to `text` in form 0 "%04d-%02d-%02d" (year, month, day),
 * 1 "%04d년 %d월 %d일", 10 "%02d:%02d:%02d" (hour, minute, second), 20 the
 * forms 0 and 10 joined by a blank, 21 forms 1 and 10 so joined. These
 * need at most 37 bytes (26 for usual values). Form 30 takes the text in
 * `text` as the format for year, month, day, hour, minute, second: only
 * int conversions (d i u o x X c, with flags, width, precision and an 'l'
 * that changes nothing), at most six; "%%" is fine. A result of at most
 * 255 bytes overwrites `text`, which must have room for it and its
 * terminator. Any other form, a refused format or a longer result leaves
 * `text` unchanged. */
OSTREL_API void ZR_DATETIME_Generate_String(const ZR_DATETIME *record, char *text, int form);

/* Writes `count` records to `stream` in the 7-byte form. Returns `count`
 * when all were written, count - 1 when a record could not be written
 * whole (writing stops there, whichever record it was), and `count`
 * without writing when count is 0 or below. */
OSTREL_API int fwrite_ZR_DATETIME(const ZR_DATETIME *records, int count, FILE *stream);

/* Reads up to `count` records of the 7-byte form from `stream` into
 * `records`. Returns `count` when all were read whole, count - 1 when a
 * read came short (end of file): records before it are filled, that one
 * and those after it are untouched. Returns `count` without reading when
 * count is 0 or below. */
OSTREL_API int fread_ZR_DATETIME(ZR_DATETIME *records, int count, FILE *stream);

/* Fills every field of `record` from the local time of `when` (the year
 * keeps its low 16 bits). Leaves it untouched when `when` has no local
 * time. */
OSTREL_API void ZR_DATETIME2_Get(ZR_DATETIME2 *record, time_t when);

/* Sets every field of `record` to 0. */
OSTREL_API void ZR_DATETIME2_Reset(ZR_DATETIME2 *record);

/* As fwrite_ZR_DATETIME, in the 11-byte form. */
OSTREL_API int fwrite_ZR_DATETIME2(const ZR_DATETIME2 *records, int count, FILE *stream);

/* As fread_ZR_DATETIME, in the 11-byte form. */
OSTREL_API int fread_ZR_DATETIME2(ZR_DATETIME2 *records, int count, FILE *stream);

/* Returns the weekday (0 Sunday to 6 Saturday) of the given local date at
 * 00:00 standard time; months and days out of range roll over (day 32 of
 * January is 1 February, day 0 of March the last day of February). Returns
 * -1 when the date lies beyond what the local time conversions can hold. */
OSTREL_API int ZR_GetWeekday(int year, int month, int day);

/* Returns year * 10000 + month * 100 + day, unchecked (2024, 13, 45 gives
 * 20241345), wrapping as 32-bit arithmetic does. */
OSTREL_API int ZR_Calc_Integrated_YMD(int year, int month, int day);

/* Stores *day = value % 100, *month = value / 100 % 100 and *year =
 * value / 10000, dividing toward zero (parts take the value's sign). */
OSTREL_API void ZR_Extract_YMD_from_Integrated_YMD(int value, int *year, int *month, int *day);

/* ==== Clock values and date strings =================================== */
/*
 * Two numeric forms of a time of day, neither limited to one day: Htime, a
 * double of hours with their fraction, and Stime, an int of seconds. The
 * text functions write into the caller's buffer; each says how much room
 * it needs. Dates and times come from the standard broken-down time
 * (struct tm) or from plain ints; the clock is read as local time.
 */

/* Returns hour + minute / 60.0 + second / 3600.0. */
OSTREL_API double ZR_Calc_Htime(int hour, int minute, int second);

/* Splits `htime`: *hour is its whole hours (toward zero), f = 60.0 * (htime
 * - hour) its minutes, *minute = f + 0.001 and *second = 60.0 * (f -
 * minute) + 0.001, fractions dropped. The 0.001 absorbs rounding, so any
 * whole h, m, s made by ZR_Calc_Htime come back; a value just short of a
 * whole minute may give minute 60 (1.99999 gives 1, 60, 0), which is not
 * carried. Hours beyond the int range saturate; NaN gives 0, 0, 0. */
OSTREL_API void Extract_HMS_from_Htime(double htime, int *hour, int *minute, int *second);

/* The same as Extract_HMS_from_Htime. */
OSTREL_API void ZR_Extract_HMS_from_Htime(double htime, int *hour, int *minute, int *second);

/* Returns hour * 3600 + minute * 60 + second, wrapping as 32-bit
 * arithmetic does. */
OSTREL_API int ZR_Calc_Stime(int hour, int minute, int second);

/* Stores *second = stime % 60, *minute = stime / 60 % 60 and *hour =
 * stime / 3600, dividing toward zero; the hour is not reduced to a day
 * (90000 gives 25, 0, 0). */
OSTREL_API void ZR_Extract_HMS_from_Stime(int stime, int *hour, int *minute, int *second);

/* Writes "%4d년 %d월 %d일 " (year padded with blanks to four places, one
 * blank at the end) from `when`'s year, month and day, then the weekday's
 * name ("일요일" for 0 to "토요일" for 6), or nothing for any other
 * weekday. `text` needs 24 bytes for a four-digit year, at most 49. */
OSTREL_API void ZR_Generate_Date_string(const struct tm *when, char *text);

/* Writes "%02d:%02d:%02d" from `when`'s hour, minute and second. `text`
 * needs 9 bytes for usual values, at most 36. */
OSTREL_API void ZR_Generate_Time_string(const struct tm *when, char *text);

/* Writes to `text` the `format` applied to year, month, day (mode 0), to
 * hour, minute, second (mode 1) or to all six (mode 2). The format may
 * hold only int conversions (d i u o x X c, with flags, width, precision
 * and an 'l' that changes nothing), no more than the mode gives values;
 * "%%" is fine. A result of at most 255 bytes is written with its
 * terminator (`text` must have room for it); any other mode, a refused or
 * null format, or a longer result leaves `text` unchanged. Returns `text`. */
OSTREL_API char *ZR_GenString_by_DateTime(char *text, const char *format, int mode, int year, int month,
                                          int day, int hour, int minute, int second);

/* ZR_GenString_by_DateTime with the current local date and time. */
OSTREL_API char *ZR_GenString_by_CurrDateTime(char *text, const char *format, int mode);

/* ==== Base-560 numerals ============================================== */
/*
 * An unsigned 32-bit value written in base 560, one Hangul syllable per
 * digit (two code page 949 bytes), most significant digit first: one to
 * four syllables, so a numeral text needs at most 9 bytes. The table
 * zrsys560ch holds digit i's syllable as its two bytes, lead byte first;
 * a syllable code is those two bytes read as a little-endian 16-bit value.
 * Digit arrays are least significant first and hold either digit values
 * (0 to 559) or syllable codes, as each function says. A numeral worth
 * 2^32 or more does not convert to a value. None of the functions keeps
 * anything between calls.
 */

/* The 560 syllables of the digits 0 to 559, two bytes each: digit
 * 40c + 8v + f has initial c of ㄱ ㄴ ㄷ ㄹ ㅁ ㅂ ㅅ ㅇ ㅈ ㅊ ㅋ ㅌ ㅍ ㅎ, vowel v of
 * ㅏ ㅓ ㅗ ㅜ ㅣ and final f of (none) ㄱ ㄴ ㄹ ㅁ ㅂ ㅅ ㅇ, so 가 is 0 and 힝 559.
 * (In C++, extern "C" alone already makes this a declaration.) */
#ifdef __cplusplus
OSTREL_API const unsigned char zrsys560ch[560][2];
#else
extern const unsigned char zrsys560ch[560][2];
#endif

/* Reverses the first `count` elements of `array` in place; a count below
 * 2 changes nothing. */
OSTREL_API void ZRSys560_FlipShortArray(int16_t *array, int count);

/* Returns the digit (0 to 559) whose syllable code is `code`, or -1. */
OSTREL_API int ZRSys560_FindIndex(int16_t code);

/* Writes the syllable of `digit` and a terminator to `out` (3 bytes); a
 * digit outside 0 to 559 writes an empty text. */
OSTREL_API void ZRSys560_GetSys560Char(int16_t digit, char *out);

/* Writes the digit values of `value` to `digits`, least significant first
 * (one to four elements; 0 gives the one digit 0). Returns the number of
 * digits, also stored in *count. */
OSTREL_API int ZRSys560_ui_to_Sys560Number(unsigned int value, int16_t *digits, int *count);

/* Reads `count` syllable codes, least significant first, as a numeral.
 * Returns 1 and stores its value in *value (0 for a count below 1), or
 * returns 0 and stores 0 when a code is no syllable of the table (digit
 * values are none) or the numeral is worth 2^32 or more. */
OSTREL_API int ZRSys560_Sys560Number_to_ui(const int16_t *codes, int count, unsigned int *value);

/* Writes to `text` the syllables of `count` digit values, most significant
 * (the last element) first; a digit outside 0 to 559 writes nothing, a
 * count below 1 gives an empty text. `text` needs 2 * count + 1 bytes.
 * Returns 1. */
OSTREL_API int ZRSys560_Sys560Number_to_String(const int16_t *digits, int count, char *text);

/* Splits `text` into n = strlen(text) / 2 byte pairs (a final odd byte is
 * ignored) and writes their 16-bit codes to `codes`, the text's last pair
 * first, followed by a 0 element; no pair is checked. `codes` needs n + 1
 * elements. Returns n, also stored in *count. */
OSTREL_API int ZRSys560_String_to_Sys560Number(const char *text, int16_t *codes, int *count);

/* Writes the numeral of `value` to `text`, which needs 9 bytes. Returns 1. */
OSTREL_API int ZRSys560_ui_to_String(unsigned int value, char *text);

/* Reads `text` as a numeral of any length, its byte pairs taken as by
 * ZRSys560_String_to_Sys560Number (the empty text is worth 0). Returns 1
 * and stores the value in *value, or returns 0 and stores 0 when a pair is
 * no syllable of the table or the numeral is worth 2^32 or more. */
OSTREL_API int ZRSys560_String_to_ui(const char *text, unsigned int *value);


/* ==== Adapter address and PC identifier =============================== */
/*
 * The adapter is the first network interface, in the system's order, that
 * is not a loopback and has a hardware address of at least six bytes, not
 * all zero; its first six bytes are used. An address text is those bytes
 * as "%02X-%02X-%02X-%02X-%02X-%02X" (17 characters, 18 bytes with the
 * terminator). A PC identifier is "high-low": the first three and the last
 * three address bytes, each read as a 24-bit number (first byte most
 * significant) and written as a base-560 numeral (5 to 13 characters, 14
 * bytes with the terminator). The adapter is asked for
 * afresh on each call; nothing is kept between calls.
 */

/* The adapter's first IPv4 address as dotted text ("0.0.0.0" when it has
 * none) and its address text. */
typedef struct {
    char ip[16];
    char mac[18];
} ZR_ADAPTER_ADDR;

/* Writes the adapter's address text to `mac` (18 bytes); an empty text when
 * the system has no such adapter. Returns 0. */
OSTREL_API int ZR_GetMAC(char *mac);

/* Fills both fields of `adapter`; both are empty texts when the system has
 * no such adapter. Returns 0. */
OSTREL_API int ZR_GetAdaptersInfo(ZR_ADAPTER_ADDR *adapter);

/* Writes to `pcid` (14 bytes) the PC identifier of the address text `mac`.
 * Whitespace anywhere in `mac` (tab, line feed, vertical tab, form feed,
 * carriage return, space) is skipped; of what remains, characters 0,
 * 1, 3, 4, 6, 7 make the high part and 9, 10, 12, 13, 15, 16 the low part,
 * so any separator (":" as well as "-") and either case serve. A part is
 * read as hexadecimal up to its first other character or the text's end
 * (none at all reads as 0). */
OSTREL_API void ZR_Conv_MAC_to_PCID(const char *mac, char *pcid);

/* Writes to `mac` (18 bytes) the address text of the PC identifier `pcid`:
 * the numeral before its first "-" and the rest after it, read as by
 * ZRSys560_String_to_ui (an empty one is worth 0), each written as at
 * least six upper-case hexadecimal digits of which the first six are used.
 * Returns 1; returns 0 with `mac` empty when `pcid` has no "-" or a
 * numeral does not convert. */
OSTREL_API int ZR_Conv_PCID_to_MAC(const char *pcid, char *mac);

/* ==== Radio groups ==================================================== */
/*
 * A set of on/off controls on one panel that behaves as one radio group:
 * the marked member shows 1, every other member 0. The record belongs to
 * the caller; Initialize once, Add each member, Finish at the end. The
 * popups named below are modal and titled "정보"; the functions go on when
 * the user has closed them.
 */
typedef struct {
    int capacity;   /* the most members; 0 after Finish */
    int count;      /* members now held */
    int panel;      /* the panel that holds the members */
    int *controls;  /* member control ids in the order added; owned */
    int marked;     /* position of the marked member, from 0 */
} ZRRadioGroup;

/* Sets the record up for `capacity` members on `panel`; marked is 0 and
 * nothing on the panel changes. A capacity of 0 or less gives no array
 * (capacity 0). When memory is short: popup "Eorror" and the process ends
 * (exit code 0). */
OSTREL_API void ZRRadioGroup_Initialize(ZRRadioGroup *group, int capacity, int panel);
/* Releases the members and sets capacity and count to 0; panel and marked
 * stay. A second call does nothing. */
OSTREL_API void ZRRadioGroup_Finish(ZRRadioGroup *group);
/* Sets each member's value to 1 when its position is marked, else 0. */
OSTREL_API void ZRRadioGroup_Refresh(ZRRadioGroup *group);
/* Appends the control. A full group, or a control already a member, shows
 * a popup and adds nothing. The panel is not refreshed. */
OSTREL_API void ZRRadioGroup_Add(ZRRadioGroup *group, int control);
/* Removes the first member equal to the control, moving later ones down;
 * marked stays as it was and the panel is not refreshed. */
OSTREL_API void ZRRadioGroup_Delete(ZRRadioGroup *group, int control);
/* Stores marked in `*marked`; the panel is not consulted. */
OSTREL_API void ZRRadioGroup_GetMarkedOption(ZRRadioGroup *group, int *marked);
/* Marks the member at `position` and refreshes; a position outside the
 * members shows a popup and changes nothing. Returns marked. */
OSTREL_API int ZRRadioGroup_SetMarkedOption_index(ZRRadioGroup *group, int position);
/* Marks the first member equal to the control and refreshes; a control
 * that is no member changes nothing, silently. Returns marked. */
OSTREL_API int ZRRadioGroup_SetMarkedOption_control(ZRRadioGroup *group, int control);
/* Reads the attribute of the first member into `value`; an empty group
 * shows a popup and leaves `value` alone. Returns the int at `value`. */
OSTREL_API int ZRRadioGroup_GetAttribute(ZRRadioGroup *group, int attribute, void *value);
/* Sets the attribute on every member; a text passes as its address.
 * Returns `value`. */
OSTREL_API intptr_t ZRRadioGroup_SetAttribute(ZRRadioGroup *group, int attribute, intptr_t value);
/* Writes the marked member's label (at most 99 bytes, 100 with the
 * terminator) to `label`; an empty text when marked is no member. */
OSTREL_API void ZRRadio_GetSelectedLabel(ZRRadioGroup *group, char *label);

/* ==== Control values ================================================== */

/* A control id array of fixed capacity; ids may repeat. */
typedef struct {
    int capacity;   /* 0 when not allocated */
    int count;
    int *items;     /* owned, zero-filled */
} ZRControlArray;

/* Shows "text\nvalue" (the value as %g) or "text\nsecond" in a message
 * popup under `title`; the message is cut after 99 bytes, before a
 * character that would not fit whole. */
OSTREL_API void JPX_ValuePopup(const char *title, const char *text, float value);
OSTREL_API void JPX_StrValuePopup(const char *title, const char *text, const char *second);

/* Sets the control's text to the value written with `format` ("%lg" when
 * empty) in the C locale, at most 259 bytes. The format must take exactly
 * one double (one long, the 32-bit value, for the _long variant); a
 * refused format (%n, %s, two conversions ...), or a result over 259
 * bytes, leaves the control unchanged. */
OSTREL_API void ZR_SetStringVal(int panel, int control, double value, const char *format);
OSTREL_API void ZR_SetStringVal_long(int panel, int control, int32_t value, const char *format);
/* Reads the control's text and converts its leading number as atof does
 * in the C locale (0.0 when there is none, or when the control cannot be
 * read). Stores it through `out` when given; returns it. */
OSTREL_API double ZR_GetStringVal(int panel, int control, double *out);
/* Reads the control's text and scans it with `format` ("%ld" when empty;
 * one d i u o x X conversion, width allowed, no flags) into `*out`: a text
 * that does not scan, or a refused format, leaves `*out` alone; a control
 * that cannot be read stores 0. A signed value beyond 32 bits sticks at
 * the range's ends. Returns `*out`. */
OSTREL_API int32_t ZR_GetStringVal_long(int panel, int control, int32_t *out, const char *format);
/* Sets the control's text to the value scaled with a unit prefix
 * (ZR_Adj_val_unit) and written as "%lg %s"; the second form with
 * `digits` > 2 writes that many significant digits at most. A text over
 * 259 bytes leaves the control unchanged. */
OSTREL_API void ZR_SetStringVal_AdjValUnit(int panel, int control, double value, const char *unit,
                                           int bracket);
OSTREL_API void ZR_SetStringVal_AdjValUnit2(int panel, int control, double value, const char *unit,
                                            int digits, int bracket);

/* Replaces the text box's text with the file's (appends it, for the second
 * form), CR LF read as LF, in pieces of at most 511 bytes that never split
 * a double-byte character; the text box is hidden meanwhile and its
 * visibility restored. Returns 1, or 0 when the file cannot be opened
 * (the text box is then unchanged). */
OSTREL_API int ZR_Write_TextFile_to_TextBox(int panel, int textBox, const char *path);
OSTREL_API int ZR_Append_TextFile_to_TextBox(int panel, int textBox, const char *path);
/* Writes the text box's lines, whole, to the file, separated by line
 * feeds, with no line end after the last. The file is written beside the
 * target and renamed over it. Returns the number of lines, or 0 when it
 * cannot be written or a line cannot be given in code page 949 (any old
 * file of that name is then untouched). */
OSTREL_API int ZR_Write_TextBox_to_TextFile(int panel, int textBox, const char *path);

/* Switches the timer control on (ticks are delivered) or off. */
OSTREL_API void ZR_StartTimer(int panel, int timer);
OSTREL_API void ZR_StopTimer(int panel, int timer);

/* step 0 centres the progress panel on the parent and shows it, 1 sets the
 * progress control's value, 2 hides the panel; any other step does
 * nothing. Pending drawing is done in every case. */
OSTREL_API void ZR_SetProgressBar(int parent, int progressPanel, int progressControl, double value,
                                  int step);

/* Gives the array `capacity` zero-filled ids; count is 0. A capacity of 0
 * or less gives no ids (capacity 0). When memory is short: popup "Memory
 * Allocation Error" and the process ends (exit 0). */
OSTREL_API void ZR_Initialize_ControlArray(ZRControlArray *array, int capacity);
/* Releases the ids; does nothing for an array that has none. */
OSTREL_API void ZR_Free_ControlArray(ZRControlArray *array);
/* Appends the id while there is room; a full array is left alone. */
OSTREL_API void ZR_Add_ControlArray(ZRControlArray *array, int control);
/* The position of the first equal id among the held ones, or -1. */
OSTREL_API int ZR_FindIndex_ControlArray(ZRControlArray *array, int control);

/* Exchanges the double values of two cells of a table control; when
 * either cell cannot be read, both stay as they are. */
OSTREL_API void ZR_Swap_double_TableCell(int panel, int table, PlatformPoint a, PlatformPoint b);

/* Selects the first list item whose label equals `label` (case counts),
 * or item 0 when none does. Returns the index selected. */
OSTREL_API int ZR_SetIndexFromLabel(int panel, int list, const char *label);
/* Stores 0 in `*index`, then the index of the first item whose label
 * equals `label`; returns that index, or -1 when none does. The selection
 * does not change. */
OSTREL_API int ZR_GetIndexFromLabel(int panel, int list, const char *label, int *index);
/* Hides the copy, paste and clear items of the table's context menu. */
OSTREL_API void ZR_HideBuiltInCtrlMenuItem_Table(int panel, int table);

/* ==== Panels, monitors and the application ============================ */

typedef struct {
    int id;       /* the system's monitor number */
    int handle;   /* the system's handle of the monitor */
    int height;
    int width;
    int top;
    int left;
} ZRMonitorInfo;

typedef struct {
    int capacity;             /* the most monitors described */
    int count;                /* monitors described */
    int index;                /* where the last walk stopped; = count */
    ZRMonitorInfo *monitors;  /* capacity + 1 entries, owned */
    int top;                  /* the rectangle all monitors span, */
    int left;                 /* always holding (0, 0) */
    int bottom;
    int right;
} ZRMonitor;

/* Sets the table up for `capacity` monitors (below 0 counts as 0), bounds
 * and counts at 0. When memory is short: popup "Eorror" and the process
 * ends (exit code 0). */
OSTREL_API void ZRMonitor_Initialize(ZRMonitor *table, int capacity);
/* Releases the entries; a second call does nothing. */
OSTREL_API void ZRMonitor_Finish(ZRMonitor *table);
/* Describes the first `capacity` monitors and the rectangle they span; the
 * entry after the last one described holds the next monitor's id (0 when
 * there is none). A table not set up, or finished, is left alone. */
OSTREL_API void ZRMonitor_GetAllMonitorInfo(ZRMonitor *table);

/* Centres the panel on the parent, kept on the virtual screen; parent 0
 * centres it on the screen. Returns 0. */
OSTREL_API int ZR_MovePanelCenter(int parent, int panel);
/* Places the panel at the parent's left + leftOffset and top + topOffset;
 * a negative offset centres it on the parent in that direction. */
OSTREL_API void ZR_SetSubPanelPos(int parent, int panel, int leftOffset, int topOffset);
/* Prefixes the panel's title with the vendor label and " - ". The new
 * title keeps at most 255 bytes, cut before a double-byte character that
 * would not fit whole. */
OSTREL_API void CalibrationMainPanel(int panel);
/* Shows (show not 0) or hides the panel; the _delay form shows it, waits
 * `seconds` and hides it. */
OSTREL_API void ZR_ViewLogo(int panel, int show);
OSTREL_API void ZR_ViewLogo_delay(int panel, double seconds);
/* With show not 0 sets the control's value (a text passes as its
 * address) and shows the panel; with 0 hides it. The _delay form sets,
 * shows, waits `seconds` and hides. */
OSTREL_API void ZR_ViewMessage(int panel, int control, int show, intptr_t value);
OSTREL_API void ZR_ViewMessage_delay(int panel, int control, intptr_t value, double seconds);
/* Returns when no other instance of the program runs. Otherwise the other
 * instance is raised, popup "ChkAppInstance" / "Prevent duplicate
 * instance" is shown and the process ends with exit code 0; when the check
 * cannot be made, popup "ChkAppInstance" and exit code -1. */
OSTREL_API void ZR_Check_DualAppInstance(void);
/* With enable 1 registers `program` (a file in the running program's
 * folder) with `arguments` (split at blanks) to start at login under the
 * entry `name`; any other value removes that entry. A name with a separator
 * or "..", a control character in any text, or texts beyond their limits
 * (name 99, path and command 259 bytes) change nothing. */
OSTREL_API void ZR_SetReg_AutoRun(const char *name, const char *program, const char *arguments, int enable);
/* Frees the block when not null; the caller's pointer is left as it is. */
OSTREL_API void ZR_Free_and_NULL(void *block);
/* For each of the first `count` entries, frees the block its variable
 * points to (null is skipped) and sets that variable to null. */
OSTREL_API void ZR_IFC_Free_and_NULL(ZR_DATADE *table, int count);

/* ==== Graphs ========================================================== */

/* Plots the last `window` of `count` points (all of them when window is 0
 * or at least count) with the given look. Returns the plot's handle (< 0
 * on a plotting error); with nothing to plot (no points, or a negative
 * window) deletes every plot of the graph and returns 0. */
OSTREL_API int ZR_PlotXY_Window_double(int panel, int graph, const double *x, const double *y, int count,
                                       int window, int plotStyle, int pointStyle, int lineStyle,
                                       int pointFrequency, int color);
OSTREL_API int ZR_PlotXY_Window_float(int panel, int graph, const float *x, const float *y, int count,
                                      int window, int plotStyle, int pointStyle, int lineStyle,
                                      int pointFrequency, int color);
/* The red, green and blue parts of a 0xRRGGBB colour, 0 to 255 each. */
OSTREL_API int ZR_GetR(int color);
OSTREL_API int ZR_GetG(int color);
OSTREL_API int ZR_GetB(int color);
/* Read or set the graph's plot-area and grid colours. Return 1. */
OSTREL_API int ZR_GetGraphColor_PlotGrid(int panel, int graph, int *plotArea, int *grid);
OSTREL_API int ZR_SetGraphColor_PlotGrid(int panel, int graph, int plotArea, int grid);
/* Fixes the left Y axis to lower..upper, or lower..lower + 1 when upper is
 * not above lower (or either is not a number). */
OSTREL_API void ZR_Refresh_Graph_LeftYBound(int panel, int graph, double lower, double upper);

#endif
