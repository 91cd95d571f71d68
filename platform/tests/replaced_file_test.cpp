// Files replaced whole by name: which links are followed on the way, which
// files under temporary names a save removes, the files no save may
// replace, and the folder held from the open to the rename.
#include "TempFolder.h"

#include "platform/PlatformTesting.h"
#include "platform/ReplacedFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// It is passed to chown and lchown as a bare number, so no account has to exist for it. Giving
// files away takes root, so the tests that need it skip or leave out a row for anyone else.
constexpr uid_t kOtherUser = 65534;
// The leftovers test spells its file names out with the same beginning and ending, as the C-form
// calls do. A change to either string here must be made there too, or those files stop looking
// like temporaries.
const platform::ReplacedFile::TempNames kTemps{".save-", ".tmp", 1000};

// Follows links, so a link's name gives the inode of the file it leads to; 0 when nothing is
// found. A number that changes over a save tells a file put in the old one's place from one
// rewritten where it was.
ino_t inodeOf(const std::string &path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

// Replaces `target` with `text` through the layer; false when refused or
// failed, with errno and the refusal as the open left them.
bool save(const std::string &target, const std::string &text)
{
    platform::ReplacedFile file;
    if (!file.open(target.c_str(), kTemps))
        return false;
    // fputs may do no more than fill the stream's buffer, so its success does not yet mean the
    // text was written. Commit is reached only after it, and the save counts as done only if
    // commit says so.
    return std::fputs(text.c_str(), file.stream()) >= 0 && file.commit();
}

class ReplacedFiles : public InTempFolder {
protected:
    // The protected files and the choice of temporaries are set through free functions, not
    // through this object, so they would carry over into the next test. They are put back here,
    // where they are also reached after a failed ASSERT.
    void TearDown() override
    {
        ProtectFromSaves(nullptr, 0);
        platform::testing::useUnnamedTempFiles(true);
        InTempFolder::TearDown();
    }

    // Every name below the folder, links included, as "sub/name".
    std::set<std::string> namesBelow() const
    {
        // The iterator lists a link to a folder but does not go down into it, so such a link adds
        // one name. The set sorts the names, and two snapshots compare equal whatever order the
        // folder was read in.
        std::set<std::string> names;
        for (const auto &entry : fs::recursive_directory_iterator(dir_))
            names.insert(entry.path().lexically_relative(dir_).string());
        return names;
    }
};

// ---- Links -------------------------------------------------------------------------

struct Link {
    const char *at;   // where the link is, in the test's folder
    const char *text; // what it says
    bool otherUsers;  // owned by another user, else by this one
};

struct LinkCase {
    const char *name;
    mode_t sharedMode; // of the folder "shared"
    // When true, the folder and a link marked otherUsers have the same owner, which makes it the
    // folder owner's link.
    bool sharedOtherUsers;
    std::vector<Link> links;
    const char *saved; // the name saved to
    // False stands for more than a failed save: errno must be EACCES, the refusal that of a link,
    // and the old file still there with its inode.
    bool followed;
};

// A link is refused when its folder is both sticky and writable by others, and it belongs neither
// to this user nor to the folder's owner. Another user's link in our folder is thus refused at
// 01777 but followed at 0777, which lacks the sticky bit, and at 01775, where others cannot write.
// Each hop is judged by itself, so one bad link refuses the chain wherever it stands, and a link
// to a folder on the way counts as well.
TEST_F(ReplacedFiles, LinksInSharedFoldersAreFollowedOnlyWhenTheUsersOrTheFolderOwners)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "a link of another user needs root to make";
    const LinkCase cases[] = {
        {"another user's link in a sticky shared folder", 01777, false,
         {{"shared/link", "../real/file", true}}, "shared/link", false},
        {"the user's own link there", 01777, true, {{"shared/link", "../real/file", false}}, "shared/link", true},
        {"the folder owner's link there", 01777, true, {{"shared/link", "../real/file", true}}, "shared/link", true},
        {"another user's link in a shared folder without the sticky bit", 0777, false,
         {{"shared/link", "../real/file", true}}, "shared/link", true},
        {"another user's link in a sticky folder others may not write", 01775, false,
         {{"shared/link", "../real/file", true}}, "shared/link", true},
        {"a chain whose second hop is another user's link in the shared folder", 01777, false,
         {{"mine/first", "../shared/second", false}, {"shared/second", "../real/file", true}}, "mine/first", false},
        {"a chain whose first hop is", 01777, false,
         {{"shared/first", "../mine/second", true}, {"mine/second", "../real/file", false}}, "shared/first", false},
        {"a chain of links that pass, one absolute", 01777, false,
         {{"mine/first", "../shared/second", false}, {"shared/second", "", false}}, "mine/first", true},
        {"another user's link to a folder on the way", 01777, false, {{"shared/folder", "../real", true}},
         "shared/folder/file", false},
        {"the user's own link to a folder on the way", 01777, false, {{"shared/folder", "../real", false}},
         "shared/folder/file", true},
    };
    for (const LinkCase &c : cases) {
        SCOPED_TRACE(c.name);
        for (const char *folder : {"real", "mine", "shared"})
            ASSERT_TRUE(fs::create_directory(path(folder)));
        // Set by chmod after the folder is made, because the umask would cut bits from a mode
        // given at creation.
        ASSERT_EQ(chmod(path("shared").c_str(), c.sharedMode), 0);
        ASSERT_EQ(chown(path("shared").c_str(), c.sharedOtherUsers ? kOtherUser : geteuid(), 0), 0);
        writeAll(path("real/file"), "old");
        ASSERT_EQ(chmod(path("real/file").c_str(), 0640), 0);
        const ino_t before = inodeOf(path("real/file"));
        for (const Link &link : c.links) {
            // A relative text is read from the link's own folder: "../real/file" in "shared/link"
            // leads to "real/file". The absolute path depends on the test's folder, so the table
            // leaves the text empty and it is filled in here.
            const std::string text = *link.text ? link.text : path("real/file");
            ASSERT_EQ(symlink(text.c_str(), path(link.at).c_str()), 0);
            // lchown changes the owner of the link itself; chown would follow it and give away the
            // file it leads to.
            ASSERT_EQ(lchown(path(link.at).c_str(), link.otherUsers ? kOtherUser : geteuid(), 0), 0);
        }
        // Taken once the links are in place, so an equal set after the save shows that no
        // temporary stayed behind, whether the save went through or was refused.
        const auto names = namesBelow();

        errno = 0;
        EXPECT_EQ(save(path(c.saved), "new"), c.followed);
        // By now the object inside save() is gone, so the refusal, and errno below, must outlast
        // its destruction.
        EXPECT_EQ(platform::ReplacedFile::refusal(), c.followed ? REPLACEMENT_NOT_REFUSED : REPLACEMENT_REFUSED_LINK);
        if (c.followed) {
            // Replaced whole by a new file, which keeps the old one's permissions.
            EXPECT_EQ(readAll(path("real/file")), "new");
            EXPECT_NE(inodeOf(path("real/file")), before);
            struct stat info;
            ASSERT_EQ(stat(path("real/file").c_str(), &info), 0);
            // The mask drops the file type and keeps the permission, set-id and sticky bits.
            EXPECT_EQ(info.st_mode & 07777, 0640u);
        } else {
            EXPECT_EQ(errno, EACCES);
            EXPECT_EQ(readAll(path("real/file")), "old");
            EXPECT_EQ(inodeOf(path("real/file")), before);
        }
        // The links stay links, saying what they said; nothing else is left.
        for (const Link &link : c.links) {
            const std::string text = *link.text ? link.text : path("real/file");
            EXPECT_EQ(fs::read_symlink(path(link.at)).string(), text) << link.at;
        }
        EXPECT_EQ(namesBelow(), names);
        // The next row makes the same three folders, and create_directory returns false for one
        // that already exists, which would end the test.
        for (const char *folder : {"real", "mine", "shared"})
            fs::remove_all(path(folder));
    }
}

TEST_F(ReplacedFiles, TheCFormTellsARefusedLinkAndEachOpenStartsAfresh)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "a link of another user needs root to make";
    ASSERT_TRUE(fs::create_directory(path("shared")));
    ASSERT_EQ(chmod(path("shared").c_str(), 01777), 0);
    writeAll(path("file"), "old");
    ASSERT_EQ(symlink("../file", path("shared/link").c_str()), 0);
    ASSERT_EQ(lchown(path("shared/link").c_str(), kOtherUser, 0), 0);

    EXPECT_EQ(ReplacementOpen(path("shared/link").c_str(), ".save-", ".tmp", 10), nullptr);
    EXPECT_EQ(ReplacementRefusal(), REPLACEMENT_REFUSED_LINK);
    // Another thread's saves have refusals of their own.
    std::thread([] { EXPECT_EQ(ReplacementRefusal(), REPLACEMENT_NOT_REFUSED); }).join();
    // A failure of another kind is no refusal.
    EXPECT_EQ(ReplacementOpen(path("missing/file").c_str(), ".save-", ".tmp", 10), nullptr);
    EXPECT_EQ(ReplacementRefusal(), REPLACEMENT_NOT_REFUSED);
    // Refused once more so that a refusal stands when the next open succeeds. Without this, the
    // check after it would pass on what the missing folder's failure had already cleared.
    EXPECT_EQ(ReplacementOpen(path("shared/link").c_str(), ".save-", ".tmp", 10), nullptr);
    Replacement r = ReplacementOpen(path("file").c_str(), ".save-", ".tmp", 10);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(ReplacementRefusal(), REPLACEMENT_NOT_REFUSED);
    std::fputs("new", ReplacementStream(r));
    EXPECT_EQ(ReplacementCommit(r), 1);
    EXPECT_EQ(readAll(path("file")), "new");
}

TEST_F(ReplacedFiles, TheFolderFoundAtOpenIsTheOneWrittenIn)
{
    // The target's folder is swapped for a link elsewhere between the open
    // and the commit: the new file still goes where the name led at open.
    ASSERT_TRUE(fs::create_directory(path("sub")));
    ASSERT_TRUE(fs::create_directory(path("elsewhere")));
    writeAll(path("sub/file"), "old");
    writeAll(path("elsewhere/file"), "not to be touched");
    platform::ReplacedFile file;
    ASSERT_TRUE(file.open(path("sub/file").c_str(), kTemps));
    std::fputs("new", file.stream());
    fs::rename(path("sub"), path("moved"));
    // From here on the target's path leads to "elsewhere/file". A commit that looked the path up
    // again would overwrite that file and leave "moved/file" old.
    fs::create_directory_symlink("elsewhere", path("sub"));
    ASSERT_TRUE(file.commit());
    EXPECT_EQ(readAll(path("moved/file")), "new");
    EXPECT_EQ(readAll(path("elsewhere/file")), "not to be touched");
    EXPECT_EQ(namesBelow(), (std::set<std::string>{"elsewhere", "elsewhere/file", "moved", "moved/file", "sub"}));
}

// ---- Leftovers -----------------------------------------------------------------------

struct Stranger {
    const char *name;
    // Makes the file under `temp` in `dir`; false when it cannot be made here.
    bool (*make)(const std::string &dir, const std::string &temp);
    bool removed;
};

// Without root the file is written but not given away, and the result is false; the caller then
// removes it and skips the row.
bool otherUsersFile(const std::string &dir, const std::string &temp)
{
    writeAll(dir + "/" + temp, "another user's");
    return geteuid() == 0 && chown((dir + "/" + temp).c_str(), kOtherUser, kOtherUser) == 0;
}

TEST_F(ReplacedFiles, ASaveRemovesOnlyItsOwnAbandonedTemporaries)
{
    // Static, so that the row's lambda can set it without a capture; a lambda with captures would
    // not convert to the plain function pointer in Stranger.
    static int held = -1;
    // Only the first row is a plain file of this user with one link and no lock on it. Each other
    // row breaks one of these conditions under a name that fits the temporaries, and must still be
    // there after the save.
    const Stranger strangers[] = {
        {"an abandoned temporary of ours",
         [](const std::string &dir, const std::string &temp) {
             writeAll(dir + "/" + temp, "left by a killed save");
             return true;
         },
         true},
        {"another user's file", otherUsersFile, false},
        {"a file with a second link",
         [](const std::string &dir, const std::string &temp) {
             writeAll(dir + "/" + temp, "linked");
             // The second name, such as "kept-.save-2.tmp", does not begin like a temporary, so it
             // is the link count alone that marks the file as in use elsewhere.
             return link((dir + "/" + temp).c_str(), (dir + "/kept-" + temp).c_str()) == 0;
         },
         false},
        {"a link named like a temporary",
         [](const std::string &dir, const std::string &temp) {
             writeAll(dir + "/victim", "pointed at");
             return symlink("victim", (dir + "/" + temp).c_str()) == 0;
         },
         false},
        {"a temporary a live save holds",
         [](const std::string &dir, const std::string &temp) {
             writeAll(dir + "/" + temp, "being written");
             // A flock belongs to the open file, not to the process. The save opens the file anew,
             // so this lock keeps it out just as another process's would, until the descriptor is
             // closed after the checks.
             held = open((dir + "/" + temp).c_str(), O_RDONLY | O_CLOEXEC);
             return held >= 0 && flock(held, LOCK_EX) == 0;
         },
         false},
        {"a folder",
         [](const std::string &dir, const std::string &temp) { return mkdir((dir + "/" + temp).c_str(), 0700) == 0; },
         false},
        {"a pipe",
         [](const std::string &dir, const std::string &temp) { return mkfifo((dir + "/" + temp).c_str(), 0600) == 0; },
         false},
    };
    bool skipped = false;
    for (const bool unnamed : {true, false}) {
        platform::testing::useUnnamedTempFiles(unnamed);
        for (const Stranger &s : strangers) {
            SCOPED_TRACE(std::string(s.name) + (unnamed ? ", unnamed temporaries" : ", named ones"));
            // The row's index makes the name: the fifth row gets ".save-4.tmp".
            const std::string temp = ".save-" + std::to_string(&s - strangers) + ".tmp";
            if (!s.make(dir_, temp)) {
                skipped = true;
                fs::remove_all(path(temp));
                continue;
            }
            writeAll(path("target"), "old");
            // Taken after the row's files and the target exist, so it also holds extras such as
            // "victim"; only an abandoned temporary is then struck out.
            auto expected = namesBelow();
            if (s.removed)
                expected.erase(temp);
            EXPECT_TRUE(save(path("target"), "new"));
            EXPECT_EQ(readAll(path("target")), "new");
            EXPECT_EQ(namesBelow(), expected);
            if (fs::exists(path("victim"))) {
                EXPECT_EQ(readAll(path("victim")), "pointed at");
            }
            if (held >= 0)
                close(held);
            held = -1;
            // The loop runs over a finished set, not a live folder iterator, so removing files
            // cannot disturb it. A name already gone with its folder is no error to remove_all.
            for (const auto &name : namesBelow())
                fs::remove_all(path(name));
        }
    }
    // Skipping waits until the end, so that the rows which need no root have run and been checked.
    if (skipped)
        GTEST_SKIP() << "another user's file needs root to make";
}

TEST_F(ReplacedFiles, AKilledSaveLeavesAtMostOneTemporaryWhichTheNextSaveRemoves)
{
    // A child saves two texts in turn until it is killed, at random
    // moments; named temporaries are what a file system without unnamed
    // files leaves.
    std::string shm = "/dev/shm/replacedXXXXXX";
    // mkdtemp is tried only if the folder is writable, and puts the made name into shm itself.
    // Otherwise the test's own folder serves.
    const bool inMemory = access("/dev/shm", W_OK) == 0 && mkdtemp(shm.data());
    const std::string dir = inMemory ? shm : dir_;
    const std::string target = dir + "/target";
    // The texts differ in letter and length, so a file cut short, or one text written over the
    // other, equals neither.
    const std::string first(200000, 'a'), second(300000, 'b');
    // The fixed seed repeats the same waits on each run; where in a save the kill lands still
    // depends on scheduling.
    std::mt19937 random(5);
    for (const bool unnamed : {false, true}) {
        SCOPED_TRACE(unnamed ? "unnamed temporaries" : "named ones");
        platform::testing::useUnnamedTempFiles(unnamed);
        ASSERT_TRUE(save(target, first));
        size_t mostLeft = 0;
        for (int round = 0; round < 150; ++round) {
            // fork copies whatever output is still buffered; emptying the buffers first keeps the
            // child from writing it a second time.
            std::fflush(nullptr);
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            // The loop has no end, so the child never returns into the test's code and stops only
            // when killed. It starts with the second text, as the target already holds the first.
            if (child == 0)
                for (int i = 0;; ++i)
                    save(target, i % 2 ? first : second);
            // Waits from 200 to 3199 microseconds.
            usleep(200 + random() % 3000);
            kill(child, SIGKILL);
            // Until this returns the child may still be running, and the target and the count
            // below could change while they are read.
            waitpid(child, nullptr, 0);
            const std::string now = readAll(target);
            ASSERT_TRUE(now == first || now == second) << "a broken file after kill " << round;
            size_t left = 0;
            for (const auto &entry : fs::directory_iterator(dir))
                left += entry.path().filename() != "target";
            mostLeft = std::max(mostLeft, left);
            // What one round leaves is there when the next begins. If a save made its own
            // temporary before clearing the old one, a kill in between would leave two.
            ASSERT_LE(left, 1u) << "after kill " << round;
        }
        // This save runs to its end in the test's own process, so the target must be the only
        // entry afterwards.
        ASSERT_TRUE(save(target, first));
        EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1)
            << "the next save left what a killed one did";
        std::printf("%s: at most %zu temporary beside the target\n", unnamed ? "unnamed" : "named", mostLeft);
    }
    // This folder lies outside the test's own, which TearDown looks after, so it is removed here.
    if (inMemory)
        fs::remove_all(shm);
}

// ---- Protected inputs -------------------------------------------------------------------

TEST_F(ReplacedFiles, AProtectedInputIsRefusedByAnyOfItsNames)
{
    ASSERT_TRUE(fs::create_directory(path("d")));
    ASSERT_TRUE(fs::create_directory(path("e")));
    writeAll(path("d/input.list"), "1 2\n");
    writeAll(path("d/other.list"), "3 4\n");
    ASSERT_EQ(symlink("d/input.list", path("link.list").c_str()), 0);
    ASSERT_EQ(link(path("d/input.list").c_str(), path("hard.list").c_str()), 0);
    const std::string input = path("d/input.list");
    const char *protect[] = {input.c_str()};
    // Only one path is handed over. The relative names, the link and the hard link below must be
    // recognised as the same file, not matched as text.
    ProtectFromSaves(protect, 1);
    const auto names = namesBelow();

    const fs::path cwd = fs::current_path();
    // The relative targets are read from "e": "../d/input.list" leads to the protected file. The
    // working folder belongs to the whole process, so it is put back after the loop.
    fs::current_path(path("e"));
    const struct {
        const char *name;
        std::string target;
    } cases[] = {
        {"its own name", input},
        {"from its folder", "./../d/./input.list"},
        {"through a folder beside it", "../d/input.list"},
        {"a link", path("link.list")},
        {"a hard link", path("hard.list")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        errno = 0;
        EXPECT_FALSE(save(c.target, "5 6\n"));
        // A protected file gives EPERM, where a refused link gives EACCES.
        EXPECT_EQ(errno, EPERM);
        EXPECT_EQ(ReplacementRefusal(), REPLACEMENT_REFUSED_INPUT);
        EXPECT_EQ(ReplacementOpen(c.target.c_str(), ".save-", ".tmp", 10), nullptr);
        EXPECT_EQ(ReplacementRefusal(), REPLACEMENT_REFUSED_INPUT);
        EXPECT_EQ(readAll(input), "1 2\n");
    }
    fs::current_path(cwd);
    EXPECT_EQ(namesBelow(), names);

    // Any other file saves; the next set replaces this one.
    EXPECT_TRUE(save(path("d/other.list"), "7 8\n"));
    EXPECT_EQ(ReplacementRefusal(), REPLACEMENT_NOT_REFUSED);
    const std::string other = path("d/other.list"), missing = path("d/missing.list");
    const char *next[] = {other.c_str(), missing.c_str()};
    // The second path names no file, which must not keep the first from being protected. "input"
    // is not in this set, so the save to it below goes through.
    ProtectFromSaves(next, 2);
    EXPECT_FALSE(save(other, "9\n"));
    EXPECT_EQ(ReplacementRefusal(), REPLACEMENT_REFUSED_INPUT);
    EXPECT_TRUE(save(input, "9\n"));
    EXPECT_EQ(readAll(input), "9\n");
    // An empty set lifts the protection, and the file refused just above can be saved.
    ProtectFromSaves(nullptr, 0);
    EXPECT_TRUE(save(other, "9\n"));
    EXPECT_EQ(readAll(other), "9\n");
}

} // namespace
