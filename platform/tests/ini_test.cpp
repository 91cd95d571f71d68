// INI objects: the text form written and read, lookups and their
// conversions, and saving that never loses the old file.
#include "TempFolder.h"

#include "platform/Ini.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <clocale>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Owning the object through a unique_ptr disposes of it even when a failed ASSERT returns from a
// test early. The deleter does not run for a null pointer.
struct IniDeleter {
    void operator()(IniObject ini) const { Ini_Dispose(ini); }
};
using Ini = std::unique_ptr<PlatformIniObject, IniDeleter>;

std::string fixture(const char *name)
{
    return readAll(std::string(TEST_DATA_DIR) + "/ini/" + name);
}

class IniFiles : public InTempFolder {
protected:
    // Reads `text` as a settings file.
    Ini parsed(const std::string &text)
    {
        // Input goes through a real file, so tests exercise the same reader as the program. Each
        // call overwrites in.ini. A failed read is recorded with EXPECT because ASSERT cannot be
        // used in a function that returns a value, and the object is still returned.
        writeAll(path("in.ini"), text);
        Ini ini(Ini_New(1));
        EXPECT_EQ(Ini_ReadFromFile(ini.get(), path("in.ini").c_str()), 0);
        return ini;
    }

    // Leaves out.ini in place after returning its bytes, so a test may read it again or place an
    // older file there first. A failed save is recorded but does not stop the test.
    std::string written(IniObject ini)
    {
        EXPECT_EQ(Ini_WriteToFile(ini, path("out.ini").c_str()), 0);
        return readAll(path("out.ini"));
    }
};

// Gives the text a double is expected to keep in a file. Some doubles need 17 digits to read back
// exactly, so comparisons use the value rounded to 16, such as 0.3333333333333333 for 1/3.
std::string sixteenDigits(double d)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.16g", d);
    return text;
}

// Only a return of 1 counts as found; anything else becomes the marker "<missing>", which the read
// cases expect literally. A stored value with that same text could not be told apart from a
// missing item. The copy belongs to the caller and is released with free.
std::string stringOf(IniObject ini, const char *section, const char *key)
{
    char *copy = nullptr;
    if (Ini_GetStringCopy(ini, section, key, &copy) != 1)
        return "<missing>";
    std::string s(copy);
    std::free(copy);
    return s;
}

// Lengths leave out the CR LF pair, and text after the last pair is not measured. For "[s]\r\nab =
// 1\r\n" the result is 6. A lone CR or LF counts as an ordinary byte of its line.
size_t longestLine(const std::string &text)
{
    size_t longest = 0, start = 0;
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        longest = std::max(longest, end - start);
    return longest;
}

// ---- Writing --------------------------------------------------------------------

TEST_F(IniFiles, WritesSortedSectionsAndItemsByteForByte)
{
    // Items go in out of order, Main before Aux and Gain before Count, so insertion order cannot
    // pass for sorted order. The quote inside the name also puts escaping under test.
    Ini ini(Ini_New(1));
    ASSERT_EQ(Ini_PutDouble(ini.get(), "Main", "Gain", 2.5), 0);
    ASSERT_EQ(Ini_PutInt(ini.get(), "Main", "Count", 5), 0);
    ASSERT_EQ(Ini_PutBoolean(ini.get(), "Aux", "On", 1), 0);
    ASSERT_EQ(Ini_PutString(ini.get(), "Main", "Name", "a\"b"), 0);
    EXPECT_EQ(written(ini.get()), fixture("four_items.ini"));
}

TEST_F(IniFiles, OrderFoldsAsciiCaseOnlyAndKeepsInsertionOrderWhenUnsorted)
{
    // Without folding, B2 (0x42) and Z (0x5A) would come ahead of the underscore. Bytes must also
    // compare as unsigned, or 0xB0 would be negative and sort first instead of last.
    Ini sorted(Ini_New(1));
    for (const char *key : {"b", "B2", "a", "_", "\xB0\xA1", "Z"})
        Ini_PutInt(sorted.get(), "S", key, 1);
    // Letters compare as lower case (0x61 on), so '_' (0x5F) comes before
    // them; double-byte names come last.
    EXPECT_EQ(written(sorted.get()),
              "[S]\r\n_ = 1\r\na = 1\r\nb = 1\r\nB2 = 1\r\nZ = 1\r\n\xB0\xA1 = 1\r\n\r\n");

    // The third put goes back to section Z, which already exists, so its item joins that section
    // instead of opening a second one after A.
    Ini unsorted(Ini_New(0));
    Ini_PutInt(unsorted.get(), "Z", "y", 1);
    Ini_PutInt(unsorted.get(), "A", "x", 2);
    Ini_PutInt(unsorted.get(), "Z", "a", 3);
    EXPECT_EQ(written(unsorted.get()), "[Z]\r\ny = 1\r\na = 3\r\n\r\n[A]\r\nx = 2\r\n\r\n");
}

TEST_F(IniFiles, APutReplacesTheItemAndTakesTheNewSpelling)
{
    Ini ini(Ini_New(1));
    // Blanks around names are dropped and case is ignored when matching, so both puts address one
    // item. Section and key both take the spelling of the later put, without its blanks.
    Ini_PutInt(ini.get(), " main ", "Gain", 1);
    Ini_PutInt(ini.get(), "MAIN", " GAIN ", 2);
    EXPECT_EQ(written(ini.get()), "[MAIN]\r\nGAIN = 2\r\n\r\n");
}

TEST_F(IniFiles, ValuesAreFormattedAsTheFileFormSays)
{
    // Covers the edges of each type: the smallest int, an infinity, any nonzero number as True,
    // and an empty string that still gets its quotes. Control bytes without a short escape become
    // two lower-case hex digits, while the double-byte pair passes through unchanged.
    Ini ini(Ini_New(1));
    Ini_PutInt(ini.get(), "S", "a", INT_MIN);
    Ini_PutDouble(ini.get(), "S", "b", 0.1);
    Ini_PutDouble(ini.get(), "S", "c", 1e300);
    Ini_PutDouble(ini.get(), "S", "d", -HUGE_VAL);
    Ini_PutBoolean(ini.get(), "S", "e", -7);
    Ini_PutBoolean(ini.get(), "S", "f", 0);
    Ini_PutString(ini.get(), "S", "g", "t\tn\nr\r\\ \x01\x7f \xC7\xD1");
    Ini_PutString(ini.get(), "S", "h", "");
    EXPECT_EQ(written(ini.get()), "[S]\r\n"
                                  "a = -2147483648\r\n"
                                  "b = 0.1\r\n"
                                  "c = 1e+300\r\n"
                                  "d = -inf\r\n"
                                  "e = True\r\n"
                                  "f = False\r\n"
                                  "g = \"t\\tn\\nr\\r\\\\ \\x01\\x7f \xC7\xD1\"\r\n"
                                  "h = \"\"\r\n"
                                  "\r\n");
}

TEST_F(IniFiles, NumbersIgnoreTheUsersLocale)
{
    // In a German locale "%g" writes 2,5; the file must still say 2.5.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    // LOCPATH tells glibc where to look for locale data. It is needed only while setlocale loads
    // the locale, so it is removed right afterwards.
    setenv("LOCPATH", TEST_LOCALE_DIR, 1);
    const bool german = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    unsetenv("LOCPATH");
    if (!german)
        GTEST_SKIP() << "no German locale could be built here";
    // The probe shows that plain printf formatting really uses a comma now. Without it the test
    // could pass in a locale that changes nothing.
    char probe[16];
    std::snprintf(probe, sizeof probe, "%g", 2.5);
    Ini ini(Ini_New(1));
    Ini_PutDouble(ini.get(), "S", "x", 2.5);
    const std::string text = written(ini.get());
    double x = 0;
    Ini_GetDouble(parsed(text).get(), "S", "x", &x);
    // The locale is restored before the first ASSERT, since an early return would leave later
    // tests running in German. The old name was copied into a string because a later setlocale
    // call may overwrite the text it returned. Both writing and reading have already happened
    // under the German locale.
    std::setlocale(LC_ALL, before.c_str());
    ASSERT_STREQ(probe, "2,5") << "the locale did not take effect";
    EXPECT_EQ(text, "[S]\r\nx = 2.5\r\n\r\n");
    EXPECT_EQ(x, 2.5);
}

TEST_F(IniFiles, LongTextsAreWrittenInPiecesAndLoadBackWhole)
{
    // The repeating alphabet makes lost or swapped pieces visible: with 80 bytes to a piece, 200
    // bytes split into 80, 80 and 40, starting with the letters a, c and e.
    std::string note;
    for (int i = 0; i < 200; ++i)
        note += static_cast<char>('a' + i % 26);
    Ini ini(Ini_New(1));
    Ini_PutString(ini.get(), "Notes", "Note", note.c_str());
    EXPECT_EQ(written(ini.get()), fixture("long_text.ini"));
    // Loads the stored fixture rather than the output just written, so a mistake made the same way
    // in writer and reader cannot cancel out.
    Ini back = parsed(fixture("long_text.ini"));
    EXPECT_EQ(stringOf(back.get(), "notes", "NOTE"), note);
}

TEST_F(IniFiles, APieceNeverSplitsADoubleByteCharacter)
{
    // 79 single bytes, then Hangul: the 80th byte would be a lead byte.
    std::string text(79, 'x');
    // The ten pairs bring the text to 99 bytes. The first piece must close one byte short, at 79,
    // and leave all 20 Hangul bytes to the second.
    for (int i = 0; i < 10; ++i)
        text += "\xC7\xD1";
    Ini ini(Ini_New(1));
    Ini_PutString(ini.get(), "S", "k", text.c_str());
    EXPECT_EQ(written(ini.get()), "[S]\r\nk Line0001 = \"" + std::string(79, 'x') + "\"\r\nk Line0002 = \"" +
                                      text.substr(79) + "\"\r\n\r\n");
    EXPECT_EQ(stringOf(parsed(readAll(path("out.ini"))).get(), "S", "k"), text);
}

TEST_F(IniFiles, AnEscapeSplitAcrossPiecesLoadsBackWhole)
{
    // The escaped text puts "\" as the 80th byte and "n" as the 81st.
    const std::string text = std::string(79, 'y') + "\n" + std::string(10, 'z');
    // The first piece ends in a backslash directly before its closing quote, which looks like an
    // escaped quote. The text loads back only if the pieces are joined before escapes are decoded.
    Ini ini(Ini_New(1));
    Ini_PutString(ini.get(), "S", "k", text.c_str());
    const std::string file = written(ini.get());
    // Confirms that the split really fell inside the escape; otherwise the load below would prove
    // nothing about it.
    EXPECT_NE(file.find(std::string(79, 'y') + "\\\"\r\n"), std::string::npos) << file;
    EXPECT_EQ(stringOf(parsed(file).get(), "S", "k"), text);
}

// ---- Reading --------------------------------------------------------------------

struct ReadCase {
    // The name becomes part of the test name, so it must be unique and made of letters, digits and
    // underscores. The file text is a std::string so that it can hold a NUL byte.
    const char *name;
    std::string file;
    const char *section;
    const char *key;
    const char *expected; // decoded text, or "<missing>"
};

class ReadRules : public IniFiles, public testing::WithParamInterface<ReadCase> {};

// Each rule is checked twice: on the hand-written text, then on what the writer makes of it. An
// ignored item must therefore stay missing after a save as well.
TEST_P(ReadRules, FindsWhatTheFileSays)
{
    const ReadCase &c = GetParam();
    Ini ini = parsed(c.file);
    EXPECT_EQ(stringOf(ini.get(), c.section, c.key), c.expected);
    // Written and read again, the item is the same.
    EXPECT_EQ(stringOf(parsed(written(ini.get())).get(), c.section, c.key), c.expected);
}

// These must stay above the table, which keeps pointers into them from c_str(). Objects in one
// source file are initialized in order, so the strings exist by the time the table is filled.
const std::string kKey150(150, 'k'), kKey151(151, 'k');

// The NUL case passes its length, 11, because a plain literal would stop at the first NUL. In the
// piece cases a run starts at number one and goes on only with the next number of the same key; a
// plain item or another key's piece ends it, and pieces outside a run are dropped. Quotes are
// stripped from each piece, not from the joined value, so "a and b" join into "ab" with both
// quotes kept.
const ReadCase kReadCases[] = {
    {"blanks_and_case_in_names", "[ main ]\nGAIN = 2.5\n", "Main", "Gain", "2.5"},
    {"lookup_names_trimmed", "[main]\ngain=1\n", " main ", " gain ", "1"},
    {"crlf_lines", "[s]\r\na=1\r\nb=2\r\n", "s", "b", "2"},
    {"cr_only_lines", "[s]\ra=1\rb=2\r", "s", "b", "2"},
    {"lf_cr_pairs", "[s]\n\ra=1\n\rb=2\n\r", "s", "b", "2"},
    {"nul_ends_a_line", std::string("[s]\0a=1\0b=2", 11), "s", "b", "2"},
    {"comment_line", "[s]\n  ; a=1\na=2\n", "s", "a", "2"},
    {"semicolon_after_equals_is_value", "[s]\na = 1 ; not a comment\n", "s", "a", "1 ; not a comment"},
    {"further_equals_in_value", "[s]\na = b = c\n", "s", "a", "b = c"},
    {"no_equals_ignored", "[s]\na 1\n", "s", "a 1", "<missing>"},
    {"empty_value_ignored", "[s]\na =   \n", "s", "a", "<missing>"},
    {"empty_key_ignored", "[s]\n = 1\n", "s", "", "<missing>"},
    {"item_before_first_section_ignored", "a=1\n[s]\n", "s", "a", "<missing>"},
    {"malformed_header_keeps_section", "[s]\n[t] x\na=1\n", "s", "a", "1"},
    {"header_without_bracket_ignored", "[s]\n[t\na=1\n", "s", "a", "1"},
    {"name_runs_to_last_bracket", "[a]b]\nk=1\n", "a]b", "k", "1"},
    {"later_item_wins", "[s]\na=1\nA=2\n", "s", "a", "2"},
    {"sections_seen_twice_merge", "[s]\na=1\n[t]\n[S]\nb=2\n", "s", "a", "1"},
    {"quotes_stripped", "[s]\na=\" x \"\n", "s", "a", " x "},
    {"lone_quote_kept", "[s]\na=\"\n", "s", "a", "\""},
    {"escapes_decoded", "[s]\na=\"\\t\\n\\r\\\\\\\"\\x41\\q\"\n", "s", "a", "\t\n\r\\\"Aq"},
    {"x_without_two_hex_digits", "[s]\na=\\xg1\\x4\n", "s", "a", "xg1x4"},
    {"pieces_join_in_file_order", "[s]\nk Line0001=\"ab\"\nk Line0002=cd\nz=1\n", "s", "k", "abcd"},
    {"piece_run_ends_at_plain_item", "[s]\nk Line1=a\nz=1\nk Line2=b\n", "s", "k", "a"},
    {"piece_without_a_run_ignored", "[s]\nk Line0002=b\n", "s", "k Line0002", "<missing>"},
    {"piece_of_another_key_ends_the_run", "[s]\nk Line1=a\nj Line2=b\nk Line2=c\n", "s", "k", "a"},
    {"piece_of_another_key_ignored", "[s]\nk Line1=a\nj Line2=b\n", "s", "j Line2", "<missing>"},
    {"pieces_join_into_a_quoted_looking_value", "[s]\nk Line1=\"a\nk Line2=b\"\n", "s", "k", "\"ab\""},
    {"pieces_join_into_a_value_ending_in_a_blank", "[s]\nk Line1=a\nk Line2=\"b \"\n", "s", "k", "ab "},
    {"pieces_of_a_key_holding_the_mark", "[s]\nk Linex Line0001=a\nk Linex Line0002=b\n", "s", "k Linex", "ab"},
    {"pieces_of_a_piece_name_ignored", "[s]\nk Line1 Line0001=a\n", "s", "k Line1", "<missing>"},
    {"key_of_150_bytes", "[s]\n" + kKey150 + "=1\n", "s", kKey150.c_str(), "1"},
    {"key_of_151_bytes_ignored", "[s]\n" + kKey151 + "=1\n", "s", kKey151.c_str(), "<missing>"},
    {"number_one_starts_a_new_run", "[s]\nk Line1=a\nk Line1=b\n", "s", "k", "b"},
    {"digits_must_end_the_key", "[s]\nk Line1x=a\n", "s", "k Line1x", "a"},
};

std::string caseName(const testing::TestParamInfo<ReadCase> &info)
{
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Ini, ReadRules, testing::ValuesIn(kReadCases), caseName);

// Names that would not read back as themselves are refused, and nothing of
// them is written.
TEST_F(IniFiles, NamesAFileCannotCarryAreRefused)
{
    // Names are judged after trimming: two blanks make an empty key, and " ;a" would be read as a
    // comment. A key such as "k Line7" would be taken for a piece of k. A section of 254 bytes
    // plus its two brackets makes 256, one more than a reader takes from a line.
    const struct {
        const char *what;
        std::string section, key;
    } refused[] = {
        {"empty key", "s", "  "},
        {"equals sign in key", "s", "a=b"},
        {"line feed in key", "s", "a\nb"},
        {"carriage return in key", "s", "a\rb"},
        {"key read as a comment", "s", " ;a"},
        {"key read as a header", "s", "[a]"},
        {"key named like a first piece", "s", "k Line0001"},
        {"key named like a later piece", "s", "k Line7"},
        {"key of 151 bytes", "s", std::string(151, 'k')},
        {"line end in section", "a\nb", "k"},
        {"section of 254 bytes", std::string(254, 's'), "k"},
    };
    for (const auto &c : refused) {
        SCOPED_TRACE(c.what);
        Ini ini(Ini_New(1));
        EXPECT_EQ(Ini_PutInt(ini.get(), c.section.c_str(), c.key.c_str(), 1), INI_ERR_ARGUMENT);
        EXPECT_EQ(Ini_PutString(ini.get(), c.section.c_str(), c.key.c_str(), "v"), INI_ERR_ARGUMENT);
        // An empty file shows that a refused put does not leave even a section header behind.
        EXPECT_EQ(written(ini.get()), "");
    }
    // The longest names that are carried, with a value long enough for
    // many pieces: every line fits and all reads back.
    Ini ini(Ini_New(1));
    // The header line is exactly 255 bytes, 253 plus two brackets. An item line takes 150 for the
    // key, 9 for the piece suffix, 3 for the equals sign with its blanks and 82 for a quoted full
    // piece, 244 in all.
    const std::string section(253, 's'), key(150, 'k'), value(5000, 'v');
    ASSERT_EQ(Ini_PutString(ini.get(), section.c_str(), key.c_str(), value.c_str()), 0);
    const std::string text = written(ini.get());
    EXPECT_LE(longestLine(text), 255u);
    EXPECT_EQ(stringOf(parsed(text).get(), section.c_str(), key.c_str()), value);
}

TEST_F(IniFiles, OnlyTheFirst255BytesOfALineCount)
{
    // "a=" uses two of the 255 bytes, which leaves 253 for the value. The other 47 are dropped
    // rather than read as a line of their own, and the next line is still found.
    Ini ini = parsed("[s]\na=" + std::string(300, 'v') + "\nb=1\n");
    EXPECT_EQ(stringOf(ini.get(), "s", "a"), std::string(253, 'v'));
    EXPECT_EQ(stringOf(ini.get(), "s", "b"), "1");
}

// The double column has no marker for unchanged: text that does not begin with a number is
// expected to store 0.
struct ConversionCase {
    const char *name;
    const char *value;
    int intResult; // INT_MIN + 1: unchanged
    double doubleResult;
    int boolResult; // -1: unchanged
};

// INT_MIN itself is a valid result in the table, so the marker is the value next to it, which no
// case produces.
constexpr int kUnchanged = INT_MIN + 1;

class Conversions : public IniFiles, public testing::WithParamInterface<ConversionCase> {};

TEST_P(Conversions, OnLookup)
{
    const ConversionCase &c = GetParam();
    Ini ini = parsed(std::string("[s]\nv = ") + c.value + "\n");
    // The double starts at a value that no case expects, so an expected 0 proves that the lookup
    // stored it.
    int i = kUnchanged;
    double d = -12345;
    int b = -1;
    Ini_GetInt(ini.get(), "s", "v", &i);
    Ini_GetDouble(ini.get(), "s", "v", &d);
    Ini_GetBoolean(ini.get(), "s", "v", &b);
    EXPECT_EQ(i, c.intResult);
    EXPECT_EQ(d, c.doubleResult);
    EXPECT_EQ(b, c.boolResult);
}

// An int needs the whole text to be a number in range, so "5x" and 2147483648 leave the variable
// alone. A double takes the longest decimal start: "5x" gives 5, "2e" gives 2 and "0x10" gives 0,
// where strtod would read 16. Only True and False in any case are booleans, and they also convert
// to the ints 1 and 0.
const ConversionCase kConversionCases[] = {
    {"plain", "42", 42, 42, -1},
    {"signs", "-7", -7, -7, -1},
    {"plus_sign", "+7", 7, 7, -1},
    {"quoted_with_blanks", "\" 5 \"", 5, 5, -1},
    {"blank_between_sign_and_digits", "- 5", kUnchanged, 0, -1},
    {"trailing_text", "5x", kUnchanged, 5, -1},
    {"int_max", "2147483647", INT_MAX, 2147483647.0, -1},
    {"beyond_int", "2147483648", kUnchanged, 2147483648.0, -1},
    {"int_min", "-2147483648", INT_MIN, -2147483648.0, -1},
    {"hex_is_not_a_number", "0x10", kUnchanged, 0, -1},
    {"decimal", "2.5", kUnchanged, 2.5, -1},
    {"exponent", "1e3", kUnchanged, 1000, -1},
    {"dangling_exponent", "2e", kUnchanged, 2, -1},
    {"leading_point", ".5", kUnchanged, 0.5, -1},
    {"inf_any_case", "iNf", kUnchanged, HUGE_VAL, -1},
    {"plus_inf", "+INF", kUnchanged, HUGE_VAL, -1},
    {"minus_inf", "-Inf", kUnchanged, -HUGE_VAL, -1},
    {"infinity_word", "infinity", kUnchanged, 0, -1},
    {"nan_word", "nan", kUnchanged, 0, -1},
    {"overflow", "1e999", kUnchanged, HUGE_VAL, -1},
    {"true_any_case", "TRUE", 1, 0, 1},
    {"false", "False", 0, 0, 0},
    {"yes_is_not_boolean", "yes", kUnchanged, 0, -1},
};

std::string conversionName(const testing::TestParamInfo<ConversionCase> &info)
{
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Ini, Conversions, testing::ValuesIn(kConversionCases), conversionName);

TEST_F(IniFiles, MissingItemsLeaveVariablesAlone)
{
    // Covers a missing key, a missing section, and an item that exists but is not a boolean; all
    // of them return 0.
    Ini ini = parsed("[s]\na=1\n");
    int i = 9, b = 9;
    double d = 9;
    // Starts as a non-null pointer that is never followed, so the null check below proves that a
    // failed lookup clears it. The numeric variables, in contrast, keep their 9.
    char *copy = reinterpret_cast<char *>(&i);
    EXPECT_EQ(Ini_GetInt(ini.get(), "s", "b", &i), 0);
    EXPECT_EQ(Ini_GetDouble(ini.get(), "t", "a", &d), 0);
    EXPECT_EQ(Ini_GetBoolean(ini.get(), "s", "a", &b), 0);
    EXPECT_EQ(Ini_GetStringCopy(ini.get(), "s", "b", &copy), 0);
    EXPECT_EQ(i, 9);
    EXPECT_EQ(d, 9);
    EXPECT_EQ(b, 9);
    EXPECT_EQ(copy, nullptr);
}

TEST_F(IniFiles, RandomTablesReadBackEqual)
{
    // The fixed seed repeats the same generator sequence on each run.
    std::mt19937 random(20261216);
    for (int round = 0; round < 20; ++round) {
        Ini ini(Ini_New(1));
        // The kind selects the field that holds the expected value: 0 an int and 2 a boolean, both
        // in i, 1 a double in d, and anything else a string in text.
        struct Expected {
            std::string section, key;
            int kind;
            long long i;
            double d;
            std::string text;
        };
        std::vector<Expected> table;
        const int n = 1 + static_cast<int>(random() % 40);
        for (int k = 0; k < n; ++k) {
            // Keys are numbered, so no put replaces an earlier one and every entry must be found
            // at the end. Values inside braces are evaluated from left to right, which fixes the
            // order of the random draws.
            Expected e{"Sec" + std::to_string(random() % 4), "Key" + std::to_string(k), static_cast<int>(random() % 4),
                       0, 0, {}};
            switch (e.kind) {
            case 0:
                e.i = static_cast<int>(random());
                Ini_PutInt(ini.get(), e.section.c_str(), e.key.c_str(), static_cast<int>(e.i));
                break;
            case 1: {
                std::uniform_real_distribution<double> value(-1e6, 1e6);
                // The remainder is cast to int before 20 is subtracted, because unsigned
                // arithmetic would wrap. The power of ten thus runs from -20 to 19.
                e.d = value(random) * std::pow(10.0, static_cast<int>(random() % 40) - 20);
                Ini_PutDouble(ini.get(), e.section.c_str(), e.key.c_str(), e.d);
                break;
            }
            case 2:
                e.i = random() % 2;
                Ini_PutBoolean(ini.get(), e.section.c_str(), e.key.c_str(), static_cast<int>(e.i));
                break;
            default: {
                // Every byte but NUL, and whole Hangul syllables.
                const int length = static_cast<int>(random() % 300);
                // The length counts draws, not bytes, since a syllable adds two. The second
                // syllable ends in 0x67, an ASCII letter, so a trail byte cannot be recognized by
                // its high bit. Zero draws give an empty string, which must read back as present.
                for (int c = 0; c < length; ++c) {
                    if (random() % 4 == 0)
                        e.text += random() % 2 ? "\xB0\xA1" : "\xC4\x67";
                    else
                        e.text += static_cast<char>(1 + random() % 255);
                }
                Ini_PutString(ini.get(), e.section.c_str(), e.key.c_str(), e.text.c_str());
            }
            }
            table.push_back(e);
        }
        Ini back = parsed(written(ini.get()));
        for (const Expected &e : table) {
            SCOPED_TRACE(e.section + "/" + e.key);
            int i = 0, b = 0;
            double d = 0;
            switch (e.kind) {
            case 0:
                ASSERT_EQ(Ini_GetInt(back.get(), e.section.c_str(), e.key.c_str(), &i), 1);
                EXPECT_EQ(i, e.i);
                break;
            case 1:
                // Doubles are kept to 16 significant digits.
                ASSERT_EQ(Ini_GetDouble(back.get(), e.section.c_str(), e.key.c_str(), &d), 1);
                EXPECT_EQ(d, std::strtod(sixteenDigits(e.d).c_str(), nullptr));
                break;
            case 2:
                ASSERT_EQ(Ini_GetBoolean(back.get(), e.section.c_str(), e.key.c_str(), &b), 1);
                EXPECT_EQ(b, e.i);
                break;
            default:
                EXPECT_EQ(stringOf(back.get(), e.section.c_str(), e.key.c_str()), e.text);
            }
        }
    }
}

TEST_F(IniFiles, BinaryInputReadsWithoutHarm)
{
    std::mt19937 random(7);
    for (int round = 0; round < 50; ++round) {
        std::string junk(static_cast<size_t>(random() % 4000), '\0');
        // One byte in eight comes from the characters that shape the format, so headers, items and
        // escapes turn up often enough to matter. The remainder by 7 covers the seven characters
        // and leaves out the literal's closing NUL.
        for (char &c : junk)
            c = static_cast<char>(random() % 8 == 0 ? "[]=\"\\\n;"[random() % 7] : random());
        Ini ini = parsed("[s]\n" + junk);
        const std::string once = written(ini.get());
        // Every line fits what a reader takes of it, and reads back the same.
        EXPECT_LE(longestLine(once), 255u);
        // The first save may drop or normalize junk; from then on, reading and writing must give
        // the same bytes.
        EXPECT_EQ(written(parsed(once).get()), once);
    }
}

// ---- Saving --------------------------------------------------------------------

TEST_F(IniFiles, AMissingFileIsAFailedRead)
{
    Ini ini(Ini_New(1));
    EXPECT_EQ(Ini_ReadFromFile(ini.get(), path("none.ini").c_str()), INI_ERR_OPEN);
    // The file is missing here too, so this result shows that the null object is reported ahead of
    // the failed open.
    EXPECT_EQ(Ini_ReadFromFile(nullptr, path("none.ini").c_str()), INI_ERR_ARGUMENT);
}

TEST_F(IniFiles, SavingNeverOpensANamePlacedBeforehand)
{
    // Someone placed a link under the first temporary name; the save must
    // neither follow it nor fail, and the target is replaced whole.
    writeAll(path("victim"), "untouched");
    ASSERT_EQ(symlink(path("victim").c_str(), path("ini$$0.TMP").c_str()), 0);
    writeAll(path("out.ini"), "old");
    Ini ini(Ini_New(1));
    Ini_PutInt(ini.get(), "s", "a", 1);
    EXPECT_EQ(written(ini.get()), "[s]\r\na = 1\r\n\r\n");
    EXPECT_EQ(readAll(path("victim")), "untouched");
    struct stat info;
    // lstat looks at the name itself, so even a dangling link would count as left behind. With
    // name 0 taken, the save is expected to move on to number 1.
    EXPECT_NE(lstat(path("ini$$1.TMP").c_str(), &info), 0) << "temporary file left behind";
}

TEST_F(IniFiles, AFailedSaveKeepsTheOldFile)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not hold for root";
    writeAll(path("out.ini"), "old");
    // Without write permission on the folder no temporary file can be created in it. The check
    // that follows is an EXPECT so that the permission is restored even when it fails.
    ASSERT_EQ(chmod(dir_.c_str(), 0500), 0);
    Ini ini(Ini_New(1));
    Ini_PutInt(ini.get(), "s", "a", 1);
    EXPECT_LT(Ini_WriteToFile(ini.get(), path("out.ini").c_str()), 0);
    chmod(dir_.c_str(), 0700);
    EXPECT_EQ(readAll(path("out.ini")), "old");

    // Now the folder is writable and only the target is read-only. Renaming over a file needs
    // permission on the folder alone, so the save has to respect the target's own mode to fail
    // here.
    ASSERT_EQ(chmod(path("out.ini").c_str(), 0400), 0);
    EXPECT_LT(Ini_WriteToFile(ini.get(), path("out.ini").c_str()), 0);
    EXPECT_EQ(readAll(path("out.ini")), "old");
}

TEST_F(IniFiles, AWriteThatFailsHalfwayKeepsTheOldFile)
{
    // A file size limit makes the write fail after its first bytes, for
    // any user; the save runs in a child so the limit stays there.
    writeAll(path("out.ini"), "old");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Going over the limit raises SIGXFSZ, which would end the child by default. When it is
        // ignored, the write returns an error that the save can report. The hundred items need
        // over 1100 bytes, far past the limit of 100.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{100, 100};
        setrlimit(RLIMIT_FSIZE, &limit);
        Ini ini(Ini_New(1));
        for (int k = 0; k < 100; ++k)
            Ini_PutInt(ini.get(), "s", ("key" + std::to_string(k)).c_str(), k);
        // _exit skips the cleanup and buffered output copied from the parent process. The exit
        // status carries the result, because an EXPECT failing in the child would not be seen by
        // the parent.
        _exit(Ini_WriteToFile(ini.get(), path("out.ini").c_str()) == INI_ERR_IO ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the save did not report the failure";
    EXPECT_EQ(readAll(path("out.ini")), "old");
    struct stat info;
    EXPECT_NE(lstat(path("ini$$0.TMP").c_str(), &info), 0) << "temporary file left behind";
}

TEST_F(IniFiles, AFullDiskIsAFailedSave)
{
    // /dev/full takes no byte: the save reports the failure.
    Ini ini(Ini_New(1));
    Ini_PutInt(ini.get(), "s", "a", 1);
    if (access("/dev/full", W_OK) != 0)
        GTEST_SKIP() << "no /dev/full";
    // Opening the device succeeds and only writing fails, so the expected code is the one for
    // input and output, not the one for opening.
    EXPECT_EQ(Ini_WriteToFile(ini.get(), "/dev/full"), INI_ERR_IO);
}

TEST_F(IniFiles, ASaveKilledAtAnyMomentLeavesTheOldOrTheNewFile)
{
    // Two large settings texts written in turn by a child that is killed
    // at random moments; the file must always read as one of them.
    auto settings = [](int variant) {
        // The variants differ only in the first character of each value and have the same size,
        // about 218 KB. A mixed or cut file therefore shows up only in a comparison of the whole
        // text, not in its length.
        Ini ini(Ini_New(1));
        for (int k = 0; k < 3000; ++k)
            Ini_PutString(ini.get(), "S", ("K" + std::to_string(k)).c_str(),
                          (std::to_string(variant) + std::string(60, 'v')).c_str());
        return ini;
    };
    const std::string target = path("settings.ini");
    Ini first = settings(1), second = settings(2);
    ASSERT_EQ(Ini_WriteToFile(first.get(), target.c_str()), 0);
    const std::string textA = readAll(target);
    ASSERT_EQ(Ini_WriteToFile(second.get(), target.c_str()), 0);
    const std::string textB = readAll(target);

    std::mt19937 random(3);
    for (int round = 0; round < 15; ++round) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int i = 0;; ++i)
                Ini_WriteToFile((i % 2 ? first : second).get(), target.c_str());
        }
        // Waits between 1 and about 21 milliseconds so that the kill lands at different points of
        // a save.
        usleep(1000 + random() % 20000);
        kill(child, SIGKILL);
        // Waiting until the child is gone ensures that nothing is still writing when the file is
        // read.
        waitpid(child, nullptr, 0);
        const std::string now = readAll(target);
        ASSERT_TRUE(now == textA || now == textB) << "broken file after round " << round << ", size " << now.size();
        // SIGKILL allows no cleanup, so a temporary file may remain and is removed before the next
        // round. The dollar signs are escaped because the shell would replace a pair of them with
        // its process number; -f makes finding no file a success.
        EXPECT_EQ(0, std::system(("rm -f '" + dir_ + "'/ini\\$\\$*.TMP").c_str()));
    }
}

} // namespace
