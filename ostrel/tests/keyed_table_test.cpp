// The keyed text table: program variables saved as "key value" lines and
// loaded back; and the data table's element sizes.
#include "ostrel/Ostrel.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// A stream over a temporary file holding `text`, positioned at its start.
FILE *streamOf(const std::string &text)
{
    // C allows reading after writing on the same stream only once the position has been set, so
    // the rewind is required. A tmpfile is deleted when closed.
    FILE *f = std::tmpfile();
    std::fwrite(text.data(), 1, text.size(), f);
    std::rewind(f);
    return f;
}

std::string contentsOf(FILE *f)
{
    std::string text;
    std::rewind(f);
    // An int keeps EOF apart from the byte 0xFF. The loop ends at the end of the file, so a load
    // that follows has to go back to the start by itself.
    for (int c; (c = std::fgetc(f)) != EOF;)
        text += static_cast<char>(c);
    return text;
}

struct Program {
    // The table keeps the addresses of these members, not their values: a member changed after
    // construction is saved with its new value. The table in a copied Program would still point at
    // the first object.
    int count = 5;
    double gain = 2.5;
    char name[256] = "abc";
    ZR_INIDE table[3];

    Program()
    {
        // The last argument is the type code: 3 for an int, 6 for a double, 7 for a text.
        ZR_Proc_INIDESetting(table, 0, &count, "Count=", 3);
        ZR_Proc_INIDESetting(table, 1, &gain, "Gain=", 6);
        ZR_Proc_INIDESetting(table, 2, name, "Name=", 7);
    }
};

TEST(KeyedTable, SavesOneLinePerEntryAndLoadsThemBack)
{
    Program saved;
    FILE *f = std::tmpfile();
    ZR_Proc_in_Save_INI(f, saved.table, 3);
    EXPECT_EQ(contentsOf(f), "Count=5\nGain=2.5\nName=abc\n");

    Program loaded;
    // The constructor already gives the saved values, so they are wiped first; otherwise a load
    // that did nothing would pass.
    loaded.count = 0;
    loaded.gain = 0;
    loaded.name[0] = '\0';
    // Byte 3 lies inside "Count=", so the first key is found only if the load starts from the
    // beginning of the file.
    std::fseek(f, 3, SEEK_SET);
    ZR_Proc_in_Open_INI(f, loaded.table, 3);
    EXPECT_EQ(loaded.count, 5);
    EXPECT_EQ(loaded.gain, 2.5);
    EXPECT_STREQ(loaded.name, "abc");
    EXPECT_EQ(std::ftell(f), 3) << "a load leaves the position as it was";
    std::fclose(f);
}

TEST(KeyedTable, DoublesKeepSixSignificantDigits)
{
    Program p;
    p.gain = 3.14159265;
    FILE *f = std::tmpfile();
    ZR_Proc_in_Save_INI(f, p.table, 3);
    ZR_Proc_in_Open_INI(f, p.table, 3);
    EXPECT_EQ(p.gain, 3.14159);
    std::fclose(f);
}

TEST(KeyedTable, LoadingAnInt)
{
    // The number is read with its fraction and exponent, then cut toward zero: 7.9 gives 7 and 1e3
    // gives 1000. Without a number, or with one that no int can hold, the variable keeps its 41.
    const struct {
        const char *name;
        const char *file;
        int expected;
    } cases[] = {
        {"truncated", "Count=7.9\n", 7},
        {"toward_zero", "Count=-2.9\n", -2},
        {"exponent", "Count=1e3\n", 1000},
        {"missing_key", "Gain=1\n", 41},
        {"empty_value", "Count=\n", 41},
        {"beyond_int", "Count=1e20\n", 41},
        {"first_line_wins", "Count=1\nCount=2\n", 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Program p;
        p.count = 41;
        FILE *f = streamOf(c.file);
        ZR_Proc_in_Open_INI(f, p.table, 1);
        EXPECT_EQ(p.count, c.expected);
        std::fclose(f);
    }
}

TEST(KeyedTable, KeysWithoutSeparatorCollide)
{
    // A key matches a line that begins with it. "Offset" therefore takes the first line,
    // "Offset27", and reads 27; had its own line been saved first, it would have read 5.
    int offset = 5, offset2 = 7;
    ZR_INIDE table[2];
    ZR_Proc_INIDESetting(table, 0, &offset2, "Offset2", 3);
    ZR_Proc_INIDESetting(table, 1, &offset, "Offset", 3);
    FILE *f = std::tmpfile();
    ZR_Proc_in_Save_INI(f, table, 2);
    EXPECT_EQ(contentsOf(f), "Offset27\nOffset5\n");
    ZR_Proc_in_Open_INI(f, table, 2);
    EXPECT_EQ(offset, 27);
    EXPECT_EQ(offset2, 7);
    std::fclose(f);
}

TEST(KeyedTable, ATextReadsBackUpToItsLineFeed)
{
    Program p;
    std::strcpy(p.name, "two\nlines");
    FILE *f = std::tmpfile();
    ZR_Proc_in_Save_INI(f, p.table, 3);
    ZR_Proc_in_Open_INI(f, p.table, 3);
    EXPECT_STREQ(p.name, "two");
    std::fclose(f);
}

TEST(KeyedTable, OtherCodesAndLongKeys)
{
    short ignored = 3;
    const std::string longKey(80, 'k');
    ZR_INIDE table[2];
    ZR_Proc_INIDESetting(table, 0, &ignored, "Short=", 2);
    ZR_Proc_INIDESetting(table, 1, &ignored, longKey.c_str(), 1);
    EXPECT_EQ(std::string(table[1].key), longKey.substr(0, 51));
    // The key matches, yet an entry with code 2 is not loaded, and below neither code 1 nor code 2
    // is saved. Both are passed over without an error.
    FILE *f = streamOf("Short=9\n");
    ZR_Proc_in_Open_INI(f, table, 2);
    EXPECT_EQ(ignored, 3);
    std::fclose(f);
    f = std::tmpfile();
    ZR_Proc_in_Save_INI(f, table, 2);
    EXPECT_EQ(contentsOf(f), "");
    std::fclose(f);
}

TEST(KeyedTable, SavedNumbersIgnoreTheProgramsLocale)
{
    // setlocale returns storage that a later call may overwrite, so the name is copied before the
    // locale changes.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    setenv("LOCPATH", TEST_LOCALE_DIR, 1);
    const bool german = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    unsetenv("LOCPATH");
    if (!german)
        GTEST_SKIP() << "no German locale could be built here";
    Program p;
    // German uses a decimal comma, so a save that followed the locale would write "2,5".
    p.gain = 2.5;
    FILE *f = std::tmpfile();
    ZR_Proc_in_Save_INI(f, p.table, 3);
    p.gain = 0;
    ZR_Proc_in_Open_INI(f, p.table, 3);
    std::setlocale(LC_ALL, before.c_str());
    EXPECT_EQ(contentsOf(f), "Count=5\nGain=2.5\nName=abc\n");
    EXPECT_EQ(p.gain, 2.5);
    std::fclose(f);
}

TEST(DataTable, ElementSizesByCode)
{
    const struct {
        int type;
        int size; // -1: kept as it was
    } cases[] = {{1, 1}, {2, 2}, {3, 4}, {4, 4}, {5, 4}, {6, 8}, {7, -1}, {8, 4}, {9, -1}, {0, -1}, {42, -1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        ZR_DATADE table[2] = {};
        // 99 is none of the sizes in the list, so a size left alone can be told from one that was
        // written.
        table[1].elementSize = 99;
        double *array = nullptr;
        ZR_Proc_DataDESetting(table, 1, &array, c.type);
        EXPECT_EQ(table[1].variable, &array);
        EXPECT_EQ(table[1].type, c.type);
        EXPECT_EQ(table[1].elementSize, c.size < 0 ? 99 : c.size);
    }
}

} // namespace
