// What a test needs to drive the layer without a person: the widgets
// behind panels and controls, and an answerer for popups and file dialogs.
#pragma once

#include "PlatformExport.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QWidget;

namespace platform::testing {

// One popup as the program asked for it; texts are the caller's code page
// 949 bytes.
struct PopupRecord {
    enum Kind { Message, FileSelect, PictureSize } kind = Message;
    std::string title;
    std::string text;         // message text; the proposed size ("640 x 480")
                              // for a picture size; empty for a file dialog
    std::string directory;    // file dialog: default directory
    std::string defaultName;  // file dialog: default file name
    std::string typeList;     // file dialog: type list such as "*.list"
};

// While installed, popups are not shown: each one is recorded, and a file
// dialog is answered by `choose` (a code page 949 path, or nullopt for
// Cancel; no `choose` means Cancel). A picture size question is answered
// by `chooseSize` (width and height, kept within the dialog's limits as
// its spin boxes would; nullopt for Cancel; no `chooseSize` accepts the
// proposed size).
struct PopupAnswerer {
    std::vector<PopupRecord> popups;
    std::function<std::optional<std::string>(const PopupRecord &)> choose;
    std::function<std::optional<std::pair<int, int>>(const PopupRecord &)> chooseSize;
};

PLATFORM_API void setPopupAnswerer(PopupAnswerer *answerer);

// Offscreen, a popup with no answerer is written to standard error and
// returns at once, so no run waits for a person. A test that answers the
// real modal window itself (a timer and activeModalWidget()) turns this on.
PLATFORM_API void showModalPopupsOffscreen(bool on);

// Whether files replaced by name are written unnamed until complete where
// the file system allows it (on by default); off, they are written under
// their temporary names from the start, as on a file system without
// unnamed files.
PLATFORM_API void useUnnamedTempFiles(bool on);

// A plot as a graph control holds it.
struct PlotRecord {
    std::vector<double> x, y;
    int color = 0; // 0xRRGGBB
    int plotStyle = 0, pointStyle = 0, lineStyle = 0, pointFrequency = 0;
    std::string name; // code page 949; empty when unnamed
};
PLATFORM_API std::vector<PlotRecord> graphPlots(int panel, int control);

// The built-in context-menu items a table still shows (VAL_MENU_ITEM_...),
// in menu order; empty for a control without such a menu.
PLATFORM_API std::vector<int> visibleMenuItems(int panel, int control);

// A point on a widget, in the widget's own pixels.
struct WidgetPoint {
    QWidget *widget = nullptr;
    int x = 0, y = 0;
};
// Where a person clicks to tick item `index` of a check list; a null
// widget when there is no such item.
PLATFORM_API WidgetPoint listItemCheckBox(int panel, int control, int index);

// The window of a panel and the widget of a control; null when absent.
PLATFORM_API QWidget *panelWidget(int panel);
PLATFORM_API QWidget *controlWidget(int panel, int control);

// ---- System services ------------------------------------------------------

// One monitor's rectangle on the desktop.
struct MonitorRect {
    int left = 0, top = 0, width = 0, height = 0;
};

// From now on the monitors are `layout`, in this order (the first is the
// primary); the virtual screen is the rectangle they span unless set on
// its own. Each setting stays until restoreSystemMetrics().
PLATFORM_API void setMonitorLayout(const std::vector<MonitorRect> &layout);
PLATFORM_API void setVirtualScreenSize(int width, int height);
PLATFORM_API void setWindowFrameMetrics(int frame, int caption);
// Back to the system's own monitors, virtual screen and metrics.
PLATFORM_API void restoreSystemMetrics();

// Called after another instance of the program asked this one to raise its
// panels (and they were raised); an empty function stops observing.
PLATFORM_API void setRaiseObserver(std::function<void()> observer);

// Gives up this process's single-instance lock and socket, as its end
// would, so that the next check is made afresh.
PLATFORM_API void endInstance();

} // namespace platform::testing
