#include "GraphMoments.h"

#include <algorithm>
#include <cmath>

namespace platform::graph {

namespace {

// a + b exactly, as the rounded sum and what it left out.
inline void twoSum(double a, double b, double &s, double &e)
{
    s = a + b;
    const double bb = s - a;
    e = (a - (s - bb)) + (b - bb);
}

// Values with a NaN or an infinity among them: each one looked at.
Moments withGaps(const double *ys, std::size_t begin, std::size_t end, double factor)
{
    // The sum, compensated (Neumaier), then the mean as hi + lo.
    double s = 0, c = 0, n = 0;
    for (std::size_t i = begin; i < end; ++i) {
        const double y = ys[i];
        if (!std::isfinite(y))
            continue;
        const double v = y * factor;
        double t, e;
        twoSum(s, v, t, e);
        s = t;
        c += e;
        n += 1;
    }
    Moments m;
    if (n == 0)
        return m;
    m.n = n;
    m.meanHi = (s + c) / n;
    m.meanLo = (std::fma(-m.meanHi, n, s) + c) / n;
    double m2 = 0;
    for (std::size_t i = begin; i < end; ++i) {
        const double y = ys[i];
        if (!std::isfinite(y))
            continue;
        const double d = (y * factor - m.meanHi) - m.meanLo;
        m2 += d * d;
    }
    m.m2 = m2;
    return m;
}

} // namespace

// Every value finite (the usual case): a mean taken plainly, then the sum of
// the distances from it and of their squares, which give the exact mean as
// that mean plus their average, and the centred sum of squares without
// cancellation (the distances are of the spread's size, not the mean's).
// Four lanes, so the additions do not wait on each other.
Moments Moments::of(const double *ys, std::size_t begin, std::size_t end, double factor)
{
    if (begin >= end)
        return {};
    double s0 = 0, s1 = 0, s2 = 0, s3 = 0, gaps = 0;
    std::size_t i = begin;
    for (; i + 4 <= end; i += 4) {
        const double v0 = ys[i] * factor, v1 = ys[i + 1] * factor, v2 = ys[i + 2] * factor, v3 = ys[i + 3] * factor;
        s0 += v0;
        s1 += v1;
        s2 += v2;
        s3 += v3;
        // NaN for a NaN or an infinity, else 0.
        gaps += (v0 - v0) + (v1 - v1) + (v2 - v2) + (v3 - v3);
    }
    for (; i < end; ++i) {
        const double v = ys[i] * factor;
        s0 += v;
        gaps += v - v;
    }
    if (!(gaps == 0))
        return withGaps(ys, begin, end, factor);
    const double n = static_cast<double>(end - begin);
    const double m0 = ((s0 + s1) + (s2 + s3)) / n;
    double a0 = 0, a1 = 0, a2 = 0, a3 = 0, q0 = 0, q1 = 0, q2 = 0, q3 = 0;
    for (i = begin; i + 4 <= end; i += 4) {
        const double d0 = ys[i] * factor - m0, d1 = ys[i + 1] * factor - m0;
        const double d2 = ys[i + 2] * factor - m0, d3 = ys[i + 3] * factor - m0;
        a0 += d0;
        a1 += d1;
        a2 += d2;
        a3 += d3;
        q0 += d0 * d0;
        q1 += d1 * d1;
        q2 += d2 * d2;
        q3 += d3 * d3;
    }
    for (; i < end; ++i) {
        const double d = ys[i] * factor - m0;
        a0 += d;
        q0 += d * d;
    }
    const double away = (a0 + a1) + (a2 + a3), squares = (q0 + q1) + (q2 + q3);
    Moments m;
    m.n = n;
    twoSum(m0, away / n, m.meanHi, m.meanLo);
    m.m2 = std::max(0.0, squares - away * (away / n));
    return m;
}

void Moments::add(const Moments &o)
{
    if (o.n == 0)
        return;
    if (n == 0) {
        *this = o;
        return;
    }
    const double total = n + o.n;
    // The difference of the means, to a double's precision of itself
    // (not of the means).
    double dh, dl;
    twoSum(o.meanHi, -meanHi, dh, dl);
    const double d = dh + (dl + (o.meanLo - meanLo));
    const double w = o.n / total;
    // mean += d * w, kept as hi + lo.
    const double step = d * w;
    double hi, lo;
    twoSum(meanHi, step, hi, lo);
    lo += meanLo + std::fma(d, w, -step);
    meanHi = hi + lo;
    meanLo = lo - (meanHi - hi);
    m2 = m2 + o.m2 + d * d * n * w;
    n = total;
}

int scaleExponent(double largest)
{
    if (!(largest > 0) || !std::isfinite(largest))
        return 0;
    int e = 0;
    std::frexp(largest, &e); // largest < 2^e
    // Up to the next multiple of 128, and no lower than what keeps the
    // factor 2^-exponent a double.
    int k = e >= 0 ? (e + 127) / 128 * 128 : -((-e) / 128 * 128);
    return k < -896 ? -896 : k;
}

Summary summaryOf(const Moments &m, int exponent)
{
    Summary s;
    s.count = static_cast<std::size_t>(m.n);
    if (m.n == 0)
        return s;
    const double mean = m.meanHi + m.meanLo;
    const double sd = std::sqrt(m.m2 / m.n);
    s.mean = std::ldexp(mean, exponent);
    s.stdDev = std::ldexp(sd, exponent);
    // The root of the mean square is the hypotenuse of the mean and the
    // spread (mean^2 + variance = mean of the squares).
    s.rms = std::ldexp(std::hypot(mean, sd), exponent);
    return s;
}

} // namespace platform::graph
