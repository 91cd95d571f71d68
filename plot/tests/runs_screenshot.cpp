// Runs Plot_Quenfy with two runs of one measurement compared: the first
// loaded as a person loads it, the second dropped on the window with Ctrl
// held; both cursors placed and the statistics shown. The runs are written
// to a folder of examples first.
//   plot_runs_screenshot OUTPUT.png
#include "Plot_Quenfy_common.h"
#include "graph/GraphWidget.h"

#include "platform/Platform.h"
#include "platform/PlatformTesting.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>

// Writes two synthetic runs to disk, then drives the real program with simulated input. The steps
// sit in a zero-delay timer callback queued before Plot_Quenfy_main is called, so they run from
// inside its event loop. The callback leaves its outcome in a local flag, which main turns into
// the exit code once the program has returned.
int Plot_Quenfy_main(int argc, char *argv[]);

namespace {

// A damped oscillation (number 3) and a slow drift (number 5), the second
// run a little stronger and later than the first.
void writeRun(const QString &path, double gain, double lag, double drift)
{
    std::ofstream out(path.toStdString(), std::ios::binary);
    char line[96];
    // 400 samples 0.025 apart, so t runs from 0 to 9.975.
    for (int i = 0; i < 400; ++i) {
        const double t = i * 0.025;
        // The lag moves only the sine, not the decay: with lag 0.12 the wave crosses zero at t =
        // 0.12 while the envelope still starts at t = 0.
        const double wave = gain * std::exp(-t / 4) * std::sin(2 * M_PI * 0.6 * (t - lag));
        const double slow = drift * t + 0.05 * std::sin(7.3 * t);
        // Each pass writes two records with the same time, one for number 3 and one for number 5.
        std::snprintf(line, sizeof line, "%.4f 3 %.6f\n%.4f 5 %.6f\n", t, wave, t, slow);
        out << line;
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.png\n", argv[0]);
        return 2;
    }
    // A final 0 keeps a platform the caller has already chosen; the settings folder below is
    // replaced regardless.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QTemporaryDir config;
    setenv("XDG_CONFIG_HOME", config.path().toLocal8Bit().constData(), 1);
    const QString folder = QDir::tempPath() + QStringLiteral("/예제");
    QDir().mkpath(folder);
    const QString first = folder + QStringLiteral("/시험 1차.list"), second = folder + QStringLiteral("/시험 2차.list");
    writeRun(first, 1.0, 0.0, 0.020);
    writeRun(second, 1.18, 0.12, 0.035);
    const QString output = QString::fromLocal8Bit(argv[1]);
    char *programArgs[] = {argv[0], nullptr};
    if (!InitCVIRTEEx(nullptr, programArgs, nullptr))
        return 1;
    bool saved = false;
    // Capturing by reference works because main's locals stay alive while Plot_Quenfy_main runs.
    QTimer::singleShot(0, [&] {
        QWidget *window = platform::testing::panelWidget(panelHandle);
        window->resize(1100, 680);
        auto *path = qobject_cast<QLineEdit *>(platform::testing::controlWidget(panelHandle, PANEL_PATH));
        path->setFocus();
        // Sent one character at a time as text with no key code, since QTest::keyClicks maps only
        // Latin characters to keys and this path holds Hangul.
        for (QChar c : first)
            QTest::sendKeyEvent(QTest::Click, path, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::mouseClick(qobject_cast<QPushButton *>(platform::testing::controlWidget(panelHandle, 4)), Qt::LeftButton);
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(second)});
        QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &mime, Qt::LeftButton, Qt::ControlModifier);
        QApplication::sendEvent(window, &enter);
        QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &mime, Qt::LeftButton, Qt::ControlModifier);
        QApplication::sendEvent(window, &drop);
        auto *graph = qobject_cast<platform::GraphWidget *>(platform::testing::controlWidget(panelHandle, PANEL_GRAPH));
        // Waits at most 200 * 25 ms = 5 s, with qWait letting events run meanwhile; a timeout is
        // caught by the plot count below.
        for (int i = 0; i < 200 && (graph->plots().size() < 2 || Quenfy_Loading()); ++i)
            QTest::qWait(25);
        graph->setFocus();
        QTest::keyClick(graph, Qt::Key_C);
        const QRect area = graph->currentGeometry().area;
        // Fractions of the plot area's width: at 1000 pixels the clicks land 120 and 520 from its
        // left edge.
        for (const double at : {0.12, 0.52})
            QTest::mouseClick(graph, Qt::LeftButton, Qt::NoModifier,
                              area.topLeft() + QPoint(static_cast<int>(area.width() * at), area.height() / 2));
        QTest::keyClick(graph, Qt::Key_S);
        QApplication::processEvents();
        // The picture is written only when both plots and the cursor at index 1 are there.
        saved = graph->plots().size() == 2 && graph->measureCursor(1).placed && window->grab().save(output);
        window->close();
    });
    Plot_Quenfy_main(1, programArgs);
    if (!saved)
        std::fprintf(stderr, "could not save the picture\n");
    return saved ? 0 : 1;
}
