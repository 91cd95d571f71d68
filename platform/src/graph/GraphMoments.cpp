#include "GraphMoments.h"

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

} // namespace

Moments Moments::of(const double *ys, std::size_t begin, std::size_t end, double factor)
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
