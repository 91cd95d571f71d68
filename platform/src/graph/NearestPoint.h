// The graph's value readout: which plotted point lies nearest the mouse.
#pragma once

#include "AxisMap.h"
#include "platform/PlatformExport.h"

#include <QPointF>
#include <QRect>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace platform {

struct NearestQuery {
    QRect area;       // the plot area in pixels; only points that map inside it count
    AxisMap mx, my;
    QPointF cursor;   // in the same pixels
    double radius;    // in pixels; points further away do not count
};

// Finds a plot's point nearest the cursor. Keeps a reference to the plot's arrays,
// which stay unchanged for its lifetime.
//
// A point maps inside the area when its pixel (the whole number its mapped
// position rounds to, halves upwards) is one of the area's pixels, so the
// area reaches half a pixel beyond its outer pixel centres on the left and
// top, just short of it on the right and bottom. Distances are measured
// between the mapped position and the cursor, and a point exactly `radius`
// away counts.
//
// With sorted x, a query reads only the points whose x maps within the
// radius of the cursor and the answer is exact. Where that is more than
// kMaxScan points, and always for unsorted x, a query reads a grid of one
// representative point per pixel of the area (the point mapping closest to
// the pixel's centre), built on the first query for a given area and
// mapping; the answer is the nearest representative, at most a pixel's
// diagonal (sqrt 2) further away than the nearest point, and near the rim
// of the radius it may miss a point whose representative lies outside it.
// An area of more than 2^26 pixels (twice an 8K screen) gets no grid; it is
// answered by reading every point.
class PLATFORM_API NearestPoint {
public:
    // The most points a query reads one by one before it turns to the grid.
    static constexpr std::size_t kMaxScan = std::size_t(1) << 19;

    // sortedX: every x finite and none smaller than the one before.
    NearestPoint(const double *x, const double *y, std::size_t n, bool sortedX);

    // Index of the point nearest the cursor in pixel distance, among the finite points
    // mapping inside the area and within the radius; of equally near points the lowest
    // index. nullopt when none, and for a radius that is not positive, an empty area,
    // a mapping that is not finite or a cursor that is not finite or lies more than
    // 1e12 pixels out.
    std::optional<std::size_t> nearest(const NearestQuery &q);

private:
    struct Window;
    struct Best;

    std::optional<std::size_t> scanRange(const Window &w, std::size_t begin, std::size_t end) const;
    std::optional<std::size_t> scanAll(const Window &w) const;
    std::optional<std::size_t> searchGrid(const Window &w);
    void buildGrid(const Window &w);
    template <class Index> void fillGrid(const Window &w, std::vector<Index> &cells);
    template <class Index> void searchCells(const Window &w, const std::vector<Index> &cells, Best &best) const;
    void consider(const Window &w, std::size_t i, Best &best) const;

    const double *x_;
    const double *y_;
    std::size_t n_;
    bool sortedX_;

    // The grid, row by row over the area; an empty cell holds the largest
    // index value. Indices are 32 bits wide unless the plot needs more.
    bool gridBuilt_ = false;
    QRect gridArea_;
    AxisMap gridMx_, gridMy_;
    std::vector<std::uint32_t> cells32_;
    std::vector<std::uint64_t> cells64_;
};

} // namespace platform
