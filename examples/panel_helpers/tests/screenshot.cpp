// Runs the example program, loads the memo and lets it sample for a few
// seconds, then saves a picture of the window.
//   panel_helpers_screenshot OUTPUT.png
#include "platform/Platform.h"
#include "platform/PlatformTesting.h"

#include <QAbstractButton>
#include <QEventLoop>
#include <QPixmap>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

// Queues a script on a zero timer before entering the program, so the script runs once the
// program's event loop is turning; closing the window at its end lets PanelHelpers_main return,
// and saved carries the outcome to the exit code.
int PanelHelpers_main(int argc, char *argv[]);

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.png\n", argv[0]);
        return 2;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const QString output = QString::fromLocal8Bit(argv[1]);
    bool saved = false;
    QTimer::singleShot(0, [&] {
        enum { MAIN = 1, TRIANGLE = 3, START = 6, LOAD = 11 };
        auto click = [](int id) {
            QTest::mouseClick(qobject_cast<QAbstractButton *>(platform::testing::controlWidget(MAIN, id)),
                              Qt::LeftButton);
        };
        click(LOAD);
        click(START);
        // A nested loop keeps the sampling timer ticking during the 6 s wait; a plain sleep would
        // hold up the ticks.
        QEventLoop loop;
        QTimer::singleShot(6000, &loop, &QEventLoop::quit);
        loop.exec();
        QWidget *window = platform::testing::panelWidget(MAIN);
        saved = window->grab().save(output);
        window->close();
    });
    char program[] = "PanelHelpers";
    // With no file argument the program takes notes.txt beside itself.
    char *programArgs[] = {program, nullptr};
    PanelHelpers_main(1, programArgs);
    if (!saved)
        std::fprintf(stderr, "could not save %s\n", argv[1]);
    return saved ? 0 : 1;
}
