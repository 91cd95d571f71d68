#include "GraphPrivate.h"

#include <QPainter>
#include <QPen>

#include <algorithm>

namespace platform {

void GraphWidget::setLegendVisible(bool on)
{
    if (on == d->legend)
        return;
    d->legend = on;
    update();
}

bool GraphWidget::legendVisible() const { return d->legend; }

QRect GraphWidget::legendRect(QSize size) const
{
    const QFontMetrics fm(font());
    return d->legendRect(d->layout(size, fm), fm);
}

namespace {
constexpr int kLegendStroke = 22; // the sample line's length
constexpr int kLegendPad = 6;
} // namespace

QRect GraphWidget::Private::legendRect(const Layout &L, const QFontMetrics &fm) const
{
    if (!legend || !L.drawable)
        return {};
    int lines = 0, widest = 0;
    for (const auto &plot : plots) {
        if (plot->look.name.isEmpty())
            continue;
        ++lines;
        widest = std::max(widest, fm.horizontalAdvance(plot->look.name));
    }
    if (lines == 0)
        return {};
    const QRect &area = L.f.area;
    const int w = kLegendPad * 3 + kLegendStroke + widest;
    const int h = kLegendPad * 2 + lines * L.textH;
    // Narrower than the area at least by a margin on either side; a legend
    // that cannot be read whole is not drawn at all.
    if (w + 2 * kLegendPad > area.width() || h + 2 * kLegendPad > area.height())
        return {};
    return QRect(area.right() - kLegendPad - w + 1, area.top() + kLegendPad, w, h);
}

void GraphWidget::Private::paintLegend(QPainter &p, const Layout &L)
{
    const QFontMetrics fm(p.font(), p.device());
    const QRect box = legendRect(L, fm);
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
        p.setPen(QPen(plot->look.color, 2));
        p.drawLine(box.left() + kLegendPad, mid, box.left() + kLegendPad + kLegendStroke, mid);
        p.setPen(dark ? Qt::white : Qt::black);
        const int textLeft = box.left() + 2 * kLegendPad + kLegendStroke;
        p.drawText(QRect(textLeft, y, box.right() - textLeft, L.textH), Qt::AlignLeft | Qt::AlignVCenter,
                   plot->look.name);
        y += L.textH;
    }
    p.restore();
}
} // namespace platform
