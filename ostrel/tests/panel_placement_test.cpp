// Monitors, panel placement, the title prefix, start at login and the
// freeing helpers, on real panels offscreen.
#include "ostrel/Ostrel.h"

#include "platform/Platform.h"
#include "platform/PlatformTesting.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using platform::testing::MonitorRect;

namespace {

// TEST_DATA_DIR has to be a quoted string literal: the compiler joins it to the file name, and
// nothing is put together at run time.
const char *kPanels = TEST_DATA_DIR "/system.uir";

// ---- Monitor table --------------------------------------------------------

class MonitorTable : public ::testing::Test {
protected:
    // Finish runs here even when the test body has already finished the table, which relies on a
    // repeated Finish doing nothing. Restoring the metrics keeps a layout set by one test from
    // reaching the next one in the same process.
    void TearDown() override
    {
        ZRMonitor_Finish(&table);
        platform::testing::restoreSystemMetrics();
    }
    // Zeroed so that Finish in TearDown meets a null pointer and not a stray one if a test stops
    // before Initialize.
    ZRMonitor table{};
};

// Two monitors are laid out but the table may describe one, so this covers the cut-off: what is
// stored, what is counted and which monitors widen the bounds.
TEST_F(MonitorTable, CapacityOneDescribesOneAndKeepsTheNextId)
{
    platform::testing::setMonitorLayout({{0, 0, 1920, 1080}, {-1280, 0, 1280, 1024}});
    ZRMonitor_Initialize(&table, 1);
    ZRMonitor_GetAllMonitorInfo(&table);
    EXPECT_EQ(table.capacity, 1);
    EXPECT_EQ(table.count, 1);
    EXPECT_EQ(table.index, 1);
    EXPECT_EQ(table.monitors[0].id, 1);
    EXPECT_EQ(table.monitors[0].width, 1920);
    // The array has one entry more than the capacity, so index 1 may be read at capacity 1. It
    // carries the id of the first monitor that did not fit.
    EXPECT_EQ(table.monitors[1].id, 2);
    EXPECT_EQ(table.monitors[1].width, 0) << "only the id of the monitor after the last is read";
    // The bounds cover described monitors alone. The second monitor starts at -1280, and had it
    // been counted left would be -1280, as in the two-monitor case of the next test.
    EXPECT_EQ(table.left, 0);
    EXPECT_EQ(table.right, 1920);
}

TEST_F(MonitorTable, BoundsSpanEveryMonitorAndTheOrigin)
{
    struct Case {
        const char *what;
        std::vector<MonitorRect> layout;
        int top, left, bottom, right;
    };
    // Layouts are given as left, top, width, height, the expected bounds as top, left, bottom,
    // right. The bounds start from the origin and grow: for {100, 200, 640, 480} the bottom is 200
    // + 480 = 680 and the right 100 + 640 = 740, while top and left stay 0 although the monitor
    // starts at 200 and 100.
    const Case cases[] = {
        {"one monitor", {{0, 0, 1920, 1080}}, 0, 0, 1080, 1920},
        {"second to the left", {{0, 0, 1920, 1080}, {-1280, 0, 1280, 1024}}, 0, -1280, 1080, 1920},
        {"second above and right", {{0, 0, 1920, 1080}, {1920, -300, 1024, 768}}, -300, 0, 1080, 2944},
        {"away from the origin", {{100, 200, 640, 480}}, 0, 0, 680, 740},
    };
    // One table serves all the cases, so each reading must replace the one before. The last case
    // goes from two monitors back to one, and a bound or id left over from the earlier layout
    // would show there.
    ZRMonitor_Initialize(&table, 4);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        platform::testing::setMonitorLayout(c.layout);
        ZRMonitor_GetAllMonitorInfo(&table);
        // Fatal on a mismatch, because the loop below indexes the table by the size of the layout.
        ASSERT_EQ(table.count, static_cast<int>(c.layout.size()));
        EXPECT_EQ(table.index, table.count);
        EXPECT_EQ(table.top, c.top);
        EXPECT_EQ(table.left, c.left);
        EXPECT_EQ(table.bottom, c.bottom);
        EXPECT_EQ(table.right, c.right);
        for (size_t i = 0; i < c.layout.size(); ++i) {
            const ZRMonitorInfo &e = table.monitors[i];
            EXPECT_EQ(e.id, static_cast<int>(i) + 1);
            EXPECT_EQ(e.left, c.layout[i].left);
            EXPECT_EQ(e.top, c.layout[i].top);
            EXPECT_EQ(e.width, c.layout[i].width);
            EXPECT_EQ(e.height, c.layout[i].height);
        }
        // When every monitor fits, the entry after the last one has id 0, which marks the end.
        // With too little capacity the same place holds the next id instead.
        EXPECT_EQ(table.monitors[c.layout.size()].id, 0);
    }
}

TEST_F(MonitorTable, NegativeCapacityAndRepeatedFinishAreHarmless)
{
    platform::testing::setMonitorLayout({{0, 0, 800, 600}});
    // A negative capacity is taken as 0, yet the array still gets its one extra entry. That entry
    // receives id 1, the first monitor that was not described, while count stays 0.
    ZRMonitor_Initialize(&table, -5);
    EXPECT_EQ(table.capacity, 0);
    ASSERT_NE(table.monitors, nullptr);
    ZRMonitor_GetAllMonitorInfo(&table);
    EXPECT_EQ(table.count, 0);
    EXPECT_EQ(table.monitors[0].id, 1);

    // Finish clears the pointer and the capacity, and that is what lets the second call here, and
    // the third in TearDown, pass without freeing again.
    ZRMonitor_Finish(&table);
    EXPECT_EQ(table.monitors, nullptr);
    EXPECT_EQ(table.capacity, 0);
    ZRMonitor_Finish(&table);
    ZRMonitor_GetAllMonitorInfo(&table); // a finished table is left alone
    EXPECT_EQ(table.count, 0);
}

// ---- Placement --------------------------------------------------------------

struct Rect {
    // The order matters to the brace lists below: top comes before left and height before width,
    // the reverse of MonitorRect in both pairs.
    int top, left, height, width;
};

class Placement : public ::testing::Test {
protected:
    // Both handles come from the same panel resource but are separate panels. The large virtual
    // screen keeps the edge limits out of tests about plain centring. A frame of 4 and a caption
    // of 20 are the margins that the edge cases count with.
    void SetUp() override
    {
        parent = LoadPanel(0, kPanels, 1);
        panel = LoadPanel(0, kPanels, 1);
        ASSERT_GT(parent, 0);
        ASSERT_GT(panel, 0);
        platform::testing::setVirtualScreenSize(4000, 3000);
        platform::testing::setWindowFrameMetrics(4, 20);
    }
    void TearDown() override
    {
        DiscardPanel(parent);
        DiscardPanel(panel);
        platform::testing::restoreSystemMetrics();
    }
    static void place(int handle, Rect r)
    {
        SetPanelAttribute(handle, ATTR_HEIGHT, r.height);
        SetPanelAttribute(handle, ATTR_WIDTH, r.width);
        SetPanelPos(handle, r.top, r.left);
    }
    // The odd start value makes a call that writes nothing fail the comparison, where 0 could pass
    // for a real position.
    static int get(int handle, int attribute)
    {
        int v = -99999;
        GetPanelAttribute(handle, attribute, &v);
        return v;
    }
    int parent = 0, panel = 0;
};

TEST_F(Placement, CentresThePanelOnItsParent)
{
    // The centre is at 100 + 150 = 250 down and 200 + 200 = 400 across. Half the panel, taken in
    // whole numbers, is 50 and 25, which gives the 200 and 375 expected below.
    place(parent, {100, 200, 300, 400});
    // Where the panel starts does not matter.
    for (Rect start : {Rect{0, 0, 101, 51}, Rect{700, 900, 101, 51}}) {
        place(panel, start);
        ASSERT_EQ(get(panel, ATTR_WIDTH), 51) << "the panel cannot be made that small";
        EXPECT_EQ(ZR_MovePanelCenter(parent, panel), 0);
        EXPECT_EQ(get(panel, ATTR_TOP), 200);
        EXPECT_EQ(get(panel, ATTR_LEFT), 375);
    }
}

TEST_F(Placement, KeepsThePanelOnTheVirtualScreen)
{
    // Replaces the large screen from SetUp so that the limits come into play. TearDown puts the
    // real metrics back.
    platform::testing::setVirtualScreenSize(800, 600);
    struct Case {
        const char *what;
        Rect parent, panel;
        int top, left;
    };
    // In the second case centring would give top 650 - 50 = 600, past the limit 600 - 101 - 4 =
    // 495. In the third it would give 10 - 50 = -40, raised to caption plus frame, 24. In the last
    // the lower right limit is negative (600 - 700 - 4), so the upper left limit has to win, which
    // keeps the caption reachable.
    const Case cases[] = {
        {"inside", {100, 100, 200, 200}, {0, 0, 101, 51}, 150, 175},
        {"past the bottom right", {500, 700, 300, 400}, {0, 0, 101, 51}, 600 - 101 - 4, 800 - 51 - 4},
        {"above the caption, left of the frame", {0, 0, 20, 20}, {0, 0, 101, 51}, 20 + 4, 4},
        {"larger than the screen", {0, 0, 600, 800}, {0, 0, 700, 900}, 20 + 4, 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        place(parent, c.parent);
        place(panel, c.panel);
        // Makes sure the oversized panel really took its height. A size cut down by the window
        // system would make the expected position meaningless.
        ASSERT_EQ(get(panel, ATTR_HEIGHT), c.panel.height);
        EXPECT_EQ(ZR_MovePanelCenter(parent, panel), 0);
        EXPECT_EQ(get(panel, ATTR_TOP), c.top);
        EXPECT_EQ(get(panel, ATTR_LEFT), c.left);
    }
}

TEST_F(Placement, SubPanelAtOffsetsOrCentred)
{
    struct Case {
        const char *what;
        Rect parent;
        int leftOffset, topOffset;
        int top, left;
    };
    // An offset of -1 asks for centring on that axis; other values are added to the parent's
    // corner. The offsets are passed left first, the results listed top first: 100 + 20 = 120 and
    // 200 + 10 = 210. Centring here truncates after subtracting the exact half, so 400 - 25.5
    // gives 374, where ZR_MovePanelCenter gives 375 for the same rectangles. Negative results are
    // kept, not pulled onto the screen.
    const Case cases[] = {
        {"offsets", {100, 200, 300, 400}, 10, 20, 120, 210},
        // Centre 50 across and down; 50 - 25.5 and 50 - 50.5 truncate to 24 and 0.
        {"centred", {0, 0, 101, 101}, -1, -1, 0, 24},
        {"centred across only", {100, 200, 300, 400}, -1, 0, 100, 374},
        // Centres -249.5 and -449.5 truncate to -249 and -449; so do the
        // positions, toward zero.
        {"negative position", {-300, -500, 101, 101}, -1, -1, -299, -474},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        place(parent, c.parent);
        place(panel, {0, 0, 101, 51});
        ZR_SetSubPanelPos(parent, panel, c.leftOffset, c.topOffset);
        EXPECT_EQ(get(panel, ATTR_TOP), c.top);
        EXPECT_EQ(get(panel, ATTR_LEFT), c.left);
    }
}

// ---- Title, logo and message panels ---------------------------------------

std::string title(int panel)
{
    // Room for 255 bytes and the terminator, the same limit that the long title test holds the
    // prefixed title to.
    char text[256] = "";
    GetPanelAttribute(panel, ATTR_TITLE, text);
    return text;
}

TEST(Title, VendorLabelIsPrefixedEachTime)
{
    const int panel = LoadPanel(0, kPanels, 1);
    ASSERT_GT(panel, 0);
    const std::string label = VENDOR_LABEL;
    CalibrationMainPanel(panel);
    EXPECT_EQ(title(panel), label + " - Main");
    // The call does not look for a label already there, so calling it twice on one panel doubles
    // the prefix. A program must call it once for each loaded panel.
    CalibrationMainPanel(panel);
    EXPECT_EQ(title(panel), label + " - " + label + " - Main");
    DiscardPanel(panel);
}

TEST(Title, LongTitlesStopAtWholeCharacters)
{
    const int panel = LoadPanel(0, kPanels, 1);
    ASSERT_GT(panel, 0);
    // The 3 is the length of " - ". The subtractions below are unsigned, so the label must stay
    // short enough for the prefix not to exceed 254, or they would wrap to a huge length.
    const size_t prefix = std::strlen(VENDOR_LABEL) + 3;
    // ASCII up to byte 254 of the new title, then a double-byte character
    // that would need bytes 255 and 256.
    const std::string ascii(254 - prefix, 'a');
    const std::string old = ascii + "한글";
    SetPanelAttribute(panel, ATTR_TITLE, reinterpret_cast<intptr_t>(old.c_str()));
    CalibrationMainPanel(panel);
    EXPECT_EQ(title(panel), VENDOR_LABEL " - " + ascii);

    // One byte fewer: the first character fits whole, the second does not.
    const std::string shorter = ascii.substr(1) + "한글";
    // Now 253 bytes come before the Hangul. The first character takes bytes 254 and 255 and just
    // fits; the second would need 256 and 257 and is dropped whole.
    SetPanelAttribute(panel, ATTR_TITLE, reinterpret_cast<intptr_t>(shorter.c_str()));
    CalibrationMainPanel(panel);
    EXPECT_EQ(title(panel), VENDOR_LABEL " - " + ascii.substr(1) + "한");

    // A title of 255 bytes: the label still comes first and the length holds.
    const std::string full(255, 'b');
    SetPanelAttribute(panel, ATTR_TITLE, reinterpret_cast<intptr_t>(full.c_str()));
    CalibrationMainPanel(panel);
    // The cut falls on the tail of the old title, never on the label: 255 - prefix bytes of it
    // remain.
    EXPECT_EQ(title(panel), VENDOR_LABEL " - " + full.substr(0, 255 - prefix));
    DiscardPanel(panel);
}

// ---- Freeing ----------------------------------------------------------------

TEST(Freeing, TableFreesEachBlockOnceAndClearsTheVariables)
{
    int *numbers = static_cast<int *>(std::calloc(4, sizeof(int)));
    double *values = static_cast<double *>(std::calloc(4, sizeof(double)));
    char *none = nullptr;
    // The rows hold the addresses of the variables, not of the blocks, which is how the helper can
    // set them to null. The middle row starts out null and must be passed over without ending the
    // walk, or values would stay allocated.
    ZR_DATADE table[3] = {{&numbers, 1, sizeof(int)}, {&none, 9, 1}, {&values, 4, sizeof(double)}};
    // A second pass finds every variable cleared; the sanitizer run would
    // report a block freed twice.
    for (int pass = 0; pass < 2; ++pass) {
        ZR_IFC_Free_and_NULL(table, 3);
        EXPECT_EQ(numbers, nullptr);
        EXPECT_EQ(values, nullptr);
        EXPECT_EQ(none, nullptr);
    }
    ZR_Free_and_NULL(nullptr);
}

// ---- Start at login ---------------------------------------------------------

class AutoRun : public ::testing::Test {
protected:
    // Points the configuration directory at a fresh temporary one, so the test never touches the
    // user's own login entries. mkdtemp fills in the X characters in place, so root is taken from
    // pattern after the call. The config directory is not created here; enabling an entry has to
    // make it.
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "ostrel-autorun-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        if (const char *old = std::getenv("XDG_CONFIG_HOME"))
            saved = old;
        // Kept apart from saved because a variable set to an empty string and one not set at all
        // both leave saved empty, and TearDown must tell them apart.
        hadOld = std::getenv("XDG_CONFIG_HOME") != nullptr;
        setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
        char dir[MAX_PATHNAME_LEN] = "";
        ASSERT_EQ(GetProjectDir(dir), 0);
        projectDir = dir;
    }
    void TearDown() override
    {
        if (hadOld)
            setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
        fs::remove_all(root);
    }
    fs::path entry(const std::string &name) const { return root / "config" / "autostart" / (name + ".desktop"); }
    // Directories are left out of the count, since a removed entry may leave its empty folders
    // behind. A file written in the wrong place under root still shows.
    size_t filesUnderRoot() const
    {
        size_t n = 0;
        for (const auto &e : fs::recursive_directory_iterator(root))
            n += e.is_directory() ? 0 : 1;
        return n;
    }

    fs::path root;
    std::string saved, projectDir;
    bool hadOld = false;
};

TEST_F(AutoRun, EnableThenDisable)
{
    // The argument text is split at the blank and each part is quoted by itself, so "-q now"
    // reaches the program as two arguments. The search runs to the newline, so anything added
    // after them would fail.
    ZR_SetReg_AutoRun("Measure", "measure", "-q now", 1);
    std::ifstream in(entry("Measure"));
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("Exec=\"" + projectDir + "/measure\" \"-q\" \"now\"\n"), std::string::npos)
        << text.str();
    ZR_SetReg_AutoRun("Measure", "measure", "-q now", 0);
    EXPECT_FALSE(fs::exists(entry("Measure")));
    EXPECT_EQ(filesUnderRoot(), 0u);
}

TEST_F(AutoRun, RefusedOrTooLongChangesNothing)
{
    const std::string longName(100, 'n');
    const std::string longProgram(MAX_PATHNAME_LEN - projectDir.size() - 1, 'p');
    // "dir/m" and a blank: 260 bytes in all.
    const std::string longArguments(MAX_PATHNAME_LEN - projectDir.size() - 5, 'a');
    struct Case { const char *what; std::string name, program, arguments; };
    // A buffer of 260 bytes holds 259 and a terminator, so 260 is the first length refused. The
    // program path is the directory, a slash and the rest. In the command, the 5 taken off is two
    // bytes for "/m", two for the quotes around the path and one for the blank.
    const Case cases[] = {
        {"climbing out", "../evil", "measure", ""},
        {"name of 100", longName, "measure", ""},
        {"path of 260", "Measure", longProgram, ""},
        {"command of 260", "Measure", "m", longArguments},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ZR_SetReg_AutoRun(c.name.c_str(), c.program.c_str(), c.arguments.c_str(), 1);
        EXPECT_EQ(filesUnderRoot(), 0u);
    }
    // The name "../evil" would climb from autostart to its parent, so this is where the file would
    // have landed.
    EXPECT_FALSE(fs::exists(root / "config" / "evil.desktop"));

    // At the limits the entry is written.
    ZR_SetReg_AutoRun(std::string(99, 'n').c_str(), "m", longArguments.substr(1).c_str(), 1);
    // Each size is one byte under its refused case: a name of 99 and a command of 259. Exactly one
    // file shows that the refusals above come from the length and not from the setup.
    EXPECT_EQ(filesUnderRoot(), 1u);
}

} // namespace
