// A plot's look changed after it was given.
#include "GraphPrivate.h"

namespace platform {

bool GraphWidget::setPlotPointFrequency(int handle, int n)
{
    if (n < 1)
        return false;
    for (auto &plot : d->plots) {
        if (plot->handle != handle)
            continue;
        if (plot->look.pointFrequency != n) {
            plot->look.pointFrequency = n;
            // The drawing kept of a large plot holds its markers.
            plot->cached = false;
            update();
        }
        return true;
    }
    return false;
}

} // namespace platform
