// Following a growing file in the running program (Plot_Quenfy from its
// entry, the path typed, 그리기 pressed, 따라가기 clicked on):
//   follow_bench cpu [SECONDS] [START_RECORDS]
//     a writer thread appends 10,000 records a second (100 every 10 ms); after
//     a warm-up of 3 s, the CPU time the process spends besides the writer
//     for SECONDS (5), as a share of one CPU. The file starts with
//     START_RECORDS (100,000).
//   follow_bench latency [POINTS] [ROUNDS]
//     a plot of POINTS points (10,000,000); each round (5) appends 1,000
//     records in one write and times it until the graph shows them, painted.
//     Rounds are 5 s apart: each append comes after a quiet spell, as the
//     watch answers a file that keeps growing at most every 5 s.
// Both check that the store then holds what a full load of the file holds.
#include "ListLoader.h"
#include "Plot_Quenfy_common.h"
#include "graph/GraphWidget.h"

#include "platform/Platform.h"
#include "platform/PlatformTesting.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <pthread.h>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <vector>

int Plot_Quenfy_main(int argc, char *argv[]);

namespace {

enum { PLOT_BUTTON = 4 };

double seconds(clockid_t clock = CLOCK_MONOTONIC)
{
    timespec t;
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double processCpu()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

// Records from `from` on: x counts up, numbers 1 to 3 in turn (one number
// when `one`), y a few decimals, as a logger writes them.
std::string records(long long from, long long n, bool one)
{
    std::string text;
    char line[96];
    for (long long i = from; i < from + n; ++i) {
        const int len = std::snprintf(line, sizeof line, "%lld.%03lld %d %.4f\n", i / 1000, i % 1000,
                                      one ? 1 : static_cast<int>(1 + i % 3), static_cast<double>(i % 9973) * 0.01);
        text.append(line, static_cast<size_t>(len));
    }
    return text;
}

void appendTo(int fd, const std::string &text)
{
    for (size_t done = 0; done < text.size();) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n <= 0)
            std::abort();
        done += static_cast<size_t>(n);
    }
}

// Starts following `path` in the running program.
void followInProgram(const std::string &path)
{
    QWidget *window = platform::testing::panelWidget(panelHandle);
    window->resize(960, 640);
    auto *edit = qobject_cast<QLineEdit *>(platform::testing::controlWidget(panelHandle, PANEL_PATH));
    auto *box = qobject_cast<QCheckBox *>(platform::testing::controlWidget(panelHandle, PANEL_FOLLOW));
    edit->setText(QString::fromLocal8Bit(path.c_str()));
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(6, box->height() / 2));
    QTest::mouseClick(qobject_cast<QPushButton *>(platform::testing::controlWidget(panelHandle, PLOT_BUTTON)),
                      Qt::LeftButton);
    QApplication::processEvents();
}

// The store against a full load of the file now.
bool sameAsFullLoad(const std::string &path)
{
    QFYDATA full{};
    Initialize_Quenfy_Data(&full, PLOTQUENFY_CAPACITY);
    quenfy::loadListFile(&full, path.c_str());
    bool same = full.num_kinds == qfydata.num_kinds;
    for (int i = 0; same && i < full.num_kinds; ++i) {
        const DATAXY &a = full.xy[i], &b = qfydata.xy[i];
        const size_t bytes = sizeof(double) * static_cast<size_t>(a.num_points);
        same = full.numbers[i] == qfydata.numbers[i] && a.num_points == b.num_points &&
               std::memcmp(a.x, b.x, bytes) == 0 && std::memcmp(a.y, b.y, bytes) == 0;
    }
    Finish_Quenfy_Data(&full);
    return same;
}

long long shownPoints(platform::GraphWidget *graph)
{
    const auto plots = graph->plots();
    return plots.empty() ? 0 : static_cast<long long>(plots[0].x->size());
}

int cpuBench(const std::string &path, double span, long long start)
{
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0644);
    appendTo(fd, records(0, start, false));
    followInProgram(path);
    std::atomic<bool> stop{false};
    std::atomic<double> writerCpu{0}; // the writer's CPU time so far
    std::atomic<long long> written{start};
    std::thread writer([&] {
        const double t0 = seconds(CLOCK_THREAD_CPUTIME_ID);
        for (double next = seconds(); !stop; next += 0.01) {
            appendTo(fd, records(written, 100, false));
            written += 100;
            writerCpu = seconds(CLOCK_THREAD_CPUTIME_ID) - t0;
            const double wait = next + 0.01 - seconds();
            if (wait > 0)
                usleep(static_cast<useconds_t>(wait * 1e6));
        }
    });
    // The first appends make room in the graph's copy of the points for an
    // eighth more (a copy of the whole plot, then again only after that
    // eighth has come): measured apart, after a warm-up of 3 s.
    const double warm0 = processCpu();
    QTest::qWait(3000);
    const double warmCpu = processCpu() - warm0 - writerCpu;
    const long long written0 = written;
    const double cpu0 = processCpu(), wall0 = seconds(), writer0 = writerCpu;
    QTest::qWait(static_cast<int>(span * 1000));
    const double cpu = processCpu() - cpu0 - (writerCpu - writer0);
    const double wall = seconds() - wall0;
    const long long appended = written - written0;
    stop = true;
    writer.join();
    QTest::qWait(400); // the last records read
    close(fd);
    std::printf("follow at %.0f records/s for %.1f s (file from %lld records): %.2f %% of one CPU "
                "(%.3f s CPU besides the writer; the first 3 s, measured apart: %.3f s)\n",
                static_cast<double>(appended) / wall, wall, start, 100 * cpu / wall, cpu, warmCpu);
    const bool same = sameAsFullLoad(path);
    std::printf("store equals a full load of the final file: %s\n", same ? "yes" : "NO");
    return same ? 0 : 1;
}

int latencyBench(const std::string &path, long long points, int rounds)
{
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0644);
    const long long piece = 1000000;
    for (long long i = 0; i < points; i += piece)
        appendTo(fd, records(i, std::min(piece, points - i), true));
    const double load0 = seconds();
    followInProgram(path);
    auto *graph = qobject_cast<platform::GraphWidget *>(platform::testing::controlWidget(panelHandle, PANEL_GRAPH));
    graph->repaint();
    std::printf("%lld points read whole and plotted in %.2f s\n", shownPoints(graph), seconds() - load0);
    std::vector<double> times;
    long long at = points;
    for (int r = 0; r < rounds; ++r) {
        QTest::qWait(5100);
        const std::string more = records(at, 1000, true);
        at += 1000;
        const double t0 = seconds();
        appendTo(fd, more);
        while (shownPoints(graph) < at && seconds() - t0 < 10)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        // Painted now, as the graph asked (the part that changed, or all of
        // it), not when the loop next gets to it.
        QApplication::sendPostedEvents();
        times.push_back(seconds() - t0);
    }
    close(fd);
    std::printf("each round, ms:");
    for (double t : times)
        std::printf(" %.1f", 1000 * t);
    std::printf("\n");
    std::sort(times.begin(), times.end());
    std::printf("1,000 records appended to a %lld-point plot until shown: median %.1f ms, best %.1f ms, worst %.1f ms "
                "(%d rounds)\n",
                points, 1000 * times[times.size() / 2], 1000 * times.front(), 1000 * times.back(), rounds);
    const bool same = sameAsFullLoad(path);
    std::printf("store equals a full load of the final file: %s\n", same ? "yes" : "NO");
    return same ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode != "cpu" && mode != "latency") {
        std::fprintf(stderr, "usage: %s cpu [SECONDS] [START_RECORDS] | latency [POINTS] [ROUNDS]\n", argv[0]);
        return 2;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // The program's settings go to a folder of this run, not the home's.
    QTemporaryDir config;
    setenv("XDG_CONFIG_HOME", config.path().toLocal8Bit().constData(), 1);
    const std::string path = "/tmp/follow_bench_" + std::to_string(getpid()) + ".list";
    int result = 1;
    char *programArgs[] = {argv[0], nullptr};
    if (!InitCVIRTEEx(nullptr, programArgs, nullptr))
        return 1;
    QTimer::singleShot(0, [&] {
        if (mode == "cpu")
            result = cpuBench(path, argc > 2 ? std::atof(argv[2]) : 5.0, argc > 3 ? std::atoll(argv[3]) : 100000);
        else
            result = latencyBench(path, argc > 2 ? std::atoll(argv[2]) : 10000000, argc > 3 ? std::atoi(argv[3]) : 5);
        platform::testing::panelWidget(panelHandle)->close();
    });
    Plot_Quenfy_main(1, programArgs);
    std::remove(path.c_str());
    return result;
}
