#include "GraphPrivate.h"
#include "GraphReduction.h"

#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QPen>

#include <utility>

namespace platform {

void GraphWidget::Private::paintPlot(QPainter &p, Plot &plot, const Frame &f, const CacheKey &key)
{
    if (plot.count == 0)
        return;
    const PlotStyle st = styleOf(plot.look);
    const Ink ink = inkOf(plot.look);
    const bool reduced = reduce && plot.count > 2 * static_cast<std::size_t>(f.area.width());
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
            r.sorted(plot.count);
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
void GraphWidget::Private::paint(QPainter &p, const Layout &L, QSize size, const QPalette &pal)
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
        paintPlot(p, *plot, f, key);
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

void GraphWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const Layout L = d->layout(size(), QFontMetrics(font()));
    d->paint(p, L, size(), palette());
    if (L.drawable)
        paintPointerMarks(p, L.f.area);
}

} // namespace platform
