#include "GraphPrivate.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform {

Bounds GraphWidget::Private::dataBounds() const
{
    Bounds all;
    for (const auto &plot : plots) {
        const Bounds &b = plot->bounds;
        if (!b.any)
            continue;
        if (!all.any) {
            all = b;
            continue;
        }
        all.xlo = std::min(all.xlo, b.xlo);
        all.xhi = std::max(all.xhi, b.xhi);
        all.ylo = std::min(all.ylo, b.ylo);
        all.yhi = std::max(all.yhi, b.yhi);
    }
    return all;
}

AxisScale GraphWidget::Private::scaleFor(int axis, const Bounds &all, int maxTicks) const
{
    if (viewSet[axis])
        return scaleAxis(viewLo[axis], viewHi[axis], false, maxTicks);
    if (!autoscale[axis])
        return scaleAxis(manualLo[axis], manualHi[axis], false, maxTicks);
    if (!all.any)
        return scaleAxis(0, 10, true, maxTicks);
    return axis == XAxis ? scaleAxis(all.xlo, all.xhi, true, maxTicks)
                         : scaleAxis(all.ylo, all.yhi, true, maxTicks);
}

// The y labels go left of the area, right-aligned; the x labels centred
// under their ticks. Tick steps are 1, 2 or 5 times a power of ten, as many
// as leave room between the labels; a label that would still touch the one
// before it, or leave the widget, is not drawn (its tick and grid line are).
// `rightMargin` pixels right of the area are kept free (for the legend).
Layout GraphWidget::Private::layoutArea(QSize size, const QFontMetrics &fm, int rightMargin) const
{
    // Right of the area, besides the legend's room: where the last x label
    // reaches past the area's edge.
    constexpr int kRightMargin = 12;
    Layout L;
    const int textH = fm.height();
    L.textH = textH;
    // A title takes a line of its own above the plot area.
    const int top = title.isEmpty() ? textH / 2 + 4 : textH + textH / 2 + 6;
    const int bottom = size.height() - (textH + 8) - 1;
    const int areaH = bottom - top + 1;
    if (areaH < 2)
        return L;
    const Bounds all = dataBounds();

    L.ys = scaleFor(LeftYAxis, all, std::max(2, areaH / (2 * textH + 6)));
    atLeastTwoTicks(L.ys, (areaH - 1) / (L.ys.hi - L.ys.lo), [&](const AxisScale &) { return textH + 4; });
    std::vector<QString> yTexts;
    int labelW = 0;
    for (double t : L.ys.ticks) {
        yTexts.push_back(tickLabel(t, L.ys));
        labelW = std::max(labelW, fm.horizontalAdvance(yTexts.back()));
    }
    const int yLeft = labelW + 10;
    if (size.width() - yLeft - 16 - rightMargin < 2)
        return L;

    // Fewer x ticks until the widest label fits between two of them.
    constexpr int kGap = 8;
    auto labelRoom = [&](const AxisScale &c) {
        int widest = 0;
        for (double t : c.ticks)
            widest = std::max(widest, fm.horizontalAdvance(tickLabel(t, c)));
        return widest + kGap;
    };
    int left = yLeft, right = 0, areaW = 0;
    std::vector<QString> xTexts;
    std::vector<int> xWidths;
    for (int maxTicks = std::max(2, (size.width() - yLeft - 16) / 90);; ) {
        L.xs = scaleFor(XAxis, all, maxTicks);
        // Room for the labels is judged on the width the area has at most.
        atLeastTwoTicks(L.xs, (size.width() - yLeft - 13) / (L.xs.hi - L.xs.lo), labelRoom);
        xTexts.clear();
        xWidths.clear();
        int widest = 0;
        for (double t : L.xs.ticks) {
            xTexts.push_back(tickLabel(t, L.xs));
            xWidths.push_back(fm.horizontalAdvance(xTexts.back()));
            widest = std::max(widest, xWidths.back());
        }
        // The area makes no room for the x labels at its ends (the label at
        // an end is moved in instead): were its edges to follow those
        // labels, a zoom anchored under the pointer could move the area,
        // and with it the view, to and fro without end.
        left = yLeft;
        right = size.width() - kRightMargin - 1 - rightMargin;
        areaW = right - left + 1;
        if (areaW < 2)
            return L;
        const double spacing = L.xs.step * (areaW - 1) / (L.xs.hi - L.xs.lo);
        if (spacing >= widest + kGap || maxTicks <= 1)
            break;
        maxTicks = std::min(maxTicks - 1, std::max(1, static_cast<int>(maxTicks * spacing / (widest + kGap))));
    }

    Frame &f = L.f;
    f.area = QRect(left, top, areaW, areaH);
    f.mx = {double(left), L.xs.lo, (areaW - 1) / (L.xs.hi - L.xs.lo)};
    f.my = {double(bottom), L.ys.lo, -(areaH - 1) / (L.ys.hi - L.ys.lo)};
    f.lineBox = {left - 2.0, top - 2.0, right + 2.0, bottom + 2.0};
    const int zone = kMarkerReach + 3;
    f.zoneLo = left - zone - 0.5;
    f.zoneHi = right + zone + 0.5;
    f.bandLo = top - zone - 0.5;
    f.bandHi = bottom + zone + 0.5;
    f.bandTop = top - zone;
    f.bandRows = areaH + 2 * zone;

    // Ticks lie in the axis range, so their pixels are on the area; the
    // test only guards against rounding.
    auto tickPixel = [](const AxisMap &m, double t, int from, int to) {
        const double v = m(t);
        return v >= from - 0.5 && v < to + 0.5 ? snap(v) : -1;
    };
    int lastRight = std::numeric_limits<int>::min();
    for (std::size_t i = 0; i < L.xs.ticks.size(); ++i) {
        TickMark t{L.xs.ticks[i], tickPixel(f.mx, L.xs.ticks[i], left, right), xTexts[i], {}, false};
        if (t.pixel >= 0) {
            t.rect = QRect(t.pixel - xWidths[i] / 2, bottom + 5, xWidths[i], textH);
            if (t.rect.right() >= size.width())
                t.rect.moveRight(size.width() - 1);
            if (t.rect.left() < 0)
                t.rect.moveLeft(0);
            t.labelled = t.rect.right() < size.width() && t.rect.left() > lastRight + 3;
            if (t.labelled)
                lastRight = t.rect.right();
        }
        L.xTicks.push_back(t);
    }
    int lastTop = std::numeric_limits<int>::max();
    for (std::size_t i = 0; i < L.ys.ticks.size(); ++i) {
        TickMark t{L.ys.ticks[i], tickPixel(f.my, L.ys.ticks[i], top, bottom), yTexts[i], {}, false};
        if (t.pixel >= 0) {
            t.rect = QRect(0, t.pixel - textH / 2, left - 6, textH);
            t.labelled = t.rect.top() >= 0 && t.rect.bottom() < size.height() && t.rect.bottom() < lastTop;
            if (t.labelled)
                lastTop = t.rect.top();
        }
        L.yTicks.push_back(t);
    }
    L.drawable = true;
    return L;
}

GraphWidget::Geometry GraphWidget::geometryAt(QSize size) const
{
    const Layout L = d->layout(size, QFontMetrics(font()));
    Geometry g;
    if (!L.drawable)
        return g;
    g.area = L.f.area;
    g.x = L.f.mx;
    g.y = L.f.my;
    g.xRange = {L.xs.lo, L.xs.hi};
    g.yRange = {L.ys.lo, L.ys.hi};
    for (const TickMark &t : L.xTicks)
        g.xTicks.push_back({t.value, t.text, t.labelled ? t.rect : QRect()});
    for (const TickMark &t : L.yTicks)
        g.yTicks.push_back({t.value, t.text, t.labelled ? t.rect : QRect()});
    return g;
}

GraphWidget::Geometry GraphWidget::currentGeometry() const
{
    return geometryAt(size());
}

QPointF GraphWidget::pixelToData(QPointF pixel) const
{
    const Geometry g = currentGeometry();
    return {g.x.value(pixel.x()), g.y.value(pixel.y())};
}

QPointF GraphWidget::dataToPixel(QPointF data) const
{
    const Geometry g = currentGeometry();
    return {g.x(data.x()), g.y(data.y())};
}

} // namespace platform
