// The base-560 numeral functions as the library's own code calls them;
// the exported ZRSys560_ functions pass through to these. Internal to the
// library: contracts as for the ZRSys560_ functions in Ostrel.h.
#ifndef OSTREL_SYS560TABLE_STATICLIB_H
#define OSTREL_SYS560TABLE_STATICLIB_H

#include <stdint.h>

extern "C" {
void SL_ZRSys560_FlipShortArray(int16_t *array, int count);
int SL_ZRSys560_FindIndex(int16_t code);
void SL_ZRSys560_GetSys560Char(int16_t digit, char *out);
int SL_ZRSys560_ui_to_Sys560Number(unsigned int value, int16_t *digits, int *count);
int SL_ZRSys560_Sys560Number_to_ui(const int16_t *codes, int count, unsigned int *value);
int SL_ZRSys560_Sys560Number_to_String(const int16_t *digits, int count, char *text);
int SL_ZRSys560_String_to_Sys560Number(const char *text, int16_t *codes, int *count);
int SL_ZRSys560_ui_to_String(unsigned int value, char *text);
int SL_ZRSys560_String_to_ui(const char *text, unsigned int *value);
}

#endif
