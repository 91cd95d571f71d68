// Panel placement, the application frame and freeing helpers.
#include "ostrel/Ostrel.h"

#include "platform/Platform.h"

#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

struct Geometry {
    int top = 0, left = 0, height = 0, width = 0;
};

Geometry panelGeometry(int panel)
{
    Geometry g;
    GetPanelAttribute(panel, ATTR_TOP, &g.top);
    GetPanelAttribute(panel, ATTR_LEFT, &g.left);
    GetPanelAttribute(panel, ATTR_HEIGHT, &g.height);
    GetPanelAttribute(panel, ATTR_WIDTH, &g.width);
    return g;
}

// Truncates toward zero; positions beyond the int range stop at its ends.
int truncated(double v)
{
    if (std::isnan(v))
        return 0;
    if (v >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (v <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(v);
}

} // namespace

extern "C" {

void ZR_SetSubPanelPos(int parent, int panel, int leftOffset, int topOffset)
{
    const Geometry p = panelGeometry(parent);
    const Geometry own = panelGeometry(panel);
    const int centreX = truncated(p.left + p.width / 2.0);
    const int centreY = truncated(p.top + p.height / 2.0);
    const int top = topOffset < 0 ? truncated(centreY - own.height / 2.0)
                                  : truncated(static_cast<double>(p.top) + topOffset);
    const int left = leftOffset < 0 ? truncated(centreX - own.width / 2.0)
                                    : truncated(static_cast<double>(p.left) + leftOffset);
    SetPanelPos(panel, top, left);
}

void ZR_Free_and_NULL(void *block)
{
    std::free(block);
}

void ZR_IFC_Free_and_NULL(ZR_DATADE *table, int count)
{
    for (int i = 0; table && i < count; ++i) {
        void **variable = static_cast<void **>(table[i].variable);
        if (!variable)
            continue;
        std::free(*variable);
        *variable = nullptr;
    }
}

} // extern "C"
