// The ".list" loader: fixture files for what a real file holds, and a
// differential check against glibc's fscanf on generated inputs.
#include "ListFollow.h"
#include "ListLoader.h"
#include "StoreGuard.h"

#include "fscanf_list_reader.h"
#include "RemoveTree.h"

#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <atomic>
#include <cstdlib>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

std::string fixture(const char *name) { return std::string(TEST_DATA_DIR) + "/" + name; }

// Every record the scanner gives, grouped by number, the dropped count and
// how many records lay on more than one line.
Series scanAll(const std::string &path, size_t chunk, long long *dropped = nullptr, long long *spanning = nullptr)
{
    Series out;
    std::FILE *f = std::fopen(path.c_str(), "rb");
    EXPECT_TRUE(f) << path;
    if (!f)
        return out;
    quenfy::ListScanner scanner(f, chunk);
    double x, y;
    int n;
    long long spans = 0;
    while (scanner.next(x, n, y)) {
        out[n].emplace_back(x, y);
        spans += scanner.spanned();
    }
    if (dropped)
        *dropped = scanner.dropped();
    if (spanning)
        *spanning = spans;
    std::fclose(f);
    return out;
}

// One stretch; cut in two, as a machine with few cores does; and in as
// many as a file is cut at most, every stretch but the first and the last
// a middle one.
const quenfy::LoadOptions kStretchings[] = {{1LL << 40}, {0, INT_MAX, nullptr, 2}, {0, INT_MAX, nullptr, 8}};

std::string describe(const quenfy::LoadOptions &options)
{
    return options.splitFrom > 0 ? "one stretch" : std::to_string(options.stretches) + " stretches at most";
}

struct FixtureCase {
    const char *file;
    Series expected;
    long long dropped;
    long long spanning = 0;  // records whose fields lie on more than one line
    long long firstLine = 0; // the line of the first such record's x
};

TEST(ListLoader, Fixtures)
{
    const FixtureCase cases[] = {
        {"crlf_line_ends.list", {{3, {{0.5, 12.25}, {2, 100}}}, {7, {{1.0, -4}}}}, 0},
        {"no_final_newline.list", {{3, {{0.5, 12.25}}}, {7, {{1.0, -4}}}}, 0},
        {"header_line.list", {{3, {{0.5, 12.25}}}, {7, {{1.0, -4}}}}, 1},
        {"records_across_lines.list", {{2, {{1, 3}, {4, 5}}}}, 0},
        {"fields_on_separate_lines.list", {{2, {{1, 3}, {4, 5}}}}, 0, 2, 1},
        // Five lines of number 1, the third without its y: from there on
        // every record takes its last field from the next line, and the
        // last record is cut off by the end of the file. A CR LF is one
        // line end.
        {"mixed_line_layout.list", {{1, {{1, 10}, {2, 20}, {3, 4}}}, {40, {{1, 5}}}}, 1, 2, 3},
        {"mixed_line_layout_crlf.list", {{1, {{1, 10}, {2, 20}, {3, 4}}}, {40, {{1, 5}}}}, 1, 2, 3},
        {"word_in_record.list", {{3, {{0.5, 12.25}, {2, 4}}}}, 1},
        {"ends_inside_record.list", {{3, {{0.5, 12.25}}}}, 1},
        {"number_out_of_range.list", {{3, {{0.5, 12.25}, {3, 7}}}, {-2147483647 - 1, {{2, 6}}}}, 1},
        {"dropped_lines_across_middle.list", {{3, {{0.5, 12.25}}}}, 7},
        {"empty.list", {}, 0},
    };
    for (const FixtureCase &c : cases) {
        SCOPED_TRACE(c.file);
        // Buffer sizes from one byte up: a field split across reads reads
        // the same as a whole one.
        for (size_t chunk : {size_t(1), size_t(2), size_t(5), size_t(1) << 20}) {
            long long dropped = -1, spanning = -1;
            EXPECT_EQ(scanAll(fixture(c.file), chunk, &dropped, &spanning), c.expected) << "chunk " << chunk;
            EXPECT_EQ(dropped, c.dropped) << "chunk " << chunk;
            EXPECT_EQ(spanning, c.spanning) << "chunk " << chunk;
        }
        // Read as one stretch, and cut at line starts into two or five
        // (which some of these files do not allow: a record runs across).
        for (const quenfy::LoadOptions &options : kStretchings) {
            SCOPED_TRACE(describe(options));
            StoreGuard store;
            const quenfy::LoadReport report = quenfy::loadListFile(&store.data, fixture(c.file).c_str(), {}, options);
            EXPECT_EQ(report.outcome, quenfy::LoadOutcome::Loaded);
            EXPECT_EQ(report.dropped, c.dropped);
            EXPECT_EQ(report.spanningRecords, c.spanning);
            EXPECT_EQ(report.firstSpanningLine, c.firstLine);
            EXPECT_EQ(store.series(), c.expected);
            for (int i = 0; i < store.data.num_kinds; ++i)
                EXPECT_EQ(store.data.xy[i].num_points, store.data.xy[i].alloc_points);
        }
    }
}

class TempFile {
public:
    explicit TempFile(const std::string &content)
    {
        char name[] = "/tmp/listXXXXXX";
        const int fd = mkstemp(name);
        path_ = name;
        EXPECT_EQ(write(fd, content.data(), content.size()), static_cast<ssize_t>(content.size()));
        close(fd);
    }
    ~TempFile() { unlink(path_.c_str()); }
    const std::string &path() const { return path_; }

private:
    std::string path_;
};

TEST(ListLoader, StoreIsAscendingAndEveryLoadStartsEmpty)
{
    StoreGuard store;
    TempFile first("0 7 1\n0 3 1\n1 7 2\n0 5 1\n");
    ASSERT_EQ(quenfy::loadListFile(&store.data, first.path().c_str()).outcome, quenfy::LoadOutcome::Loaded);
    ASSERT_EQ(store.data.num_kinds, 3);
    EXPECT_EQ((std::vector<int>(store.data.numbers, store.data.numbers + 3)), (std::vector<int>{3, 5, 7}));
    EXPECT_EQ((std::vector<int>(store.data.counts, store.data.counts + 3)), (std::vector<int>{1, 1, 2}));

    TempFile second("0 -4 1\n0 9 2\n");
    ASSERT_EQ(quenfy::loadListFile(&store.data, second.path().c_str()).outcome, quenfy::LoadOutcome::Loaded);
    EXPECT_EQ(store.series(), (Series{{-4, {{0, 1}}}, {9, {{0, 2}}}}));

    // A path that does not open leaves the loaded data as it was.
    EXPECT_EQ(quenfy::loadListFile(&store.data, "/nonexistent/x.list").outcome, quenfy::LoadOutcome::CannotOpen);
    EXPECT_EQ(store.series(), (Series{{-4, {{0, 1}}}, {9, {{0, 2}}}}));
}

TEST(ListLoader, TwentyNumbersLoadAndATwentyFirstIsRefused)
{
    std::string twenty, twentyOne;
    for (int n = 0; n < 21; ++n) {
        const std::string record = "1 " + std::to_string(n * 10) + " 2\n";
        if (n < 20)
            twenty += record;
        twentyOne += record;
    }
    StoreGuard store;
    TempFile a(twenty), b(twentyOne);
    EXPECT_EQ(quenfy::loadListFile(&store.data, a.path().c_str()).outcome, quenfy::LoadOutcome::Loaded);
    EXPECT_EQ(store.data.num_kinds, 20);
    EXPECT_EQ(quenfy::loadListFile(&store.data, b.path().c_str()).outcome, quenfy::LoadOutcome::TooManyNumbers);
}

// Every line but the first starts inside a record (its number and y, then
// the next record's x): each cut is given up, and the first stretch reads
// the whole file while the others have read some of it. Progress still
// only goes forward and never passes the file.
TEST(ListLoader, ProgressOnlyGoesForwardWhenTheCutsAreGivenUp)
{
    constexpr int kRecords = 300000;
    std::string content = "0\n";
    for (int i = 1; i < kRecords; ++i)
        content += "1 0.5 " + std::to_string(i) + "\n";
    content += "1 0.5\n";
    TempFile file(content);
    StoreGuard store;
    long long last = 0, total = 0;
    bool forward = true;
    const auto progress = [&](long long done, long long all) {
        forward = forward && done >= last && done <= all;
        last = done;
        total = all;
    };
    const quenfy::LoadReport report =
        quenfy::loadListFile(&store.data, file.path().c_str(), progress, {0, INT_MAX, nullptr, 4});
    ASSERT_EQ(report.outcome, quenfy::LoadOutcome::Loaded);
    EXPECT_EQ(report.stretches, 1);
    EXPECT_EQ(report.records, kRecords);
    EXPECT_TRUE(forward);
    EXPECT_EQ(last, total);
}

TEST(ListLoader, ProgressCoversBothPasses)
{
    std::string content;
    for (int i = 0; i < 200000; ++i)
        content += std::to_string(i) + " " + std::to_string(i % 3) + " 1.5\n";
    TempFile file(content);
    StoreGuard store;
    long long last = -1, total = 0;
    bool monotone = true;
    quenfy::loadListFile(&store.data, file.path().c_str(), [&](long long done, long long all) {
        monotone = monotone && done >= last;
        last = done;
        total = all;
    });
    EXPECT_TRUE(monotone);
    EXPECT_EQ(total, 2 * static_cast<long long>(content.size()));
    EXPECT_EQ(last, total);
}

// ---- Differential check against glibc's fscanf ------------------------

class RecordWriter {
public:
    explicit RecordWriter(unsigned seed) : rng_(seed) {}

    std::string file(int records)
    {
        std::string out;
        for (int i = 0; i < records; ++i) {
            out += space();
            out += floating();
            out += space();
            out += integer();
            out += space();
            out += floating();
        }
        if (pick(2))
            out += space();
        return out;
    }

private:
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

    std::string digits(int count)
    {
        std::string s;
        for (int i = 0; i < count; ++i)
            s += static_cast<char>('0' + pick(10));
        return s;
    }

    std::string sign() { return pick(3) == 0 ? "-" : (pick(6) == 0 ? "+" : ""); }

    std::string mixedCase(std::string word)
    {
        for (char &c : word)
            if (pick(2))
                c = static_cast<char>(c - 32);
        return word;
    }

    std::string space()
    {
        static const char kinds[] = {' ', '\t', '\n', '\v', '\f', '\r'};
        std::string s(1, kinds[pick(3) == 0 ? pick(6) : (pick(2) ? 0 : 2)]);
        while (pick(5) == 0)
            s += kinds[pick(6)];
        return s;
    }

    std::string exponent(char marker)
    {
        std::string e(1, pick(2) ? marker : static_cast<char>(marker - 32));
        e += pick(3) == 0 ? "-" : (pick(3) == 0 ? "+" : "");
        return e + (pick(10) == 0 ? "" : digits(1 + pick(3))); // "1e" and "1e+" read as 1
    }

    std::string floating()
    {
        switch (pick(16)) {
        case 0: return sign() + mixedCase(pick(2) ? "inf" : "infinity");
        case 1: return sign() + mixedCase("nan");
        case 2: { // hexadecimal
            std::string s = sign() + (pick(2) ? "0x" : "0X");
            static const char hex[] = "0123456789abcdefABCDEF";
            const bool fraction = pick(2);
            int digitCount = 0;
            for (int i = (fraction ? 0 : 1) + pick(14); i > 0; --i, ++digitCount) // "0x.8" has no integer digits
                s += hex[pick(22)];
            if (fraction) {
                s += '.';
                for (int i = pick(6); i > 0; --i, ++digitCount)
                    s += hex[pick(22)];
            }
            // "0x." alone reads as zero; an exponent after it is not read.
            if (digitCount > 0 && pick(3))
                s += exponent('p');
            return s;
        }
        case 3: return sign() + digits(1 + pick(3)) + "." + digits(300 + pick(500)); // long mantissa
        case 4: return sign() + digits(1 + pick(2)) + "e-" + std::to_string(300 + pick(30)); // subnormal or zero
        case 5: return sign() + digits(1 + pick(3)) + "e" + std::to_string(300 + pick(20)); // may overflow
        case 6: return sign() + "." + digits(1 + pick(8));
        case 7: return sign() + digits(1 + pick(8)) + ".";
        case 8: case 9: case 10: return printed();
        default: { // everyday decimal text
            std::string s = sign() + digits(1 + pick(6));
            if (pick(4))
                s += "." + digits(pick(12));
            if (pick(4) == 0)
                s += exponent('e');
            return s;
        }
        }
    }

    // A value as C programs print it, in the forms loggers use: exponents
    // (%e, %g below 1e-4, "1e+05" without a point), the round-trip form
    // of 16 to 19 digits, a "+", leading zeros, "12." and integers; over
    // magnitudes from subnormal to huge. And numbers a hair from halfway
    // between two doubles (19 or 17 digits of the exact midpoint), where
    // only a correctly rounded conversion gets the last bit.
    std::string printed()
    {
        static const char *const formats[] = {"%e",     "%E",  "%.3e", "%g",  "%G",   "%.17g", "%.16g",
                                              "%.19g",  "%.0e", "%+.6f", "%+e", "%010.4f", "%#.0f", "%.0f",
                                              "%.10f", "%.20e"};
        char text[512];
        double v;
        switch (pick(6)) {
        case 0: v = std::normal_distribution<double>(0, 3)(rng_); break;
        case 1: v = std::uniform_real_distribution<double>(1, 10)(rng_) * std::pow(10.0, pick(61) - 30); break;
        case 2: v = std::uniform_real_distribution<double>(1, 10)(rng_) * std::pow(10.0, -5 - pick(12)); break;
        case 3: v = pick(100000); break;
        case 4: // any finite double, subnormals included
            do
                v = std::bit_cast<double>(static_cast<std::uint64_t>(rng_()) << 32 | rng_());
            while (!std::isfinite(v));
            break;
        default: { // near the midpoint between v and the double after it
            do
                v = std::bit_cast<double>(static_cast<std::uint64_t>(rng_()) << 32 | rng_());
            while (!std::isfinite(v) || v == 0);
            if (pick(2)) { // a magnitude loggers meet
                int exponent;
                v = std::ldexp(std::frexp(v, &exponent), pick(200) - 100);
            }
            const long double mid = (static_cast<long double>(v) + std::nextafter(v, HUGE_VAL)) / 2;
            std::snprintf(text, sizeof text, pick(2) ? "%.18Le" : "%.16Le", std::fabs(mid));
            return (v < 0 ? "-" : "") + std::string(text);
        }
        }
        if (pick(2))
            v = -v;
        std::snprintf(text, sizeof text, formats[pick(static_cast<int>(std::size(formats)))], v);
        return text;
    }

    std::string integer()
    {
        switch (pick(6)) {
        case 0: return sign() + "00" + digits(1 + pick(3));
        case 1: return pick(2) ? "2147483647" : "-2147483648";
        default: return sign() + digits(1 + pick(2));
        }
    }

    std::mt19937 rng_;
};

bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(ListLoader, ReadsWellFormedRecordsExactlyAsFscanf)
{
    int cut = 0, inOne = 0, most = 1;
    for (unsigned seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        RecordWriter writer(seed);
        TempFile file(writer.file(400));
        const auto reference = readListWithFscanf(file.path().c_str());
        // The scanner over buffers of several sizes, and the whole loader
        // in one stretch and in several.
        std::vector<Series> results;
        // Line ends fall between fields at random: every reading counts the
        // same records as spanning lines.
        std::vector<long long> spanning;
        // Small buffers, of sizes that fall on every byte of fields and
        // exponents as the file goes on, then large ones.
        for (size_t chunk : {size_t(1), size_t(2), size_t(3), size_t(5), size_t(7), size_t(13), size_t(16),
                             size_t(17), size_t(31), size_t(64), size_t(4096), size_t(1) << 20}) {
            long long dropped = -1;
            spanning.push_back(-1);
            results.push_back(scanAll(file.path(), chunk, &dropped, &spanning.back()));
            EXPECT_EQ(dropped, 0);
        }
        for (const quenfy::LoadOptions &options : kStretchings) {
            StoreGuard store(1000);
            const auto report = quenfy::loadListFile(&store.data, file.path().c_str(), {}, options);
            ASSERT_EQ(report.outcome, quenfy::LoadOutcome::Loaded);
            spanning.push_back(report.spanningRecords);
            EXPECT_GT(report.firstSpanningLine, 0);
            if (options.splitFrom == 0)
                ++(report.stretches > 1 ? cut : inOne); // a record may run across a cut
            most = std::max(most, report.stretches);
            results.push_back(store.series());
        }
        for (const Series &got : results) {
            ASSERT_EQ(got.size(), reference.size());
            for (const auto &[number, ref] : reference) {
                auto it = got.find(number);
                ASSERT_NE(it, got.end()) << "number " << number;
                ASSERT_EQ(it->second.size(), ref.x.size()) << "number " << number;
                for (size_t i = 0; i < ref.x.size(); ++i) {
                    ASSERT_TRUE(sameBits(it->second[i].first, ref.x[i]))
                        << "number " << number << " point " << i << ": " << it->second[i].first << " vs " << ref.x[i];
                    ASSERT_TRUE(sameBits(it->second[i].second, ref.y[i]))
                        << "number " << number << " point " << i << ": " << it->second[i].second << " vs " << ref.y[i];
                }
            }
        }
        EXPECT_EQ(spanning, std::vector<long long>(spanning.size(), spanning.front()));
        EXPECT_GT(spanning.front(), 0);
    }
    EXPECT_GT(cut, 0) << "no cut was ever taken";
    EXPECT_GT(inOne, 0) << "no cut was ever refused";
    EXPECT_GT(most, 2) << "no middle stretch was ever read";
}

// Only regular files are opened, and nothing waits on another program:
// a named pipe with no writer, a socket, a device are refused at once.
TEST(ListLoader, OnlyRegularFilesOpenAndNoneWaits)
{
    char tmpl[] = "/tmp/specialXXXXXX";
    ASSERT_TRUE(mkdtemp(tmpl));
    const std::string dir = tmpl;
    const std::string fifo = dir + "/pipe.list", socketPath = dir + "/socket.list";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, socketPath.c_str());
    ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    TempFile regular("1 2 3\n");
    struct Case {
        std::string path;
        quenfy::OpenFailure failure;
    };
    const std::vector<Case> cases = {
        {regular.path(), quenfy::OpenFailure::None},
        {"/proc/self/statm", quenfy::OpenFailure::None}, // size 0, and it ends
        {dir, quenfy::OpenFailure::Folder},
        {fifo, quenfy::OpenFailure::NotRegular},
        {socketPath, quenfy::OpenFailure::NotRegular},
        {"/dev/zero", quenfy::OpenFailure::NotRegular},
        {"/dev/null", quenfy::OpenFailure::NotRegular},
        {dir + "/missing.list", quenfy::OpenFailure::CannotOpen},
    };
    for (const Case &c : cases) {
        const quenfy::OpenedFile opened = quenfy::openRegularFile(c.path.c_str());
        EXPECT_EQ(opened.failure, c.failure) << c.path;
        EXPECT_EQ(opened.file != nullptr, c.failure == quenfy::OpenFailure::None) << c.path;
        if (opened.file)
            std::fclose(opened.file);
    }
    // The loader reads a file of /proc to its end, and refuses the pipe.
    StoreGuard store;
    EXPECT_EQ(quenfy::loadListFile(&store.data, "/proc/self/statm").outcome, quenfy::LoadOutcome::Loaded);
    EXPECT_GT(store.data.num_kinds, 0);
    EXPECT_EQ(quenfy::loadListFile(&store.data, fifo.c_str()).outcome, quenfy::LoadOutcome::CannotOpen);
    close(sock);
    removeTree(dir);
}

// A number's count lives in an int: more points than the limit (an int's
// range, made small here) end the load as memory running out does, in one
// stretch or summed over two.
TEST(ListLoader, MorePointsForANumberThanItsCountHoldsIsNoMemory)
{
    std::string content;
    for (int i = 0; i < 40000; ++i)
        content += std::to_string(i) + (i % 2 ? " 1 " : " 2 ") + "0.5\n";
    TempFile file(content);
    struct Case {
        long long splitFrom;
        long long mostPoints;
        quenfy::LoadOutcome outcome;
    };
    for (const Case &c : {Case{1LL << 40, 20000, quenfy::LoadOutcome::Loaded},
                          Case{1LL << 40, 19999, quenfy::LoadOutcome::NoMemory},
                          Case{1 << 12, 20000, quenfy::LoadOutcome::Loaded},
                          Case{1 << 12, 19999, quenfy::LoadOutcome::NoMemory}}) {
        StoreGuard store;
        quenfy::LoadOptions options;
        options.splitFrom = c.splitFrom;
        options.mostPoints = c.mostPoints;
        const quenfy::LoadReport report = quenfy::loadListFile(&store.data, file.path().c_str(), {}, options);
        EXPECT_EQ(report.outcome, c.outcome) << c.splitFrom << " " << c.mostPoints;
        EXPECT_EQ(report.stretches > 1, c.splitFrom < (1LL << 20) && c.outcome == quenfy::LoadOutcome::Loaded);
    }
    // The reading ends where a number passes its limit, not at the end of
    // the file: one number cannot fill the memory first.
    std::string many;
    for (int i = 0; i < 400000; ++i)
        many += std::to_string(i) + " 1 0.5\n";
    TempFile large(many);
    for (const long long splitFrom : {1LL << 40, 1LL << 12}) {
        StoreGuard store;
        quenfy::LoadOptions options;
        options.splitFrom = splitFrom;
        options.mostPoints = 10;
        long long furthest = 0;
        const auto progress = [&](long long done, long long) { furthest = std::max(furthest, done); };
        const quenfy::LoadReport report = quenfy::loadListFile(&store.data, large.path().c_str(), progress, options);
        EXPECT_EQ(report.outcome, quenfy::LoadOutcome::NoMemory) << splitFrom;
        EXPECT_LT(furthest, static_cast<long long>(many.size() / 4)) << splitFrom;
    }
}

// A cancel from another thread ends the reading at once, in one stretch or
// two, at any moment of it.
// Read line by line, a line that is not exactly one record costs that line
// only: the records after it are read as written, not shifted.
TEST(ListLoader, ByLineEachLineIsOneRecordOrDropped)
{
    const struct {
        const char *name;
        std::string content;
        Series expected;
        long long dropped;
    } cases[] = {
        {"a lost field", "0 1 10\n1 1\n2 1 12\n3 2 13\n", {{1, {{0, 10}, {2, 12}}}, {2, {{3, 13}}}}, 1},
        {"a field too many", "0 1 10\n1 1 11 7\n2 1 12\n", {{1, {{0, 10}, {2, 12}}}}, 1},
        {"two records on a line", "0 1 10 1 1 11\n2 1 12\n", {{1, {{2, 12}}}}, 1},
        {"a header, blank lines, CR LF", "x n y\r\n\n  0 1 10 \r\n\n\t1 1 11\r\n", {{1, {{0, 10}, {1, 11}}}}, 1},
        {"no line end at the end", "0 1 10\n1 1 11", {{1, {{0, 10}, {1, 11}}}}, 0},
        {"cut in the last record", "0 1 10\n1 1", {{1, {{0, 10}}}}, 1},
        {"a word for y", "0 1 --\n1 1 11\n", {{1, {{1, 11}}}}, 1},
        {"odd forms", "0x1p1 -3 inf\n1e2 -3 nan\n", {{-3, {{2, INFINITY}, {100, NAN}}}}, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TempFile file(c.content);
        StoreGuard store;
        quenfy::LoadOptions options;
        options.byLine = true;
        const quenfy::LoadReport report = quenfy::loadListFile(&store.data, file.path().c_str(), {}, options);
        ASSERT_EQ(report.outcome, quenfy::LoadOutcome::Loaded);
        EXPECT_TRUE(report.byLine);
        EXPECT_EQ(report.dropped, c.dropped);
        EXPECT_EQ(report.spanningRecords, 0);
        const Series got = store.series();
        ASSERT_EQ(got.size(), c.expected.size());
        for (const auto &[number, points] : c.expected) {
            ASSERT_EQ(got.at(number).size(), points.size()) << number;
            for (size_t k = 0; k < points.size(); ++k) {
                EXPECT_EQ(got.at(number)[k].first, points[k].first);
                const double y = got.at(number)[k].second;
                EXPECT_TRUE(y == points[k].second || (std::isnan(y) && std::isnan(points[k].second)));
            }
        }
        // Followed line by line, the same as loaded so.
        StoreGuard followed;
        quenfy::ListFollower follower;
        follower.readByLine(true);
        const quenfy::LoadReport fr = follower.start(&followed.data, file.path().c_str());
        EXPECT_EQ(fr.dropped, c.dropped);
        EXPECT_EQ(fr.records, report.records);
    }
}

// A gigabyte of line ends before the first record (a logger that wrote
// blank lines for a long while) brings no record for a long time: the
// reading tells its progress and stops on a cancel all the same, a first
// reading for following too. The file lives in memory, named through /proc.
TEST(ListLoader, BlanksBeforeTheFirstRecordStillTellAndStop)
{
    const long long blanks = 1LL << 30;
    const int fd = memfd_create("blank-lines", MFD_CLOEXEC);
    ASSERT_GE(fd, 0);
    {
        const std::string chunk(size_t(16) << 20, '\n');
        for (long long at = 0; at < blanks; at += static_cast<long long>(chunk.size()))
            ASSERT_EQ(write(fd, chunk.data(), chunk.size()), static_cast<ssize_t>(chunk.size()));
        const char record[] = "1 2 3\n";
        ASSERT_EQ(write(fd, record, sizeof record - 1), static_cast<ssize_t>(sizeof record - 1));
    }
    struct Closer {
        int fd;
        ~Closer() { close(fd); }
    } closer{fd};
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    for (const bool following : {false, true})
        for (const bool cancelling : {false, true}) {
            SCOPED_TRACE(std::string(following ? "following" : "loading") + (cancelling ? ", cancelled" : ""));
            StoreGuard store;
            std::atomic<bool> cancel{false};
            long long told = 0, last = 0;
            const quenfy::LoadProgress progress = [&](long long done, long long) {
                told += done > 0 && done < blanks;
                last = done;
                if (cancelling && done > 0)
                    cancel = true;
            };
            quenfy::LoadReport report;
            quenfy::ListFollower follower;
            if (following) {
                report = follower.start(&store.data, path.c_str(), progress, &cancel);
            } else {
                quenfy::LoadOptions options;
                options.cancel = &cancel;
                report = quenfy::loadListFile(&store.data, path.c_str(), progress, options);
            }
            if (cancelling) {
                EXPECT_EQ(report.outcome, quenfy::LoadOutcome::Cancelled);
                EXPECT_LT(last, blanks / 2) << "read on after the cancel";
            } else {
                EXPECT_EQ(report.outcome, quenfy::LoadOutcome::Loaded);
                EXPECT_EQ(report.records, 1);
                EXPECT_GE(told, 8) << "no progress among the blanks";
            }
        }
}

TEST(ListLoader, ACancelledLoadEndsCancelled)
{
    std::string content;
    for (int i = 0; i < 400000; ++i)
        content += std::to_string(i) + " " + std::to_string(i % 3) + " 1.5\n";
    TempFile file(content);
    for (const long long splitFrom : {1LL << 40, 1LL << 12}) {
        for (const double at : {0.0, 0.3, 0.6}) {
            StoreGuard store;
            std::atomic<bool> cancel{false};
            long long after = 0;
            quenfy::LoadOptions options;
            options.splitFrom = splitFrom;
            options.cancel = &cancel;
            const auto progress = [&](long long done, long long total) {
                after += cancel.load();
                if (done >= at * static_cast<double>(total))
                    cancel = true;
            };
            const quenfy::LoadReport report = quenfy::loadListFile(&store.data, file.path().c_str(), progress, options);
            EXPECT_EQ(report.outcome, quenfy::LoadOutcome::Cancelled) << splitFrom << " " << at;
            EXPECT_LE(after, 2) << "reading went on after the cancel";
        }
    }
}

} // namespace
