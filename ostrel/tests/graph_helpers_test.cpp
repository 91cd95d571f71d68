/*
 * Calls the graph helpers on a panel loaded from a test layout and reads back what reached the
 * graph. Every fixture test gets its own freshly loaded panel, but within a test plots pile up on
 * the one graph control, so their number and order matter to the checks. Points and styles are
 * read from the plot records of the platform's testing interface; colours and axis range are read
 * back through calls on the control. Splitting a colour into components needs no panel and runs
 * without the fixture.
 */
#include "ostrel/Ostrel.h"

#include "platform/Platform.h"
#include "platform/PlatformTesting.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numeric>
#include <vector>

namespace {

constexpr int kGraph = 2;

class GraphHelpers : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The handle must be positive. A fatal failure here keeps the test body from running,
        // though TearDown still runs.
        panel = LoadPanel(0, TEST_DATA_DIR "/graphs.uir", 1);
        ASSERT_GT(panel, 0);
    }
    void TearDown() override { DiscardPanel(panel); }

    std::vector<platform::testing::PlotRecord> plots() const
    {
        return platform::testing::graphPlots(panel, kGraph);
    }
    int panel = 0;
};

// Gives n consecutive values, so a point's value tells its index: iota(100, 1000) runs from 1000
// to 1099.
std::vector<double> iota(int n, double from)
{
    std::vector<double> v(static_cast<size_t>(n));
    std::iota(v.begin(), v.end(), from);
    return v;
}

TEST_F(GraphHelpers, WindowPlotsTheLastPointsOfTheSeries)
{
    const std::vector<double> x = iota(100, 0), y = iota(100, 1000);
    struct Case { int window; double firstX; size_t points; };
    // A window of 10 on 100 points starts at index 90. A window of 0, or one at least as long as
    // the series, plots the whole series from index 0.
    for (const Case c : {Case{10, 90, 10}, Case{0, 0, 100}, Case{500, 0, 100}, Case{100, 0, 100}}) {
        SCOPED_TRACE(c.window);
        // Plots add up from call to call, so the one of the previous round has to go before
        // exactly one can be expected.
        DeleteGraphPlot(panel, kGraph, -1, VAL_NO_DRAW);
        const int handle = ZR_PlotXY_Window_double(panel, kGraph, x.data(), y.data(), 100, c.window,
                                                   VAL_CONNECTED_POINTS, 4, VAL_DASH, 3, 0x00FF00);
        EXPECT_GT(handle, 0);
        const auto p = plots();
        ASSERT_EQ(p.size(), 1u);
        ASSERT_EQ(p[0].x.size(), c.points);
        EXPECT_EQ(p[0].x.front(), c.firstX);
        EXPECT_EQ(p[0].x.back(), 99);
        EXPECT_EQ(p[0].y.back(), 1099);
        EXPECT_EQ(p[0].color, 0x00FF00);
        EXPECT_EQ(p[0].lineStyle, VAL_DASH);
        EXPECT_EQ(p[0].pointStyle, 4);
        EXPECT_EQ(p[0].pointFrequency, 3);
    }
}

TEST_F(GraphHelpers, WindowAddsAPlotWithoutRemovingEarlierOnes)
{
    const std::vector<double> x = iota(20, 0), y = iota(20, 0);
    ZR_PlotXY_Window_double(panel, kGraph, x.data(), y.data(), 10, 5, 1, 0, 0, 1, 0xFF0000);
    // The count marks the end of the series and the window reaches back from there: 10 points with
    // a window of 5 start at index 5, 20 points at index 15.
    ZR_PlotXY_Window_double(panel, kGraph, x.data(), y.data(), 20, 5, 1, 0, 0, 1, 0xFF0000);
    const auto p = plots();
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[0].x.front(), 5);
    EXPECT_EQ(p[1].x.front(), 15);
}

TEST_F(GraphHelpers, NothingToPlotClearsTheGraph)
{
    const std::vector<double> x = iota(10, 0);
    // A window of 0 means the whole series only when there are points; with a count of 0 there is
    // still nothing to draw. A negative window draws nothing even with 10 points.
    for (const auto &[count, window] : {std::pair{0, 5}, std::pair{10, -1}, std::pair{0, 0}}) {
        // Puts a plot on the graph first, so that the empty graph afterwards shows that the call
        // cleared it.
        ZR_PlotXY_Window_double(panel, kGraph, x.data(), x.data(), 10, 0, 1, 0, 0, 1, 0);
        ASSERT_EQ(plots().size(), 1u);
        EXPECT_EQ(ZR_PlotXY_Window_double(panel, kGraph, x.data(), x.data(), count, window, 1, 0, 0, 1, 0), 0);
        EXPECT_TRUE(plots().empty()) << count << " points, window " << window;
    }
}

TEST_F(GraphHelpers, FloatSeriesPlotsTheSamePoints)
{
    std::vector<float> xf(100), yf(100);
    std::vector<double> xd(100), yd(100);
    for (int i = 0; i < 100; ++i) {
        xf[i] = static_cast<float>(i) * 0.1f;
        yf[i] = std::sin(xf[i]);
        // Widened from the float rather than computed anew: float to double is exact, so the
        // points of the two plots can be compared for equality, whereas i * 0.1 in double would
        // differ.
        xd[i] = xf[i];
        yd[i] = yf[i];
    }
    ZR_PlotXY_Window_float(panel, kGraph, xf.data(), yf.data(), 100, 10, 1, 0, 0, 1, 0);
    ZR_PlotXY_Window_double(panel, kGraph, xd.data(), yd.data(), 100, 10, 1, 0, 0, 1, 0);
    const auto p = plots();
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[0].x, p[1].x);
    EXPECT_EQ(p[0].y, p[1].y);
}

TEST(GraphColours, ComponentsOfAColour)
{
    EXPECT_EQ(ZR_GetR(0x123456), 0x12);
    EXPECT_EQ(ZR_GetG(0x123456), 0x34);
    EXPECT_EQ(ZR_GetB(0x123456), 0x56);
    // Only the top byte is set, which makes the int negative. A shift alone would leave bits above
    // the low eight, so the components come out as 0 only when each is masked.
    const int high = static_cast<int>(0xFF000000u);
    EXPECT_EQ(ZR_GetR(high), 0);
    EXPECT_EQ(ZR_GetG(high), 0);
    EXPECT_EQ(ZR_GetB(high), 0);
}

TEST_F(GraphHelpers, PlotAreaAndGridColoursGoTogether)
{
    // Two different colours, so that a swap of plot area and grid would show.
    EXPECT_EQ(ZR_SetGraphColor_PlotGrid(panel, kGraph, 0x102030, 0x405060), 1);
    int area = 0, grid = 0;
    EXPECT_EQ(ZR_GetGraphColor_PlotGrid(panel, kGraph, &area, &grid), 1);
    EXPECT_EQ(area, 0x102030);
    EXPECT_EQ(grid, 0x405060);
    // The layer's own attributes agree on which is which.
    GetCtrlAttribute(panel, kGraph, ATTR_PLOT_BGCOLOR, &area);
    GetCtrlAttribute(panel, kGraph, ATTR_GRID_COLOR, &grid);
    EXPECT_EQ(area, 0x102030);
    EXPECT_EQ(grid, 0x405060);
}

TEST_F(GraphHelpers, LeftAxisRangeIsNeverEmpty)
{
    struct Case { double lower, upper, min, max; };
    const double nan = std::nan("");
    // An upper bound that is not above the lower is replaced by lower + 1: 5 and 2 give 5 to 6.
    // NaN compares false with everything and takes the same way, so 2 and NaN give 2 to 3. A valid
    // range narrower than 1, such as -1.5 to -1, is kept.
    for (const Case c : {Case{5, 5, 5, 6}, Case{5, 2, 5, 6}, Case{2, 5, 2, 5}, Case{2, nan, 2, 3},
                         Case{-1.5, -1, -1.5, -1}}) {
        ZR_Refresh_Graph_LeftYBound(panel, kGraph, c.lower, c.upper);
        int mode = -1;
        double min = 0, max = 0;
        ASSERT_EQ(GetAxisScalingMode(panel, kGraph, VAL_LEFT_YAXIS, &mode, &min, &max), 0);
        EXPECT_EQ(mode, VAL_MANUAL);
        EXPECT_EQ(min, c.min) << c.lower << ", " << c.upper;
        EXPECT_EQ(max, c.max) << c.lower << ", " << c.upper;
    }
}

} // namespace
