#include "ostrel/Ostrel.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

constexpr char kSeparator = '\\';
constexpr std::string_view kDots = "...";
constexpr auto npos = std::string_view::npos;

// Copies `text` and a terminator to `dest`; `text` may lie in `dest`.
void copyOut(std::string_view text, char *dest)
{
    if (!text.empty())
        std::memmove(dest, text.data(), text.size());
    dest[text.size()] = '\0';
}

// Everything up to and including the last separator; empty without one.
std::string_view directoryPart(std::string_view path)
{
    const auto sep = path.rfind(kSeparator);
    return sep == npos ? std::string_view() : path.substr(0, sep + 1);
}

// Everything after the last separator; the whole path without one.
std::string_view fileNamePart(std::string_view path)
{
    const auto sep = path.rfind(kSeparator);
    return sep == npos ? path : path.substr(sep + 1);
}

// Writes head + "..." + tail to `dest`, where head and tail lie in `path`
// and `dest` may be the path's own buffer: the tail moves first, to a
// place at or before its own, then the head and the dots go in front.
void joinAroundDots(const char *path, size_t headLength, size_t tailStart, char *dest)
{
    const size_t headEnd = headLength + kDots.size();
    std::memmove(dest + headEnd, path + tailStart, std::strlen(path + tailStart) + 1);
    std::memmove(dest, path, headLength);
    std::memcpy(dest + headLength, kDots.data(), kDots.size());
}

} // namespace

void ZR_Get_Path(const char *path, char *dest)
{
    const std::string_view p(path);
    const auto sep = p.rfind(kSeparator);
    copyOut(sep == npos ? p : p.substr(0, sep), dest);
}

void ZR_GetDirectoryName_Only(const char *path, char *dest)
{
    copyOut(directoryPart(path), dest);
}

void ZR_GetDirectoryName_Only2(const char *path, char *dest, int keepBackslash)
{
    std::string_view dir = directoryPart(path);
    if (keepBackslash == 0) {
        // A doubled separator before the file name goes as a whole.
        for (int k = 0; k < 2 && !dir.empty() && dir.back() == kSeparator; ++k)
            dir.remove_suffix(1);
    }
    copyOut(dir, dest);
}

char *ZR_Extract_Filename_only(const char *path, char *dest)
{
    copyOut(fileNamePart(path), dest);
    return dest;
}

void ZR_Reduce_Pathname(const char *path, int width, char *dest)
{
    // Too short to hold the three kept characters and the dots.
    constexpr size_t kShortest = 6;
    const std::string_view p(path);
    if (p.size() < kShortest) {
        copyOut(p, dest);
        return;
    }
    const long long length = static_cast<long long>(p.size());
    const long long nameLength = static_cast<long long>(fileNamePart(p).size());
    const long long w = std::max<long long>(width, nameLength + 6);
    const long long cut = std::max<long long>(length - w, 0);
    joinAroundDots(path, 3, static_cast<size_t>(cut + 6), dest);
}

void ZR_Reduce_Pathname2(const char *path, int width, char *dest)
{
    // The shortened form is 7 characters, the dots and a tail.
    constexpr int kNarrowest = 10;
    const std::string_view p(path);
    const size_t w = static_cast<size_t>(std::max(width, kNarrowest));
    if (p.size() <= w) {
        copyOut(p, dest);
        return;
    }
    const size_t tailLength = w - kNarrowest;
    joinAroundDots(path, 7, p.size() - tailLength, dest);
}

// ---- Character search, ranges and edits ----------------------------------

namespace {

// A caller's range clamped to the text, so that nothing outside the text
// is ever read or written; an end not past the start gives an empty range.
struct IndexRange {
    size_t start;
    size_t end;
};

IndexRange clampRange(int start, int end, size_t length)
{
    const auto clamp = [length](int index) {
        if (index < 0)
            return size_t{0};
        return std::min(static_cast<size_t>(index), length);
    };
    const size_t s = clamp(start);
    return {s, std::max(s, clamp(end))};
}

} // namespace

void ZRStr_FillChar_for_IndexRange(const char *source, char *dest, char fill, int start, int end)
{
    const size_t length = std::strlen(source);
    std::memmove(dest, source, length + 1);
    const IndexRange r = clampRange(start, end, length);
    std::memset(dest + r.start, static_cast<unsigned char>(fill), r.end - r.start);
}
