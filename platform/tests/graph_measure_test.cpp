// Measuring on the graph: the cursors, the statistics of what is shown and
// the visible points copied or saved, driven by real mouse, key and menu
// events on the offscreen platform.
#include "graph/GraphClip.h"
#include "graph/GraphWidget.h"

#include "platform/AnsiFiles.h"
#include "platform/PlatformTesting.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

using platform::GraphWidget;
using platform::PlotLook;
using platform::testing::PopupAnswerer;
using platform::testing::PopupRecord;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

struct Series {
    std::vector<double> x, y;
};

// Calls x(i) and then y(i) for i from 0 upwards, before it returns. A generator that draws random
// numbers therefore gives the same series for the same seed, and lambdas that capture local state
// by reference need it only during the call. Without an x generator, x is the index itself.
Series series(std::size_t n, const std::function<double(std::size_t)> &y,
              const std::function<double(std::size_t)> &x = [](std::size_t i) { return double(i); })
{
    Series s;
    for (std::size_t i = 0; i < n; ++i) {
        s.x.push_back(x(i));
        s.y.push_back(y(i));
    }
    return s;
}

// ---- The statistics against a plain pass -------------------------------------------

// One pass over every point, in long double, as the figures should come out.
GraphWidget::Statistics plainPass(const Series &s, double xlo, double xhi)
{
    GraphWidget::Statistics r;
    long double sum = 0;
    std::vector<std::size_t> in;
    for (std::size_t i = 0; i < s.x.size(); ++i) {
        // Both ends of the range count, and a point with a NaN or infinity in either coordinate is
        // left out entirely. The indices kept here let the second pass visit exactly the same
        // points.
        if (!std::isfinite(s.x[i]) || !std::isfinite(s.y[i]) || s.x[i] < xlo || s.x[i] > xhi)
            continue;
        in.push_back(i);
        sum += s.y[i];
        // The strict comparison keeps the first of several equal extremes in storage order, also
        // where x is unsorted. For a constant series both xAtMin and xAtMax are thus the x of the
        // first point in range.
        if (r.count == 0 || s.y[i] < r.min)
            r.min = s.y[i], r.xAtMin = s.x[i];
        if (r.count == 0 || s.y[i] > r.max)
            r.max = s.y[i], r.xAtMax = s.x[i];
        ++r.count;
    }
    if (r.count == 0)
        return r;
    // The spread needs the finished mean, hence a second loop. The early return above keeps an
    // empty range from dividing by zero. Squares of values near 1e300 reach about 1e600, which
    // only a long double with a wider exponent range than double can hold.
    const long double mean = sum / r.count;
    long double m2 = 0, sq = 0;
    for (std::size_t i : in) {
        m2 += (s.y[i] - mean) * (s.y[i] - mean);
        sq += static_cast<long double>(s.y[i]) * s.y[i];
    }
    r.mean = static_cast<double>(mean);
    r.stdDev = static_cast<double>(std::sqrt(m2 / r.count));
    r.rms = static_cast<double>(std::sqrt(sq / r.count));
    return r;
}

// 1e-12 relative. A mean near zero, or a spread below the rounding of the
// mean (a constant), is held to 1e-15 of the RMS, what rounding leaves.
void expectStatistics(const GraphWidget::Statistics &got, const GraphWidget::Statistics &want)
{
    // An ASSERT leaves only this helper, so the calling test goes on with its next range. With no
    // points in range the remaining figures mean nothing and are not compared.
    ASSERT_EQ(got.count, want.count);
    if (want.count == 0)
        return;
    // The extremes and their x are picked from the data rather than computed, so they must match
    // exactly. Only the mean, deviation and RMS below get a tolerance.
    EXPECT_EQ(got.min, want.min);
    EXPECT_EQ(got.max, want.max);
    EXPECT_EQ(got.xAtMin, want.xAtMin);
    EXPECT_EQ(got.xAtMax, want.xAtMax);
    EXPECT_LE(std::fabs(got.mean - want.mean), 1e-12 * std::fabs(want.mean) + 1e-15 * want.rms) << got.mean << " " << want.mean;
    // For the constant 0.1 the expected deviation is nothing but rounding, so a relative bound
    // would allow almost no difference. The RMS of 0.1 then gives an allowance of 1e-16. A series
    // with real spread gets a floor of 0 and is held to the relative bound alone.
    const double floor = want.stdDev < 1e-15 * want.rms ? 1e-15 * want.rms : 0.0;
    EXPECT_LE(std::fabs(got.stdDev - want.stdDev), 1e-12 * want.stdDev + floor) << got.stdDev << " " << want.stdDev;
    EXPECT_LE(std::fabs(got.rms - want.rms), 1e-12 * want.rms) << got.rms << " " << want.rms;
}

struct StatCase {
    const char *name;
    Series s;
};

std::vector<StatCase> statCases()
{
    // One generator with a fixed seed feeds the cases in turn. A new case that draws from it
    // changes the values of those after it, so it disturbs least at the end of the list.
    std::mt19937_64 rng(7);
    std::normal_distribution<double> noise(0, 1);
    std::vector<StatCase> c;
    c.push_back({"constant", series(20000, [](std::size_t) { return 0.1; })});
    c.push_back({"one point", series(1, [](std::size_t) { return -3.5; })});
    c.push_back({"two points", series(2, [](std::size_t i) { return i ? 1e-3 : 7.25; })});
    // Spikes fall at i = 5, 982, 1959 and so on. The step of 977 is odd, so the parity of i flips
    // each time and the spikes alternate between 1e6 and -1e6.
    c.push_back({"spikes on zero", series(30000, [](std::size_t i) { return i % 977 == 5 ? (i % 2 ? 1e6 : -1e6) : 0.0; })});
    c.push_back({"near 1e300, spread as large", series(30000, [&](std::size_t) { return 1e300 * (1.5 + noise(rng)); })});
    c.push_back({"near 1e-300", series(30000, [&](std::size_t) { return 1e-300 * (2 + noise(rng)); })});
    c.push_back({"negative", series(30000, [&](std::size_t i) { return -50.0 - 0.001 * i + noise(rng); })});
    // The squares are near 1e16 while the variance is near 1e-6, some 22 decimal digits apart. A
    // deviation computed in double as the mean square less the squared mean would lose the spread
    // completely.
    c.push_back({"mean far above the spread", series(30000, [&](std::size_t) { return 1e8 + 1e-3 * noise(rng); })});
    c.push_back({"NaN and infinities among y", series(30000, [&](std::size_t i) {
                     return i % 1001 == 3 ? kNaN : i % 4099 == 9 ? -kInf : i % 5003 == 1 ? kInf : std::sin(i * 0.01);
                 })});
    // 7919 shares no factor with 20000, so x takes each whole number from 0 to 19999 exactly once,
    // out of order: 0, 7919, 15838, 3757 and so on.
    c.push_back({"x unsorted", series(20000, [&](std::size_t) { return noise(rng); },
                                      [](std::size_t i) { return double((i * 7919) % 20000); })});
    // Integer division gives each x to three neighbouring points, so a range bound falling on such
    // an x must take in the whole group. Point 4000 loses its x, which leaves two points at x =
    // 1333.
    c.push_back({"x with repeats and a NaN", series(5000, [&](std::size_t i) { return noise(rng) + double(i % 3); },
                                                    [](std::size_t i) { return i == 4000 ? kNaN : double(i / 3); })});
    return c;
}

PlotLook look(QColor color = QColor(0, 255, 0))
{
    PlotLook l;
    l.plotStyle = 0;
    l.color = color;
    return l;
}

// Every plot of the table, over the full view, zoomed windows and between
// cursors, with the summary on and off.
TEST(GraphStatistics, AgreeWithAPlainPassOverTheRange)
{
    for (const StatCase &c : statCases()) {
        SCOPED_TRACE(c.name);
        for (bool lod : {true, false}) {
            GraphWidget w;
            w.resize(600, 400);
            w.setLevelOfDetail(lod);
            w.addPlot(c.s.x, c.s.y, look());
            // The range is read back from the widget instead of taken from the data, here and
            // after each setView below, so that the plain pass uses the very bounds the widget
            // reports, whatever it made of those requested.
            const auto full = w.currentGeometry().xRange;
            expectStatistics(w.statistics().at(0), plainPass(c.s, full.first, full.second));
            const double span = full.second - full.first;
            // Each window is 0.21 of the full span wide, so they cover 0.013 to 0.223, 0.4 to 0.61
            // and 0.77 to 0.98 of it. All lie inside the full view, and none starts at its edge.
            for (double from : {0.013, 0.4, 0.77}) {
                const auto y = w.currentGeometry().yRange;
                w.setView({full.first + from * span, full.first + (from + 0.21) * span}, y);
                const auto x = w.currentGeometry().xRange;
                expectStatistics(w.statistics().at(0), plainPass(c.s, x.first, x.second));
            }
            w.resetView();
            // Between the cursors (in either order) while both are placed.
            const std::size_t n = c.s.x.size();
            // Cursor 0 gets the higher index, so with ascending x the two stand in reverse order
            // and the min and max below are needed. For the series of one point both indices are 0
            // and the range shrinks to a single x. If either cursor cannot be placed, this
            // comparison is skipped.
            if (w.placeCursor(0, 0, n * 2 / 3) && w.placeCursor(1, 0, n / 5)) {
                w.setCursorsShown(true);
                const double a = w.measureCursor(0).x, b = w.measureCursor(1).x;
                expectStatistics(w.statistics().at(0), plainPass(c.s, std::min(a, b), std::max(a, b)));
            }
        }
    }
}

// Points added in place, and taken back: the summary follows.
TEST(GraphStatistics, FollowAPlotExtendedInPlace)
{
    std::mt19937_64 rng(3);
    std::normal_distribution<double> noise(0, 1);
    Series s = series(10000, [&](std::size_t) { return 5 + noise(rng); });
    GraphWidget w;
    w.resize(600, 400);
    const int h = w.addPlot(s.x, s.y, look());
    // Captures s by reference and compares the widget with whatever s holds at the call. Each
    // extendPlot must therefore be repeated on s before check runs, or the two would describe
    // different plots.
    const auto check = [&] {
        const auto x = w.currentGeometry().xRange;
        expectStatistics(w.statistics().at(0), plainPass(s, x.first, x.second));
    };
    // Growing, once by values a scale larger (the summary's scale changes).
    for (double magnitude : {1.0, 1.0, 1e60, 1.0}) {
        // The new x continue from the present end of s, which stays unchanged until the inserts
        // below. The first round gives 10000 to 17776, and after four rounds there are 41108
        // points, with x still ascending.
        const Series more = series(7777, [&](std::size_t) { return magnitude * noise(rng); },
                                   [&](std::size_t i) { return double(s.x.size() + i); });
        ASSERT_TRUE(w.extendPlot(h, s.x.size(), more.x.data(), more.y.data(), more.x.size()));
        s.x.insert(s.x.end(), more.x.begin(), more.x.end());
        s.y.insert(s.y.end(), more.y.begin(), more.y.end());
        check();
    }
    // Taken back to before the large values, then grown again.
    s.x.resize(12000);
    // The values scaled by 1e60 start at index 10000 + 2 * 7777 = 25554, so cutting at 12000
    // removes all of them. If any trace of them stayed in the summary, the deviation and RMS of
    // the small values left would be far off.
    s.y.resize(12000);
    const Series more = series(3000, [&](std::size_t) { return 1e-9 * noise(rng); },
                               [&](std::size_t i) { return double(12000 + i); });
    ASSERT_TRUE(w.extendPlot(h, 12000, more.x.data(), more.y.data(), more.x.size()));
    s.x.insert(s.x.end(), more.x.begin(), more.x.end());
    s.y.insert(s.y.end(), more.y.begin(), more.y.end());
    check();
}

// ---- Events ---------------------------------------------------------------------------

void move(GraphWidget &w, QPointF to, Qt::MouseButtons buttons = Qt::NoButton)
{
    // With no button given this is a hover; within a drag the caller passes the button held, since
    // a move event carries that state itself. sendEvent delivers at once, so the effect can be
    // checked as soon as the call returns.
    QMouseEvent e(QEvent::MouseMove, to, w.mapToGlobal(to), Qt::NoButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(&w, &e);
}

void drag(GraphWidget &w, QPoint from, QPoint to)
{
    QTest::mousePress(&w, Qt::LeftButton, Qt::NoModifier, from);
    move(w, (from + to) / 2, Qt::LeftButton);
    move(w, to, Qt::LeftButton);
    QTest::mouseRelease(&w, Qt::LeftButton, Qt::NoModifier, to);
}

void wheel(GraphWidget &w, QPointF at, int notches)
{
    // Qt reports wheel turns in eighths of a degree, and a usual notch of 15 degrees is 120.
    // Positive notches turn the wheel away from the person.
    QWheelEvent e(at, w.mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(&w, &e);
}

QMenu *openMenu(GraphWidget &w)
{
    const QPoint at = w.rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, w.mapToGlobal(at));
    QApplication::sendEvent(&w, &event);
    // Null when no popup opened or when the active popup is not a menu, which choose checks for
    // before going on.
    return qobject_cast<QMenu *>(QApplication::activePopupWidget());
}

// Opens the menu as a person does and chooses an entry.
void choose(GraphWidget &w, const char *name)
{
    QMenu *menu = openMenu(w);
    ASSERT_NE(menu, nullptr);
    menu->close();
    // The action is looked up by object name under the widget, not in the menu, and triggered
    // after the menu has closed. It must therefore be a descendant of the widget that outlives the
    // closing. Triggering a disabled action does nothing, and that would show only in the caller's
    // checks.
    QAction *a = w.findChild<QAction *>(QLatin1String(name));
    ASSERT_NE(a, nullptr);
    a->trigger();
}

// Two plots over x 0..100 step 0.5: a rising line and a falling one.
struct Graph {
    GraphWidget w;
    // The rising line is y = x / 2, from 0 to 50, and the falling one y = 80 - x / 5, from 80 down
    // to 60. Multiples of 0.5 are exact in binary, so tests can compare a cursor's x with plain
    // equality.
    Series up = series(201, [](std::size_t i) { return 0.25 * i; }, [](std::size_t i) { return 0.5 * i; });
    Series down = series(201, [](std::size_t i) { return 80 - 0.1 * i; }, [](std::size_t i) { return 0.5 * i; });
    Graph()
    {
        w.resize(600, 400);
        w.setPlotAreaColor(Qt::black);
        w.addPlot(up.x, up.y, look(QColor(0, 255, 0)));
        PlotLook l = look(QColor(255, 0, 0));
        l.name = QStringLiteral("번호 7");
        w.addPlot(down.x, down.y, l);
        w.show();
    }
    // Uses the geometry of the moment, so a position has to be computed anew after a zoom or
    // resize. Rounding to whole pixels makes a click land only near the point asked for: across at
    // most 600 pixels, a step of 0.5 in x is 3 pixels or fewer.
    QPoint at(double x, double y) const
    {
        const auto g = w.currentGeometry();
        return QPointF(g.x(x), g.y(y)).toPoint();
    }
    QString box() const { return w.measureText().join(QLatin1Char('\n')); }
};

TEST(GraphCursors, PlacedByClicksSnappedToThePlotAndReadInTheBox)
{
    Graph g;
    EXPECT_TRUE(g.w.measureText().isEmpty());
    QTest::keyClick(&g.w, Qt::Key_C);
    ASSERT_TRUE(g.w.cursorsShown());
    EXPECT_TRUE(g.box().contains(QStringLiteral("클릭")));
    // A click near the rising line, between two of its points: the cursor
    // takes the point nearest in x of that plot.
    QTest::mouseClick(&g.w, Qt::LeftButton, Qt::NoModifier, g.at(20.1, 10.05));
    // The click aimed at x = 20.1, between the points at 20 and 20.5. The nearer is 20, which is
    // index 40 at a spacing of 0.5.
    GraphWidget::MeasureCursor c0 = g.w.measureCursor(0);
    ASSERT_TRUE(c0.placed);
    EXPECT_EQ(c0.plot, 0);
    EXPECT_EQ(c0.x, 20.0);
    EXPECT_EQ(c0.index, 40u);
    // The second click, near the falling line, places the second cursor there.
    QTest::mouseClick(&g.w, Qt::LeftButton, Qt::NoModifier, g.at(60.4, 80 - 0.1 * 121));
    const GraphWidget::MeasureCursor c1 = g.w.measureCursor(1);
    ASSERT_TRUE(c1.placed);
    EXPECT_EQ(c1.plot, 1);
    EXPECT_EQ(c1.x, 60.5);
    const QStringList lines = g.w.measureText();
    ASSERT_EQ(lines.size(), 3);
    // Differences are the second cursor less the first: 60.5 - 20 = 40.5. Both plots are read at
    // both x, whichever plot a cursor was snapped to, so the rising line gives 30.25 - 10 = 20.25
    // and the falling one 67.9 - 76 = -8.1.
    EXPECT_EQ(lines[0], QStringLiteral("커서 1: x = 20    커서 2: x = 60.5    Δx = 40.5"));
    EXPECT_EQ(lines[1], QStringLiteral("플롯 1:   y1 = 10   y2 = 30.25   Δy = 20.25"));
    EXPECT_EQ(lines[2], QStringLiteral("번호 7:   y1 = 76   y2 = 67.9   Δy = -8.1"));

    // A third click moves the nearer cursor; a drag on a line moves that one.
    QTest::mouseClick(&g.w, Qt::LeftButton, Qt::NoModifier, g.at(55, 27.5));
    // The click at 55 is 5.5 away from the second cursor and 35 from the first, so the second one
    // moves and the first stays at 20.
    EXPECT_EQ(g.w.measureCursor(1).x, 55.0);
    EXPECT_EQ(g.w.measureCursor(0).x, 20.0);
    // At x = 20 the plots pass through y = 10 and y = 76, so a pointer at y = 40 is near neither.
    // What it can take there is the cursor's own line, and 3 pixels beside it is still close
    // enough.
    move(g.w, g.at(20, 40) + QPoint(3, 0));
    EXPECT_EQ(g.w.cursor().shape(), Qt::SizeHorCursor); // the pointer says a line can be taken
    drag(g.w, g.at(20, 40), g.at(30.2, 40));
    EXPECT_EQ(g.w.measureCursor(0).x, 30.0);
    EXPECT_FALSE(g.w.isViewChanged()); // no zoom rectangle on the way
    // Off and on again: they stay where they were; off, clicks place nothing.
    QTest::keyClick(&g.w, Qt::Key_C);
    EXPECT_FALSE(g.w.cursorsShown());
    EXPECT_TRUE(g.w.measureText().isEmpty());
    QTest::mouseClick(&g.w, Qt::LeftButton, Qt::NoModifier, g.at(80, 40));
    choose(g.w, "graphCursors");
    EXPECT_TRUE(g.w.cursorsShown());
    // Still the positions from before the cursors were switched off, so the click at x = 80 in
    // between moved neither of them.
    EXPECT_EQ(g.w.measureCursor(0).x, 30.0);
    EXPECT_EQ(g.w.measureCursor(1).x, 55.0);
}

TEST(GraphCursors, KeysChooseAndStepThem)
{
    Graph g;
    QTest::keyClick(&g.w, Qt::Key_C);
    // Unplaced, 2 puts the second cursor in the middle of the view, on the
    // plot drawn on top; Shift + arrows step it point by point.
    QTest::keyClick(&g.w, Qt::Key_2);
    const GraphWidget::MeasureCursor c = g.w.measureCursor(1);
    ASSERT_TRUE(c.placed);
    EXPECT_EQ(c.plot, 1);
    const auto mid = g.w.currentGeometry().xRange;
    // Points lie 0.5 apart, so the one nearest the middle of the view is at most 0.25 away from
    // it.
    EXPECT_LE(std::fabs(c.x - (mid.first + mid.second) / 2), 0.25);
    QTest::keyClick(&g.w, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(&g.w, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(&g.w, Qt::Key_Left, Qt::ShiftModifier);
    // Two steps right and one left make one step to the right. The first cursor remains unplaced,
    // as the arrows move only the cursor chosen last; pressing 1 below places it and hands the
    // arrows over to it.
    EXPECT_EQ(g.w.measureCursor(1).index, c.index + 1);
    EXPECT_FALSE(g.w.measureCursor(0).placed);
    QTest::keyClick(&g.w, Qt::Key_1);
    ASSERT_TRUE(g.w.measureCursor(0).placed);
    QTest::keyClick(&g.w, Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(g.w.measureCursor(0).index, c.index - 1);
    EXPECT_EQ(g.w.measureCursor(1).index, c.index + 1);
    // Stepping past the view's edge brings the view along.
    g.w.setView({40, 50}, {0, 100});
    // Thirty steps of 0.5 carry the first cursor 15 in x, more than the 10 that the view is wide.
    // It must pass the right edge at 50, so the view has to move for it to remain visible.
    for (int i = 0; i < 30; ++i)
        QTest::keyClick(&g.w, Qt::Key_Right, Qt::ShiftModifier);
    const auto x = g.w.currentGeometry().xRange;
    EXPECT_GE(g.w.measureCursor(0).x, x.first);
    EXPECT_LE(g.w.measureCursor(0).x, x.second);
    EXPECT_GT(x.first, 40);
}

// Ctrl + Shift + arrows move the cursor ten points, points without a value
// not counted; at either end it stops on the last point there is.
TEST(GraphCursors, CtrlShiftArrowsStepTenPoints)
{
    GraphWidget w;
    w.resize(600, 400);
    const Series s = series(40, [](std::size_t i) { return i == 23 || i == 27 ? kNaN : double(i % 7); });
    w.addPlot(s.x, s.y, look());
    w.show();
    QTest::keyClick(&w, Qt::Key_C);
    const auto g = w.currentGeometry();
    QTest::mouseClick(&w, Qt::LeftButton, Qt::NoModifier, QPointF(g.x(20), g.y(6)).toPoint());
    ASSERT_EQ(w.measureCursor(0).index, 20u);
    const Qt::KeyboardModifiers ten = Qt::ControlModifier | Qt::ShiftModifier;
    const struct Step {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        std::size_t index;
    } steps[] = {
        {Qt::Key_Right, ten, 32},             // 23 and 27 have no value
        {Qt::Key_Left, ten, 20},
        {Qt::Key_Left, Qt::ShiftModifier, 19},
        {Qt::Key_Left, ten, 9},
        {Qt::Key_Left, ten, 0},               // fewer than ten left
        {Qt::Key_Right, ten, 10},
        {Qt::Key_Right, ten, 20},
        {Qt::Key_Right, ten, 32},
        {Qt::Key_Right, ten, 39},
    };
    for (const Step &step : steps) {
        QTest::keyClick(&w, step.key, step.mods);
        EXPECT_EQ(w.measureCursor(0).index, step.index);
        EXPECT_EQ(w.measureCursor(0).x, double(step.index));
    }
}

// A program draws its plots again (deletes them all, adds them anew): each
// cursor goes back to its plot at its x, an unnamed plot known by its place.
// Without any plot for a while, the cursors wait for some.
TEST(GraphCursors, FindTheirPlotWhenThePlotsAreDrawnAgain)
{
    GraphWidget w;
    w.resize(600, 400);
    const Series a = series(201, [](std::size_t i) { return 60 + 0.1 * i; }, [](std::size_t i) { return 0.5 * i; });
    const Series b = series(201, [](std::size_t i) { return 0.25 * i; }, [](std::size_t i) { return 0.5 * i; });
    PlotLook named = look(Qt::red);
    named.name = QStringLiteral("번호 7");
    const auto draw = [&] {
        w.deletePlot(-1);
        w.addPlot(a.x, a.y, named);
        w.addPlot(b.x, b.y, look());
    };
    draw();
    w.show();
    const auto at = [&](double x, double y) {
        const auto g = w.currentGeometry();
        return QPointF(g.x(x), g.y(y)).toPoint();
    };
    QTest::keyClick(&w, Qt::Key_C);
    QTest::mouseClick(&w, Qt::LeftButton, Qt::NoModifier, at(20, 10)); // the unnamed plot
    QTest::mouseClick(&w, Qt::LeftButton, Qt::NoModifier, at(70, 74)); // 번호 7
    ASSERT_EQ(w.measureCursor(0).plot, 1);
    ASSERT_EQ(w.measureCursor(1).plot, 0);
    for (int round = 0; round < 2; ++round) {
        draw();
        EXPECT_EQ(w.measureCursor(0).plot, 1) << "the unnamed plot at its place, not the first";
        EXPECT_EQ(w.measureCursor(0).x, 20.0);
        EXPECT_EQ(w.measureCursor(1).plot, 0);
        EXPECT_EQ(w.measureCursor(1).x, 70.0);
        QCoreApplication::processEvents();
    }

    w.deletePlot(-1);
    QCoreApplication::processEvents();
    EXPECT_FALSE(w.measureCursor(0).placed);
    EXPECT_FALSE(w.measureCursor(1).placed);
    EXPECT_TRUE(w.measureText().at(0).contains(QStringLiteral("클릭"))) << "the box asks for them again";
    draw();
    EXPECT_EQ(w.measureCursor(0).x, 20.0);
    EXPECT_EQ(w.measureCursor(1).x, 70.0);
    EXPECT_EQ(w.measureText().at(0), QStringLiteral("커서 1: x = 20    커서 2: x = 70    Δx = 50"));
}

// The cursors' x through zoom, pan, resize and growth; their lines are where
// that x maps, on screen and in pictures; off, no pixel changes.
TEST(GraphCursors, KeepTheirXAndShowInPictures)
{
    Graph g;
    const QImage before = g.w.picture(g.w.size());
    QTest::keyClick(&g.w, Qt::Key_C);
    QTest::mouseClick(&g.w, Qt::LeftButton, Qt::NoModifier, g.at(25, 12.5));
    ASSERT_EQ(g.w.measureCursor(0).x, 25.0);
    const auto lineShown = [&](const QImage &img, QSize size) {
        const auto geo = g.w.geometryAt(size);
        const int px = platform::graph::snap(geo.x(25.0)); // the pixel the painter takes
        int white = 0;
        for (int y = geo.area.top(); y <= geo.area.bottom(); ++y)
            white += img.pixel(px, y) == qRgb(255, 255, 255);
        return white > geo.area.height() / 4;
    };
    EXPECT_TRUE(lineShown(g.w.picture(g.w.size()), g.w.size()));
    EXPECT_TRUE(lineShown(g.w.picture(QSize(900, 300)), QSize(900, 300)));
    EXPECT_TRUE(lineShown(g.w.grab().toImage(), g.w.size()));

    wheel(g.w, g.at(40, 40), 2);
    QTest::keyClick(&g.w, Qt::Key_Left);
    g.w.resize(500, 350);
    const Series more = series(100, [](std::size_t i) { return 50.0 + i; }, [](std::size_t i) { return 100.5 + 0.5 * i; });
    ASSERT_TRUE(g.w.extendPlot(1, g.up.x.size(), more.x.data(), more.y.data(), more.x.size()));
    EXPECT_EQ(g.w.measureCursor(0).x, 25.0);
    EXPECT_EQ(g.w.measureCursor(0).index, 50u);
    QTest::keyClick(&g.w, Qt::Key_Home);
    EXPECT_TRUE(lineShown(g.w.picture(g.w.size()), g.w.size()));
    // Points taken back past the cursor's: it goes to the nearest left.
    ASSERT_TRUE(g.w.extendPlot(1, 30, nullptr, nullptr, 0));
    EXPECT_EQ(g.w.measureCursor(0).x, 14.5);

    QTest::keyClick(&g.w, Qt::Key_C);
    g.w.resize(600, 400);
    ASSERT_TRUE(g.w.extendPlot(1, 30, g.up.x.data() + 30, g.up.y.data() + 30, g.up.x.size() - 30));
    EXPECT_EQ(g.w.picture(g.w.size()), before);
}

TEST(GraphCursors, TheBoxMovesWithTheMouseAndStaysOnTheArea)
{
    Graph g;
    QTest::keyClick(&g.w, Qt::Key_S);
    const QRect box = g.w.measureBoxRect(g.w.size());
    const QRect area = g.w.currentGeometry().area;
    ASSERT_FALSE(box.isEmpty());
    EXPECT_TRUE(area.contains(box));
    move(g.w, box.center());
    EXPECT_EQ(g.w.cursor().shape(), Qt::SizeAllCursor);
    drag(g.w, box.center(), box.center() + QPoint(40, 90));
    // The box follows the pointer pixel for pixel as long as it fits on the area. The drag below
    // asks for far more room than there is and ends with the box in the bottom right corner.
    EXPECT_EQ(g.w.measureBoxRect(g.w.size()), box.translated(40, 90));
    EXPECT_FALSE(g.w.isViewChanged());
    // Dragged past the edge it stops there, also in a smaller picture.
    drag(g.w, box.center() + QPoint(40, 90), box.center() + QPoint(2000, 2000));
    const QRect moved = g.w.measureBoxRect(g.w.size());
    EXPECT_EQ(moved.bottomRight(), area.bottomRight());
    const QSize small(450, 330);
    EXPECT_TRUE(g.w.geometryAt(small).area.contains(g.w.measureBoxRect(small)));
}

TEST(GraphStatistics, TheBoxFollowsTheViewAndTheCursors)
{
    Graph g;
    choose(g.w, "graphStatistics");
    ASSERT_TRUE(g.w.statisticsShown());
    QStringList lines = g.w.measureText();
    // For 201 evenly spaced values the population deviation is the step times sqrt((201 * 201 - 1)
    // / 12), about 58.023. Steps of 0.25 and 0.1 give 14.5057 and 5.8023. The RMS of the first is
    // sqrt(25 * 25 + 14.5057 * 14.5057), about 28.9036.
    const QStringList expected = {
        QStringLiteral("통계: 보이는 x 범위 (표준편차는 모집단, n으로 나눔)"),
        QStringLiteral("플롯 1: 점 201개   평균 25   표준편차 14.50574599   RMS 28.90357533"),
        QStringLiteral("    최소 0 (x = 0)   최대 50 (x = 100)"),
        QStringLiteral("번호 7: 점 201개   평균 70   표준편차 5.802298395   RMS 70.24006454"),
        QStringLiteral("    최소 60 (x = 100)   최대 80 (x = 0)"),
    };
    EXPECT_EQ(lines, expected) << lines.join('\n').toStdString();
    // A zoom (a rectangle away from the box) changes what is counted.
    drag(g.w, g.at(60, 30), g.at(70.2, 2));
    // The drag ends on whole pixels, so the expected count comes from the view that resulted and
    // not from the numbers dragged. The rectangle spans y from 2 to 30 while the rising line runs
    // from 30 to about 35 there: points out of sight above still count, as only x limits the
    // statistics.
    const auto x = g.w.currentGeometry().xRange;
    const std::size_t visible = plainPass(g.up, x.first, x.second).count;
    EXPECT_LT(visible, 201u);
    EXPECT_TRUE(g.w.measureText()[1].contains(QStringLiteral("점 %1개").arg(visible)));
    // Both cursors: between them.
    QTest::keyClick(&g.w, Qt::Key_Home);
    QTest::keyClick(&g.w, Qt::Key_C);
    QTest::mouseClick(&g.w, Qt::LeftButton, Qt::NoModifier, g.at(10, 5));
    QTest::mouseClick(&g.w, Qt::LeftButton, Qt::NoModifier, g.at(20, 10));
    lines = g.w.measureText();
    EXPECT_TRUE(lines.contains(QStringLiteral("통계: 두 커서 사이 (표준편차는 모집단, n으로 나눔)")));
    // From x = 10 to 20 with both ends included are the points 20 to 40, 21 in all. Their y run
    // from 5 to 10, with a mean of 7.5.
    EXPECT_TRUE(lines.contains(QStringLiteral("플롯 1: 점 21개   평균 7.5   표준편차 1.513825177   RMS 7.651252621")))
        << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("    최소 5 (x = 10)   최대 10 (x = 20)")));
    QTest::keyClick(&g.w, Qt::Key_S);
    // The cursors are still on, so the text as a whole is not empty; only the lines of the
    // statistics must be gone.
    EXPECT_TRUE(g.w.measureText().filter(QStringLiteral("통계")).isEmpty());
}

// ---- Points out -------------------------------------------------------------------------

struct Answerer {
    // Registered for exactly as long as this object lives, so the pointer held by the platform
    // never outlasts the answerer. A new object also starts with an empty list of popups, which
    // the counts in the tests rely on.
    PopupAnswerer a;
    Answerer() { platform::testing::setPopupAnswerer(&a); }
    ~Answerer() { platform::testing::setPopupAnswerer(nullptr); }
};

// Splits text into rows of fields; a field in quotes may hold separators.
std::vector<std::vector<std::string>> rows(const QByteArray &text, char sep)
{
    std::vector<std::vector<std::string>> out;
    std::vector<std::string> row;
    std::string field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Quotes have a meaning only in comma-separated text; with tabs they are ordinary
        // characters. Inside quotes a doubled quote stands for one, so "run ""B"", 2" becomes the
        // single field run "B", 2, its comma kept.
        if (quoted && sep == ',') {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"')
                field += '"', ++i;
            else if (c == '"')
                quoted = false;
            else
                field += c;
        } else if (c == '"' && sep == ',') {
            quoted = true;
        } else if (c == sep) {
            row.push_back(field), field.clear();
        } else if (c == '\n') {
            // A row ends at the line feed alone. A carriage return before it would stay in the
            // last field, and the header comparison in expectPoints would then fail.
            row.push_back(field), field.clear();
            out.push_back(row), row.clear();
        } else {
            field += c;
        }
    }
    EXPECT_TRUE(field.empty() && row.empty()) << "the last line ends with a line break";
    return out;
}

// A plot as the points give it: the file and number columns expected of it
// (when several plots are written), and its points.
struct Written {
    std::string file, number;
    const Series *points;
};

// The values read back as the very doubles of the plots' points whose x
// lies in `x`, whatever their y, those with both values.
void expectPoints(const QByteArray &text, char sep, const std::vector<Written> &plots, std::pair<double, double> x)
{
    const auto r = rows(text, sep);
    ASSERT_FALSE(r.empty());
    const bool several = plots.size() > 1;
    const std::vector<std::string> header =
        several ? std::vector<std::string>{"file", "number", "x", "y"} : std::vector<std::string>{"x", "y"};
    EXPECT_EQ(r[0], header);
    std::size_t at = 1;
    for (const Written &p : plots)
        for (std::size_t i = 0; i < p.points->x.size(); ++i) {
            const double px = p.points->x[i], py = p.points->y[i];
            if (!(px >= x.first && px <= x.second && std::isfinite(py)))
                continue;
            ASSERT_LT(at, r.size());
            const auto &f = r[at++];
            ASSERT_EQ(f.size(), several ? 4u : 2u);
            if (several) {
                EXPECT_EQ(f[0], p.file);
                EXPECT_EQ(f[1], p.number);
            }
            const std::size_t k = several ? 2 : 0;
            EXPECT_EQ(std::strtod(f[k].c_str(), nullptr), px) << f[k];
            EXPECT_EQ(std::strtod(f[k + 1].c_str(), nullptr), py) << f[k + 1];
        }
    EXPECT_EQ(at, r.size());
}

TEST(GraphPoints, CopiedAndSavedReadBackBitExact)
{
    // Values with long shortest forms, extremes and a name that needs quotes.
    std::mt19937_64 rng(11);
    std::uniform_real_distribution<double> u(-1, 1);
    const Series odd = series(500, [&](std::size_t i) {
        return i == 3 ? 1e300 : i == 4 ? -4.9e-324 : i == 5 ? kNaN : u(rng) / 3;
    }, [](std::size_t i) { return 0.1 * i; });
    const Series other = series(300, [&](std::size_t) { return u(rng) * 1e-200; }, [](std::size_t i) { return 0.1 * i + 0.05; });
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("점 목록.csv"));
    QClipboard *clipboard = QGuiApplication::clipboard();
    for (int plots : {1, 2}) {
        SCOPED_TRACE(plots);
        GraphWidget w;
        w.resize(600, 400);
        w.addPlot(odd.x, odd.y, look());
        std::vector<Written> expected = {{"플롯 1", "", &odd}};
        if (plots == 2) {
            PlotLook l = look(Qt::red);
            l.name = QStringLiteral("run \"B\", 2 · 번호 -3");
            w.addPlot(other.x, other.y, l);
            expected.push_back({"run \"B\", 2", "-3", &other});
        }
        w.show();
        // A zoom: the points in the x range of the view go, 1e300 as well.
        w.setView({0.25, 31.7}, {-0.2, 0.25});
        const auto g = w.currentGeometry();
        choose(w, "graphCopyPoints");
        expectPoints(clipboard->text().toUtf8(), '\t', expected, g.xRange);

        Answerer answerer;
        answerer.a.choose = [&](const PopupRecord &) { return platform::utf8ToCp949(path.toStdString()); };
        choose(w, "graphSavePoints");
        ASSERT_EQ(answerer.a.popups.size(), 1u);
        EXPECT_EQ(answerer.a.popups[0].typeList, "*.csv");
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        expectPoints(f.readAll(), ',', expected, g.xRange);
    }
}

// What the statistics count is what is copied and saved: zoomed so the
// data leave the view above or below, and between the cursors.
TEST(GraphPoints, AreThoseTheStatisticsCount)
{
    Graph g;
    QTest::keyClick(&g.w, Qt::Key_S);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("points.csv"));
    const auto counted = [&] {
        std::size_t n = 0;
        for (const GraphWidget::Statistics &s : g.w.statistics())
            n += s.count;
        return n;
    };
    const auto copiedRows = [&] {
        choose(g.w, "graphCopyPoints");
        return rows(QGuiApplication::clipboard()->text().toUtf8(), '\t').size() - 1;
    };
    const auto savedRows = [&] {
        Answerer answerer;
        answerer.a.choose = [&](const PopupRecord &) { return platform::utf8ToCp949(path.toStdString()); };
        choose(g.w, "graphSavePoints");
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? rows(f.readAll(), ',').size() - 1 : 0;
    };
    // Zoomed in, then the view moved up past every point: x alone decides.
    wheel(g.w, g.at(50, 40), 2);
    for (int i = 0; i < 20; ++i)
        QTest::keyClick(&g.w, Qt::Key_Up);
    const auto view = g.w.currentGeometry();
    ASSERT_GT(view.yRange.first, 80) << "no point is in view";
    const std::size_t inView = counted();
    EXPECT_GT(inView, 100u);
    EXPECT_EQ(copiedRows(), inView);
    EXPECT_EQ(savedRows(), inView);

    // Both cursors placed: the points between them.
    QTest::keyClick(&g.w, Qt::Key_Home);
    QTest::keyClick(&g.w, Qt::Key_C);
    QTest::mouseClick(&g.w, Qt::LeftButton, Qt::NoModifier, g.at(10, 5));
    QTest::mouseClick(&g.w, Qt::LeftButton, Qt::NoModifier, g.at(20, 10));
    EXPECT_EQ(counted(), 42u);
    EXPECT_EQ(copiedRows(), 42u);
    EXPECT_EQ(savedRows(), 42u);
}

// The columns, the same for the clipboard and the file: x and y for one
// plot; for several, file and number as the plots' names give them.
TEST(GraphPoints, ColumnsTakeTheFileAndTheNumberFromThePlotsNames)
{
    const struct Case {
        const char *name;
        std::vector<const char *> names; // "" for an unnamed plot
        std::vector<std::pair<std::string, std::string>> columns;
    } cases[] = {
        {"one plot", {"a.list · 번호 3"}, {}},
        {"numbers of a file", {"번호 7", "번호 -2"}, {{"", "7"}, {"", "-2"}}},
        {"files compared", {"a.list · 번호 3", "b, \"c\".list · 번호 3"}, {{"a.list", "3"}, {"b, \"c\".list", "3"}}},
        {"names that give no number", {"온도", "", "번호 3a"}, {{"온도", ""}, {"플롯 2", ""}, {"번호 3a", ""}}},
        {"a file named with the separator", {"x · y · 번호 12", "번호 1"}, {{"x · y", "12"}, {"", "1"}}},
    };
    const Series s = series(5, [](std::size_t i) { return 0.5 * i; });
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("points.csv"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        GraphWidget w;
        w.resize(600, 400);
        std::vector<Written> expected;
        for (std::size_t i = 0; i < c.names.size(); ++i) {
            PlotLook l = look();
            l.name = QString::fromUtf8(c.names[i]);
            w.addPlot(s.x, s.y, l);
            const auto columns = c.columns.empty() ? std::pair<std::string, std::string>() : c.columns[i];
            expected.push_back({columns.first, columns.second, &s});
        }
        w.show();
        const auto x = w.currentGeometry().xRange;
        choose(w, "graphCopyPoints");
        expectPoints(QGuiApplication::clipboard()->text().toUtf8(), '\t', expected, x);
        Answerer answerer;
        answerer.a.choose = [&](const PopupRecord &) { return platform::utf8ToCp949(path.toStdString()); };
        choose(w, "graphSavePoints");
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        expectPoints(f.readAll(), ',', expected, x);
    }
}

TEST(GraphPoints, AFailedSaveLeavesTheOldFileAndSaysWhy)
{
    Graph g;
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("missing/points.csv"));
    Answerer answerer;
    answerer.a.choose = [&](const PopupRecord &) { return platform::utf8ToCp949(target.toStdString()); };
    choose(g.w, "graphSavePoints");
    // The first popup is the file dialog, the second the message that the folder does not exist.
    // Its text is in code page 949, so the words sought are converted before the search.
    ASSERT_EQ(answerer.a.popups.size(), 2u);
    EXPECT_EQ(answerer.a.popups[1].kind, PopupRecord::Message);
    EXPECT_NE(answerer.a.popups[1].text.find(*platform::utf8ToCp949("폴더가 없습니다")), std::string::npos);
    // Hidden entries are listed too: the failed save must neither create the absent folder nor
    // leave a temporary file behind.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}

// More points than a spreadsheet holds are not copied; the message says so.
TEST(GraphPoints, TooManyForASpreadsheetAreNotCopied)
{
    GraphWidget w;
    w.resize(600, 400);
    const Series s = series(1048576, [](std::size_t i) { return double(i % 100); });
    w.addPlot(s.x, s.y, look());
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    Answerer answerer;
    choose(w, "graphCopyPoints");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
    ASSERT_EQ(answerer.a.popups.size(), 1u);
    EXPECT_NE(answerer.a.popups[0].text.find("1,048,576"), std::string::npos) << answerer.a.popups[0].text;
    EXPECT_NE(answerer.a.popups[0].text.find("1,048,575"), std::string::npos) << answerer.a.popups[0].text;
    // The box writes the count as the message does, and as the program's status line.
    QTest::keyClick(&w, Qt::Key_S);
    EXPECT_TRUE(w.measureText().at(1).startsWith(QStringLiteral("플롯 1: 점 1,048,576개   ")))
        << w.measureText().at(1).toStdString();
    // Zoomed to fewer, they go.
    w.setView({0, 999.5}, w.currentGeometry().yRange);
    choose(w, "graphCopyPoints");
    EXPECT_EQ(QGuiApplication::clipboard()->text().count(QLatin1Char('\n')), 1001);
}

} // namespace
