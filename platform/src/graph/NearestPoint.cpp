// The graph's value readout: which plotted point lies nearest the mouse.
//
// A readout follows the mouse, so a query has to be answered in well under a
// frame even for ten million points, and must never read them all.
//
// Sorted x: the mapping of an axis is monotone in floating point too (each
// of its subtraction, multiplication and addition rounds monotonically), so
// the points whose x maps into the strip [cursor.x - radius, cursor.x +
// radius] are one range of indices, found by bisection on the mapped x. Only
// that range is read, and the answer is exact. A strip can hold almost every
// point (a plot that sits in a few pixel columns); past kMaxScan points the
// query uses the grid instead.
//
// The grid: one cell per pixel of the plot area, holding the point that maps
// closest to the pixel's centre (the earliest of equally close ones). It is
// built by one pass over the points on the first query that needs it and
// kept while the area and both mappings stay the same; a query then reads
// only the cells under the square around the cursor.
//
// Points mapping outside the area never count; as the area is in int pixels,
// this also drops every point that is not finite or maps absurdly far away,
// so no distance is computed from such a point.

#include "NearestPoint.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform {

namespace {

// A cursor further out than this is not near any point: plots are drawn
// within ints of pixels.
constexpr double kFarCursor = 1e12;
// A radius beyond this reaches every pixel from any cursor allowed above;
// capping it keeps squared distances far from overflow.
constexpr double kMaxRadius = 1e13;
// A grid larger than this (an 8K screen has 33 M pixels) would cost more
// memory than reading every point per query; such an area is answered by
// reading every point.
constexpr std::uint64_t kMaxCells = std::uint64_t(1) << 26;

bool finiteMap(const AxisMap &m)
{
    return std::isfinite(m.origin) && std::isfinite(m.lo) && std::isfinite(m.scale);
}

// The first index in [0, n) for which `before` is false; `before` holds for
// a prefix of the indices.
template <class Pred>
std::size_t firstNot(std::size_t n, Pred before)
{
    std::size_t lo = 0, hi = n;
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (before(mid))
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

} // namespace

// A query in pixels: the area's bounds, the cursor, and the part of the area
// within the radius of the cursor along each axis.
struct NearestPoint::Window {
    int left, top;
    std::uint64_t cols, rows;
    double ax0, ax1, ay0, ay1; // a point counts when ax0 <= px < ax1 and ay0 <= py < ay1
    AxisMap mx, my;
    double cx, cy, r2;
    double wx0, wx1, wy0, wy1; // cx - r .. cx + r and cy - r .. cy + r, within the area

    // The grid column or row of a pixel coordinate inside the area (the
    // offset is never negative, so truncation is its floor). Rounding can put
    // a coordinate just short of the far edge into the cell past it; clamping
    // keeps it in the last.
    static std::uint64_t cell(double v, double from, std::uint64_t count)
    {
        const double c = v - from;
        if (!(c > 0))
            return 0;
        return c < double(count) ? std::min(std::uint64_t(c), count - 1) : count - 1;
    }
    std::uint64_t col(double px) const { return cell(px, ax0, cols); }
    std::uint64_t row(double py) const { return cell(py, ay0, rows); }
};

struct NearestPoint::Best {
    double d2 = std::numeric_limits<double>::infinity();
    std::size_t index = std::numeric_limits<std::size_t>::max();

    std::optional<std::size_t> result() const
    {
        if (index == std::numeric_limits<std::size_t>::max())
            return std::nullopt;
        return index;
    }
};

NearestPoint::NearestPoint(const double *x, const double *y, std::size_t n, bool sortedX)
    : x_(x), y_(y), n_(n), sortedX_(sortedX)
{
}

std::optional<std::size_t> NearestPoint::nearest(const NearestQuery &q)
{
    if (!(q.radius > 0) || q.area.isEmpty() || !finiteMap(q.mx) || !finiteMap(q.my))
        return std::nullopt;
    const double cx = q.cursor.x(), cy = q.cursor.y();
    if (!(std::abs(cx) <= kFarCursor && std::abs(cy) <= kFarCursor))
        return std::nullopt;

    const double r = std::min(q.radius, kMaxRadius);
    Window w;
    w.left = q.area.left();
    w.top = q.area.top();
    w.cols = std::uint64_t(std::int64_t(q.area.right()) - w.left + 1);
    w.rows = std::uint64_t(std::int64_t(q.area.bottom()) - w.top + 1);
    w.ax0 = w.left - 0.5;
    w.ax1 = q.area.right() + 0.5;
    w.ay0 = w.top - 0.5;
    w.ay1 = q.area.bottom() + 0.5;
    w.mx = q.mx;
    w.my = q.my;
    w.cx = cx;
    w.cy = cy;
    w.r2 = r * r;
    w.wx0 = std::max(cx - r, w.ax0);
    w.wx1 = std::min(cx + r, w.ax1);
    w.wy0 = std::max(cy - r, w.ay0);
    w.wy1 = std::min(cy + r, w.ay1);
    if (n_ == 0 || w.wx0 > w.wx1 || w.wy0 > w.wy1)
        return std::nullopt;

    if (sortedX_) {
        std::size_t begin = 0, end = n_;
        const AxisMap &mx = q.mx;
        if (mx.scale > 0) {
            begin = firstNot(n_, [&](std::size_t i) { return mx(x_[i]) < w.wx0; });
            end = firstNot(n_, [&](std::size_t i) { return mx(x_[i]) <= w.wx1; });
        } else if (mx.scale < 0) {
            begin = firstNot(n_, [&](std::size_t i) { return mx(x_[i]) > w.wx1; });
            end = firstNot(n_, [&](std::size_t i) { return mx(x_[i]) >= w.wx0; });
        }
        if (end <= begin)
            return std::nullopt;
        if (end - begin <= kMaxScan)
            return scanRange(w, begin, end);
    }
    if (w.cols > kMaxCells || w.rows > kMaxCells || w.cols * w.rows > kMaxCells)
        return scanAll(w);
    return searchGrid(w);
}

inline void NearestPoint::consider(const Window &w, std::size_t i, Best &best) const
{
    const double px = w.mx(x_[i]);
    if (!(px >= w.ax0 && px < w.ax1))
        return;
    const double py = w.my(y_[i]);
    if (!(py >= w.ay0 && py < w.ay1))
        return;
    const double dx = px - w.cx, dy = py - w.cy;
    const double d2 = dx * dx + dy * dy;
    if (d2 <= w.r2 && (d2 < best.d2 || (d2 == best.d2 && i < best.index))) {
        best.d2 = d2;
        best.index = i;
    }
}

// Reads the points of [begin, end) a block at a time: first the squared
// distance of each (infinite for a point that does not count), in a loop
// without branches that the compiler turns into vector code, then the
// smallest of the block; indices ascend, so of equally near points the
// first stays.
std::optional<std::size_t> NearestPoint::scanRange(const Window &w, std::size_t begin, std::size_t end) const
{
    constexpr std::size_t kBlock = 512;
    constexpr double kInf = std::numeric_limits<double>::infinity();
    double d2[kBlock];
    const AxisMap mx = w.mx, my = w.my;
    const double ax0 = w.ax0, ax1 = w.ax1, ay0 = w.ay0, ay1 = w.ay1, cx = w.cx, cy = w.cy, r2 = w.r2;
    Best best;
    for (std::size_t from = begin; from < end; from += kBlock) {
        const std::size_t m = std::min(kBlock, end - from);
        const double *xs = x_ + from, *ys = y_ + from;
        for (std::size_t j = 0; j < m; ++j) {
            const double px = mx(xs[j]), py = my(ys[j]);
            const double dx = px - cx, dy = py - cy;
            const double d = dx * dx + dy * dy;
            const bool counts = (px >= ax0) & (px < ax1) & (py >= ay0) & (py < ay1) & (d <= r2);
            d2[j] = counts ? d : kInf;
        }
        for (std::size_t j = 0; j < m; ++j) {
            if (d2[j] < best.d2) {
                best.d2 = d2[j];
                best.index = from + j;
            }
        }
    }
    return best.result();
}

// Only for an area too large for a grid.
std::optional<std::size_t> NearestPoint::scanAll(const Window &w) const
{
    return scanRange(w, 0, n_);
}

std::optional<std::size_t> NearestPoint::searchGrid(const Window &w)
{
    const QRect area(w.left, w.top, int(w.cols), int(w.rows));
    if (!gridBuilt_ || gridArea_ != area || !(gridMx_ == w.mx) || !(gridMy_ == w.my))
        buildGrid(w);
    Best best;
    if (!cells64_.empty())
        searchCells(w, cells64_, best);
    else
        searchCells(w, cells32_, best);
    return best.result();
}

void NearestPoint::buildGrid(const Window &w)
{
    cells32_.clear();
    cells64_.clear();
    cells32_.shrink_to_fit();
    cells64_.shrink_to_fit();
    if (n_ < std::numeric_limits<std::uint32_t>::max())
        fillGrid(w, cells32_);
    else
        fillGrid(w, cells64_);
    gridArea_ = QRect(w.left, w.top, int(w.cols), int(w.rows));
    gridMx_ = w.mx;
    gridMy_ = w.my;
    gridBuilt_ = true;
}

template <class Index>
void NearestPoint::fillGrid(const Window &w, std::vector<Index> &cells)
{
    // Each point reads and writes one cell, in no particular order: keeping
    // a cell's index and distance side by side costs one cache miss, not two,
    // and writing the cell back whether or not the point wins keeps the
    // misses of consecutive points from waiting on each other's outcome.
    // An empty cell is infinitely far, so its first point always wins.
    struct Cell {
        Index index;
        float dist;
    };
    const std::size_t count = std::size_t(w.cols * w.rows);
    std::vector<Cell> work(count, Cell{std::numeric_limits<Index>::max(), std::numeric_limits<float>::infinity()});
    for (std::size_t i = 0; i < n_; ++i) {
        const double px = w.mx(x_[i]);
        if (!(px >= w.ax0 && px < w.ax1))
            continue;
        const double py = w.my(y_[i]);
        if (!(py >= w.ay0 && py < w.ay1))
            continue;
        const std::uint64_t col = w.col(px), row = w.row(py);
        const double dx = px - (double(w.left) + double(col));
        const double dy = py - (double(w.top) + double(row));
        const float d = float(dx * dx + dy * dy);
        Cell &c = work[std::size_t(row * w.cols + col)];
        const bool wins = d < c.dist;
        c.index = wins ? Index(i) : c.index;
        c.dist = wins ? d : c.dist;
    }
    cells.resize(count);
    for (std::size_t c = 0; c < count; ++c)
        cells[c] = work[c].index;
}

template <class Index>
void NearestPoint::searchCells(const Window &w, const std::vector<Index> &cells, Best &best) const
{
    constexpr Index kEmpty = std::numeric_limits<Index>::max();
    const std::uint64_t c0 = w.col(w.wx0), c1 = w.col(w.wx1);
    const std::uint64_t r0 = w.row(w.wy0), r1 = w.row(w.wy1);
    for (std::uint64_t row = r0; row <= r1; ++row) {
        const Index *line = cells.data() + row * w.cols;
        for (std::uint64_t col = c0; col <= c1; ++col)
            if (line[col] != kEmpty)
                consider(w, std::size_t(line[col]), best);
    }
}

} // namespace platform
