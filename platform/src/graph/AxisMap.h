// One axis' mapping between data and device pixels.
#pragma once

namespace platform {

// pixel = origin + (v - lo) * scale, with pixel centres at whole numbers
// (scale is negative for a y axis that grows upwards).
struct AxisMap {
    double origin = 0, lo = 0, scale = 1;
    double operator()(double v) const { return origin + (v - lo) * scale; }
    // The value at a pixel.
    double value(double pixel) const { return lo + (pixel - origin) / scale; }
    bool operator==(const AxisMap &) const = default;
};

} // namespace platform
