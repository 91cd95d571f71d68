// The example program from its entry: a script clicks through it as a
// person would, inside its own event loop, then closes the window.
#include "ostrel/Ostrel.h"

#include "platform/AnsiFiles.h"
#include "platform/Platform.h"
#include "platform/PlatformTesting.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEventLoop>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

int PanelHelpers_main(int argc, char *argv[]);

namespace {

// A fresh test process loads the main panel first, then the progress panel.
enum { MAIN = 1, PROGRESS = 2 };
enum { SINE = 2, TRIANGLE = 3, SAWTOOTH = 4, VALUE = 5, START = 6, STOP = 7, LONG_TASK = 14,
       TIMER = 8, GRAPH = 9, NOTES = 10, LOAD = 11, SAVE = 12, STATUS = 13 };

// The program speaks code page 949; this file is compiled as UTF-8 (Qt's
// headers need it), so expected texts are converted before comparing.
std::string ansi(const char *utf8)
{
    return platform::utf8ToCp949(utf8).value();
}

template <class W> W *control(int id) { return qobject_cast<W *>(platform::testing::controlWidget(MAIN, id)); }

// A click where a person aims: a toggle takes clicks on its box and label
// only, so aim near its left edge.
void click(int id)
{
    QAbstractButton *button = control<QAbstractButton>(id);
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(8, button->height() / 2));
}

bool isOn(int id)
{
    int on = -1;
    GetCtrlVal(MAIN, id, &on);
    return on == 1;
}

std::string status()
{
    char text[256] = "";
    GetCtrlVal(MAIN, STATUS, text);
    return text;
}

void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

std::string readFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(PanelHelpersExample, APersonWorksThroughThePanel)
{
    char dir[] = "/tmp/panel_helpers_XXXXXX";
    ASSERT_TRUE(mkdtemp(dir));
    const std::string notes = std::string(dir) + "/notes.txt";
    {
        std::ofstream out(notes, std::ios::binary);
        out << ansi("첫 줄\n둘째 줄\n셋째 줄\n");
    }
    char program[] = "PanelHelpers";
    std::string notesArg = notes;
    char *argv[] = {program, notesArg.data(), nullptr};

    QTimer::singleShot(0, [&] {
        QWidget *window = platform::testing::panelWidget(MAIN);
        ASSERT_TRUE(window && window->isVisible());
        char title[256];
        GetPanelAttribute(MAIN, ATTR_TITLE, title);
        EXPECT_EQ(title, ansi("ZR - 패널 도우미 예제"));

        // The three toggles behave as one radio group.
        EXPECT_TRUE(isOn(SINE));
        click(TRIANGLE);
        EXPECT_FALSE(isOn(SINE));
        EXPECT_TRUE(isOn(TRIANGLE));
        click(TRIANGLE); // clicking the marked one keeps it marked
        EXPECT_TRUE(isOn(TRIANGLE));
        EXPECT_EQ(status(), ansi("파형: 삼각파"));

        // The memo goes from the file to the text box and back, without a
        // line end after the last line.
        click(LOAD);
        int lines = 0;
        GetNumTextBoxLines(MAIN, NOTES, &lines);
        EXPECT_EQ(lines, 3);
        SetCtrlVal(MAIN, NOTES, ansi("넷째 줄").c_str()); // the loaded text ends with a line end
        click(SAVE);
        EXPECT_EQ(readFile(notes), ansi("첫 줄\n둘째 줄\n셋째 줄\n넷째 줄"));
        EXPECT_EQ(status(), ansi("메모 4줄을 저장했습니다."));

        // Sampling fills the graph's window of the last 100 samples.
        SetCtrlAttribute(MAIN, TIMER, ATTR_TIMER_INTERVAL_MS, 2);
        click(START);
        // Ticks come from the event loop: let it run until the window is
        // full (a loaded machine may need a while; 10 s at most).
        for (int waited = 0; waited < 10000; waited += 100) {
            runFor(100);
            const auto shown = platform::testing::graphPlots(MAIN, GRAPH);
            if (shown.size() == 1 && shown[0].x.size() == 100 && shown[0].x.front() > 0)
                break;
        }
        click(STOP);
        const auto plots = platform::testing::graphPlots(MAIN, GRAPH);
        ASSERT_EQ(plots.size(), 1u);
        EXPECT_EQ(plots[0].x.size(), 100u);
        EXPECT_EQ(plots[0].color, 0x00C000);
        char value[64] = "";
        GetCtrlVal(MAIN, VALUE, value);
        EXPECT_EQ(std::string(value).back(), 'V') << value;

        // The long task shows its progress panel and hides it at the end.
        click(LONG_TASK);
        int visible = 1;
        GetPanelAttribute(PROGRESS, ATTR_VISIBLE, &visible);
        EXPECT_EQ(visible, 0);
        double progress = 0;
        GetCtrlVal(PROGRESS, 2, &progress);
        EXPECT_EQ(progress, 100.0);
        EXPECT_EQ(status(), ansi("긴 작업을 마쳤습니다."));

        window->close();
    });
    EXPECT_EQ(PanelHelpers_main(2, argv), 0);
    std::remove(notes.c_str());
    rmdir(dir);
}

} // namespace

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
    return RUN_ALL_TESTS();
}
