// The internal check of caller formats: which conversions pass for the
// classes a caller allows, and the format handed on to the formatter.
#include "ostrel/FormatCheck.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace {

using namespace ostrel::format;

// One call of checkFormat and what must come of it. On a pass, passedOn is the text handed to the
// formatter, which differs from format wherever a length modifier is dropped.
struct CheckCase {
    const char *name;
    const char *format;
    FormatRules rules;
    const char *passedOn;  // nullptr: refused
};

// googletest finds this overload through the argument's type and shows the case by name in
// failures instead of dumping the bytes of the struct.
void PrintTo(const CheckCase &c, std::ostream *os) { *os << c.name; }

// The second value is the most conversions a format may hold, not the number it must hold: "%d"
// alone passes with a limit of 3.
constexpr FormatRules kThreeIntegers{kIntegerConversion, 3};
constexpr FormatRules kOneFloating{kFloatingConversion, 1};
constexpr FormatRules kBoth{kIntegerConversion | kFloatingConversion, 2};

// The first row holds exactly the seven conversions its limit allows. The limit rows pin the
// boundary: a width of 255 passes, while a width or a precision of 256 refuses the whole format.
const CheckCase kChecks[] = {
    {"integers_pass_unchanged", "%04d-%+3i %-5u|%o%x%X%c", FormatRules{kIntegerConversion, 7},
     "%04d-%+3i %-5u|%o%x%X%c"},
    {"long_modifier_dropped_from_integers", "%ld %08lx", kThreeIntegers, "%d %08x"},
    {"percent_sign_kept_as_is", "100%% of %d", kThreeIntegers, "100%% of %d"},
    {"one_floating_passes", "%.3f V", kOneFloating, "%.3f V"},
    {"long_modifier_dropped_from_floating", "%10.2lf", kOneFloating, "%10.2f"},
    {"mixed_classes_when_both_allowed", "%d: %g", kBoth, "%d: %g"},
    {"floating_refused_for_integers", "%f", kThreeIntegers, nullptr},
    {"integer_refused_for_floating", "%d", kOneFloating, nullptr},
    {"second_floating_refused", "%f %f", kOneFloating, nullptr},
    {"long_double_refused", "%Lf", kOneFloating, nullptr},
    {"no_conversions_allowed", "%d", FormatRules{kIntegerConversion, 0}, nullptr},
    {"store_refused", "%n", FormatRules{kIntegerConversion | kFloatingConversion, 6}, nullptr},
    {"width_at_limit", "%255d", kThreeIntegers, "%255d"},
    {"width_over_limit", "%256d", kThreeIntegers, nullptr},
    {"precision_over_limit", "%.256f", kOneFloating, nullptr},
};

class Checks : public ::testing::TestWithParam<CheckCase> {};

TEST_P(Checks, PassOrRefuse)
{
    const CheckCase &c = GetParam();
    const auto checked = checkFormat(c.format, c.rules);
    // A refusal is an empty optional, so there is no text to compare.
    if (c.passedOn == nullptr) {
        EXPECT_FALSE(checked.has_value());
        return;
    }
    // The assertion ends the test here, because reading through an empty optional is undefined.
    ASSERT_TRUE(checked.has_value());
    EXPECT_EQ(checked->text, c.passedOn);
}

INSTANTIATE_TEST_SUITE_P(FormatCheck, Checks, ::testing::ValuesIn(kChecks),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(FormatCheck, ClassOfEachConversionInOrder)
{
    // Exactly three conversions against a limit of 3: "%%" neither counts towards the limit nor
    // adds a class to the list.
    const auto checked = checkFormat("%d %%: %.2e, %x", FormatRules{kIntegerConversion | kFloatingConversion, 3});
    ASSERT_TRUE(checked.has_value());
    EXPECT_EQ(checked->conversions,
              (std::vector<ConversionClass>{kIntegerConversion, kFloatingConversion, kIntegerConversion}));
}

} // namespace
