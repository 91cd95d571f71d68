// Pixel arithmetic and the clipping of lines to the plot area.
#pragma once

namespace platform::graph {

// Points mapping further than this many pixels away are treated as missing:
// beyond it a double no longer places a line on the area meaningfully, and
// the clipping arithmetic stays far from overflow.
constexpr double kFar = 1e12;

// Rounds a pixel coordinate to its pixel (floor of v + 0.5) for values well
// inside the widget's coordinate range. The one rounding used everywhere, so
// a point gets the same pixel however it is reached.
constexpr int kSnapBias = 1 << 26;
inline int snap(double v)
{
    return static_cast<int>(v + (kSnapBias + 0.5)) - kSnapBias;
}

struct Box {
    double x0, y0, x1, y1;
    bool contains(double x, double y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};

// Liang-Barsky: the part [t0, t1] of the segment inside the box.
bool clipSegment(double x0, double y0, double x1, double y1, const Box &b, double &t0, double &t1);

} // namespace platform::graph
