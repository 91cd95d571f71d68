// The single-instance lock: the folder it lives in, and the files of
// another user's that it neither obeys nor takes over. Another user is
// uid 65534, which only root can give files to; those cases are skipped
// for anyone else.
#include "platform/Platform.h"
#include "platform/PlatformTesting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr uid_t kOtherUser = 65534;
// Where the lock falls back to, below the cache folder the tests set.
constexpr char kCacheFolder[] = "cache/ostrel-instance";

bool root() { return ::geteuid() == 0; }

// Gives `path` itself, never what it links to, to the other user.
void giveAway(const fs::path &path) { ASSERT_EQ(::lchown(path.c_str(), kOtherUser, kOtherUser), 0) << path; }

// An environment variable as it was before the test, put back after it.
class SavedVariable {
public:
    explicit SavedVariable(const char *name) : name_(name)
    {
        if (const char *value = std::getenv(name))
            value_ = value;
    }
    ~SavedVariable()
    {
        if (value_)
            setenv(name_, value_->c_str(), 1);
        else
            unsetenv(name_);
    }
    SavedVariable(const SavedVariable &) = delete;
    SavedVariable &operator=(const SavedVariable &) = delete;

private:
    const char *name_;
    std::optional<std::string> value_;
};

struct Outcome {
    int result = 1;
    int another = -1;
    std::string err; // what the check wrote on standard error
};

Outcome check(int activateOther = 0)
{
    Outcome out;
    ::testing::internal::CaptureStderr();
    out.result = CheckForDuplicateAppInstance(activateOther, &out.another);
    out.err = ::testing::internal::GetCapturedStderr();
    return out;
}

std::optional<struct stat> look(const fs::path &path)
{
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0)
        return std::nullopt;
    return info;
}

// A socket at `path`, listening when `listening`, else left as a process
// that ended without removing it would leave it. -1 on failure.
int socketAt(const fs::path &path, bool listening)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string name = path.string();
    if (name.size() >= sizeof address.sun_path)
        return -1;
    name.copy(address.sun_path, name.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
        || (listening && ::listen(fd, 4) != 0)) {
        ::close(fd);
        return -1;
    }
    if (!listening) {
        ::close(fd);
        return 0;
    }
    return fd;
}

bool connects(const fs::path &path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.string().copy(address.sun_path, sizeof address.sun_path - 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    ::close(fd);
    return ok;
}

class SingleInstanceLock : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "instance-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        startOver();
    }
    void TearDown() override
    {
        platform::testing::endInstance();
        fs::remove_all(root_);
    }

    // An empty test folder, and an environment that points only into it:
    // no runtime folder, the cache folder below the test folder.
    void startOver()
    {
        platform::testing::endInstance();
        fs::remove_all(root_);
        fs::create_directory(root_);
        setenv("HOME", (root_ / "home").c_str(), 1);
        setenv("XDG_CACHE_HOME", (root_ / "cache").c_str(), 1);
        unsetenv("XDG_RUNTIME_DIR");
    }

    // Starts a case of a table afresh: false when it is skipped (another
    // user's files without root) or could not be prepared.
    bool startCase(bool otherUser, const std::function<void(const fs::path &folder)> &prepare)
    {
        if (otherUser && !root())
            return false;
        startOver();
        prepare(root_);
        return !HasFatalFailure();
    }

    fs::path at(const char *relative) const { return root_ / relative; }
    fs::path cacheFolder() const { return root_ / kCacheFolder; }

    // Every lock file below the test folder; links are not followed.
    std::vector<fs::path> lockFiles() const
    {
        std::vector<fs::path> out;
        for (const auto &e : fs::recursive_directory_iterator(root_))
            if (e.path().extension() == ".lock")
                out.push_back(e.path());
        return out;
    }

    // The names of this program's lock file and socket in the cache folder,
    // found by letting it be the instance once.
    void learnNames()
    {
        ASSERT_EQ(check().another, 0);
        for (const auto &e : fs::directory_iterator(cacheFolder()))
            (e.path().extension() == ".lock" ? lock_ : socket_) = e.path();
        platform::testing::endInstance();
        ASSERT_FALSE(lock_.empty());
        ASSERT_FALSE(socket_.empty());
        fs::remove(lock_);
    }

    fs::path root_, lock_, socket_;

private:
    SavedVariable home_{"HOME"}, cache_{"XDG_CACHE_HOME"}, runtime_{"XDG_RUNTIME_DIR"};
};

void makeFolder(const fs::path &folder, mode_t mode)
{
    fs::create_directories(folder);
    ASSERT_EQ(::chmod(folder.c_str(), mode), 0);
}

// The runtime folder holds the lock only when it is a real folder of ours
// closed to others; else the lock goes to our folder in the cache folder,
// made 0700 with its missing parents.
TEST_F(SingleInstanceLock, LivesInTheRuntimeFolderOnlyWhenItIsPrivate)
{
    struct Case {
        const char *what;
        std::function<void(const fs::path &folder)> prepare; // given the test folder
        const char *folder;     // where the lock is then, below the test folder
        const char *madeParent; // a parent folder the check made, or null
        bool otherUser;
    };
    // XDG_RUNTIME_DIR names the folder "run", made with `mode` and given to
    // the other user when `theirs`.
    const auto runtime = [](mode_t mode, bool theirs = false) {
        return [=](const fs::path &t) {
            makeFolder(t / "run", mode);
            if (theirs)
                giveAway(t / "run");
            setenv("XDG_RUNTIME_DIR", (t / "run").c_str(), 1);
        };
    };
    const Case cases[] = {
        {"private runtime folder", runtime(0700), "run", nullptr, false},
        {"no runtime folder", [](const fs::path &) {}, kCacheFolder, "cache", false},
        {"runtime folder open to all", runtime(0777), kCacheFolder, nullptr, false},
        {"runtime folder the group may read", runtime(0750), kCacheFolder, nullptr, false},
        {"runtime folder of another user", runtime(0700, true), kCacheFolder, nullptr, true},
        {"runtime folder a link to a private folder",
         [](const fs::path &t) {
             makeFolder(t / "real", 0700);
             fs::create_directory_symlink(t / "real", t / "run");
             setenv("XDG_RUNTIME_DIR", (t / "run").c_str(), 1);
         },
         kCacheFolder, nullptr, false},
        {"no cache variable: the home's cache folder", [](const fs::path &) { unsetenv("XDG_CACHE_HOME"); },
         "home/.cache/ostrel-instance", "home/.cache", false},
        {"relative cache variable: the home's cache folder",
         [](const fs::path &) { setenv("XDG_CACHE_HOME", "cache", 1); }, "home/.cache/ostrel-instance",
         "home", false},
        // Closing a folder of ours is safe: what others could leave in it
        // while it was open is checked before use.
        {"cache folder of ours open to others", [](const fs::path &t) { makeFolder(t / kCacheFolder, 0757); },
         kCacheFolder, nullptr, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (!startCase(c.otherUser, c.prepare))
            continue;
        const Outcome out = check();
        EXPECT_EQ(out.result, PLATFORM_OK);
        EXPECT_EQ(out.another, 0);
        EXPECT_EQ(out.err, "");
        const std::vector<fs::path> locks = lockFiles();
        ASSERT_EQ(locks.size(), 1u);
        EXPECT_EQ(locks[0].parent_path(), at(c.folder));
        for (const char *made : {c.folder, c.madeParent}) {
            if (!made)
                continue;
            const auto info = look(at(made));
            ASSERT_TRUE(info) << made;
            EXPECT_TRUE(S_ISDIR(info->st_mode)) << made;
            EXPECT_EQ(info->st_uid, ::geteuid()) << made;
            EXPECT_EQ(info->st_mode & 07777, 0700u) << made;
        }
    }
    if (!root())
        GTEST_SKIP() << "the other user's runtime folder needs root";
}

// Without a cache folder of ours closed to others the program starts as
// the only instance, says why, and leaves the folder as it found it.
TEST_F(SingleInstanceLock, AnUnsafeCacheFolderTurnsTheCheckOff)
{
    struct Case {
        const char *what;
        std::function<void(const fs::path &folder)> prepare; // given the test folder
        const char *why;
        bool otherUser;
    };
    const Case cases[] = {
        {"another user's, private to them",
         [](const fs::path &t) {
             makeFolder(t / kCacheFolder, 0700);
             giveAway(t / kCacheFolder);
         },
         "belongs to another user", true},
        {"another user's, open to all",
         [](const fs::path &t) {
             makeFolder(t / kCacheFolder, 0777);
             giveAway(t / kCacheFolder);
         },
         "belongs to another user", true},
        {"a link to a private folder of ours",
         [](const fs::path &t) {
             makeFolder(t / "real", 0700);
             fs::create_directories(t / "cache");
             fs::create_directory_symlink(t / "real", t / kCacheFolder);
         },
         "is not a folder", false},
        {"a file",
         [](const fs::path &t) {
             fs::create_directories(t / "cache");
             std::ofstream(t / kCacheFolder) << "x";
         },
         "is not a folder", false},
        {"a folder that cannot be made",
         [](const fs::path &t) {
             std::ofstream(t / "file") << "x";
             setenv("XDG_CACHE_HOME", (t / "file/cache").c_str(), 1);
         },
         "cannot be made", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (!startCase(c.otherUser, c.prepare))
            continue;
        const auto before = look(cacheFolder());
        const Outcome out = check();
        EXPECT_EQ(out.result, PLATFORM_OK);
        EXPECT_EQ(out.another, 0);
        EXPECT_NE(out.err.find("Single-instance check off"), std::string::npos) << out.err;
        EXPECT_NE(out.err.find(c.why), std::string::npos) << out.err;
        EXPECT_EQ(std::count(out.err.begin(), out.err.end(), '\n'), 1) << out.err;
        EXPECT_TRUE(lockFiles().empty());
        const auto after = look(cacheFolder());
        ASSERT_EQ(before.has_value(), after.has_value());
        if (before) {
            EXPECT_EQ(after->st_mode, before->st_mode);
            EXPECT_EQ(after->st_uid, before->st_uid);
        }
    }
    if (!root())
        GTEST_SKIP() << "another user's cache folder needs root";
}

// Only a plain file of ours held by another process means that another
// instance runs; whatever else has the lock's name is left as it is, and
// the program starts.
TEST_F(SingleInstanceLock, ALockNotOursIsNeitherObeyedNorTaken)
{
    ASSERT_NO_FATAL_FAILURE(learnNames());
    const fs::path target = at("target");
    // Each holds what it made as an instance would: -1 when nothing holds it.
    const auto heldFile = [](const fs::path &path) {
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
        return fd;
    };
    struct Case {
        const char *what;
        std::function<int(const fs::path &lock)> make;
        int another;
        const char *why; // on standard error; null for nothing said
        bool otherUser;
    };
    const Case cases[] = {
        {"our file, held", heldFile, 1, nullptr, false},
        {"another user's file, held",
         [&](const fs::path &lock) {
             const int fd = heldFile(lock);
             giveAway(lock);
             return fd;
         },
         0, "belongs to another user", true},
        {"a link to a held file of ours",
         [&](const fs::path &lock) {
             fs::create_symlink(target, lock);
             return heldFile(target);
         },
         0, "is not a plain file", false},
        {"a folder",
         [](const fs::path &lock) {
             fs::create_directory(lock);
             return -1;
         },
         0, "is not a plain file", false},
        {"a named pipe",
         [](const fs::path &lock) {
             EXPECT_EQ(::mkfifo(lock.c_str(), 0600), 0);
             return -1;
         },
         0, "is not a plain file", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.otherUser && !root())
            continue;
        platform::testing::endInstance();
        fs::remove(lock_);
        fs::remove(target);
        const int held = c.make(lock_);
        if (HasFatalFailure())
            return;
        const auto before = look(lock_);
        const Outcome out = check();
        EXPECT_EQ(out.result, PLATFORM_OK);
        EXPECT_EQ(out.another, c.another);
        if (c.why) {
            EXPECT_NE(out.err.find(lock_.string() + " " + c.why), std::string::npos) << out.err;
            EXPECT_EQ(std::count(out.err.begin(), out.err.end(), '\n'), 1) << out.err;
        } else {
            EXPECT_EQ(out.err, "");
        }
        const auto after = look(lock_);
        ASSERT_TRUE(before && after);
        EXPECT_EQ(after->st_ino, before->st_ino);
        EXPECT_EQ(after->st_uid, before->st_uid);
        if (held >= 0)
            ::close(held);
    }
    if (!root())
        GTEST_SKIP() << "another user's lock file needs root";
}

// A later instance asks to be raised through a socket of ours only.
TEST_F(SingleInstanceLock, RaiseRequestsGoToASocketOfOursOnly)
{
    if (!root())
        GTEST_SKIP() << "another user's socket needs root";
    ASSERT_NO_FATAL_FAILURE(learnNames());
    // The first instance, as far as the lock says.
    const int held = ::open(lock_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    for (const bool ours : {true, false}) {
        SCOPED_TRACE(ours ? "our socket" : "another user's socket");
        fs::remove(socket_);
        const int listener = socketAt(socket_, true);
        ASSERT_GE(listener, 0);
        if (!ours)
            giveAway(socket_);
        // The asker waits for the first instance to close once it has read:
        // the request is answered while the check runs.
        auto asking = std::async(std::launch::async, [] { return check(1); });
        std::optional<std::string> request;
        for (bool done = false; !request;) {
            done = asking.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready;
            pollfd p{listener, POLLIN, 0};
            if (::poll(&p, 1, 20) == 1) {
                const int peer = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
                char line[16] = {};
                pollfd q{peer, POLLIN, 0};
                ::poll(&q, 1, 5000);
                const ssize_t n = ::recv(peer, line, sizeof line - 1, 0);
                ::close(peer);
                request = std::string(line, n > 0 ? static_cast<size_t>(n) : 0);
            } else if (done) {
                break;
            }
        }
        const Outcome out = asking.get();
        ::close(listener);
        EXPECT_EQ(out.another, 1);
        if (ours) {
            EXPECT_EQ(request, "raise\n");
            EXPECT_EQ(out.err, "");
        } else {
            EXPECT_FALSE(request) << *request;
            EXPECT_NE(out.err.find(socket_.string() + " belongs to another user"), std::string::npos) << out.err;
        }
    }
    ::close(held);
}

// The instance replaces a socket file an instance of ours left behind, and
// leaves another user's where it is (then it cannot be raised).
TEST_F(SingleInstanceLock, OnlyAStaleSocketOfOursIsReplaced)
{
    if (!root())
        GTEST_SKIP() << "another user's socket needs root";
    ASSERT_NO_FATAL_FAILURE(learnNames());
    for (const bool ours : {true, false}) {
        SCOPED_TRACE(ours ? "our socket" : "another user's socket");
        platform::testing::endInstance();
        fs::remove(socket_);
        ASSERT_EQ(socketAt(socket_, false), 0);
        if (!ours)
            giveAway(socket_);
        const auto before = look(socket_);
        const Outcome out = check();
        EXPECT_EQ(out.another, 0);
        const auto after = look(socket_);
        ASSERT_TRUE(before && after);
        if (ours) {
            EXPECT_NE(after->st_ino, before->st_ino);
            EXPECT_TRUE(connects(socket_));
            EXPECT_EQ(out.err, "");
        } else {
            EXPECT_EQ(after->st_ino, before->st_ino);
            EXPECT_EQ(after->st_uid, kOtherUser);
            EXPECT_NE(out.err.find("Raise requests not served: " + socket_.string()), std::string::npos) << out.err;
        }
    }
}

} // namespace
