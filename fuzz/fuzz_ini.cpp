// Settings files: whatever a file holds, reading it, writing it and reading
// that again gives the same items, and the written form is stable. Items a
// program puts are read back as they were put.
#include "FuzzCheck.h"
#include "TempFiles.h"

#include "platform/Ini.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// Lets the smart pointer own a settings object, so a failed early return or scope end still hands
// it to Ini_Dispose. A null pointer never gets here: unique_ptr calls its deleter only for a
// non-null one.
struct Disposer {
    void operator()(IniObject ini) const { Ini_Dispose(ini); }
};
using Ini = std::unique_ptr<PlatformIniObject, Disposer>;

std::string_view trimmed(std::string_view s)
{
    // CR and LF are not blanks here, so a line end inside a name is kept.
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}

// A name as lookups compare it: blanks around it gone, ASCII letters in
// lower case.
std::string lookupName(std::string_view name)
{
    // " Foo " becomes "foo"; bytes outside A to Z pass unchanged, whatever the locale.
    std::string out(trimmed(name));
    for (char &c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Section and key names the text may hold, roughly as the reader finds
// them; any name may be asked, so a rough list serves.
std::vector<std::pair<std::string, std::string>> namesIn(std::string_view text)
{
    // A set, so a name repeated in the text is asked once.
    std::set<std::pair<std::string, std::string>> names;
    std::string section;
    size_t i = 0;
    // At i equal to the size the search finds nothing, the line is empty and i moves past the
    // size, which ends the loop.
    while (i <= text.size()) {
        // The length 3 is given because the separators include a NUL, where a plain C text would
        // end. CR LF yields an empty line in between, which matches neither branch.
        size_t end = text.find_first_of(std::string_view("\r\n\0", 3), i);
        if (end == std::string_view::npos)
            end = text.size();
        // The cut at 255 bytes comes before the trimming, and what lies beyond it is skipped, not
        // taken as a further line.
        const std::string_view line = trimmed(text.substr(i, std::min<size_t>(end - i, 255)));
        if (!line.empty() && line[0] == '[') {
            // The last bracket closes the name: "[a]b]" gives "a]b". Without one the earlier
            // section stays current.
            const size_t close = line.rfind(']');
            if (close != std::string_view::npos && close > 0)
                section = std::string(trimmed(line.substr(1, close - 1)));
        } else if (const size_t equals = line.find('='); equals != std::string_view::npos) {
            const std::string key(trimmed(line.substr(0, equals)));
            names.insert({section, key});
            // "Text Line2" is asked as itself and also as "Text", the part before the mark.
            if (const size_t mark = key.find(" Line"); mark != std::string::npos)
                names.insert({section, std::string(trimmed(std::string_view(key).substr(0, mark)))});
        }
        i = end + 1;
    }
    return {names.begin(), names.end()};
}

std::string written(IniObject ini, const std::string &path)
{
    FUZZ_CHECK(Ini_WriteToFile(ini, path.c_str()) == 0);
    return fuzz::readFile(path);
}

Ini readFrom(const std::string &path, bool sorted = true)
{
    Ini ini(Ini_New(sorted));
    FUZZ_CHECK(ini);
    FUZZ_CHECK(Ini_ReadFromFile(ini.get(), path.c_str()) == 0);
    return ini;
}

// Both objects answer every lookup of the item alike.
void sameItem(IniObject a, IniObject b, const char *section, const char *key)
{
    // Null to begin with, so the frees below are harmless if a lookup stores nothing.
    char *textA = nullptr;
    char *textB = nullptr;
    const int foundA = Ini_GetStringCopy(a, section, key, &textA);
    const int foundB = Ini_GetStringCopy(b, section, key, &textB);
    FUZZ_CHECK(foundA == foundB);
    if (foundA == 1)
        FUZZ_CHECK(std::strcmp(textA, textB) == 0);
    std::free(textA);
    std::free(textB);

    // Both sides start from the same value, so a lookup that leaves its output alone still
    // compares equal, and one that writes on one side only shows up.
    int intA = 17, intB = 17;
    FUZZ_CHECK(Ini_GetInt(a, section, key, &intA) == Ini_GetInt(b, section, key, &intB));
    FUZZ_CHECK(intA == intB);
    double doubleA = 0.5, doubleB = 0.5;
    FUZZ_CHECK(Ini_GetDouble(a, section, key, &doubleA) == Ini_GetDouble(b, section, key, &doubleB));
    // NaN differs from itself, so two of them are accepted explicitly.
    FUZZ_CHECK(doubleA == doubleB || (std::isnan(doubleA) && std::isnan(doubleB)));
    int boolA = 3, boolB = 3;
    FUZZ_CHECK(Ini_GetBoolean(a, section, key, &boolA) == Ini_GetBoolean(b, section, key, &boolB));
    FUZZ_CHECK(boolA == boolB);
}

void fileRoundTrip(const std::string &content)
{
    const std::string input = fuzz::tempPath("input.ini");
    const std::string output = fuzz::tempPath("output.ini");
    fuzz::writeFile(input, content);
    Ini first = readFrom(input);
    // The first written form is held in memory, because the second write goes to the same path. It
    // is compared with that one and not with the input, whose layout may differ.
    const std::string once = written(first.get(), output);
    Ini second = readFrom(output);
    const std::string twice = written(second.get(), output);
    FUZZ_CHECK(once == twice);
    for (const auto &[section, key] : namesIn(content))
        sameItem(first.get(), second.get(), section.c_str(), key.c_str());
}

// Items put by a program, as the input spells them, read back from the file.
void putRoundTrip(fuzz::Input &in)
{
    const bool sorted = in.byte() & 1;
    Ini ini(Ini_New(sorted));
    FUZZ_CHECK(ini);
    struct Put {
        std::string section, key;
        int kind;
        std::string text;
        int number;
        double real;
        bool accepted;
    };
    std::vector<Put> puts;
    // Only the kind byte is sure to exist; an input that ends inside an item gives empty texts and
    // zeros for the rest.
    while (in.left() > 0 && puts.size() < 64) {
        Put put;
        put.kind = in.byte() % 4;
        put.section = in.cstring();
        put.key = in.cstring();
        if (put.kind == 0)
            put.text = in.cstring();
        else
            put.number = static_cast<int>(in.u32());
        // A double has already taken the four bytes of the number, so its own eight follow them.
        if (put.kind == 1) {
            const uint64_t bits = uint64_t(in.u32()) << 32 | in.u32();
            // Copying raw bits lets NaN, infinities and denormals occur.
            std::memcpy(&put.real, &bits, sizeof bits);
        }
        int result = 0;
        switch (put.kind) {
        case 0: result = Ini_PutString(ini.get(), put.section.c_str(), put.key.c_str(), put.text.c_str()); break;
        case 1: result = Ini_PutDouble(ini.get(), put.section.c_str(), put.key.c_str(), put.real); break;
        case 2: result = Ini_PutInt(ini.get(), put.section.c_str(), put.key.c_str(), put.number); break;
        default: result = Ini_PutBoolean(ini.get(), put.section.c_str(), put.key.c_str(), put.number); break;
        }
        // Names the file form cannot carry are refused, and nothing is stored.
        FUZZ_CHECK(result == 0 || result == INI_ERR_ARGUMENT);
        put.accepted = result == 0;
        puts.push_back(std::move(put));
    }
    const std::string path = fuzz::tempPath("put.ini");
    const std::string once = written(ini.get(), path);
    // Read with the same sorted flag as the object that was written, so the two outputs can be
    // compared byte for byte.
    Ini back = readFrom(path, sorted);
    const std::string twice = written(back.get(), path);
    FUZZ_CHECK(twice == once);
    // Holds pointers into puts, which must not grow from here on. Names that differ only in case
    // or outer blanks share one entry, and the later put replaces the earlier.
    std::map<std::pair<std::string, std::string>, const Put *> last;
    for (const auto &put : puts) {
        // Refused items are asked too: both objects must agree on them as well.
        sameItem(ini.get(), back.get(), put.section.c_str(), put.key.c_str());
        if (put.accepted)
            last[{lookupName(put.section), lookupName(put.key)}] = &put;
    }
    // The last text put under a name reads back byte for byte.
    for (const auto &[name, put] : last) {
        // A number put later under the same name has replaced the text's entry, so that older text
        // is not expected back.
        if (put->kind != 0)
            continue;
        char *text = nullptr;
        FUZZ_CHECK(Ini_GetStringCopy(back.get(), put->section.c_str(), put->key.c_str(), &text) == 1);
        FUZZ_CHECK(put->text == text);
        std::free(text);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Input in(data, size);
    // An empty input reads as 0 and so tests an empty file.
    if (in.byte() % 2 == 0)
        fileRoundTrip(in.rest());
    else
        putRoundTrip(in);
    return 0;
}
