// Drawing speed of the graph widget: large plots rendered into a 1000 x 600
// image on the offscreen platform.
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

} // namespace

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
