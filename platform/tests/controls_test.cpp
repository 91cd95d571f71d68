// Toggles, text boxes, tables, timers, numbers and progress bars, check
// lists and the items of lists, driven through the C interface and, where
// a person acts, through real events.
#include "platform/Platform.h"
#include "platform/PlatformTesting.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHelpEvent>
#include <QListWidget>
#include <QEventLoop>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// One pair as it reaches ControlsTestCB, which appends it to g_ctrlEvents; SetUp empties that list
// and eventsOf picks one control's events out of it. The tests use this path to tell a program's
// change, which must leave no event, from a person's, which must leave an exact sequence.
struct CtrlEvent {
    int control;
    int event;
};
// The callback is a plain function and ignores its data pointer, so the list has to live at
// namespace scope. It outlasts a test, which is why SetUp clears it; otherwise one test's events
// would count in the next.
std::vector<CtrlEvent> g_ctrlEvents;

} // namespace

// Defined between the unnamed namespaces, not inside one: there it would have internal linkage and
// its name would be hidden from other units. It stores what it is given without filtering, so an
// empty result from eventsOf means that no event was reported for that control.
PLATFORM_CALLBACK int ControlsTestCB(int, int control, int event, void *, intptr_t, intptr_t)
{
    g_ctrlEvents.push_back({control, event});
    return 0;
}

namespace {

// Control numbers within the panel loaded from controls.uir. They have to agree with that
// resource; kCheckList, kGraph and kRing further down continue the same numbering.
constexpr int kToggle = 2, kTextBox = 3, kTable = 4, kTicker = 5, kNumeric = 6, kSlide = 7, kStillTimer = 8;

class Controls : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Cleared before the panel is loaded, so whatever loading might report would still be seen
        // by the test.
        g_ctrlEvents.clear();
        panel = LoadPanel(0, TEST_DATA_DIR "/controls.uir", 1);
        // Handles are positive, so zero or less is a failed load. A fatal failure in SetUp makes
        // GoogleTest skip the test body, which therefore may rely on a loaded panel.
        ASSERT_GT(panel, 0);
        // The ticking timer would fill the event list of every test.
        ASSERT_EQ(SetCtrlAttribute(panel, kTicker, ATTR_TIMER_ENABLED, 0), 0);
    }
    // GoogleTest calls this after a failed assertion too, so a test that stops half way does not
    // leave its panel open for the next one.
    void TearDown() override { DiscardPanel(panel); }

    // Keeps the order in which the events came and returns a copy, so a test can hold the result
    // of one moment and compare it with a later one. Filtering by control keeps the exact
    // comparisons free of what other controls report.
    std::vector<int> eventsOf(int control) const
    {
        std::vector<int> out;
        for (const CtrlEvent &e : g_ctrlEvents)
            if (e.control == control)
                out.push_back(e.event);
        return out;
    }

    // Rebuilds the box's content from the three calls a program has: the number of lines, then for
    // each its length in bytes and its text. The many comparisons against Lines thus also check
    // that the three calls agree with each other.
    std::vector<std::string> lines() const
    {
        std::vector<std::string> out;
        // If the count cannot be read, -1 stays, the loop does not run and the result is empty.
        int count = -1;
        EXPECT_EQ(GetNumTextBoxLines(panel, kTextBox, &count), 0);
        for (int i = 0; i < count; ++i) {
            int length = -1;
            EXPECT_EQ(GetTextBoxLineLength(panel, kTextBox, i, &length), 0);
            // One byte more than the length, filled with '#'. For "abc" the length is 3 and the
            // buffer holds 4 bytes; finding '\0' at index 3 then proves that the call wrote the
            // terminator there, since the filler would show otherwise.
            std::string line(static_cast<size_t>(length) + 1, '#');
            EXPECT_EQ(GetTextBoxLine(panel, kTextBox, i, line.data()), 0);
            EXPECT_EQ(line[static_cast<size_t>(length)], '\0') << "line " << i << " fills its length exactly";
            // Drops the terminator. Left in, it would count as a character of the std::string and
            // the line would not equal its literal.
            line.resize(static_cast<size_t>(length));
            out.push_back(line);
        }
        return out;
    }

    // Runs the event loop for `ms` milliseconds, as RunUserInterface would.
    static void runEventLoop(int ms)
    {
        QEventLoop loop;
        // Armed before exec(), which blocks until quit() is called. A quit() made before the loop
        // runs has no effect, so it has to come from a timer that fires inside the loop.
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    }

    // 0 is no valid handle, as SetUp demands one above 0.
    int panel = 0;
};

using Lines = std::vector<std::string>;

// Program changes come first and must leave the event list empty; the click comes last and must
// add exactly one event. Were the order turned, the check for emptiness would see the click's
// commit.
TEST_F(Controls, ToggleValueLabelAndAClick)
{
    int value = -1;
    ASSERT_EQ(GetCtrlVal(panel, kToggle, &value), 0);
    EXPECT_EQ(value, 0);
    ASSERT_EQ(SetCtrlVal(panel, kToggle, 7), 0);
    // Set through SetCtrlVal and read through the attribute; the next pair goes the other way
    // round. Both routes have to reach the same state.
    ASSERT_EQ(GetCtrlAttribute(panel, kToggle, ATTR_CTRL_VAL, &value), 0);
    EXPECT_EQ(value, 1) << "any non-zero value is on";
    ASSERT_EQ(SetCtrlAttribute(panel, kToggle, ATTR_CTRL_VAL, 0), 0);
    GetCtrlVal(panel, kToggle, &value);
    EXPECT_EQ(value, 0);

    // qobject_cast gives null for a widget of another class, so the assertion also pins down that
    // a toggle is a QCheckBox.
    auto *box = qobject_cast<QCheckBox *>(platform::testing::controlWidget(panel, kToggle));
    ASSERT_TRUE(box);
    char label[256];
    ASSERT_EQ(GetCtrlAttribute(panel, kToggle, ATTR_LABEL_TEXT, label), 0);
    EXPECT_STREQ(label, "\xC0\xDA\xB5\xBF \xC0\xFA\xC0\xE5"); // 자동 저장
    // The second byte of this character, 0x67, is also the ASCII letter g, so a conversion that
    // looked at single bytes would go wrong here. The widget must hold the one character U+D6D5,
    // while the attribute gives the same two bytes back.
    ASSERT_EQ(SetCtrlAttribute(panel, kToggle, ATTR_LABEL_TEXT, reinterpret_cast<intptr_t>("\xC4\x67 on")), 0);
    EXPECT_EQ(box->text(), QString::fromUtf8("\xED\x9B\x95 on"));
    GetCtrlAttribute(panel, kToggle, ATTR_LABEL_TEXT, label);
    EXPECT_STREQ(label, "\xC4\x67 on");
    EXPECT_TRUE(eventsOf(kToggle).empty()) << "a program's change is not a person's";

    // The click is aimed with the box's height, so the window has to be laid out and exposed
    // first.
    DisplayPanel(panel);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(platform::testing::panelWidget(panel)));
    // On the box itself, where a person aims.
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(6, box->height() / 2));
    // The toggle was set to 0 above, so a single click has to leave 1; a click handled twice would
    // leave 0 again.
    GetCtrlVal(panel, kToggle, &value);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(eventsOf(kToggle), std::vector<int>{EVENT_COMMIT});
}

// A line feed ends a line rather than parting two: the count is the number of line feeds, plus one
// if text follows the last. "a\n\n" has two ends and nothing after them, so two lines, "a" and "";
// "a\nb" has one end and a rest, so two lines as well.
TEST_F(Controls, TextBoxLinesOfAppendedText)
{
    // The strings of `pieces` go in through one SetCtrlVal call apiece, so `expected` also tells
    // how successive calls join: "ab", "c\nd" and "e" give "abc" and "de".
    struct Case {
        const char *name;
        std::vector<const char *> pieces;
        Lines expected;
    } cases[] = {
        {"empty", {}, {}},
        {"empty piece", {""}, {}},
        {"one line without end", {"abc"}, {"abc"}},
        {"line end at the very end", {"abc\n"}, {"abc"}},
        {"no line end after the last", {"a\nb"}, {"a", "b"}},
        {"empty line before the end", {"a\n\n"}, {"a", ""}},
        {"a lone line end", {"\n"}, {""}},
        {"a carriage return is no line end", {"a\rb\r\nc"}, {"a\rb\r", "c"}},
        {"pieces join without a line end", {"ab", "c\nd", "e"}, {"abc", "de"}},
        {"Hangul counts code page 949 bytes", {"\xC3\xF8\xC1\xA4 1\n\xC4\x67"}, {"\xC3\xF8\xC1\xA4 1", "\xC4\x67"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A count of -1 reaches to the end, so this empties the box. SetCtrlVal appends to a text
        // box, and without this step a case would start with the text of the one before.
        ASSERT_EQ(DeleteTextBoxLines(panel, kTextBox, 0, -1), 0);
        for (const char *piece : c.pieces)
            ASSERT_EQ(SetCtrlVal(panel, kTextBox, piece), 0);
        EXPECT_EQ(lines(), c.expected);
    }
    // The value attribute appends as well.
    ASSERT_EQ(SetCtrlAttribute(panel, kTextBox, ATTR_CTRL_VAL, reinterpret_cast<intptr_t>("\nf")), 0);
    // Continues from the last case of the table, whose text is still in the box. The leading line
    // feed ends its second line and "f" becomes a third.
    EXPECT_EQ(lines(), (Lines{"\xC3\xF8\xC1\xA4 1", "\xC4\x67", "f"}));
    EXPECT_TRUE(eventsOf(kTextBox).empty());
}

TEST_F(Controls, TextBoxDeletesLinesWithTheirEnds)
{
    // Four lines, the last without an end. The statuses are left unchecked here because the
    // comparison of lines() after each deletion would show a failed refill.
    auto fill = [&] {
        DeleteTextBoxLines(panel, kTextBox, 0, -1);
        SetCtrlVal(panel, kTextBox, "a\nb\nc\nd");
    };
    fill();
    // The arguments are the first line, counted from 0, and a number of lines, not a last line: 1
    // and 2 take out "b" and "c".
    ASSERT_EQ(DeleteTextBoxLines(panel, kTextBox, 1, 2), 0);
    EXPECT_EQ(lines(), (Lines{"a", "d"}));
    fill();
    ASSERT_EQ(DeleteTextBoxLines(panel, kTextBox, 2, -1), 0);
    EXPECT_EQ(lines(), (Lines{"a", "b"}));
    // The deletion took "c" and "d" but left the line end after "b". With that end gone too, the
    // appended text would have made "bx".
    SetCtrlVal(panel, kTextBox, "x");
    EXPECT_EQ(lines(), (Lines{"a", "b", "x"})) << "what follows a deletion starts its own line";
    fill();
    ASSERT_EQ(DeleteTextBoxLines(panel, kTextBox, 3, 10), 0) << "a count past the end stops there";
    EXPECT_EQ(lines(), (Lines{"a", "b", "c"}));
    // For a deletion the first line may equal the number of lines, here 3, and then nothing
    // happens; 4 and -1 are refused below. Reading is stricter: with three lines the index 3 is
    // already refused.
    ASSERT_EQ(DeleteTextBoxLines(panel, kTextBox, 3, -1), 0) << "from just past the last line: nothing";

    int length = 0;
    // Filled beforehand so that the last check can show that a refused read leaves the caller's
    // buffer alone.
    char text[8] = "kept";
    EXPECT_EQ(DeleteTextBoxLines(panel, kTextBox, 4, 1), PLATFORM_ERR_INDEX);
    EXPECT_EQ(DeleteTextBoxLines(panel, kTextBox, -1, 1), PLATFORM_ERR_INDEX);
    EXPECT_EQ(GetTextBoxLineLength(panel, kTextBox, 3, &length), PLATFORM_ERR_INDEX);
    EXPECT_EQ(GetTextBoxLine(panel, kTextBox, 3, text), PLATFORM_ERR_INDEX);
    EXPECT_STREQ(text, "kept");
}

// A person can type characters that the program's code page lacks. The test makes sure that the
// length reported and the bytes delivered still agree for such a line, because a program sizes its
// buffer by the first call.
TEST_F(Controls, TextBoxLineAPersonTypedOutsideCodePage949)
{
    auto *edit = qobject_cast<QPlainTextEdit *>(platform::testing::controlWidget(panel, kTextBox));
    ASSERT_TRUE(edit);
    SetCtrlVal(panel, kTextBox, "ok\n");
    edit->moveCursor(QTextCursor::End);
    // Typed as a key press that carries the text, as an input method does.
    QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString::fromUtf8("x\xF0\x9F\x98\x80"),
                        Qt::NoModifier);
    int count = 0, length = -1;
    GetNumTextBoxLines(panel, kTextBox, &count);
    ASSERT_EQ(count, 2);
    // The emoji comes escaped (AnsiFiles.h), in the bytes the length counts.
    ASSERT_EQ(GetTextBoxLineLength(panel, kTextBox, 1, &length), 0);
    // One byte for "x", one for 0xFF and six for the hexadecimal digits 01F600 make 8.
    EXPECT_EQ(length, 8);
    // Exactly the 8 bytes of the line and its terminator, the size a program would take from the
    // length call.
    char text[9] = "untouch";
    EXPECT_EQ(GetTextBoxLine(panel, kTextBox, 1, text), 0);
    // The literal is split because a hexadecimal escape takes in as many hex digits as follow;
    // written in one piece, the digits after \xFF would become part of the escape.
    EXPECT_STREQ(text, "x\xFF" "01F600");
    EXPECT_FALSE(eventsOf(kTextBox).empty()) << "typing changes the value";
}

// Makes 40,000 appends of 820,000 characters in total. No time is asserted, but an append that
// went through the whole text on each call would grow quadratically and make this test very slow.
TEST_F(Controls, TextBoxTakesManyAppendedPieces)
{
    const std::string piece(40, 'x');
    for (int i = 0; i < 20000; ++i) {
        SetCtrlVal(panel, kTextBox, piece.c_str());
        SetCtrlVal(panel, kTextBox, "\n");
    }
    int count = 0;
    GetNumTextBoxLines(panel, kTextBox, &count);
    EXPECT_EQ(count, 20000);
    int length = 0;
    // Lines count from 0, so 19999 is the last one; its 40 bytes do not include the line end.
    GetTextBoxLineLength(panel, kTextBox, 19999, &length);
    EXPECT_EQ(length, 40);
}

// Cells are addressed by points that count from 1: x runs over 2 columns and y over 3 rows. Qt
// counts from 0 and takes the row first, so MakePoint(2, 3) is item(2, 1) of the widget.
TEST_F(Controls, TableCellsWithinTheirBounds)
{
    double value = -1;
    ASSERT_EQ(GetTableCellVal(panel, kTable, MakePoint(2, 3), &value), 0);
    EXPECT_EQ(value, 0.0);
    ASSERT_EQ(SetTableCellVal(panel, kTable, MakePoint(2, 3), 2.5), 0);
    // Far too small to survive formatting with a fixed number of decimals, so the exact comparison
    // below shows that the cell keeps the double itself.
    ASSERT_EQ(SetTableCellAttribute(panel, kTable, MakePoint(1, 1), ATTR_CTRL_VAL, -1e-300), 0);
    GetTableCellVal(panel, kTable, MakePoint(2, 3), &value);
    EXPECT_EQ(value, 2.5);
    GetTableCellVal(panel, kTable, MakePoint(1, 1), &value);
    EXPECT_EQ(value, -1e-300);
    auto *table = qobject_cast<QTableWidget *>(platform::testing::controlWidget(panel, kTable));
    ASSERT_TRUE(table);
    EXPECT_EQ(table->item(2, 1)->data(Qt::EditRole).toDouble(), 2.5) << "x is the column, y the row";

    // Each point leaves the table by one step over one edge: x below, y below, x above, y above.
    for (PlatformPoint outside : {MakePoint(0, 1), MakePoint(1, 0), MakePoint(3, 1), MakePoint(1, 4)}) {
        SCOPED_TRACE(std::to_string(outside.x) + "," + std::to_string(outside.y));
        // A value no cell holds, so the check after the refused read can tell that the output was
        // not touched.
        value = 42;
        EXPECT_EQ(GetTableCellVal(panel, kTable, outside, &value), PLATFORM_ERR_INDEX);
        EXPECT_EQ(value, 42);
        EXPECT_EQ(SetTableCellVal(panel, kTable, outside, 1.0), PLATFORM_ERR_INDEX);
        EXPECT_EQ(SetTableCellAttribute(panel, kTable, outside, ATTR_CTRL_VAL, 1.0), PLATFORM_ERR_INDEX);
    }
    EXPECT_LT(GetTableCellVal(panel, kTextBox, MakePoint(1, 1), &value), 0) << "not a table";
}

// The menu's actions are taken from the widget in their order: 0 copies, 1 pastes, 2 clears. They
// are triggered directly, which leaves selection and current cell as the state that decides what
// they act on.
TEST_F(Controls, TableMenuCopiesPastesClearsAndHides)
{
    auto *table = qobject_cast<QTableWidget *>(platform::testing::controlWidget(panel, kTable));
    ASSERT_TRUE(table);
    const auto actions = table->actions();
    ASSERT_EQ(actions.size(), 3);
    SetTableCellVal(panel, kTable, MakePoint(1, 1), 1.5);
    SetTableCellVal(panel, kTable, MakePoint(2, 1), -0.25);

    // Copy the first row, paste it into the second, clear the first.
    table->setRangeSelected(QTableWidgetSelectionRange(0, 0, 0, 1), true);
    actions[0]->trigger();
    // Pasting is anchored at the current cell. Row 1, column 0 in Qt's counting is the point (1,
    // 2), so the two copied values land in (1, 2) and (2, 2).
    table->clearSelection();
    table->setCurrentCell(1, 0);
    actions[1]->trigger();
    // ClearAndSelect drops what was selected in the second row. Were it still selected, clearing
    // would wipe the pasted values that v[0] and v[1] check.
    table->setCurrentCell(0, 0, QItemSelectionModel::ClearAndSelect);
    table->setRangeSelected(QTableWidgetSelectionRange(0, 0, 0, 1), true);
    actions[2]->trigger();
    double v[4];
    GetTableCellVal(panel, kTable, MakePoint(1, 2), &v[0]);
    GetTableCellVal(panel, kTable, MakePoint(2, 2), &v[1]);
    GetTableCellVal(panel, kTable, MakePoint(1, 1), &v[2]);
    GetTableCellVal(panel, kTable, MakePoint(2, 1), &v[3]);
    EXPECT_EQ(v[0], 1.5);
    EXPECT_EQ(v[1], -0.25);
    EXPECT_EQ(v[2], 0.0);
    EXPECT_EQ(v[3], 0.0);

    using platform::testing::visibleMenuItems;
    EXPECT_EQ(visibleMenuItems(panel, kTable),
              (std::vector<int>{VAL_MENU_ITEM_COPY, VAL_MENU_ITEM_PASTE, VAL_MENU_ITEM_CLEAR}));
    ASSERT_EQ(HideBuiltInCtrlMenuItem(panel, kTable, VAL_MENU_ITEM_PASTE), 0);
    EXPECT_EQ(visibleMenuItems(panel, kTable), (std::vector<int>{VAL_MENU_ITEM_COPY, VAL_MENU_ITEM_CLEAR}));
    // The hidden action stays in the widget's list and only becomes invisible, so the positions in
    // `actions` keep their meaning.
    EXPECT_FALSE(actions[1]->isVisible());
    // Negative item numbers are refused, and the next listing shows that they hid nothing.
    EXPECT_EQ(HideBuiltInCtrlMenuItem(panel, kTable, -1), PLATFORM_ERR_ARGUMENT);
    EXPECT_EQ(HideBuiltInCtrlMenuItem(panel, kTable, -5), PLATFORM_ERR_ARGUMENT);
    EXPECT_EQ(visibleMenuItems(panel, kTable), (std::vector<int>{VAL_MENU_ITEM_COPY, VAL_MENU_ITEM_CLEAR}));
    EXPECT_LT(HideBuiltInCtrlMenuItem(panel, kTextBox, VAL_MENU_ITEM_COPY), 0) << "not a table";
}

TEST_F(Controls, TimerTicksWhileEnabled)
{
    int enabled = -1, interval = -1;
    ASSERT_EQ(GetCtrlAttribute(panel, kTicker, ATTR_TIMER_INTERVAL_MS, &interval), 0);
    EXPECT_EQ(interval, 20) << "0.02 s in the resource";
    GetCtrlAttribute(panel, kStillTimer, ATTR_TIMER_ENABLED, &enabled);
    EXPECT_EQ(enabled, 0) << "enabled = 0 in the resource";

    ASSERT_EQ(SetCtrlAttribute(panel, kTicker, ATTR_TIMER_ENABLED, 1), 0);
    GetCtrlAttribute(panel, kTicker, ATTR_TIMER_ENABLED, &enabled);
    EXPECT_EQ(enabled, 1);
    runEventLoop(300);
    // At 20 ms an interval, 300 ms have room for 15 ticks. The upper bound allows one more; the
    // lower one is loose so that a busy machine does not fail the test.
    const size_t ticks = eventsOf(kTicker).size();
    EXPECT_GE(ticks, 3u);
    EXPECT_LE(ticks, 16u);
    for (int e : eventsOf(kTicker))
        EXPECT_EQ(e, EVENT_TIMER_TICK);

    ASSERT_EQ(SetCtrlAttribute(panel, kTicker, ATTR_TIMER_ENABLED, 0), 0);
    // More than seven intervals of 20 ms, long enough for a timer that was still running to show.
    runEventLoop(150);
    EXPECT_EQ(eventsOf(kTicker).size(), ticks) << "no tick once disabled";

    ASSERT_EQ(SetCtrlAttribute(panel, kTicker, ATTR_TIMER_INTERVAL_MS, 75), 0);
    GetCtrlAttribute(panel, kTicker, ATTR_TIMER_INTERVAL_MS, &interval);
    EXPECT_EQ(interval, 75);
    GetCtrlAttribute(panel, kTicker, ATTR_TIMER_ENABLED, &enabled);
    EXPECT_EQ(enabled, 0) << "a new interval does not start the timer";
}

// A value outside the range is not an error: the call returns 0 and the control holds the nearest
// limit. The numeric control spans -10 to 10 and rounds to three decimals, so 1.23456 becomes
// 1.235; the slide spans 0 to 50.
TEST_F(Controls, NumericAndSlideHoldDoubles)
{
    struct Case {
        const char *name;
        int control;
        double set, expected;
    } cases[] = {
        {"numeric in range", kNumeric, 2.125, 2.125},
        {"numeric rounds to its precision", kNumeric, 1.23456, 1.235},
        {"numeric above max", kNumeric, 11.0, 10.0},
        {"numeric below min", kNumeric, -20.0, -10.0},
        {"slide in range", kSlide, 12.5, 12.5},
        {"slide above max", kSlide, 60.0, 50.0},
        {"slide below its default min", kSlide, -1.0, 0.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(SetCtrlVal(panel, c.control, c.set), 0);
        // Outside both ranges, so a read that wrote nothing cannot pass for a result.
        double value = -99, attribute = -99;
        ASSERT_EQ(GetCtrlVal(panel, c.control, &value), 0);
        ASSERT_EQ(GetCtrlAttribute(panel, c.control, ATTR_CTRL_VAL, &attribute), 0);
        // The rounded value may differ from the literal in its last bits, hence the tolerant
        // comparison. The two ways of reading must agree exactly.
        EXPECT_DOUBLE_EQ(value, c.expected);
        EXPECT_EQ(attribute, value);
    }
    EXPECT_TRUE(eventsOf(kNumeric).empty());
}

} // namespace

namespace {

TEST(ControlGeometry, ExtremePositionsAndSizesStayWithinWhatAWidgetTakes)
{
    // Every control kind of the panel, and the panel itself, given the
    // furthest values an attribute argument can carry: nothing overflows
    // (the far edge of each stays an int), and each reads back the value
    // it was given, bounded.
    const int panel = LoadPanel(0, TEST_DATA_DIR "/panels.uir", 1);
    ASSERT_GT(panel, 0);
    DisplayPanel(panel);
    QWidget *window = platform::testing::panelWidget(panel);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // 16,777,215, the largest width or height Qt allows a widget.
    constexpr intptr_t kBig = (1 << 24) - 1;
    // `position` is the given value held to -kBig..kBig and `size` the same held to 0..kBig, so -1
    // stays -1 as a position and becomes 0 as a size. 1 << 32 has only zeros in its lower 32 bits:
    // cut to an int before bounding it would read back as 0 instead of kBig.
    const struct {
        intptr_t given;
        intptr_t position, size;
    } values[] = {
        {INTPTR_MIN, -kBig, 0},          {INTPTR_MAX, kBig, kBig},          {INT_MIN, -kBig, 0},
        {INT_MAX, kBig, kBig},           {intptr_t(1) << 32, kBig, kBig},   {-1, -1, 0},
        {0, 0, 0},                       {kBig + 1, kBig, kBig},            {37, 37, 37},
    };
    for (const int control : {2, 3, 4, 5}) {
        for (const auto &v : values) {
            for (const int attribute : {ATTR_LEFT, ATTR_TOP, ATTR_WIDTH, ATTR_HEIGHT}) {
                ASSERT_EQ(SetCtrlAttribute(panel, control, attribute, v.given), 0);
                int back = 0;
                ASSERT_EQ(GetCtrlAttribute(panel, control, attribute, &back), 0);
                const bool isSize = attribute == ATTR_WIDTH || attribute == ATTR_HEIGHT;
                EXPECT_EQ(back, isSize ? v.size : v.position)
                    << "control " << control << " attribute " << attribute << " given " << v.given;
            }
            // Drawn as placed: wherever it went, the panel paints.
            QApplication::processEvents();
            EXPECT_FALSE(window->grab().isNull());
        }
        // Brings the control back to a modest place, so the next one is tried on a panel without
        // another control at an extreme.
        SetCtrlAttribute(panel, control, ATTR_LEFT, 10);
        SetCtrlAttribute(panel, control, ATTR_TOP, 10);
        SetCtrlAttribute(panel, control, ATTR_WIDTH, 100);
        SetCtrlAttribute(panel, control, ATTR_HEIGHT, 40);
    }
    // The panel moves anywhere; its size is taken while it is hidden, so no
    // window of that size is ever drawn.
    HidePanel(panel);
    for (const auto &v : values) {
        for (const int attribute : {ATTR_LEFT, ATTR_TOP, ATTR_WIDTH, ATTR_HEIGHT}) {
            ASSERT_EQ(SetPanelAttribute(panel, attribute, v.given), 0);
            int back = 0;
            ASSERT_EQ(GetPanelAttribute(panel, attribute, &back), 0);
            EXPECT_GE(back, -kBig);
            EXPECT_LE(back, kBig);
        }
        // SetPanelPos takes ints. A bare cast would turn INTPTR_MIN into 0 and INTPTR_MAX into -1;
        // clamping first keeps both extreme.
        EXPECT_EQ(SetPanelPos(panel, static_cast<int>(std::clamp<intptr_t>(v.given, INT_MIN, INT_MAX)),
                              static_cast<int>(std::clamp<intptr_t>(v.given, INT_MIN, INT_MAX))),
                  0);
    }
    // This test does not use the Controls fixture, so it has to discard its panel itself.
    DiscardPanel(panel);
}

} // namespace

namespace {

constexpr int kCheckList = 9, kGraph = 10, kRing = 11;

// Gives true for exactly 1, so a tick set with another non-zero value must read back as 1. If the
// call fails, -1 stays and the result is false, with the failure already recorded.
bool ticked(int panel, int index)
{
    int on = -1;
    EXPECT_EQ(IsListItemChecked(panel, kCheckList, index, &on), 0);
    return on == 1;
}

} // namespace

TEST_F(Controls, CheckListItemsTickedByTheProgramAndByAPerson)
{
    // Index -1 appends. Label and value are both the number, which differs from the item's index:
    // index 2 holds 12, so a mix-up of index and value would show.
    for (int number : {4, 7, 12})
        ASSERT_EQ(InsertListItem(panel, kCheckList, -1, std::to_string(number).c_str(), number), 0);
    int count = 0, value = 0;
    GetNumListItems(panel, kCheckList, &count);
    EXPECT_EQ(count, 3);
    ASSERT_EQ(GetValueFromIndex(panel, kCheckList, 2, &value), 0);
    EXPECT_EQ(value, 12);
    EXPECT_FALSE(ticked(panel, 0));
    ASSERT_EQ(CheckListItem(panel, kCheckList, 1, 5), 0);
    EXPECT_TRUE(ticked(panel, 1));
    // Three items have the indexes 0 to 2; the number of items is refused just as -1 is.
    EXPECT_EQ(CheckListItem(panel, kCheckList, 3, 1), PLATFORM_ERR_INDEX);
    EXPECT_EQ(IsListItemChecked(panel, kCheckList, -1, &value), PLATFORM_ERR_INDEX);
    EXPECT_EQ(CheckListItem(panel, kToggle, 0, 1), PLATFORM_ERR_ATTRIBUTE) << "a toggle has no items to tick";
    EXPECT_TRUE(eventsOf(kCheckList).empty()) << "a program's change is not a person's";

    DisplayPanel(panel);
    auto *list = qobject_cast<QListWidget *>(platform::testing::controlWidget(panel, kCheckList));
    ASSERT_TRUE(list);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(platform::testing::panelWidget(panel)));
    // A click on the item's box, where the style draws it.
    const platform::testing::WidgetPoint box = platform::testing::listItemCheckBox(panel, kCheckList, 2);
    ASSERT_TRUE(box.widget);
    QTest::mouseClick(box.widget, Qt::LeftButton, Qt::NoModifier, QPoint(box.x, box.y));
    EXPECT_TRUE(ticked(panel, 2));
    EXPECT_EQ(eventsOf(kCheckList), std::vector<int>{EVENT_COMMIT});
    // The space bar on the current item unticks it.
    list->setFocus();
    // Item 1 was ticked by the program above, so the space bar has to untick it and report a
    // second commit.
    list->setCurrentRow(1);
    QTest::keyClick(list, Qt::Key_Space);
    EXPECT_FALSE(ticked(panel, 1));
    EXPECT_EQ(eventsOf(kCheckList).size(), 2u);

    // Deleting items keeps the ticks of those left.
    ASSERT_EQ(DeleteListItem(panel, kCheckList, 0, 1), 0);
    EXPECT_FALSE(ticked(panel, 0));
    EXPECT_TRUE(ticked(panel, 1));
    EXPECT_EQ(eventsOf(kCheckList).size(), 2u);
}

TEST_F(Controls, GraphLegendPlotNamesAndPictureSize)
{
    const double x[] = {0, 1}, y[] = {1, 2};
    const int plot = PlotXY(panel, kGraph, x, y, 2, VAL_DOUBLE, VAL_DOUBLE, VAL_CONNECTED_POINTS, 13, VAL_SOLID, 1,
                            0x00FF00);
    ASSERT_GT(plot, 0);
    // Filled so that the empty string read back shows that the call wrote to the buffer.
    char name[256] = "untouched";
    ASSERT_EQ(GetPlotAttribute(panel, kGraph, plot, ATTR_PLOT_NAME, name), 0);
    EXPECT_STREQ(name, "") << "a plot has no name until given one";
    const char *hangul = "\xB9\xF8\xC8\xA3 \xC4\x67"; // 번호 훕, code page 949
    ASSERT_EQ(SetPlotAttribute(panel, kGraph, plot, ATTR_PLOT_NAME, reinterpret_cast<intptr_t>(hangul)), 0);
    ASSERT_EQ(GetPlotAttribute(panel, kGraph, plot, ATTR_PLOT_NAME, name), 0);
    EXPECT_STREQ(name, hangul);
    // `plot` is the one plot drawn here, so the number after it belongs to none.
    EXPECT_EQ(SetPlotAttribute(panel, kGraph, plot + 1, ATTR_PLOT_NAME, reinterpret_cast<intptr_t>("x")),
              PLATFORM_ERR_INDEX);
    EXPECT_EQ(GetPlotAttribute(panel, kGraph, plot + 1, ATTR_PLOT_NAME, name), PLATFORM_ERR_INDEX);
    EXPECT_EQ(SetPlotAttribute(panel, kGraph, plot, ATTR_PLOT_NAME, 0), PLATFORM_ERR_ARGUMENT);
    EXPECT_EQ(SetPlotAttribute(panel, kTextBox, plot, ATTR_PLOT_NAME, reinterpret_cast<intptr_t>("x")),
              PLATFORM_ERR_ATTRIBUTE);

    int on = -1;
    ASSERT_EQ(GetCtrlAttribute(panel, kGraph, ATTR_LEGEND_VISIBLE, &on), 0);
    EXPECT_EQ(on, 0) << "no legend until asked for";
    ASSERT_EQ(SetCtrlAttribute(panel, kGraph, ATTR_LEGEND_VISIBLE, 1), 0);
    GetCtrlAttribute(panel, kGraph, ATTR_LEGEND_VISIBLE, &on);
    EXPECT_EQ(on, 1);

    // The rows build on each other: a refused size has to leave the 800 x 600 of the row before.
    // -1 for both sides sets nothing and reads the state as loaded.
    struct Case {
        const char *name;
        int width, height; // set
        int status;
        int gotWidth, gotHeight;
    } cases[] = {
        {"none yet", -1, -1, 0, 0, 0},
        {"a size", 800, 600, 0, 800, 600},
        {"too large", 10001, 600, PLATFORM_ERR_ARGUMENT, 800, 600},
        {"negative", -5, 600, PLATFORM_ERR_ARGUMENT, 800, 600},
        {"back to the graph's own", 0, 0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.width != -1 || c.height != -1) {
            // The width goes first, and the height is set only where the width is to be accepted.
            // In the refused rows the height therefore stays from the earlier row.
            EXPECT_EQ(SetCtrlAttribute(panel, kGraph, ATTR_PICTURE_WIDTH, c.width), c.status);
            if (c.status == 0) {
                EXPECT_EQ(SetCtrlAttribute(panel, kGraph, ATTR_PICTURE_HEIGHT, c.height), 0);
            }
        }
        int w = -1, h = -1;
        GetCtrlAttribute(panel, kGraph, ATTR_PICTURE_WIDTH, &w);
        GetCtrlAttribute(panel, kGraph, ATTR_PICTURE_HEIGHT, &h);
        EXPECT_EQ(w, c.gotWidth);
        EXPECT_EQ(h, c.gotHeight);
    }
}

namespace {

// The lists whose items are dimmed and carry tooltips, each with the items
// 4, 7 and 12, the panel shown.
class ListItems : public Controls {
protected:
    void SetUp() override
    {
        Controls::SetUp();
        // Both lists get the same items, so one loop over kinds() can check them with the same
        // indexes.
        for (int control : {kRing, kCheckList})
            for (int number : {4, 7, 12})
                ASSERT_EQ(InsertListItem(panel, control, -1, std::to_string(number).c_str(), number), 0);
        ASSERT_EQ(DisplayPanel(panel), 0);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(platform::testing::panelWidget(panel)));
        // These widgets belong to the panel, so the pointers hold until TearDown discards it.
        ring = qobject_cast<QComboBox *>(platform::testing::controlWidget(panel, kRing));
        list = qobject_cast<QListWidget *>(platform::testing::controlWidget(panel, kCheckList));
        ASSERT_TRUE(ring && list);
    }

    // Where a person sees the items: the ring's open list, the check list.
    struct Kind {
        const char *name;
        int control;
        QAbstractItemView *view;
    };
    // Both lists are reached as a QAbstractItemView, which lets the tests read the same model
    // roles and item rectangles for the ring's popup and the check list.
    std::vector<Kind> kinds() const { return {{"ring", kRing, ring->view()}, {"checklist", kCheckList, list}}; }

    // The darkest grey drawn in an item's label: the box a check list draws
    // left of it is left out (it is no wider than twice its centre's x).
    int darkestOfLabel(const Kind &k, int index) const
    {
        QRect rect = k.view->visualRect(k.view->model()->index(index, 0));
        // With the box's centre at x = 10, the label's part starts at 20.
        if (k.control == kCheckList)
            rect.setLeft(2 * platform::testing::listItemCheckBox(panel, kCheckList, index).x);
        const QImage shown = k.view->viewport()->grab(rect).toImage();
        // Starts at white, the top of the range of qGray, and goes down to the darkest pixel. Text
        // drawn in grey keeps this number higher than text drawn in black.
        int darkest = 255;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                darkest = std::min(darkest, qGray(shown.pixel(x, y)));
        return darkest;
    }

    // The tooltip shown when the pointer rests on `at` of `widget`; empty
    // when none is. One shown before is taken away at once (a tooltip
    // fades out a moment after the pointer leaves it).
    static std::string tooltipAt(QWidget *widget, QPoint at)
    {
        // Qt's tooltip widget is a private class, so it is found by its class name.
        // topLevelWidgets() returns a list of its own, which makes deleting during the loop
        // possible.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->inherits("QTipLabel"))
                delete w;
        // sendEvent delivers at once, so the tooltip can be checked on the next line without
        // waiting for the pointer to rest.
        QHelpEvent rest(QEvent::ToolTip, at, widget->mapToGlobal(at));
        QApplication::sendEvent(widget, &rest);
        return QToolTip::isVisible() ? QToolTip::text().toStdString() : std::string();
    }

    std::string itemTooltip(const Kind &k, int index) const
    {
        return tooltipAt(k.view->viewport(), k.view->visualRect(k.view->model()->index(index, 0)).center());
    }

    QComboBox *ring = nullptr;
    QListWidget *list = nullptr;
};

// Three things in turn: the look of a dimmed item, that a person can still choose it, and that the
// dimming stays with its item when the list changes.
TEST_F(ListItems, DimmedItemsLookGreyedAndAreStillChosen)
{
    // Opens the list so that its view is laid out and can be grabbed and clicked. The events are
    // cleared after it, so opening cannot count as a change.
    ring->showPopup();
    g_ctrlEvents.clear();
    for (const Kind &k : kinds()) {
        SCOPED_TRACE(k.name);
        ASSERT_EQ(SetListItemDimmed(panel, k.control, 1, 1), 0);
        ASSERT_EQ(SetListItemTooltip(panel, k.control, 1, "t"), 0);
        // A look changed is no tick nor pick: the program hears nothing.
        EXPECT_TRUE(eventsOf(k.control).empty());
        const QPalette palette = k.view->palette();
        // The colour comes from the view's own palette, so the check follows the style in use. An
        // item that is not dimmed carries no colour of its own.
        EXPECT_EQ(k.view->model()->index(1, 0).data(Qt::ForegroundRole).value<QBrush>().color(),
                  palette.color(QPalette::Disabled, QPalette::Text));
        EXPECT_FALSE(k.view->model()->index(2, 0).data(Qt::ForegroundRole).isValid());
        // The margin of 40 grey levels out of 255 keeps small differences between the two digits'
        // shapes from passing as greyed.
        EXPECT_GT(darkestOfLabel(k, 1), darkestOfLabel(k, 2) + 40) << "drawn lighter than a plain item";
    }

    // Chosen as any item: picked in the ring's open list, ticked in the check list.
    g_ctrlEvents.clear();
    const QPoint dimmed = ring->view()->visualRect(ring->view()->model()->index(1, 0)).center();
    // The pointer moves onto the item before the click, as a hand would move it.
    QTest::mouseMove(ring->view()->viewport(), dimmed);
    QTest::mouseClick(ring->view()->viewport(), Qt::LeftButton, Qt::NoModifier, dimmed);
    EXPECT_EQ(ring->currentIndex(), 1);
    // The ring reports the new value and then the commit, in this order; the check list below
    // reports a commit alone.
    EXPECT_EQ(eventsOf(kRing), (std::vector<int>{EVENT_VAL_CHANGED, EVENT_COMMIT}));
    const platform::testing::WidgetPoint box = platform::testing::listItemCheckBox(panel, kCheckList, 1);
    QTest::mouseClick(box.widget, Qt::LeftButton, Qt::NoModifier, QPoint(box.x, box.y));
    EXPECT_TRUE(ticked(panel, 1));
    EXPECT_EQ(eventsOf(kCheckList), std::vector<int>{EVENT_COMMIT});

    for (const Kind &k : kinds()) {
        SCOPED_TRACE(k.name);
        // The state goes with its item as another is inserted before it.
        ASSERT_EQ(InsertListItem(panel, k.control, 0, "1", 1), 0);
        EXPECT_FALSE(k.view->model()->index(1, 0).data(Qt::ForegroundRole).isValid());
        EXPECT_TRUE(k.view->model()->index(2, 0).data(Qt::ForegroundRole).isValid());
        ASSERT_EQ(SetListItemDimmed(panel, k.control, 2, 0), 0);
        EXPECT_FALSE(k.view->model()->index(2, 0).data(Qt::ForegroundRole).isValid());
        // There are four items now, so 4 is the first index past the end.
        EXPECT_EQ(SetListItemDimmed(panel, k.control, 4, 1), PLATFORM_ERR_INDEX);
        EXPECT_EQ(SetListItemDimmed(panel, k.control, -1, 1), PLATFORM_ERR_INDEX);
    }
    EXPECT_EQ(SetListItemDimmed(panel, kToggle, 0, 1), PLATFORM_ERR_ATTRIBUTE);
    EXPECT_EQ(SetListItemDimmed(panel + 100, kRing, 0, 1), PLATFORM_ERR_NO_PANEL);
}

// Checks the text twice, once in the model and once as the tooltip that a help event brings up,
// since a stored text that is not shown would help no one.
TEST_F(ListItems, TooltipsShowTheFullTextWhereThePointerRests)
{
    const char *full = "/\xC0\xDA\xB7\xE1/run 7.list"; // /자료/run 7.list, code page 949
    ring->showPopup();
    for (const Kind &k : kinds()) {
        SCOPED_TRACE(k.name);
        ASSERT_EQ(SetListItemTooltip(panel, k.control, 1, full), 0);
        ASSERT_EQ(SetListItemTooltip(panel, k.control, 2, "12"), 0);
        EXPECT_EQ(k.view->model()->index(1, 0).data(Qt::ToolTipRole).toString().toStdString(), "/자료/run 7.list");
        EXPECT_EQ(itemTooltip(k, 1), "/자료/run 7.list");
        EXPECT_EQ(itemTooltip(k, 2), "12");
        EXPECT_EQ(itemTooltip(k, 0), "") << "an item without one shows none";
        // NULL and an empty string both take a tooltip away.
        ASSERT_EQ(SetListItemTooltip(panel, k.control, 2, nullptr), 0);
        EXPECT_EQ(itemTooltip(k, 2), "");
        ASSERT_EQ(SetListItemTooltip(panel, k.control, 1, ""), 0);
        EXPECT_EQ(itemTooltip(k, 1), "");
        EXPECT_EQ(SetListItemTooltip(panel, k.control, 3, "x"), PLATFORM_ERR_INDEX);
    }
    ring->hidePopup();

    // The closed ring shows its current item's, as the item changes.
    const QPoint middle = ring->rect().center();
    ASSERT_EQ(SetListItemTooltip(panel, kRing, 2, full), 0);
    // The loop left the ring without tooltips. The one just set belongs to item 2, which is not
    // current yet, so the closed ring shows nothing.
    EXPECT_EQ(tooltipAt(ring, middle), "");
    ASSERT_EQ(SetCtrlIndex(panel, kRing, 2), 0);
    EXPECT_EQ(tooltipAt(ring, middle), "/자료/run 7.list");
    ASSERT_EQ(SetListItemTooltip(panel, kRing, 2, "12"), 0);
    EXPECT_EQ(tooltipAt(ring, middle), "12");
    // Takes out items 1 and 2, among them the current one with the tooltip. The item that remains
    // has none.
    ASSERT_EQ(DeleteListItem(panel, kRing, 1, 2), 0);
    EXPECT_EQ(tooltipAt(ring, middle), "");
    EXPECT_EQ(SetListItemTooltip(panel, kTextBox, 0, "x"), PLATFORM_ERR_ATTRIBUTE);
}

} // namespace
