// The level of detail of plots whose x ascends: its answers against reading
// every point, and the pictures drawn from it against the pictures drawn
// from every point.
#include "graph/GraphLevelOfDetail.h"
#include "graph/GraphWidget.h"
#include "ImageCompare.h"

#include <QApplication>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

using platform::GraphWidget;
using platform::PlotLook;
using platform::graph::Extent;
using platform::graph::LevelOfDetail;
using platform::graph::RowMarker;

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// y with every kind of value the summary must carry: NaN, infinities, huge
// and tiny magnitudes, runs of one value, and plain noise.
std::vector<double> awkwardValues(std::size_t n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::normal_distribution<double> noise(0.0, 1.0);
    std::vector<double> y(n);
    for (std::size_t i = 0; i < n; ++i) {
        y[i] = noise(rng);
        switch (rng() % 64) {
        case 0: y[i] = kNaN; break;
        case 1: y[i] = rng() % 2 ? kInf : -kInf; break;
        case 2: y[i] *= 1e300; break;
        case 3: y[i] *= 1e-300; break;
        case 4: y[i] = i > 0 ? y[i - 1] : 0; break;
        default: break;
        }
    }
    return y;
}

Extent everyPoint(const std::vector<double> &y, std::size_t begin, std::size_t end)
{
    Extent e{kInf, -kInf, false};
    for (std::size_t i = begin; i < end; ++i) {
        if (std::isnan(y[i])) {
            e.missing = true;
            continue;
        }
        e.lo = std::min(e.lo, y[i]);
        e.hi = std::max(e.hi, y[i]);
    }
    return e;
}

// Ranges of every length class: inside one block, across a few, across
// levels, the whole.
std::vector<std::pair<std::size_t, std::size_t>> ranges(std::size_t n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::vector<std::pair<std::size_t, std::size_t>> out{{0, n}, {0, 1}, {n - 1, n}};
    for (std::pair<std::size_t, std::size_t> across : {std::pair<std::size_t, std::size_t>{63, 65}, {64, 128}})
        if (across.second <= n)
            out.push_back(across);
    for (std::size_t length : {1ul, 7ul, 64ul, 200ul, 4096ul, 40000ul})
        for (int k = 0; k < 40 && length <= n; ++k) {
            const std::size_t begin = rng() % (n - length + 1);
            out.emplace_back(begin, begin + length);
        }
    return out;
}

void expectSameAnswers(const LevelOfDetail &lod, const std::vector<double> &y, unsigned seed)
{
    const platform::AxisMap my{500, -3, -100}; // rows grow downwards, 100 per unit
    std::vector<std::uint8_t> got(1000), want(1000);
    for (auto [begin, end] : ranges(y.size(), seed)) {
        SCOPED_TRACE("points " + std::to_string(begin) + " to " + std::to_string(end));
        const Extent e = lod.extent(y.data(), begin, end), w = everyPoint(y, begin, end);
        ASSERT_EQ(e.missing, w.missing);
        if (!w.missing) {
            ASSERT_EQ(e.lo, w.lo);
            ASSERT_EQ(e.hi, w.hi);
        }
        std::fill(got.begin(), got.end(), 0);
        std::fill(want.begin(), want.end(), 0);
        lod.markRows(y.data(), begin, end, RowMarker{my, 10.5, 989.25, got.data()});
        const RowMarker brute{my, 10.5, 989.25, want.data()};
        for (std::size_t i = begin; i < end; ++i)
            brute(y[i]);
        ASSERT_EQ(got, want);
        // Whether any y lies in a window (where the legend may go).
        const std::pair<double, double> windows[] = {{-0.5, 0.5}, {2.0, 2.5}, {2.4, 2.6}, {-1e301, -1e299}, {0, 1e-299}};
        for (auto [lo, hi] : windows) {
            bool any = false;
            for (std::size_t i = begin; i < end && !any; ++i)
                any = y[i] >= lo && y[i] <= hi;
            ASSERT_EQ(lod.anyWithin(y.data(), begin, end, lo, hi), any) << lo << " to " << hi;
        }
    }
}

TEST(LevelOfDetail, AnswersAsReadingEveryPoint)
{
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> u(-3, 3);
    struct Case {
        const char *name;
        std::vector<double> y;
    };
    std::vector<double> steps(70000), spikes(70000, 0.0), bimodal(70000);
    for (std::size_t i = 0; i < steps.size(); ++i) {
        steps[i] = static_cast<double>(i / 5000 % 4) - 1.5;
        bimodal[i] = i % 2 ? -2 : 2;
    }
    for (std::size_t i = 333; i < spikes.size(); i += 7777)
        spikes[i] = i % 2 ? 2.5 : -2.5;
    std::vector<double> noise(70000);
    for (double &v : noise)
        v = u(rng);
    const Case cases[] = {
        {"awkward values", awkwardValues(70000, 1)},
        {"steps", steps},
        {"one-point spikes", spikes},
        {"two rows apart", bimodal},
        {"uniform noise", noise},
        {"shorter than a block", awkwardValues(50, 2)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LevelOfDetail lod;
        lod.update(c.y.data(), c.y.size(), 0);
        ASSERT_EQ(lod.size(), c.y.size());
        expectSameAnswers(lod, c.y, 3);
    }
}

// Grown a little at a time, or with points taken back, the summary answers
// as one built at once; and it stays within a sixteenth of the points'
// memory.
TEST(LevelOfDetail, FollowsAPlotThatGrowsAndShrinks)
{
    const std::vector<double> all = awkwardValues(300000, 4);
    LevelOfDetail lod;
    std::size_t n = 0;
    std::mt19937 rng(6);
    while (n < 100000) {
        const std::size_t next = n + 1 + rng() % 3000;
        lod.update(all.data(), next, n);
        n = next;
    }
    std::vector<double> y(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(n));
    expectSameAnswers(lod, y, 7);

    // Taken back to a point inside a block, then other values added.
    std::vector<double> other = awkwardValues(300000, 8);
    y.resize(41234);
    y.insert(y.end(), other.begin(), other.begin() + 150000);
    lod.update(y.data(), y.size(), 41234);
    expectSameAnswers(lod, y, 9);

    // Taken back below one block, and to nothing.
    y.resize(10);
    lod.update(y.data(), y.size(), 10);
    expectSameAnswers(lod, y, 10);
    lod.update(y.data(), 0, 0);
    EXPECT_EQ(lod.size(), 0u);
    EXPECT_EQ(lod.bytes(), 0u);

    // Forgotten (as for a plot whose x stopped ascending), then built again:
    // nothing of before is taken for granted.
    lod.update(all.data(), 200000, 0);
    lod.clear();
    lod.update(other.data(), 200000, 150000);
    expectSameAnswers(lod, std::vector<double>(other.begin(), other.begin() + 200000), 11);
    EXPECT_LE(lod.bytes() * 16, 200000 * 2 * sizeof(double));
}

// ---- The pictures ------------------------------------------------------------

struct Series {
    std::vector<double> x, y;
};

Series series(std::size_t n, const std::function<double(std::size_t)> &y,
              const std::function<double(std::size_t)> &x = [](std::size_t i) { return static_cast<double>(i); })
{
    Series s;
    s.x.resize(n);
    s.y.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        s.x[i] = x(i);
        s.y[i] = y(i);
    }
    return s;
}

Series noisySine(std::size_t n, double scale = 1)
{
    std::mt19937 rng(12);
    std::normal_distribution<double> noise(0.0, 0.2);
    return series(n, [&](std::size_t i) { return scale * (std::sin(i * 6.283 / n * 3) + noise(rng)); });
}

PlotLook lookOf(int plotStyle, int pointStyle, int lineStyle = 0, int frequency = 1)
{
    PlotLook l;
    l.plotStyle = plotStyle;
    l.pointStyle = pointStyle;
    l.lineStyle = lineStyle;
    l.pointFrequency = frequency;
    l.color = Qt::green;
    return l;
}

QImage draw(GraphWidget &w)
{
    QImage img(w.size(), QImage::Format_RGB32);
    img.fill(Qt::white);
    w.render(&img);
    return img;
}


// How a picture is drawn: from the level of detail, by the reduction
// reading every point, or every point as it is.
enum class Way { LevelOfDetail, Reduced, EveryPoint };

struct View {
    const char *name;
    // From the full view's ranges to the view shown; nullopt: the full view.
    std::function<std::optional<std::pair<std::pair<double, double>, std::pair<double, double>>>(
        std::pair<double, double>, std::pair<double, double>)>
        of;
};

const View kViews[] = {
    {"full view", [](auto, auto) { return std::nullopt; }},
    {"1 % of x",
     [](auto x, auto y) {
         const double w = (x.second - x.first) / 100, at = x.first + (x.second - x.first) * 0.37;
         return std::make_optional(std::make_pair(std::make_pair(at, at + w), y));
     }},
    {"a third of x and half of y, panned",
     [](auto x, auto y) {
         const double w = (x.second - x.first) / 3, h = (y.second - y.first) / 2;
         return std::make_optional(std::make_pair(std::make_pair(x.first + w * 1.3, x.first + w * 2.3),
                                                  std::make_pair(y.first + h * 0.6, y.first + h * 1.6)));
     }},
    {"beyond the data",
     [](auto x, auto y) {
         const double w = x.second - x.first;
         return std::make_optional(std::make_pair(std::make_pair(x.first + w * 0.8, x.second + w * 0.5), y));
     }},
};

QImage drawn(const Series &s, const PlotLook &look, Way way, QSize size, const View &view, QSize picture)
{
    GraphWidget w;
    w.resize(size);
    w.setReduceLargePlots(way != Way::EveryPoint);
    w.setLevelOfDetail(way == Way::LevelOfDetail);
    w.addPlot(s.x, s.y, look);
    const GraphWidget::Geometry g = w.currentGeometry();
    if (const auto v = view.of(g.xRange, g.yRange))
        w.setView(v->first, v->second);
    return picture.isValid() ? w.picture(picture) : draw(w);
}

struct PictureCase {
    const char *name;
    Series data;
    // A line alone (no markers) across a gap in x or a missing y: the
    // reduction, with or without the summary, is a pixel away from every
    // point drawn there, so only the two reductions are compared.
    bool lineGapsDiffer = false;
};

// The level of detail changes nothing in the picture, for any data, style,
// view or size: the same image as the reduction reading every point, and,
// where that one is exact (solid lines), as drawing every point.
TEST(LevelOfDetail, DrawsTheSamePictureAsEveryPoint)
{
    std::mt19937 rng(13);
    std::uniform_real_distribution<double> u(0, 1);
    const PictureCase cases[] = {
        {"noisy sine", noisySine(300000)},
        {"steps", series(60000, [](std::size_t i) { return static_cast<double>(i / 20000 % 3); })},
        {"one-point spikes", series(60000, [](std::size_t i) { return i % 4973 == 0 ? (i % 2 ? 5.0 : -5.0) : 0.0; })},
        {"constant", series(60000, [](std::size_t) { return 2.5; })},
        {"two points per pixel column", series(900, [](std::size_t i) { return std::sin(i * 0.05) + (i % 2) * 0.3; })},
        {"near 1e300", noisySine(60000, 1e299)},
        {"near 1e-300", noisySine(60000, 1e-299)},
        {"gaps in x", series(60000, [](std::size_t i) { return std::cos(i * 3e-4); },
                             [](std::size_t i) { return static_cast<double>(i) + (i / 12000) * 20000.0; }),
         true},
        {"y missing now and then",
         series(60000, [&](std::size_t i) { return i % 4999 == 0 ? kNaN : std::sin(i * 3e-4) + u(rng) * 0.1; }),
         true},
        {"bands two rows apart", series(60000, [](std::size_t i) { return i % 2 ? 1.0 : 1.02; })},
    };
    struct Style {
        PlotLook look;
        bool exactWithEveryPoint;
    };
    std::vector<Style> styles;
    for (int point : {0, 1, 2, 3, 4, 5, 6, 13})
        styles.push_back({lookOf(1, point), true});
    styles.push_back({lookOf(0, 13), true});
    styles.push_back({lookOf(2, 3), true});
    styles.push_back({lookOf(2, 5, 0, 3), true});
    styles.push_back({lookOf(1, 4, 1), false});
    styles.push_back({lookOf(0, 13, 2), false});
    styles.push_back({lookOf(1, 13, 0, 4), true});
    const QSize sizes[] = {{400, 300}, {1000, 600}};
    for (const PictureCase &c : cases) {
        SCOPED_TRACE(c.name);
        for (const Style &st : styles) {
            SCOPED_TRACE("plot style " + std::to_string(st.look.plotStyle) + ", point style " +
                         std::to_string(st.look.pointStyle) + ", line style " + std::to_string(st.look.lineStyle) +
                         ", every " + std::to_string(st.look.pointFrequency));
            for (const View &v : kViews) {
                SCOPED_TRACE(v.name);
                // The widget's own size, and a picture saved at another.
                std::vector<std::pair<QSize, QSize>> shapes{{sizes[0], QSize()}};
                if (&v == &kViews[0])
                    shapes.emplace_back(sizes[0], sizes[1]);
                for (auto [size, picture] : shapes) {
                    const QImage lod = drawn(c.data, st.look, Way::LevelOfDetail, size, v, picture);
                    SCOPED_TRACE(picture.isValid() ? "a picture of 1000 x 600" : "on screen at 400 x 300");
                    EXPECT_EQ(imageDifference(lod, drawn(c.data, st.look, Way::Reduced, size, v, picture)), "")
                        << "against the reduction reading every point";
                    if (st.exactWithEveryPoint && !(c.lineGapsDiffer && st.look.plotStyle == 0)) {
                        EXPECT_EQ(imageDifference(lod, drawn(c.data, st.look, Way::EveryPoint, size, v, picture)), "")
                            << "against every point drawn";
                    }
                }
            }
        }
    }
}

// Following: a plot extended in place (points added, points taken back)
// draws as the same plot given whole.
TEST(LevelOfDetail, AnExtendedPlotDrawsAsOneGivenWhole)
{
    const Series s = noisySine(300000);
    const PlotLook look = lookOf(1, 13);
    GraphWidget grown;
    grown.resize(600, 400);
    const int plot = grown.addPlot({s.x.begin(), s.x.begin() + 1000}, {s.y.begin(), s.y.begin() + 1000}, look);
    std::size_t n = 1000;
    auto whole = [&](std::size_t count) {
        GraphWidget w;
        w.resize(600, 400);
        w.addPlot({s.x.begin(), s.x.begin() + count}, {s.y.begin(), s.y.begin() + count}, look);
        return draw(w);
    };
    for (std::size_t step : {5000ul, 77ul, 100000ul, 1ul, 120000ul}) {
        ASSERT_TRUE(grown.extendPlot(plot, n, s.x.data() + n, s.y.data() + n, step));
        n += step;
        ASSERT_EQ(imageDifference(draw(grown), whole(n)), "") << n << " points";
    }
    // Points taken back, and others in their place.
    const std::vector<double> y2(50000, 0.5);
    ASSERT_TRUE(grown.extendPlot(plot, 150000, s.x.data() + 150000, y2.data(), y2.size()));
    GraphWidget w;
    w.resize(600, 400);
    std::vector<double> y(s.y.begin(), s.y.begin() + 150000);
    y.insert(y.end(), y2.begin(), y2.end());
    w.addPlot({s.x.begin(), s.x.begin() + 200000}, y, look);
    EXPECT_EQ(imageDifference(draw(grown), draw(w)), "");
}

// The parts of a widget painted while it is watched.
struct PaintedParts : QObject {
    explicit PaintedParts(QWidget &w) : w_(w) { w.installEventFilter(this); }
    ~PaintedParts() override { w_.removeEventFilter(this); }
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            bounds |= static_cast<QPaintEvent *>(e)->rect();
        return false;
    }
    QWidget &w_;
    QRect bounds;
};

// Following on screen: while the axes and the legend stay, an extension
// paints only the columns from the last point kept on, and what the
// widget then shows is the picture of the whole plot, pixel for pixel.
TEST(LevelOfDetail, AnExtensionPaintsOnlyItsColumnsAndTheSamePicture)
{
    const Series sine = noisySine(300000);
    const Series jump = series(300000, [](std::size_t i) { return i < 200000 ? 0.0 : 1.0; });
    const Series other = series(300000, [](std::size_t i) { return std::cos(i * 1e-4) * 0.8; });
    struct Case {
        const char *name;
        PlotLook look;
        std::optional<std::pair<double, double>> xView; // a person's zoom; the axes follow the data without
        bool secondPlot = false;                        // one drawn over it, left as it is
        const Series *data = nullptr;                   // the noisy sine unless given
    };
    const Case cases[] = {
        {"lines and markers, axes following", lookOf(1, 13), std::nullopt},
        {"a line alone", lookOf(0, 13), std::nullopt},
        {"markers alone", lookOf(2, 3), std::nullopt},
        {"a marker every 4th point", lookOf(1, 13, 0, 4), std::nullopt},
        {"dashed", lookOf(1, 4, 1), std::nullopt},
        {"zoomed where it grows", lookOf(1, 13), std::make_pair(190000.0, 260000.0)},
        {"zoomed to points far apart", lookOf(1, 13), std::make_pair(199950.0, 200150.0)},
        {"under another plot", lookOf(1, 13), std::nullopt, true},
        {"a jump, a pixel a point: markers reach left of the last point kept", lookOf(2, 13),
         std::make_pair(199700.0, 200300.0), false, &jump},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Series s = c.data ? *c.data : sine; // points taken back are replaced in it
        GraphWidget w;
        w.resize(600, 400);
        std::size_t n = 200000;
        const int plot = w.addPlot({s.x.begin(), s.x.begin() + n}, {s.y.begin(), s.y.begin() + n}, c.look);
        if (c.secondPlot)
            w.addPlot(other.x, other.y, lookOf(1, 5));
        if (c.xView)
            w.setView(*c.xView, w.currentGeometry().yRange);
        w.setFocusPolicy(Qt::NoFocus); // no focus frame, as on the pictures it is compared with
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        QApplication::processEvents();
        QImage shown = draw(w);
        int partial = 0;
        // Points appended, one alone, and some taken back with others in
        // their place.
        for (auto [keep, step] : {std::pair<std::size_t, std::size_t>{0, 1000}, {0, 1}, {0, 77}, {0, 3000}, {500, 600}}) {
            const std::size_t from = n - keep;
            std::vector<double> y(s.y.begin() + static_cast<std::ptrdiff_t>(from),
                                  s.y.begin() + static_cast<std::ptrdiff_t>(from + step));
            if (keep)
                for (double &v : y)
                    v += 0.3;
            ASSERT_TRUE(w.extendPlot(plot, from, s.x.data() + from, y.data(), step));
            n = from + step;
            const QRect changed = w.extendedRect();
            if (changed != w.rect())
                ++partial;
            // On screen, only that part is painted again.
            PaintedParts painted(w);
            QApplication::processEvents();
            EXPECT_TRUE(changed.contains(painted.bounds) || changed == w.rect())
                << "painted " << painted.bounds.left() << ".." << painted.bounds.right();
            // What the screen shows: the earlier picture with that part painted again.
            if (!changed.isEmpty())
                w.render(&shown, changed.topLeft(), QRegion(changed));
            GraphWidget whole;
            whole.resize(600, 400);
            std::vector<double> wy(s.y.begin(), s.y.begin() + static_cast<std::ptrdiff_t>(from));
            wy.insert(wy.end(), y.begin(), y.end());
            whole.addPlot({s.x.begin(), s.x.begin() + static_cast<std::ptrdiff_t>(n)}, wy, c.look);
            if (c.secondPlot)
                whole.addPlot(other.x, other.y, lookOf(1, 5));
            if (c.xView)
                whole.setView(*c.xView, w.currentGeometry().yRange);
            ASSERT_EQ(imageDifference(shown, draw(whole)), "") << n << " points";
            // The points themselves follow: the next extension starts from them.
            std::copy(y.begin(), y.end(), s.y.begin() + static_cast<std::ptrdiff_t>(from));
        }
        EXPECT_GE(partial, 3) << "most extensions leave the axes as they were";
    }
}

} // namespace
