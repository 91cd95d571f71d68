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

namespace platform::graph {

void paintDrawing(QPainter &p, const Drawing &d, const Ink &ink)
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
    if (!d.rects.empty()) {
        p.setPen(Qt::NoPen);
        p.setBrush(ink.color);
        p.drawRects(d.rects.data(), static_cast<int>(d.rects.size()));
    }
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
