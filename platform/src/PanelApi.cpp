// The C interface to panels and controls: handle look-up, then the
// panel or the control's kind does the work.
#include "Engine.h"
#include "Panel.h"
#include "Text.h"
#include "graph/GraphWidget.h"

#include "platform/AnsiFiles.h"
#include "platform/Platform.h"
#include "platform/Following.h"
#include "platform/PlatformTesting.h"

#include <QApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QListWidget>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTimer>
#include <QScreen>
#include <algorithm>
#include <dlfcn.h>
#include <unistd.h>
#include <map>
#include <vector>

namespace platform {
namespace {

// Never destroyed: a program may end with exit() from inside a callback,
// and windows must not be torn down under the event that is running, nor
// after Qt's own statics are gone. Panels a program did not discard end
// with the process.
auto &g_panels = *new std::map<int, std::unique_ptr<Panel>>;
// Handles count up and are not reused, so the handle of a discarded panel finds nothing instead of
// a newer panel.
int g_nextHandle = 1;

// Callbacks are found by name in the running program (and the libraries
// it loaded).
void *resolve(const std::string &name)
{
    // dlsym sees exported symbols under their linker names, so a callback must not be static, must
    // have C linkage to be found by its plain name, and the program must export its symbols
    // dynamically.
    return name.empty() ? nullptr : dlsym(RTLD_DEFAULT, name.c_str());
}

// A relative resource name is looked up beside the running program, then,
// for an installed program, in the data folder of that program's name
// (bin/NAME finds share/NAME/).
std::optional<std::string> resourcePath(const char *file)
{
    // The program passes names in code page 949, while the file system calls below take UTF-8. An
    // empty name or one that does not convert gives no path, which LoadPanel reports as a missing
    // file.
    auto utf8 = cp949ToUtf8(file);
    if (!utf8 || utf8->empty())
        return std::nullopt;
    // An absolute path is returned without a look at the disk; reading it later tells whether it
    // exists.
    if ((*utf8)[0] == '/')
        return utf8;
    const std::string dir = programDir();
    const std::string beside = dir + '/' + *utf8;
    if (access(beside.c_str(), F_OK) == 0)
        return beside;
    const std::string self = selfExecutable();
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole string is the name.
    const std::string name = self.substr(self.rfind('/') + 1);
    if (name.empty())
        return beside;
    const std::string installed = dir + "/" PLATFORM_DATA_FROM_BIN "/" + name + '/' + *utf8;
    // If neither place has the file, the path beside the program is returned, and the read that
    // follows fails on that one.
    return access(installed.c_str(), F_OK) == 0 ? installed : beside;
}

Control *findControl(int panel, int control, int &status)
{
    // The panel is looked up before the control, so an unknown panel is reported as such whatever
    // the control id. `status` is set on each way out, and callers may leave it uninitialised.
    Panel *p = findPanel(panel);
    if (!p) {
        status = PLATFORM_ERR_NO_PANEL;
        return nullptr;
    }
    Control *c = p->control(control);
    status = c ? PLATFORM_OK : PLATFORM_ERR_NO_CONTROL;
    return c;
}

} // namespace

Panel *findPanel(int handle)
{
    auto it = g_panels.find(handle);
    return it == g_panels.end() ? nullptr : it->second.get();
}

GraphWidget *graphOf(int panel, int control, int &status)
{
    Control *c = findControl(panel, control, status);
    GraphWidget *g = c ? c->graph() : nullptr;
    // Set only when the control exists but has no graph; otherwise the look-up's own status must
    // stand.
    if (c && !g)
        status = PLATFORM_ERR_ATTRIBUTE;
    return g;
}

namespace testing {

QWidget *panelWidget(int panel)
{
    Panel *p = findPanel(panel);
    return p ? p->window() : nullptr;
}

QWidget *controlWidget(int panel, int control)
{
    // The reason for a failure is dropped here; a null widget is all the caller learns.
    int status;
    Control *c = findControl(panel, control, status);
    return c ? c->widget() : nullptr;
}

std::vector<PlotRecord> graphPlots(int panel, int control)
{
    // The points are copied out as vectors, so a record stays as it was when the plot later
    // changes or is deleted. A missing panel, control or graph gives an empty list, the same as a
    // graph without plots.
    std::vector<PlotRecord> out;
    int status;
    Control *c = findControl(panel, control, status);
    if (!c || !c->graph())
        return out;
    for (const GraphWidget::PlotView &v : c->graph()->plots()) {
        PlotRecord r;
        r.x = v.x->toVector();
        r.y = v.y->toVector();
        // Removes the alpha byte, so opaque red, 0xFFFF0000, is reported as 0xFF0000, the form in
        // which lookOf() takes colours.
        r.color = static_cast<int>(v.look.color.rgb() & 0xFFFFFFu);
        r.plotStyle = v.look.plotStyle;
        r.pointStyle = v.look.pointStyle;
        r.lineStyle = v.look.lineStyle;
        r.pointFrequency = v.look.pointFrequency;
        r.name = toAnsi(v.look.name).value_or(std::string());
        out.push_back(std::move(r));
    }
    return out;
}

WidgetPoint listItemCheckBox(int panel, int control, int index)
{
    // The cast also accepts null, so an unknown panel or control and a control that is no list all
    // end in the empty result below.
    auto *list = qobject_cast<QListWidget *>(controlWidget(panel, control));
    if (!list || index < 0 || index >= list->count())
        return {};
    // The style decides where a check box is drawn, so it is asked with an option filled in much
    // as the list's painting would. The result is in the viewport's coordinates, as
    // visualItemRect() gives them.
    QStyleOptionViewItem option;
    option.initFrom(list);
    option.rect = list->visualItemRect(list->item(index));
    // Without this feature flag the style lays out no check box and there would be no rectangle to
    // take the centre of.
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    const QRect box = list->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, list);
    return {list->viewport(), box.center().x(), box.center().y()};
}

std::vector<int> visibleMenuItems(int panel, int control)
{
    int status;
    Control *c = findControl(panel, control, status);
    return c ? c->visibleMenuItems() : std::vector<int>();
}

} // namespace testing
} // namespace platform

using namespace platform;

// Runs `body` on the control, or gives the look-up's failure.
template <class Body>
static int withControl(int panel, int control, Body &&body)
{
    // The body gets a control that exists, and its return value becomes the result of the API
    // call. Functions that test their pointers before calling this report PLATFORM_ERR_ARGUMENT
    // even when the panel is unknown too.
    int status;
    Control *c = findControl(panel, control, status);
    return c ? body(c) : status;
}

// Runs `body` on the graph of a plot attribute the layer knows, with a
// value given; or gives why not.
template <class Body>
static int withPlotAttribute(int panel, int control, int attribute, bool hasValue, Body &&body)
{
    return withControl(panel, control, [&](Control *c) -> int {
        GraphWidget *g = c->graph();
        // Failures are reported in a fixed order: the look-up first, then a control without a
        // graph or an unknown attribute, then a missing value. The body can rely on all three
        // being settled.
        if (!g || attribute != ATTR_PLOT_NAME)
            return PLATFORM_ERR_ATTRIBUTE;
        return hasValue ? body(g) : PLATFORM_ERR_ARGUMENT;
    });
}

// A plot's look from the values the C interface takes.
static PlotLook lookOf(int plotStyle, int pointStyle, int lineStyle, int pointFrequency, int color)
{
    PlotLook look;
    look.plotStyle = plotStyle;
    look.pointStyle = pointStyle;
    look.lineStyle = lineStyle;
    look.pointFrequency = pointFrequency;
    // The top byte of the number is dropped and fromRgb() makes the colour opaque, so 0x00FF0000
    // and 0xFFFF0000 both give solid red. The styles above are passed on as given.
    look.color = QColor::fromRgb(static_cast<QRgb>(color) & 0xFFFFFFu);
    return look;
}

// Runs `body` on the graph of a control, given n points at x and y; or
// gives why not.
template <class Body>
static int withPlotPoints(int panel, int control, const void *x, const void *y, int n, Body &&body)
{
    return withControl(panel, control, [&](Control *c) -> int {
        GraphWidget *g = c->graph();
        if (!g)
            return PLATFORM_ERR_ATTRIBUTE;
        // An empty plot is allowed: with n = 0 both pointers may be null. From here on n is not
        // negative, which the casts to size_t in the callers depend on, since -1 would become a
        // huge count.
        if (n < 0 || (n > 0 && (!x || !y)))
            return PLATFORM_ERR_ARGUMENT;
        return body(*g);
    });
}

// Changes a plot's points through `change`, for a plot of the kind it
// asks for (one that reads in place or one that keeps a copy).
template <class Change>
static int changePlot(int panel, int control, int plot, bool inPlace, int keep, const double *x, const double *y,
                      int n, Change change)
{
    return withPlotPoints(panel, control, x, y, n, [&](GraphWidget &g) -> int {
        if (keep < 0)
            return PLATFORM_ERR_ARGUMENT;
        // The plot must be known before it is asked how it holds its points, so an unknown plot
        // gives an index error and one of the wrong kind an argument error.
        if (!g.hasPlot(plot))
            return PLATFORM_ERR_INDEX;
        if (g.plotReadsInPlace(plot) != inPlace)
            return PLATFORM_ERR_ARGUMENT;
        change(g);
        return PLATFORM_OK;
    });
}

namespace platform {
namespace {

// Where the window is, or, maximised or minimised, where it returns to:
// its frame's corner and its inner size, as move() and resize() take them.
QRect restoredPlace(const QWidget *w)
{
    // In the normal state pos() is already the frame's corner and size() the inner size, which is
    // the mix move() and resize() expect.
    if (!(w->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)))
        return QRect(w->pos(), w->size());
    // Qt may have no normal geometry to offer; then the present rectangle is the best answer.
    const QRect normal = w->normalGeometry().isValid() ? w->normalGeometry() : w->geometry();
    // Qt keeps the inner rectangle; the frame is where it was around it.
    const QPoint frame = w->geometry().topLeft() - w->frameGeometry().topLeft();
    // With the inner area at (108, 130) inside a frame at (100, 100), the offset is (8, 30); a
    // normal inner corner of (58, 80) then gives (50, 50). Leaving the offset out would shift the
    // window by it each time a program saved and restored its place.
    return QRect(normal.topLeft() - frame, normal.size());
}

} // namespace
} // namespace platform

extern "C" {

int LoadPanel(int parent, const char *file, int resourceId)
{
    (void)parent; // every panel here is a top-level window
    // The result is either the new handle or an error status, both through the same int, so the
    // caller must tell them apart before using it as a handle.
    auto path = resourcePath(file);
    if (!path)
        return PLATFORM_ERR_NO_FILE;
    PanelDesc desc;
    int status;
    if (!readPanelDesc(*path, resourceId, desc, status))
        return status;

    // Bind every callback before anything is built: a name that does not
    // resolve fails the whole load.
    PanelCallbackPtr panelCallback = nullptr;
    // No name means no callback, which is allowed; a name that is not found is an error.
    if (!desc.callbackName.empty()) {
        panelCallback = reinterpret_cast<PanelCallbackPtr>(resolve(desc.callbackName));
        if (!panelCallback)
            return PLATFORM_ERR_CALLBACK;
    }
    for (ControlDesc &c : desc.controls) {
        if (c.callbackName.empty())
            continue;
        c.callback = reinterpret_cast<CtrlCallbackPtr>(resolve(c.callbackName));
        if (!c.callback)
            return PLATFORM_ERR_CALLBACK;
    }

    // Qt ends the process if a widget is made without an application object, so this comes before
    // Panel::create().
    if (!application())
        return PLATFORM_ERR_ARGUMENT;
    // The number is taken before the build because the panel keeps it for its callback. A build
    // that fails uses it up, leaving a gap in the handles.
    const int handle = g_nextHandle++;
    auto panel = Panel::create(handle, desc, panelCallback, status);
    if (!panel)
        return status;
    // The panel enters the table once it is complete; until then findPanel() does not know the
    // handle.
    g_panels[handle] = std::move(panel);
    return handle;
}

namespace {

// What the window system adds around a window, as far as it can be known
// before the window is shown: what it adds now, else the style's frame
// and title bar.
QMargins frameOf(const QWidget *w)
{
    const QRect frame = w->frameGeometry(), inner = w->geometry();
    // Equal rectangles on a visible window mean that the window manager has added no frame yet, or
    // adds none, so the estimate below is used.
    if (w->isVisible() && frame != inner)
        return {inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                frame.bottom() - inner.bottom()};
    const QStyle *style = w->style();
    // The fixed numbers serve only when the widget has no style to ask.
    const int edge = style ? style->pixelMetric(QStyle::PM_DefaultFrameWidth) : 2;
    const int title = style ? style->pixelMetric(QStyle::PM_TitleBarHeight) : 24;
    return {edge, title, edge, edge};
}

// A window opens within its screen's free area, frame included: on a
// small or scaled screen (whose area is smaller in the units windows are
// laid out in) its minimum gives way first, so that the graph, which
// stretches, gets smaller and the controls keep their size; then its size
// and its place.
void fitOnScreen(QWidget *w)
{
    // Such a window gets its size from the window manager, and resizing it here would work against
    // that.
    if (w->isMaximized() || w->isFullScreen())
        return;
    // The window's centre picks the screen, so a window lying across two belongs to the one
    // holding its middle. A centre outside all screens falls back to the primary one.
    QScreen *screen = QGuiApplication::screenAt(w->frameGeometry().center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QMargins frame = frameOf(w);
    // The largest inner size that leaves room for the frame: an area of 1366 by 768 with margins
    // of 4 left, right and below and 28 above leaves 1358 by 736.
    const int most = std::max(1, area.width() - frame.left() - frame.right());
    const int tallest = std::max(1, area.height() - frame.top() - frame.bottom());
    // The minimum has to shrink before the resize, because resize() does not go below it.
    w->setMinimumSize(std::min(w->minimumWidth(), most), std::min(w->minimumHeight(), tallest));
    w->resize(std::min(w->width(), most), std::min(w->height(), tallest));
    const int outerW = w->width() + frame.left() + frame.right();
    const int outerH = w->height() + frame.top() + frame.bottom();
    const QPoint at = w->frameGeometry().topLeft();
    // QRect::right() is left + width - 1, hence the + 1: in an area 1366 wide from 0, a window 366
    // wide overall may start at 1000 at most. For a window wider than the area the inner max makes
    // both limits equal, as std::clamp is undefined when the upper one is lower, and the left edge
    // stays in view.
    const int x = std::clamp(at.x(), area.left(), std::max(area.left(), area.right() + 1 - outerW));
    const int y = std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() + 1 - outerH));
    if (QPoint(x, y) != at)
        w->move(x, y);
}

} // namespace

int DisplayPanel(int panel)
{
    Panel *p = findPanel(panel);
    if (!p)
        return PLATFORM_ERR_NO_PANEL;
    QWidget *w = p->window();
    // A first fit before showing, with an estimated frame, lets the window open at a size that
    // fits instead of visibly jumping.
    fitOnScreen(w);
    w->show();
    // Shown, its frame is known (or comes soon, as the window manager adds it).
    fitOnScreen(w);
    // The window is the timer's context object, so if the panel is discarded within the 200 ms the
    // call is dropped and does not touch a deleted widget.
    QTimer::singleShot(200, w, [w] { fitOnScreen(w); });
    // Also brings forward a panel that was already visible but lay behind others.
    w->raise();
    w->activateWindow();
    // A window shown is what a request to end the program closes.
    if (QApplication *app = application())
        takeTerminationRequests(*app);
    return PLATFORM_OK;
}

int HidePanel(int panel)
{
    Panel *p = findPanel(panel);
    if (!p)
        return PLATFORM_ERR_NO_PANEL;
    // The panel stays in the table with its controls and their values, and DisplayPanel can show
    // it again.
    p->window()->hide();
    return PLATFORM_OK;
}

int DiscardPanel(int panel)
{
    auto it = g_panels.find(panel);
    if (it == g_panels.end())
        return PLATFORM_ERR_NO_PANEL;
    // Erasing the entry destroys the panel, its controls and its window. Pointers to them end
    // here, and a second discard of the same handle gives PLATFORM_ERR_NO_PANEL.
    g_panels.erase(it);
    return PLATFORM_OK;
}

int SetPanelAttribute(int panel, int attribute, intptr_t value)
{
    Panel *p = findPanel(panel);
    if (!p)
        return PLATFORM_ERR_NO_PANEL;
    QWidget *w = p->window();
    // `value` holds a number or, for the title, a pointer to a string in the program's code page,
    // so the attribute must be known before it is read.
    switch (attribute) {
    case ATTR_TITLE:
        if (!value)
            return PLATFORM_ERR_ARGUMENT;
        w->setWindowTitle(fromAnsi(reinterpret_cast<const char *>(value)));
        return PLATFORM_OK;
    case ATTR_VISIBLE: w->setVisible(value != 0); return PLATFORM_OK;
    // Position and size are set one axis at a time, the other passed back as it is. Left and top
    // place the frame's corner, while width and height are those of the inner area.
    case ATTR_LEFT: w->move(boundedPosition(value), w->y()); return PLATFORM_OK;
    case ATTR_TOP: w->move(w->x(), boundedPosition(value)); return PLATFORM_OK;
    case ATTR_WIDTH: w->resize(boundedSize(value), w->height()); return PLATFORM_OK;
    case ATTR_HEIGHT: w->resize(w->width(), boundedSize(value)); return PLATFORM_OK;
    case ATTR_WINDOW_ZOOM: {
        // Both flags are cleared first, so going from maximised to minimised does not leave the
        // two set, and VAL_NO_ZOOM needs nothing more. Other state flags are kept. An unknown
        // value returns before the window is touched.
        Qt::WindowStates state = w->windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized);
        if (value == VAL_MAXIMIZE)
            state |= Qt::WindowMaximized;
        else if (value == VAL_MINIMIZE)
            state |= Qt::WindowMinimized;
        else if (value != VAL_NO_ZOOM)
            return PLATFORM_ERR_ARGUMENT;
        w->setWindowState(state);
        return PLATFORM_OK;
    }
    default: return PLATFORM_ERR_ATTRIBUTE;
    }
}

int GetPanelAttribute(int panel, int attribute, void *value)
{
    Panel *p = findPanel(panel);
    if (!p)
        return PLATFORM_ERR_NO_PANEL;
    if (!value)
        return PLATFORM_ERR_ARGUMENT;
    QWidget *w = p->window();
    // Valid for the number attributes; for the title the same pointer is a character buffer that
    // must hold 256 bytes.
    int *i = static_cast<int *>(value);
    switch (attribute) {
    case ATTR_TITLE: {
        // At most 255 bytes: cut before a character that would not fit whole.
        const auto ansi = toAnsi(withinAnsiBytes(w->windowTitle(), 255));
        // 255 bytes of text and the closing NUL fill the buffer exactly. A title that cannot be
        // converted comes out empty.
        copyOut(ansi.value_or(std::string()), static_cast<char *>(value), 256);
        return PLATFORM_OK;
    }
    case ATTR_VISIBLE: *i = w->isVisible() ? 1 : 0; return PLATFORM_OK;
    // While the window is maximised or minimised, this and the three below give the place it will
    // return to, so a program that saves them can restore the normal window.
    case ATTR_LEFT: *i = restoredPlace(w).x(); return PLATFORM_OK;
    case ATTR_TOP: *i = restoredPlace(w).y(); return PLATFORM_OK;
    case ATTR_WIDTH: *i = restoredPlace(w).width(); return PLATFORM_OK;
    case ATTR_HEIGHT: *i = restoredPlace(w).height(); return PLATFORM_OK;
    // A maximised window that was then minimised can carry both flags; it is reported as maximised
    // because that is tested first. Full screen counts as no zoom.
    case ATTR_WINDOW_ZOOM:
        *i = w->isMaximized() ? VAL_MAXIMIZE : w->isMinimized() ? VAL_MINIMIZE : VAL_NO_ZOOM;
        return PLATFORM_OK;
    default: return PLATFORM_ERR_ATTRIBUTE;
    }
}

int SetPanelPos(int panel, int top, int left)
{
    Panel *p = findPanel(panel);
    if (!p)
        return PLATFORM_ERR_NO_PANEL;
    QWidget *w = p->window();
    QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry()
                                                    : QRect(0, 0, 1024, 768);
    // Each axis is centred on its own, so one may be given and the other automatic. On a screen
    // 1920 wide from 0 the centre is 959, and a window 800 wide goes to 559. The parameters come
    // top first, while move() takes x first.
    const int x = left == VAL_AUTO_CENTER ? screen.center().x() - w->width() / 2 : boundedPosition(left);
    const int y = top == VAL_AUTO_CENTER ? screen.center().y() - w->height() / 2 : boundedPosition(top);
    w->move(x, y);
    return PLATFORM_OK;
}

int SetCtrlVal(int panel, int control, ...)
{
    // The look-up is written out because va_start must stand in the variadic function itself, not
    // in a lambda passed to withControl().
    int status;
    Control *c = findControl(panel, control, status);
    if (!c)
        return status;
    va_list args;
    va_start(args, control);
    // The control decides which type it reads from the arguments, so the caller must pass what
    // that kind of control expects; nothing here can check it.
    status = c->setValue(args);
    va_end(args);
    return status;
}

int GetCtrlVal(int panel, int control, void *value)
{
    if (!value)
        return PLATFORM_ERR_ARGUMENT;
    return withControl(panel, control, [&](Control *c) -> int { return c->getValue(value); });
}

int SetCtrlAttribute(int panel, int control, int attribute, intptr_t value)
{
    return withControl(panel, control, [&](Control *c) -> int { return c->setAttribute(attribute, value); });
}

int SetActiveCtrl(int panel, int control)
{
    return withControl(panel, control, [](Control *c) -> int {
        QWidget *w = c->widget();
        // A control may have no widget that could take the focus.
        if (!w)
            return PLATFORM_ERR_ARGUMENT;
        // In a window that is not active, Qt remembers the widget and gives it the focus when the
        // window becomes active.
        w->setFocus(Qt::OtherFocusReason);
        return PLATFORM_OK;
    });
}

int GetCtrlAttribute(int panel, int control, int attribute, void *value)
{
    return withControl(panel, control, [&](Control *c) -> int { return c->getAttribute(attribute, value); });
}

int InsertListItem(int panel, int control, int index, const char *label, ...)
{
    int status;
    Control *c = findControl(panel, control, status);
    if (!c)
        return status;
    // The item's value follows the label as a variable argument and is read by the control, as in
    // SetCtrlVal. If the look-up fails it is left unread.
    va_list args;
    va_start(args, label);
    status = c->insertItem(index, label, args);
    va_end(args);
    return status;
}

int DeleteListItem(int panel, int control, int index, int count)
{
    return withControl(panel, control, [&](Control *c) -> int { return c->deleteItems(index, count); });
}

int SetCtrlIndex(int panel, int control, int index)
{
    return withControl(panel, control, [&](Control *c) -> int { return c->setIndex(index); });
}

int GetCtrlIndex(int panel, int control, int *index)
{
    if (!index)
        return PLATFORM_ERR_ARGUMENT;
    return withControl(panel, control, [&](Control *c) -> int { return c->getIndex(index); });
}

int GetNumListItems(int panel, int control, int *count)
{
    if (!count)
        return PLATFORM_ERR_ARGUMENT;
    return withControl(panel, control, [&](Control *c) -> int { return c->itemCount(count); });
}

int GetLabelFromIndex(int panel, int control, int index, char *label)
{
    if (!label)
        return PLATFORM_ERR_ARGUMENT;
    // The buffer's size is not passed along, so the caller must provide one large enough for the
    // label.
    return withControl(panel, control, [&](Control *c) -> int { return c->itemLabel(index, label); });
}

int GetValueFromIndex(int panel, int control, int index, void *value)
{
    if (!value)
        return PLATFORM_ERR_ARGUMENT;
    // An item's value is written as an int, so the untyped pointer must lead to one.
    return withControl(panel, control, [&](Control *c) -> int { return c->itemValue(index, static_cast<int *>(value)); });
}

int SetListItemDimmed(int panel, int control, int index, int dimmed)
{
    return withControl(panel, control, [&](Control *c) -> int { return c->setItemDimmed(index, dimmed != 0); });
}

int SetListItemTooltip(int panel, int control, int index, const char *text)
{
    // A null text stands for an empty tooltip. The conversion is done before the look-up, so the
    // lambda has a string to hand over.
    const QString tooltip = text ? fromAnsi(text) : QString();
    return withControl(panel, control, [&](Control *c) -> int { return c->setItemTooltip(index, tooltip); });
}

int CheckListItem(int panel, int control, int index, int checked)
{
    return withControl(panel, control, [&](Control *c) -> int { return c->setItemChecked(index, checked != 0); });
}

int IsListItemChecked(int panel, int control, int index, int *checked)
{
    if (!checked)
        return PLATFORM_ERR_ARGUMENT;
    return withControl(panel, control, [&](Control *c) -> int { return c->itemChecked(index, checked); });
}

int DeleteTextBoxLines(int panel, int control, int firstLine, int count)
{
    return withControl(panel, control, [&](Control *c) -> int { return c->deleteLines(firstLine, count); });
}

int GetNumTextBoxLines(int panel, int control, int *count)
{
    if (!count)
        return PLATFORM_ERR_ARGUMENT;
    return withControl(panel, control, [&](Control *c) -> int { return c->lineCount(count); });
}

int GetTextBoxLineLength(int panel, int control, int line, int *length)
{
    if (!length)
        return PLATFORM_ERR_ARGUMENT;
    return withControl(panel, control, [&](Control *c) -> int { return c->lineLength(line, length); });
}

int GetTextBoxLine(int panel, int control, int line, char *text)
{
    if (!text)
        return PLATFORM_ERR_ARGUMENT;
    return withControl(panel, control, [&](Control *c) -> int { return c->lineText(line, text); });
}

int GetTableCellVal(int panel, int control, PlatformPoint cell, void *value)
{
    if (!value)
        return PLATFORM_ERR_ARGUMENT;
    // A cell holds a double, and the pointer must lead to one; an int there would be overrun.
    return withControl(panel, control,
                       [&](Control *c) -> int { return c->cellValue(cell, static_cast<double *>(value)); });
}

int SetTableCellVal(int panel, int control, PlatformPoint cell, ...)
{
    va_list args;
    va_start(args, cell);
    // The argument must be a double: a float is promoted to it on the way, but an integer such as
    // 5 is not and must be written 5.0.
    const double value = va_arg(args, double);
    va_end(args);
    return withControl(panel, control, [&](Control *c) -> int { return c->setCellValue(cell, value); });
}

int SetTableCellAttribute(int panel, int control, PlatformPoint cell, int attribute, ...)
{
    // For another attribute the type of the argument is unknown, so it is left unread. The control
    // is still looked up, so that a wrong panel or control is reported ahead of the attribute.
    if (attribute != ATTR_CTRL_VAL)
        return withControl(panel, control, [](Control *) -> int { return PLATFORM_ERR_ATTRIBUTE; });
    va_list args;
    va_start(args, attribute);
    const double value = va_arg(args, double);
    va_end(args);
    return withControl(panel, control, [&](Control *c) -> int { return c->setCellValue(cell, value); });
}

int HideBuiltInCtrlMenuItem(int panel, int control, int menuItem)
{
    return withControl(panel, control, [&](Control *c) -> int { return c->hideMenuItem(menuItem); });
}

int PlotXY(int panel, int control, const void *x, const void *y, int n, int xType, int yType,
           int plotStyle, int pointStyle, int lineStyle, int pointFrequency, int color)
{
    return withPlotPoints(panel, control, x, y, n, [&](GraphWidget &g) -> int {
        // Copies one array into a column of doubles, widening floats, which loses nothing. It is
        // called per axis, so x may be float while y is double. The type is tested before the
        // untyped pointer is read.
        auto column = [n](const void *data, int type, graph::PointColumn &out) {
            if (type != VAL_DOUBLE && type != VAL_FLOAT)
                return false;
            double *to = out.resizeForWriting(static_cast<size_t>(n));
            if (type == VAL_DOUBLE) {
                const double *d = static_cast<const double *>(data);
                std::copy(d, d + n, to);
            } else {
                const float *f = static_cast<const float *>(data);
                std::copy(f, f + n, to);
            }
            return true;
        };
        graph::PointColumn xs, ys;
        // Both columns must be filled before the graph is touched, so a wrong type on either axis
        // leaves it without a half-made plot.
        if (!column(x, xType, xs) || !column(y, yType, ys))
            return PLATFORM_ERR_ARGUMENT;
        // The columns are moved, so the points are copied once. The result is what addPlot()
        // gives, through the same int as the error codes above.
        return g.addPlot(std::move(xs), std::move(ys), lookOf(plotStyle, pointStyle, lineStyle, pointFrequency, color));
    });
}

int PlotXYInPlace(int panel, int control, const double *x, const double *y, int n, int plotStyle, int pointStyle,
                  int lineStyle, int pointFrequency, int color)
{
    return withPlotPoints(panel, control, x, y, n, [&](GraphWidget &g) -> int {
        // The caller's arrays are used where they lie, so they must stay in place, unfreed, as
        // long as the plot reads them. Only doubles are taken, since there is no copy in which
        // floats could be widened.
        return g.addPlotInPlace(x, y, static_cast<size_t>(n),
                                lookOf(plotStyle, pointStyle, lineStyle, pointFrequency, color));
    });
}

int SetPlotAttribute(int panel, int control, int plot, int attribute, intptr_t value)
{
    return withPlotAttribute(panel, control, attribute, value != 0, [&](GraphWidget *g) {
        // The pointer travels as an integer; zero, a null name, was already refused by the `value
        // != 0` test passed above.
        return g->setPlotName(plot, fromAnsi(reinterpret_cast<const char *>(value))) ? PLATFORM_OK
                                                                                    : PLATFORM_ERR_INDEX;
    });
}

int GetPlotAttribute(int panel, int control, int plot, int attribute, void *value)
{
    return withPlotAttribute(panel, control, attribute, value != nullptr, [&](GraphWidget *g) {
        // Tested separately because an empty name is a valid result and could not be told from an
        // unknown plot.
        if (!g->hasPlot(plot))
            return PLATFORM_ERR_INDEX;
        auto ansi = toAnsi(g->plotName(plot));
        // The caller's buffer must have 256 bytes. A name that cannot be converted gives an empty
        // string.
        copyOut(ansi ? *ansi : std::string(), static_cast<char *>(value), 256);
        return PLATFORM_OK;
    });
}

int DeleteGraphPlot(int panel, int control, int plot, int refresh)
{
    return withControl(panel, control, [&](Control *c) -> int {
        GraphWidget *g = c->graph();
        if (!g)
            return PLATFORM_ERR_ATTRIBUTE;
        if (!g->deletePlot(plot))
            return PLATFORM_ERR_INDEX;
        // repaint() draws before the call returns, where update() would wait for the event loop.
        // With another value nothing is drawn from here, which suits a program deleting several
        // plots in a row.
        if (refresh == VAL_IMMEDIATE_DRAW)
            g->repaint();
        return PLATFORM_OK;
    });
}

int ResetGraphView(int panel, int control)
{
    return withControl(panel, control, [&](Control *c) -> int {
        GraphWidget *g = c->graph();
        if (!g)
            return PLATFORM_ERR_ATTRIBUTE;
        g->resetForNewData();
        return PLATFORM_OK;
    });
}

int ExtendGraphPlot(int panel, int control, int plot, int keep, const double *x, const double *y, int n)
{
    // `false` asks for a plot that keeps its own copy of the points; one reading the caller's
    // arrays is refused with PLATFORM_ERR_ARGUMENT. The casts hold because changePlot() has
    // refused a negative keep or n before this runs.
    return changePlot(panel, control, plot, false, keep, x, y, n, [&](GraphWidget &g) {
        g.extendPlot(plot, static_cast<size_t>(keep), x, y, static_cast<size_t>(n));
    });
}

int RepointGraphPlot(int panel, int control, int plot, int keep, const double *x, const double *y, int n)
{
    // The counterpart for plots that read in place; a plot with its own copy is refused.
    return changePlot(panel, control, plot, true, keep, x, y, n, [&](GraphWidget &g) {
        g.repointPlot(plot, static_cast<size_t>(keep), x, y, static_cast<size_t>(n));
    });
}

int SetAxisScalingMode(int panel, int control, int axis, int mode, double min, double max)
{
    return withControl(panel, control, [&](Control *c) -> int {
        GraphWidget *g = c->graph();
        if (!g)
            return PLATFORM_ERR_ATTRIBUTE;
        if (axis != VAL_XAXIS && axis != VAL_LEFT_YAXIS)
            return PLATFORM_ERR_ARGUMENT;
        const auto which = axis == VAL_XAXIS ? GraphWidget::XAxis : GraphWidget::LeftYAxis;
        if (mode == VAL_AUTOSCALE) {
            g->setAutoscale(which);
        } else {
            // Written as a negation so that NaN fails too, along with equal limits such as 5 and
            // 5. In autoscale mode min and max are not looked at; any other mode is taken as
            // manual.
            if (!(min < max))
                return PLATFORM_ERR_ARGUMENT;
            g->setManualRange(which, min, max);
        }
        return PLATFORM_OK;
    });
}

int GetAxisScalingMode(int panel, int control, int axis, int *mode, double *min, double *max)
{
    return withControl(panel, control, [&](Control *c) -> int {
        GraphWidget *g = c->graph();
        if (!g)
            return PLATFORM_ERR_ATTRIBUTE;
        if (axis != VAL_XAXIS && axis != VAL_LEFT_YAXIS)
            return PLATFORM_ERR_ARGUMENT;
        const auto which = axis == VAL_XAXIS ? GraphWidget::XAxis : GraphWidget::LeftYAxis;
        const bool automatic = g->isAutoscale(which);
        if (mode)
            *mode = automatic ? VAL_AUTOSCALE : VAL_MANUAL;
        // While the axis scales itself, *min and *max are left as they were, so the caller must
        // look at the mode before using them. Each of the three pointers may be null when its
        // value is not wanted.
        if (!automatic) {
            const auto [lo, hi] = g->manualRange(which);
            if (min)
                *min = lo;
            if (max)
                *max = hi;
        }
        return PLATFORM_OK;
    });
}

int SetApplicationIcon(const char *name)
{
    auto utf8 = name ? platform::cp949ToUtf8(name) : std::nullopt;
    // The name also becomes part of file paths below, so one containing a slash is refused. Icons
    // need the application object, so this fails until there is one.
    if (!utf8 || utf8->empty() || utf8->find('/') != std::string::npos || !qApp)
        return PLATFORM_ERR_ARGUMENT;
    const QString iconName = QString::fromStdString(*utf8);
    QIcon icon = QIcon::fromTheme(iconName);
    if (icon.isNull()) {
        const std::string dir = platform::programDir();
        // The desktop's icon theme was asked first. For a program it does not know, the drawing
        // beside the program is tried, then the one in its data folder, and the first readable
        // file wins.
        for (const std::string &file :
             {dir + '/' + *utf8 + ".svg",
              dir + "/" PLATFORM_DATA_FROM_BIN "/icons/hicolor/scalable/apps/" + *utf8 + ".svg"}) {
            // Tested here because QIcon can take a file name without opening the file, so the null
            // test below might not notice a missing one.
            if (access(file.c_str(), R_OK) == 0) {
                icon = QIcon(QString::fromStdString(file));
                break;
            }
        }
    }
    if (icon.isNull())
        return PLATFORM_ERR_NO_FILE;
    // Desktops, Wayland ones above all, use this name to match the windows to the program's
    // desktop entry and its icon. It is set after the icon was found, so a failed call changes
    // neither setting.
    QGuiApplication::setDesktopFileName(iconName);
    QApplication::setWindowIcon(icon);
    return PLATFORM_OK;
}

int EnableDragAndDrop(int panel)
{
    Panel *p = findPanel(panel);
    if (!p)
        return PLATFORM_ERR_NO_PANEL;
    // Qt widgets refuse drops by default, so without this call a panel gets no EVENT_FILESDROPPED.
    p->setDropEnabled(true);
    return PLATFORM_OK;
}

int DisableDragAndDrop(int panel)
{
    Panel *p = findPanel(panel);
    if (!p)
        return PLATFORM_ERR_NO_PANEL;
    p->setDropEnabled(false);
    return PLATFORM_OK;
}

int GetHeldModifierKeys(void)
{
    // Called from within a drop's callback, this gives the keys held at the drop, even if they
    // have been released since.
    return heldModifierKeys();
}

} // extern "C"
