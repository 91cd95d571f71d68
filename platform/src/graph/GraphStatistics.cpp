/*
 * Computes the count, extremes, mean and spread of a plot's finite points within an x range. With
 * ascending x, two binary searches turn the range into indices, which the level of detail answers
 * if it covers the whole plot; otherwise the points are read one by one. Both ways yield moments
 * scaled by a power of two plus the indices of the extremes, which finish turns into figures. The
 * widget runs this for each plot over one shared range.
 */
#include "GraphStatistics.h"
#include "GraphPrivate.h"

#include <algorithm>
#include <cmath>

namespace platform::graph {

namespace {

RangeStatistics finish(const Plot &plot, const Moments &m, int exponent, const LevelOfDetail::Peaks &p)
{
    RangeStatistics s;
    if (!p.found)
        return s;
    const Summary sum = summaryOf(m, exponent);
    s.count = sum.count;
    s.mean = sum.mean;
    s.stdDev = sum.stdDev;
    s.rms = sum.rms;
    s.minIndex = p.min;
    s.maxIndex = p.max;
    s.min = plot.y[p.min];
    s.max = plot.y[p.max];
    s.xAtMin = plot.x[p.min];
    s.xAtMax = plot.x[p.max];
    return s;
}

// Point by point: the finite points in range, gathered 64 at a time into
// moments combined pairwise, as the level of detail combines its blocks.
// Moments added pairwise as they come: slot k holds 2^k chunks, so no
// chunk meets more than log2 of their number additions.
struct PairwiseMoments {
    Moments slots[64];
    void add(Moments m)
    {
        if (m.n == 0)
            return;
        std::size_t k = 0;
        // Works like a binary counter: with slots 0 and 1 taken, a new chunk merges with slot 0,
        // then slot 1, empties both and lands in slot 2. A slot whose n is 0 is free.
        for (; slots[k].n != 0; ++k) {
            Moments carried = slots[k];
            carried.add(m);
            m = carried;
            slots[k] = Moments{};
        }
        slots[k] = m;
    }
    Moments total() const
    {
        Moments all;
        for (const Moments &m : slots)
            all.add(m);
        return all;
    }
};

template <typename InRange>
RangeStatistics plainPass(const Plot &plot, std::size_t begin, std::size_t end, InRange inRange)
{
    // The exponent comes from the bounds of the whole plot, not the range; finish must get the
    // same one that scaled the values.
    const int exponent = scaleExponent(std::max(std::fabs(plot.bounds.ylo), std::fabs(plot.bounds.yhi)));
    const double factor = std::ldexp(1.0, -exponent);
    PairwiseMoments all;
    LevelOfDetail::Peaks p;
    double chunk[LevelOfDetail::kBlock];
    std::size_t held = 0;
    for (std::size_t i = begin; i < end; ++i) {
        const double y = plot.y[i];
        if (!std::isfinite(y) || !inRange(plot.x[i]))
            continue;
        chunk[held++] = y;
        if (held == LevelOfDetail::kBlock) {
            all.add(Moments::of(chunk, 0, held, factor));
            held = 0;
        }
        // The first accepted point seeds both extremes; the strict comparisons below then keep the
        // earliest of equal values.
        if (!p.found) {
            p = {true, i, i};
            continue;
        }
        if (y < plot.y[p.min])
            p.min = i;
        if (y > plot.y[p.max])
            p.max = i;
    }
    // The last, partly filled chunk still has to be added.
    all.add(Moments::of(chunk, 0, held, factor));
    return finish(plot, all.total(), exponent, p);
}

} // namespace

RangeStatistics statisticsOf(const Plot &plot, double xlo, double xhi, bool summarised)
{
    // Written negated so that a NaN bound also gives the empty result.
    if (plot.count == 0 || !(xlo <= xhi))
        return {};
    const auto inRange = [xlo, xhi](double x) { return x >= xlo && x <= xhi; };
    if (!plot.sortedX)
        return plainPass(plot, 0, plot.count, inRange);
    const auto first = plot.x.begin(), last = plot.x.begin() + static_cast<std::ptrdiff_t>(plot.count);
    // Both ends of the range count: for x = 1, 2, 2, 3 and the range 2 to 2, begin is 1 and end is
    // 3.
    const auto begin = static_cast<std::size_t>(std::lower_bound(first, last, xlo) - first);
    const auto end = static_cast<std::size_t>(std::upper_bound(first, last, xhi) - first);
    if (begin >= end)
        return {};
    // The searches have already settled x, so the predicate accepts every point.
    if (!summarised || plot.lod.size() != plot.count)
        return plainPass(plot, begin, end, [](double) { return true; });
    const LevelOfDetail &lod = plot.lod;
    return finish(plot, lod.moments(plot.y.data(), begin, end), lod.exponent(), lod.peaks(plot.y.data(), begin, end));
}

} // namespace platform::graph

namespace platform {

std::vector<GraphWidget::Statistics> GraphWidget::statistics() const
{
    const auto [lo, hi] = measuredRange();
    std::vector<Statistics> out;
    // A plot with no points in range still gets its entry, with count 0.
    for (std::size_t i = 0; i < d->plots.size(); ++i) {
        const graph::RangeStatistics s = graph::statisticsOf(*d->plots[i], lo, hi, d->levelOfDetail);
        out.push_back({static_cast<int>(i), s.count, s.min, s.xAtMin, s.max, s.xAtMax, s.mean, s.stdDev, s.rms});
    }
    return out;
}

} // namespace platform
