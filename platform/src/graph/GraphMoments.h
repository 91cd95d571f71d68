// Count, mean and centred sum of squares of a set of values, kept so that
// two sets combine without losing what their spread says (the pairwise
// update of Chan, Golub and LeVeque) even when the mean is far larger than
// the spread: the mean is carried as the sum of two doubles.
//
// The values are taken multiplied by a power of two (a scale), so squares
// of values near 1e300 or 1e-300 neither overflow nor vanish; the figures
// are given back in the values' own units.
#pragma once

#include "platform/PlatformExport.h"

#include <cstddef>

namespace platform::graph {

struct Moments {
    double n = 0;              // how many finite values
    double meanHi = 0, meanLo = 0; // their mean (scaled), as hi + lo
    double m2 = 0;             // the sum of squared distances from the mean (scaled twice)

    // Takes in the finite values of ys[begin, end), multiplied by `factor`
    // (a power of two).
    PLATFORM_API static Moments of(const double *ys, std::size_t begin, std::size_t end, double factor);
    // The moments of both sets together.
    PLATFORM_API void add(const Moments &o);
};

// The power of two a plot's values are scaled by: its exponent, so that
// the largest finite |y| scaled lies in (2^-128, 1]. Steps of 128 keep it
// for a plot that grows within that span.
PLATFORM_API int scaleExponent(double largestMagnitude);

// What a set of values comes to, in its own units (population standard
// deviation: divided by the count).
struct Summary {
    std::size_t count = 0;
    double mean = 0, stdDev = 0, rms = 0;
};
PLATFORM_API Summary summaryOf(const Moments &m, int exponent);

} // namespace platform::graph
