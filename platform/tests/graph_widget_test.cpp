// The graph widget drawn into images on the offscreen platform.
#include "graph/GraphDrawing.h"
#include "graph/GraphWidget.h"
#include "ImageCompare.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

using platform::GraphWidget;
using platform::PlotLook;

namespace {

const QRgb kGreen = qRgb(0, 255, 0);
const QRgb kRed = qRgb(255, 0, 0);
// A plot area colour nothing else uses, so the area can be found in a picture.
const QColor kAreaColor(10, 20, 30);
const double kNaN = std::numeric_limits<double>::quiet_NaN();

struct Series {
    std::vector<double> x, y;
};

QImage draw(GraphWidget &w)
{
    QImage img(w.size(), QImage::Format_RGB32);
    img.fill(Qt::white);
    w.render(&img);
    return img;
}

QRect boxOf(const QImage &img, QRgb c)
{
    QRect box;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) == c)
                box |= QRect(x, y, 1, 1);
    return box;
}

// The plot area: the bounding box of the area colour (the grid is given the
// same colour, so it cannot hide the area's edges).
QRect areaOf(const QImage &img)
{
    return boxOf(img, kAreaColor.rgb());
}

int count(const QImage &img, const QRect &r, QRgb c)
{
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += img.pixel(x, y) == c;
    return n;
}

int countOutside(const QImage &img, const QRect &area, QRgb c)
{
    return count(img, img.rect(), c) - count(img, area, c);
}


struct Widget {
    GraphWidget w;
    explicit Widget(QSize size = {400, 300})
    {
        w.resize(size);
        w.setPlotAreaColor(kAreaColor);
        w.setGridColor(kAreaColor);
    }
};

Series noisySine(std::size_t n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::normal_distribution<double> noise(0.0, 0.3);
    Series s;
    s.x.resize(n);
    s.y.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        s.x[i] = 10.0 * static_cast<double>(i) / static_cast<double>(n);
        s.y[i] = std::sin(s.x[i]) + noise(rng);
    }
    return s;
}

Series randomX(std::size_t n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(0.0, 10.0);
    std::normal_distribution<double> noise(0.0, 0.3);
    Series s;
    for (std::size_t i = 0; i < n; ++i) {
        s.x.push_back(u(rng));
        s.y.push_back(std::sin(s.x.back()) + noise(rng));
    }
    return s;
}

// x wanders back and forth in small steps: many short runs in one column,
// revisiting columns out of order.
Series wanderingX(std::size_t n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::normal_distribution<double> step(0.0, 0.01), noise(0.0, 0.3);
    Series s;
    double x = 5;
    for (std::size_t i = 0; i < n; ++i) {
        x = std::clamp(x + step(rng), 0.0, 10.0);
        s.x.push_back(x);
        s.y.push_back(std::cos(x) + noise(rng));
    }
    return s;
}

// Gaps (NaN in y, and infinite x unless x must stay sorted) and huge spikes
// that leave the area.
Series withGapsAndSpikes(Series s, bool gapsInX)
{
    const std::size_t n = s.x.size();
    for (std::size_t i = 500; i < n; i += 997)
        s.y[i] = kNaN;
    for (std::size_t i = 700; gapsInX && i < n; i += 1499)
        s.x[i] = std::numeric_limits<double>::infinity();
    for (std::size_t i = 300; i < n; i += 2003)
        s.y[i] = (i % 2 ? 1e9 : -1e9);
    return s;
}

// Every other y missing: nothing but lone points.
Series everyOtherMissing(Series s)
{
    for (std::size_t i = 0; i < s.y.size(); i += 2)
        s.y[i] = kNaN;
    return s;
}

// Three clusters: left of the view, in it, right of it, with a gap where
// the outer clusters meet the middle one; the lines across the view's edges
// must break there.
Series gapsAtTheEdgesOfTheView()
{
    Series s;
    for (int cluster : {0, 2, 4})
        for (int i = 0; i < 1000; ++i) {
            s.x.push_back(cluster + i / 1000.0);
            s.y.push_back(std::sin(s.x.back() * 7));
        }
    s.y[999] = kNaN;
    s.y[2000] = kNaN;
    return s;
}

PlotLook look(int plotStyle, int pointStyle, int frequency = 1)
{
    PlotLook l;
    l.plotStyle = plotStyle;
    l.pointStyle = pointStyle;
    l.pointFrequency = frequency;
    l.lineStyle = 0;
    l.color = QColor(kGreen);
    return l;
}

struct Range {
    double lo, hi;
};

struct EquivalenceCase {
    const char *name;
    std::function<Series()> data;
    PlotLook look;
    std::optional<Range> x, y;
};

// Reduction is meant to change nothing in the picture: solid lines and
// markers in an opaque colour must come out identical, pixel for pixel.
TEST(GraphWidget, ReducedDrawingEqualsDrawingEveryPoint)
{
    const EquivalenceCase cases[] = {
        // x in order
        {"noisy sine, connected points", [] { return noisySine(200000, 1); }, look(1, 13), {}, {}},
        {"noisy sine, line only", [] { return noisySine(200000, 2); }, look(0, 13), {}, {}},
        {"noisy sine, every fourth point a diamond", [] { return noisySine(200000, 3); }, look(1, 4, 4), {}, {}},
        {"noisy sine, scatter of squares", [] { return noisySine(200000, 4); }, look(2, 6), {}, {}},
        {"zoomed in, gaps and spikes in y", [] { return withGapsAndSpikes(noisySine(200000, 5), false); },
         look(1, 13), Range{4.0, 4.5}, Range{-0.5, 0.5}},
        {"zoomed in, every other y missing", [] { return everyOtherMissing(noisySine(200000, 11)); }, look(1, 13),
         Range{4.0, 4.5}, Range{-0.5, 0.5}},
        {"gaps at the edges of the view", gapsAtTheEdgesOfTheView, look(0, 13), Range{1.5, 3.2}, {}},
        // x in any order
        {"random x, connected crosses", [] { return randomX(100000, 6); }, look(1, 2), {}, {}},
        {"wandering x, every third point a circle", [] { return wanderingX(200000, 7); }, look(2, 5, 3), {}, {}},
        {"wandering x, connected squares", [] { return wanderingX(200000, 8); }, look(1, 6), {}, {}},
        {"gaps in x and y, spikes", [] { return withGapsAndSpikes(noisySine(200000, 9), true); }, look(1, 13, 2),
         {}, Range{-2, 2}},
        {"zoomed in, gaps in x and y", [] { return withGapsAndSpikes(noisySine(200000, 10), true); }, look(1, 13),
         Range{4.0, 4.5}, Range{-0.5, 0.5}},
    };
    for (const EquivalenceCase &c : cases) {
        SCOPED_TRACE(c.name);
        const Series s = c.data();
        QImage images[2];
        for (int reduce = 0; reduce < 2; ++reduce) {
            Widget g;
            g.w.setReduceLargePlots(reduce == 1);
            if (c.x)
                g.w.setManualRange(GraphWidget::XAxis, c.x->lo, c.x->hi);
            if (c.y)
                g.w.setManualRange(GraphWidget::LeftYAxis, c.y->lo, c.y->hi);
            g.w.addPlot(s.x, s.y, c.look);
            images[reduce] = draw(g.w);
        }
        EXPECT_GT(count(images[0], images[0].rect(), kGreen), 500);
        EXPECT_EQ(imageDifference(images[0], images[1]), "");
    }
}

// Many markers are painted as the union of their rectangles: the same pixels
// as the rectangles themselves, in rectangles that do not overlap.
TEST(GraphWidget, MarkersPaintedAsOneUnionCoverTheSamePixels)
{
    const QSize size(300, 200);
    const QRect bounds(10, 10, 280, 180);
    struct Case {
        const char *name;
        std::function<std::vector<QRect>()> rects;
        std::size_t most; // rectangles the union may take; 0: any number
    };
    const Case cases[] = {
        {"markers on levels in every column",
         [] {
             std::vector<QRect> r;
             for (int x = 5; x < 295; ++x)
                 for (int row = 0; row < 200; row += 7) {
                     r.emplace_back(x - 2, row - 1, 5, 3);
                     r.emplace_back(x, row - 2, 1, 5);
                 }
             return r;
         },
         100},
        {"scattered markers, some across the bounds",
         [] {
             std::mt19937 rng(3);
             std::uniform_int_distribution<int> at(-20, 320), side(1, 9);
             std::vector<QRect> r;
             for (int i = 0; i < 3000; ++i)
                 r.emplace_back(at(rng), at(rng) * 2 / 3, side(rng), side(rng));
             return r;
         },
         0},
        {"one rectangle", [] { return std::vector<QRect>{QRect(20, 30, 100, 50)}; }, 1},
        {"nothing inside the bounds", [] { return std::vector<QRect>{QRect(0, 0, 5, 5), QRect(295, 195, 5, 5)}; },
         0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<QRect> rects = c.rects();
        const std::vector<QRect> united = platform::graph::unitedRects(rects, bounds);
        // Painted as given, as their union, and as a plot's drawing is
        // painted (which takes the union of many).
        QImage images[3];
        for (int i = 0; i < 3; ++i) {
            images[i] = QImage(size, QImage::Format_RGB32);
            images[i].fill(Qt::white);
            QPainter p(&images[i]);
            p.setClipRect(bounds);
            if (i == 2) {
                platform::graph::Drawing d;
                d.rects = rects;
                platform::graph::paintDrawing(p, d, {QPen(QColor(kGreen), 0), QColor(kGreen)});
                continue;
            }
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(kGreen));
            const std::vector<QRect> &drawn = i == 0 ? rects : united;
            p.drawRects(drawn.data(), static_cast<int>(drawn.size()));
        }
        EXPECT_EQ(imageDifference(images[0], images[1]), "");
        EXPECT_EQ(imageDifference(images[0], images[2]), "");
        qint64 area = 0;
        for (const QRect &r : united) {
            EXPECT_TRUE(bounds.contains(r));
            area += qint64(r.width()) * r.height();
        }
        EXPECT_EQ(area, count(images[1], images[1].rect(), kGreen));
        if (c.most > 0) {
            EXPECT_LE(united.size(), c.most);
        }
    }
}

// A kept drawing must not outlive a rescale or a resize.
TEST(GraphWidget, RedrawFollowsRescaleAndResize)
{
    const Series s = noisySine(100000, 8);
    Widget kept;
    kept.w.addPlot(s.x, s.y, look(1, 13));
    const QImage before = draw(kept.w);
    EXPECT_EQ(imageDifference(draw(kept.w), before), "");

    auto fresh = [&](QSize size, std::optional<Range> y) {
        Widget g(size);
        if (y)
            g.w.setManualRange(GraphWidget::LeftYAxis, y->lo, y->hi);
        g.w.addPlot(s.x, s.y, look(1, 13));
        return draw(g.w);
    };
    kept.w.setManualRange(GraphWidget::LeftYAxis, -0.5, 0.5);
    const QImage rescaled = draw(kept.w);
    EXPECT_NE(imageDifference(rescaled, before), "");
    EXPECT_EQ(imageDifference(rescaled, fresh({400, 300}, Range{-0.5, 0.5})), "");

    kept.w.resize(500, 350);
    EXPECT_EQ(imageDifference(draw(kept.w), fresh({500, 350}, Range{-0.5, 0.5})), "");

    kept.w.setAutoscale(GraphWidget::LeftYAxis);
    EXPECT_TRUE(kept.w.isAutoscale(GraphWidget::LeftYAxis));
    EXPECT_EQ(imageDifference(draw(kept.w), fresh({500, 350}, std::nullopt)), "");
}

struct ClipCase {
    const char *name;
    std::optional<Range> x, y;
    bool reachesLeftRight, reachesTopBottom;
};

// Plots stay inside the plot area; with a manual range narrower than the
// data they are cut at the area's edges rather than dropped.
TEST(GraphWidget, PlotsStayInsideThePlotArea)
{
    const ClipCase cases[] = {
        {"autoscaled", {}, {}, false, false},
        {"manual y narrower than the data", {}, Range{-0.5, 0.5}, false, true},
        {"manual x narrower than the data", Range{2.0, 3.0}, {}, true, false},
    };
    const Series s = noisySine(2000, 9);
    for (const ClipCase &c : cases) {
        SCOPED_TRACE(c.name);
        for (bool reduce : {false, true}) {
            SCOPED_TRACE(reduce ? "reduced" : "every point");
            Widget g;
            g.w.setReduceLargePlots(reduce);
            if (c.x)
                g.w.setManualRange(GraphWidget::XAxis, c.x->lo, c.x->hi);
            if (c.y)
                g.w.setManualRange(GraphWidget::LeftYAxis, c.y->lo, c.y->hi);
            g.w.addPlot(s.x, s.y, look(1, 13));
            const QImage img = draw(g.w);
            const QRect area = areaOf(img);
            ASSERT_GT(area.width(), 300);
            ASSERT_GT(area.height(), 200);
            EXPECT_GT(count(img, area, kGreen), 500);
            EXPECT_EQ(countOutside(img, area, kGreen), 0);
            const QRect leftCol(area.left(), area.top(), 1, area.height());
            const QRect rightCol(area.right(), area.top(), 1, area.height());
            const QRect topRow(area.left(), area.top(), area.width(), 1);
            const QRect bottomRow(area.left(), area.bottom(), area.width(), 1);
            if (c.reachesLeftRight) {
                EXPECT_GT(count(img, leftCol, kGreen), 0);
                EXPECT_GT(count(img, rightCol, kGreen), 0);
            }
            if (c.reachesTopBottom) {
                EXPECT_GT(count(img, topRow, kGreen), 0);
                EXPECT_GT(count(img, bottomRow, kGreen), 0);
            }
        }
    }
}

// A missing value (NaN or infinite, in x or y) leaves a gap in the line.
TEST(GraphWidget, MissingValuesBreakTheLine)
{
    struct Gap {
        const char *name;
        bool inX;
        double value;
    };
    const Gap gaps[] = {
        {"NaN y", false, kNaN},
        {"NaN x", true, kNaN},
        {"infinite y", false, std::numeric_limits<double>::infinity()},
    };
    for (const Gap &gap : gaps) {
        SCOPED_TRACE(gap.name);
        Series s;
        for (int i = 0; i <= 100; ++i) {
            s.x.push_back(i / 10.0);
            s.y.push_back(0.5);
        }
        (gap.inX ? s.x : s.y)[50] = gap.value;
        Widget g;
        g.w.setManualRange(GraphWidget::XAxis, 0, 10);
        g.w.setManualRange(GraphWidget::LeftYAxis, 0, 1);
        g.w.addPlot(s.x, s.y, look(0, 13));
        const QImage img = draw(g.w);
        const QRect area = areaOf(img);
        auto column = [&](double x) {
            const int px = area.left() + static_cast<int>(std::lround(x / 10.0 * (area.width() - 1)));
            return QRect(px, area.top(), 1, area.height());
        };
        EXPECT_GT(count(img, column(2.5), kGreen), 0);
        EXPECT_GT(count(img, column(7.5), kGreen), 0);
        EXPECT_EQ(count(img, column(5.0), kGreen), 0);
    }
}

// Odd data draws without harm, and a lone point or a flat series still gets
// a range that shows it in the middle of the area.
TEST(GraphWidget, DegenerateDataDrawsSensibly)
{
    struct Case {
        const char *name;
        Series data;
        int plotStyle;
        bool visible;
        bool centred;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {"no points", {{}, {}}, 1, false, false},
        {"one point with a marker", {{5}, {3}}, 1, true, true},
        {"one point as a line", {{5}, {3}}, 0, true, true},
        {"one point at zero", {{0}, {0}}, 2, true, true},
        {"flat series", {{0, 1, 2, 3, 4}, {7, 7, 7, 7, 7}}, 0, true, false},
        {"only missing values", {{kNaN, 1, inf}, {1, kNaN, 2}}, 1, false, false},
        {"x longer than y", {{0, 1, 2, 3, 4, 5}, {1, 2, 3}}, 1, true, false},
        {"huge values", {{-1e300, 0, 1e300}, {1e300, -1e300, 1e300}}, 1, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Widget g;
        g.w.addPlot(c.data.x, c.data.y, look(c.plotStyle, 13));
        const QImage img = draw(g.w);
        const QRect area = areaOf(img);
        ASSERT_FALSE(area.isEmpty());
        EXPECT_EQ(countOutside(img, area, kGreen), 0);
        const QRect green = boxOf(img, kGreen);
        EXPECT_EQ(!green.isEmpty(), c.visible);
        if (c.centred) {
            EXPECT_NEAR(green.center().x(), area.center().x(), 3);
            EXPECT_NEAR(green.center().y(), area.center().y(), 3);
        }
    }
    // The flat series is drawn as one row across the middle.
    Widget flat;
    flat.w.addPlot({0, 1, 2, 3, 4}, {7, 7, 7, 7, 7}, look(0, 13));
    const QImage img = draw(flat.w);
    const QRect area = areaOf(img);
    EXPECT_EQ(count(img, QRect(area.left(), area.center().y() - 3, area.width(), 7), kGreen), area.width());
}

// Markers: shape by point style, and only at every n-th point.
TEST(GraphWidget, MarkersFollowPointStyleAndFrequency)
{
    struct Case {
        int pointStyle, frequency;
        int markers, pixelsEach;
    };
    const Case cases[] = {
        {13, 1, 10, 21}, // round dot
        {13, 4, 3, 21},  // points 0, 4 and 8
        {6, 1, 10, 25},  // solid square
        {0, 3, 4, 1},    // a single pixel at points 0, 3, 6 and 9
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("point style " + std::to_string(c.pointStyle) + ", every " + std::to_string(c.frequency));
        Widget g;
        g.w.setManualRange(GraphWidget::XAxis, -1, 10);
        g.w.setManualRange(GraphWidget::LeftYAxis, -1, 1);
        g.w.addPlot({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, std::vector<double>(10, 0.0), look(2, c.pointStyle, c.frequency));
        const QImage img = draw(g.w);
        EXPECT_EQ(count(img, img.rect(), kGreen), c.markers * c.pixelsEach);
    }
}

TEST(GraphWidget, AutoscaleCoversEveryPlot)
{
    Widget g;
    g.w.addPlot({0, 1}, {0, 1}, look(0, 13));
    PlotLook red = look(0, 13);
    red.color = QColor(kRed);
    const int redPlot = g.w.addPlot({0, 1}, {100, 101}, red);
    QImage img = draw(g.w);
    const QRect area = areaOf(img);
    EXPECT_GT(count(img, area, kRed), 0);
    EXPECT_GT(count(img, area, kGreen), 0);
    EXPECT_LT(boxOf(img, kGreen).height(), area.height() / 10);

    // Alone, the green plot is rescaled to fill the area's height.
    ASSERT_TRUE(g.w.deletePlot(redPlot));
    img = draw(g.w);
    EXPECT_EQ(count(img, area, kRed), 0);
    EXPECT_GT(boxOf(img, kGreen).height(), area.height() * 9 / 10);
}

// Values that are not finite are not drawn and do not widen the axes: the
// autoscaled ranges are those of the finite points alone, whether the plot
// came whole or grew to them.
TEST(GraphWidget, AutoscaleSpansTheFiniteValuesOnly)
{
    const double inf = std::numeric_limits<double>::infinity();
    const struct Case {
        const char *name;
        std::vector<double> x, y;
    } cases[] = {
        {"NaN among y", {0, 1, 2, 3, 4}, {1, kNaN, 3, 2, kNaN}},
        {"infinities among y", {0, 1, 2, 3, 4}, {1, inf, 3, -inf, 2}},
        {"x not finite beside far y", {0, inf, 2, kNaN, 4, -inf}, {1, 50, 3, 60, 2, -70}},
        {"first and last without a value", {0, 1, 2, 3, 4}, {kNaN, 1, 3, 2, inf}},
        {"many points, one infinity", std::vector<double>(100000, 0), std::vector<double>(100000, 0)},
    };
    for (Case c : cases) {
        SCOPED_TRACE(c.name);
        if (c.x.size() == 100000) {
            for (std::size_t i = 0; i < c.x.size(); ++i) {
                c.x[i] = double(i);
                c.y[i] = i == 77777 ? -inf : std::sin(i * 1e-3);
            }
        }
        std::vector<double> fx, fy;
        for (std::size_t i = 0; i < c.x.size(); ++i)
            if (std::isfinite(c.x[i]) && std::isfinite(c.y[i]))
                fx.push_back(c.x[i]), fy.push_back(c.y[i]);
        Widget finite, whole, grown;
        finite.w.addPlot(fx, fy, look(1, 13));
        whole.w.addPlot(c.x, c.y, look(1, 13));
        const std::size_t half = c.x.size() / 2;
        const int plot = grown.w.addPlot(std::vector<double>(c.x.begin(), c.x.begin() + half),
                                         std::vector<double>(c.y.begin(), c.y.begin() + half), look(1, 13));
        ASSERT_TRUE(grown.w.extendPlot(plot, half, c.x.data() + half, c.y.data() + half, c.x.size() - half));
        const GraphWidget::Geometry want = finite.w.currentGeometry();
        for (const Widget *g : {&whole, &grown}) {
            const GraphWidget::Geometry got = g->w.currentGeometry();
            EXPECT_EQ(got.xRange, want.xRange);
            EXPECT_EQ(got.yRange, want.yRange);
        }
    }
}

// A plot's values grow in place over many appends, keep what was truncated
// to, and a request for more than memory can hold changes nothing.
TEST(GraphWidget, PointColumnsGrowTruncateAndRefuseTheImpossible)
{
    using platform::graph::PointColumn;
    PointColumn c;
    std::vector<double> expected;
    for (int round = 0; round < 200; ++round) {
        std::vector<double> more(static_cast<std::size_t>(round % 7) * 1000 + 1);
        for (double &v : more)
            v = static_cast<double>(expected.size()) + static_cast<double>(&v - more.data());
        c.append(more.data(), more.size());
        expected.insert(expected.end(), more.begin(), more.end());
        if (round % 50 == 49) {
            c.truncate(expected.size() / 2);
            expected.resize(expected.size() / 2);
        }
    }
    EXPECT_EQ(c.toVector(), expected);
    EXPECT_GE(c.capacity(), c.size());

    const double one = 1;
    EXPECT_THROW(c.append(&one, std::numeric_limits<std::size_t>::max() / 4), std::bad_alloc);
    EXPECT_THROW(c.resizeForWriting(std::numeric_limits<std::size_t>::max() / 4), std::bad_alloc);
    EXPECT_EQ(c.toVector(), expected);

    PointColumn moved = std::move(c);
    EXPECT_EQ(moved.size(), expected.size());
    EXPECT_TRUE(c.empty());
}

// A column borrowing another's values reads them there; whatever changes
// it takes its own copy first, so the owner's values stay as they were
// (and they are never freed: ASan reports a free of what malloc did not give).
TEST(GraphWidget, BorrowingPointColumnsNeverWriteTheOwnersValues)
{
    using platform::graph::PointColumn;
    const std::vector<double> owner = {1, 2, 3, 4, 5};
    const double more[] = {9, 10};
    const struct Case {
        const char *name;
        void (*change)(PointColumn &, const double *);
        std::vector<double> expected;
    } cases[] = {
        {"truncated", [](PointColumn &c, const double *) { c.truncate(2); }, {1, 2}},
        {"appended to", [](PointColumn &c, const double *m) { c.append(m, 2); }, {1, 2, 3, 4, 5, 9, 10}},
        {"truncated and appended to",
         [](PointColumn &c, const double *m) {
             c.truncate(3);
             c.append(m, 2);
         },
         {1, 2, 3, 9, 10}},
        {"written", [](PointColumn &c, const double *m) { c.resizeForWriting(6)[5] = m[0]; }, {1, 2, 3, 4, 5, 9}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PointColumn moved = PointColumn::borrowing(owner.data(), owner.size());
        PointColumn column = std::move(moved);
        EXPECT_TRUE(column.borrowed());
        EXPECT_EQ(column.data(), owner.data());
        c.change(column, more);
        EXPECT_EQ(column.toVector(), c.expected);
        EXPECT_EQ(owner, (std::vector<double>{1, 2, 3, 4, 5}));
    }
}

TEST(GraphWidget, DeletesPlotsByHandleOrAll)
{
    Widget g;
    const Series s = noisySine(1000, 10);
    EXPECT_EQ(g.w.addPlot(s.x, s.y, look(1, 13)), 1);
    EXPECT_EQ(g.w.addPlot(s.x, s.y, look(1, 13)), 2);
    EXPECT_EQ(g.w.addPlot(s.x, s.y, look(1, 13)), 3);
    EXPECT_TRUE(g.w.deletePlot(2));
    EXPECT_FALSE(g.w.deletePlot(2));
    EXPECT_FALSE(g.w.deletePlot(99));
    EXPECT_EQ(g.w.plotCount(), 2);
    EXPECT_GT(count(draw(g.w), g.w.rect(), kGreen), 0);

    EXPECT_TRUE(g.w.deletePlot(-1));
    EXPECT_EQ(g.w.plotCount(), 0);
    EXPECT_EQ(count(draw(g.w), g.w.rect(), kGreen), 0);
}

} // namespace

namespace {

TEST(GraphWidget, ExtendedPlotsRescaleToTheirPointsAndKeepAZoom)
{
    Widget g;
    const int plot = g.w.addPlot({0, 1, 2}, {0, 1, 2}, look(0, 13));
    // Points taken back and others added: the axes cover what is there now.
    ASSERT_TRUE(g.w.extendPlot(plot, 2, std::vector<double>{2, 3}.data(), std::vector<double>{1000, 3}.data(), 2));
    EXPECT_EQ(g.w.plots()[0].x->size(), 4u);
    EXPECT_GE(g.w.currentGeometry().yRange.second, 1000);
    const double x5[] = {4}, y5[] = {4};
    ASSERT_TRUE(g.w.extendPlot(plot, 2, x5, y5, 1));
    EXPECT_EQ(g.w.plots()[0].y->toVector(), (std::vector<double>{0, 1, 4}));
    EXPECT_LT(g.w.currentGeometry().yRange.second, 10);
    EXPECT_TRUE(g.w.plots()[0].sortedX);

    // A view a person chose stays while the plot grows.
    g.w.setView({0.5, 1.5}, {0.5, 1.5});
    const double x6[] = {5, 4.5}, y6[] = {50, 5};
    ASSERT_TRUE(g.w.extendPlot(plot, 3, x6, y6, 2));
    EXPECT_TRUE(g.w.isViewChanged());
    EXPECT_EQ(g.w.currentGeometry().xRange, (std::pair<double, double>{0.5, 1.5}));
    EXPECT_FALSE(g.w.plots()[0].sortedX);
    EXPECT_FALSE(g.w.extendPlot(plot + 1, 0, x6, y6, 1));
}

} // namespace
