// The settings file: what is written reads back, and a damaged file gives
// the defaults of what it spoiled, with the damage named.
#include "Settings.h"

#include "platform/AnsiFiles.h"
#include "RemoveTree.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace quenfy {
// Failures show the values, not bytes.
void PrintTo(const Settings &s, std::ostream *os)
{
    *os << "{file \"" << s.file << "\" number " << (s.hasNumber ? std::to_string(s.number) : "none")
        << " loadAtStart " << s.loadAtStart << " follow " << s.follow << " window " << s.window.left << ","
        << s.window.top << " " << s.window.width << "x" << s.window.height << (s.maximized ? " maximised" : "")
        << " picture " << s.pictureWidth << "x"
        << s.pictureHeight << " recent " << s.recent.size() << "}";
}
} // namespace quenfy

using quenfy::ScreenRect;
using quenfy::Settings;
using quenfy::WindowPlace;

namespace {

// Each row is left, top, width and height. The second screen covers x 1920 to 3199 and y -200 to
// 823, so a negative top is on a screen there but not on the first, which starts at y 0. The
// window tests below depend on these edges.
const std::vector<ScreenRect> kTwoScreens = {{0, 0, 1920, 1080}, {1920, -200, 1280, 1024}};

// Each test gets its own fixture object and so its own folder under /tmp, which lets the tests
// write files of the same name without meeting each other's.
class SettingsFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the name it chose over the six X's, so this has to be a writable array
        // and not a pointer to a literal.
        char tmpl[] = "/tmp/quenfy-settingsXXXXXX";
        ASSERT_TRUE(mkdtemp(tmpl));
        dir = tmpl;
    }
    void TearDown() override { removeTree(dir); }

    // Skips names that begin with a dot, which covers "." and ".." but hidden files too. A folder
    // that cannot be opened gives an empty list. The order is whatever readdir gives, so sort
    // before comparing more than one name.
    std::vector<std::string> entries(const std::string &folder) const
    {
        std::vector<std::string> out;
        if (DIR *d = opendir(folder.c_str())) {
            while (dirent *e = readdir(d))
                if (e->d_name[0] != '.')
                    out.push_back(e->d_name);
            closedir(d);
        }
        return out;
    }

    std::string dir;
};

TEST_F(SettingsFile, WhatIsWrittenReadsBackInAFolderMadeForIt)
{
    Settings s;
    // The quotes inside the name matter: the file keeps paths between quotes, so these have to be
    // escaped on writing and restored on reading. Paths in Settings are held in code page 949,
    // hence the conversion.
    s.file = *platform::utf8ToCp949(dir + "/측정 \"a\".list");
    s.hasNumber = true;
    s.number = -7;
    s.loadAtStart = true;
    s.follow = true;
    // readSettings checks the place against the screens it is given, so this one must fit
    // kTwoScreens or it would come back as the default.
    s.window = {1950, -150, 900, 620}; // on the second screen, above the first's top
    s.maximized = true;
    s.pictureWidth = 1600;
    s.pictureHeight = 900;
    s.recent = {s.file, "/data/" + std::string(240, 'z') + ".list", "/b.list"};
    s.added = {"/runs/b.list", s.file, "/runs/a.list"}; // in the order they were added
    // Neither "config" nor the folder in it exists yet, so the first write has to make both
    // levels.
    const std::string folder = dir + "/config/Plot_Quenfy";
    const std::string path = folder + "/Plot_Quenfy.ini";
    // The second round writes over the first round's file with the number, the lists and the
    // maximised state taken away. Anything left from the first round would be read back and break
    // the comparison.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(quenfy::writeSettings(path, s));
        const quenfy::SettingsRead read = quenfy::readSettings(path, kTwoScreens);
        EXPECT_EQ(read.problem, "");
        EXPECT_EQ(read.settings, s);
        EXPECT_EQ(entries(folder), std::vector<std::string>{"Plot_Quenfy.ini"}) << "nothing left beside it";
        s.hasNumber = false; // no number shown: none remembered
        // Cleared along with hasNumber because the whole struct is compared, and -7 would have no
        // counterpart in what is read.
        s.number = 0;
        s.recent.clear();
        s.added.clear();
        s.maximized = false;
    }
}

// The file is UTF-8, for a person who opens it in an editor; one written
// in code page 949 before reads as it did, and a text neither form holds
// is named, never cut or changed. Names code page 949 lacks are written as
// the file system spells them, and a name whose bytes are no UTF-8 as its
// file:// address.
TEST_F(SettingsFile, WrittenInUtf8ReadInUtf8OrTheEarlierCodePage)
{
    const std::string hangul = dir + "/측정 데이터.list"; // UTF-8, as this source is
    const std::string partner = dir + "/협력사 Müller/스텝 응답 – 최종.list";
    // The space ends the \xE9 escape. As UTF-8, E9 opens a three-byte sequence, and a space cannot
    // continue one, so the name is no valid text.
    const std::string raw = dir + "/caf\xE9 5%.list"; // no UTF-8
    Settings s;
    s.file = *platform::utf8ToCp949(hangul);
    s.recent = {s.file, *platform::utf8ToCp949(partner), *platform::utf8ToCp949(raw)};
    s.byLine = {s.file};
    const std::string path = dir + "/Plot_Quenfy.ini";
    ASSERT_TRUE(quenfy::writeSettings(path, s));
    // The raw bytes are checked before anything is read through readSettings, since a mistake made
    // alike in writing and reading would cancel out in a round trip.
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(bytes.find("file = \"" + hangul + "\""), std::string::npos) << bytes;
    EXPECT_NE(bytes.find("file2 = \"" + partner + "\""), std::string::npos) << bytes;
    // Byte E9 becomes %E9, the space %20 and the percent sign itself %25. Without the last, a name
    // that already holds a percent sign followed by two hex digits would decode to something else.
    EXPECT_NE(bytes.find("file3 = \"file://" + dir + "/caf%E9%205%25.list\""), std::string::npos) << bytes;
    EXPECT_EQ(quenfy::readSettings(path, kTwoScreens).settings.recent, s.recent);

    const std::string cp949 = *platform::utf8ToCp949("/data/측정 데이터.list");
    const struct {
        const char *name;
        // Put between the quotes as it stands, without escaping, so a new case must not hold a
        // quote or a backslash.
        std::string recent;       // the bytes of Recent/file1
        std::string read;         // the path read (code page 949), or empty
        bool named;
    } cases[] = {
        {"UTF-8, as written now", "/data/측정 데이터.list", cp949, false},
        {"code page 949, as written before", cp949, cp949, false},
        {"UTF-8 outside code page 949", "/data/Müller – 최종.list", *platform::utf8ToCp949("/data/Müller – 최종.list"),
         false},
        {"an address", "file:///data/caf%E9.list", *platform::utf8ToCp949("/data/caf\xE9.list"), false},
        {"neither", "/data/\xff\xfe.list", "", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The temporary stream is closed at the end of this statement, so the whole file is on
        // disk before readSettings opens it.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << "[Recent]\nfile1 = \"" << c.recent << "\"\n";
        const quenfy::SettingsRead read = quenfy::readSettings(path, kTwoScreens);
        EXPECT_EQ(read.settings.recent, c.read.empty() ? std::vector<std::string>{} : std::vector{c.read});
        // Only Recent/file1 is looked for, not an empty problem: this file has no other section,
        // and values that are absent are reported as well.
        EXPECT_EQ(read.problem.find("Recent/file1") != std::string::npos, c.named) << read.problem;
    }
}

TEST_F(SettingsFile, DamagedFilesGiveTheDefaultsOfWhatTheySpoilAndSaySo)
{
    // A folder under the settings file's name: the path exists but holds no text to read.
    mkdir((dir + "/folder.ini").c_str(), 0700);
    struct Case {
        const char *name;
        std::string path;
        // Applied to a default Settings to build the expected value, so a case lists only the
        // differences and a changed default needs no edit here.
        std::function<void(Settings &)> kept; // what survives, on top of the defaults
    };
    const std::string data = TEST_DATA_DIR "/settings/";
    const auto none = [](Settings &) {};
    const Case cases[] = {
        {"missing", dir + "/none.ini", none},
        {"a folder", dir + "/folder.ini", none},
        {"empty", data + "empty.ini", none},
        {"binary junk", data + "binary_junk.ini", none},
        {"truncated", data + "truncated.ini",
         [](Settings &s) {
             s.pictureWidth = 800;
             s.pictureHeight = 600;
             s.recent = {"/data/a.list"};
         }},
        {"wrong types", data + "wrong_types.ini", [](Settings &s) { s.file = "/data/a.list"; }},
        {"huge values", data + "huge_values.ini", [](Settings &s) { s.recent = {"/data/b.list"}; }},
        {"missing sections", data + "missing_sections.ini",
         [](Settings &s) { s.recent = {"/data/b.list", "/data/a.list"}; }},
        {"window off every screen", data + "window_off_screen.ini", none},
        {"negative sizes", data + "negative_size.ini", [](Settings &s) { s.follow = true; }},
        {"far left and too wide", data + "window_far_left_too_wide.ini",
         [](Settings &s) {
             // The window is dropped while the picture size from the same file is kept. Its left
             // is -99999 and its width 100000, so its right edge is at 1: it touches the first
             // screen, yet it is far wider than the 3200 columns of both.
             s.pictureWidth = 800;
             s.pictureHeight = 600;
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const quenfy::SettingsRead read = quenfy::readSettings(c.path, kTwoScreens);
        Settings expected;
        c.kept(expected);
        EXPECT_EQ(read.settings, expected);
        // Holds for the missing and the empty file too: falling back to the defaults is reported
        // in every case of this table.
        EXPECT_NE(read.problem, "");
        EXPECT_EQ(read.problem.find('\n'), std::string::npos) << "one line";
        EXPECT_NE(read.problem.find(c.path), std::string::npos) << "names the file: " << read.problem;
    }
}

// The line on standard error names every value it replaced, with what the
// file held, so a person can find each one.
TEST(SettingsProblem, NamesEveryValueReplaced)
{
    const std::string data = TEST_DATA_DIR "/settings/";
    const struct {
        const char *fixture;
        // Pieces to find anywhere in the line, so a long value can be given by its start. Values
        // that belong together are replaced together: a picture height of -480 also costs the
        // valid width 640, and a bad window left takes top 40 and height 620 with it. A key the
        // file lacks is shown with 없음 in place of "= value".
        std::vector<std::string> named;
    } cases[] = {
        {"window_far_left_too_wide.ini",
         {"Window/left = -99999", "Window/top = 40", "Window/width = 100000", "Window/height = 620",
          "Window/maximized = sometimes"}},
        {"huge_values.ini",
         {"Picture/height = 1000000", "Picture/width = 10001", "Session/number = 99999999999999",
          "Window/height = 2147483647", "Window/left = -2147483648", "Window/width = 99999999999",
          "Session/file = /data/yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy...", "Recent/file1 = /data/xxx"}},
        {"negative_size.ini", {"Picture/height = -480", "Picture/width = 640", "Window/width = -900"}},
        {"wrong_types.ini",
         {"Session/follow = 2", "Session/loadAtStart = maybe", "Session/number = 1.5", "Window/height 없음",
          "Window/left = abc", "Window/top = 10px", "Window/width = True", "Picture/width = 8OO",
          "Picture/height = tall"}},
        {"missing_sections.ini", {"Session/loadAtStart 없음", "Window/left 없음", "Picture/width 없음"}},
    };
    for (const auto &c : cases) {
        const std::string problem = quenfy::readSettings(data + c.fixture, kTwoScreens).problem;
        // The problem is in code page 949 and the expected texts are UTF-8. If the conversion
        // fails, "?" contains none of them and each is reported as lacking.
        const std::string shown = platform::cp949ToUtf8(problem).value_or("?");
        for (const std::string &item : c.named)
            EXPECT_NE(shown.find(item), std::string::npos) << c.fixture << " lacks \"" << item << "\": " << shown;
    }
}

// A file an earlier version wrote with paths as typed reads as one entry
// for each file.
TEST_F(SettingsFile, PathsKeptAsTypedReadAsThePathsTheyName)
{
    Settings s;
    s.file = "/data/./a.list";
    // The first two spell the same file, so they become one entry, at the place of the first. The
    // paths must be reduced before repeats are looked for, or both would stay. "x/.." goes by
    // spelling alone, and a relative path stays relative.
    s.recent = {"/data//a.list", "/data/a.list", "/data/x/../b.list", "relative.list"};
    const std::string path = dir + "/Plot_Quenfy.ini";
    ASSERT_TRUE(quenfy::writeSettings(path, s));
    const quenfy::SettingsRead read = quenfy::readSettings(path, kTwoScreens);
    EXPECT_EQ(read.settings.file, "/data/a.list");
    EXPECT_EQ(read.settings.recent, (std::vector<std::string>{"/data/a.list", "/data/b.list", "relative.list"}));
}

TEST(RecentFiles, NewestFirstWithoutRepeatsAndAtMostEight)
{
    struct Case {
        const char *name;
        // Oldest first, the order in which the files are loaded, while the expected list is newest
        // first.
        std::vector<std::string> loads;
        std::vector<std::string> recent;
    } cases[] = {
        {"one", {"a"}, {"a"}},
        {"newest first", {"a", "b", "c"}, {"c", "b", "a"}},
        {"a repeat moves up", {"a", "b", "c", "a"}, {"a", "c", "b"}},
        {"the same twice", {"a", "a"}, {"a"}},
        {"the ninth pushes out the oldest", {"1", "2", "3", "4", "5", "6", "7", "8", "9"},
         {"9", "8", "7", "6", "5", "4", "3", "2"}},
        {"a repeat of the oldest keeps all eight", {"1", "2", "3", "4", "5", "6", "7", "8", "1"},
         {"1", "8", "7", "6", "5", "4", "3", "2"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> recent;
        // Each load works on the list the one before left. A repeat has to leave its old place
        // before the limit of eight is applied: with 1 to 8 loaded and 1 loaded again, cutting
        // first would lose 2 although only eight names are in use.
        for (const std::string &path : c.loads)
            quenfy::rememberRecent(recent, path);
        EXPECT_EQ(recent, c.recent);
    }
}

TEST(RecentFiles, MergedTheWritersOwnLoadsFirstThenTheFilesInTheirOrder)
{
    struct Case {
        const char *name;
        // For own 1, 2, 3 and a file holding 4 to 9 and then 1, the merge takes the three, then 4
        // to 8, and is full at eight: 9 no longer fits, and 1 is there already.
        std::vector<std::string> own, onDisk, merged;
    } cases[] = {
        {"nothing loaded here", {}, {"b", "a"}, {"b", "a"}},
        {"nothing on disk", {"b", "a"}, {}, {"b", "a"}},
        {"another window's after this one's", {"a"}, {"x", "y"}, {"a", "x", "y"}},
        {"each once", {"a", "b"}, {"b", "x", "a"}, {"a", "b", "x"}},
        {"the newest eight", {"1", "2", "3"}, {"4", "5", "6", "7", "8", "9", "1"},
         {"1", "2", "3", "4", "5", "6", "7", "8"}},
        {"eight loaded here leave none of the disk's", {"1", "2", "3", "4", "5", "6", "7", "8"}, {"x"},
         {"1", "2", "3", "4", "5", "6", "7", "8"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(quenfy::mergedRecent(c.own, c.onDisk), c.merged);
    }
}

// What another window wrote meanwhile: its recent files stay, after this
// window's own loads; every other value is this window's. A file missing
// or damaged holds none.
TEST_F(SettingsFile, AMergedWriteKeepsTheRecentFilesOfTheFileAsItStands)
{
    const std::string path = dir + "/config/Plot_Quenfy.ini";
    Settings other;
    other.file = "/data/x.list";
    // Differs from this window's on purpose, as do the window place, the picture size and the
    // added files. If any of these came through the merge, the comparison with mine would fail.
    other.hasNumber = true;
    other.number = 9;
    other.window = {10, 20, 300, 200};
    other.pictureWidth = 640;
    other.pictureHeight = 480;
    other.recent = {"/data/x.list", "/data/a.list"};
    other.added = {"/data/y.list"};
    Settings mine;
    mine.file = "/data/a.list";
    mine.window = {100, 100, 900, 620};
    mine.recent = {"/data/a.list", "/data/old.list"}; // as this window showed them: not what is merged
    mine.added = {"/data/z.list"};

    const struct {
        const char *name;
        // Run just before the merge, in table order. The first case makes the "config" folder,
        // which the damaged case needs because ofstream makes no folders. An ASSERT in here leaves
        // only the lambda, not the test.
        std::function<void()> disk; // the file before the write
        std::vector<std::string> recent;
    } cases[] = {
        {"written by another window", [&] { ASSERT_TRUE(quenfy::writeSettings(path, other)); },
         {"/data/a.list", "/data/x.list"}},
        {"missing", [&] { std::remove(path.c_str()); }, {"/data/a.list"}},
        {"damaged",
         [&] {
             std::ifstream junk(TEST_DATA_DIR "/settings/binary_junk.ini", std::ios::binary);
             std::ofstream(path, std::ios::binary) << junk.rdbuf();
         },
         {"/data/a.list"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.disk();
        // A copy, since mergeSettings puts the merged list into the Settings it is given and the
        // next case needs mine unchanged.
        Settings written = mine;
        // The last argument holds this window's own loads, and these are merged with the file's
        // list. mine.recent is not: /data/old.list is in it and must be gone afterwards. From
        // a.list here and x.list, a.list on disk comes a.list, x.list.
        ASSERT_TRUE(quenfy::mergeSettings(path, written, {"/data/a.list"}));
        Settings expected = mine;
        expected.recent = c.recent;
        EXPECT_EQ(written, expected) << "the list merged is the one kept";
        const quenfy::SettingsRead read = quenfy::readSettings(path, kTwoScreens);
        // The merge writes the whole file anew, so nothing of the damage is left to report.
        EXPECT_EQ(read.problem, "");
        EXPECT_EQ(read.settings, expected);
    }
}

// Two windows writing at the same instant: one waits for the other's
// lock, then reads what it wrote; a lock held too long does not stop the
// write. The lock file, beside the settings, is the user's alone and is
// never followed elsewhere.
TEST_F(SettingsFile, AWriteWaitsForAnotherWindowsLockButNotForever)
{
    const std::string path = dir + "/Plot_Quenfy.ini";
    // Has to be the name mergeSettings itself uses. With another name the lock taken below would
    // hold nobody up.
    const std::string lockPath = path + ".lock";
    Settings other;
    other.recent = {"/data/x.list"};

    const int held = ::open(lockPath.c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(held, 0);
    // A flock lock belongs to the open file description, not to the process. A second open of the
    // same file conflicts with it even in this process, so a thread can play the other window.
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    Settings mine;
    bool written = false;
    std::thread writer([&] { written = quenfy::mergeSettings(path, mine, {"/data/a.list"}); });
    // The other window writes while it holds the lock, then lets go.
    usleep(100000);
    // EXPECT and not ASSERT: an ASSERT would return with the thread still running, and destroying
    // a thread that was not joined ends the program.
    EXPECT_TRUE(quenfy::writeSettings(path, other));
    flock(held, LOCK_UN);
    // written is set by the thread, so it may be read only after the join.
    writer.join();
    EXPECT_TRUE(written);
    // Both names are there only if the merge read the file after the other window's write. Had it
    // read before and written after, x.list would be lost; had it finished first, a.list would be.
    EXPECT_EQ(quenfy::readSettings(path, {}).settings.recent, (std::vector<std::string>{"/data/a.list", "/data/x.list"}));

    // Held throughout: written all the same.
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    Settings later;
    // The lock is held by this same thread and is not released until the call returns, so the call
    // can come back only by giving up the wait. It still merges: b.list goes before the two names
    // on disk.
    EXPECT_TRUE(quenfy::mergeSettings(path, later, {"/data/b.list"}));
    EXPECT_EQ(quenfy::readSettings(path, {}).settings.recent,
              (std::vector<std::string>{"/data/b.list", "/data/a.list", "/data/x.list"}));
    ::close(held);

    struct stat info;
    // lstat looks at the entry itself and would show a link as a link. The lock file is expected
    // to be still there: merges leave it in place.
    ASSERT_EQ(lstat(lockPath.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(std::remove(lockPath.c_str()), 0);
    // The link points to a name that does not exist. Opening the lock through it with O_CREAT
    // would make that file, so its absence below shows that the link was not followed. The
    // settings must be written even so.
    ASSERT_EQ(symlink((dir + "/elsewhere").c_str(), lockPath.c_str()), 0);
    EXPECT_TRUE(quenfy::mergeSettings(path, later, {}));
    EXPECT_NE(access((dir + "/elsewhere").c_str(), F_OK), 0) << "the link was not followed";
}

TEST(WindowPlace, RestoredOnlyWhereAPersonCanTakeHoldOfIt)
{
    struct Case {
        const char *name;
        // Each screen counts by itself, not the rectangle around both: a top of -150 is fine at x
        // 2000 but -100 is not at x 100, where only the first screen could show the bar. At left
        // -800, 900 wide, 100 columns remain visible. At left 1900, 20 columns lie on the first
        // screen and 880 on the second.
        WindowPlace place;
        bool fits;
    } cases[] = {
        {"on the first screen", {100, 100, 900, 620}, true},
        {"on the second, above the first's top", {2000, -150, 900, 620}, true},
        {"partly off to the left, its bar still held", {-800, 100, 900, 620}, true},
        {"off to the right of everything", {3300, 100, 900, 620}, false},
        {"below every screen", {100, 1100, 900, 620}, false},
        {"its bar above the first screen", {100, -100, 900, 620}, false},
        {"only a sliver of the bar showing", {1900, 100, 900, 620}, true},
        {"wider than the desktop", {0, 0, 5000, 620}, false},
        {"no width", {100, 100, 0, 620}, false},
        {"negative height", {100, 100, 900, -1}, false},
        {"far outside int arithmetic", {2147483000, 2147483000, 900, 620}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // In the last case 2147483000 + 900 passes the largest 32-bit int, 2147483647, so the
        // edges have to be worked out in a wider type or the sum could wrap into a place that
        // seems to fit.
        EXPECT_EQ(quenfy::windowFits(c.place, kTwoScreens), c.fits);
    }
    // With an empty list there is nothing to place the window against, so even 50000, 50000 is
    // accepted. The lock test reads with an empty list for this reason.
    EXPECT_TRUE(quenfy::windowFits({50000, 50000, 900, 620}, {})) << "no screens known: the size alone";
}

TEST(SettingsPath, InTheConfigurationFolderOrInHomeWhenItIsUnusable)
{
    const char *oldXdg = std::getenv("XDG_CONFIG_HOME");
    // Copied at once, since later setenv calls may invalidate what getenv returned. The pointer
    // itself is used afterwards only to tell unset from empty.
    const std::string savedXdg = oldXdg ? oldXdg : "";
    const char *oldHome = std::getenv("HOME");
    const std::string savedHome = oldHome ? oldHome : "";
    struct Case {
        const char *xdg; // null: unset
        const char *home;
        // XDG_CONFIG_HOME counts only as an absolute path. Unset, empty and relative all lead to
        // .config under HOME, and with HOME empty as well there is no path at all.
        std::string path; // UTF-8
    } cases[] = {
        {"/cfg", "/home/u", "/cfg/Plot_Quenfy/Plot_Quenfy.ini"},
        {"/설정", "/home/u", "/설정/Plot_Quenfy/Plot_Quenfy.ini"},
        {nullptr, "/home/u", "/home/u/.config/Plot_Quenfy/Plot_Quenfy.ini"},
        {"relative", "/home/u", "/home/u/.config/Plot_Quenfy/Plot_Quenfy.ini"},
        {"", "/home/u", "/home/u/.config/Plot_Quenfy/Plot_Quenfy.ini"},
        {nullptr, "", ""},
        {"/😀", "/home/u", "/😀/Plot_Quenfy/Plot_Quenfy.ini"}, // escaped in code page 949
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        if (c.xdg)
            setenv("XDG_CONFIG_HOME", c.xdg, 1);
        else
            unsetenv("XDG_CONFIG_HOME");
        setenv("HOME", c.home, 1);
        // The "?" keeps a failed conversion apart from the empty path that one case expects.
        // EXPECT lets a failing case go on to the lines that restore the environment, which the
        // whole process shares.
        EXPECT_EQ(platform::cp949ToUtf8(quenfy::settingsPath()).value_or("?"), c.path);
    }
    if (oldXdg)
        setenv("XDG_CONFIG_HOME", savedXdg.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
    setenv("HOME", savedHome.c_str(), 1);
}

} // namespace
