// The statistics of a plot's points whose x lies in a range: count, least
// and greatest y with their x, mean, standard deviation (of the population:
// divided by the count) and root mean square, over the points whose x and
// y are finite.
//
// A plot whose x ascends reads them from its level of detail, O(log N) per
// range; any other plot, or one whose summary is off, is read point by
// point. Both give the figures of one exact pass, to about 1e-15 relative.
#pragma once

#include "GraphPlotStore.h"

#include <cstddef>

namespace platform::graph {

struct RangeStatistics {
    std::size_t count = 0;
    std::size_t minIndex = 0, maxIndex = 0; // meaningful when count > 0
    double min = 0, xAtMin = 0, max = 0, xAtMax = 0;
    double mean = 0, stdDev = 0, rms = 0;
};

// Over the points of `plot` with xlo <= x <= xhi; from its level of detail
// when `summarised` and it has one for all its points.
RangeStatistics statisticsOf(const Plot &plot, double xlo, double xhi, bool summarised);

} // namespace platform::graph
