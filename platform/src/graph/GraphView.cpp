// The view a person chose: a zoom or pan that replaces the program's scaling
// until it is reset, kept while the program deletes and adds plots.
#include "GraphPrivate.h"

#include <algorithm>
#include <utility>

namespace platform {

bool GraphWidget::isViewChanged() const
{
    return d->viewSet[XAxis] || d->viewSet[LeftYAxis];
}

void GraphWidget::resetView()
{
    if (!isViewChanged())
        return;
    d->viewSet[XAxis] = d->viewSet[LeftYAxis] = false;
    viewChanged();
}

// Other data (another file): the view and the cursors chosen for the old
// mean nothing there.
void GraphWidget::resetForNewData()
{
    for (Measure::Cursor &c : d->measure.cursors)
        c = Measure::Cursor{};
    d->viewSet[XAxis] = d->viewSet[LeftYAxis] = false;
    measureChanged();
    viewChanged();
}

// Sets the view of each axis in `axes` to what `rangeFor` gives for the plot
// area. The area moves when the labels change width, so this repeats with
// the area the new view gets until it stays put: a point anchored under the
// pointer then really stays there.
template <typename RangeFor>
void GraphWidget::settleView(bool axes[2], RangeFor rangeFor)
{
    const QFontMetrics fm(font());
    Layout L = d->layout(size(), fm);
    if (!L.drawable)
        return;
    const bool oldSet[2] = {d->viewSet[0], d->viewSet[1]};
    const double oldLo[2] = {d->viewLo[0], d->viewLo[1]}, oldHi[2] = {d->viewHi[0], d->viewHi[1]};
    for (int round = 0; round < 4; ++round) {
        for (int axis : {XAxis, LeftYAxis}) {
            if (!axes[axis])
                continue;
            const AxisMap &m = axis == XAxis ? L.f.mx : L.f.my;
            const int from = axis == XAxis ? L.f.area.left() : L.f.area.bottom();
            const int to = axis == XAxis ? L.f.area.right() : L.f.area.top();
            auto [lo, hi] = rangeFor(axis, m, from, to);
            if (!usableView(lo, hi)) {
                // Out of reach (zoomed too far): this axis keeps its view.
                d->viewSet[axis] = oldSet[axis];
                d->viewLo[axis] = oldLo[axis];
                d->viewHi[axis] = oldHi[axis];
                axes[axis] = false;
                continue;
            }
            d->viewSet[axis] = true;
            d->viewLo[axis] = lo;
            d->viewHi[axis] = hi;
        }
        Layout next = d->layout(size(), fm);
        if (!next.drawable || next.f.area == L.f.area)
            break;
        L = std::move(next);
    }
    viewChanged();
}

void GraphWidget::zoomAbout(QPointF pixel, double fx, double fy)
{
    const Geometry g = currentGeometry();
    if (g.area.isEmpty())
        return;
    const QPointF anchor = pixelToData(pixel);
    const double spans[2] = {(g.xRange.second - g.xRange.first) * fx, (g.yRange.second - g.yRange.first) * fy};
    const double anchors[2] = {anchor.x(), anchor.y()};
    const double at[2] = {pixel.x(), pixel.y()};
    // Both axes are placed again, the one not zoomed with its span kept:
    // new labels on one axis can move the area, and with it the other.
    bool axes[2] = {true, true};
    settleView(axes, [&](int axis, const AxisMap &, int from, int to) {
        // The anchor stays at its pixel: from + (anchor - lo) * (to - from) / span == at.
        const double lo = anchors[axis] - (at[axis] - from) * spans[axis] / (to - from);
        return std::pair<double, double>(lo, lo + spans[axis]);
    });
}

void GraphWidget::zoomToPixels(QRectF r)
{
    const Geometry g = currentGeometry();
    if (g.area.isEmpty())
        return;
    const QPointF a = pixelToData(r.topLeft()), b = pixelToData(r.bottomRight());
    const double lo[2] = {std::min(a.x(), b.x()), std::min(a.y(), b.y())};
    const double hi[2] = {std::max(a.x(), b.x()), std::max(a.y(), b.y())};
    for (int axis : {XAxis, LeftYAxis})
        if (!usableView(lo[axis], hi[axis]))
            return;
    for (int axis : {XAxis, LeftYAxis}) {
        d->viewSet[axis] = true;
        d->viewLo[axis] = lo[axis];
        d->viewHi[axis] = hi[axis];
    }
    viewChanged();
}

void GraphWidget::setView(std::pair<double, double> x, std::pair<double, double> y)
{
    if (!usableView(x.first, x.second) || !usableView(y.first, y.second))
        return;
    d->viewSet[XAxis] = d->viewSet[LeftYAxis] = true;
    d->viewLo[XAxis] = x.first;
    d->viewHi[XAxis] = x.second;
    d->viewLo[LeftYAxis] = y.first;
    d->viewHi[LeftYAxis] = y.second;
    viewChanged();
}

} // namespace platform
