#include "ostrel/Ostrel.h"

#include "platform/AnsiFiles.h"
#include "platform/Platform.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

#include <sys/stat.h>

namespace {

// ---- Load entry ---------------------------------------------------------

// The library holds its own reference on the run-time engine for as long
// as it is loaded. Without the engine nothing here can work, so a failed
// start stops the load instead of letting it succeed quietly.
__attribute__((constructor)) void startEngineOnLoad()
{
    if (!InitCVIRTEEx(nullptr, nullptr, nullptr)) {
        std::fputs("libOstrel: the run-time engine did not start\n", stderr);
        std::abort();
    }
}

__attribute__((destructor)) void closeEngineOnUnload()
{
    CloseCVIRTE();
}

// ---- Extensions ---------------------------------------------------------

constexpr char kSeparator = '\\';
constexpr auto npos = std::string_view::npos;

// Offset of the dot that starts the extension, or npos. The examined tail
// is as long as the last non-empty component but is taken from the very
// end of the path, so after a final backslash that backslash ends up in
// the extension (C:\dir.x\ gives .x\). The tail's first byte is never a
// dot that counts: a leading dot names a file, it starts no extension.
size_t extensionDot(std::string_view path)
{
    const auto last = path.find_last_not_of(kSeparator);
    if (last == npos)
        return npos;
    const auto sep = path.find_last_of(kSeparator, last);
    const size_t start = sep == npos ? 0 : sep + 1;
    const size_t componentLength = last + 1 - start;
    const size_t tail = path.size() - componentLength;
    for (size_t i = path.size() - 1; i > tail; --i) {
        if (path[i] == '.')
            return i;
    }
    return npos;
}

// ---- Streams ------------------------------------------------------------

struct FileCloser {
    void operator()(FILE *f) const { std::fclose(f); }
};
using FileHandle = std::unique_ptr<FILE, FileCloser>;

// Positions are 32-bit signed byte counts.
bool isPosition(long long offset)
{
    return offset >= 0 && offset <= INT_MAX;
}

// Length of the stream, or -1; leaves the stream at its end.
long long lengthFromEnd(FILE *stream)
{
    if (std::fseek(stream, 0, SEEK_END) != 0)
        return -1;
    return std::ftell(stream);
}

int asSize(long long length)
{
    return isPosition(length) ? static_cast<int>(length) : -1;
}

// On Linux a folder opens for reading too, and the length it reports is
// no size: a folder is not a file to measure.
bool isFolder(FILE *stream)
{
    struct stat info;
    return fstat(fileno(stream), &info) == 0 && S_ISDIR(info.st_mode);
}

bool seekBlock(FILE *stream, int index, int size)
{
    const long long start = static_cast<long long>(index) * size;
    return isPosition(start) && std::fseek(stream, static_cast<long>(start), SEEK_SET) == 0;
}

} // namespace

char *ZR_Get_FileExtension(const char *path, char *dest)
{
    dest[0] = '\0';
    const std::string_view p(path);
    const auto dot = extensionDot(p);
    if (dot != npos) {
        const auto extension = p.substr(dot);
        std::memmove(dest, extension.data(), extension.size());
        dest[extension.size()] = '\0';
    }
    return dest;
}

char *ZR_change_extension(char *path, const char *newExtension)
{
    const std::string_view p(path);
    if (p.empty())
        return path;
    const auto dot = extensionDot(p);
    const size_t at = dot == npos ? p.size() : dot;
    std::memmove(path + at, newExtension, std::strlen(newExtension) + 1);
    return path;
}

int ZR_GetFileSize(const char *path, int *size)
{
    const FileHandle file(AnsiFopen(path, "rb"));
    if (!file || isFolder(file.get()))
        return -1;
    const int length = asSize(lengthFromEnd(file.get()));
    if (length >= 0)
        *size = length;
    return length;
}

int ZR_Get_FileLength(FILE *stream)
{
    const long here = std::ftell(stream);
    if (here < 0)
        return -1;
    const long long length = lengthFromEnd(stream);
    std::fseek(stream, here, SEEK_SET);
    return asSize(length);
}

int ZR_Get_File_val_cap(FILE *stream, int count, int offset)
{
    const long here = std::ftell(stream);
    if (here < 0)
        return 0;
    const long long target = static_cast<long long>(here) + offset;
    const int wanted = std::clamp(count, 0, 4);
    unsigned char bytes[4] = {0, 0, 0, 0};
    if (wanted > 0 && isPosition(target) && std::fseek(stream, static_cast<long>(target), SEEK_SET) == 0)
        std::fread(bytes, 1, static_cast<size_t>(wanted), stream);
    std::fseek(stream, here, SEEK_SET);
    const uint32_t value = static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
    return static_cast<int>(value);
}

int ZR_Get_FileBlock(FILE *stream, int index, int size, void *buffer, int length)
{
    if (length < 0)
        return 0;
    const bool moved = seekBlock(stream, index, size);
    if (length == 0)
        return 1;
    const size_t wanted = static_cast<size_t>(length);
    return moved && std::fread(buffer, 1, wanted, stream) == wanted ? 1 : 0;
}

int ZR_Put_FileBlock(FILE *stream, int index, int size, const void *data, int length)
{
    if (length < 0)
        return 0;
    const bool moved = seekBlock(stream, index, size);
    if (length == 0)
        return 1;
    const size_t wanted = static_cast<size_t>(length);
    return moved && std::fwrite(data, 1, wanted, stream) == wanted ? 1 : 0;
}

void ZR_Swap_String(char *first, char *second, int count)
{
    // -1 swaps over the longer text, so the shorter one's terminator moves
    // across and the texts change places. Any other negative count is no
    // range at all and leaves both buffers alone.
    size_t n = 0;
    if (count == -1)
        n = std::max(std::strlen(first), std::strlen(second));
    else if (count >= 0)
        n = static_cast<size_t>(count);
    else
        return;
    std::swap_ranges(first, first + n, second);
    first[n] = '\0';
    second[n] = '\0';
}

// ---- Clock values ---------------------------------------------------------

#include <cmath>

namespace {

// Whole part toward zero, saturating at the ends of the int range, so no
// Htime, however large or undefined, makes the conversion itself
// undefined.
int wholeTowardZero(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 2147483648.0)
        return INT_MAX;
    if (value <= -2147483649.0)
        return INT_MIN;
    return static_cast<int>(value);
}

} // namespace

double ZR_Calc_Htime(int hour, int minute, int second)
{
    return hour + minute / 60.0 + second / 3600.0;
}

void Extract_HMS_from_Htime(double htime, int *hour, int *minute, int *second)
{
    // The 0.001 lifts values that fall a rounding error short of a whole
    // minute or second; what lands on 60 stays 60 (no carry).
    const int h = wholeTowardZero(htime);
    const double f = 60.0 * (htime - h);
    const int m = wholeTowardZero(f + 0.001);
    *hour = h;
    *minute = m;
    *second = wholeTowardZero(60.0 * (f - m) + 0.001);
}

void ZR_Extract_HMS_from_Htime(double htime, int *hour, int *minute, int *second)
{
    Extract_HMS_from_Htime(htime, hour, minute, second);
}

int ZR_Calc_Stime(int hour, int minute, int second)
{
    // 32-bit arithmetic, wrapping where the int range ends.
    const uint32_t value = static_cast<uint32_t>(hour) * 3600u + static_cast<uint32_t>(minute) * 60u +
                           static_cast<uint32_t>(second);
    return static_cast<int32_t>(value);
}

void ZR_Extract_HMS_from_Stime(int stime, int *hour, int *minute, int *second)
{
    *second = stime % 60;
    *minute = stime / 60 % 60;
    *hour = stime / 3600;
}
