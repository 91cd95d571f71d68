#pragma once

#include "GraphAxisScale.h"
#include "GraphDrawing.h"

#include <QRect>
#include <QString>

#include <vector>

namespace platform::graph {

// How the graph is laid out at one size: the plot area, both axis mappings
// and the ticks with their labels.
struct TickMark {
    double value;
    int pixel;     // -1 when rounding put it off the area
    QString text;
    QRect rect;    // where its label goes
    bool labelled; // false when the label would overlap another or leave the widget
};

struct Layout {
    bool drawable = false;
    int textH = 0;
    Frame f;
    AxisScale xs, ys;
    std::vector<TickMark> xTicks, yTicks;
    QRect legend; // empty when none is drawn
};

} // namespace platform::graph
