// The status line's texts, from load reports made here: the warning for
// records across lines shows only when the file mixes layouts.
#include "StatusText.h"

#include "platform/AnsiFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// The status texts are in code page 949 and the expected ones in UTF-8. A text that does not
// convert becomes "?", which matches no expectation here.
std::string utf8(const std::string &ansi) { return platform::cp949ToUtf8(ansi).value_or("?"); }

quenfy::LoadReport report(long long records, long long dropped, long long spanning, long long firstLine)
{
    quenfy::LoadReport r;
    r.records = records;
    r.dropped = dropped;
    r.spanningRecords = spanning;
    r.firstSpanningLine = firstLine;
    return r;
}

TEST(StatusText, LoadSummaryWarnsOnlyForMixedLineLayouts)
{
    struct Case {
        const char *name;
        // The warning needs some, but not all, records to span lines: 2 of 5 warns, while 2 of 2
        // is a file laid out that way throughout. Dropped records are told in either case, and
        // before the warning.
        quenfy::LoadReport report;
        const char *expected;
    } cases[] = {
        {"one record per line", report(1234567, 0, 0, 0), "번호 3개, 점 1,234,567개"},
        {"dropped records", report(5, 2, 0, 0), "번호 3개, 점 5개, 읽지 못해 건너뛴 레코드 2개"},
        {"mixed", report(5, 0, 2, 4), "번호 3개, 점 5개, 줄이 어긋난 레코드 2개 (첫 줄 4)"},
        {"mixed and dropped", report(4000, 1, 1, 7), "번호 3개, 점 4,000개, 읽지 못해 건너뛴 레코드 1개, 줄이 어긋난 레코드 1개 (첫 줄 7)"},
        {"across lines throughout", report(2, 0, 2, 1), "번호 3개, 점 2개"},
        {"nothing stored", report(0, 3, 0, 0), "번호 3개, 점 0개, 읽지 못해 건너뛴 레코드 3개"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(utf8(quenfy::loadStatusText(3, c.report)), c.expected) << c.name;
}

TEST(StatusText, ShownNumberGivesItsOwnPointsAndRanges)
{
    // x and y are judged apart: the third point has no usable x, yet its y of 7 is the upper end
    // of the y range.
    const double x[] = {2.5, -1, NAN, 10};
    const double y[] = {0.125, 3, 7, -4e6};
    EXPECT_EQ(utf8(quenfy::shownStatusText(7, x, y, 4)), "번호 7: 점 4개, x -1 ~ 10, y -4e+06 ~ 7 (유한하지 않은 값 1개 제외)");
    // Infinities are no range's ends either, and are counted.
    const double y2[] = {INFINITY, -INFINITY, 7, NAN};
    // The count covers both axes: three values of y2 and the one NAN in x make four.
    EXPECT_EQ(utf8(quenfy::shownStatusText(3, x, y2, 4)), "번호 3: 점 4개, x -1 ~ 10, y 7 ~ 7 (유한하지 않은 값 4개 제외)");
    const double none[] = {NAN, INFINITY};
    EXPECT_EQ(utf8(quenfy::shownStatusText(4, none, none, 2)), "번호 4: 점 2개, x -, y - (유한하지 않은 값 4개 제외)");
    // Kept and joined as a followed file grows: the same as read whole.
    const quenfy::ValueRange whole = quenfy::rangeOf(y2, 4);
    // The first part holds only an infinity, so it has no range, and joining must take over the
    // other part's 7 to 7 without mixing in ends that mean nothing. The counts add up: 1 + 2 = 3.
    const quenfy::ValueRange parts = quenfy::joined(quenfy::rangeOf(y2, 1), quenfy::rangeOf(y2 + 1, 3));
    EXPECT_TRUE(whole.any == parts.any && whole.lo == parts.lo && whole.hi == parts.hi &&
                whole.notFinite == parts.notFinite);
    EXPECT_EQ(utf8(quenfy::shownStatusText(-2, x, y, 1)), "번호 -2: 점 1개, x 2.5 ~ 2.5, y 0.125 ~ 0.125");
    EXPECT_EQ(utf8(quenfy::shownStatusText(1, x, y, 0)), "번호 1: 점 0개");
}

} // namespace

namespace {

// "번호 N이 와서" or "번호 N가 와서", as N is read aloud.
TEST(StatusText, TheParticleFollowsTheNumbersLastSyllable)
{
    const struct {
        long long number;
        // 이 follows a final consonant and 가 a vowel. The last digit decides unless it is 0, when
        // the unit read last does: 십, 백, 천, 만 and 억 all end in a consonant. The sign plays no
        // part.
        const char *particle;
    } cases[] = {
        {0, "이"},  {1, "이"},   {2, "가"},    {3, "이"},     {4, "가"},      {5, "가"},
        {6, "이"},  {7, "이"},   {8, "이"},    {9, "가"},     {10, "이"},     {21, "이"},
        {22, "가"}, {23, "이"},  {100, "이"},  {1000, "이"},  {10000, "이"},  {100000000, "이"},
        {-2, "가"}, {-13, "이"}, {2147483647, "이"}, {-2147483648LL, "이"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(utf8(quenfy::subjectParticle(c.number)), c.particle) << c.number;
    // rfind with position 0 can match only at the very start, so this checks how the text begins
    // and leaves the rest open.
    EXPECT_EQ(utf8(quenfy::followStoppedText(22, 20)).rfind("번호 22가 와서 ", 0), 0u);
}

} // namespace
