// The plots a graph holds: their points, bounds, order of x and the kept
// drawing.
#pragma once

#include "GraphDrawing.h"
#include "GraphLevelOfDetail.h"
#include "PointColumn.h"
#include "GraphWidget.h"

#include <QRect>

#include <cstddef>
#include <vector>

namespace platform::graph {

struct Bounds {
    bool any = false;
    double xlo = 0, xhi = 0, ylo = 0, yhi = 0;
};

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
    PointColumn x, y;
    std::size_t count = 0;
    PlotLook look;
    Bounds bounds;
    bool sortedX = true; // every x finite and none smaller than the one before
    LevelOfDetail lod;   // of every point while sortedX; empty otherwise
    bool cached = false;
    CacheKey key{};
    Drawing drawing;
};

// A reduced drawing larger than this is not kept; it is also the chunk size
// in which drawings are painted while they are produced.
constexpr std::size_t kChunk = 1 << 18;

// Takes the points from `from` on into the plot's bounds, x order and
// level of detail.
void takeIn(Plot &plot, std::size_t from);

} // namespace platform::graph
