// The graph's value readout: finding the point nearest the mouse in a
// 10 M-point plot on an 800 x 500 area, and the whole answer of a graph
// widget to a mouse move, against the naive readout that reads every point
// on each mouse move (the baseline).
#include "graph/GraphWidget.h"
#include "graph/NearestPoint.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <benchmark/benchmark.h>

#include <cmath>
#include <limits>
#include <optional>
#include <random>
#include <vector>

using platform::AxisMap;
using platform::NearestPoint;
using platform::NearestQuery;

namespace {

constexpr std::size_t kPoints = 10'000'000;
const QRect kArea(60, 10, 800, 500);

struct Series {
    std::vector<double> x, y;
    AxisMap mx, my;
};

// A slow sine with noise, over x ascending (sorted) or x drawn at random.
Series makeSeries(bool sorted)
{
    std::mt19937_64 rng(sorted ? 42 : 43);
    std::normal_distribution<double> noise(0.0, 0.2);
    std::uniform_real_distribution<double> anyX(0, double(kPoints - 1));
    Series s;
    s.x.resize(kPoints);
    s.y.resize(kPoints);
    for (std::size_t i = 0; i < kPoints; ++i) {
        s.x[i] = sorted ? double(i) : anyX(rng);
        s.y[i] = std::sin(s.x[i] * 6.283185307179586 / 1e6) + noise(rng);
    }
    s.mx = {double(kArea.left()), 0, (kArea.width() - 1) / double(kPoints - 1)};
    s.my = {double(kArea.bottom()), -2, -(kArea.height() - 1) / 4.0};
    return s;
}

const Series &sortedSeries()
{
    static const Series s = makeSeries(true);
    return s;
}

const Series &unsortedSeries()
{
    static const Series s = makeSeries(false);
    return s;
}

// The k-th cursor of a mouse sweeping the area: across in steps of 7
// columns, along the curve's band.
QPointF cursorAt(long k)
{
    const double x = kArea.left() + double((k * 7) % kArea.width()) + 0.3;
    const double y = kArea.top() + kArea.height() / 2.0 + 120 * std::sin(double(k) * 0.05);
    return {x, y};
}

NearestQuery queryAt(const Series &s, long k, double radius)
{
    return {kArea, s.mx, s.my, cursorAt(k), radius};
}

// range(0): radius in pixels. Sorted x, one query per mouse position; with
// the larger radius the strip around the cursor holds too many points and
// the grid answers (built before timing starts).
void BM_SortedQuery(benchmark::State &state)
{
    const Series &s = sortedSeries();
    const double radius = double(state.range(0));
    NearestPoint np(s.x.data(), s.y.data(), kPoints, true);
    benchmark::DoNotOptimize(np.nearest(queryAt(s, 0, radius)));
    long k = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(np.nearest(queryAt(s, k++, radius)));
}

// Unsorted x: the first query of a search builds the grid.
void BM_UnsortedFirstQuery(benchmark::State &state)
{
    const Series &s = unsortedSeries();
    long k = 0;
    for (auto _ : state) {
        NearestPoint np(s.x.data(), s.y.data(), kPoints, false);
        benchmark::DoNotOptimize(np.nearest(queryAt(s, k++, 10)));
    }
}

// Unsorted x: the queries after it.
void BM_UnsortedQuery(benchmark::State &state)
{
    const Series &s = unsortedSeries();
    NearestPoint np(s.x.data(), s.y.data(), kPoints, false);
    benchmark::DoNotOptimize(np.nearest(queryAt(s, 0, 10)));
    long k = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(np.nearest(queryAt(s, k++, 10)));
}

// Baseline: the naive readout, one pass over every point per mouse move.
std::optional<std::size_t> scanEveryPoint(const Series &s, const NearestQuery &q)
{
    const double ax0 = q.area.left() - 0.5, ax1 = q.area.right() + 0.5;
    const double ay0 = q.area.top() - 0.5, ay1 = q.area.bottom() + 0.5;
    const double r2 = q.radius * q.radius;
    double best = std::numeric_limits<double>::infinity();
    std::optional<std::size_t> found;
    for (std::size_t i = 0; i < kPoints; ++i) {
        const double px = q.mx(s.x[i]), py = q.my(s.y[i]);
        if (!(px >= ax0 && px < ax1 && py >= ay0 && py < ay1))
            continue;
        const double dx = px - q.cursor.x(), dy = py - q.cursor.y();
        const double d2 = dx * dx + dy * dy;
        if (d2 <= r2 && d2 < best) {
            best = d2;
            found = i;
        }
    }
    return found;
}

void BM_BruteForceScan(benchmark::State &state)
{
    const Series &s = sortedSeries();
    long k = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(scanEveryPoint(s, queryAt(s, k++, 10)));
}

// The whole answer to a mouse move over a graph widget holding the sorted
// 10 M points: the event, the search, the readout's text; with range(0) = 1
// also the repaint that shows it (the plot's reduced drawing is reused).
void BM_MouseMoveOnGraph(benchmark::State &state)
{
    const Series &s = sortedSeries();
    const bool paint = state.range(0) != 0;
    platform::GraphWidget w;
    w.resize(900, 560);
    platform::PlotLook look;
    w.addPlot(s.x, s.y, look);
    QImage screen(w.size(), QImage::Format_RGB32);
    w.render(&screen);
    const QRect area = w.currentGeometry().area;
    long k = 0, shown = 0;
    for (auto _ : state) {
        const QPointF c = cursorAt(k++);
        const QPointF at(area.left() + (c.x() - kArea.left()) * area.width() / kArea.width(),
                         area.top() + (c.y() - kArea.top()) * area.height() / kArea.height());
        QMouseEvent move(QEvent::MouseMove, at, w.mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&w, &move);
        shown += w.readout().shown;
        if (paint)
            w.render(&screen);
    }
    state.counters["readout_shown"] = benchmark::Counter(double(shown) / double(std::max(k, 1L)));
}

} // namespace

BENCHMARK(BM_MouseMoveOnGraph)->ArgName("repaint")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SortedQuery)->ArgName("radius")->Arg(10)->Arg(40)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_UnsortedFirstQuery)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_UnsortedQuery)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_BruteForceScan)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
