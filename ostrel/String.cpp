#include "ostrel/Ostrel.h"
#include "ostrel/FormatCheck.h"
#include "ostrel/KeyedText.h"
#include "ostrel/ReplaceScan.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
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

// ---- Trimming, whitespace and line endings -------------------------------

namespace {

constexpr unsigned char kLineFeed = 0x0A;
constexpr unsigned char kCarriageReturn = 0x0D;

// Bytes are classified as unsigned values by ASCII alone: from 0x80 up they
// belong to double-byte characters and are never whitespace.
unsigned char byteAt(const char *text, size_t i)
{
    return static_cast<unsigned char>(text[i]);
}

// Tab, line feed, vertical tab, form feed, carriage return.
bool isControlSpace(unsigned char c)
{
    return c >= 0x09 && c <= 0x0D;
}

bool isWhitespace(unsigned char c)
{
    return c == ' ' || isControlSpace(c);
}

} // namespace

void ZR_LTrim(const char *source, char *dest)
{
    const size_t length = std::strlen(source);
    size_t first = 0;
    while (first < length && isWhitespace(byteAt(source, first)))
        ++first;
    std::memmove(dest, source + first, length - first + 1);
}

void ZR_RTrim(const char *source, char *dest)
{
    const size_t length = std::strlen(source);
    size_t kept = length;
    while (kept > 0 && isWhitespace(byteAt(source, kept - 1)))
        --kept;
    std::memmove(dest, source, kept);
    // Every byte of the trailing run becomes a zero, not only its first.
    std::memset(dest + kept, 0, length - kept + 1);
}

void ZR_Trim(const char *source, char *dest)
{
    ZR_LTrim(source, dest);
    ZR_RTrim(dest, dest);
}

void ZR_WS_to_space(const char *source, char *dest)
{
    const size_t length = std::strlen(source);
    for (size_t i = 0; i < length; ++i)
        dest[i] = isControlSpace(byteAt(source, i)) ? ' ' : source[i];
    dest[length] = '\0';
}

void ZR_Limit_ContWS(const char *source, char *dest, int count)
{
    const size_t length = std::strlen(source);
    const size_t keep = count > 0 ? static_cast<size_t>(count) : 0;
    size_t out = 0;
    size_t run = 0;
    for (size_t i = 0; i < length; ++i) {
        if (!isWhitespace(byteAt(source, i))) {
            run = 0;
            dest[out++] = source[i];
            continue;
        }
        if (run < keep)
            dest[out++] = source[i];
        ++run;
    }
    dest[out] = '\0';
}

char *ZR_Conv_CRLF_to_LF(const char *source, char *dest)
{
    const size_t length = std::strlen(source);
    size_t out = 0;
    for (size_t i = 0; i < length; ++i) {
        if (byteAt(source, i) != kCarriageReturn)
            dest[out++] = source[i];
    }
    dest[out] = '\0';
    return dest;
}

int ZR_Del_nl(char *text, int mode)
{
    const size_t length = std::strlen(text);
    switch (mode) {
    case 0: {
        size_t out = 0;
        for (size_t i = 0; i < length; ++i) {
            if (byteAt(text, i) != kLineFeed)
                text[out++] = text[i];
        }
        text[out] = '\0';
        return static_cast<int>(length - out);
    }
    case 1:
        for (size_t i = length; i > 0; --i) {
            if (byteAt(text, i - 1) == kLineFeed) {
                std::memmove(text + i - 1, text + i, length - i + 1);
                return 1;
            }
        }
        return 0;
    case 2:
        if (length > 0 && byteAt(text, length - 1) == kLineFeed) {
            text[length - 1] = '\0';
            return 1;
        }
        return 0;
    default:
        return 0;
    }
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

namespace {

bool isDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

// The value of the digits [first, last], held at the 32-bit maximum when
// the run is too large for it, as the standard conversion holds it.
int digitRunValue(const char *text, size_t first, size_t last)
{
    long long value = 0;
    for (size_t i = first; i <= last; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > INT32_MAX)
            return INT32_MAX;
    }
    return static_cast<int>(value);
}

} // namespace

int ZR_str_SrchChar(const char *text, char c)
{
    for (size_t i = 0; text[i] != '\0'; ++i) {
        if (text[i] == c)
            return 1;
    }
    return 0;
}

int ZRStr_CountChar(const char *text, char c)
{
    int count = 0;
    for (size_t i = 0; text[i] != '\0'; ++i) {
        if (text[i] == c)
            ++count;
    }
    return count;
}

int ZR_Search_colon(const char *text)
{
    return ZRStr_CountChar(text, ':');
}

int ZRStr_strnchr(const char *text, char c, int n)
{
    int found = 0;
    size_t i = 0;
    for (; text[i] != '\0'; ++i) {
        if (text[i] == c && ++found >= n)
            return static_cast<int>(i);
    }
    return static_cast<int>(i);
}

int ZRStr_GetString_to_strnchr(const char *source, char *dest, char c, int n)
{
    const int k = ZRStr_strnchr(source, c, n);
    std::memmove(dest, source, static_cast<size_t>(k));
    dest[k] = '\0';
    return k;
}

int ZRStr_ReplaceChar(const char *source, char *dest, char oldChar, char newChar)
{
    const size_t length = std::strlen(source);
    int replaced = 0;
    for (size_t i = 0; i < length; ++i) {
        if (source[i] == oldChar) {
            dest[i] = newChar;
            ++replaced;
        } else {
            dest[i] = source[i];
        }
    }
    dest[length] = '\0';
    return replaced;
}

void ZR_InsertChar_before_String(char *text, char c)
{
    std::memmove(text + 1, text, std::strlen(text) + 1);
    text[0] = c;
}

void ZRStr_InsertString(const char *source, char *dest, const char *insert, int index)
{
    const size_t length = std::strlen(source);
    if (index < 0 || static_cast<size_t>(index) >= length) {
        std::memmove(dest, source, length + 1);
        return;
    }
    // Built straight in the destination, tail first, so that the source's
    // own buffer works as the destination and no length limit applies.
    const size_t at = static_cast<size_t>(index);
    const size_t added = std::strlen(insert);
    std::memmove(dest + at + added, source + at, length - at + 1);
    std::memmove(dest, source, at);
    std::memcpy(dest + at, insert, added);
}

void ZRStr_GetString_for_IndexRange(const char *source, char *dest, int start, int end)
{
    const IndexRange r = clampRange(start, end, std::strlen(source));
    const size_t count = r.end - r.start;
    std::memmove(dest, source + r.start, count);
    dest[count] = '\0';
}

void ZRStr_Uppercase(const char *source, char *dest)
{
    size_t i = 0;
    for (; source[i] != '\0'; ++i) {
        const unsigned char c = byteAt(source, i);
        dest[i] = static_cast<char>(c >= 'a' && c <= 'z' ? c - 0x20 : c);
    }
    dest[i] = '\0';
}

void ZRStr_Lowercase(const char *source, char *dest)
{
    size_t i = 0;
    for (; source[i] != '\0'; ++i) {
        const unsigned char c = byteAt(source, i);
        dest[i] = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 0x20 : c);
    }
    dest[i] = '\0';
}

int ZRStr_Extract_IntNumber_in_String(const char *text, int mode, int *start, int *end)
{
    const bool firstOnly = mode == 0;
    bool found = false;
    bool inRun = false;
    size_t first = 0;
    size_t last = 0;
    for (size_t i = 0; text[i] != '\0'; ++i) {
        if (!isDigit(byteAt(text, i))) {
            if (inRun && firstOnly)
                break;
            inRun = false;
            continue;
        }
        if (!inRun)
            first = i;
        last = i;
        inRun = found = true;
    }
    if (!found)
        return 0;
    *start = static_cast<int>(first);
    *end = static_cast<int>(last);
    return digitRunValue(text, first, last);
}

void ZRStr_Append_IntNumber_in_String(char *dest, const char *source, int start, int end, int value)
{
    const size_t length = std::strlen(source);
    // -1 is the mark of "no number"; no other negative start is a place.
    if (start < 0) {
        std::memcpy(dest, source, length + 1);
        return;
    }
    const size_t head = std::min(static_cast<size_t>(start), length);
    const size_t tail = end < 0 ? 0 : std::min(static_cast<size_t>(end) + 1, length);
    std::memcpy(dest, source, head);
    const int digits = std::snprintf(dest + head, 12, "%d", value);
    std::memcpy(dest + head + digits, source + tail, length - tail + 1);
}

// ---- Entity and symbol conversion ----------------------------------------

namespace {

// Appends texts to a caller's output that has room for them.
class Output {
public:
    explicit Output(char *out) : out_(out) {}
    void put(std::string_view text)
    {
        std::memcpy(out_ + used_, text.data(), text.size());
        used_ += text.size();
    }
    void put(char c) { out_[used_++] = c; }
    void finish() { out_[used_] = '\0'; }

private:
    char *out_;
    size_t used_ = 0;
};

// The length of the tag that starts with the '<' at text[0], its closing
// '>' included, or 0 when it is no tag: the sign is followed by a space
// or a line feed, or no '>' follows at all. `close` remembers the last
// '>' found so that a text of many '<' and few '>' is read only once.
size_t tagLength(const char *text, const char *&close)
{
    if (text[1] == ' ' || text[1] == '\n')
        return 0;
    if (close != nullptr && close <= text)
        close = std::strchr(text + 1, '>');
    return close == nullptr ? 0 : static_cast<size_t>(close - text) + 1;
}

} // namespace

int ZRPHP_htmlentities(int allowTags, const char *source, char *out)
{
    Output o(out);
    // Starts before the text, so the first '<' searches.
    const char *close = source;
    for (size_t i = 0; source[i] != '\0'; ++i) {
        switch (source[i]) {
        case '\n':
            o.put("<BR>");
            break;
        case ' ':
            // A run of spaces stays visible: its first one is a plain space.
            o.put(i > 0 && source[i - 1] == ' ' ? "&nbsp;" : " ");
            break;
        case '"':
            o.put("&quot;");
            break;
        case '&':
            o.put("&amp;");
            break;
        case '\'':
            o.put("&#039;");
            break;
        case '>':
            o.put("&gt;");
            break;
        case '<':
            if (const size_t tag = allowTags ? tagLength(source + i, close) : 0; tag > 0) {
                o.put(std::string_view(source + i, tag));
                i += tag - 1;
            } else {
                o.put("&lt;");
            }
            break;
        default:
            o.put(source[i]);
            break;
        }
    }
    o.finish();
    return 1;
}

char *ZR_Conv_String_to_ASCII_Symbol(const char *source, char *out)
{
    Output o(out);
    for (size_t i = 0; source[i] != '\0'; ++i) {
        if (byteAt(source, i) == kCarriageReturn)
            o.put("<CR>");
        else if (byteAt(source, i) == kLineFeed)
            o.put("<LF>");
        else
            o.put(source[i]);
    }
    o.finish();
    return out;
}

// ---- Substring search and replacement ----

namespace {

// Bytes of a string, stepping back by moving the read index.
class StringBytes {
public:
    using Unit = unsigned char;
    explicit StringBytes(const char *s) : text_(reinterpret_cast<const unsigned char *>(s)) {}
    static Unit unitOf(char c) { return static_cast<Unit>(c); }
    bool next(Unit &u)
    {
        if (text_[at_] == '\0')
            return false;
        u = text_[at_++];
        return true;
    }
    void reread(size_t units) { at_ -= units; }

private:
    const unsigned char *text_;
    size_t at_ = 0;
};

// A bounded output: a piece goes in only when it fits whole in the room
// left, and a piece that does not fit leaves room for later ones.
class BoundedOutput {
public:
    BoundedOutput(char *out, int size) : out_(out), room_(size > 0 ? static_cast<size_t>(size) : 0) {}
    void unit(unsigned char c)
    {
        if (used_ < room_)
            out_[used_++] = static_cast<char>(c);
    }
    void text(std::string_view t)
    {
        if (t.size() <= room_ - used_) {
            std::memcpy(out_ + used_, t.data(), t.size());
            used_ += t.size();
        }
    }
    void terminate() { out_[used_] = '\0'; }

private:
    char *out_;
    size_t room_;
    size_t used_ = 0;
};

// Bytes of a file, stepping back by moving the file position.
class FileBytes : public ostrel::replace::FileUnits<unsigned char, 1> {
public:
    using FileUnits::FileUnits;
    static Unit unitOf(char c) { return static_cast<Unit>(c); }
    bool next(Unit &u)
    {
        if (failed_)
            return false;
        const int c = std::getc(file_);
        if (c == EOF)
            return false;
        u = static_cast<Unit>(c);
        return true;
    }
};

class FileByteSink {
public:
    explicit FileByteSink(FILE *f) : file_(f) {}
    void unit(unsigned char c) { std::putc(c, file_); }
    void text(std::string_view t) { std::fwrite(t.data(), 1, t.size(), file_); }

private:
    FILE *file_;
};

} // namespace

int ZR_Move_String_Index_next_string(const char *text, const char *key)
{
    const auto t = ostrel::replace::textOf(text);
    const auto k = ostrel::replace::textOf(key);
    if (k.empty())
        return -1;
    const auto at = t.find(k);
    if (at == std::string_view::npos || at + k.size() > static_cast<size_t>(INT_MAX))
        return -1;
    return static_cast<int>(at + k.size());
}

int ZR_ReplaceString_in_String(const char *source, const char *opening, const char *closing,
                               const char *replacement, char *out, int outSize, unsigned char flags)
{
    using namespace ostrel::replace;
    const Request request{textOf(opening), textOf(closing), textOf(replacement), flags, false};
    StringBytes in(source ? source : "");
    BoundedOutput sink(out, outSize);
    const int count = runScan(in, sink, request);
    sink.terminate();
    return count;
}

int ZR_ReplaceString_in_File(const char *inputPath, const char *opening, const char *closing,
                             const char *replacement, const char *outputPath, unsigned char flags)
{
    using namespace ostrel::replace;
    const Request request{textOf(opening), textOf(closing), textOf(replacement), flags, true};
    return replaceInFile<FileBytes, FileByteSink>(inputPath, request, outputPath);
}

// ---- Date and time texts ----------------------------------------------------

namespace {

constexpr const char *kWeekdayNames[] = {"일요일", "월요일", "화요일", "수요일", "목요일", "금요일", "토요일"};

// Writes a text formatted into a scratch to `dest`; the scratch is sized
// for the widest values, so nothing is ever cut.
template <typename... Values>
void writeFormatted(char *dest, const char *format, Values... values)
{
    char scratch[64];
    const int n = std::snprintf(scratch, sizeof scratch, format, values...);
    if (n >= 0 && static_cast<size_t>(n) < sizeof scratch)
        std::memcpy(dest, scratch, static_cast<size_t>(n) + 1);
}

} // namespace

void ZR_Generate_Date_string(const struct tm *when, char *text)
{
    // Wide sums: a record's fields may be anything an int holds.
    const long long year = static_cast<long long>(when->tm_year) + 1900;
    const long long month = static_cast<long long>(when->tm_mon) + 1;
    const int weekday = when->tm_wday;
    const char *name = weekday >= 0 && weekday <= 6 ? kWeekdayNames[weekday] : "";
    writeFormatted(text, "%4lld년 %lld월 %d일 %s", year, month, when->tm_mday, name);
}

void ZR_Generate_Time_string(const struct tm *when, char *text)
{
    writeFormatted(text, "%02d:%02d:%02d", when->tm_hour, when->tm_min, when->tm_sec);
}

char *ZR_GenString_by_DateTime(char *text, const char *format, int mode, int year, int month, int day, int hour,
                               int minute, int second)
{
    if (format == nullptr)
        return text;
    const int values[] = {year, month, day, hour, minute, second};
    std::span<const int> given;
    switch (mode) {
    case 0:
        given = std::span(values, 3);
        break;
    case 1:
        given = std::span(values + 3, 3);
        break;
    case 2:
        given = std::span(values, 6);
        break;
    default:
        return text;
    }
    ostrel::format::formatIntegers(text, format, given);
    return text;
}

char *ZR_GenString_by_CurrDateTime(char *text, const char *format, int mode)
{
    const std::time_t now = std::time(nullptr);
    std::tm t;
    if (localtime_r(&now, &t) == nullptr)
        return text;
    return ZR_GenString_by_DateTime(text, format, mode, t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour,
                                    t.tm_min, t.tm_sec);
}

// ---- Keyed text lookup ------------------------------------------------------

char *ZR_sgets(char *dest, int n, const char *source)
{
    // Any n but -1 (no limit) allows n - 1 bytes; none at all for n of 1
    // and below, which still gives an empty text, as callers expect.
    const size_t limit = n == -1 ? std::strlen(source) : n > 1 ? static_cast<size_t>(n) - 1 : 0;
    size_t copied = 0;
    while (copied < limit && source[copied] != '\0') {
        dest[copied] = source[copied];
        if (source[copied++] == '\n')
            break;
    }
    dest[copied] = '\0';
    return dest;
}

char *ZR_GetStringItem_from_String(const char *text, const char *key, char *dest)
{
    // The line feed that ends the value is never written: the caller's
    // room is the value and its terminator.
    const int at = ZR_Move_String_Index_next_string(text, key);
    if (at >= 0) {
        const char *value = text + at;
        const size_t length = std::strcspn(value, "\n");
        std::memcpy(dest, value, length);
        dest[length] = '\0';
    }
    return dest;
}

namespace {

// The value after `key` as ZR_GetStringItem_from_String gives it, but no
// more than a piece's room of it: a number is never that long, and the
// caller's text may hold a line of any length.
void boundedStringValue(const char *text, const char *key, char (&value)[ostrel::keyed::kPieceRoom])
{
    value[0] = '\0';
    const int at = ZR_Move_String_Index_next_string(text, key);
    if (at >= 0) {
        ZR_sgets(value, ostrel::keyed::kPieceRoom, text + at);
        ZR_Del_nl(value, 2);
    }
}

} // namespace

int ZR_GetStringItem_long_from_String(const char *text, const char *key, int fallback)
{
    char value[ostrel::keyed::kPieceRoom];
    boundedStringValue(text, key, value);
    return value[0] != '\0' ? ostrel::keyed::toInt(value) : fallback;
}

double ZR_GetStringItem_double_from_String(const char *text, const char *key, double fallback)
{
    char value[ostrel::keyed::kPieceRoom];
    boundedStringValue(text, key, value);
    return value[0] != '\0' ? ostrel::keyed::toDouble(value) : fallback;
}
