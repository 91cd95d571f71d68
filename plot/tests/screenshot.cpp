// Runs Plot_Quenfy, loads a data file as a person would (types the path,
// presses the plot button) and saves a picture of the window.
//   plot_screenshot DATA.list OUTPUT.png
#include "Plot_Quenfy_common.h"

#include "platform/Platform.h"
#include "platform/PlatformTesting.h"

#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

int Plot_Quenfy_main(int argc, char *argv[]);

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s DATA.list OUTPUT.png\n", argv[0]);
        return 2;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const QString data = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    const QString output = QString::fromLocal8Bit(argv[2]);
    char *programArgs[] = {argv[0], nullptr};
    if (!InitCVIRTEEx(nullptr, programArgs, nullptr))
        return 1;
    bool saved = false;
    QTimer::singleShot(0, [&] {
        QWidget *window = platform::testing::panelWidget(panelHandle);
        window->resize(960, 640);
        auto *path = qobject_cast<QLineEdit *>(platform::testing::controlWidget(panelHandle, PANEL_PATH));
        path->setFocus();
        QTest::keyClicks(path, data);
        QTest::mouseClick(qobject_cast<QPushButton *>(platform::testing::controlWidget(panelHandle, 4)), Qt::LeftButton);
        QApplication::processEvents();
        saved = window->grab().save(output);
        window->close();
    });
    Plot_Quenfy_main(1, programArgs);
    if (!saved)
        std::fprintf(stderr, "could not save %s\n", argv[2]);
    return saved ? 0 : 1;
}
