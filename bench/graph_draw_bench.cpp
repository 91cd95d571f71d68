// Drawing speed of the graph widget: large plots rendered into a 1000 x 600
// image on the offscreen platform.
#include "graph/GraphExport.h"
#include "graph/GraphLevelOfDetail.h"
#include "graph/GraphWidget.h"

#include <QApplication>
#include <QImage>
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

using platform::GraphWidget;
using platform::PlotLook;

namespace {

constexpr int kWidth = 1000;
constexpr int kHeight = 600;

struct Series {
    std::vector<double> x, y;
};

// Monotone x, a slow sine with noise on top.
const Series &noisySine(std::size_t n)
{
    static std::vector<std::pair<std::size_t, Series>> made;
    for (const auto &m : made)
        if (m.first == n)
            return m.second;
    std::mt19937 rng(42);
    std::normal_distribution<double> noise(0.0, 0.2);
    Series s;
    s.x.resize(n);
    s.y.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        s.x[i] = static_cast<double>(i);
        s.y[i] = std::sin(static_cast<double>(i) * 6.283185307179586 / 1e6) + noise(rng);
    }
    made.emplace_back(n, std::move(s));
    return made.back().second;
}

PlotLook lookFor(int plotStyle)
{
    PlotLook look;
    look.plotStyle = plotStyle;
    look.pointStyle = 13;
    look.color = Qt::green;
    return look;
}

// range(0): points; range(1): plot style (0 line, 1 line and markers);
// range(2): 1 reduce, 0 draw every point.
// Every iteration moves the x range a little, so nothing drawn before is
// reused: each iteration is a full redraw.
void BM_Redraw(benchmark::State &state)
{
    const Series &s = noisySine(static_cast<std::size_t>(state.range(0)));
    GraphWidget w;
    w.resize(kWidth, kHeight);
    w.setReduceLargePlots(state.range(2) != 0);
    w.addPlot(s.x, s.y, lookFor(static_cast<int>(state.range(1))));
    QImage img(kWidth, kHeight, QImage::Format_RGB32);
    const double last = s.x.back();
    long i = 0;
    for (auto _ : state) {
        w.setManualRange(GraphWidget::XAxis, 0, last + static_cast<double>(i++ % 2));
        w.render(&img);
        benchmark::DoNotOptimize(img.constBits());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// A repaint with nothing changed.
void BM_Repaint(benchmark::State &state)
{
    const Series &s = noisySine(static_cast<std::size_t>(state.range(0)));
    GraphWidget w;
    w.resize(kWidth, kHeight);
    w.addPlot(s.x, s.y, lookFor(static_cast<int>(state.range(1))));
    QImage img(kWidth, kHeight, QImage::Format_RGB32);
    w.render(&img);
    for (auto _ : state) {
        w.render(&img);
        benchmark::DoNotOptimize(img.constBits());
    }
}

// ---- The level of detail ---------------------------------------------------
// A redraw from the plots' level of detail (lod 1) against the reduction
// reading every point (lod 0, the baseline), at 1 M, 10 M and 100 M points.
// The 100 M cases hold 1.6 GB per plot (3.2 GB while the series is also
// kept), so they run a few iterations only; run them by name
// (--benchmark_filter=/100000000/) on a machine with the memory to spare.

// The series of n points, made once and kept for the next benchmark of the
// same n (the largest are dropped when another size is asked for).
const Series &largeSine(std::size_t n)
{
    static std::size_t madeFor = 0;
    static Series s;
    if (madeFor != n) {
        s = Series{};
        s.x.resize(n);
        s.y.resize(n);
        std::mt19937 rng(7);
        std::uniform_real_distribution<double> noise(-0.3, 0.3);
        for (std::size_t i = 0; i < n; ++i) {
            s.x[i] = static_cast<double>(i);
            s.y[i] = std::sin(static_cast<double>(i) * 6.283185307179586 / 1e6) + noise(rng);
        }
        madeFor = n;
    }
    return s;
}

enum ViewKind { Full = 0, Zoom1 = 1, Pan = 2 };

// range(0): points; range(1): plot style (0 line, 1 line and markers);
// range(2): view (0 full, 1 a zoom to 1 % of x, 2 a pan step of 2 % of a
// view of 10 % of x); range(3): 1 level of detail, 0 every point read.
void BM_View(benchmark::State &state)
{
    const std::size_t n = static_cast<std::size_t>(state.range(0));
    const Series &s = largeSine(n);
    GraphWidget w;
    w.resize(kWidth, kHeight);
    w.setLevelOfDetail(state.range(3) != 0);
    w.addPlot(s.x, s.y, lookFor(static_cast<int>(state.range(1))));
    QImage img(kWidth, kHeight, QImage::Format_RGB32);
    const double last = s.x.back();
    const auto y = w.currentGeometry().yRange;
    const int view = static_cast<int>(state.range(2));
    // The first drawing of a graph lays out its axes and fonts once: not
    // what a redraw costs.
    w.render(&img);
    long i = 0;
    for (auto _ : state) {
        const double k = static_cast<double>(i++ % 2);
        if (view == Full) {
            w.setManualRange(GraphWidget::XAxis, 0, last + k);
        } else if (view == Zoom1) {
            const double at = last * 0.4 + k;
            w.setView({at, at + last / 100}, y);
        } else {
            const double at = last * 0.4 + static_cast<double>(i) * last * 0.002;
            w.setView({at, at + last / 10}, y);
        }
        w.render(&img);
        benchmark::DoNotOptimize(img.constBits());
    }
}

// Five plots of n points each (five numbers of a file), lines and markers:
// Home (the full view) and a zoom step (a wheel notch about the middle).
void BM_FivePlots(benchmark::State &state)
{
    const std::size_t n = static_cast<std::size_t>(state.range(0));
    GraphWidget w;
    w.resize(kWidth, kHeight);
    w.setLevelOfDetail(state.range(2) != 0);
    {
        const Series &s = largeSine(n);
        for (int k = 0; k < 5; ++k) {
            std::vector<double> y(s.y);
            for (double &v : y)
                v += k;
            w.addPlot(s.x, std::move(y), lookFor(1));
        }
    }
    QImage img(kWidth, kHeight, QImage::Format_RGB32);
    const bool zoom = state.range(1) != 0;
    const QPointF middle(kWidth / 2.0, kHeight / 2.0);
    for (auto _ : state) {
        if (zoom) {
            w.resetView();
            w.zoomAbout(middle, 0.8, 0.8);
        } else {
            w.zoomAbout(middle, 0.999, 1);
            w.resetView();
        }
        w.render(&img);
        benchmark::DoNotOptimize(img.constBits());
    }
}

// Following: `step` points appended to a plot of n points, and the redraw
// that shows them, as the axes follow the data.
void BM_Follow(benchmark::State &state)
{
    const std::size_t n = static_cast<std::size_t>(state.range(0));
    const std::size_t step = static_cast<std::size_t>(state.range(1));
    const Series &s = largeSine(n);
    GraphWidget w;
    w.resize(kWidth, kHeight);
    w.setLevelOfDetail(state.range(2) != 0);
    const std::size_t start = n - 1000 * step;
    const int plot = w.addPlot({s.x.begin(), s.x.begin() + static_cast<std::ptrdiff_t>(start)},
                               {s.y.begin(), s.y.begin() + static_cast<std::ptrdiff_t>(start)}, lookFor(1));
    QImage img(kWidth, kHeight, QImage::Format_RGB32);
    // The first append makes room for an eighth more points (a copy of the
    // whole plot, once in a while): not what an append costs.
    std::size_t at = start;
    w.extendPlot(plot, at, s.x.data() + at, s.y.data() + at, step);
    at += step;
    w.render(&img);
    for (auto _ : state) {
        if (at + step > n) {
            state.SkipWithError("out of points");
            break;
        }
        w.extendPlot(plot, at, s.x.data() + at, s.y.data() + at, step);
        at += step;
        w.render(&img);
        benchmark::DoNotOptimize(img.constBits());
    }
}

// Building the level of detail against taking the points in (the copy the
// graph keeps, its bounds and x order, and the level of detail).
void BM_TakeIn(benchmark::State &state)
{
    const std::size_t n = static_cast<std::size_t>(state.range(0));
    const Series &s = largeSine(n);
    for (auto _ : state) {
        if (state.range(1) != 0) {
            platform::graph::LevelOfDetail lod;
            lod.update(s.y.data(), n, 0);
            benchmark::DoNotOptimize(lod.bytes());
        } else {
            GraphWidget w;
            w.addPlot(s.x, s.y, lookFor(1));
            benchmark::DoNotOptimize(w.plotCount());
        }
    }
}

// Integer readings of a converter, 0 to 199 at random: in a full view every
// column holds markers on 200 rows apart from each other.
const Series &levels(std::size_t n)
{
    static Series s;
    if (s.x.size() == n)
        return s;
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> level(0, 199);
    s.x.resize(n);
    s.y.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        s.x[i] = static_cast<double>(i);
        s.y[i] = level(rng);
    }
    return s;
}

// A picture saved from the menu: range(1) 0 PNG, 1 SVG, of a plot with a
// marker at each point; range(2) 0 a noisy sine, 1 integer levels.
void BM_Picture(benchmark::State &state)
{
    const std::size_t n = static_cast<std::size_t>(state.range(0));
    const Series &s = state.range(2) != 0 ? levels(n) : noisySine(n);
    GraphWidget w;
    w.resize(kWidth, kHeight);
    w.addPlot(s.x, s.y, lookFor(1));
    const auto format = state.range(1) != 0 ? platform::PictureFormat::Svg : platform::PictureFormat::Png;
    std::size_t bytes = 0;
    for (auto _ : state) {
        const QByteArray file = platform::pictureFile(w, QSize(kWidth, kHeight), format);
        bytes = static_cast<std::size_t>(file.size());
        benchmark::DoNotOptimize(file.constData());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}

} // namespace

BENCHMARK(BM_Picture)
    ->ArgNames({"points", "svg", "levels"})
    ->ArgsProduct({{1'000'000, 10'000'000}, {0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_View)
    ->ArgNames({"points", "style", "view", "lod"})
    ->ArgsProduct({{1'000'000, 10'000'000}, {0, 1}, {Full, Zoom1, Pan}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_View)
    ->ArgNames({"points", "style", "view", "lod"})
    ->ArgsProduct({{100'000'000}, {0, 1}, {Full, Zoom1, Pan}, {1, 0}})
    ->Iterations(40)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_Follow)
    ->ArgNames({"points", "step", "lod"})
    ->Args({10'000'000, 1000, 1})
    ->Args({10'000'000, 1000, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_Follow)
    ->ArgNames({"points", "step", "lod"})
    ->Args({100'000'000, 1000, 1})
    ->Args({100'000'000, 1000, 0})
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_TakeIn)
    ->ArgNames({"points", "lod_alone"})
    ->Args({10'000'000, 0})
    ->Args({10'000'000, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_FivePlots)
    ->ArgNames({"points", "zoom", "lod"})
    ->ArgsProduct({{100'000'000}, {0, 1}, {1, 0}})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK(BM_Redraw)
    ->ArgNames({"points", "style", "reduce"})
    ->Args({10'000'000, 1, 1})
    ->Args({10'000'000, 0, 1})
    ->Args({1'000'000, 1, 1})
    ->Args({1'000'000, 1, 0})
    ->Args({1'000'000, 0, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_Repaint)
    ->ArgNames({"points", "style"})
    ->Args({10'000'000, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
