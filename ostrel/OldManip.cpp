#include "ostrel/Ostrel.h"
#include "ostrel/KeyedText.h"
#include "ostrel/WholeChars.h"

#include "platform/Platform.h"

#include <cstdio>
#include <cstring>
#include <locale.h>
#include <string>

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

int Count_item_in_string(const char *text)
{
    // Only printable ASCII other than the blank (33 to 126) makes up these
    // older words; control bytes, 127 and bytes of double-byte characters
    // separate them.
    const auto printable = [](unsigned char c) { return c >= 33 && c <= 126; };
    const auto *p = reinterpret_cast<const unsigned char *>(text);
    int items = 0;
    bool inItem = false;
    for (; *p; ++p) {
        const bool now = printable(*p);
        if (now && !inItem)
            ++items;
        inItem = now;
    }
    return items;
}

namespace {

template <typename T>
void widenAndCompare(const void *data, int n, double *max, double *min)
{
    const T *values = static_cast<const T *>(data);
    for (int i = 0; i < n; ++i) {
        const double v = static_cast<double>(values[i]);
        if (v > *max)
            *max = v;
        if (v < *min)
            *min = v;
    }
}

} // namespace

void Find_Max_Min_value(const void *data, int type, int n, double *max, double *min)
{
    switch (type) {
    case 1:
        widenAndCompare<int8_t>(data, n, max, min);
        break;
    case 2:
    case 3:
        widenAndCompare<int32_t>(data, n, max, min);
        break;
    case 4:
        widenAndCompare<float>(data, n, max, min);
        break;
    case 5:
        widenAndCompare<double>(data, n, max, min);
        break;
    default:
        break; // an unknown type is no array to read
    }
}

// ---- Keyed text lookup ------------------------------------------------------

// The older lookups start from an empty destination, so a missing key
// reads as an empty value rather than as whatever the caller had there.

char *GetStringItem(FILE *stream, const char *key, char *dest)
{
    dest[0] = '\0';
    const long entry = std::ftell(stream);
    std::fseek(stream, 0, SEEK_SET);
    ostrel::keyed::readKeyedPiece(stream, key, dest);
    std::fseek(stream, entry, SEEK_SET);
    return dest;
}

char *GetStringItem_mode(FILE *stream, const char *key, char *dest, int mode)
{
    dest[0] = '\0';
    const long entry = std::ftell(stream);
    if (mode == 0)
        std::fseek(stream, 0, SEEK_SET);
    // A match leaves the stream behind its line piece, so that the next
    // call from the current position finds the next line with this key.
    if (!ostrel::keyed::readKeyedPiece(stream, key, dest))
        std::fseek(stream, entry, SEEK_SET);
    return dest;
}

int Move_File_Pointer_next_string(FILE *stream, const char *marker, int fromCurrent)
{
    const long entry = std::ftell(stream);
    if (fromCurrent == 0)
        std::fseek(stream, 0, SEEK_SET);
    if (ostrel::keyed::skipPastMarker(stream, ostrel::keyed::textOf(marker)))
        return 1;
    std::fseek(stream, entry, SEEK_SET);
    return 0;
}

// ---- Value popups -------------------------------------------------------------

namespace {

// Shows "text\nvalue" under `title`, the message cut after 99 bytes, never
// in the middle of a character.
void valuePopup(const char *title, const char *text, const std::string &value)
{
    std::string message = std::string(text) + '\n' + value;
    message.resize(ostrel::wholeCharsWithin(message.c_str(), 99));
    MessagePopup(title, message.c_str());
}

} // namespace

void JPX_ValuePopup(const char *title, const char *text, float value)
{
    char number[64];
    ostrel::keyed::inCLocale([&] { return std::snprintf(number, sizeof number, "%g", static_cast<double>(value)); });
    valuePopup(title, text, number);
}

void JPX_StrValuePopup(const char *title, const char *text, const char *second)
{
    valuePopup(title, text, second);
}
