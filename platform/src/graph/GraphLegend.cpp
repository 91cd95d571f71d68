#include "GraphPrivate.h"

#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace platform {

void GraphWidget::setLegendVisible(bool on)
{
    if (on == d->legend)
        return;
    d->legend = on;
    viewChanged();
}

bool GraphWidget::legendVisible() const { return d->legend; }

QRect GraphWidget::legendRect(QSize size) const
{
    return d->layout(size, QFontMetrics(font())).legend;
}

namespace {
constexpr int kLegendStroke = 22; // the sample line's length
constexpr int kLegendPad = 6;
} // namespace

// One line per named plot; empty when no plot is named.
QSize GraphWidget::Private::legendSize(const QFontMetrics &fm, int textH) const
{
    int lines = 0, widest = 0;
    for (const auto &plot : plots) {
        if (plot->look.name.isEmpty())
            continue;
        ++lines;
        widest = std::max(widest, fm.horizontalAdvance(plot->look.name));
    }
    if (lines == 0)
        return {};
    return {kLegendPad * 3 + kLegendStroke + widest, kLegendPad * 2 + lines * textH};
}

// Whether a plot draws anything under a box of the plot area (markers
// reaching into it included). Lines count where they may pass: a plot whose
// x ascends is taken to cover, between two x, every y from the least to the
// greatest of its points there (and the points just outside, whose lines
// come in).
bool GraphWidget::Private::dataUnder(const Frame &f, const QRect &box) const
{
    const int reach = kMarkerReach + 1;
    const double x0 = f.mx.value(box.left() - reach), x1 = f.mx.value(box.right() + reach);
    const double ya = f.my.value(box.top() - reach), yb = f.my.value(box.bottom() + reach);
    const double xlo = std::min(x0, x1), xhi = std::max(x0, x1);
    const double ylo = std::min(ya, yb), yhi = std::max(ya, yb);
    for (const auto &plot : plots) {
        const std::size_t n = plot->count;
        if (n == 0)
            continue;
        const bool lines = plot->look.plotStyle != 2;
        const double *xs = plot->x.data(), *ys = plot->y.data();
        if (plot->sortedX && plot->lod.size() == n) {
            std::size_t b = static_cast<std::size_t>(std::lower_bound(xs, xs + n, xlo) - xs);
            std::size_t e = static_cast<std::size_t>(std::upper_bound(xs, xs + n, xhi) - xs);
            if (lines) {
                b = b > 0 ? b - 1 : 0;
                e = std::min(n, e + 1);
            }
            if (b >= e)
                continue;
            if (lines) {
                const Extent ext = plot->lod.extent(ys, b, e);
                if (ext.lo <= yhi && ext.hi >= ylo)
                    return true;
            } else if (plot->lod.anyWithin(ys, b, e, ylo, yhi)) {
                return true;
            }
            continue;
        }
        auto finite = [&](std::size_t i) { return std::isfinite(xs[i]) && std::isfinite(ys[i]); };
        for (std::size_t i = 0; i < n; ++i) {
            if (!finite(i))
                continue;
            if (xs[i] >= xlo && xs[i] <= xhi && ys[i] >= ylo && ys[i] <= yhi)
                return true;
            // A line from the point before: its bounding box against the box.
            if (lines && i > 0 && finite(i - 1) && std::min(xs[i - 1], xs[i]) <= xhi &&
                std::max(xs[i - 1], xs[i]) >= xlo && std::min(ys[i - 1], ys[i]) <= yhi &&
                std::max(ys[i - 1], ys[i]) >= ylo)
                return true;
        }
    }
    return false;
}

// The legend goes into a corner of the plot area where no data are drawn
// (upper right, upper left, lower right, lower left, in that order), so it
// never hides the latest points; when the data reach every corner, right of
// the plot area, which narrows to give it room. When neither has room it
// takes the upper right corner; when that has none either, it is left out.
Layout GraphWidget::Private::layout(QSize size, const QFontMetrics &fm) const
{
    Layout L = layoutArea(size, fm, 0);
    if (!legend || !L.drawable)
        return L;
    const QSize box = legendSize(fm, L.textH);
    if (box.isEmpty())
        return L;
    const QRect area = L.f.area;
    const bool fits = box.width() + 2 * kLegendPad <= area.width() && box.height() + 2 * kLegendPad <= area.height();
    const QRect upperRight(QPoint(area.right() - kLegendPad - box.width() + 1, area.top() + kLegendPad), box);

    LegendPlace key;
    key.data = dataVersion;
    key.size = size;
    key.box = box;
    key.area = area;
    key.xlo = L.xs.lo;
    key.xhi = L.xs.hi;
    key.ylo = L.ys.lo;
    key.yhi = L.ys.hi;
    auto same = [](const LegendPlace &a, const LegendPlace &b) {
        return a.data == b.data && a.size == b.size && a.box == b.box && a.area == b.area && a.xlo == b.xlo &&
               a.xhi == b.xhi && a.ylo == b.ylo && a.yhi == b.yhi;
    };
    if (!legendPlaced || !same(legendPlace, key)) {
        key.beside = true;
        if (fits) {
            const QRect corners[] = {
                upperRight,
                QRect(QPoint(area.left() + kLegendPad, area.top() + kLegendPad), box),
                QRect(QPoint(area.right() - kLegendPad - box.width() + 1, area.bottom() - kLegendPad - box.height() + 1),
                      box),
                QRect(QPoint(area.left() + kLegendPad, area.bottom() - kLegendPad - box.height() + 1), box),
            };
            for (const QRect &c : corners) {
                if (!dataUnder(L.f, c)) {
                    key.beside = false;
                    key.rect = c;
                    break;
                }
            }
        }
        legendPlace = key;
        legendPlaced = true;
    }
    if (!legendPlace.beside) {
        L.legend = legendPlace.rect;
        return L;
    }
    Layout beside = layoutArea(size, fm, box.width() + kLegendPad);
    if (beside.drawable && box.height() <= beside.f.area.height() && beside.f.area.width() >= box.width()) {
        const QRect &a = beside.f.area;
        beside.legend = QRect(QPoint(a.right() + 2 + kLegendPad, a.top()), box);
        return beside;
    }
    if (fits)
        L.legend = upperRight;
    return L;
}

void GraphWidget::Private::paintLegend(QPainter &p, const Layout &L)
{
    const QRect box = L.legend;
    if (box.isEmpty())
        return;
    p.save();
    // Ink that stands out from the plot area, on a box of its own over the
    // plots.
    const bool dark = plotAreaColor.lightness() < 128;
    const QColor fill = dark ? QColor(0, 0, 0) : QColor(255, 255, 255);
    p.setPen(QPen(dark ? QColor(160, 160, 160) : QColor(90, 90, 90), 0));
    p.setBrush(fill);
    p.drawRect(box);
    int y = box.top() + kLegendPad;
    for (const auto &plot : plots) {
        if (plot->look.name.isEmpty())
            continue;
        const int mid = y + L.textH / 2;
        // The sample shows the plot's line style and marker, so that plots
        // of one colour, or a print without colour, stay apart.
        const graph::PlotStyle style = graph::styleOf(plot->look);
        const int left = box.left() + kLegendPad, right = left + kLegendStroke;
        if (style.lines) {
            // Thin when broken, so that its pattern shows in the short sample.
            const Qt::PenStyle broken = graph::inkOf(plot->look).pen.style();
            QPen pen(plot->look.color, broken == Qt::SolidLine ? 2 : 1);
            pen.setStyle(broken);
            p.setPen(pen);
            p.drawLine(left, mid, right, mid);
        }
        if (style.markers) {
            p.setPen(Qt::NoPen);
            p.setBrush(plot->look.color);
            const int centre = (left + right) / 2;
            for (int i = 0; i < style.shape.count; ++i)
                p.drawRect(style.shape.rects[i].translated(centre, mid));
        }
        p.setPen(dark ? Qt::white : Qt::black);
        const int textLeft = box.left() + 2 * kLegendPad + kLegendStroke;
        p.drawText(QRect(textLeft, y, box.right() - textLeft, L.textH), Qt::AlignLeft | Qt::AlignVCenter,
                   plot->look.name);
        y += L.textH;
    }
    p.restore();
}
} // namespace platform
