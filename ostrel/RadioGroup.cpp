// Radio groups: plain on/off controls of one panel that behave as one
// group, where only the marked member shows 1.
#include "ostrel/Ostrel.h"
#include "ostrel/WholeChars.h"

#include "platform/Platform.h"

#include <cstdlib>

namespace {

const char kInfoTitle[] = "정보";

// Linear search by control ID, giving the 0-based position or -1. Add relies on it to keep each
// control in the group at most once.
int positionOf(const ZRRadioGroup *group, int control)
{
    for (int i = 0; i < group->count; ++i)
        if (group->controls[i] == control)
            return i;
    return -1;
}

} // namespace

extern "C" {

void ZRRadioGroup_Initialize(ZRRadioGroup *group, int capacity, int panel)
{
    // Every field gets a value before the early return, so a group without an array still works as
    // an empty one: with count and capacity both 0, Add refuses and the loops do nothing.
    group->capacity = 0;
    group->count = 0;
    group->panel = panel;
    group->marked = 0;
    group->controls = nullptr;
    // A group that can hold nothing has no array; every add is refused.
    if (capacity <= 0)
        return;
    group->controls = static_cast<int *>(std::calloc(static_cast<size_t>(capacity), sizeof(int)));
    if (!group->controls) {
        MessagePopup("Eorror", "Memory not allocated!\nProgram will exit");
        std::exit(0);
    }
    group->capacity = capacity;
}

// The null check makes a second call harmless, and the zeroed capacity makes a later Add refuse
// instead of writing through the null array.
void ZRRadioGroup_Finish(ZRRadioGroup *group)
{
    if (!group->controls)
        return;
    std::free(group->controls);
    group->controls = nullptr;
    group->capacity = 0;
    group->count = 0;
}

// Writes every member, not just the marked one, so the previously marked control drops to 0 in the
// same pass.
void ZRRadioGroup_Refresh(ZRRadioGroup *group)
{
    for (int i = 0; i < group->count; ++i)
        SetCtrlAttribute(group->panel, group->controls[i], ATTR_CTRL_VAL, i == group->marked ? 1 : 0);
}

void ZRRadioGroup_Add(ZRRadioGroup *group, int control)
{
    // Tested before the duplicate check, so adding a present control to a full group reports the
    // full group.
    if (group->count >= group->capacity) {
        MessagePopup(kInfoTitle, "추가할 수 있는 최대 항목을 넘어섭니다.\n추가되지 않았습니다.");
        return;
    }
    if (positionOf(group, control) >= 0) {
        MessagePopup(kInfoTitle, "똑같은 radio control을 두번 추가할 수는 없습니다.");
        return;
    }
    group->controls[group->count++] = control;
}

void ZRRadioGroup_Delete(ZRRadioGroup *group, int control)
{
    const int at = positionOf(group, control);
    if (at < 0)
        return;
    // Closes the gap and keeps the order: deleting 7 from 5, 7, 9 leaves 5, 9 with count 2. The
    // capacity stays, so the freed place can be used again.
    for (int i = at; i + 1 < group->count; ++i)
        group->controls[i] = group->controls[i + 1];
    --group->count;
}

void ZRRadioGroup_GetMarkedOption(ZRRadioGroup *group, int *marked)
{
    *marked = group->marked;
}

int ZRRadioGroup_SetMarkedOption_index(ZRRadioGroup *group, int position)
{
    if (position >= 0 && position < group->count) {
        group->marked = position;
        ZRRadioGroup_Refresh(group);
    } else {
        MessagePopup(kInfoTitle, "Radio 설정값이 범위를 넘어섭니다.\n값이 반영되지 않았습니다.");
    }
    // A refused position leaves the mark as it was, so the caller gets the mark in force, not
    // necessarily the one asked for.
    return group->marked;
}

int ZRRadioGroup_SetMarkedOption_control(ZRRadioGroup *group, int control)
{
    // Unlike the index form, a control outside the group is ignored without a message.
    const int at = positionOf(group, control);
    if (at >= 0) {
        group->marked = at;
        ZRRadioGroup_Refresh(group);
    }
    return group->marked;
}

int ZRRadioGroup_GetAttribute(ZRRadioGroup *group, int attribute, void *value)
{
    if (group->count <= 0)
        MessagePopup(kInfoTitle, "해당 컨트롤이 하나도 없습니다.");
    else
        GetCtrlAttribute(group->panel, group->controls[0], attribute, value);
    // The first member answers for the whole group. With no members nothing is written, so this
    // returns what the caller had stored there.
    return *static_cast<const int *>(value);
}

intptr_t ZRRadioGroup_SetAttribute(ZRRadioGroup *group, int attribute, intptr_t value)
{
    for (int i = 0; i < group->count; ++i)
        SetCtrlAttribute(group->panel, group->controls[i], attribute, value);
    return value;
}

void ZRRadio_GetSelectedLabel(ZRRadioGroup *group, char *label)
{
    label[0] = '\0';
    // An empty group ends here too, since its mark of 0 is not below a count of 0.
    if (group->marked < 0 || group->marked >= group->count)
        return;
    // The control gives up to 255 bytes; the caller's buffer holds 100.
    char full[256] = "";
    if (GetCtrlAttribute(group->panel, group->controls[group->marked], ATTR_LABEL_TEXT, full) < 0)
        full[0] = '\0';
    ostrel::copyWholeChars(label, 100, full);
}

} // extern "C"
