// Clock values (hours with fraction, seconds) and date and time texts.
// Hangul literals in this file are code page 949 bytes (the test is built
// with -fexec-charset=CP949), as the library writes them.
#include "ostrel/Ostrel.h"

#include "guarded_buffer.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

using ostrel_test::Dest;

namespace {

// ---- Htime ----------------------------------------------------------------

TEST(Htime, FromHoursMinutesSeconds)
{
    // Half an hour is exact in binary, so plain equality holds. A third of an hour is not, which
    // is why the next check allows for rounding.
    EXPECT_EQ(ZR_Calc_Htime(10, 30, 0), 10.5);
    EXPECT_DOUBLE_EQ(ZR_Calc_Htime(1, 20, 0), 1.0 + 1.0 / 3.0);
    // The parts are summed without a range check: 25 hours and -30 minutes are 25 - 0.5 = 24.5.
    EXPECT_EQ(ZR_Calc_Htime(25, -30, 0), 24.5);
}

// Every whole minute and second of a few hours comes back through the
// tolerance, however the fractions round.
TEST(Htime, WholeValuesComeBack)
{
    // 100 goes beyond a day, and its larger whole part leaves fewer bits of the double for the
    // fraction.
    for (const int hour : {0, 1, 9, 10, 23, 100}) {
        for (int minute = 0; minute < 60; ++minute) {
            for (int second = 0; second < 60; ++second) {
                // Declared inside the loop so that results of the previous round cannot pass for
                // those of this one.
                int h = -1, m = -1, s = -1;
                Extract_HMS_from_Htime(ZR_Calc_Htime(hour, minute, second), &h, &m, &s);
                // ASSERT ends the test at the first mismatch; with EXPECT a wrong tolerance could
                // report thousands of the 21600 combinations.
                ASSERT_EQ(h, hour) << hour << ":" << minute << ":" << second;
                ASSERT_EQ(m, minute) << hour << ":" << minute << ":" << second;
                ASSERT_EQ(s, second) << hour << ":" << minute << ":" << second;
            }
        }
    }
}

struct HtimeCase {
    const char *name;
    // Hours with the minutes and seconds as their fraction: 10.5 is 10:30:00.
    double htime;
    int hour, minute, second;
};

// 1.99999 hours leave 59.9994 minutes, which the tolerance lifts to 60 without a carry into the
// hour, so callers can meet a minute of 60. In the next row 29.9999 seconds become 30. Negative
// input gives -1, -29, -59 and not -1, -30, 0. NaN gives zeros, and values outside the int range
// give the nearest int limit in all three parts.
const HtimeCase kHtimes[] = {
    {"half_past_ten", 10.5, 10, 30, 0},
    {"twenty_past_one", 1.0 + 20.0 / 60.0, 1, 20, 0},
    {"just_short_of_two_is_not_carried", 1.99999, 1, 60, 0},
    {"just_short_of_a_whole_second_is_lifted", 1.0 + 5.0 / 60.0 + 29.9999 / 3600.0, 1, 5, 30},
    {"beyond_one_day", 49.25, 49, 15, 0},
    {"negative_follows_the_formula", -1.5, -1, -29, -59},
    {"not_a_number", std::numeric_limits<double>::quiet_NaN(), 0, 0, 0},
    {"beyond_int_saturates", 1e300, INT_MAX, INT_MAX, INT_MAX},
    {"below_int_saturates", -std::numeric_limits<double>::infinity(), INT_MIN, INT_MIN, INT_MIN},
};

void PrintTo(const HtimeCase &c, std::ostream *os) { *os << c.name; }

class Htimes : public ::testing::TestWithParam<HtimeCase> {};

TEST_P(Htimes, SplitIntoHoursMinutesSeconds)
{
    const HtimeCase &c = GetParam();
    // No row expects 99, so an output that was never written fails, also in the NaN row, where
    // zeros must really be stored.
    int h = 99, m = 99, s = 99;
    Extract_HMS_from_Htime(c.htime, &h, &m, &s);
    EXPECT_EQ(h, c.hour);
    EXPECT_EQ(m, c.minute);
    EXPECT_EQ(s, c.second);
    int h2 = 99, m2 = 99, s2 = 99;
    // Both names of the split must agree, so the second is compared with the first one's results
    // and not with the table again.
    ZR_Extract_HMS_from_Htime(c.htime, &h2, &m2, &s2);
    EXPECT_EQ(h2, h);
    EXPECT_EQ(m2, m);
    EXPECT_EQ(s2, s);
}

INSTANTIATE_TEST_SUITE_P(Htime, Htimes, ::testing::ValuesIn(kHtimes),
                         [](const auto &info) { return std::string(info.param.name); });

// ---- Stime ----------------------------------------------------------------

TEST(Stime, FromAndToHoursMinutesSeconds)
{
    struct Case {
        const char *name;
        int stime;
        int hour, minute, second;
    };
    // 3723 is 1 * 3600 + 2 * 60 + 3, and 90000 is 25 full hours. For -3723 each part carries the
    // sign, as C++ division truncates toward zero, so the parts still add up to the total.
    const Case cases[] = {
        {"ordinary", 3723, 1, 2, 3},
        {"hour_not_reduced_to_a_day", 90000, 25, 0, 0},
        {"negative_parts_take_the_sign", -3723, -1, -2, -3},
    };
    for (const Case &c : cases) {
        // Each row is checked in both directions, so its parts must be the exact split of its
        // seconds.
        EXPECT_EQ(ZR_Calc_Stime(c.hour, c.minute, c.second), c.stime) << c.name;
        int h = 99, m = 99, s = 99;
        ZR_Extract_HMS_from_Stime(c.stime, &h, &m, &s);
        EXPECT_EQ(h, c.hour) << c.name;
        EXPECT_EQ(m, c.minute) << c.name;
        EXPECT_EQ(s, c.second) << c.name;
    }
    // 596523:14:08 is 2^31 seconds, one past the int range.
    EXPECT_EQ(ZR_Calc_Stime(596523, 14, 8), INT_MIN);
    int h = 0, m = 0, s = 0;
    // INT_MIN cannot be negated within an int, so the split has to work on the negative value
    // itself: 596523 * 3600 + 14 * 60 + 8 = 2147483648.
    ZR_Extract_HMS_from_Stime(INT_MIN, &h, &m, &s);
    EXPECT_EQ(h, -596523);
    EXPECT_EQ(m, -14);
    EXPECT_EQ(s, -8);
}

// ---- Date and time texts ----------------------------------------------------

std::tm brokenDown(int year, int month, int day, int hour, int minute, int second, int weekday)
{
    // Zeroes the fields that are not set below, so no test reads an indeterminate value.
    std::tm t{};
    // std::tm counts years from 1900 and months from 0, so 2024 and March are stored as 124 and 2.
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    // Taken as given and not worked out from the date. That lets rows pass 7 or -1, but an
    // ordinary row must name the true weekday itself, with 0 for Sunday.
    t.tm_wday = weekday;
    return t;
}

struct DateTextCase {
    const char *name;
    std::tm when;
    const char *expected;
};

// The year is padded with blanks to four places, so 999 starts with a blank. A weekday outside 0
// to 6 leaves out the name but keeps the blank before it, so the text then ends in a blank.
const DateTextCase kDateTexts[] = {
    {"thursday", brokenDown(2024, 3, 7, 0, 0, 0, 4), "2024년 3월 7일 목요일"},
    {"sunday", brokenDown(2024, 3, 10, 0, 0, 0, 0), "2024년 3월 10일 일요일"},
    {"monday", brokenDown(2024, 3, 11, 0, 0, 0, 1), "2024년 3월 11일 월요일"},
    {"tuesday", brokenDown(2024, 3, 12, 0, 0, 0, 2), "2024년 3월 12일 화요일"},
    {"wednesday", brokenDown(2024, 3, 13, 0, 0, 0, 3), "2024년 3월 13일 수요일"},
    {"friday", brokenDown(2024, 3, 8, 0, 0, 0, 5), "2024년 3월 8일 금요일"},
    {"saturday", brokenDown(2024, 12, 31, 0, 0, 0, 6), "2024년 12월 31일 토요일"},
    {"three_digit_year_padded_with_a_blank", brokenDown(999, 3, 7, 0, 0, 0, 7), " 999년 3월 7일 "},
    {"weekday_7_has_no_name", brokenDown(2024, 3, 7, 0, 0, 0, 7), "2024년 3월 7일 "},
    {"weekday_minus_1_has_no_name", brokenDown(2024, 3, 7, 0, 0, 0, -1), "2024년 3월 7일 "},
};

void PrintTo(const DateTextCase &c, std::ostream *os) { *os << c.name; }

class DateTexts : public ::testing::TestWithParam<DateTextCase> {};

TEST_P(DateTexts, YearMonthDayAndWeekdayName)
{
    const DateTextCase &c = GetParam();
    // The longest row, 31 December, has 23 bytes at two per Hangul character, and the terminator
    // makes 24. A longer row needs more room.
    Dest text(24);
    ZR_Generate_Date_string(&c.when, text.data());
    EXPECT_EQ(text.terminatedText(), c.expected);
    EXPECT_TRUE(text.guardIntact());
}

INSTANTIATE_TEST_SUITE_P(DateText, DateTexts, ::testing::ValuesIn(kDateTexts),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(DateText, WeekdayNameIsCodePage949)
{
    const std::tm thursday = brokenDown(2024, 3, 7, 0, 0, 0, 4);
    char text[64];
    ZR_Generate_Date_string(&thursday, text);
    // Weekday names are three characters of two bytes each. The expected value is spelled in
    // bytes, so this check holds even if the test were built with another execution character set.
    const std::string tail = std::string(text).substr(std::strlen(text) - 6);
    EXPECT_EQ(tail, "\xB8\xF1\xBF\xE4\xC0\xCF");
}

TEST(DateText, ExtremeFieldsFitTheStatedRoom)
{
    std::tm low{};
    low.tm_year = INT_MIN;
    low.tm_mon = INT_MIN;
    low.tm_mday = INT_MIN;
    low.tm_wday = 3;
    // The longest possible text: three numbers of 11 bytes, three unit characters of 2, three
    // blanks and a name of 6 make 48, plus the terminator.
    Dest text(49);
    ZR_Generate_Date_string(&low, text.data());
    EXPECT_EQ(text.terminatedText(), "-2147481748년 -2147483647월 -2147483648일 수요일");
    EXPECT_TRUE(text.guardIntact());

    std::tm high{};
    // INT_MAX + 1900 and INT_MAX + 1 do not fit an int, so the sums must be done in a wider type
    // to give 2147485547 and 2147483648.
    high.tm_year = INT_MAX;
    high.tm_mon = INT_MAX;
    high.tm_mday = INT_MAX;
    Dest text2(49);
    ZR_Generate_Date_string(&high, text2.data());
    EXPECT_EQ(text2.terminatedText(), "2147485547년 2147483648월 2147483647일 일요일");
    EXPECT_TRUE(text2.guardIntact());
}

TEST(TimeText, TwoDigitsEach)
{
    const std::tm morning = brokenDown(2024, 3, 7, 9, 5, 1, 4);
    Dest text(9);
    ZR_Generate_Time_string(&morning, text.data());
    EXPECT_EQ(text.terminatedText(), "09:05:01");
    EXPECT_TRUE(text.guardIntact());

    std::tm low{};
    low.tm_hour = INT_MIN;
    low.tm_min = INT_MIN;
    low.tm_sec = INT_MIN;
    // Two digits are a minimum width and not a limit. Three numbers of 11 bytes and two colons
    // make 35, and the terminator 36.
    Dest wide(36);
    ZR_Generate_Time_string(&low, wide.data());
    EXPECT_EQ(wide.terminatedText(), "-2147483648:-2147483648:-2147483648");
    EXPECT_TRUE(wide.guardIntact());
}

// ---- Text from six numbers ----------------------------------------------------

struct GenCase {
    const char *name;
    const char *format;
    // Chooses the values offered to the format: 0 year, month and day; 1 hour, minute and second;
    // 2 all six in that order. Any other mode writes nothing.
    int mode;
    const char *expected;  // nullptr: the buffer keeps its text
};

// A format may use fewer values than its mode offers but not more. In the flags row the precision
// of 3 switches off the zero flag, so 9 becomes "  009". 2024 is 3750 in octal, and %c turns 9 and
// 5 into the bytes 0x09 and 0x05. The values are plain ints, so conversions that expect a pointer
// or a double, or a star that takes an extra argument, must be refused before any formatting.
const GenCase kGenCases[] = {
    {"mode0_date", "%04d-%02d-%02d", 0, "2024-03-07"},
    {"mode1_time", "%02d:%02d:%02d", 1, "09:05:01"},
    {"mode1_fewer_conversions_than_values", "%02d-%02d", 1, "09-05"},
    {"mode2_all_six", "%d/%d/%d %d:%d:%d", 2, "2024/3/7 9:5:1"},
    {"mode2_no_conversions", "plain", 2, "plain"},
    {"percent_sign", "%d%%", 0, "2024%"},
    {"flags_width_precision", "[%-6d|%+d|% d|%05.3d]", 2, "[2024  |+3| 7|  009]"},
    {"octal_hex_and_alternate_forms", "%o %#x %#X %#o", 2, "3750 0x3 0X7 011"},
    {"long_modifier_names_the_same_value", "%ld-%li-%lu", 0, "2024-3-7"},
    {"character", "%c%c", 1, "\t\x05"},
    {"mode3_keeps_the_text", "%d", 3, nullptr},
    {"mode_minus_1_keeps_the_text", "%d", -1, nullptr},
    // Refused formats: the buffer keeps its text.
    {"refuses_n", "%d%n", 0, nullptr},
    {"refuses_s", "%s", 0, nullptr},
    {"refuses_p", "%p", 0, nullptr},
    {"refuses_f", "%f", 0, nullptr},
    {"refuses_g", "%g", 2, nullptr},
    {"refuses_star_width", "%*d", 0, nullptr},
    {"refuses_star_precision", "%.*d", 0, nullptr},
    {"refuses_positional", "%1$d", 0, nullptr},
    {"refuses_four_conversions_for_three_values", "%d%d%d%d", 0, nullptr},
    {"refuses_seven_conversions_for_six_values", "%d%d%d%d%d%d%d", 2, nullptr},
    {"refuses_short_modifier", "%hd", 0, nullptr},
    {"refuses_long_long_modifier", "%lld", 0, nullptr},
    {"refuses_wide_character", "%lc", 0, nullptr},
    {"refuses_precision_on_character", "%.2c", 0, nullptr},
    {"refuses_alternate_decimal", "%#d", 0, nullptr},
    {"refuses_lone_percent_at_end", "%d %", 0, nullptr},
    {"refuses_width_on_percent", "%5%", 0, nullptr},
    {"refuses_unknown_conversion", "%y", 0, nullptr},
    {"refuses_huge_width", "%99999999999999999999d", 0, nullptr},
    {"refuses_result_over_255_bytes", "%200d%200d", 0, nullptr},
};

void PrintTo(const GenCase &c, std::ostream *os) { *os << c.name; }

class GenStrings : public ::testing::TestWithParam<GenCase> {};

TEST_P(GenStrings, FormatAppliedByMode)
{
    const GenCase &c = GetParam();
    // Enough for the accepted rows of this table; a row with a longer result needs a larger
    // buffer.
    Dest text(64);
    // A known text makes a refusal visible: it must survive whole, not be emptied or partly
    // overwritten.
    std::strcpy(text.data(), "former");
    const auto format = ostrel_test::exactCopy(c.format);
    // The six values all differ, so a swapped or shifted argument changes the result. The return
    // value is the destination even when the format is refused.
    char *result = ZR_GenString_by_DateTime(text.data(), format.data(), c.mode, 2024, 3, 7, 9, 5, 1);
    EXPECT_EQ(result, text.data());
    EXPECT_EQ(text.terminatedText(), c.expected ? c.expected : "former");
    EXPECT_TRUE(text.guardIntact());
}

INSTANTIATE_TEST_SUITE_P(GenString, GenStrings, ::testing::ValuesIn(kGenCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(GenString, NegativeValueInHexIs32Bits)
{
    char text[32] = "";
    // Where long has 64 bits, a sign-extended -2 would print sixteen digits under %lX. The
    // expected eight show that the value is taken as 32 bits with or without the modifier.
    ZR_GenString_by_DateTime(text, "%x %lX", 0, -1, -2, 0, 0, 0, 0);
    EXPECT_STREQ(text, "ffffffff FFFFFFFE");
}

TEST(GenString, ResultOf255BytesFitsIts256ByteRoom)
{
    Dest text(256);
    // The hour 9 is padded to 253 bytes, and the colon and the 5 make 255. With the terminator
    // that fills the 256 bytes exactly.
    ZR_GenString_by_DateTime(text.data(), "%253d:%d", 1, 0, 0, 0, 9, 5, 1);
    const std::string out = text.terminatedText();
    EXPECT_EQ(out.size(), 255u);
    EXPECT_EQ(out.substr(out.size() - 4), " 9:5");
    EXPECT_TRUE(text.guardIntact());
}

TEST(GenString, NullFormatKeepsTheText)
{
    char text[16] = "former";
    EXPECT_EQ(ZR_GenString_by_DateTime(text, nullptr, 0, 2024, 3, 7, 9, 5, 1), text);
    EXPECT_STREQ(text, "former");
}

TEST(GenString, LongAndMalformedFormatsNeverOverrun)
{
    // Long runs of literal text, of "%%", of conversions and a format that
    // ends inside a conversion: all refused or bounded, the text intact.
    const std::string formats[] = {
        std::string(10000, 'x'),
        std::string(10000, '%'),
        [] {
            // Each "%%" yields one percent sign, so the result would be 2000 bytes, far above the
            // limit of 255.
            std::string f;
            for (int i = 0; i < 2000; ++i)
                f += "%%";
            return f;
        }(),
        [] {
            // 2000 conversions against the six values of mode 2: the count must stop the format
            // before an argument that does not exist is read.
            std::string f;
            for (int i = 0; i < 2000; ++i)
                f += "%d";
            return f;
        }(),
        std::string(300, '0').insert(0, "%"),
        "%-+ #0",
        "%123.",
        "%l",
    };
    for (const std::string &f : formats) {
        Dest text(64);
        std::strcpy(text.data(), "former");
        const auto format = ostrel_test::exactCopy(f);
        ZR_GenString_by_DateTime(text.data(), format.data(), 2, 2024, 3, 7, 9, 5, 1);
        // The message shows only the first 20 bytes, as some of these formats are thousands of
        // bytes long.
        EXPECT_EQ(text.terminatedText(), "former") << f.substr(0, 20);
        EXPECT_TRUE(text.guardIntact());
    }
}

TEST(GenString, FromTheClockIsTheLocalDateNow)
{
    // In POSIX notation the sign is reversed: KST-9 is nine hours ahead of UTC, without daylight
    // saving time. The setting stays in force for the rest of the process.
    setenv("TZ", "KST-9", 1);
    // localtime_r is not required to read TZ again by itself, so the new zone has to be loaded
    // here.
    tzset();
    auto expectedNow = [] {
        const std::time_t now = std::time(nullptr);
        std::tm t;
        localtime_r(&now, &t);
        char text[64];
        std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.tm_year + 1900, t.tm_mon + 1,
                      t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
        return std::string(text);
    };
    // The clock may move to the next second during the call, so the expected text is taken before
    // and after it, and a match with either is accepted.
    const std::string before = expectedNow();
    char text[64] = "";
    EXPECT_EQ(ZR_GenString_by_CurrDateTime(text, "%04d-%02d-%02d %02d:%02d:%02d", 2), text);
    const std::string after = expectedNow();
    EXPECT_TRUE(text == before || text == after) << text;

    // The clock variant must keep the same rules: an unknown mode and a refused format both leave
    // the text alone.
    std::strcpy(text, "former");
    ZR_GenString_by_CurrDateTime(text, "%d", 3);
    EXPECT_STREQ(text, "former");
    ZR_GenString_by_CurrDateTime(text, "%n", 0);
    EXPECT_STREQ(text, "former");
}

} // namespace
