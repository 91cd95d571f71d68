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
//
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

#include "GraphWidget.h"

#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <utility>

namespace platform {

namespace {

// ---- Markers ---------------------------------------------------------------
// Point styles and their markers (in pixels, centred on the point):
//   0                  a single pixel
//   1                  plus, 5 x 5
//   2                  diagonal cross, 5 x 5
//   3                  hollow square, 5 x 5
//   4                  hollow diamond, 5 x 5
//   5                  hollow circle, 7 x 7
//   6                  solid square, 5 x 5
//   13 and all others  solid round dot, 5 x 5 (a square with its corners cut)
struct MarkerShape {
    const QRect *rects;
    int count;
};

constexpr QRect kPixel[] = {{0, 0, 1, 1}};
constexpr QRect kPlus[] = {{-2, 0, 5, 1}, {0, -2, 1, 2}, {0, 1, 1, 2}};
constexpr QRect kCross[] = {{-2, -2, 1, 1}, {-1, -1, 1, 1}, {0, 0, 1, 1}, {1, 1, 1, 1}, {2, 2, 1, 1},
                            {2, -2, 1, 1},  {1, -1, 1, 1},  {-1, 1, 1, 1}, {-2, 2, 1, 1}};
constexpr QRect kHollowSquare[] = {{-2, -2, 5, 1}, {-2, 2, 5, 1}, {-2, -1, 1, 3}, {2, -1, 1, 3}};
constexpr QRect kHollowDiamond[] = {{0, -2, 1, 1},  {-1, -1, 1, 1}, {1, -1, 1, 1}, {-2, 0, 1, 1},
                                    {2, 0, 1, 1},   {-1, 1, 1, 1},  {1, 1, 1, 1},  {0, 2, 1, 1}};
constexpr QRect kHollowCircle[] = {{-1, -3, 3, 1}, {-2, -2, 1, 1}, {2, -2, 1, 1}, {-3, -1, 1, 3},
                                   {3, -1, 1, 3},  {-2, 2, 1, 1},  {2, 2, 1, 1},  {-1, 3, 3, 1}};
constexpr QRect kSolidSquare[] = {{-2, -2, 5, 5}};
constexpr QRect kRoundDot[] = {{-2, -1, 5, 3}, {-1, -2, 3, 1}, {-1, 2, 3, 1}};

// How far any marker reaches from its centre pixel.
constexpr int kMarkerReach = 3;

template <std::size_t N>
constexpr MarkerShape shapeOf(const QRect (&r)[N])
{
    return {r, static_cast<int>(N)};
}

MarkerShape markerFor(int pointStyle)
{
    switch (pointStyle) {
    case 0: return shapeOf(kPixel);
    case 1: return shapeOf(kPlus);
    case 2: return shapeOf(kCross);
    case 3: return shapeOf(kHollowSquare);
    case 4: return shapeOf(kHollowDiamond);
    case 5: return shapeOf(kHollowCircle);
    case 6: return shapeOf(kSolidSquare);
    default: return shapeOf(kRoundDot);
    }
}

// ---- Pixel arithmetic ------------------------------------------------------

// Points mapping further than this many pixels away are treated as missing:
// beyond it a double no longer places a line on the area meaningfully, and
// the clipping arithmetic stays far from overflow.
constexpr double kFar = 1e12;

// Rounds a pixel coordinate to its pixel (floor of v + 0.5) for values well
// inside the widget's coordinate range. The one rounding used everywhere, so
// a point gets the same pixel however it is reached.
constexpr int kSnapBias = 1 << 26;
inline int snap(double v)
{
    return static_cast<int>(v + (kSnapBias + 0.5)) - kSnapBias;
}

struct Box {
    double x0, y0, x1, y1;
    bool contains(double x, double y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};

// Liang-Barsky: the part [t0, t1] of the segment inside the box.
bool clipSegment(double x0, double y0, double x1, double y1, const Box &b, double &t0, double &t1)
{
    const double dx = x1 - x0, dy = y1 - y0;
    t0 = 0;
    t1 = 1;
    auto edge = [&](double p, double q) {
        if (p == 0)
            return q >= 0;
        const double r = q / p;
        if (p < 0) {
            if (r > t1)
                return false;
            if (r > t0)
                t0 = r;
        } else {
            if (r < t0)
                return false;
            if (r < t1)
                t1 = r;
        }
        return true;
    };
    return edge(-dx, x0 - b.x0) && edge(dx, b.x1 - x0) && edge(-dy, y0 - b.y0) && edge(dy, b.y1 - y0);
}

// Everything a plot needs to know about the frame it is drawn into.
struct Frame {
    QRect area;
    AxisMap mx, my;
    Box lineBox;             // lines are clipped to this before snapping
    double zoneLo, zoneHi;   // x in [zoneLo, zoneHi): the point has a pixel column
    double bandLo, bandHi;   // y in [bandLo, bandHi): its marker may show
    int bandTop, bandRows;   // the rows of that band
};

// ---- What a plot draws -----------------------------------------------------

// Polylines (pts split at starts) and filled rectangles (markers and lone
// line pixels), in device pixels.
struct Drawing {
    std::vector<QPoint> pts;
    std::vector<int> starts;
    std::vector<QRect> rects;
    void clear()
    {
        pts.clear();
        starts.clear();
        rects.clear();
    }
};

struct Ink {
    QPen pen;
    QColor color;
};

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

// Collects a plot's drawing; past `cap` entries it paints what it has and
// starts over, so nothing grows with the number of points.
class Sink {
public:
    Sink(Drawing &d, QPainter &p, const Ink &ink, std::size_t cap) : d_(d), p_(p), ink_(ink), cap_(cap) {}

    void startLine(QPoint a)
    {
        d_.starts.push_back(static_cast<int>(d_.pts.size()));
        d_.pts.push_back(a);
        open_ = true;
    }
    void lineTo(QPoint b)
    {
        if (d_.pts.back() != b)
            d_.pts.push_back(b);
    }
    // A polyline that stayed on one pixel is drawn as that pixel.
    void endLine()
    {
        if (d_.pts.size() - static_cast<std::size_t>(d_.starts.back()) == 1) {
            d_.rects.emplace_back(d_.pts.back(), QSize(1, 1));
            d_.pts.pop_back();
            d_.starts.pop_back();
        }
        open_ = false;
    }
    bool lineOpen() const { return open_; }

    void rect(const QRect &r) { d_.rects.push_back(r); }

    void check()
    {
        if (d_.pts.size() + d_.rects.size() >= cap_)
            spill();
    }
    bool spilled() const { return spilled_; }

private:
    void spill()
    {
        spilled_ = true;
        paintDrawing(p_, d_, ink_);
        const bool keep = open_;
        const QPoint last = keep ? d_.pts.back() : QPoint();
        d_.clear();
        if (keep) {
            d_.starts.push_back(0);
            d_.pts.push_back(last);
        }
    }

    Drawing &d_;
    QPainter &p_;
    const Ink &ink_;
    std::size_t cap_;
    bool open_ = false;
    bool spilled_ = false;
};

// Turns a stream of vertices (with breaks) into clipped, snapped polylines.
class LineTracer {
public:
    LineTracer(Sink &out, const Box &box) : out_(out), box_(box) {}

    void vertex(double x, double y)
    {
        if (!have_) {
            have_ = true;
            px_ = x;
            py_ = y;
            if (box_.contains(x, y))
                out_.startLine(QPoint(snap(x), snap(y)));
            return;
        }
        double t0, t1;
        if (!clipSegment(px_, py_, x, y, box_, t0, t1)) {
            if (out_.lineOpen())
                out_.endLine();
        } else {
            const double dx = x - px_, dy = y - py_;
            if (t0 > 0 || !out_.lineOpen()) {
                if (out_.lineOpen())
                    out_.endLine();
                out_.startLine(QPoint(snap(px_ + t0 * dx), snap(py_ + t0 * dy)));
            }
            if (t1 < 1) {
                out_.lineTo(QPoint(snap(px_ + t1 * dx), snap(py_ + t1 * dy)));
                out_.endLine();
            } else {
                out_.lineTo(QPoint(snap(x), snap(y)));
            }
        }
        px_ = x;
        py_ = y;
    }

    void lineBreak()
    {
        if (out_.lineOpen())
            out_.endLine();
        have_ = false;
    }

private:
    Sink &out_;
    Box box_;
    bool have_ = false;
    double px_ = 0, py_ = 0;
};

void stamp(Sink &out, const MarkerShape &m, int column, int rowFrom, int rowTo)
{
    const int stretch = rowTo - rowFrom;
    for (int i = 0; i < m.count; ++i) {
        const QRect &r = m.rects[i];
        out.rect(QRect(column + r.x(), rowFrom + r.y(), r.width(), r.height() + stretch));
    }
}

struct PlotStyle {
    bool lines;
    bool markers;
    MarkerShape shape;
    int frequency;
};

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

constexpr int kLeftZone = std::numeric_limits<int>::min();
constexpr int kRightZone = std::numeric_limits<int>::max();

// Draws every point as it is.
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

constexpr int kFewRows = 8;

// Reduces a plot per pixel column (see the top of this file) and feeds the
// result to the line tracer and the marker stamps.
class Reducer {
public:
    Reducer(const double *xs, const double *ys, const Frame &f, const PlotStyle &st, Sink &out,
            std::vector<std::uint8_t> &rowMarks)
        : xs_(xs), ys_(ys), f_(f), st_(st), out_(out), line_(out, f.lineBox)
    {
        rowMarks.assign(static_cast<std::size_t>(f.bandRows), 0);
        marks_ = rowMarks.data();
    }

    // Points in any order.
    void general(std::size_t begin, std::size_t end);
    // Points whose x are all finite and never decrease: every pixel column
    // is one range of indices, found by search, and only y is read per point.
    void sorted(std::size_t n);
    void finish() { line_.lineBreak(); }

private:
    struct Run {
        int key;
        std::size_t first, last, low, high; // low and high: the extremes of y
    };

    // Ordered keys for sorted x: columns lie between the zones.
    static constexpr long long kFarLeft = std::numeric_limits<long long>::min();
    static constexpr long long kFarRight = std::numeric_limits<long long>::max();

    long long sortedKey(double x) const
    {
        const double dx = f_.mx(x);
        if (!(dx >= -kFar))
            return kFarLeft;
        if (dx > kFar)
            return kFarRight;
        return dx < f_.zoneLo ? kLeftZone : dx >= f_.zoneHi ? kRightZone : snap(dx);
    }
    std::size_t rangeEnd(std::size_t begin, std::size_t n, long long key, std::size_t guess) const;
    void sortedRange(std::size_t begin, std::size_t end, int key);

    std::size_t firstMarkFrom(std::size_t i) const
    {
        const std::size_t f = static_cast<std::size_t>(st_.frequency);
        return (i + f - 1) / f * f;
    }

    void emitLine(const Run &r);
    void stampRows(int key, int rowFrom, int rowTo);
    __attribute__((noinline)) void flushRun(const Run &r, int rows, int rowLo, int rowHi);

    const double *xs_, *ys_;
    const Frame &f_;
    const PlotStyle &st_;
    Sink &out_;
    LineTracer line_;
    std::uint8_t *marks_; // one flag per band row, all clear between runs
    int fewRows_[kFewRows];
};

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

// The end of the range of indices from `begin` on whose key is `key`
// (keys never decrease). Evenly spaced x give ranges of nearly equal length,
// so the end is first looked for at `guess` (two probes, usually in one
// cache line); otherwise gallop from `begin`, then bisect.
std::size_t Reducer::rangeEnd(std::size_t begin, std::size_t n, long long key, std::size_t guess) const
{
    if (guess > begin + 1 && guess < n && sortedKey(xs_[guess]) != key && sortedKey(xs_[guess - 1]) == key)
        return guess;
    std::size_t lo = begin, hi = begin, step = 1;
    for (;;) {
        hi = lo + step;
        if (hi >= n) {
            hi = n;
            break;
        }
        if (sortedKey(xs_[hi]) != key)
            break;
        lo = hi;
        step *= 2;
    }
    while (hi - lo > 1) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (sortedKey(xs_[mid]) == key)
            lo = mid;
        else
            hi = mid;
    }
    return hi;
}

void Reducer::sorted(std::size_t n)
{
    std::size_t i = 0, length = 0;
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

// Marks the pixel row of each point it is given. Rows outside the band go
// to the band's edge rows, whose markers cannot reach the area (NaN goes
// there too), so no point needs a test.
struct RowMarker {
    AxisMap my;
    double bandLo, bandMax;
    std::uint8_t *marks; // indexed by row
    void operator()(double y) const
    {
        double c = my(y);
        c = bandLo < c ? c : bandLo;
        c = c < bandMax ? c : bandMax;
        marks[snap(c)] = 1;
    }
};

struct Extent {
    double lo, hi;
    bool missing; // a NaN among the values
};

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
        const Extent e = markAll ? scanColumn<true>(ys_, begin, end, mark) : scanColumn<false>(ys_, begin, end, mark);
        // The mapping is monotone: when both extremes map near, all do.
        const double dLo = my(e.lo), dHi = my(e.hi);
        if (e.missing || !(std::fabs(dLo) <= kFar && std::fabs(dHi) <= kFar)) {
            if (markAll)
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
        marked = markAll;
        const int rowA = snap(std::clamp(dLo, mark.bandLo, mark.bandMax));
        const int rowB = snap(std::clamp(dHi, mark.bandLo, mark.bandMax));
        rowFrom = std::min(rowA, rowB);
        rowTo = std::max(rowA, rowB);
    }
    if (st_.markers) {
        if (!marked) {
            for (std::size_t i = firstMarkFrom(begin); i < end; i += frequency)
                mark(ys_[i]);
        }
        stampRows(key, rowFrom, rowTo);
    }
    out_.check();
}

// ---- Axes --------------------------------------------------------------------

constexpr double kRangeLimit = 1e300;

// Makes [lo, hi] a usable range: finite, ordered and not empty. An empty
// range (one point, a flat series) is widened around its value.
void makeUsable(double &lo, double &hi)
{
    if (!std::isfinite(lo) || !std::isfinite(hi)) {
        lo = 0;
        hi = 10;
        return;
    }
    lo = std::clamp(lo, -kRangeLimit, kRangeLimit);
    hi = std::clamp(hi, -kRangeLimit, kRangeLimit);
    if (lo > hi)
        std::swap(lo, hi);
    const double magnitude = std::max(std::fabs(lo), std::fabs(hi));
    const double span = hi - lo;
    if (!(span > magnitude * 1e-12) || span < 1e-200) {
        const double centre = lo / 2 + hi / 2;
        double half = std::fabs(centre) * 0.1;
        if (!(half >= 1e-200))
            half = 1;
        lo = centre - half;
        hi = centre + half;
    }
}

// 1, 2 or 5 times a power of ten, giving at most about maxTicks steps.
double niceStep(double span, int maxTicks)
{
    const double raw = span / std::max(1, maxTicks);
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    const double f = raw / power;
    const double m = f <= 1.0 + 1e-9 ? 1 : f <= 2.0 + 1e-9 ? 2 : f <= 5.0 + 1e-9 ? 5 : 10;
    return m * power;
}

struct AxisScale {
    double lo = 0, hi = 10, step = 1;
    std::vector<double> ticks;
};

// The ticks of a scale: every multiple of its step within [lo, hi].
void fillTicks(AxisScale &s)
{
    s.ticks.clear();
    const double k0 = std::ceil(s.lo / s.step - 1e-9), k1 = std::floor(s.hi / s.step + 1e-9);
    if (k1 - k0 <= 200) {
        for (double k = k0; k <= k1; ++k) {
            double v = k * s.step;
            if (std::fabs(v) < s.step * 1e-9)
                v = 0;
            s.ticks.push_back(v);
        }
    }
}

AxisScale scaleAxis(double lo, double hi, bool widenToTicks, int maxTicks)
{
    makeUsable(lo, hi);
    AxisScale s;
    s.step = niceStep(hi - lo, maxTicks);
    if (widenToTicks) {
        const double wlo = std::floor(lo / s.step + 1e-9) * s.step;
        const double whi = std::ceil(hi / s.step - 1e-9) * s.step;
        if (std::isfinite(wlo) && std::isfinite(whi) && whi > wlo) {
            lo = wlo;
            hi = whi;
        }
    }
    s.lo = lo;
    s.hi = hi;
    fillTicks(s);
    return s;
}

// The next smaller step of the 1, 2, 5 series.
double smallerStep(double step)
{
    const double power = std::pow(10.0, std::floor(std::log10(step) + 1e-9));
    const double m = step / power;
    return m > 4.5 ? 2 * power : m > 1.5 ? power : 0.5 * power;
}

// A range that is not widened to its ticks may hold a single tick; smaller
// steps are taken while the ticks stay as far apart as their labels need
// (`room` of a candidate scale, in pixels), so that at least two are named
// where there is room.
template <typename Room>
void atLeastTwoTicks(AxisScale &s, double pixelsPerUnit, Room room)
{
    while (s.ticks.size() < 2) {
        AxisScale c = s;
        c.step = smallerStep(s.step);
        if (!(c.step > 0))
            return;
        fillTicks(c);
        if (!(c.step * pixelsPerUnit >= room(c)))
            return;
        s = std::move(c);
    }
}

QString tickLabel(double v, const AxisScale &s)
{
    const double magnitude = std::max(std::fabs(s.lo), std::fabs(s.hi));
    const int stepPower = static_cast<int>(std::floor(std::log10(s.step) + 1e-9));
    if (magnitude < 1e7 && magnitude >= 1e-4)
        return QString::number(v, 'f', std::clamp(-stepPower, 0, 15));
    const int digits = static_cast<int>(std::floor(std::log10(magnitude))) - stepPower + 1;
    return QString::number(v, 'g', std::clamp(digits, 1, 15));
}

struct Bounds {
    bool any = false;
    double xlo = 0, xhi = 0, ylo = 0, yhi = 0;
};

} // namespace

// ---- The widget ----------------------------------------------------------------

namespace {

struct CacheKey {
    QRect area;
    double xlo, xhi, ylo, yhi;
    bool operator==(const CacheKey &o) const
    {
        return area == o.area && xlo == o.xlo && xhi == o.xhi && ylo == o.ylo && yhi == o.yhi;
    }
};

struct Plot {
    int handle = 0;
    std::vector<double> x, y;
    std::size_t count = 0;
    PlotLook look;
    Bounds bounds;
    bool sortedX = true; // every x finite and none smaller than the one before
    bool cached = false;
    CacheKey key{};
    Drawing drawing;
};

// A reduced drawing larger than this is not kept; it is also the chunk size
// in which drawings are painted while they are produced.
constexpr std::size_t kChunk = 1 << 18;

} // namespace

// How the graph is laid out at one size: the plot area, both axis mappings
// and the ticks with their labels.
struct TickMark {
    double value;
    int pixel;     // -1 when rounding put it off the area
    QString text;
    QRect rect;    // where its label goes
    bool labelled; // false when the label would overlap another or leave the widget
};

struct Layout {
    bool drawable = false;
    int textH = 0;
    Frame f;
    AxisScale xs, ys;
    std::vector<TickMark> xTicks, yTicks;
};

struct GraphWidget::Private {
    std::vector<std::unique_ptr<Plot>> plots;
    int nextHandle = 1;
    bool autoscale[2] = {true, true};
    double manualLo[2] = {0, 0};
    double manualHi[2] = {10, 10};
    // A person's zoom or pan: while set, the axis shows exactly this range.
    bool viewSet[2] = {false, false};
    double viewLo[2] = {0, 0};
    double viewHi[2] = {0, 0};
    QColor plotAreaColor = Qt::black;
    QColor gridColor = QColor(80, 80, 80);
    QString title;
    bool legend = false;
    QSize pictureSize;
    bool reduce = true;
    Drawing scratch;
    std::vector<std::uint8_t> rowMarks;

    Bounds dataBounds() const;
    AxisScale scaleFor(int axis, const Bounds &all, int maxTicks) const;
    Layout layout(QSize size, const QFontMetrics &fm) const;
    void paint(QPainter &p, const Layout &L, QSize size, const QPalette &pal);
    QRect legendRect(const Layout &L, const QFontMetrics &fm) const;
    void paintLegend(QPainter &p, const Layout &L);
    void paintPlot(QPainter &p, Plot &plot, const Frame &f, const CacheKey &key);
};

namespace {

// A range a person may zoom or pan to: finite, not beyond what the axes
// draw, and wide enough that the ticks stay apart.
bool usableView(double lo, double hi)
{
    if (!std::isfinite(lo) || !std::isfinite(hi) || !(hi > lo))
        return false;
    if (std::fabs(lo) > kRangeLimit || std::fabs(hi) > kRangeLimit)
        return false;
    const double magnitude = std::max(std::fabs(lo), std::fabs(hi));
    return hi - lo > magnitude * 1e-10 && hi - lo > 1e-190;
}

} // namespace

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
Layout GraphWidget::Private::layout(QSize size, const QFontMetrics &fm) const
{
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
    if (size.width() - yLeft - 16 < 2)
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
        const int firstHalf = xWidths.empty() ? 0 : xWidths.front() / 2;
        const int lastHalf = xWidths.empty() ? 0 : xWidths.back() / 2;
        left = std::max(yLeft, firstHalf + 2);
        right = size.width() - std::max(12, lastHalf + 4) - 1;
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
            t.labelled = t.rect.left() >= 0 && t.rect.right() < size.width() && t.rect.left() > lastRight + 3;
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

void GraphWidget::setTitle(const QString &title)
{
    if (title == d->title)
        return;
    d->title = title;
    viewChanged();
}

QString GraphWidget::title() const { return d->title; }

bool GraphWidget::setPlotName(int handle, const QString &name)
{
    for (auto &plot : d->plots) {
        if (plot->handle != handle)
            continue;
        if (plot->look.name != name) {
            plot->look.name = name;
            if (d->legend)
                update();
        }
        return true;
    }
    return false;
}

bool GraphWidget::hasPlot(int handle) const
{
    return std::any_of(d->plots.begin(), d->plots.end(),
                       [handle](const std::unique_ptr<Plot> &p) { return p->handle == handle; });
}

QString GraphWidget::plotName(int handle) const
{
    for (const auto &plot : d->plots)
        if (plot->handle == handle)
            return plot->look.name;
    return {};
}

void GraphWidget::setLegendVisible(bool on)
{
    if (on == d->legend)
        return;
    d->legend = on;
    update();
}

bool GraphWidget::legendVisible() const { return d->legend; }

void GraphWidget::setPictureSize(QSize size) { d->pictureSize = size; }

QSize GraphWidget::pictureSize() const { return d->pictureSize; }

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

GraphWidget::GraphWidget(QWidget *parent) : QWidget(parent), d(new Private)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    initInteraction();
}

GraphWidget::~GraphWidget()
{
    endInteraction();
    delete d;
}

std::vector<GraphWidget::PlotView> GraphWidget::plots() const
{
    std::vector<PlotView> out;
    for (const auto &plot : d->plots)
        out.push_back({&plot->x, &plot->y, plot->look, plot->sortedX});
    return out;
}

namespace {

// Takes the points from `from` on into the plot's bounds and x order.
void takeIn(Plot &plot, std::size_t from)
{
    Bounds &b = plot.bounds;
    for (std::size_t i = from; i < plot.count; ++i) {
        const double xv = plot.x[i], yv = plot.y[i];
        if (!std::isfinite(xv) || (i > 0 && !(xv >= plot.x[i - 1])))
            plot.sortedX = false;
        if (!std::isfinite(xv) || !std::isfinite(yv))
            continue;
        if (!b.any) {
            b = {true, xv, xv, yv, yv};
            continue;
        }
        b.xlo = std::min(b.xlo, xv);
        b.xhi = std::max(b.xhi, xv);
        b.ylo = std::min(b.ylo, yv);
        b.yhi = std::max(b.yhi, yv);
    }
}

} // namespace

int GraphWidget::addPlot(std::vector<double> x, std::vector<double> y, const PlotLook &look)
{
    auto plot = std::make_unique<Plot>();
    plot->handle = d->nextHandle++;
    plot->count = std::min(x.size(), y.size());
    plot->x = std::move(x);
    plot->y = std::move(y);
    plot->look = look;
    takeIn(*plot, 0);
    const int handle = plot->handle;
    d->plots.push_back(std::move(plot));
    plotsChanged();
    update();
    return handle;
}

// Removing plots is how a program replaces what the graph shows (another
// file, another record), so it also returns to the program's scaling.
bool GraphWidget::deletePlot(int handle)
{
    if (handle == -1) {
        d->plots.clear();
    } else {
        const auto it = std::find_if(d->plots.begin(), d->plots.end(),
                                     [handle](const std::unique_ptr<Plot> &p) { return p->handle == handle; });
        if (it == d->plots.end())
            return false;
        d->plots.erase(it);
    }
    plotsChanged();
    resetView();
    update();
    return true;
}

bool GraphWidget::extendPlot(int handle, std::size_t keep, const double *x, const double *y, std::size_t n)
{
    const auto it = std::find_if(d->plots.begin(), d->plots.end(),
                                 [handle](const std::unique_ptr<Plot> &p) { return p->handle == handle; });
    if (it == d->plots.end())
        return false;
    Plot &plot = **it;
    // Points taken back: the bounds and the order are found again.
    const std::size_t from = keep < plot.count ? 0 : plot.count;
    keep = std::min(keep, plot.count);
    plot.x.resize(keep);
    plot.y.resize(keep);
    // Room grows by an eighth, not twofold: the copy of a plot of millions
    // of points stays near its size.
    if (plot.x.capacity() < keep + n) {
        const std::size_t room = keep + n + (keep + n) / 8;
        plot.x.reserve(room);
        plot.y.reserve(room);
    }
    plot.x.insert(plot.x.end(), x, x + n);
    plot.y.insert(plot.y.end(), y, y + n);
    plot.count = keep + n;
    if (from == 0) {
        plot.bounds = Bounds{};
        plot.sortedX = true;
    }
    takeIn(plot, from);
    plot.cached = false;
    plotsChanged();
    update();
    return true;
}

int GraphWidget::plotCount() const
{
    return static_cast<int>(d->plots.size());
}

void GraphWidget::setAutoscale(Axis axis)
{
    if (axis != XAxis && axis != LeftYAxis)
        return;
    d->autoscale[axis] = true;
    d->viewSet[XAxis] = d->viewSet[LeftYAxis] = false;
    viewChanged();
}

// Bounds that are not finite leave the axis as it was; reversed bounds are
// taken in order; equal bounds get widened around their value when drawn.
void GraphWidget::setManualRange(Axis axis, double min, double max)
{
    if (axis != XAxis && axis != LeftYAxis)
        return;
    if (!std::isfinite(min) || !std::isfinite(max))
        return;
    d->autoscale[axis] = false;
    d->manualLo[axis] = std::min(min, max);
    d->manualHi[axis] = std::max(min, max);
    d->viewSet[XAxis] = d->viewSet[LeftYAxis] = false;
    viewChanged();
}

std::pair<double, double> GraphWidget::manualRange(Axis axis) const
{
    return {d->manualLo[axis], d->manualHi[axis]};
}

bool GraphWidget::isAutoscale(Axis axis) const
{
    return (axis == XAxis || axis == LeftYAxis) && d->autoscale[axis];
}

void GraphWidget::setPlotAreaColor(const QColor &c)
{
    d->plotAreaColor = c;
    update();
}

QColor GraphWidget::plotAreaColor() const
{
    return d->plotAreaColor;
}

void GraphWidget::setGridColor(const QColor &c)
{
    d->gridColor = c;
    update();
}

QColor GraphWidget::gridColor() const
{
    return d->gridColor;
}

void GraphWidget::setReduceLargePlots(bool on)
{
    d->reduce = on;
    update();
}

QSize GraphWidget::sizeHint() const
{
    return {400, 300};
}

// ---- The view a person chose -------------------------------------------------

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

// ---- Painting ------------------------------------------------------------------

void GraphWidget::Private::paintPlot(QPainter &p, Plot &plot, const Frame &f, const CacheKey &key)
{
    if (plot.count == 0)
        return;
    const PlotStyle st = styleOf(plot.look);
    const Ink ink = inkOf(plot.look);
    const bool reduced = reduce && plot.count > 2 * static_cast<std::size_t>(f.area.width());
    if (reduced && plot.cached && plot.key == key) {
        paintDrawing(p, plot.drawing, ink);
        return;
    }
    plot.cached = false;
    scratch.clear();
    Sink out(scratch, p, ink, kChunk);
    if (reduced) {
        Reducer r(plot.x.data(), plot.y.data(), f, st, out, rowMarks);
        if (plot.sortedX)
            r.sorted(plot.count);
        else
            r.general(0, plot.count);
        r.finish();
    } else {
        traceEveryPoint(plot.x.data(), plot.y.data(), plot.count, f, st, out);
    }
    if (reduced && !out.spilled()) {
        std::swap(plot.drawing, scratch);
        plot.cached = true;
        plot.key = key;
        paintDrawing(p, plot.drawing, ink);
    } else {
        paintDrawing(p, scratch, ink);
    }
}

// Background, plot area, grid, frame, ticks with their labels, and the
// plots in the order they were added.
void GraphWidget::Private::paint(QPainter &p, const Layout &L, QSize size, const QPalette &pal)
{
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(QRect(QPoint(0, 0), size), pal.color(QPalette::Window));
    if (!L.drawable)
        return;
    const Frame &f = L.f;
    const int top = f.area.top(), bottom = f.area.bottom(), left = f.area.left(), right = f.area.right();
    if (!title.isEmpty()) {
        p.setPen(pal.color(QPalette::WindowText));
        const QRect line(left, 2, f.area.width(), L.textH);
        p.drawText(line, Qt::AlignHCenter | Qt::AlignTop,
                   QFontMetrics(p.font(), p.device()).elidedText(title, Qt::ElideMiddle, line.width()));
    }
    p.fillRect(f.area, plotAreaColor);
    p.setPen(QPen(gridColor, 0));
    for (const TickMark &t : L.xTicks)
        if (t.pixel >= 0)
            p.drawLine(t.pixel, top, t.pixel, bottom);
    for (const TickMark &t : L.yTicks)
        if (t.pixel >= 0)
            p.drawLine(left, t.pixel, right, t.pixel);
    p.setPen(QPen(pal.color(QPalette::Dark), 0));
    p.drawRect(QRect(left - 1, top - 1, f.area.width() + 1, f.area.height() + 1));
    p.setPen(pal.color(QPalette::WindowText));
    for (const TickMark &t : L.xTicks) {
        if (t.pixel < 0)
            continue;
        p.drawLine(t.pixel, bottom + 2, t.pixel, bottom + 4);
        if (t.labelled)
            p.drawText(QRect(t.pixel - 80, bottom + 5, 160, L.textH), Qt::AlignHCenter | Qt::AlignTop, t.text);
    }
    for (const TickMark &t : L.yTicks) {
        if (t.pixel < 0)
            continue;
        p.drawLine(left - 4, t.pixel, left - 2, t.pixel);
        if (t.labelled)
            p.drawText(t.rect, Qt::AlignRight | Qt::AlignVCenter, t.text);
    }
    p.save();
    p.setClipRect(f.area);
    const CacheKey key{f.area, L.xs.lo, L.xs.hi, L.ys.lo, L.ys.hi};
    for (const auto &plot : plots)
        paintPlot(p, *plot, f, key);
    p.restore();
    paintLegend(p, L);
}

void GraphWidget::paintPicture(QPainter &p, QSize size)
{
    const Layout L = d->layout(size, QFontMetrics(font(), p.device()));
    d->paint(p, L, size, palette());
}

QImage GraphWidget::picture(QSize size)
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(palette().color(QPalette::Window));
    QPainter p(&img);
    paintPicture(p, size);
    return img;
}

void GraphWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const Layout L = d->layout(size(), QFontMetrics(font()));
    d->paint(p, L, size(), palette());
    if (L.drawable)
        paintPointerMarks(p, L.f.area);
}

} // namespace platform
