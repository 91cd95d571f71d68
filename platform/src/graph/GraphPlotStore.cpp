/*
 * Keeps the graph's plots and brings what is derived from their points up to date whenever points
 * are added, replaced or removed. Each change sets the columns and the count first, then runs
 * takeIn for bounds, x order and level of detail, and then raises dataVersion and calls
 * plotsChanged, which drops searches made over the old points. Plots are found by handle, since
 * positions shift when one is deleted. Columns read in place and columns that can grow take
 * separate paths, and each refuses the other's plots.
 */
#include "GraphPrivate.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

namespace platform {

namespace graph {

// Bounds only widen and sortedX only turns false here, so a caller starting again from 0 must
// reset both first.
void takeIn(Plot &plot, std::size_t from)
{
    Bounds &b = plot.bounds;
    for (std::size_t i = from; i < plot.count; ++i) {
        const double xv = plot.x[i], yv = plot.y[i];
        // Equal neighbours keep the order: x of 1, 2, 2, 5 stays sorted, while 1, 3, 2 does not.
        if (!std::isfinite(xv) || (i > 0 && !(xv >= plot.x[i - 1])))
            plot.sortedX = false;
        if (!std::isfinite(xv) || !std::isfinite(yv))
            continue;
        // The first finite point sets all four limits; widening from the zero defaults would give
        // x values 5 to 9 a lower bound of 0.
        if (!b.any) {
            b = {true, xv, xv, yv, yv};
            continue;
        }
        b.xlo = std::min(b.xlo, xv);
        b.xhi = std::max(b.xhi, xv);
        b.ylo = std::min(b.ylo, yv);
        b.yhi = std::max(b.yhi, yv);
    }
    if (plot.sortedX)
        plot.lod.update(plot.y.data(), plot.count, from);
    else
        plot.lod.clear();
}

} // namespace graph

// The views point at the plots' own columns, so they must not be used after their plot is deleted.
std::vector<GraphWidget::PlotView> GraphWidget::plots() const
{
    std::vector<PlotView> out;
    for (const auto &plot : d->plots)
        out.push_back({&plot->x, &plot->y, plot->look, plot->sortedX});
    return out;
}

int GraphWidget::addPlot(const std::vector<double> &x, const std::vector<double> &y, const PlotLook &look)
{
    return addPlot(graph::PointColumn(x), graph::PointColumn(y), look);
}

int GraphWidget::addPlotInPlace(const double *x, const double *y, std::size_t n, const PlotLook &look)
{
    return addPlot(graph::PointColumn::borrowing(x, n), graph::PointColumn::borrowing(y, n), look);
}

int GraphWidget::addPlot(graph::PointColumn x, graph::PointColumn y, const PlotLook &look)
{
    auto plot = std::make_unique<Plot>();
    plot->handle = d->nextHandle++;
    // Columns of unequal length are cut to the shorter: 5 x values and 3 y values make 3 points.
    plot->count = std::min(x.size(), y.size());
    plot->x = std::move(x);
    plot->y = std::move(y);
    plot->look = look;
    takeIn(*plot, 0);
    // Read now, because the move below leaves plot null.
    const int handle = plot->handle;
    d->plots.push_back(std::move(plot));
    ++d->dataVersion;
    plotsChanged();
    update();
    return handle;
}

// A program draws its plots again whenever what is shown changes (a
// number ticked, a file compared or read again): a person's view stays,
// and the cursors look for their plots among those added next.
// resetForNewData is what starts afresh.
bool GraphWidget::deletePlot(int handle)
{
    // -1 removes every plot, and succeeds even when there are none.
    if (handle == -1) {
        for (std::size_t i = 0; i < d->plots.size(); ++i)
            d->releaseCursors(*d->plots[i], i);
        d->plots.clear();
    } else {
        const auto it = std::find_if(d->plots.begin(), d->plots.end(),
                                     [handle](const std::unique_ptr<Plot> &p) { return p->handle == handle; });
        if (it == d->plots.end())
            return false;
        // Cursors are released before the erase, while the plot and its position still exist.
        d->releaseCursors(**it, static_cast<std::size_t>(it - d->plots.begin()));
        d->plots.erase(it);
    }
    ++d->dataVersion;
    plotsChanged();
    update();
    return true;
}

namespace {

Plot *findPlot(const std::vector<std::unique_ptr<Plot>> &plots, int handle)
{
    const auto it = std::find_if(plots.begin(), plots.end(),
                                 [handle](const std::unique_ptr<Plot> &p) { return p->handle == handle; });
    return it == plots.end() ? nullptr : it->get();
}

bool readsInPlace(const Plot &plot)
{
    return plot.x.borrowed() || plot.y.borrowed();
}

} // namespace

bool GraphWidget::extendPlot(int handle, std::size_t keep, const double *x, const double *y, std::size_t n)
{
    Plot *plot = findPlot(d->plots, handle);
    if (!plot || readsInPlace(*plot))
        return false;
    const std::size_t before = plot->count;
    keep = std::min(keep, before);
    // Cutting both columns also drops any surplus in the longer one, so the appended x and y
    // values pair up.
    plot->x.truncate(keep);
    plot->y.truncate(keep);
    plot->x.append(x, n);
    plot->y.append(y, n);
    plot->count = keep + n;
    pointsChanged(*plot, before, keep);
    return true;
}

bool GraphWidget::repointPlot(int handle, std::size_t keep, const double *x, const double *y, std::size_t n)
{
    Plot *plot = findPlot(d->plots, handle);
    if (!plot || !readsInPlace(*plot))
        return false;
    const std::size_t before = plot->count;
    // A shorter new array lowers keep below before, which makes pointsChanged start over.
    keep = std::min({keep, before, n});
    plot->x = PointColumn::borrowing(x, n);
    plot->y = PointColumn::borrowing(y, n);
    plot->count = n;
    pointsChanged(*plot, before, keep);
    return true;
}

bool GraphWidget::plotReadsInPlace(int handle) const
{
    const Plot *plot = findPlot(d->plots, handle);
    return plot && readsInPlace(*plot);
}

void GraphWidget::pointsChanged(Plot &plot, std::size_t before, std::size_t keep)
{
    // Read before takeIn, which may clear it.
    const bool wasSorted = plot.sortedX;
    // Points taken back: the bounds and the order are found again.
    const std::size_t from = keep < before ? 0 : before;
    // With 100 points before, keeping 100 takes in only those from 100 on; keeping 90 takes in all
    // from 0.
    if (from == 0) {
        plot.bounds = Bounds{};
        plot.sortedX = true;
    }
    takeIn(plot, from);
    plot.cached = false;
    ++d->dataVersion;
    plotsChanged();
    d->repaintExtended(*this, plot, keep, wasSorted);
}

int GraphWidget::plotCount() const
{
    return static_cast<int>(d->plots.size());
}

bool GraphWidget::hasPlot(int handle) const
{
    return findPlot(d->plots, handle) != nullptr;
}

bool GraphWidget::setPlotName(int handle, const QString &name)
{
    for (auto &plot : d->plots) {
        if (plot->handle != handle)
            continue;
        if (plot->look.name != name) {
            plot->look.name = name;
            if (d->legend)
                viewChanged();
            // The box names the plots, and a waiting cursor may know it by this name.
            measureChanged();
        }
        return true;
    }
    return false;
}

QString GraphWidget::plotName(int handle) const
{
    for (const auto &plot : d->plots)
        if (plot->handle == handle)
            return plot->look.name;
    // An unknown handle gives the same empty name as an unnamed plot; hasPlot tells them apart.
    return {};
}

} // namespace platform
