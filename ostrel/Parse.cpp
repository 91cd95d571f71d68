#include "ostrel/Ostrel.h"

#include "platform/Platform.h"

#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

// White space for words is exactly tab, line feed, vertical tab, form feed,
// carriage return and blank; every other byte, lead and trail bytes of
// double-byte characters included, belongs to a word.
bool isWordSpace(unsigned char c)
{
    return c == ' ' || (c >= 9 && c <= 13);
}

// A word's position: index of its first byte and index just past its last.
struct Span {
    size_t start = 0;
    size_t end = 0;
};

// Calls visit(span) for each word of `text` in order; stops early when
// visit returns false.
template <typename Visit>
void forEachWord(const char *text, Visit visit)
{
    const auto *p = reinterpret_cast<const unsigned char *>(text);
    size_t i = 0;
    while (p[i]) {
        while (p[i] && isWordSpace(p[i]))
            ++i;
        if (!p[i])
            break;
        Span w;
        w.start = i;
        while (p[i] && !isWordSpace(p[i]))
            ++i;
        w.end = i;
        if (!visit(w))
            return;
    }
}

// Word n of `text`, or false when there is none (n negative included).
bool findWord(const char *text, int n, Span *found)
{
    if (n < 0)
        return false;
    int number = 0;
    bool hit = false;
    forEachWord(text, [&](const Span &w) {
        if (number++ < n)
            return true;
        *found = w;
        hit = true;
        return false;
    });
    return hit;
}

// Slots that membership tests look at: the first `count`, never more than
// the list holds.
int slotsInUse(const ZRParse_StringList *list)
{
    if (!list->slots || list->count <= 0)
        return 0;
    return list->count < list->capacity ? list->count : list->capacity;
}

// Membership of a word given as bytes, compared whole with each slot in
// use; a word has no length limit here.
bool inList(const ZRParse_StringList *list, std::string_view word)
{
    const int used = slotsInUse(list);
    for (int k = 0; k < used; ++k) {
        if (list->slots[k] && word == std::string_view(list->slots[k]))
            return true;
    }
    return false;
}

// Copies bytes [from, to) of `text` to the front of `dest` and terminates
// it; `dest` may be the text's own buffer.
void copyRange(const char *text, char *dest, size_t from, size_t to)
{
    std::memmove(dest, text + from, to - from);
    dest[to - from] = '\0';
}

// Blanks the words of `text` whose membership equals `blankMembers`,
// in a copy in `dest`. Returns 1 when any word was blanked.
int blankWords(const ZRParse_StringList *list, const char *text, char *dest, bool blankMembers)
{
    const size_t length = std::strlen(text);
    std::memmove(dest, text, length + 1);
    int result = 0;
    forEachWord(dest, [&](const Span &w) {
        const std::string_view word(dest + w.start, w.end - w.start);
        if (inList(list, word) != blankMembers)
            return true;
        // The fill sees only this word (the byte after it is ended for the
        // call and put back), so blanking a long text stays one pass.
        const char after = dest[w.end];
        dest[w.end] = '\0';
        ZRStr_FillChar_for_IndexRange(dest + w.start, dest + w.start, ' ', 0,
                                      static_cast<int>(w.end - w.start));
        dest[w.end] = after;
        result = 1;
        return true;
    });
    return result;
}

struct Declaration {
    const char *text;
    const char *token;
};

constexpr Declaration kDeclarations[] = {
    {"char", "ZRDT_CHAR"},
    {"unsigned char", "ZRDT_UCHAR"},
    {"short", "ZRDT_SHORT"},
    {"short int", "ZRDT_SHORT"},
    {"int", "ZRDT_INT"},
    {"long", "ZRDT_LONG"},
    {"long int", "ZRDT_LONG"},
    {"unsigned short", "ZRDT_USHORT"},
    {"unsigned short int", "ZRDT_USHORT"},
    {"unsigned int", "ZRDT_UINT"},
    {"unsigned", "ZRDT_UINT"},
    {"unsigned long", "ZRDT_ULONG"},
    {"unsigned long int", "ZRDT_ULONG"},
    {"float", "ZRDT_FLOAT"},
    {"double", "ZRDT_DOUBLE"},
};

} // namespace

void ZRParse_Initialize(ZRParse_StringList *list, int capacity, int slotSize)
{
    list->count = 0;
    list->capacity = 0;
    list->slot_size = 0;
    list->slots = nullptr;
    if (capacity < 0)
        capacity = 0;
    // A slot always holds at least its terminator, so every slot is a text.
    if (slotSize < 1)
        slotSize = 1;

    auto **slots = static_cast<char **>(std::calloc(static_cast<size_t>(capacity) + 1, sizeof(char *)));
    if (!slots) {
        MessagePopup("Eorror", "Memory not allocated!\nProgram will exit");
        std::exit(0);
    }
    for (int k = 0; k < capacity; ++k) {
        slots[k] = static_cast<char *>(std::calloc(static_cast<size_t>(slotSize), 1));
        if (!slots[k]) {
            // No half-built list: give back what was had and leave the
            // list as empty as one that was finished.
            for (int j = 0; j < k; ++j)
                std::free(slots[j]);
            std::free(slots);
            return;
        }
    }
    list->slots = slots;
    list->capacity = capacity;
    list->slot_size = slotSize;
}

void ZRParse_Finish(ZRParse_StringList *list)
{
    if (!list->slots)
        return;
    for (int k = 0; k < list->capacity; ++k)
        std::free(list->slots[k]);
    std::free(list->slots);
    list->slots = nullptr;
    list->capacity = 0;
    list->count = 0;
    list->slot_size = 0;
}

void ZRParse_Add(ZRParse_StringList *list, int index, const char *word)
{
    if (!list->slots || index < 0 || index >= list->capacity || list->slot_size < 1)
        return;
    char *slot = list->slots[index];
    std::strncpy(slot, word, static_cast<size_t>(list->slot_size));
    slot[list->slot_size - 1] = '\0';
}

int ZRParse_HasString_in_StringList(const ZRParse_StringList *list, const char *word)
{
    return inList(list, word) ? 1 : 0;
}

int ZRParse_Count_StringItem(const char *text)
{
    int words = 0;
    forEachWord(text, [&](const Span &) {
        ++words;
        return true;
    });
    return words;
}

int ZRParse_GetIndex_nth_Item(const char *text, int n, int *start, int *end)
{
    *start = 0;
    *end = 0;
    Span w;
    if (!findWord(text, n, &w))
        return 0;
    *start = static_cast<int>(w.start);
    *end = static_cast<int>(w.end);
    return 1;
}

int ZRParse_GetString_nth_Item(const char *text, char *dest, int n)
{
    Span w;
    if (!findWord(text, n, &w)) {
        dest[0] = '\0';
        return 0;
    }
    copyRange(text, dest, w.start, w.end);
    return 1;
}

int ZRParse_GetString_nth_to_mth_Item(const char *text, char *dest, int n, int m)
{
    Span first;
    if (!findWord(text, n, &first)) {
        dest[0] = '\0';
        return 0;
    }
    size_t runEnd = first.end;
    if (m > n) {
        Span last;
        runEnd = findWord(text, m, &last) ? last.end : std::strlen(text);
    }
    copyRange(text, dest, first.start, runEnd);
    return 1;
}

int ZRParse_SetSpace_for_NotExistWord_in_StringList(const ZRParse_StringList *list,
                                                    const char *text, char *dest)
{
    return blankWords(list, text, dest, false);
}

int ZRParse_SetSpace_for_ExistWord_in_StringList(const ZRParse_StringList *list,
                                                 const char *text, char *dest)
{
    return blankWords(list, text, dest, true);
}

void ZRParse_GetZRDTString_from_DeclarationString(const char *declaration, char *dest)
{
    for (const auto &d : kDeclarations) {
        if (std::strcmp(declaration, d.text) == 0) {
            std::strcpy(dest, d.token);
            return;
        }
    }
    dest[0] = '\0';
}
