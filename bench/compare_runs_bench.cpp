// Runs compared in the running program: each file is loaded as the main
// file (the path typed, the plot button pressed, the graph painted), then
// the first is loaded again and the others are added beside it as 겹쳐 볼
// 파일 (each read and the graph painted). Prints, per file, the load and
// the add and their ratio; then the memory the program took for all of
// them (resident set, against the same process before the first load)
// beside 16 bytes a point held.
//   compare_runs_bench FILE FILE [FILE...]   (2 to 9 files)
#include "AddedFiles.h"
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

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

int Plot_Quenfy_main(int argc, char *argv[]);

namespace {

enum { PLOT_BUTTON = 4 };

// A line of /proc/self/status in MiB ("VmRSS", "VmHWM").
double statusMiB(const char *key)
{
    std::FILE *f = std::fopen("/proc/self/status", "r");
    if (!f)
        return -1;
    char line[256];
    double kib = -1;
    const std::size_t n = std::strlen(key);
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, key, n) == 0 && line[n] == ':')
            kib = std::atof(line + n + 1);
    std::fclose(f);
    return kib / 1024;
}

long long pointsOf(const QFYDATA *data)
{
    long long n = 0;
    for (int i = 0; data && i < data->num_kinds; ++i)
        n += data->xy[i].num_points;
    return n;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3 || argc > 10) {
        std::fprintf(stderr, "usage: %s FILE FILE [FILE...]   (2 to 9 files)\n", argv[0]);
        return 2;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QTemporaryDir config;
    setenv("XDG_CONFIG_HOME", config.path().toLocal8Bit().constData(), 1);
    std::vector<QString> files;
    for (int i = 1; i < argc; ++i)
        files.push_back(QFileInfo(QString::fromLocal8Bit(argv[i])).absoluteFilePath());
    char *programArgs[] = {argv[0], nullptr};
    if (!InitCVIRTEEx(nullptr, programArgs, nullptr))
        return 1;
    const std::size_t n = files.size();
    std::vector<double> load(n), add(n);
    std::vector<long long> points(n);
    double before = 0, after = 0, redraw = 0;
    long long held = 0;
    bool ok = true;
    QTimer::singleShot(0, [&] {
        QWidget *window = platform::testing::panelWidget(panelHandle);
        window->resize(960, 640);
        auto *path = qobject_cast<QLineEdit *>(platform::testing::controlWidget(panelHandle, PANEL_PATH));
        auto *button = qobject_cast<QPushButton *>(platform::testing::controlWidget(panelHandle, PLOT_BUTTON));
        QWidget *graph = platform::testing::controlWidget(panelHandle, PANEL_GRAPH);
        QApplication::processEvents();
        before = statusMiB("VmRSS");
        const auto loadMain = [&](const QString &file) {
            path->setFocus();
            path->selectAll();
            QTest::keyClick(path, Qt::Key_Delete);
            QTest::keyClicks(path, file);
            const double start = monotonicSeconds();
            QTest::mouseClick(button, Qt::LeftButton);
            graph->repaint();
            QApplication::processEvents();
            return monotonicSeconds() - start;
        };
        // The others first, the first last: it stays the main file.
        for (std::size_t k = n; k-- > 0;) {
            load[k] = loadMain(files[k]);
            points[k] = pointsOf(&qfydata);
        }
        for (std::size_t k = 1; k < n; ++k) {
            const double start = monotonicSeconds();
            ok = ok && quenfy::addFile(files[k].toLocal8Bit().constData()).empty();
            graph->repaint();
            QApplication::processEvents();
            add[k] = monotonicSeconds() - start;
        }
        {
            // Every file drawn again, as a tick or the selector does.
            const double start = monotonicSeconds();
            quenfy::takeAddedTicks();
            graph->repaint();
            QApplication::processEvents();
            redraw = monotonicSeconds() - start;
        }
        held = pointsOf(&qfydata);
        for (std::size_t k = 1; k < n; ++k)
            held += pointsOf(quenfy::addedStore(static_cast<int>(k - 1)));
        after = statusMiB("VmRSS");
        window->close();
    });
    Plot_Quenfy_main(1, programArgs);
    if (!ok) {
        std::fprintf(stderr, "a file could not be added\n");
        return 1;
    }
    std::printf("%-58s %12s %9s %9s %7s\n", "file", "points", "load s", "add s", "add/load");
    for (std::size_t k = 0; k < n; ++k) {
        const std::string name = QFileInfo(files[k]).fileName().toStdString();
        if (k == 0)
            std::printf("%-58s %12lld %9.3f %9s %7s\n", name.c_str(), points[k], load[k], "(main)", "");
        else
            std::printf("%-58s %12lld %9.3f %9.3f %7.2f\n", name.c_str(), points[k], load[k], add[k],
                        load[k] > 0 ? add[k] / load[k] : 0);
    }
    std::printf("all %zu files drawn again (a tick, another number): %.3f s\n", n, redraw);
    const double grown = after - before, owed = static_cast<double>(held) * 16 / (1 << 20);
    std::printf("%zu files, %lld points held: resident set grew %.0f MiB; 16 bytes a point is %.0f MiB; "
                "%.0f MiB beyond it (peak resident %.0f MiB)\n",
                n, held, grown, owed, grown - owed, statusMiB("VmHWM"));
    return 0;
}
