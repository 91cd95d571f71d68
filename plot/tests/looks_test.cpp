// How the plots of several files and numbers are told apart: the files'
// colours while one number is drawn, how far apart markers are drawn, and
// the labels the list of files compared gives long names.
#include "Compare.h"

#include "platform/AnsiFiles.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <string>

namespace {

std::string ansi(const std::string &utf8) { return platform::utf8ToCp949(utf8).value_or("?"); }
std::string utf8(const std::string &cp949) { return platform::cp949ToUtf8(cp949).value_or("?"); }

// Whoever the main file is drawn in, the files beside it each get a colour
// no other file on the graph has.
TEST(FileColour, EveryFileOfOneNumberHasAColourOfItsOwn)
{
    for (int main = 0; main <= PLOTQUENFY_CAPACITY; ++main) {
        SCOPED_TRACE(main);
        const int mainColour = quenfy::compareColour(main);
        std::set<int> seen{mainColour};
        for (int place = 1; place <= 8; ++place)
            EXPECT_TRUE(seen.insert(quenfy::fileColour(place, mainColour)).second) << place;
    }
    EXPECT_EQ(quenfy::fileColour(0, 0x123456), 0x123456);
}

TEST(MarkerStep, FewPointsKeepEveryMarkerManyAreSpacedOut)
{
    const struct Case {
        int points, pixels, step;
    } cases[] = {
        {5, 600, 1},    {40, 600, 1},  {41, 600, 2},    {1000, 600, 32}, {1000000, 600, 32768},
        {0, 600, 1},    {-4, 600, 1},  {100, 0, 1},     {100, -1, 1},    {INT_MAX, 1, 1 << 30},
    };
    for (const Case &c : cases)
        EXPECT_EQ(quenfy::markerStep(c.points, c.pixels), c.step) << c.points << " points, " << c.pixels << " px";
}

// Markers some 12 pixels apart on average at least, and no sparser than
// needed: a person still sees where the points are.
TEST(MarkerStep, MarkersAreFarEnoughApartForTheLineToShow)
{
    for (int pixels : {120, 333, 700, 1917})
        for (int points = 1; points < 200000; points = points * 3 / 2 + 1) {
            const int step = quenfy::markerStep(points, pixels);
            const double apart = static_cast<double>(pixels) * step / points;
            if (step > 1) {
                EXPECT_GE(apart, 12) << points << " points, " << pixels << " px";
                EXPECT_LT(apart, 2 * 15.0 + 1) << points << " points, " << pixels << " px";
            }
            EXPECT_EQ(step & (step - 1), 0) << step;
        }
}

// The label's start is the name's and its end is the name's: no character
// of two bytes is split, and the mark stands between them.
void expectStartAndEnd(const std::string &label, const std::string &name)
{
    const std::string text = utf8(label), whole = utf8(name);
    ASSERT_NE(text, "?") << "a character of two bytes split";
    const std::size_t mark = text.find("…");
    ASSERT_NE(mark, std::string::npos) << text;
    const std::string head = text.substr(0, mark), tail = text.substr(mark + std::string("…").size());
    EXPECT_EQ(whole.rfind(head, 0), 0u) << text;
    EXPECT_EQ(whole.substr(whole.size() - tail.size()), tail) << text;
    EXPECT_LT(text.size(), whole.size());
}

TEST(BesideFileLabel, LongNamesKeepTheirStartAndEndAndShortOnesStayWhole)
{
    const std::string before = ansi("속도 제어 스텝 응답 - 튜닝 전.list"), after = ansi("속도 제어 스텝 응답 - 튜닝 후.list");
    const std::string a = quenfy::besideFileLabel(before, "", 150), b = quenfy::besideFileLabel(after, "", 150);
    expectStartAndEnd(a, before);
    expectStartAndEnd(b, after);
    EXPECT_NE(a, b);
    EXPECT_EQ(utf8(a).substr(utf8(a).size() - std::string("전.list").size()), "전.list") << utf8(a);
    EXPECT_EQ(utf8(a).rfind("속도", 0), 0u) << utf8(a);

    const struct Case {
        const char *name; // UTF-8
        const char *note;
        int width;
        bool whole;
    } cases[] = {
        {"b.list", "", 150, true},
        {"run_2024-05-01_motor_A_after_tuning_0001.list", "", 150, false},
        {"가나다라마바사아자차카타파하가나다라마바사.list", "", 150, false},
        {"가a나b다c라d마e바f사g아h자i차j카k타l파m.csv", "", 150, false},
        {"측정.list", " (읽기 전)", 150, true},
        {"속도 제어 스텝 응답 - 튜닝 전.list", " (읽기 전)", 150, false},
        {"속도 제어 스텝 응답 - 튜닝 전.list", "", 40, true}, // too narrow for any of it
        {"속도 제어 스텝 응답 - 튜닝 전.list", "", 600, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = ansi(c.name), note = ansi(c.note);
        const std::string label = quenfy::besideFileLabel(name, note, c.width);
        ASSERT_GE(label.size(), note.size());
        EXPECT_EQ(label.substr(label.size() - note.size()), note) << "the note stays whole";
        const std::string shown = label.substr(0, label.size() - note.size());
        if (c.whole)
            EXPECT_EQ(shown, name);
        else
            expectStartAndEnd(shown, name);
    }
}

// A wider list shows more of a name, never less.
TEST(BesideFileLabel, AWiderListShowsMoreOfTheName)
{
    const std::string name = ansi("속도 제어 스텝 응답 - 튜닝 전 (2회차, 부하 50%).list");
    // The characters of the name a label shows.
    const auto shown = [](const std::string &label) {
        int count = 0;
        for (unsigned char c : utf8(label))
            count += (c & 0xC0) != 0x80 ? 1 : 0;
        return utf8(label).find("…") == std::string::npos ? count : count - 1;
    };
    int before = 0;
    for (int width = 60; width <= 500; width += 7) {
        const int now = shown(quenfy::besideFileLabel(name, "", width));
        EXPECT_GE(now, before) << width;
        before = now;
    }
    EXPECT_EQ(quenfy::besideFileLabel(name, "", 500), name);
}

} // namespace
