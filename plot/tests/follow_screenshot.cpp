// Runs Plot_Quenfy following a file that this program writes as a logger
// would (three numbers, a record of each every second of its clock), and
// saves a picture of the window while the file is still growing.
//   plot_follow_screenshot OUTPUT.png
#include "Plot_Quenfy_common.h"

#include "platform/Platform.h"
#include "platform/PlatformTesting.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

int Plot_Quenfy_main(int argc, char *argv[]);

namespace {

// Seconds `from` to `to` of the log: a temperature (1), a pressure (2) and
// a flow (3).
std::string logLines(int from, int to)
{
    std::string text;
    char line[96];
    for (int t = from; t < to; ++t) {
        const double s = t;
        std::snprintf(line, sizeof line, "%d 1 %.2f\n%d 2 %.3f\n%d 3 %.1f\n", t,
                      21.5 + 4 * std::sin(s / 40) + 0.6 * std::sin(s / 3.1), t, 1.013 + 0.002 * std::cos(s / 25), t,
                      120 + 15 * std::sin(s / 60));
        text += line;
    }
    return text;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.png\n", argv[0]);
        return 2;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // The program's settings go to a folder of this run, not the home's.
    QTemporaryDir config;
    setenv("XDG_CONFIG_HOME", config.path().toLocal8Bit().constData(), 1);
    const std::string log = "/tmp/logger_" + std::to_string(getpid()) + ".list";
    std::ofstream(log, std::ios::binary) << logLines(0, 200);
    char *programArgs[] = {argv[0], nullptr};
    if (!InitCVIRTEEx(nullptr, programArgs, nullptr))
        return 1;
    bool saved = false;
    QTimer::singleShot(0, [&] {
        QWidget *window = platform::testing::panelWidget(panelHandle);
        window->resize(960, 640);
        auto *path = qobject_cast<QLineEdit *>(platform::testing::controlWidget(panelHandle, PANEL_PATH));
        path->setFocus();
        QTest::keyClicks(path, QString::fromStdString(log));
        auto *follow = qobject_cast<QCheckBox *>(platform::testing::controlWidget(panelHandle, PANEL_FOLLOW));
        QTest::mouseClick(follow, Qt::LeftButton, Qt::NoModifier, QPoint(6, follow->height() / 2));
        QTest::mouseClick(qobject_cast<QPushButton *>(platform::testing::controlWidget(panelHandle, 4)), Qt::LeftButton);
        // The logger goes on, a stretch at a time.
        for (int t = 200; t < 560; t += 90) {
            std::ofstream(log, std::ios::binary | std::ios::app) << logLines(t, t + 90);
            QTest::qWait(250);
        }
        saved = follow->isChecked() && window->grab().save(QString::fromLocal8Bit(argv[1]));
        window->close();
    });
    Plot_Quenfy_main(1, programArgs);
    std::remove(log.c_str());
    if (!saved)
        std::fprintf(stderr, "could not save the picture\n");
    return saved ? 0 : 1;
}
