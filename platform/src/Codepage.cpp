// Code page 949 <-> UTF-8 through glibc's iconv, and file operations by
// code page 949 name. "CP949" in glibc is the unified Hangul code (the
// extension codes included); Qt's own codecs are not used for it.
#include "platform/AnsiFiles.h"

#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <string>
#include <sys/stat.h>

namespace platform {
namespace {

// Converts the whole input or nothing: one bad character gives nullopt, not a partial text. Empty
// input skips the loop and gives an empty string.
std::optional<std::string> convert(const char *to, const char *from, std::string_view in)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    std::string out;
    // A first guess that usually avoids growing: 10 input bytes get 36 bytes of room. Anything
    // longer is handled by the E2BIG branch.
    out.resize(in.size() * 2 + 16);
    char *src = const_cast<char *>(in.data());
    size_t srcLeft = in.size();
    size_t done = 0;
    bool ok = true;
    while (srcLeft > 0) {
        // Recomputed on each pass, because growing the string may move its buffer.
        char *dst = out.data() + done;
        size_t dstLeft = out.size() - done;
        size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        done = out.size() - dstLeft;
        if (r != static_cast<size_t>(-1))
            break;
        // iconv has advanced src and srcLeft past what it converted, so the next pass continues
        // from there with a doubled buffer.
        if (errno == E2BIG) {
            out.resize(out.size() * 2);
            continue;
        }
        ok = false; // EILSEQ or EINVAL: a character the target lacks, or a broken sequence
        break;
    }
    iconv_close(cd);
    if (!ok)
        return std::nullopt;
    out.resize(done);
    return out;
}

// Returns the length in bytes without the terminator, or -1. The buffer is emptied first, so a
// failed call leaves an empty string in it. A 5-byte result needs an outSize of at least 6; a
// shorter buffer fails instead of receiving a cut text.
int convertInto(const char *to, const char *from, const char *in, char *out, size_t outSize)
{
    if (out && outSize > 0)
        out[0] = '\0';
    if (!in || !out)
        return -1;
    auto r = convert(to, from, in);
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
    return convert("UTF-8", "CP949", ansi);
}

std::optional<std::string> utf8ToCp949(std::string_view utf8)
{
    return convert("CP949", "UTF-8", utf8);
}

} // namespace platform

using platform::fsName;

extern "C" {

int AnsiToUtf8(const char *ansi, char *out, size_t outSize)
{
    return platform::convertInto("UTF-8", "CP949", ansi, out, outSize);
}

int Utf8ToAnsi(const char *utf8, char *out, size_t outSize)
{
    return platform::convertInto("CP949", "UTF-8", utf8, out, outSize);
}

// Both outUnits and the result count 16-bit units, not bytes, and the result leaves out the
// terminating zero. As in convertInto, a failure leaves an empty text.
int AnsiToUtf16(const char *ansi, uint16_t *out, size_t outUnits)
{
    if (out && outUnits > 0)
        out[0] = 0;
    if (!ansi || !out)
        return -1;
    // Naming the byte order keeps iconv from putting a byte order mark in front of the text.
    auto r = platform::convert("UTF-16LE", "CP949", ansi);
    if (!r || r->size() % 2 != 0)
        return -1;
    const size_t units = r->size() / 2;
    if (units + 1 > outUnits)
        return -1;
    // Joins the low byte and the high byte whatever the machine's own order: U+AC00 arrives as 00
    // AC and becomes 0x00 | 0xAC << 8. The casts to unsigned char prevent sign extension of bytes
    // from 0x80 up.
    for (size_t i = 0; i < units; ++i)
        out[i] = static_cast<uint16_t>(static_cast<unsigned char>((*r)[2 * i])
                                       | static_cast<unsigned char>((*r)[2 * i + 1]) << 8);
    out[units] = 0;
    return static_cast<int>(units);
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

// Unlike cp949ToUtf8, this does not give up on a broken text: whatever can be decoded is kept.
// Null gives an empty string.
QString fromAnsi(const char *ansi)
{
    if (!ansi)
        return {};
    std::string_view rest(ansi);
    if (auto whole = cp949ToUtf8(rest))
        return QString::fromUtf8(whole->data(), static_cast<qsizetype>(whole->size()));
    // Decode piece by piece, marking each byte that starts no valid character.
    QString out;
    while (!rest.empty()) {
        unsigned char b = static_cast<unsigned char>(rest[0]);
        // Bytes 0x81 to 0xFE can lead a two-byte character; a lead byte at the very end is tried
        // alone.
        size_t len = (b >= 0x81 && b <= 0xFE && rest.size() >= 2) ? 2 : 1;
        if (auto piece = cp949ToUtf8(rest.substr(0, len))) {
            out += QString::fromUtf8(piece->data(), static_cast<qsizetype>(piece->size()));
        } else {
            out += QChar(0xFFFD);
            // Only the first byte is given up, so the second gets its own chance: 81 20 41 becomes
            // U+FFFD, a space and "A".
            len = 1;
        }
        rest.remove_prefix(len);
    }
    return out;
}

// nullopt when even one character has no code page 949 form, such as an emoji.
std::optional<std::string> toAnsi(const QString &text)
{
    QByteArray utf8 = text.toUtf8();
    return utf8ToCp949(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())));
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
