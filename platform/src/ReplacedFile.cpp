#include "platform/ReplacedFile.h"

#include "platform/AnsiFiles.h"
#include "platform/PlatformTesting.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr int kMaxLinks = 40;

std::atomic<bool> g_unnamed{true};

thread_local int t_refusal = REPLACEMENT_NOT_REFUSED;

// The files saves must not replace, file-system names looked up at each
// save: the program may load them from any thread's point of view.
struct ProtectedFiles {
    std::mutex mutex;
    std::vector<std::string> names;
};

ProtectedFiles &protectedFiles()
{
    static ProtectedFiles files;
    return files;
}

// A descriptor closed when it goes.
class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    Fd(Fd &&other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Fd &operator=(Fd &&other) noexcept
    {
        std::swap(fd_, other.fd_);
        return *this;
    }
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    ~Fd()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }
    explicit operator bool() const { return fd_ >= 0; }

private:
    int fd_;
};

bool refuse(int why, int error)
{
    t_refusal = why;
    errno = error;
    return false;
}

// The kernel's protected-links rule: a link in a sticky folder that
// everyone may write is followed only by its owner, or when it belongs to
// the folder's owner; elsewhere any link is. Another user can plant a
// link under a name we are about to write in /tmp, not in the folder's
// owner's name nor in ours.
bool mayFollow(int folder, const struct stat &link)
{
    struct stat info;
    if (::fstat(folder, &info) != 0)
        return false;
    constexpr mode_t shared = S_ISVTX | S_IWOTH;
    return (info.st_mode & shared) != shared || link.st_uid == ::geteuid() || link.st_uid == info.st_uid;
}

// What a link held open (O_PATH | O_NOFOLLOW) says; false when it cannot
// be read or says nothing.
bool linkText(int link, const struct stat &info, std::string &text)
{
    text.assign(static_cast<size_t>(info.st_size > 0 && info.st_size < PATH_MAX ? info.st_size : PATH_MAX) + 1, '\0');
    const ssize_t n = ::readlinkat(link, "", text.data(), text.size());
    if (n < 0)
        return false;
    if (n == 0 || static_cast<size_t>(n) >= text.size()) {
        errno = n == 0 ? ENOENT : ENAMETOOLONG;
        return false;
    }
    text.resize(static_cast<size_t>(n));
    return true;
}

// The target as found: the folder that holds its name, held open, the
// name, and what is there now (when anything is).
struct Target {
    Fd folder;
    std::string name;
    std::optional<struct stat> info;
};

// Finds `path` name by name as open() would, from the current folder or
// the root, every link met on the way (in any folder of the path, and
// every hop of a chain) checked against the protected-links rule before it
// is followed. Each folder is opened without following links, so what was
// checked is what is walked through. False with errno, and the refusal
// set for a link refused.
bool findTarget(std::string path, Target &target)
{
    Fd folder(::open(path.starts_with('/') ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!folder)
        return false;
    for (int hops = 0;;) {
        const size_t from = path.find_first_not_of('/');
        if (from == std::string::npos) {
            // The name ends in the root or in a folder ("/", "a/..").
            errno = EISDIR;
            return false;
        }
        const size_t to = std::min(path.find('/', from), path.size());
        const std::string name = path.substr(from, to - from);
        const bool trailingSlash = to < path.size();
        const bool last = path.find_first_not_of('/', to) == std::string::npos;
        path.erase(0, to);
        if (name == "." || name == "..") {
            if (last) {
                errno = EISDIR;
                return false;
            }
            if (name == "..") {
                Fd up(::openat(folder.get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
                if (!up)
                    return false;
                folder = std::move(up);
            }
            continue;
        }
        Fd next(::openat(folder.get(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        if (!next) {
            if (!last || errno != ENOENT || trailingSlash)
                return false;
            target.folder = std::move(folder);
            target.name = name;
            target.info.reset();
            return true;
        }
        struct stat info;
        if (::fstat(next.get(), &info) != 0)
            return false;
        if (S_ISLNK(info.st_mode)) {
            if (++hops > kMaxLinks) {
                errno = ELOOP;
                return false;
            }
            if (!mayFollow(folder.get(), info))
                return refuse(REPLACEMENT_REFUSED_LINK, EACCES);
            std::string text;
            if (!linkText(next.get(), info, text))
                return false;
            if (text.starts_with('/')) {
                Fd root(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
                if (!root)
                    return false;
                folder = std::move(root);
            }
            // The link's text takes its place in the path; a slash after
            // the link still asks for a folder.
            path.insert(0, text);
            continue;
        }
        if (!last) {
            if (!S_ISDIR(info.st_mode)) {
                errno = ENOTDIR;
                return false;
            }
            folder = std::move(next);
            continue;
        }
        if (S_ISDIR(info.st_mode) || trailingSlash) {
            errno = S_ISDIR(info.st_mode) ? EISDIR : ENOTDIR;
            return false;
        }
        target.folder = std::move(folder);
        target.name = name;
        target.info = info;
        return true;
    }
}

bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether `file` is one of the files saves must not replace, whatever
// name each was given by.
bool isProtected(const struct stat &file)
{
    std::vector<std::string> names;
    {
        ProtectedFiles &files = protectedFiles();
        const std::lock_guard<std::mutex> lock(files.mutex);
        names = files.names;
    }
    for (const std::string &name : names) {
        struct stat info;
        if (::stat(name.c_str(), &info) == 0 && sameFile(info, file))
            return true;
    }
    return false;
}

std::string tempName(const ReplacedFile::TempNames &names, int n)
{
    return names.prefix + std::to_string(n) + names.suffix;
}

bool isTempName(std::string_view name, const ReplacedFile::TempNames &names)
{
    if (name.size() <= names.prefix.size() + names.suffix.size() || !name.starts_with(names.prefix) ||
        !name.ends_with(names.suffix))
        return false;
    name.remove_prefix(names.prefix.size());
    name.remove_suffix(names.suffix.size());
    for (const char c : name)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// What a save of this user makes: a regular file of the effective user
// with no other name. Anything else under a temporary name (someone
// else's file, a link, a file linked elsewhere too) is not ours to remove.
bool madeByUs(const struct stat &info)
{
    return S_ISREG(info.st_mode) && info.st_uid == ::geteuid() && info.st_nlink == 1;
}

// Removes `name` in `folder` when it is a file a save of ours made under
// a temporary name and no live writer holds: its writer was killed. The
// lock tells; a file that changed under the name meanwhile stays. Only a
// file already known to be ours is opened, without following links.
void removeIfAbandoned(int folder, const char *name)
{
    struct stat named;
    if (::fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) != 0 || !madeByUs(named))
        return;
    const Fd fd(::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd)
        return;
    struct stat held;
    if (::fstat(fd.get(), &held) == 0 && madeByUs(held) && sameFile(held, named) &&
        ::flock(fd.get(), LOCK_EX | LOCK_NB) == 0 && ::fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        sameFile(held, named) && madeByUs(named))
        ::unlinkat(folder, name, 0);
}

// What killed saves left in `folder` under these names.
void removeLeftovers(int folder, const ReplacedFile::TempNames &names)
{
    const int fd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    DIR *dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return;
    }
    while (const dirent *entry = ::readdir(dir))
        if (isTempName(entry->d_name, names))
            removeIfAbandoned(folder, entry->d_name);
    ::closedir(dir);
}

} // namespace

namespace testing {
void useUnnamedTempFiles(bool on)
{
    g_unnamed = on;
}
} // namespace testing

ReplacedFile::~ReplacedFile()
{
    discard();
}

int ReplacedFile::refusal()
{
    return t_refusal;
}

void ReplacedFile::forgetRefusal()
{
    t_refusal = REPLACEMENT_NOT_REFUSED;
}

bool ReplacedFile::open(const char *target, const TempNames &names)
{
    discard();
    forgetRefusal();
    if (!target || !*target) {
        errno = ENOENT;
        return false;
    }
    const auto fsName = cp949ToUtf8(target);
    if (!fsName) {
        errno = EILSEQ; // a broken name, as AnsiFopen says of one
        return false;
    }
    Target found;
    if (!findTarget(*fsName, found))
        return false;
    if (found.info && isProtected(*found.info))
        return refuse(REPLACEMENT_REFUSED_INPUT, EPERM);
    names_ = names;
    folder_ = found.folder.release();
    name_ = std::move(found.name);
    if (!found.info)
        return createBeside();
    const struct stat &info = *found.info;
    if (::faccessat(folder_, name_.c_str(), W_OK, 0) != 0)
        return false;
    if (!S_ISREG(info.st_mode)) {
        const int fd = ::openat(folder_, name_.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
        stream_ = fd < 0 ? nullptr : ::fdopen(fd, "wb");
        if (fd >= 0 && !stream_)
            ::close(fd);
        direct_ = stream_ != nullptr;
        return direct_;
    }
    if (!createBeside())
        return false;
    // The replaced file keeps its permissions.
    ::fchmod(::fileno(stream_), info.st_mode & 07777);
    return true;
}

bool ReplacedFile::createBeside()
{
    removeLeftovers(folder_, names_);
    // An unnamed file is named through /proc when complete.
    if (g_unnamed && ::access("/proc/self/fd", X_OK) == 0) {
        const int fd = ::openat(folder_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        if (fd >= 0) {
            // Held from now on: once the file has a name, no other save
            // takes it for a leftover.
            ::flock(fd, LOCK_EX);
            if ((stream_ = ::fdopen(fd, "wb")))
                return true;
            ::close(fd);
        }
        // The file system has no unnamed files: the new file gets a name.
    }
    return createNamed();
}

bool ReplacedFile::createNamed()
{
    for (int n = 0; n < names_.count; ++n) {
        const std::string name = tempName(names_, n);
        // A new file of the usual permissions (0666 less the umask).
        const int fd = ::openat(folder_, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return false;
        }
        // Another save may have taken the file for a leftover between its
        // creation and the lock (and removed it): then the name is no
        // longer ours and the next one is tried. Where the file system has
        // no locks, no save can take a file for a leftover either.
        ::flock(fd, LOCK_EX);
        struct stat held, named;
        if (::fstat(fd, &held) != 0 || ::fstatat(folder_, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
            !sameFile(held, named)) {
            ::close(fd);
            continue;
        }
        stream_ = ::fdopen(fd, "wb");
        if (!stream_) {
            ::unlinkat(folder_, name.c_str(), 0);
            ::close(fd);
            return false;
        }
        temp_ = name;
        return true;
    }
    return false;
}

// Gives the complete unnamed file a temporary name, for the rename.
bool ReplacedFile::nameUnnamed()
{
    const int fd = ::fileno(stream_);
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    for (int n = 0; n < names_.count; ++n) {
        const std::string name = tempName(names_, n);
        if (::linkat(AT_FDCWD, self.c_str(), folder_, name.c_str(), AT_SYMLINK_FOLLOW) == 0 ||
            ::linkat(fd, "", folder_, name.c_str(), AT_EMPTY_PATH) == 0) {
            temp_ = name;
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

bool ReplacedFile::commit()
{
    if (!stream_)
        return false;
    if (direct_) {
        FILE *f = stream_;
        stream_ = nullptr;
        const bool ok = std::fflush(f) == 0 && !std::ferror(f);
        const bool closed = std::fclose(f) == 0;
        discard();
        return closed && ok;
    }
    bool ok = std::fflush(stream_) == 0 && !std::ferror(stream_) && ::fsync(::fileno(stream_)) == 0;
    ok = ok && (!temp_.empty() || nameUnnamed());
    // Within the folder held since open: a folder renamed or replaced on
    // the way meanwhile changes nothing of where the file goes.
    ok = ok && ::renameat(folder_, temp_.c_str(), folder_, name_.c_str()) == 0;
    if (!ok) {
        const int error = errno;
        discard();
        errno = error;
        return false;
    }
    temp_.clear();
    // Closing lets go of the lock, after the temporary name is gone; the
    // file is synced and in place already.
    std::fclose(stream_);
    stream_ = nullptr;
    discard();
    return true;
}

void ReplacedFile::discard()
{
    // The name goes while the lock is still held.
    if (!temp_.empty())
        ::unlinkat(folder_, temp_.c_str(), 0);
    temp_.clear();
    if (stream_)
        std::fclose(stream_);
    stream_ = nullptr;
    direct_ = false;
    if (folder_ >= 0)
        ::close(folder_);
    folder_ = -1;
    name_.clear();
}

} // namespace platform

struct PlatformReplacement {
    platform::ReplacedFile file;
};

extern "C" {

Replacement ReplacementOpen(const char *target, const char *tempPrefix, const char *tempSuffix,
                            int tempCount)
{
    platform::ReplacedFile::forgetRefusal();
    if (!target || !tempPrefix || !tempSuffix || tempCount < 1)
        return nullptr;
    std::unique_ptr<PlatformReplacement> r(new (std::nothrow) PlatformReplacement);
    if (!r)
        return nullptr;
    try {
        if (!r->file.open(target, {tempPrefix, tempSuffix, tempCount}))
            return nullptr;
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
    return r.release();
}

FILE *ReplacementStream(Replacement replacement)
{
    return replacement ? replacement->file.stream() : nullptr;
}

int ReplacementCommit(Replacement replacement)
{
    if (!replacement)
        return 0;
    const std::unique_ptr<PlatformReplacement> r(replacement);
    return r->file.commit() ? 1 : 0;
}

void ReplacementDiscard(Replacement replacement)
{
    delete replacement;
}

void ProtectFromSaves(const char *const *cp949Paths, int count)
{
    try {
        std::vector<std::string> names;
        for (int i = 0; cp949Paths && i < count; ++i)
            if (cp949Paths[i] && *cp949Paths[i])
                if (auto name = platform::cp949ToUtf8(cp949Paths[i]))
                    names.push_back(std::move(*name));
        platform::ProtectedFiles &files = platform::protectedFiles();
        const std::lock_guard<std::mutex> lock(files.mutex);
        files.names = std::move(names);
    } catch (const std::bad_alloc &) {
        // Out of memory, the files given before stay protected.
    }
}

int ReplacementRefusal(void)
{
    return platform::ReplacedFile::refusal();
}

} // extern "C"
