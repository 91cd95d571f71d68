// The INI table: program variables bound to the items of a settings file.
#include "ostrel/Ostrel.h"
#include "ostrel/FixedField.h"

#include "platform/Ini.h"
#include "platform/Platform.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// The items a load or save goes through: the caller's count, never past
// the array the list owns.
int itemsInUse(const ZR_INIDATA2_LIST *list)
{
    // A count of 12 on a capacity of 10 gives 10, and a negative count gives 0. The inner max
    // keeps the upper bound from dropping below the lower one, which std::clamp does not allow.
    return list->items ? std::clamp(list->count, 0, std::max(list->capacity, 0)) : 0;
}

void loadItem(IniObject ini, const ZR_INIDATA2 &item)
{
    // Entries never filled in have a null variable, since the array starts zeroed, so gaps in the
    // table are passed over.
    if (!item.variable)
        return;
    // The type decides what the variable pointer is cast to, so it must match the variable's real
    // type. Lookup results do not reach the caller.
    switch (item.type) {
    case 3:
        Ini_GetInt(ini, item.section, item.key, static_cast<int *>(item.variable));
        break;
    case 6:
        Ini_GetDouble(ini, item.section, item.key, static_cast<double *>(item.variable));
        break;
    case 7: {
        char *copy = nullptr;
        if (Ini_GetStringCopy(ini, item.section, item.key, &copy) == 1 && copy) {
            std::strcpy(static_cast<char *>(item.variable), copy);
            std::free(copy);
        }
        break;
    }
    case 9:
        Ini_GetBoolean(ini, item.section, item.key, static_cast<int *>(item.variable));
        break;
    default:
        break;
    }
}

// False when the object could not take the value (out of memory): a save
// that silently dropped a setting would lose it.
bool saveItem(IniObject ini, const ZR_INIDATA2 &item)
{
    // Nothing to store counts as success, as does an unknown type below; otherwise one unused
    // entry would make the whole save fail.
    if (!item.variable)
        return true;
    switch (item.type) {
    case 3:
        return Ini_PutInt(ini, item.section, item.key, *static_cast<const int *>(item.variable)) == 0;
    case 6:
        return Ini_PutDouble(ini, item.section, item.key, *static_cast<const double *>(item.variable)) == 0;
    case 7:
        return Ini_PutString(ini, item.section, item.key, static_cast<const char *>(item.variable)) == 0;
    case 9:
        return Ini_PutBoolean(ini, item.section, item.key, *static_cast<const int *>(item.variable)) == 0;
    default:
        return true;
    }
}

} // namespace

void ZR_INIDATA2_LIST_Initialize(ZR_INIDATA2_LIST *list, int capacity)
{
    // Set before the early return, so a capacity of zero or less still leaves an empty list that
    // the other functions accept.
    list->capacity = 0;
    list->count = 0;
    list->items = nullptr;
    if (capacity <= 0)
        return;
    list->items = static_cast<ZR_INIDATA2 *>(std::calloc(static_cast<size_t>(capacity), sizeof(ZR_INIDATA2)));
    if (!list->items) {
        MessagePopup("Eorror", "Memory not allocated!\nProgram will exit");
        std::exit(0);
    }
    list->capacity = capacity;
}

// Neither checks the index nor raises the list's count: the caller keeps the index inside the
// array and sets the count, or loads and saves will not reach the item.
void ZR_INIDATA2_Add(ZR_INIDATA2 *items, int index, void *variable, const char *section, const char *key, int type)
{
    ZR_INIDATA2 &item = items[index];
    item.variable = variable;
    ostrel::copyIntoField(item.section, section);
    ostrel::copyIntoField(item.key, key);
    item.type = type;
}

void ZR_INIDATA2_LIST_Finish(ZR_INIDATA2_LIST *list)
{
    // A second call finds a null array and does nothing.
    if (!list->items)
        return;
    list->capacity = 0;
    list->count = 0;
    std::free(list->items);
    list->items = nullptr;
}

// Returns 1 once the file was read, even if some items were not found in it.
int ZR_INIDATA2_LIST_Open(const char *path, ZR_INIDATA2_LIST *list)
{
    IniObject ini = Ini_New(1);
    list->ini = ini;
    if (!ini)
        return 0;
    int result = 0;
    if (Ini_ReadFromFile(ini, path) == 0) {
        const int n = itemsInUse(list);
        for (int i = 0; i < n; ++i)
            loadItem(ini, list->items[i]);
        result = 1;
    }
    Ini_Dispose(ini);
    // The handle is valid only during the call; clearing it leaves no pointer to the disposed
    // object.
    list->ini = nullptr;
    return result;
}

int ZR_INIDATA2_LIST_Save(const char *path, ZR_INIDATA2_LIST *list)
{
    IniObject ini = Ini_New(1);
    list->ini = ini;
    if (!ini)
        return 0;
    bool complete = true;
    const int n = itemsInUse(list);
    for (int i = 0; i < n && complete; ++i)
        complete = saveItem(ini, list->items[i]);
    // The file is written only when every item was stored, so a failed item leaves the existing
    // file alone.
    const int result = complete && Ini_WriteToFile(ini, path) == 0 ? 1 : 0;
    Ini_Dispose(ini);
    list->ini = nullptr;
    return result;
}
