// The search behind the graph's value readout, against brute-force models:
// the exact nearest point for sorted x, the nearest grid representative for
// unsorted x and for plots crowded into a few pixel columns.
#include "graph/NearestPoint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

using platform::AxisMap;
using platform::NearestPoint;
using platform::NearestQuery;

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();
const std::size_t kNone = std::numeric_limits<std::size_t>::max();

struct Frame {
    QRect area;
    AxisMap mx, my;
};

// The mapping the graph uses: data range [xlo, xhi] across the area's
// columns, [ylo, yhi] up its rows. A reversed x range gives a negative scale.
Frame frameFor(QRect area, double xlo, double xhi, double ylo, double yhi)
{
    return {area,
            {double(area.left()), xlo, (area.width() - 1) / (xhi - xlo)},
            {double(area.bottom()), ylo, -(area.height() - 1) / (yhi - ylo)}};
}

struct Plot {
    std::vector<double> x, y;
};

struct Mapped {
    bool inside;
    double px, py;
};

Mapped mapPoint(const Plot &p, std::size_t i, const Frame &f)
{
    const double px = f.mx(p.x[i]), py = f.my(p.y[i]);
    const bool inside = px >= f.area.left() - 0.5 && px < f.area.right() + 0.5 && py >= f.area.top() - 0.5 &&
                        py < f.area.bottom() + 0.5;
    return {inside, px, py};
}

double dist2(const Mapped &m, QPointF c)
{
    const double dx = m.px - c.x(), dy = m.py - c.y();
    return dx * dx + dy * dy;
}

// Nearest among the candidates that map inside the area within the radius;
// the lower index of equally near ones.
template <class Candidates>
std::size_t nearestOf(const Plot &p, const Frame &f, QPointF c, double radius, const Candidates &candidates)
{
    std::size_t best = kNone;
    double bestD2 = kInf;
    for (std::size_t i : candidates) {
        const Mapped m = mapPoint(p, i, f);
        const double d2 = dist2(m, c);
        if (m.inside && d2 <= radius * radius && (d2 < bestD2 || (d2 == bestD2 && i < best))) {
            best = i;
            bestD2 = d2;
        }
    }
    return best;
}

std::vector<std::size_t> allIndices(const Plot &p)
{
    std::vector<std::size_t> all(p.x.size());
    for (std::size_t i = 0; i < all.size(); ++i)
        all[i] = i;
    return all;
}

// Per pixel of the area, the point mapping closest to its centre (the
// earliest of equally close ones, closeness kept as a float).
std::vector<std::size_t> representatives(const Plot &p, const Frame &f)
{
    const int w = f.area.width(), h = f.area.height();
    std::vector<std::size_t> rep(std::size_t(w) * h, kNone);
    std::vector<float> best(rep.size());
    for (std::size_t i = 0; i < p.x.size(); ++i) {
        const Mapped m = mapPoint(p, i, f);
        if (!m.inside)
            continue;
        const int col = std::clamp(int(std::floor(m.px - (f.area.left() - 0.5))), 0, w - 1);
        const int row = std::clamp(int(std::floor(m.py - (f.area.top() - 0.5))), 0, h - 1);
        const double dx = m.px - (f.area.left() + col), dy = m.py - (f.area.top() + row);
        const float d = float(dx * dx + dy * dy);
        const std::size_t c = std::size_t(row) * w + col;
        if (rep[c] == kNone || d < best[c]) {
            rep[c] = i;
            best[c] = d;
        }
    }
    rep.erase(std::remove(rep.begin(), rep.end(), kNone), rep.end());
    return rep;
}

std::size_t found(const std::optional<std::size_t> &r)
{
    return r ? *r : kNone;
}

// How many points have an x mapping into the area's columns within the
// radius of the cursor: for sorted x, more than kMaxScan turn the search to
// the grid.
std::size_t stripCount(const Plot &p, const Frame &f, QPointF c, double radius)
{
    const double from = std::max(c.x() - radius, f.area.left() - 0.5);
    const double to = std::min(c.x() + radius, f.area.right() + 0.5);
    std::size_t n = 0;
    for (double x : p.x)
        n += f.mx(x) >= from && f.mx(x) <= to;
    return n;
}

// ---- Fixed cases at the edges ----------------------------------------------
// One-to-one mapping onto a 10 x 10 area at the origin: a point's data is its
// pixel position (y grows downwards here).

struct EdgeCase {
    const char *name;
    Plot plot;
    QPointF cursor;
    double radius;
    std::size_t expected;
    QRect area = QRect(0, 0, 10, 10);
};

const double kJustBelowRightEdge = std::nextafter(9.5, 0.0);
const double kJustLeftOfLeftEdge = std::nextafter(-0.5, -1.0);
// On an area from column -999 to 0, 0.5 - 2^-54 is inside, yet its offset
// from the area's left edge rounds up to the area's full width.
const double kRoundsPastFarEdge = std::nextafter(0.5, 0.0);

const EdgeCase kEdgeCases[] = {
    {"point exactly at the radius counts", {{3}, {4}}, {0, 0}, 5, 0},
    {"point just beyond the radius", {{3}, {4}}, {0, 0}, 4.999, kNone},
    {"zero radius", {{5}, {5}}, {5, 5}, 0, kNone},
    {"negative radius", {{5}, {5}}, {5, 5}, -1, kNone},
    {"NaN radius", {{5}, {5}}, {5, 5}, kNaN, kNone},
    {"infinite radius reaches the whole area", {{0, 9}, {0, 9}}, {100, 100}, kInf, 1},
    {"empty area", {{5}, {5}}, {5, 5}, 3, kNone, QRect(0, 0, 0, 10)},
    {"empty plot", {{}, {}}, {5, 5}, 3, kNone},
    {"NaN cursor", {{5}, {5}}, {kNaN, 5}, 3, kNone},
    {"left edge half a pixel out is inside", {{-0.5}, {5}}, {0, 5}, 3, 0},
    {"just left of the left edge is outside", {{kJustLeftOfLeftEdge}, {5}}, {0, 5}, 3, kNone},
    {"right edge half a pixel out is outside", {{9.5}, {5}}, {9, 5}, 3, kNone},
    {"just short of the right edge is inside", {{kJustBelowRightEdge}, {5}}, {9, 5}, 3, 0},
    {"a later, nearer point wins", {{2, 4, 6}, {5, 5, 5}}, {5.2, 5}, 3, 2},
    {"equal distances: lower index", {{3, 7}, {5, 5}}, {5, 5}, 3, 0},
    {"same position: lower index", {{5, 5, 5}, {6, 6, 6}}, {5, 5}, 3, 0},
    {"NaN and infinite y skipped", {{5, 5, 5, 6}, {kNaN, kInf, -kInf, 5}}, {5, 5}, 3, 3},
    {"huge y skipped", {{5, 5}, {1e300, 5.5}}, {5, 5}, 3, 1},
    {"point outside the area beside the cursor skipped", {{5, 5}, {-2, 3}}, {5, -1}, 5, 1},
    {"area of ten billion pixels", {{3, 70000}, {4, 90000}}, {70001, 90001}, 5, 1, QRect(0, 0, 100000, 100000)},
    {"just short of the far edge of a wide area", {{kRoundsPastFarEdge}, {0}}, {0, 0}, 2, 0,
     QRect(-999, 0, 1000, 1)},
};

// Every row holds at most one point per pixel, so the grid has every point
// as a representative and must give the same exact answer as the scan.
TEST(NearestPointEdges, SortedAndGridAgree)
{
    for (const EdgeCase &c : kEdgeCases) {
        for (bool sorted : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (sorted ? " (sorted x)" : " (unsorted x)"));
            NearestPoint np(c.plot.x.data(), c.plot.y.data(), c.plot.x.size(), sorted);
            const NearestQuery q{c.area, {}, {}, c.cursor, c.radius};
            EXPECT_EQ(found(np.nearest(q)), c.expected);
        }
    }
}

// ---- Random plots against the models ---------------------------------------

enum class Layout {
    Sorted,     // x ascending over and beyond the axis range
    Steps,      // x ascending in a few dozen steps, many points per column
    Integers,   // whole numbers on a one-to-one mapping: many exact ties
    Unsorted,   // x in any order
    OneColumn,  // every x the same: one crowded strip
};

struct RandomCase {
    const char *name;
    Layout layout;
    bool sorted;           // what the search is told
    std::size_t n;
    double nanShare = 0;   // share of y (and of x when unsorted) that is NaN or infinite
    bool hugeEnds = false; // the first and last points lie 1e300 out
};

void PrintTo(const RandomCase &c, std::ostream *os)
{
    *os << c.name;
}

std::string caseName(const testing::TestParamInfo<RandomCase> &info)
{
    std::string s = info.param.name;
    for (char &ch : s)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return s;
}

class NearestPointRandom : public testing::TestWithParam<RandomCase> {};

Plot makePlot(const RandomCase &c, std::mt19937_64 &rng)
{
    std::uniform_real_distribution<double> wide(-0.2, 1.2);
    std::uniform_int_distribution<int> whole(0, 40);
    std::uniform_real_distribution<double> unit(0, 1);
    Plot p;
    p.x.resize(c.n);
    p.y.resize(c.n);
    for (std::size_t i = 0; i < c.n; ++i) {
        switch (c.layout) {
        case Layout::Integers:
            p.x[i] = whole(rng);
            p.y[i] = whole(rng);
            break;
        case Layout::Steps:
            p.x[i] = std::round(wide(rng) * 30) / 30;
            p.y[i] = wide(rng);
            break;
        case Layout::OneColumn:
            p.x[i] = 0.4;
            p.y[i] = wide(rng);
            break;
        default:
            p.x[i] = wide(rng);
            p.y[i] = wide(rng);
        }
    }
    if (c.sorted)
        std::sort(p.x.begin(), p.x.end());
    const double bad[] = {kNaN, kInf, -kInf};
    for (std::size_t i = 0; i < c.n; ++i) {
        if (unit(rng) < c.nanShare)
            p.y[i] = bad[i % 3];
        if (!c.sorted && unit(rng) < c.nanShare)
            p.x[i] = bad[(i + 1) % 3];
    }
    if (c.hugeEnds && c.n >= 2) {
        p.x.front() = -1e300;
        p.x.back() = 1e300;
        p.y.front() = 1e300;
        p.y.back() = -1e300;
    }
    return p;
}

// Queries alternate at random between two frames, so a grid kept from the
// other frame would show.
TEST_P(NearestPointRandom, MatchesModel)
{
    const RandomCase &c = GetParam();
    std::mt19937_64 rng(c.n * 31 + std::size_t(c.layout));
    const Plot p = makePlot(c, rng);
    const bool integers = c.layout == Layout::Integers;
    const Frame frames[2] = {
        integers ? Frame{QRect(0, 0, 41, 41), {}, {}} : frameFor(QRect(30, 10, 120, 80), 0, 1, 0, 1),
        integers ? Frame{QRect(5, 3, 30, 33), {40, 0, -1}, {}} // x mirrored, part of the points outside
                 : frameFor(QRect(7, 4, 97, 61), 1.1, -0.1, -0.1, 0.9),
    };
    const std::vector<std::size_t> reps[2] = {representatives(p, frames[0]), representatives(p, frames[1])};
    const std::vector<std::size_t> all = allIndices(p);

    NearestPoint np(p.x.data(), p.y.data(), p.x.size(), c.sorted);
    const double radii[] = {0.5, 2, 7.5, 30, 500};
    int hits = 0;
    const int queries = c.n > 100000 ? 60 : 300;
    for (int qi = 0; qi < queries; ++qi) {
        const int k = int(rng() % 2);
        const Frame &f = frames[k];
        std::uniform_real_distribution<double> cx(f.area.left() - 20, f.area.right() + 20);
        std::uniform_real_distribution<double> cy(f.area.top() - 20, f.area.bottom() + 20);
        const QPointF cursor(integers ? std::round(cx(rng)) : cx(rng), integers ? std::round(cy(rng)) : cy(rng));
        const double radius = radii[rng() % std::size(radii)];
        SCOPED_TRACE("query " + std::to_string(qi) + " frame " + std::to_string(k) + " cursor " +
                     std::to_string(cursor.x()) + "," + std::to_string(cursor.y()) + " radius " +
                     std::to_string(radius));

        const bool grid = !c.sorted || stripCount(p, f, cursor, radius) > NearestPoint::kMaxScan;
        const std::size_t got = found(np.nearest({f.area, f.mx, f.my, cursor, radius}));
        ASSERT_EQ(got, nearestOf(p, f, cursor, radius, grid ? reps[k] : all));
        hits += got != kNone;
        if (!grid)
            continue;
        // A representative is no further from its pixel's centre than the
        // point it stands for, so it is at most a pixel's diagonal further
        // from the cursor, and only a point that near the rim can go unseen.
        const std::size_t truth = nearestOf(p, f, cursor, radius, all);
        const double slack = std::sqrt(2.0) + 1e-9;
        if (truth == kNone) {
            EXPECT_EQ(got, kNone);
        } else {
            const double trueDist = std::sqrt(dist2(mapPoint(p, truth, f), cursor));
            if (got == kNone) {
                EXPECT_GT(trueDist, radius - slack);
            } else {
                EXPECT_LE(std::sqrt(dist2(mapPoint(p, got, f), cursor)), trueDist + slack);
            }
        }
    }
    if (c.n > 0) {
        EXPECT_GT(hits, queries / 10) << "too few queries found a point to show anything";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Plots, NearestPointRandom,
    testing::Values(RandomCase{"sorted", Layout::Sorted, true, 3000},
                    RandomCase{"sorted with NaN and huge values", Layout::Sorted, true, 3000, 0.2, true},
                    RandomCase{"sorted in steps", Layout::Steps, true, 20000},
                    RandomCase{"sorted whole numbers with ties", Layout::Integers, true, 2000},
                    RandomCase{"unsorted", Layout::Unsorted, false, 20000},
                    RandomCase{"unsorted with NaN and huge values", Layout::Unsorted, false, 20000, 0.2, true},
                    RandomCase{"unsorted whole numbers with ties", Layout::Integers, false, 2000},
                    RandomCase{"sorted with strips both read and too crowded", Layout::Sorted, true,
                               NearestPoint::kMaxScan * 5 / 2},
                    RandomCase{"sorted in one column", Layout::OneColumn, true, NearestPoint::kMaxScan + 1000,
                               0.1},
                    RandomCase{"empty", Layout::Sorted, true, 0}),
    caseName);

// ---- Ten million points ----------------------------------------------------

TEST(NearestPointLarge, TenMillionSortedMatchesBruteForce)
{
    constexpr std::size_t n = 10'000'000;
    Plot p;
    p.x.resize(n);
    p.y.resize(n);
    std::mt19937_64 rng(7);
    std::normal_distribution<double> noise(0, 0.2);
    for (std::size_t i = 0; i < n; ++i) {
        p.x[i] = double(i);
        p.y[i] = std::sin(double(i) * 6.283185307179586 / 1e6) + noise(rng);
    }
    const Frame f = frameFor(QRect(60, 10, 800, 500), 0, double(n - 1), -2, 2);
    NearestPoint np(p.x.data(), p.y.data(), n, true);
    const std::vector<std::size_t> all = allIndices(p);
    const QPointF cursors[] = {{60, 260}, {61.3, 200.7}, {400.5, 260}, {859, 509}, {700.2, 40.8}};
    for (QPointF c : cursors) {
        SCOPED_TRACE(std::to_string(c.x()) + "," + std::to_string(c.y()));
        const std::size_t got = found(np.nearest({f.area, f.mx, f.my, c, 10}));
        EXPECT_EQ(got, nearestOf(p, f, c, 10, all));
    }
}

} // namespace
