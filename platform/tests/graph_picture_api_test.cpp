// A graph's picture saved through the C interface: the bytes its menu
// saves, and every refusal leaving no file behind.
#include "graph/GraphExport.h"
#include "graph/GraphWidget.h"

#include "platform/Platform.h"
#include "platform/PlatformTesting.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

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

} // namespace
