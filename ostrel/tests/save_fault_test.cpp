// Saving a settings file when things go wrong on the way: a write cut short
// at any byte, a full disk, the saving process killed at any moment. The
// file must always hold the old settings or the new ones, whole, and a save
// that did not complete must say so.
#include "ostrel/Ostrel.h"

#include "temp_folder.h"

#include "platform/PlatformTesting.h"
#include "platform/ReplacedFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace {

using ostrel_test::readFile;

constexpr int kSkipped = 77;

// A program's settings bound to one table; `variant` changes every value,
// `textBytes` sets the size of the one long text.
struct Settings {
    int count;
    double gain;
    int on;
    std::vector<char> text;
    ZR_INIDATA2_LIST list{};

    Settings(int variant, size_t textBytes)
        : count(variant * 1000 + 7), gain(variant + 0.25), on(variant % 2), text(textBytes + 1, '\0')
    {
        for (size_t i = 0; i < textBytes; ++i)
            text[i] = static_cast<char>('a' + (i * 7 + static_cast<size_t>(variant)) % 26);
        ZR_INIDATA2_LIST_Initialize(&list, 4);
        ZR_INIDATA2_Add(list.items, 0, &count, "Main", "Count", 3);
        ZR_INIDATA2_Add(list.items, 1, &gain, "Main", "Gain", 6);
        ZR_INIDATA2_Add(list.items, 2, &on, "Aux", "On", 9);
        ZR_INIDATA2_Add(list.items, 3, text.data(), "Aux", "Note", 7);
        list.count = 4;
    }
    ~Settings() { ZR_INIDATA2_LIST_Finish(&list); }
    Settings(const Settings &) = delete;
    Settings &operator=(const Settings &) = delete;
};

// Runs `work` in a child process; its exit code, or -1 when it did not exit.
template <class Work>
int inChild(Work work)
{
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0)
        return -1;
    if (child == 0)
        _exit(work());
    int status = 0;
    if (waitpid(child, &status, 0) != child)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::set<std::string> namesIn(const std::filesystem::path &dir)
{
    std::set<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(dir))
        names.insert(entry.path().filename().string());
    return names;
}

class SaveFaults : public ostrel_test::TempFolder {
protected:
    void SetUp() override
    {
        ostrel_test::TempFolder::SetUp();
        file_ = pathOf("settings.ini");
    }

    // The bytes a save of `settings` writes, from a save elsewhere.
    template <class Table>
    std::string bytesOf(Table &settings)
    {
        const std::string model = pathOf("model.ini");
        EXPECT_EQ(ZR_INIDATA2_LIST_Save(model.c_str(), &settings.list), 1);
        std::string bytes = readFile<std::string>(model);
        std::filesystem::remove(model);
        return bytes;
    }

    std::string file_;
};

// A file-size limit of k bytes makes the k+1-th byte of the save's
// temporary file fail to write, as a disk that fills at that byte would.
struct CutCase {
    const char *name;
    size_t textBytes;
};

class CutShort : public SaveFaults, public testing::WithParamInterface<CutCase> {};

TEST_P(CutShort, AtAnyByteTheSaveFailsAndTheOldFileStays)
{
    Settings old(1, GetParam().textBytes), fresh(2, GetParam().textBytes);
    const std::string newBytes = bytesOf(fresh);
    ASSERT_EQ(ZR_INIDATA2_LIST_Save(file_.c_str(), &old.list), 1);
    const std::string oldBytes = readFile<std::string>(file_);
    ASSERT_NE(oldBytes, newBytes);

    // Every byte of a small file; around each stdio buffer of a large one,
    // and a spread between.
    std::set<size_t> limits;
    const size_t size = newBytes.size();
    if (size <= 1024) {
        for (size_t k = 0; k <= size; ++k)
            limits.insert(k);
    } else {
        for (size_t k = 0; k <= size; k += 997)
            limits.insert(k);
        for (size_t k = 4096; k < size; k += 4096)
            limits.insert({k - 1, k, k + 1});
        limits.insert({1, size - 1, size});
    }
    for (const size_t limit : limits) {
        const int result = inChild([&] {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit cap{limit, limit};
            if (setrlimit(RLIMIT_FSIZE, &cap) != 0)
                return 99;
            return ZR_INIDATA2_LIST_Save(file_.c_str(), &fresh.list);
        });
        const bool fits = limit >= size;
        ASSERT_EQ(result, fits ? 1 : 0) << "limit " << limit << " of " << size;
        ASSERT_EQ(readFile<std::string>(file_), fits ? newBytes : oldBytes) << "limit " << limit;
        ASSERT_EQ(namesIn(dir_), std::set<std::string>{"settings.ini"}) << "left behind at limit " << limit;
    }
}

INSTANTIATE_TEST_SUITE_P(SaveFaults, CutShort,
                         testing::Values(CutCase{"SmallFile", 40}, CutCase{"FileOfManyWrites", 30000}),
                         [](const testing::TestParamInfo<CutCase> &info) { return std::string(info.param.name); });

bool writeText(const std::string &path, const std::string &text)
{
    FILE *f = std::fopen(path.c_str(), "w");
    if (!f)
        return false;
    const bool ok = std::fputs(text.c_str(), f) >= 0;
    return std::fclose(f) == 0 && ok;
}

// A real full disk: a small memory file system, mounted in a user and mount
// namespace of a child so that no privilege is needed and nothing outside
// sees it; skipped where the system allows no such namespace.
TEST_F(SaveFaults, AFullDiskIsAFailedSaveAndTheOldFileStays)
{
    Settings old(1, 100), fresh(2, 20000);
    const std::string newBytes = bytesOf(fresh);
    const std::string disk = pathOf("disk");
    std::filesystem::create_directory(disk);
    const std::string target = disk + "/settings.ini";
    const uid_t uid = getuid();
    const gid_t gid = getgid();

    const int outcome = inChild([&]() -> int {
        if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return kSkipped;
        writeText("/proc/self/setgroups", "deny");
        if (!writeText("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1\n") ||
            !writeText("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1\n"))
            return kSkipped;
        if (mount("none", disk.c_str(), "tmpfs", 0, "size=64k") != 0)
            return kSkipped;
        if (ZR_INIDATA2_LIST_Save(target.c_str(), &old.list) != 1)
            return 10;
        const std::string oldBytes = readFile<std::string>(target);
        // Fill the disk to its last byte.
        FILE *filler = std::fopen((disk + "/filler").c_str(), "w");
        if (!filler)
            return 11;
        std::setvbuf(filler, nullptr, _IONBF, 0);
        while (std::fputc('x', filler) != EOF) {
        }
        std::fclose(filler);

        if (ZR_INIDATA2_LIST_Save(target.c_str(), &fresh.list) != 0)
            return 12; // reported as saved
        if (readFile<std::string>(target) != oldBytes)
            return 13; // the old settings lost
        if (namesIn(disk) != std::set<std::string>{"filler", "settings.ini"})
            return 14; // a temporary file left on the full disk

        std::filesystem::remove(disk + "/filler");
        if (ZR_INIDATA2_LIST_Save(target.c_str(), &fresh.list) != 1)
            return 15;
        return readFile<std::string>(target) == newBytes ? 0 : 16;
    });
    if (outcome == kSkipped)
        GTEST_SKIP() << "no user and mount namespace here";
    EXPECT_EQ(outcome, 0) << "10 old save, 11 filler, 12 reported as saved, 13 old file lost, "
                             "14 temporary file left, 15 save after freeing space, 16 new bytes";
}

// A table of many int items, each bound to its own variable.
struct ManyItems {
    std::vector<int> values;
    std::vector<std::string> keys;
    ZR_INIDATA2_LIST list{};

    ManyItems(int variant, int count) : values(static_cast<size_t>(count)), keys(values.size())
    {
        ZR_INIDATA2_LIST_Initialize(&list, count);
        for (int i = 0; i < count; ++i) {
            values[static_cast<size_t>(i)] = variant * 100000 + i;
            keys[static_cast<size_t>(i)] = "Item" + std::to_string(i);
            ZR_INIDATA2_Add(list.items, i, &values[static_cast<size_t>(i)], i % 2 ? "Odd" : "Even",
                            keys[static_cast<size_t>(i)].c_str(), 3);
        }
        list.count = count;
    }
    ~ManyItems() { ZR_INIDATA2_LIST_Finish(&list); }
    ManyItems(const ManyItems &) = delete;
    ManyItems &operator=(const ManyItems &) = delete;
};

// Files of a save's kind are written unnamed until complete where the file
// system allows it, else under their temporary names from the start; both
// ways are tried, whatever this file system does.
class KilledSaves : public SaveFaults, public testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        SaveFaults::SetUp();
        platform::testing::useUnnamedTempFiles(GetParam());
        // On a memory file system where there is one: a save syncs its
        // file, and on a disk the thousands of syncs would take minutes.
        std::string pattern = "/dev/shm/ostrel-saves-XXXXXX";
        if (access("/dev/shm", W_OK) == 0 && mkdtemp(pattern.data())) {
            std::filesystem::remove_all(dir_);
            dir_ = pattern;
            file_ = pathOf("settings.ini");
        }
    }
    void TearDown() override
    {
        platform::testing::useUnnamedTempFiles(true);
        SaveFaults::TearDown();
    }
    std::set<std::string> othersIn() const
    {
        auto names = namesIn(dir_);
        names.erase("settings.ini");
        return names;
    }
};

#if defined(__SANITIZE_ADDRESS__)
constexpr int kKills = 300; // a child of the sanitizer build starts slowly
#else
constexpr int kKills = 1500;
#endif

TEST_P(KilledSaves, NothingPilesUpAndTheFileIsAlwaysOneTableWhole)
{
    // Two tables of 2,000 items saved in turn by a child that is killed at
    // random moments, over and over, in one folder.
    ManyItems first(1, 2000), second(2, 2000);
    const std::string firstBytes = bytesOf(first), secondBytes = bytesOf(second);
    ASSERT_EQ(ZR_INIDATA2_LIST_Save(file_.c_str(), &first.list), 1);
    // (<chrono> does not build with code page 949 literals.)
    timespec before{}, after{};
    clock_gettime(CLOCK_MONOTONIC, &before);
    ASSERT_EQ(ZR_INIDATA2_LIST_Save(file_.c_str(), &second.list), 1);
    clock_gettime(CLOCK_MONOTONIC, &after);
    // Kills spread over two saves' time, so they land at every moment of one.
    const long long saveMicros = (after.tv_sec - before.tv_sec) * 1000000LL + (after.tv_nsec - before.tv_nsec) / 1000;
    const unsigned spread = static_cast<unsigned>(std::clamp<long long>(2 * saveMicros, 200, 20000));

    std::mt19937 random(19);
    size_t mostLeft = 0;
    int leftSome = 0;
    for (int round = 0; round < kKills; ++round) {
        std::fflush(nullptr);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int i = 0;; ++i)
                ZR_INIDATA2_LIST_Save(file_.c_str(), &(i % 2 ? first : second).list);
        }
        usleep(random() % spread);
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        const std::string now = readFile<std::string>(file_);
        ASSERT_TRUE(now == firstBytes || now == secondBytes)
            << "broken settings after kill " << round << ": " << now.size() << " bytes";
        const auto others = othersIn();
        mostLeft = std::max(mostLeft, others.size());
        leftSome += others.empty() ? 0 : 1;
        ASSERT_LE(others.size(), 2u) << "files piling up after kill " << round << ", such as " << *others.begin();
    }
    ASSERT_EQ(ZR_INIDATA2_LIST_Save(file_.c_str(), &first.list), 1);
    EXPECT_EQ(readFile<std::string>(file_), firstBytes);
    EXPECT_EQ(othersIn(), std::set<std::string>{}) << "the next save left what killed ones did";
    std::printf("%d kills, %d of them left a file; at most %zu beside the settings at once\n", kKills, leftSome,
                mostLeft);
}

TEST_P(KilledSaves, AFileALiveSaveIsWritingIsNeverRemoved)
{
    // A child opens its save and waits in the middle of it while this
    // process saves into the same folder; the child's save then completes.
    ManyItems mine(1, 10);
    int ready[2], go[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(go), 0);
    std::fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        platform::ReplacedFile file;
        if (!file.open(file_.c_str(), {"ini$$", ".TMP", 1000}))
            _exit(2);
        std::fputs("from the child", file.stream());
        char c = 0;
        if (write(ready[1], "r", 1) != 1 || read(go[0], &c, 1) != 1)
            _exit(3);
        _exit(file.commit() ? 0 : 4);
    }
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    const auto whileWriting = othersIn();
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(ZR_INIDATA2_LIST_Save(file_.c_str(), &mine.list), 1);
    EXPECT_EQ(othersIn(), whileWriting) << "the live save's file was touched";
    ASSERT_EQ(write(go[1], "g", 1), 1);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the live save failed";
    EXPECT_EQ(readFile<std::string>(file_), "from the child");
    EXPECT_EQ(othersIn(), std::set<std::string>{});
    for (int fd : {ready[0], ready[1], go[0], go[1]})
        close(fd);
}

TEST_P(KilledSaves, TheNextSaveRemovesOnlyAbandonedFilesOfItsOwnNames)
{
    for (const char *name : {"ini$$0.TMP", "ini$$5.TMP", "ini$$999.TMP", "ini$$1234567.TMP"})
        ostrel_test::writeFile(pathOf(name), std::string("left by a killed save"));
    const std::set<std::string> strangers{"ini$$.TMP", "ini$$x.TMP", "ini$$1.tmp", "xini$$2.TMP", "ini$$3.TMP.bak",
                                          "ini$$4.TMP"};
    for (const auto &name : strangers)
        if (name != "ini$$4.TMP")
            ostrel_test::writeFile(pathOf(name), std::string("someone else's"));
    // A link under a temporary name is not a file a save made.
    ASSERT_EQ(symlink("ini$$1.tmp", pathOf("ini$$4.TMP").c_str()), 0);
    ManyItems mine(1, 10);
    ASSERT_EQ(ZR_INIDATA2_LIST_Save(file_.c_str(), &mine.list), 1);
    EXPECT_EQ(othersIn(), strangers);
}

TEST_P(KilledSaves, AReplacementInAFileRemovesWhatKilledOnesLeft)
{
    // Replacements in files (and text box saves) write through the same
    // kind of temporary file, under names of their own.
    ostrel_test::writeFile(pathOf("in.txt"), std::string("hello world"));
    for (const char *name : {".ostrel-0.tmp", ".ostrel-12.tmp"})
        ostrel_test::writeFile(pathOf(name), std::string("left by a killed replacement"));
    ostrel_test::writeFile(pathOf("ini$$3.TMP"), std::string("a settings save's, not this kind's"));
    ASSERT_EQ(ZR_ReplaceString_in_File(pathOf("in.txt").c_str(), "o", "", "0", pathOf("out.txt").c_str(), 0), 1);
    EXPECT_EQ(readFile<std::string>(pathOf("out.txt")), "hell0 world");
    EXPECT_EQ(othersIn(), (std::set<std::string>{"in.txt", "out.txt", "ini$$3.TMP"}));
}

INSTANTIATE_TEST_SUITE_P(SaveFaults, KilledSaves, testing::Bool(),
                         [](const testing::TestParamInfo<bool> &info) {
                             return std::string(info.param ? "UnnamedUntilComplete" : "NamedFromTheStart");
                         });

} // namespace
