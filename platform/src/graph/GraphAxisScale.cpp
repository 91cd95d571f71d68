/*
 * Turns a data range into an axis scale: scaleAxis repairs the range, picks a step, optionally
 * widens the ends and then fills the ticks. The later steps divide by the span or the step and
 * take logarithms, so they rely on makeUsable having run first. The functions keep no state.
 */
#include "GraphAxisScale.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace platform::graph {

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
    // The limit is relative because a span tiny beside its values cannot hold distinct ticks. A
    // flat 5 becomes 4.5 to 5.5; a flat 0 becomes -1 to 1.
    if (!(span > magnitude * 1e-12) || span < 1e-200) {
        const double centre = lo / 2 + hi / 2;
        double half = std::fabs(centre) * 0.1;
        if (!(half >= 1e-200))
            half = 1;
        lo = centre - half;
        hi = centre + half;
    }
}


double niceStep(double span, int maxTicks)
{
    const double raw = span / std::max(1, maxTicks);
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    const double f = raw / power;
    // The tolerance keeps a rounding error just above 2 from jumping to 5. Span 7199 with 8 ticks
    // gives raw 899.9, f about 9, step 1000.
    const double m = f <= 1.0 + 1e-9 ? 1 : f <= 2.0 + 1e-9 ? 2 : f <= 5.0 + 1e-9 ? 5 : 10;
    return m * power;
}

void fillTicks(AxisScale &s)
{
    s.ticks.clear();
    // Without the tolerance 0.3 / 0.1, slightly under 3 in doubles, would lose its last tick.
    const double k0 = std::ceil(s.lo / s.step - 1e-9), k1 = std::floor(s.hi / s.step + 1e-9);
    // A step far too fine for the range leaves the ticks empty.
    if (k1 - k0 <= 200) {
        for (double k = k0; k <= k1; ++k) {
            double v = k * s.step;
            // Turns a negative zero, which ceil can return, into plain 0.
            if (std::fabs(v) < s.step * 1e-9)
                v = 0;
            s.ticks.push_back(v);
        }
    }
}

AxisScale scaleAxis(double lo, double hi, bool widenToMinor, int maxTicks)
{
    makeUsable(lo, hi);
    AxisScale s;
    s.step = niceStep(hi - lo, maxTicks);
    if (widenToMinor) {
        // Widening to a whole major step can add almost a step on each side
        // (a third of the area for three ticks); a minor step is enough for
        // the data to stand clear of the frame.
        const double minor = minorStep(s.step);
        const double wlo = std::floor(lo / minor + 1e-9) * minor;
        const double whi = std::ceil(hi / minor - 1e-9) * minor;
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


double smallerStep(double step)
{
    const double power = std::pow(10.0, std::floor(std::log10(step) + 1e-9));
    const double m = step / power;
    // Cuts between 1, 2 and 5 absorb rounding: 1000 gives 500, 500 gives 200.
    return m > 4.5 ? 2 * power : m > 1.5 ? power : 0.5 * power;
}

double minorStep(double step)
{
    return smallerStep(smallerStep(step));
}

QString tickLabel(double v, const AxisScale &s)
{
    const double magnitude = std::max(std::fabs(s.lo), std::fabs(s.hi));
    const int stepPower = static_cast<int>(std::floor(std::log10(s.step) + 1e-9));
    if (magnitude < 1e7 && magnitude >= 1e-4)
        return QString::number(v, 'f', std::clamp(-stepPower, 0, 15));
    // Enough significant digits to tell neighbouring ticks apart: magnitude 3e8 with step 5e7
    // gives two.
    const int digits = static_cast<int>(std::floor(std::log10(magnitude))) - stepPower + 1;
    return QString::number(v, 'g', std::clamp(digits, 1, 15));
}

bool usableView(double lo, double hi)
{
    if (!std::isfinite(lo) || !std::isfinite(hi) || !(hi > lo))
        return false;
    if (std::fabs(lo) > kRangeLimit || std::fabs(hi) > kRangeLimit)
        return false;
    const double magnitude = std::max(std::fabs(lo), std::fabs(hi));
    // Stricter than makeUsable, which therefore leaves an accepted view unchanged.
    return hi - lo > magnitude * 1e-10 && hi - lo > 1e-190;
}

} // namespace platform::graph
