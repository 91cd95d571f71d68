// A graph's context menu from the C interface: the program's entries, and
// the data file its save dialogs start from.
#include "Panel.h"
#include "Text.h"
#include "graph/GraphMenu.h"
#include "graph/GraphWidget.h"

#include "platform/AnsiFiles.h"
#include "platform/Platform.h"

#include <optional>
#include <string>

using platform::graphOf;

int NewGraphMenuItem(int panel, int control, const char *label, GraphMenuCallbackPtr fn, void *callbackData)
{
    int status;
    platform::GraphWidget *g = graphOf(panel, control, status);
    if (!g)
        return status;
    if (!label || !fn)
        return PLATFORM_ERR_ARGUMENT;
    // The entry holds the panel and control numbers by value, not the widget pointer, and passes
    // them to fn with the item number. callbackData is kept as a bare pointer, so what it points
    // to must outlive the entry.
    return platform::addProgramEntry(*g, platform::fromAnsi(label), [panel, control, fn, callbackData](int item) {
        fn(panel, control, item, callbackData);
    });
}

int SetGraphMenuItem(int panel, int control, int menuItem, const char *label, int state)
{
    using platform::MenuEntryState;
    int status;
    platform::GraphWidget *g = graphOf(panel, control, status);
    if (!g)
        return status;
    if (state != VAL_MENU_ITEM_HIDDEN && state != VAL_MENU_ITEM_SHOWN && state != VAL_MENU_ITEM_DIMMED)
        return PLATFORM_ERR_ARGUMENT;
    // The last arm takes whatever is neither hidden nor shown, so the check above must come first
    // or an unknown state would dim the entry.
    const MenuEntryState entryState = state == VAL_MENU_ITEM_HIDDEN  ? MenuEntryState::Hidden
                                      : state == VAL_MENU_ITEM_SHOWN ? MenuEntryState::Shown
                                                                     : MenuEntryState::Dimmed;
    const QString text = label ? platform::fromAnsi(label) : QString();
    // A null label goes on as a null pointer, distinct from "", which arrives as a pointer to
    // empty text.
    return platform::setProgramEntry(*g, menuItem, label ? &text : nullptr, entryState) ? PLATFORM_OK
                                                                                         : PLATFORM_ERR_INDEX;
}

int SetGraphDataFile(int panel, int control, const char *path)
{
    int status;
    platform::GraphWidget *g = graphOf(panel, control, status);
    if (!g)
        return status;
    // A null path becomes empty text and passes the check below; a path that fails conversion
    // returns PLATFORM_ERR_TEXT before the widget's data file is touched.
    const std::optional<std::string> utf8 = path ? platform::cp949ToUtf8(path) : std::string();
    if (!utf8)
        return PLATFORM_ERR_TEXT;
    g->setDataFile(QString::fromStdString(*utf8));
    return PLATFORM_OK;
}
