// Plot_Quenfy from its entry: the program runs its own event loop while a
// script types, clicks, picks and drops as a person would, then closes it.
#include "Compare.h"
#include "ListLoader.h"
#include "Plot_Quenfy_common.h"
#include "Session.h"
#include "Settings.h"
#include "TextCodes.h"
#include "graph/GraphWidget.h"

#include "platform/AnsiFiles.h"
#include "platform/Platform.h"
#include "platform/PlatformTesting.h"
#include "ProgramDriver.h"
#include "RemoveTree.h"

#include <QApplication>
#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QUrl>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <memory>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <csignal>
#include <fcntl.h>
#include <iterator>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <tuple>
#include <vector>

// Declared by hand so that a test can send the selector's callback single events. C linkage
// carries no parameter types, so the linker would not notice if this signature drifted from the
// definition.
extern "C" int rsNumber(int panel, int control, int event, void *callbackData, intptr_t data1, intptr_t data2);

namespace {

// The labels of a ring's items.
std::vector<std::string> ringLabels(int id)
{
    // The labels come from the widget's own items in the order shown, which lets the tests check
    // sorting as well as content.
    std::vector<std::string> out;
    QComboBox *combo = control<QComboBox>(id);
    for (int i = 0; i < combo->count(); ++i)
        out.push_back(combo->itemText(i).toStdString());
    return out;
}

std::vector<std::string> selectorLabels() { return ringLabels(PANEL_NUMBER); }

// What the graph shows: each plot's points and colour.
std::vector<platform::testing::PlotRecord> plots() { return platform::testing::graphPlots(panelHandle, PANEL_GRAPH); }

// How many points each plot has.
std::vector<std::size_t> sizes()
{
    std::vector<std::size_t> out;
    for (const auto &p : plots())
        out.push_back(p.x.size());
    return out;
}

void dropData(const QMimeData &mime, Qt::KeyboardModifiers keys)
{
    QWidget *window = platform::testing::panelWidget(panelHandle);
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &enter);
    QDropEvent event(QPointF(20, 20), Qt::CopyAction, &mime, Qt::LeftButton, keys);
    QApplication::sendEvent(window, &event);
}

void drop(const std::vector<QString> &paths, Qt::KeyboardModifiers keys = Qt::NoModifier)
{
    QMimeData mime;
    QList<QUrl> urls;
    for (const QString &p : paths)
        urls << QUrl::fromLocalFile(p);
    mime.setUrls(urls);
    dropData(mime, keys);
}

// A drop of file addresses as a file manager lists them ("file:///..."),
// for names that are no UTF-8, whose bytes no QString holds.
void dropAddress(const std::string &address)
{
    QMimeData mime;
    mime.setData(QStringLiteral("text/uri-list"), QByteArray::fromStdString(address + "\r\n"));
    dropData(mime, Qt::NoModifier);
}

// This file is UTF-8 throughout; the program's texts are code page 949.
std::string ansi(const char *utf8) { return platform::utf8ToCp949(utf8).value_or("?"); }

QString pathShown() { return control<QLineEdit>(PANEL_PATH)->text(); }

// The status line's whole text (its tooltip; the line may shorten a path
// to fit) and the graph's title, as UTF-8.
std::string statusShown() { return control<QLabel>(PANEL_STATUS)->toolTip().toStdString(); }
std::string graphTitle()
{
    // The attribute is read into a fixed buffer in the program's code page and converted for
    // comparison with the UTF-8 literals here; a title that cannot be converted reads as "?".
    char title[512] = {};
    GetCtrlAttribute(panelHandle, PANEL_GRAPH, ATTR_LABEL_TEXT, title);
    return platform::cp949ToUtf8(title).value_or("?");
}

TEST_F(ProgramTest, LoadsTypedPathAndPlotsTheSmallestNumber)
{
    // A record is x, number, y. The numbers come as 7, 3, 7, 5 and the selector lists them once
    // each, sorted: 3, 5, 7. Number 3 is shown first though it is not first in the file, and its
    // one point is (1.5, 12.25).
    const std::string file = write("측정 a.list", "0.5 7 1\n1.5 3 12.25\n2.5 7 2\n3.5 5 -4\n");
    // The script runs inside the program's own event loop. A fatal assertion in it leaves just the
    // lambda, so the checks after runProgram are still carried out.
    const int status = runProgram([&] {
        char title[256];
        GetPanelAttribute(panelHandle, ATTR_TITLE, title);
        EXPECT_STREQ(title, "ZR - Plot_Quenfy v1.0.001");

        typePath(file);
        pressPlot();
        EXPECT_EQ(selectorLabels(), (std::vector<std::string>{"3", "5", "7"}));
        int value = 0;
        GetCtrlVal(panelHandle, PANEL_NUMBER, &value);
        EXPECT_EQ(value, 3);
        auto shown = plots();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].x, (std::vector<double>{1.5}));
        EXPECT_EQ(shown[0].y, (std::vector<double>{12.25}));
        EXPECT_EQ(shown[0].color, 0x00FF00);

        // A pick in the selector replots at once, in file order.
        QComboBox *combo = control<QComboBox>(PANEL_NUMBER);
        // Keys go to the selector as a person's would. Two steps down lead from 3 over 5 to 7,
        // whose records are the first and third: x 0.5 and 2.5, y 1 and 2.
        combo->setFocus();
        QTest::keyClick(combo, Qt::Key_Down);
        QTest::keyClick(combo, Qt::Key_Down);
        shown = plots();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].x, (std::vector<double>{0.5, 2.5}));
        EXPECT_EQ(shown[0].y, (std::vector<double>{1, 2}));
    });
    EXPECT_EQ(status, 0) << "closing the window ends the program normally";
}

TEST_F(ProgramTest, APickPlotsOnce)
{
    // Two numbers with one point each, so the y value alone tells which number was plotted: 1 for
    // the first, 2 for the second.
    const std::string file = write("p.list", "0 1 1\n0 2 2\n");
    runProgram([&] {
        typePath(file);
        pressPlot();
        // A pick of another item: the value change plots, and the commit
        // the selector sends right after it does not plot again (the graph
        // is cleared in between to see it).
        SetCtrlIndex(panelHandle, PANEL_NUMBER, 1);
        // The callback is called directly, so that the value change and the commit arrive as
        // separate steps and the graph can be looked at between them.
        rsNumber(panelHandle, PANEL_NUMBER, EVENT_VAL_CHANGED, nullptr, 0, 0);
        ASSERT_EQ(plots().size(), 1u);
        EXPECT_EQ(plots()[0].y, (std::vector<double>{2}));
        // The index -1 removes all plots at once. An empty graph after the next commit therefore
        // proves that this commit drew nothing.
        DeleteGraphPlot(panelHandle, PANEL_GRAPH, -1, VAL_IMMEDIATE_DRAW);
        rsNumber(panelHandle, PANEL_NUMBER, EVENT_COMMIT, nullptr, 0, 0);
        EXPECT_TRUE(plots().empty());
        // A pick of the item shown already sends only a commit: that plots.
        rsNumber(panelHandle, PANEL_NUMBER, EVENT_COMMIT, nullptr, 0, 0);
        // The value change excuses one commit and no more: the first was swallowed, this second
        // one plots again.
        EXPECT_EQ(plots().size(), 1u);
    });
}

TEST_F(ProgramTest, PathsThatGiveNothingKeepThePlotAndSayWhy)
{
    // Number -4 owns the first and third records, so its y values are 2 and 5. A negative number
    // sorts first and is the one shown after the load.
    const std::string data = write("n.list", "1 -4 2\n2 9 3\n3 -4 5\n");
    const std::string empty = write("e.list", "");
    const std::string blank = write("b.list", " \n\t\r\n");
    const std::string locked = write("locked.list", "1 2 3\n");
    // With no permission bits left, opening fails for an ordinary user although the file is there
    // and has content.
    chmod(locked.c_str(), 0);
    mkdir((dir + "/folder.list").c_str(), 0700);
    struct Case {
        std::string path;
        const char *why; // UTF-8
    };
    // A blank after the name makes it another file's name, as unquoted paths are not trimmed,
    // hence "no such file". A path going through n.list as if it were a folder gets the same
    // answer as a folder that is missing.
    std::vector<Case> cases = {
        {dir + "/missing.list", "파일을 열 수 없습니다: 그런 파일이 없습니다"},
        {data + " ", "파일을 열 수 없습니다: 그런 파일이 없습니다"},
        {data + "/x.list", "파일을 열 수 없습니다: 경로의 폴더가 없습니다"},
        {dir + "/nodir/x.list", "파일을 열 수 없습니다: 경로의 폴더가 없습니다"},
        {dir + "/folder.list", "파일이 아니라 폴더입니다"},
        {empty, "빈 파일입니다"},
        {blank, "빈 파일입니다"},
    };
    // The superuser reads any file.
    if (access(locked.c_str(), R_OK) != 0)
        cases.push_back({locked, "파일을 열 수 없습니다: 읽을 권한이 없습니다"});
    runProgram([&] {
        // Loaded first, an empty file leaves the selector empty and draws nothing.
        typePath(empty);
        pressPlot();
        EXPECT_TRUE(selectorLabels().empty());
        EXPECT_TRUE(plots().empty());

        typePath(data);
        pressPlot();
        // The good file is loaded once, before the loop. Each failing path then has to leave that
        // same selector and plot in place, so a case that disturbed them would show up in its own
        // round.
        for (const Case &c : cases) {
            typePath(c.path);
            pressPlot();
            EXPECT_EQ(selectorLabels(), (std::vector<std::string>{"-4", "9"})) << c.path;
            ASSERT_EQ(plots().size(), 1u) << c.path;
            EXPECT_EQ(plots()[0].y, (std::vector<double>{2, 5})) << c.path;
            // The message is built from the reason, the path in quotes and the remark that the
            // graph is unchanged. The tooltip is compared because the visible line may shorten the
            // path.
            const std::string expected = std::string(c.why) + " (\"" + c.path + "\"). 그래프는 바뀌지 않았습니다.";
            EXPECT_EQ(statusShown(), expected);
        }
    });
}

TEST_F(ProgramTest, StatusAndGraphNameTheNumberShown)
{
    // The last record has no readable x or y, so it counts as skipped and its number 1 does not
    // reach the selector. The three points left are two of number 7 and one of number 3.
    const std::string file = write("측정 a.list", "0.5 7 1\n1.5 3 12.25\n2.5 7 -2\nx 1 y\n");
    runProgram([&] {
        typePath(file);
        // Enter in the path plots, as the button does.
        QTest::keyClick(control<QLineEdit>(PANEL_PATH), Qt::Key_Return);
        EXPECT_EQ(selectorLabels(), (std::vector<std::string>{"3", "7"}));
        EXPECT_EQ(statusShown(), "번호 2개, 점 3개, 읽지 못해 건너뛴 레코드 1개  |  번호 3: 점 1개, x 1.5 ~ 1.5, y 12.25 ~ 12.25");
        EXPECT_EQ(graphTitle(), "번호 3 · 측정 a.list");

        QComboBox *combo = control<QComboBox>(PANEL_NUMBER);
        combo->setFocus();
        QTest::keyClick(combo, Qt::Key_Down);
        // The part before the bar describes the file and stays as it was; the part after it
        // follows the selector. Number 7 spans x 0.5 to 2.5 and y -2 to 1, taken from its first
        // and third records.
        EXPECT_EQ(statusShown(), "번호 2개, 점 3개, 읽지 못해 건너뛴 레코드 1개  |  번호 7: 점 2개, x 0.5 ~ 2.5, y -2 ~ 1");
        EXPECT_EQ(graphTitle(), "번호 7 · 측정 a.list");
        auto *graph = control<platform::GraphWidget>(PANEL_GRAPH);
        EXPECT_EQ(graph->title().toStdString(), "번호 7 · 측정 a.list") << "drawn by the graph, so its pictures carry it";
    });
}

TEST_F(ProgramTest, GraphKeysLeaveTheFocusedControlTheKeysItUses)
{
    const std::string file = write("k.list", "0 1 0\n1 1 1\n2 1 4\n3 1 9\n");
    runProgram([&] {
        typePath(file);
        pressPlot();
        auto *graph = control<platform::GraphWidget>(PANEL_GRAPH);
        QLineEdit *path = control<QLineEdit>(PANEL_PATH);
        QComboBox *combo = control<QComboBox>(PANEL_NUMBER);
        const QPoint centre = graph->currentGeometry().area.center();
        QTest::mouseMove(graph, centre);
        wheelIn(graph);
        ASSERT_TRUE(graph->isViewChanged());

        // With the pointer on the graph, the path box still gets its Home
        // and its spaces: "run a b.list" is typed whole.
        path->setFocus();
        path->setCursorPosition(3);
        QTest::keyClick(path, Qt::Key_Home);
        EXPECT_EQ(path->cursorPosition(), 0);
        path->end(false);
        const QString before = path->text();
        QTest::keyClick(path, Qt::Key_Space);
        EXPECT_EQ(path->text(), before + QLatin1Char(' '));
        EXPECT_TRUE(graph->isViewChanged()) << "the zoom stays";

        // The selector keeps Home; a key it has no use for is the graph's.
        combo->setFocus();
        QTest::keyClick(combo, Qt::Key_Home);
        EXPECT_TRUE(graph->isViewChanged());
        const auto span = [&] {
            const auto x = graph->currentGeometry().xRange;
            return x.second - x.first;
        };
        const double wide = span();
        QTest::keyClick(combo, Qt::Key_Plus, Qt::ShiftModifier);
        EXPECT_NEAR(span(), wide * 0.8, wide * 1e-9);
        // Tab reaches the graph, where Home is its own.
        graph->setFocus(Qt::TabFocusReason);
        QTest::keyClick(graph, Qt::Key_Home);
        EXPECT_FALSE(graph->isViewChanged());
    });
}

// A load started from the path box that succeeds hands the keyboard to
// the graph, so that its keys act at once instead of typing into the path;
// one that fails leaves the focus in the path box to mend it; a click into
// the path box takes it back.
TEST_F(ProgramTest, ALoadFromThePathBoxHandsTheKeysToTheGraph)
{
    const std::string file = write("k.list", "0 1 0\n1 1 1\n0 2 4\n1 2 9\n");
    runProgram([&] {
        QWidget *window = platform::testing::panelWidget(panelHandle);
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        auto *graph = control<platform::GraphWidget>(PANEL_GRAPH);
        QLineEdit *path = control<QLineEdit>(PANEL_PATH);
        typePath(dir + "/none.list");
        QTest::mouseClick(path, Qt::LeftButton);
        QTest::keyClick(path, Qt::Key_Return);
        EXPECT_TRUE(path->hasFocus()) << "a failed load keeps the focus";
        typePath(file);
        QTest::mouseClick(path, Qt::LeftButton);
        QTest::keyClick(path, Qt::Key_Return);
        ASSERT_TRUE(graph->hasFocus());
        const QString typed = path->text();
        for (const Qt::Key key : {Qt::Key_S, Qt::Key_1, Qt::Key_2, Qt::Key_Space})
            QTest::keyClick(QApplication::focusWidget(), key);
        EXPECT_EQ(path->text(), typed) << "the graph's keys never reach the path";
        pressPlot();
        EXPECT_TRUE(graph->hasFocus()) << "그리기 too";
        QTest::mouseClick(path, Qt::LeftButton);
        EXPECT_TRUE(path->hasFocus());
    });
}

// Lets the program's loop run until `done`, for a few seconds at most.
bool waitFor(const std::function<bool()> &done)
{
    // At most 400 waits of 25 ms, about 10 s. qWait processes events, so the program's timers and
    // notifications go on while the test waits. The condition is asked once more at the end, which
    // gives the right answer even if it came true during the last wait.
    for (int i = 0; i < 400 && !done(); ++i)
        QTest::qWait(25);
    return done();
}

// The file given on the command line is opened whatever its name ends in;
// one that cannot be opened says why on the status line, as a typed path does.
TEST_F(ProgramTest, AnyFileOnTheCommandLineIsOpenedOrSaysWhyNot)
{
    const std::string text = write("data.txt", "0 3 1\n1 3 2\n");
    runProgram([&] { EXPECT_TRUE(waitFor([] { return selectorLabels() == std::vector<std::string>{"3"}; })); },
               {g_programName, text});
    const std::string missing = dir + "/none.dat";
    runProgram(
        [&] {
            EXPECT_TRUE(waitFor([] { return !statusShown().empty(); }));
            EXPECT_EQ(statusShown(), "파일을 열 수 없습니다: 그런 파일이 없습니다 (\"" + missing + "\"). 그래프는 바뀌지 않았습니다.");
        },
        {g_programName, missing});
    const std::string longPath = dir + "/" + std::string(300, 'a') + ".list";
    runProgram(
        [&] {
            EXPECT_TRUE(waitFor([] { return !statusShown().empty(); }));
            EXPECT_EQ(statusShown().rfind("경로가 259바이트보다 깁니다", 0), 0u) << statusShown();
        },
        {g_programName, longPath});
}


TEST_F(ProgramTest, FollowingShowsAppendsKeepsTheZoomAndStopsAtATwentyFirstNumber)
{
    const std::string file = write("f.list", "0 1 0\n1 1 1\n2 2 5\n");
    auto append = [&](const std::string &text) { std::ofstream(file, std::ios::binary | std::ios::app) << text; };
    auto xs = [] { return plots().empty() ? std::vector<double>{} : plots()[0].x; };
    runProgram([&] {
        typePath(file);
        pressPlot();
        QCheckBox *follow = control<QCheckBox>(PANEL_FOLLOW);
        ASSERT_TRUE(follow && !follow->isChecked()) << "off at start";
        clickFollow();
        ASSERT_TRUE(follow->isChecked());
        EXPECT_NE(statusShown().find("따라가는 중: 레코드 3개"), std::string::npos) << statusShown();

        // Appended records, one of them of a new number: the plot grows in
        // place, the selector takes the number in order.
        append("3 1 9\n4 0 2\n5 1");
        ASSERT_TRUE(waitFor([&] { return xs().size() == 3; })) << xs().size();
        EXPECT_EQ(xs(), (std::vector<double>{0, 1, 3}));
        EXPECT_EQ(plots().size(), 1u);
        EXPECT_EQ(selectorLabels(), (std::vector<std::string>{"0", "1", "2"}));
        EXPECT_EQ(control<QComboBox>(PANEL_NUMBER)->currentText().toStdString(), "1");
        EXPECT_NE(statusShown().find("레코드 5개"), std::string::npos) << statusShown();

        // Zoomed in, the view stays while the record cut at the end is
        // completed and more come.
        auto *graph = control<platform::GraphWidget>(PANEL_GRAPH);
        wheelIn(graph);
        ASSERT_TRUE(graph->isViewChanged());
        const auto view = graph->currentGeometry().xRange;
        append(" 25\n6 1 3");
        ASSERT_TRUE(waitFor([&] { return xs().size() == 5; })) << xs().size();
        EXPECT_EQ(plots()[0].y.back(), 3) << "as a load reads the file now";
        append("6\n");
        ASSERT_TRUE(waitFor([&] { return plots()[0].y.back() == 36; }));
        EXPECT_EQ(plots()[0].y, (std::vector<double>{0, 1, 9, 25, 36}));
        EXPECT_TRUE(graph->isViewChanged());
        EXPECT_EQ(graph->currentGeometry().xRange, view);

        // Cut short: read whole again.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << "7 1 7\n";
        ASSERT_TRUE(waitFor([&] { return xs() == std::vector<double>{7}; })) << xs().size();
        EXPECT_EQ(selectorLabels(), (std::vector<std::string>{"1"}));

        // Twenty numbers and then a twenty-first: following stops, what came
        // before that record stays shown, the program goes on.
        std::string more = "8 1 8\n";
        for (int n = 2; n <= 20; ++n)
            more += std::to_string(n) + " " + std::to_string(n) + " 0\n";
        append(more + "9 21 0\n10 1 10\n");
        ASSERT_TRUE(waitFor([&] { return !follow->isChecked(); }));
        EXPECT_EQ(xs(), (std::vector<double>{7, 8}));
        EXPECT_EQ(selectorLabels().size(), 20u);
        EXPECT_NE(statusShown().find("번호 21이 와서"), std::string::npos) << statusShown();
        EXPECT_EQ(statusShown().find("따라가는 중"), std::string::npos) << statusShown();
        append("11 1 11\n");
        QTest::qWait(700);
        EXPECT_EQ(xs().size(), 2u) << "no longer followed";
    });
}

// A followed file that answers slowly is read beside the window: the
// event loop turns while each look waits, and what was appended comes.
TEST_F(ProgramTest, AFollowedFileThatAnswersSlowlyNeverHoldsTheWindow)
{
    const std::string file = write("f.list", "0 1 0\n1 1 1\n");
    struct Usual {
        ~Usual() { quenfy::testing::slowReads(0, 0); }
    } usual;
    auto xs = [] { return plots().empty() ? std::vector<double>{} : plots()[0].x; };
    runProgram([&] {
        typePath(file);
        pressPlot();
        clickFollow();
        ASSERT_TRUE(control<QCheckBox>(PANEL_FOLLOW)->isChecked());
        // 16 bytes every 300 ms: a look at the last record and the new one
        // takes about a second and a half.
        quenfy::testing::slowReads(300, 16);
        std::ofstream(file, std::ios::binary | std::ios::app) << "2 1 4\n";
        QElapsedTimer clock;
        clock.start();
        qint64 longest = 0;
        while (xs().size() < 3 && clock.elapsed() < 10000) {
            QElapsedTimer turn;
            turn.start();
            QTest::qWait(20);
            longest = std::max(longest, turn.elapsed());
        }
        EXPECT_EQ(xs(), (std::vector<double>{0, 1, 2}));
        EXPECT_GT(clock.elapsed(), 600) << "the file did not answer slowly";
        EXPECT_LT(longest, 250) << "the window waited for the file";
    });
}

TEST_F(ProgramTest, WindowKeepsEveryControlUsableAtItsSmallest)
{
    runProgram([&] {
        QWidget *window = platform::testing::panelWidget(panelHandle);
        window->resize(250, 180);
        QApplication::processEvents();
        EXPECT_GE(window->width(), 500);
        EXPECT_GE(window->height(), 300);
        const auto frame = [](int id) {
            QWidget *w = platform::testing::controlWidget(panelHandle, id);
            return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size());
        };
        const QRect path = frame(PANEL_PATH), browse = frame(BROWSE_BUTTON), plot = frame(PLOT_BUTTON);
        const QRect status = frame(PANEL_STATUS), graph = frame(PANEL_GRAPH);
        EXPECT_GE(path.width(), 200);
        EXPECT_LT(path.right(), browse.left());
        EXPECT_LT(browse.right(), plot.left());
        EXPECT_LE(plot.right(), window->width());
        EXPECT_GE(status.width(), 200);
        EXPECT_GE(graph.height(), 150);
        EXPECT_LE(graph.bottom(), window->height());
        const QRect compare = frame(PANEL_COMPARE), recent = frame(PANEL_RECENT), added = frame(PANEL_ADDED);
        const QRect add = frame(PANEL_ADD), remove = frame(PANEL_REMOVE);
        EXPECT_GE(compare.height(), 100);
        EXPECT_GE(added.height(), 50);
        EXPECT_LT(compare.bottom(), added.top());
        EXPECT_LT(added.bottom(), add.top());
        EXPECT_LT(add.right(), remove.left());
        EXPECT_LT(std::max(add.bottom(), remove.bottom()), recent.top());
        EXPECT_LE(recent.bottom(), window->height());
        EXPECT_LT(std::max({compare.right(), recent.right(), added.right(), remove.right()}), graph.left());
    });
}

// Records read across line ends are warned about only where the file also
// holds records on one line each: there a damaged line shifted its neighbours.
TEST_F(ProgramTest, RecordsAcrossLinesAreWarnedAboutOnlyInAMixedLayout)
{
    const struct {
        const char *fixture;
        bool warned;
    } cases[] = {
        {"no_final_newline.list", false},         // one record per line
        {"fields_on_separate_lines.list", false}, // across lines throughout
        {"mixed_line_layout.list", true},         // line 3 lacks its y
    };
    // One run loads the files one after the other, so the warning also has to be absent where the
    // file before it had no part in it.
    runProgram([&] {
        for (const auto &c : cases) {
            typePath(std::string(TEST_DATA_DIR) + "/" + c.fixture);
            pressPlot();
            const QString status = control<QLabel>(PANEL_STATUS)->text();
            EXPECT_EQ(status.contains(QString::fromUtf8("줄이 어긋난 레코드 2개 (첫 줄 3)")), c.warned)
                << c.fixture << ": " << status.toStdString();
            EXPECT_EQ(status.contains(QString::fromUtf8("줄이 어긋난")), c.warned) << c.fixture;
        }
    });
}

// From the warning of misaligned lines the file is read again line by
// line: the line that lost a field is dropped, the records after it are
// read as written, the choice holds for that file at the next start, and
// the file can be read the usual way again.
TEST_F(ProgramTest, AMisalignedFileIsReadAgainLineByLineAndRemembered)
{
    const std::string file = write("logger.list", "0 1 10\n0 2 20\n1 1\n1 2 21\n2 1 12\n2 2 22\n");
    const auto button = [] { return control<QPushButton>(PANEL_BYLINE); };
    const auto status = [] { return control<QLabel>(PANEL_STATUS)->text(); };
    runProgram([&] {
        typePath(file);
        pressPlot();
        EXPECT_TRUE(status().contains(QString::fromUtf8("줄이 어긋난 레코드"))) << status().toStdString();
        // Read across the line end, "1 1" took the next line's x as its y,
        // and every record after it was read shifted.
        EXPECT_EQ(selectorLabels(), (std::vector<std::string>{"1", "2", "12", "21"}));
        ASSERT_TRUE(button()->isVisible());
        EXPECT_EQ(button()->text(), QString::fromUtf8("줄 단위로 다시 읽기"));
        QTest::keyClick(control<QComboBox>(PANEL_NUMBER), Qt::Key_Down);
        ASSERT_EQ(control<QComboBox>(PANEL_NUMBER)->currentText().toStdString(), "2");
        QTest::mouseClick(button(), Qt::LeftButton);
        EXPECT_EQ(selectorLabels(), (std::vector<std::string>{"1", "2"}));
        EXPECT_TRUE(status().contains(QString::fromUtf8("줄 단위로 읽음: 레코드 하나가 아닌 줄 1개를 건너뜀")))
            << status().toStdString();
        EXPECT_FALSE(status().contains(QString::fromUtf8("줄이 어긋난")));
        EXPECT_EQ(control<QComboBox>(PANEL_NUMBER)->currentText().toStdString(), "2") << "the number shown stays";
        ASSERT_FALSE(plots().empty());
        EXPECT_EQ(plots()[0].y, (std::vector<double>{20, 21, 22}));
        EXPECT_EQ(button()->text(), QString::fromUtf8("원래대로 다시 읽기"));
        // The graph's menu offers the same, and does it.
        QMenu *menu = openGraphMenu();
        ASSERT_NE(menu, nullptr);
        QAction *entry = nullptr;
        for (QAction *a : menu->actions())
            if (a->text() == QString::fromUtf8("원래대로 다시 읽기") && a->isVisible())
                entry = a;
        ASSERT_NE(entry, nullptr);
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
        EXPECT_TRUE(QTest::qWaitFor([&] { return selectorLabels().size() == 4; }, 2000));
        EXPECT_EQ(button()->text(), QString::fromUtf8("줄 단위로 다시 읽기"));
        QTest::mouseClick(button(), Qt::LeftButton);
        EXPECT_EQ(selectorLabels(), (std::vector<std::string>{"1", "2"}));
    });
    runProgram([&] {
        typePath(file);
        pressPlot();
        EXPECT_EQ(selectorLabels(), (std::vector<std::string>{"1", "2"})) << "read line by line again";
        QTest::mouseClick(button(), Qt::LeftButton);
        EXPECT_EQ(selectorLabels(), (std::vector<std::string>{"1", "2", "12", "21"}));
        EXPECT_EQ(button()->text(), QString::fromUtf8("줄 단위로 다시 읽기"));
    });
    runProgram([&] {
        typePath(write("plain.list", "0 1 1\n1 1 2\n"));
        pressPlot();
        EXPECT_FALSE(button()->isVisible()) << "nothing to offer without a warning";
        QMenu *menu = openGraphMenu();
        ASSERT_NE(menu, nullptr);
        for (QAction *a : menu->actions())
            EXPECT_FALSE(a->text().contains(QString::fromUtf8("다시 읽기")) && a->isVisible());
        menu->close();
    });
}

TEST_F(ProgramTest, DroppedRecordsAreReportedOnThePanel)
{
    // The heading line and the record with a word for its number both count as skipped, which
    // makes two; the record between them is good.
    const std::string file = write("h.list", "x number y\n1 2 3\n4 oops 5\n");
    runProgram([&] {
        typePath(file);
        pressPlot();
        const QString status = control<QLabel>(PANEL_STATUS)->text();
        EXPECT_TRUE(status.contains(QString::fromUtf8("건너뛴 레코드 2개"))) << status.toStdString();
    });
}

TEST_F(ProgramTest, DropsTakeTheLastListFile)
{
    const QString hangul = QString::fromStdString(dir) + QString::fromUtf8("/측정 데이터.list");
    write("측정 데이터.list", "1 2 3\n");
    runProgram([&] {
        EnableDragAndDrop(panelHandle);
        // The ending is matched without regard to case, and other files in the same drop are
        // passed over.
        drop({QStringLiteral("/d/a.txt"), QStringLiteral("/d/b.LIST")});
        EXPECT_EQ(pathShown(), QStringLiteral("/d/b.LIST"));
        drop({QStringLiteral("/d/c.list"), QStringLiteral("/d/d.list")});
        EXPECT_EQ(pathShown(), QStringLiteral("/d/d.list"));
        // None of these counts as a list file: the first is a bare ending with no name before it,
        // the second has another ending, and the third has ".list" in a folder's name. The path
        // set by the previous drop has to stay.
        drop({QStringLiteral("/d/.list"), QStringLiteral("/d/e.txt"), QStringLiteral("/d.list/f")});
        EXPECT_EQ(pathShown(), QStringLiteral("/d/d.list")) << "no .list file in the drop";
        // The path comes to 3 + 300 + 5 = 308 characters. Cutting it to fit would name a different
        // file, so the box keeps its earlier path.
        drop({QStringLiteral("/d/") + QString(300, QLatin1Char('x')) + QStringLiteral(".list")});
        EXPECT_EQ(pathShown(), QStringLiteral("/d/d.list")) << "too long to hold: ignored, not cut";
        EXPECT_TRUE(selectorLabels().empty()) << "a drop does not load";

        drop({hangul});
        EXPECT_EQ(pathShown(), hangul);
        pressPlot();
        EXPECT_EQ(selectorLabels(), (std::vector<std::string>{"2"}));
    });
}

TEST_F(ProgramTest, BrowseFillsThePathAndCancelKeepsIt)
{
    platform::testing::PopupAnswerer answerer;
    int calls = 0;
    answerer.choose = [&](const platform::testing::PopupRecord &) -> std::optional<std::string> {
        return ++calls == 1 ? std::optional<std::string>("/chosen/run.list") : std::nullopt;
    };
    platform::testing::setPopupAnswerer(&answerer);
    runProgram([&] {
        QPushButton *browse = control<QPushButton>(BROWSE_BUTTON);
        QTest::mouseClick(browse, Qt::LeftButton);
        EXPECT_EQ(pathShown(), QStringLiteral("/chosen/run.list"));
        QTest::mouseClick(browse, Qt::LeftButton);
        EXPECT_EQ(pathShown(), QStringLiteral("/chosen/run.list"));
    });
    platform::testing::setPopupAnswerer(nullptr);
    ASSERT_EQ(answerer.popups.size(), 2u);
    EXPECT_EQ(answerer.popups[0].title, ansi("데이터 파일을 선택하세요."));
    EXPECT_EQ(answerer.popups[0].defaultName, "") << "no name proposed";
    EXPECT_EQ(answerer.popups[0].typeList, "*.list");
    EXPECT_EQ(answerer.popups[1].directory, "/chosen") << "opens in the folder of the last path";

    // 추가... alike: the folder of the file shown, no name proposed.
    const std::string file = write("a.list", "0 1 1\n");
    platform::testing::PopupAnswerer adding; // cancels
    runProgram([&] {
        typePath(file);
        pressPlot();
        platform::testing::setPopupAnswerer(&adding);
        QTest::mouseClick(control<QPushButton>(PANEL_ADD), Qt::LeftButton);
        platform::testing::setPopupAnswerer(nullptr);
    });
    ASSERT_EQ(adding.popups.size(), 1u);
    EXPECT_EQ(adding.popups[0].directory, dir);
    EXPECT_EQ(adding.popups[0].defaultName, "");
}

TEST_F(ProgramTest, TwentyNumbersLoadATwentyFirstEndsTheProgram)
{
    std::string twenty;
    // One record for each number from 1 to 20, which fills the capacity exactly; the second file
    // adds a single record with number 21.
    for (int n = 1; n <= 20; ++n)
        twenty += "1 " + std::to_string(n) + " 2\n";
    const std::string ok = write("20.list", twenty);
    const std::string tooMany = write("21.list", twenty + "1 21 2\n");
    runProgram([&] {
        typePath(ok);
        pressPlot();
        EXPECT_EQ(selectorLabels().size(), 20u);
    });
    // The notice goes to standard error offscreen, where nobody could answer it.
    EXPECT_EXIT(runProgram([&] {
                    // The load itself has to end the process, with exit code 0 and the notice on
                    // standard error. EXPECT_EXIT runs this in a child process, so the test
                    // program survives it.
                    typePath(tooMany);
                    pressPlot();
                }),
                ::testing::ExitedWithCode(0),
                "최초에 설정한 번호 종류 수를 초과합니다. 프로그램을 종료합니다.");
}

// Started as a file manager starts it: the first argument that is no
// option is loaded as if typed into the path box and plotted.
TEST_F(ProgramTest, AFileOnTheCommandLineIsLoadedAsIfPlotted)
{
    const std::string file = write("측정 b.list", "2 9 1\n1 4 5\n");
    const std::string later = write("c.list", "1 1 1\n");
    std::vector<std::string> args{"Plot_Quenfy", "-style", "Fusion", file, later};
    const int status = runProgram(
        [&] {
            EXPECT_TRUE(QTest::qWaitFor([] { return !selectorLabels().empty(); }, 5000));
            EXPECT_EQ(pathShown(), QString::fromStdString(file));
            EXPECT_EQ(selectorLabels(), (std::vector<std::string>{"4", "9"}));
            ASSERT_EQ(plots().size(), 1u);
            EXPECT_EQ(plots()[0].y, (std::vector<double>{5}));
        },
        args);
    EXPECT_EQ(status, 0);

    // A file that cannot be read: the path is shown, nothing is loaded, and
    // the window stays open until the person closes it.
    args = {"Plot_Quenfy", dir + "/missing.list"};
    runProgram(
        [&] {
            QTest::qWait(50);
            EXPECT_EQ(pathShown(), QString::fromStdString(dir + "/missing.list"));
            EXPECT_TRUE(selectorLabels().empty());
            EXPECT_TRUE(platform::testing::panelWidget(panelHandle)->isVisible());
        },
        args);
}

// ---- Comparing numbers -------------------------------------------------------

struct Shown {
    // The colour as 0xRRGGBB; 0x00FF00 is the green of a number that is selected without being
    // ticked.
    int color;
    std::string name; // UTF-8
    bool operator==(const Shown &) const = default;
};
// GoogleTest finds this by its name and prints plots readably when a comparison fails. The stream
// is set back to decimal, as the hexadecimal flag would otherwise stick to numbers printed later.
void PrintTo(const Shown &s, std::ostream *os) { *os << std::hex << s.color << std::dec << " " << s.name; }

std::vector<Shown> shownPlots()
{
    // Keeps the drawing order, so a comparison with a list checks which numbers are drawn, in what
    // colours and in what sequence.
    std::vector<Shown> out;
    for (const auto &p : plots())
        out.push_back({p.color, platform::cp949ToUtf8(p.name).value_or("?")});
    return out;
}

bool legendOn()
{
    // Starts at a value the attribute does not use for on or off, so the legend counts as shown
    // just when the call has stored 1.
    int on = -1;
    GetCtrlAttribute(panelHandle, PANEL_GRAPH, ATTR_LEGEND_VISIBLE, &on);
    return on == 1;
}

TEST_F(ProgramTest, TickedNumbersAreComparedOnOneGraphWithALegend)
{
    const std::string file = write("c.list", "0 1 0\n1 1 1\n0 2 10\n1 2 11\n0 5 20\n1 5 21\n");
    const std::string other = write("d.list", "0 5 30\n0 1 40\n");
    // Each number has its own colour while its file is loaded, in the
    // selector's order: 1, 2 and 5 here; the selector's number is green
    // only while it is drawn alone.
    const int of1 = quenfy::compareColour(1), of2 = quenfy::compareColour(2), of5 = quenfy::compareColour(3);
    runProgram([&] {
        typePath(file);
        pressPlot();
        auto *list = control<QListWidget>(PANEL_COMPARE);
        ASSERT_EQ(list->count(), 3);
        EXPECT_EQ(list->item(2)->text().toStdString(), "5");
        EXPECT_EQ(shownPlots(), (std::vector<Shown>{{0x00FF00, "번호 1"}})) << "one number, in green, by default";
        EXPECT_FALSE(legendOn());

        tickCompare(2);
        EXPECT_EQ(shownPlots(), (std::vector<Shown>{{of1, "번호 1"}, {of5, "번호 5"}}));
        EXPECT_TRUE(legendOn());
        EXPECT_EQ(graphTitle(), "번호 1, 5 · c.list");
        tickCompare(1);
        EXPECT_EQ(shownPlots(), (std::vector<Shown>{{of1, "번호 1"}, {of2, "번호 2"}, {of5, "번호 5"}}));
        auto *graph = control<platform::GraphWidget>(PANEL_GRAPH);
        EXPECT_FALSE(graph->legendRect(QSize(1600, 900)).isEmpty()) << "pictures carry the legend";

        // The readout says whose point it shows.
        const QPoint at = graph->dataToPixel({1, 21}).toPoint();
        QMouseEvent hover(QEvent::MouseMove, at, graph->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(graph, &hover);
        ASSERT_TRUE(graph->readout().shown);
        EXPECT_EQ(graph->readout().text.toStdString(), "번호 5:   x = 1   y = 21");

        // A compared number picked in the selector keeps its colour, and is
        // not drawn twice; unticked, it keeps it while others are drawn.
        QComboBox *combo = control<QComboBox>(PANEL_NUMBER);
        combo->setFocus();
        QTest::keyClick(combo, Qt::Key_Down);
        EXPECT_EQ(shownPlots(), (std::vector<Shown>{{of2, "번호 2"}, {of5, "번호 5"}}));
        EXPECT_EQ(graphTitle(), "번호 2, 5 · c.list");
        tickCompare(1);
        EXPECT_EQ(shownPlots(), (std::vector<Shown>{{of2, "번호 2"}, {of5, "번호 5"}}));
        tickCompare(1);
        QTest::keyClick(combo, Qt::Key_Up);
        EXPECT_EQ(shownPlots(), (std::vector<Shown>{{of1, "번호 1"}, {of2, "번호 2"}, {of5, "번호 5"}}));
        QTest::keyClick(combo, Qt::Key_Down);

        // Another file keeps the ticks of the numbers it also holds.
        typePath(other);
        pressPlot();
        EXPECT_EQ(shownPlots(), (std::vector<Shown>{{quenfy::compareColour(1), "번호 1"}, {quenfy::compareColour(2), "번호 5"}}));
        tickCompare(1);
        EXPECT_EQ(shownPlots(), (std::vector<Shown>{{0x00FF00, "번호 1"}}));
        EXPECT_FALSE(legendOn());
        EXPECT_EQ(graphTitle(), "번호 1 · d.list");
    });
    std::vector<int> colours;
    for (int i = 0; i <= PLOTQUENFY_CAPACITY; ++i)
        colours.push_back(quenfy::compareColour(i));
    std::sort(colours.begin(), colours.end());
    EXPECT_EQ(std::unique(colours.begin(), colours.end()), colours.end()) << "green and a colour for each of 20 numbers";
}

// With numbers compared, following keeps a person's zoom too: every plot
// grows in place; with no zoom the axes take in the new points.
TEST_F(ProgramTest, FollowingWithComparedNumbersKeepsTheZoom)
{
    const std::string file = write("fc.list", "0 1 0\n0 2 10\n1 1 1\n1 2 11\n");
    auto append = [&](const std::string &text) { std::ofstream(file, std::ios::binary | std::ios::app) << text; };
    runProgram([&] {
        typePath(file);
        pressPlot();
        tickCompare(1);
        clickFollow();
        ASSERT_EQ(sizes(), (std::vector<std::size_t>{2, 2}));
        auto *graph = control<platform::GraphWidget>(PANEL_GRAPH);

        append("2 1 2\n2 2 12\n");
        ASSERT_TRUE(waitFor([&] { return sizes() == std::vector<std::size_t>{3, 3}; }));
        EXPECT_FALSE(graph->isViewChanged());
        EXPECT_EQ(graph->currentGeometry().xRange.second, 2) << "the axes follow the data";

        wheelIn(graph);
        ASSERT_TRUE(graph->isViewChanged());
        const auto x = graph->currentGeometry().xRange, y = graph->currentGeometry().yRange;
        append("3 1 3\n3 2 13\n4 2 1");
        ASSERT_TRUE(waitFor([&] { return sizes() == std::vector<std::size_t>{4, 5}; })) << sizes().size();
        append("4\n");
        ASSERT_TRUE(waitFor([&] { return plots()[1].y.back() == 14; }));
        EXPECT_EQ(plots()[1].y, (std::vector<double>{10, 11, 12, 13, 14}));
        EXPECT_TRUE(graph->isViewChanged());
        EXPECT_EQ(graph->currentGeometry().xRange, x);
        EXPECT_EQ(graph->currentGeometry().yRange, y);
        EXPECT_EQ(shownPlots(), (std::vector<Shown>{{quenfy::compareColour(1), "번호 1"}, {quenfy::compareColour(2), "번호 2"}}));

        // Enough for the arrays to move as they grow: every plot is given
        // its points' new place before any reads them (the sanitizers see).
        std::string many;
        for (int i = 5; i < 5005; ++i)
            many += std::to_string(i) + " 1 1\n" + std::to_string(i) + " 2 2\n";
        append(many);
        ASSERT_TRUE(waitFor([&] { return sizes() == std::vector<std::size_t>{5004, 5005}; })) << sizes()[0];
        graph->repaint();
    });
}

// Whatever changes what is shown (a tick, an untick, 번호, a file compared
// added or removed) keeps the view a person chose and the cursors placed,
// in data units; another file loaded starts from its full view.
TEST_F(ProgramTest, ChangingWhatIsShownKeepsTheZoomAndTheCursors)
{
    const std::string file = write("z.list", "0 1 0\n0 2 10\n1 1 1\n1 2 11\n2 1 2\n2 2 12\n3 1 3\n3 2 13\n");
    const std::string other = write("o.list", "0 1 5\n1 1 6\n2 1 7\n3 1 8\n");
    const std::string next = write("n.list", "0 5 0\n100 5 1\n");
    runProgram([&] {
        typePath(file);
        pressPlot();
        auto *graph = control<platform::GraphWidget>(PANEL_GRAPH);
        wheelIn(graph);
        ASSERT_TRUE(graph->isViewChanged());
        graph->setCursorsShown(true);
        ASSERT_TRUE(graph->placeCursor(0, 0, 1));
        ASSERT_TRUE(graph->placeCursor(1, 0, 2));
        const auto view = graph->currentGeometry();
        const auto kept = [&](const char *what) {
            QApplication::processEvents();
            EXPECT_TRUE(graph->isViewChanged()) << what;
            EXPECT_EQ(graph->currentGeometry().xRange, view.xRange) << what;
            EXPECT_EQ(graph->currentGeometry().yRange, view.yRange) << what;
            EXPECT_TRUE(graph->measureCursor(0).placed && graph->measureCursor(1).placed) << what;
            EXPECT_EQ(graph->measureCursor(0).x, 1) << what;
            EXPECT_EQ(graph->measureCursor(1).x, 2) << what;
        };
        tickCompare(1);
        kept("a number ticked");
        tickCompare(1);
        kept("unticked");
        QTest::keyClick(control<QComboBox>(PANEL_NUMBER), Qt::Key_Down);
        kept("번호 changed");
        platform::testing::PopupAnswerer adding;
        adding.choose = [&](const platform::testing::PopupRecord &) { return std::optional(other); };
        platform::testing::setPopupAnswerer(&adding);
        QTest::mouseClick(control<QPushButton>(PANEL_ADD), Qt::LeftButton);
        platform::testing::setPopupAnswerer(nullptr);
        kept("a file compared added");
        QTest::mouseClick(control<QPushButton>(PANEL_REMOVE), Qt::LeftButton);
        kept("and removed");
        typePath(next);
        pressPlot();
        EXPECT_FALSE(graph->isViewChanged()) << "another file: its full view";
        EXPECT_EQ(graph->currentGeometry().xRange.second, 100);
    });
}

// ---- What the program remembers ------------------------------------------------

std::vector<std::string> recentLabels() { return ringLabels(PANEL_RECENT); }

// A click on item `index` of a ring's open list.
void pickFromList(int id, int index)
{
    // Opens the list and clicks in its view, so the widget emits the signals of a real choice.
    // Setting the index from code would skip that path. The click position is relative to the
    // viewport, which is where the item's rectangle is measured.
    QComboBox *combo = control<QComboBox>(id);
    combo->showPopup();
    QAbstractItemView *view = combo->view();
    const QPoint at = view->visualRect(view->model()->index(index, 0)).center();
    QTest::mouseMove(view->viewport(), at);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

void pickRecent(int index) { pickFromList(PANEL_RECENT, index); }

TEST_F(ProgramTest, TheLastSessionIsRestoredAtTheNextStart)
{
    const std::string a = write("a.list", "0 1 1\n0 2 2\n0 3 3\n");
    const std::string b = write("b.list", "0 7 70\n");
    const std::string settings = dir + "/config/Plot_Quenfy/Plot_Quenfy.ini";
    runProgram([&] {
        EXPECT_TRUE(recentLabels().empty());
        typePath(b);
        pressPlot();
        typePath(a);
        pressPlot();
        QComboBox *combo = control<QComboBox>(PANEL_NUMBER);
        combo->setFocus();
        QTest::keyClick(combo, Qt::Key_Down);
        tickCompare(2);
        platform::testing::panelWidget(panelHandle)->resize(700, 500);
        savePicture(dir + "/p.png", 1280, 720);
    });
    ASSERT_EQ(access(settings.c_str(), R_OK), 0) << "saved when the program ended";

    runProgram([&] {
        // The file is shown, not loaded; the window and the picture size are back.
        QApplication::processEvents();
        EXPECT_EQ(pathShown(), QString::fromStdString(a));
        EXPECT_TRUE(selectorLabels().empty());
        EXPECT_TRUE(plots().empty());
        QWidget *window = platform::testing::panelWidget(panelHandle);
        EXPECT_EQ(window->size(), QSize(700, 500));
        int w = 0, h = 0;
        GetCtrlAttribute(panelHandle, PANEL_GRAPH, ATTR_PICTURE_WIDTH, &w);
        GetCtrlAttribute(panelHandle, PANEL_GRAPH, ATTR_PICTURE_HEIGHT, &h);
        EXPECT_EQ(std::pair(w, h), std::pair(1280, 720));
        EXPECT_EQ(recentLabels(), (std::vector<std::string>{"a.list  (" + dir + "/)", "b.list  (" + dir + "/)"}));

        // Plotting it shows the number last shown of it, with the number
        // that was ticked beside it.
        pressPlot();
        int number = 0;
        GetCtrlVal(panelHandle, PANEL_NUMBER, &number);
        EXPECT_EQ(number, 2);
        EXPECT_EQ(control<QListWidget>(PANEL_COMPARE)->item(2)->checkState(), Qt::Checked);
        EXPECT_EQ(plots().size(), 2u);

        // A recent file picked is put in the path and plotted.
        pickRecent(1);
        EXPECT_EQ(pathShown(), QString::fromStdString(b));
        EXPECT_EQ(selectorLabels(), std::vector<std::string>{"7"});
        EXPECT_EQ(recentLabels().front(), "b.list  (" + dir + "/)");

        // One that is gone is shown so; chosen, it says why, changes
        // nothing else and leaves the list, also at the next start.
        std::remove(a.c_str());
        typePath(b);
        pressPlot();
        EXPECT_EQ(recentLabels()[1], "a.list  (" + dir + "/)  [없는 파일: 고르면 목록에서 뺍니다]");
        QAbstractItemModel *recent = control<QComboBox>(PANEL_RECENT)->model();
        EXPECT_TRUE(recent->index(1, 0).data(Qt::ForegroundRole).isValid()) << "greyed";
        EXPECT_FALSE(recent->index(0, 0).data(Qt::ForegroundRole).isValid());
        EXPECT_EQ(recent->index(1, 0).data(Qt::ToolTipRole).toString().toStdString(), a);
        pickRecent(1);
        EXPECT_EQ(statusShown(), "파일을 열 수 없습니다: 그런 파일이 없습니다 (\"" + a + "\"). 그래프는 바뀌지 않았습니다.");
        EXPECT_EQ(selectorLabels(), std::vector<std::string>{"7"});
        EXPECT_EQ(recentLabels(), std::vector<std::string>{"b.list  (" + dir + "/)"});
    });

    // Asked to, the program loads the last file at start.
    quenfy::SettingsRead read = quenfy::readSettings(*platform::utf8ToCp949(settings), {});
    EXPECT_EQ(read.problem, "");
    read.settings.loadAtStart = true;
    ASSERT_TRUE(quenfy::writeSettings(*platform::utf8ToCp949(settings), read.settings));
    runProgram([&] {
        EXPECT_TRUE(QTest::qWaitFor([] { return !selectorLabels().empty(); }, 5000));
        EXPECT_EQ(pathShown(), QString::fromStdString(b));
        EXPECT_EQ(plots().size(), 1u);
    });
}

// Stepping through the closed list of recent files loads nothing: a file
// loads on a deliberate choice, Enter or a click on an item.
TEST_F(ProgramTest, RecentFilesLoadOnlyWhenChosen)
{
    const std::string a = write("a.list", "0 1 1\n");
    const std::string b = write("b.list", "0 2 2\n");
    const std::string c = write("c.list", "0 3 3\n");
    runProgram([&] {
        // Plotted in the order a, b, c, so the list of recent files reads c, b, a.
        for (const std::string &path : {a, b, c}) {
            typePath(path);
            pressPlot();
        }
        ASSERT_EQ(recentLabels().size(), 3u);
        QComboBox *recent = control<QComboBox>(PANEL_RECENT);
        recent->setFocus();
        // The keys end on the last item, a.list, without leaving c.list loaded any less. Had one
        // of them loaded a file, the selector, the order of the list or the path would have
        // changed.
        for (Qt::Key key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Up, Qt::Key_End})
            QTest::keyClick(recent, key);
        EXPECT_EQ(selectorLabels(), std::vector<std::string>{"3"}) << "nothing loaded";
        EXPECT_EQ(recentLabels().front(), "c.list  (" + dir + "/)") << "the list kept its order";
        EXPECT_EQ(pathShown(), QString::fromStdString(c));

        // Enter loads the item the keys stopped at. The list becomes a, c, b, which is why b.list
        // is found at index 2 for the click.
        QTest::keyClick(recent, Qt::Key_Return);
        EXPECT_EQ(selectorLabels(), std::vector<std::string>{"1"});
        EXPECT_EQ(pathShown(), QString::fromStdString(a));
        pickRecent(2);
        EXPECT_EQ(selectorLabels(), std::vector<std::string>{"2"});
    });
}

// A path typed relative to the folder the program started in, or with "."
// parts and doubled separators, is remembered once, as the absolute path.
TEST_F(ProgramTest, RecentFilesHoldAbsolutePathsOnce)
{
    const std::string file = write("r.list", "0 4 4\n");
    mkdir((dir + "/sub").c_str(), 0700);
    char old[4096];
    ASSERT_TRUE(getcwd(old, sizeof old));
    // The relative path in the loop starts from this folder: "../r.list" seen from dir/sub is
    // dir/r.list.
    ASSERT_EQ(chdir((dir + "/sub").c_str()), 0);
    runProgram([&] {
        // Four spellings of one file. After each the list still has a single entry, so the paths
        // are compared in their absolute form before one is added.
        for (const std::string &typed : {std::string("../r.list"), dir + "//r.list", dir + "/./sub/../r.list", file}) {
            typePath(typed);
            pressPlot();
            EXPECT_EQ(pathShown(), QString::fromStdString(typed)) << "the box shows what was typed";
            EXPECT_EQ(recentLabels(), std::vector<std::string>{"r.list  (" + dir + "/)"}) << typed;
        }
    });
    // Going back to the old folder keeps the later tests independent of the temporary one.
    ASSERT_EQ(chdir(old), 0);
    const auto read = quenfy::readSettings(*platform::utf8ToCp949(dir + "/config/Plot_Quenfy/Plot_Quenfy.ini"), {});
    EXPECT_EQ(read.settings.file, file);
    EXPECT_EQ(read.settings.recent, std::vector<std::string>{file});
}

// Paths pasted in quotes or as file:// addresses load as the path they
// name, from the path box and from the command line.
TEST_F(ProgramTest, QuotedPathsAndFileAddressesAreTakenAsTheirPaths)
{
    // The name holds a percent sign of its own. In the address it has to be written %25, and it
    // must come back as a plain "%" after decoding, not as the start of another escape.
    const std::string file = write("측정 p%.list", "0 6 6\n");
    const std::string address = "file://" + dir + "/%EC%B8%A1%EC%A0%95%20p%25.list";
    runProgram([&] {
        for (const std::string &pasted : {"\"" + file + "\"", "'" + file + "'\n", address, " " + address + " "}) {
            typePath(pasted);
            pressPlot();
            EXPECT_EQ(pathShown(), QString::fromStdString(file)) << pasted;
            EXPECT_EQ(selectorLabels(), std::vector<std::string>{"6"}) << pasted;
            // Loading another file between the rounds makes the check meaningful: if the next
            // pasted form failed to load, the selector would still show 9 and not 6.
            typePath(write("other.list", "0 9 9\n"));
            pressPlot();
        }
        // A drop is cleaned the same way.
        drop({QString::fromStdString("\"" + dir + "/d.list\"")});
        EXPECT_EQ(pathShown(), QString::fromStdString(dir + "/d.list"));
    });
    // The same address is given as a program argument, so it has to be recognised as naming a list
    // file before anything is typed.
    runProgram(
        [&] {
            EXPECT_TRUE(QTest::qWaitFor([] { return !selectorLabels().empty(); }, 5000));
            EXPECT_EQ(pathShown(), QString::fromStdString(file));
        },
        {g_programName, address});
}

// A file whose name holds characters code page 949 lacks, in a folder that
// does too, and one whose name has a byte that is no UTF-8: each loads
// typed (the second as its address), chosen, dropped and given on the
// command line, and is shown and remembered as it is.
class NamesCodePage949Lacks : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        ASSERT_EQ(mkdir((dir + "/협력사 Müller").c_str(), 0700), 0);
        partner = write("협력사 Müller/스텝 응답 – 최종.list", "0 3 1\n1 3 2\n");
        raw = dir + "/caf\xE9.list";
        rawAddress = "file://" + dir + "/caf%E9.list";
        const int fd = ::open(raw.c_str(), O_CREAT | O_WRONLY | O_EXCL, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, "0 4 1\n", 6), 6);
        ::close(fd);
    }

    // What the path box shows of the name that is no UTF-8: its byte as
    // the layer holds it in a text (drawn as U+FFFD).
    QString rawShown() const { return QString::fromStdString(dir + "/caf") + QChar(0xDCE9) + QStringLiteral(".list"); }

    // The file shown plotted with its number, its name on the graph.
    void expectLoaded(const std::string &number, const std::string &name) const
    {
        EXPECT_EQ(selectorLabels(), std::vector<std::string>{number});
        EXPECT_NE(graphTitle().find(name), std::string::npos) << graphTitle();
    }

    std::string partner, raw, rawAddress;
};

TEST_F(NamesCodePage949Lacks, TypedChosenAndDroppedTheyLoadAndAreRemembered)
{
    platform::testing::PopupAnswerer answerer;
    std::string chosen;
    answerer.choose = [&](const platform::testing::PopupRecord &) { return std::optional(chosen); };
    runProgram([&] {
        // The folder is found: the status line names the missing file as typed.
        const std::string missing = dir + "/협력사 Müller/없는 – 파일.list";
        typePath(missing);
        pressPlot();
        EXPECT_EQ(statusShown(), "파일을 열 수 없습니다: 그런 파일이 없습니다 (\"" + missing + "\"). 그래프는 바뀌지 않았습니다.");

        typePath(partner);
        pressPlot();
        EXPECT_EQ(pathShown(), QString::fromStdString(partner));
        expectLoaded("3", "스텝 응답 – 최종.list");
        EXPECT_EQ(recentLabels().front(), "스텝 응답 – 최종.list  (" + dir + "/협력사 Müller/)");

        typePath(rawAddress);
        pressPlot();
        EXPECT_EQ(pathShown(), rawShown());
        EXPECT_EQ(selectorLabels(), std::vector<std::string>{"4"});
        EXPECT_EQ(control<QComboBox>(PANEL_RECENT)->itemText(0),
                  QStringLiteral("caf") + QChar(0xDCE9) + QString::fromStdString(".list  (" + dir + "/)"));

        // Chosen in the file dialog, which hands back code page 949 names
        // with what it lacks escaped.
        platform::testing::setPopupAnswerer(&answerer);
        for (const auto &[path, shown, number] : {std::tuple(ansi(partner.c_str()), QString::fromStdString(partner), "3"),
                                                   std::tuple(dir + "/caf\xFF" "XE9" ".list", rawShown(), "4")}) {
            chosen = path;
            QTest::mouseClick(control<QPushButton>(BROWSE_BUTTON), Qt::LeftButton);
            EXPECT_EQ(pathShown(), shown);
            pressPlot();
            EXPECT_EQ(selectorLabels(), std::vector<std::string>{number});
        }
        platform::testing::setPopupAnswerer(nullptr);

        // Dropped from a file manager.
        EnableDragAndDrop(panelHandle);
        drop({QString::fromStdString(partner)});
        EXPECT_EQ(pathShown(), QString::fromStdString(partner));
        pressPlot();
        expectLoaded("3", "스텝 응답 – 최종.list");
        dropAddress(rawAddress);
        EXPECT_EQ(pathShown(), rawShown());
        pressPlot();
        EXPECT_EQ(selectorLabels(), std::vector<std::string>{"4"});
    });
    // The settings hold the name as the file system spells it, and the one
    // that is no UTF-8 as its address; both read back as they were.
    const std::string settings = dir + "/config/Plot_Quenfy/Plot_Quenfy.ini";
    std::ifstream in(settings, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(bytes.find("\"" + partner + "\""), std::string::npos) << bytes;
    EXPECT_NE(bytes.find("file = \"" + rawAddress + "\""), std::string::npos) << bytes;
    const quenfy::SettingsRead read = quenfy::readSettings(ansi(settings.c_str()), {});
    EXPECT_EQ(read.problem, "");
    EXPECT_EQ(read.settings.recent, (std::vector<std::string>{ansi(raw.c_str()), ansi(partner.c_str())}));

    // At the next start both are offered again, and load.
    runProgram([&] {
        EXPECT_EQ(pathShown(), rawShown());
        pickRecent(1);
        EXPECT_EQ(pathShown(), QString::fromStdString(partner));
        expectLoaded("3", "스텝 응답 – 최종.list");
    });
}

TEST_F(NamesCodePage949Lacks, GivenOnTheCommandLineTheyLoad)
{
    for (const auto &[arg, number] : {std::pair(partner, "3"), std::pair(raw, "4"), std::pair(rawAddress, "4")}) {
        runProgram(
            [&] {
                EXPECT_TRUE(waitFor([&] { return selectorLabels() == std::vector<std::string>{number}; })) << arg;
                EXPECT_EQ(pathShown(), arg == partner ? QString::fromStdString(partner) : rawShown());
            },
            {g_programName, arg});
    }
}

// A window closed maximised comes back maximised, and returns to the
// size it had before when a person restores it.
TEST_F(ProgramTest, AMaximisedWindowComesBackMaximised)
{
    runProgram([&] {
        QWidget *window = platform::testing::panelWidget(panelHandle);
        // The ordinary size is set before maximising, because it is what has to be saved: the
        // maximised size would be useless for restoring the window later.
        window->resize(700, 500);
        QApplication::processEvents();
        window->showMaximized();
        // The change of window state arrives as events; without handling them here the check could
        // see the state from before.
        QApplication::processEvents();
        ASSERT_TRUE(window->isMaximized());
    });
    const std::string settings = dir + "/config/Plot_Quenfy/Plot_Quenfy.ini";
    const auto read = quenfy::readSettings(*platform::utf8ToCp949(settings), {});
    EXPECT_TRUE(read.settings.maximized);
    EXPECT_EQ(read.settings.window.width, 700);
    EXPECT_EQ(read.settings.window.height, 500);
    runProgram([&] {
        QWidget *window = platform::testing::panelWidget(panelHandle);
        QApplication::processEvents();
        EXPECT_TRUE(window->isMaximized());
        // Restoring has to give 700 by 500, which shows that the second run kept the saved size
        // underneath the maximised state.
        window->showNormal();
        QApplication::processEvents();
        EXPECT_EQ(window->size(), QSize(700, 500));
    });
    // The second run ended with an ordinary window, so the flag has to be cleared again and not
    // just set once.
    EXPECT_FALSE(quenfy::readSettings(*platform::utf8ToCp949(settings), {}).settings.maximized);
}

// At the smallest window the status line keeps its whole message: the
// path gives way in its middle, the line wraps, the tooltip has it all.
TEST_F(ProgramTest, TheStatusLineKeepsItsMessageAtTheSmallestWidth)
{
    // Folder and file name are long enough together that the message cannot fit at the width set
    // below, even on two lines.
    const std::string folder = dir + "/측정 데이터 2024년 하반기 실험 결과 모음 폴더";
    mkdir(folder.c_str(), 0700);
    const std::string missing = folder + "/온도 센서 기록 파일 세번째 측정.list";
    runProgram([&] {
        QWidget *window = platform::testing::panelWidget(panelHandle);
        window->resize(520, 360);
        QApplication::processEvents();
        typePath(missing);
        pressPlot();
        auto *status = control<QLabel>(PANEL_STATUS);
        const QString whole = QString::fromStdString("파일을 열 수 없습니다: 그런 파일이 없습니다 (\"" + missing +
                                                     "\"). 그래프는 바뀌지 않았습니다.");
        EXPECT_EQ(status->toolTip(), whole);
        const QString shown = status->text();
        // The message before the path and the first four characters of the path have to survive.
        // The next check asks the same of the file name's end and the closing sentence, so the cut
        // can lie only between them.
        EXPECT_TRUE(shown.startsWith(QString::fromUtf8("파일을 열 수 없습니다: 그런 파일이 없습니다 (\"") + dir.substr(0, 4).c_str()))
            << shown.toStdString();
        EXPECT_TRUE(shown.endsWith(QString::fromUtf8("세번째 측정.list\"). 그래프는 바뀌지 않았습니다."))) << shown.toStdString();
        // U+2026 is the single ellipsis character that marks the place of the cut.
        EXPECT_TRUE(shown.contains(QChar(0x2026)));
        const QRect room = status->contentsRect();
        // Measures the text as the label would wrap it: the width is the label's own and the
        // height of 10000 is just generous room. The result is the space the text needs, which has
        // to fit inside the space the label has.
        const QRect need = status->fontMetrics().boundingRect(QRect(0, 0, room.width(), 10000), Qt::TextWordWrap, shown);
        EXPECT_LE(need.width(), room.width());
        EXPECT_LE(need.height(), room.height());
        EXPECT_GT(need.height(), status->fontMetrics().height()) << "on two lines";

        // Wider, the path shows whole again.
        window->resize(1500, 600);
        // The layout has to run before the label can refit its text to the new width.
        QApplication::processEvents();
        EXPECT_EQ(status->text(), whole);
    });
}

TEST_F(ProgramTest, ADamagedSettingsFileStartsWithTheDefaultsAndOneLine)
{
    const std::string settings = dir + "/config/Plot_Quenfy/Plot_Quenfy.ini";
    mkdir((dir + "/config").c_str(), 0700);
    mkdir((dir + "/config/Plot_Quenfy").c_str(), 0700);
    std::ifstream junk(TEST_DATA_DIR "/settings/binary_junk.ini", std::ios::binary);
    std::ofstream(settings, std::ios::binary) << junk.rdbuf();
    ::testing::internal::CaptureStderr();
    const int status = runProgram([&] {
        EXPECT_TRUE(pathShown().isEmpty());
        // The panel's own size, as far as the screen (800 wide offscreen) holds it.
        QWidget *window = platform::testing::panelWidget(panelHandle);
        EXPECT_EQ(window->height(), 620);
        EXPECT_LE(window->width(), 900);
        EXPECT_TRUE(window->screen()->availableGeometry().contains(window->frameGeometry()))
            << window->frameGeometry().width() << "x" << window->frameGeometry().height();
    });
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 0);
    // The program's own lines (Qt's offscreen platform adds notes of its own).
    int lines = 0;
    for (std::size_t at = 0; (at = err.find("Plot_Quenfy: ", at)) != std::string::npos; ++at)
        lines += at == 0 || err[at - 1] == '\n';
    EXPECT_EQ(lines, 1) << err;
    EXPECT_EQ(quenfy::readSettings(*platform::utf8ToCp949(settings), {}).problem, "") << "written whole at the end";
}

// ---- Loads beside the window --------------------------------------------------

// Holds the reading thread at each progress report of a load until
// released (10 s at most), so that a test acts while the load goes on.
std::atomic<bool> g_released{true};
// Called on the reading thread, so sleeping here stalls the load but not the window. It looks
// again every millisecond, and once released it returns at once for all further reports.
void holdAtProgress(long long, long long)
{
    for (int i = 0; i < 10000 && !g_released.load(); ++i)
        usleep(1000);
}
// Holds loads for as long as the object lives, and undoes both settings in the destructor, so a
// test that leaves early does not affect the next one. One at a time, as the flag is shared.
struct HeldLoads {
    HeldLoads()
    {
        // The flag is cleared before the observer is set, so even the first progress report finds
        // it closed.
        g_released = false;
        Quenfy_Observe_Loads(holdAtProgress);
    }
    ~HeldLoads()
    {
        // The reading thread is let go before the observer is taken away, so that it is not left
        // sleeping in the callback.
        g_released = true;
        Quenfy_Observe_Loads(nullptr);
    }
    // Lets the load go on while the object still exists; the observer stays in place but no longer
    // holds anything.
    void release() { g_released = true; }
};

// Runs `act` once the load started next shows its progress and its 취소
// button; gives whether it ran.
std::shared_ptr<bool> whileLoading(std::function<void()> act)
{
    // Shared between the timer's lambda and the caller, because this function returns before the
    // load has begun.
    auto ran = std::make_shared<bool>(false);
    auto *timer = new QTimer;
    // Looks every 10 ms for the visible button. The timer, the flag and the action are captured by
    // value, as the parameters are gone by the time it fires.
    QObject::connect(timer, &QTimer::timeout, [timer, ran, act] {
        QWidget *cancel = platform::testing::controlWidget(panelHandle, PANEL_CANCEL);
        if (!cancel || !cancel->isVisible())
            return;
        // Stopped before the action runs: the action may process events itself, and the timer
        // would otherwise start it a second time from inside.
        timer->stop();
        timer->deleteLater();
        *ran = true;
        act();
    });
    timer->start(10);
    return ran;
}

// Records, as some number's points, each point i: x = i, y = 1.
std::string manyRecords(int count, int firstNumber, int numbers)
{
    std::string text;
    // The numbers take turns. With count 300000, firstNumber 5 and numbers 3 the records go to 5,
    // 6, 7, 5 and so on, so each has 100000 points and number 5 gets x = 0, 3, 6.
    for (int i = 0; i < count; ++i)
        text += std::to_string(i) + " " + std::to_string(firstNumber + i % numbers) + " 1\n";
    return text;
}

TEST_F(ProgramTest, ALoadCancelledWithEscOrTheButtonChangesNothing)
{
    const std::string first = write("a.list", "0 1 0\n1 1 1\n0 2 10\n1 2 11\n");
    const std::string large = write("large.list", manyRecords(300000, 5, 3));
    runProgram([&] {
        QWidget *window = platform::testing::panelWidget(panelHandle);
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        typePath(first);
        pressPlot();
        tickCompare(1);
        const std::vector<platform::testing::PlotRecord> before = plots();
        ASSERT_EQ(before.size(), 2u);
        const std::string title = graphTitle();
        const int loads = Quenfy_Load_Count();
        auto *cancel = control<QPushButton>(PANEL_CANCEL);
        auto *follow = control<QCheckBox>(PANEL_FOLLOW);
        auto *graph = control<platform::GraphWidget>(PANEL_GRAPH);
        EXPECT_FALSE(cancel->isVisible());
        for (const bool byKey : {true, false}) {
            HeldLoads held;
            const auto ran = whileLoading([&] {
                // The window works: the graph shows and zooms the earlier plot.
                EXPECT_EQ(plots().size(), 2u);
                EXPECT_EQ(graphTitle(), title);
                wheelIn(graph);
                EXPECT_TRUE(graph->isViewChanged());
                QTest::keyClick(graph, Qt::Key_Home);
                // What would change the store waits for no one: refused, said why.
                QTest::keyClick(control<QLineEdit>(PANEL_PATH), Qt::Key_Return);
                QTimer::singleShot(100, [&, byKey] {
                    EXPECT_NE(statusShown().find("다른 파일을 읽는 중이라"), std::string::npos) << statusShown();
                    clickFollow();
                    EXPECT_FALSE(follow->isChecked());
                    QTimer::singleShot(100, [&, byKey] {
                        EXPECT_NE(statusShown().find("따라가기를 바꾸지 않았습니다"), std::string::npos) << statusShown();
                        // Esc through the window system's path, as a person's
                        // key comes; the button shows itself pressed, then clicks.
                        int clicks = 0;
                        const auto counting = QObject::connect(cancel, &QPushButton::clicked, [&] { ++clicks; });
                        if (byKey)
                            QTest::keyClick(window->windowHandle(), Qt::Key_Escape);
                        else
                            QTest::mouseClick(cancel, Qt::LeftButton);
                        EXPECT_TRUE(QTest::qWaitFor([&] { return clicks == 1; }, 2000));
                        QObject::disconnect(counting);
                        held.release();
                    });
                });
            });
            typePath(large);
            pressPlot();
            ASSERT_TRUE(*ran) << "the progress and its button never showed";
            EXPECT_EQ(statusShown(), "읽기를 취소했습니다 (\"" + large + "\"). 그래프는 바뀌지 않았습니다.") << byKey;
            EXPECT_EQ(selectorLabels(), (std::vector<std::string>{"1", "2"}));
            const std::vector<platform::testing::PlotRecord> after = plots();
            ASSERT_EQ(after.size(), before.size());
            for (size_t k = 0; k < after.size(); ++k) {
                EXPECT_EQ(after[k].x, before[k].x);
                EXPECT_EQ(after[k].y, before[k].y);
                EXPECT_EQ(after[k].color, before[k].color);
            }
            EXPECT_EQ(graphTitle(), title);
            EXPECT_EQ(control<QListWidget>(PANEL_COMPARE)->item(1)->checkState(), Qt::Checked);
            EXPECT_FALSE(cancel->isVisible());
            EXPECT_EQ(Quenfy_Load_Count(), loads);
        }
        // Not cancelled, it loads: the selector refilled, its first item
        // picked, its number plotted.
        pressPlot();
        EXPECT_EQ(selectorLabels(), (std::vector<std::string>{"5", "6", "7"}));
        EXPECT_EQ(control<QComboBox>(PANEL_NUMBER)->currentText().toStdString(), "5");
        ASSERT_FALSE(plots().empty());
        EXPECT_EQ(plots()[0].x.size(), 100000u);
    });
}

// Until the new points are in place the graph shows what it showed, and
// its title always names what it draws; what is asked for meanwhile is not
// mixed in.
TEST_F(ProgramTest, WhileAFileLoadsTheGraphKeepsWhatItShowedWithItsTitle)
{
    const std::string first = write("a.list", "0 1 0\n1 1 1\n");
    const std::string large = write("large.list", manyRecords(300000, 5, 3));
    const std::string other = write("other.list", "0 9 9\n");
    // One look at the graph at the moment it is painted: its title together with the number of
    // points in its first plot.
    struct Painted {
        std::string title;
        size_t points;
        bool operator==(const Painted &) const = default;
    };
    std::vector<Painted> painted;
    struct PaintWatch : QObject {
        std::vector<Painted> *out;
        // The filter sees the paint event before the graph does and notes what is about to be
        // drawn. Returning false passes the event on, so the graph paints as usual.
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::Paint)
                out->push_back({graphTitle(), plots().empty() ? 0 : plots()[0].x.size()});
            return false;
        }
    } watch;
    watch.out = &painted;
    runProgram([&] {
        typePath(first);
        pressPlot();
        // The first file has two points of number 1, so this pair stands for the state before the
        // load.
        const Painted earlier{graphTitle(), 2};
        auto *graph = control<platform::GraphWidget>(PANEL_GRAPH);
        graph->installEventFilter(&watch);
        {
            // The block ends the hold before the last repaint and the checks.
            HeldLoads held;
            const auto ran = whileLoading([&] {
                QWidget *window = platform::testing::panelWidget(panelHandle);
                // Resizing and repainting force paints during the load; without them the watch
                // might record none in the phase that matters.
                window->resize(window->width() - 40, window->height() - 30);
                graph->repaint();
                // A new path and Enter during the load: the text stays in the box, but the request
                // is not queued, so the selector later shows 5, 6, 7 and not 9.
                typePath(other);
                QTest::keyClick(control<QLineEdit>(PANEL_PATH), Qt::Key_Return);
                held.release();
            });
            typePath(large);
            pressPlot();
            ASSERT_TRUE(*ran);
        }
        // A repaint after the load makes the finished state the last entry, which the check on the
        // back of the list relies on.
        graph->repaint();
        graph->removeEventFilter(&watch);
        EXPECT_EQ(pathShown(), QString::fromStdString(other)) << "typed meanwhile";
        EXPECT_EQ(selectorLabels(), (std::vector<std::string>{"5", "6", "7"})) << "the file pressed for first";
        const Painted loaded{"번호 5 · large.list", 100000};
        EXPECT_EQ(graphTitle(), loaded.title);
        ASSERT_FALSE(painted.empty());
        EXPECT_EQ(painted.front(), earlier);
        EXPECT_EQ(painted.back(), loaded);
        // Title and points have to belong together in every paint. The old title with 100000
        // points, or the new title with two, would match neither state and fail.
        for (const Painted &p : painted)
            EXPECT_TRUE(p == earlier || p == loaded) << p.title << " with " << p.points << " points";
    });
}

// A file that answers slowly (a network or user-space file system) is
// opened, looked at and read beside the window: the window paints, the
// progress shows, and 취소 takes effect at the file's next answer.
TEST_F(ProgramTest, AFileThatAnswersSlowlyNeverHoldsTheWindow)
{
    const std::string first = write("a.list", "0 1 0\n1 1 1\n");
    // Line ends first, as a logger may write them: nothing to plot for long.
    const std::string slow = write("slow.list", std::string(8 << 20, '\n') + "0 7 1\n");
    struct Paints : QObject {
        int count = 0;
        bool eventFilter(QObject *, QEvent *e) override
        {
            count += e->type() == QEvent::Paint;
            return false;
        }
    } paints;
    struct Usual {
        ~Usual() { quenfy::testing::slowReads(0, 0); }
    } usual;
    runProgram([&] {
        typePath(first);
        pressPlot();
        auto *graph = control<platform::GraphWidget>(PANEL_GRAPH);
        graph->installEventFilter(&paints);
        // Each answer after 50 ms, 256 KiB at most: 1.6 s for the file.
        quenfy::testing::slowReads(50, 256 << 10);
        std::string progress;
        QElapsedTimer sinceCancel;
        const auto ran = whileLoading([&] {
            const int before = paints.count;
            graph->update();
            EXPECT_TRUE(QTest::qWaitFor([&] { return paints.count > before; }, 1000)) << "the window does not paint";
            EXPECT_TRUE(QTest::qWaitFor([&] { return statusShown() != "읽는 중... 0%"; }, 1000));
            progress = statusShown();
            sinceCancel.start();
            QTest::mouseClick(control<QPushButton>(PANEL_CANCEL), Qt::LeftButton);
        });
        QElapsedTimer loading;
        loading.start();
        typePath(slow);
        pressPlot();
        const qint64 took = loading.elapsed();
        ASSERT_TRUE(*ran) << "the progress and its button never showed";
        EXPECT_EQ(progress.rfind("읽는 중... ", 0), 0u) << progress;
        EXPECT_LT(sinceCancel.elapsed(), 700) << "the cancel waited for more than the next answer";
        EXPECT_LT(took, 1600) << "read to its end";
        EXPECT_EQ(statusShown(), "읽기를 취소했습니다 (\"" + slow + "\"). 그래프는 바뀌지 않았습니다.");
        EXPECT_EQ(selectorLabels(), (std::vector<std::string>{"1"}));
        graph->removeEventFilter(&paints);
    });
}

// A named pipe, a socket or a device is refused at once, typed or given on
// the command line, followed or not; a file of /proc is read as any file.
TEST_F(ProgramTest, OnlyRegularFilesAreReadAndNoneHangsTheWindow)
{
    const std::string data = write("n.list", "1 -4 2\n2 9 3\n");
    const std::string fifo = dir + "/pipe.list";
    // Opening a pipe for reading waits until somebody opens it for writing, and nobody does here.
    // A program that simply opened it would hang.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const auto refused = [](const std::string &path) {
        return "일반 파일이 아닙니다 (\"" + path + "\"). 그래프는 바뀌지 않았습니다.";
    };
    runProgram([&] {
        typePath(data);
        pressPlot();
        // The second round repeats the paths with following switched on, since a press then goes
        // along with a followed file and must refuse them just the same.
        for (const bool following : {false, true}) {
            if (following) {
                QCheckBox *follow = clickFollow();
                ASSERT_TRUE(follow->isChecked());
            }
            // The pipe gives no data and /dev/zero gives data without end; both have to be refused
            // by their kind, before any reading.
            for (const std::string &path : {fifo, std::string("/dev/zero")}) {
                typePath(path);
                pressPlot();
                EXPECT_EQ(statusShown(), refused(path));
                EXPECT_EQ(selectorLabels(), (std::vector<std::string>{"-4", "9"}));
                ASSERT_EQ(plots().size(), 1u);
                EXPECT_EQ(plots()[0].y, (std::vector<double>{2}));
            }
        }
        // Size 0, and it ends: read as today.
        typePath("/proc/self/statm");
        pressPlot();
        EXPECT_NE(selectorLabels(), (std::vector<std::string>{"-4", "9"}));
        EXPECT_FALSE(plots().empty());
    });
    runProgram(
        [&] {
            // The status line is empty until the start-up load has been refused, so its first text
            // is the one to compare.
            EXPECT_TRUE(QTest::qWaitFor([] { return !statusShown().empty(); }, 5000));
            EXPECT_EQ(statusShown(), refused(fifo));
            EXPECT_TRUE(selectorLabels().empty());
        },
        {g_programName, fifo});
}

// Following for days: when a number can take no more points, following
// stops and says why; everything shown stays, and the program goes on.
TEST_F(ProgramTest, FollowingStopsWhenNoMorePointsFitAndKeepsWhatItShows)
{
    const std::string file = write("f.list", "0 1 0\n1 1 1\n2 1 4\n");
    auto append = [&](const std::string &text) { std::ofstream(file, std::ios::binary | std::ios::app) << text; };
    auto xs = [] { return plots().empty() ? std::vector<double>{} : plots()[0].x; };
    // Sets the limit for this test and lifts it in the destructor, so that it is lifted even when
    // an assertion ends the test early.
    struct Limit {
        Limit() { Quenfy_Limit_Points(4); }
        ~Limit() { Quenfy_Limit_Points(INT_MAX); }
    } limit;
    runProgram([&] {
        typePath(file);
        pressPlot();
        QCheckBox *follow = clickFollow();
        ASSERT_TRUE(follow->isChecked());
        // Three points are there and the limit is four, so one of the three new records fits: x =
        // 3 is taken, and 4 and 5 are not.
        append("3 1 9\n4 1 16\n5 1 25\n");
        ASSERT_TRUE(waitFor([&] { return !follow->isChecked(); }));
        EXPECT_EQ(xs(), (std::vector<double>{0, 1, 2, 3}));
        // rfind with position 0 can match only at the very start, so this asks whether the status
        // line begins with the reason.
        EXPECT_EQ(statusShown().rfind("메모리가 모자라 점을 더 둘 수 없어 따라가기를 멈췄습니다", 0), 0u) << statusShown();
        append("6 1 36\n");
        // A fixed wait again, as the point is that the added record does not appear.
        QTest::qWait(700);
        EXPECT_EQ(xs().size(), 4u) << "no longer followed";
        EXPECT_TRUE(platform::testing::panelWidget(panelHandle)->isVisible());
    });
}

// A followed file replaced by another (a logger's rotation) is read whole
// beside the window as a load is: the earlier points stay shown until it
// completes, and a cancel stops following with them.
TEST_F(ProgramTest, AFollowedFileReplacedIsReadBesideTheWindow)
{
    const std::string file = write("f.list", "0 1 0\n1 1 1\n");
    const std::string next = write("next.list", manyRecords(300000, 5, 3));
    const std::string third = write("third.list", manyRecords(300000, 7, 1));
    auto xs = [] { return plots().empty() ? std::vector<double>{} : plots()[0].x; };
    runProgram([&] {
        typePath(file);
        pressPlot();
        QCheckBox *follow = clickFollow();
        ASSERT_TRUE(follow->isChecked());
        auto *graph = control<platform::GraphWidget>(PANEL_GRAPH);
        for (const bool cancelIt : {false, true}) {
            HeldLoads held;
            const std::vector<double> before = xs();
            const auto ran = whileLoading([&, cancelIt] {
                EXPECT_EQ(xs(), before) << "the earlier points stay while the file is read";
                wheelIn(graph);
                EXPECT_TRUE(graph->isViewChanged());
                if (cancelIt)
                    QTest::mouseClick(control<QPushButton>(PANEL_CANCEL), Qt::LeftButton);
                held.release();
            });
            std::filesystem::rename(cancelIt ? third : next, file);
            ASSERT_TRUE(waitFor([&] { return *ran && !control<QPushButton>(PANEL_CANCEL)->isVisible(); }));
            if (!cancelIt) {
                ASSERT_TRUE(waitFor([&] { return xs().size() == 100000u; })) << xs().size();
                EXPECT_EQ(selectorLabels(), (std::vector<std::string>{"5", "6", "7"}));
                EXPECT_TRUE(follow->isChecked());
                EXPECT_NE(statusShown().find("따라가는 중: 레코드 300,000개"), std::string::npos) << statusShown();
            } else {
                ASSERT_TRUE(waitFor([&] { return !follow->isChecked(); }));
                EXPECT_EQ(xs(), before);
                EXPECT_EQ(statusShown().rfind("읽기를 취소했습니다", 0), 0u) << statusShown();
            }
        }
    });
}

// ---- Files compared with the main one ----------------------------------------------

std::vector<std::string> addedLabels()
{
    std::vector<std::string> out;
    auto *list = control<QListWidget>(PANEL_ADDED);
    for (int i = 0; i < list->count(); ++i)
        out.push_back(list->item(i)->text().toStdString());
    return out;
}

// The files dropped with Ctrl held, then the list waited for.
void dropToCompare(const std::vector<std::string> &paths, std::size_t listed)
{
    std::vector<QString> names;
    for (const std::string &p : paths)
        names.push_back(QString::fromStdString(p));
    drop(names, Qt::ControlModifier);
    EXPECT_TRUE(waitFor([&] { return addedLabels().size() == listed && !Quenfy_Loading(); })) << addedLabels().size();
}

TEST_F(ProgramTest, FilesComparedShowTheMainFilesNumbersEachInALookOfItsOwn)
{
    const std::string a = write("a.list", "0 1 10\n0 2 20\n1 1 11\n1 2 21\n");
    const std::string b = write("b.list", "0 1 30\n1 1 31\n2 1 32\n");
    std::vector<std::string> others;
    for (int k = 0; k < 8; ++k)
        others.push_back(write("r" + std::to_string(k) + ".list", "0 1 " + std::to_string(k) + "\n0 2 1\n"));
    runProgram([&] {
        typePath(a);
        pressPlot();
        // Added while the graph shows a number the file lacks: skipped, and
        // the status line says so.
        SetCtrlIndex(panelHandle, PANEL_NUMBER, 1);
        rsNumber(panelHandle, PANEL_NUMBER, EVENT_COMMIT, nullptr, 0, 0);
        dropToCompare({b}, 1);
        EXPECT_EQ(addedLabels(), (std::vector<std::string>{"b.list"}));
        EXPECT_EQ(pathShown().toStdString(), a) << "a drop with Ctrl leaves the main file";
        EXPECT_EQ(shownPlots(), (std::vector<Shown>{{0x00FF00, "a.list · 번호 2"}}));
        EXPECT_EQ(graphTitle(), "번호 2 · a.list, b.list");
        EXPECT_NE(statusShown().find("b.list에는 번호 2가 없습니다"), std::string::npos) << statusShown();
        SetCtrlIndex(panelHandle, PANEL_NUMBER, 0);
        rsNumber(panelHandle, PANEL_NUMBER, EVENT_COMMIT, nullptr, 0, 0);
        EXPECT_EQ(shownPlots(), (std::vector<Shown>{{0x00FF00, "a.list · 번호 1"}, {quenfy::compareColour(1), "b.list · 번호 1"}}));
        EXPECT_EQ(plots()[1].y, (std::vector<double>{30, 31, 32}));
        EXPECT_EQ(graphTitle(), "번호 1 · a.list, b.list");
        EXPECT_TRUE(legendOn());

        // A number the added file lacks: skipped, and the status line says so.
        SetCtrlIndex(panelHandle, PANEL_NUMBER, 1);
        rsNumber(panelHandle, PANEL_NUMBER, EVENT_COMMIT, nullptr, 0, 0);
        EXPECT_EQ(shownPlots(), (std::vector<Shown>{{0x00FF00, "a.list · 번호 2"}}));
        EXPECT_NE(statusShown().find("b.list에는 번호 2가 없습니다"), std::string::npos) << statusShown();
        tickCompare(0);
        EXPECT_EQ(plots().size(), 3u) << "number 2 of a, number 1 of a and of b";
        EXPECT_NE(statusShown().find("b.list에는 번호 2가 없습니다"), std::string::npos) << statusShown();
        tickCompare(0);

        // Eight at most, each with a line style and marker of its own.
        SetCtrlIndex(panelHandle, PANEL_NUMBER, 0);
        rsNumber(panelHandle, PANEL_NUMBER, EVENT_COMMIT, nullptr, 0, 0);
        dropToCompare(others, 8);
        EXPECT_NE(statusShown().find("8개까지입니다"), std::string::npos) << statusShown();
        ASSERT_EQ(plots().size(), 9u);
        std::set<std::pair<int, int>> looks;
        std::set<int> colours;
        for (const auto &p : plots()) {
            looks.insert({p.lineStyle, p.pointStyle});
            colours.insert(p.color);
        }
        EXPECT_EQ(looks.size(), 9u);
        EXPECT_EQ(colours.size(), 9u);

        // One that is unticked is not drawn; one removed leaves the list.
        const platform::testing::WidgetPoint box = platform::testing::listItemCheckBox(panelHandle, PANEL_ADDED, 0);
        QTest::mouseClick(box.widget, Qt::LeftButton, Qt::NoModifier, QPoint(box.x, box.y));
        EXPECT_EQ(plots().size(), 8u);
        SetCtrlIndex(panelHandle, PANEL_ADDED, 0);
        QTest::mouseClick(control<QPushButton>(PANEL_REMOVE), Qt::LeftButton);
        EXPECT_EQ(addedLabels().size(), 7u);
        EXPECT_EQ(addedLabels().front(), "r0.list");
        EXPECT_EQ(plots().size(), 8u);
    });
}

TEST_F(ProgramTest, AFileThatCannotBeComparedChangesNothingButTheStatusLine)
{
    const std::string a = write("a.list", "0 1 10\n1 1 11\n");
    std::string many;
    for (int n = 1; n <= 21; ++n)
        many += "0 " + std::to_string(n) + " 1\n";
    const std::string tooMany = write("many.list", many);
    const std::string empty = write("empty.list", "\n");
    runProgram([&] {
        typePath(a);
        pressPlot();
        const auto before = shownPlots();
        const struct {
            std::string path;
            const char *says;
        } cases[] = {
            {dir + "/none.list", "그런 파일이 없습니다"},
            {tooMany, "번호 종류가 20개를 넘습니다"},
            {empty, "빈 파일입니다"},
        };
        for (const auto &c : cases) {
            SCOPED_TRACE(c.path);
            drop({QString::fromStdString(c.path)}, Qt::ControlModifier);
            ASSERT_TRUE(waitFor([&] { return statusShown().find(c.says) != std::string::npos; })) << statusShown();
            EXPECT_NE(statusShown().find("겹쳐 볼 파일에 넣지 않았습니다"), std::string::npos);
            EXPECT_TRUE(addedLabels().empty());
            EXPECT_EQ(shownPlots(), before);
            EXPECT_EQ(pathShown().toStdString(), a);
        }
    });
}

TEST_F(ProgramTest, FilesComparedAreFollowedAndOneRemovedIsReadNoMore)
{
    const std::string a = write("a.list", "0 1 0\n");
    const std::string b = write("b.list", "0 1 5\n");
    const std::string c = write("c.list", "0 1 7\n");
    auto append = [](const std::string &file, const std::string &text) {
        std::ofstream(file, std::ios::binary | std::ios::app) << text;
    };
    runProgram([&] {
        typePath(a);
        pressPlot();
        dropToCompare({b, c}, 2);
        clickFollow();
        ASSERT_TRUE(waitFor([&] { return !Quenfy_Loading(); }));
        append(b, "1 1 6\n2 1 7\n");
        append(a, "1 1 1\n");
        ASSERT_TRUE(waitFor([&] { return sizes() == std::vector<std::size_t>{2, 3, 1}; })) << sizes().size();

        SetCtrlIndex(panelHandle, PANEL_ADDED, 0);
        QTest::mouseClick(control<QPushButton>(PANEL_REMOVE), Qt::LeftButton);
        EXPECT_EQ(addedLabels(), (std::vector<std::string>{"c.list"}));
        EXPECT_EQ(sizes(), (std::vector<std::size_t>{2, 1}));
        append(b, "3 1 8\n");
        append(c, "1 1 8\n");
        ASSERT_TRUE(waitFor([&] { return sizes() == std::vector<std::size_t>{2, 2}; })) << sizes().size();
        QTest::qWait(700);
        EXPECT_EQ(sizes(), (std::vector<std::size_t>{2, 2})) << "the removed file is not read";
    });
}

// The graph's menu never saves over a file that is loaded, the main one or
// one beside it, however the dialog names it; once the file is loaded no
// more, it may be written again.
TEST_F(ProgramTest, TheGraphsSavesNeverReplaceALoadedFile)
{
    const std::string main = write("run.csv", "0 1 0\n1 1 1\n");
    const std::string beside = write("beside.png", "0 1 5\n1 1 6\n");
    const std::string other = write("other.list", "0 1 2\n");
    ASSERT_EQ(mkdir((dir + "/sub").c_str(), 0700), 0);
    // Saves from the graph's menu, the dialog answered with `path`; the
    // messages shown.
    const auto save = [](const char *action, const std::string &path) {
        auto *graph = control<platform::GraphWidget>(PANEL_GRAPH);
        if (QMenu *menu = openGraphMenu())
            menu->close();
        platform::testing::PopupAnswerer answerer;
        answerer.chooseSize = [](const platform::testing::PopupRecord &) { return std::pair(200, 100); };
        answerer.choose = [&](const platform::testing::PopupRecord &) { return std::optional(path); };
        platform::testing::setPopupAnswerer(&answerer);
        if (auto *entry = graph->findChild<QAction *>(QString::fromLatin1(action)))
            entry->trigger();
        platform::testing::setPopupAnswerer(nullptr);
        std::string said;
        for (const auto &p : answerer.popups)
            said += p.kind == platform::testing::PopupRecord::Message ? p.text : "";
        return quenfy::utf8Of(said).value_or("?");
    };
    const auto content = [](const std::string &path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    runProgram([&] {
        typePath(main);
        pressPlot();
        platform::testing::PopupAnswerer adding;
        adding.choose = [&](const platform::testing::PopupRecord &) { return std::optional(beside); };
        platform::testing::setPopupAnswerer(&adding);
        QTest::mouseClick(control<QPushButton>(PANEL_ADD), Qt::LeftButton);
        platform::testing::setPopupAnswerer(nullptr);
        ASSERT_EQ(addedLabels(), (std::vector<std::string>{"beside.png"}));
        for (const auto &[action, path] : {std::pair("graphSavePoints", main), std::pair("graphSavePng", beside),
                                           std::pair("graphSavePoints", dir + "/sub/../run.csv")}) {
            SCOPED_TRACE(std::string(action) + " " + path);
            const std::string said = save(action, path);
            EXPECT_NE(said.find("불러온 데이터 파일에는 저장할 수 없습니다"), std::string::npos) << said;
        }
        EXPECT_EQ(content(main), "0 1 0\n1 1 1\n");
        EXPECT_EQ(content(beside), "0 1 5\n1 1 6\n");
        // The save dialogs start at the data file, proposing its name.
        {
            auto *graph = control<platform::GraphWidget>(PANEL_GRAPH);
            platform::testing::PopupAnswerer looking; // cancels
            platform::testing::setPopupAnswerer(&looking);
            if (auto *entry = graph->findChild<QAction *>(QStringLiteral("graphSavePng")))
                entry->trigger();
            platform::testing::setPopupAnswerer(nullptr);
            ASSERT_FALSE(looking.popups.empty());
            const auto &dialog = looking.popups.back();
            EXPECT_EQ(dialog.directory, dir);
            EXPECT_EQ(dialog.defaultName, "run.png");
        }
        // Neither is loaded any more: a save may take their names.
        typePath(other);
        pressPlot();
        QTest::mouseClick(control<QPushButton>(PANEL_REMOVE), Qt::LeftButton);
        ASSERT_TRUE(addedLabels().empty());
        EXPECT_EQ(save("graphSavePoints", main), "");
        EXPECT_EQ(content(main).rfind("x,y", 0), 0u) << content(main);
    });
}

TEST_F(ProgramTest, ARestartRestoresTheFilesComparedInOrder)
{
    const std::string a = write("a.list", "0 1 0\n1 1 1\n");
    const std::string b = write("b.list", "0 1 5\n");
    const std::string c = write("c.list", "0 1 7\n");
    runProgram([&] {
        typePath(a);
        pressPlot();
        // With the file dialog of 추가..., one after the other.
        for (const std::string &path : {c, b}) {
            platform::testing::PopupAnswerer answerer;
            answerer.choose = [&](const platform::testing::PopupRecord &) { return std::optional(path); };
            platform::testing::setPopupAnswerer(&answerer);
            QTest::mouseClick(control<QPushButton>(PANEL_ADD), Qt::LeftButton);
            platform::testing::setPopupAnswerer(nullptr);
        }
        EXPECT_EQ(addedLabels(), (std::vector<std::string>{"c.list", "b.list"}));
    });
    runProgram(
        [&] {
            ASSERT_TRUE(waitFor([&] { return plots().size() == 3u && !Quenfy_Loading(); })) << plots().size();
            EXPECT_EQ(addedLabels(), (std::vector<std::string>{"c.list", "b.list"}));
            EXPECT_EQ(graphTitle(), "번호 1 · a.list, c.list, b.list");
        },
        {g_programName, a});
}

// ---- Windows in processes of their own ---------------------------------------------

// A window of a process of its own: this test program started again with
// kOwnProcess, a script's name, the test's folder and one argument, the
// script driving the window there as a test's script does. Its standard
// error is kept in the folder; it is killed should it outlive this.
constexpr char kOwnProcess[] = "--window-of-its-own";

class WindowProcess {
public:
    WindowProcess(const char *script, const std::string &dir, const std::string &argument)
        : errors_(dir + "/" + script + ".err")
    {
        std::string self = "/proc/self/exe", own = kOwnProcess, name = script, folder = dir, arg = argument;
        char *argv[] = {self.data(), own.data(), name.data(), folder.data(), arg.data(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, errors_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (posix_spawn(&pid_, self.c_str(), &actions, nullptr, argv, environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~WindowProcess()
    {
        if (pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    WindowProcess(const WindowProcess &) = delete;
    WindowProcess &operator=(const WindowProcess &) = delete;

    // Its exit code once it ended, events processed meanwhile; -1 when it
    // did not start, was killed, or took more than a minute.
    int exitCode()
    {
        int status = 0;
        const bool ended = pid_ > 0 && QTest::qWaitFor([&] { return waitpid(pid_, &status, WNOHANG) == pid_; }, 60000);
        if (ended)
            pid_ = -1;
        return ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string errors() const
    {
        std::ifstream in(errors_);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    pid_t pid_ = -1;
    std::string errors_;
};

bool exists(const std::string &path) { return access(path.c_str(), F_OK) == 0; }
void touch(const std::string &path) { std::ofstream{path}; }

// Loads `file`, says so with the file "loaded" in the folder, and closes
// once the file "close" is there: a second window beside the test's.
void secondWindow(const std::string &dir, const std::string &file)
{
    runProgram([&] {
        typePath(file);
        pressPlot();
        if (selectorLabels().empty())
            return;
        touch(dir + "/loaded");
        if (!QTest::qWaitFor([&] { return exists(dir + "/close"); }, 60000))
            std::fprintf(stderr, "never told to close\n");
    });
}

// Loads a.list and b.list of the folder, compares c.list, picks the second
// number and makes the window 700 x 500, then loads `last` with room for 4
// points of a number: a load that ends the program when `last` has more
// numbers than there is room for, or more points.
void loadsThenEnds(const std::string &dir, const std::string &last)
{
    runProgram([&] {
        for (const char *name : {"/a.list", "/b.list"}) {
            typePath(dir + name);
            pressPlot();
        }
        platform::testing::PopupAnswerer answerer;
        answerer.choose = [&](const platform::testing::PopupRecord &) { return std::optional(dir + "/c.list"); };
        platform::testing::setPopupAnswerer(&answerer);
        QTest::mouseClick(control<QPushButton>(PANEL_ADD), Qt::LeftButton);
        platform::testing::setPopupAnswerer(nullptr);
        QComboBox *combo = control<QComboBox>(PANEL_NUMBER);
        combo->setFocus();
        QTest::keyClick(combo, Qt::Key_Down);
        platform::testing::panelWidget(panelHandle)->resize(700, 500);
        Quenfy_Limit_Points(4);
        typePath(last);
        pressPlot();
    });
}

int runWindowScript(const std::string &script, const std::string &dir, const std::string &argument)
{
    if (script == "secondWindow")
        secondWindow(dir, argument);
    else if (script == "loadsThenEnds")
        loadsThenEnds(dir, argument);
    else
        return 2;
    return 0;
}

// SIGTERM (as a logout sends it) and SIGINT close the program as its close
// button does, at once, the session saved; the program itself, as started.
TEST_F(ProgramTest, ARequestToEndClosesAsTheCloseButtonDoesAndSavesTheSession)
{
    const std::string settings = dir + "/config/Plot_Quenfy/Plot_Quenfy.ini";
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        const std::string file = write("s" + std::to_string(signal) + ".list", "0 1 0\n1 1 1\n");
        std::remove(settings.c_str());
        std::string program = PLOT_QUENFY_BINARY, arg = file;
        char *argv[] = {program.data(), arg.data(), nullptr};
        pid_t pid = -1;
        ASSERT_EQ(posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ), 0);
        // Loaded, the settings are written: the window is up and working.
        ASSERT_TRUE(QTest::qWaitFor([&] { return exists(settings); }, 20000));
        std::remove(settings.c_str());
        QElapsedTimer clock;
        clock.start();
        ASSERT_EQ(kill(pid, signal), 0);
        int status = 0;
        const bool ended = QTest::qWaitFor([&] { return waitpid(pid, &status, WNOHANG) == pid; }, 10000);
        if (!ended) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        ASSERT_TRUE(ended);
        EXPECT_LT(clock.elapsed(), 2000);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        std::ifstream in(settings);
        const std::string saved((std::istreambuf_iterator<char>(in)), {});
        EXPECT_NE(saved.find("file = \"" + file + "\""), std::string::npos) << saved;
    }
}

// On a screen scaled twice (1600 x 1000 pixels, 800 x 500 in the units
// windows are laid out in), the first window and a restored one that
// would run past the bottom both open within the screen.
TEST_F(ProgramTest, OnAScaledScreenEveryWindowOpensWithinIt)
{
    const std::string config = write("screen.json",
                                     "{\"screens\": [{\"name\": \"s\", \"x\": 0, \"y\": 0, \"width\": 1600, "
                                     "\"height\": 1000, \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}");
    const std::string file = write("a.list", "0 1 0\n1 1 1\n");
    const std::string settings = dir + "/config/Plot_Quenfy/Plot_Quenfy.ini";
    const struct {
        const char *name;
        std::string before; // the settings file before the start; empty: none
    } cases[] = {
        {"the first start", ""},
        {"a window restored low on the screen",
         "[Window]\nleft = 50\ntop = 300\nwidth = 700\nheight = 450\nmaximized = False\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::remove(settings.c_str());
        if (!c.before.empty()) {
            mkdir((dir + "/config").c_str(), 0700);
            mkdir((dir + "/config/Plot_Quenfy").c_str(), 0700);
            std::ofstream(settings) << c.before;
        }
        std::string program = PLOT_QUENFY_BINARY, arg = file;
        std::string platform = "QT_QPA_PLATFORM=offscreen:configfile=" + config, scale = "QT_SCALE_FACTOR=2";
        std::vector<char *> env;
        for (char **e = environ; *e; ++e)
            if (std::strncmp(*e, "QT_QPA_PLATFORM=", 16) != 0 && std::strncmp(*e, "QT_SCALE_FACTOR=", 16) != 0)
                env.push_back(*e);
        env.push_back(platform.data());
        env.push_back(scale.data());
        env.push_back(nullptr);
        char *argv[] = {program.data(), arg.data(), nullptr};
        pid_t pid = -1;
        ASSERT_EQ(posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, env.data()), 0);
        // Loaded, the window is up; ended, it says where it was.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            std::ifstream in(settings);
            const std::string text((std::istreambuf_iterator<char>(in)), {});
            return text.find("a.list") != std::string::npos;
        }, 20000));
        kill(pid, SIGTERM);
        int status = 0;
        ASSERT_TRUE(QTest::qWaitFor([&] { return waitpid(pid, &status, WNOHANG) == pid; }, 10000));
        const quenfy::SettingsRead read = quenfy::readSettings(*platform::utf8ToCp949(settings), {});
        const quenfy::WindowPlace &w = read.settings.window;
        EXPECT_GE(w.left, 0);
        EXPECT_GE(w.top, 0);
        EXPECT_LE(w.left + w.width, 800) << w.left << "+" << w.width;
        EXPECT_LE(w.top + w.height, 500) << w.top << "+" << w.height;
    }
}

// Two windows on one settings file, each loading a file while the other
// is open, closed in either order: each keeps the other's file among the
// recent files, and the session is the one of the window closed last.
TEST_F(ProgramTest, TwoWindowsKeepEachOthersRecentFilesAndTheLastClosedItsSession)
{
    const std::string a = write("a.list", "0 1 1\n");
    const std::string b = write("b.list", "0 2 2\n");
    const std::string settings = dir + "/config/Plot_Quenfy/Plot_Quenfy.ini";
    for (const bool otherClosesFirst : {true, false}) {
        SCOPED_TRACE(otherClosesFirst ? "the other window closes first" : "this window closes first");
        for (const std::string &leftover : {settings, dir + "/loaded", dir + "/close"})
            std::remove(leftover.c_str());
        std::unique_ptr<WindowProcess> other;
        runProgram([&] {
            // Both windows are open before either loads.
            other = std::make_unique<WindowProcess>("secondWindow", dir, b);
            ASSERT_TRUE(QTest::qWaitFor([&] { return exists(dir + "/loaded"); }, 60000)) << other->errors();
            typePath(a);
            pressPlot();
            EXPECT_EQ(recentLabels(), (std::vector<std::string>{"a.list  (" + dir + "/)", "b.list  (" + dir + "/)"}))
                << "the other window's file is offered here too";
            if (otherClosesFirst) {
                touch(dir + "/close");
                EXPECT_EQ(other->exitCode(), 0) << other->errors();
            }
        });
        ASSERT_TRUE(other);
        if (!otherClosesFirst) {
            touch(dir + "/close");
            EXPECT_EQ(other->exitCode(), 0) << other->errors();
        }
        const quenfy::Settings read = quenfy::readSettings(*platform::utf8ToCp949(settings), {}).settings;
        EXPECT_EQ(read.file, otherClosesFirst ? a : b);
        EXPECT_EQ(read.recent, otherClosesFirst ? (std::vector<std::string>{a, b}) : (std::vector<std::string>{b, a}));
    }
}

// A load that ends the program (a 21st number, no memory for the points)
// saves the session first, as a close does: at the next start the files
// loaded and compared before it are there, with the number and window.
TEST_F(ProgramTest, ALoadThatEndsTheProgramSavesTheSessionBeforeIt)
{
    const std::string a = write("a.list", "0 1 1\n");
    const std::string b = write("b.list", "0 3 3\n0 4 4\n");
    const std::string c = write("c.list", "0 3 5\n");
    std::string many;
    for (int n = 1; n <= 21; ++n)
        many += "1 " + std::to_string(n) + " 2\n";
    const std::string settings = dir + "/config/Plot_Quenfy/Plot_Quenfy.ini";
    const struct {
        const char *name;
        std::string file;
        const char *says;
    } cases[] = {
        {"a 21st number", write("21.list", many), "최초에 설정한 번호 종류 수를 초과합니다. 프로그램을 종료합니다."},
        {"no room for the points", write("long.list", "0 1 0\n1 1 1\n2 1 2\n3 1 3\n4 1 4\n"),
         "데이터 메모리 할당 에러입니다. 프로그램을 종료합니다."},
    };
    for (const auto &end : cases) {
        SCOPED_TRACE(end.name);
        std::remove(settings.c_str());
        WindowProcess program("loadsThenEnds", dir, end.file);
        EXPECT_EQ(program.exitCode(), 0) << program.errors();
        EXPECT_NE(program.errors().find(std::string("정보: ") + end.says), std::string::npos) << program.errors();
        const quenfy::Settings read = quenfy::readSettings(*platform::utf8ToCp949(settings), {}).settings;
        EXPECT_EQ(read.recent, (std::vector<std::string>{b, a}));
        EXPECT_EQ(read.file, b);
        EXPECT_EQ(read.added, std::vector<std::string>{c});
        EXPECT_TRUE(read.hasNumber);
        EXPECT_EQ(read.number, 4) << "picked after the last load";
        EXPECT_EQ(std::pair(read.window.width, read.window.height), std::pair(700, 500));
    }
}

// A save while no window's session is open (a start-up that cannot even
// set up its store ends the program before the settings are read; a run
// ended) leaves the file as another window may have left it: settings
// never read are never written.
TEST_F(ProgramTest, ASaveOutsideAWindowsSessionLeavesTheFileAlone)
{
    const std::string a = write("a.list", "0 1 1\n");
    runProgram([&] {
        typePath(a);
        pressPlot();
    });
    const std::string settings = *platform::utf8ToCp949(dir + "/config/Plot_Quenfy/Plot_Quenfy.ini");
    quenfy::Settings other;
    other.file = "/data/x.list";
    other.recent = {"/data/x.list"};
    ASSERT_TRUE(quenfy::writeSettings(settings, other));
    quenfy::saveSession();
    const quenfy::Settings read = quenfy::readSettings(settings, {}).settings;
    EXPECT_EQ(read.file, other.file);
    EXPECT_EQ(read.recent, other.recent);
}

TEST(ProgramBinary, HelpAndVersionNeedNoDisplay)
{
    const std::string bare = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM '" PLOT_QUENFY_BINARY "' ";
    EXPECT_EQ(std::system((bare + "--version | grep -q '^Plot_Quenfy " QUENFY_PACKAGE_VERSION " (v1.0.001)$'").c_str()), 0);
    // An option it does not know: the usage on standard error, status 2,
    // no window (none could open here).
    EXPECT_EQ(std::system((bare + "--bogus 2>&1 >/dev/null | grep -q -- '알 수 없는 옵션입니다: --bogus'").c_str()), 0);
    EXPECT_EQ(WEXITSTATUS(std::system((bare + "--bogus 2>/dev/null").c_str())), 2);
    EXPECT_EQ(std::system((bare + "--help | grep -q 'Plot_Quenfy'").c_str()), 0);
    // The help names the path box by the label the window shows.
    std::ifstream uir(PLOT_QUENFY_PANEL);
    std::string line, label;
    for (bool path = false; std::getline(uir, line);) {
        if (line.rfind("[", 0) == 0)
            path = line == "[Panel 1 / Control 2]";
        else if (path && line.rfind("label = ", 0) == 0)
            label = line.substr(8);
    }
    ASSERT_FALSE(label.empty());
    EXPECT_EQ(std::system((bare + "--help | grep -qF \"'" + label + "'\"").c_str()), 0) << label;
    EXPECT_EQ(std::system((bare + "--help | grep -q -- '--version  버전 정보'").c_str()), 0);
    EXPECT_EQ(std::system((bare + "--help | grep -q -- '--export 출력 \\[--number'").c_str()), 0);
}

TEST(ProgramBinary, MissingPanelResourceEndsWithMinusOneAndNoWindow)
{
    char tmpl[] = "/tmp/quenfybinXXXXXX";
    ASSERT_TRUE(mkdtemp(tmpl));
    // The program is copied alone into a new folder, so that its panel resource does not lie
    // beside it.
    const std::string copy = std::string(tmpl) + "/Plot_Quenfy";
    ASSERT_EQ(std::system(("cp '" PLOT_QUENFY_BINARY "' '" + copy + "'").c_str()), 0);
    const int status = std::system(("QT_QPA_PLATFORM=offscreen '" + copy + "' </dev/null 2>/dev/null").c_str());
    // Removed before the assertions, so that a failure does not leave the folder behind.
    removeTree(std::string(tmpl));
    ASSERT_TRUE(WIFEXITED(status));
    // An exit status keeps just the low eight bits, so -1 arrives as 255.
    EXPECT_EQ(WEXITSTATUS(status), 255) << "main returned -1";
}

// ---- Telling runs and numbers apart --------------------------------------------

struct Look {
    int color;
    std::string name; // UTF-8
    int lineStyle, pointStyle;
    bool operator==(const Look &) const = default;
};
void PrintTo(const Look &l, std::ostream *os)
{
    *os << std::hex << l.color << std::dec << " " << l.name << " line " << l.lineStyle << " point " << l.pointStyle;
}

std::vector<Look> looks()
{
    std::vector<Look> out;
    for (const auto &p : plots())
        out.push_back({p.color, platform::cp949ToUtf8(p.name).value_or("?"), p.lineStyle, p.pointStyle});
    return out;
}

// The compare list ticked at `rows` and nowhere else, by clicks on its boxes.
void tickOnly(const std::vector<int> &rows)
{
    auto *list = control<QListWidget>(PANEL_COMPARE);
    for (int i = 0; i < list->count(); ++i) {
        const bool wanted = std::find(rows.begin(), rows.end(), i) != rows.end();
        if ((list->item(i)->checkState() == Qt::Checked) != wanted)
            tickCompare(i);
    }
}

// The selector moved to `index` with the arrow keys.
void pickNumber(int index)
{
    QComboBox *combo = control<QComboBox>(PANEL_NUMBER);
    combo->setFocus();
    while (combo->currentIndex() < index)
        QTest::keyClick(combo, Qt::Key_Down);
    while (combo->currentIndex() > index)
        QTest::keyClick(combo, Qt::Key_Up);
}

// A file put in 겹쳐 볼 파일 with 추가... and its dialog.
void addWithDialog(const std::string &path)
{
    platform::testing::PopupAnswerer answerer;
    answerer.choose = [&](const platform::testing::PopupRecord &) { return std::optional(ansi(path.c_str())); };
    platform::testing::setPopupAnswerer(&answerer);
    QTest::mouseClick(control<QPushButton>(PANEL_ADD), Qt::LeftButton);
    platform::testing::setPopupAnswerer(nullptr);
}

// One number of two runs: the runs differ by colour, whatever colour the
// main one has. Several numbers: each number has one colour in every run,
// the selector's included, and the runs differ by line and marker.
TEST_F(ProgramTest, EveryPlotOfTwoRunsHasALookOfItsOwn)
{
    const std::string a = write("a.list", "0 1 10\n0 2 20\n1 1 11\n1 2 21\n");
    const std::string b = write("b.list", "0 1 30\n0 2 40\n1 1 31\n1 2 41\n");
    const quenfy::FileLook m = quenfy::fileLook(0), f = quenfy::fileLook(1);
    const int green = 0x00FF00, of1 = quenfy::compareColour(1), of2 = quenfy::compareColour(2);
    const struct Case {
        const char *what;
        int shown;             // the selector's row
        std::vector<int> ticks; // rows of the compare list
        std::vector<Look> looks;
    } cases[] = {
        {"one number", 0, {}, {{green, "a.list · 번호 1", m.lineStyle, m.pointStyle},
                               {quenfy::fileColour(1, green), "b.list · 번호 1", f.lineStyle, f.pointStyle}}},
        {"one number, ticked", 0, {0}, {{of1, "a.list · 번호 1", m.lineStyle, m.pointStyle},
                                        {quenfy::fileColour(1, of1), "b.list · 번호 1", f.lineStyle, f.pointStyle}}},
        {"two numbers", 0, {1}, {{of1, "a.list · 번호 1", m.lineStyle, m.pointStyle},
                                 {of2, "a.list · 번호 2", m.lineStyle, m.pointStyle},
                                 {of1, "b.list · 번호 1", f.lineStyle, f.pointStyle},
                                 {of2, "b.list · 번호 2", f.lineStyle, f.pointStyle}}},
        {"two numbers, the second shown", 1, {0}, {{of2, "a.list · 번호 2", m.lineStyle, m.pointStyle},
                                                   {of1, "a.list · 번호 1", m.lineStyle, m.pointStyle},
                                                   {of2, "b.list · 번호 2", f.lineStyle, f.pointStyle},
                                                   {of1, "b.list · 번호 1", f.lineStyle, f.pointStyle}}},
        {"one number again", 1, {}, {{green, "a.list · 번호 2", m.lineStyle, m.pointStyle},
                                     {quenfy::fileColour(1, green), "b.list · 번호 2", f.lineStyle, f.pointStyle}}},
    };
    ASSERT_NE(quenfy::fileColour(1, of1), of1);
    ASSERT_NE(std::pair(m.lineStyle, m.pointStyle), std::pair(f.lineStyle, f.pointStyle));
    runProgram([&] {
        typePath(a);
        pressPlot();
        addWithDialog(b);
        ASSERT_TRUE(waitFor([&] { return plots().size() == 2u && !Quenfy_Loading(); })) << plots().size();
        for (const Case &c : cases) {
            SCOPED_TRACE(c.what);
            tickOnly(c.ticks);
            pickNumber(c.shown);
            EXPECT_EQ(looks(), c.looks);
        }
    });
}

// Markers as close as the points would merge into a band that hides the
// line's dashes: only every so many is drawn, some 12 pixels apart at
// least; a plot of few points keeps one at every point, as does the single
// view of a short file.
TEST_F(ProgramTest, MarkersAreSpacedForTheLineStyleToShow)
{
    std::string many, few = "0 1 5\n1 1 6\n2 1 7\n3 1 8\n4 1 9\n";
    for (int i = 0; i < 3000; ++i)
        many += std::to_string(i * 1e-3) + " 1 " + std::to_string(i % 50) + "\n" + std::to_string(i * 1e-3) + " 2 " +
                std::to_string(i % 30) + "\n";
    const std::string fast = write("fast.list", many), slow = write("slow.list", few);
    runProgram([&] {
        typePath(slow);
        pressPlot();
        ASSERT_EQ(plots().size(), 1u);
        EXPECT_EQ(plots()[0].color, 0x00FF00);
        EXPECT_EQ(plots()[0].lineStyle, VAL_SOLID);
        EXPECT_EQ(plots()[0].pointStyle, 13);
        EXPECT_EQ(plots()[0].pointFrequency, 1) << "a marker at every point of a short file";

        typePath(fast);
        pressPlot();
        tickCompare(1);
        addWithDialog(slow);
        ASSERT_TRUE(waitFor([&] { return plots().size() == 3u && !Quenfy_Loading(); })) << plots().size();
        const int width = control<platform::GraphWidget>(PANEL_GRAPH)->width();
        for (const auto &p : plots()) {
            SCOPED_TRACE(platform::cp949ToUtf8(p.name).value_or("?"));
            if (p.x.size() < 10) {
                EXPECT_EQ(p.pointFrequency, 1);
                continue;
            }
            EXPECT_GT(p.pointFrequency, 1);
            EXPECT_GE(static_cast<double>(width) * p.pointFrequency / static_cast<double>(p.x.size()), 12);
        }
    });
}

// A followed file's plots space their markers out as their points come:
// the main file's, then one beside it.
TEST_F(ProgramTest, FollowedPlotsSpaceTheirMarkersAsTheyGrow)
{
    const std::string file = write("grow.list", "0 1 0\n1 1 1\n");
    const std::string side = write("side.list", "0 1 5\n1 1 6\n");
    const auto append = [](const std::string &path) {
        std::string more;
        for (int i = 2; i < 4000; ++i)
            more += std::to_string(i) + " 1 " + std::to_string(i % 9) + "\n";
        std::ofstream(path, std::ios::binary | std::ios::app) << more;
    };
    // Markers some 12 pixels apart on average, across the graph's width.
    const auto spaced = [](const platform::testing::PlotRecord &p) {
        const int width = control<platform::GraphWidget>(PANEL_GRAPH)->width();
        return static_cast<double>(width) * p.pointFrequency / static_cast<double>(p.x.size()) >= 12;
    };
    runProgram([&] {
        typePath(file);
        pressPlot();
        clickFollow();
        ASSERT_TRUE(waitFor([&] { return !Quenfy_Loading(); }));
        EXPECT_EQ(plots()[0].pointFrequency, 1);
        append(file);
        ASSERT_TRUE(waitFor([&] { return sizes() == std::vector<std::size_t>{4000}; })) << sizes().size();
        EXPECT_TRUE(spaced(plots()[0])) << plots()[0].pointFrequency;

        addWithDialog(side);
        ASSERT_TRUE(waitFor([&] { return sizes() == std::vector<std::size_t>{4000, 2} && !Quenfy_Loading(); }));
        EXPECT_EQ(plots()[1].pointFrequency, 1);
        append(side);
        ASSERT_TRUE(waitFor([&] { return sizes() == std::vector<std::size_t>{4000, 4000}; })) << sizes().size();
        EXPECT_TRUE(spaced(plots()[1])) << plots()[1].pointFrequency;
    });
}

// Runs named alike up to their end are listed by start and end, each label
// whole within the list.
TEST_F(ProgramTest, RunsNamedAlikeAreListedByTheirStartAndEnd)
{
    const std::string main = write("main.list", "0 1 0\n1 1 1\n");
    const std::string beforeName = "속도 제어 스텝 응답 - 튜닝 전.list";
    const std::string before = write(beforeName, "0 1 2\n1 1 3\n");
    const std::string after = write("속도 제어 스텝 응답 - 튜닝 후.list", "0 1 4\n1 1 5\n");
    runProgram([&] {
        typePath(main);
        pressPlot();
        addWithDialog(before);
        addWithDialog(after);
        ASSERT_TRUE(waitFor([&] { return addedLabels().size() == 2u && !Quenfy_Loading(); }));
        const std::vector<std::string> labels = addedLabels();
        EXPECT_NE(labels[0], labels[1]);
        const std::string ends[] = {"전.list", "후.list"};
        auto *list = control<QListWidget>(PANEL_ADDED);
        const int room = list->viewport()->width();
        ASSERT_GT(QFontMetrics(list->font()).horizontalAdvance(QString::fromStdString(beforeName)), room)
            << "the whole name would be cut";
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(labels[static_cast<std::size_t>(i)]);
            const std::string &label = labels[static_cast<std::size_t>(i)];
            EXPECT_EQ(label.rfind("속도", 0), 0u);
            EXPECT_NE(label.find("…"), std::string::npos);
            EXPECT_EQ(label.substr(label.size() - ends[i].size()), ends[i]);
            EXPECT_LE(list->sizeHintForIndex(list->model()->index(i, 0)).width(), room) << "not cut by the list";
        }
    });
}

} // namespace

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
    // Taken before the engine starts: it may take its own options out.
    const std::vector<std::string> args(argv, argv + argc);
    if (!InitCVIRTEEx(nullptr, argv, nullptr))
        return 2;
    if (args.size() == 5 && args[1] == kOwnProcess)
        return runWindowScript(args[2], args[3], args[4]);
    return RUN_ALL_TESTS();
}
