// A graph's picture saved through the C interface: the bytes its menu
// saves, and every refusal leaving no file behind. Plots that read the
// program's arrays in place: drawn and measured as copied ones are. A
// program drawing its plots again keeps a person's view and cursors.
#include "graph/GraphExport.h"
#include "graph/GraphWidget.h"

#include "platform/AnsiFiles.h"
#include "platform/Following.h"
#include "platform/Platform.h"
#include "platform/PlatformTesting.h"
#include "platform/ReplacedFile.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Drives SaveGraphPicture through the C interface on a graph that holds one small plot. The
// fixture loads a new panel and makes an empty temporary folder for each test. One test compares
// each saved file with what pictureFile returns for the same widget, size and format. The other
// makes calls that must fail, checks each status, and then looks at what the folder holds.
constexpr int kTextBox = 3, kGraph = 10;

// A file that cannot be opened gives an empty array, so a missing picture shows up as a mismatch
// against non-empty bytes.
QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class SaveGraphPictureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        panel = LoadPanel(0, TEST_DATA_DIR "/controls.uir", 1);
        // A fatal failure here ends SetUp and skips the test body, but TearDown still runs.
        ASSERT_GT(panel, 0);
        const double x[] = {0, 1, 2, 3}, y[] = {1, -1, 2, 0.5};
        ASSERT_GT(PlotXY(panel, kGraph, x, y, 4, VAL_DOUBLE, VAL_DOUBLE, VAL_CONNECTED_POINTS, 13, VAL_SOLID, 1, 0xFF4040), 0);
        SetCtrlAttribute(panel, kGraph, ATTR_LABEL_TEXT, reinterpret_cast<intptr_t>("Title"));
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override { DiscardPanel(panel); }

    platform::GraphWidget &graph()
    {
        // The cast gives null for any other widget class, so kGraph must name a graph in the
        // loaded panel.
        return *qobject_cast<platform::GraphWidget *>(platform::testing::controlWidget(panel, kGraph));
    }
    std::string path(const char *name) const { return dir.filePath(QString::fromUtf8(name)).toStdString(); }

    int panel = 0;
    QTemporaryDir dir;
};

TEST_F(SaveGraphPictureTest, WritesTheBytesTheMenuSaves)
{
    // The ending is matched whatever its case, and 10000 is the largest height tried here; the
    // refusals below start at 10001.
    struct Case {
        const char *name;
        int width, height;
        platform::PictureFormat format;
    } cases[] = {
        {"graph.png", 320, 200, platform::PictureFormat::Png},
        {"GRAPH.PNG", 1, 10000, platform::PictureFormat::Png},
        {"graph.svg", 640, 480, platform::PictureFormat::Svg},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(SaveGraphPicture(panel, kGraph, path(c.name).c_str(), c.width, c.height), PLATFORM_OK);
        // Compared before the next save, because graph.png and GRAPH.PNG are one file where names
        // ignore case.
        EXPECT_EQ(bytesOf(QString::fromStdString(path(c.name))),
                  platform::pictureFile(graph(), QSize(c.width, c.height), c.format));
    }
}

TEST_F(SaveGraphPictureTest, RefusesAndLeavesEveryFileAsItWas)
{
    const std::string kept = path("kept.png");
    {
        // The inner scope closes the file, so its bytes are on disk before the first call.
        QFile file(QString::fromStdString(kept));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("earlier");
    }
    struct Case {
        const char *name;
        int panel, control; // 0: the test's
        std::string path;
        int width, height;
        int status;
    } cases[] = {
        {"no such panel", 9999, 0, path("a.png"), 10, 10, PLATFORM_ERR_NO_PANEL},
        {"no such control", 0, 99, path("a.png"), 10, 10, PLATFORM_ERR_NO_CONTROL},
        {"not a graph", 0, kTextBox, path("a.png"), 10, 10, PLATFORM_ERR_ATTRIBUTE},
        {"another ending", 0, 0, path("a.jpg"), 10, 10, PLATFORM_ERR_ARGUMENT},
        {"no ending", 0, 0, path("png"), 10, 10, PLATFORM_ERR_ARGUMENT},
        {"empty", 0, 0, "", 10, 10, PLATFORM_ERR_ARGUMENT},
        {"zero width", 0, 0, kept, 0, 10, PLATFORM_ERR_ARGUMENT},
        {"too high", 0, 0, kept, 10, 10001, PLATFORM_ERR_ARGUMENT},
        {"negative", 0, 0, kept, -5, 10, PLATFORM_ERR_ARGUMENT},
        {"missing folder", 0, 0, path("none/a.png"), 10, 10, PLATFORM_ERR_WRITE},
        {"a folder by that name", 0, 0, dir.path().toStdString() + "/sub.png", 10, 10, PLATFORM_ERR_WRITE},
    };
    // Must come before the loop: without this folder the last case would name an ordinary new
    // file.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub.png")));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A zero falls back to the fixture's handle: "not a graph" calls with the loaded panel and
        // control 3.
        EXPECT_EQ(SaveGraphPicture(c.panel ? c.panel : panel, c.control ? c.control : kGraph, c.path.c_str(),
                                   c.width, c.height),
                  c.status);
    }
    // Kept out of the table because a std::string cannot be built from a null pointer.
    EXPECT_EQ(SaveGraphPicture(panel, kGraph, nullptr, 10, 10), PLATFORM_ERR_ARGUMENT);
    EXPECT_EQ(bytesOf(QString::fromStdString(kept)), QByteArray("earlier"));
    // Hidden entries are listed too, so a leftover with a dot name would show. The default order
    // is by name, which puts kept.png first.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("kept.png"), QStringLiteral("sub.png")}))
        << "no temporary file is left";
}

// The program words a refused save itself: the refusal stays for it to
// read, and the next call, whatever ends it, starts without one.
TEST_F(SaveGraphPictureTest, ARefusedSaveLeavesTheReasonForTheCaller)
{
    const std::string loaded = path("loaded.png");
    {
        QFile file(QString::fromStdString(loaded));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("a loaded file");
    }
    const char *names[] = {loaded.c_str()};
    ProtectFromSaves(names, 1);
    errno = 0;
    EXPECT_EQ(SaveGraphPicture(panel, kGraph, loaded.c_str(), 10, 10), PLATFORM_ERR_WRITE);
    EXPECT_EQ(errno, EPERM);
    EXPECT_EQ(ReplacementRefusal(), REPLACEMENT_REFUSED_INPUT);
    EXPECT_EQ(SaveGraphPicture(9999, kGraph, loaded.c_str(), 10, 10), PLATFORM_ERR_NO_PANEL);
    EXPECT_EQ(ReplacementRefusal(), REPLACEMENT_NOT_REFUSED);
    ProtectFromSaves(nullptr, 0);
    EXPECT_EQ(bytesOf(QString::fromStdString(loaded)), QByteArray("a loaded file"));

    if (geteuid() != 0)
        GTEST_SKIP() << "a link of another user needs root to make";
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("shared")));
    ASSERT_EQ(chmod(path("shared").c_str(), 01777), 0);
    ASSERT_EQ(symlink("../loaded.png", path("shared/link.png").c_str()), 0);
    ASSERT_EQ(lchown(path("shared/link.png").c_str(), 65534, 65534), 0);
    EXPECT_EQ(SaveGraphPicture(panel, kGraph, path("shared/link.png").c_str(), 10, 10), PLATFORM_ERR_WRITE);
    EXPECT_EQ(ReplacementRefusal(), REPLACEMENT_REFUSED_LINK);
    EXPECT_EQ(bytesOf(QString::fromStdString(loaded)), QByteArray("a loaded file"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("loaded.png"), QStringLiteral("shared")}));
}

// ---- Plots that read the program's arrays in place ----------------------------

// Points in memory of malloc, as the program keeps them (and grows them
// with realloc): x ascending unless `wander`, y a noisy sine.
struct Points {
    double *x = nullptr, *y = nullptr;
    int n = 0;
    double lift = 0; // raised for the points after those kept
    Points(int count, bool wander = false) : n(count)
    {
        x = static_cast<double *>(std::malloc(sizeof(double) * static_cast<std::size_t>(n) + 1));
        y = static_cast<double *>(std::malloc(sizeof(double) * static_cast<std::size_t>(n) + 1));
        fill(0, wander);
    }
    // Values from `from` on; the scale grows along, so a plot grown to them
    // must be scaled again.
    void fill(int from, bool wander = false)
    {
        for (int i = from; i < n; ++i) {
            const double t = i * 1e-3;
            x[i] = wander ? std::cos(t * 7.1) * t : t;
            y[i] = (1 + t) * std::sin(t) + (i % 13 * 5 % 13) * 0.05 + lift;
        }
    }
    // New arrays of `count` points, the first `keep` copied and the rest
    // new values; the old arrays are freed, so a stale read of them is caught.
    void moveTo(int count, int keep)
    {
        double *nx = static_cast<double *>(std::malloc(sizeof(double) * static_cast<std::size_t>(count) + 1));
        double *ny = static_cast<double *>(std::malloc(sizeof(double) * static_cast<std::size_t>(count) + 1));
        std::memcpy(nx, x, sizeof(double) * static_cast<std::size_t>(keep));
        std::memcpy(ny, y, sizeof(double) * static_cast<std::size_t>(keep));
        std::free(x);
        std::free(y);
        x = nx;
        y = ny;
        n = count;
        lift += 2;
        fill(keep);
    }
    ~Points()
    {
        std::free(x);
        std::free(y);
    }
};

class InPlacePlotTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        panel = LoadPanel(0, TEST_DATA_DIR "/controls.uir", 1);
        ASSERT_GT(panel, 0);
        graph().setStatisticsShown(true);
    }
    void TearDown() override { DiscardPanel(panel); }

    platform::GraphWidget &graph()
    {
        return *qobject_cast<platform::GraphWidget *>(platform::testing::controlWidget(panel, kGraph));
    }
    int copied(const Points &p)
    {
        return PlotXY(panel, kGraph, p.x, p.y, p.n, VAL_DOUBLE, VAL_DOUBLE, VAL_CONNECTED_POINTS, 13, VAL_SOLID, 1,
                      0xFF4040);
    }
    int inPlace(const Points &p)
    {
        return PlotXYInPlace(panel, kGraph, p.x, p.y, p.n, VAL_CONNECTED_POINTS, 13, VAL_SOLID, 1, 0xFF4040);
    }

    // What the graph shows of its plots: the picture, the statistics, and
    // the readout with the pointer over the last point.
    struct Seen {
        QImage picture;
        std::vector<platform::GraphWidget::Statistics> statistics;
        platform::GraphWidget::Readout readout;
    };
    Seen seen(const Points &p)
    {
        platform::GraphWidget &g = graph();
        const QPointF at = g.dataToPixel({p.x[p.n - 1], p.y[p.n - 1]});
        QMouseEvent move(QEvent::MouseMove, at, g.mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&g, &move);
        return {g.picture(QSize(700, 420)), g.statistics(), g.readout()};
    }
    static void expectSame(const Seen &a, const Seen &b)
    {
        EXPECT_TRUE(a.picture == b.picture);
        ASSERT_EQ(a.statistics.size(), b.statistics.size());
        for (std::size_t i = 0; i < a.statistics.size(); ++i) {
            const auto &s = a.statistics[i], &t = b.statistics[i];
            EXPECT_EQ(s.count, t.count);
            EXPECT_EQ(s.min, t.min);
            EXPECT_EQ(s.xAtMin, t.xAtMin);
            EXPECT_EQ(s.max, t.max);
            EXPECT_EQ(s.xAtMax, t.xAtMax);
            EXPECT_EQ(s.mean, t.mean);
            EXPECT_EQ(s.stdDev, t.stdDev);
        }
        EXPECT_EQ(a.readout.shown, b.readout.shown);
        EXPECT_EQ(a.readout.index, b.readout.index);
        EXPECT_EQ(a.readout.text, b.readout.text);
    }

    int panel = 0;
};

// Every point drawn from its own pixels, reduced from the level of detail,
// and reduced without one (x not ascending).
TEST_F(InPlacePlotTest, DrawsAndMeasuresAsACopiedPlot)
{
    const struct Case {
        int n;
        bool wander;
    } cases[] = {{7, false}, {5000, false}, {1000000, false}, {200000, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.n);
        const Points p(c.n, c.wander);
        ASSERT_GT(copied(p), 0);
        const Seen copy = seen(p);
        ASSERT_EQ(DeleteGraphPlot(panel, kGraph, -1, VAL_NO_DRAW), PLATFORM_OK);
        ASSERT_GT(inPlace(p), 0);
        const Seen read = seen(p);
        EXPECT_TRUE(read.readout.shown);
        expectSame(read, copy);
        ASSERT_EQ(DeleteGraphPlot(panel, kGraph, -1, VAL_NO_DRAW), PLATFORM_OK);
    }
}

// The program's arrays moved (the old ones are freed) and grew, shrank, or
// changed after the points kept: the plot is what a copy of the new arrays
// gives, and a cursor on a kept point stays on it.
TEST_F(InPlacePlotTest, RepointedToMovedArraysShowsTheirPoints)
{
    constexpr int n0 = 300000;
    const struct Case {
        const char *name;
        int keep, n;
    } cases[] = {
        {"grown", n0, n0 + 150000},
        {"some points taken back and more added", n0 / 2, n0 + 1000},
        {"cut short", n0, n0 / 3},
        {"grown from nothing", 0, n0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Points p(c.keep == 0 ? 0 : n0);
        const int plot = inPlace(p);
        ASSERT_GT(plot, 0);
        graph().setCursorsShown(true);
        if (p.n > 0) {
            ASSERT_TRUE(graph().placeCursor(0, 0, 10));
        }
        graph().picture(QSize(700, 420)); // the reduced drawing kept from before

        p.moveTo(c.n, std::min(c.keep, c.n));
        ASSERT_EQ(RepointGraphPlot(panel, kGraph, plot, c.keep, p.x, p.y, p.n), PLATFORM_OK);
        if (c.keep > 10) {
            EXPECT_TRUE(graph().measureCursor(0).placed);
            EXPECT_EQ(graph().measureCursor(0).x, p.x[10]);
        }
        graph().setCursorsShown(false);
        const Seen read = seen(p);
        ASSERT_EQ(DeleteGraphPlot(panel, kGraph, plot, VAL_NO_DRAW), PLATFORM_OK);

        ASSERT_GT(copied(p), 0);
        expectSame(read, seen(p));
        ASSERT_EQ(DeleteGraphPlot(panel, kGraph, -1, VAL_NO_DRAW), PLATFORM_OK);
    }
}

TEST_F(InPlacePlotTest, RefusesWhatDoesNotFitThePlot)
{
    const Points p(100);
    const int copy = copied(p), read = inPlace(p);
    ASSERT_GT(copy, 0);
    ASSERT_GT(read, 0);
    const struct Case {
        const char *name;
        int status, expected;
    } cases[] = {
        {"extending an in-place plot", ExtendGraphPlot(panel, kGraph, read, 100, p.x, p.y, 0),
         PLATFORM_ERR_ARGUMENT},
        {"repointing a copied plot", RepointGraphPlot(panel, kGraph, copy, 100, p.x, p.y, 100),
         PLATFORM_ERR_ARGUMENT},
        {"repointing no plot", RepointGraphPlot(panel, kGraph, 99, 0, p.x, p.y, 100), PLATFORM_ERR_INDEX},
        {"negative keep", RepointGraphPlot(panel, kGraph, read, -1, p.x, p.y, 100), PLATFORM_ERR_ARGUMENT},
        {"negative count", RepointGraphPlot(panel, kGraph, read, 0, p.x, p.y, -1), PLATFORM_ERR_ARGUMENT},
        {"no arrays", RepointGraphPlot(panel, kGraph, read, 0, nullptr, nullptr, 1), PLATFORM_ERR_ARGUMENT},
        {"plotting no arrays", PlotXYInPlace(panel, kGraph, p.x, nullptr, 1, 1, 13, 0, 1, 0),
         PLATFORM_ERR_ARGUMENT},
        {"plotting a negative count", PlotXYInPlace(panel, kGraph, p.x, p.y, -1, 1, 13, 0, 1, 0),
         PLATFORM_ERR_ARGUMENT},
        {"plotting on a text box", PlotXYInPlace(panel, kTextBox, p.x, p.y, 1, 1, 13, 0, 1, 0),
         PLATFORM_ERR_ATTRIBUTE},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.status, c.expected);
    }
    EXPECT_EQ(graph().plotCount(), 2);
    // An empty in-place plot is one still: it takes arrays later.
    const int empty = PlotXYInPlace(panel, kGraph, nullptr, nullptr, 0, 1, 13, 0, 1, 0);
    ASSERT_GT(empty, 0);
    EXPECT_EQ(ExtendGraphPlot(panel, kGraph, empty, 0, p.x, p.y, 1), PLATFORM_ERR_ARGUMENT);
    EXPECT_EQ(RepointGraphPlot(panel, kGraph, empty, 0, p.x, p.y, p.n), PLATFORM_OK);
}

} // namespace

namespace {

// ---- The program drawing its plots again -------------------------------------------

// A number of a record as the program keeps it: n points, x every 0.5 from
// `shift`, y a small wave about `level`.
struct Number {
    std::vector<double> x, y;
    Number(int n, double shift, double level)
    {
        for (int i = 0; i < n; ++i) {
            x.push_back(0.5 * i + shift);
            y.push_back(level + std::sin(i * 0.1));
        }
    }
};

class RedrawTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        panel = LoadPanel(0, TEST_DATA_DIR "/controls.uir", 1);
        ASSERT_GT(panel, 0);
        // Large enough to point at, below the other controls and inside the
        // window (where the mouse reaches it).
        SetPanelAttribute(panel, ATTR_WIDTH, 900);
        SetPanelAttribute(panel, ATTR_HEIGHT, 800);
        SetCtrlAttribute(panel, kGraph, ATTR_TOP, 400);
        SetCtrlAttribute(panel, kGraph, ATTR_WIDTH, 560);
        SetCtrlAttribute(panel, kGraph, ATTR_HEIGHT, 340);
        DisplayPanel(panel);
    }
    void TearDown() override { DiscardPanel(panel); }

    platform::GraphWidget &graph()
    {
        return *qobject_cast<platform::GraphWidget *>(platform::testing::controlWidget(panel, kGraph));
    }
    // What a program does whenever what it shows changes: every plot
    // deleted, and those shown plotted again where it keeps them, named.
    void draw(std::initializer_list<std::pair<const char *, const Number *>> shown)
    {
        ASSERT_EQ(DeleteGraphPlot(panel, kGraph, -1, VAL_NO_DRAW), PLATFORM_OK);
        for (const auto &[name, number] : shown) {
            const int plot = PlotXYInPlace(panel, kGraph, number->x.data(), number->y.data(),
                                           static_cast<int>(number->x.size()), VAL_CONNECTED_POINTS, 13, VAL_SOLID, 1,
                                           0x00FF00);
            ASSERT_GT(plot, 0);
            const std::string cp949 = platform::utf8ToCp949(name).value_or(std::string());
            ASSERT_EQ(SetPlotAttribute(panel, kGraph, plot, ATTR_PLOT_NAME, reinterpret_cast<intptr_t>(cp949.c_str())),
                      PLATFORM_OK);
        }
    }
    QPoint at(double x, double y)
    {
        const auto g = graph().currentGeometry();
        return QPointF(g.x(x), g.y(y)).toPoint();
    }
    void wheel(QPoint at, int notches, Qt::KeyboardModifiers mods)
    {
        QWheelEvent e(at, graph().mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, mods,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(&graph(), &e);
    }
    // Cursor `which` is at x on the plot of that name.
    void expectCursor(int which, double x, const char *plotName)
    {
        const platform::GraphWidget::MeasureCursor c = graph().measureCursor(which);
        ASSERT_TRUE(c.placed);
        EXPECT_EQ(c.x, x);
        EXPECT_EQ(graph().measureName(c.plot).toStdString(), plotName);
    }

    int panel = 0;
};

// Numbers ticked and unticked, a file compared and taken away: the zoom and
// both cursors stay, each cursor on its own plot wherever that is drawn now
// (named with its file or without), or on the first plot once its own is no
// longer shown. Home is still the full view.
TEST_F(RedrawTest, KeepsAPersonsViewAndTheCursorsOnTheirPlots)
{
    const Number one(200, 0, 0), two(200, 0.2, 10), three(200, 0.1, 20);
    draw({{"번호 1", &one}, {"번호 2", &two}});
    platform::GraphWidget &g = graph();
    wheel(g.currentGeometry().area.center(), 1, Qt::ShiftModifier);
    ASSERT_TRUE(g.isViewChanged());
    QTest::keyClick(&g, Qt::Key_C);
    // Clear of the box of what they measure, at the top left.
    QTest::mouseClick(&g, Qt::LeftButton, Qt::NoModifier, at(50.2, two.y[100]));
    QTest::mouseClick(&g, Qt::LeftButton, Qt::NoModifier, at(70, one.y[140]));
    expectCursor(0, 50.2, "번호 2");
    expectCursor(1, 70, "번호 1");
    const auto view = g.currentGeometry();

    // Another number ticked: drawn before the cursor's, and far above.
    draw({{"번호 1", &one}, {"번호 3", &three}, {"번호 2", &two}});
    EXPECT_TRUE(g.isViewChanged());
    EXPECT_EQ(g.currentGeometry().xRange, view.xRange);
    EXPECT_EQ(g.currentGeometry().yRange, view.yRange);
    expectCursor(0, 50.2, "번호 2");
    expectCursor(1, 70, "번호 1");
    QCoreApplication::processEvents();

    // A file compared, and taken away again: the main file's plots are
    // named with its file while another is beside it.
    draw({{"a.list · 번호 1", &one}, {"a.list · 번호 3", &three}, {"a.list · 번호 2", &two},
          {"b.list · 번호 1", &three}, {"b.list · 번호 2", &three}});
    expectCursor(0, 50.2, "a.list · 번호 2");
    expectCursor(1, 70, "a.list · 번호 1");
    QCoreApplication::processEvents();
    draw({{"번호 1", &one}, {"번호 3", &three}, {"번호 2", &two}});
    expectCursor(0, 50.2, "번호 2");
    expectCursor(1, 70, "번호 1");
    EXPECT_EQ(g.currentGeometry().xRange, view.xRange);
    QCoreApplication::processEvents();

    // Its number unticked: the cursor goes to the first plot's point
    // nearest its x, and stays there when the number comes back later.
    draw({{"번호 1", &one}, {"번호 3", &three}});
    expectCursor(0, 50, "번호 1");
    QCoreApplication::processEvents();
    draw({{"번호 1", &one}, {"번호 2", &two}});
    expectCursor(0, 50, "번호 1");
    expectCursor(1, 70, "번호 1");
    EXPECT_EQ(g.currentGeometry().xRange, view.xRange);

    QTest::keyClick(&g, Qt::Key_Home);
    EXPECT_FALSE(g.isViewChanged());
    EXPECT_LE(g.currentGeometry().xRange.first, 0);
    EXPECT_GE(g.currentGeometry().xRange.second, two.x.back());
    expectCursor(0, 50, "번호 1");
}

// Unzoomed, the axes take in what is drawn now; ResetGraphView, for a new
// file, returns to the program's scaling and takes the cursors away.
TEST_F(RedrawTest, FollowsTheDataUnzoomedAndStartsAfreshForANewFile)
{
    const Number first(200, 0, 0), reread(400, 0, 0), other(50, 1000, 5);
    draw({{"번호 1", &first}});
    platform::GraphWidget &g = graph();
    draw({{"번호 1", &reread}});
    EXPECT_FALSE(g.isViewChanged());
    EXPECT_GE(g.currentGeometry().xRange.second, reread.x.back());

    wheel(g.currentGeometry().area.center(), 2, Qt::NoModifier);
    QTest::keyClick(&g, Qt::Key_C);
    QTest::keyClick(&g, Qt::Key_1);
    QTest::keyClick(&g, Qt::Key_2);
    ASSERT_TRUE(g.measureCursor(0).placed && g.measureCursor(1).placed);
    ASSERT_TRUE(g.isViewChanged());

    draw({{"번호 4", &other}});
    ASSERT_EQ(ResetGraphView(panel, kGraph), PLATFORM_OK);
    QCoreApplication::processEvents();
    EXPECT_FALSE(g.isViewChanged());
    EXPECT_LE(g.currentGeometry().xRange.first, other.x.front());
    EXPECT_GE(g.currentGeometry().xRange.second, other.x.back());
    EXPECT_FALSE(g.measureCursor(0).placed);
    EXPECT_FALSE(g.measureCursor(1).placed);
    EXPECT_TRUE(g.cursorsShown()) << "switched on as the person left them";

    const struct {
        const char *name;
        int status, expected;
    } refused[] = {
        {"no graph", ResetGraphView(panel, kTextBox), PLATFORM_ERR_ATTRIBUTE},
        {"no such control", ResetGraphView(panel, 999), PLATFORM_ERR_NO_CONTROL},
        {"no such panel", ResetGraphView(panel + 1000, kGraph), PLATFORM_ERR_NO_PANEL},
    };
    for (const auto &c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.status, c.expected);
    }
}

} // namespace
