// The one-line-per-number summary both list loaders print: the number,
// its point count, and the sums of its x and y values in file order.
#pragma once

#include <cstdio>

inline void printSeriesSummary(int number, int count, const double *x, const double *y)
{
    double sx = 0, sy = 0;
    for (int i = 0; i < count; ++i) {
        sx += x[i];
        sy += y[i];
    }
    std::printf("%d %d %.17g %.17g\n", number, count, sx, sy);
}
