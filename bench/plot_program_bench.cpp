// The program as a whole: Plot_Quenfy runs from its entry, the path is
// typed into its path control, and each round times a press of the plot
// button until the graph has been painted with the smallest number's
// points (the load, the selector, the status line and the redraw), against
// the loader alone on the same file in the same process. Rounds alternate
// the two, and the medians and their ratio are printed.
//   plot_program_bench FILE [ROUNDS]
#include "ListLoader.h"
#include "Plot_Quenfy_common.h"
#include "monotonic_seconds.h"

#include "platform/Platform.h"
#include "platform/PlatformTesting.h"

#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

int Plot_Quenfy_main(int argc, char *argv[]);

namespace {

enum { PLOT_BUTTON = 4 };

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: %s FILE [ROUNDS]\n", argv[0]);
        return 2;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // A first run's settings, the same every time, and none of the home's.
    QTemporaryDir config;
    setenv("XDG_CONFIG_HOME", config.path().toLocal8Bit().constData(), 1);
    const QString data = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    const int rounds = argc == 3 ? std::max(1, std::atoi(argv[2])) : 5;
    char *programArgs[] = {argv[0], nullptr};
    if (!InitCVIRTEEx(nullptr, programArgs, nullptr))
        return 1;
    std::vector<double> program, loader;
    long long points = 0;
    QTimer::singleShot(0, [&] {
        QWidget *window = platform::testing::panelWidget(panelHandle);
        window->resize(960, 640);
        auto *path = qobject_cast<QLineEdit *>(platform::testing::controlWidget(panelHandle, PANEL_PATH));
        auto *button = qobject_cast<QPushButton *>(platform::testing::controlWidget(panelHandle, PLOT_BUTTON));
        QWidget *graph = platform::testing::controlWidget(panelHandle, PANEL_GRAPH);
        path->setFocus();
        QTest::keyClicks(path, data);
        QApplication::processEvents();
        for (int r = 0; r < rounds; ++r) {
            double start = monotonicSeconds();
            QTest::mouseClick(button, Qt::LeftButton);
            graph->repaint(); // painted now, not when the loop next gets to it
            QApplication::processEvents();
            program.push_back(monotonicSeconds() - start);
            const auto plots = platform::testing::graphPlots(panelHandle, PANEL_GRAPH);
            points = plots.empty() ? -1 : static_cast<long long>(plots[0].x.size());

            QFYDATA alone{};
            Initialize_Quenfy_Data(&alone, PLOTQUENFY_CAPACITY);
            start = monotonicSeconds();
            quenfy::loadListFile(&alone, argv[1]);
            loader.push_back(monotonicSeconds() - start);
            Finish_Quenfy_Data(&alone);
        }
        window->close();
    });
    Plot_Quenfy_main(1, programArgs);
    const double p = median(program), l = median(loader);
    std::printf("press to plot painted %.3f s | loader alone %.3f s | %.2fx the loader (%lld points plotted, "
                "medians of %d rounds)\n",
                p, l, l > 0 ? p / l : 0, points, rounds);
    return points > 0 ? 0 : 1;
}
