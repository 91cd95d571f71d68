// The ".list" loader and its scanner: any bytes as a data file, loaded in
// one stretch and in two, and scanned with buffers of a few bytes, against
// a plain record-by-record reader of the same file.
//
// Input: one byte for the table's capacity, one for where a file is cut in
// two, one for the scanner's buffer size, then the file.
#include "FuzzCheck.h"
#include "TempFiles.h"

#include "ListLoader.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

struct Record {
    double x;
    int number;
    double y;
    bool spans;      // a line end lies between the start of x and the end of y
    long long start; // file offset of x
};

struct Records {
    std::vector<Record> records;
    long long dropped = 0;
    long long spanning = 0;
    long long firstSpanningLine = 0; // 1-based line of the first spanning record's x
};

bool sameValue(double a, double b)
{
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) && std::isnan(b) && std::signbit(a) == std::signbit(b);
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool sameRecord(const Record &a, const Record &b)
{
    return a.number == b.number && sameValue(a.x, b.x) && sameValue(a.y, b.y);
}

// ---- The reference reader ----------------------------------------------
//
// Record by record with the C library's own stream functions: fscanf's
// "%lf" decides how far a floating-point field goes and whether it
// converts, strtod on exactly those bytes gives its value; the int field
// is an optional sign and decimal digits within the int range. A record
// that does not convert is dropped with the rest of the line its failing
// field is on; a file that ends inside a record drops that record. A stored
// record spans lines when a LF lies between its x's first byte and its y's
// last.

enum class Field { Ok, Bad, End };

bool isSpace(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Skips whitespace; false at the end of the file.
bool skipSpace(std::FILE *f)
{
    for (int c; (c = std::fgetc(f)) != EOF;)
        if (!isSpace(c)) {
            std::ungetc(c, f);
            return true;
        }
    return false;
}

Field readDouble(std::FILE *f, const std::string &bytes, double &value)
{
    if (!skipSpace(f))
        return Field::End;
    const long start = std::ftell(f);
    double scanned = 0;
    if (std::fscanf(f, "%lf", &scanned) != 1) {
        std::fseek(f, start, SEEK_SET);
        return Field::Bad;
    }
    const long end = std::ftell(f);
    FUZZ_CHECK(start >= 0 && end > start && static_cast<size_t>(end) <= bytes.size());
    const std::string text = bytes.substr(static_cast<size_t>(start), static_cast<size_t>(end - start));
    value = std::strtod(text.c_str(), nullptr);
    FUZZ_CHECK(sameValue(value, scanned));
    return Field::Ok;
}

Field readInt(std::FILE *f, int &value)
{
    if (!skipSpace(f))
        return Field::End;
    const long start = std::ftell(f);
    int c = std::fgetc(f);
    const bool negative = c == '-';
    if (c == '-' || c == '+')
        c = std::fgetc(f);
    long long v = 0;
    bool digits = false, tooLarge = false;
    for (; c >= '0' && c <= '9'; c = std::fgetc(f)) {
        digits = true;
        v = v * 10 + (c - '0');
        if (v > 1LL << 32) {
            tooLarge = true;
            v = 1LL << 32;
        }
    }
    if (c != EOF)
        std::ungetc(c, f);
    if (negative)
        v = -v;
    if (!digits || tooLarge || v > INT32_MAX || v < INT32_MIN) {
        std::fseek(f, start, SEEK_SET);
        return Field::Bad;
    }
    value = static_cast<int>(v);
    return Field::Ok;
}

Records referenceRead(const std::string &path, const std::string &bytes)
{
    Records out;
    std::FILE *f = std::fopen(path.c_str(), "rb");
    FUZZ_CHECK(f != nullptr);
    for (;;) {
        Record r{};
        if (!skipSpace(f))
            break;
        const long xStart = std::ftell(f);
        Field field = readDouble(f, bytes, r.x);
        if (field == Field::Ok)
            field = readInt(f, r.number);
        if (field == Field::Ok)
            field = readDouble(f, bytes, r.y);
        if (field == Field::Ok) {
            const size_t yEnd = static_cast<size_t>(std::ftell(f));
            r.spans = bytes.find('\n', static_cast<size_t>(xStart)) < yEnd;
            r.start = xStart;
            if (r.spans && out.spanning++ == 0)
                out.firstSpanningLine = 1 + std::count(bytes.begin(), bytes.begin() + xStart, '\n');
            out.records.push_back(r);
            continue;
        }
        ++out.dropped;
        if (field == Field::End)
            break;
        for (int c; (c = std::fgetc(f)) != EOF && c != '\n';)
            ;
    }
    std::fclose(f);
    return out;
}

// ---- The scanner ---------------------------------------------------------

void checkScanner(const std::string &path, const Records &expected, size_t chunk, bool convert)
{
    std::FILE *f = std::fopen(path.c_str(), "rb");
    FUZZ_CHECK(f != nullptr);
    quenfy::ListScanner scanner(f, chunk);
    size_t k = 0;
    Record r{};
    while (scanner.next(r.x, r.number, r.y, convert)) {
        FUZZ_CHECK(k < expected.records.size());
        if (convert)
            FUZZ_CHECK(sameRecord(r, expected.records[k]));
        else
            FUZZ_CHECK(r.number == expected.records[k].number);
        FUZZ_CHECK(scanner.spanned() == expected.records[k].spans);
        FUZZ_CHECK(scanner.recordStart() == expected.records[k].start);
        ++k;
    }
    FUZZ_CHECK(k == expected.records.size());
    FUZZ_CHECK(scanner.dropped() == expected.dropped);
    // The end stays the end.
    FUZZ_CHECK(!scanner.next(r.x, r.number, r.y, convert));
    std::fclose(f);
}

// ---- The loader ----------------------------------------------------------

// The table after a load: each number once, ascending, with its records'
// points in file order; its counts those the records give, and never more
// points than were counted.
void checkLoaded(const QFYDATA &data, const quenfy::LoadReport &report, const Records &expected)
{
    std::map<int, std::vector<const Record *>> byNumber;
    for (const Record &r : expected.records)
        byNumber[r.number].push_back(&r);
    FUZZ_CHECK(report.outcome == quenfy::LoadOutcome::Loaded);
    FUZZ_CHECK(report.records == static_cast<long long>(expected.records.size()));
    FUZZ_CHECK(report.dropped == expected.dropped);
    FUZZ_CHECK(report.spanningRecords == expected.spanning);
    FUZZ_CHECK(report.firstSpanningLine == expected.firstSpanningLine);
    FUZZ_CHECK(data.num_kinds == static_cast<int>(byNumber.size()));
    int i = 0;
    for (const auto &[number, records] : byNumber) {
        FUZZ_CHECK(data.numbers[i] == number);
        const DATAXY &xy = data.xy[i];
        FUZZ_CHECK(data.counts[i] == static_cast<int>(records.size()));
        FUZZ_CHECK(xy.alloc_points == data.counts[i]);
        FUZZ_CHECK(xy.num_points == xy.alloc_points);
        for (int p = 0; p < xy.num_points; ++p) {
            FUZZ_CHECK(sameValue(xy.x[p], records[static_cast<size_t>(p)]->x));
            FUZZ_CHECK(sameValue(xy.y[p], records[static_cast<size_t>(p)]->y));
        }
        ++i;
    }
}

long long distinctNumbers(const Records &records)
{
    std::map<int, int> seen;
    for (const Record &r : records.records)
        seen[r.number] = 1;
    return static_cast<long long>(seen.size());
}

void checkLoad(quenfy::Store &store, const std::string &path, long long splitFrom, int stretches,
               const Records &expected)
{
    long long last = -1;
    bool monotone = true;
    const quenfy::LoadReport report = quenfy::loadListFile(
        store.get(), path.c_str(),
        [&](long long done, long long total) {
            monotone = monotone && done >= last && done <= total;
            last = done;
        },
        {splitFrom, INT_MAX, nullptr, stretches});
    FUZZ_CHECK(monotone);
    FUZZ_CHECK(store.get()->num_kinds >= 0 && store.get()->num_kinds <= store.get()->max_kinds);
    if (distinctNumbers(expected) > store.get()->max_kinds) {
        FUZZ_CHECK(report.outcome == quenfy::LoadOutcome::TooManyNumbers);
        return;
    }
    checkLoaded(*store.get(), report, expected);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Input in(data, size);
    const uint8_t capacityByte = in.byte();
    const uint8_t splitByte = in.byte();
    const uint8_t chunkByte = in.byte();
    const std::string bytes = in.rest();
    static const std::string path = fuzz::tempPath("input.list");
    fuzz::writeFile(path, bytes);

    const Records expected = referenceRead(path, bytes);

    // Buffers from one byte up: a field cut by a refill reads as a whole
    // one; and the whole file in one read.
    const size_t chunk = 1 + chunkByte % 32;
    checkScanner(path, expected, chunk, true);
    checkScanner(path, expected, chunk, false);
    checkScanner(path, expected, bytes.size() + 1, true);

    // Capacity 1 to 20: a file with one number more than that is refused.
    const int capacity = 1 + capacityByte % PLOTQUENFY_CAPACITY;
    // Cut into 2, 4, 6 or 8 stretches from 0, 1, 2 ... bytes on, or never.
    const long long splitFrom = splitByte == 0xFF ? 1LL << 40 : splitByte % 64;
    const int stretches = 2 + 2 * (splitByte >> 6);
    quenfy::Store store(capacity);
    checkLoad(store, path, splitFrom, stretches, expected);
    // Loaded again into the same table, the other way: the same table.
    checkLoad(store, path, splitFrom == 1LL << 40 ? 0 : 1LL << 40, stretches, expected);
    return 0;
}
