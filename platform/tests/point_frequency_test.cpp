// A plot's point frequency changed after it was drawn: the graph then
// shows what a plot given that frequency shows, also where it kept a
// reduced drawing of the plot; every refusal leaves the plot as it was.
#include "graph/GraphWidget.h"

#include "platform/Platform.h"
#include "platform/PlatformTesting.h"

#include <QImage>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr int kTextBox = 3, kGraph = 10;

class PointFrequencyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        panel = LoadPanel(0, TEST_DATA_DIR "/controls.uir", 1);
        ASSERT_GT(panel, 0);
    }
    void TearDown() override { DiscardPanel(panel); }

    // n points of a noisy sine; x ascends unless `wander`.
    void makePoints(int n, bool wander)
    {
        x.resize(static_cast<std::size_t>(n));
        y.resize(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            const double t = i * 1e-3;
            x[static_cast<std::size_t>(i)] = wander ? std::cos(t * 7.1) * t : t;
            y[static_cast<std::size_t>(i)] = std::sin(t * 40) + (i % 7) * 0.01;
        }
    }
    int plot(int frequency)
    {
        return PlotXY(panel, kGraph, x.data(), y.data(), static_cast<int>(x.size()), VAL_DOUBLE, VAL_DOUBLE,
                      VAL_CONNECTED_POINTS, 13, VAL_DASH, frequency, 0xFF4040);
    }
    QImage picture()
    {
        auto *g = qobject_cast<platform::GraphWidget *>(platform::testing::controlWidget(panel, kGraph));
        return g->picture(QSize(700, 420));
    }
    int frequencyShown() const { return platform::testing::graphPlots(panel, kGraph).at(0).pointFrequency; }

    int panel = 0;
    std::vector<double> x, y;
};

TEST_F(PointFrequencyTest, AChangedPlotDrawsAsOneGivenThatFrequency)
{
    const struct Case {
        int n;
        bool wander;
        int from, to;
    } cases[] = {
        {7, false, 1, 3},          // every point drawn
        {5000, false, 1, 16},      // reduced, x ascending
        {5000, false, 16, 1},      // back to a marker at every point
        {200000, true, 1, 64},     // reduced, x wandering
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.n);
        makePoints(c.n, c.wander);
        const int handle = plot(c.from);
        ASSERT_GT(handle, 0);
        const QImage before = picture(); // a large plot's drawing is kept from here
        ASSERT_EQ(SetPlotPointFrequency(panel, kGraph, handle, c.to), PLATFORM_OK);
        const QImage changed = picture();
        EXPECT_EQ(frequencyShown(), c.to);
        ASSERT_EQ(DeleteGraphPlot(panel, kGraph, -1, VAL_NO_DRAW), PLATFORM_OK);

        ASSERT_GT(plot(c.to), 0);
        EXPECT_TRUE(changed == picture());
        EXPECT_FALSE(changed == before) << "the markers show the change";
        ASSERT_EQ(DeleteGraphPlot(panel, kGraph, -1, VAL_NO_DRAW), PLATFORM_OK);
    }
}

TEST_F(PointFrequencyTest, RefusalsLeaveThePlotAsItWas)
{
    makePoints(50, false);
    const int handle = plot(4);
    ASSERT_GT(handle, 0);
    const struct Case {
        const char *what;
        int panel, control, plot, frequency, status;
    } cases[] = {
        {"no such panel", panel + 100, kGraph, handle, 2, PLATFORM_ERR_NO_PANEL},
        {"no such control", panel, 99, handle, 2, PLATFORM_ERR_NO_CONTROL},
        {"no graph", panel, kTextBox, handle, 2, PLATFORM_ERR_ATTRIBUTE},
        {"no such plot", panel, kGraph, handle + 1, 2, PLATFORM_ERR_INDEX},
        {"none", panel, kGraph, handle, 0, PLATFORM_ERR_ARGUMENT},
        {"below none", panel, kGraph, handle, -3, PLATFORM_ERR_ARGUMENT},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(SetPlotPointFrequency(c.panel, c.control, c.plot, c.frequency), c.status);
        EXPECT_EQ(frequencyShown(), 4);
    }
}

} // namespace
