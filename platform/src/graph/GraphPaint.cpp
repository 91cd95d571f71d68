#include "GraphPrivate.h"
#include "GraphReduction.h"

#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <utility>

namespace platform {

namespace {

// Pixels a plot's drawing reaches beyond the column of a point: its markers
// and the widening of the line clip, with room to spare.
constexpr int kColumnReach = 8;

// The points of a plot whose x ascends that draw the columns [lo, hi]:
// from the last point left of them (its line comes in) to the first point
// right of them.
std::pair<std::size_t, std::size_t> pointsOfColumns(const Plot &plot, const Frame &f, int lo, int hi)
{
    const auto begin = plot.x.begin(), end = begin + static_cast<std::ptrdiff_t>(plot.count);
    const auto first = std::partition_point(begin, end, [&](double x) { return f.mx(x) < lo; });
    const auto after = std::partition_point(first, end, [&](double x) { return f.mx(x) <= hi + 1; });
    const std::size_t a = static_cast<std::size_t>(first - begin), b = static_cast<std::size_t>(after - begin);
    return {a > 0 ? a - 1 : 0, std::min(plot.count, b + 1)};
}

} // namespace

void GraphWidget::Private::paintPlot(QPainter &p, Plot &plot, const Frame &f, const CacheKey &key, QRect columns)
{
    if (plot.count == 0)
        return;
    const PlotStyle st = styleOf(plot.look);
    const Ink ink = inkOf(plot.look);
    const bool reduced = reduce && plot.count > 2 * static_cast<std::size_t>(f.area.width());
    // Only some columns are wanted: a plot whose x ascends is drawn from
    // their points alone. Its lines are then cut elsewhere, which only a
    // dash pattern or a translucent colour would show.
    if (reduced && plot.sortedX && !columns.isEmpty() && f.mx.scale > 0 && ink.pen.style() == Qt::SolidLine &&
        ink.color.alpha() == 255) {
        const auto [begin, end] =
            pointsOfColumns(plot, f, columns.left() - kColumnReach, columns.right() + kColumnReach);
        scratch.clear();
        Sink out(scratch, p, ink, kChunk);
        const bool summarised = levelOfDetail && plot.lod.size() == plot.count;
        Reducer r(plot.x.data(), plot.y.data(), f, st, out, rowMarks, summarised ? &plot.lod : nullptr);
        r.sorted(begin, end);
        r.finish();
        paintDrawing(p, scratch, ink);
        return;
    }
    if (reduced && plot.cached && plot.key == key) {
        paintDrawing(p, plot.drawing, ink);
        return;
    }
    plot.cached = false;
    scratch.clear();
    Sink out(scratch, p, ink, kChunk);
    if (reduced) {
        const bool summarised = levelOfDetail && plot.sortedX && plot.lod.size() == plot.count;
        Reducer r(plot.x.data(), plot.y.data(), f, st, out, rowMarks, summarised ? &plot.lod : nullptr);
        if (plot.sortedX)
            r.sorted(0, plot.count);
        else
            r.general(0, plot.count);
        r.finish();
    } else {
        traceEveryPoint(plot.x.data(), plot.y.data(), plot.count, f, st, out);
    }
    if (reduced && !out.spilled()) {
        std::swap(plot.drawing, scratch);
        plot.cached = true;
        plot.key = key;
        paintDrawing(p, plot.drawing, ink);
    } else {
        paintDrawing(p, scratch, ink);
    }
}

// Background, plot area, grid, frame, ticks with their labels, and the
// plots in the order they were added.
void GraphWidget::Private::paint(QPainter &p, const Layout &L, QSize size, const QPalette &pal, QRect columns)
{
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(QRect(QPoint(0, 0), size), pal.color(QPalette::Window));
    if (!L.drawable)
        return;
    const Frame &f = L.f;
    const int top = f.area.top(), bottom = f.area.bottom(), left = f.area.left(), right = f.area.right();
    if (!title.isEmpty()) {
        p.setPen(pal.color(QPalette::WindowText));
        const QRect line(left, 2, f.area.width(), L.textH);
        p.drawText(line, Qt::AlignHCenter | Qt::AlignTop,
                   QFontMetrics(p.font(), p.device()).elidedText(title, Qt::ElideMiddle, line.width()));
    }
    p.fillRect(f.area, plotAreaColor);
    p.setPen(QPen(gridColor, 0));
    for (const TickMark &t : L.xTicks)
        if (t.pixel >= 0)
            p.drawLine(t.pixel, top, t.pixel, bottom);
    for (const TickMark &t : L.yTicks)
        if (t.pixel >= 0)
            p.drawLine(left, t.pixel, right, t.pixel);
    p.setPen(QPen(pal.color(QPalette::Dark), 0));
    p.drawRect(QRect(left - 1, top - 1, f.area.width() + 1, f.area.height() + 1));
    p.setPen(pal.color(QPalette::WindowText));
    for (const TickMark &t : L.xTicks) {
        if (t.pixel < 0)
            continue;
        p.drawLine(t.pixel, bottom + 2, t.pixel, bottom + 4);
        if (t.labelled)
            p.drawText(QRect(t.pixel - 80, bottom + 5, 160, L.textH), Qt::AlignHCenter | Qt::AlignTop, t.text);
    }
    for (const TickMark &t : L.yTicks) {
        if (t.pixel < 0)
            continue;
        p.drawLine(left - 4, t.pixel, left - 2, t.pixel);
        if (t.labelled)
            p.drawText(t.rect, Qt::AlignRight | Qt::AlignVCenter, t.text);
    }
    p.save();
    p.setClipRect(f.area);
    const CacheKey key{f.area, L.xs.lo, L.xs.hi, L.ys.lo, L.ys.hi};
    for (const auto &plot : plots)
        paintPlot(p, *plot, f, key, columns);
    p.restore();
    paintLegend(p, L);
    paintMeasure(p, L, QFontMetrics(p.font(), p.device()));
}

void GraphWidget::paintPicture(QPainter &p, QSize size)
{
    const Layout L = d->layout(size, QFontMetrics(font(), p.device()));
    d->paint(p, L, size, palette());
}

QImage GraphWidget::picture(QSize size)
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(palette().color(QPalette::Window));
    QPainter p(&img);
    paintPicture(p, size);
    return img;
}

bool GraphWidget::Private::samePainted(const Layout &L, QSize size) const
{
    const auto same = [](const AxisScale &a, const AxisScale &b) {
        return a.lo == b.lo && a.hi == b.hi && a.step == b.step;
    };
    return painted.valid && L.drawable && painted.size == size && painted.area == L.f.area &&
           painted.legend == L.legend && same(painted.xs, L.xs) && same(painted.ys, L.ys);
}

void GraphWidget::Private::repaintExtended(GraphWidget &w, const Plot &plot, std::size_t keep, bool wasSorted)
{
    changed = w.rect();
    // The measuring box gives figures of the points: it changes with them.
    const bool measuring = measure.cursorsShown || measure.statisticsShown;
    // With a legend the layout reads every plot's points (where the legend
    // fits); a program repointing its plots one by one may not have given
    // the others theirs yet: laid out when painted, once all are.
    if (!painted.valid || measuring || legend || !wasSorted || !plot.sortedX || keep == 0 || !w.isVisible()) {
        w.update();
        return;
    }
    const Layout L = layout(w.size(), QFontMetrics(w.font()));
    if (!samePainted(L, w.size())) {
        w.update();
        return;
    }
    // Every point taken back or added lies at or right of the last one
    // kept: the columns from that one on change, and nothing else does.
    const QRect area = L.f.area;
    const double from = std::clamp(L.f.mx(plot.x[keep - 1]), area.left() - 1.0 - kColumnReach, area.right() + 1.0);
    const int left = static_cast<int>(std::floor(from)) - kColumnReach;
    if (left > area.right()) {
        changed = QRect();
        return;
    }
    changed = QRect(QPoint(std::max(left, area.left()), area.top()), area.bottomRight());
    w.update(changed);
}

QRect GraphWidget::extendedRect() const
{
    return d->changed;
}

void GraphWidget::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    const Layout L = d->layout(size(), QFontMetrics(font()));
    const bool whole = event->rect().contains(rect());
    if (whole) {
        d->painted = {L.drawable, size(), L.f.area, L.legend, L.xs, L.ys};
    } else if (!d->samePainted(L, size())) {
        // Part of the widget asked for with the layout changed meanwhile:
        // the rest must follow.
        d->painted.valid = false;
        update();
    }
    // Only some columns of the plot area are wanted: the plots draw those.
    const QRect wanted = event->rect() & L.f.area;
    const bool someColumns =
        !whole && !wanted.isEmpty() && (wanted.left() > L.f.area.left() || wanted.right() < L.f.area.right());
    d->paint(p, L, size(), palette(), someColumns ? wanted : QRect());
    if (L.drawable)
        paintPointerMarks(p, L.f.area);
}

} // namespace platform
