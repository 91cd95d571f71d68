// The ".list" loader when the file changes under it, and when memory runs
// out. A file appended to, cut short or replaced while it loads never makes
// the loader crash or read past its buffers; what the store then holds is
// documented at loadListFile. A file too large for the memory allowed ends
// in the memory message, not a crash.
#include "ListLoader.h"
#include "Plot_Quenfy_common.h"
#include "StoreGuard.h"

#include "platform/AnsiFiles.h"
#include "platform/PlatformTesting.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

namespace {

// Records `from` to `to` of a generated file: x = i, number 1 + i % 5,
// y = i + 0.5, one to a line.
std::string records(long long from, long long to, int number = 0)
{
    std::string text;
    for (long long i = from; i < to; ++i)
        text += std::to_string(i) + ' ' + std::to_string(number ? number : 1 + i % 5) + ' ' + std::to_string(i) + ".5\n";
    return text;
}

Series seriesOf(long long from, long long to, Series into = {}, int number = 0)
{
    for (long long i = from; i < to; ++i)
        into[number ? number : static_cast<int>(1 + i % 5)].emplace_back(double(i), i + 0.5);
    return into;
}

void write(const std::string &path, const std::string &text, std::ios::openmode mode = std::ios::trunc)
{
    std::ofstream(path, std::ios::binary | std::ios::out | mode) << text;
}

// Where the change comes: at the first progress report while the bytes are
// read, once they are all read, at the first report while the points are
// moved into their arrays.
enum class Moment { FirstPass, BetweenPasses, SecondPass };
enum class Change { Appended, AppendedNewNumber, CutAtALine, CutInARecord, Emptied, Replaced };

constexpr long long kRecords = 300000; // several progress reports per pass
constexpr long long kHalf = kRecords / 2;
constexpr int kStretches = 3; // a first, a middle and a last stretch

// What a load holds: the file as it was, with what was appended (and the
// one record of a new number), the first half of it, or nothing.
enum class Holds { Whole, Longer, LongerWithNewNumber, FirstHalf, Nothing };

struct Case {
    const char *name;
    Change change;
    Moment moment;
    int stretches; // read in this many stretches at once
    // What a load by one stretch gives: the outcome and, when loaded, the
    // points. With several stretches the threads' timing decides where
    // each stands, so only what holds at any timing is checked.
    quenfy::LoadOutcome outcome;
    Holds holds;
};

Series seriesHeld(Holds holds)
{
    switch (holds) {
    case Holds::Whole: return seriesOf(0, kRecords);
    case Holds::Longer: return seriesOf(kRecords, kRecords + 1000, seriesOf(0, kRecords));
    case Holds::LongerWithNewNumber: {
        Series s = seriesHeld(Holds::Longer);
        s[99].emplace_back(1.0, 2.0);
        return s;
    }
    case Holds::FirstHalf: return seriesOf(0, kHalf);
    case Holds::Nothing: break;
    }
    return {};
}

const std::string &appended()
{
    static const std::string text = records(kRecords, kRecords + 1000);
    return text;
}

std::vector<Case> cases()
{
    using quenfy::LoadOutcome;
    std::vector<Case> out = {
        // The bytes are read once, to the end of the file as it is when the
        // read gets there: what was appended is stored, a new number too.
        {"AppendedWhileReading", Change::Appended, Moment::FirstPass, 1, LoadOutcome::Loaded, Holds::Longer},
        {"AppendedNewNumberWhileReading", Change::AppendedNewNumber, Moment::FirstPass, 1, LoadOutcome::Loaded,
         Holds::LongerWithNewNumber},
        // Cut short while reading: what is left is all there is.
        {"CutWhileReading", Change::CutAtALine, Moment::FirstPass, 1, LoadOutcome::Loaded, Holds::FirstHalf},
        // A file put in the place of the one loading (renamed over it) is
        // not read: the load is of the file that was opened.
        {"ReplacedWhileReading", Change::Replaced, Moment::FirstPass, 1, LoadOutcome::Loaded, Holds::Whole},
    };
    // Once the bytes are read, the points are moved into their arrays: no
    // change to the file reaches the load any more.
    for (const Moment m : {Moment::BetweenPasses, Moment::SecondPass})
        for (const Change ch : {Change::Appended, Change::AppendedNewNumber, Change::CutAtALine, Change::Emptied,
                                Change::Replaced})
            out.push_back({m == Moment::BetweenPasses ? "ChangedOnceRead" : "ChangedWhileStoring", ch, m, 1,
                           LoadOutcome::Loaded, Holds::Whole});
    // The same changes under three stretches, and a cut inside a record.
    const size_t one = out.size();
    for (size_t i = 0; i < one; ++i) {
        Case c = out[i];
        c.stretches = kStretches;
        out.push_back(c);
    }
    for (const int stretches : {1, kStretches}) {
        out.push_back({"CutInARecord", Change::CutInARecord, Moment::FirstPass, stretches, LoadOutcome::Loaded,
                       Holds::FirstHalf});
        for (const Moment m : {Moment::BetweenPasses, Moment::SecondPass})
            out.push_back({"CutInARecordOnceRead", Change::CutInARecord, m, stretches, LoadOutcome::Loaded, Holds::Whole});
    }
    return out;
}

void PrintTo(const Case &c, std::ostream *out)
{
    *out << c.name;
    if (c.stretches > 1)
        *out << " in " << c.stretches << " stretches";
}

std::string caseName(const Case &c, size_t index)
{
    return std::string(c.name) + (c.stretches > 1 ? "InStretches" : "") + "_" + std::to_string(index);
}

class FileChangingWhileItLoads : public testing::TestWithParam<Case> {
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/listchangeXXXXXX";
        ASSERT_TRUE(mkdtemp(tmpl));
        dir_ = tmpl;
        path_ = dir_ + "/data.list";
        write(path_, records(0, kRecords));
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    void change(Change what)
    {
        switch (what) {
        case Change::Appended: write(path_, appended(), std::ios::app); break;
        case Change::AppendedNewNumber: write(path_, appended() + "1 99 2\n", std::ios::app); break;
        case Change::CutAtALine: std::filesystem::resize_file(path_, records(0, kHalf).size()); break;
        // Inside the last record kept, in its y field: "x n y" becomes "x n y'".
        case Change::CutInARecord: std::filesystem::resize_file(path_, records(0, kHalf).size() - 3); break;
        case Change::Emptied: std::filesystem::resize_file(path_, 0); break;
        case Change::Replaced:
            write(dir_ + "/new.list", records(0, 10, 7));
            std::filesystem::rename(dir_ + "/new.list", path_);
            break;
        }
    }

    std::string dir_, path_;
};

TEST_P(FileChangingWhileItLoads, NeverCrashesAndLoadsWhatItDocuments)
{
    const Case &c = GetParam();
    StoreGuard store;
    bool changed = false;
    int reports = 0;
    const auto progress = [&](long long done, long long total) {
        ++reports;
        ASSERT_LE(done, total);
        const bool now = c.moment == Moment::FirstPass       ? done < total / 2
                         : c.moment == Moment::BetweenPasses ? done == total / 2
                                                             : done > total / 2 && done < total;
        if (now && !changed) {
            changed = true;
            change(c.change);
        }
    };
    quenfy::LoadOptions options;
    if (c.stretches > 1) {
        options.splitFrom = 1 << 20;
        options.stretches = c.stretches;
    }
    const quenfy::LoadReport report = quenfy::loadListFile(&store.data, path_.c_str(), progress, options);
    ASSERT_TRUE(changed) << "the change never came; " << reports << " progress reports";

    for (int i = 0; i < store.data.num_kinds; ++i) {
        ASSERT_LE(store.data.xy[i].num_points, store.data.xy[i].alloc_points);
        ASSERT_EQ(store.data.xy[i].alloc_points, store.data.counts[i]);
    }
    if (c.stretches == 1) {
        EXPECT_EQ(report.stretches, 1);
        ASSERT_EQ(report.outcome, c.outcome);
        if (c.outcome != quenfy::LoadOutcome::Loaded)
            return;
        Series got = store.series();
        if (c.change == Change::CutInARecord && c.holds == Holds::FirstHalf) {
            // The cut record's y lost its last digits ("149999.5" read as
            // "1499"): every other point is whole.
            const int last = static_cast<int>(1 + (kHalf - 1) % 5);
            ASSERT_FALSE(got[last].empty());
            EXPECT_EQ(got[last].back().first, double(kHalf - 1));
            got[last].back().second = kHalf - 0.5;
        }
        const Series expected = seriesHeld(c.holds);
        EXPECT_EQ(got, expected);
        EXPECT_EQ(report.records, [&] {
            long long n = 0;
            for (const auto &[number, points] : expected)
                n += static_cast<long long>(points.size());
            return n;
        }());
        return;
    }
    // Several stretches: whatever each stood at, every number holds the first
    // of its points in the longest the file ever was, in order.
    ASSERT_EQ(report.outcome, quenfy::LoadOutcome::Loaded);
    Series longest = seriesHeld(Holds::LongerWithNewNumber);
    for (const auto &[number, points] : store.series()) {
        const Points &all = longest[number];
        ASSERT_LE(points.size(), all.size()) << "number " << number;
        for (size_t k = 0; k < points.size(); ++k) {
            if (c.change == Change::CutInARecord && points[k].first == double(kHalf - 1))
                continue; // the cut record
            ASSERT_EQ(points[k], all[k]) << "number " << number << " point " << k;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ListLoader, FileChangingWhileItLoads, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<Case> &info) { return caseName(info.param, info.index); });

// ---- Memory running out ------------------------------------------------------------

// The process's address space now, from /proc.
[[maybe_unused]] long long addressSpaceBytes()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmSize:", 0) == 0)
            return std::atoll(line.c_str() + 7) * 1024;
    return -1;
}

platform::testing::PopupAnswerer g_answerer;

// Told at exit, since the memory message ends the process.
[[maybe_unused]] void tellPopups()
{
    for (const auto &p : g_answerer.popups)
        std::fprintf(stderr, "popup [%s] [%s]\n", platform::cp949ToUtf8(p.title).value_or("?").c_str(),
                     platform::cp949ToUtf8(p.text).value_or("?").c_str());
}

// Loads `path` as the program does, under an address space limit that
// leaves room for the reading but not for the points; ends the process.
[[noreturn, maybe_unused]] void loadWithLittleRoom(const std::string &path)
{
    StoreGuard store;
    platform::testing::setPopupAnswerer(&g_answerer);
    std::atexit(tellPopups);
    const long long room = addressSpaceBytes() + (48LL << 20);
    const rlimit limit{static_cast<rlim_t>(room), static_cast<rlim_t>(room)};
    if (setrlimit(RLIMIT_AS, &limit) != 0)
        std::_Exit(3);
    Process_Quenfy_Data(&store.data, path.c_str(), 0);
    std::_Exit(4); // loaded after all
}

struct MemoryCase {
    const char *name;
    std::string (*content)();
};

void PrintTo(const MemoryCase &c, std::ostream *out) { *out << c.name; }

class MemoryRunningOut : public testing::TestWithParam<MemoryCase> {};

TEST_P(MemoryRunningOut, ALoadTooLargeForTheMemoryAllowedShowsTheMemoryMessage)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves terabytes of address space for its shadow memory, "
                    "so the process cannot run under an address space limit";
#else
    // The load runs in a new process started afresh (a death test in its
    // "threadsafe" style), whose heap holds nothing freed by earlier tests
    // that the points could take instead of new memory. It runs this test
    // again up to the load, and finds the file the first run wrote.
    constexpr const char *kGiven = "PLOT_TEST_LARGE_LIST";
    std::string dir, path;
    if (const char *given = std::getenv(kGiven)) {
        path = given;
    } else {
        char tmpl[] = "/tmp/listmemoryXXXXXX";
        ASSERT_TRUE(mkdtemp(tmpl));
        dir = tmpl;
        path = dir + "/large.list";
        write(path, GetParam().content());
        setenv(kGiven, path.c_str(), 1);
    }
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(loadWithLittleRoom(path), testing::ExitedWithCode(0),
                "popup \\[정보\\] \\[데이터 메모리 할당 에러입니다. 프로그램을 종료합니다.\\]");
    unsetenv(kGiven);
    if (!dir.empty())
        std::filesystem::remove_all(dir);
#endif
}

INSTANTIATE_TEST_SUITE_P(
    ListLoader, MemoryRunningOut,
    testing::Values(
        // Four million points of one number: 64 MB of arrays.
        MemoryCase{"ManyPoints",
                   [] {
                       std::string text;
                       for (int i = 0; i < 4000000; ++i)
                           text += "1 1 1\n";
                       return text;
                   }},
        // One field of 40 MB: the reading buffer grows to hold it.
        MemoryCase{"OneHugeField", [] { return "1 1 " + std::string(40 << 20, '1') + "\n"; }},
        // The same field where a later stretch read at once meets it.
        MemoryCase{"OneHugeFieldInTheSecondStretch",
                   [] { return std::string(41 << 20, '\n') + "1 1 " + std::string(40 << 20, '1') + "\n"; }}),
    [](const testing::TestParamInfo<MemoryCase> &info) { return std::string(info.param.name); });

} // namespace
