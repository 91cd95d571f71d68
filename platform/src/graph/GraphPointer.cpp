// What a person does with a graph: zoom, pan, return to the program's
// scaling, and read the values of the point under the pointer.
#include "GraphWidget.h"
#include "Language.h"
#include "NearestPoint.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <charconv>
#include <cmath>
#include <memory>
#include <optional>

namespace platform {

namespace {

// How far from a point the pointer may be for its values to show.
constexpr double kReadoutRadius = 12;
// A drag shorter than this on either side is a click, not a rectangle.
constexpr int kMinRectangle = 4;
// One notch of the wheel zooms in or out by this much.
constexpr double kNotchZoom = 0.8;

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
    // One search per plot, made when first needed; dropped when the plots change.
    std::vector<std::unique_ptr<NearestPoint>> finders;
};

void GraphWidget::initInteraction()
{
    ptr = new Pointer;
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
}

void GraphWidget::endInteraction()
{
    if (ptr->watchingKeys)
        qApp->removeEventFilter(this);
    delete ptr;
    ptr = nullptr;
}

void GraphWidget::plotsChanged()
{
    ptr->finders.clear();
    updateReadout();
}

void GraphWidget::viewChanged()
{
    updateReadout();
    update();
}

GraphWidget::Readout GraphWidget::readout() const
{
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
    return say("마우스 휠: 포인터를 중심으로 확대, 축소\n"
               "Shift + 휠: x축만 확대, 축소\n"
               "Ctrl + 휠: y축만 확대, 축소\n"
               "축의 숫자 위에서 휠: 그 축만 확대, 축소\n"
               "사각형 끌기: 그 안을 확대\n"
               "가운데 버튼 끌기, 또는 Space + 끌기: 보기 이동\n"
               "두 번 클릭 또는 Home: 프로그램의 눈금으로 되돌리기\n"
               "Esc: 끌기 취소\n"
               "포인터가 그래프 위에 있으면 입력란에 커서가 있어도 이 키들은 그래프가 받습니다\n"
               "데이터 가까이 가리키기: 가장 가까운 점의 x, y 값 표시",
               "Mouse wheel: zoom in or out about the pointer\n"
               "Shift + wheel: zoom the x axis only\n"
               "Ctrl + wheel: zoom the y axis only\n"
               "Wheel over an axis' numbers: zoom that axis only\n"
               "Drag a rectangle: zoom into it\n"
               "Middle button drag, or Space + drag: move the view\n"
               "Double-click or Home: back to the program's scaling\n"
               "Esc: cancel a drag\n"
               "With the pointer over the graph, these keys go to the graph wherever the focus is\n"
               "Point near the data: shows the nearest point's x and y");
}

void GraphWidget::updateReadout()
{
    updateReadout(currentGeometry());
}

void GraphWidget::updateReadout(const Geometry &g)
{
    Readout found;
    if (ptr->hovering && ptr->drag == Pointer::Drag::None && g.area.contains(ptr->hoverAt)) {
        NearestQuery q;
        q.area = g.area;
        q.mx = g.x;
        q.my = g.y;
        q.cursor = ptr->hoverAt;
        q.radius = kReadoutRadius;
        const std::vector<PlotView> all = plots();
        ptr->finders.resize(all.size());
        double bestDistance = 0;
        for (std::size_t i = 0; i < all.size(); ++i) {
            const PlotView &v = all[i];
            if (!ptr->finders[i])
                ptr->finders[i] = std::make_unique<NearestPoint>(v.x->data(), v.y->data(),
                                                                 std::min(v.x->size(), v.y->size()), v.sortedX);
            const std::optional<std::size_t> hit = ptr->finders[i]->nearest(q);
            if (!hit)
                continue;
            const double x = (*v.x)[*hit], y = (*v.y)[*hit];
            const QPointF at(q.mx(x), q.my(y));
            const double distance = std::hypot(at.x() - q.cursor.x(), at.y() - q.cursor.y());
            // Later plots are drawn on top, so they win a tie.
            if (!found.shown || distance <= bestDistance) {
                found = {true, static_cast<int>(i), *hit, x, y, QString(), at};
                bestDistance = distance;
            }
        }
        if (found.shown) {
            found.text = QStringLiteral("x = %1   y = %2").arg(valueText(found.x), valueText(found.y));
            // A named plot says whose point this is.
            const QString &name = all[static_cast<std::size_t>(found.plot)].look.name;
            if (!name.isEmpty())
                found.text = name + QStringLiteral(":   ") + found.text;
        }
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
    ptr->hoverAt = at;
    pointerOver(true);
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
        setCursor(g.area.contains(at) ? (ptr->spaceHeld ? Qt::OpenHandCursor : Qt::CrossCursor) : Qt::ArrowCursor);
        updateReadout(g);
        break;
    }
    }
    event->accept();
}

void GraphWidget::mouseReleaseEvent(QMouseEvent *event)
{
    const Pointer::Drag drag = ptr->drag;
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
    bool zoomX, zoomY;
    if (g.area.contains(at.toPoint())) {
        const Qt::KeyboardModifiers mods = event->modifiers();
        zoomX = !(mods & Qt::ControlModifier);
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
    const double factor = std::pow(kNotchZoom, notches / 120.0);
    QPointF anchor(std::clamp(at.x(), double(g.area.left()), double(g.area.right())),
                   std::clamp(at.y(), double(g.area.top()), double(g.area.bottom())));
    zoomAbout(anchor, zoomX ? factor : 1.0, zoomY ? factor : 1.0);
    event->accept();
}

void GraphWidget::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Home:
        resetView();
        break;
    case Qt::Key_Escape:
        if (ptr->drag == Pointer::Drag::None) {
            QWidget::keyPressEvent(event);
            return;
        }
        ptr->drag = Pointer::Drag::None;
        ptr->rectangleShown = false;
        unsetCursor();
        update();
        break;
    case Qt::Key_Space:
        if (!event->isAutoRepeat()) {
            ptr->spaceHeld = true;
            if (ptr->hovering && currentGeometry().area.contains(ptr->hoverAt) && ptr->drag == Pointer::Drag::None)
                setCursor(Qt::OpenHandCursor);
        }
        break;
    default:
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

bool GraphWidget::takesKey(const QKeyEvent &key) const
{
    if (key.modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier))
        return false;
    switch (key.key()) {
    case Qt::Key_Space: return ptr->hovering || ptr->spaceHeld;
    case Qt::Key_Home: return ptr->hovering && key.type() == QEvent::KeyPress;
    case Qt::Key_Escape: return ptr->drag != Pointer::Drag::None && key.type() == QEvent::KeyPress;
    default: return false;
    }
}

bool GraphWidget::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if ((type != QEvent::KeyPress && type != QEvent::KeyRelease) || watched == this || !watched->isWidgetType())
        return QWidget::eventFilter(watched, event);
    // Keys meant for another window (a dialog, a menu) are left to it.
    auto *target = static_cast<QWidget *>(watched);
    auto *key = static_cast<QKeyEvent *>(event);
    if (target->window() != window() || !isVisible() || !takesKey(*key))
        return QWidget::eventFilter(watched, event);
    // The key is the graph's, taken from the focused control: a text box
    // never gets a space from a pan, a list never opens on it.
    if (type == QEvent::KeyPress)
        keyPressEvent(key);
    else
        keyReleaseEvent(key);
    if (!ptr->hovering && !ptr->spaceHeld)
        pointerOver(false);
    return true;
}

} // namespace platform
