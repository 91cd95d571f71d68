// Keyed text lookup in streams and strings, the marker search and the
// capture between two markers: each compared with a plain model of the
// lookup (line pieces of at most 255 bytes, first match wins), with
// destinations of exactly their documented room and the stream left where
// each function says.
//
// Input: a byte choosing the group, two bytes choosing a position, a size
// and a default, then the key and a marker (each ended by a zero byte), a
// second marker for a capture, and the content (the rest).
#include "FuzzCheck.h"

#include "ostrel/Ostrel.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr size_t kRoom = 256; // a stream lookup's destination

// ---- Models ---------------------------------------------------------------

// The value of the first line piece, from `start`, that begins with `key`:
// pieces are what a 256-byte line buffer takes (up to 255 bytes, ending
// after a line feed), each read as a C text, so a zero byte ends it.
std::optional<std::string> pieceValue(const std::string &content, size_t start, const std::string &key)
{
    size_t at = start;
    while (at < content.size()) {
        size_t end = at;
        while (end < content.size() && end - at < kRoom - 1) {
            if (content[end++] == '\n')
                break;
        }
        const std::string piece = content.substr(at, end - at);
        const std::string text(piece.c_str());
        if (text.compare(0, key.size(), key) == 0 && text.size() >= key.size()) {
            const std::string value = text.substr(key.size());
            return value.substr(0, value.find('\n'));
        }
        at = end;
    }
    return std::nullopt;
}

// Where a lookup with `section` starts reading: just after the marker's
// first occurrence, or the start of the file.
size_t sectionStart(const std::string &content, const std::string &section)
{
    if (section.empty())
        return 0;
    const size_t at = content.find(section);
    return at == std::string::npos ? 0 : at + section.size();
}

// atoi in the C locale, with values beyond the int range held at its ends.
int atoiModel(const std::string &text)
{
    size_t i = 0;
    while (i < text.size() && std::strchr(" \t\n\v\f\r", text[i]) != nullptr && text[i] != '\0')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min<long long>(value * 10 + (text[i] - '0'), 1LL << 40);
    value = negative ? -value : value;
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

// An empty text, given as a null text when the bit says so: both count
// as empty.
const char *textArg(const std::string &text, bool asNull) { return text.empty() && asNull ? nullptr : text.c_str(); }

bool sameDouble(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

// ---- Streams --------------------------------------------------------------

// The content as a stream opened for reading, in memory.
struct Stream {
    explicit Stream(const std::string &content) : bytes(content.begin(), content.end())
    {
        bytes.push_back('\0'); // fmemopen wants a buffer even for no content
        file = fmemopen(bytes.data(), content.size(), "rb");
        FUZZ_CHECK(file != nullptr);
    }
    ~Stream() { std::fclose(file); }
    Stream(const Stream &) = delete;
    Stream &operator=(const Stream &) = delete;
    long position() const { return std::ftell(file); }
    void seek(long at) { FUZZ_CHECK(std::fseek(file, at, SEEK_SET) == 0); }

    std::vector<char> bytes;
    FILE *file;
};

void streamLookups(const std::string &key, const std::string &section, const std::string &content, uint8_t where,
                   uint8_t choice)
{
    Stream s(content);
    const long entry = static_cast<long>(where % (content.size() + 1));
    s.seek(entry);
    // An empty section may come as a null text.
    const char *sectionArg = textArg(section, choice & 1);
    const char *keyArg = textArg(key, choice & 2);

    const auto inSection = pieceValue(content, sectionStart(content, section), key);
    const auto inFile = pieceValue(content, 0, key);

    // A match writes its value and terminator; no match touches nothing.
    auto checkText = [&](const std::optional<std::string> &expected, auto lookup) {
        std::vector<char> dest(kRoom, '\x5a');
        FUZZ_CHECK(lookup(dest.data()) == dest.data());
        FUZZ_CHECK(s.position() == entry);
        if (expected) {
            FUZZ_CHECK(expected->size() < kRoom);
            FUZZ_CHECK(std::string(dest.data()) == *expected);
        } else {
            FUZZ_CHECK(std::all_of(dest.begin(), dest.end(), [](char c) { return c == '\x5a'; }));
        }
    };
    checkText(inSection, [&](char *d) { return ZR_GetSectionItem(s.file, sectionArg, keyArg, d); });
    checkText(inFile, [&](char *d) { return ZR_GetStringItem(s.file, keyArg, d); });

    // The number forms: the default for a missing or empty value, else the
    // value as atoi or atof read it.
    const int fallback = -1000 - choice;
    const double fallbackDouble = -0.5 - choice;
    auto expectedInt = [&](const std::optional<std::string> &v) {
        return v && !v->empty() ? atoiModel(*v) : fallback;
    };
    auto expectedDouble = [&](const std::optional<std::string> &v) {
        return v && !v->empty() ? std::strtod(v->c_str(), nullptr) : fallbackDouble;
    };
    FUZZ_CHECK(ZR_GetSectionItem_long(s.file, sectionArg, keyArg, fallback) == expectedInt(inSection));
    FUZZ_CHECK(s.position() == entry);
    FUZZ_CHECK(sameDouble(ZR_GetSectionItem_double(s.file, sectionArg, keyArg, fallbackDouble),
                          expectedDouble(inSection)));
    FUZZ_CHECK(s.position() == entry);
    FUZZ_CHECK(ZR_GetStringItem_long(s.file, keyArg, fallback) == expectedInt(inFile));
    FUZZ_CHECK(s.position() == entry);
    FUZZ_CHECK(sameDouble(ZR_GetStringItem_double(s.file, keyArg, fallbackDouble), expectedDouble(inFile)));
    FUZZ_CHECK(s.position() == entry);
}

// The next occurrence of a non-empty marker at or after `from`.
size_t markerAt(const std::string &content, const std::string &marker, size_t from)
{
    return marker.empty() || from > content.size() ? std::string::npos : content.find(marker, from);
}

void markerSearch(const std::string &marker, const std::string &content, uint8_t where, uint8_t choice)
{
    Stream s(content);
    const long entry = static_cast<long>(where % (content.size() + 1));
    s.seek(entry);
    const int fromCurrent = choice & 1 ? static_cast<int8_t>(choice) : 0;
    const size_t at = markerAt(content, marker, fromCurrent ? static_cast<size_t>(entry) : 0);
    const int found = Move_File_Pointer_next_string(s.file, textArg(marker, choice & 2), fromCurrent);
    if (at == std::string::npos) {
        FUZZ_CHECK(found == 0 && s.position() == entry);
    } else {
        FUZZ_CHECK(found == 1 && s.position() == static_cast<long>(at + marker.size()));
    }
}

// Captures one after another from the chosen position, each checked with
// what the markers give from where the last one left the stream.
void captures(const std::string &startMarker, const std::string &endMarker, const std::string &content,
              uint8_t where, uint8_t choice)
{
    Stream s(content);
    long at = static_cast<long>(where % (content.size() + 1));
    s.seek(at);
    for (int round = 0; round < 8; ++round) {
        const size_t first = markerAt(content, startMarker, static_cast<size_t>(at));
        const size_t afterStart = first == std::string::npos ? first : first + startMarker.size();
        const size_t end = first == std::string::npos ? first : markerAt(content, endMarker, afterStart);
        const bool captured = end != std::string::npos;
        const size_t length = captured ? end + endMarker.size() - first : 0;

        // Room exactly for the capture, less, more, or none at all.
        int size = 0;
        switch ((choice >> 1) % 4) {
        case 0:
            size = static_cast<int>(length) + 1;
            break;
        case 1:
            size = static_cast<int>(length / 2) + (choice >> 3) % 4;
            break;
        case 2:
            size = static_cast<int>(length) + 1 + choice;
            break;
        default:
            size = -(choice >> 3) % 3;
            break;
        }
        std::vector<char> dest(size > 0 ? static_cast<size_t>(size) : 0, '\x5a');
        const int result = ZR_Capture_String_from_fp(s.file, textArg(startMarker, choice & 1),
                                                      textArg(endMarker, choice & 1), dest.data(), size);
        FUZZ_CHECK(result == (captured ? 1 : 0));
        if (size > 0) {
            const size_t kept = captured ? std::min(length, static_cast<size_t>(size) - 1) : 0;
            FUZZ_CHECK(dest[kept] == '\0');
            FUZZ_CHECK(std::equal(dest.begin(), dest.begin() + static_cast<long>(kept), content.begin() +
                                  static_cast<long>(captured ? first : 0)));
        }
        const long expectedPosition = captured ? static_cast<long>(end + endMarker.size())
                                      : afterStart != std::string::npos ? static_cast<long>(afterStart)
                                                                        : at;
        FUZZ_CHECK(s.position() == expectedPosition);
        if (!captured)
            break;
        at = expectedPosition;
    }
}

// ---- Strings --------------------------------------------------------------

void stringLookups(const std::string &key, const std::string &text, uint8_t amount, uint8_t choice)
{
    // One line: up to and including the first line feed, and no more than
    // n - 1 bytes (none for n of 1, 0 or below -1, any for -1).
    const std::string line = text.substr(0, text.find('\n') == std::string::npos ? text.size() : text.find('\n') + 1);
    int n = 0;
    switch (choice % 4) {
    case 0:
        n = -1;
        break;
    case 1:
        n = static_cast<int>(line.size()) + 1;
        break;
    case 2:
        n = amount;
        break;
    default:
        n = -2 - amount;
        break;
    }
    const size_t room = n == -1 ? line.size() + 1 : n >= 1 ? static_cast<size_t>(n) : 1;
    std::vector<char> one(room, '\x5a');
    FUZZ_CHECK(ZR_sgets(one.data(), n, text.c_str()) == one.data());
    const size_t limit = n == -1 ? line.size() : n > 1 ? static_cast<size_t>(n) - 1 : 0;
    FUZZ_CHECK(strnlen(one.data(), one.size()) < one.size());
    FUZZ_CHECK(std::string(one.data()) == line.substr(0, limit));

    // The key anywhere in the text; its value the rest of that line.
    const size_t at = key.empty() ? std::string::npos : text.find(key);
    const int fallback = -1000 - choice;
    const double fallbackDouble = -0.5 - choice;
    if (at == std::string::npos) {
        const char *keyArg = textArg(key, choice & 4);
        std::vector<char> untouched(16, '\x5a');
        ZR_GetStringItem_from_String(text.c_str(), keyArg, untouched.data());
        FUZZ_CHECK(std::all_of(untouched.begin(), untouched.end(), [](char c) { return c == '\x5a'; }));
        FUZZ_CHECK(ZR_GetStringItem_long_from_String(text.c_str(), keyArg, fallback) == fallback);
        FUZZ_CHECK(sameDouble(ZR_GetStringItem_double_from_String(text.c_str(), keyArg, fallbackDouble),
                              fallbackDouble));
        return;
    }
    const std::string rest = text.substr(at + key.size());
    const std::string value = rest.substr(0, rest.find('\n'));
    std::vector<char> dest(value.size() + 1, '\x5a');
    FUZZ_CHECK(ZR_GetStringItem_from_String(text.c_str(), key.c_str(), dest.data()) == dest.data());
    FUZZ_CHECK(std::string(dest.data(), dest.size()) == value + '\0');

    // The number forms convert only the value's first 255 bytes.
    const std::string converted = value.substr(0, kRoom - 1);
    FUZZ_CHECK(ZR_GetStringItem_long_from_String(text.c_str(), key.c_str(), fallback) ==
               (converted.empty() ? fallback : atoiModel(converted)));
    FUZZ_CHECK(sameDouble(ZR_GetStringItem_double_from_String(text.c_str(), key.c_str(), fallbackDouble),
                          converted.empty() ? fallbackDouble : std::strtod(converted.c_str(), nullptr)));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Input in(data, size);
    const uint8_t group = in.byte();
    const uint8_t where = in.byte();
    const uint8_t choice = in.byte();
    const std::string key = in.cstring();
    const std::string marker = in.cstring();
    switch (group % 4) {
    case 0:
        streamLookups(key, marker, in.rest(), where, choice);
        break;
    case 1:
        markerSearch(marker, in.rest(), where, choice);
        break;
    case 2: {
        const std::string endMarker = in.cstring();
        captures(marker, endMarker, in.rest(), where, choice);
        break;
    }
    default: {
        const std::string rest = in.rest();
        stringLookups(key, rest.substr(0, rest.find('\0')), where, choice);
        break;
    }
    }
    return 0;
}
