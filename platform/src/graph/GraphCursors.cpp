// The measurement cursors and the box that gives what they and the
// statistics measure: placing, dragging and stepping the cursors, moving
// the box, and drawing both, on screen and in pictures.
#include "GraphPrivate.h"
#include "GraphStatistics.h"
#include "Language.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <QRegularExpression>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace platform {

namespace graph {

std::size_t nearestInX(const Plot &plot, double x0)
{
    const std::size_t n = plot.count;
    std::size_t best = n;
    double bestDistance = 0;
    const auto consider = [&](std::size_t i) {
        if (!std::isfinite(plot.x[i]) || !std::isfinite(plot.y[i]))
            return false;
        const double d = std::fabs(plot.x[i] - x0);
        if (best == n || d < bestDistance || (d == bestDistance && i < best)) {
            best = i;
            bestDistance = d;
        }
        return true;
    };
    if (!plot.sortedX) {
        for (std::size_t i = 0; i < n; ++i)
            consider(i);
        return best;
    }
    // x ascends: the first finite point on either side of x0.
    const auto first = plot.x.begin(), last = first + static_cast<std::ptrdiff_t>(n);
    const auto at = static_cast<std::size_t>(std::lower_bound(first, last, x0) - first);
    for (std::size_t i = at; i-- > 0;)
        if (consider(i))
            break;
    for (std::size_t i = at; i < n; ++i)
        if (consider(i))
            break;
    return best;
}

PlotNameParts plotNameParts(const QString &name)
{
    static const QRegularExpression numbered(QString::fromUtf8("^(?:(.*) · )?번호 (-?[0-9]+)$"),
                                             QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = numbered.match(name);
    if (!m.hasMatch())
        return {name, {}};
    return {m.captured(1), m.captured(2)};
}

} // namespace graph

namespace {

// How near a cursor's line the pointer grabs it, in pixels.
constexpr int kGrab = 4;
constexpr int kBoxPad = 6;

QString cursorWord(int which)
{
    return say("커서 %1", "Cursor %1").arg(which + 1);
}

// The point `steps` finite points after (or before) `from` in `plot`, or
// the last finite one on the way when fewer lie that way.
std::size_t finiteStep(const Plot &plot, std::size_t from, bool forward, int steps)
{
    std::size_t at = from;
    for (std::size_t i = from; steps > 0;) {
        if (forward ? ++i >= plot.count : i-- == 0)
            break;
        if (std::isfinite(plot.x[i]) && std::isfinite(plot.y[i])) {
            at = i;
            --steps;
        }
    }
    return at;
}

} // namespace

// ---- The program's side ------------------------------------------------------

// Shows or hides a part of the measuring: painted again either way.
void GraphWidget::setMeasureShown(bool Measure::*part, bool on)
{
    if (on == d->measure.*part)
        return;
    d->measure.*part = on;
    measureChanged();
    update();
}

void GraphWidget::setCursorsShown(bool on) { setMeasureShown(&Measure::cursorsShown, on); }

bool GraphWidget::cursorsShown() const { return d->measure.cursorsShown; }

void GraphWidget::setStatisticsShown(bool on) { setMeasureShown(&Measure::statisticsShown, on); }

bool GraphWidget::statisticsShown() const { return d->measure.statisticsShown; }

GraphWidget::MeasureCursor GraphWidget::measureCursor(int which) const
{
    MeasureCursor out;
    if (which != 0 && which != 1)
        return out;
    const Measure::Cursor &c = d->measure.cursors[which];
    for (std::size_t i = 0; c.placed && i < d->plots.size(); ++i)
        if (d->plots[i]->handle == c.handle)
            out = {true, static_cast<int>(i), c.index, c.x};
    return out;
}

bool GraphWidget::placeCursor(int which, int plot, std::size_t index)
{
    if ((which != 0 && which != 1) || plot < 0 || static_cast<std::size_t>(plot) >= d->plots.size())
        return false;
    const Plot &p = *d->plots[static_cast<std::size_t>(plot)];
    if (index >= p.count || !std::isfinite(p.x[index]) || !std::isfinite(p.y[index]))
        return false;
    d->measure.cursors[which] = Measure::Cursor{true, p.handle, index, p.x[index]};
    d->measure.active = which;
    measureChanged();
    return true;
}

// The cursors after the plots changed: one whose point was taken back
// snaps to the point now nearest its x; one whose plot went looks for its
// plot among those there now.
void GraphWidget::measureChanged()
{
    bool moved = false, waiting = false;
    for (Measure::Cursor &c : d->measure.cursors) {
        if (c.waiting) {
            moved |= d->reattach(c);
            waiting |= c.waiting;
            continue;
        }
        if (!c.placed)
            continue;
        const Plot *plot = d->plotOf(c.handle);
        if (plot && c.index < plot->count && plot->x[c.index] == c.x && std::isfinite(plot->y[c.index]))
            continue;
        moved = true;
        const std::size_t at = plot ? nearestInX(*plot, c.x) : 0;
        if (!plot || at == plot->count)
            c.placed = false;
        else
            c = Measure::Cursor{true, c.handle, at, plot->x[at]};
    }
    ++d->measure.version;
    if (waiting && !d->measure.settleQueued) {
        // The program draws its plots again in one go: once it is done, a
        // cursor stays on the plot it found.
        d->measure.settleQueued = true;
        QTimer::singleShot(0, this, [this] { settleCursors(); });
    }
    // Points that change nothing measured leave the painting to the change
    // itself (an extension paints only its own columns).
    if (moved || d->measure.cursorsShown || d->measure.statisticsShown)
        update();
}

void GraphWidget::settleCursors()
{
    d->measure.settleQueued = false;
    for (Measure::Cursor &c : d->measure.cursors)
        if (c.waiting && c.placed)
            c.waiting = false;
}

QString GraphWidget::measureName(int plot) const
{
    if (plot < 0 || static_cast<std::size_t>(plot) >= d->plots.size())
        return {};
    const QString &name = d->plots[static_cast<std::size_t>(plot)]->look.name;
    return name.isEmpty() ? say("플롯 %1", "Plot %1").arg(plot + 1) : name;
}

std::pair<double, double> GraphWidget::measuredRange() const
{
    const Geometry g = currentGeometry();
    return d->measuredRange(g.xRange.first, g.xRange.second);
}

QStringList GraphWidget::measureText() const
{
    const Geometry g = currentGeometry();
    if (g.area.isEmpty())
        return {};
    return d->measureLines(g.xRange.first, g.xRange.second);
}

QRect GraphWidget::measureBoxRect(QSize size) const
{
    const QFontMetrics fm(font());
    const Layout L = d->layout(size, fm);
    return L.drawable ? d->measureBox(L, fm) : QRect();
}

// ---- What the box says ----------------------------------------------------------

const Plot *GraphWidget::Private::plotOf(int handle) const
{
    for (const auto &plot : plots)
        if (plot->handle == handle)
            return plot.get();
    return nullptr;
}

void GraphWidget::Private::releaseCursors(const Plot &plot, std::size_t position)
{
    for (Measure::Cursor &c : measure.cursors) {
        if (!c.placed || c.handle != plot.handle)
            continue;
        // One already waiting looks on for the plot it first lost.
        if (!c.waiting) {
            c.waiting = true;
            c.plotName = plot.look.name;
            c.position = position;
            c.wantedX = c.x;
        }
        c.placed = false;
        c.handle = 0;
    }
}

// Its own plot is the one of its name. Files compared come and go, and
// with them the file in the names ("a.list · 번호 3" drawn again as
// "번호 3"): while no plot has its name, one of the same number does where
// either name gives no file.
bool GraphWidget::Private::reattach(Measure::Cursor &c)
{
    const PlotNameParts wanted = plotNameParts(c.plotName);
    const Plot *found = nullptr, *sameNumber = nullptr;
    for (std::size_t i = 0; i < plots.size() && !found; ++i) {
        const Plot &p = *plots[i];
        if (c.plotName.isEmpty() ? i == c.position && p.look.name.isEmpty() : p.look.name == c.plotName) {
            found = &p;
        } else if (!sameNumber && !wanted.number.isEmpty()) {
            const PlotNameParts parts = plotNameParts(p.look.name);
            if (parts.number == wanted.number && (parts.file.isEmpty() || wanted.file.isEmpty()))
                sameNumber = &p;
        }
    }
    const Plot *on = found ? found : sameNumber ? sameNumber : plots.empty() ? nullptr : plots.front().get();
    const std::size_t at = on ? nearestInX(*on, c.wantedX) : 0;
    const Measure::Cursor before = c;
    if (!on || at == on->count) {
        c.placed = false;
        c.handle = 0;
    } else {
        c.placed = true;
        c.handle = on->handle;
        c.index = at;
        c.x = on->x[at];
        c.waiting = !found;
    }
    return c.placed != before.placed || c.handle != before.handle || c.index != before.index;
}

std::pair<double, double> GraphWidget::Private::measuredRange(double xlo, double xhi) const
{
    const Measure::Cursor *c = measure.cursors;
    if (measure.cursorsShown && c[0].placed && c[1].placed)
        return {std::min(c[0].x, c[1].x), std::max(c[0].x, c[1].x)};
    return {xlo, xhi};
}

const QStringList &GraphWidget::Private::measureLines(double xlo, double xhi)
{
    Measure::Text &t = measure.text;
    if (t.valid && t.xlo == xlo && t.xhi == xhi && t.version == measure.version && t.data == dataVersion)
        return t.lines;
    t = {true, xlo, xhi, measure.version, dataVersion, {}};
    const auto name = [&](std::size_t i) {
        return plots[i]->look.name.isEmpty() ? say("플롯 %1", "Plot %1").arg(i + 1) : plots[i]->look.name;
    };
    // The points' own values in full; what is worked out from them (a
    // difference, a mean) to ten digits, which the box has room for.
    const auto text = [](double v) { return GraphWidget::valueText(v); };
    const auto figure = [](double v) { return QString::number(v, 'g', 10); };
    if (measure.cursorsShown) {
        const Measure::Cursor *c = measure.cursors;
        if (!c[0].placed && !c[1].placed) {
            t.lines << say("커서: 그래프를 클릭해 놓습니다", "Cursors: click the graph to place them");
        } else {
            QString head;
            for (int k : {0, 1})
                if (c[k].placed)
                    head += (head.isEmpty() ? QString() : QStringLiteral("    ")) + cursorWord(k) + QStringLiteral(": x = ") + text(c[k].x);
            if (c[0].placed && c[1].placed)
                head += QStringLiteral("    Δx = ") + figure(c[1].x - c[0].x);
            t.lines << head;
            // Each plot's y at each cursor: its point nearest in x.
            for (std::size_t i = 0; i < plots.size(); ++i) {
                const Plot &plot = *plots[i];
                QString line = name(i) + QStringLiteral(":");
                double ys[2] = {0, 0};
                bool has[2] = {false, false};
                for (int k : {0, 1}) {
                    if (!c[k].placed)
                        continue;
                    const std::size_t at = c[k].handle == plot.handle ? c[k].index : nearestInX(plot, c[k].x);
                    if (at >= plot.count)
                        continue;
                    has[k] = true;
                    ys[k] = plot.y[at];
                    line += QStringLiteral("   y%1 = ").arg(k + 1) + text(ys[k]);
                }
                if (has[0] && has[1])
                    line += QStringLiteral("   Δy = ") + figure(ys[1] - ys[0]);
                t.lines << line;
            }
        }
    }
    if (measure.statisticsShown) {
        const auto [lo, hi] = measuredRange(xlo, xhi);
        const bool between = lo != xlo || hi != xhi;
        t.lines << (between ? say("통계: 두 커서 사이 (표준편차는 모집단, n으로 나눔)",
                                  "Statistics: between the cursors (population standard deviation, divided by n)")
                            : say("통계: 보이는 x 범위 (표준편차는 모집단, n으로 나눔)",
                                  "Statistics: the visible x range (population standard deviation, divided by n)"));
        for (std::size_t i = 0; i < plots.size(); ++i) {
            const RangeStatistics s = statisticsOf(*plots[i], lo, hi, levelOfDetail);
            if (s.count == 0) {
                t.lines << name(i) + say(": 점 없음", ": no points");
                continue;
            }
            t.lines << name(i) +
                           say(": 점 %1개   평균 %2   표준편차 %3   RMS %4", ": %1 points   mean %2   std. dev. %3   RMS %4")
                               .arg(countText(s.count), figure(s.mean), figure(s.stdDev), figure(s.rms));
            t.lines << QStringLiteral("    ") + say("최소 %1 (x = %2)   최대 %3 (x = %4)", "min %1 (x = %2)   max %3 (x = %4)")
                                                    .arg(text(s.min), text(s.xAtMin), text(s.max), text(s.xAtMax));
        }
    }
    return t.lines;
}

// The box at its offset from the plot area's corner, moved back onto the
// area where it would leave it.
QRect GraphWidget::Private::measureBox(const Layout &L, const QFontMetrics &fm)
{
    const QStringList &lines = measureLines(L.xs.lo, L.xs.hi);
    if (lines.isEmpty())
        return {};
    int widest = 0;
    for (const QString &line : lines)
        widest = std::max(widest, fm.horizontalAdvance(line));
    QRect box(0, 0, widest + 2 * kBoxPad, static_cast<int>(lines.size()) * fm.height() + 2 * kBoxPad);
    const QRect &area = L.f.area;
    box.moveTopLeft(area.topLeft() + measure.boxOffset);
    if (box.right() > area.right())
        box.moveRight(area.right());
    if (box.bottom() > area.bottom())
        box.moveBottom(area.bottom());
    if (box.left() < area.left())
        box.moveLeft(area.left());
    if (box.top() < area.top())
        box.moveTop(area.top());
    return box;
}

// The cursors' lines over the plot area, numbered at the top, and the box.
void GraphWidget::Private::paintMeasure(QPainter &p, const Layout &L, const QFontMetrics &fm)
{
    if (!measure.cursorsShown && !measure.statisticsShown)
        return;
    const QRect &area = L.f.area;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setClipRect(area);
    const QColor ink = plotAreaColor.lightness() < 128 ? QColor(255, 255, 255) : QColor(0, 0, 0);
    for (int k = 0; measure.cursorsShown && k < 2; ++k) {
        const Measure::Cursor &c = measure.cursors[k];
        if (!c.placed)
            continue;
        const double px = L.f.mx(c.x);
        if (!(px >= area.left() - 0.5 && px < area.right() + 0.5))
            continue;
        const int x = snap(px);
        p.setPen(QPen(ink, 1, k == 0 ? Qt::DashLine : Qt::DashDotLine));
        p.drawLine(x, area.top(), x, area.bottom());
        p.setPen(ink);
        p.drawText(QRect(x + 3, area.top() + 2, fm.horizontalAdvance(QStringLiteral("00")), fm.height()),
                   Qt::AlignLeft | Qt::AlignTop, QString::number(k + 1));
    }
    const QRect box = measureBox(L, fm);
    if (!box.isEmpty()) {
        p.setPen(QPen(QColor(96, 96, 96), 1));
        p.setBrush(QColor(255, 255, 240, 235));
        p.drawRect(box.adjusted(0, 0, -1, -1));
        p.setPen(Qt::black);
        const QStringList &lines = measure.text.lines;
        for (qsizetype i = 0; i < lines.size(); ++i)
            p.drawText(QRect(box.left() + kBoxPad, box.top() + kBoxPad + static_cast<int>(i) * fm.height(),
                             box.width() - 2 * kBoxPad, fm.height()),
                       Qt::AlignLeft | Qt::AlignVCenter, lines[i]);
    }
    p.restore();
}

// ---- The mouse and keys ------------------------------------------------------------

// What the left button would take at a pixel: the box (2), a cursor's
// line (0 or 1), or nothing (-1).
int GraphWidget::measureGrab(QPoint at) const
{
    const Measure &m = d->measure;
    if (!m.cursorsShown && !m.statisticsShown)
        return -1;
    if (measureBoxRect(size()).contains(at))
        return 2;
    if (!m.cursorsShown)
        return -1;
    const Geometry g = currentGeometry();
    if (!g.area.contains(at))
        return -1;
    int nearest = -1;
    double distance = kGrab + 0.5;
    for (int k : {0, 1}) {
        if (!m.cursors[k].placed)
            continue;
        const double dx = std::fabs(g.x(m.cursors[k].x) - at.x());
        if (dx <= distance) {
            nearest = k;
            distance = dx;
        }
    }
    return nearest;
}

// A press on the box grabs it; one on a cursor's line grabs that cursor.
bool GraphWidget::cursorPress(QMouseEvent *event)
{
    Measure &m = d->measure;
    const QPoint at = event->position().toPoint();
    const int grab = event->button() == Qt::LeftButton ? measureGrab(at) : -1;
    if (grab < 0)
        return false;
    if (grab == 2) {
        m.draggingBox = true;
        m.boxGrab = at - measureBoxRect(size()).topLeft();
        setCursor(Qt::SizeAllCursor);
        return true;
    }
    m.draggedCursor = grab;
    m.active = grab;
    setCursor(Qt::SizeHorCursor);
    return true;
}

bool GraphWidget::cursorMove(QMouseEvent *event)
{
    Measure &m = d->measure;
    const QPoint at = event->position().toPoint();
    if (m.draggingBox) {
        const Geometry g = currentGeometry();
        m.boxOffset = at - m.boxGrab - g.area.topLeft();
        // Kept as it is drawn: on the area.
        const QRect box = measureBoxRect(size());
        if (!box.isEmpty())
            m.boxOffset = box.topLeft() - g.area.topLeft();
        update();
        return true;
    }
    if (m.draggedCursor < 0)
        return false;
    Measure::Cursor &c = m.cursors[m.draggedCursor];
    const Plot *plot = d->plotOf(c.handle);
    const std::size_t to = plot ? nearestInX(*plot, pixelToData(event->position()).x()) : 0;
    if (plot && to < plot->count && to != c.index) {
        c = {true, c.handle, to, plot->x[to]};
        measureChanged();
    }
    return true;
}

bool GraphWidget::cursorRelease(QMouseEvent *event)
{
    Measure &m = d->measure;
    if (event->button() != Qt::LeftButton || (!m.draggingBox && m.draggedCursor < 0))
        return false;
    m.draggingBox = false;
    m.draggedCursor = -1;
    unsetCursor();
    return true;
}

// A click on the graph places the cursor not yet placed, or moves the
// nearer one, on the plot whose point lies nearest the click, at that
// plot's point nearest in x.
void GraphWidget::cursorClick(QPoint at)
{
    Measure &m = d->measure;
    const Geometry g = currentGeometry();
    int hit = 0;
    std::size_t point = 0;
    if (!nearestPlotted(at, std::hypot(g.area.width(), g.area.height()), hit, point))
        return;
    const Plot &plot = *d->plots[static_cast<std::size_t>(hit)];
    const std::size_t index = nearestInX(plot, g.x.value(at.x()));
    if (index >= plot.count)
        return;
    int which = !m.cursors[0].placed ? 0 : !m.cursors[1].placed ? 1 : -1;
    if (which < 0)
        which = std::fabs(g.x(m.cursors[0].x) - at.x()) <= std::fabs(g.x(m.cursors[1].x) - at.x()) ? 0 : 1;
    placeCursor(which, hit, index);
}

// 1 and 2 choose the cursor the keys move (placing it when it is not);
// Shift + Left and Right move it to its plot's previous and next point
// (Ctrl + Shift: ten points), and the view follows a cursor that leaves it.
bool GraphWidget::cursorKey(QKeyEvent *event)
{
    Measure &m = d->measure;
    if (!m.cursorsShown || d->plots.empty())
        return false;
    const Geometry g = currentGeometry();
    if (g.area.isEmpty())
        return false;
    const int key = event->key();
    if (key == Qt::Key_1 || key == Qt::Key_2)
        m.active = key == Qt::Key_1 ? 0 : 1;
    Measure::Cursor &c = m.cursors[m.active];
    if (!c.placed) {
        // At the middle of the view, on the plot drawn on top.
        const std::size_t top = d->plots.size() - 1;
        const std::size_t at = nearestInX(*d->plots[top], (g.xRange.first + g.xRange.second) / 2);
        if (at < d->plots[top]->count)
            placeCursor(m.active, static_cast<int>(top), at);
        return true;
    }
    const Plot *plot = d->plotOf(c.handle);
    if (!plot || (key != Qt::Key_Left && key != Qt::Key_Right)) {
        measureChanged();
        return true;
    }
    // With Ctrl too, ten points a step: across a long record in fewer presses.
    const int steps = event->modifiers() & Qt::ControlModifier ? 10 : 1;
    const std::size_t index = finiteStep(*plot, c.index, key == Qt::Key_Right, steps);
    c = {true, c.handle, index, plot->x[index]};
    if (c.x < g.xRange.first || c.x > g.xRange.second) {
        const double half = (g.xRange.second - g.xRange.first) / 2;
        setView({c.x - half, c.x + half}, g.yRange);
    }
    measureChanged();
    return true;
}

} // namespace platform
