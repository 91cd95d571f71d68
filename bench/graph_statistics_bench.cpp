// The statistics of a view: count, least and greatest y with where they
// lie, mean, standard deviation and RMS of a range of a plot's points,
// read from the plot's level of detail (summary), against one plain double
// pass over the same points (plain, the baseline), at 1 M, 10 M and 100 M
// points; over the whole plot, 1 % of it, and 37 % from its middle.
// Building the summary itself is measured beside a plain pass over all
// points (build).
#include "graph/GraphLevelOfDetail.h"
#include "graph/GraphMoments.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

using platform::graph::LevelOfDetail;
using platform::graph::Moments;

namespace {

// A slow sine with noise, on an offset far larger than the noise.
const std::vector<double> &values(std::size_t n)
{
    static std::vector<std::pair<std::size_t, std::vector<double>>> made;
    for (const auto &m : made)
        if (m.first == n)
            return m.second;
    made.clear(); // one size at a time: 100 M points take 800 MB
    std::mt19937 rng(42);
    std::normal_distribution<double> noise(0.0, 0.2);
    std::vector<double> y(n);
    for (std::size_t i = 0; i < n; ++i)
        y[i] = 1000 + std::sin(static_cast<double>(i) * 6.283185307179586 / 1e6) + noise(rng);
    made.emplace_back(n, std::move(y));
    return made.back().second;
}

const LevelOfDetail &summaryOf(std::size_t n)
{
    static std::size_t made = 0;
    static LevelOfDetail lod;
    if (made != n) {
        lod.update(values(n).data(), n, 0);
        made = n;
    }
    return lod;
}

struct Figures {
    std::size_t count, min, max;
    double mean, sd, rms;
};

// One plain pass: sums of y and y^2, the extremes and where they lie.
Figures plainPass(const double *y, std::size_t begin, std::size_t end)
{
    double sum = 0, squares = 0;
    std::size_t lo = begin, hi = begin, count = 0;
    for (std::size_t i = begin; i < end; ++i) {
        const double v = y[i];
        if (!std::isfinite(v))
            continue;
        ++count;
        sum += v;
        squares += v * v;
        lo = v < y[lo] ? i : lo;
        hi = v > y[hi] ? i : hi;
    }
    const double mean = sum / count;
    return {count, lo, hi, mean, std::sqrt(std::max(0.0, squares / count - mean * mean)), std::sqrt(squares / count)};
}

Figures fromSummary(const LevelOfDetail &lod, const double *y, std::size_t begin, std::size_t end)
{
    const auto s = platform::graph::summaryOf(lod.moments(y, begin, end), lod.exponent());
    const LevelOfDetail::Peaks p = lod.peaks(y, begin, end);
    return {s.count, p.min, p.max, s.mean, s.stdDev, s.rms};
}

enum Range { Whole, OnePercent, FromMiddle };

// range(0): points; range(1): Range; range(2): 1 summary, 0 plain pass.
void BM_Statistics(benchmark::State &state)
{
    const std::size_t n = static_cast<std::size_t>(state.range(0));
    const double *y = values(n).data();
    const LevelOfDetail &lod = summaryOf(n);
    std::size_t begin = 0, end = n;
    if (state.range(1) == OnePercent)
        begin = n / 3 + 17, end = begin + n / 100;
    else if (state.range(1) == FromMiddle)
        begin = n / 2 - 5, end = begin + n / 100 * 37;
    for (auto _ : state) {
        const Figures f = state.range(2) ? fromSummary(lod, y, begin, end) : plainPass(y, begin, end);
        benchmark::DoNotOptimize(f);
    }
}

// range(0): points; range(1): 1 building the summary, 0 a plain pass.
void BM_Build(benchmark::State &state)
{
    const std::size_t n = static_cast<std::size_t>(state.range(0));
    const double *y = values(n).data();
    for (auto _ : state) {
        if (state.range(1)) {
            LevelOfDetail lod;
            lod.update(y, n, 0);
            benchmark::DoNotOptimize(lod.bytes());
        } else {
            benchmark::DoNotOptimize(plainPass(y, 0, n));
        }
    }
}

} // namespace

BENCHMARK(BM_Statistics)
    ->ArgNames({"points", "range", "summary"})
    ->ArgsProduct({{1'000'000, 10'000'000, 100'000'000}, {Whole, OnePercent, FromMiddle}, {1, 0}})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
BENCHMARK(BM_Build)
    ->ArgNames({"points", "summary"})
    ->ArgsProduct({{10'000'000}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK_MAIN();
