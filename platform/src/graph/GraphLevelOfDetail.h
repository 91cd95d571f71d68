// The level of detail of a plot whose x ascends: a summary of its y for
// blocks of consecutive points at several sizes, from which a pixel column's
// extremes, and the rows its points fall on, are found without reading
// every point.
//
// The finest blocks hold kBlock points; each coarser level gathers kFan
// blocks of the level below, up to a single block. A block keeps the least
// and the greatest of its y (both NaN when one of its y is NaN). A range of
// points splits into at most kBlock - 1 points at either end, read as they
// are, and full blocks between, at most 2 (kFan - 1) of each level: a
// pixel column costs O(log N) however many points it holds.
//
// What a range's extremes give is exact: the least and greatest y, as
// doubles, are what reading every point gives. The rows of the markers need
// more than the extremes (a marker is drawn at each row a point falls on, and
// rows between may be empty), so a block whose rows are not all known yet is
// opened, down to its points; one whose first and last row are marked, with
// every row between them marked already, adds nothing and stays closed.
//
// The summary is built with the plot and brought up to date in place when
// points are added or taken back: only the blocks from the first changed
// point on are computed again.
//
// For the statistics of a view, a block also keeps the moments of its
// finite y (count, mean, centred sum of squares; GraphMoments.h), combined
// pairwise from the blocks below, so a range's mean and spread come from
// O(log N) blocks as exactly as from reading every point. Its least and
// greatest finite y, and where they lie, come from the extremes of the
// blocks whose y are all finite; a block with a NaN or an infinity is
// opened down to its points.
#pragma once

#include "AxisMap.h"
#include "GraphClip.h"
#include "GraphMoments.h"
#include "PointColumn.h"
#include "platform/PlatformExport.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform::graph {

// Marks the pixel row of each point it is given. Rows outside the band go
// to the band's edge rows, whose markers cannot reach the area (NaN goes
// there too), so no point needs a test.
struct RowMarker {
    AxisMap my;
    double bandLo, bandMax;
    std::uint8_t *marks; // indexed by row
    int row(double y) const
    {
        double c = my(y);
        c = bandLo < c ? c : bandLo;
        c = c < bandMax ? c : bandMax;
        return snap(c);
    }
    void operator()(double y) const { marks[row(y)] = 1; }
};

struct Extent {
    double lo, hi;
    bool missing; // a NaN among the values
};

class PLATFORM_API LevelOfDetail {
public:
    static constexpr std::size_t kBlock = 64;
    static constexpr std::size_t kFan = 8;

    // Brings the summary up to ys[0, n), which agree with what it was built
    // from before index `from` (as far as that went).
    void update(const double *ys, std::size_t n, std::size_t from);
    void clear();
    // The points it summarises.
    std::size_t size() const { return n_; }
    std::size_t bytes() const;

    // The least and greatest y of ys[begin, end) (begin < end <= size()),
    // NaN left out (lo > hi when there is nothing else); `missing` when a
    // NaN is among them.
    Extent extent(const double *ys, std::size_t begin, std::size_t end) const;
    // Marks the row of every point of ys[begin, end), as mark(y) for each
    // would.
    void markRows(const double *ys, std::size_t begin, std::size_t end, const RowMarker &mark) const;
    // Whether a y of ys[begin, end) lies in [lo, hi].
    bool anyWithin(const double *ys, std::size_t begin, std::size_t end, double lo, double hi) const;

    // The moments of the finite y of ys[begin, end), scaled by 2^-exponent().
    Moments moments(const double *ys, std::size_t begin, std::size_t end) const;
    int exponent() const { return exponent_; }
    // Where the least and the greatest finite y of ys[begin, end) lie (the
    // first of equal ones); `found` false when none is finite.
    struct Peaks {
        bool found = false;
        std::size_t min = 0, max = 0;
    };
    Peaks peaks(const double *ys, std::size_t begin, std::size_t end) const;

private:
    struct Block {
        double lo, hi; // both NaN when a y of the block is
    };
    template <typename Points, typename Blocks>
    void pieces(std::size_t begin, std::size_t end, Points points, Blocks blocks) const;
    void markBlock(const double *ys, std::size_t level, std::size_t index, const RowMarker &mark) const;
    bool blockWithin(const double *ys, std::size_t level, std::size_t index, double lo, double hi) const;
    std::size_t blockBegin(std::size_t level, std::size_t index) const;
    std::size_t blockEnd(std::size_t level, std::size_t index) const;
    void blockPeaks(const double *ys, std::size_t level, std::size_t index, Peaks &p) const;
    std::size_t locate(const double *ys, std::size_t level, std::size_t index, double value, bool least) const;

    std::vector<GrowingArray<Block>> levels_;
    // The moments of each block's finite y, apart from the extremes: a
    // drawing reads only those, and packed they take a third of the memory.
    std::vector<GrowingArray<Moments>> moments_;
    std::size_t n_ = 0;
    int exponent_ = 0;
};

} // namespace platform::graph
