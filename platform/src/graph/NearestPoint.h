// Placeholder until the indexed search lands: a plain scan.
#pragma once
#include <QPointF>
#include <QRect>
#include <cmath>
#include <cstddef>
#include <optional>

namespace platform {
struct AxisMap {
    double origin = 0, lo = 0, scale = 1;
    double operator()(double v) const { return origin + (v - lo) * scale; }
};
struct NearestQuery {
    QRect area;
    AxisMap mx, my;
    QPointF cursor;
    double radius;
};
class NearestPoint {
public:
    NearestPoint(const double *x, const double *y, std::size_t n, bool) : x_(x), y_(y), n_(n) {}
    std::optional<std::size_t> nearest(const NearestQuery &q)
    {
        std::optional<std::size_t> best;
        double bd = q.radius * q.radius;
        for (std::size_t i = 0; i < n_; ++i) {
            const double px = q.mx(x_[i]), py = q.my(y_[i]);
            if (!(px >= q.area.left() - 0.5 && px < q.area.right() + 0.5 && py >= q.area.top() - 0.5 && py < q.area.bottom() + 0.5))
                continue;
            const double d = (px - q.cursor.x()) * (px - q.cursor.x()) + (py - q.cursor.y()) * (py - q.cursor.y());
            if (d <= bd && (!best || d < bd)) {
                bd = d;
                best = i;
            }
        }
        return best;
    }
private:
    const double *x_, *y_;
    std::size_t n_;
};
} // namespace platform
