// Code page 949 <-> UTF-8 through glibc's iconv, and file operations by
// code page 949 name. "CP949" in glibc is the unified Hangul code (the
// extension codes included); Qt's own codecs are not used for it.
#include "platform/AnsiFiles.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <string>
#include <sys/stat.h>

namespace platform {
namespace {

// One conversion of iconv, opened once for the pieces of a text.
class Iconv {
public:
    Iconv(const char *to, const char *from) : cd_(iconv_open(to, from)) {}
    ~Iconv()
    {
        if (opened())
            iconv_close(cd_);
    }
    Iconv(const Iconv &) = delete;
    Iconv &operator=(const Iconv &) = delete;

    bool opened() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // The whole of `in` converted; nullopt at a character the target lacks
    // or a broken sequence, an incomplete one at the end included.
    std::optional<std::string> operator()(std::string_view in)
    {
        if (!opened())
            return std::nullopt;
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        std::string out;
        out.resize(in.size() * 2 + 16);
        char *src = const_cast<char *>(in.data());
        size_t srcLeft = in.size();
        size_t done = 0;
        while (srcLeft > 0) {
            char *dst = out.data() + done;
            size_t dstLeft = out.size() - done;
            const size_t r = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
            done = out.size() - dstLeft;
            if (r != static_cast<size_t>(-1))
                break;
            if (errno != E2BIG)
                return std::nullopt; // EILSEQ or EINVAL
            out.resize(out.size() * 2);
        }
        out.resize(done);
        return out;
    }

private:
    iconv_t cd_;
};

std::optional<std::string> convert(const char *to, const char *from, std::string_view in)
{
    return Iconv(to, from)(in);
}

constexpr char kEscape = '\xFF';
constexpr size_t kCharEscapeLength = 7; // 0xFF and six digits
constexpr size_t kByteEscapeLength = 4; // 0xFF, 'X' and two digits
constexpr char kDigits[] = "0123456789ABCDEF";

// The value of `count` upper-case hexadecimal digits at `at`, or -1.
long hexAt(std::string_view text, size_t at, size_t count)
{
    if (at + count > text.size())
        return -1;
    long value = 0;
    for (size_t i = at; i < at + count; ++i) {
        const char *digit = std::strchr(kDigits, text[i]);
        if (!digit || text[i] == '\0')
            return -1;
        value = value * 16 + (digit - kDigits);
    }
    return value;
}

// An escape as it stands in a text: its length (0 when none starts there)
// and what it carries, a code point or a byte.
struct Escape {
    size_t length = 0;
    bool isByte = false;
    char32_t value = 0;
};

Escape escapeAt(std::string_view text, size_t at)
{
    if (at >= text.size() || text[at] != kEscape)
        return {};
    if (at + 1 < text.size() && text[at + 1] == 'X') {
        const long byte = hexAt(text, at + 2, 2);
        if (byte >= 0x80)
            return {kByteEscapeLength, true, static_cast<char32_t>(byte)};
        return {};
    }
    const long code = hexAt(text, at + 1, 6);
    if (code < 0x80 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return {};
    return {kCharEscapeLength, false, static_cast<char32_t>(code)};
}

// The bytes of the character at `at`: as AnsiCharLength.
size_t charLengthAt(std::string_view text, size_t at)
{
    if (at >= text.size())
        return 0;
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte >= 0x81 && byte <= 0xFE && at + 1 < text.size() && text[at + 1] != '\0')
        return 2;
    const size_t escape = escapeAt(text, at).length;
    return escape ? escape : 1;
}

void appendHex(std::string &out, unsigned long value, int digits)
{
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
        out += kDigits[(value >> shift) & 0xF];
}

void appendUtf8(std::string &out, char32_t code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | code >> 6);
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | code >> 12);
        out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | code >> 18);
        out += static_cast<char>(0x80 | (code >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// The well-formed UTF-8 character at `at` (shortest form, no surrogate,
// at most U+10FFFF): its length, and its code point in `code`; 0 when
// none starts there.
size_t utf8CharAt(std::string_view text, size_t at, char32_t &code)
{
    const auto lead = static_cast<unsigned char>(text[at]);
    const size_t length = lead < 0x80 ? 1 : lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                                          : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
    if (length == 0 || at + length > text.size())
        return 0;
    code = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0) != 0x80)
            return 0;
        code = code << 6 | (next & 0x3F);
    }
    if ((length == 3 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF))) ||
        (length == 4 && (code < 0x10000 || code > 0x10FFFF)))
        return 0;
    return length;
}

// Code page 949 of one UTF-8 character, when it has one that converts
// back to the same character (glibc drops some, such as the tag
// characters, without a word).
std::optional<std::string> heldCharacter(Iconv &toAnsi, Iconv &back, std::string_view utf8)
{
    auto held = toAnsi(utf8);
    if (!held || held->empty() || back(*held) != utf8)
        return std::nullopt;
    return held;
}

// Character by character: what code page 949 does not hold is escaped.
std::optional<std::string> escapedAnsi(std::string_view utf8)
{
    Iconv toAnsi("CP949", "UTF-8"), back("UTF-8", "CP949");
    if (!toAnsi.opened() || !back.opened())
        return std::nullopt;
    std::string out;
    for (size_t at = 0; at < utf8.size();) {
        char32_t code = 0;
        const size_t length = utf8CharAt(utf8, at, code);
        if (length == 1) {
            out += utf8[at];
        } else if (length == 0) {
            out += kEscape;
            out += 'X';
            appendHex(out, static_cast<unsigned char>(utf8[at]), 2);
        } else if (auto held = heldCharacter(toAnsi, back, utf8.substr(at, length))) {
            out += *held;
        } else {
            out += kEscape;
            appendHex(out, code, 6);
        }
        at += length == 0 ? 1 : length;
    }
    return out;
}

int convertInto(std::optional<std::string> (*conversion)(std::string_view), const char *in, char *out,
                size_t outSize)
{
    if (out && outSize > 0)
        out[0] = '\0';
    if (!in || !out)
        return -1;
    auto r = conversion(in);
    if (!r || r->size() + 1 > outSize || r->find('\0') != std::string::npos)
        return -1;
    std::memcpy(out, r->c_str(), r->size() + 1);
    return static_cast<int>(r->size());
}

// The file-system spelling of a code page 949 name.
std::optional<std::string> fsName(const char *name)
{
    if (!name)
        return std::nullopt;
    auto r = cp949ToUtf8(name);
    // Sets errno for a name that cannot be converted, so a caller that reads errno after a failed
    // file call finds a reason here too.
    if (!r)
        errno = EILSEQ;
    return r;
}

} // namespace

std::optional<std::string> cp949ToUtf8(std::string_view ansi)
{
    if (ansi.find(kEscape) == std::string_view::npos)
        return convert("UTF-8", "CP949", ansi);
    Iconv fromAnsi("UTF-8", "CP949");
    std::string out;
    for (size_t at = 0; at < ansi.size();) {
        const size_t escape = std::min(ansi.find(kEscape, at), ansi.size());
        if (escape > at) {
            auto piece = fromAnsi(ansi.substr(at, escape - at));
            if (!piece)
                return std::nullopt;
            out += *piece;
        }
        if (escape == ansi.size())
            break;
        const Escape e = escapeAt(ansi, escape);
        if (e.length == 0)
            return std::nullopt;
        if (e.isByte)
            out += static_cast<char>(e.value);
        else
            appendUtf8(out, e.value);
        at = escape + e.length;
    }
    // One spelling for every text: an escape of what needs none (a
    // character code page 949 holds, bytes that are a UTF-8 character
    // together) would make two texts of one name.
    if (utf8ToCp949(out) != ansi)
        return std::nullopt;
    return out;
}

std::optional<std::string> utf8ToCp949(std::string_view utf8)
{
    // Most texts convert whole; a character dropped or changed on the
    // way shows in the way back.
    auto whole = convert("CP949", "UTF-8", utf8);
    if (whole && convert("UTF-8", "CP949", *whole) == utf8)
        return whole;
    return escapedAnsi(utf8);
}

} // namespace platform

using platform::fsName;

extern "C" {

int AnsiToUtf8(const char *ansi, char *out, size_t outSize)
{
    return platform::convertInto(platform::cp949ToUtf8, ansi, out, outSize);
}

int Utf8ToAnsi(const char *utf8, char *out, size_t outSize)
{
    return platform::convertInto(platform::utf8ToCp949, utf8, out, outSize);
}

int AnsiToUtf16(const char *ansi, uint16_t *out, size_t outUnits)
{
    if (out && outUnits > 0)
        out[0] = 0;
    if (!ansi || !out)
        return -1;
    const auto utf8 = platform::cp949ToUtf8(ansi);
    const auto r = utf8 ? platform::convert("UTF-16LE", "UTF-8", *utf8) : std::nullopt;
    if (!r || r->size() % 2 != 0)
        return -1;
    const size_t units = r->size() / 2;
    if (units + 1 > outUnits)
        return -1;
    for (size_t i = 0; i < units; ++i)
        out[i] = static_cast<uint16_t>(static_cast<unsigned char>((*r)[2 * i])
                                       | static_cast<unsigned char>((*r)[2 * i + 1]) << 8);
    out[units] = 0;
    return static_cast<int>(units);
}

int AnsiCharLength(const char *text)
{
    // No character is longer than an escape: the rest of the text is not read.
    return text ? static_cast<int>(platform::charLengthAt({text, strnlen(text, platform::kCharEscapeLength)}, 0)) : 0;
}

// The "t" is dropped wherever it stands in the mode, so "rt" opens as "r" and "wt+" as "w+".
FILE *AnsiFopen(const char *name, const char *mode)
{
    auto path = fsName(name);
    if (!path || !mode)
        return nullptr;
    // Text and binary mode are the same here; keep the rest of the mode.
    std::string m;
    for (const char *p = mode; *p; ++p)
        if (*p != 't')
            m += *p;
    return std::fopen(path->c_str(), m.c_str());
}

int AnsiRemove(const char *name)
{
    auto path = fsName(name);
    return path ? std::remove(path->c_str()) : -1;
}

// Both names must convert before anything is renamed.
int AnsiRename(const char *from, const char *to)
{
    auto a = fsName(from);
    auto b = fsName(to);
    return a && b ? std::rename(a->c_str(), b->c_str()) : -1;
}

// stat follows links: a link whose target is gone counts as absent, while a folder counts as
// existing.
int AnsiExists(const char *name)
{
    auto path = fsName(name);
    struct stat st;
    return path && stat(path->c_str(), &st) == 0 ? 1 : 0;
}

// -1 marks a failure, which keeps it apart from the 0 of an empty file.
long long AnsiFileSize(const char *name)
{
    auto path = fsName(name);
    struct stat st;
    if (!path || stat(path->c_str(), &st) != 0)
        return -1;
    return static_cast<long long>(st.st_size);
}

} // extern "C"

#include "Text.h"

namespace platform {

namespace {

// A byte of a name that is no part of a UTF-8 character stands in a
// QString as the lone low surrogate U+DC80..U+DCFF, which no text holds:
// a name shown and read back from a control keeps its bytes. A byte of a
// broken code page 949 text stands as one of U+DC00..U+DC7F, which reads
// back as nothing, so that a broken text is never handed back as another.
// Both are drawn as U+FFFD.
constexpr char16_t kByteUnits = 0xDC00;
constexpr char16_t kBrokenUnits = 0xDC00 - 0x80;

QString qtOfUtf8(std::string_view utf8)
{
    QString out;
    size_t run = 0; // where the UTF-8 not yet taken begins
    const auto takeRun = [&](size_t end) {
        out += QString::fromUtf8(utf8.data() + run, static_cast<qsizetype>(end - run));
    };
    for (size_t at = 0; at < utf8.size();) {
        char32_t code = 0;
        const size_t length = utf8CharAt(utf8, at, code);
        if (length > 0) {
            at += length;
            continue;
        }
        takeRun(at);
        out += QChar(static_cast<char16_t>(kByteUnits + static_cast<unsigned char>(utf8[at])));
        run = ++at;
    }
    takeRun(utf8.size());
    return out;
}

// nullopt for a lone surrogate that stands for no byte.
std::optional<std::string> utf8OfQt(const QString &text)
{
    std::string out;
    out.reserve(static_cast<size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        if (QChar::isHighSurrogate(unit) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) {
            appendUtf8(out, QChar::surrogateToUcs4(unit, text[++i].unicode()));
        } else if (unit >= kByteUnits + 0x80 && unit <= kByteUnits + 0xFF) {
            out += static_cast<char>(unit - kByteUnits);
        } else if (QChar::isSurrogate(unit)) {
            return std::nullopt;
        } else {
            appendUtf8(out, unit);
        }
    }
    return out;
}

} // namespace

QString fromAnsi(const char *ansi)
{
    if (!ansi)
        return {};
    std::string_view rest(ansi);
    if (auto whole = cp949ToUtf8(rest))
        return qtOfUtf8(*whole);
    // Decode piece by piece, marking each byte that starts no valid character.
    QString out;
    while (!rest.empty()) {
        size_t length = charLengthAt(rest, 0);
        if (auto piece = cp949ToUtf8(rest.substr(0, length))) {
            out += qtOfUtf8(*piece);
        } else {
            out += QChar(static_cast<char16_t>(kBrokenUnits + static_cast<unsigned char>(rest[0])));
            length = 1;
        }
        rest.remove_prefix(length);
    }
    return out;
}

std::optional<std::string> toAnsi(const QString &text)
{
    const auto utf8 = utf8OfQt(text);
    return utf8 ? utf8ToCp949(*utf8) : std::nullopt;
}

QString withinAnsiBytes(QString text, size_t most)
{
    for (;;) {
        const auto ansi = toAnsi(text);
        if ((ansi && ansi->size() <= most) || text.isEmpty())
            return text;
        const qsizetype n = text.size();
        text.chop(n >= 2 && text[n - 1].isLowSurrogate() && text[n - 2].isHighSurrogate() ? 2 : 1);
    }
}

// A text that does not fit leaves an empty string rather than a cut one, so a two-byte character
// is never split. With a size of 256, up to 255 bytes fit.
bool copyOut(const std::string &text, char *out, size_t size)
{
    if (!out || size == 0)
        return false;
    if (text.size() + 1 > size) {
        out[0] = '\0';
        return false;
    }
    std::memcpy(out, text.c_str(), text.size() + 1);
    return true;
}

} // namespace platform
