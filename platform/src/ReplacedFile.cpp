#include "platform/ReplacedFile.h"

#include "platform/AnsiFiles.h"

#include <cerrno>
#include <climits>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr int kMaxLinks = 40;

// The name of the file a name finally refers to, following symbolic links
// (also one that points nowhere yet); nullopt when the name cannot be
// converted or the links go round.
std::optional<std::string> resolvedName(const char *name)
{
    if (!name || !*name)
        return std::nullopt;
    auto fsName = cp949ToUtf8(name);
    if (!fsName)
        return std::nullopt;
    bool followed = false;
    for (int hops = 0;; ++hops) {
        struct stat info;
        if (::lstat(fsName->c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            break;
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
        followed = true;
    }
    if (!followed)
        return std::string(name);
    return utf8ToCp949(*fsName);
}

} // namespace

ReplacedFile::~ReplacedFile()
{
    discard();
}

bool ReplacedFile::open(const char *target, const TempName &tempName)
{
    discard();
    const auto real = resolvedName(target);
    if (!real)
        return false;
    target_ = *real;
    const auto fsTarget = cp949ToUtf8(target_);
    if (!fsTarget)
        return false;
    struct stat info;
    if (::stat(fsTarget->c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode) || ::access(fsTarget->c_str(), W_OK) != 0)
            return false;
        if (!S_ISREG(info.st_mode)) {
            stream_ = AnsiFopen(target_.c_str(), "wb");
            return stream_ != nullptr;
        }
        if (!createBeside(tempName))
            return false;
        // The replaced file keeps its permissions.
        ::fchmod(::fileno(stream_), info.st_mode & 07777);
        return true;
    }
    return errno == ENOENT && createBeside(tempName);
}

bool ReplacedFile::commit()
{
    if (!stream_)
        return false;
    FILE *f = stream_;
    stream_ = nullptr;
    bool ok = std::fflush(f) == 0 && !std::ferror(f);
    if (ok && !temp_.empty())
        ok = ::fsync(::fileno(f)) == 0;
    ok = std::fclose(f) == 0 && ok;
    if (temp_.empty())
        return ok;
    ok = ok && AnsiRename(temp_.c_str(), target_.c_str()) == 0;
    if (ok)
        temp_.clear();
    else
        discard();
    return ok;
}

// '/' is never part of a double-byte character, so the folder part of a
// code page 949 name ends at its last '/'.
bool ReplacedFile::createBeside(const TempName &tempName)
{
    const auto slash = target_.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : target_.substr(0, slash + 1);
    for (int attempt = 0;; ++attempt) {
        const std::string candidate = tempName(attempt);
        if (candidate.empty())
            return false;
        const std::string name = folder + candidate;
        if (FILE *f = AnsiFopen(name.c_str(), "wbx")) {
            stream_ = f;
            temp_ = name;
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
}

void ReplacedFile::discard()
{
    if (stream_)
        std::fclose(stream_);
    stream_ = nullptr;
    if (!temp_.empty())
        AnsiRemove(temp_.c_str());
    temp_.clear();
}

} // namespace platform
