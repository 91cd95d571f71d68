// Index tables and companion-array sorting.
#include "ostrel/Ostrel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <numeric>
#include <random>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Keys = std::vector<int>;
using Table = std::vector<int>;

// The three indexing functions on the same key values.
Table indexDouble(int order, const Keys &keys, int *result)
{
    // Each int converts to double exactly, so this table can be compared entry for entry with the
    // ones made from integer keys.
    const std::vector<double> k(keys.begin(), keys.end());
    // The fill of -7 is no valid index, so an entry the call leaves unwritten shows up when the
    // table is compared.
    Table t(keys.size(), -7);
    *result = ZR_Indexing_double(order, static_cast<int>(k.size()), k.data(), t.data());
    return t;
}

Table indexLong(int order, const Keys &keys, int *result)
{
    const std::vector<int32_t> k(keys.begin(), keys.end());
    Table t(keys.size(), -7);
    *result = ZR_Indexing_long(order, static_cast<int>(k.size()), k.data(), t.data());
    return t;
}

Table indexInt(int order, const Keys &keys, int *result)
{
    Table t(keys.size(), -7);
    *result = ZR_Indexing_int(order, static_cast<int>(keys.size()), keys.data(), t.data());
    return t;
}

// Gives the three wrappers one signature, so a test can loop over the key types; the name goes
// into the failure trace.
struct Indexer {
    const char *name;
    // Returns the index table and stores the library call's own return value through the pointer.
    Table (*run)(int, const Keys &, int *);
};
const Indexer kIndexers[] = {{"double", indexDouble}, {"long", indexLong}, {"int", indexInt}};

// ---- Worked tables -------------------------------------------------------

struct TableCase {
    std::string name;
    Keys keys;
    int order;
    // Entry j is the position in keys of the j-th key in sorted order. For {5, 3, 9, 3} ascending,
    // {1, 3, 0, 2} reads the keys as 3, 3, 5, 9.
    Table expected;
};
// GoogleTest finds this overload by argument-dependent lookup and prints the name in place of the
// whole parameter.
void PrintTo(const TableCase &c, std::ostream *os) { *os << c.name; }

class IndexTable : public ::testing::TestWithParam<TableCase> {};

TEST_P(IndexTable, GivesTheTableOfTheKeys)
{
    const auto &c = GetParam();
    for (const auto &indexer : kIndexers) {
        SCOPED_TRACE(indexer.name);
        // Starts at a value the test does not accept, so the 1 has to come from the call. The
        // wrapper stores it during the table check, which therefore has to come before the check
        // of result.
        int result = -1;
        EXPECT_EQ(indexer.run(c.order, c.keys, &result), c.expected);
        EXPECT_EQ(result, 1);
    }
}

// With every key equal, any permutation would count as sorted, so the expected tables for these
// keys pin down nothing but the order of ties.
const Keys kEight = {4, 4, 4, 4, 4, 4, 4, 4};
const Keys kEleven = {3, 1, 4, 1, 5, 9, 2, 6, 5, 3, 5};

// Ties need not come out by position: the two 1s of the eleven keys, at positions 1 and 3, are
// listed as 3, 1. Each descending table is the ascending one read backwards, ties included. Of the
// order codes tried here only 1 sorts descending; 0, 2 and -1 give the ascending table.
INSTANTIATE_TEST_SUITE_P(
    Examples, IndexTable,
    ::testing::Values(
        TableCase{"single_key", {42}, 0, {0}},
        TableCase{"ties_by_insertion_ascending", {5, 3, 9, 3}, 0, {1, 3, 0, 2}},
        TableCase{"ties_by_insertion_descending", {5, 3, 9, 3}, 1, {2, 0, 3, 1}},
        TableCase{"eight_equal_keys_ascending", kEight, 0, {5, 3, 6, 0, 4, 1, 2, 7}},
        TableCase{"eight_equal_keys_descending", kEight, 1, {7, 2, 1, 4, 0, 6, 3, 5}},
        TableCase{"eleven_keys_ascending", kEleven, 0, {3, 1, 6, 0, 9, 2, 8, 10, 4, 7, 5}},
        TableCase{"eleven_keys_descending", kEleven, 1, {5, 7, 4, 10, 8, 2, 9, 0, 6, 1, 3}},
        TableCase{"order_code_2_is_ascending", kEleven, 2, {3, 1, 6, 0, 9, 2, 8, 10, 4, 7, 5}},
        TableCase{"order_code_minus_1_is_ascending", kEleven, -1, {3, 1, 6, 0, 9, 2, 8, 10, 4, 7, 5}}),
    [](const auto &info) { return info.param.name; });

TEST(IndexTableEdges, NothingToIndexLeavesTheTableAlone)
{
    const double keys[1] = {1.0};
    // A zero or negative count has to return 0, where a completed indexing returns 1. The null key
    // pointers also require that no key is read in that case.
    for (int n : {0, -3}) {
        int table[2] = {-7, -7};
        EXPECT_EQ(ZR_Indexing_double(0, n, keys, table), 0) << n;
        EXPECT_EQ(ZR_Indexing_int(0, n, nullptr, table), 0) << n;
        EXPECT_EQ(ZR_Indexing_long(1, n, nullptr, table), 0) << n;
        EXPECT_EQ(table[0], -7);
        EXPECT_EQ(table[1], -7);
    }
}

// ---- Properties on larger inputs -----------------------------------------

struct Shape {
    std::string name;
    // Builds n keys from a fixed seed or a formula, so a failing run can be repeated with the same
    // keys.
    Keys (*make)(int n);
};
void PrintTo(const Shape &c, std::ostream *os) { *os << c.name; }

Keys randomKeys(int n)
{
    std::mt19937 gen(20240611);
    std::uniform_int_distribution<int> d(-1000000, 1000000);
    Keys k(static_cast<size_t>(n));
    for (auto &v : k)
        v = d(gen);
    return k;
}

Keys fewDistinctKeys(int n)
{
    std::mt19937 gen(7);
    // Only five values are possible, so among thousands of keys nearly all comparisons inside a
    // group are between equal keys.
    std::uniform_int_distribution<int> d(0, 4);
    Keys k(static_cast<size_t>(n));
    for (auto &v : k)
        v = d(gen);
    return k;
}

Keys sortedKeys(int n)
{
    Keys k(static_cast<size_t>(n));
    // The run is centred on zero: for n = 4099 the division truncates to -2049 and the keys go up
    // to 2049, with no duplicates.
    std::iota(k.begin(), k.end(), -n / 2);
    return k;
}

Keys reverseSortedKeys(int n)
{
    Keys k = sortedKeys(n);
    std::reverse(k.begin(), k.end());
    return k;
}

Keys extremeKeys(int n)
{
    Keys k = randomKeys(n);
    // Multiples of 3 alternate between even and odd, so position 0 gets the minimum, 3 the
    // maximum, 6 the minimum again. Comparing such keys by subtracting them would overflow an int.
    for (size_t i = 0; i < k.size(); i += 3)
        k[i] = (i % 2) ? INT32_MAX : INT32_MIN;
    return k;
}

class IndexProperty : public ::testing::TestWithParam<Shape> {};

TEST_P(IndexProperty, PermutationThatReadsTheKeysInOrder)
{
    const Keys keys = GetParam().make(4099);
    for (int order : {0, 1}) {
        SCOPED_TRACE(order);
        int result = -1;
        const Table t = indexInt(order, keys, &result);
        EXPECT_EQ(result, 1);

        // Sorting a copy and comparing it with 0..n-1 rules out duplicate, missing and
        // out-of-range entries at once. It is an ASSERT because the loop below uses the entries as
        // subscripts into keys.
        Table seen = t;
        std::sort(seen.begin(), seen.end());
        Table all(keys.size());
        std::iota(all.begin(), all.end(), 0);
        ASSERT_EQ(seen, all) << "not a permutation of 0..n-1";

        for (size_t j = 1; j < t.size(); ++j) {
            const int before = keys[static_cast<size_t>(t[j - 1])];
            const int after = keys[static_cast<size_t>(t[j])];
            // Equal neighbours pass in both directions; the order of ties is left to the worked
            // tables.
            ASSERT_TRUE(order == 1 ? before >= after : before <= after) << "at " << j;
        }
    }
}

TEST_P(IndexProperty, TheThreeKeyTypesAgreeAndLeaveTheKeysAlone)
{
    const Keys keys = GetParam().make(3001);
    for (int order : {0, 1}) {
        const std::vector<double> asDouble(keys.begin(), keys.end());
        const std::vector<int32_t> asLong(keys.begin(), keys.end());
        const Keys asInt = keys;
        Table d(keys.size()), l(keys.size()), i(keys.size());
        const int n = static_cast<int>(keys.size());
        ZR_Indexing_double(order, n, asDouble.data(), d.data());
        ZR_Indexing_long(order, n, asLong.data(), l.data());
        ZR_Indexing_int(order, n, asInt.data(), i.data());
        // Whole tables are compared, so the key types have to agree on the order of ties too, not
        // just on a sorted result.
        EXPECT_EQ(d, i);
        EXPECT_EQ(l, i);
        EXPECT_EQ(asInt, keys);
        EXPECT_EQ(asDouble, std::vector<double>(keys.begin(), keys.end()));
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, IndexProperty,
                         ::testing::Values(Shape{"random", randomKeys},
                                           Shape{"few_distinct", fewDistinctKeys},
                                           Shape{"sorted", sortedKeys},
                                           Shape{"reverse_sorted", reverseSortedKeys},
                                           Shape{"extreme_values", extremeKeys}),
                         [](const auto &info) { return info.param.name; });

TEST(IndexTableDouble, FractionsAndNaNStillGiveAPermutation)
{
    // Several keys differ only in their fraction or lie very close to zero, so cutting them to
    // integers would lose their order. 0.0 and -0.0 compare equal and may come out either way
    // round.
    const std::vector<double> keys = {0.5, -0.25, 0.75, -0.25, 1e300, -1e-300, 0.0,
                                      2.5, 0.125, 0.5,  -7.0,  3.0,   -0.0,   1.0};
    Table t(keys.size());
    ASSERT_EQ(ZR_Indexing_double(0, static_cast<int>(keys.size()), keys.data(), t.data()), 1);
    for (size_t j = 1; j < t.size(); ++j)
        EXPECT_LE(keys[static_cast<size_t>(t[j - 1])], keys[static_cast<size_t>(t[j])]);

    // Comparisons with NaN are false, so no sorted order can be asked for here; the check is only
    // that each position still appears exactly once.
    std::vector<double> withNaN = keys;
    withNaN[3] = std::numeric_limits<double>::quiet_NaN();
    withNaN[9] = std::numeric_limits<double>::quiet_NaN();
    ZR_Indexing_double(0, static_cast<int>(withNaN.size()), withNaN.data(), t.data());
    std::sort(t.begin(), t.end());
    Table all(keys.size());
    std::iota(all.begin(), all.end(), 0);
    EXPECT_EQ(t, all);
}

// ---- Companion arrays ----------------------------------------------------

struct CompanionCase {
    std::string name;
    int order;
    Keys keys;
    Keys companion;
    Keys sortedKeys;
    // The companion values in the order their keys ended up: 10 moves from position 1 to the front
    // in {30, 10, 20} and brings the 1 of {3, 1, 2} with it.
    Keys sortedCompanion;
};
void PrintTo(const CompanionCase &c, std::ostream *os) { *os << c.name; }

class CompanionSort : public ::testing::TestWithParam<CompanionCase> {};

TEST_P(CompanionSort, CompanionsFollowTheirKeys)
{
    const auto &c = GetParam();
    const int n = static_cast<int>(c.keys.size());

    // The sort works in place, so it gets copies and the case stays intact for the double run
    // below.
    Keys keys = c.keys, companion = c.companion;
    // The 2 is the number of arrays passed after n, the first of them holding the keys. Success is
    // 0 here, unlike the 1 of the indexing functions.
    EXPECT_EQ(ZR_Sort_intArray(c.order, 2, n, keys.data(), companion.data()), 0);
    EXPECT_EQ(keys, c.sortedKeys);
    EXPECT_EQ(companion, c.sortedCompanion);

    std::vector<double> dk(c.keys.begin(), c.keys.end()), dc(c.companion.begin(), c.companion.end());
    EXPECT_EQ(ZR_Sort_doubleArray(c.order, 2, n, dk.data(), dc.data()), 0);
    EXPECT_EQ(dk, std::vector<double>(c.sortedKeys.begin(), c.sortedKeys.end()));
    EXPECT_EQ(dc, std::vector<double>(c.sortedCompanion.begin(), c.sortedCompanion.end()));
}

// Where the companion starts as 0, 1, 2 and so on, it ends up as the index table itself. The last
// two cases therefore expect the same tables as the eight-key ascending and eleven-key descending
// examples of IndexTable.
INSTANTIATE_TEST_SUITE_P(
    Examples, CompanionSort,
    ::testing::Values(
        CompanionCase{"ascending", 0, {30, 10, 20}, {3, 1, 2}, {10, 20, 30}, {1, 2, 3}},
        CompanionCase{"descending", 1, {30, 10, 20}, {3, 1, 2}, {30, 20, 10}, {3, 2, 1}},
        CompanionCase{"order_code_2_ascending", 2, {30, 10, 20}, {3, 1, 2}, {10, 20, 30}, {1, 2, 3}},
        CompanionCase{"order_code_minus_1_ascending", -1, {30, 10, 20}, {3, 1, 2}, {10, 20, 30}, {1, 2, 3}},
        CompanionCase{"equal_keys_keep_companions_as_the_table_orders",
                      0, kEight, {0, 1, 2, 3, 4, 5, 6, 7}, kEight, {5, 3, 6, 0, 4, 1, 2, 7}},
        CompanionCase{"eleven_keys_descending", 1, kEleven, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
                      {9, 6, 5, 5, 5, 4, 3, 3, 2, 1, 1}, {5, 7, 4, 10, 8, 2, 9, 0, 6, 1, 3}}),
    [](const auto &info) { return info.param.name; });

TEST(CompanionSortEdges, SingleArrayIsSimplySorted)
{
    Keys keys = {4, -2, 9, 0, 4};
    ZR_Sort_intArray(0, 1, 5, keys.data());
    EXPECT_EQ(keys, (Keys{-2, 0, 4, 4, 9}));

    std::vector<double> d = {2.5, -1.0, 0.5};
    ZR_Sort_doubleArray(1, 1, 3, d.data());
    EXPECT_EQ(d, (std::vector<double>{2.5, 0.5, -1.0}));
}

TEST(CompanionSortEdges, NothingChangesWithoutElementsOrWithABadArrayCount)
{
    Keys keys = {3, 1, 2};
    EXPECT_EQ(ZR_Sort_intArray(0, 1, 0, keys.data()), 0);
    EXPECT_EQ(ZR_Sort_intArray(0, 1, -5, keys.data()), 0);
    EXPECT_EQ(ZR_Sort_intArray(0, 0, 3, keys.data()), 0);
    // Twenty arrays are accepted in the test below, so 21 is the first count over the limit. Only
    // one array is really passed, so the count has to be refused before any further one is
    // touched. The return value is 0 as for a finished sort, so only the unchanged keys tell the
    // two apart.
    EXPECT_EQ(ZR_Sort_intArray(0, 21, 3, keys.data()), 0);
    EXPECT_EQ(keys, (Keys{3, 1, 2}));
}

TEST(CompanionSortEdges, TwentyArraysMoveTogether)
{
    constexpr int kCount = 300;
    const Keys key = randomKeys(kCount);
    std::vector<std::vector<double>> arrays(20, std::vector<double>(kCount));
    // Array 0 holds the keys; each other array a holds j * 100 + a, so a value tells both its
    // original row and its array. Row 57 of array 3 is 5703.
    for (size_t a = 0; a < arrays.size(); ++a)
        for (size_t j = 0; j < kCount; ++j)
            arrays[a][j] = a == 0 ? key[j] : static_cast<double>(j) * 100.0 + static_cast<double>(a);

    std::vector<double *> p;
    for (auto &a : arrays)
        p.push_back(a.data());
    // The count has to match the number of pointers that follow it.
    ZR_Sort_doubleArray(0, 20, kCount, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8], p[9],
                        p[10], p[11], p[12], p[13], p[14], p[15], p[16], p[17], p[18], p[19]);

    EXPECT_TRUE(std::is_sorted(arrays[0].begin(), arrays[0].end()));
    for (size_t j = 0; j < kCount; ++j) {
        // Every companion names the original position of the same row.
        const auto row = static_cast<size_t>(arrays[1][j]) / 100;
        // Array numbers stay below 100, so the integer division drops them and leaves the row:
        // 5701 / 100 is 57. Looking the key up by that row also holds when random keys repeat.
        ASSERT_EQ(arrays[0][j], key[row]) << j;
        // The remaining companions have to come from that same row. All values are small whole
        // numbers, which a double holds exactly, so plain equality is enough.
        for (size_t a = 1; a < arrays.size(); ++a)
            ASSERT_EQ(arrays[a][j], static_cast<double>(row) * 100.0 + static_cast<double>(a)) << a << ", " << j;
    }
}

} // namespace
