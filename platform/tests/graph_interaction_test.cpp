// A person's zoom, pan, reset and value readout on the graph, driven by
// real mouse, wheel and key events on the offscreen platform.
#include "graph/GraphWidget.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

using platform::GraphWidget;
using platform::PlotLook;

namespace {

using Range = std::pair<double, double>;

// Owns one widget of a fixed size that is never put in a window by this type. The helpers below
// send events straight to it, so most tests need no window, focus or real pointer.
struct Graph {
    GraphWidget w;
    explicit Graph(QSize size = {500, 360}) { w.resize(size); }
    GraphWidget::Geometry g() const { return w.currentGeometry(); }
};

PlotLook green()
{
    PlotLook l;
    l.color = QColor(0, 255, 0);
    return l;
}

// x from 0 to 10, y a sine of amplitude 3 around 1.
void addSine(GraphWidget &w, int n = 1001)
{
    // `n` must be at least 2, since the step divides by n - 1. The ends are 0 and 10 whatever `n`
    // is, so 1001 samples (0.01 apart) and 2001 samples cover the same x range and can stand in
    // for one another.
    std::vector<double> x(n), y(n);
    for (int i = 0; i < n; ++i) {
        x[i] = 10.0 * i / (n - 1);
        y[i] = 1 + 3 * std::sin(x[i]);
    }
    w.addPlot(x, y, green());
}

void wheel(GraphWidget &w, QPointF at, int notches, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    // 120 is the angle Qt reports for one notch of an ordinary wheel, and positive is away from
    // the person. `at` is in widget coordinates. The pixel delta stays empty, as with a mouse that
    // has no fine scrolling.
    QWheelEvent e(at, w.mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, mods, Qt::NoScrollPhase,
                  false);
    // sendEvent delivers before it returns, so a test can read the geometry on the next line
    // without running the event loop.
    QApplication::sendEvent(&w, &e);
}

// The pointer moving over the widget (with `buttons` held).
void move(GraphWidget &w, QPointF to, Qt::MouseButtons buttons = Qt::NoButton)
{
    // A move is not caused by a button, so the button argument is NoButton and those held go in
    // `buttons`. A drag whose moves left `buttons` empty would look like plain hovering.
    QMouseEvent e(QEvent::MouseMove, to, w.mapToGlobal(to), Qt::NoButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(&w, &e);
}

void drag(GraphWidget &w, Qt::MouseButton button, QPoint from, QPoint to)
{
    // The order is that of a real drag: press, a move halfway, a move to the end, release. The
    // moves carry the held button, and the release comes at the same place as the last move.
    QTest::mousePress(&w, button, Qt::NoModifier, from);
    move(w, (from + to) / 2, button);
    move(w, to, button);
    QTest::mouseRelease(&w, button, Qt::NoModifier, to);
}

double span(const Range &r)
{
    return r.second - r.first;
}

// Besides the ranges this compares the area, which depends on the room the labels take, so a
// layout that differs by a pixel fails too. The ranges may differ by the few units in the last
// place that EXPECT_DOUBLE_EQ allows.
void expectSameRanges(const GraphWidget::Geometry &a, const GraphWidget::Geometry &b)
{
    EXPECT_EQ(a.area, b.area);
    EXPECT_DOUBLE_EQ(a.xRange.first, b.xRange.first);
    EXPECT_DOUBLE_EQ(a.xRange.second, b.xRange.second);
    EXPECT_DOUBLE_EQ(a.yRange.first, b.yRange.first);
    EXPECT_DOUBLE_EQ(a.yRange.second, b.yRange.second);
}

// One row of the wheel test. An axis whose flag is false must keep its span, whatever `perNotch`
// says.
struct WheelCase {
    const char *name;
    QPoint offset; // from the area's top-left corner
    // Positive zooms in and negative zooms out. The test sends this amount four times, so the
    // total is 4 * notches.
    int notches;
    Qt::KeyboardModifiers mods;
    bool xZooms, yZooms;
    double perNotch; // the span after one notch in, to the span before
};

// 1.5 times a notch: 100 M points come to a hundred within 35 notches;
// Ctrl's fine steps for the last touch.
constexpr double kNotch = 1 / 1.5, kFineNotch = 1 / 1.1;

TEST(GraphZoom, TheWheelZoomsAboutThePointer)
{
    const WheelCase cases[] = {
        {"in, both axes", {130, 70}, 1, Qt::NoModifier, true, true, kNotch},
        {"in by three notches near a corner", {40, 250}, 3, Qt::NoModifier, true, true, kNotch},
        {"out", {300, 100}, -2, Qt::NoModifier, true, true, kNotch},
        {"shift: x alone", {200, 120}, 2, Qt::ShiftModifier, true, false, kNotch},
        {"alt: y alone", {200, 120}, 2, Qt::AltModifier, false, true, kNotch},
        {"ctrl: both axes in fine steps", {150, 90}, 2, Qt::ControlModifier, true, true, kFineNotch},
        {"ctrl + shift: x alone in fine steps", {150, 90}, -1, Qt::ControlModifier | Qt::ShiftModifier, true, false,
         kFineNotch},
    };
    for (const WheelCase &c : cases) {
        SCOPED_TRACE(c.name);
        Graph t;
        addSine(t.w);
        // The geometry and the data point under the pointer are both taken before the first wheel
        // event. Read later, they would already belong to the zoomed view and the comparison would
        // prove nothing.
        const GraphWidget::Geometry before = t.g();
        const QPointF at = before.area.topLeft() + c.offset;
        const QPointF under = t.w.pixelToData(at);
        // Many wheel steps: the y labels grow longer and the area moves, and
        // the point must still end up under the pointer.
        for (int i = 0; i < 4; ++i)
            wheel(t.w, at, c.notches, c.mods);
        const GraphWidget::Geometry after = t.g();
        const QPointF stays = t.w.dataToPixel(under);
        EXPECT_NEAR(stays.x(), at.x(), 1e-6);
        EXPECT_NEAR(stays.y(), at.y(), 1e-6);
        // The exponent's sign follows the direction. Three notches in give (1/1.5)^12, about
        // 0.0077 of the old span; two notches out give (1/1.5)^-8, about 25.6 times the old span.
        const double zoomed = std::pow(c.perNotch, 4 * c.notches);
        // The spans are compared as a ratio, so one tolerance serves both axes. An axis that must
        // not zoom is expected at exactly the ratio 1.
        EXPECT_NEAR(span(after.xRange) / span(before.xRange), c.xZooms ? zoomed : 1.0, 1e-9);
        EXPECT_NEAR(span(after.yRange) / span(before.yRange), c.yZooms ? zoomed : 1.0, 1e-9);
        EXPECT_TRUE(t.w.isViewChanged());
        // The program's scaling stays what it set.
        EXPECT_TRUE(t.w.isAutoscale(GraphWidget::XAxis));
        EXPECT_TRUE(t.w.isAutoscale(GraphWidget::LeftYAxis));
    }
}

TEST(GraphZoom, TheWheelOverAnAxisNumbersZoomsThatAxis)
{
    Graph t;
    addSine(t.w);
    const GraphWidget::Geometry before = t.g();
    // Eight pixels below the area lies among the x axis numbers, and no modifier is held: the
    // place alone picks the axis.
    wheel(t.w, QPointF(before.area.center().x(), before.area.bottom() + 8), 1);
    GraphWidget::Geometry after = t.g();
    EXPECT_NEAR(span(after.xRange), span(before.xRange) * kNotch, 1e-9);
    EXPECT_DOUBLE_EQ(span(after.yRange), span(before.yRange));

    // Eight pixels left of the area lies among the y axis numbers. Ctrl still means the fine step
    // here, so y shrinks by 1/1.1 while x keeps the span the first wheel event left it.
    wheel(t.w, QPointF(before.area.left() - 8, before.area.center().y()), 1, Qt::ControlModifier);
    const GraphWidget::Geometry last = t.g();
    EXPECT_NEAR(span(last.yRange), span(before.yRange) * kFineNotch, 1e-9);
    EXPECT_DOUBLE_EQ(span(last.xRange), span(after.xRange));

    // Outside the area and its axes the wheel is left to the panel.
    wheel(t.w, QPointF(2, 2), 1);
    expectSameRanges(t.g(), last);
}

TEST(GraphZoom, ARectangleDraggedIsExactlyWhatIsShown)
{
    Graph t;
    addSine(t.w);
    const GraphWidget::Geometry before = t.g();
    // The rectangle is 190 by 150 pixels and lies wholly inside the area. `from` is its upper left
    // corner and `to` its lower right, so `a` holds the smallest x with the largest y, and `b` the
    // reverse.
    const QPoint from = before.area.topLeft() + QPoint(60, 40), to = before.area.topLeft() + QPoint(250, 190);
    const QPointF a = t.w.pixelToData(from), b = t.w.pixelToData(to);
    drag(t.w, Qt::LeftButton, to, from); // dragged either way round
    const GraphWidget::Geometry after = t.g();
    EXPECT_DOUBLE_EQ(after.xRange.first, a.x());
    EXPECT_DOUBLE_EQ(after.xRange.second, b.x());
    // Pixel y grows downwards and data y upwards, so the lower corner `b` gives the start of the y
    // range and the upper corner `a` its end.
    EXPECT_DOUBLE_EQ(after.yRange.first, b.y());
    EXPECT_DOUBLE_EQ(after.yRange.second, a.y());
    // The rectangle's corners are the area's corners.
    const QPointF topLeft = t.w.dataToPixel(a), bottomRight = t.w.dataToPixel(b);
    // The check uses the area after the zoom, because new labels can take a different width and
    // move the area from where the rectangle was drawn.
    EXPECT_NEAR(topLeft.x(), after.area.left(), 1e-6);
    EXPECT_NEAR(topLeft.y(), after.area.top(), 1e-6);
    EXPECT_NEAR(bottomRight.x(), after.area.right(), 1e-6);
    EXPECT_NEAR(bottomRight.y(), after.area.bottom(), 1e-6);
}

TEST(GraphZoom, ClicksAndCancelledDragsChangeNothing)
{
    Graph t;
    addSine(t.w);
    const GraphWidget::Geometry before = t.g();
    const QPoint p = before.area.center();
    // The drag is 60 pixels high but 2 wide: one side that is too short is enough for the whole
    // rectangle to be dropped.
    drag(t.w, Qt::LeftButton, p, p + QPoint(2, 60)); // too narrow to be a rectangle
    expectSameRanges(t.g(), before);

    // Escape arrives while the button is still down, and the release comes after it. That release
    // must not apply the 80 by 80 rectangle, which would otherwise be large enough to zoom.
    QTest::mousePress(&t.w, Qt::LeftButton, Qt::NoModifier, p);
    move(t.w, p + QPoint(80, 80), Qt::LeftButton);
    QTest::keyClick(&t.w, Qt::Key_Escape);
    QTest::mouseRelease(&t.w, Qt::LeftButton, Qt::NoModifier, p + QPoint(80, 80));
    expectSameRanges(t.g(), before);
    EXPECT_FALSE(t.w.isViewChanged());
}

TEST(GraphZoom, DraggingWithTheMiddleButtonOrSpacePans)
{
    for (bool space : {false, true}) {
        SCOPED_TRACE(space ? "space and left button" : "middle button");
        Graph t;
        addSine(t.w);
        const GraphWidget::Geometry before = t.g();
        const QPoint from = before.area.center(), to = from + QPoint(-70, 45);
        // Taken before the drag, this is the data point under the pointer at the press. Mapping it
        // back to pixels afterwards tells how far the view really moved.
        const QPointF grabbed = t.w.pixelToData(from);
        if (space) {
            // Space has to stay down for the whole drag. Without it the same left button drag
            // would select a rectangle, as in the zoom tests above.
            QTest::keyPress(&t.w, Qt::Key_Space);
            drag(t.w, Qt::LeftButton, from, to);
            QTest::keyRelease(&t.w, Qt::Key_Space);
        } else {
            drag(t.w, Qt::MiddleButton, from, to);
        }
        const GraphWidget::Geometry after = t.g();
        // A pan moves both ends of a range by the same amount, so the spans must stay as they were
        // while the ends change.
        EXPECT_DOUBLE_EQ(span(after.xRange), span(before.xRange));
        EXPECT_DOUBLE_EQ(span(after.yRange), span(before.yRange));
        const QPointF now = t.w.dataToPixel(grabbed);
        EXPECT_NEAR(now.x(), to.x(), 1.0) << "the grabbed point follows the pointer";
        EXPECT_NEAR(now.y(), to.y(), 1.0);
    }
}

// Back to autoscale, or to the program's manual range, by double-click or Home.
TEST(GraphZoom, DoubleClickAndHomeReturnToTheProgramScaling)
{
    for (bool manual : {false, true}) {
        SCOPED_TRACE(manual ? "manual range" : "autoscale");
        Graph t;
        addSine(t.w);
        if (manual) {
            t.w.setManualRange(GraphWidget::XAxis, 2, 7);
            t.w.setManualRange(GraphWidget::LeftYAxis, -1, 1);
        }
        // Read after the manual ranges are set, so this is the view to return to in both runs: the
        // autoscaled one in the first, 2 to 7 by -1 to 1 in the second.
        const GraphWidget::Geometry program = t.g();
        const QPoint p = program.area.center();

        wheel(t.w, p, 2);
        drag(t.w, Qt::MiddleButton, p, p + QPoint(30, 30));
        // Without this the test could pass on a view that never changed: the reset has to have
        // something to undo.
        ASSERT_TRUE(t.w.isViewChanged());
        QTest::mouseDClick(&t.w, Qt::LeftButton, Qt::NoModifier, p);
        EXPECT_FALSE(t.w.isViewChanged());
        expectSameRanges(t.g(), program);

        // This time the view is changed by a rectangle, so the two ways back are tried after
        // wheel, pan and rectangle between them.
        drag(t.w, Qt::LeftButton, p, p + QPoint(50, 50));
        ASSERT_TRUE(t.w.isViewChanged());
        QTest::keyClick(&t.w, Qt::Key_Home);
        EXPECT_FALSE(t.w.isViewChanged());
        expectSameRanges(t.g(), program);
        // Returning to the program's scaling must not alter it: x is still autoscaled in the first
        // run and still manual in the second, with the limits the program gave.
        EXPECT_EQ(t.w.isAutoscale(GraphWidget::XAxis), !manual);
        if (manual) {
            EXPECT_EQ(t.w.manualRange(GraphWidget::XAxis), Range(2, 7));
            EXPECT_EQ(t.w.manualRange(GraphWidget::LeftYAxis), Range(-1, 1));
        }
    }
}

// A program draws its plots again whenever what it shows changes: the view
// a person zoomed to stays. Other data, or the program's own scaling set
// again, show what the program asks.
TEST(GraphZoom, TheProgramsRedrawKeepsTheViewNewDataAndItsScalingResetIt)
{
    Graph t;
    addSine(t.w);
    const GraphWidget::Geometry program = t.g();
    wheel(t.w, program.area.center(), 3);
    const GraphWidget::Geometry zoomed = t.g();
    // A redraw is a delete followed by an add. The view must survive the moment between the two,
    // and the new plot having 2001 samples in place of 1001.
    t.w.deletePlot(-1);
    addSine(t.w, 2001);
    EXPECT_TRUE(t.w.isViewChanged());
    expectSameRanges(t.g(), zoomed);
    // Here the same plot stays and the view goes: the call drops what the person chose. The ranges
    // match the first ones because both sines cover the same x and y values.
    t.w.resetForNewData();
    EXPECT_FALSE(t.w.isViewChanged());
    expectSameRanges(t.g(), program);

    wheel(t.w, program.area.center(), 3);
    // Setting the scaling of one axis ends the person's view altogether, so isViewChanged turns
    // false although y was zoomed as well. The x axis then ends at the 20 just set, not at the
    // data's 10.
    t.w.setManualRange(GraphWidget::XAxis, 0, 20);
    EXPECT_FALSE(t.w.isViewChanged());
    EXPECT_DOUBLE_EQ(t.g().xRange.second, 20);

    // Adding a plot alongside keeps what the person looks at.
    wheel(t.w, program.area.center(), 3);
    addSine(t.w, 11);
    EXPECT_TRUE(t.w.isViewChanged());
}

// Zooming stops where the axes can no longer tell values apart, and
// nothing breaks on the way.
TEST(GraphZoom, ZoomStopsAtTheLimitsOfTheNumbers)
{
    Graph t;
    addSine(t.w);
    const QPoint p = t.g().area.center();
    // 1.5^300 is about 10^53, while a double carries some 16 digits. Unchecked zooming from a span
    // near 10 would reach a span of zero long before the loop ends.
    for (int i = 0; i < 300; ++i)
        wheel(t.w, p, 1);
    const GraphWidget::Geometry in = t.g();
    EXPECT_GT(span(in.xRange), 0);
    EXPECT_FALSE(in.area.isEmpty());
    // Zooming out starts from the deepest zoom. 1.5^6000 is about 10^1056, far beyond the largest
    // double (about 1.8e308), so without a stop the span would become infinite.
    for (int i = 0; i < 6000; ++i)
        wheel(t.w, p, -1);
    const GraphWidget::Geometry out = t.g();
    EXPECT_TRUE(std::isfinite(span(out.xRange)));
    EXPECT_FALSE(out.area.isEmpty());
    // Painting at the outer limit must still give an image, since ticks and labels have to be
    // worked out from these extreme ranges too.
    EXPECT_FALSE(t.w.picture(t.w.size()).isNull());
}

// ---- Readout -------------------------------------------------------------------

TEST(GraphReadout, HoveringNearAPointShowsItsValues)
{
    Graph t;
    const std::vector<double> x = {0, 1, 2, 3, 4}, y = {0.1, 2.25, -1, 3, 0.5};
    t.w.addPlot(x, y, green());
    // Kept as floats first, so the doubles given to the plot carry the rounding of a float rather
    // than that of 0.1 and 0.2 written as doubles.
    const std::vector<float> fy = {0.1f, 0.2f};
    t.w.addPlot({0.5, 3.5}, {fy[0], fy[1]}, green()); // values that came as floats

    const QPointF p1 = t.w.dataToPixel({1, 2.25});
    // The pointer stops about 5 pixels from the point (4 across, 3 up), so the test covers being
    // near a point, not exactly on it.
    move(t.w, (p1 + QPointF(4, -3)).toPoint());
    GraphWidget::Readout r = t.w.readout();
    ASSERT_TRUE(r.shown);
    EXPECT_EQ(r.plot, 0);
    EXPECT_EQ(r.index, 1u);
    EXPECT_EQ(r.text.toStdString(), "x = 1   y = 2.25");
    // The readout's pixel is the place of the point itself, not of the pointer, which is several
    // pixels off.
    EXPECT_NEAR(r.pixel.x(), p1.x(), 1e-9);

    // A float's own digits, not the double's expansion of it.
    move(t.w, t.w.dataToPixel({3.5, double(fy[1])}).toPoint());
    r = t.w.readout();
    ASSERT_TRUE(r.shown);
    EXPECT_EQ(r.plot, 1);
    // 0.2f widened to double is about 0.20000000298. The text must be the short form that
    // identifies the float, while x, a true double, reads 3.5.
    EXPECT_EQ(r.text.toStdString(), "x = 3.5   y = 0.2");

    // Far from every point: nothing; leaving the graph: nothing.
    const QPointF empty = t.w.dataToPixel({2, 2.5});
    move(t.w, empty.toPoint());
    EXPECT_FALSE(t.w.readout().shown);
    // The readout is brought back first, so that the Leave event has something to hide.
    move(t.w, p1.toPoint());
    EXPECT_TRUE(t.w.readout().shown);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&t.w, &leave);
    EXPECT_FALSE(t.w.readout().shown);

    // It is drawn: the readout box changes the picture.
    move(t.w, p1.toPoint());
    QImage with(t.w.size(), QImage::Format_RGB32);
    // render paints the widget as on screen, with the readout; picture leaves the readout out.
    // That is why the two images must differ.
    t.w.render(&with);
    EXPECT_NE(with, t.w.picture(t.w.size())) << "the readout is on screen, not in pictures";
}

TEST(GraphReadout, NamesTheNearestOfTenMillionPoints)
{
    const std::size_t n = 10'000'000;
    std::vector<double> x(n), y(n);
    // The fixed seed gives the same noise on each run with a given standard library, so a failure
    // can be repeated.
    std::mt19937 rng(7);
    std::normal_distribution<double> noise(0, 0.4);
    for (std::size_t i = 0; i < n; ++i) {
        // The points are a millionth apart in x, so they run from 0 to just under 10 and thousands
        // of them share each pixel column. The noise in y makes the nearest one hard to find by x
        // alone.
        x[i] = static_cast<double>(i) * 1e-6;
        y[i] = std::sin(x[i]) + noise(rng);
    }
    Graph t({800, 500});
    t.w.addPlot(x, y, green());
    const GraphWidget::Geometry g = t.g();
    // The three places are the middle, 3 pixels from the left edge where few points lie to one
    // side, and a spot towards the lower right.
    for (QPoint at : {g.area.center(), g.area.topLeft() + QPoint(3, 200), g.area.bottomRight() - QPoint(100, 150)}) {
        move(t.w, at);
        const GraphWidget::Readout r = t.w.readout();
        // The nearest point by brute force.
        double best = 1e300;
        std::size_t bestIndex = 0;
        for (std::size_t i = 0; i < n; ++i) {
            // Distance is measured in pixels, using the axis mapping from the geometry: origin +
            // (value - lo) * scale. Measured in data units the nearest point would be another one,
            // because x and y have different scales.
            const double dx = g.x.origin + (x[i] - g.x.lo) * g.x.scale - at.x();
            const double dy = g.y.origin + (y[i] - g.y.lo) * g.y.scale - at.y();
            const double d = dx * dx + dy * dy;
            // The strict comparison keeps the lowest index when two points are equally far away.
            if (d < best) {
                best = d;
                bestIndex = i;
            }
        }
        ASSERT_TRUE(r.shown) << "a point lies " << std::sqrt(best) << " pixels away";
        EXPECT_EQ(r.index, bestIndex);
        // The values are compared exactly: the readout must give the point's own numbers, not
        // those of a reduced or rounded copy used for drawing.
        EXPECT_EQ(r.x, x[bestIndex]);
        EXPECT_EQ(r.y, y[bestIndex]);
    }
}

// ---- Axes ----------------------------------------------------------------------

bool isOneTwoFive(double step)
{
    // Scales the step into 1 to 10 by its power of ten: 200 gives 2 and passes, 0.25 gives 2.5 and
    // fails. A step that is zero or negative gives NaN, which matches nothing, so repeated or
    // descending ticks fail as well.
    const double m = step / std::pow(10.0, std::floor(std::log10(step)));
    // 10 is in the list for rounding: a step a hair below 0.1 has its logarithm floored to -2, and
    // so comes out as 9.9999999 instead of 1.
    for (double nice : {1.0, 2.0, 5.0, 10.0})
        if (std::fabs(m - nice) < 1e-6)
            return true;
    return false;
}

TEST(GraphAxes, TicksAreOneTwoFiveStepsWithLabelsApartAtEverySize)
{
    // The ranges cover the hard cases for labels: many digits, tiny values, a narrow range far
    // from zero (1 wide at a million, 1e9 wide at 1e15) and a range close to nothing.
    const Range ranges[] = {{0, 1}, {-12345678, 15000000}, {0.000012, 0.000019}, {999999.5, 1000000.5},
                            {-1e-300, 1e-300}, {1e15, 1e15 + 1e9}};
    const QSize sizes[] = {{50, 40}, {90, 70}, {160, 120}, {333, 211}, {640, 480}, {1600, 900}};
    for (const Range &r : ranges) {
        for (const QSize &s : sizes) {
            for (bool zoomed : {false, true}) {
                // std::to_string prints six decimals, so the 1e-300 range reads as zeros in a
                // failure message.
                SCOPED_TRACE(std::to_string(r.first) + ".." + std::to_string(r.second) + " at " +
                             std::to_string(s.width()) + "x" + std::to_string(s.height()) + (zoomed ? " zoomed" : ""));
                GraphWidget w;
                w.resize(s);
                // Giving the ends in the opposite order for y makes a falling line, so both axes
                // cover the same range and each range is tried across and upwards.
                w.addPlot({r.first, r.second}, {r.second, r.first}, green());
                // The view is set to limits that are not round: for 0 to 1, x shows 0.123 to
                // 0.4567 and y shows 0.3 to 0.31, a hundredth of the range.
                if (zoomed)
                    w.setView({r.first + span(r) * 0.123, r.first + span(r) * 0.4567},
                              {r.first + span(r) * 0.3, r.first + span(r) * 0.31});
                const GraphWidget::Geometry g = w.geometryAt(s);
                for (const auto *ticks : {&g.xTicks, &g.yTicks}) {
                    // Starts empty for each axis, so labels are checked for overlap along their
                    // own axis and not between x and y.
                    std::vector<QRect> labels;
                    for (std::size_t i = 0; i < ticks->size(); ++i) {
                        if (i > 0) {
                            EXPECT_TRUE(isOneTwoFive((*ticks)[i].value - (*ticks)[i - 1].value));
                        }
                        // An empty rectangle marks a tick that has no label. It is skipped after
                        // the step check, so unlabelled ticks must still keep the 1, 2, 5 spacing.
                        const QRect &rect = (*ticks)[i].labelRect;
                        if (rect.isEmpty())
                            continue;
                        EXPECT_TRUE(QRect(QPoint(0, 0), s).contains(rect)) << (*ticks)[i].text.toStdString();
                        for (const QRect &other : labels)
                            EXPECT_FALSE(rect.intersects(other)) << (*ticks)[i].text.toStdString();
                        labels.push_back(rect);
                    }
                    // Smaller graphs may leave out labels, or have no area at all, without
                    // failing. The checks above still hold for whatever they do show.
                    if (!g.area.isEmpty() && s.width() >= 640 && s.height() >= 480) {
                        EXPECT_GE(labels.size(), 2u) << "a graph of this size names at least two ticks";
                    }
                }
            }
        }
    }
}

// An autoscaled axis ends within a minor step (a quarter of the step
// between ticks at most) of its data, at a round value; its ticks stay on
// the 1, 2, 5 steps. Data ending at 7199 do not run to 8000.
TEST(GraphAxes, AFullViewEndsWithinAMinorStepOfTheData)
{
    // Most of these ends are not round for the steps in use, so the axis has to go past the data
    // by some amount; 0 to 2 is the plain case.
    const Range ranges[] = {{0, 7199},        {3, 7199},          {-0.0123, 0.987}, {1e6 + 3, 1e6 + 77},
                            {-5e-7, 2e-7},    {0, 2},             {-12345678, 15000000},
                            {0.000012, 0.000019}, {1e15, 1e15 + 1e9}};
    const QSize sizes[] = {{400, 300}, {640, 480}, {1600, 900}};
    for (const Range &r : ranges) {
        for (const QSize &s : sizes) {
            SCOPED_TRACE(std::to_string(r.first) + ".." + std::to_string(r.second) + " at " +
                         std::to_string(s.width()) + "x" + std::to_string(s.height()));
            GraphWidget w;
            w.resize(s);
            w.addPlot({r.first, r.second}, {r.second, r.first}, green());
            const GraphWidget::Geometry g = w.geometryAt(s);
            for (const auto &[range, ticks] : {std::pair(g.xRange, &g.xTicks), std::pair(g.yRange, &g.yTicks)}) {
                // Must stop the test here, since the next line reads the second tick.
                ASSERT_GE(ticks->size(), 2u);
                const double step = (*ticks)[1].value - (*ticks)[0].value;
                EXPECT_TRUE(isOneTwoFive(step)) << step;
                // The slack grows with the step, so the same comparison works for ranges from less
                // than a millionth wide to a billion wide.
                const double slack = step * 1e-9;
                EXPECT_LE(range.first, r.first + slack);
                EXPECT_GE(range.second, r.second - slack);
                // With ticks 1000 apart and data ending at 7199, an axis end of 7200 passes as it
                // is 1 beyond, and 8000 fails as it is 801 beyond where 250 is allowed.
                EXPECT_LE(r.first - range.first, step / 4 + slack) << range.first;
                EXPECT_LE(range.second - r.second, step / 4 + slack) << range.second;
                // A fifth or a quarter of the step, so a whole number of twentieths.
                for (double end : {range.first, range.second}) {
                    // A fifth is four twentieths and a quarter is five. With a step of 1000 the
                    // unit is 50: 7200 gives 144 and passes, while 7199 gives 143.98 and fails, so
                    // an axis may not simply end at the data.
                    const double parts = end / (step / 20);
                    EXPECT_NEAR(parts, std::round(parts), 1e-6) << end << " is not a round value";
                }
            }
        }
    }
}

} // namespace

namespace {

PlotLook named(QColor colour, const char *utf8Name)
{
    PlotLook l;
    l.color = colour;
    l.name = QString::fromUtf8(utf8Name);
    return l;
}

// The colours of the legend's strokes, top to bottom, read from a picture:
// each line's stroke is the only ink left of its name.
std::vector<QRgb> legendStrokes(const QImage &img, QRect box)
{
    std::vector<QRgb> out;
    // Down the middle of the samples, where a line and a marker both are.
    const int x = box.left() + 17;
    QRgb last = 0;
    bool inStroke = false;
    // Starts two rows inside the box, so its top edge is not read. The first pixel read is taken
    // as the background, so it has to be free of ink.
    for (int y = box.top() + 2; y < box.bottom() - 1; ++y) {
        const QRgb c = img.pixel(x, y) & 0xFFFFFFu;
        const bool ink = c != (img.pixel(x, box.top() + 2) & 0xFFFFFFu);
        // A stroke counts once however many rows it fills. A new one begins when ink follows
        // background or when the colour changes with no gap, so two strokes that touch are still
        // told apart.
        if (ink && (!inStroke || c != last))
            out.push_back(c);
        inStroke = ink;
        last = c;
    }
    return out;
}

} // namespace

TEST(GraphLegend, NamesEachNamedPlotInItsColourOnScreenAndInPictures)
{
    Graph t({600, 400});
    // The first plot ends in the two lower corners and the second in the two upper ones. With an
    // autoscaled view no corner is free, which forces the legend out of the area.
    t.w.addPlot({0, 1, 2}, {0, 1, 0}, named(QColor(0, 255, 0), "번호 1"));
    t.w.addPlot({0, 1, 2}, {1, 0, 1}, named(QColor(255, 64, 64), "번호 3"));
    const int unnamed = t.w.addPlot({0, 2}, {0.5, 0.5}, named(QColor(64, 144, 255), ""));
    EXPECT_TRUE(t.w.legendRect(t.w.size()).isEmpty()) << "off until the program asks";
    // Kept from before the legend is switched on, to show at the end of the loop that the legend
    // alters the picture.
    const QImage without = t.w.picture(t.w.size());

    t.w.setLegendVisible(true);
    // The second size is not the widget's own. legendRect, geometryAt and picture each take the
    // size, so their answers must agree with each other without a resize.
    for (QSize size : {t.w.size(), QSize(1200, 300)}) {
        SCOPED_TRACE(size.width());
        const QRect box = t.w.legendRect(size);
        ASSERT_FALSE(box.isEmpty());
        EXPECT_FALSE(t.w.geometryAt(size).area.intersects(box)) << "the data reach every corner: beside the area";
        EXPECT_TRUE(QRect(QPoint(0, 0), size).contains(box));
        const QImage img = t.w.picture(size);
        // The plot with an empty name has no line here, so its blue is missing from the expected
        // colours.
        EXPECT_EQ(legendStrokes(img, box), (std::vector<QRgb>{0x00FF00u, 0xFF4040u}))
            << "one line per named plot, in the plots' order and colours";
    }
    EXPECT_NE(t.w.picture(t.w.size()), without);

    // Naming the third plot adds its line; a legend that has no room is left out.
    const int before = t.w.legendRect(t.w.size()).height();
    ASSERT_TRUE(t.w.setPlotName(unnamed, QStringLiteral("세 번째")));
    EXPECT_GT(t.w.legendRect(t.w.size()).height(), before);
    EXPECT_EQ(legendStrokes(t.w.picture(t.w.size()), t.w.legendRect(t.w.size())).size(), 3u);
    // At 120 by 80 there is no room for the legend, and an empty rectangle is how legendRect says
    // it is left out.
    EXPECT_TRUE(t.w.legendRect(QSize(120, 80)).isEmpty());
    // One past the plot added last is not a plot, so the call must report failure.
    EXPECT_FALSE(t.w.setPlotName(unnamed + 1, QStringLiteral("x")));
}

// The pixels of a colour in a picture.
std::vector<QPoint> inkOf(const QImage &img, QRgb colour)
{
    // Only exact matches count; a pixel whose colour was blended at the edge of a line is not
    // listed. The mask drops the alpha byte, so a colour written as 0x00FF00 can be compared.
    std::vector<QPoint> out;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if ((img.pixel(x, y) & 0xFFFFFFu) == (colour & 0xFFFFFFu))
                out.push_back({x, y});
    return out;
}

// The legend never hides data: it takes a corner the data leave free, and
// moves when the data (following a growing file) reach it; when the data
// reach every corner it goes beside the plot area. Every pixel of the plots
// drawn without the legend is still there with it.
TEST(GraphLegend, NeverCoversTheData)
{
    const QRgb kGreen = 0x00FF00u, kRed = 0xFF4040u;
    struct Case {
        const char *name;
        std::size_t n;
        int plotStyle;
        bool ascending;
    };
    const Case cases[] = {
        {"a line whose x ascends (from its level of detail)", 100000, 1, true},
        {"points whose x ascends", 100000, 2, true},
        {"a line whose x does not ascend", 2000, 1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t n = c.n;
        const double dn = static_cast<double>(n);
        Graph t({600, 400});
        // Fixed axes, three times as wide as the data, keep the points in place on screen whatever
        // is added later, so it is known which corners are free at each stage.
        t.w.setManualRange(GraphWidget::XAxis, 0, 3 * dn);
        t.w.setManualRange(GraphWidget::LeftYAxis, 0, 10);
        t.w.setLegendVisible(true);
        // A level line across the left third.
        std::vector<double> x(n), y(n, 5.0);
        // The case that does not ascend puts the largest x first: for n = 2000 the order is 1999,
        // 0, 1, up to 1998. The x values are the same set, so the same level line is drawn, but x
        // is no longer sorted.
        for (std::size_t i = 0; i < n; ++i)
            x[i] = static_cast<double>(c.ascending ? i : (i == 0 ? n - 1 : i - 1));
        PlotLook green = named(QColor(kGreen), "번호 1");
        green.plotStyle = c.plotStyle;
        const int plot = t.w.addPlot(x, y, green);

        // Draws the same graph with and without the legend and returns the legend's box. The
        // legend is visible again on return, which the checks made by the caller depend on.
        auto check = [&](const char *where) -> QRect {
            SCOPED_TRACE(where);
            const QRect box = t.w.legendRect(t.w.size());
            EXPECT_FALSE(box.isEmpty());
            const QImage with = t.w.picture(t.w.size());
            t.w.setLegendVisible(false);
            const QImage without = t.w.picture(t.w.size());
            t.w.setLegendVisible(true);
            // (Beside the area, the area narrows for it: nothing can be under it.)
            for (QRgb colour : {kGreen, kRed}) {
                // Pixels can be compared between the two pictures only while the legend lies
                // inside the area. When it lies beside it, hiding the legend widens the area and
                // the data are drawn elsewhere.
                if (!t.g().area.contains(box))
                    break;
                const std::vector<QPoint> before = inkOf(without, colour);
                const auto hidden = std::find_if(before.begin(), before.end(),
                                                 [&](const QPoint &p) { return box.contains(p); });
                // The text after the macro is evaluated only on failure, when `hidden` points at a
                // real pixel. On success it equals end() and is not read.
                EXPECT_TRUE(hidden == before.end())
                    << "the legend would hide data at " << hidden->x() << ", " << hidden->y();
            }
            EXPECT_FALSE(legendStrokes(with, box).empty()) << "the legend is drawn";
            return box;
        };
        // Position is judged by comparing centres, and a smaller pixel y is higher up.
        auto upper = [&](const QRect &b) { return b.center().y() < t.g().area.center().y(); };
        auto right = [&](const QRect &b) { return b.center().x() > t.g().area.center().x(); };
        QRect box = check("nothing in the corners");
        EXPECT_TRUE(t.g().area.contains(box));
        EXPECT_TRUE(upper(box) && right(box)) << "upper right, as long as it is free";

        // Following: the points added rise into the upper right corner.
        std::vector<double> x2(2 * n), y2(2 * n);
        // The 2n new points carry on from x = n to just under 3n, while y climbs from 5 to almost
        // 9.8 on an axis ending at 10. The line so runs into the upper right corner, where the
        // legend was.
        for (std::size_t i = 0; i < 2 * n; ++i) {
            x2[i] = dn + static_cast<double>(i);
            y2[i] = 5 + 4.8 * static_cast<double>(i) / (2 * dn);
        }
        // `n` is the number of points the plot held until now; the new ones come after them.
        ASSERT_TRUE(t.w.extendPlot(plot, n, x2.data(), y2.data(), x2.size()));
        box = check("the latest points in the upper right corner");
        EXPECT_TRUE(t.g().area.contains(box));
        // The old points stay at y = 5, half way up, so the upper left corner is still free.
        EXPECT_TRUE(upper(box) && !right(box)) << "upper left";

        // Points near every corner: beside the plot area.
        PlotLook red = named(QColor(kRed), "번호 2");
        red.plotStyle = 2;
        // The four points lie about 3% in from the edges: x at 0.1n and 2.9n of 3n, y at 0.3 and
        // 9.7 of 10. Any corner the legend could take now has data.
        t.w.addPlot({0.1 * dn, 0.1 * dn, 2.9 * dn, 2.9 * dn}, {0.3, 9.7, 0.3, 9.7}, red);
        box = check("data in every corner");
        EXPECT_FALSE(t.g().area.intersects(box));
        EXPECT_TRUE(t.w.rect().contains(box));
        EXPECT_EQ(legendStrokes(t.w.picture(t.w.size()), box).size(), 2u);
    }
}

TEST(GraphReadout, NamesThePlotOfThePointShown)
{
    Graph t;
    // The plots lie in separate bands of y (0 to 1, 2 to 3, 4 to 5), so there is no doubt which
    // one is nearest to each pointer position below.
    t.w.addPlot({0, 1, 2}, {0, 1, 0}, named(QColor(0, 255, 0), "번호 1"));
    t.w.addPlot({0, 1, 2}, {2, 3, 2}, named(QColor(255, 64, 64), "번호 3"));
    t.w.addPlot({0, 1, 2}, {4, 5, 4}, green()); // no name: values alone
    const struct {
        QPointF data;
        const char *text;
    } cases[] = {
        {{1, 1}, "번호 1:   x = 1   y = 1"},
        {{2, 2}, "번호 3:   x = 2   y = 2"},
        {{0, 4}, "x = 0   y = 4"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        move(t.w, t.w.dataToPixel(c.data).toPoint());
        const GraphWidget::Readout r = t.w.readout();
        ASSERT_TRUE(r.shown);
        EXPECT_EQ(r.text.toStdString(), c.text);
    }
}

// ---- Keys ----------------------------------------------------------------------

namespace {

// A window with the graph beside the kinds of control a panel holds.
struct KeyWindow {
    // Laying the controls out in this widget makes it their parent, so it deletes them, and the
    // list its items, when the struct goes. That is why the members made with `new` are not
    // deleted by hand.
    QWidget top;
    QLineEdit *text = new QLineEdit(QStringLiteral("run a"));
    QListWidget *list = new QListWidget;
    QComboBox *ring = new QComboBox;
    QPushButton *button = new QPushButton(QStringLiteral("그리기"));
    QCheckBox *box = new QCheckBox(QStringLiteral("따라가기"));
    QDoubleSpinBox *number = new QDoubleSpinBox;
    GraphWidget *graph = new GraphWidget;
    int clicks = 0;

    KeyWindow()
    {
        auto *column = new QVBoxLayout;
        for (QWidget *w : std::initializer_list<QWidget *>{text, list, ring, button, box, number})
            column->addWidget(w);
        auto *row = new QHBoxLayout(&top);
        row->addLayout(column);
        row->addWidget(graph, 1);
        for (const char *n : {"번호 1", "번호 2", "번호 3"}) {
            auto *item = new QListWidgetItem(QString::fromUtf8(n), list);
            item->setCheckState(Qt::Unchecked);
        }
        // The list, the ring and the number start away from their ends, so that Home, Up and Down
        // each have something to change: from row 1, Home goes to 0 and Down to 2.
        list->setCurrentRow(1);
        ring->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
        ring->setCurrentIndex(1);
        number->setValue(5);
        QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
        addSine(*graph);
        top.resize(900, 500);
        top.show();
        top.activateWindow();
        // A widget has keyboard focus only while its window is active, so the tests must not send
        // keys before the window system has reported that.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&top));
    }

    // What the controls show, to tell whether a key reached one of them.
    std::string controls() const
    {
        // The cursor position is included because Home and Ctrl+Left change nothing else in a text
        // field. Clicks are counted because a button shows no lasting trace of being pressed.
        std::string s = text->text().toStdString() + "|" + std::to_string(text->cursorPosition()) + "|" +
                        std::to_string(list->currentRow()) + "|" + std::to_string(ring->currentIndex()) + "|" +
                        std::to_string(clicks) + "|" + std::to_string(box->isChecked()) + "|" +
                        std::to_string(number->value());
        for (int i = 0; i < list->count(); ++i)
            s += list->item(i)->checkState() == Qt::Checked ? "x" : "-";
        return s;
    }
    // What the graph shows.
    std::string view() const
    {
        // The ranges are written with six decimals, so a change smaller than that would not show.
        // The readout's text is added so that a key which moves the readout counts as a change
        // too.
        const GraphWidget::Geometry g = graph->currentGeometry();
        return std::to_string(g.xRange.first) + " " + std::to_string(g.xRange.second) + " " +
               std::to_string(g.yRange.first) + " " + std::to_string(g.yRange.second) + " " +
               (graph->readout().shown ? graph->readout().text.toStdString() : std::string());
    }
};

} // namespace

// With the pointer resting on the graph, a key goes to the graph only when
// the focused control has no use for it: typing a path never loses a
// space, Home moves the text cursor, Space ticks a box.
TEST(GraphKeys, TheFocusedControlKeepsTheKeysItUses)
{
    using Pick = QWidget *(*)(KeyWindow &);
    struct Case {
        const char *name;
        Pick focus;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        bool graphActs;
    };
    // These name a control without holding one, since each case builds its own window. Capturing
    // nothing is what lets the lambdas convert to the plain function pointer type.
    const Pick text = [](KeyWindow &w) -> QWidget * { return w.text; };
    const Pick list = [](KeyWindow &w) -> QWidget * { return w.list; };
    const Pick ring = [](KeyWindow &w) -> QWidget * { return w.ring; };
    const Pick button = [](KeyWindow &w) -> QWidget * { return w.button; };
    const Pick box = [](KeyWindow &w) -> QWidget * { return w.box; };
    const Pick number = [](KeyWindow &w) -> QWidget * { return w.number; };
    const Case cases[] = {
        {"text: space", text, Qt::Key_Space, Qt::NoModifier, false},
        {"text: home", text, Qt::Key_Home, Qt::NoModifier, false},
        {"text: plus", text, Qt::Key_Plus, Qt::ShiftModifier, false},
        {"text: minus", text, Qt::Key_Minus, Qt::NoModifier, false},
        {"text: ctrl+left", text, Qt::Key_Left, Qt::ControlModifier, false},
        {"text: up, which it does not use", text, Qt::Key_Up, Qt::NoModifier, true},
        {"check list: space", list, Qt::Key_Space, Qt::NoModifier, false},
        {"check list: home", list, Qt::Key_Home, Qt::NoModifier, false},
        {"check list: down", list, Qt::Key_Down, Qt::NoModifier, false},
        {"ring: home", ring, Qt::Key_Home, Qt::NoModifier, false},
        {"ring: down", ring, Qt::Key_Down, Qt::NoModifier, false},
        {"button: space", button, Qt::Key_Space, Qt::NoModifier, false},
        {"button: home, which it does not use", button, Qt::Key_Home, Qt::NoModifier, true},
        {"button: plus", button, Qt::Key_Plus, Qt::ShiftModifier, true},
        {"check box: space", box, Qt::Key_Space, Qt::NoModifier, false},
        {"check box: up, which it does not use", box, Qt::Key_Up, Qt::NoModifier, true},
        {"number: up", number, Qt::Key_Up, Qt::NoModifier, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh window for each case, so that no text, tick or view is carried over from the key
        // before.
        KeyWindow w;
        const QPoint centre = w.graph->currentGeometry().area.center();
        wheel(*w.graph, centre, 1); // a view for Home to reset
        // Puts the pointer over the graph, which is the condition this test is about: resting
        // there must not take keys away from the focused control.
        QTest::mouseMove(w.graph, centre + QPoint(0, 40));
        QWidget *focus = c.focus(w);
        focus->setFocus();
        // The cursor stands after "run" in "run a", so there is text on both sides and Home,
        // Ctrl+Left and typed characters each leave a mark.
        w.text->setCursorPosition(3);
        ASSERT_TRUE(focus->hasFocus());
        // Both states are read after the wheel, the pointer and the focus have been set, so that
        // any difference later comes from the key alone.
        const std::string controls = w.controls(), view = w.view();
        // The key is sent to the focused widget, as the keyboard would, and not to the graph. If
        // the graph acts, the key was passed on to it.
        QTest::keyClick(QApplication::focusWidget(), c.key, c.mods);
        // One side must change and the other must not, so a key that acts on both, or on neither,
        // fails.
        if (c.graphActs) {
            EXPECT_NE(w.view(), view);
            EXPECT_EQ(w.controls(), controls);
        } else {
            EXPECT_EQ(w.view(), view);
            EXPECT_NE(w.controls(), controls) << "the control got the key";
        }
        // A key may have opened the ring's list; it is closed so that no popup stays open when the
        // next window is made.
        w.ring->hidePopup();
    }
}

// Space + drag still pans when the focused control has no use for Space,
// and the release of that space is the graph's too.
TEST(GraphKeys, SpaceAndDragPanWhenTheFocusLeavesSpaceAlone)
{
    KeyWindow w;
    w.text->setReadOnly(true); // types nothing
    w.text->setFocus();
    const QPoint centre = w.graph->currentGeometry().area.center();
    QTest::mouseMove(w.graph, centre);
    const std::string controls = w.controls();
    // Read before Space goes down, to find the same data point again after the drag.
    const QPointF grabbed = w.graph->pixelToData(centre);
    QTest::keyPress(w.text, Qt::Key_Space);
    QTest::mousePress(w.graph, Qt::LeftButton, Qt::NoModifier, centre);
    QTest::mouseMove(w.graph, centre + QPoint(40, 0));
    QTest::mouseRelease(w.graph, Qt::LeftButton, Qt::NoModifier, centre + QPoint(40, 0));
    // The release goes to the text field, like the press. The comparison below shows that neither
    // of them changed any control.
    QTest::keyRelease(w.text, Qt::Key_Space);
    EXPECT_NEAR(w.graph->dataToPixel(grabbed).x(), centre.x() + 40, 1.0);
    EXPECT_EQ(w.controls(), controls);
}

// Without a mouse: Tab reaches the graph, which then shows a focus mark;
// + and - zoom, arrows pan, Home resets, the menu keys open its menu.
TEST(GraphKeys, TheGraphIsUsedWithTheKeysAlone)
{
    KeyWindow w;
    w.number->setFocus();
    // One Tab from the spin box must land on the graph, so the order in which the window's widgets
    // take the focus matters here.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_TRUE(w.graph->hasFocus()) << "Tab reaches the graph";
    const QColor mark = w.graph->palette().color(QPalette::Highlight);
    // The mark is looked for one pixel in from the left edge at half height, in the palette's
    // highlight colour. The last check of this test reads the same pixel without the focus.
    EXPECT_EQ(w.graph->grab().toImage().pixelColor(1, w.graph->height() / 2), mark);

    const GraphWidget::Geometry program = w.graph->currentGeometry();
    const auto key = [&](Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(w.graph, k, mods);
        return w.graph->currentGeometry();
    };
    GraphWidget::Geometry g = key(Qt::Key_Plus, Qt::ShiftModifier);
    // A key step is 0.8, gentler than a wheel notch: a range 10 wide becomes 8. Minus must be the
    // exact inverse and divide by 0.8, which brings 8 back to 10.
    EXPECT_NEAR(span(g.xRange), span(program.xRange) * 0.8, 1e-9);
    EXPECT_NEAR(span(g.yRange), span(program.yRange) * 0.8, 1e-9);
    const double middle = (program.xRange.first + program.xRange.second) / 2;
    EXPECT_NEAR((g.xRange.first + g.xRange.second) / 2, middle, span(program.xRange) * 0.01) << "about the middle";
    g = key(Qt::Key_Minus);
    EXPECT_NEAR(span(g.xRange), span(program.xRange), 1e-9);

    const GraphWidget::Geometry before = g;
    g = key(Qt::Key_Right);
    // An arrow moves the view by a tenth of its span, and along one axis alone. Right and Up both
    // raise the start of the range.
    EXPECT_NEAR(g.xRange.first - before.xRange.first, span(before.xRange) / 10, 1e-9);
    EXPECT_DOUBLE_EQ(g.yRange.first, before.yRange.first);
    g = key(Qt::Key_Up);
    EXPECT_NEAR(g.yRange.first - before.yRange.first, span(before.yRange) / 10, 1e-9);
    ASSERT_TRUE(w.graph->isViewChanged());
    key(Qt::Key_Home);
    EXPECT_FALSE(w.graph->isViewChanged());

    // The modifiers are spelled out as KeyboardModifiers in both pairs, because a braced list
    // needs elements of one type and Qt::ShiftModifier by itself has another.
    for (const auto &[k, mods] : {std::pair(Qt::Key_Menu, Qt::KeyboardModifiers()),
                                  std::pair(Qt::Key_F10, Qt::KeyboardModifiers(Qt::ShiftModifier))}) {
        SCOPED_TRACE(k == Qt::Key_Menu ? "menu key" : "shift+f10");
        QTest::keyClick(w.graph, k, mods);
        // This line is reached while the menu is open, so the graph has to open it without
        // blocking; a menu that waited for a choice would hold up the key click before it.
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->parent(), w.graph);
        // With no pointer to open at, the menu must still appear over the graph and not somewhere
        // else on the screen.
        EXPECT_TRUE(w.graph->rect().contains(w.graph->mapFromGlobal(menu->pos())));
        menu->close();
    }
    w.text->setFocus();
    EXPECT_NE(w.graph->grab().toImage().pixelColor(1, w.graph->height() / 2), mark) << "no mark without the focus";
}

// Ctrl + arrows move a readout from point to point: the same readout the
// pointer shows at that point, following the point out of view.
TEST(GraphKeys, CtrlArrowsMoveTheReadoutFromPointToPoint)
{
    Graph t;
    t.w.addPlot({0, 1, 2, 3, 4}, {0, 1, 0, 1, 0}, green());
    PlotLook named = green();
    named.name = QStringLiteral("번호 3");
    // The x values lie between those of the first plot and there are fewer of them, so moving
    // between plots by index instead of by x would give the wrong point.
    t.w.addPlot({0.4, 2.6, 3.9}, {5, 6, 7}, named);
    t.w.show();
    t.w.setFocus();
    const auto key = [&](Qt::Key k) {
        QTest::keyClick(&t.w, k, Qt::ControlModifier);
        return t.w.readout();
    };
    // The pointer's readout at the point the keys show.
    const auto pointed = [&](const GraphWidget::Readout &r) {
        Graph other;
        other.w.addPlot({0, 1, 2, 3, 4}, {0, 1, 0, 1, 0}, green());
        other.w.addPlot({0.4, 2.6, 3.9}, {5, 6, 7}, named);
        other.w.setView(t.g().xRange, t.g().yRange);
        move(other.w, r.pixel.toPoint());
        return other.w.readout();
    };

    GraphWidget::Readout r = key(Qt::Key_Right); // the first press shows the point nearest the middle
    ASSERT_TRUE(r.shown);
    const GraphWidget::Readout p = pointed(r);
    EXPECT_EQ(p.text, r.text);
    EXPECT_EQ(std::pair(p.plot, p.index), std::pair(r.plot, r.index));

    struct Step {
        Qt::Key key;
        int plot;
        std::size_t index;
        const char *text;
    };
    // Each step starts from the point the one before left. Up from x = 3.9 picks x = 4, index 4,
    // as the nearest in the first plot. At the last point and at the first plot the readout stays
    // where it is and remains shown.
    const Step steps[] = {
        {Qt::Key_Down, 1, 1, "번호 3:   x = 2.6   y = 6"}, // the next plot's point nearest in x
        {Qt::Key_Right, 1, 2, "번호 3:   x = 3.9   y = 7"},
        {Qt::Key_Right, 1, 2, "번호 3:   x = 3.9   y = 7"}, // the last point stays
        {Qt::Key_Up, 0, 4, "x = 4   y = 0"},
        {Qt::Key_Left, 0, 3, "x = 3   y = 1"},
        {Qt::Key_Up, 0, 3, "x = 3   y = 1"}, // no plot before the first
    };
    for (const Step &s : steps) {
        r = key(s.key);
        ASSERT_TRUE(r.shown);
        EXPECT_EQ(std::pair(r.plot, r.index), std::pair(s.plot, s.index)) << s.text;
        EXPECT_EQ(r.text.toStdString(), s.text);
        EXPECT_EQ(pointed(r).text, r.text);
    }

    // Zoomed in on the left, the readout walks right and the view follows.
    t.w.setView({-0.5, 0.5}, {-0.5, 1.5});
    // From index 3, three presses reach the first point; the fourth must stay there.
    for (int i = 0; i < 4; ++i)
        r = key(Qt::Key_Left);
    ASSERT_TRUE(r.shown);
    EXPECT_EQ(r.index, 0u);
    for (int i = 0; i < 3; ++i)
        r = key(Qt::Key_Right);
    ASSERT_TRUE(r.shown) << "the view came along";
    EXPECT_EQ(r.index, 3u);
    // Following the point pans the view and must not zoom it: the span is still 1, and the range
    // now holds x = 3.
    EXPECT_NEAR(span(t.g().xRange), 1.0, 1e-9);
    EXPECT_TRUE(t.g().xRange.first <= 3 && 3 <= t.g().xRange.second);

    // Esc hides it; the pointer takes the readout back.
    QTest::keyClick(&t.w, Qt::Key_Escape);
    EXPECT_FALSE(t.w.readout().shown);
    // Shows the readout again after Escape, so that the pointer has one to replace. The pointer
    // then goes to a corner far from any point, and the readout set by the keys must not linger.
    key(Qt::Key_Right);
    move(t.w, t.g().area.topLeft() + QPoint(1, 1));
    EXPECT_FALSE(t.w.readout().shown);
}
