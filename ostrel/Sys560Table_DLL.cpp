// The numeral functions under their second family name; each passes its
// arguments and result through to its SL_ twin.
#include "ostrel/Ostrel.h"
#include "ostrel/Sys560Table_StaticLib.h"

// Exported entry points that add nothing of their own: no argument check, no conversion and no
// state, so pointers, counts and result codes reach the SL_ function exactly as the caller gave
// them, and its result comes back unaltered. Each signature has to match its twin's declaration in
// Sys560Table_StaticLib.h, so a changed parameter or contract must be changed on both sides
// together.
void ZRSys560_FlipShortArray(int16_t *array, int count)
{
    SL_ZRSys560_FlipShortArray(array, count);
}

int ZRSys560_FindIndex(int16_t code)
{
    return SL_ZRSys560_FindIndex(code);
}

void ZRSys560_GetSys560Char(int16_t digit, char *out)
{
    SL_ZRSys560_GetSys560Char(digit, out);
}

int ZRSys560_ui_to_Sys560Number(unsigned int value, int16_t *digits, int *count)
{
    return SL_ZRSys560_ui_to_Sys560Number(value, digits, count);
}

int ZRSys560_Sys560Number_to_ui(const int16_t *codes, int count, unsigned int *value)
{
    return SL_ZRSys560_Sys560Number_to_ui(codes, count, value);
}

int ZRSys560_Sys560Number_to_String(const int16_t *digits, int count, char *text)
{
    return SL_ZRSys560_Sys560Number_to_String(digits, count, text);
}

int ZRSys560_String_to_Sys560Number(const char *text, int16_t *codes, int *count)
{
    return SL_ZRSys560_String_to_Sys560Number(text, codes, count);
}

int ZRSys560_ui_to_String(unsigned int value, char *text)
{
    return SL_ZRSys560_ui_to_String(value, text);
}

int ZRSys560_String_to_ui(const char *text, unsigned int *value)
{
    return SL_ZRSys560_String_to_ui(text, value);
}
