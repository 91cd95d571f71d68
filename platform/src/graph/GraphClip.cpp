/*
 * Narrows the segment's parameter range against the box's four edges in turn, stopping at the
 * first that leaves nothing.
 */
#include "GraphClip.h"

namespace platform::graph {

bool clipSegment(double x0, double y0, double x1, double y1, const Box &b, double &t0, double &t1)
{
    const double dx = x1 - x0, dy = y1 - y0;
    t0 = 0;
    t1 = 1;
    auto edge = [&](double p, double q) {
        // A segment parallel to this edge never crosses it, so it survives only if it starts on
        // the edge or inside.
        if (p == 0)
            return q >= 0;
        const double r = q / p;
        if (p < 0) {
            if (r > t1)
                return false;
            if (r > t0)
                t0 = r;
        } else {
            if (r < t0)
                return false;
            if (r < t1)
                t1 = r;
        }
        return true;
    };
    return edge(-dx, x0 - b.x0) && edge(dx, b.x1 - x0) && edge(-dy, y0 - b.y0) && edge(dy, b.y1 - y0);
}

} // namespace platform::graph
