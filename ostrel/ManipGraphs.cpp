// Graph helpers: a sliding window over a growing series, colour parts,
// the plot-area and grid colours, and a left Y axis range that is never
// empty.
#include "ostrel/Ostrel.h"

#include "platform/Platform.h"

namespace {

// How many of the last points a window of `window` shows of `count`.
int pointsInWindow(int count, int window)
{
    if (count < window)
        return count;
    if (window < 0)
        return 0;
    return window == 0 ? count : window;
}

template <class T>
int plotWindow(int panel, int graph, const T *x, const T *y, int count, int window, int type,
               int plotStyle, int pointStyle, int lineStyle, int pointFrequency, int color)
{
    const int n = pointsInWindow(count, window);
    if (n <= 0) {
        DeleteGraphPlot(panel, graph, -1, VAL_IMMEDIATE_DRAW);
        return 0;
    }
    const int first = count - n;
    return PlotXY(panel, graph, x + first, y + first, n, type, type, plotStyle, pointStyle, lineStyle,
                  pointFrequency, color);
}

} // namespace

extern "C" {

int ZR_PlotXY_Window_double(int panel, int graph, const double *x, const double *y, int count, int window,
                            int plotStyle, int pointStyle, int lineStyle, int pointFrequency, int color)
{
    return plotWindow(panel, graph, x, y, count, window, VAL_DOUBLE, plotStyle, pointStyle, lineStyle,
                      pointFrequency, color);
}

int ZR_PlotXY_Window_float(int panel, int graph, const float *x, const float *y, int count, int window,
                           int plotStyle, int pointStyle, int lineStyle, int pointFrequency, int color)
{
    return plotWindow(panel, graph, x, y, count, window, VAL_FLOAT, plotStyle, pointStyle, lineStyle,
                      pointFrequency, color);
}

int ZR_GetR(int color)
{
    return static_cast<int>((static_cast<unsigned>(color) & 0xFF0000u) >> 16);
}

int ZR_GetG(int color)
{
    return static_cast<int>((static_cast<unsigned>(color) & 0xFF00u) >> 8);
}

int ZR_GetB(int color)
{
    return static_cast<int>(static_cast<unsigned>(color) & 0xFFu);
}

int ZR_GetGraphColor_PlotGrid(int panel, int graph, int *plotArea, int *grid)
{
    GetCtrlAttribute(panel, graph, ATTR_PLOT_BGCOLOR, plotArea);
    GetCtrlAttribute(panel, graph, ATTR_GRID_COLOR, grid);
    return 1;
}

int ZR_SetGraphColor_PlotGrid(int panel, int graph, int plotArea, int grid)
{
    SetCtrlAttribute(panel, graph, ATTR_PLOT_BGCOLOR, plotArea);
    SetCtrlAttribute(panel, graph, ATTR_GRID_COLOR, grid);
    return 1;
}

void ZR_Refresh_Graph_LeftYBound(int panel, int graph, double lower, double upper)
{
    // "Not above" also catches NaN on either side.
    const double top = upper > lower ? upper : lower + 1.0;
    SetAxisScalingMode(panel, graph, VAL_LEFT_YAXIS, VAL_MANUAL, lower, top);
}

} // extern "C"
