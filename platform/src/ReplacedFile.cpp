#include "platform/ReplacedFile.h"

#include "platform/AnsiFiles.h"
#include "platform/PlatformTesting.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>
#include <new>
#include <optional>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr int kMaxLinks = 40;

std::atomic<bool> g_unnamed{true};

// The file-system name of the file a code page 949 name finally refers
// to, following symbolic links (also one that points nowhere yet);
// nullopt when the name cannot be converted or the links go round.
std::optional<std::string> resolvedName(const char *name)
{
    if (!name || !*name)
        return std::nullopt;
    auto fsName = cp949ToUtf8(name);
    if (!fsName)
        return std::nullopt;
    for (int hops = 0;; ++hops) {
        struct stat info;
        if (::lstat(fsName->c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return fsName;
        if (hops == kMaxLinks)
            return std::nullopt;
        std::string link(PATH_MAX, '\0');
        const ssize_t n = ::readlink(fsName->c_str(), link.data(), link.size());
        if (n <= 0 || static_cast<size_t>(n) >= link.size())
            return std::nullopt;
        link.resize(static_cast<size_t>(n));
        if (link[0] != '/') {
            const auto slash = fsName->rfind('/');
            link = (slash == std::string::npos ? std::string() : fsName->substr(0, slash + 1)) + link;
        }
        *fsName = link;
    }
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

bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Removes `path` when it is a file under a temporary name that no live
// writer holds: its writer was killed. The lock tells; a file that changed
// under the name meanwhile is someone else's and stays.
void removeIfAbandoned(const std::string &path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat held, named;
    if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        ::lstat(path.c_str(), &named) == 0 && sameFile(held, named))
        ::unlink(path.c_str());
    ::close(fd);
}

// What killed saves left in `folder` under these names.
void removeLeftovers(const std::string &folder, const ReplacedFile::TempNames &names)
{
    DIR *dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return;
    while (const dirent *entry = ::readdir(dir))
        if (isTempName(entry->d_name, names))
            removeIfAbandoned(folder + entry->d_name);
    ::closedir(dir);
}

// A new file of the usual permissions (0666 less the umask), open for
// writing; -1 when it cannot be made.
int createExclusive(const std::string &path)
{
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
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

bool ReplacedFile::open(const char *target, const TempNames &names)
{
    discard();
    const auto real = resolvedName(target);
    if (!real)
        return false;
    names_ = names;
    target_ = *real;
    // '/' is never part of a double-byte character, nor of a UTF-8 one.
    const auto slash = target_.rfind('/');
    folder_ = slash == std::string::npos ? std::string() : target_.substr(0, slash + 1);
    struct stat info;
    if (::stat(target_.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode) || ::access(target_.c_str(), W_OK) != 0)
            return false;
        if (!S_ISREG(info.st_mode)) {
            const int fd = ::open(target_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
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
    return errno == ENOENT && createBeside();
}

bool ReplacedFile::createBeside()
{
    removeLeftovers(folder_, names_);
    // An unnamed file is named through /proc when complete.
    if (g_unnamed && ::access("/proc/self/fd", X_OK) == 0) {
        const int fd = ::open(folder_.empty() ? "." : folder_.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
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
        const std::string name = folder_ + tempName(names_, n);
        const int fd = createExclusive(name);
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
        if (::fstat(fd, &held) != 0 || ::lstat(name.c_str(), &named) != 0 || !sameFile(held, named)) {
            ::close(fd);
            continue;
        }
        stream_ = ::fdopen(fd, "wb");
        if (!stream_) {
            ::unlink(name.c_str());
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
        const std::string name = folder_ + tempName(names_, n);
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0 ||
            ::linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0) {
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
        direct_ = false;
        const bool ok = std::fflush(f) == 0 && !std::ferror(f);
        return std::fclose(f) == 0 && ok;
    }
    bool ok = std::fflush(stream_) == 0 && !std::ferror(stream_) && ::fsync(::fileno(stream_)) == 0;
    ok = ok && (!temp_.empty() || nameUnnamed());
    ok = ok && ::rename(temp_.c_str(), target_.c_str()) == 0;
    if (!ok) {
        discard();
        return false;
    }
    temp_.clear();
    // Closing lets go of the lock, after the temporary name is gone; the
    // file is synced and in place already.
    std::fclose(stream_);
    stream_ = nullptr;
    return true;
}

void ReplacedFile::discard()
{
    // The name goes while the lock is still held.
    if (!temp_.empty())
        ::unlink(temp_.c_str());
    temp_.clear();
    if (stream_)
        std::fclose(stream_);
    stream_ = nullptr;
    direct_ = false;
}

} // namespace platform

struct PlatformReplacement {
    platform::ReplacedFile file;
};

extern "C" {

Replacement ReplacementOpen(const char *target, const char *tempPrefix, const char *tempSuffix,
                            int tempCount)
{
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

} // extern "C"
