// The replacement scan in its three forms: over a string into a bounded
// buffer, over a byte file and over a file of 16-bit units, each compared
// with a plain model of the scan (leftmost occurrences, left to right, no
// overlaps), and the files checked to be whole after every call.
//
// Input: a byte choosing the form, the flags byte, a byte choosing the
// output size or the files' arrangement, then the opening, closing and
// replacement texts (each ended by a zero byte) and the source (the rest).
#include "FuzzCheck.h"
#include "TempFiles.h"

#include "ostrel/Ostrel.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// ---- The model ------------------------------------------------------------

// What the scan writes, piece by piece (a unit copied from the source is
// a piece of its own; a replacement or kept text is one piece), and the
// replacements it counts. The bounded string output takes a piece only
// when it fits whole, so the model keeps the pieces apart.
template <class Unit>
struct Scan {
    std::vector<std::vector<Unit>> pieces;
    int count = 0;

    std::vector<Unit> joined() const
    {
        std::vector<Unit> out;
        for (const auto &p : pieces)
            out.insert(out.end(), p.begin(), p.end());
        return out;
    }
};

template <class Unit>
struct Request {
    std::vector<Unit> opening, closing;                    // as searched for
    std::vector<Unit> openingText, closingText, replacement; // as written
    unsigned flags = 0;
    bool stopAfterFirst = false;
};

template <class Unit>
size_t findFrom(const std::vector<Unit> &text, const std::vector<Unit> &what, size_t from)
{
    if (what.size() > text.size())
        return std::string::npos;
    for (size_t i = from; i + what.size() <= text.size(); ++i)
        if (std::equal(what.begin(), what.end(), text.begin() + static_cast<long>(i)))
            return i;
    return std::string::npos;
}

// Every occurrence of the opening text, leftmost first and continuing
// after it, is replaced; in block mode the stretch up to the first closing
// text after it is, and an opening without a closing drops the rest. An
// empty opening text copies the source. The file forms make at most one
// replacement and copy the rest.
template <class Unit>
Scan<Unit> model(const std::vector<Unit> &source, const Request<Unit> &r)
{
    Scan<Unit> s;
    auto copy = [&](size_t from, size_t to) {
        for (size_t i = from; i < to; ++i)
            s.pieces.push_back({source[i]});
    };
    if (r.opening.empty()) {
        copy(0, source.size());
        return s;
    }
    size_t at = 0;
    while (at < source.size()) {
        if (r.stopAfterFirst && s.count > 0)
            break;
        const size_t open = findFrom(source, r.opening, at);
        if (open == std::string::npos)
            break;
        copy(at, open);
        if (r.flags & 2)
            s.pieces.push_back(r.openingText);
        at = open + r.opening.size();
        if (r.closing.empty()) {
            s.pieces.push_back(r.replacement);
            ++s.count;
            continue;
        }
        const size_t close = findFrom(source, r.closing, at);
        if (close == std::string::npos)
            return s; // an open block is dropped
        s.pieces.push_back(r.replacement);
        if (r.flags & 1)
            s.pieces.push_back(r.closingText);
        ++s.count;
        at = close + r.closing.size();
    }
    copy(at, source.size());
    return s;
}

std::vector<unsigned char> bytesOf(const std::string &s) { return {s.begin(), s.end()}; }

// The bounded output: a piece goes in only when it fits whole in the room
// left; later, smaller pieces still go in.
std::string bounded(const Scan<unsigned char> &s, int size)
{
    const size_t room = size > 0 ? static_cast<size_t>(size) : 0;
    std::string out;
    for (const auto &p : s.pieces)
        if (p.size() <= room - out.size())
            out.append(p.begin(), p.end());
    return out;
}

// ---- Files ----------------------------------------------------------------

const fs::path &folder()
{
    static const fs::path path = fuzz::tempFolder();
    return path;
}

std::string pathOf(const char *name) { return (folder() / name).string(); }

using fuzz::writeFile;

std::string readFile(const std::string &path)
{
    FUZZ_CHECK(fs::exists(path));
    return fuzz::readFile(path);
}

// Empties the folder and gives the names left in it afterwards, so that a
// call that leaves a half-written or temporary file behind is caught.
void clearFolder()
{
    for (const auto &entry : fs::directory_iterator(folder()))
        fs::remove_all(entry.path());
}

std::vector<std::string> namesInFolder()
{
    std::vector<std::string> names;
    for (const auto &entry : fs::directory_iterator(folder()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

struct Texts {
    std::string opening, closing, replacement;
};

using fuzz::cText;

// How the input and output files stand before a file form runs.
enum class Arrangement {
    NewOutput,
    SameFile,
    OldOutput,
    OutputByLink,
    MissingInput,
    InputIsFolder,
    OutputInMissingFolder
};

Arrangement arrangementOf(uint8_t b)
{
    switch (b % 8) {
    case 0:
        return Arrangement::NewOutput;
    case 1:
        return Arrangement::InputIsFolder;
    case 2:
        return Arrangement::SameFile;
    case 3:
    case 4:
        return Arrangement::OldOutput;
    case 5:
        return Arrangement::OutputByLink;
    case 6:
        return Arrangement::MissingInput;
    default:
        return Arrangement::OutputInMissingFolder;
    }
}

using ReplaceInFile = int (*)(const char *, const char *, const char *, const char *, const char *, unsigned char);

// Runs a file form in the given arrangement and checks its result and
// what the folder holds afterwards.
void checkFileForm(ReplaceInFile replace, Arrangement arrangement, const std::string &input, const Texts &t,
                   unsigned char flags, int expected, const std::string &expectedOutput)
{
    const auto openingText = cText(t.opening), closingText = cText(t.closing), replacementText = cText(t.replacement);
    const char *opening = openingText.data(), *closing = closingText.data(), *replacement = replacementText.data();
    clearFolder();
    const std::string in = pathOf("in"), out = pathOf("out"), real = pathOf("real");
    const std::string old = "old content\n";
    std::vector<std::string> names;
    const char *outputPath = out.c_str();
    switch (arrangement) {
    case Arrangement::NewOutput:
        writeFile(in, input);
        names = {"in", "out"};
        break;
    case Arrangement::SameFile:
        writeFile(in, input);
        outputPath = in.c_str();
        names = {"in"};
        break;
    case Arrangement::OldOutput:
        writeFile(in, input);
        writeFile(out, old);
        names = {"in", "out"};
        break;
    case Arrangement::OutputByLink:
        writeFile(in, input);
        writeFile(real, old);
        fs::create_symlink("real", out);
        names = {"in", "out", "real"};
        break;
    case Arrangement::MissingInput:
        writeFile(out, old);
        FUZZ_CHECK(replace(in.c_str(), opening, closing, replacement, outputPath, flags) == -1);
        FUZZ_CHECK(namesInFolder() == std::vector<std::string>{"out"});
        FUZZ_CHECK(readFile(out) == old);
        return;
    case Arrangement::InputIsFolder:
        fs::create_directory(in);
        writeFile(out, old);
        FUZZ_CHECK(replace(in.c_str(), opening, closing, replacement, outputPath, flags) == -1);
        FUZZ_CHECK(namesInFolder() == (std::vector<std::string>{"in", "out"}));
        FUZZ_CHECK(readFile(out) == old);
        return;
    case Arrangement::OutputInMissingFolder: {
        writeFile(in, input);
        const std::string nowhere = pathOf("missing/out");
        FUZZ_CHECK(replace(in.c_str(), opening, closing, replacement, nowhere.c_str(), flags) == -2);
        FUZZ_CHECK(namesInFolder() == std::vector<std::string>{"in"});
        FUZZ_CHECK(readFile(in) == input);
        return;
    }
    }
    FUZZ_CHECK(replace(in.c_str(), opening, closing, replacement, outputPath, flags) == expected);
    // The output is the replaced content whole, nothing is left beside it,
    // and a link stays a link to the file that now holds the content.
    FUZZ_CHECK(namesInFolder() == names);
    FUZZ_CHECK(readFile(outputPath) == expectedOutput);
    if (arrangement == Arrangement::OutputByLink) {
        FUZZ_CHECK(fs::is_symlink(out));
        FUZZ_CHECK(readFile(real) == expectedOutput);
    }
    if (arrangement != Arrangement::SameFile)
        FUZZ_CHECK(readFile(in) == input);
}

// ---- The three forms ------------------------------------------------------

void inString(const Texts &t, unsigned char flags, uint8_t sizeChoice, uint8_t amount, std::string source)
{
    source.resize(std::strlen(source.c_str()));
    Request<unsigned char> r;
    r.opening = r.openingText = bytesOf(t.opening);
    r.closing = r.closingText = bytesOf(t.closing);
    r.replacement = bytesOf(t.replacement);
    r.flags = flags;
    const Scan<unsigned char> expected = model(bytesOf(source), r);
    const std::vector<unsigned char> whole = expected.joined();

    // Room for all of it, exactly; less; any small size; a negative size.
    int size = 0;
    switch (sizeChoice % 4) {
    case 0:
        size = static_cast<int>(whole.size());
        break;
    case 1:
        size = static_cast<int>(whole.size() > amount ? whole.size() - amount : 0);
        break;
    case 2:
        size = amount;
        break;
    default:
        size = -1 - amount;
        break;
    }
    std::vector<char> out(static_cast<size_t>(size > 0 ? size : 0) + 1, '\x7f');
    const auto src = cText(source), opening = cText(t.opening), closing = cText(t.closing),
               replacement = cText(t.replacement);
    const int count = ZR_ReplaceString_in_String(src.data(), opening.data(), closing.data(), replacement.data(),
                                                 out.data(), size, flags);
    FUZZ_CHECK(count == expected.count);
    const size_t length = strnlen(out.data(), out.size());
    FUZZ_CHECK(length < out.size());
    FUZZ_CHECK(std::string(out.data(), length) == bounded(expected, size));
    if (size >= static_cast<int>(whole.size()))
        FUZZ_CHECK(std::string(out.data(), length) == std::string(whole.begin(), whole.end()));
}

void inByteFile(const Texts &t, unsigned char flags, uint8_t arrangement, const std::string &source)
{
    Request<unsigned char> r;
    r.opening = r.openingText = bytesOf(t.opening);
    r.closing = r.closingText = bytesOf(t.closing);
    r.replacement = bytesOf(t.replacement);
    r.flags = flags;
    r.stopAfterFirst = true;
    const Scan<unsigned char> expected = model(bytesOf(source), r);
    const auto whole = expected.joined();
    checkFileForm(ZR_ReplaceString_in_File, arrangementOf(arrangement), source, t, flags, expected.count,
                  std::string(whole.begin(), whole.end()));
}

// ---- 16-bit units ---------------------------------------------------------

std::string bytesOfUnits(const std::vector<uint16_t> &units)
{
    std::string bytes;
    for (const uint16_t u : units) {
        bytes.push_back(static_cast<char>(u & 0xFF));
        bytes.push_back(static_cast<char>(u >> 8));
    }
    return bytes;
}

std::vector<uint16_t> unitsOfBytes(const std::string &bytes)
{
    std::vector<uint16_t> units(bytes.size() / 2);
    for (size_t i = 0; i < units.size(); ++i)
        units[i] = static_cast<uint16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                         static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
    return units;
}

// A text as the 16-bit file form writes it: its code page 949 conversion,
// as ZR_fputs_w_Temp writes it (texts here stay under its 1024 units). An
// ASCII text is its bytes, one unit each.
std::vector<uint16_t> writtenUnits(const std::string &text)
{
    char *buffer = nullptr;
    size_t size = 0;
    FILE *stream = open_memstream(&buffer, &size);
    FUZZ_CHECK(stream != nullptr);
    ZR_fputs_w_Temp(text.c_str(), stream);
    std::fclose(stream);
    const std::string bytes(buffer, size);
    std::free(buffer);
    FUZZ_CHECK(bytes.size() % 2 == 0 && bytes.size() / 2 <= text.size());
    const auto units = unitsOfBytes(bytes);
    if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        FUZZ_CHECK(units == std::vector<uint16_t>(text.begin(), text.end()));
    return units;
}

// A search text's bytes sign-extended to units, as ZR_strcpy_w_Temp gives
// them, checked against a buffer of exactly the size it needs.
std::vector<uint16_t> searchedUnits(const std::string &text)
{
    std::vector<uint16_t> widened(text.size() + 1, 0x7F7F);
    ZR_strcpy_w_Temp(widened.data(), text.c_str());
    FUZZ_CHECK(widened.back() == 0);
    widened.pop_back();
    for (size_t i = 0; i < text.size(); ++i)
        FUZZ_CHECK(widened[i] == static_cast<uint16_t>(static_cast<int16_t>(static_cast<signed char>(text[i]))));
    return widened;
}

void inWideFile(Texts t, unsigned char flags, uint8_t arrangement, const std::string &source)
{
    // The texts written stay within what ZR_fputs_w_Temp writes whole, so
    // that it can give the model's units.
    for (std::string *s : {&t.opening, &t.closing, &t.replacement})
        if (s->size() > 1000)
            s->resize(1000);
    Request<uint16_t> r;
    r.opening = searchedUnits(t.opening);
    r.closing = searchedUnits(t.closing);
    r.openingText = writtenUnits(t.opening);
    r.closingText = writtenUnits(t.closing);
    r.replacement = writtenUnits(t.replacement);
    r.flags = flags;
    r.stopAfterFirst = true;
    // An odd final byte is no unit and is dropped.
    const Scan<uint16_t> expected = model(unitsOfBytes(source), r);
    const std::vector<uint16_t> whole = expected.joined();
    checkFileForm(ZR_ReplaceString_in_File_w, arrangementOf(arrangement), source, t, flags, expected.count,
                  bytesOfUnits(whole));

    // What was written reads back unit by unit; a unit 0xFFFF reads as the
    // end. Written again unit by unit, it gives the same bytes.
    const std::string written = bytesOfUnits(whole);
    FILE *f = fmemopen(const_cast<char *>(written.data()), written.size(), "rb");
    if (f != nullptr) {
        for (const uint16_t u : whole) {
            const int16_t got = ZR_fgetc_w(f);
            FUZZ_CHECK(got == static_cast<int16_t>(u));
            if (u == 0xFFFF)
                break;
        }
        if (std::find(whole.begin(), whole.end(), 0xFFFF) == whole.end())
            FUZZ_CHECK(ZR_fgetc_w(f) == -1);
        std::fclose(f);
    }
    char *buffer = nullptr;
    size_t size = 0;
    FILE *again = open_memstream(&buffer, &size);
    FUZZ_CHECK(again != nullptr);
    for (const uint16_t u : whole)
        FUZZ_CHECK(ZR_fputc_w(static_cast<int16_t>(u), again) == static_cast<int16_t>(u));
    std::fclose(again);
    FUZZ_CHECK(std::string(buffer, size) == written);
    std::free(buffer);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Input in(data, size);
    const uint8_t form = in.byte();
    const auto flags = static_cast<unsigned char>(in.byte());
    const uint8_t choice = in.byte();
    const uint8_t amount = in.byte();
    Texts t;
    t.opening = in.cstring();
    t.closing = in.cstring();
    t.replacement = in.cstring();
    const std::string source = in.rest();
    switch (form % 3) {
    case 0:
        inString(t, flags, choice, amount, source);
        break;
    case 1:
        inByteFile(t, flags, choice, source);
        break;
    default:
        inWideFile(t, flags, choice, source);
        break;
    }
    return 0;
}
