// The markers drawn at a plot's points.
#pragma once

#include <QRect>

namespace platform::graph {

// Point styles and their markers (in pixels, centred on the point):
//   0                  a single pixel
//   1                  plus, 5 x 5
//   2                  diagonal cross, 5 x 5
//   3                  hollow square, 5 x 5
//   4                  hollow diamond, 5 x 5
//   5                  hollow circle, 7 x 7
//   6                  solid square, 5 x 5
//   13 and all others  solid round dot, 5 x 5 (a square with its corners cut)
struct MarkerShape {
    const QRect *rects;
    int count;
};

// How far any marker reaches from its centre pixel.
constexpr int kMarkerReach = 3;

MarkerShape markerFor(int pointStyle);

} // namespace platform::graph
