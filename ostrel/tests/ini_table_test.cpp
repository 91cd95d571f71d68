// The INI table: program variables loaded from and saved to settings files.
#include "ostrel/Ostrel.h"

#include "temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include <sys/stat.h>

namespace {

std::string readAll(const std::string &path)
{
    return ostrel_test::readFile<std::string>(path);
}

// The settings of a small program, bound to one table.
struct Settings {
    double gain = 2.5;
    int count = 5;
    int on = 1;
    // The quote makes a save escape the text, and the room is enough for the text of over 300
    // bytes that one test stores here.
    char name[400] = "a\"b";
    ZR_INIDATA2_LIST list{};

    Settings()
    {
        // Room for eight items, of which four are used; the count-beyond-capacity test relies on
        // the spare ones.
        ZR_INIDATA2_LIST_Initialize(&list, 8);
        // The items refer to the members themselves, so a load writes straight into this object.
        // The last argument sets the form in the file: 9 saves the int as True, 7 saves the text
        // in quotes.
        ZR_INIDATA2_Add(list.items, 0, &gain, "Main", "Gain", 6);
        ZR_INIDATA2_Add(list.items, 1, &count, "Main", "Count", 3);
        ZR_INIDATA2_Add(list.items, 2, &on, "Aux", "On", 9);
        ZR_INIDATA2_Add(list.items, 3, name, "Main", "Name", 7);
        // Adding an item fills its slot but does not count it, so the number in use is set by
        // hand.
        list.count = 4;
    }
    ~Settings() { ZR_INIDATA2_LIST_Finish(&list); }
};

class IniTable : public ostrel_test::TempFolder {
protected:
    void SetUp() override
    {
        ostrel_test::TempFolder::SetUp();
        file_ = pathOf("settings.ini");
    }

    std::string file_;
};

TEST_F(IniTable, SavesTheFourItemFileByteForByteAndLoadsItBack)
{
    Settings saved;
    ASSERT_EQ(ZR_INIDATA2_LIST_Save(file_.c_str(), &saved.list), 1);
    // Sections and keys come out in alphabetical order and not as added: Aux before Main, Count
    // before Gain. A blank line closes each section, and the quote inside the name is escaped with
    // a backslash.
    EXPECT_EQ(readAll(file_), "[Aux]\r\nOn = True\r\n\r\n"
                              "[Main]\r\nCount = 5\r\nGain = 2.5\r\nName = \"a\\\"b\"\r\n\r\n");
    EXPECT_EQ(saved.list.ini, nullptr);

    Settings loaded;
    // Every variable is changed from its saved value, so a match after loading can only come from
    // the file.
    loaded.gain = 0;
    loaded.count = 0;
    loaded.on = 0;
    std::strcpy(loaded.name, "zz");
    ASSERT_EQ(ZR_INIDATA2_LIST_Open(file_.c_str(), &loaded.list), 1);
    EXPECT_EQ(loaded.gain, 2.5);
    EXPECT_EQ(loaded.count, 5);
    EXPECT_EQ(loaded.on, 1);
    EXPECT_STREQ(loaded.name, "a\"b");
}

TEST_F(IniTable, NamesAreFoundWithoutRegardToCaseAndBlanks)
{
    // Differs from the table's "Main" and "Gain" in case and in the blanks inside the brackets,
    // and ends its lines with a bare line feed.
    ostrel_test::writeFile(file_, std::string("[ main ]\nGAIN = 7.25\n"));
    Settings s;
    ASSERT_EQ(ZR_INIDATA2_LIST_Open(file_.c_str(), &s.list), 1);
    EXPECT_EQ(s.gain, 7.25);
    EXPECT_EQ(s.count, 5) << "an item missing from the file keeps its value";
}

TEST_F(IniTable, LongTextsLoadWhole)
{
    Settings s;
    std::string note;
    for (int i = 0; i < 300; ++i)
        note += static_cast<char>('a' + i % 26);
    note += "한글";
    std::strcpy(s.name, note.c_str());
    ASSERT_EQ(ZR_INIDATA2_LIST_Save(file_.c_str(), &s.list), 1);
    // A long text is split over numbered lines, here at least four, which the load has to join
    // again in order.
    EXPECT_NE(readAll(file_).find("Name Line0004 = "), std::string::npos);
    s.name[0] = '\0';
    ASSERT_EQ(ZR_INIDATA2_LIST_Open(file_.c_str(), &s.list), 1);
    EXPECT_EQ(std::string(s.name), note);
}

TEST_F(IniTable, AMissingFileIsAFailedLoadThatTouchesNothing)
{
    Settings s;
    s.gain = 9;
    EXPECT_EQ(ZR_INIDATA2_LIST_Open(pathOf("none.ini").c_str(), &s.list), 0);
    EXPECT_EQ(s.gain, 9);
    EXPECT_STREQ(s.name, "a\"b");
}

TEST_F(IniTable, ASaveThatCannotBeWrittenFails)
{
    Settings s;
    EXPECT_EQ(ZR_INIDATA2_LIST_Save(pathOf("no/such/folder.ini").c_str(), &s.list), 0);
    // A folder that already has the file's name makes the write fail even though the parent folder
    // exists.
    ASSERT_EQ(mkdir(pathOf("taken.ini").c_str(), 0700), 0);
    EXPECT_EQ(ZR_INIDATA2_LIST_Save(pathOf("taken.ini").c_str(), &s.list), 0);
}

TEST_F(IniTable, ASaveReplacesTheWholeFileWithTheTableAlone)
{
    ostrel_test::writeFile(file_, std::string("[Other]\r\nKept = no\r\n\r\n"));
    Settings s;
    // The items stay filled in but no longer count, so the save writes an empty file and the
    // section that was there before is gone.
    s.list.count = 0;
    ASSERT_EQ(ZR_INIDATA2_LIST_Save(file_.c_str(), &s.list), 1);
    EXPECT_EQ(readAll(file_), "");
}

TEST_F(IniTable, CountBeyondCapacityStopsAtTheArray)
{
    Settings s;
    // Only eight slots exist, so save and load must stop at the capacity. They also come across
    // slots 4 to 7, which were never filled and have no variable.
    s.list.count = 1000;
    ASSERT_EQ(ZR_INIDATA2_LIST_Save(file_.c_str(), &s.list), 1);
    EXPECT_EQ(ZR_INIDATA2_LIST_Open(file_.c_str(), &s.list), 1);
}

TEST(IniTableList, LifecycleAndFills)
{
    ZR_INIDATA2_LIST list{};
    ZR_INIDATA2_LIST_Initialize(&list, 3);
    EXPECT_EQ(list.capacity, 3);
    EXPECT_EQ(list.count, 0);
    ASSERT_NE(list.items, nullptr);
    // Unused slots start out zeroed, which is how an item that was never added can be told apart.
    EXPECT_EQ(list.items[2].variable, nullptr);
    EXPECT_EQ(list.items[2].type, 0);

    int v = 0;
    // A key longer than its field is cut to 99 characters instead of running on into what follows.
    const std::string longName(150, 'k');
    ZR_INIDATA2_Add(list.items, 1, &v, "S", longName.c_str(), 3);
    EXPECT_EQ(std::string(list.items[1].key), longName.substr(0, 99));
    // Only the item array is passed when adding, so neither capacity nor count can change.
    EXPECT_EQ(list.capacity, 3);
    EXPECT_EQ(list.count, 0);

    ZR_INIDATA2_LIST_Finish(&list);
    EXPECT_EQ(list.items, nullptr);
    EXPECT_EQ(list.capacity, 0);
    ZR_INIDATA2_LIST_Finish(&list); // a second finish is harmless

    // A finished list can be initialized again; a capacity of 0 leaves it without an array.
    ZR_INIDATA2_LIST_Initialize(&list, 0);
    EXPECT_EQ(list.items, nullptr);
    EXPECT_EQ(list.capacity, 0);
}

} // namespace
