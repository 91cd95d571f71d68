#include "Paths.h"

#include "TextCodes.h"
#include "platform/AnsiFiles.h"

#include <climits>
#include <cstdlib>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace quenfy {
namespace {

// Bytes below 0x41 are never the second byte of a code page 949
// character, so blanks, quotes, '/' and '.' are always themselves.
bool blank(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

std::string trimmed(const std::string &text)
{
    std::size_t from = 0, to = text.size();
    while (from < to && blank(static_cast<unsigned char>(text[from])))
        ++from;
    while (to > from && blank(static_cast<unsigned char>(text[to - 1])))
        --to;
    return text.substr(from, to - from);
}

unsigned char lower(unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c; }

// `prefix` must be in lower case, since only the bytes of `text` are folded. A text shorter than
// the prefix does not match.
bool startsWithNoCase(const std::string &text, const char *prefix)
{
    std::size_t i = 0;
    for (; prefix[i]; ++i)
        if (i >= text.size() || lower(static_cast<unsigned char>(text[i])) != static_cast<unsigned char>(prefix[i]))
            return false;
    return true;
}

int hexDigit(unsigned char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = lower(c);
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// The path of a file:// address, or nullopt when it names no local path.
std::optional<std::string> addressPath(const std::string &address)
{
    // A Hangul name may stand in the address unencoded: it is code page
    // 949 here, the encoded bytes are UTF-8.
    const auto utf8 = quenfy::utf8Of(address);
    if (!utf8)
        return std::nullopt;
    std::string rest = utf8->substr(7); // after "file://"
    if (rest.empty() || rest[0] != '/') {
        const std::size_t slash = rest.find('/');
        // The length test makes the host exactly "localhost": the prefix test alone would also
        // accept "localhost2".
        if (slash == std::string::npos || !startsWithNoCase(rest.substr(0, slash), "localhost") || slash != 9)
            return std::nullopt;
        rest.erase(0, slash);
    }
    std::string path;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] != '%') {
            path += rest[i];
            continue;
        }
        // Both digits must lie inside the text, so a '%' with fewer than two characters after it
        // is refused. "%EA" gives 14 * 16 + 10 = 234, one byte of a UTF-8 character; the
        // conversion to code page 949 waits until all bytes are joined.
        const int hi = i + 2 < rest.size() ? hexDigit(static_cast<unsigned char>(rest[i + 1])) : -1;
        const int lo = hi >= 0 ? hexDigit(static_cast<unsigned char>(rest[i + 2])) : -1;
        if (lo < 0 || (hi == 0 && lo == 0))
            return std::nullopt;
        path += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    return quenfy::ansiOf(path);
}

// Empty parts are kept: "/a//b" gives "", "a", "", "b". Callers skip them.
std::vector<std::string> parts(const std::string &path)
{
    std::vector<std::string> out;
    std::size_t from = 0;
    while (from <= path.size()) {
        std::size_t to = path.find('/', from);
        if (to == std::string::npos)
            to = path.size();
        out.push_back(path.substr(from, to - from));
        from = to + 1;
    }
    return out;
}

std::string joined(const std::vector<std::string> &parts)
{
    std::string out;
    for (const std::string &p : parts)
        out += "/" + p;
    return out.empty() ? "/" : out;
}

bool isLink(const std::string &ansi)
{
    const auto utf8 = quenfy::utf8Of(ansi);
    struct stat st {};
    return utf8 && lstat(utf8->c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

std::optional<std::string> realPath(const std::string &ansi)
{
    const auto utf8 = quenfy::utf8Of(ansi);
    if (!utf8)
        return std::nullopt;
    char *real = realpath(utf8->c_str(), nullptr);
    if (!real)
        return std::nullopt;
    // Converted before the free, because `real` is the buffer realpath allocated.
    const auto out = quenfy::ansiOf(real);
    std::free(real);
    return out;
}

} // namespace

std::string plainPath(const std::string &text)
{
    std::string t = trimmed(text);
    // The size test keeps a lone quote from counting as both ends, where size() - 2 would wrap
    // around.
    if (t.size() >= 2 && (t.front() == '"' || t.front() == '\'') && t.back() == t.front())
        t = t.substr(1, t.size() - 2);
    else if (!startsWithNoCase(t, "file://"))
        return text;
    // Tested again after unquoting, so an address inside quotes is decoded too.
    if (startsWithNoCase(t, "file://"))
        return addressPath(t).value_or(t);
    return t;
}

std::optional<std::string> addressedPath(const std::string &text)
{
    return startsWithNoCase(text, "file://") ? addressPath(text) : std::nullopt;
}

std::string fileAddress(const std::string &path)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out = "file://";
    for (std::size_t at = 0; at < path.size();) {
        const std::size_t length = static_cast<std::size_t>(AnsiCharLength(path.c_str() + at));
        const unsigned char c = static_cast<unsigned char>(path[at]);
        if (length == 4 && c == 0xFF) {
            out += "%" + path.substr(at + 2, 2); // an escaped byte: 0xFF, 'X', its two digits
        } else if (length == 1 && (c <= ' ' || c == '%' || c == 0x7F)) {
            out += '%';
            out += digits[c >> 4];
            out += digits[c & 0xF];
        } else {
            out += path.substr(at, length);
        }
        at += length;
    }
    return out;
}

std::string absolutePath(const std::string &path)
{
    if (path.empty())
        return path;
    std::vector<std::string> kept;
    std::string whole = path;
    if (path[0] != '/') {
        char cwd[PATH_MAX];
        const auto base = getcwd(cwd, sizeof cwd) ? quenfy::ansiOf(cwd) : std::nullopt;
        if (!base)
            return path;
        whole = *base + "/" + path;
    }
    for (const std::string &part : parts(whole)) {
        if (part.empty() || part == ".")
            continue;
        if (part != "..") {
            kept.push_back(part);
            continue;
        }
        if (kept.empty())
            continue; // "/.." is "/"
        // With /a/link pointing to /x/y, "/a/link/.." is /x, not /a: `kept` becomes x, y and then
        // loses y. A part that is no link, or does not exist, is simply dropped by name.
        if (isLink(joined(kept))) {
            const auto real = realPath(joined(kept));
            if (!real)
                return path;
            kept.clear();
            for (const std::string &p : parts(*real))
                if (!p.empty())
                    kept.push_back(p);
        }
        // Checked again because the link may have led to "/", which leaves `kept` empty.
        if (!kept.empty())
            kept.pop_back();
    }
    return joined(kept);
}

std::string fileNameOf(const std::string &path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string dialogFolderOf(const std::string &path)
{
    if (path.empty())
        return {};
    const std::string absolute = absolutePath(path);
    const std::size_t slash = absolute.rfind('/');
    // "/a.list" has its only slash at 0, where substr would give an empty text instead of the
    // root. No slash at all is possible when absolutePath had to return a relative path unchanged.
    return slash == std::string::npos ? std::string() : slash == 0 ? "/" : absolute.substr(0, slash);
}

} // namespace quenfy
