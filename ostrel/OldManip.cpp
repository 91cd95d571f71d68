#include "ostrel/Ostrel.h"

#include <cstring>

void Extract_Filename_only(const char *path, char *dest)
{
    ZR_Extract_Filename_only(path, dest);
}

// The older trimming functions know the blank alone; tabs and line feeds
// are ordinary characters to them. They work in the text itself, so a
// text of any length is handled.

void JPX_All_Trim(char *text)
{
    char *out = text;
    for (const char *p = text; *p != '\0'; ++p) {
        if (*p != ' ')
            *out++ = *p;
    }
    *out = '\0';
}

void JPX_LTrim(char *text)
{
    const size_t blanks = std::strspn(text, " ");
    std::memmove(text, text + blanks, std::strlen(text + blanks) + 1);
}

void JPX_RTrim(char *text)
{
    size_t length = std::strlen(text);
    while (length > 0 && text[length - 1] == ' ')
        text[--length] = '\0';
}

void JPX_Trim(char *text)
{
    JPX_LTrim(text);
    JPX_RTrim(text);
}
