#include "ostrel/Ostrel.h"
#include "ostrel/FixedField.h"
#include "ostrel/IntRange.h"
#include "ostrel/KeyedText.h"

#include "platform/AnsiFiles.h"
#include "platform/Platform.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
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
        (void)!std::fread(bytes, 1, static_cast<size_t>(wanted), stream); // a short read leaves zeros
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

// ---- Interpolation, rounding and unit scaling -------------------------------

namespace {

constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();

// One metric prefix: values whose magnitude lies under `below` are shown
// times `factor` with `prefix` before the unit. The prefixes are code page
// 949 bytes; micro is the Greek small mu, A5 EC.
struct UnitStep {
    double below;
    double factor;
    const char *prefix;
};

constexpr UnitStep kUnitSteps[] = {
    {1e-15, 1e18, "a"},  {1e-12, 1e15, "f"},  {1e-9, 1e12, "p"},  {1e-6, 1e9, "n"},
    {1e-3, 1e6, "\xA5\xEC"}, {1, 1e3, "m"},    {1e3, 1, ""},       {1e6, 1e-3, "k"},
    {1e9, 1e-6, "M"},    {1e12, 1e-9, "G"},   {1e15, 1e-12, "T"}, {1e18, 1e-15, "P"},
};
constexpr UnitStep kLargestUnitStep = {std::numeric_limits<double>::infinity(), 1e-18, "E"};

const UnitStep *unitStepFor(double magnitude)
{
    for (const auto &step : kUnitSteps) {
        if (magnitude < step.below)
            return &step;
    }
    return &kLargestUnitStep;
}

} // namespace

double ZR_LinearInterp(const double *xs, const double *ys, int n, double x)
{
    if (n < 1 || std::isnan(x))
        return kNoValue;
    // A single point is a flat table.
    if (n == 1)
        return ys[0];

    double slope;
    int base;
    if (x < xs[0]) {
        slope = (ys[1] - ys[0]) / (xs[1] - xs[0]);
        base = 0;
    } else if (x > xs[n - 1]) {
        slope = (ys[n - 1] - ys[n - 2]) / (xs[n - 1] - xs[n - 2]);
        base = n - 2;
    } else {
        for (int i = 0; i < n; ++i) {
            if (xs[i] == x)
                return ys[i];
        }
        // Neighbours by value, so inner points may stand in any order.
        int lower = -1;
        for (int i = 0; i < n; ++i) {
            if (xs[i] < x && (lower < 0 || xs[i] >= xs[lower]))
                lower = i;
        }
        int upper = -1;
        for (int i = n - 1; i >= 0; --i) {
            if (xs[i] > x && (upper < 0 || xs[i] <= xs[upper]))
                upper = i;
        }
        // Only NaN x values can leave x without a neighbour on a side.
        if (lower < 0 || upper < 0)
            return kNoValue;
        slope = (ys[upper] - ys[lower]) / (xs[upper] - xs[lower]);
        base = lower;
    }
    return ys[base] + slope * (x - xs[base]);
}

double ZR_LinearInterp_NotSortedArrayY(const double *xs, const double *ys, int n, double y)
{
    if (n < 1)
        return kNoValue;
    // The crossing is always bracketed by point 0 and the first point on
    // the far side of y, and is read off the two-point table of that pair
    // turned round (y values as abscissae, lower one first).
    const auto between = [&](int lowerPoint, int higherPoint) {
        const double ysPair[2] = {ys[lowerPoint], ys[higherPoint]};
        const double xsPair[2] = {xs[lowerPoint], xs[higherPoint]};
        return ZR_LinearInterp(ysPair, xsPair, 2, y);
    };
    if (ys[0] > y) {
        for (int i = 1; i < n; ++i) {
            if (ys[i] < y)
                return between(i, 0);
        }
        return xs[n - 1];
    }
    if (ys[0] == y)
        return xs[0];
    if (ys[0] < y) {
        for (int i = 1; i < n; ++i) {
            if (ys[i] > y)
                return between(0, i);
        }
        return xs[0];
    }
    return kNoValue; // y or the first y value is not a number
}

int ZR_ceil(double x)
{
    // Ceilings beyond the int range stick at its ends; NaN gives 0.
    const int b = ostrel::wholeTowardZero(x);
    return x - b > 0 && b < INT_MAX ? b + 1 : b;
}

double ZR_Adj_val_unit(double x, const char *unit, char *dest, int bracket)
{
    const double magnitude = std::fabs(x);
    // Zero and NaN fit no prefix; they keep the unit alone.
    const UnitStep *step = magnitude == 0 || std::isnan(magnitude) ? nullptr : unitStepFor(magnitude);
    const char *prefix = step ? step->prefix : "";
    const double scaled = step ? x * step->factor : x;

    // The unit moves into place first, so `dest` may be the unit's own buffer.
    const size_t open = bracket ? 1 : 0;
    const size_t prefixLength = std::strlen(prefix);
    const size_t unitLength = std::strlen(unit);
    char *unitAt = dest + open + prefixLength;
    std::memmove(unitAt, unit, unitLength);
    if (bracket)
        dest[0] = '[';
    std::memcpy(dest + open, prefix, prefixLength);
    char *end = unitAt + unitLength;
    if (bracket)
        *end++ = ']';
    *end = '\0';
    return scaled;
}

int ZR_ThinkVal(const char *text)
{
    if (text[0] == '\0')
        return 0;
    // Bytes count as signed values (-128 to 127), so each byte of a Hangul
    // character lowers the value. Unsigned arithmetic wraps a very long
    // text's sum instead of overflowing.
    const auto code = [](char c) { return static_cast<unsigned>(static_cast<int>(static_cast<signed char>(c))); };
    unsigned value = 1;
    if (text[1] != '\0') {
        value += 2 * code(text[1]);
        for (const char *p = text + 2; *p != '\0'; ++p)
            value += code(*p);
    }
    return static_cast<int>(value);
}

void ZR_Swap_int(int *first, int *second)
{
    std::swap(*first, *second);
}

void ZR_Swap_double(double *first, double *second)
{
    std::swap(*first, *second);
}

// ---- Clock values ---------------------------------------------------------

double ZR_Calc_Htime(int hour, int minute, int second)
{
    return hour + minute / 60.0 + second / 3600.0;
}

void Extract_HMS_from_Htime(double htime, int *hour, int *minute, int *second)
{
    // The 0.001 lifts values that fall a rounding error short of a whole
    // minute or second; what lands on 60 stays 60 (no carry).
    const int h = ostrel::wholeTowardZero(htime);
    const double f = 60.0 * (htime - h);
    const int m = ostrel::wholeTowardZero(f + 0.001);
    *hour = h;
    *minute = m;
    *second = ostrel::wholeTowardZero(60.0 * (f - m) + 0.001);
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

// ---- Keyed text lookup ------------------------------------------------------

char *ZR_GetSectionItem(FILE *stream, const char *section, const char *key, char *dest)
{
    using namespace ostrel::keyed;
    const long entry = std::ftell(stream);
    // A section only says where reading starts: the search then runs on
    // to the end of the file, past any later section, and a section that
    // is not there means the whole file.
    std::fseek(stream, 0, SEEK_SET);
    if (!skipPastMarker(stream, textOf(section)))
        std::fseek(stream, 0, SEEK_SET);
    readKeyedPiece(stream, key, dest);
    std::fseek(stream, entry, SEEK_SET);
    return dest;
}

int ZR_GetSectionItem_long(FILE *stream, const char *section, const char *key, int fallback)
{
    char value[ostrel::keyed::kPieceRoom] = "";
    ZR_GetSectionItem(stream, section, key, value);
    return value[0] != '\0' ? ostrel::keyed::toInt(value) : fallback;
}

double ZR_GetSectionItem_double(FILE *stream, const char *section, const char *key, double fallback)
{
    char value[ostrel::keyed::kPieceRoom] = "";
    ZR_GetSectionItem(stream, section, key, value);
    return value[0] != '\0' ? ostrel::keyed::toDouble(value) : fallback;
}

char *ZR_GetStringItem(FILE *stream, const char *key, char *dest)
{
    return ZR_GetSectionItem(stream, "", key, dest);
}

int ZR_GetStringItem_long(FILE *stream, const char *key, int fallback)
{
    return ZR_GetSectionItem_long(stream, "", key, fallback);
}

double ZR_GetStringItem_double(FILE *stream, const char *key, double fallback)
{
    return ZR_GetSectionItem_double(stream, "", key, fallback);
}

int ZR_Capture_String_from_fp(FILE *stream, const char *startMarker, const char *endMarker, char *dest, int size)
{
    using namespace ostrel::keyed;
    // A size of 0 or below is no room at all, not even for a terminator.
    if (size > 0)
        dest[0] = '\0';
    const std::string_view opening = textOf(startMarker);
    const long entry = std::ftell(stream);
    if (entry < 0)
        return 0;
    if (!skipPastMarker(stream, opening)) {
        std::fseek(stream, entry, SEEK_SET);
        return 0;
    }
    const long afterOpening = std::ftell(stream);
    // Without an end marker the stream stays just after the start marker,
    // so that a caller can go on from there.
    if (!skipPastMarker(stream, textOf(endMarker))) {
        std::fseek(stream, afterOpening, SEEK_SET);
        return 0;
    }
    const long afterClosing = std::ftell(stream);
    if (size > 0) {
        const long first = afterOpening - static_cast<long>(opening.size());
        const long length = std::min(afterClosing - first, static_cast<long>(size) - 1);
        size_t got = 0;
        if (std::fseek(stream, first, SEEK_SET) == 0)
            got = std::fread(dest, 1, static_cast<size_t>(length), stream);
        dest[got] = '\0';
        std::fseek(stream, afterClosing, SEEK_SET);
    }
    return 1;
}

// ---- Settings tables: keyed text and data arrays ------------------------------

void ZR_Proc_INIDESetting(ZR_INIDE *table, int index, void *variable, const char *key, int type)
{
    ZR_INIDE &entry = table[index];
    entry.variable = variable;
    ostrel::copyIntoField(entry.key, key);
    entry.type = type;
}

void ZR_Proc_in_Open_INI(FILE *stream, ZR_INIDE *table, int count)
{
    for (int i = 0; i < count; ++i) {
        ZR_INIDE &entry = table[i];
        if (!entry.variable)
            continue;
        switch (entry.type) {
        case 3: {
            int *variable = static_cast<int *>(entry.variable);
            // A number no int holds leaves the variable as it was rather
            // than making up a value.
            const double value = ZR_GetStringItem_double(stream, entry.key, *variable);
            if (ostrel::truncatesToInt(value))
                *variable = static_cast<int>(value);
            break;
        }
        case 6: {
            double *variable = static_cast<double *>(entry.variable);
            *variable = ZR_GetStringItem_double(stream, entry.key, *variable);
            break;
        }
        case 7:
            ZR_GetStringItem(stream, entry.key, static_cast<char *>(entry.variable));
            break;
        default:
            break;
        }
    }
}

void ZR_Proc_in_Save_INI(FILE *stream, ZR_INIDE *table, int count)
{
    ostrel::keyed::inCLocale([&] {
        for (int i = 0; i < count; ++i) {
            const ZR_INIDE &entry = table[i];
            if (!entry.variable)
                continue;
            switch (entry.type) {
            case 3:
                std::fprintf(stream, "%s%d\n", entry.key, *static_cast<const int *>(entry.variable));
                break;
            case 6:
                std::fprintf(stream, "%s%g\n", entry.key, *static_cast<const double *>(entry.variable));
                break;
            case 7:
                std::fprintf(stream, "%s%s\n", entry.key, static_cast<const char *>(entry.variable));
                break;
            default:
                break;
            }
        }
    });
}

void ZR_Proc_DataDESetting(ZR_DATADE *table, int index, void *variable, int type)
{
    static constexpr int kElementSize[] = {0, 1, 2, 4, 4, 4, 8, 0, 4};
    ZR_DATADE &entry = table[index];
    entry.variable = variable;
    entry.type = type;
    if (type >= 1 && type <= 8 && type != 7)
        entry.elementSize = kElementSize[type];
}
