// Monitors, screen metrics, waiting and start at login.
#include "platform/Platform.h"
#include "platform/PlatformTesting.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using platform::testing::MonitorRect;

namespace {

class Monitors : public ::testing::Test {
protected:
    // Runs even when an ASSERT ends a test early, so a made-up layout never reaches the next test.
    void TearDown() override { platform::testing::restoreSystemMetrics(); }
};

int attribute(int monitor, int which)
{
    // A value no test expects: if the call fails and leaves it alone, the caller's own check fails
    // as well. EXPECT is used because ASSERT cannot stand in a function that returns a value.
    int value = -12345;
    EXPECT_EQ(GetMonitorAttribute(monitor, which, &value), PLATFORM_OK) << monitor << "/" << which;
    return value;
}

TEST_F(Monitors, WalkFollowsTheLayoutFromThePrimary)
{
    // The second monitor lies left of the primary and the third reaches above it, so negative
    // coordinates have to come through unchanged.
    platform::testing::setMonitorLayout({{0, 0, 1920, 1080}, {-1280, 56, 1280, 1024}, {1920, -200, 800, 600}});
    int count = 0, first = 0;
    ASSERT_EQ(GetSystemAttribute(ATTR_NUM_MONITORS, &count), PLATFORM_OK);
    ASSERT_EQ(GetSystemAttribute(ATTR_FIRST_MONITOR, &first), PLATFORM_OK);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(first, 1);

    std::vector<MonitorRect> walked;
    // Id 0 ends the chain. The guard stops a chain that loops after 10 steps, and the size check
    // below then fails instead of the test hanging.
    for (int id = first, guard = 0; id != 0 && guard < 10; id = attribute(id, ATTR_NEXT_MONITOR), ++guard) {
        walked.push_back({attribute(id, ATTR_LEFT), attribute(id, ATTR_TOP), attribute(id, ATTR_WIDTH),
                          attribute(id, ATTR_HEIGHT)});
        EXPECT_NE(attribute(id, ATTR_SYSTEM_MONITOR_HANDLE), 0);
    }
    ASSERT_EQ(walked.size(), 3u);
    EXPECT_EQ(walked[1].left, -1280);
    EXPECT_EQ(walked[1].top, 56);
    EXPECT_EQ(walked[1].width, 1280);
    EXPECT_EQ(walked[1].height, 1024);
    EXPECT_EQ(walked[2].top, -200);

    // The desktop they span: from -1280 to 2720 across, -200 to 1080 down.
    int width = 0, height = 0;
    // The right edge is 1920 + 800 = 2720. The lower edge, 1080, is shared by the first monitor
    // and the second (56 + 1024); the third ends at 400.
    ASSERT_EQ(GetVirtualScreenSize(&width, &height), PLATFORM_OK);
    EXPECT_EQ(width, 4000);
    EXPECT_EQ(height, 1280);
}

TEST_F(Monitors, UnknownMonitorsAndAttributesAreRefused)
{
    platform::testing::setMonitorLayout({{0, 0, 1024, 768}});
    // A marker: refused calls must leave the caller's variable alone, which is checked once after
    // all of them.
    int value = 77;
    // With one monitor only id 1 exists; 0 is the end of the walk and 2 is one past the last.
    for (int id : {0, 2, -1})
        EXPECT_EQ(GetMonitorAttribute(id, ATTR_LEFT, &value), PLATFORM_ERR_ARGUMENT) << id;
    // The id is good here and the attribute is not, which has an error code of its own.
    EXPECT_EQ(GetMonitorAttribute(1, ATTR_TITLE, &value), PLATFORM_ERR_ATTRIBUTE);
    EXPECT_EQ(GetSystemAttribute(ATTR_LEFT, &value), PLATFORM_ERR_ATTRIBUTE);
    EXPECT_EQ(value, 77);
    EXPECT_EQ(attribute(1, ATTR_NEXT_MONITOR), 0);
}

TEST_F(Monitors, MetricsCanBeSetAndRestored)
{
    platform::testing::setVirtualScreenSize(640, 480);
    platform::testing::setWindowFrameMetrics(3, 17);
    int width = 0, height = 0, frame = 0, caption = 0;
    ASSERT_EQ(GetVirtualScreenSize(&width, &height), PLATFORM_OK);
    ASSERT_EQ(GetWindowFrameMetrics(&frame, &caption), PLATFORM_OK);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
    EXPECT_EQ(frame, 3);
    EXPECT_EQ(caption, 17);

    // The real ones: Qt's screens, primary first, and the style's sizes.
    platform::testing::restoreSystemMetrics();
    // The count must match before monitor 1 is compared with Qt's primary screen.
    int count = 0;
    ASSERT_EQ(GetSystemAttribute(ATTR_NUM_MONITORS, &count), PLATFORM_OK);
    ASSERT_EQ(count, static_cast<int>(QGuiApplication::screens().size()));
    const QRect primary = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(attribute(1, ATTR_WIDTH), primary.width());
    EXPECT_EQ(attribute(1, ATTR_HEIGHT), primary.height());
    ASSERT_EQ(GetVirtualScreenSize(&width, &height), PLATFORM_OK);
    // The desktop spans all screens, so it equals the primary only when nothing reaches beyond it.
    EXPECT_GE(width, primary.width());
    EXPECT_GE(height, primary.height());
    ASSERT_EQ(GetWindowFrameMetrics(&frame, &caption), PLATFORM_OK);
    EXPECT_GT(caption, 0);
    EXPECT_GE(frame, 0);
}

// Counts paint events instead of drawing. They come through Qt's event handling, so a count above
// 0 shows that Delay kept it running and did not merely sleep.
class PaintCounter : public QWidget {
public:
    int paints = 0;
protected:
    void paintEvent(QPaintEvent *) override { ++paints; }
};

TEST(Delay, KeepsDrawingForTheWholeWait)
{
    PaintCounter window;
    window.resize(200, 100);
    window.show();
    QElapsedTimer clock;
    clock.start();
    Delay(0.3);
    // The lower bound is exact; the upper one is ten times the wait, which leaves room for a busy
    // machine.
    EXPECT_GE(clock.elapsed(), 300);
    EXPECT_LT(clock.elapsed(), 3000);
    EXPECT_GT(window.paints, 0) << "a window shown before the wait was never drawn";

    clock.restart();
    // NaN compares false with every number, so a loop that runs until the time is reached would
    // never end on it.
    for (double nothing : {0.0, -1.0, std::nan("")})
        Delay(nothing);
    EXPECT_LT(clock.elapsed(), 2000) << "no wait at all was asked for";
}

// ---- Start at login -------------------------------------------------------

class StartAtLogin : public ::testing::Test {
protected:
    // The entries go below a fresh folder, so the user's own autostart folder is not touched. The
    // config folder is only named here, not made: SetStartAtLogin has to create it.
    void SetUp() override
    {
        // mkdtemp writes the final name over the six X's, so it needs a buffer it may change.
        std::string pattern = (fs::temp_directory_path() / "autostart-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        // The text is copied before setenv, which may make getenv's pointer invalid.
        const char *old = std::getenv("XDG_CONFIG_HOME");
        if (old)
            saved = old;
        hadOld = old != nullptr;
        setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    }
    void TearDown() override
    {
        // A variable that was unset is removed again rather than left empty.
        if (hadOld)
            setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
        fs::remove_all(root);
    }

    fs::path entry(const std::string &name) const { return root / "config" / "autostart" / (name + ".desktop"); }
    // Every file below the temporary root, the folder's own path included.
    std::vector<std::string> filesUnderRoot() const
    {
        // Folders are left out, so an empty autostart folder does not count as something written.
        std::vector<std::string> out;
        for (const auto &e : fs::recursive_directory_iterator(root))
            if (!e.is_directory())
                out.push_back(e.path().string());
        return out;
    }
    // A file that cannot be opened reads as an empty text, so the caller's comparison fails.
    static std::string read(const fs::path &file)
    {
        std::ifstream in(file, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    fs::path root;
    std::string saved;
    // Tells a variable that was set but empty from one that was not set.
    bool hadOld = false;
};

TEST_F(StartAtLogin, EntryQuotesEveryArgument)
{
    // Blanks split the text into six arguments, the double blank giving no empty one; the quote
    // inside the first is an ordinary character, not a grouping.
    ASSERT_EQ(SetStartAtLogin("Measure", "/opt/my tools/run", "say\"hi  $HOME a;b 50% back\\slash `x`", 1),
              PLATFORM_OK);
    // Two layers of escaping: quoting puts a backslash before each quote, dollar, backtick and
    // backslash, then every backslash is doubled for the file's string format. One backslash thus
    // becomes two, then four. A percent sign is doubled because it starts a field code in Exec.
    EXPECT_EQ(read(entry("Measure")),
              "[Desktop Entry]\n"
              "Type=Application\n"
              "Name=Measure\n"
              "Exec=\"/opt/my tools/run\" \"say\\\\\"hi\" \"\\\\$HOME\" \"a;b\" \"50%%\" "
              "\"back\\\\\\\\slash\" \"\\\\`x\\\\`\"\n"
              "X-GNOME-Autostart-enabled=true\n");
    // Nothing else is left beside it.
    EXPECT_EQ(filesUnderRoot().size(), 1u);
}

TEST_F(StartAtLogin, KoreanTextsAreWrittenAsUtf8)
{
    // "측정" and "데이터" in code page 949.
    ASSERT_EQ(SetStartAtLogin("\xC3\xF8\xC1\xA4", "/opt/\xC3\xF8\xC1\xA4/run", "\xB5\xA5\xC0\xCC\xC5\xCD", 1),
              PLATFORM_OK);
    // The file's name must be UTF-8 too: under its code page 949 bytes it would not be found here,
    // and the text would be empty.
    const std::string text = read(entry("측정"));
    EXPECT_NE(text.find("Name=측정\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Exec=\"/opt/측정/run\" \"데이터\"\n"), std::string::npos) << text;
}

TEST_F(StartAtLogin, RefusedNamesAndTextsWriteNothing)
{
    struct Case { const char *what, *name, *program, *arguments; };
    // The bad names could point outside the folder or break the Name line. A line end in the
    // program or arguments would start a new line in the entry, so "X-Key=1" would become a key of
    // its own.
    const Case cases[] = {
        {"empty name", "", "/bin/true", ""},
        {"slash", "a/b", "/bin/true", ""},
        {"backslash", "a\\b", "/bin/true", ""},
        {"parent", "..", "/bin/true", ""},
        {"climbing out", "../evil", "/bin/true", ""},
        {"dots inside", "a..b", "/bin/true", ""},
        {"line end in name", "a\nb", "/bin/true", ""},
        {"tab in name", "a\tb", "/bin/true", ""},
        {"broken code page text", "\xFF", "/bin/true", ""},
        {"line end in program", "ok", "/bin/true\nX-Key=1", ""},
        {"line end in arguments", "ok", "/bin/true", "a\nHidden=true"},
        {"carriage return", "ok", "/bin/true", "a\rb"},
        {"empty program", "ok", "", ""},
        {"no program", "ok", nullptr, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_LT(SetStartAtLogin(c.name, c.program, c.arguments, 1), 0);
        // The whole root is searched, not just the folder: "../evil" would land in config, one
        // level above autostart.
        EXPECT_TRUE(filesUnderRoot().empty());
    }
    EXPECT_LT(SetStartAtLogin(nullptr, "/bin/true", "", 1), 0);
    // The name is checked when removing as well, or it could name a file outside the folder for
    // deletion.
    EXPECT_LT(SetStartAtLogin("../evil", nullptr, nullptr, 0), 0);
}

TEST_F(StartAtLogin, AnyOtherEnableRemovesTheEntry)
{
    // Only 1 enables; other values are not taken as "true".
    for (int disable : {0, 2, -1}) {
        SCOPED_TRACE(disable);
        // Written anew each round, so every value has an entry to remove.
        ASSERT_EQ(SetStartAtLogin("Tool", "/bin/tool", "", 1), PLATFORM_OK);
        ASSERT_TRUE(fs::exists(entry("Tool")));
        // A null program is accepted here, though it is refused when enabling.
        EXPECT_EQ(SetStartAtLogin("Tool", nullptr, nullptr, disable), PLATFORM_OK);
        EXPECT_FALSE(fs::exists(entry("Tool")));
    }
    // Removing what is not there succeeds, also before the folder exists.
    EXPECT_EQ(SetStartAtLogin("Tool", "/bin/tool", "", 0), PLATFORM_OK);
    fs::remove_all(root / "config");
    EXPECT_EQ(SetStartAtLogin("Tool", "/bin/tool", "", 0), PLATFORM_OK);
}

TEST_F(StartAtLogin, WritingAgainReplacesTheEntry)
{
    ASSERT_EQ(SetStartAtLogin("Tool", "/bin/old", "", 1), PLATFORM_OK);
    ASSERT_EQ(SetStartAtLogin("Tool", "/bin/new", "-x", 1), PLATFORM_OK);
    const std::string text = read(entry("Tool"));
    EXPECT_NE(text.find("Exec=\"/bin/new\" \"-x\"\n"), std::string::npos) << text;
    // "old" stands only in the first program's path, so finding none shows the text was replaced,
    // not added to.
    EXPECT_EQ(text.find("old"), std::string::npos);
    EXPECT_EQ(filesUnderRoot().size(), 1u);
}

} // namespace

// The program's icon reaches its panels' windows; the build puts the
// program's SVG beside the test programs, as beside the program itself.
TEST(ApplicationIcon, NamedIconReachesEveryWindow)
{
    // Loaded before the icon is set, so the test covers a window that already exists.
    const int panel = LoadPanel(0, TEST_DATA_DIR "/panels.uir", 1);
    ASSERT_GE(panel, 0);
    const QIcon before = QApplication::windowIcon();

    for (const char *bad : {"", "icons/plot-quenfy", "no-such-icon-anywhere"})
        EXPECT_LT(SetApplicationIcon(bad), 0) << bad;
    // An equal key means a refused name left the application's icon in place.
    EXPECT_EQ(QApplication::windowIcon().cacheKey(), before.cacheKey());

    ASSERT_EQ(SetApplicationIcon("plot-quenfy"), PLATFORM_OK);
    EXPECT_EQ(QGuiApplication::desktopFileName(), QStringLiteral("plot-quenfy"));
    QWidget *window = platform::testing::panelWidget(panel);
    ASSERT_NE(window, nullptr);
    // Drawn, not only named: the icon's middle is opaque.
    const QPixmap drawn = window->windowIcon().pixmap(32);
    ASSERT_FALSE(drawn.isNull());
    // A picture that failed to draw could still be a valid pixmap, but fully transparent.
    EXPECT_GT(drawn.toImage().pixelColor(16, 16).alpha(), 0);

    // The icon and desktop name belong to the whole application, so they are put back for later
    // tests.
    QApplication::setWindowIcon(before);
    QGuiApplication::setDesktopFileName(QString());
    DiscardPanel(panel);
}
