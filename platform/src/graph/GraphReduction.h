// Drawing a plot: every point as it is, or reduced to what the pixel
// columns can show (GraphReduction.cpp tells how).
#pragma once

#include "GraphDrawing.h"
#include "GraphLevelOfDetail.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace platform::graph {

constexpr int kLeftZone = std::numeric_limits<int>::min();
constexpr int kRightZone = std::numeric_limits<int>::max();

// Draws every point as it is.
void traceEveryPoint(const double *xs, const double *ys, std::size_t n, const Frame &f, const PlotStyle &st,
                     Sink &out);

constexpr int kFewRows = 8;

// Reduces a plot per pixel column (see the top of this file) and feeds the
// result to the line tracer and the marker stamps.
class Reducer {
public:
    // With a level of detail of the points, a column's extremes and rows
    // come from it instead of from every point.
    Reducer(const double *xs, const double *ys, const Frame &f, const PlotStyle &st, Sink &out,
            std::vector<std::uint8_t> &rowMarks, const LevelOfDetail *lod = nullptr)
        : xs_(xs), ys_(ys), lod_(lod), f_(f), st_(st), out_(out), line_(out, f.lineBox)
    {
        rowMarks.assign(static_cast<std::size_t>(f.bandRows), 0);
        marks_ = rowMarks.data();
    }

    // Points in any order.
    void general(std::size_t begin, std::size_t end);
    // Points whose x are all finite and never decrease: every pixel column
    // is one range of indices, found by search, and only y is read per point.
    // Each column's drawing depends only on its own points and the last
    // point before it, so [begin, end) may be any part of the plot: the
    // columns after begin's draw as they do for the whole.
    void sorted(std::size_t begin, std::size_t end);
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
    const LevelOfDetail *lod_;
    const Frame &f_;
    const PlotStyle &st_;
    Sink &out_;
    LineTracer line_;
    std::uint8_t *marks_; // one flag per band row, all clear between runs
    int fewRows_[kFewRows];
};

} // namespace platform::graph
