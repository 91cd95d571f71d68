// The graph control's widget: XY plots over autoscaled or fixed axes.
//
// Drawing a plot
// --------------
// Every point goes through one mapping to device pixels. A point whose x
// lands near the plot area gets the x of its pixel column; points far to the
// left or right keep their exact x (only their lines can reach the area).
// Lines are clipped in double precision to the plot area widened by two
// pixels, then snapped to whole pixels and drawn aliased with a 1-pixel
// cosmetic pen; the painter clips the rest. A point that is not finite, or
// that maps more than kFar pixels away, breaks the line.

#include "GraphDrawing.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace platform::graph {

namespace {

// Below this many rectangles they are painted as they come.
constexpr std::size_t kMergeFrom = 1024;
// Coverage maps larger than this many pixels are not made.
constexpr qint64 kMergeArea = qint64(1) << 24;

} // namespace

// The union of `rects` within `bounds`, as rectangles: the covered pixels
// row by row in runs, a run extended downwards while the next row has the
// same one. Markers of a busy plot overlap their neighbours in every
// direction, so the union is far fewer rectangles than the markers; a vector
// picture holds one element per rectangle. Filled with an opaque colour and
// no pen, the union covers exactly the pixels the rectangles cover.
std::vector<QRect> unitedRects(const std::vector<QRect> &rects, QRect bounds)
{
    std::vector<QRect> out;
    const int w = bounds.width(), h = bounds.height();
    if (w <= 0 || h <= 0)
        return out;
    std::vector<std::uint8_t> cover(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
    for (const QRect &r : rects) {
        const QRect c = r.intersected(bounds);
        if (c.isEmpty())
            continue;
        for (int y = c.top(); y <= c.bottom(); ++y)
            std::memset(&cover[static_cast<std::size_t>(y - bounds.top()) * static_cast<std::size_t>(w) +
                               static_cast<std::size_t>(c.left() - bounds.left())],
                        1, static_cast<std::size_t>(c.width()));
    }
    // Rectangles still growing downwards: index into out, by left edge.
    std::vector<std::size_t> open, next;
    for (int row = 0; row < h; ++row) {
        const std::uint8_t *line = &cover[static_cast<std::size_t>(row) * static_cast<std::size_t>(w)];
        next.clear();
        std::size_t k = 0; // the first open rectangle not yet passed
        for (int x = 0; x < w;) {
            if (!line[x]) {
                ++x;
                continue;
            }
            const int from = x;
            while (x < w && line[x])
                ++x;
            const int left = bounds.left() + from, width = x - from;
            while (k < open.size() && out[open[k]].left() < left)
                ++k;
            if (k < open.size() && out[open[k]].left() == left && out[open[k]].width() == width) {
                out[open[k]].setBottom(bounds.top() + row);
                next.push_back(open[k++]);
            } else {
                out.emplace_back(left, bounds.top() + row, width, 1);
                next.push_back(out.size() - 1);
            }
        }
        std::swap(open, next);
    }
    return out;
}

void paintDrawing(QPainter &p, Drawing &d, const Ink &ink)
{
    if (!d.starts.empty()) {
        p.setPen(ink.pen);
        p.setBrush(Qt::NoBrush);
        for (std::size_t i = 0; i < d.starts.size(); ++i) {
            const int from = d.starts[i];
            const int to = i + 1 < d.starts.size() ? d.starts[i + 1] : static_cast<int>(d.pts.size());
            if (to - from >= 2)
                p.drawPolyline(d.pts.data() + from, to - from);
        }
    }
    if (d.rects.empty())
        return;
    // Overlapping translucent rectangles blend where they overlap: only an
    // opaque colour may be painted as the union. The union takes the place
    // of the rectangles, so a drawing that is kept pays for it once.
    if (d.rects.size() >= kMergeFrom && ink.color.alpha() == 255 && !p.testRenderHint(QPainter::Antialiasing) &&
        p.transform().isIdentity()) {
        QRect bounds;
        for (const QRect &r : d.rects)
            bounds |= r;
        if (p.hasClipping())
            bounds &= p.clipBoundingRect().toAlignedRect();
        if (qint64(bounds.width()) * bounds.height() <= kMergeArea)
            d.rects = unitedRects(d.rects, bounds);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(ink.color);
    p.drawRects(d.rects.data(), static_cast<int>(d.rects.size()));
}

void stamp(Sink &out, const MarkerShape &m, int column, int rowFrom, int rowTo)
{
    const int stretch = rowTo - rowFrom;
    for (int i = 0; i < m.count; ++i) {
        const QRect &r = m.rects[i];
        out.rect(QRect(column + r.x(), rowFrom + r.y(), r.width(), r.height() + stretch));
    }
}

PlotStyle styleOf(const PlotLook &look)
{
    PlotStyle s;
    s.lines = look.plotStyle != 2;
    s.markers = look.plotStyle != 0;
    s.shape = markerFor(look.pointStyle);
    s.frequency = std::max(1, look.pointFrequency);
    return s;
}

Ink inkOf(const PlotLook &look)
{
    QPen pen(look.color, 0);
    pen.setCapStyle(Qt::SquareCap);
    pen.setStyle(look.lineStyle == 1 ? Qt::DashLine : look.lineStyle == 2 ? Qt::DotLine : Qt::SolidLine);
    return {pen, look.color};
}

} // namespace platform::graph
