// Interpolation in point tables and its inverse lookup, running extremes of
// typed arrays, rounding up, metric unit prefixes, the text value and the
// swaps. Results are compared bit for bit where the order of the floating-
// point operations decides the last bit.
#include "ostrel/Ostrel.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "guarded_buffer.h"

namespace {

using namespace ostrel_test;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Equal bit for bit, with any NaN equal to any NaN.
::testing::AssertionResult sameDouble(double actual, double expected)
{
    // NaN is unequal even to itself and needs its own test. The sign is compared because == takes
    // -0.0 and 0.0 as equal, while the cases tell them apart.
    if ((std::isnan(actual) && std::isnan(expected)) ||
        (actual == expected && std::signbit(actual) == std::signbit(expected)))
        return ::testing::AssertionSuccess();
    // The hexadecimal form shows a difference in the last bit that the rounded decimal form in
    // brackets would hide.
    return ::testing::AssertionFailure() << std::hexfloat << actual << " instead of " << expected
                                         << std::defaultfloat << " (" << actual << " vs " << expected << ")";
}

// ---- Interpolation ----------------------------------------------------------

struct InterpCase {
    std::string name;
    std::vector<double> xs; // heap blocks of exactly n entries: a read past
    std::vector<double> ys; // them shows in the sanitizer build
    // The count is kept apart from the vectors' sizes so that a case can pass 0 or a negative
    // count.
    int n;
    double at;
    // A y value for LinearInterp, an x value for InverseLookup; both suites share this type.
    double expected;
};
// GoogleTest finds this overload by argument-dependent lookup and prints the case's name instead
// of its raw bytes.
void PrintTo(const InterpCase &c, std::ostream *os) { *os << c.name; }

// The two segments have slopes 10 and 30, so a result shows which one was used: 25 gives 100 + 15
// * 30 = 550 from the last segment, where the first would give 250.
const std::vector<double> kXs = {0, 10, 20};
const std::vector<double> kYs = {0, 100, 400};

class LinearInterp : public ::testing::TestWithParam<InterpCase> {};

TEST_P(LinearInterp, GivesTheYValue)
{
    const auto &c = GetParam();
    // data() of an empty vector need not be null. An explicit null pointer makes a read crash when
    // the count says that there are no points.
    const double *xs = c.xs.empty() ? nullptr : c.xs.data();
    const double *ys = c.ys.empty() ? nullptr : c.ys.data();
    EXPECT_TRUE(sameDouble(ZR_LinearInterp(xs, ys, c.n, c.at), c.expected));
}

// The cases fix the order of the decisions. An exact match comes first, the earliest one if x
// values repeat. Next, an x below the first entry or above the last entry extends the two points
// at that end, judged by position even in an unsorted table. Otherwise the nearest x on each side
// is used, wherever it stands. With 10 stored twice, 15 starts from the later point and gives 100
// + 5 * 10 = 150, while 5 ends at the earlier one and gives 25.
INSTANTIATE_TEST_SUITE_P(
    Cases, LinearInterp,
    ::testing::Values(
        InterpCase{"first_segment", kXs, kYs, 3, 5, 50},
        InterpCase{"last_segment", kXs, kYs, 3, 15, 250},
        InterpCase{"exact_inner_point", kXs, kYs, 3, 10, 100},
        InterpCase{"exact_first_point", kXs, kYs, 3, 0, 0},
        InterpCase{"exact_last_point", kXs, kYs, 3, 20, 400},
        InterpCase{"below_first_extends_first_segment", kXs, kYs, 3, -5, -50},
        InterpCase{"above_last_extends_last_segment", kXs, kYs, 3, 25, 550},
        // Reckoned from point n-2; from point n-1 the last bit differs
        // (-5.860000000000002).
        InterpCase{"above_last_based_on_point_n_minus_2", {0, 2.6, 4.6}, {0, 5.9, 0.3}, 3, 6.8,
                   -5.860000000000001},
        InterpCase{"neighbours_found_by_value", {0, 20, 10, 30}, {0, 200, 100, 300}, 4, 15, 150},
        InterpCase{"equal_x_first_exact_match_wins", {0, 10, 10, 20}, {0, 50, 100, 200}, 4, 10, 50},
        InterpCase{"equal_x_below_later_point_wins", {0, 10, 10, 20}, {0, 50, 100, 200}, 4, 15, 150},
        InterpCase{"equal_x_above_earlier_point_wins", {0, 10, 10, 20}, {0, 50, 100, 200}, 4, 5, 25},
        // 25 lies inside the table, but after its last x: the last two points
        // extend (the neighbours by value, 20 and 30, would give 225).
        InterpCase{"last_x_chooses_extension", {0, 30, 10, 20}, {0, 300, 100, 150}, 4, 25, 175},
        InterpCase{"single_point_is_flat", {7}, {3}, 1, 100, 3},
        InterpCase{"no_points_reads_nothing", {}, {}, 0, 1, kNaN},
        InterpCase{"negative_count_reads_nothing", {}, {}, -1, 1, kNaN},
        InterpCase{"nan_x", kXs, kYs, 3, kNaN, kNaN},
        InterpCase{"nan_table_x_is_no_neighbour", {0, kNaN, 20}, {0, 100, 400}, 3, 5, 100}),
    [](const auto &info) { return info.param.name; });

// Each x equals its index, so an expected result reads directly as a position in the table.
const std::vector<double> kX4 = {0, 1, 2, 3};

// A fixture of its own keeps these cases apart from those of LinearInterp: every suite
// instantiated on a fixture runs all of that fixture's TEST_P bodies.
class InverseLookup : public ::testing::TestWithParam<InterpCase> {};

TEST_P(InverseLookup, GivesTheXValue)
{
    const auto &c = GetParam();
    const double *xs = c.xs.empty() ? nullptr : c.xs.data();
    const double *ys = c.ys.empty() ? nullptr : c.ys.data();
    EXPECT_TRUE(sameDouble(ZR_LinearInterp_NotSortedArrayY(xs, ys, c.n, c.at), c.expected));
}

// One end of the line is always point 0, not the neighbour in the table. In {1, 2, 4, 8} the value
// 3 is reckoned between (0, 1) and (2, 4), giving 2 * 2 / 3 = 4/3, where the adjacent points would
// give 1.5. A value below every y gives the last x and a value above every y the first x, whether
// the table rises or falls; there is no extension as in the forward lookup.
INSTANTIATE_TEST_SUITE_P(
    Cases, InverseLookup,
    ::testing::Values(
        InterpCase{"falling_paired_with_point_0", kX4, {10, 8, 6, 4}, 4, 5, 2.5},
        InterpCase{"falling_first_segment", kX4, {10, 8, 6, 4}, 4, 9, 0.5},
        InterpCase{"equal_to_point_0", kX4, {10, 8, 6, 4}, 4, 10, 0},
        InterpCase{"falling_nothing_below_gives_last_x", kX4, {10, 8, 6, 4}, 4, 2, 3},
        InterpCase{"falling_nothing_above_gives_first_x", kX4, {10, 8, 6, 4}, 4, 12, 0},
        InterpCase{"rising_paired_with_point_0", kX4, {1, 2, 4, 8}, 4, 3, 4.0 / 3.0},
        InterpCase{"rising_nothing_below_gives_last_x", kX4, {1, 2, 4, 8}, 4, 0, 3},
        InterpCase{"rising_nothing_above_gives_first_x", kX4, {1, 2, 4, 8}, 4, 9, 0},
        // Reckoned from the lower y value (point 1): from point 0 the
        // result would be 0.4999999999999999.
        InterpCase{"falling_based_on_the_lower_point", {0, 1}, {1.4, 0.6}, 2, 1.0, 0.5},
        // Slope first, then times the distance: multiplying before dividing
        // gives 0.7499999999999998.
        InterpCase{"rising_slope_taken_first", kX4, {5.0, 9.8, 7.7, 5.4}, 4, 8.6, 0.7499999999999999},
        InterpCase{"single_point_above", {7}, {3}, 1, 1, 7},
        InterpCase{"single_point_below", {7}, {3}, 1, 5, 7},
        InterpCase{"no_points_reads_nothing", {}, {}, 0, 1, kNaN},
        InterpCase{"negative_count_reads_nothing", {}, {}, -3, 1, kNaN},
        InterpCase{"nan_y", kX4, {10, 8, 6, 4}, 4, kNaN, kNaN}),
    [](const auto &info) { return info.param.name; });

// ---- Extremes of typed arrays -----------------------------------------------

struct ExtremesCase {
    std::string name;
    int type;
    std::vector<double> values; // stored as the type's elements
    // May be smaller than the number of values, to show that the rest is not read, or larger when
    // the type code is unknown and nothing may be read at all.
    int n;
    // Find_Max_Min_value takes the running extremes in the same variables that it returns them in;
    // these are the values before the call.
    double seedMax, seedMin;
    double max, min;
};
void PrintTo(const ExtremesCase &c, std::ostream *os) { *os << c.name; }

// The values as an exactly sized array of the coded type.
struct TypedArray {
    // Only the vector that belongs to the type code is filled; the others stay empty.
    std::vector<int8_t> i8;
    std::vector<int32_t> i32;
    std::vector<float> f32;
    std::vector<double> f64;

    TypedArray(int type, const std::vector<double> &values)
    {
        for (double v : values) {
            // Codes 2 and 3 both mean 32-bit integers. The unknown codes 0 and 6 fall to the
            // doubles, but their cases have no values, so the function gets a null pointer with a
            // count of 3.
            switch (type) {
            case 1: i8.push_back(static_cast<int8_t>(v)); break;
            case 2:
            case 3: i32.push_back(static_cast<int32_t>(v)); break;
            case 4: f32.push_back(static_cast<float>(v)); break;
            default: f64.push_back(v); break;
            }
        }
        // push_back may reserve more room than it fills, and a read past the last element could
        // then go unnoticed. The standard makes shrink_to_fit a request only.
        i8.shrink_to_fit();
        i32.shrink_to_fit();
        f32.shrink_to_fit();
        f64.shrink_to_fit();
    }
    // Takes the same code as the constructor; another code would select an empty vector and return
    // null.
    const void *data(int type) const
    {
        switch (type) {
        case 1: return i8.empty() ? nullptr : i8.data();
        case 2:
        case 3: return i32.empty() ? nullptr : i32.data();
        case 4: return f32.empty() ? nullptr : f32.data();
        default: return f64.empty() ? nullptr : f64.data();
        }
    }
};

class FindMaxMin : public ::testing::TestWithParam<ExtremesCase> {};

TEST_P(FindMaxMin, RaisesAndLowersTheSeeds)
{
    const auto &c = GetParam();
    const TypedArray array(c.type, c.values);
    double max = c.seedMax;
    double min = c.seedMin;
    Find_Max_Min_value(array.data(c.type), c.type, c.n, &max, &min);
    EXPECT_TRUE(sameDouble(max, c.max)) << "maximum";
    EXPECT_TRUE(sameDouble(min, c.min)) << "minimum";
}

// The seeds take part in the result. With both at 0, {NaN, 4} raises the maximum to 4 but leaves
// the minimum at 0, because 4 is not below it and NaN compares false both ways. To get the
// extremes of the array alone, start from minus and plus infinity as the float case does.
INSTANTIATE_TEST_SUITE_P(
    Cases, FindMaxMin,
    ::testing::Values(
        ExtremesCase{"int8_from_zero_seeds", 1, {-3, 5, 1}, 3, 0, 0, 5, -3},
        ExtremesCase{"int8_seeds_already_wider", 1, {-3, 5, 1}, 3, 10, -10, 10, -10},
        ExtremesCase{"int8_bytes_are_signed", 1, {-128, 127, 0}, 3, 0, 0, 127, -128},
        ExtremesCase{"int32_code_2", 2, {-2000000000, 7, 2000000000}, 3, 0, 0, 2000000000, -2000000000},
        ExtremesCase{"int32_code_3", 3, {INT_MIN, INT_MAX}, 2, 0, 0, INT_MAX, INT_MIN},
        // The float is widened as it is stored, not as 0.1 would be.
        ExtremesCase{"float_widened", 4, {0.1, -2.5}, 2, -kInf, kInf, static_cast<double>(0.1f), -2.5},
        ExtremesCase{"double", 5, {1e300, -1e-300, 3}, 3, 0, 0, 1e300, -1e-300},
        ExtremesCase{"double_nan_changes_nothing", 5, {kNaN, 4}, 2, 0, 0, 4, 0},
        ExtremesCase{"only_the_first_n_count", 5, {1, 2, 99, -99}, 2, 0, 0, 2, 0},
        ExtremesCase{"no_elements", 5, {}, 0, 1, -1, 1, -1},
        ExtremesCase{"negative_count", 1, {}, -5, 1, -1, 1, -1},
        ExtremesCase{"unknown_type_0", 0, {}, 3, 1, -1, 1, -1},
        ExtremesCase{"unknown_type_6", 6, {}, 3, 1, -1, 1, -1}),
    [](const auto &info) { return info.param.name; });

// ---- Rounding up ------------------------------------------------------------

TEST(Ceil, SmallestIntNotBelow)
{
    struct Row {
        const char *name;
        double x;
        int expected;
    };
    // Results outside the int range are held at its ends, and NaN gives 0. The limit applies to
    // the ceiling, not to x: 2147483647.5 rounds up to 2147483648 and is held at INT_MAX, while
    // -2147483648.5 rounds up to exactly INT_MIN. Casting an out-of-range double to int would be
    // undefined behaviour.
    const Row rows[] = {
        {"fraction_up", 2.3, 3},
        {"whole_stays", 2.0, 2},
        {"negative_fraction_toward_zero", -1.5, -1},
        {"small_negative_is_zero", -0.5, 0},
        {"barely_above_whole", 7.000001, 8},
        {"zero", 0.0, 0},
        {"negative_zero", -0.0, 0},
        {"tiny_positive", 1e-300, 1},
        {"negative_whole", -3.0, -3},
        {"just_under_int_max", 2147483646.5, INT_MAX},
        {"int_max", 2147483647.0, INT_MAX},
        {"ceiling_above_int_max", 2147483647.5, INT_MAX},
        {"far_above", 1e12, INT_MAX},
        {"plus_infinity", kInf, INT_MAX},
        {"int_min", -2147483648.0, INT_MIN},
        {"just_above_int_min", -2147483647.5, -2147483647},
        {"below_int_min_truncates_into_range", -2147483648.5, INT_MIN},
        {"far_below", -1e12, INT_MIN},
        {"minus_infinity", -kInf, INT_MIN},
        {"nan", kNaN, 0},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ZR_ceil(row.x), row.expected);
    }
}

// ---- Unit prefixes ----------------------------------------------------------

struct UnitCase {
    std::string name;
    double x;
    std::string unit;
    // Non-zero puts the prefixed unit in square brackets.
    int bracket;
    double value;
    std::string text;
};
void PrintTo(const UnitCase &c, std::ostream *os) { *os << c.name; }

class AdjValUnit : public ::testing::TestWithParam<UnitCase> {};

TEST_P(AdjValUnit, ScalesAndPrefixes)
{
    const auto &c = GetParam();
    const auto unit = exactCopy(c.unit);
    // The exact room for the longest prefix: two bytes for the micro sign and one for the
    // terminator make 3, and the brackets add 2. With "s" and no brackets the micro case fills all
    // 4 bytes.
    Dest dest(c.unit.size() + (c.bracket ? 5 : 3));
    // Zero and NaN keep the bare unit and are not scaled, although zero lies below the smallest
    // bound. Infinity takes the largest prefix.
    EXPECT_TRUE(sameDouble(ZR_Adj_val_unit(c.x, unit.data(), dest.data(), c.bracket), c.value));
    EXPECT_EQ(dest.terminatedText(), c.text);
    EXPECT_TRUE(dest.guardIntact());

    // The unit's own buffer, with the room the result needs, as destination.
    std::vector<char> inPlace(c.unit.size() + 5, '#');
    std::memcpy(inPlace.data(), c.unit.c_str(), c.unit.size() + 1);
    // Source and destination are the same here, so the unit must be moved before anything is
    // written in front of it: for "[mV]" the bracket lands on the byte that held the V.
    EXPECT_TRUE(sameDouble(ZR_Adj_val_unit(c.x, inPlace.data(), inPlace.data(), c.bracket), c.value));
    EXPECT_EQ(std::string(inPlace.data()), c.text);
}

// Each row's value is where a division by the reciprocal power would give
// another last bit.
INSTANTIATE_TEST_SUITE_P(
    Cases, AdjValUnit,
    ::testing::Values(
        UnitCase{"milli_bracketed", 0.0025, "V", 1, 2.5, "[mV]"},
        UnitCase{"kilo_at_one_thousand", 1000, "V", 0, 1, "kV"},
        UnitCase{"just_under_one_thousand", 999.9, "V", 0, 999.9, "V"},
        UnitCase{"zero", 0, "V", 0, 0, "V"},
        UnitCase{"negative_zero", -0.0, "V", 1, -0.0, "[V]"},
        UnitCase{"negative_milli", -0.0025, "V", 0, -2.5, "mV"},
        UnitCase{"empty_unit", 0.5, "", 1, 500, "[m]"},
        UnitCase{"hangul_unit", 2e6, "\xB5\xB5", 1, 2, "[M\xB5\xB5]"},
        UnitCase{"atto_multiplies", 1.3e-18, "s", 0, 1.3, "as"},
        UnitCase{"femto_multiplies", 1.3e-15, "s", 0, 1.3, "fs"},
        UnitCase{"pico_multiplies", 1.1e-12, "s", 0, 1.0999999999999999, "ps"},
        UnitCase{"nano_multiplies", 1.6e-09, "s", 0, 1.6, "ns"},
        UnitCase{"micro_multiplies", 1.6e-06, "s", 0, 1.5999999999999999, "\xA5\xECs"},
        UnitCase{"milli_multiplies", 0.0013, "s", 0, 1.3, "ms"},
        UnitCase{"kilo_multiplies", 1400.0, "Hz", 0, 1.4000000000000001, "kHz"},
        UnitCase{"mega_multiplies", 1100000.0, "Hz", 0, 1.0999999999999999, "MHz"},
        UnitCase{"giga_multiplies", 1200000000.0, "Hz", 0, 1.2000000000000002, "GHz"},
        UnitCase{"tera_multiplies", 1600000000000.0, "Hz", 0, 1.5999999999999999, "THz"},
        UnitCase{"peta_multiplies", 1200000000000000.0, "Hz", 0, 1.2000000000000002, "PHz"},
        UnitCase{"exa_multiplies", 1.2e+18, "Hz", 0, 1.2000000000000002, "EHz"},
        UnitCase{"denormal_is_atto", 5e-324, "V", 0, 5e-324 * 1e18, "aV"},
        UnitCase{"infinity_is_exa", kInf, "V", 0, kInf, "EV"},
        UnitCase{"minus_infinity_is_exa", -kInf, "V", 1, -kInf, "[EV]"},
        UnitCase{"nan_keeps_the_unit_alone", kNaN, "V", 1, kNaN, "[V]"}),
    [](const auto &info) { return info.param.name; });

// Every bound of the prefix table, from both sides and with both signs:
// a magnitude under a bound takes that row, one at the bound the next.
TEST(AdjValUnitBounds, UnderABoundItsRowAtItTheNext)
{
    // A row covers magnitudes from the previous row's bound up to, but not including, its own.
    // 0.0025 is under 1 but not under 1e-3, so it takes "m" and becomes 0.0025 * 1e3 = 2.5.
    struct Row {
        double bound;
        double factor;
        const char *prefix;
    };
    const Row rows[] = {
        {1e-15, 1e18, "a"}, {1e-12, 1e15, "f"}, {1e-9, 1e12, "p"}, {1e-6, 1e9, "n"},
        {1e-3, 1e6, "\xA5\xEC"}, {1, 1e3, "m"}, {1e3, 1, ""}, {1e6, 1e-3, "k"},
        {1e9, 1e-6, "M"}, {1e12, 1e-9, "G"}, {1e15, 1e-12, "T"}, {1e18, 1e-15, "P"},
        {kInf, 1e-18, "E"},
    };
    const auto check = [](double x, const Row &row) {
        // The row is chosen by magnitude, so -x must get the same prefix as x and differ only in
        // the sign of the value.
        for (double signedX : {x, -x}) {
            SCOPED_TRACE(::testing::Message() << signedX);
            Dest dest(std::strlen("A") + 5);
            EXPECT_TRUE(sameDouble(ZR_Adj_val_unit(signedX, "A", dest.data(), 1), signedX * row.factor));
            EXPECT_EQ(dest.terminatedText(), std::string("[") + row.prefix + "A]");
            EXPECT_TRUE(dest.guardIntact());
        }
    };
    // Each pass also uses the following row, so the loop stops one short. The last row is still
    // tested, at 1e18, and its infinite bound is never passed in.
    for (size_t i = 0; i + 1 < std::size(rows); ++i) {
        const double bound = rows[i].bound;
        SCOPED_TRACE(::testing::Message() << "bound " << bound);
        // nextafter gives the largest double below the bound, so no value between the two checks
        // is left out. Around 1e3 the first keeps the bare unit and the second becomes 1 with "k".
        check(std::nextafter(bound, 0.0), rows[i]);
        check(bound, rows[i + 1]);
    }
}

// ---- Text value and swaps ---------------------------------------------------

TEST(ThinkVal, OnePlusTwiceTheSecondPlusTheRest)
{
    struct Row {
        const char *name;
        std::string text;
        int expected;
    };
    // Any non-empty text starts at 1; the second byte counts twice, later ones once, and the first
    // not at all. "abc" gives 1 + 2 * 98 + 99 = 296. Bytes count as signed, so 0xA1 is worth -95.
    // The literal "\xB0" "bc" is split because b and c are hex digits and would otherwise be read
    // as part of the escape.
    const Row rows[] = {
        {"empty", "", 0},
        {"one_character", "a", 1},
        {"two_characters", "ab", 1 + 2 * 98},
        {"three_characters", "abc", 296},
        {"first_character_does_not_count", "zbc", 296},
        {"high_first_byte_does_not_count", "\xB0" "bc", 296},
        {"bytes_are_signed", "\xB0\xA1", 1 + 2 * -95},
        {"signed_further_bytes", "ab\xB0\xA1", 1 + 2 * 98 - 80 - 95},
        // 1 + 2 * 127 + 127 * 16999998 is past INT_MAX and wraps.
        {"sum_past_int_range_wraps", std::string(17000000, '\x7F'), -2135967295},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const auto text = exactCopy(row.text);
        EXPECT_EQ(ZR_ThinkVal(text.data()), row.expected);
    }
}

TEST(Swap, ExchangesIntsAndDoubles)
{
    int a = -7, b = INT_MAX;
    ZR_Swap_int(&a, &b);
    EXPECT_EQ(a, INT_MAX);
    EXPECT_EQ(b, -7);
    // Both pointers may name the same variable, which must then keep its value; a swap by
    // exclusive or would leave 0.
    ZR_Swap_int(&a, &a);
    EXPECT_EQ(a, INT_MAX);

    // Negative zero shows that the sign bit survives the exchange, which == alone could not prove.
    double x = -0.0, y = 2.5;
    ZR_Swap_double(&x, &y);
    EXPECT_TRUE(sameDouble(x, 2.5));
    EXPECT_TRUE(sameDouble(y, -0.0));
    ZR_Swap_double(&x, &x);
    EXPECT_TRUE(sameDouble(x, 2.5));
}

} // namespace
