/*
 * Turns a point style into a constant list of pixel rectangles, placed relative to the point's
 * centre pixel. The tables have static storage, so a returned shape stays valid and needs no
 * freeing.
 */
#include "GraphMarkers.h"

#include <cstddef>

namespace platform::graph {

namespace {

constexpr QRect kPixel[] = {{0, 0, 1, 1}};
// Each rectangle is x, y, width, height. The upright is split into y -2 to -1 and 1 to 2, so the
// centre pixel is covered only once.
constexpr QRect kPlus[] = {{-2, 0, 5, 1}, {0, -2, 1, 2}, {0, 1, 1, 2}};
constexpr QRect kCross[] = {{-2, -2, 1, 1}, {-1, -1, 1, 1}, {0, 0, 1, 1}, {1, 1, 1, 1}, {2, 2, 1, 1},
                            {2, -2, 1, 1},  {1, -1, 1, 1},  {-1, 1, 1, 1}, {-2, 2, 1, 1}};
constexpr QRect kHollowSquare[] = {{-2, -2, 5, 1}, {-2, 2, 5, 1}, {-2, -1, 1, 3}, {2, -1, 1, 3}};
constexpr QRect kHollowDiamond[] = {{0, -2, 1, 1},  {-1, -1, 1, 1}, {1, -1, 1, 1}, {-2, 0, 1, 1},
                                    {2, 0, 1, 1},   {-1, 1, 1, 1},  {1, 1, 1, 1},  {0, 2, 1, 1}};
// Spans -3 to 3 both ways, the full kMarkerReach; a larger shape needs that constant raised.
constexpr QRect kHollowCircle[] = {{-1, -3, 3, 1}, {-2, -2, 1, 1}, {2, -2, 1, 1}, {-3, -1, 1, 3},
                                   {3, -1, 1, 3},  {-2, 2, 1, 1},  {2, 2, 1, 1},  {-1, 3, 3, 1}};
constexpr QRect kSolidSquare[] = {{-2, -2, 5, 5}};
constexpr QRect kRoundDot[] = {{-2, -1, 5, 3}, {-1, -2, 3, 1}, {-1, 2, 3, 1}};

template <std::size_t N>
constexpr MarkerShape shapeOf(const QRect (&r)[N])
{
    return {r, static_cast<int>(N)};
}

} // namespace

MarkerShape markerFor(int pointStyle)
{
    switch (pointStyle) {
    case 0: return shapeOf(kPixel);
    case 1: return shapeOf(kPlus);
    case 2: return shapeOf(kCross);
    case 3: return shapeOf(kHollowSquare);
    case 4: return shapeOf(kHollowDiamond);
    case 5: return shapeOf(kHollowCircle);
    case 6: return shapeOf(kSolidSquare);
    // Negative styles land here too.
    default: return shapeOf(kRoundDot);
    }
}

} // namespace platform::graph
