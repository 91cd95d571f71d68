// Following a growing file: after every step the store and the report are
// what a full load of the file as it then stands gives, bit for bit, however
// the appends cut its records; a file cut short or replaced is read whole.
#include "ListFollow.h"
#include "StoreGuard.h"

#include <gtest/gtest.h>

#include <atomic>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

using Step = quenfy::ListFollower::Step;

// Records that run across lines, CR LF, words, a dropped line, hexadecimal,
// inf and nan, exponents, a number that keeps growing at the end.
const std::string kAwkward = "# header line\n"
                             "1 2 3\n"
                             "4.5 7\n8.25\n"
                             "9 2 1e3\r\n"
                             "bad words 1 2 3\n"
                             "0x1p3 -5 inf\n"
                             "12 2 nan 13 7 14\r\n"
                             "1e 2 0x\n"
                             "15 3 -0.5e-2\n"
                             "16 9 infinity 17 2\n"
                             "    18\n"
                             "19 3 123.456789";

// The store's numbers and the bits of every x and y, with the report's
// counts: equal only when the two are equal bit for bit.
std::string dump(const QFYDATA &data, const quenfy::LoadReport &report)
{
    std::ostringstream out;
    out << "records " << report.records << " dropped " << report.dropped << " spanning " << report.spanningRecords
        << " first line " << report.firstSpanningLine << '\n';
    for (int i = 0; i < data.num_kinds; ++i) {
        out << data.numbers[i] << " (" << data.counts[i] << "):";
        for (int p = 0; p < data.xy[i].num_points; ++p)
            out << ' ' << std::hex << std::bit_cast<std::uint64_t>(data.xy[i].x[p]) << '/'
                << std::bit_cast<std::uint64_t>(data.xy[i].y[p]) << std::dec;
        out << '\n';
    }
    return out.str();
}

// Stepped as the tests call it (reading the file where it steps), or as
// the window does: a look reads the file, a step takes it in reading
// nothing, and a file replaced is read whole again by start().
class FollowTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        path = ::testing::TempDir() + "follow_" + std::to_string(getpid()) + ".list";
        write("", std::ios::trunc);
    }
    void TearDown() override { std::remove(path.c_str()); }

    void write(const std::string &bytes, std::ios::openmode mode = std::ios::app)
    {
        std::ofstream(path, std::ios::binary | std::ios::out | mode) << bytes;
    }
    // What a full load of the file gives now.
    std::string fullLoad(bool byLine = false) const
    {
        StoreGuard full;
        quenfy::LoadOptions options;
        options.byLine = byLine;
        const quenfy::LoadReport report = quenfy::loadListFile(&full.data, path.c_str(), {}, options);
        EXPECT_EQ(report.outcome, quenfy::LoadOutcome::Loaded);
        return dump(full.data, report);
    }
    std::string followed() const { return dump(store.data, follower.report()); }
    Step stepOnce(QFYDATA *data = nullptr)
    {
        data = data ? data : &store.data;
        if (!GetParam())
            return follower.step(data);
        Step step = follower.step(data, quenfy::ListFollower::look(follower.lookRequest()));
        if (step == Step::Replaced) {
            const quenfy::LoadOutcome outcome = follower.start(data, path.c_str()).outcome;
            step = outcome == quenfy::LoadOutcome::Loaded           ? Step::Reloaded
                   : outcome == quenfy::LoadOutcome::TooManyNumbers ? Step::TooManyNumbers
                                                                    : Step::NoMemory;
        }
        // The line of a record across lines comes with the next look.
        if ((step == Step::Appended || step == Step::Unchanged) && follower.lineWanted()) {
            const Step again = follower.step(data, quenfy::ListFollower::look(follower.lookRequest()));
            EXPECT_EQ(again, Step::Appended);
            EXPECT_FALSE(follower.lineWanted());
        }
        return step;
    }

    std::string path;
    StoreGuard store;
    quenfy::ListFollower follower;
};

TEST_P(FollowTest, EveryByteAppendedAloneGivesAFullLoad)
{
    ASSERT_EQ(follower.start(&store.data, path.c_str()).outcome, quenfy::LoadOutcome::Loaded);
    for (size_t n = 1; n <= kAwkward.size(); ++n) {
        write(kAwkward.substr(n - 1, 1));
        const Step step = stepOnce();
        ASSERT_TRUE(step == Step::Appended || step == Step::Unchanged) << "after byte " << n;
        ASSERT_EQ(followed(), fullLoad()) << "after " << n << " bytes: " << kAwkward.substr(0, n);
    }
}

TEST_P(FollowTest, ReadByLineEveryByteAppendedAloneGivesAFullLoadByLine)
{
    follower.readByLine(true);
    ASSERT_EQ(follower.start(&store.data, path.c_str()).outcome, quenfy::LoadOutcome::Loaded);
    for (size_t n = 1; n <= kAwkward.size(); ++n) {
        write(kAwkward.substr(n - 1, 1));
        stepOnce();
        ASSERT_EQ(followed(), fullLoad(true)) << "after " << n << " bytes: " << kAwkward.substr(0, n);
    }
}

TEST_P(FollowTest, StartedAtEveryCutTheRestAppendedInStepsGivesAFullLoad)
{
    // Started on the file cut at every byte, then its rest in two steps
    // (the first one cut at every byte after).
    for (size_t cut = 0; cut <= kAwkward.size(); ++cut) {
        const size_t second = std::min(kAwkward.size(), cut + 1 + cut % 7);
        write(kAwkward.substr(0, cut), std::ios::trunc);
        ASSERT_EQ(follower.start(&store.data, path.c_str()).outcome, quenfy::LoadOutcome::Loaded);
        ASSERT_EQ(followed(), fullLoad()) << "started at " << cut;
        write(kAwkward.substr(cut, second - cut));
        stepOnce();
        ASSERT_EQ(followed(), fullLoad()) << "started at " << cut << ", grown to " << second;
        write(kAwkward.substr(second));
        stepOnce();
        ASSERT_EQ(followed(), fullLoad()) << "started at " << cut << ", then whole";
    }
}

TEST_P(FollowTest, CutShortRewrittenOrReplacedIsReadWhole)
{
    const std::string other = path + ".new";
    struct Case {
        const char *what;
        std::function<void()> change;
    } cases[] = {
        {"cut short", [&] { std::filesystem::resize_file(path, kAwkward.size() / 2); }},
        {"emptied", [&] { write("", std::ios::trunc); }},
        {"written again, longer", [&] { write("100 1 1\n" + kAwkward + "\n200 4 4\n", std::ios::trunc); }},
        {"replaced by name",
         [&] {
             std::ofstream(other, std::ios::binary) << "5 5 5\n6 6 6\n" << kAwkward;
             std::filesystem::rename(other, path);
         }},
    };
    for (const Case &c : cases) {
        write(kAwkward, std::ios::trunc);
        ASSERT_EQ(follower.start(&store.data, path.c_str()).outcome, quenfy::LoadOutcome::Loaded);
        c.change();
        EXPECT_EQ(stepOnce(), Step::Reloaded) << c.what;
        EXPECT_EQ(followed(), fullLoad()) << c.what;
        write("7 3 7\n");
        stepOnce();
        EXPECT_EQ(followed(), fullLoad()) << c.what << ", then appended to";
    }
}

TEST_P(FollowTest, ANumberPastTheTableStopsWithWhatCameBeforeIt)
{
    StoreGuard small(3);
    write("1 1 1\n2 2 2\n", std::ios::trunc);
    ASSERT_EQ(follower.start(&small.data, path.c_str()).outcome, quenfy::LoadOutcome::Loaded);
    write("3 3 3\n4 1 4\n5 9 5\n6 1 6\n");
    EXPECT_EQ(stepOnce(&small.data), Step::TooManyNumbers);
    EXPECT_EQ(follower.refusedNumber(), 9);
    const Series expected = {{1, {{1, 1}, {4, 4}}}, {2, {{2, 2}}}, {3, {{3, 3}}}};
    EXPECT_EQ(small.series(), expected);
    EXPECT_EQ(follower.kept(1), 1);
    EXPECT_TRUE(follower.tableChanged());
}

TEST_P(FollowTest, AGrowingRecordIsTakenBackAndItsNumberWithIt)
{
    // "0" may become "0x5" or "0xg": the record, and with it a number only
    // it brought, are read again; the points before it stay.
    write("1 1 1\n2 4 0", std::ios::trunc);
    ASSERT_EQ(follower.start(&store.data, path.c_str()).outcome, quenfy::LoadOutcome::Loaded);
    write("xg\n");
    EXPECT_EQ(stepOnce(), Step::Appended);
    EXPECT_TRUE(follower.tableChanged());
    EXPECT_EQ(follower.kept(1), 1);
    EXPECT_EQ(followed(), fullLoad());
    EXPECT_EQ(store.data.num_kinds, 1);
}

// Following for days: once a number holds as many points as it may (an
// int's range, made small here), the step says memory took no more, and
// every point read before stays.
TEST_P(FollowTest, PointsBeyondWhatANumberMayHoldEndInNoMemoryKeepingTheRest)
{
    write("1 1 1\n2 1 2\n3 2 3\n", std::ios::trunc);
    follower.limitPoints(4);
    ASSERT_EQ(follower.start(&store.data, path.c_str()).outcome, quenfy::LoadOutcome::Loaded);
    write("4 1 4\n5 1 5\n6 1 6\n");
    EXPECT_EQ(stepOnce(), Step::NoMemory);
    const Series expected = {{1, {{1, 1}, {2, 2}, {4, 4}, {5, 5}}}, {2, {{3, 3}}}};
    EXPECT_EQ(store.series(), expected);
}

// A start cancelled from another thread leaves the store as it was and
// follows nothing.
TEST_P(FollowTest, ACancelledStartChangesNothing)
{
    write("7 7 7\n", std::ios::trunc);
    ASSERT_EQ(follower.start(&store.data, path.c_str()).outcome, quenfy::LoadOutcome::Loaded);
    const std::string before = followed();
    std::string many;
    for (int i = 0; i < 200000; ++i)
        many += std::to_string(i) + " 1 2\n";
    const std::string other = path + ".other";
    std::ofstream(other, std::ios::binary) << many;
    std::atomic<bool> cancel{false};
    quenfy::ListFollower second;
    const auto progress = [&](long long, long long) { cancel = true; };
    EXPECT_EQ(second.start(&store.data, other.c_str(), progress, &cancel).outcome, quenfy::LoadOutcome::Cancelled);
    EXPECT_FALSE(second.following());
    EXPECT_EQ(followed(), before);
    std::remove(other.c_str());
}

INSTANTIATE_TEST_SUITE_P(Stepped, FollowTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool> &info) { return info.param ? "ByLooks" : "Reading"; });

} // namespace
