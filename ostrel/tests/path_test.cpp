// File names, extensions, directory parts and shortened paths.
// Hangul literals in this file are code page 949 bytes (the test is built
// with -fexec-charset=CP949), as the library receives them.
#include "ostrel/Ostrel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "guarded_buffer.h"

namespace {

using namespace ostrel_test;

// ---- Extensions ---------------------------------------------------------

struct ExtensionCase {
    // Used as the suffix of the generated test name by the lambda passed to the suite below, so it
    // has to be unique within the suite and made of letters, digits and underscores.
    std::string name;
    std::string path;
    // Expected text including its dot, or empty when the path has no extension.
    std::string extension;
};
// GoogleTest finds this overload by argument-dependent lookup and prints the case name in failure
// messages instead of a dump of the struct's bytes.
void PrintTo(const ExtensionCase &c, std::ostream *os) { *os << c.name; }

class FileExtension : public ::testing::TestWithParam<ExtensionCase> {};

TEST_P(FileExtension, IsTakenFromTheLastComponent)
{
    const auto &c = GetParam();
    const auto path = exactCopy(c.path);
    // Room for the expected text and its terminator and nothing more, so a result that is even one
    // byte too long shows in the guard check.
    Dest dest(c.extension.size() + 1);
    // No zero byte is left in the requested room, so the comparison depends on the function
    // writing its own terminator. When no extension is expected the room is a single byte, which
    // has to become that terminator.
    std::memset(dest.data(), 'x', c.extension.size() + 1); // emptied even without a dot
    EXPECT_EQ(ZR_Get_FileExtension(path.data(), dest.data()), dest.data());
    EXPECT_EQ(dest.text(), c.extension);
    EXPECT_TRUE(dest.guardIntact());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FileExtension,
    ::testing::Values(
        ExtensionCase{"upper_case_extension", R"(C:\data\run.LIST)", ".LIST"},
        ExtensionCase{"dot_in_directory", R"(C:\my.dir\file)", ""},
        ExtensionCase{"leading_dot_is_a_name", R"(C:\data\.list)", ""},
        ExtensionCase{"several_dots", "a.b.c", ".c"},
        ExtensionCase{"trailing_dot", "a.", "."},
        ExtensionCase{"ends_with_backslash", R"(C:\dir.x\)", R"(.x\)"},
        ExtensionCase{"ends_with_two_backslashes", R"(C:\dir.x\\)", R"(.x\\)"},
        ExtensionCase{"forward_slash_is_ordinary", R"(C:\dir.x/file)", ".x/file"},
        ExtensionCase{"hangul_names", R"(C:\자료\측정 데이터.list)", ".list"},
        // "협력사 Müller\스텝 응답 – 최종.list", what code page 949 lacks escaped
        ExtensionCase{"escaped_names", "C:\\협력사 M\xFF" "0000FC" "ller\\스텝 응답 \xFF" "002013" " 최종.list", ".list"},
        ExtensionCase{"escaped_extension", "a.\xFF" "0000B5", ".\xFF" "0000B5"},
        ExtensionCase{"empty", "", ""},
        ExtensionCase{"only_backslashes", R"(\\\)", ""}),
    [](const auto &info) { return info.param.name; });

struct ChangeCase {
    std::string name;
    std::string path;
    // Given with its dot, or empty to cut the old extension off.
    std::string newExtension;
    std::string result;
};
void PrintTo(const ChangeCase &c, std::ostream *os) { *os << c.name; }

class ChangeExtension : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(ChangeExtension, ReplacesOrAppendsInPlace)
{
    const auto &c = GetParam();
    Dest path(std::max(c.path.size(), c.result.size()) + 1);
    std::memcpy(path.data(), c.path.c_str(), c.path.size() + 1);
    const auto ext = exactCopy(c.newExtension);
    EXPECT_EQ(ZR_change_extension(path.data(), ext.data()), path.data());
    EXPECT_EQ(path.text(), c.result);
    EXPECT_TRUE(path.guardIntact());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChangeExtension,
    ::testing::Values(
        ChangeCase{"replaces_extension", R"(C:\data\run.list)", ".bak", R"(C:\data\run.bak)"},
        ChangeCase{"appends_without_extension", R"(C:\data\run)", ".bak", R"(C:\data\run.bak)"},
        ChangeCase{"dot_in_directory", R"(C:\my.dir\file)", ".bak", R"(C:\my.dir\file.bak)"},
        ChangeCase{"leading_dot_is_a_name", R"(C:\data\.list)", ".bak", R"(C:\data\.list.bak)"},
        ChangeCase{"ends_with_backslash", R"(C:\dir.x\)", ".bak", R"(C:\dir.bak)"},
        ChangeCase{"longer_than_the_old_one", R"(C:\run.c)", ".list", R"(C:\run.list)"},
        ChangeCase{"empty_new_extension_removes", "run.list", "", "run"},
        ChangeCase{"only_backslashes_appends", R"(\\)", ".bak", R"(\\.bak)"},
        ChangeCase{"empty_path_stays_empty", "", ".bak", ""}),
    [](const auto &info) { return info.param.name; });

// ---- Directory parts ----------------------------------------------------

struct DirectoryCase {
    std::string name;
    std::string path;
    std::string withoutSeparator; // ZR_Get_Path
    std::string directory;        // ZR_GetDirectoryName_Only, and ..._Only2 with a flag
    std::string trimmed;          // ZR_GetDirectoryName_Only2 with flag 0
};
void PrintTo(const DirectoryCase &c, std::ostream *os) { *os << c.name; }

class DirectoryPart : public ::testing::TestWithParam<DirectoryCase> {};

// Runs one path through the three functions; the fourth form is ZR_GetDirectoryName_Only2 with
// flag 0. Each block has its own buffer because the expected lengths differ.
TEST_P(DirectoryPart, AllFourForms)
{
    const auto &c = GetParam();
    const auto path = exactCopy(c.path);
    {
        Dest d(c.withoutSeparator.size() + 1);
        ZR_Get_Path(path.data(), d.data());
        EXPECT_EQ(d.text(), c.withoutSeparator) << "ZR_Get_Path";
        EXPECT_TRUE(d.guardIntact());
    }
    {
        Dest d(c.directory.size() + 1);
        ZR_GetDirectoryName_Only(path.data(), d.data());
        EXPECT_EQ(d.text(), c.directory) << "ZR_GetDirectoryName_Only";
        EXPECT_TRUE(d.guardIntact());
    }
    // Any of these nonzero flags, the negative one included, must give the same text as
    // ZR_GetDirectoryName_Only, with the separator kept.
    for (int flag : {1, 2, -1}) {
        Dest d(c.directory.size() + 1);
        ZR_GetDirectoryName_Only2(path.data(), d.data(), flag);
        EXPECT_EQ(d.text(), c.directory) << "ZR_GetDirectoryName_Only2, flag " << flag;
        EXPECT_TRUE(d.guardIntact());
    }
    {
        Dest d(c.trimmed.size() + 1);
        ZR_GetDirectoryName_Only2(path.data(), d.data(), 0);
        EXPECT_EQ(d.text(), c.trimmed) << "ZR_GetDirectoryName_Only2, flag 0";
        EXPECT_TRUE(d.guardIntact());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DirectoryPart,
    ::testing::Values(
        DirectoryCase{"full_path", R"(C:\data\run.list)", R"(C:\data)", R"(C:\data\)", R"(C:\data)"},
        DirectoryCase{"no_backslash", "run.list", "run.list", "", ""},
        DirectoryCase{"doubled_backslash", R"(C:\data\\run.list)", R"(C:\data\)", R"(C:\data\\)", R"(C:\data)"},
        DirectoryCase{"tripled_backslash_loses_two", R"(a\\\b)", R"(a\\)", R"(a\\\)", R"(a\)"},
        DirectoryCase{"file_in_root", R"(\run.list)", "", R"(\)", ""},
        DirectoryCase{"ends_with_backslash", R"(C:\data\)", R"(C:\data)", R"(C:\data\)", R"(C:\data)"},
        DirectoryCase{"forward_slash_is_ordinary", "C:/data/run.list", "C:/data/run.list", "", ""},
        DirectoryCase{"hangul_names", R"(C:\자료\측정.list)", R"(C:\자료)", R"(C:\자료\)", R"(C:\자료)"},
        DirectoryCase{"escaped_names", "C:\\M\xFF" "0000FC" "ller\\caf\xFF" "XE9" ".list", "C:\\M\xFF" "0000FC" "ller",
                      "C:\\M\xFF" "0000FC" "ller\\", "C:\\M\xFF" "0000FC" "ller"},
        DirectoryCase{"empty", "", "", "", ""}),
    [](const auto &info) { return info.param.name; });

// ---- File names ---------------------------------------------------------

struct NameCase {
    std::string name;
    std::string path;
    std::string fileName;
};
void PrintTo(const NameCase &c, std::ostream *os) { *os << c.name; }

class FileName : public ::testing::TestWithParam<NameCase> {};

TEST_P(FileName, BothFormsIntoAnotherBufferAndIntoThePathItself)
{
    const auto &c = GetParam();
    const auto path = exactCopy(c.path);

    Dest d(c.fileName.size() + 1);
    EXPECT_EQ(ZR_Extract_Filename_only(path.data(), d.data()), d.data());
    EXPECT_EQ(d.text(), c.fileName);
    EXPECT_TRUE(d.guardIntact());

    // The older form is held to the same text and bounds, but its return value is not looked at.
    Dest old(c.fileName.size() + 1);
    Extract_Filename_only(path.data(), old.data());
    EXPECT_EQ(old.text(), c.fileName);
    EXPECT_TRUE(old.guardIntact());

    // Here source and destination are one buffer, so the name moves to the front over its own
    // path. In C:\data\run.list the name and its terminator fill bytes 8 to 16 and move to bytes 0
    // to 8; byte 8 is both the first one read and the last one written, so the order of copying
    // matters.
    auto own = exactCopy(c.path);
    EXPECT_EQ(ZR_Extract_Filename_only(own.data(), own.data()), own.data());
    EXPECT_STREQ(own.data(), c.fileName.c_str());
    auto ownOld = exactCopy(c.path);
    Extract_Filename_only(ownOld.data(), ownOld.data());
    EXPECT_STREQ(ownOld.data(), c.fileName.c_str());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FileName,
    ::testing::Values(NameCase{"full_path", R"(C:\data\run.list)", "run.list"},
                      NameCase{"no_backslash", "run.list", "run.list"},
                      NameCase{"ends_with_backslash", R"(C:\data\)", ""},
                      NameCase{"forward_slash_is_ordinary", "C:/data/run.list", "C:/data/run.list"},
                      NameCase{"hangul_name", R"(D:\측정 데이터.list)", "측정 데이터.list"},
                      NameCase{"escaped_name", "D:\\M\xFF" "0000FC" "ller\\\xFF" "XE9" " \xFF" "002013.list",
                               "\xFF" "XE9" " \xFF" "002013.list"},
                      NameCase{"empty", "", ""}),
    [](const auto &info) { return info.param.name; });

// ---- Shortened paths ----------------------------------------------------

constexpr const char *kMeasure = R"(C:\Program Files\Data\measure.list)"; // 34 characters

struct ReduceCase {
    std::string name;
    // The function under test, so that both shortening forms share one test body.
    void (*reduce)(const char *, int, char *);
    std::string path;
    // Wanted length of the result in characters. It may be negative or too small, and each form
    // then falls back to its own minimum.
    int width;
    std::string result;
};
void PrintTo(const ReduceCase &c, std::ostream *os) { *os << c.name; }

class ReducePath : public ::testing::TestWithParam<ReduceCase> {};

TEST_P(ReducePath, FitsTheWidth)
{
    const auto &c = GetParam();
    const auto path = exactCopy(c.path);
    Dest d(c.result.size() + 1);
    c.reduce(path.data(), c.width, d.data());
    EXPECT_EQ(d.text(), c.result);
    EXPECT_TRUE(d.guardIntact());

    // Repeated with the path as its own destination, where writing the dots too early would
    // destroy characters still to be copied.
    auto own = exactCopy(c.path);
    c.reduce(own.data(), c.width, own.data());
    EXPECT_STREQ(own.data(), c.result.c_str()) << "into the path's own buffer";
}

// ZR_Reduce_Pathname keeps 3 characters, adds dots and fills up with the tail: width 20 leaves 14.
// The tail takes in at least the file name and at most what follows the sixth character, so width
// 60 still gives dots. ZR_Reduce_Pathname2 copies a path that fits and otherwise keeps 7
// characters, dots and a tail of width minus 10: for width 33 that is 23. A width below 10 counts
// as 10, so the 8 characters of C:\a.txt survive a width of 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReducePath,
    ::testing::Values(
        ReduceCase{"keeps_head_and_tail", ZR_Reduce_Pathname, kMeasure, 20, R"(C:\...a\measure.list)"},
        ReduceCase{"file_name_kept_whole", ZR_Reduce_Pathname, kMeasure, 10, R"(C:\...measure.list)"},
        ReduceCase{"wide_enough_still_dots", ZR_Reduce_Pathname, kMeasure, 60,
                   R"(C:\...gram Files\Data\measure.list)"},
        ReduceCase{"negative_width", ZR_Reduce_Pathname, kMeasure, -100, R"(C:\...measure.list)"},
        ReduceCase{"six_characters", ZR_Reduce_Pathname, R"(C:\a.b)", 20, R"(C:\...)"},
        ReduceCase{"shorter_than_six_copied", ZR_Reduce_Pathname, R"(C:\ab)", 3, R"(C:\ab)"},
        ReduceCase{"empty", ZR_Reduce_Pathname, "", 20, ""},
        ReduceCase{"second_form_head_and_tail", ZR_Reduce_Pathname2, kMeasure, 20, R"(C:\Prog...asure.list)"},
        ReduceCase{"second_form_fits", ZR_Reduce_Pathname2, kMeasure, 40, kMeasure},
        ReduceCase{"second_form_exact_width", ZR_Reduce_Pathname2, kMeasure, 34, kMeasure},
        ReduceCase{"second_form_one_over", ZR_Reduce_Pathname2, kMeasure, 33,
                   R"(C:\Prog...Files\Data\measure.list)"},
        ReduceCase{"second_form_width_ten", ZR_Reduce_Pathname2, kMeasure, 10, R"(C:\Prog...)"},
        ReduceCase{"second_form_narrow_width_counts_as_ten", ZR_Reduce_Pathname2, kMeasure, 4,
                   R"(C:\Prog...)"},
        ReduceCase{"second_form_short_path_narrow_width", ZR_Reduce_Pathname2, R"(C:\a.txt)", 3,
                   R"(C:\a.txt)"}),
    [](const auto &info) { return info.param.name; });

// ---- Paths longer than 259 characters ----------------------------------

TEST(LongPath, EveryFunctionHandlesIt)
{
    // The directory has 3 + 300 + 4 = 307 characters and the name 285, so with the backslash
    // between them the path has 593. Directory and name are each beyond 259 on their own, so every
    // result but the extension and the second shortened path is long too.
    const std::string dir = R"(C:\)" + std::string(300, 'd') + R"(\sub)";
    const std::string name = std::string(280, 'n') + ".list";
    const std::string full = dir + "\\" + name;
    ASSERT_GT(full.size(), 500u);
    const auto path = exactCopy(full);

    auto check = [](Dest &d, const std::string &expected, const char *what) {
        EXPECT_EQ(d.text(), expected) << what;
        EXPECT_TRUE(d.guardIntact()) << what;
    };
    {
        Dest d(dir.size() + 1);
        ZR_Get_Path(path.data(), d.data());
        check(d, dir, "ZR_Get_Path");
    }
    {
        // One byte more than for ZR_Get_Path, because this form keeps the closing backslash.
        Dest d(dir.size() + 2);
        ZR_GetDirectoryName_Only(path.data(), d.data());
        check(d, dir + "\\", "ZR_GetDirectoryName_Only");
    }
    {
        Dest d(dir.size() + 1);
        ZR_GetDirectoryName_Only2(path.data(), d.data(), 0);
        check(d, dir, "ZR_GetDirectoryName_Only2");
    }
    {
        Dest d(name.size() + 1);
        ZR_Extract_Filename_only(path.data(), d.data());
        check(d, name, "ZR_Extract_Filename_only");
        auto own = exactCopy(full);
        Extract_Filename_only(own.data(), own.data());
        EXPECT_STREQ(own.data(), name.c_str()) << "Extract_Filename_only in place";
    }
    {
        Dest d(6);
        ZR_Get_FileExtension(path.data(), d.data());
        check(d, ".list", "ZR_Get_FileExtension");
    }
    {
        // Sized for the old path, which has to fit before the shorter extension replaces .list.
        Dest d(full.size() + 1);
        std::memcpy(d.data(), full.c_str(), full.size() + 1);
        ZR_change_extension(d.data(), ".bak");
        check(d, dir + "\\" + std::string(280, 'n') + ".bak", "ZR_change_extension");
    }
    {
        // The file name alone is wider than asked: it is kept whole.
        const std::string expected = R"(C:\...)" + name;
        // 6 + 285 = 291 characters, far more than the 40 asked for.
        Dest d(expected.size() + 1);
        ZR_Reduce_Pathname(path.data(), 40, d.data());
        check(d, expected, "ZR_Reduce_Pathname");
    }
    {
        // 7 + 3 + 90 gives exactly the width of 100. The 90 characters come from the end of the
        // file name, so unlike the first form this one cuts into the name.
        const std::string expected = full.substr(0, 7) + "..." + full.substr(full.size() - 90);
        Dest d(expected.size() + 1);
        ZR_Reduce_Pathname2(path.data(), 100, d.data());
        check(d, expected, "ZR_Reduce_Pathname2");
    }
}

} // namespace
