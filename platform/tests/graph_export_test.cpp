// The graph's context menu and its pictures: PNG and SVG files at a chosen
// size, the clipboard, reset and help, the program's own entries and the
// data file its dialogs start from, driven on the offscreen platform.
#include "graph/GraphExport.h"
#include "graph/GraphWidget.h"

#include "platform/AnsiFiles.h"
#include "platform/Platform.h"
#include "platform/PlatformTesting.h"
#include "platform/ReplacedFile.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QAbstractFileIconProvider>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include <csignal>
#include <cmath>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

using platform::GraphWidget;
using platform::PictureFormat;
using platform::PlotLook;
using platform::testing::PopupAnswerer;
using platform::testing::PopupRecord;

namespace {

// Three clearly different colours let the tests compare pixels exactly. A blended pixel, as
// smoothing would make, matches none of them and is counted as foreign by expectLineAt.
const QRgb kPlot = qRgb(0x00, 0xFF, 0x00);
const QRgb kArea = qRgb(10, 20, 30);
const QRgb kGrid = qRgb(200, 100, 50);
const double kLineY = 5; // the plot's y, with the y axis fixed at 0..10

// A thick horizontal line: solid squares at every point, joined.
struct Graph {
    GraphWidget w;
    Graph()
    {
        // The size the save dialogs propose as "400 x 300" in the menu tests; changing it changes
        // those expectations.
        w.resize(400, 300);
        w.setPlotAreaColor(QColor(kArea));
        w.setGridColor(QColor(kGrid));
        // Fixed ranges make the way from value to pixel depend on the picture's size alone, not on
        // the data.
        w.setManualRange(GraphWidget::XAxis, 0, 100);
        w.setManualRange(GraphWidget::LeftYAxis, 0, 10);
        std::vector<double> x, y;
        // 1001 points from 0 to 100 in steps of 0.1. In a picture 640 pixels wide a column covers
        // more than 0.15 units, so it holds at least one marker and the row has no gap.
        for (int i = 0; i <= 1000; ++i) {
            x.push_back(i / 10.0);
            y.push_back(kLineY);
        }
        PlotLook look;
        look.plotStyle = 1;
        look.pointStyle = 6;
        look.color = QColor(kPlot);
        w.addPlot(std::move(x), std::move(y), look);
    }
};

// Rounds to the nearest pixel: with origin 200, lo 0 and scale -18 the value 5 gives 110.5 after
// adding the half, so 110. floor is used because a cast alone rounds toward zero and would be one
// off below zero, where -1.8 has to become -2.
int pixelOf(const GraphWidget::AxisMapping &m, double v)
{
    return static_cast<int>(std::floor(m.origin + (v - m.lo) * m.scale + 0.5));
}

// Checks a picture of the graph at `size`: the plot's row is plot colour
// across the whole area, a marker's height thick, and the area around it
// shows the area colour (or a grid line) and nothing of the plot.
void expectLineAt(const QImage &img, const GraphWidget &w, QSize size)
{
    // A fatal assertion leaves only this helper, and the calling test goes on. It also requires
    // the function to return void.
    ASSERT_EQ(img.size(), size);
    // The layout for the picture's size, which need not be the widget's own.
    const GraphWidget::Geometry g = w.geometryAt(size);
    ASSERT_FALSE(g.area.isEmpty());
    const int row = pixelOf(g.y, kLineY);
    ASSERT_TRUE(g.area.contains(g.area.center().x(), row));
    int areaPixels = 0, otherPixels = 0;
    for (int x = g.area.left(); x <= g.area.right(); ++x) {
        EXPECT_EQ(img.pixel(x, row), kPlot) << "at " << x << ", " << row;
        for (int y = g.area.top(); y <= g.area.bottom(); ++y) {
            // The line is 5 rows thick: the plot's row and two on either side. Those are left out
            // of the count, and the last two checks look 3 rows away, just beyond the marker.
            if (std::abs(y - row) <= 2)
                continue;
            const QRgb c = img.pixel(x, y);
            areaPixels += c == kArea;
            otherPixels += c != kArea && c != kGrid;
        }
    }
    EXPECT_EQ(otherPixels, 0);
    // The 5 rows of the line are taken off the height. A quarter of the rest is left for grid
    // lines; without this check an area filled with the grid's colour would pass.
    EXPECT_GT(areaPixels, g.area.width() * (g.area.height() - 5) * 3 / 4);
    // Outside the area's rows nothing of the plot.
    EXPECT_NE(img.pixel(g.area.center().x(), row - 3), kPlot);
    EXPECT_NE(img.pixel(g.area.center().x(), row + 3), kPlot);
}

// A file that cannot be opened gives an empty array. Comparing with known content therefore fails
// for a missing file as well as for a changed one.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Returns void because it uses fatal assertions; these end the helper and not the test that called
// it.
void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// What readSvg found. Everything starts as not found, so bytes that hold no element at all are
// reported as not well formed.
struct Svg {
    bool wellFormed = false;
    QString error;
    QString width, height, viewBox;
};

Svg readSvg(const QByteArray &bytes)
{
    Svg svg;
    QXmlStreamReader xml(bytes);
    bool root = true;
    while (!xml.atEnd()) {
        // readNext() stands first in the condition, so the reader moves on even once the root has
        // been seen. Swapping the two operands would make the loop spin without end.
        if (xml.readNext() == QXmlStreamReader::StartElement && root) {
            root = false;
            if (xml.name() != QLatin1String("svg"))
                break;
            svg.width = xml.attributes().value("width").toString();
            svg.height = xml.attributes().value("height").toString();
            svg.viewBox = xml.attributes().value("viewBox").toString();
        }
    }
    // Judged after reading to the end, so an error late in the document counts although the root's
    // attributes were read long before.
    svg.wellFormed = !root && !xml.hasError();
    svg.error = xml.errorString();
    return svg;
}

// A length in millimetres ("132.292mm") as pixels at `dpi`.
double mmToPixels(const QString &length, int dpi)
{
    // No expected size is near -1, so a length in another unit fails the comparison.
    if (!length.endsWith(QLatin1String("mm")))
        return -1;
    // An inch is 25.4 mm: 132.292 mm at 96 dpi are 132.292 * 96 / 25.4, about 500 pixels.
    return length.chopped(2).toDouble() * dpi / 25.4;
}

TEST(GraphExport, PngAtAChosenSizeShowsThePlotWhereItsValueMaps)
{
    Graph g;
    QTemporaryDir dir;
    // Another shape than the widget's 400 x 300, so a stretched copy of the widget could not pass.
    const QSize size(640, 200);
    const QString path = dir.filePath("graph.png");
    ASSERT_TRUE(platform::savePicture(g.w, path.toUtf8().constData(), size, PictureFormat::Png));
    const QImage img(path, "PNG");
    ASSERT_FALSE(img.isNull());
    // The decoder may choose another pixel format; converted to RGB32, the pixels compare directly
    // with the constants and with picture().
    expectLineAt(img.convertToFormat(QImage::Format_RGB32), g.w, size);
    // The file is the picture itself, not the widget's drawing rescaled.
    EXPECT_EQ(img.convertToFormat(QImage::Format_RGB32), g.w.picture(size));
}

TEST(GraphExport, SvgIsWellFormedAtTheChosenSizeAndDrawsTheSamePlot)
{
    Graph g;
    const QSize size(500, 250);
    const QByteArray bytes = platform::pictureFile(g.w, size, PictureFormat::Svg);
    const Svg svg = readSvg(bytes);
    ASSERT_TRUE(svg.wellFormed) << svg.error.toStdString();
    EXPECT_EQ(svg.viewBox, "0 0 500 250");
    const int dpi = g.w.logicalDpiY();
    // The file gives its size in millimetres with limited decimals, so half a pixel of rounding is
    // allowed. The viewBox above has to be exact.
    EXPECT_NEAR(mmToPixels(svg.width, dpi), 500, 0.5) << svg.width.toStdString();
    EXPECT_NEAR(mmToPixels(svg.height, dpi), 250, 0.5) << svg.height.toStdString();
    EXPECT_TRUE(bytes.toLower().contains("#00ff00"));

    // Drawn back, the line lies where the graph maps its value.
    QSvgRenderer renderer(bytes);
    ASSERT_TRUE(renderer.isValid());
    QImage img(size, QImage::Format_RGB32);
    // White is none of the graph's colours, so a part the SVG leaves undrawn fails the pixel
    // checks.
    img.fill(Qt::white);
    QPainter p(&img);
    renderer.render(&p);
    // Painting has to end before the pixels are read.
    p.end();
    const GraphWidget::Geometry geo = g.w.geometryAt(size);
    const int row = pixelOf(geo.y, kLineY);
    EXPECT_EQ(img.pixel(geo.area.center().x(), row), kPlot);
    // Two pixels below the area's top edge is far from the line at half height, so the area's own
    // colour must show.
    EXPECT_EQ(img.pixel(geo.area.center().x(), geo.area.top() + 2), kArea);
}

// A converter's integer readings with a marker at each: every column holds
// markers on the same rows. The picture keeps their union, not one element
// a marker (which made 25 MB and took seconds at 1000 x 600).
TEST(GraphExport, SvgOfABusyMarkerPlotStaysSmall)
{
    GraphWidget w;
    w.resize(1000, 600);
    std::vector<double> x, y;
    // A fixed seed gives the same points in each run, so the size of the file does not vary
    // between runs.
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> level(0, 199);
    // 300,000 points on 200 levels across at most 1000 columns are 300 or more to a column. Most
    // of them share a row with others there, which is what lets the union be so much smaller than
    // the single markers.
    for (int i = 0; i < 300000; ++i) {
        x.push_back(i);
        y.push_back(level(rng));
    }
    PlotLook look;
    look.plotStyle = 1;
    look.pointStyle = 6;
    look.color = QColor(kPlot);
    w.addPlot(std::move(x), std::move(y), look);
    const QByteArray bytes = platform::pictureFile(w, QSize(1000, 600), PictureFormat::Svg);
    ASSERT_TRUE(readSvg(bytes).wellFormed);
    EXPECT_LT(bytes.size(), 500 * 1000);
}

// Other programs draw the SVG's text with the families it names: a list
// for viewers, which take the first family that is there, and the first
// alone for converters that read no list; it holds Hangul.
TEST(GraphExport, SvgNamesFontFamiliesThatHoldHangul)
{
    Graph g;
    // The title puts Hangul into the picture. Finding it in the bytes below shows that the text is
    // written as characters, not as outlines.
    g.w.setTitle(QStringLiteral("번호 3 · 측정 자료.list"));
    const QByteArray bytes = platform::pictureFile(g.w, QSize(400, 300), PictureFormat::Svg);
    ASSERT_TRUE(readSvg(bytes).wellFormed);
    EXPECT_TRUE(bytes.contains("측정 자료"));
    QXmlStreamReader xml(bytes);
    int texts = 0;
    while (!xml.atEnd()) {
        // Elements without the attribute are passed over; the reader has already moved on when
        // `continue` is reached.
        if (xml.readNext() != QXmlStreamReader::StartElement || !xml.attributes().hasAttribute("font-family"))
            continue;
        ++texts;
        const QString family = xml.attributes().value("font-family").toString();
        const QString style = xml.attributes().value("style").toString();
        SCOPED_TRACE(family.toStdString() + " / " + style.toStdString());
        // The attribute is looked up as one family name, so a list of names there would not be
        // found.
        EXPECT_TRUE(QFontDatabase::writingSystems(family).contains(QFontDatabase::Korean))
            << "an installed family with Hangul";
        ASSERT_TRUE(style.startsWith("font-family: "));
        // "font-family: " is 13 characters long; what follows is the list. The loop takes off
        // blanks and quotes, so the first name can be compared with the attribute.
        QStringList list = style.mid(13).split(QLatin1Char(','));
        for (QString &f : list)
            f = f.trimmed().remove(QLatin1Char('\''));
        EXPECT_EQ(list.first(), family);
        EXPECT_TRUE(list.contains("Malgun Gothic") && list.contains("Noto Sans CJK KR")) << "families of other systems";
        EXPECT_EQ(list.last(), "sans-serif");
    }
    // Without it the test would pass if no element named a font, as the loop would then check
    // nothing.
    EXPECT_GT(texts, 0);
}

TEST(GraphExport, UnusableSizesAndNamesWriteNothing)
{
    Graph g;
    QTemporaryDir dir;
    const QString path = dir.filePath("graph.png");
    // One case for zero, one for a negative side and one just past the limit of 10000.
    for (QSize size : {QSize(0, 100), QSize(100, -1), QSize(10001, 100)}) {
        SCOPED_TRACE(std::to_string(size.width()) + " x " + std::to_string(size.height()));
        EXPECT_TRUE(platform::pictureFile(g.w, size, PictureFormat::Png).isEmpty());
        EXPECT_FALSE(platform::savePicture(g.w, path.toUtf8().constData(), size, PictureFormat::Svg));
    }
    EXPECT_FALSE(platform::savePicture(g.w, "", QSize(100, 100), PictureFormat::Png));
    EXPECT_FALSE(platform::savePicture(g.w, nullptr, QSize(100, 100), PictureFormat::Png));
    // Hidden entries are listed too, so a temporary file left behind would be noticed.
    EXPECT_TRUE(QDir(dir.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

// ---- The menu ----------------------------------------------------------------

// Right-clicks the graph as a person would and gives the menu shown.
QMenu *openMenu(GraphWidget &w)
{
    const QPoint at = w.rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, w.mapToGlobal(at));
    QApplication::sendEvent(&w, &event);
    // sendEvent returns while the menu is still open, which makes it the active popup. The result
    // is null if nothing opened; closing the menu is left to the caller.
    return qobject_cast<QMenu *>(QApplication::activePopupWidget());
}

// Finds an action by its object name, null if there is none. The tests open the menu once before
// they ask for an action.
QAction *action(GraphWidget &w, const char *name)
{
    return w.findChild<QAction *>(QLatin1String(name));
}

// Answers the popups for as long as it lives and keeps a record of them. It is registered by
// address, so it has to stay where it was made. Its end leaves no answerer at all, not the one
// before it, so two should not be nested.
struct Answerer {
    PopupAnswerer a;
    Answerer() { platform::testing::setPopupAnswerer(&a); }
    ~Answerer() { platform::testing::setPopupAnswerer(nullptr); }
    // Returns copies in the order the popups came, so the result stays valid while more are
    // recorded.
    std::vector<PopupRecord> of(PopupRecord::Kind kind) const
    {
        std::vector<PopupRecord> out;
        for (const PopupRecord &r : a.popups)
            if (r.kind == kind)
                out.push_back(r);
        return out;
    }
};

// Follows one action through both states: disabled while the view is as set, enabled after a zoom,
// and disabled again once triggered. The state is looked at after the menu has been opened anew.
TEST(GraphMenu, ListsItsEntriesAndResetsOnlyAChangedView)
{
    Graph g;
    g.w.show();
    QMenu *menu = openMenu(g.w);
    ASSERT_NE(menu, nullptr);
    std::vector<std::string> texts;
    for (QAction *a : menu->actions())
        texts.push_back(a->isSeparator() ? "-" : a->text().toStdString());
    // Text behind a tab is the entry's key hint. The comparison is exact: the CSV entry ends in
    // three full stops, the picture entries in the single ellipsis character.
    const std::vector<std::string> expected = {
        "보기 되돌리기\tHome, 두 번 클릭", "-", "그림 복사", "그림을 PNG로 저장…",
        "그림을 SVG로 저장…", "-", "측정 커서\tC", "통계\tS", "점 복사", "점을 CSV로 저장...", "-", "마우스와 키…"};
    EXPECT_EQ(texts, expected);
    QAction *reset = action(g.w, "graphResetView");
    ASSERT_NE(reset, nullptr);
    EXPECT_FALSE(reset->isEnabled());
    menu->close();

    // Kept to show that the reset brings back both ranges, not just the unchanged flag. The zoom
    // takes a rectangle of 50 x 40 pixels inside the area.
    const auto before = g.w.currentGeometry();
    g.w.zoomToPixels(QRectF(before.area.left() + 10, before.area.top() + 10, 50, 40));
    ASSERT_TRUE(g.w.isViewChanged());
    menu = openMenu(g.w);
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(reset->isEnabled());
    menu->close();
    reset->trigger();
    EXPECT_FALSE(g.w.isViewChanged());
    EXPECT_EQ(g.w.currentGeometry().xRange, before.xRange);
    EXPECT_EQ(g.w.currentGeometry().yRange, before.yRange);

    // The same menu and actions serve every right-click.
    EXPECT_EQ(openMenu(g.w), menu);
    EXPECT_FALSE(reset->isEnabled());
    menu->close();
    // One action under this name after several right-clicks means that the menu is not built again
    // each time.
    EXPECT_EQ(g.w.findChildren<QAction *>(QLatin1String("graphResetView")).size(), 1);
}

TEST(GraphMenu, HelpShowsTheMouseAndKeys)
{
    Graph g;
    Answerer answerer;
    QMenu *menu = openMenu(g.w);
    ASSERT_NE(menu, nullptr);
    menu->close();
    action(g.w, "graphHelp")->trigger();
    ASSERT_EQ(answerer.a.popups.size(), 1u);
    EXPECT_EQ(answerer.a.popups[0].kind, PopupRecord::Message);
    // The record holds code page 949 text. utf8ToCp949 returns an optional, and an empty one
    // equals no string, so a failed conversion fails the comparison.
    EXPECT_EQ(answerer.a.popups[0].title, platform::utf8ToCp949("그래프: 마우스와 키"));
    EXPECT_EQ(answerer.a.popups[0].text, platform::utf8ToCp949(GraphWidget::helpText().toStdString()));
}

TEST(GraphMenu, CopyPutsThePictureAtTheWidgetsSizeOnTheClipboard)
{
    Graph g;
    QClipboard *clipboard = QGuiApplication::clipboard();
    QImage probe(3, 2, QImage::Format_RGB32);
    probe.fill(Qt::red);
    // A probe of its own odd size shows whether the clipboard gives an image back at all. Without
    // that the test could not tell a failed copy from a platform without support.
    clipboard->setImage(probe);
    if (clipboard->image().size() != probe.size())
        GTEST_SKIP() << "this platform keeps no image on its clipboard";

    ASSERT_NE(openMenu(g.w), nullptr);
    QApplication::activePopupWidget()->close();
    action(g.w, "graphCopyPicture")->trigger();
    const QImage copied = clipboard->image().convertToFormat(QImage::Format_RGB32);
    // Copying asks for no size, so the picture has the widget's. The probe is gone from the
    // clipboard if this holds.
    EXPECT_EQ(copied.size(), g.w.size());
    expectLineAt(copied, g.w, g.w.size());
}

// File size limit for this process while it lives: writes past it fail as
// on a full disk, even for root.
struct FileSizeLimit {
    rlimit old{};
    void (*oldHandler)(int);
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &old);
        // By default SIGXFSZ ends the process when a write passes the limit. Ignored, the write
        // fails with an error that the save can report.
        oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lim = old;
        // Only the soft limit is lowered. The hard one stays, so the destructor can raise it again
        // without special rights.
        lim.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lim);
    }
    ~FileSizeLimit()
    {
        // The limit goes back before the handler. The other way round, a write in between could
        // meet the low limit with the signal active again.
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);
    }
};

// One row is a person's answers and the outcome. `savedAs` comes last and has a default, so rows
// whose file keeps the chosen name leave it out.
struct SaveCase {
    const char *name;
    const char *action;
    // The size answered; nullopt cancels; no answer accepts the proposal.
    std::optional<std::optional<std::pair<int, int>>> size;
    // The path chosen, in the test's folder; null cancels.
    const char *chosen;
    bool limitFileSize;
    // Results: the picture's size when written, or the old file kept.
    std::optional<QSize> written;
    bool reported;
    // The file written, when not the chosen name.
    const char *savedAs = nullptr;
};

// Runs one save per row from the menu action through both dialogs to the folder's content. It
// checks which popups came and with what texts, then that the folder holds what it should, and
// last the picture itself or the untouched old file.
TEST(GraphMenu, SavesPicturesThroughTheSizeAndFileDialogs)
{
    using Size = std::optional<std::pair<int, int>>;
    const QByteArray old = "an older picture";
    // The size column has three states. Size({300, 200}) is an answer, Size() is a set outer
    // optional with nothing inside and cancels, and std::nullopt leaves the outer one empty and
    // accepts the proposal. An answer beyond the limits is bounded, so 5 x 20000 becomes 16 x
    // 10000.
    const SaveCase cases[] = {
        {"png over an existing file", "graphSavePng", Size({300, 200}), "graph.png", false, QSize(300, 200), false},
        {"svg at the proposed size", "graphSaveSvg", std::nullopt, "graph.svg", false, QSize(400, 300), false},
        {"size beyond the dialog's limits", "graphSavePng", Size({5, 20000}), "graph.png", false, QSize(16, 10000),
         false},
        {"size dialog cancelled", "graphSavePng", Size(), "graph.png", false, std::nullopt, false},
        {"file dialog cancelled", "graphSaveSvg", std::nullopt, nullptr, false, std::nullopt, false},
        {"missing folder", "graphSavePng", std::nullopt, "missing/graph.png", false, std::nullopt, true},
        {"a folder chosen", "graphSavePng", std::nullopt, "folder", false, std::nullopt, true},
        {"disk full while writing", "graphSavePng", std::nullopt, "graph.png", true, std::nullopt, true},
        {"disk full while writing svg", "graphSaveSvg", std::nullopt, "graph.svg", true, std::nullopt, true},
        {"a name without extension", "graphSavePng", std::nullopt, "저장 그림", false, QSize(400, 300), false,
         "저장 그림.png"},
        {"svg named as png", "graphSaveSvg", std::nullopt, "graph.png", false, QSize(400, 300), false, "graph.svg"},
        {"a dot that begins no extension", "graphSaveSvg", std::nullopt, "run 1.5", false, QSize(400, 300), false,
         "run 1.5.svg"},
        {"the extension in capitals", "graphSavePng", std::nullopt, "GRAPH.PNG", false, QSize(400, 300), false},
        {"a name ending in a dot", "graphSavePng", std::nullopt, "v2.", false, QSize(400, 300), false, "v2.png"},
    };
    for (const SaveCase &c : cases) {
        SCOPED_TRACE(c.name);
        // A new graph for each row, because a graph remembers the size last saved and would
        // propose it instead of 400 x 300.
        Graph g;
        QTemporaryDir dir;
        ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));
        writeAll(dir.filePath("graph.png"), old);
        writeAll(dir.filePath("graph.svg"), old);
        // Taken after the older files and the folder are made; the expected listing later starts
        // from it.
        const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        const QString target = c.chosen ? dir.filePath(c.chosen) : QString();

        Answerer answerer;
        if (c.size)
            answerer.a.chooseSize = [&](const PopupRecord &) { return *c.size; };
        // No chosen name means a cancelled dialog. The return type is written out because the two
        // branches have different types.
        answerer.a.choose = [&](const PopupRecord &) -> std::optional<std::string> {
            return c.chosen ? platform::utf8ToCp949(target.toStdString()) : std::nullopt;
        };
        QMenu *menu = openMenu(g.w);
        ASSERT_NE(menu, nullptr);
        menu->close();
        {
            // The limit is in force only while the action runs, so the test's own output and later
            // files are not held to 1000 bytes.
            std::optional<FileSizeLimit> limit;
            if (c.limitFileSize)
                limit.emplace(1000);
            action(g.w, c.action)->trigger();
        }

        const bool png = std::string(c.action) == "graphSavePng";
        const auto sizes = answerer.of(PopupRecord::PictureSize);
        ASSERT_EQ(sizes.size(), 1u);
        EXPECT_EQ(sizes[0].title, platform::utf8ToCp949("그림 크기"));
        EXPECT_EQ(sizes[0].text, "400 x 300");
        const auto files = answerer.of(PopupRecord::FileSelect);
        // True only for Size(): the row has an answer and that answer is empty. The file dialog
        // must then not appear at all.
        const bool sizeCancelled = c.size && !*c.size;
        ASSERT_EQ(files.size(), sizeCancelled ? 0u : 1u);
        if (!files.empty()) {
            EXPECT_EQ(files[0].defaultName, platform::utf8ToCp949(png ? "그래프.png" : "그래프.svg"));
            EXPECT_EQ(files[0].typeList, png ? "*.png" : "*.svg");
        }
        const auto messages = answerer.of(PopupRecord::Message);
        ASSERT_EQ(messages.size(), c.reported ? 1u : 0u);
        if (c.reported) {
            // The target is searched as UTF-8 in a text of code page 949. The names in the
            // reported rows are plain ASCII, which has the same bytes in both.
            EXPECT_NE(messages[0].text.find(target.toStdString()), std::string::npos) << messages[0].text;
            EXPECT_EQ(messages[0].title, platform::utf8ToCp949("그림 저장"));
            EXPECT_NE(messages[0].text.find(*platform::utf8ToCp949("그 이름의 파일은 바뀌지 않았습니다.")), std::string::npos);
        }

        // Nothing beside the target, no temporary file left behind.
        const QString written = c.savedAs ? QString::fromUtf8(c.savedAs) : c.chosen ? QString::fromUtf8(c.chosen) : "";
        // A name that was there before is replaced and adds nothing to the listing; a new one is
        // appended, and the sort brings the list into the order in which the folder is read.
        QStringList expected = before;
        if (c.written && !expected.contains(written))
            expected.append(written);
        expected.sort();
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name), expected);
        EXPECT_TRUE(QFileInfo(dir.filePath("folder")).isDir());
        if (c.savedAs) {
            EXPECT_EQ(readAll(dir.filePath("graph.png")), old) << "the other type's file stays";
        }
        // Where nothing was written, the older file of the same type is read instead, to show that
        // its bytes are the same.
        const QByteArray now = readAll(dir.filePath(c.written ? written : png ? "graph.png" : "graph.svg"));
        // The graph takes over the size only when the file was written; after a cancelled or
        // failed save it is still the empty QSize().
        EXPECT_EQ(g.w.pictureSize(), c.written.value_or(QSize())) << "the size of the last picture saved";
        if (!c.written) {
            EXPECT_EQ(now, old);
            continue;
        }
        if (png) {
            const QImage img = QImage::fromData(now, "PNG");
            EXPECT_EQ(img.size(), *c.written);
        } else {
            const Svg svg = readSvg(now);
            EXPECT_TRUE(svg.wellFormed);
            EXPECT_EQ(svg.viewBox, QString("0 0 %1 %2").arg(c.written->width()).arg(c.written->height()));
        }
    }
}

// While it lives, this thread writes with a user's permissions only, even
// as root (a test run in a container): folders without write permission
// refuse new files.
struct UserPermissions {
    // Version 3 of the interface splits the capabilities over two 32-bit words, hence the arrays
    // of two. The 0 in the header means the calling thread.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct old[2]{};
    bool dropped = false;
    UserPermissions()
    {
        // If the sets cannot be read, `dropped` stays false and the destructor leaves everything
        // as it is.
        if (syscall(SYS_capget, &header, old) != 0)
            return;
        __user_cap_data_struct now[2] = {old[0], old[1]};
        // cap / 32 chooses the word and cap % 32 the bit: CAP_DAC_OVERRIDE, number 1, is bit 1 of
        // word 0. Only the effective set is cleared; the permitted one keeps the capabilities,
        // which is what allows the destructor to take them back.
        for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
            now[cap / 32].effective &= ~(1u << (cap % 32));
        dropped = syscall(SYS_capset, &header, now) == 0;
    }
    ~UserPermissions()
    {
        if (dropped)
            syscall(SYS_capset, &header, old);
    }
};

// A folder that exists but cannot be written: the message gives the
// system's reason, not that the folder is missing.
TEST(GraphMenu, SavingIntoAFolderThatCannotBeWrittenSaysWhy)
{
    Graph g;
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("locked"));
    const QString locked = dir.filePath("locked");
    // A file that may be written, in the folder that may not.
    writeAll(locked + "/old.png", "an older picture");
    // Comes after old.png was written, since the folder takes no new file from here on. Reading
    // and entering remain allowed, so the folder is plainly there.
    ASSERT_TRUE(QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther));
    ASSERT_NE(openMenu(g.w), nullptr);
    QApplication::activePopupWidget()->close();
    // old.png may itself be written, yet the save is expected to be refused: what counts is the
    // folder's permission, not just the file's.
    const struct {
        QString target;
        const char *reason;
    } cases[] = {
        {locked + "/new.png", "(권한이 없습니다)"},
        {locked + "/old.png", "(권한이 없습니다)"},
        {"/proc/graph.png", "(이 폴더에는 파일을 만들 수 없습니다)"}, // refuses new files as if absent
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.target.toStdString());
        const QString &target = c.target;
        Answerer answerer;
        answerer.a.choose = [&](const PopupRecord &) { return std::optional(target.toStdString()); };
        {
            UserPermissions user;
            // Either the rights were given up or the test does not run as root. Otherwise root
            // could write into the folder and the case would prove nothing.
            ASSERT_TRUE(user.dropped || geteuid() != 0);
            action(g.w, "graphSavePng")->trigger();
        }
        EXPECT_EQ(readAll(locked + "/old.png"), "an older picture");
        const auto messages = answerer.of(PopupRecord::Message);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_NE(messages[0].text.find(*platform::utf8ToCp949(c.reason)), std::string::npos)
            << messages[0].text;
        // The text for a missing folder must not appear, as this folder exists.
        EXPECT_EQ(messages[0].text.find(*platform::utf8ToCp949("폴더가 없습니다")), std::string::npos);
    }
    // Write permission comes back so that QTemporaryDir can remove the folder and its file.
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// A save the layer refuses, chosen in the menu with the mouse: the popup
// says why, and the file the name leads to stays as it was.
TEST(GraphMenu, ARefusedSaveSaysWhy)
{
    // The two reasons are named pointers because the loop tells the link rows by comparing
    // `c.reason` with `link` as addresses.
    const char *const input = "(불러온 데이터 파일에는 저장할 수 없습니다)";
    const char *const link = "(다른 사용자의 링크를 따라 저장하지 않습니다)";
    const struct {
        const char *action, *title, *chosen, *reason;
    } cases[] = {
        {"graphSavePng", "그림 저장", "loaded.png", input},
        {"graphSaveSvg", "그림 저장", "loaded.svg", input},
        {"graphSavePoints", "점을 CSV로 저장", "loaded.csv", input},
        {"graphSavePng", "그림 저장", "shared/link.png", link},
        {"graphSaveSvg", "그림 저장", "shared/link.svg", link},
        {"graphSavePoints", "점을 CSV로 저장", "shared/link.csv", link},
    };
    Graph g;
    g.w.show();
    QTemporaryDir dir;
    // Links of another user in a folder everyone may write, to the files
    // of this one.
    const bool root = geteuid() == 0;
    ASSERT_TRUE(QDir(dir.path()).mkdir("shared"));
    // Everyone may write here, and the sticky bit keeps users from removing each other's entries,
    // as in a system's temporary folder.
    ASSERT_EQ(chmod(dir.filePath("shared").toUtf8().constData(), 01777), 0);
    // Owns the names that ProtectFromSaves is given as plain pointers. The pointers are taken
    // after the loop, because a growing vector moves its strings and would leave earlier ones
    // dangling.
    std::vector<std::string> protectedNames;
    for (const char *ext : {"png", "svg", "csv"}) {
        const QString name = QStringLiteral("loaded.") + QLatin1String(ext);
        writeAll(dir.filePath(name), "kept");
        protectedNames.push_back(dir.filePath(name).toStdString());
        writeAll(dir.filePath(QStringLiteral("linked.") + QLatin1String(ext)), "kept");
        const QByteArray at = dir.filePath(QStringLiteral("shared/link.") + QLatin1String(ext)).toUtf8();
        // A relative target is resolved from the link's own folder: "../linked.png" in shared
        // leads to linked.png beside it.
        ASSERT_EQ(symlink(("../linked." + std::string(ext)).c_str(), at.constData()), 0);
        if (root) {
            // lchown changes the owner of the link itself; chown would follow it and change the
            // file it leads to.
            ASSERT_EQ(lchown(at.constData(), 65534, 65534), 0);
        }
    }
    const char *names[] = {protectedNames[0].c_str(), protectedNames[1].c_str(), protectedNames[2].c_str()};
    ProtectFromSaves(names, 3);
    const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.action) + " " + c.chosen);
        // Without root the links belong to the user who runs the test, so the refusal these rows
        // expect does not apply.
        if (c.reason == link && !root)
            continue;
        Answerer answerer;
        const std::string target = dir.filePath(QString::fromUtf8(c.chosen)).toStdString();
        answerer.a.choose = [&](const PopupRecord &) { return platform::utf8ToCp949(target); };
        QMenu *menu = openMenu(g.w);
        ASSERT_NE(menu, nullptr);
        QAction *entry = action(g.w, c.action);
        ASSERT_NE(entry, nullptr);
        // A real click on the entry's rectangle instead of trigger(), so the popup has to appear
        // while the menu handles the mouse.
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
        const auto messages = answerer.of(PopupRecord::Message);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].title, platform::utf8ToCp949(c.title));
        EXPECT_NE(messages[0].text.find(*platform::utf8ToCp949(c.reason)), std::string::npos) << messages[0].text;
        // Opening follows links, so in the link rows this reads the linked file and shows that
        // nothing was written through the link.
        EXPECT_EQ(readAll(QString::fromStdString(target)), "kept");
    }
    // The protection was set by a plain call and not by an object that ends with the test; an
    // empty list takes it off before later tests save.
    ProtectFromSaves(nullptr, 0);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
    EXPECT_EQ(QDir(dir.filePath("shared")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 3);
    // Comes last, so without root the other rows are still checked and the skip notes what could
    // not be.
    if (!root)
        GTEST_SKIP() << "a link of another user needs root to make";
}

// The first round proposes the widget's size and saves 640 x 360, which the second and third must
// then propose.
TEST(GraphMenu, TheNextSaveProposesTheSizeSavedLast)
{
    Graph g;
    QTemporaryDir dir;
    const QString target = dir.filePath("graph.png");
    QMenu *menu = openMenu(g.w);
    ASSERT_NE(menu, nullptr);
    menu->close();
    for (const char *proposed : {"400 x 300", "640 x 360", "640 x 360"}) {
        SCOPED_TRACE(proposed);
        // Made anew in each round, so the count of size popups starts at 0 again.
        Answerer answerer;
        answerer.a.chooseSize = [](const PopupRecord &) { return std::pair(640, 360); };
        answerer.a.choose = [&](const PopupRecord &) { return std::optional(target.toStdString()); };
        action(g.w, "graphSavePng")->trigger();
        const auto sizes = answerer.of(PopupRecord::PictureSize);
        ASSERT_EQ(sizes.size(), 1u);
        EXPECT_EQ(sizes[0].text, proposed);
    }
    // A size the program sets (one it remembered) is proposed as well.
    g.w.setPictureSize(QSize(1024, 768));
    // No answers are set here: the proposed size is taken and the file dialog is cancelled, which
    // is enough to read the proposal.
    Answerer answerer;
    action(g.w, "graphSavePng")->trigger();
    ASSERT_EQ(answerer.of(PopupRecord::PictureSize).size(), 1u);
    EXPECT_EQ(answerer.of(PopupRecord::PictureSize)[0].text, "1024 x 768");
}

// The real dialogs, answered as a person would: the size typed into the
// spin boxes, then a new name in the file dialog.
TEST(GraphMenu, RealDialogsAskTheSizeAndTheName)
{
    Graph g;
    g.w.show();
    QTemporaryDir dir;
    const QString path = dir.filePath("chosen.png");
    writeAll(path, "an older picture");
    ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
    // The file dialog opens in the current folder.
    const QString cwd = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    platform::testing::showModalPopupsOffscreen(true);
    // A log of what the timer met, in order. Comparing it as a whole shows also a dialog too many,
    // too few or out of turn.
    std::vector<std::string> seen;
    QTimer answer;
    // trigger() does not return while a dialog is open, but the dialog runs an event loop in which
    // this timer keeps firing. Each tick looks for the dialog in front and answers it.
    QObject::connect(&answer, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        // QMessageBox and QFileDialog are QDialogs too, so they are tried first; in the general
        // branch they would be taken for the size dialog.
        if (auto *question = qobject_cast<QMessageBox *>(modal)) {
            // Asked about the name with its extension, the one to be written.
            seen.push_back(question->text().contains("chosen.png") ? "replace chosen.png?" : "other question");
            // A question without a Yes button is rejected, so an unexpected one ends up in the log
            // instead of holding the test for ever.
            question->button(QMessageBox::Yes) ? question->button(QMessageBox::Yes)->click() : question->reject();
        } else if (auto *files = qobject_cast<QFileDialog *>(modal)) {
            seen.push_back("files");
            // The object name of the name field in Qt's own file dialog. If it is not found, the
            // dialog is rejected so that the save can return.
            auto *name = files->findChild<QLineEdit *>("fileNameEdit");
            if (!name) {
                files->reject();
                return;
            }
            seen.push_back(name->text().toStdString());
            // The type column names a folder in the dialog's language.
            seen.push_back(files->iconProvider()->type(QFileInfo(dir.filePath("sub"))).toStdString());
            name->setText("chosen"); // typed without the extension
            // QFileDialog::accept, as its Save button does; from a timer of its
            // own, as its question about replacing needs this timer to answer.
            QTimer::singleShot(0, files, [files] { static_cast<QDialog *>(files)->accept(); });
        } else if (auto *dialog = qobject_cast<QDialog *>(modal)) {
            auto *width = dialog->findChild<QSpinBox *>("pictureWidth");
            auto *height = dialog->findChild<QSpinBox *>("pictureHeight");
            if (!width || !height) {
                seen.push_back("other: " + dialog->windowTitle().toStdString());
                dialog->reject();
                return;
            }
            seen.push_back(dialog->windowTitle().toStdString() + ": " + std::to_string(width->value()) + " x " +
                           std::to_string(height->value()) + " in " + std::to_string(width->minimum()) + ".." +
                           std::to_string(width->maximum()));
            // Sizes unlike any proposal, so the file's 321 x 123 at the end can only come from
            // what was typed here.
            width->setValue(321);
            height->setValue(123);
            dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        }
    });
    answer.start(20);
    ASSERT_NE(openMenu(g.w), nullptr);
    QApplication::activePopupWidget()->close();
    action(g.w, "graphSavePng")->trigger();
    answer.stop();
    platform::testing::showModalPopupsOffscreen(false);
    // Restored before the checks, since the current folder belongs to the whole process and this
    // one is about to be removed.
    QDir::setCurrent(cwd);

    // The proposed name is 그래프.png and the typed one has no extension, so the question about
    // chosen.png shows that the extension is added before the dialog looks for an existing file.
    const std::vector<std::string> expected = {"그림 크기: 400 x 300 in 16..10000", "files", "그래프.png", "폴더",
                                               "replace chosen.png?"};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(QImage(path, "PNG").size(), QSize(321, 123));
}

// The program discards the graph (its panel) while the size is asked: the
// save ends quietly, touching nothing of the graph.
TEST(GraphMenu, AGraphDiscardedWhileTheSizeIsAskedEndsTheSave)
{
    // On the heap, because the timer deletes it in the middle of the save. The lambda holds `g` by
    // reference and sets it to null, which tells the code after the save what happened.
    auto *g = new Graph;
    g->w.show();
    // Becomes null by itself when the widget is destroyed, so the test can ask without touching
    // freed memory.
    const QPointer<GraphWidget> alive(&g->w);
    platform::testing::showModalPopupsOffscreen(true);
    bool sawDialog = false, askedMore = false;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        // `g` is part of the condition so that the deletion happens once. A dialog met after that
        // falls into the other branch and counts as one question too many.
        if (qobject_cast<QDialog *>(QApplication::activeModalWidget()) && g) {
            sawDialog = true;
            delete g;
            g = nullptr;
        } else if (QWidget *other = QApplication::activeModalWidget()) {
            askedMore = true;
            other->close();
        }
    });
    answer.start(20);
    ASSERT_NE(openMenu(g->w), nullptr);
    QApplication::activePopupWidget()->close();
    action(g->w, "graphSavePng")->trigger();
    answer.stop();
    platform::testing::showModalPopupsOffscreen(false);
    EXPECT_TRUE(sawDialog);
    EXPECT_FALSE(askedMore);
    EXPECT_FALSE(alive);
    // Deletes nothing if the timer has done so already; if no dialog came, it frees the graph.
    delete g;
}

TEST(GraphMenu, OffscreenWithoutAnAnswererSavingIsCancelledAtOnce)
{
    Graph g;
    QTemporaryDir dir;
    const QString cwd = QDir::currentPath();
    // Makes the empty folder the current one, where a save that was not cancelled would put its
    // file under the proposed name.
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    ASSERT_NE(openMenu(g.w), nullptr);
    QApplication::activePopupWidget()->close();
    action(g.w, "graphSavePng")->trigger();
    action(g.w, "graphSaveSvg")->trigger();
    QDir::setCurrent(cwd);
    EXPECT_TRUE(QDir(dir.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

// ---- The program's entries and data file, through the C interface --------------

constexpr int kGraphControl = 2, kMessageControl = 3;

// One call of a program's menu callback with its arguments. `data` is kept as a pointer to show
// that the program gets back the address it gave.
struct Choice {
    int panel, control, item;
    void *data;
};
// Filled by the callbacks, which are plain functions, and emptied in SetUp of ProgramGraph.
std::vector<Choice> g_choices;

void recordChoice(int panel, int control, int item, void *data)
{
    g_choices.push_back({panel, control, item, data});
}

// Records first, then discards, so the test can see that the callback ran although the panel is
// gone afterwards.
void discardChoosingPanel(int panel, int control, int item, void *data)
{
    recordChoice(panel, control, item, data);
    DiscardPanel(panel);
}

// value() throws if the text has no form in code page 949, so a wrong literal fails the test
// instead of passing an empty text on. The result is a temporary: its c_str() holds to the end of
// the full expression, which suffices for an argument.
std::string ansi(const char *utf8)
{
    return platform::utf8ToCp949(utf8).value();
}

// A program's graph: a panel loaded and shown, a plot drawn.
class ProgramGraph : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_choices.clear();
        panel = LoadPanel(0, TEST_DATA_DIR "/graph.uir", 1);
        ASSERT_GT(panel, 0);
        // The widget belongs to the panel. A test that discards the panel has to fetch this
        // pointer again before using it.
        graph = qobject_cast<GraphWidget *>(platform::testing::controlWidget(panel, kGraphControl));
        ASSERT_NE(graph, nullptr);
        const double x[] = {0, 50, 100}, y[] = {1, 5, 9};
        ASSERT_GT(PlotXY(panel, kGraphControl, x, y, 3, VAL_DOUBLE, VAL_DOUBLE, VAL_CONNECTED_POINTS, 13, VAL_SOLID,
                         1, 0x00FF00),
                  0);
        ASSERT_EQ(DisplayPanel(panel), 0);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(platform::testing::panelWidget(panel)));
    }
    // Runs even where a test has already discarded the panel itself, as AnEntryMayDiscardItsPanel
    // does.
    void TearDown() override { DiscardPanel(panel); }

    // The entries a person sees in a menu, in order: "-" a separator, a
    // dimmed entry in parentheses, an '&' as the menu draws it.
    static std::vector<std::string> entriesOf(const QMenu &menu)
    {
        std::vector<std::string> out;
        for (QAction *a : menu.actions()) {
            if (!a->isVisible())
                continue;
            // Qt draws "&&" as a single ampersand, so it is put back to one for the comparison.
            const std::string text = a->text().replace(QLatin1String("&&"), QLatin1String("&")).toStdString();
            out.push_back(a->isSeparator() ? "-" : a->isEnabled() ? text : "(" + text + ")");
        }
        return out;
    }

    // Those of the menu a right-click opens.
    std::vector<std::string> shownEntries()
    {
        QMenu *menu = openMenu(*graph);
        if (!menu)
            return {};
        // Closed before the entries are read, which works because the graph keeps its menu and
        // shows the same one at the next right-click.
        menu->close();
        return entriesOf(*menu);
    }

    // Chooses an entry of the open menu with the mouse, as a person would.
    static void click(QMenu *menu, const QString &text)
    {
        // Compares the action's raw text, without the parentheses entriesOf adds for dimmed
        // entries. If no visible entry matches, nothing is clicked, and the check that follows the
        // click has to notice it.
        for (QAction *a : menu->actions())
            if (a->isVisible() && a->text() == text)
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
    }

    int panel = 0;
    GraphWidget *graph = nullptr;
};

// The graph's own entries in a view that was not changed, which is why the first one stands in
// parentheses.
const std::vector<std::string> kLayersEntries = {
    "(보기 되돌리기\tHome, 두 번 클릭)", "-", "그림 복사", "그림을 PNG로 저장…", "그림을 SVG로 저장…", "-",
    "측정 커서\tC", "통계\tS", "점 복사", "점을 CSV로 저장...", "-", "마우스와 키…"};

// Adds the program's entries to a copy, separator included: {"-", "a"} gives the list with a
// separator and then "a" at its end.
std::vector<std::string> afterTheLayers(std::vector<std::string> more)
{
    std::vector<std::string> all = kLayersEntries;
    all.insert(all.end(), more.begin(), more.end());
    return all;
}

TEST_F(ProgramGraph, ProgramEntriesFollowTheLayersAndShowAsTheProgramSays)
{
    EXPECT_EQ(shownEntries(), kLayersEntries) << "no entry, no separator";
    // Entries added after this graph's menu was made, and on another graph
    // before its first menu.
    EXPECT_EQ(NewGraphMenuItem(panel, kGraphControl, ansi("줄 단위로 다시 읽기").c_str(), recordChoice, nullptr), 1);
    EXPECT_EQ(NewGraphMenuItem(panel, kGraphControl, "R&D", recordChoice, nullptr), 2);
    const int other = LoadPanel(0, TEST_DATA_DIR "/graph.uir", 1);
    ASSERT_GT(other, 0);
    EXPECT_EQ(NewGraphMenuItem(other, kGraphControl, "x", recordChoice, nullptr), 1) << "numbered per graph";
    auto *otherGraph = qobject_cast<GraphWidget *>(platform::testing::controlWidget(other, kGraphControl));
    QMenu *otherMenu = openMenu(*otherGraph);
    ASSERT_NE(otherMenu, nullptr);
    // This graph got its entry before its menu was first opened, so the entry has to be there when
    // the menu is built.
    EXPECT_EQ(otherMenu->actions().back()->text(), "x");
    otherMenu->close();
    DiscardPanel(other);

    // The steps build on each other, and item 0 changes nothing. Entry 2 is renamed while dimmed,
    // then hidden, then shown without a label: it must come back as "R&D 보기", so hiding keeps the
    // new label.
    const struct {
        const char *name;
        int item;
        const char *label; // UTF-8; null keeps the label
        int state;
        std::vector<std::string> shown;
    } steps[] = {
        {"as added", 0, nullptr, 0, afterTheLayers({"-", "줄 단위로 다시 읽기", "R&D"})},
        {"one hidden", 1, nullptr, VAL_MENU_ITEM_HIDDEN, afterTheLayers({"-", "R&D"})},
        {"another dimmed and renamed", 2, "R&D 보기", VAL_MENU_ITEM_DIMMED, afterTheLayers({"-", "(R&D 보기)"})},
        {"every one hidden, the separator too", 2, nullptr, VAL_MENU_ITEM_HIDDEN, kLayersEntries},
        {"shown again with its label", 1, nullptr, VAL_MENU_ITEM_SHOWN, afterTheLayers({"-", "줄 단위로 다시 읽기"})},
        {"the renamed one shown", 2, nullptr, VAL_MENU_ITEM_SHOWN,
         afterTheLayers({"-", "줄 단위로 다시 읽기", "R&D 보기"})},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.name);
        if (step.item) {
            // A variable of its own, because the pointer passed below has to stay valid during the
            // call. A null label is passed on as null, which is not the same as an empty one.
            const std::string label = step.label ? ansi(step.label) : std::string();
            ASSERT_EQ(SetGraphMenuItem(panel, kGraphControl, step.item, step.label ? label.c_str() : nullptr, step.state),
                      0);
        }
        EXPECT_EQ(shownEntries(), step.shown);
    }

    // The menu open while the program hides its entries shows the change.
    QMenu *menu = openMenu(*graph);
    ASSERT_NE(menu, nullptr);
    // The menu stays open and is read without a new right-click, so the change has to reach the
    // actions that are on the screen.
    SetGraphMenuItem(panel, kGraphControl, 1, nullptr, VAL_MENU_ITEM_HIDDEN);
    SetGraphMenuItem(panel, kGraphControl, 2, nullptr, VAL_MENU_ITEM_HIDDEN);
    EXPECT_EQ(entriesOf(*menu), kLayersEntries);
    menu->close();
}

TEST_F(ProgramGraph, TheMenuCallsRefuseWhatTheyCannotDo)
{
    // A valid entry 1 makes the wrong state the only fault in the two state cases, and makes 2 the
    // first number not in use.
    ASSERT_EQ(NewGraphMenuItem(panel, kGraphControl, "a", recordChoice, nullptr), 1);
    const struct {
        const char *name;
        // A call to be made in the loop, so calls with different functions and arguments fit into
        // one table.
        std::function<int()> call;
        int status;
    } cases[] = {
        {"no such panel", [&] { return NewGraphMenuItem(panel + 100, kGraphControl, "b", recordChoice, nullptr); },
         PLATFORM_ERR_NO_PANEL},
        {"no such control", [&] { return NewGraphMenuItem(panel, 99, "b", recordChoice, nullptr); },
         PLATFORM_ERR_NO_CONTROL},
        {"a control that is no graph", [&] { return NewGraphMenuItem(panel, kMessageControl, "b", recordChoice, nullptr); },
         PLATFORM_ERR_ATTRIBUTE},
        {"no label", [&] { return NewGraphMenuItem(panel, kGraphControl, nullptr, recordChoice, nullptr); },
         PLATFORM_ERR_ARGUMENT},
        {"no callback", [&] { return NewGraphMenuItem(panel, kGraphControl, "b", nullptr, nullptr); },
         PLATFORM_ERR_ARGUMENT},
        {"entry 0", [&] { return SetGraphMenuItem(panel, kGraphControl, 0, "b", VAL_MENU_ITEM_SHOWN); },
         PLATFORM_ERR_INDEX},
        {"an entry not added", [&] { return SetGraphMenuItem(panel, kGraphControl, 2, "b", VAL_MENU_ITEM_SHOWN); },
         PLATFORM_ERR_INDEX},
        {"a state past dimmed", [&] { return SetGraphMenuItem(panel, kGraphControl, 1, "b", 3); },
         PLATFORM_ERR_ARGUMENT},
        {"a negative state", [&] { return SetGraphMenuItem(panel, kGraphControl, 1, "b", -1); },
         PLATFORM_ERR_ARGUMENT},
        {"an entry of no graph", [&] { return SetGraphMenuItem(panel, kMessageControl, 1, "b", VAL_MENU_ITEM_SHOWN); },
         PLATFORM_ERR_ATTRIBUTE},
        {"a data file of no panel", [&] { return SetGraphDataFile(panel + 100, kGraphControl, "/data/b.list"); },
         PLATFORM_ERR_NO_PANEL},
        {"a data file of no graph", [&] { return SetGraphDataFile(panel, kMessageControl, "/data/b.list"); },
         PLATFORM_ERR_ATTRIBUTE},
        {"a data file not in code page 949", [&] { return SetGraphDataFile(panel, kGraphControl, "/data/\xB0.list"); },
         PLATFORM_ERR_TEXT},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.call(), c.status);
    }
    // The calls with a wrong state also carried the label "b". The entry still reads "a", so a
    // refused call does not apply its valid half.
    EXPECT_EQ(shownEntries(), afterTheLayers({"-", "a"})) << "nothing refused changed the menu";
    Answerer answerer;
    QMenu *menu = openMenu(*graph);
    ASSERT_NE(menu, nullptr);
    click(menu, QString::fromUtf8("점을 CSV로 저장..."));
    ASSERT_EQ(answerer.of(PopupRecord::FileSelect).size(), 1u);
    // The proposed name would come from the data file if one had been set; the default shows that
    // the refused path was not kept.
    EXPECT_EQ(answerer.of(PopupRecord::FileSelect)[0].defaultName, ansi("그래프.csv")) << "no data file was taken";
}

TEST_F(ProgramGraph, AChosenEntryCallsTheProgramFromTheEventLoop)
{
    // Serves only for its address, which must reach the callback unchanged.
    int data = 0;
    ASSERT_EQ(NewGraphMenuItem(panel, kGraphControl, "a", recordChoice, &data), 1);
    ASSERT_EQ(NewGraphMenuItem(panel, kGraphControl, "b", recordChoice, &data), 2);
    QMenu *menu = openMenu(*graph);
    ASSERT_NE(menu, nullptr);
    click(menu, "a");
    EXPECT_FALSE(menu->isVisible());
    EXPECT_TRUE(g_choices.empty()) << "not while the menu handles the click";
    // The choice is waiting in the event queue; this turn of the loop delivers it.
    QCoreApplication::processEvents();
    ASSERT_EQ(g_choices.size(), 1u);
    EXPECT_EQ(g_choices[0].panel, panel);
    EXPECT_EQ(g_choices[0].control, kGraphControl);
    EXPECT_EQ(g_choices[0].item, 1);
    EXPECT_EQ(g_choices[0].data, &data);

    // From the keys: the menu key opens the menu, Up reaches its last entry.
    graph->setFocus();
    QTest::keyClick(graph, Qt::Key_Menu);
    menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    // With no entry marked yet, Up goes to the last one, which is the program's "b", number 2.
    QTest::keyClick(menu, Qt::Key_Up);
    QTest::keyClick(menu, Qt::Key_Return);
    QCoreApplication::processEvents();
    ASSERT_EQ(g_choices.size(), 2u);
    EXPECT_EQ(g_choices[1].item, 2);

    // A dimmed entry cannot be chosen.
    ASSERT_EQ(SetGraphMenuItem(panel, kGraphControl, 2, nullptr, VAL_MENU_ITEM_DIMMED), 0);
    menu = openMenu(*graph);
    ASSERT_NE(menu, nullptr);
    click(menu, "b");
    // A click on a dimmed entry does not close the menu, so the test does.
    menu->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(g_choices.size(), 2u);
}

// The program's callback may discard the panel, menu and all; a choice
// whose panel is discarded before the event loop turns calls nothing.
TEST_F(ProgramGraph, AnEntryMayDiscardItsPanel)
{
    ASSERT_EQ(NewGraphMenuItem(panel, kGraphControl, "close", discardChoosingPanel, nullptr), 1);
    QMenu *menu = openMenu(*graph);
    ASSERT_NE(menu, nullptr);
    click(menu, "close");
    // The callback runs here and discards its panel, and with it the graph and the menu that the
    // choice came from.
    QCoreApplication::processEvents();
    ASSERT_EQ(g_choices.size(), 1u);
    EXPECT_EQ(platform::testing::panelWidget(panel), nullptr);
    // One more turn, so that anything still queued for the discarded panel would run now and show
    // itself.
    QCoreApplication::processEvents();

    // `panel` and `graph` both refer to something discarded, so the second half needs new ones.
    // TearDown uses the new handle too.
    panel = LoadPanel(0, TEST_DATA_DIR "/graph.uir", 1);
    ASSERT_GT(panel, 0);
    ASSERT_EQ(NewGraphMenuItem(panel, kGraphControl, "a", recordChoice, nullptr), 1);
    graph = qobject_cast<GraphWidget *>(platform::testing::controlWidget(panel, kGraphControl));
    DisplayPanel(panel);
    menu = openMenu(*graph);
    ASSERT_NE(menu, nullptr);
    click(menu, "a");
    // Falls between the click and the turn of the loop, while the choice is still queued. The
    // count stays at 1, so the queued choice was dropped with its panel.
    DiscardPanel(panel);
    QCoreApplication::processEvents();
    EXPECT_EQ(g_choices.size(), 1u);
}

// The program's entries change neither the help the menu gives nor the
// pictures saved from the graph.
TEST_F(ProgramGraph, HelpAndPicturesStayAsTheyWereWithProgramEntries)
{
    QTemporaryDir dir;
    const std::string before = dir.filePath("before.png").toStdString();
    ASSERT_EQ(SaveGraphPicture(panel, kGraphControl, before.c_str(), 300, 200), 0);
    ASSERT_EQ(NewGraphMenuItem(panel, kGraphControl, ansi("줄 단위로 다시 읽기").c_str(), recordChoice, nullptr), 1);
    QMenu *menu = openMenu(*graph);
    ASSERT_NE(menu, nullptr);
    click(menu, QString::fromUtf8("줄 단위로 다시 읽기"));
    QCoreApplication::processEvents();
    ASSERT_EQ(g_choices.size(), 1u);

    const std::string after = dir.filePath("after.png").toStdString();
    ASSERT_EQ(SaveGraphPicture(panel, kGraphControl, after.c_str(), 300, 200), 0);
    // PNG files of the same picture are compared byte by byte, which needs the same size in each
    // of the three saves; that is why chooseSize answers 300 x 200 below.
    EXPECT_EQ(readAll(QString::fromStdString(after)), readAll(QString::fromStdString(before)));
    Answerer answerer;
    const std::string fromMenu = dir.filePath("menu.png").toStdString();
    answerer.a.chooseSize = [](const PopupRecord &) { return std::pair(300, 200); };
    answerer.a.choose = [&](const PopupRecord &) { return std::optional(fromMenu); };
    click(openMenu(*graph), QString::fromUtf8("그림을 PNG로 저장…"));
    EXPECT_EQ(readAll(QString::fromStdString(fromMenu)), readAll(QString::fromStdString(before)));

    click(openMenu(*graph), QString::fromUtf8("마우스와 키…"));
    const auto messages = answerer.of(PopupRecord::Message);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].title, ansi("그래프: 마우스와 키"));
    EXPECT_EQ(messages[0].text, ansi(GraphWidget::helpText().toStdString().c_str()));
    // Still the one choice from above: the graph's own entries do not call the program.
    EXPECT_EQ(g_choices.size(), 1u);
}

TEST_F(ProgramGraph, SaveDialogsStartAtTheProgramsDataFile)
{
    const std::string cwd = QDir::currentPath().toStdString();
    // The folder is everything before the last slash, and the name loses its last extension only:
    // archive.tar.gz gives archive.tar. A leading dot begins no extension, so .list stays whole.
    // The empty path and NULL each follow a row that set a file, so they also show that an earlier
    // one is forgotten.
    const struct {
        const char *dataFile; // UTF-8
        std::string folder;   // UTF-8; empty: the current folder
        const char *stem;
    } cases[] = {
        {"/data/run 7.list", "/data", "run 7"},
        {"/data/측정 자료.list", "/data", "측정 자료"},
        {"/data/archive.tar.gz", "/data", "archive.tar"},
        {"/data/run7", "/data", "run7"},
        {"/data/.list", "/data", ".list"},
        {"/run.list", "/", "run"},
        {"sub/run.list", cwd + "/sub", "run"},
        {"", "", "그래프"},
        {"/data/again.list", "/data", "again"},
        {nullptr, "", "그래프"},
    };
    const struct {
        const char *entry, *extension;
    } dialogs[] = {{"그림을 PNG로 저장…", ".png"}, {"그림을 SVG로 저장…", ".svg"}, {"점을 CSV로 저장...", ".csv"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.dataFile ? c.dataFile : "NULL");
        // Lives through the whole row, so the pointer given to SetGraphDataFile is valid at least
        // that long.
        const std::string path = c.dataFile ? ansi(c.dataFile) : std::string();
        ASSERT_EQ(SetGraphDataFile(panel, kGraphControl, c.dataFile ? path.c_str() : nullptr), 0);
        for (const auto &d : dialogs) {
            SCOPED_TRACE(d.extension);
            Answerer answerer; // cancels the file dialog
            QMenu *menu = openMenu(*graph);
            ASSERT_NE(menu, nullptr);
            click(menu, QString::fromUtf8(d.entry));
            const auto files = answerer.of(PopupRecord::FileSelect);
            ASSERT_EQ(files.size(), 1u);
            // The record is in code page 949, so the expected folder is converted before the
            // comparison; an empty folder stays empty.
            EXPECT_EQ(files[0].directory, ansi(c.folder.c_str()));
            EXPECT_EQ(files[0].defaultName, ansi(c.stem) + d.extension);
        }
    }
}

// The real dialog, as a person sees it: in the data file's folder, not the
// current one, with the name proposed; accepted, the points are saved there.
TEST_F(ProgramGraph, TheRealSaveDialogOpensInTheDataFilesFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("자료"));
    const QString folder = dir.filePath("자료");
    // The file itself is never made: its folder and its name are what the dialog uses. The
    // temporaries of the nested conversions last until the call is done.
    ASSERT_EQ(SetGraphDataFile(panel, kGraphControl, ansi((folder + "/run 7.list").toUtf8().constData()).c_str()), 0);
    const QString cwd = QDir::currentPath();
    // The current folder is the one above, so a dialog that ignored the data file would open there
    // and shownFolder would differ.
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    platform::testing::showModalPopupsOffscreen(true);
    QString shownFolder, shownName;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto *files = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        // Stays null when no file dialog is in front. The branch below then closes whatever else
        // is open, so an unexpected popup cannot hold the test.
        auto *name = files ? files->findChild<QLineEdit *>("fileNameEdit") : nullptr;
        if (!name) {
            if (QWidget *other = QApplication::activeModalWidget())
                other->close();
            return;
        }
        shownFolder = files->directory().absolutePath();
        shownName = name->text();
        // Queued instead of called here, so this tick ends before the dialog closes and the timer
        // stays free to meet a further popup.
        QTimer::singleShot(0, files, [files] { static_cast<QDialog *>(files)->accept(); });
    });
    answer.start(20);
    QMenu *menu = openMenu(*graph);
    ASSERT_NE(menu, nullptr);
    click(menu, QString::fromUtf8("점을 CSV로 저장..."));
    answer.stop();
    platform::testing::showModalPopupsOffscreen(false);
    // Put back before the checks, because the temporary folder goes away with the test.
    QDir::setCurrent(cwd);

    EXPECT_EQ(shownFolder, folder);
    EXPECT_EQ(shownName, "run 7.csv");
    // The header line of the points file, read from the data file's folder; a missing file would
    // read as empty and fail.
    EXPECT_TRUE(readAll(folder + "/run 7.csv").startsWith("x,y\n"));
}

} // namespace
