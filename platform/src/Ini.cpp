#include "platform/Ini.h"

#include "platform/AnsiFiles.h"
#include "platform/ReplacedFile.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

constexpr size_t kMaxLineBytes = 255;
constexpr size_t kMaxPieceBytes = 80;
// Long enough for any name a program uses, short enough that every line
// written, pieces and their numbers included, stays within a line's 255
// bytes: key, " Line" and up to seven digits, " = ", a quoted piece.
constexpr size_t kMaxKeyBytes = 150;
constexpr std::string_view kPieceMark = " Line";

// ---- Bytes ------------------------------------------------------------------

bool isBlank(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

bool isDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

unsigned char folded(unsigned char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}

// A lead byte followed by a byte that can end a code page 949 character.
bool startsDoubleByte(std::string_view text, size_t i)
{
    if (i + 1 >= text.size())
        return false;
    const auto lead = static_cast<unsigned char>(text[i]);
    const auto trail = static_cast<unsigned char>(text[i + 1]);
    return lead >= 0x81 && lead <= 0xFE &&
           ((trail >= 0x41 && trail <= 0x5A) || (trail >= 0x61 && trail <= 0x7A) || (trail >= 0x81 && trail <= 0xFE));
}

std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && isBlank(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}

// The form under which a name is looked up.
std::string lookupName(std::string_view name)
{
    std::string out(trimmed(name));
    for (char &c : out)
        c = static_cast<char>(folded(static_cast<unsigned char>(c)));
    return out;
}

// ---- Values as written --------------------------------------------------------

std::string escaped(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (startsDoubleByte(text, i)) {
            out.append(text.substr(i, 2));
            ++i;
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '"') {
            out += "\\\"";
        } else if (c == '\\') {
            out += "\\\\";
        } else if (c < 32 || c == 127) {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

int hexValue(unsigned char c)
{
    if (isDigit(c))
        return c - '0';
    c = folded(c);
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

std::string unescaped(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char c = text[++i];
        if (c == 'n') {
            out += '\n';
        } else if (c == 'r') {
            out += '\r';
        } else if (c == 't') {
            out += '\t';
        } else if (c == 'x' && i + 2 < text.size() && hexValue(static_cast<unsigned char>(text[i + 1])) >= 0 &&
                   hexValue(static_cast<unsigned char>(text[i + 2])) >= 0) {
            out += static_cast<char>(hexValue(static_cast<unsigned char>(text[i + 1])) * 16 +
                                     hexValue(static_cast<unsigned char>(text[i + 2])));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

// The pieces of a long value: at most 80 bytes, 79 where the 80th byte
// would be the first half of a double-byte character.
std::vector<std::string_view> pieces(std::string_view value)
{
    std::vector<std::string_view> out;
    size_t start = 0;
    size_t i = 0;
    while (i < value.size()) {
        const size_t width = startsDoubleByte(value, i) ? 2 : 1;
        if (i + width - start > kMaxPieceBytes) {
            out.push_back(value.substr(start, i - start));
            start = i;
        }
        i += width;
    }
    out.push_back(value.substr(start));
    return out;
}

// ---- Numbers, in the C locale ----------------------------------------------------

locale_t cLocale()
{
    static const locale_t c = newlocale(LC_ALL_MASK, "C", nullptr);
    return c;
}

std::string intText(long value)
{
    char buffer[24];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return std::string(buffer, end);
}

std::string doubleText(double value)
{
    // Shortest form of "%.16g", as the C locale writes it.
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 16).ptr;
    return std::string(buffer, end);
}

bool equalsFolded(std::string_view text, std::string_view lowerWord)
{
    if (text.size() != lowerWord.size())
        return false;
    for (size_t i = 0; i < text.size(); ++i) {
        if (folded(static_cast<unsigned char>(text[i])) != static_cast<unsigned char>(lowerWord[i]))
            return false;
    }
    return true;
}

// 1 for True, 0 for False, -1 for anything else.
int booleanValue(std::string_view text)
{
    if (equalsFolded(text, "true"))
        return 1;
    if (equalsFolded(text, "false"))
        return 0;
    return -1;
}

bool intValue(std::string_view text, int &value)
{
    text = trimmed(text);
    if (const int b = booleanValue(text); b >= 0) {
        value = b;
        return true;
    }
    size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (!text.empty() && (text[0] == '-' || text[0] == '+'))
        i = 1;
    if (i == text.size())
        return false;
    long long magnitude = 0;
    for (; i < text.size(); ++i) {
        if (!isDigit(static_cast<unsigned char>(text[i])))
            return false;
        magnitude = magnitude * 10 + (text[i] - '0');
        if (magnitude > static_cast<long long>(INT_MAX) + 1)
            return false;
    }
    const long long v = negative ? -magnitude : magnitude;
    if (v > INT_MAX || v < INT_MIN)
        return false;
    value = static_cast<int>(v);
    return true;
}

// The decimal number the text begins with (after blanks), or 0; no hex
// forms, no "nan" or "infinity": only the three infinity words count.
double doubleValue(std::string_view text)
{
    const std::string_view word = trimmed(text);
    if (equalsFolded(word, "inf") || equalsFolded(word, "+inf"))
        return HUGE_VAL;
    if (equalsFolded(word, "-inf"))
        return -HUGE_VAL;
    size_t i = 0;
    while (i < text.size() && isBlank(static_cast<unsigned char>(text[i])))
        ++i;
    const size_t begin = i;
    auto digitsFrom = [&](size_t at) {
        size_t n = at;
        while (n < text.size() && isDigit(static_cast<unsigned char>(text[n])))
            ++n;
        return n - at;
    };
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    size_t digits = digitsFrom(i);
    i += digits;
    if (i < text.size() && text[i] == '.') {
        const size_t fraction = digitsFrom(i + 1);
        digits += fraction;
        i += 1 + fraction;
    }
    if (digits == 0)
        return 0.0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        size_t e = i + 1;
        if (e < text.size() && (text[e] == '+' || text[e] == '-'))
            ++e;
        if (const size_t exponent = digitsFrom(e); exponent > 0)
            i = e + exponent;
    }
    const std::string number(text.substr(begin, i - begin));
    return strtod_l(number.c_str(), nullptr, cLocale());
}

// ---- Names in order ------------------------------------------------------------

bool foldedLess(const std::string &a, const std::string &b)
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return folded(static_cast<unsigned char>(x)) < folded(static_cast<unsigned char>(y));
    });
}

// The piece number of a key ("Note Line0002" gives 2), 0 for a key that
// carries none; a number too long to matter counts as "not 1" (2).
long pieceNumber(std::string_view key, std::string_view &base)
{
    const size_t mark = key.rfind(kPieceMark);
    if (mark == std::string_view::npos)
        return 0;
    const std::string_view digits = key.substr(mark + kPieceMark.size());
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(),
                                       [](char c) { return isDigit(static_cast<unsigned char>(c)); }))
        return 0;
    base = trimmed(key.substr(0, mark));
    const size_t first = digits.find_first_not_of('0');
    if (first == std::string_view::npos)
        return 2; // Line0000: a piece, but never a run's first
    return digits.substr(first) == "1" ? 1 : 2;
}

// Names a file can carry: what is written under them reads back under
// them. A section name fits its "[name]" line and holds no line end; a key
// is not empty, holds no '=' or line end, does not start as a comment or
// a header would, is not a piece's name and fits kMaxKeyBytes.
bool carriedSection(std::string_view name)
{
    name = trimmed(name);
    return name.size() + 2 <= kMaxLineBytes && name.find_first_of("\r\n") == std::string_view::npos;
}

bool carriedKey(std::string_view key)
{
    key = trimmed(key);
    std::string_view base;
    return !key.empty() && key.size() <= kMaxKeyBytes && key.find_first_of("=\r\n") == std::string_view::npos &&
           key[0] != ';' && key[0] != '[' && pieceNumber(key, base) == 0;
}

struct Item {
    std::string key;
    std::string value; // as in the file: quotes gone, escapes still in
    bool quoted = false;
};

struct Section {
    std::string name;
    std::vector<Item> items;
    std::unordered_map<std::string, size_t> index;

    void put(std::string_view key, std::string value, bool quoted)
    {
        const std::string look = lookupName(key);
        const auto [at, added] = index.try_emplace(look, items.size());
        if (added)
            items.push_back({});
        Item &item = items[at->second];
        item.key = std::string(trimmed(key));
        item.value = std::move(value);
        item.quoted = quoted;
    }

    const Item *find(const char *key) const
    {
        const auto at = index.find(lookupName(key));
        return at == index.end() ? nullptr : &items[at->second];
    }
};

} // namespace

struct PlatformIniObject {
    bool sorted = true;
    std::vector<Section> sections;
    std::unordered_map<std::string, size_t> index;

    Section &section(std::string_view name)
    {
        const auto [at, added] = index.try_emplace(lookupName(name), sections.size());
        if (added)
            sections.push_back({});
        Section &s = sections[at->second];
        s.name = std::string(trimmed(name));
        return s;
    }

    const Item *find(const char *sectionName, const char *key) const
    {
        const auto at = index.find(lookupName(sectionName));
        return at == index.end() ? nullptr : sections[at->second].find(key);
    }
};

namespace {

// ---- Reading --------------------------------------------------------------------

// Splits `content` into lines as the reader sees them, each cut to its
// first 255 bytes.
template <class Visit>
void forEachLine(std::string_view content, Visit visit)
{
    size_t i = 0;
    while (i < content.size()) {
        size_t end = i;
        while (end < content.size() && content[end] != '\r' && content[end] != '\n' && content[end] != '\0')
            ++end;
        visit(content.substr(i, std::min(end - i, kMaxLineBytes)));
        if (end == content.size())
            break;
        const char c = content[end];
        i = end + 1;
        if (i < content.size() && ((c == '\r' && content[i] == '\n') || (c == '\n' && content[i] == '\r')))
            ++i;
    }
}

std::string_view unquoted(std::string_view value, bool &quoted)
{
    quoted = value.size() >= 2 && value.front() == '"' && value.back() == '"';
    return quoted ? value.substr(1, value.size() - 2) : value;
}

// Reads lines into the object; consecutive "key LineN" items from number 1
// on are gathered and put as one item when the run ends.
class Reader {
public:
    explicit Reader(PlatformIniObject &ini) : ini_(ini) {}

    void line(std::string_view text)
    {
        text = trimmed(text);
        if (text.empty() || text[0] == ';')
            return;
        if (text[0] == '[') {
            header(text);
            return;
        }
        const size_t equals = text.find('=');
        if (equals == std::string_view::npos || !section_)
            return;
        const std::string_view key = trimmed(text.substr(0, equals));
        const std::string_view rawValue = trimmed(text.substr(equals + 1));
        if (key.empty() || rawValue.empty())
            return;
        std::string_view base;
        const long number = pieceNumber(key, base);
        // Only names that could be written again are read.
        if (!carriedKey(number ? base : key))
            return;
        bool quoted = false;
        const std::string_view value = unquoted(rawValue, quoted);
        if (number == 1) {
            finishRun();
            run_ = true;
            runKey_ = std::string(base);
            runLookup_ = lookupName(base);
            runValue_ = std::string(value);
            runQuoted_ = quoted;
        } else if (number > 1) {
            // A piece continues the run of its own key; any other is
            // ignored, so no item is ever named like a piece.
            if (run_ && lookupName(base) == runLookup_)
                runValue_.append(value);
            else
                finishRun();
        } else {
            finishRun();
            section_->put(key, std::string(value), quoted);
        }
    }

    void finish() { finishRun(); }

private:
    void header(std::string_view text)
    {
        const size_t close = text.rfind(']');
        if (close == std::string_view::npos || !trimmed(text.substr(close + 1)).empty())
            return; // malformed: what follows stays in the section before
        finishRun();
        section_ = &ini_.section(text.substr(1, close - 1));
    }

    void finishRun()
    {
        if (run_)
            section_->put(runKey_, std::move(runValue_), runQuoted_);
        run_ = false;
        runValue_.clear();
    }

    PlatformIniObject &ini_;
    Section *section_ = nullptr;
    bool run_ = false;
    bool runQuoted_ = false;
    std::string runKey_;
    std::string runLookup_; // runKey_ as lookups compare it
    std::string runValue_;
};

// ---- Writing -------------------------------------------------------------------

std::vector<size_t> writingOrder(size_t count, bool sorted, const auto &nameOf)
{
    std::vector<size_t> order(count);
    for (size_t i = 0; i < count; ++i)
        order[i] = i;
    if (sorted)
        std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return foldedLess(nameOf(a), nameOf(b)); });
    return order;
}

// Whether a value written bare would read back as another: an empty one
// (the line would be skipped), one with blanks at an end (trimmed) or one
// in double quotes (they would go). Pieces joined from a file can make
// such a value without quotes of its own.
bool needsQuotes(std::string_view value)
{
    return value.empty() || isBlank(static_cast<unsigned char>(value.front())) ||
           isBlank(static_cast<unsigned char>(value.back())) ||
           (value.size() >= 2 && value.front() == '"' && value.back() == '"');
}

void appendItem(std::string &out, const Item &item)
{
    if (item.value.size() <= kMaxPieceBytes) {
        const char *quote = item.quoted || needsQuotes(item.value) ? "\"" : "";
        out.append(item.key).append(" = ").append(quote).append(item.value).append(quote).append("\r\n");
        return;
    }
    // Pieces are always quoted, so that blanks and quotes at their ends
    // survive the trimming of the reader; the joined value is the same.
    const char *quote = "\"";
    int number = 0;
    for (const std::string_view piece : pieces(item.value)) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "%04d", ++number);
        out.append(item.key).append(kPieceMark).append(suffix).append(" = ");
        out.append(quote).append(piece).append(quote).append("\r\n");
    }
}

std::string fileText(const PlatformIniObject &ini)
{
    std::string out;
    const auto sections =
        writingOrder(ini.sections.size(), ini.sorted, [&](size_t i) -> const std::string & { return ini.sections[i].name; });
    for (const size_t s : sections) {
        const Section &section = ini.sections[s];
        out.append("[").append(section.name).append("]\r\n");
        const auto items = writingOrder(section.items.size(), ini.sorted,
                                        [&](size_t i) -> const std::string & { return section.items[i].key; });
        for (const size_t i : items)
            appendItem(out, section.items[i]);
        out.append("\r\n");
    }
    return out;
}

// The first "ini$$<n>.TMP" from 0 to 999 that no file holds yet.
const platform::ReplacedFile::TempNames kIniTempNames{"ini$$", ".TMP", 1000};

struct FileCloser {
    void operator()(FILE *f) const { std::fclose(f); }
};

template <class F>
int guarded(F work)
{
    try {
        return work();
    } catch (const std::bad_alloc &) {
        return INI_ERR_MEMORY;
    } catch (const std::length_error &) {
        return INI_ERR_MEMORY;
    }
}

int putValue(IniObject ini, const char *section, const char *key, std::string value, bool quoted)
{
    if (!ini || !section || !key || !carriedSection(section) || !carriedKey(key))
        return INI_ERR_ARGUMENT;
    ini->section(section).put(key, std::move(value), quoted);
    return 0;
}

} // namespace

// ---- Interface ------------------------------------------------------------------

IniObject Ini_New(int sortAutomatically)
{
    auto *ini = new (std::nothrow) PlatformIniObject;
    if (ini)
        ini->sorted = sortAutomatically != 0;
    return ini;
}

void Ini_Dispose(IniObject ini)
{
    delete ini;
}

int Ini_ReadFromFile(IniObject ini, const char *path)
{
    if (!ini || !path)
        return INI_ERR_ARGUMENT;
    return guarded([&]() -> int {
        const std::unique_ptr<FILE, FileCloser> file(AnsiFopen(path, "rb"));
        if (!file)
            return INI_ERR_OPEN;
        std::string content;
        char block[65536];
        size_t n;
        while ((n = std::fread(block, 1, sizeof block, file.get())) > 0)
            content.append(block, n);
        if (std::ferror(file.get()))
            return INI_ERR_IO;
        Reader reader(*ini);
        forEachLine(content, [&](std::string_view line) { reader.line(line); });
        reader.finish();
        return 0;
    });
}

int Ini_WriteToFile(IniObject ini, const char *path)
{
    if (!ini || !path)
        return INI_ERR_ARGUMENT;
    return guarded([&]() -> int {
        const std::string text = fileText(*ini);
        platform::ReplacedFile file;
        if (!file.open(path, kIniTempNames))
            return INI_ERR_OPEN;
        if (std::fwrite(text.data(), 1, text.size(), file.stream()) != text.size())
            return INI_ERR_IO;
        return file.commit() ? 0 : INI_ERR_IO;
    });
}

int Ini_PutInt(IniObject ini, const char *section, const char *key, int value)
{
    return guarded([&]() -> int { return putValue(ini, section, key, intText(value), false); });
}

int Ini_PutDouble(IniObject ini, const char *section, const char *key, double value)
{
    return guarded([&]() -> int { return putValue(ini, section, key, doubleText(value), false); });
}

int Ini_PutBoolean(IniObject ini, const char *section, const char *key, int value)
{
    return guarded([&]() -> int { return putValue(ini, section, key, value ? "True" : "False", false); });
}

int Ini_PutString(IniObject ini, const char *section, const char *key, const char *value)
{
    if (!value)
        return INI_ERR_ARGUMENT;
    return guarded([&]() -> int { return putValue(ini, section, key, escaped(value), true); });
}

int Ini_GetInt(IniObject ini, const char *section, const char *key, int *value)
{
    if (!ini || !section || !key || !value)
        return INI_ERR_ARGUMENT;
    const Item *item = ini->find(section, key);
    return item && intValue(item->value, *value) ? 1 : 0;
}

int Ini_GetDouble(IniObject ini, const char *section, const char *key, double *value)
{
    if (!ini || !section || !key || !value)
        return INI_ERR_ARGUMENT;
    const Item *item = ini->find(section, key);
    if (!item)
        return 0;
    *value = doubleValue(item->value);
    return 1;
}

int Ini_GetBoolean(IniObject ini, const char *section, const char *key, int *value)
{
    if (!ini || !section || !key || !value)
        return INI_ERR_ARGUMENT;
    const Item *item = ini->find(section, key);
    const int b = item ? booleanValue(trimmed(item->value)) : -1;
    if (b < 0)
        return 0;
    *value = b;
    return 1;
}

int Ini_GetStringCopy(IniObject ini, const char *section, const char *key, char **copy)
{
    if (!ini || !section || !key || !copy)
        return INI_ERR_ARGUMENT;
    *copy = nullptr;
    return guarded([&]() -> int {
        const Item *item = ini->find(section, key);
        if (!item)
            return 0;
        const std::string text = unescaped(item->value);
        char *out = static_cast<char *>(std::malloc(text.size() + 1));
        if (!out)
            return INI_ERR_MEMORY;
        std::memcpy(out, text.c_str(), text.size() + 1);
        *copy = out;
        return 1;
    });
}
