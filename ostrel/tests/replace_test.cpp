// Key search and the replacement scan over strings and byte files.
// Hangul literals in this file are code page 949 bytes (the test is built
// with -fexec-charset=CP949), as the library receives them.
#include "ostrel/Ostrel.h"
#include "platform/AnsiFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// ---- Key search -----------------------------------------------------------

struct KeyCase {
    std::string name;
    std::string text;
    std::string key;
    // Byte index just behind the first occurrence, or -1 when there is none.
    int result;
};
void PrintTo(const KeyCase &c, std::ostream *os) { *os << c.name; }

class KeySearch : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeySearch, GivesTheIndexAfterTheFirstOccurrence)
{
    const auto &c = GetParam();
    EXPECT_EQ(ZR_Move_String_Index_next_string(c.text.c_str(), c.key.c_str()), c.result);
}

// A failed partial match must not swallow bytes that begin the real one. In aaab the key aab fails
// at the third a, but the match starting at index 1 ends at 4. Counting is in bytes: the Hangul
// key has two characters of two bytes and an equals sign, so the result is 5. An empty key is not
// found anywhere.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeySearch,
    ::testing::Values(KeyCase{"key_at_start", "key=value", "key=", 4},
                      KeyCase{"restart_after_failed_partial_match", "abcabd", "abd", 6},
                      KeyCase{"occurrence_inside_partial_match", "aaab", "aab", 4},
                      KeyCase{"first_of_two", "x=1;x=2", "x=", 2},
                      KeyCase{"key_is_whole_text", "abc", "abc", 3},
                      KeyCase{"separated_bytes_are_no_occurrence", "aabaa", "aaa", -1},
                      KeyCase{"key_longer_than_text", "ab", "abc", -1},
                      KeyCase{"empty_key", "abc", "", -1},
                      KeyCase{"empty_text", "", "a", -1},
                      KeyCase{"hangul_key", "이름=홍길동", "이름=", 5},
                      // 가 is B0 A1: a match may start at a trail byte.
                      KeyCase{"match_at_trail_byte", "가", "\xA1", 2}),
    [](const auto &info) { return info.param.name; });

// ---- Replacement in a string ----------------------------------------------

struct ReplaceCase {
    std::string name;
    std::string source;
    std::string opening;
    // Empty selects the single form, where each opening text is replaced by itself; otherwise
    // everything from the opening to the next closing text is one block.
    std::string closing;
    std::string replacement;
    // Most characters the output may hold, not counting the terminator. Zero and negative values
    // leave room for the terminator alone.
    int size;
    // Bit value 2 keeps the opening text in front of the replacement and bit value 1 keeps the
    // closing text behind it. The single form ignores bit value 1, and higher bits have no effect.
    unsigned char flags;
    std::string out;
    // Counts replacements found, including those whose text did not fit into the output.
    int count;
};
void PrintTo(const ReplaceCase &c, std::ostream *os) { *os << c.name; }

class InString : public ::testing::TestWithParam<ReplaceCase> {};

TEST_P(InString, WritesThePiecesThatFitAndCountsEveryReplacement)
{
    const auto &c = GetParam();
    constexpr size_t kGuard = 8;
    // Negative sizes are raised to 0 first, because the cast to an unsigned type would turn them
    // into huge ones. The extra byte is for the terminator.
    const size_t room = static_cast<size_t>(std::max(c.size, 0)) + 1;
    // The bytes behind the permitted room act as a guard: they start as # and must still be #
    // after the call.
    std::vector<char> buffer(room + kGuard, '#');
    EXPECT_EQ(ZR_ReplaceString_in_String(c.source.c_str(), c.opening.c_str(), c.closing.c_str(),
                                         c.replacement.c_str(), buffer.data(), c.size, c.flags),
              c.count);
    EXPECT_EQ(std::string(buffer.data()), c.out);
    EXPECT_EQ(std::string(buffer.begin() + static_cast<long>(room), buffer.end()), std::string(kGuard, '#'))
        << "written past the output size";
}

// Larger than any result in the table that uses it, so only the cases with a size of their own
// test the limit.
constexpr int kRoom = 200;

// A replacement goes in whole or not at all, and scanning continues after one is skipped. With
// size 4, abcdefgh and b to WXYZ, the a is written, WXYZ would need 5 characters in total and is
// left out, then c, d and e fill the rest: acde with a count of 1. An unfinished match at the end
// is ordinary text and is written byte by byte, so xyab with size 3 gives xya. A block that is not
// closed is dropped to the end of the source.
INSTANTIATE_TEST_SUITE_P(
    Cases, InString,
    ::testing::Values(
        ReplaceCase{"single", "hello world", "o", "", "0", kRoom, 0, "hell0 w0rld", 2},
        ReplaceCase{"single_keep_opening", "hello world", "o", "", "0", kRoom, 2, "hello0 wo0rld", 2},
        ReplaceCase{"single_ignores_keep_closing", "hello world", "o", "", "0", kRoom, 1, "hell0 w0rld", 2},
        ReplaceCase{"single_ignores_other_bits", "hello world", "o", "", "0", kRoom, 0xF0, "hell0 w0rld", 2},
        ReplaceCase{"empty_replacement_deletes", "hello world", "o", "", "", kRoom, 0, "hell wrld", 2},
        ReplaceCase{"non_overlapping_left_to_right", "aaaa", "aa", "", "b", kRoom, 0, "bb", 2},
        ReplaceCase{"restart_inside_failed_match", "aab", "ab", "", "R", kRoom, 0, "aR", 1},
        ReplaceCase{"partial_match_at_end_kept", "xab", "abc", "", "R", kRoom, 0, "xab", 0},
        ReplaceCase{"empty_opening_copies", "hello", "", "", "R", kRoom, 2, "hello", 0},
        ReplaceCase{"empty_source", "", "a", "", "R", kRoom, 0, "", 0},
        ReplaceCase{"block", "x<a>y</a>z<a>w</a>t", "<a>", "</a>", "R", kRoom, 0, "xRzRt", 2},
        ReplaceCase{"block_keep_both", "x<a>y</a>z<a>w</a>t", "<a>", "</a>", "R", kRoom, 3,
                    "x<a>R</a>z<a>R</a>t", 2},
        ReplaceCase{"block_keep_closing", "x<a>y</a>z", "<a>", "</a>", "R", kRoom, 1, "xR</a>z", 1},
        ReplaceCase{"open_block_dropped", "x<a>yz", "<a>", "</a>", "R", kRoom, 2, "x<a>", 0},
        ReplaceCase{"open_block_after_closed_one", "<a>1</a>-<a>2", "<a>", "</a>", "R", kRoom, 0, "R-", 1},
        ReplaceCase{"same_opening_and_closing", "a|b|c|d|e", "|", "|", "X", kRoom, 0, "aXcXe", 2},
        ReplaceCase{"closing_after_failed_partial_match", "<a>x<</a>y", "<a>", "</a>", "R", kRoom, 0, "Ry", 1},
        ReplaceCase{"hangul_texts", "값:가나다;", "가나", "", "마바", kRoom, 0, "값:마바다;", 1},
        // 가 is B0 A1 and 나 is B3 AA: a byte-wise match across characters.
        ReplaceCase{"match_across_characters", "가나", "\xA1\xB3", "", "-", kRoom, 0, "\xB0-\xAA", 1},
        ReplaceCase{"size_zero", "hello world", "o", "", "", 0, 0, "", 2},
        ReplaceCase{"negative_size", "hello world", "o", "", "0", -5, 0, "", 2},
        ReplaceCase{"replacement_fits_exactly", "abcdefgh", "d", "", "XYZ", 6, 0, "abcXYZ", 1},
        ReplaceCase{"replacement_skipped_later_bytes_fit", "abcdefgh", "b", "", "WXYZ", 4, 0, "acde", 1},
        ReplaceCase{"kept_opening_fits_replacement_not", "ab", "a", "", "XYZ", 2, 2, "ab", 1},
        ReplaceCase{"partial_match_at_end_byte_by_byte", "xyab", "abc", "", "R", 3, 0, "xya", 0}),
    [](const auto &info) { return info.param.name; });

TEST(InString, SearchTextsLongerThanAnyWorkingCopy)
{
    // The search texts have 3002 and 2003 bytes. The source ends with the first 2500 bytes of the
    // opening text, so a long partial match is still pending when the input runs out and has to be
    // written back in full.
    const std::string opening = "<" + std::string(3000, 'k') + ">";
    const std::string closing = "</" + std::string(2000, 'k') + ">";
    const std::string source = "a" + opening + "body" + closing + "b" + opening.substr(0, 2500);
    std::vector<char> out(source.size() + 1);
    EXPECT_EQ(ZR_ReplaceString_in_String(source.c_str(), opening.c_str(), closing.c_str(), "R", out.data(),
                                         static_cast<int>(source.size()), 0),
              1);
    EXPECT_EQ(std::string(out.data()), "aRb" + opening.substr(0, 2500));
}

// An independent model: occurrences found with std::string::find.
std::string modelReplace(const std::string &s, const std::string &open, const std::string &close,
                         const std::string &repl, unsigned flags, int &count)
{
    count = 0;
    // An empty opening text matches nothing; without this check find would succeed at each
    // position and the loop would not end.
    if (open.empty())
        return s;
    std::string out;
    size_t at = 0;
    for (;;) {
        const size_t o = s.find(open, at);
        if (o == std::string::npos)
            return out + s.substr(at);
        out += s.substr(at, o - at);
        // Written before the closing text is looked for, so a kept opening stays in the output
        // even when its block turns out to be open.
        if (flags & 2)
            out += open;
        at = o + open.size();
        if (!close.empty()) {
            // The search starts behind the opening text, so the two cannot overlap. This matters
            // when both are the same: in a|b|c the second bar closes the block.
            const size_t c = s.find(close, at);
            // The rest of the source belongs to the open block and is dropped, and neither the
            // replacement nor the count is added.
            if (c == std::string::npos)
                return out;
            // Scanning resumes behind the closing text, so bytes of a replaced block are not
            // matched again.
            at = c + close.size();
        }
        out += repl;
        if (!close.empty() && (flags & 1))
            out += close;
        ++count;
    }
}

TEST(InString, AgreesWithAFindBasedModel)
{
    // A fixed seed makes the sequence the same on each run, so a failure can be repeated.
    std::mt19937 random(12345);
    const auto text = [&](size_t maxLength) {
        // Lengths run from 0 to the maximum, so empty sources and empty search texts occur as
        // well.
        std::string t(random() % (maxLength + 1), ' ');
        for (auto &ch : t)
            ch = "ab<"[random() % 3];
        return t;
    };
    for (int round = 0; round < 3000; ++round) {
        // Even rounds use the single form. Odd rounds use the block form, unless the random
        // closing text comes out empty.
        const std::string source = text(24), open = text(3), close = round % 2 ? text(3) : "";
        const std::string repl = text(2);
        const unsigned flags = random() % 4;
        int expectedCount = 0;
        const std::string expected = modelReplace(source, open, close, repl, flags, expectedCount);
        // Larger than the expected text, so the size limit plays no part here; the model knows
        // nothing of it.
        std::vector<char> out(expected.size() + source.size() * 4 + 1);
        const int count = ZR_ReplaceString_in_String(source.c_str(), open.c_str(), close.c_str(), repl.c_str(),
                                                     out.data(), static_cast<int>(out.size() - 1),
                                                     static_cast<unsigned char>(flags));
        ASSERT_EQ(std::string(out.data()), expected)
            << "source '" << source << "' open '" << open << "' close '" << close << "' flags " << flags;
        ASSERT_EQ(count, expectedCount) << source;
    }
}

// ---- Replacement in a byte file -------------------------------------------

class InFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "ostrel-replace-XXXXXX").string();
        // mkdtemp writes the final name over the X characters in the string itself and creates the
        // folder, which gives each test one of its own.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Joins plain bytes, as the library receives them. An empty name gives the folder itself with
    // a slash at the end.
    std::string pathOf(const std::string &ansiName) const { return dir_.string() + "/" + ansiName; }

    void writeFile(const std::string &ansiName, const std::string &content) const
    {
        FILE *f = AnsiFopen(pathOf(ansiName).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(content.data(), 1, content.size(), f);
        std::fclose(f);
    }

    std::string readFile(const std::string &ansiName) const
    {
        std::string b;
        FILE *f = AnsiFopen(pathOf(ansiName).c_str(), "rb");
        // A marker instead of an assertion, so the caller's comparison shows that the file is
        // absent and does not confuse it with an empty one.
        if (!f)
            return "<missing>";
        // Kept as an int, because as a char the byte FF could not be told from EOF.
        for (int c; (c = std::fgetc(f)) != EOF;)
            b.push_back(static_cast<char>(c));
        std::fclose(f);
        return b;
    }

    // Takes bare names inside the test folder and passes full paths on; the result is the count or
    // a negative error code.
    int replace(const std::string &in, const std::string &open, const std::string &close, const std::string &repl,
                const std::string &out, unsigned char flags = 0) const
    {
        return ZR_ReplaceString_in_File(pathOf(in).c_str(), open.c_str(), close.c_str(), repl.c_str(),
                                        pathOf(out).c_str(), flags);
    }

    // Nothing but the named files is left in the folder.
    std::vector<std::string> entries() const
    {
        std::vector<std::string> names;
        for (const auto &e : fs::directory_iterator(dir_))
            names.push_back(e.path().filename().string());
        // The order in which a directory is listed is unspecified, so the names are sorted before
        // they are compared.
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path dir_;
};

TEST_F(InFile, MakesOneReplacementAndCopiesTheRest)
{
    writeFile("block.txt", "x<a>y</a>z<a>w</a>t");
    // Unlike the string form, the file form stops replacing after the first match. The second
    // block is copied unchanged, where the string form gives xRzRt for the same source.
    EXPECT_EQ(replace("block.txt", "<a>", "</a>", "R", "block.out"), 1);
    EXPECT_EQ(readFile("block.out"), "xRz<a>w</a>t");

    writeFile("hello.txt", "hello world");
    EXPECT_EQ(replace("hello.txt", "o", "", "0", "hello.out"), 1);
    EXPECT_EQ(readFile("hello.out"), "hell0 world");
    EXPECT_EQ(replace("hello.txt", "o", "", "0", "kept.out", 2), 1);
    EXPECT_EQ(readFile("kept.out"), "hello0 world");
}

TEST_F(InFile, NoReplacementGivesACopy)
{
    writeFile("open.txt", "x<a>y</a");
    // The input ends inside the closing text, so the block stays open and counts as no
    // replacement. Flag 3 includes the bit that keeps the opening text, which is why <a> is still
    // written.
    EXPECT_EQ(replace("open.txt", "<a>", "</a>", "R", "open.out", 3), 0);
    EXPECT_EQ(readFile("open.out"), "x<a>") << "an open block is dropped";

    writeFile("partial.txt", "xyzab");
    // The ab at the end is an unfinished match and has to be flushed when the file ends.
    EXPECT_EQ(replace("partial.txt", "abc", "", "R", "partial.out"), 0);
    EXPECT_EQ(readFile("partial.out"), "xyzab");

    writeFile("empty.txt", "");
    EXPECT_EQ(replace("empty.txt", "a", "", "R", "empty.out"), 0);
    EXPECT_EQ(readFile("empty.out"), "");
}

TEST_F(InFile, RestartsInsideAFailedPartialMatchByStepsBack)
{
    writeFile("in.txt", "aaab<a>x<</a>y");
    // After aa the third a breaks the match at index 0. The scan has to step back to index 1, so
    // the first a is copied and the following aab is replaced.
    EXPECT_EQ(replace("in.txt", "aab", "", "R", "single.out"), 1);
    EXPECT_EQ(readFile("single.out"), "aR<a>x<</a>y");
    // The same stepping back applies to the closing text: the first < after x fails at the second
    // one, which then begins the real </a>.
    EXPECT_EQ(replace("in.txt", "<a>", "</a>", "R", "block.out"), 1);
    EXPECT_EQ(readFile("block.out"), "aaabRy");
}

TEST_F(InFile, HangulNamesAndTextsAndLongSearchTexts)
{
    writeFile("설정 파일.txt", "이름=홍길동\n");
    EXPECT_EQ(replace("설정 파일.txt", "홍길동", "", "김철수", "결과.txt"), 1);
    EXPECT_EQ(readFile("결과.txt"), "이름=김철수\n");
    // Looked up by its UTF-8 name, which shows that the code page 949 name was converted for the
    // file system and not used as raw bytes.
    EXPECT_TRUE(fs::exists(dir_ / fs::path(u8"결과.txt")));

    const std::string opening(2000, 'o');
    // The run at the end is one byte short of the 2000 searched for, so all 1999 bytes are held as
    // a partial match and then written back.
    writeFile("long.txt", "a" + opening + "b" + std::string(1999, 'o'));
    EXPECT_EQ(replace("long.txt", opening, "", "R", "long.out"), 1);
    EXPECT_EQ(readFile("long.out"), "aRb" + std::string(1999, 'o'));
}

TEST_F(InFile, MissingInputCreatesNoOutput)
{
    EXPECT_EQ(replace("missing.txt", "a", "", "b", "out.txt"), -1);
    EXPECT_EQ(replace("", "a", "", "b", "out.txt"), -1) << "the folder is no input";
    // Neither an output nor a temporary file may be left when the input cannot be read.
    EXPECT_TRUE(entries().empty());
}

TEST_F(InFile, UnwritableOutputGivesMinusTwoAndLeavesTargetAlone)
{
    writeFile("in.txt", "abc");
    // The input is readable here, so -2 tells an output failure apart from the -1 of a missing
    // input.
    EXPECT_EQ(replace("in.txt", "b", "", "X", "no such folder/out.txt"), -2);
    fs::create_directory(dir_ / "sub");
    EXPECT_EQ(replace("in.txt", "b", "", "X", "sub"), -2) << "a folder is no output";

    writeFile("readonly.txt", "old");
    // Renaming over a file needs write permission on its folder only, not on the file. This case
    // checks that a read-only target is refused all the same.
    fs::permissions(dir_ / "readonly.txt", fs::perms::owner_read);
    if (access(pathOf("readonly.txt").c_str(), W_OK) != 0) {  // root may write anyway
        EXPECT_EQ(replace("in.txt", "b", "", "X", "readonly.txt"), -2);
        EXPECT_EQ(readFile("readonly.txt"), "old");
    }
    EXPECT_EQ(entries(), (std::vector<std::string>{"in.txt", "readonly.txt", "sub"})) << "no temporary left";
}

TEST_F(InFile, ReplacesAnExistingOutputWholeAndKeepsItsPermissions)
{
    writeFile("in.txt", "abc");
    // Longer than the new result, so bytes left over from the old content would show in the
    // comparison.
    writeFile("out.txt", "a much longer old content");
    // Differs from what a new file usually gets, so the check below notices if the output is
    // created afresh without taking over the old permissions.
    fs::permissions(dir_ / "out.txt", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(replace("in.txt", "b", "", "X", "out.txt"), 1);
    EXPECT_EQ(readFile("out.txt"), "aXc");
    EXPECT_EQ(fs::status(dir_ / "out.txt").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(entries(), (std::vector<std::string>{"in.txt", "out.txt"}));
}

// Input and output the same file, named in several ways: the input is
// read whole and the result replaces it; nothing is lost.
TEST_F(InFile, SameFileUnderAnyName)
{
    // Over 100000 bytes, so the content does not pass in one small read. The last o stays as it
    // is, because only the first match is replaced.
    const std::string content = "hello world " + std::string(100000, 'z') + " o";
    const std::string expected = "hell0 world " + std::string(100000, 'z') + " o";
    writeFile("data.txt", content);
    EXPECT_EQ(replace("data.txt", "o", "", "0", "data.txt"), 1);
    EXPECT_EQ(readFile("data.txt"), expected);

    // Written anew before each variant, because the call before has already replaced the first o.
    writeFile("data.txt", content);
    // Leads out of the folder and back in, so the two paths differ as text but name one file.
    EXPECT_EQ(replace("data.txt", "o", "", "0", "./../" + dir_.filename().string() + "/data.txt"), 1);
    EXPECT_EQ(readFile("data.txt"), expected);

    writeFile("data.txt", content);
    // Both names start out sharing one file. After the call hard.txt holds the result and data.txt
    // the old content, so the output was put in place as a new file and not written through the
    // shared one.
    fs::create_hard_link(dir_ / "data.txt", dir_ / "hard.txt");
    EXPECT_EQ(replace("data.txt", "o", "", "0", "hard.txt"), 1);
    EXPECT_EQ(readFile("hard.txt"), expected);
    EXPECT_EQ(readFile("data.txt"), content) << "the input is not destroyed";
    // Removed so that the final list of entries holds only the data file and the link.
    fs::remove(dir_ / "hard.txt");

    writeFile("data.txt", content);
    // The target is relative and resolved from the link's own folder. The output has to follow it,
    // since replacing the name link.txt itself would turn the link into an ordinary file and leave
    // data.txt unchanged.
    fs::create_symlink("data.txt", dir_ / "link.txt");
    EXPECT_EQ(replace("link.txt", "o", "", "0", "link.txt"), 1);
    EXPECT_EQ(readFile("data.txt"), expected) << "the file the link names is replaced";
    EXPECT_TRUE(fs::is_symlink(dir_ / "link.txt")) << "the link stays a link";
    EXPECT_EQ(entries(), (std::vector<std::string>{"data.txt", "link.txt"}));
}

} // namespace
