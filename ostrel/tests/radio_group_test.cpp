// Radio groups made of toggles on a real panel.
#include "ostrel/Ostrel.h"

#include "platform/Platform.h"
#include "platform/PlatformTesting.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Control numbers on the panel loaded from controls.uir. kX, kY and kZ fill the group of three
// that SetUp makes; kW is the spare that serves as one too many, as a control that is no member,
// or as a newcomer after deletions.
constexpr int kX = 2, kY = 3, kZ = 4, kW = 5;
const std::string kInfo = "정보";
// Popup texts are compared whole, line breaks included, so a change of wording in the library has
// to be made here too.
const std::string kFull = "추가할 수 있는 최대 항목을 넘어섭니다.\n추가되지 않았습니다.";
const std::string kTwice = "똑같은 radio control을 두번 추가할 수는 없습니다.";
const std::string kRange = "Radio 설정값이 범위를 넘어섭니다.\n값이 반영되지 않았습니다.";
const std::string kNone = "해당 컨트롤이 하나도 없습니다.";

// Gives each test a freshly loaded panel, an empty group of capacity 3 bound to it, and an
// answerer that records popups. The tests compare two separate states: the group's own fields,
// read by members(), and what the toggles on the panel display, read by shown(). The two agree
// only after a call that refreshes.
class RadioGroup : public ::testing::Test {
protected:
    void SetUp() override
    {
        panel = LoadPanel(0, TEST_DATA_DIR "/controls.uir", 1);
        ASSERT_GT(panel, 0);
        // The answerer is a member of this fixture, so TearDown has to take it out again before
        // the fixture is destroyed.
        platform::testing::setPopupAnswerer(&answerer);
        ZRRadioGroup_Initialize(&group, 3, panel);
    }
    void TearDown() override
    {
        // Also runs after a test that has already finished the group, so it relies on a repeated
        // finish doing no harm.
        ZRRadioGroup_Finish(&group);
        platform::testing::setPopupAnswerer(nullptr);
        DiscardPanel(panel);
    }

    // Fills the group to its capacity, giving kX position 0, kY position 1 and kZ position 2. The
    // toggles stay as they are.
    void addXYZ()
    {
        for (int c : {kX, kY, kZ})
            ZRRadioGroup_Add(&group, c);
    }

    // The values the toggles show, in the order given.
    std::vector<int> shown(std::initializer_list<int> controls) const
    {
        std::vector<int> out;
        for (int c : controls) {
            // Stays -1 if the call stores nothing, which matches neither state of a toggle.
            int v = -1;
            GetCtrlVal(panel, c, &v);
            out.push_back(v);
        }
        return out;
    }

    std::vector<int> members() const { return std::vector<int>(group.controls, group.controls + group.count); }

    // The texts of the popups shown so far, each checked for the title.
    std::vector<std::string> popupTexts() const
    {
        // Popups add up over a whole test, so a later check must list the earlier ones again
        // unless the test clears them.
        std::vector<std::string> out;
        for (const auto &p : answerer.popups) {
            EXPECT_EQ(p.title, kInfo);
            out.push_back(p.text);
        }
        return out;
    }

    platform::testing::PopupAnswerer answerer;
    // Zeroed from the start, because TearDown runs even when SetUp stops at the failed panel check
    // before initializing the group.
    ZRRadioGroup group{};
    int panel = 0;
};

using Texts = std::vector<std::string>;

TEST_F(RadioGroup, AddRefusesAFullGroupAndDuplicates)
{
    EXPECT_EQ(group.capacity, 3);
    EXPECT_EQ(group.count, 0);
    EXPECT_EQ(group.marked, 0);
    ZRRadioGroup_Add(&group, kX);
    // Two places are still free here, so this refusal can only be for the duplicate.
    ZRRadioGroup_Add(&group, kX);
    EXPECT_EQ(popupTexts(), Texts{kTwice});
    EXPECT_EQ(members(), std::vector<int>{kX});

    ZRRadioGroup_Add(&group, kY);
    ZRRadioGroup_Add(&group, kZ);
    // kW is new but 3 of 3 places are taken, so this time the reason is the lack of room.
    ZRRadioGroup_Add(&group, kW);
    EXPECT_EQ(popupTexts(), (Texts{kTwice, kFull}));
    EXPECT_EQ(members(), (std::vector<int>{kX, kY, kZ}));
    EXPECT_EQ(shown({kX, kY, kZ}), (std::vector<int>{0, 0, 0})) << "adding does not refresh";
}

// A negative capacity is brought to 0 and no array is allocated, so the first add already meets a
// full group.
TEST_F(RadioGroup, NoCapacityRefusesEveryAdd)
{
    for (int capacity : {0, -5}) {
        SCOPED_TRACE(capacity);
        // Without this the second pass would still see the popup of the first.
        answerer.popups.clear();
        ZRRadioGroup g;
        ZRRadioGroup_Initialize(&g, capacity, panel);
        EXPECT_EQ(g.capacity, 0);
        EXPECT_EQ(g.controls, nullptr);
        ZRRadioGroup_Add(&g, kX);
        EXPECT_EQ(g.count, 0);
        EXPECT_EQ(popupTexts(), Texts{kFull});
        ZRRadioGroup_Finish(&g);
    }
}

TEST_F(RadioGroup, MarkingShowsOnlyTheMarkedMember)
{
    addXYZ();
    // The return value is the marked position after the call, not a status code.
    EXPECT_EQ(ZRRadioGroup_SetMarkedOption_index(&group, 1), 1);
    EXPECT_EQ(shown({kX, kY, kZ}), (std::vector<int>{0, 1, 0}));
    // Marking by control looks up the position: kZ was added third, hence 2.
    EXPECT_EQ(ZRRadioGroup_SetMarkedOption_control(&group, kZ), 2);
    EXPECT_EQ(shown({kX, kY, kZ}), (std::vector<int>{0, 0, 1}));
    int marked = -1;
    ZRRadioGroup_GetMarkedOption(&group, &marked);
    EXPECT_EQ(marked, 2);
    EXPECT_TRUE(answerer.popups.empty());

    // A person's click changes the panel, not the group.
    SetCtrlVal(panel, kX, 1);
    ZRRadioGroup_GetMarkedOption(&group, &marked);
    EXPECT_EQ(marked, 2);
    // Refresh carries the group's mark to the panel, so the clicked kX goes off again and kZ stays
    // on.
    ZRRadioGroup_Refresh(&group);
    EXPECT_EQ(shown({kX, kY, kZ}), (std::vector<int>{0, 0, 1}));

    // A control that is no member changes nothing, silently.
    EXPECT_EQ(ZRRadioGroup_SetMarkedOption_control(&group, kW), 2);
    EXPECT_TRUE(answerer.popups.empty());
}

TEST_F(RadioGroup, MarkingOutsideTheMembersIsRefused)
{
    addXYZ();
    ZRRadioGroup_SetMarkedOption_index(&group, 1);
    // Valid positions are 0 to 2. 3 is the first one past the members, and -1 lies just below
    // them.
    for (int position : {3, -1, 100}) {
        SCOPED_TRACE(position);
        SetCtrlVal(panel, kZ, 1); // would be cleared by a refresh
        // A refused call returns the mark that stays in force, here 1.
        EXPECT_EQ(ZRRadioGroup_SetMarkedOption_index(&group, position), 1);
        EXPECT_EQ(shown({kX, kY, kZ}), (std::vector<int>{0, 1, 1})) << "no refresh";
        SetCtrlVal(panel, kZ, 0);
    }
    EXPECT_EQ(popupTexts(), (Texts{kRange, kRange, kRange}));
}

TEST_F(RadioGroup, DeleteKeepsOrderAndMarkedNumber)
{
    addXYZ();
    ZRRadioGroup_SetMarkedOption_index(&group, 2);
    ZRRadioGroup_Delete(&group, kY);
    EXPECT_EQ(members(), (std::vector<int>{kX, kZ}));
    // The mark is a position and does not follow its control: kZ moved from 2 to 1, yet the mark
    // stays 2, one past the two members left.
    EXPECT_EQ(group.marked, 2);
    ZRRadioGroup_Delete(&group, kW);
    EXPECT_EQ(members(), (std::vector<int>{kX, kZ})) << "not a member";
    ZRRadioGroup_Refresh(&group);
    EXPECT_EQ(shown({kX, kZ}), (std::vector<int>{0, 0})) << "marked names no member now";
    ZRRadioGroup_Delete(&group, kX);
    ZRRadioGroup_Delete(&group, kZ);
    // The group is empty by now, so deleting again must neither pop up nor take the count below 0.
    ZRRadioGroup_Delete(&group, kZ);
    EXPECT_EQ(group.count, 0);
    ZRRadioGroup_Add(&group, kW);
    EXPECT_EQ(members(), std::vector<int>{kW}) << "room again after deleting";
    EXPECT_TRUE(answerer.popups.empty());
}

TEST_F(RadioGroup, AttributesOfTheMembers)
{
    int value = 1234;
    // With no member to ask, the caller's variable keeps its 1234 and that value is returned.
    EXPECT_EQ(ZRRadioGroup_GetAttribute(&group, ATTR_VISIBLE, &value), 1234);
    EXPECT_EQ(popupTexts(), Texts{kNone});

    addXYZ();
    SetCtrlVal(panel, kX, 1);
    // Only kX is on, so the 1 shows that the value is read from the first member.
    EXPECT_EQ(ZRRadioGroup_GetAttribute(&group, ATTR_CTRL_VAL, &value), 1);
    EXPECT_EQ(ZRRadioGroup_SetAttribute(&group, ATTR_CTRL_VAL, 0), 0);
    EXPECT_EQ(ZRRadioGroup_GetAttribute(&group, ATTR_CTRL_VAL, &value), 0);

    const char *text = "같음";
    // A text attribute travels as a pointer in an integer, and the same pointer comes back as the
    // result.
    EXPECT_EQ(ZRRadioGroup_SetAttribute(&group, ATTR_LABEL_TEXT, reinterpret_cast<intptr_t>(text)),
              reinterpret_cast<intptr_t>(text));
    for (int c : {kX, kY, kZ}) {
        char label[256];
        GetCtrlAttribute(panel, c, ATTR_LABEL_TEXT, label);
        EXPECT_STREQ(label, text);
    }
    char label[256];
    GetCtrlAttribute(panel, kW, ATTR_LABEL_TEXT, label);
    EXPECT_STREQ(label, "W") << "not a member";
    EXPECT_EQ(answerer.popups.size(), 1u);
}

TEST_F(RadioGroup, FinishTwiceThenAddIsRefused)
{
    addXYZ();
    ZRRadioGroup_SetMarkedOption_index(&group, 1);
    ZRRadioGroup_Finish(&group);
    EXPECT_EQ(group.capacity, 0);
    EXPECT_EQ(group.count, 0);
    EXPECT_EQ(group.controls, nullptr);
    // Finishing releases the members but leaves the mark and the panel number as they were.
    EXPECT_EQ(group.marked, 1);
    EXPECT_EQ(group.panel, panel);
    ZRRadioGroup_Finish(&group);
    ZRRadioGroup_Add(&group, kX);
    EXPECT_EQ(popupTexts(), Texts{kFull});
}

TEST_F(RadioGroup, SelectedLabel)
{
    char label[100];
    auto selected = [&] {
        // Filled with a visible character so that an expected empty string proves the call wrote a
        // terminator.
        std::fill(std::begin(label), std::end(label), '#');
        ZRRadio_GetSelectedLabel(&group, label);
        return std::string(label);
    };
    EXPECT_EQ(selected(), "") << "an empty group";
    addXYZ();
    EXPECT_EQ(selected(), "X");
    ZRRadioGroup_SetMarkedOption_index(&group, 2);
    EXPECT_EQ(selected(), "Z");
    // Leaves kY and kZ at positions 0 and 1 while the mark is still 2.
    ZRRadioGroup_Delete(&group, kX);
    EXPECT_EQ(selected(), "") << "marked is past the members now";
    ZRRadioGroup_Delete(&group, kY);
    ZRRadioGroup_Delete(&group, kZ);
    group.marked = -1;
    EXPECT_EQ(selected(), "");
    // Back to 0 so that kW, the sole member from here on, is the marked one.
    group.marked = 0;

    // Labels beyond 99 bytes are cut, never in the middle of a character.
    struct Case {
        // The buffer of 100 holds 99 bytes and the terminator. A Hangul character takes two bytes:
        // after 98 letters it would end at byte 100 and is dropped, after 97 it ends at 99 and
        // stays. The escapes behave alike: 95 letters and the 7-byte form make 102, so it goes
        // whole, while the 4-byte form makes exactly 99.
        const char *name;
        std::string label, expected;
    } cases[] = {
        {"99 bytes fit", std::string(99, 'a'), std::string(99, 'a')},
        {"100 bytes lose one", std::string(100, 'a'), std::string(99, 'a')},
        {"a character across the limit goes whole", std::string(98, 'a') + "가나", std::string(98, 'a')},
        {"a character ending at the limit stays", std::string(97, 'a') + "가나", std::string(97, 'a') + "가"},
        // Escapes of what code page 949 lacks (ü; a byte that is no UTF-8) are characters too.
        {"an escape across the limit goes whole", std::string(95, 'a') + "\xFF" "0000FC", std::string(95, 'a')},
        {"an escape ending at the limit stays", std::string(95, 'a') + "\xFF" "XE9" "b", std::string(95, 'a') + "\xFF" "XE9"},
        {"255 bytes", std::string(255, 'b'), std::string(99, 'b')},
    };
    ZRRadioGroup_Add(&group, kW);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(SetCtrlAttribute(panel, kW, ATTR_LABEL_TEXT, reinterpret_cast<intptr_t>(c.label.c_str())), 0);
        EXPECT_EQ(selected(), c.expected);
    }
}

} // namespace
