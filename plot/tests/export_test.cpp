// Plot_Quenfy --export: the program run as a command, with nothing in its
// environment but PATH and HOME, against the window's own pictures and the
// loader's own points.
#include "ListLoader.h"
#include "Plot_Quenfy_common.h"
#include "ProgramDriver.h"
#include "RemoveTree.h"

#include "platform/AnsiFiles.h"

#include <QComboBox>
#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Bytes are read in binary mode, so pictures and tables compare exactly. A file that is missing,
// unreadable or empty gives an empty string, so a caller for whom these differ has to check that
// separately.
std::string readAll(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Names are sorted because readdir promises no order, and the tests compare whole lists. The order
// is by bytes. A folder that cannot be opened gives an empty list, just as an empty one does.
std::vector<std::string> entries(const std::string &folder)
{
    std::vector<std::string> names;
    if (DIR *d = opendir(folder.c_str())) {
        while (const dirent *e = readdir(d))
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, ".."))
                names.push_back(e->d_name);
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Inside single quotes the shell takes every character literally except the single quote itself,
// which has to close the string, stand escaped and open it again: a'b becomes 'a'\''b'. This lets
// spaces, double quotes and bytes that are no UTF-8 reach the program unchanged.
std::string shellQuoted(const std::string &arg)
{
    std::string out = "'";
    for (char c : arg)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

struct Outcome {
    int status = -1; // the exit status; -1 when it did not exit
    std::string err; // standard error
};

// Each test works in `dir`, which the base class provides: input files go straight into it, `out`
// takes the exports and `home` serves as the program's HOME. Keeping the three apart lets a test
// list `out` or `home` and see exactly what a run left there.
class ExportTest : public ProgramTest {
protected:
    void SetUp() override
    {
        // The base class goes first, because the folders below are made inside its `dir`.
        ProgramTest::SetUp();
        ASSERT_EQ(mkdir((dir + "/home").c_str(), 0700), 0);
        ASSERT_EQ(mkdir((dir + "/out").c_str(), 0700), 0);
    }

    // The program with nothing in its environment but PATH and HOME (and,
    // in a sanitizer build, the sanitizers' own settings).
    Outcome run(const std::vector<std::string> &args)
    {
        // The command starts in `dir`, so tests can give relative names. As env -i clears the
        // environment, the QT_QPA_PLATFORM that main sets for this process does not reach the
        // program, which has to export without being told to run offscreen.
        std::string command = "cd " + shellQuoted(dir) + " && env -i PATH=" + shellQuoted(std::getenv("PATH")) +
                              " HOME=" + shellQuoted(dir + "/home");
        // env -i would drop these too, so the ones that are set are handed over by name.
        for (const char *name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"})
            if (const char *value = std::getenv(name))
                command += std::string(" ") + name + "=" + shellQuoted(value);
        // A run that hangs is ended after 60 seconds; timeout then exits with 124, so the hang
        // arrives as a nonzero status instead of blocking the test.
        command += " timeout 60 " + shellQuoted(PLOT_QUENFY_BINARY);
        for (const std::string &a : args)
            command += " " + shellQuoted(a);
        // Standard error goes to a file directly in `dir`, outside `out` and `home`, so that the
        // capture does not show up when a test lists those folders.
        command += " </dev/null >/dev/null 2>" + shellQuoted(dir + "/err");
        Outcome r;
        const int status = std::system(command.c_str());
        // std::system returns a wait status, not an exit code. It has to be taken apart with the
        // macros, and the exit code counts only if the shell ended normally.
        r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.err = readAll(dir + "/err");
        std::remove((dir + "/err").c_str());
        return r;
    }

};

// Records of three numbers in turn, with values that take all 17 digits,
// the extremes of a double, a negative zero, and lines the loader drops.
const char kRecords[] = "x number y\n"
                        "0.1 7 0.30000000000000004\n"
                        "0.2 2 -1.7976931348623157e308\n"
                        "0.30000000000000004 5 4.9406564584124654e-324\n"
                        "1e-300 7 -0\n"
                        "oops 2\n"
                        "2.5 2 123456789.12345679\n"
                        "3.3333333333333335 7 6.0221407599999999e+23\n"
                        "4 5 -2.2250738585072014e-308\n"
                        "5 2 1\n";

TEST_F(ExportTest, RefusesEveryFaultyRequestAndLeavesNoFile)
{
    const std::string data = write("data.list", kRecords);
    // Blanks and line ends only: the file has bytes but no content, and is expected to be reported
    // as empty.
    const std::string empty = write("empty.list", " \n\n");
    const std::string words = write("words.list", "x number y\nno numbers here\n");
    // Twenty-one records with the numbers 1 to 21, one kind more than the 20 that the expected
    // message names as the limit.
    std::string many;
    for (int n = 1; n <= 21; ++n)
        many += "0 " + std::to_string(n) + " 1\n";
    const std::string tooMany = write("many.list", many);
    // Opening a FIFO for reading normally waits for a writer, and there is none here. The program
    // must therefore refuse it by its type; otherwise the run would last until the timeout.
    const std::string fifo = dir + "/pipe.list";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string out = dir + "/out";
    // Both targets exist beforehand with known text, so a refused request that had already
    // truncated or replaced its OUT would be noticed at the end of the test.
    const std::string png = out + "/kept.png", csv = out + "/kept.csv";
    std::ofstream(png, std::ios::binary) << "earlier picture";
    std::ofstream(csv, std::ios::binary) << "earlier points";
    // A folder with a valid picture extension passes the check of the name, so this request fails
    // only when the picture is to be saved.
    ASSERT_EQ(mkdir((out + "/folder.png").c_str(), 0700), 0);

    // Each case has one fault, and `says` is a piece of the message particular to it, so a refusal
    // for some other reason fails the case. 2147483648, for example, is one more than the largest
    // 32-bit int.
    struct Case {
        const char *name;
        std::vector<std::string> args;
        const char *says; // part of the message (UTF-8)
    } cases[] = {
        {"no OUT", {data, "--export"}, "--export 뒤에 값이 없습니다"},
        {"empty OUT", {"--export=", data}, "저장할 파일 이름이 없습니다"},
        {"unknown extension", {"--export", out + "/o.txt", data}, "확장자는 .png, .svg, .csv"},
        {"no extension", {"--export", out + "/png", data}, "확장자는"},
        {"size 0x10", {"--export", png, "--size", "0x10", data}, "그림 크기는"},
        {"size 10x", {"--export", png, "--size", "10x", data}, "그림 크기는"},
        {"size 99999x10", {"--export", png, "--size=99999x10", data}, "그림 크기는"},
        {"size 10001x10", {"--export", png, "--size", "10001x10", data}, "그림 크기는"},
        {"size abc", {"--export", png, "--size", "abc", data}, "그림 크기는"},
        {"size with a sign", {"--export", png, "--size", "+5x-5", data}, "그림 크기는"},
        {"size with blanks", {"--export", png, "--size", "5 x 5", data}, "그림 크기는"},
        {"number not a number", {"--export", csv, "--number", "a", data}, "번호는 정수를"},
        {"number list with a hole", {"--export", csv, "--number", "2,,5", data}, "번호는 정수를"},
        {"number beyond an int", {"--export", csv, "--number", "2147483648", data}, "번호는 정수를"},
        {"a number the file lacks", {"--export", csv, "--number", "2,9", data}, "번호 9가 없습니다"},
        {"unknown option", {"--export", png, "--colour", "red", data}, "알 수 없는 옵션"},
        {"short option", {"--export", png, "-n", data}, "알 수 없는 옵션"},
        {"option twice", {"--export", png, "--size", "9x9", "--size", "8x8", data}, "두 번"},
        {"no FILE", {"--export", png}, "데이터 파일을 주지 않았습니다"},
        {"one FILE twice", {"--export", png, data, data}, "두 번 주었습니다"},
        {"ten FILEs", {"--export", png, data, "b", "c", "d", "e", "f", "g", "h", "i", "j"}, "9개까지"},
        {"a second FILE missing", {"--export", csv, data, dir + "/none.list"}, "그런 파일이 없습니다"},
        {"a second FILE of 21 numbers", {"--export", csv, data, tooMany}, "번호 종류가 20개를 넘습니다"},
        {"missing FILE", {"--export", png, dir + "/none.list"}, "그런 파일이 없습니다"},
        {"FILE in a missing folder", {"--export", png, dir + "/none/a.list"}, "경로의 폴더가 없습니다"},
        {"a folder as FILE", {"--export", png, dir}, "폴더입니다"},
        {"a FIFO as FILE", {"--export", png, fifo}, "일반 파일이 아닙니다"},
        {"an empty FILE", {"--export", png, empty}, "빈 파일입니다"},
        {"no records", {"--export", csv, words}, "읽을 수 있는 레코드가 없습니다"},
        {"21 numbers", {"--export", png, tooMany}, "번호 종류 수를 초과합니다"},
        {"OUT in a missing folder", {"--export", out + "/none/o.png", data}, "폴더가 없습니다"},
        {"CSV in a missing folder", {"--export", out + "/none/o.csv", data}, "폴더가 없습니다"},
        {"OUT is a folder", {"--export", out + "/folder.png", data}, "저장하지 못했습니다"},
    };
    // Copied into a vector because one more case may be added at run time.
    std::vector<Case> all(std::begin(cases), std::end(cases));
    // Permissions do not stop the superuser from reading.
    if (geteuid() != 0) {
        const std::string locked = write("locked.list", kRecords);
        ASSERT_EQ(chmod(locked.c_str(), 0), 0);
        all.push_back({"an unreadable FILE", {"--export", png, locked}, "읽을 권한이 없습니다"});
    }
    // Taken after the earlier files and folder.png are in place, so it holds folder.png, kept.csv
    // and kept.png. Every refusal must leave exactly this list.
    const std::vector<std::string> before = entries(out);
    for (const Case &c : all) {
        SCOPED_TRACE(c.name);
        const Outcome r = run(c.args);
        EXPECT_EQ(r.status, 1);
        // rfind with position 0 can match only at the start, so this asks whether the message
        // begins with the program's name.
        EXPECT_EQ(r.err.rfind("Plot_Quenfy: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << "one line, nothing else: " << r.err;
        EXPECT_EQ(entries(out), before) << "no OUT and no temporary file";
        EXPECT_EQ(entries(dir + "/home"), std::vector<std::string>{}) << "no settings written";
    }
    // The listings compare names only; these two checks show that the contents survived as well.
    EXPECT_EQ(readAll(png), "earlier picture");
    EXPECT_EQ(readAll(csv), "earlier points");
}

// OUT that names a file to be read, however it is spelled, is refused
// before anything is read or written: the data stay as they were.
TEST_F(ExportTest, NeverWritesOverAFileItReads)
{
    const std::string csv = write("d.csv", kRecords), png = write("d.png", kRecords);
    const std::string other = write("other.list", kRecords);
    // The symbolic and the hard link give d.csv names that share no spelling with it. Comparing
    // paths as text would miss them, so these cases pass only if the files themselves are
    // compared.
    ASSERT_EQ(symlink(csv.c_str(), (dir + "/link.csv").c_str()), 0);
    ASSERT_EQ(link(csv.c_str(), (dir + "/hard.csv").c_str()), 0);
    // The folder has to exist for sub/../d.csv to resolve to d.csv.
    ASSERT_EQ(mkdir((dir + "/sub").c_str(), 0700), 0);
    const struct {
        const char *name;
        std::vector<std::string> args; // run in `dir`
    } cases[] = {
        {"OUT is FILE", {"--export", "d.csv", "d.csv"}},
        {"a picture over FILE", {"--export", "d.png", "d.png"}},
        {"OUT spelled with ./", {"--export", "./d.csv", "d.csv"}},
        {"OUT spelled with ..", {"--export", "sub/../d.csv", csv}},
        {"OUT a link to FILE", {"--export", "link.csv", "d.csv"}},
        {"OUT a hard link of FILE", {"--export", "hard.csv", "d.csv"}},
        {"OUT a further FILE", {"--export", "d.csv", "other.list", "d.csv"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome r = run(c.args);
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find("같은 파일이라 저장하지 않습니다"), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        // All three inputs are checked after each case, so damage to a file other than the one
        // named as OUT is found too.
        EXPECT_EQ(readAll(csv), kRecords);
        EXPECT_EQ(readAll(png), kRecords);
        EXPECT_EQ(readAll(other), kRecords);
    }
    struct stat info;
    // lstat looks at the link itself instead of following it. Saving by renaming a new file over
    // link.csv would leave d.csv intact but turn the link into a regular file.
    ASSERT_EQ(lstat((dir + "/link.csv").c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
}

// --by-line reads every file as 줄 단위로 다시 읽기 does: a line that lost
// a field is left out, and nothing after it is shifted.
TEST_F(ExportTest, ByLineLeavesOutTheLinesThatHoldNoSingleRecord)
{
    // The third line has lost its y. Read by line, it is dropped and number 2 keeps (0, 20) and
    // (1, 21). Read across line ends, it borrows from the next line: 1 1 1, then 2 21 2, so the
    // point (1, 21) of number 2 is lost.
    write("logger.list", "0 1 10\n0 2 20\n1 1\n1 2 21\n2 1 12\n");
    write("other.list", "5 2 50\nbad line\n6 2 60\n");
    const std::string out = dir + "/out/l.csv";
    // With two files the table has the file and number columns even though a single number is
    // asked for; the run below, with one file and one number, gives plain x,y.
    Outcome r = run({"--export", out, "--by-line", "--number", "2", "logger.list", "other.list"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readAll(out), "file,number,x,y\nlogger.list,2,0,20\nlogger.list,2,1,21\nother.list,2,5,50\n"
                            "other.list,2,6,60\n");
    r = run({"--export", out, "--number", "2", "logger.list"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readAll(out), "x,y\n0,20\n") << "read across line ends, as the window reads it";
}

// A file of /proc that gives its bytes as they arise is read as far as
// there are bytes, and the command ends.
TEST_F(ExportTest, AFileThatWouldWaitForEverEnds)
{
    // This only probes whether the file may be opened, which often takes privileges. O_NONBLOCK
    // keeps the probe itself from waiting.
    const int fd = open("/proc/kmsg", O_RDONLY | O_NONBLOCK);
    if (fd < 0)
        GTEST_SKIP() << "/proc/kmsg cannot be read here";
    close(fd);
    const std::string out = dir + "/out/k.csv";
    const Outcome r = run({"--export", out, "/proc/kmsg"});
    EXPECT_NE(r.status, -1) << "it never ended";
    // Success and refusal are both accepted, but a refusal must explain itself in one line. A run
    // cut off by the timeout without a message fails here.
    if (r.status != 0) {
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
}

// The CSV's records, each number's points as the loader stores them.
struct CsvRecord {
    int number;
    double x, y;
};

// "x,y" gives every record `single` as its number; "file,number,x,y"
// records the file of each line in `files`.
std::vector<CsvRecord> readCsv(const std::string &text, std::string &header, int single = 0,
                               std::vector<std::string> *files = nullptr)
{
    std::vector<CsvRecord> records;
    std::istringstream in(text);
    std::getline(in, header);
    for (std::string line; std::getline(in, line);) {
        CsvRecord r{single, 0, 0};
        const char *p = line.data(), *end = line.data() + line.size();
        // The file name is taken up to the first comma and quotes are not undone, so this reader
        // suits only tables whose file names contain neither.
        if (header == "file,number,x,y") {
            const char *comma = std::find(p, end, ',');
            if (files)
                files->emplace_back(p, comma);
            p = comma < end ? comma + 1 : comma;
        }
        // Reads one value at `p` and steps over the comma after it: from "7,0.1,0.3" it takes 7
        // and leaves `p` at 0.1. from_chars ignores the locale and rounds correctly, which the
        // bit-exact comparison depends on. The check is an EXPECT because gtest's ASSERT macros
        // cannot be used in a function that returns a value.
        auto field = [&](auto &value) {
            const auto [next, ec] = std::from_chars(p, end, value);
            EXPECT_EQ(ec, std::errc()) << line;
            p = next < end && *next == ',' ? next + 1 : next;
        };
        if (header != "x,y")
            field(r.number);
        field(r.x);
        field(r.y);
        // Text left over after y means the line was not of the expected form.
        EXPECT_EQ(p, end) << line;
        records.push_back(r);
    }
    return records;
}

// Comparing the bytes tells -0 from 0, which == treats as equal; kRecords has a -0 for this
// purpose.
bool sameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST_F(ExportTest, PointsReadBackBitExactInFileOrder)
{
    const std::string data = write("data.list", kRecords);
    // The expected points come from the program's own loader, run in this process on the same
    // file. The store is initialized before loading and released at the end of the test.
    QFYDATA store{};
    Initialize_Quenfy_Data(&store, PLOTQUENFY_CAPACITY);
    ASSERT_EQ(quenfy::loadListFile(&store, data.c_str()).outcome, quenfy::LoadOutcome::Loaded);

    struct Case {
        const char *name;
        std::vector<std::string> numbers; // the option's arguments
        // Neither the order of the option nor a repeated number affects the result: 5,7,2,5 gives
        // each of the eight records once, in file order. Without the option number 2 is taken,
        // although the file starts with 7.
        std::vector<int> order;           // the numbers of the records, in file order
    } cases[] = {
        {"the window's first number", {}, {2, 2, 2}},
        {"two of three", {"--number", "7,2"}, {7, 2, 7, 2, 7, 2}},
        {"all, one given twice", {"--number=5,7,2,5"}, {7, 2, 5, 7, 2, 7, 5, 2}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string out = dir + "/out/p.csv";
        std::vector<std::string> args = {"--export", out};
        args.insert(args.end(), c.numbers.begin(), c.numbers.end());
        args.push_back(data);
        const Outcome r = run(args);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        std::string header;
        // A table of x,y does not name its number, so readCsv is told to fill in the 2 that is
        // expected here.
        const bool one = c.numbers.empty();
        const std::vector<CsvRecord> records = readCsv(readAll(out), header, one ? 2 : 0);
        EXPECT_EQ(header, one ? "x,y" : "file,number,x,y");
        std::vector<int> order;
        // Counts, for each kind in the store, how many of its points have been matched. The table
        // mixes the numbers while the store keeps them apart, so the k-th row of a number is
        // compared with the k-th point of its own series.
        std::vector<int> taken(static_cast<std::size_t>(store.num_kinds), 0);
        for (const CsvRecord &record : records) {
            order.push_back(record.number);
            const int i = Find_Number_Index(&store, record.number);
            // These two are ASSERTs because the values are used as indexes right after; going on
            // with a bad one would read outside the arrays.
            ASSERT_GE(i, 0);
            const int k = taken[static_cast<std::size_t>(i)]++;
            ASSERT_LT(k, store.xy[i].num_points);
            EXPECT_TRUE(sameBits(record.x, store.xy[i].x[k])) << record.x;
            EXPECT_TRUE(sameBits(record.y, store.xy[i].y[k])) << record.y;
        }
        // Comparing the whole sequence also catches rows that are missing or surplus at the end,
        // which the loop alone would not.
        EXPECT_EQ(order, c.order);
    }
    Finish_Quenfy_Data(&store);
}

TEST_F(ExportTest, SeveralFilesGiveOneTableOfTheirPointsAndOnePicture)
{
    write("data.list", kRecords);
    // Lacks number 5; its name needs quotes in a table.
    write("b,\"c\".list", "0 7 1.5\n1 2 9\n2 7 -2.5e-7\n");
    const std::string out = dir + "/out/runs.csv";
    // A number that only some of the files lack is a notice, not an error: the status stays 0, and
    // the second file contributes just its number 7.
    Outcome r = run({"--export", out, "--number", "7,5", "data.list", "b,\"c\".list"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "Plot_Quenfy: 파일에 번호 5가 없어 그 번호는 빼고 내보냅니다 (\"b,\"c\".list\")\n");
    // Files follow the command line, and records keep file order within each. Values are written
    // with the fewest digits that read back the same, so 4.9406564584124654e-324 becomes 5e-324.
    // In the quoted name each double quote is doubled.
    EXPECT_EQ(readAll(out), "file,number,x,y\n"
                            "data.list,7,0.1,0.30000000000000004\n"
                            "data.list,5,0.30000000000000004,5e-324\n"
                            "data.list,7,1e-300,-0\n"
                            "data.list,7,3.3333333333333335,6.02214076e+23\n"
                            "data.list,5,4,-2.2250738585072014e-308\n"
                            "\"b,\"\"c\"\".list\",7,0,1.5\n"
                            "\"b,\"\"c\"\".list\",7,2,-2.5e-07\n");

    // The picture shows number 7 of both, in the window's look.
    const std::string png = dir + "/out/runs.png";
    // Both files have number 7, so this time no notice is expected.
    r = run({"--export", png, "--number", "7", "--size", "400x300", "data.list", "b,\"c\".list"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(QImage(QString::fromStdString(png)).size(), QSize(400, 300));
}

// Names code page 949 lacks, given on the command line: a file in a folder
// of such characters, one whose name has a byte that is no UTF-8, and an
// OUT named with a micro sign. Each is read or written under its name.
TEST_F(ExportTest, NamesCodePage949LacksAreReadAndWritten)
{
    ASSERT_EQ(mkdir((dir + "/협력사 Müller").c_str(), 0700), 0);
    const std::string partner = write("협력사 Müller/스텝 응답 – 최종.list", "0 7 1.5\n1 2 9\n");
    const std::string raw = write("caf\xE9.list", "2 7 -3\n");
    const std::string csv = dir + "/out/µ.csv";
    // With no number asked for, 2 is used although 7 comes first in the file, hence the single
    // point 1,9.
    Outcome r = run({"--export", csv, partner});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(readAll(csv), "x,y\n1,9\n");

    r = run({"--export", csv, "--number", "7", partner, raw});
    ASSERT_EQ(r.status, 0) << r.err;
    // The names must appear in the table byte for byte as given, including the lone \xE9.
    EXPECT_EQ(readAll(csv), "file,number,x,y\n" + partner + ",7,0,1.5\n" + raw + ",7,2,-3\n");

    const std::string png = dir + "/out/µ \xE9.png";
    r = run({"--export", png, "--size", "200x100", raw});
    ASSERT_EQ(r.status, 0) << r.err;
    // The eight bytes every PNG starts with are checked directly. QImage would need the name as a
    // QString, and converting from UTF-8 would not preserve the \xE9.
    EXPECT_EQ(readAll(png).substr(0, 8), "\x89PNG\r\n\x1A\n");
    // The space in the first name sorts before the dot in the second.
    EXPECT_EQ(entries(dir + "/out"), (std::vector<std::string>{"µ \xE9.png", "µ.csv"})) << "under no other name";
}

TEST_F(ExportTest, TakesTheRememberedSizeAndNumberAndWritesNoSettings)
{
    const std::string data = write("data.list", kRecords);
    // The settings are looked for below HOME, since the run's environment has no XDG_CONFIG_HOME
    // to point elsewhere.
    const std::string folder = dir + "/home/.config/Plot_Quenfy";
    ASSERT_EQ(std::system(("mkdir -p " + shellQuoted(folder)).c_str()), 0);
    const std::string settings = folder + "/Plot_Quenfy.ini";
    // As the window leaves it.
    std::ofstream(settings) << "[Picture]\nheight = 200\nwidth = 300\n\n[Session]\nfile = \"" << data
                            << "\"\nfollow = False\nloadAtStart = False\nnumber = 5\n\n"
                               "[Window]\nheight = 620\nleft = 120\nmaximized = False\ntop = 80\nwidth = 900\n";
    // Recorded before any run, so that a rewrite with identical text is still found by its
    // modification time.
    struct stat before {};
    ASSERT_EQ(stat(settings.c_str(), &before), 0);
    const std::string remembered = readAll(settings);

    const std::string png = dir + "/out/p.png", svg = dir + "/out/p.svg", csv = dir + "/out/p.csv";
    for (const std::string &out : {png, svg, csv}) {
        const Outcome r = run({"--export", out, data});
        EXPECT_EQ(r.status, 0) << out;
        EXPECT_EQ(r.err, "") << "nothing on standard error for a clean run";
    }
    EXPECT_EQ(QImage(QString::fromStdString(png)).size(), QSize(300, 200));
    EXPECT_NE(readAll(svg).find("width=\"300\""), std::string::npos);
    // These are the two points of number 5, the remembered number; without settings it would have
    // been number 2.
    EXPECT_EQ(readAll(csv), "x,y\n0.30000000000000004,5e-324\n4,-2.2250738585072014e-308\n");
    EXPECT_EQ(entries(dir + "/out"), (std::vector<std::string>{"p.csv", "p.png", "p.svg"}));

    // --size takes the place of the remembered size.
    EXPECT_EQ(run({"--export", png, "--size", "64X48", data}).status, 0);
    EXPECT_EQ(QImage(QString::fromStdString(png)).size(), QSize(64, 48));

    struct stat after {};
    ASSERT_EQ(stat(settings.c_str(), &after), 0);
    EXPECT_EQ(readAll(settings), remembered);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    // No lock or temporary file may be left beside the settings either.
    EXPECT_EQ(entries(folder), std::vector<std::string>{"Plot_Quenfy.ini"});
}

TEST_F(ExportTest, ThePictureIsTheOneTheWindowSaves)
{
    const std::string data = write("data.list", kRecords);
    struct Case {
        const char *name;
        std::vector<std::string> numbers; // the option's arguments
        // Rows count from 0 in ascending order of the numbers 2, 5 and 7, so rows 0 and 2 are the
        // 2 and 7 given to --number.
        std::vector<int> ticked;          // rows of the compare list the person ticks
    } cases[] = {
        {"the first number", {}, {}},
        {"two numbers compared", {"--number", "2,7"}, {0, 2}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string saved = dir + "/out/window.png", exported = dir + "/out/export.png";
        // The window runs inside this process and is driven as a person would use it, while the
        // export is a separate command. Both are given the same 640 by 400 size, without which the
        // pictures could not match.
        runProgram([&] {
            typePath(data);
            pressPlot();
            for (int row : c.ticked)
                tickCompare(row);
            savePicture(saved, 640, 400);
        });
        std::vector<std::string> args = {"--export", exported, "--size", "640x400"};
        args.insert(args.end(), c.numbers.begin(), c.numbers.end());
        args.push_back(data);
        const Outcome r = run(args);
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string window = readAll(saved);
        // readAll gives an empty string for a missing file, so without this check two pictures
        // that were never written would count as equal.
        ASSERT_FALSE(window.empty());
        // EXPECT_TRUE on the comparison keeps a failure from printing both pictures' raw bytes, as
        // EXPECT_EQ would.
        EXPECT_TRUE(readAll(exported) == window) << "the same bytes";
    }
}

} // namespace

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Set before InitCVIRTEEx so that the windows opened in this process need no display. The
    // final 0 keeps a value that is already set, so a person can choose another platform to watch
    // the test.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
    // A result of zero means the runtime did not start; the tests that open the window need it, so
    // none are run.
    if (!InitCVIRTEEx(nullptr, argv, nullptr))
        return 2;
    return RUN_ALL_TESTS();
}
