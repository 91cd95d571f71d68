/*
 * Builds a top-level window and its controls from a panel description and turns window input into
 * calls of the panel's callback. The window's event handlers call back into the panel: closing and
 * file drops end in fire(), a resize ends in relayout(). Layout works from the size and the
 * control rectangles recorded in create(), not from the current ones, so controlMoved() has to
 * rewrite a control's record when the program moves it. While a drop is being delivered, its
 * modifier keys stand in for the keyboard's in heldModifierKeys().
 */
#include "Panel.h"

#include "Text.h"
#include "platform/AnsiFiles.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QResizeEvent>
#include <QUrl>
#include <cstdio>
#include <sstream>
#include <string>

namespace platform {

namespace {
// The keys held with the drop being delivered; -1 while none is.
int g_dropModifiers = -1;

int heldOf(Qt::KeyboardModifiers keys)
{
    return (keys & Qt::ShiftModifier ? VAL_SHIFT_HELD : 0) | (keys & Qt::ControlModifier ? VAL_CTRL_HELD : 0) |
           (keys & Qt::AltModifier ? VAL_ALT_HELD : 0);
}

// The bytes of the path a dropped file address names. A name that is no
// UTF-8 comes percent-encoded, and QUrl::toLocalFile would put U+FFFD in
// place of its bytes. Another host stands before the path, as
// toLocalFile gives it ("//host/path").
std::string droppedPath(const QUrl &url)
{
    // Fully encoded, the path is plain ASCII, so toLatin1() loses nothing, and decoding gives the
    // original bytes: "%BE%C8" becomes the two bytes BE C8.
    std::string bytes = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()).toStdString();
    if (!url.host().isEmpty())
        bytes = "//" + url.host().toStdString() + bytes;
    return bytes;
}
} // namespace

int heldModifierKeys()
{
    // Zero is a real answer during a drop (no key held), which is why -1 marks the idle state.
    return g_dropModifiers >= 0 ? g_dropModifiers : heldOf(QGuiApplication::queryKeyboardModifiers());
}

// The window of a panel. Closing it is an event for the program, which
// decides whether the panel goes away; dropped files become an event too.
class PanelWindow : public QWidget {
public:
    explicit PanelWindow(Panel &panel) : panel_(panel) {}

protected:
    void closeEvent(QCloseEvent *event) override
    {
        // Ignoring the event keeps Qt from closing the window; it stays until the program hides or
        // discards the panel.
        event->ignore();
        panel_.fire(EVENT_CLOSE);
    }

    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        panel_.relayout();
    }

    void dragEnterEvent(QDragEnterEvent *event) override
    {
        if (event->mimeData()->hasUrls())
            event->acceptProposedAction();
    }

    void dragMoveEvent(QDragMoveEvent *event) override
    {
        if (event->mimeData()->hasUrls())
            event->acceptProposedAction();
    }

    void dropEvent(QDropEvent *event) override
    {
        // The path list lives until the callback returns.
        std::vector<std::string> paths;
        for (const QUrl &url : event->mimeData()->urls()) {
            if (!url.isLocalFile())
                continue;
            const std::string path = droppedPath(url);
            // What code page 949 lacks comes escaped; a NUL ends every name.
            auto ansi = path.find('\0') == std::string::npos ? utf8ToCp949(path) : std::nullopt;
            if (!ansi) {
                std::fprintf(stderr, "Dropped file skipped: no file has the name %s\n",
                             url.toEncoded().constData());
                continue;
            }
            paths.push_back(std::move(*ansi));
        }
        if (paths.empty())
            return;
        // The pointers lead into the strings of `paths`, so the list is built after the last
        // push_back: a growing vector moves its strings, and short ones keep their bytes inside
        // themselves.
        std::vector<char *> list;
        for (auto &p : paths)
            list.push_back(p.data());
        // The callback gets no count; the null pointer ends the list.
        list.push_back(nullptr);
        const QPoint at = event->position().toPoint();
        PlatformPoint point{at.x(), at.y()};
        event->acceptProposedAction();
        // A callback that processes events can receive another drop inside this one, so the outer
        // value is put back, not -1.
        const int outer = g_dropModifiers;
        g_dropModifiers = heldOf(event->modifiers());
        panel_.fire(EVENT_FILESDROPPED, reinterpret_cast<intptr_t>(list.data()),
                    reinterpret_cast<intptr_t>(&point));
        g_dropModifiers = outer;
    }

private:
    Panel &panel_;
};

namespace {

bool hasWord(const std::string &words, const char *word)
{
    // Whole words are compared: "left" is found in "left top" but not in "topleft".
    std::istringstream in(words);
    std::string w;
    while (in >> w)
        if (w == word)
            return true;
    return false;
}

} // namespace

Panel::Panel(int handle, PanelCallbackPtr callback) : handle_(handle), callback_(callback) {}

std::unique_ptr<Panel> Panel::create(int handle, const PanelDesc &desc, PanelCallbackPtr callback,
                                     int &status)
{
    std::unique_ptr<Panel> panel(new Panel(handle, callback));
    panel->window_ = new PanelWindow(*panel);
    panel->window_->setWindowTitle(desc.title);
    panel->window_->setMinimumSize(std::max(0, desc.minWidth), std::max(0, desc.minHeight));
    panel->window_->resize(desc.width, desc.height);
    // The description's size is the base even where the minimum forces a larger window: 300 wide
    // with a minimum of 400 opens at 400, and relayout() sees 100 extra.
    panel->baseSize_ = QSize(desc.width, desc.height);
    for (const ControlDesc &c : desc.controls) {
        // Leaving early destroys the half-built panel with the controls made so far.
        if (panel->controls_.count(c.id)) {
            status = PLATFORM_ERR_RESOURCE;
            return nullptr;
        }
        auto control = createControl(*panel, c);
        if (!control) {
            status = PLATFORM_ERR_RESOURCE;
            return nullptr;
        }
        const std::string anchor = c.property("anchor", "left top");
        // The raw pointer is taken before the control moves into the map, and stays good because
        // the map keeps the control until the panel is destroyed.
        panel->anchors_.push_back({control.get(), c.geometry, hasWord(anchor, "left"),
                                   hasWord(anchor, "top"), hasWord(anchor, "right"),
                                   hasWord(anchor, "bottom")});
        panel->controls_[c.id] = std::move(control);
    }
    status = PLATFORM_OK;
    return panel;
}

Panel::~Panel()
{
    // Controls go while the window they are placed on still exists.
    controls_.clear();
    delete window_;
}

QWidget *Panel::window() const { return window_; }
QWidget *Panel::canvas() const { return window_; }

Control *Panel::control(int id) const
{
    auto it = controls_.find(id);
    return it == controls_.end() ? nullptr : it->second.get();
}

void Panel::setDropEnabled(bool on) { window_->setAcceptDrops(on); }

void Panel::fire(int event, intptr_t data1, intptr_t data2)
{
    if (callback_)
        callback_(handle_, event, nullptr, data1, data2);
}

void Panel::controlMoved(const Control &control)
{
    // The new geometry becomes the control's base at the current size.
    const QSize now = window_->size();
    for (Anchored &a : anchors_) {
        if (a.control != &control)
            continue;
        // The reverse of relayout(): in a window 100 wider than its base, a right-anchored control
        // moved to left 350 gets base 250. A stretched width of 60 gives base -40, and relayout()
        // adds the 100 back.
        QRect g = control.frame()->geometry();
        const int dw = now.width() - baseSize_.width();
        const int dh = now.height() - baseSize_.height();
        if (a.right && a.left) g.setWidth(g.width() - dw);
        else if (a.right) g.moveLeft(g.left() - dw);
        if (a.bottom && a.top) g.setHeight(g.height() - dh);
        else if (a.bottom) g.moveTop(g.top() - dh);
        a.base = g;
    }
}

void Panel::relayout()
{
    const int dw = window_->width() - baseSize_.width();
    const int dh = window_->height() - baseSize_.height();
    for (const Anchored &a : anchors_) {
        // Starting from the base keeps repeated resizes from adding up. A stretched width of 100
        // in a window 120 narrower is held at 1, and returns to 100 when the window does.
        QRect g = a.base;
        if (a.right && a.left) g.setWidth(std::max(1, g.width() + dw));
        else if (a.right) g.moveLeft(g.left() + dw);
        if (a.bottom && a.top) g.setHeight(std::max(1, g.height() + dh));
        else if (a.bottom) g.moveTop(g.top() + dh);
        a.control->frame()->setGeometry(g);
    }
}

} // namespace platform
