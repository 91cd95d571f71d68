// Reduction of large plots
// ------------------------
// A plot with far more points than the area has pixel columns is reduced
// before drawing. The points are split, in drawing order, into runs of
// consecutive points that share a pixel column. Of each run only the first
// point, the lowest, the highest and the last are kept. All the lines inside
// a run are vertical segments of that column; joined in order they cover
// exactly the rows between the run's lowest and highest point, and so does
// any path from the first point through the two extremes to the last (the
// order of the extremes does not matter). Lines between runs join the last
// point of one run to the first of the next in both cases, so they are the
// very same segments. Runs are formed from consecutive points only, so x
// need not be sorted: a random-x series simply has short runs (correct, just
// hardly reduced). Consecutive points far left or right of the area form one
// run each, kept as its first and last point: every line between them is
// off the area either way.
//
// When every x is finite and none is smaller than the one before (the usual
// case), each pixel column is one range of indices, found by a search on x,
// and only y is read per point; the extremes are found in independent lanes.
// Otherwise every point is mapped and compared in turn.
//
// Markers of a run are collected as the set of pixel rows their centres fall
// on (rows further outside the area than a marker reaches are dropped, or
// folded onto a row that is just as far out). A marker is a set of
// rectangles around its centre; sweeping it over a block of consecutive
// centre rows gives the same rectangles, stretched by the block's height, so
// each block of rows is drawn as a few rectangles instead of one marker per
// point.
//
// How close: with a solid line style and an opaque colour the reduced
// picture is the same as drawing every point, pixel for pixel (the tests
// compare whole images and allow no difference). Dashed and dotted lines
// cover the same pixels as their solid form would, but their dash phase
// follows the length of the drawn polyline, which the reduction shortens; a
// translucent colour blends differently where the full drawing overdraws.
//
// The reduced drawing of a plot is kept and reused while the plot area and
// both axis ranges stay the same, unless it is too large to keep (then it is
// drawn in chunks as it is produced, with no per-point buffer).

#include "GraphReduction.h"

#include <algorithm>
#include <cmath>

namespace platform::graph {

void traceEveryPoint(const double *xs, const double *ys, std::size_t n, const Frame &f, const PlotStyle &st,
                     Sink &out)
{
    LineTracer line(out, f.lineBox);
    int countdown = 1;
    for (std::size_t i = 0; i < n; ++i) {
        const bool marked = --countdown == 0;
        if (marked)
            countdown = st.frequency;
        const double dx = f.mx(xs[i]), dy = f.my(ys[i]);
        if (!(std::fabs(dx) <= kFar && std::fabs(dy) <= kFar)) {
            line.lineBreak();
            continue;
        }
        const bool inZone = dx >= f.zoneLo && dx < f.zoneHi;
        if (st.lines)
            line.vertex(inZone ? snap(dx) : dx, dy);
        if (st.markers && marked && inZone && dy >= f.bandLo && dy < f.bandHi) {
            const int row = snap(dy);
            stamp(out, st.shape, snap(dx), row, row);
        }
        out.check();
    }
    line.lineBreak();
}

void Reducer::emitLine(const Run &r)
{
    const AxisMap &mx = f_.mx, &my = f_.my;
    if (r.key == kLeftZone || r.key == kRightZone) {
        line_.vertex(mx(xs_[r.first]), my(ys_[r.first]));
        if (r.last != r.first)
            line_.vertex(mx(xs_[r.last]), my(ys_[r.last]));
        return;
    }
    // All in one column: the order of the extremes between first and last
    // does not change the pixels, only that they are all visited.
    const double x = r.key;
    const std::size_t a = std::min(r.low, r.high), b = std::max(r.low, r.high);
    line_.vertex(x, my(ys_[r.first]));
    if (a != r.first)
        line_.vertex(x, my(ys_[a]));
    if (b != a)
        line_.vertex(x, my(ys_[b]));
    if (r.last > b)
        line_.vertex(x, my(ys_[r.last]));
}

// Stamps the marked rows in [rowFrom, rowTo] of a column, one block of
// consecutive rows at a time, and clears their flags.
void Reducer::stampRows(int key, int rowFrom, int rowTo)
{
    const int top = f_.bandTop;
    int row = rowFrom;
    while (row <= rowTo) {
        if (!marks_[row - top]) {
            ++row;
            continue;
        }
        const int from = row;
        while (row <= rowTo && marks_[row - top]) {
            marks_[row - top] = 0;
            ++row;
        }
        stamp(out_, st_.shape, key, from, row - 1);
    }
}

void Reducer::flushRun(const Run &r, int rows, int rowLo, int rowHi)
{
    if (st_.lines)
        emitLine(r);
    if (rows > kFewRows) {
        stampRows(r.key, rowLo, rowHi);
    } else {
        for (int i = 0; i < rows; ++i) {
            stamp(out_, st_.shape, r.key, fewRows_[i], fewRows_[i]);
            marks_[fewRows_[i] - f_.bandTop] = 0;
        }
    }
    out_.check();
}

void Reducer::general(std::size_t begin, std::size_t end)
{
    const AxisMap mx = f_.mx, my = f_.my;
    const double zoneLo = f_.zoneLo, zoneHi = f_.zoneHi, bandLo = f_.bandLo, bandHi = f_.bandHi;
    const int bandTop = f_.bandTop;
    const bool markers = st_.markers;
    const std::size_t frequency = static_cast<std::size_t>(st_.frequency);
    std::size_t nextMark = firstMarkFrom(begin);

    bool inRun = false;
    int key = 0;
    std::size_t first = 0, low = 0, high = 0;
    double yLow = 0, yHigh = 0;
    int rows = 0, rowLo = 0, rowHi = 0;

    for (std::size_t i = begin; i < end; ++i) {
        const bool marked = i == nextMark;
        if (marked)
            nextMark += frequency;
        const double dx = mx(xs_[i]), dy = my(ys_[i]);
        if (!(std::fabs(dx) <= kFar && std::fabs(dy) <= kFar)) {
            if (inRun) {
                flushRun({key, first, i - 1, low, high}, rows, rowLo, rowHi);
                inRun = false;
            }
            line_.lineBreak();
            continue;
        }
        const int k = dx < zoneLo ? kLeftZone : dx >= zoneHi ? kRightZone : snap(dx);
        if (inRun && k == key) {
            if (dy < yLow) {
                yLow = dy;
                low = i;
            } else if (dy > yHigh) {
                yHigh = dy;
                high = i;
            }
        } else {
            if (inRun)
                flushRun({key, first, i - 1, low, high}, rows, rowLo, rowHi);
            inRun = true;
            key = k;
            first = low = high = i;
            yLow = yHigh = dy;
            rows = 0;
        }
        if (markers && marked && k != kLeftZone && k != kRightZone && dy >= bandLo && dy < bandHi) {
            const int row = snap(dy);
            if (rows < kFewRows)
                fewRows_[rows] = row;
            if (rows == 0) {
                rowLo = rowHi = row;
            } else {
                rowLo = std::min(rowLo, row);
                rowHi = std::max(rowHi, row);
            }
            marks_[row - bandTop] = 1;
            ++rows;
        }
    }
    if (inRun)
        flushRun({key, first, end - 1, low, high}, rows, rowLo, rowHi);
}

// The end of the range of indices from `begin` on whose key is `key` (keys
// never decrease): the first index whose key is not, or n. Evenly spaced x
// give ranges of nearly equal length, so the search starts at `guess` (where
// the previous range's length would end this one) and widens from there in
// doubling steps, then halves: a range ends within a few points of the
// guess, and only memory near it is read, not a path through the plot.
std::size_t Reducer::rangeEnd(std::size_t begin, std::size_t n, long long key, std::size_t guess) const
{
    const auto inside = [&](std::size_t i) { return sortedKey(xs_[i]) == key; };
    // inside(lo), and hi is n or !inside(hi); lo < hi.
    std::size_t lo = begin, hi = n;
    if (guess > begin && guess < n && !inside(guess)) {
        hi = guess;
        for (std::size_t step = 1;; step *= 2) {
            if (hi - begin <= step) {
                lo = begin;
                break;
            }
            if (inside(hi - step)) {
                lo = hi - step;
                break;
            }
            hi -= step;
        }
    } else {
        lo = guess > begin && guess < n ? guess : begin;
        for (std::size_t step = 1;; step *= 2) {
            if (n - lo <= step) {
                hi = n;
                break;
            }
            if (!inside(lo + step)) {
                hi = lo + step;
                break;
            }
            lo += step;
        }
    }
    while (hi - lo > 1) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (inside(mid))
            lo = mid;
        else
            hi = mid;
    }
    return hi;
}

void Reducer::sorted(std::size_t begin, std::size_t n)
{
    std::size_t i = begin, length = 0;
    while (i < n) {
        const long long key = sortedKey(xs_[i]);
        const std::size_t end = rangeEnd(i, n, key, i + length);
        if (key == kFarLeft || key == kFarRight)
            line_.lineBreak();
        else
            sortedRange(i, end, static_cast<int>(key));
        length = end - i;
        i = end;
    }
}

// The extremes of ys[begin, end), in four independent lanes so the compares
// do not wait on each other; optionally marking every point's row. (Plain
// locals throughout: the byte stores of the marks could alias anything in
// memory, which would force every value through it.)
template <bool Mark>
Extent scanColumn(const double *ys, std::size_t begin, std::size_t end, const RowMarker &mark)
{
    const AxisMap my = mark.my;
    const double bandLo = mark.bandLo, bandMax = mark.bandMax;
    std::uint8_t *const marks = mark.marks;
    auto markRow = [=](double v) {
        double c = my(v);
        c = bandLo < c ? c : bandLo;
        c = c < bandMax ? c : bandMax;
        marks[snap(c)] = 1;
    };
    double lo0 = ys[begin], lo1 = lo0, lo2 = lo0, lo3 = lo0;
    double hi0 = lo0, hi1 = lo0, hi2 = lo0, hi3 = lo0;
    bool missing = false;
    std::size_t i = begin;
    for (; i + 4 <= end; i += 4) {
        const double v0 = ys[i], v1 = ys[i + 1], v2 = ys[i + 2], v3 = ys[i + 3];
        lo0 = v0 < lo0 ? v0 : lo0;
        lo1 = v1 < lo1 ? v1 : lo1;
        lo2 = v2 < lo2 ? v2 : lo2;
        lo3 = v3 < lo3 ? v3 : lo3;
        hi0 = v0 > hi0 ? v0 : hi0;
        hi1 = v1 > hi1 ? v1 : hi1;
        hi2 = v2 > hi2 ? v2 : hi2;
        hi3 = v3 > hi3 ? v3 : hi3;
        missing |= !(v0 == v0) | !(v1 == v1) | !(v2 == v2) | !(v3 == v3);
        if constexpr (Mark) {
            markRow(v0);
            markRow(v1);
            markRow(v2);
            markRow(v3);
        }
    }
    for (; i < end; ++i) {
        const double v = ys[i];
        lo0 = v < lo0 ? v : lo0;
        hi0 = v > hi0 ? v : hi0;
        missing |= !(v == v);
        if constexpr (Mark)
            markRow(v);
    }
    return {std::min({lo0, lo1, lo2, lo3}), std::max({hi0, hi1, hi2, hi3}), missing};
}

// One range of points with the same key: one run, unless a y is missing or
// far off, which breaks the line; such a range goes the general way.
void Reducer::sortedRange(std::size_t begin, std::size_t end, int key)
{
    const AxisMap my = f_.my;
    const std::size_t last = end - 1;
    if (key == kLeftZone || key == kRightZone) {
        // Only the ends show (see general()); what lies between, gaps
        // included, is off the area either way.
        if (!st_.lines)
            return;
        if (std::fabs(my(ys_[begin])) <= kFar && std::fabs(my(ys_[last])) <= kFar)
            emitLine({key, begin, last, begin, begin});
        else
            general(begin, end);
        out_.check();
        return;
    }

    const RowMarker mark{my, f_.bandLo, f_.bandHi - 0.75, marks_ - f_.bandTop};
    const std::size_t frequency = static_cast<std::size_t>(st_.frequency);
    int rowFrom = f_.bandTop, rowTo = f_.bandTop + f_.bandRows - 1;
    bool marked = false;
    if (st_.lines) {
        const bool markAll = st_.markers && frequency == 1;
        const Extent e = lod_      ? lod_->extent(ys_, begin, end)
                         : markAll ? scanColumn<true>(ys_, begin, end, mark)
                                   : scanColumn<false>(ys_, begin, end, mark);
        // The mapping is monotone: when both extremes map near, all do.
        const double dLo = my(e.lo), dHi = my(e.hi);
        if (e.missing || !(std::fabs(dLo) <= kFar && std::fabs(dHi) <= kFar)) {
            if (markAll && !lod_)
                std::fill(marks_, marks_ + f_.bandRows, std::uint8_t{0});
            general(begin, end);
            return;
        }
        // All in one column: the order in which the extremes are visited
        // between first and last does not change the pixels.
        const double x = key;
        line_.vertex(x, my(ys_[begin]));
        line_.vertex(x, dLo);
        line_.vertex(x, dHi);
        line_.vertex(x, my(ys_[last]));
        marked = markAll && !lod_;
        const int rowA = snap(std::clamp(dLo, mark.bandLo, mark.bandMax));
        const int rowB = snap(std::clamp(dHi, mark.bandLo, mark.bandMax));
        rowFrom = std::min(rowA, rowB);
        rowTo = std::max(rowA, rowB);
    }
    if (st_.markers) {
        if (!marked && lod_ && frequency == 1) {
            lod_->markRows(ys_, begin, end, mark);
        } else if (!marked) {
            for (std::size_t i = firstMarkFrom(begin); i < end; i += frequency)
                mark(ys_[i]);
        }
        stampRows(key, rowFrom, rowTo);
    }
    out_.check();
}

} // namespace platform::graph
