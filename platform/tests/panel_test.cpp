// Panels and controls driven through the same events a person makes.
#include "platform/Platform.h"
#include "platform/PlatformTesting.h"

#include <QApplication>
#include <QClipboard>
#include <QAbstractItemView>
#include <QComboBox>
#include <QWheelEvent>
#include <QDialogButtonBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QUrl>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// One callback call as the tests see it. `dropped` is filled only for EVENT_FILESDROPPED, and
// every other record leaves it empty.
struct Event {
    int panel;
    int control; // -1 for the panel
    int event;
    std::vector<std::string> dropped;
};
// The two callbacks append here in the order they are called, and the tests read it afterwards. It
// is shared by the whole process, so the fixture clears it before each test, and some tests clear
// it again midway to check one action on its own.
std::vector<Event> g_events;

} // namespace

PLATFORM_CALLBACK int TestPanelCB(int panel, int event, void *, intptr_t data1, intptr_t)
{
    Event e{panel, -1, event, {}};
    // For a drop, data1 carries the address of an array of C strings ended by a null pointer. The
    // names are copied into std::string, so the record stays readable after the callback has
    // returned and the sender's array is gone.
    if (event == EVENT_FILESDROPPED)
        for (char **p = reinterpret_cast<char **>(data1); *p; ++p)
            e.dropped.emplace_back(*p);
    g_events.push_back(e);
    return 0;
}

PLATFORM_CALLBACK int TestCtrlCB(int panel, int control, int event, void *, intptr_t, intptr_t)
{
    g_events.push_back({panel, control, event, {}});
    return 0;
}

namespace {

const char *kPanels = TEST_DATA_DIR "/panels.uir";

// Gives each test a freshly loaded and displayed panel 1, and discards it afterwards. The tests
// address its controls by id: 2 is the string control, 3 the button, 4 the ring and 5 the graph. A
// failed ASSERT in SetUp skips the test body.
class PanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Cleared before the panel is loaded, so an event sent by loading or displaying it would
        // be counted too. The tests that expect exactly one event therefore also check that
        // opening a panel sends none.
        g_events.clear();
        panel = LoadPanel(0, kPanels, 1);
        ASSERT_GT(panel, 0);
        ASSERT_EQ(DisplayPanel(panel), 0);
        window = platform::testing::panelWidget(panel);
        ASSERT_TRUE(window);
        // Runs the event loop until the window is really on screen. The tests after it depend on
        // focus, geometry and item rectangles, which are settled only for a shown window.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    }
    void TearDown() override { DiscardPanel(panel); }

    // The events of one control in order of arrival, without those of other controls. Passing -1
    // would select the panel's own events, since TestPanelCB records them under that id.
    std::vector<int> eventsOf(int control) const
    {
        std::vector<int> out;
        for (const Event &e : g_events)
            if (e.control == control)
                out.push_back(e.event);
        return out;
    }

    // Types text as key presses that carry it, as a keyboard or an input
    // method delivers Hangul.
    static void type(QWidget *w, const QString &text)
    {
        // A QString is walked in UTF-16 units, so 훕 is one key press, while an emoji beyond U+FFFF
        // arrives as two, one for each half of its surrogate pair.
        for (QChar c : text)
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }

    // Null both when the control has no widget and when the widget is of another class than W, so
    // a test that asserts the result also checks which kind of control the id stands for.
    template <class W> W *widget(int control)
    {
        return qobject_cast<W *>(platform::testing::controlWidget(panel, control));
    }

    int panel = -1;
    QWidget *window = nullptr;
};

TEST_F(PanelTest, TitleComesFromResourceAndAttribute)
{
    char title[256];
    ASSERT_EQ(GetPanelAttribute(panel, ATTR_TITLE, title), 0);
    EXPECT_STREQ(title, "\xBD\xC3\xC7\xE8 \xC6\xD0\xB3\xCE"); // 시험 패널 in code page 949
    // 훕 is the two bytes C4 67, and the second one is also the ASCII letter g. Code that took
    // bytes below 0x80 for characters of their own would show a wrong title here.
    ASSERT_EQ(SetPanelAttribute(panel, ATTR_TITLE, reinterpret_cast<intptr_t>("ZR - \xC4\x67")), 0);
    EXPECT_EQ(window->windowTitle(), QString::fromUtf8("ZR - \xED\x9B\x95"));

    // Characters code page 949 lacks are shown as they are and read back
    // escaped; a title longer than 255 bytes is cut between them.
    ASSERT_EQ(SetPanelAttribute(panel, ATTR_TITLE, reinterpret_cast<intptr_t>("M\xFF" "0000FC" "ller")), 0);
    EXPECT_EQ(window->windowTitle(), QString::fromUtf8("M\xC3\xBCller"));
    GetPanelAttribute(panel, ATTR_TITLE, title);
    EXPECT_STREQ(title, "M\xFF" "0000FC" "ller");
    std::string emojis;
    for (int i = 0; i < 40; ++i)
        emojis += "\xFF" "01F600"; // 280 bytes
    ASSERT_EQ(SetPanelAttribute(panel, ATTR_TITLE, reinterpret_cast<intptr_t>(emojis.c_str())), 0);
    GetPanelAttribute(panel, ATTR_TITLE, title);
    // The buffer of 256 holds 255 bytes and the terminator. 36 escapes take 252 bytes and a 37th
    // would end at 259, so the title stops at 252 and the last 3 bytes stay unused.
    EXPECT_EQ(std::string(title), emojis.substr(0, 36 * 7));
}

TEST_F(PanelTest, TypingIntoTheStringControl)
{
    QLineEdit *edit = widget<QLineEdit>(2);
    ASSERT_TRUE(edit);
    edit->setFocus();
    type(edit, QString::fromUtf8("ab\xED\x9B\x95")); // ab훕
    // Room for the control's 10 bytes and the terminator.
    char value[11];
    ASSERT_EQ(GetCtrlVal(panel, 2, value), 0);
    EXPECT_STREQ(value, "ab\xC4\x67");
    // One event for each character typed, not for each byte: 훕 takes two bytes in the value but
    // reports a single change.
    EXPECT_EQ(eventsOf(2), (std::vector<int>{EVENT_VAL_CHANGED, EVENT_VAL_CHANGED, EVENT_VAL_CHANGED}));

    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(eventsOf(2).back(), EVENT_COMMIT);

    // The limit is 10 bytes of code page 949: 4 used, three Hangul
    // characters take 6 more, a fourth does not fit.
    type(edit, QString::fromUtf8("\xEC\xB8\xA1\xEC\xA0\x95\xEB\x8D\xB0\xEC\x9D\xB4"));
    ASSERT_EQ(GetCtrlVal(panel, 2, value), 0);
    EXPECT_STREQ(value, "ab\xC4\x67\xC3\xF8\xC1\xA4\xB5\xA5");
    // An emoji takes the 7 bytes of its escape: the 2 left cannot hold it.
    QTest::keyClick(edit, Qt::Key_Backspace);
    type(edit, QString::fromUtf8("\xF0\x9F\x98\x80"));
    // Backspace took 데 away, leaving 2 + 3 × 2 = 8 bytes. The emoji comes as two key presses, so
    // the comparison also shows that neither half of the pair stayed behind in the field.
    EXPECT_EQ(edit->text(), QString::fromUtf8("ab\xED\x9B\x95\xEC\xB8\xA1\xEC\xA0\x95"));
}

// What a person types or pastes reaches the program whole, characters code
// page 949 lacks escaped and counted in the bytes of their escapes; an
// edit that would go beyond the limit is refused whole, nothing cut.
TEST_F(PanelTest, TheStringControlHoldsWhatCodePage949LacksWhole)
{
    QLineEdit *edit = widget<QLineEdit>(2);
    // Raises the limit from 10 to 20 bytes for this panel. The arithmetic below counts against 20,
    // and `value` has one byte more for the terminator.
    ASSERT_EQ(SetCtrlAttribute(panel, 2, ATTR_MAX_ENTRY_LENGTH, 20), 0);
    edit->setFocus();
    type(edit, QString::fromUtf8("M\xC3\xBC")); // Mü: 1 + 7 bytes
    char value[21];
    ASSERT_EQ(GetCtrlVal(panel, 2, value), 0);
    EXPECT_STREQ(value, "M\xFF" "0000FC");

    // Pastes through the clipboard and the key shortcut, so the text goes through the widget's own
    // editing and its limit, not through SetCtrlVal. It lands at the cursor or replaces the
    // selection.
    const auto paste = [&](const char *utf8) {
        QGuiApplication::clipboard()->setText(QString::fromUtf8(utf8));
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    };
    paste("ller \xE2\x80\x93"); // "ller –": 12 more, 20 in all
    ASSERT_EQ(GetCtrlVal(panel, 2, value), 0);
    EXPECT_STREQ(value, "M\xFF" "0000FC" "ller \xFF" "002013");
    paste("x");
    EXPECT_EQ(edit->text(), QString::fromUtf8("M\xC3\xBCller \xE2\x80\x93")) << "one byte too many";
    // With everything selected, the limit applies to the result of the edit and not to the sum of
    // old and new text. Each Müller takes 1 + 7 + 4 = 12 bytes, so the two and their space make
    // 25. As that is refused, the selected text must survive as well.
    edit->selectAll();
    paste("M\xC3\xBCller M\xC3\xBCller"); // 25 bytes in place of 20
    EXPECT_EQ(edit->text(), QString::fromUtf8("M\xC3\xBCller \xE2\x80\x93")) << "refused whole, not cut";
    ASSERT_EQ(GetCtrlVal(panel, 2, value), 0);
    EXPECT_STREQ(value, "M\xFF" "0000FC" "ller \xFF" "002013");

    // A name the program sets, a byte that is no UTF-8 in it, reads back
    // as it was set.
    ASSERT_EQ(SetCtrlVal(panel, 2, "caf\xFF" "XE9" " M\xFF" "0000FC"), 0);
    EXPECT_EQ(edit->text(), QStringLiteral("caf") + QChar(0xDCE9) + QString::fromUtf8(" M\xC3\xBC"));
    ASSERT_EQ(GetCtrlVal(panel, 2, value), 0);
    EXPECT_STREQ(value, "caf\xFF" "XE9" " M\xFF" "0000FC");
    // Nor is a text longer than a lower limit set since given back cut.
    ASSERT_EQ(SetCtrlVal(panel, 2, "M\xFF" "0000FC" "ller"), 0);
    ASSERT_EQ(SetCtrlAttribute(panel, 2, ATTR_MAX_ENTRY_LENGTH, 5), 0);
    // The text takes 1 + 7 + 4 = 12 bytes and the limit is now 5. The read reports an error and
    // empties the buffer, so a caller that ignores the status finds neither a shortened name nor
    // the previous value.
    EXPECT_EQ(GetCtrlVal(panel, 2, value), PLATFORM_ERR_TEXT);
    EXPECT_STREQ(value, "");
}

TEST_F(PanelTest, SetCtrlValShowsTextAndCutsAtWholeCharacters)
{
    ASSERT_EQ(SetCtrlVal(panel, 2, "C:\\x"), 0);
    EXPECT_EQ(widget<QLineEdit>(2)->text(), QStringLiteral("C:\\x"));
    // 11 bytes into a 10-byte control: the last character would need bytes
    // 10 and 11, so the text ends after 9 bytes rather than half a character.
    ASSERT_EQ(SetCtrlVal(panel, 2, "abc\xC3\xF8\xC1\xA4\xB5\xA5\xC0\xCC"), 0);
    char value[11];
    GetCtrlVal(panel, 2, value);
    EXPECT_STREQ(value, "abc\xC3\xF8\xC1\xA4\xB5\xA5");
    // An escape is one character: the text ends before it, not inside it.
    ASSERT_EQ(SetCtrlVal(panel, 2, "abcde\xFF" "0000FC"), 0);
    GetCtrlVal(panel, 2, value);
    EXPECT_STREQ(value, "abcde");
    EXPECT_TRUE(eventsOf(2).empty()) << "a program's change is not a user's event";
}

TEST_F(PanelTest, ClickingTheButtonCommits)
{
    QPushButton *button = widget<QPushButton>(3);
    ASSERT_TRUE(button);
    QTest::mouseClick(button, Qt::LeftButton);
    // The size of the whole list is checked, not just this control's part, so a click must send
    // neither a change event nor anything to the panel.
    ASSERT_EQ(g_events.size(), 1u);
    EXPECT_EQ(g_events[0].panel, panel);
    EXPECT_EQ(g_events[0].control, 3);
    EXPECT_EQ(g_events[0].event, EVENT_COMMIT);
}

TEST_F(PanelTest, RingItemsCarryIntValues)
{
    // The values differ from the positions 0, 1 and 2, so a call that mixed up index and value
    // would be noticed: position 2 must read as 17.
    const int values[] = {-4, 3, 17};
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(InsertListItem(panel, 4, i, std::to_string(values[i]).c_str(), values[i]), 0);
    int count = 0, value = 0, index = -1;
    ASSERT_EQ(GetNumListItems(panel, 4, &count), 0);
    EXPECT_EQ(count, 3);
    ASSERT_EQ(SetCtrlIndex(panel, 4, 2), 0);
    ASSERT_EQ(GetCtrlVal(panel, 4, &value), 0);
    EXPECT_EQ(value, 17);
    char label[256];
    ASSERT_EQ(GetLabelFromIndex(panel, 4, 0, label), 0);
    EXPECT_STREQ(label, "-4");
    // 3 is one past the last position. The refusal must leave position 2 selected, because the Up
    // key below is expected to go from there to position 1, whose value is 3.
    EXPECT_LT(SetCtrlIndex(panel, 4, 3), 0);
    EXPECT_TRUE(eventsOf(4).empty());

    // Stepping through the closed ring changes the value and commits
    // nothing; Enter commits the item it shows.
    QComboBox *combo = widget<QComboBox>(4);
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Up);
    ASSERT_EQ(GetCtrlVal(panel, 4, &value), 0);
    EXPECT_EQ(value, 3);
    EXPECT_EQ(eventsOf(4), (std::vector<int>{EVENT_VAL_CHANGED}));
    QTest::keyClick(combo, Qt::Key_Home);
    // Home has gone to position 0. An angle of -120 is one notch of the wheel towards the user and
    // steps to the next item, position 1.
    QWheelEvent wheel(QPointF(5, 5), combo->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(combo, &wheel);
    EXPECT_EQ(combo->currentIndex(), 1) << "the wheel steps too";
    QTest::keyClick(combo, Qt::Key_Return);
    // Up, Home and the wheel make one change each, and only Return adds the commit. The list has
    // not been cleared since the test began, so all four are expected.
    EXPECT_EQ(eventsOf(4), (std::vector<int>{EVENT_VAL_CHANGED, EVENT_VAL_CHANGED, EVENT_VAL_CHANGED, EVENT_COMMIT}));

    // A pick in the open list, by a click or by Enter, changes and commits.
    g_events.clear();
    combo->showPopup();
    QAbstractItemView *view = combo->view();
    // visualRect gives viewport coordinates, so the mouse events below go to the viewport and not
    // to the view itself.
    const QPoint third = view->visualRect(view->model()->index(2, 0)).center();
    QTest::mouseMove(view->viewport(), third);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, third);
    EXPECT_EQ(combo->currentIndex(), 2);
    EXPECT_EQ(eventsOf(4), (std::vector<int>{EVENT_VAL_CHANGED, EVENT_COMMIT}));
    g_events.clear();
    combo->showPopup();
    // The open list starts at position 2, so Up moves to 1 and Return picks it. Moving within the
    // open list sends nothing: the single change arrives with the pick, followed by the commit.
    QTest::keyClick(view, Qt::Key_Up);
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_EQ(combo->currentIndex(), 1);
    EXPECT_EQ(eventsOf(4), (std::vector<int>{EVENT_VAL_CHANGED, EVENT_COMMIT}));

    // A count of -1 deletes everything from the given position on, here the whole list.
    ASSERT_EQ(DeleteListItem(panel, 4, 0, -1), 0);
    GetNumListItems(panel, 4, &count);
    EXPECT_EQ(count, 0);
    EXPECT_LT(GetCtrlVal(panel, 4, &value), 0) << "an empty ring has no value";
    GetCtrlIndex(panel, 4, &index);
    EXPECT_EQ(index, -1);
}

TEST_F(PanelTest, DroppedFilesReachThePanelInCodePage949)
{
    ASSERT_EQ(EnableDragAndDrop(panel), 0);
    auto mime = new QMimeData;
    mime->setUrls({QUrl::fromLocalFile(QStringLiteral("/data/a.txt")),
                   QUrl::fromLocalFile(QString::fromUtf8("/data/\xEC\xB8\xA1\xEC\xA0\x95 b.LIST"))});
    const QPoint at(50, 50);
    QDragEnterEvent enter(at, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &enter);
    // Under Qt a drop goes to a widget that has accepted the drag's enter event. sendEvent
    // delivers the drop directly, so the acceptance has to be checked separately.
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &drop);
    // The drag events only point to the mime data and do not own it. It can go before the checks
    // because the callback has already copied the names.
    delete mime;

    ASSERT_EQ(g_events.size(), 1u);
    EXPECT_EQ(g_events[0].event, EVENT_FILESDROPPED);
    // Both files arrive in one event, in the order of the list. The Hangul part is converted to
    // code page 949, and the ASCII around it is unchanged.
    EXPECT_EQ(g_events[0].dropped,
              (std::vector<std::string>{"/data/a.txt", "/data/\xC3\xF8\xC1\xA4 b.LIST"}));
}

// Names as a file manager drops them: the address list, percent-encoded
// UTF-8, and for a name that is no UTF-8 its own bytes encoded. Each
// reaches the program byte for byte.
TEST_F(PanelTest, DroppedNamesThatCodePage949LacksArriveWhole)
{
    ASSERT_EQ(EnableDragAndDrop(panel), 0);
    QMimeData mime;
    // %C3%BC and %E2%80%93 decode to valid UTF-8, so ü and the dash get code point escapes. %E9 on
    // its own is not valid UTF-8 and gets the byte escape. %25 must become a plain percent sign,
    // decoded once and not again.
    mime.setData(QStringLiteral("text/uri-list"), "file:///d/M%C3%BCller%20%E2%80%93.list\r\n"
                                                  "file:///d/caf%E9%25.list\r\n");
    const QPoint at(50, 50);
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &enter);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &drop);
    ASSERT_EQ(g_events.size(), 1u);
    EXPECT_EQ(g_events[0].dropped, (std::vector<std::string>{"/d/M\xFF" "0000FC" "ller \xFF" "002013" ".list",
                                                             "/d/caf\xFF" "XE9" "%.list"}));
}

TEST_F(PanelTest, ClosingTheWindowIsAnEventAndKeepsThePanel)
{
    // The user's close request is only reported. The callback returns 0 and the window stays open,
    // so taking the panel away is left to the program, here to DiscardPanel in TearDown.
    window->close();
    ASSERT_EQ(g_events.size(), 1u);
    EXPECT_EQ(g_events[0].event, EVENT_CLOSE);
    EXPECT_TRUE(window->isVisible());
}

TEST_F(PanelTest, ControlsFollowTheWindowsEdges)
{
    QWidget *graph = platform::testing::controlWidget(panel, 5);
    QWidget *button = platform::testing::controlWidget(panel, 3);
    const QSize graphBefore = graph->size();
    // Mapped to the window because x() counts from the parent widget, which need not be the
    // window.
    const int buttonX = button->mapTo(window, QPoint()).x();
    window->resize(window->width() + 100, window->height() + 50);
    // Lets pending resize and layout events run before the new geometry is read. The graph is tied
    // to opposite edges and grows by 100 and 50, while the button follows the right edge and moves
    // by 100.
    QApplication::processEvents();
    EXPECT_EQ(graph->width(), graphBefore.width() + 100);
    EXPECT_EQ(graph->height(), graphBefore.height() + 50);
    EXPECT_EQ(button->mapTo(window, QPoint()).x(), buttonX + 100);
}

TEST_F(PanelTest, GraphPlotsAndDeletes)
{
    const double x[] = {0, 1, 2}, y[] = {1, 4, 9};
    const float fy[] = {1.f, 2.f, 3.f};
    const int a = PlotXY(panel, 5, x, y, 3, VAL_DOUBLE, VAL_DOUBLE, VAL_CONNECTED_POINTS, 13, VAL_SOLID, 1, 0x00FF00);
    // Each axis has its own data type: x is read as double and y as float from the same call. The
    // new handle must be greater than the first one.
    const int b = PlotXY(panel, 5, x, fy, 3, VAL_DOUBLE, VAL_FLOAT, VAL_THIN_LINE, 0, VAL_SOLID, 1, 0xFF0000);
    EXPECT_GT(a, 0);
    EXPECT_GT(b, a);
    EXPECT_LT(PlotXY(panel, 5, x, y, 3, 99, VAL_DOUBLE, 1, 13, 0, 1, 0), 0) << "unknown data type";
    EXPECT_LT(PlotXY(panel, 2, x, y, 3, VAL_DOUBLE, VAL_DOUBLE, 1, 13, 0, 1, 0), 0) << "not a graph";
    // A handle is good for one deletion, and a second try is an error. -1 stands for all plots and
    // here removes the one that is left.
    EXPECT_EQ(DeleteGraphPlot(panel, 5, b, VAL_IMMEDIATE_DRAW), 0);
    EXPECT_LT(DeleteGraphPlot(panel, 5, b, VAL_IMMEDIATE_DRAW), 0);
    EXPECT_EQ(DeleteGraphPlot(panel, 5, -1, VAL_IMMEDIATE_DRAW), 0);
    EXPECT_EQ(SetAxisScalingMode(panel, 5, VAL_LEFT_YAXIS, VAL_MANUAL, -1.0, 1.0), 0);
    // A manual range whose ends are equal has no extent to scale by and is refused.
    EXPECT_LT(SetAxisScalingMode(panel, 5, VAL_LEFT_YAXIS, VAL_MANUAL, 1.0, 1.0), 0);
}

TEST_F(PanelTest, EventLoopRunsUntilQuit)
{
    // The timer can fire only once an event loop is running, so the quit takes effect inside
    // RunUserInterface, which then returns the code 7. Without it the call would not come back.
    QTimer::singleShot(0, [] { QuitUserInterface(7); });
    EXPECT_EQ(RunUserInterface(), 7);
}

TEST(Popups, AnswererRecordsAndChooses)
{
    platform::testing::PopupAnswerer answerer;
    // The answerer stands in for the user. A path means that file was chosen, and nullopt means
    // the dialog was cancelled.
    answerer.choose = [](const platform::testing::PopupRecord &r) -> std::optional<std::string> {
        return r.title == "pick" ? std::optional<std::string>("/tmp/\xC4\x67.list") : std::nullopt;
    };
    platform::testing::setPopupAnswerer(&answerer);
    MessagePopup("\xC1\xA4\xBA\xB8", "text"); // 정보
    // Filled beforehand to show that a cancelled dialog does not touch the caller's buffer.
    char path[MAX_PATHNAME_LEN] = "kept";
    EXPECT_EQ(FileSelectPopup("/tmp", "Untitled.list", "*.list", "cancel me", VAL_SELECT_BUTTON, 0, 0, 1, 0, path),
              VAL_NO_FILE_SELECTED);
    EXPECT_STREQ(path, "kept");
    EXPECT_NE(FileSelectPopup("/tmp", "Untitled.list", "*.list", "pick", VAL_SELECT_BUTTON, 0, 0, 1, 0, path),
              VAL_NO_FILE_SELECTED);
    EXPECT_STREQ(path, "/tmp/\xC4\x67.list");
    // The answerer is a local object and only its address was registered, so it must be taken out
    // before the test returns. The checks above are EXPECT and not ASSERT, so a failure among them
    // still reaches this line.
    platform::testing::setPopupAnswerer(nullptr);

    ASSERT_EQ(answerer.popups.size(), 3u);
    EXPECT_EQ(answerer.popups[0].title, "\xC1\xA4\xBA\xB8");
    EXPECT_EQ(answerer.popups[0].text, "text");
    EXPECT_EQ(answerer.popups[1].kind, platform::testing::PopupRecord::FileSelect);
    EXPECT_EQ(answerer.popups[1].defaultName, "Untitled.list");
    EXPECT_EQ(answerer.popups[1].typeList, "*.list");
}

TEST(Popups, RealModalPopupIsAnsweredByATimer)
{
    platform::testing::showModalPopupsOffscreen(true);
    QString seenTitle;
    // MessagePopup blocks until the box is closed, so the timer is set first and fires inside the
    // box's own event loop. The captured locals are still alive then, because the test is waiting
    // in that call.
    QTimer::singleShot(50, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_TRUE(box);
        seenTitle = box->windowTitle();
        box->button(QMessageBox::Ok)->click();
    });
    MessagePopup("\xC1\xA4\xBA\xB8", "\xC4\x67");
    // The switch stays on for the whole process. OffscreenWithoutAnswererNeverWaits depends on it
    // being off again, since a real box without anyone to answer it would block.
    platform::testing::showModalPopupsOffscreen(false);
    EXPECT_EQ(seenTitle, QString::fromUtf8("\xEC\xA0\x95\xEB\xB3\xB4"));
}

// The row of `name` in the dialog's list of files, once the folder has
// been read in the background (invalid after 3 s).
QModelIndex itemNamed(QTreeView *details, const QString &name)
{
    for (int i = 0; i < 300; ++i) {
        // Waiting runs the event loop, which is what lets the rows read in the background reach
        // the model. The root and the row count are read anew in each of the 300 rounds, as both
        // can change meanwhile. The returned index holds only until the model changes, so callers
        // use it soon.
        QTest::qWait(10);
        const QModelIndex root = details->rootIndex();
        for (int r = 0; r < details->model()->rowCount(root); ++r)
            if (details->model()->index(r, 0, root).data().toString() == name)
                return details->model()->index(r, 0, root);
    }
    return {};
}

// The real file dialog as a person meets it: the name field takes typing
// at once, choosing a file in the list enables Open, and the columns are
// wide enough to read the names.
TEST(Popups, FileDialogTakesANameAndOpensAChosenFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString longName = QStringLiteral("a measurement of the long afternoon run.list");
    for (const QString &name : {longName, QStringLiteral("b.list")})
        QFile(dir.filePath(name)).open(QIODevice::WriteOnly);
    platform::testing::showModalPopupsOffscreen(true);
    bool checked = false;
    QTimer::singleShot(50, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        // These are the object names inside Qt's own file dialog. The lookup works only if that
        // dialog is shown and not the platform's native one.
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        auto *buttons = dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
        auto *details = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
        ASSERT_TRUE(name && buttons && details);
        EXPECT_EQ(dialog->focusWidget(), name) << "typing goes to the name";
        EXPECT_EQ(name->selectedText(), QStringLiteral("Untitled.list")) << "and replaces the proposed one";
        QPushButton *open = buttons->button(QDialogButtonBox::Open);
        ASSERT_TRUE(open);
        // The folder is read in the background.
        ASSERT_TRUE(details->isVisible()) << "names, sizes and dates in columns";
        const QModelIndex item = itemNamed(details, longName);
        ASSERT_TRUE(item.isValid());
        QTest::qWait(20);
        QTest::mouseClick(details->viewport(), Qt::LeftButton, Qt::NoModifier, details->visualRect(item).center());
        EXPECT_EQ(name->text(), longName);
        EXPECT_TRUE(open->isEnabled());
        const int needed = details->fontMetrics().horizontalAdvance(longName);
        EXPECT_GE(details->header()->sectionSize(0), needed) << "the name column shows whole names";
        // An ASSERT in the lambda leaves only the lambda, so the flag tells the test that every
        // step was reached. It is set before the click, which closes the dialog and lets
        // FileSelectPopup return.
        checked = true;
        open->click();
    });
    char path[MAX_PATHNAME_LEN] = {};
    const int result = FileSelectPopup(QDir::toNativeSeparators(dir.path()).toUtf8().constData(), "Untitled.list",
                                       "*.list", "pick", VAL_LOAD_BUTTON, 0, 0, 1, 0, path);
    platform::testing::showModalPopupsOffscreen(false);
    EXPECT_TRUE(checked);
    EXPECT_EQ(result, VAL_EXISTING_FILE_SELECTED);
    EXPECT_EQ(QString::fromUtf8(path), dir.filePath(longName));
}

// A name code page 949 lacks is chosen as any other and handed back
// escaped; only a path too long for the program's 260 bytes, counted
// escaped, is refused, with a notice, and the dialog stays for another.
TEST(Popups, FileDialogHandsBackNamesCodePage949Lacks)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString fits = QString::fromUtf8("M\xC3\xBCller \xE2\x80\x93.list");
    // 40 × 7 + 5 = 285 bytes for the name alone, so the path is over the limit however short the
    // temporary folder's own path is.
    const QString tooLong = QString(40, QChar(0xFC)) + QStringLiteral(".list"); // 80 bytes of UTF-8, 285 escaped
    for (const QString &name : {fits, tooLong})
        QFile(dir.filePath(name)).open(QIODevice::WriteOnly);
    platform::testing::showModalPopupsOffscreen(true);
    // As a person answers what shows: the long name first, the notice, the other name.
    QString notice;
    // The names entered so far, which also serve as the state of the timer below: none means the
    // long name is next, one means the notice is awaited before the second name, and two means
    // nothing is left to try.
    QStringList tried;
    // A repeating timer, because several windows follow one another. Each tick looks at whichever
    // modal window is on top and takes one step.
    QTimer person;
    QObject::connect(&person, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            notice = box->text();
            box->accept();
            return;
        }
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        // After the first name, a tick may find the dialog before the notice has appeared.
        // Entering the second name then would replace the long one without its refusal having been
        // seen.
        if (!dialog || (tried.size() == 1 && notice.isEmpty()))
            return;
        // Ends the dialog if it is still open after both names, so the test fails on its result
        // and does not wait forever.
        if (tried.size() == 2) {
            dialog->reject(); // the second name refused too: no more to try
            return;
        }
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        auto *buttons = dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
        ASSERT_TRUE(name && buttons);
        tried << (tried.isEmpty() ? tooLong : fits);
        name->setText(tried.back());
        buttons->button(QDialogButtonBox::Open)->click();
    });
    person.start(20);
    char path[MAX_PATHNAME_LEN] = {};
    const int result = FileSelectPopup(dir.path().toUtf8().constData(), "", "*.list", "pick", VAL_LOAD_BUTTON, 0, 0,
                                       1, 0, path);
    platform::testing::showModalPopupsOffscreen(false);
    // The limit is 260 bytes with the terminator, so the notice names the 259 that a path can use.
    EXPECT_TRUE(notice.contains(QStringLiteral("259"))) << notice.toStdString();
    EXPECT_EQ(result, VAL_EXISTING_FILE_SELECTED);
    EXPECT_EQ(std::string(path), dir.path().toStdString() + "/M\xFF" "0000FC" "ller \xFF" "002013" ".list");
}

// A file dialog chooses files and never deletes or renames one: the
// Delete key on a file or a folder, its question answered yes, removes
// nothing, and F2 renames nothing.
TEST(Popups, FileDialogDeletesNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile(dir.filePath(QStringLiteral("kept.list"))).open(QIODevice::WriteOnly);
    // The inner folder makes `folder` non-empty, so a deletion that removed even part of its
    // contents would show in the last check.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("folder/inside")));
    platform::testing::showModalPopupsOffscreen(true);
    bool pressed = false;
    QTimer::singleShot(50, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        auto *details = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
        ASSERT_TRUE(details);
        // Whatever asks, yes.
        QTimer yes;
        QObject::connect(&yes, &QTimer::timeout, [] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
                box->button(QMessageBox::Yes) ? box->button(QMessageBox::Yes)->click() : box->accept();
        });
        yes.start(5);
        for (const QString &name : {QStringLiteral("kept.list"), QStringLiteral("folder")}) {
            const QModelIndex item = itemNamed(details, name);
            ASSERT_TRUE(item.isValid()) << name.toStdString();
            details->setFocus();
            QTest::mouseClick(details->viewport(), Qt::LeftButton, Qt::NoModifier, details->visualRect(item).center());
            QTest::keyClick(details, Qt::Key_Delete);
            QTest::qWait(100);
            // Nor renamed: F2, a new name, Enter.
            QTest::keyClick(details, Qt::Key_F2);
            // An editor opened by F2 would take the focus. Without one the typing is skipped, as
            // the list itself would take the keys as a search and move the selection.
            if (QWidget *editor = QApplication::focusWidget(); editor && editor != details) {
                QTest::keyClicks(editor, QStringLiteral("renamed"));
                QTest::keyClick(editor, Qt::Key_Return);
            }
            QTest::qWait(100);
        }
        pressed = true;
        dialog->reject();
    });
    char path[MAX_PATHNAME_LEN] = {};
    FileSelectPopup(QDir::toNativeSeparators(dir.path()).toUtf8().constData(), "Untitled.list", "*.list", "save",
                    VAL_SAVE_BUTTON, 0, 0, 1, 1, path);
    platform::testing::showModalPopupsOffscreen(false);
    EXPECT_TRUE(pressed);
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("kept.list"))));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("folder/inside"))));
}

// With real popups off and no answerer set, both calls return at once: the message with 0, the
// file dialog as if cancelled, with the buffer untouched. This holds only because earlier tests
// restore both settings.
TEST(Popups, OffscreenWithoutAnswererNeverWaits)
{
    EXPECT_EQ(MessagePopup("title", "nobody answers this"), 0);
    char path[MAX_PATHNAME_LEN] = "kept";
    EXPECT_EQ(FileSelectPopup("", "", "*.list", "t", VAL_SELECT_BUTTON, 0, 0, 1, 0, path), VAL_NO_FILE_SELECTED);
    EXPECT_STREQ(path, "kept");
}

TEST(LoadPanel, FailsWithANegativeHandle)
{
    // The same resource file serves three of the rows: panel 9 is not in it, while 2 and 3 each
    // carry one defect. Every failure must be negative, since the tests take a handle above 0 as a
    // loaded panel.
    struct Row {
        const char *name;
        const char *file;
        int id;
    } rows[] = {
        {"missing file", "/nonexistent/panels.uir", 1},
        {"missing panel id", kPanels, 9},
        {"callback that does not resolve", kPanels, 2},
        {"unknown control kind", kPanels, 3},
    };
    for (const Row &r : rows)
        EXPECT_LT(LoadPanel(0, r.file, r.id), 0) << r.name;
}

// A resource file written for one test, removed after it.
class ResourceFile {
public:
    explicit ResourceFile(const std::string &text)
    {
        // mkstemp writes the final name over the six X's, so this has to be a writable array, and
        // it is copied to path_ only after the call.
        char name[] = "/tmp/panel_resourceXXXXXX";
        const int fd = mkstemp(name);
        path_ = name;
        EXPECT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
        close(fd);
    }
    ~ResourceFile() { unlink(path_.c_str()); }
    // The pointer belongs to this object and is good only while it lives.
    const char *path() const { return path_.c_str(); }

private:
    std::string path_;
};

TEST(LoadPanel, HeadIdsAndControlPlacesMustBeWhatTheyClaim)
{
    const std::string control = "kind = command\nlabel = x\n";
    // The numbers sit at the edges of a 32-bit int. 4294967296 is 2^32 and would wrap to 0, and
    // the first row asks for id 0 so that an oversized head read as 0 would be found. Left
    // 2147483646 with width 2 has its last pixel at 2147483647, which fits, but start + width does
    // not. Left -2147483648 with width 0 would put its last pixel one below the range.
    struct Row {
        const char *name;
        std::string text;
        int id;
    } rows[] = {
        {"panel id past the int range", "[Panel 99999999999]\ntitle = t\n", 0},
        {"control id past the int range", "[Panel 1]\n[Panel 1 / Control 4294967296]\n" + control, 1},
        {"negative width", "[Panel 1]\n[Panel 1 / Control 2]\n" + control + "width = -5\n", 1},
        {"negative height", "[Panel 1]\n[Panel 1 / Control 2]\n" + control + "height = -1\n", 1},
        {"right edge past the int range",
         "[Panel 1]\n[Panel 1 / Control 2]\n" + control + "left = 2147483647\nwidth = 2\n", 1},
        {"right edge at the int range's end, start + width past it",
         "[Panel 1]\n[Panel 1 / Control 2]\n" + control + "left = 2147483646\nwidth = 2\n", 1},
        {"empty control at the int range's start",
         "[Panel 1]\n[Panel 1 / Control 2]\n" + control + "left = -2147483648\nwidth = 0\n", 1},
        {"bottom edge past the int range",
         "[Panel 1]\n[Panel 1 / Control 2]\n" + control + "top = 2147483600\nheight = 100\n", 1},
    };
    for (const Row &r : rows) {
        ResourceFile file(r.text);
        const int handle = LoadPanel(0, file.path(), r.id);
        EXPECT_LT(handle, 0) << r.name;
        // A row that loads against expectation has failed already. Its panel is still discarded,
        // so the remaining rows start without it.
        if (handle > 0)
            DiscardPanel(handle);
    }
}

TEST(LoadPanel, AControlWithANegativeIdIsNoPanelSection)
{
    // Were the second head taken for a panel section, its keys could end up in the panel or the
    // control could be lost. The control must be found under its id -3 with its own width of 40,
    // not the panel's 200.
    ResourceFile file("[Panel 1]\ntitle = Kept\nwidth = 200\nheight = 100\n"
                      "[Panel 1 / Control -3]\nkind = command\nlabel = x\nleft = 0\ntop = 0\nwidth = 40\nheight = 20\n");
    const int handle = LoadPanel(0, file.path(), 1);
    ASSERT_GT(handle, 0);
    char title[256] = "";
    EXPECT_EQ(GetPanelAttribute(handle, ATTR_TITLE, title), 0);
    EXPECT_STREQ(title, "Kept");
    int width = 0;
    EXPECT_EQ(GetCtrlAttribute(handle, -3, ATTR_WIDTH, &width), 0);
    EXPECT_EQ(width, 40);
    DiscardPanel(handle);
}

TEST(Paths, ProjectDirAndMakePathname)
{
    char dir[MAX_PATHNAME_LEN], path[MAX_PATHNAME_LEN];
    ASSERT_EQ(GetProjectDir(dir), 0);
    EXPECT_EQ(dir[0], '/');
    ASSERT_EQ(MakePathname("/data", "a.list", path), 0);
    EXPECT_STREQ(path, "/data/a.list");
    const std::string longName(300, 'x');
    // 5 + 1 + 300 = 306 bytes do not fit the buffer. `path` still holds the result of the call
    // before, so the empty string shows that a refusal clears it, unlike a cancelled
    // FileSelectPopup.
    EXPECT_LT(MakePathname("/data", longName.c_str(), path), 0);
    EXPECT_STREQ(path, "");
}

} // namespace
