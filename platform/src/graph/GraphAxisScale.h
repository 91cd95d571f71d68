// Axis scales: usable ranges, tick steps and tick labels.
#pragma once

#include <QString>

#include <vector>

namespace platform::graph {

constexpr double kRangeLimit = 1e300;

// Makes [lo, hi] a usable range: finite, ordered and not empty. An empty
// range (one point, a flat series) is widened around its value.
void makeUsable(double &lo, double &hi);

// 1, 2 or 5 times a power of ten, giving at most about maxTicks steps.
double niceStep(double span, int maxTicks);

struct AxisScale {
    double lo = 0, hi = 10, step = 1;
    std::vector<double> ticks;
};

// The ticks of a scale: every multiple of its step within [lo, hi].
void fillTicks(AxisScale &s);

// The scale of [lo, hi] (made usable) with a step giving at most about
// maxTicks ticks. `widenToMinor` widens the range outwards to the nearest
// multiples of minorStep(step), so that an autoscaled axis ends within a
// minor step of its data (data ending at 7199 end at 7200 or 7500, not 8000).
AxisScale scaleAxis(double lo, double hi, bool widenToMinor, int maxTicks);

// The next smaller step of the 1, 2, 5 series.
double smallerStep(double step);

// The step of the minor ticks between two of `step`: a fifth of a 1 or 5
// step, a quarter of a 2 step (two steps down the 1, 2, 5 series).
double minorStep(double step);

// A range that is not widened to its ticks may hold a single tick; smaller
// steps are taken while the ticks stay as far apart as their labels need
// (`room` of a candidate scale, in pixels), so that at least two are named
// where there is room.
template <typename Room>
void atLeastTwoTicks(AxisScale &s, double pixelsPerUnit, Room room)
{
    while (s.ticks.size() < 2) {
        AxisScale c = s;
        c.step = smallerStep(s.step);
        if (!(c.step > 0))
            return;
        fillTicks(c);
        if (!(c.step * pixelsPerUnit >= room(c)))
            return;
        s = std::move(c);
    }
}

QString tickLabel(double v, const AxisScale &s);

// A range a person may zoom or pan to: finite, not beyond what the axes
// draw, and wide enough that the ticks stay apart.
bool usableView(double lo, double hi);

} // namespace platform::graph
