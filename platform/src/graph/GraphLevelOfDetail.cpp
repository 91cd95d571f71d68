/*
 * Condenses a plot's y values into a pyramid of block summaries and answers range queries from it,
 * going back to the points where a summary cannot decide. update() builds the levels from finest
 * to coarsest; the const queries hand their range to pieces(), which calls one callback for loose
 * points and another for whole blocks. Extremes and moments sit in two parallel sets of levels, so
 * both must be resized and filled together. No pointer to the y values is kept: each query has to
 * be given the same array that the last update() summarised.
 */
#include "GraphLevelOfDetail.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace platform::graph {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The extremes of ys[begin, end), in four independent lanes so the compares
// do not wait on each other. With a NaN among them only `missing` counts.
Extent scan(const double *ys, std::size_t begin, std::size_t end)
{
    // All lanes start from the first value, so the range must hold at least one point; callers
    // check for that.
    double lo0 = ys[begin], lo1 = lo0, lo2 = lo0, lo3 = lo0;
    double hi0 = lo0, hi1 = lo0, hi2 = lo0, hi3 = lo0;
    bool missing = false;
    std::size_t i = begin;
    for (; i + 4 <= end; i += 4) {
        const double v0 = ys[i], v1 = ys[i + 1], v2 = ys[i + 2], v3 = ys[i + 3];
        lo0 = v0 < lo0 ? v0 : lo0;
        lo1 = v1 < lo1 ? v1 : lo1;
        lo2 = v2 < lo2 ? v2 : lo2;
        lo3 = v3 < lo3 ? v3 : lo3;
        hi0 = v0 > hi0 ? v0 : hi0;
        hi1 = v1 > hi1 ? v1 : hi1;
        hi2 = v2 > hi2 ? v2 : hi2;
        hi3 = v3 > hi3 ? v3 : hi3;
        // Only a NaN differs from itself. The bitwise | evaluates all four tests without
        // branching, which keeps the loop free of jumps that depend on the data.
        missing |= !(v0 == v0) | !(v1 == v1) | !(v2 == v2) | !(v3 == v3);
    }
    for (; i < end; ++i) {
        const double v = ys[i];
        lo0 = v < lo0 ? v : lo0;
        hi0 = v > hi0 ? v : hi0;
        missing |= !(v == v);
    }
    return {std::min({lo0, lo1, lo2, lo3}), std::max({hi0, hi1, hi2, hi3}), missing};
}

// The largest finite |y| of ys[begin, end); 0 when none.
double largestFinite(const double *ys, std::size_t begin, std::size_t end)
{
    double big = 0;
    for (std::size_t i = begin; i < end; ++i) {
        const double a = std::fabs(ys[i]);
        // A NaN fails the first comparison and an infinity the second, so neither replaces the
        // value found so far.
        big = a > big && a <= std::numeric_limits<double>::max() ? a : big;
    }
    return big;
}

} // namespace

void LevelOfDetail::clear()
{
    // The exponent may stay behind: with n_ at 0 the next update() starts from index 0 and sets it
    // again.
    levels_.clear();
    moments_.clear();
    n_ = 0;
}

std::size_t LevelOfDetail::bytes() const
{
    // Counts the capacity held, not just the blocks in use, and leaves out the vectors' own
    // headers.
    std::size_t b = 0;
    for (const auto &level : levels_)
        b += level.capacity() * sizeof(Block);
    for (const auto &level : moments_)
        b += level.capacity() * sizeof(Moments);
    return b;
}

void LevelOfDetail::update(const double *ys, std::size_t n, std::size_t from)
{
    if (n == 0) {
        clear();
        return;
    }
    // What lies before `from` is kept only as far as it was summarised.
    from = std::min({from, n, n_});
    // The scale of the moments: set afresh when everything is summarised
    // again, and everything is when new points outgrow it.
    if (from == 0) {
        // This scan reads all the points once more, before the blocks are built, because every
        // block's moments need the scale up front.
        exponent_ = scaleExponent(largestFinite(ys, 0, n));
    } else {
        const double big = largestFinite(ys, from, n);
        // With an exponent of 3 the limit is 8: a new value of 9 starts everything over, while 8
        // itself still fits. The scale does not shrink when large points are taken back; it waits
        // for the next full rebuild.
        if (big > std::ldexp(1.0, exponent_)) {
            exponent_ = scaleExponent(std::max(big, largestFinite(ys, 0, from)));
            from = 0;
        }
    }
    // All blocks share this one factor. Moments scaled differently could not be added together,
    // which is why a new exponent forces a rebuild from index 0.
    const double factor = std::ldexp(1.0, -exponent_);
    n_ = n;
    if (levels_.empty()) {
        levels_.emplace_back();
        moments_.emplace_back();
    }
    // The finest level, from the block holding the first changed point.
    std::size_t changed = from / kBlock;
    auto &fine = levels_[0];
    auto &fineMoments = moments_[0];
    // Rounded up, so a partly filled last block counts too: 130 points give 3 blocks, the last
    // with 2 points. Blocks before `changed` are not written again and must keep their contents
    // through the resize.
    Block *fineOut = fine.resizeForWriting((n + kBlock - 1) / kBlock);
    Moments *fineMomentsOut = fineMoments.resizeForWriting(fine.size());
    for (std::size_t j = changed; j < fine.size(); ++j) {
        const std::size_t begin = j * kBlock, end = std::min(n, begin + kBlock);
        const Extent e = scan(ys, begin, end);
        fineMomentsOut[j] = Moments::of(ys, begin, end, factor);
        // NaN in both fields marks the block as having no usable extremes; the queries test `lo`
        // alone for it.
        fineOut[j] = e.missing ? Block{kNaN, kNaN} : Block{e.lo, e.hi};
    }
    // Each coarser level from the blocks of the one below, up to one block.
    std::size_t level = 0;
    // 1000 points make 16 blocks, then 2, then 1, so three levels. Up to 64 points need only the
    // finest.
    while (levels_[level].size() > 1) {
        if (level + 1 == levels_.size()) {
            levels_.emplace_back();
            moments_.emplace_back();
        }
        // These references are taken after the vectors have grown, since emplace_back may move the
        // elements and leave earlier references dangling.
        const auto &below = levels_[level];
        const auto &belowMoments = moments_[level];
        auto &above = levels_[level + 1];
        auto &aboveMoments = moments_[level + 1];
        Block *aboveOut = above.resizeForWriting((below.size() + kFan - 1) / kFan);
        Moments *aboveMomentsOut = aboveMoments.resizeForWriting(above.size());
        // The index of the first changed block shrinks with each level: a change at point 700
        // touches blocks from 10 on, then from 1, then from 0.
        changed /= kFan;
        for (std::size_t j = changed; j < above.size(); ++j) {
            const std::size_t begin = j * kFan, end = std::min(below.size(), begin + kFan);
            Block b = below[begin];
            Moments m = belowMoments[begin];
            for (std::size_t c = begin + 1; c < end; ++c) {
                const Block &o = below[c];
                // Added before the NaN test, because that test skips the rest of the step and the
                // moments of the finite values must still be counted.
                m.add(belowMoments[c]);
                // Tested by hand because std::min and std::max do not reliably pass a NaN on. Once
                // set, it stays for the rest of the block and so reaches every level above.
                if (std::isnan(b.lo) || std::isnan(o.lo)) {
                    b.lo = b.hi = kNaN;
                    continue;
                }
                b.lo = std::min(b.lo, o.lo);
                b.hi = std::max(b.hi, o.hi);
            }
            aboveOut[j] = b;
            aboveMomentsOut[j] = m;
        }
        ++level;
    }
    // Drops coarser levels left from a longer set of points. pieces() takes the last level as the
    // top, so a stale one would be read as current.
    levels_.resize(level + 1);
    moments_.resize(level + 1);
}

// Splits [begin, end) into points read as they are, at either end, and the
// fewest full blocks between.
template <typename Points, typename Blocks>
void LevelOfDetail::pieces(std::size_t begin, std::size_t end, Points points, Blocks blocks) const
{
    // The start rounds up and the end down, so only blocks wholly inside the range count. For
    // points 100 to 2000 (end excluded) that is blocks 2 to 30, with 100 to 127 and 1984 to 1999
    // read as points.
    const std::size_t b0 = (begin + kBlock - 1) / kBlock, b1 = end / kBlock;
    // Without a full block inside, or with a range reaching past what was summarised, the whole
    // range is read point by point.
    if (levels_.empty() || end > n_ || b0 >= b1) {
        points(begin, end);
        return;
    }
    points(begin, b0 * kBlock);
    std::size_t lo = b0, hi = b1;
    // In the same example the finest level gives blocks 2 to 7 and 24 to 30, and the next level
    // blocks 1 and 2 for what lies between. Pieces therefore do not arrive in index order: both
    // edges come before the middle, and a callback must not depend on the order.
    for (std::size_t level = 0;; ++level) {
        const std::size_t plo = (lo + kFan - 1) / kFan, phi = hi / kFan;
        if (level + 1 == levels_.size() || plo >= phi) {
            for (std::size_t j = lo; j < hi; ++j)
                blocks(level, j);
            break;
        }
        for (std::size_t j = lo; j < plo * kFan; ++j)
            blocks(level, j);
        for (std::size_t j = phi * kFan; j < hi; ++j)
            blocks(level, j);
        lo = plo;
        hi = phi;
    }
    points(b1 * kBlock, end);
}

Extent LevelOfDetail::extent(const double *ys, std::size_t begin, std::size_t end) const
{
    // Starting from the inverted infinities lets the first value taken replace both, and leaves lo
    // > hi when nothing is taken.
    Extent all{kInf, -kInf, false};
    auto take = [&](double lo, double hi) {
        all.lo = std::min(all.lo, lo);
        all.hi = std::max(all.hi, hi);
    };
    pieces(
        begin, end,
        [&](std::size_t a, std::size_t b) {
            // pieces() passes an empty range when an end falls on a block boundary, and scan()
            // would read its first element regardless.
            if (a >= b)
                return;
            const Extent e = scan(ys, a, b);
            if (e.missing)
                all.missing = true;
            else
                take(e.lo, e.hi);
        },
        [&](std::size_t level, std::size_t j) {
            const Block &b = levels_[level][j];
            if (std::isnan(b.lo))
                all.missing = true;
            else
                take(b.lo, b.hi);
        });
    return all;
}

bool LevelOfDetail::blockWithin(const double *ys, std::size_t level, std::size_t index, double lo, double hi) const
{
    const Block &b = levels_[level][index];
    if (!std::isnan(b.lo)) {
        if (b.hi < lo || b.lo > hi)
            return false;
        // An extreme of the block lies in [lo, hi]: a point does.
        if (b.lo >= lo || b.hi <= hi)
            return true;
    }
    // Two kinds of block get here: one whose extremes lie on either side of the range, such as 0
    // and 10 around 4 to 6, and one with a NaN. Neither can be decided from its summary, so it is
    // opened.
    if (level == 0) {
        const std::size_t begin = index * kBlock, end = std::min(n_, begin + kBlock);
        for (std::size_t i = begin; i < end; ++i)
            if (ys[i] >= lo && ys[i] <= hi)
                return true;
        return false;
    }
    const std::size_t begin = index * kFan, end = std::min(levels_[level - 1].size(), begin + kFan);
    for (std::size_t c = begin; c < end; ++c)
        if (blockWithin(ys, level - 1, c, lo, hi))
            return true;
    return false;
}

bool LevelOfDetail::anyWithin(const double *ys, std::size_t begin, std::size_t end, double lo, double hi) const
{
    // pieces() cannot be stopped early, so once this is set the remaining callbacks do no more
    // work.
    bool found = false;
    pieces(
        begin, end,
        [&](std::size_t a, std::size_t b) {
            for (std::size_t i = a; i < b && !found; ++i)
                found = ys[i] >= lo && ys[i] <= hi;
        },
        [&](std::size_t level, std::size_t j) { found = found || blockWithin(ys, level, j, lo, hi); });
    return found;
}

void LevelOfDetail::markBlock(const double *ys, std::size_t level, std::size_t index, const RowMarker &mark) const
{
    const Block &b = levels_[level][index];
    if (!std::isnan(b.lo)) {
        const int r0 = mark.row(b.lo), r1 = mark.row(b.hi);
        // The mapping may run either way, and pixel rows usually fall as y rises, so the two rows
        // are put in order first.
        const int from = std::min(r0, r1), to = std::max(r0, r1);
        mark.marks[from] = 1;
        mark.marks[to] = 1;
        // Every point lies on a row from `from` to `to`: when all of them
        // are marked, the block has nothing to add.
        if (to - from < 2 || !std::memchr(mark.marks + from + 1, 0, static_cast<std::size_t>(to - from - 1)))
            return;
    }
    if (level == 0) {
        const std::size_t begin = index * kBlock, end = std::min(n_, begin + kBlock);
        for (std::size_t i = begin; i < end; ++i)
            mark(ys[i]);
        return;
    }
    // Marks left by one child count for the next, so later children often find their rows filled
    // and stay closed.
    const std::size_t begin = index * kFan, end = std::min(levels_[level - 1].size(), begin + kFan);
    for (std::size_t c = begin; c < end; ++c)
        markBlock(ys, level - 1, c, mark);
}

void LevelOfDetail::markRows(const double *ys, std::size_t begin, std::size_t end, const RowMarker &mark) const
{
    pieces(
        begin, end,
        [&](std::size_t a, std::size_t b) {
            for (std::size_t i = a; i < b; ++i)
                mark(ys[i]);
        },
        [&](std::size_t level, std::size_t j) { markBlock(ys, level, j, mark); });
}

std::size_t LevelOfDetail::blockBegin(std::size_t level, std::size_t index) const
{
    // A block spans 64 points at level 0, 512 at level 1 and 4096 at level 2, so block 3 of level
    // 2 begins at 12288.
    std::size_t span = kBlock;
    for (std::size_t l = 0; l < level; ++l)
        span *= kFan;
    return index * span;
}

std::size_t LevelOfDetail::blockEnd(std::size_t level, std::size_t index) const
{
    // The last block of a level may be partly filled, so its end is cut at the number of points.
    return std::min(n_, blockBegin(level, index + 1));
}

Moments LevelOfDetail::moments(const double *ys, std::size_t begin, std::size_t end) const
{
    // Must be the factor update() used, since the loose points summed here are added to stored
    // moments.
    const double factor = std::ldexp(1.0, -exponent_);
    Moments all;
    pieces(
        begin, end, [&](std::size_t a, std::size_t b) { all.add(Moments::of(ys, a, b, factor)); },
        [&](std::size_t level, std::size_t j) { all.add(moments_[level][j]); });
    return all;
}

// The first index of the block whose y is `value`, the least (or greatest)
// finite y of the block; the block's end when not found.
std::size_t LevelOfDetail::locate(const double *ys, std::size_t level, std::size_t index, double value, bool least) const
{
    if (level == 0) {
        const std::size_t begin = blockBegin(0, index), end = blockEnd(0, index);
        // Exact comparison is right here, because the value was copied from one of these points
        // and never computed.
        for (std::size_t i = begin; i < end; ++i)
            if (ys[i] == value)
                return i;
        return end;
    }
    const std::size_t begin = index * kFan, end = std::min(levels_[level - 1].size(), begin + kFan);
    for (std::size_t c = begin; c < end; ++c) {
        const Block &b = levels_[level - 1][c];
        // The count of finite values equals the number of points only when the block has neither
        // NaN nor infinity.
        const bool clean = moments_[level - 1][c].n == static_cast<double>(blockEnd(level - 1, c) - blockBegin(level - 1, c));
        // A block whose y are all finite holds the value only as its extreme.
        if (clean && (least ? b.lo : b.hi) != value)
            continue;
        const std::size_t at = locate(ys, level - 1, c, value, least);
        // A child's own end means not found there. Children are tried in ascending order, so the
        // first hit is the lowest index.
        if (at < blockEnd(level - 1, c))
            return at;
    }
    return blockEnd(level, index);
}

namespace {

// Takes ys[i] into the peaks found so far; of equal values the first.
void takePeak(LevelOfDetail::Peaks &p, const double *ys, std::size_t i)
{
    const double v = ys[i];
    if (!std::isfinite(v))
        return;
    if (!p.found) {
        p = {true, i, i};
        return;
    }
    // Equal values are settled by index and not by arrival, because pieces() delivers the right
    // edge before the middle.
    if (v < ys[p.min] || (v == ys[p.min] && i < p.min))
        p.min = i;
    if (v > ys[p.max] || (v == ys[p.max] && i < p.max))
        p.max = i;
}

} // namespace

void LevelOfDetail::blockPeaks(const double *ys, std::size_t level, std::size_t index, Peaks &p) const
{
    const Block &b = levels_[level][index];
    const double n = moments_[level][index].n;
    const std::size_t begin = blockBegin(level, index), end = blockEnd(level, index);
    if (n == 0)
        return;
    if (n == static_cast<double>(end - begin)) {
        // Every y finite: the extremes are the block's, found where they lie
        // only when they compete.
        const bool lower = !p.found || b.lo < ys[p.min] || (b.lo == ys[p.min] && begin < p.min);
        const bool higher = !p.found || b.hi > ys[p.max] || (b.hi == ys[p.max] && begin < p.max);
        if (lower || higher) {
            const std::size_t lo = lower ? locate(ys, level, index, b.lo, true) : p.min;
            const std::size_t hi = higher ? locate(ys, level, index, b.hi, false) : p.max;
            p = {true, lo, hi};
        }
        return;
    }
    if (level == 0) {
        for (std::size_t i = begin; i < end; ++i)
            takePeak(p, ys, i);
        return;
    }
    // Finite and other values are mixed here, so the stored extremes may be NaN or infinite. The
    // children are asked in turn, and those that are all finite still answer from their summary.
    const std::size_t first = index * kFan, last = std::min(levels_[level - 1].size(), first + kFan);
    for (std::size_t c = first; c < last; ++c)
        blockPeaks(ys, level - 1, c, p);
}

LevelOfDetail::Peaks LevelOfDetail::peaks(const double *ys, std::size_t begin, std::size_t end) const
{
    Peaks p;
    pieces(
        begin, end,
        [&](std::size_t a, std::size_t b) {
            for (std::size_t i = a; i < b; ++i)
                takePeak(p, ys, i);
        },
        [&](std::size_t level, std::size_t j) { blockPeaks(ys, level, j, p); });
    return p;
}

} // namespace platform::graph
