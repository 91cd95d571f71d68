// What a person does with a graph: zoom, pan, return to the program's
// scaling, and read the values of the point under the pointer, with the
// mouse or with the keys alone.
#include "GraphWidget.h"
#include "Language.h"
#include "NearestPoint.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QTabBar>
#include <QWheelEvent>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>
#include <optional>
#include <utility>

namespace platform {

namespace {

// How far from a point the pointer may be for its values to show.
constexpr double kReadoutRadius = 12;
// A drag shorter than this on either side is a click, not a rectangle.
constexpr int kMinRectangle = 4;
// One notch of the wheel zooms in or out 1.5 times: 100 M points come down
// to a hundred in some 35 notches. With Ctrl, 1.1 times, for the last
// touch. + and - zoom 1.25 times.
constexpr double kNotchZoom = 1 / 1.5;
constexpr double kFineNotchZoom = 1 / 1.1;
constexpr double kKeyZoom = 0.8;
// An arrow key moves the view by this share of its span.
constexpr double kArrowPan = 0.1;

// What a key does to the graph.
enum class KeyAction { None, Reset, Cancel, Space, ZoomIn, ZoomOut, Pan, Step, Menu, Cursors, Statistics, Cursor };

KeyAction actionOf(const QKeyEvent &key)
{
    const Qt::KeyboardModifiers mods = key.modifiers() & ~Qt::KeypadModifier;
    const bool plain = mods == Qt::NoModifier;
    switch (key.key()) {
    case Qt::Key_Home: return plain ? KeyAction::Reset : KeyAction::None;
    case Qt::Key_Escape: return plain ? KeyAction::Cancel : KeyAction::None;
    case Qt::Key_Space: return plain || mods == Qt::ShiftModifier ? KeyAction::Space : KeyAction::None;
    // "+" is Shift and "=" on many keyboards.
    case Qt::Key_Plus:
    case Qt::Key_Equal: return plain || mods == Qt::ShiftModifier ? KeyAction::ZoomIn : KeyAction::None;
    case Qt::Key_Minus: return plain ? KeyAction::ZoomOut : KeyAction::None;
    case Qt::Key_Left:
    case Qt::Key_Right:
        if (mods == Qt::ShiftModifier || mods == (Qt::ShiftModifier | Qt::ControlModifier))
            return KeyAction::Cursor;
        [[fallthrough]];
    case Qt::Key_Up:
    case Qt::Key_Down:
        return plain ? KeyAction::Pan : mods == Qt::ControlModifier ? KeyAction::Step : KeyAction::None;
    case Qt::Key_C: return plain ? KeyAction::Cursors : KeyAction::None;
    case Qt::Key_S: return plain ? KeyAction::Statistics : KeyAction::None;
    case Qt::Key_1:
    case Qt::Key_2: return plain ? KeyAction::Cursor : KeyAction::None;
    case Qt::Key_Menu: return plain ? KeyAction::Menu : KeyAction::None;
    case Qt::Key_F10: return mods == Qt::ShiftModifier ? KeyAction::Menu : KeyAction::None;
    default: return KeyAction::None;
    }
}

// Whether the focused control `w`, or the control it is part of (the
// text field of a spin box, a list's cell editor), does something with
// `key` itself: then the key is its own, wherever the pointer is.
bool controlUsesKey(QWidget *w, const QKeyEvent &key)
{
    // Text fields say which keys they use when asked before a shortcut:
    // printable text, Home, End, the arrows that move the cursor, ...
    QKeyEvent ask(QEvent::ShortcutOverride, key.key(), key.modifiers(), key.text(), key.isAutoRepeat(),
                  static_cast<ushort>(key.count()));
    ask.ignore();
    QCoreApplication::sendEvent(w, &ask);
    if (ask.isAccepted())
        return true;
    const int k = key.key();
    const bool arrow = k == Qt::Key_Left || k == Qt::Key_Right || k == Qt::Key_Up || k == Qt::Key_Down;
    const bool paging = k == Qt::Key_Home || k == Qt::Key_End || k == Qt::Key_PageUp || k == Qt::Key_PageDown;
    const bool space = k == Qt::Key_Space;
    const QString text = key.text();
    const bool printable = !text.isEmpty() && text.at(0).isPrint();
    for (QWidget *c = w; c && !c->isWindow(); c = c->parentWidget()) {
        // A list moves, ticks and searches its items by typing.
        if (qobject_cast<QAbstractItemView *>(c))
            return arrow || paging || space || printable;
        if (qobject_cast<QComboBox *>(c))
            return arrow || paging || space;
        if (qobject_cast<QAbstractSpinBox *>(c))
            return k == Qt::Key_Up || k == Qt::Key_Down || k == Qt::Key_PageUp || k == Qt::Key_PageDown;
        if (qobject_cast<QAbstractSlider *>(c))
            return arrow || paging;
        // A button or check box is pressed with Space, Left and Right move
        // the focus from it, Up and Down move among radio buttons.
        if (auto *b = qobject_cast<QAbstractButton *>(c))
            return space || k == Qt::Key_Left || k == Qt::Key_Right || (arrow && b->autoExclusive());
        if (qobject_cast<QTabBar *>(c))
            return arrow;
    }
    return false;
}

std::size_t pointCount(const GraphWidget::PlotView &v)
{
    return std::min(v.x->size(), v.y->size());
}

bool finitePoint(const GraphWidget::PlotView &v, std::size_t i)
{
    return std::isfinite((*v.x)[i]) && std::isfinite((*v.y)[i]);
}

// The readout's words for a point: its plot's name, if it has one, and
// its values.
QString readoutText(const GraphWidget::PlotView &v, double x, double y)
{
    const QString values =
        QStringLiteral("x = %1   y = %2").arg(GraphWidget::valueText(x), GraphWidget::valueText(y));
    return v.look.name.isEmpty() ? values : v.look.name + QStringLiteral(":   ") + values;
}

// The finite point of `v` whose x lies nearest x0 (of those, whose y lies
// nearest y0); nullopt when the plot has none.
std::optional<std::size_t> nearestInX(const GraphWidget::PlotView &v, double x0, double y0)
{
    const std::size_t n = pointCount(v);
    std::optional<std::size_t> best;
    const auto consider = [&](std::size_t i) {
        if (!finitePoint(v, i))
            return;
        const double dx = std::fabs((*v.x)[i] - x0), dy = std::fabs((*v.y)[i] - y0);
        if (!best || dx < std::fabs((*v.x)[*best] - x0) ||
            (dx == std::fabs((*v.x)[*best] - x0) && dy < std::fabs((*v.y)[*best] - y0)))
            best = i;
    };
    if (!v.sortedX) {
        for (std::size_t i = 0; i < n; ++i)
            consider(i);
        return best;
    }
    // Sorted: the first point from x0 on each side that has a value.
    const std::size_t at = static_cast<std::size_t>(std::lower_bound(v.x->begin(), v.x->begin() + static_cast<std::ptrdiff_t>(n), x0) - v.x->begin());
    for (std::size_t i = at; i < n; ++i)
        if (finitePoint(v, i)) {
            consider(i);
            break;
        }
    for (std::size_t i = at; i-- > 0;)
        if (finitePoint(v, i)) {
            consider(i);
            break;
        }
    return best;
}

} // namespace

struct GraphWidget::Pointer {
    enum class Drag { None, Rectangle, Pan };
    Drag drag = Drag::None;
    QPoint pressAt;
    QPoint dragAt;
    bool rectangleShown = false;
    Geometry panStart;
    bool spaceHeld = false;
    bool watchingKeys = false;

    bool hovering = false;
    QPoint hoverAt;
    Readout readout;
    // The plots changed since the readout was found: it is found again
    // when it is asked for or painted, once for a run of changes (a
    // program drawing nine plots in a row searches once, not nine times).
    bool readoutStale = false;
    // One search per plot, made when first needed; dropped when the plots change.
    std::vector<std::unique_ptr<NearestPoint>> finders;

    // The point the keys chose (Ctrl + arrows), shown instead of the
    // pointer's until the pointer moves over the graph. Its plot is known
    // by its points, which live as long as the plot does.
    const graph::PointColumn *keyPlot = nullptr;
    std::size_t keyIndex = 0;

    using PointAt = std::pair<std::size_t, std::size_t>; // plot position, point index
    std::optional<PointAt> keyPoint(const std::vector<PlotView> &all) const;
    std::optional<PointAt> nearest(const std::vector<PlotView> &all, const Geometry &g, QPointF at, double radius);
    void step(GraphWidget &w, int key);
    static void pan(GraphWidget &w, int key);
};

std::optional<GraphWidget::Pointer::PointAt> GraphWidget::Pointer::keyPoint(const std::vector<PlotView> &all) const
{
    if (!keyPlot)
        return std::nullopt;
    for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i].x == keyPlot)
            return keyIndex < pointCount(all[i]) ? std::optional(PointAt(i, keyIndex)) : std::nullopt;
    return std::nullopt;
}

// The plotted point nearest `at` in pixels, within `radius`, of all plots;
// later plots are drawn on top, so they win a tie.
std::optional<GraphWidget::Pointer::PointAt> GraphWidget::Pointer::nearest(const std::vector<PlotView> &all,
                                                                           const Geometry &g, QPointF at,
                                                                           double radius)
{
    NearestQuery q;
    q.area = g.area;
    q.mx = g.x;
    q.my = g.y;
    q.cursor = at;
    q.radius = radius;
    finders.resize(all.size());
    std::optional<PointAt> found;
    double bestDistance = 0;
    for (std::size_t i = 0; i < all.size(); ++i) {
        const PlotView &v = all[i];
        if (!finders[i])
            finders[i] = std::make_unique<NearestPoint>(v.x->data(), v.y->data(), pointCount(v), v.sortedX);
        const std::optional<std::size_t> hit = finders[i]->nearest(q);
        if (!hit)
            continue;
        const double distance = std::hypot(q.mx((*v.x)[*hit]) - at.x(), q.my((*v.y)[*hit]) - at.y());
        if (!found || distance <= bestDistance) {
            found = PointAt(i, *hit);
            bestDistance = distance;
        }
    }
    return found;
}

// Ctrl + Left and Right go to the plot's previous and next point, Ctrl +
// Up and Down to the point of the previous and next plot nearest in x.
// The first press takes the pointer's point, or else shows the point
// nearest the middle of the view. The view follows a point that leaves it.
void GraphWidget::Pointer::step(GraphWidget &w, int key)
{
    const std::vector<PlotView> all = w.plots();
    const Geometry g = w.currentGeometry();
    if (all.empty() || g.area.isEmpty())
        return;
    std::optional<PointAt> at = keyPoint(all);
    if (!at && readout.shown) {
        at = PointAt(static_cast<std::size_t>(readout.plot), readout.index);
    } else if (!at) {
        at = nearest(all, g, QRectF(g.area).center(), std::hypot(g.area.width(), g.area.height()));
        // Nothing in view: the first point of the plot drawn on top.
        for (std::size_t i = 0; !at && i < pointCount(all.back()); ++i)
            if (finitePoint(all.back(), i))
                at = PointAt(all.size() - 1, i);
        if (!at)
            return;
        key = 0;
    }
    auto [plot, index] = *at;
    const PlotView &v = all[plot];
    switch (key) {
    case Qt::Key_Right:
        for (std::size_t i = index + 1; i < pointCount(v); ++i)
            if (finitePoint(v, i)) {
                index = i;
                break;
            }
        break;
    case Qt::Key_Left:
        for (std::size_t i = index; i-- > 0;)
            if (finitePoint(v, i)) {
                index = i;
                break;
            }
        break;
    case Qt::Key_Up:
    case Qt::Key_Down: {
        const std::size_t other = key == Qt::Key_Down ? plot + 1 : plot - 1; // wraps past 0: no such plot
        if (other >= all.size())
            break;
        if (const std::optional<std::size_t> near = nearestInX(all[other], (*v.x)[index], (*v.y)[index])) {
            plot = other;
            index = *near;
        }
        break;
    }
    default: break;
    }
    keyPlot = all[plot].x;
    keyIndex = index;
    // A point out of view brings the view along, its span kept.
    const double x = (*all[plot].x)[index], y = (*all[plot].y)[index];
    auto xRange = g.xRange, yRange = g.yRange;
    const auto centreOn = [](std::pair<double, double> &r, double value) {
        if (value >= r.first && value <= r.second)
            return false;
        const double half = (r.second - r.first) / 2;
        r = {value - half, value + half};
        return true;
    };
    const bool movedX = centreOn(xRange, x), movedY = centreOn(yRange, y);
    if (movedX || movedY)
        w.setView(xRange, yRange);
    w.updateReadout();
}

// An arrow moves the view a tenth of its span that way: Right shows what
// lies to the right.
void GraphWidget::Pointer::pan(GraphWidget &w, int key)
{
    const Geometry g = w.currentGeometry();
    if (g.area.isEmpty())
        return;
    const double dx = (g.xRange.second - g.xRange.first) * kArrowPan;
    const double dy = (g.yRange.second - g.yRange.first) * kArrowPan;
    const double sx = key == Qt::Key_Right ? 1 : key == Qt::Key_Left ? -1 : 0;
    const double sy = key == Qt::Key_Up ? 1 : key == Qt::Key_Down ? -1 : 0;
    w.setView({g.xRange.first + sx * dx, g.xRange.second + sx * dx}, {g.yRange.first + sy * dy, g.yRange.second + sy * dy});
}

void GraphWidget::initInteraction()
{
    ptr = new Pointer;
    setMouseTracking(true);
    // Reached by Tab as well as by a click: the graph is used without a mouse.
    setFocusPolicy(Qt::StrongFocus);
}

void GraphWidget::endInteraction()
{
    if (ptr->watchingKeys)
        qApp->removeEventFilter(this);
    delete ptr;
    ptr = nullptr;
}

bool GraphWidget::nearestPlotted(QPointF at, double radius, int &plot, std::size_t &index)
{
    const std::optional<Pointer::PointAt> hit = ptr->nearest(plots(), currentGeometry(), at, radius);
    if (!hit)
        return false;
    plot = static_cast<int>(hit->first);
    index = hit->second;
    return true;
}

void GraphWidget::plotsChanged()
{
    ptr->finders.clear();
    measureChanged();
    // The keys' point goes with its plot, or with the points taken back.
    if (ptr->keyPlot && !ptr->keyPoint(plots()))
        ptr->keyPlot = nullptr;
    if (!ptr->readoutStale) {
        ptr->readoutStale = true;
        // Found again once the program has made its changes, repainting
        // what it marks only if it moved.
        QTimer::singleShot(0, this, [this] { freshReadout(); });
    }
}

void GraphWidget::freshReadout() const
{
    if (ptr->readoutStale)
        const_cast<GraphWidget *>(this)->updateReadout();
}

void GraphWidget::viewChanged()
{
    updateReadout();
    update();
}

GraphWidget::Readout GraphWidget::readout() const
{
    freshReadout();
    return ptr->readout;
}

QString GraphWidget::valueText(double v)
{
    char buf[64];
    const float f = static_cast<float>(v);
    const bool isFloat = std::isfinite(v) && static_cast<double>(f) == v;
    const auto r = isFloat ? std::to_chars(buf, buf + sizeof buf, f) : std::to_chars(buf, buf + sizeof buf, v);
    return QString::fromLatin1(buf, static_cast<int>(r.ptr - buf));
}

QString GraphWidget::helpText()
{
    return say("마우스 휠: 포인터를 중심으로 1.5배씩 확대, 축소\n"
               "Ctrl + 휠: 1.1배씩 잘게 확대, 축소\n"
               "Shift + 휠: x축만, Alt + 휠: y축만 확대, 축소\n"
               "축의 숫자 위에서 휠: 그 축만 확대, 축소\n"
               "사각형 끌기: 그 안을 확대\n"
               "가운데 버튼 끌기, 또는 Space + 끌기: 보기 이동\n"
               "두 번 클릭 또는 Home: 프로그램의 눈금으로 되돌리기\n"
               "데이터 가까이 가리키기: 가장 가까운 점의 x, y 값 표시\n"
               "\n"
               "Tab: 그래프로 이동 (테두리가 강조됩니다)\n"
               "+, -: 확대, 축소\n"
               "화살표: 보기 이동\n"
               "Ctrl + ←, →: 이전, 다음 점의 값 표시\n"
               "Ctrl + ↑, ↓: 이전, 다음 플롯의 가장 가까운 점\n"
               "Home: 프로그램의 눈금으로 되돌리기\n"
               "Esc: 끌기 취소, 키로 고른 점 감추기\n"
               "C: 측정 커서 켜기, 끄기 (클릭으로 놓고, 선을 끌어 옮깁니다)\n"
               "1, 2: 키로 옮길 커서 고르기\n"
               "Shift + ←, →: 커서를 이전, 다음 점으로 (Ctrl도 누르면 10점씩)\n"
               "S: 보이는 범위(또는 두 커서 사이)의 통계 보이기, 감추기\n"
               "측정 상자는 끌어서 옮길 수 있습니다\n"
               "메뉴 키 또는 Shift + F10: 이 메뉴 열기\n"
               "포인터가 그래프 위에 있으면, 포커스가 있는 입력란이나 목록이 쓰지 않는 키는 그래프가 받습니다",
               "Mouse wheel: zoom in or out 1.5 times about the pointer\n"
               "Ctrl + wheel: zoom in fine steps of 1.1 times\n"
               "Shift + wheel: the x axis only, Alt + wheel: the y axis only\n"
               "Wheel over an axis' numbers: zoom that axis only\n"
               "Drag a rectangle: zoom into it\n"
               "Middle button drag, or Space + drag: move the view\n"
               "Double-click or Home: back to the program's scaling\n"
               "Point near the data: shows the nearest point's x and y\n"
               "\n"
               "Tab: move to the graph (its edge is highlighted)\n"
               "+, -: zoom in, out\n"
               "Arrows: move the view\n"
               "Ctrl + Left, Right: the previous, next point's values\n"
               "Ctrl + Up, Down: the nearest point of the previous, next plot\n"
               "Home: back to the program's scaling\n"
               "Esc: cancel a drag, hide the point the keys chose\n"
               "C: measurement cursors on or off (click to place, drag a line to move it)\n"
               "1, 2: choose the cursor the keys move\n"
               "Shift + Left, Right: the cursor to the previous, next point (with Ctrl, ten points)\n"
               "S: show or hide the statistics of the visible range (or between the cursors)\n"
               "Drag the measuring box to move it\n"
               "Menu key or Shift + F10: open this menu\n"
               "With the pointer over the graph, the keys the focused text box or list does not use go to the graph");
}

void GraphWidget::updateReadout()
{
    updateReadout(currentGeometry());
}

void GraphWidget::updateReadout(const Geometry &g)
{
    ptr->readoutStale = false;
    Readout found;
    const std::vector<PlotView> all = plots();
    std::optional<Pointer::PointAt> at;
    if (ptr->keyPlot) {
        at = ptr->keyPoint(all);
        if (at) {
            // Shown while it is in view.
            const PlotView &v = all[at->first];
            const double x = (*v.x)[at->second], y = (*v.y)[at->second];
            if (g.area.isEmpty() || x < g.xRange.first || x > g.xRange.second || y < g.yRange.first ||
                y > g.yRange.second)
                at.reset();
        }
    } else if (ptr->hovering && ptr->drag == Pointer::Drag::None && g.area.contains(ptr->hoverAt)) {
        at = ptr->nearest(all, g, ptr->hoverAt, kReadoutRadius);
    }
    if (at) {
        const PlotView &v = all[at->first];
        const double x = (*v.x)[at->second], y = (*v.y)[at->second];
        found = {true, static_cast<int>(at->first), at->second, x, y, readoutText(v, x, y), QPointF(g.x(x), g.y(y))};
    }
    const Readout &old = ptr->readout;
    const bool same = old.shown == found.shown &&
                      (!found.shown || (old.plot == found.plot && old.index == found.index && old.pixel == found.pixel));
    ptr->readout = found;
    if (!same)
        update();
}

void GraphWidget::paintPointerMarks(QPainter &p, const QRect &area)
{
    p.save();
    if (hasFocus()) {
        // The focus mark: a frame of the highlight colour along the edge.
        p.setPen(QPen(palette().color(QPalette::Highlight), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
    p.setClipRect(area);
    if (ptr->drag == Pointer::Drag::Rectangle && ptr->rectangleShown) {
        // White on a dark plot area, black on a light one.
        const QRect r = QRect(ptr->pressAt, ptr->dragAt).normalized();
        QColor ink = plotAreaColor().lightness() < 128 ? Qt::white : Qt::black;
        p.setPen(QPen(ink, 1, Qt::DashLine));
        ink.setAlpha(40);
        p.setBrush(ink);
        p.drawRect(r);
    }
    freshReadout();
    const Readout &r = ptr->readout;
    if (r.shown) {
        p.setRenderHint(QPainter::Antialiasing, true);
        const QColor ink = plots()[static_cast<std::size_t>(r.plot)].look.color;
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Qt::white, 3));
        p.drawEllipse(r.pixel, 6, 6);
        p.setPen(QPen(ink, 1.5));
        p.drawEllipse(r.pixel, 6, 6);

        const QFontMetrics fm(font());
        QRect box = fm.boundingRect(r.text).adjusted(-6, -3, 6, 3);
        box.moveTopLeft(QPoint(int(r.pixel.x()) + 10, int(r.pixel.y()) + 10));
        // Keep the box on the area: flip it to the other side of the point.
        if (box.right() > area.right())
            box.moveRight(int(r.pixel.x()) - 10);
        if (box.bottom() > area.bottom())
            box.moveBottom(int(r.pixel.y()) - 10);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QPen(ink, 1));
        p.setBrush(QColor(255, 255, 240, 235));
        p.drawRect(box);
        p.setPen(Qt::black);
        p.drawText(box, Qt::AlignCenter, r.text);
    }
    p.restore();
}

// ---- Mouse and keys ------------------------------------------------------------

void GraphWidget::mousePressEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    const Geometry g = currentGeometry();
    if (g.area.isEmpty() || !g.area.contains(at) || ptr->drag != Pointer::Drag::None) {
        QWidget::mousePressEvent(event);
        return;
    }
    const bool pan = event->button() == Qt::MiddleButton || (event->button() == Qt::LeftButton && ptr->spaceHeld);
    if (!pan && cursorPress(event)) {
        event->accept();
        return;
    }
    if (pan) {
        ptr->drag = Pointer::Drag::Pan;
        ptr->panStart = g;
        setCursor(Qt::ClosedHandCursor);
    } else if (event->button() == Qt::LeftButton) {
        ptr->drag = Pointer::Drag::Rectangle;
        ptr->rectangleShown = false;
    } else {
        QWidget::mousePressEvent(event);
        return;
    }
    ptr->pressAt = ptr->dragAt = at;
    updateReadout();
    event->accept();
}

void GraphWidget::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    // The pointer takes the readout back from the keys.
    if (at != ptr->hoverAt || !ptr->hovering)
        ptr->keyPlot = nullptr;
    ptr->hoverAt = at;
    pointerOver(true);
    if (cursorMove(event)) {
        event->accept();
        return;
    }
    switch (ptr->drag) {
    case Pointer::Drag::Pan: {
        const Geometry &g = ptr->panStart;
        const QPoint moved = at - ptr->pressAt;
        const double dx = moved.x() / g.x.scale, dy = moved.y() / g.y.scale;
        setView({g.xRange.first - dx, g.xRange.second - dx}, {g.yRange.first - dy, g.yRange.second - dy});
        break;
    }
    case Pointer::Drag::Rectangle: {
        const QRect area = currentGeometry().area;
        ptr->dragAt = QPoint(std::clamp(at.x(), area.left(), area.right()), std::clamp(at.y(), area.top(), area.bottom()));
        const QPoint span = ptr->dragAt - ptr->pressAt;
        ptr->rectangleShown = ptr->rectangleShown || std::abs(span.x()) >= kMinRectangle || std::abs(span.y()) >= kMinRectangle;
        update();
        break;
    }
    case Pointer::Drag::None: {
        const Geometry g = currentGeometry();
        const int grab = ptr->spaceHeld ? -1 : measureGrab(at);
        setCursor(grab == 2                ? Qt::SizeAllCursor
                  : grab >= 0              ? Qt::SizeHorCursor
                  : g.area.contains(at)    ? (ptr->spaceHeld ? Qt::OpenHandCursor : Qt::CrossCursor)
                                           : Qt::ArrowCursor);
        updateReadout(g);
        break;
    }
    }
    event->accept();
}

void GraphWidget::mouseReleaseEvent(QMouseEvent *event)
{
    const Pointer::Drag drag = ptr->drag;
    if (cursorRelease(event)) {
        event->accept();
        return;
    }
    if (drag == Pointer::Drag::None) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    const bool ends = (drag == Pointer::Drag::Pan && (event->button() == Qt::MiddleButton || event->button() == Qt::LeftButton)) ||
                      (drag == Pointer::Drag::Rectangle && event->button() == Qt::LeftButton);
    if (!ends) {
        event->accept();
        return;
    }
    ptr->drag = Pointer::Drag::None;
    unsetCursor();
    if (drag == Pointer::Drag::Rectangle) {
        const QRect area = currentGeometry().area;
        const QPoint to(std::clamp(event->position().toPoint().x(), area.left(), area.right()),
                        std::clamp(event->position().toPoint().y(), area.top(), area.bottom()));
        const QPoint span = to - ptr->pressAt;
        if (std::abs(span.x()) >= kMinRectangle && std::abs(span.y()) >= kMinRectangle)
            zoomToPixels(QRectF(QPointF(ptr->pressAt), QPointF(to)).normalized());
        else if (!ptr->rectangleShown && cursorsShown())
            cursorClick(ptr->pressAt); // a click, not a rectangle
        ptr->rectangleShown = false;
        update();
    }
    updateReadout();
    pointerOver(ptr->hovering);
    event->accept();
}

void GraphWidget::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !currentGeometry().area.contains(event->position().toPoint())) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    ptr->drag = Pointer::Drag::None;
    ptr->rectangleShown = false;
    resetView();
    event->accept();
}

void GraphWidget::wheelEvent(QWheelEvent *event)
{
    // Some systems turn Shift + wheel into a sideways wheel.
    const QPoint delta = event->angleDelta();
    const int notches = delta.y() != 0 ? delta.y() : delta.x();
    const Geometry g = currentGeometry();
    const QPointF at = event->position();
    if (notches == 0 || g.area.isEmpty() || ptr->drag != Pointer::Drag::None) {
        event->ignore();
        return;
    }
    const Qt::KeyboardModifiers mods = event->modifiers();
    bool zoomX, zoomY;
    if (g.area.contains(at.toPoint())) {
        zoomX = !(mods & Qt::AltModifier);
        zoomY = !(mods & Qt::ShiftModifier);
        if (!zoomX && !zoomY)
            zoomX = zoomY = true;
    } else if (at.x() >= g.area.left() && at.x() <= g.area.right() && at.y() > g.area.bottom()) {
        zoomX = true, zoomY = false; // over the x axis' numbers
    } else if (at.y() >= g.area.top() && at.y() <= g.area.bottom() && at.x() < g.area.left()) {
        zoomX = false, zoomY = true; // over the y axis' numbers
    } else {
        event->ignore();
        return;
    }
    const double factor = std::pow(mods & Qt::ControlModifier ? kFineNotchZoom : kNotchZoom, notches / 120.0);
    QPointF anchor(std::clamp(at.x(), double(g.area.left()), double(g.area.right())),
                   std::clamp(at.y(), double(g.area.top()), double(g.area.bottom())));
    zoomAbout(anchor, zoomX ? factor : 1.0, zoomY ? factor : 1.0);
    event->accept();
}

void GraphWidget::keyPressEvent(QKeyEvent *event)
{
    switch (actionOf(*event)) {
    case KeyAction::Reset: resetView(); break;
    case KeyAction::Cancel:
        if (ptr->drag != Pointer::Drag::None) {
            ptr->drag = Pointer::Drag::None;
            ptr->rectangleShown = false;
            unsetCursor();
            update();
        } else if (ptr->keyPlot) {
            ptr->keyPlot = nullptr;
            updateReadout();
        } else {
            QWidget::keyPressEvent(event);
            return;
        }
        break;
    case KeyAction::Space:
        if (!event->isAutoRepeat()) {
            ptr->spaceHeld = true;
            if (ptr->hovering && currentGeometry().area.contains(ptr->hoverAt) && ptr->drag == Pointer::Drag::None)
                setCursor(Qt::OpenHandCursor);
        }
        break;
    case KeyAction::ZoomIn:
    case KeyAction::ZoomOut: {
        // About the keys' point while it shows, else about the middle.
        const Geometry g = currentGeometry();
        if (g.area.isEmpty() || ptr->drag != Pointer::Drag::None)
            break;
        freshReadout();
        const bool keyShown = ptr->keyPlot && ptr->readout.shown;
        const QPointF anchor = keyShown ? ptr->readout.pixel : QRectF(g.area).center();
        const double f = actionOf(*event) == KeyAction::ZoomIn ? kKeyZoom : 1 / kKeyZoom;
        zoomAbout(anchor, f, f);
        break;
    }
    case KeyAction::Pan:
        if (ptr->drag == Pointer::Drag::None)
            Pointer::pan(*this, event->key());
        break;
    case KeyAction::Step: ptr->step(*this, event->key()); break;
    case KeyAction::Cursors: setCursorsShown(!cursorsShown()); break;
    case KeyAction::Statistics: setStatisticsShown(!statisticsShown()); break;
    case KeyAction::Cursor:
        if (!cursorKey(event)) {
            QWidget::keyPressEvent(event);
            return;
        }
        break;
    case KeyAction::Menu: {
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, QPoint(), QPoint(), event->modifiers());
        contextMenuEvent(&menu);
        break;
    }
    case KeyAction::None:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void GraphWidget::keyReleaseEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) {
        ptr->spaceHeld = false;
        if (ptr->drag == Pointer::Drag::None)
            unsetCursor();
        pointerOver(ptr->hovering);
        event->accept();
        return;
    }
    QWidget::keyReleaseEvent(event);
}

void GraphWidget::enterEvent(QEnterEvent *event)
{
    ptr->hoverAt = event->position().toPoint();
    pointerOver(true);
    QWidget::enterEvent(event);
}

void GraphWidget::leaveEvent(QEvent *event)
{
    pointerOver(false);
    updateReadout();
    QWidget::leaveEvent(event);
}

// The graph watches the application's key events while the pointer is over
// it, and while a Space pan or a drag that began there goes on.
void GraphWidget::pointerOver(bool over)
{
    ptr->hovering = over;
    const bool watch = over || ptr->spaceHeld || ptr->drag != Pointer::Drag::None;
    if (watch == ptr->watchingKeys)
        return;
    ptr->watchingKeys = watch;
    if (watch)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

// A key pressed elsewhere in the window, while the pointer is over the
// graph, is the graph's when the focused control has no use for it: a
// person typing into a text box, or moving in a list, never loses a key.
// The menu keys stay with the focused control, whose own menu they open.
bool GraphWidget::takesKey(const QKeyEvent &key, QWidget *receiver) const
{
    const KeyAction action = actionOf(key);
    if (key.type() == QEvent::KeyRelease)
        return action == KeyAction::Space && ptr->spaceHeld; // the release of a space it took
    if (action == KeyAction::None || action == KeyAction::Menu || (action == KeyAction::Cursor && !cursorsShown()))
        return false;
    // A drag that began on the graph ends with Esc wherever the focus is.
    if (action == KeyAction::Cancel)
        return ptr->drag != Pointer::Drag::None;
    if (!ptr->hovering)
        return false;
    return !controlUsesKey(receiver, key);
}

bool GraphWidget::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if ((type != QEvent::KeyPress && type != QEvent::KeyRelease) || watched == this || !watched->isWidgetType())
        return QWidget::eventFilter(watched, event);
    // Keys meant for another window (a dialog, a menu) are left to it.
    auto *target = static_cast<QWidget *>(watched);
    auto *key = static_cast<QKeyEvent *>(event);
    if (target->window() != window() || !isVisible() || !takesKey(*key, target))
        return QWidget::eventFilter(watched, event);
    // The key is the graph's: the control it was sent to has no use for it.
    if (type == QEvent::KeyPress)
        keyPressEvent(key);
    else
        keyReleaseEvent(key);
    if (!ptr->hovering && !ptr->spaceHeld)
        pointerOver(false);
    return true;
}

} // namespace platform
