// Control value helpers on real controls: numbers as text, text files and
// text boxes, timers, the progress panel, id arrays, table cells, list
// labels and the value popups.
#include "ostrel/Ostrel.h"

#include "platform/Platform.h"
#include "platform/PlatformTesting.h"

#include "temp_folder.h"

#include <clocale>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {
// Drives the ZR_ and JPX_ functions against controls loaded from a resource file and reads the
// outcome back through the platform's own calls. The fixture ControlValues loads a panel for each
// of its tests and takes a folder for files from its TempFolder base; the id array and popup tests
// need neither and use plain TEST. Many cases first store a marker such as "kept" or 77, so a
// refused call shows as an unchanged value. The tick counter is shared by the timer callback and
// the timer test, which zeroes it before counting.
int g_ticks = 0;
}

// No code here installs this callback. It stands outside the unnamed namespaces, which gives it
// external linkage, so it can be found by its name.
PLATFORM_CALLBACK int ControlValuesTickCB(int, int, int event, void *, intptr_t, intptr_t)
{
    if (event == EVENT_TIMER_TICK)
        ++g_ticks;
    return 0;
}

namespace {

// These ids must match panel 2 of controls.uir, the one SetUp loads.
constexpr int kString = 2, kTextBox = 3, kTimer = 4, kTable = 5, kRing = 6;
// The same number as kString without a clash: ids count per panel, and this control is on panel 3,
// which ProgressPanelSteps loads itself.
constexpr int kSlide = 2;

using ostrel_test::readFile;
using ostrel_test::writeFile;
using Lines = std::vector<std::string>;

// Each test gets a newly loaded panel, so entry limits, list items and visibility changed by one
// test do not reach the next.
class ControlValues : public ostrel_test::TempFolder {
protected:
    void SetUp() override
    {
        TempFolder::SetUp();
        panel = LoadPanel(0, TEST_DATA_DIR "/controls.uir", 2);
        // A fatal failure in SetUp makes googletest skip the test body, so no test runs against a
        // handle that is not a panel.
        ASSERT_GT(panel, 0);
    }
    void TearDown() override
    {
        DiscardPanel(panel);
        TempFolder::TearDown();
    }

    std::string text(int control = kString) const
    {
        // Room for 259 bytes and the terminator. GetCtrlVal is given no size, so the control must
        // hold no more than that when this is called; the test that stores 903 bytes reads them
        // through ZR_GetStringVal instead.
        char value[260];
        EXPECT_EQ(GetCtrlVal(panel, control, value), 0);
        return value;
    }

    Lines lines() const
    {
        Lines out;
        int count = 0;
        GetNumTextBoxLines(panel, kTextBox, &count);
        for (int i = 0; i < count; ++i) {
            int length = 0;
            GetTextBoxLineLength(panel, kTextBox, i, &length);
            // One byte more than the line's length, for the terminator that GetTextBoxLine writes.
            // The resize below drops it again, since a std::string with a trailing NUL would not
            // equal the expected line.
            std::string line(static_cast<size_t>(length) + 1, '\0');
            GetTextBoxLine(panel, kTextBox, i, line.data());
            line.resize(static_cast<size_t>(length));
            out.push_back(line);
        }
        return out;
    }

    void fillTextBox(const char *text)
    {
        // SetCtrlVal appends to a text box instead of replacing its text, so the old lines have to
        // go first; a count of -1 deletes to the end.
        DeleteTextBoxLines(panel, kTextBox, 0, -1);
        SetCtrlVal(panel, kTextBox, text);
    }

    int panel = 0;
};

// ---- Numbers as text ----------------------------------------------------------

TEST_F(ControlValues, SetStringValWritesWithTheCallersFormat)
{
    // The two size rows lie on either side of the limit: 4 + 255 = 259 bytes are written, 5 + 255
    // = 260 are refused. 1e300 with %f needs 301 digits before the point. The refused formats
    // would make printf take arguments of another type or number than the one double passed, store
    // through a pointer, or print no number.
    struct Case {
        const char *name;
        double value;
        const char *format;
        std::string expected; // "kept" when the control stays as it was
    } cases[] = {
        {"default", 0.5, "", "0.5"},
        {"three decimals", 0.5, "%.3f", "0.500"},
        {"text around the number", -2.25, "x = %+.2e V", "x = -2.25e+00 V"},
        {"long modifier", 3, "%lf", "3.000000"},
        {"percent sign", 50, "%g%%", "50%"},
        {"259 bytes fit", 1, "abcd%255.0f", "abcd" + std::string(254, ' ') + "1"},
        {"260 bytes do not", 1, "abcde%255.0f", "kept"},
        {"a result too long", 1e300, "%f", "kept"},
        {"a text conversion", 1, "%s", "kept"},
        {"two conversions", 1, "%g %g", "kept"},
        {"no conversion", 1, "plain", "kept"},
        {"an integer conversion", 1, "%d", "kept"},
        {"storing through %n", 1, "%n", "kept"},
        {"positional", 1, "%1$g", "kept"},
        {"star width", 1, "%*g", "kept"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Set again for every row, so that the result of the row before cannot pass for a refusal.
        SetCtrlVal(panel, kString, "kept");
        ZR_SetStringVal(panel, kString, c.value, c.format);
        EXPECT_EQ(text(), c.expected);
    }
}

TEST_F(ControlValues, SetStringValLongWritesThe32BitValue)
{
    // The %08lX row pins the width: -1 has to come out as eight F's even where long has 64 bits
    // and a sign-extended value would print sixteen.
    struct Case {
        const char *name;
        int32_t value;
        const char *format;
        const char *expected;
    } cases[] = {
        {"default", -123456, "", "-123456"},
        {"long decimal", INT32_MIN, "%ld", "-2147483648"},
        {"hex of a negative value", -1, "%08lX", "FFFFFFFF"},
        {"int conversion", 42, "[%5d]", "[   42]"},
        {"a floating conversion", 1, "%g", "kept"},
        {"two conversions", 1, "%ld %ld", "kept"},
        {"storing through %n", 1, "%ln", "kept"},
        {"a text conversion", 1, "%s", "kept"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetCtrlVal(panel, kString, "kept");
        ZR_SetStringVal_long(panel, kString, c.value, c.format);
        EXPECT_EQ(text(), c.expected);
    }
}

TEST_F(ControlValues, GetStringValReadsTheLeadingNumber)
{
    // Leading blanks are skipped and an exponent counts, so "  -3e2 V" gives -300. A comma ends
    // the number, so "2,5" gives 2. Text without a number gives 0.
    struct Case {
        const char *text;
        double expected;
    } cases[] = {{"12.5abc", 12.5}, {"", 0.0}, {"abc", 0.0}, {"  -3e2 V", -300.0}, {"2,5", 2.0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        SetCtrlAttribute(panel, kString, ATTR_CTRL_VAL, reinterpret_cast<intptr_t>(c.text));
        // No row expects -1, so the rows that expect 0 prove that the output was written and not
        // left alone.
        double out = -1;
        EXPECT_EQ(ZR_GetStringVal(panel, kString, &out), c.expected);
        EXPECT_EQ(out, c.expected);
        EXPECT_EQ(ZR_GetStringVal(panel, kString, nullptr), c.expected) << "no output given";
    }
    // A control that holds more than 259 bytes is read whole, never into
    // too small a buffer.
    ASSERT_EQ(SetCtrlAttribute(panel, kString, ATTR_MAX_ENTRY_LENGTH, 1000), 0);
    const std::string longText = "2.5" + std::string(900, ' ');
    // 3 + 900 = 903 bytes, well over 259 but within the entry limit of 1000 just set.
    SetCtrlVal(panel, kString, longText.c_str());
    EXPECT_EQ(ZR_GetStringVal(panel, kString, nullptr), 2.5);

    double out = -1;
    EXPECT_EQ(ZR_GetStringVal(panel, 99, &out), 0.0) << "no such control";
    EXPECT_EQ(out, 0.0);
}

TEST_F(ControlValues, GetStringValLongScansWithTheCallersFormat)
{
    // No successful scan in the table yields 77, so that value can only be the untouched output.
    // "ffffffff" under %lx is 4294967295, whose 32 bits read as a signed number are -1; %3ld takes
    // three characters of "12345" and stops at 123.
    struct Case {
        const char *name;
        const char *text;
        const char *format;
        int32_t expected; // 77: the output stays as it was
    } cases[] = {
        {"default", " -42 units", "", -42},
        {"long decimal", "17", "%ld", 17},
        {"literal text before", "n=9", "n=%ld", 9},
        {"hex", "ffffffff", "%lx", -1},
        {"beyond 32 bits sticks at the end", "99999999999", "%ld", INT32_MAX},
        {"width", "12345", "%3ld", 123},
        {"nothing to scan", "abc", "%ld", 77},
        {"a floating conversion", "1", "%lf", 77},
        {"%c stores characters", "1", "%c", 77},
        {"a flag", "1", "%-ld", 77},
        {"two conversions", "1 2", "%ld %ld", 77},
        {"storing through %n", "1", "%n", 77},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetCtrlVal(panel, kString, c.text);
        int32_t out = 77;
        // The return value equals the output even when nothing was scanned: the caller gets back
        // the 77 it put in, not 0.
        EXPECT_EQ(ZR_GetStringVal_long(panel, kString, &out, c.format), c.expected);
        EXPECT_EQ(out, c.expected);
    }
    // A control that does not exist differs from a text that does not scan: here the output is
    // overwritten with 0.
    int32_t out = 77;
    EXPECT_EQ(ZR_GetStringVal_long(panel, 99, &out, ""), 0) << "no such control";
    EXPECT_EQ(out, 0);
}

TEST_F(ControlValues, NumbersIgnoreTheProgramsLocale)
{
    // Copied into a string because a later setlocale call may overwrite the text that the returned
    // pointer refers to.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    // LOCPATH tells the C library where to look for locale data. It is needed just for the next
    // call and removed right after it.
    setenv("LOCPATH", TEST_LOCALE_DIR, 1);
    const bool german = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    unsetenv("LOCPATH");
    // A setlocale call that fails leaves the locale as it was, so nothing has to be restored
    // before skipping.
    if (!german)
        GTEST_SKIP() << "no German locale could be built here";
    // German writes the decimal point as a comma: a locale-bound conversion would give "2,5" here
    // and read "1.25" as 1. The results are collected in locals and checked after the old locale
    // is back.
    ZR_SetStringVal(panel, kString, 2.5, "");
    const std::string written = text();
    SetCtrlVal(panel, kString, "1.25");
    const double read = ZR_GetStringVal(panel, kString, nullptr);
    ZR_SetStringVal_AdjValUnit(panel, kString, 0.0025, "V", 0);
    const std::string withUnit = text();
    std::setlocale(LC_ALL, before.c_str());
    EXPECT_EQ(written, "2.5");
    EXPECT_EQ(read, 1.25);
    EXPECT_EQ(withUnit, "2.5 mV");
}

TEST_F(ControlValues, UnitPrefixVariants)
{
    // 0.0012345678 A is 1.2345678 mA, which six significant digits round to 1.23457. The last
    // argument chooses whether the unit stands in brackets, as in the next call.
    ZR_SetStringVal_AdjValUnit(panel, kString, 0.0012345678, "A", 0);
    EXPECT_EQ(text(), "1.23457 mA");
    ZR_SetStringVal_AdjValUnit(panel, kString, 47000, "Ohm", 1);
    EXPECT_EQ(text(), "47 [kOhm]");
    ZR_SetStringVal_AdjValUnit2(panel, kString, 0.0012345678, "A", 2, 0);
    EXPECT_EQ(text(), "1.23457 mA") << "digits 2 or less: the default six";
    // The count means significant digits, not decimals: 3 gives 1.23. Unused digits are not padded
    // with zeros, so 8 digits of 1234.5 Hz give 1.2345 below.
    ZR_SetStringVal_AdjValUnit2(panel, kString, 0.0012345678, "A", 3, 0);
    EXPECT_EQ(text(), "1.23 mA");
    ZR_SetStringVal_AdjValUnit2(panel, kString, 1234.5, "Hz", 8, 1);
    EXPECT_EQ(text(), "1.2345 [kHz]");

    SetCtrlVal(panel, kString, "kept");
    const std::string longUnit(300, 'u');
    ZR_SetStringVal_AdjValUnit(panel, kString, 1, longUnit.c_str(), 0);
    EXPECT_EQ(text(), "kept") << "a text over 259 bytes";
}

// ---- Text files and text boxes -------------------------------------------------

TEST_F(ControlValues, TextBoxSavedWithoutAFinalLineEnd)
{
    const std::string path = pathOf("saved.txt");
    fillTextBox("first\n\xC3\xF8\xC1\xA4\nlast");
    EXPECT_EQ(ZR_Write_TextBox_to_TextFile(panel, kTextBox, path.c_str()), 3);
    EXPECT_EQ(readFile<std::string>(path), "first\n\xC3\xF8\xC1\xA4\nlast");

    // The save returns the number of lines, so an empty box gives 0, just as a failed save does.
    // The file tells the two apart: it exists and no longer holds the text saved above.
    fillTextBox("");
    EXPECT_EQ(ZR_Write_TextBox_to_TextFile(panel, kTextBox, path.c_str()), 0);
    EXPECT_TRUE(AnsiExists(path.c_str()));
    EXPECT_EQ(readFile<std::string>(path), "") << "an empty text box gives an empty file";

    const std::string longLine(5000, 'L');
    fillTextBox((longLine + "\nx\n").c_str());
    // The line feed at the end of the text starts no third line, and it is not written to the file
    // either.
    EXPECT_EQ(ZR_Write_TextBox_to_TextFile(panel, kTextBox, path.c_str()), 2);
    EXPECT_EQ(readFile<std::string>(path), longLine + "\nx") << "long lines are written whole";
}

TEST_F(ControlValues, TextBoxSaveThatFailsKeepsTheTarget)
{
    const std::string path = pathOf("keep.txt");
    writeFile(path, std::string("old"));
    fillTextBox("new");
    EXPECT_EQ(ZR_Write_TextBox_to_TextFile(panel, kTextBox, pathOf("no/such/folder.txt").c_str()), 0);
    EXPECT_EQ(ZR_Write_TextBox_to_TextFile(panel, kTextBox, dir_.string().c_str()), 0) << "a folder";

    // A line that cannot be given back fails the save instead of writing
    // an empty line, or another text, in its place: a byte that starts no
    // character is shown as a replacement character but stands for none.
    SetCtrlVal(panel, kTextBox, "\n\xFF");
    EXPECT_EQ(ZR_Write_TextBox_to_TextFile(panel, kTextBox, path.c_str()), 0);
    EXPECT_EQ(readFile<std::string>(path), "old");
    // With an error code the iterator does not throw; a folder that cannot be read yields the end
    // iterator, and the count of 0 fails the check below.
    std::error_code ec;
    // The one entry is keep.txt itself. A working file left beside it would make two.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_, ec), {}), 1) << "no new file left behind";
}

TEST_F(ControlValues, TextFileLoadsIntoTheTextBox)
{
    // One carriage return directly before a line feed is dropped, so "a\rb\r\r\n" keeps its other
    // two. In the NUL row the piece "ab\0cd\n" loses all after "ab", its line feed included, so
    // "ef" continues the same line; the explicit length 9 keeps the NUL inside the string. Pieces
    // of a long line join without a line end: 511 + 511 + 178 = 1200.
    struct Case {
        const char *name;
        std::string file;
        Lines expected;
    } cases[] = {
        {"line feeds", "a\nb\n", {"a", "b"}},
        {"carriage return and line feed", "a\r\nb\r\nc", {"a", "b", "c"}},
        {"a lone carriage return stays", "a\rb\r\r\n", {"a\rb\r"}},
        {"empty file", "", {}},
        {"a 1200-byte line in pieces of 511, 511 and 178", std::string(1200, 'p') + "\nq", {std::string(1200, 'p'), "q"}},
        {"a NUL byte ends its piece only", std::string("ab\0cd\nef\n", 9), {"abef"}},
        {"a file larger than one append", std::string(100000, 'r') + "\nend", {std::string(100000, 'r'), "end"}},
    };
    const std::string path = pathOf("in.txt");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(path, c.file);
        // The old line must be gone afterwards, which separates writing from appending.
        fillTextBox("old\n");
        ASSERT_EQ(ZR_Write_TextFile_to_TextBox(panel, kTextBox, path.c_str()), 1);
        EXPECT_EQ(lines(), c.expected);
    }
}

TEST_F(ControlValues, TextFileKeepsDoubleByteCharactersWhole)
{
    // 510 ASCII bytes, then Hangul: the 511-byte piece would end with a
    // lead byte, which goes with its second byte into the next piece.
    std::string line(510, 'a');
    // 510 + 600 = 1110 bytes, so the cut would split a character twice: at byte 510, and again 510
    // bytes further on, because 511 is odd and the characters have two bytes. The last 90 bytes
    // form the third piece.
    for (int i = 0; i < 300; ++i)
        line += "\xC3\xF8";
    const std::string path = pathOf("hangul.txt");
    writeFile(path, line + "\r\n");
    ASSERT_EQ(ZR_Write_TextFile_to_TextBox(panel, kTextBox, path.c_str()), 1);
    EXPECT_EQ(lines(), Lines{line});
}

TEST_F(ControlValues, AppendFollowsTheTextAndRestoresVisibility)
{
    const std::string path = pathOf("more.txt");
    writeFile(path, std::string("c\nd"));
    // The text ends with a line feed, so the first line of the file becomes a line of its own
    // instead of continuing "b".
    fillTextBox("a\nb\n");
    SetCtrlAttribute(panel, kTextBox, ATTR_VISIBLE, 0);
    ASSERT_EQ(ZR_Append_TextFile_to_TextBox(panel, kTextBox, path.c_str()), 1);
    EXPECT_EQ(lines(), (Lines{"a", "b", "c", "d"}));
    int visible = -1;
    GetCtrlAttribute(panel, kTextBox, ATTR_VISIBLE, &visible);
    EXPECT_EQ(visible, 0);

    // Run with the other setting too: the call has to bring back the visibility it found, not
    // simply show or hide the box.
    SetCtrlAttribute(panel, kTextBox, ATTR_VISIBLE, 1);
    ASSERT_EQ(ZR_Write_TextFile_to_TextBox(panel, kTextBox, path.c_str()), 1);
    EXPECT_EQ(lines(), (Lines{"c", "d"}));
    GetCtrlAttribute(panel, kTextBox, ATTR_VISIBLE, &visible);
    EXPECT_EQ(visible, 1);

    // A file that cannot be opened must leave the box as it is, so the old lines may not be
    // deleted before the file is known to be readable.
    EXPECT_EQ(ZR_Write_TextFile_to_TextBox(panel, kTextBox, pathOf("missing.txt").c_str()), 0);
    EXPECT_EQ(ZR_Append_TextFile_to_TextBox(panel, kTextBox, pathOf("missing.txt").c_str()), 0);
    EXPECT_EQ(lines(), (Lines{"c", "d"}));
}

// ---- Timers, progress, arrays, tables and lists --------------------------------

TEST_F(ControlValues, TimersStartAndStop)
{
    // Lets the event loop deliver ticks for about `ms` milliseconds.
    auto run = [](int ms) {
        // Counts nominal steps of 10 ms, not measured time. ProcessDrawEvents has to run between
        // the delays, since ticks arrive through the event loop.
        for (int waited = 0; waited < ms; waited += 10) {
            Delay(0.01);
            ProcessDrawEvents();
        }
    };
    g_ticks = 0;
    run(100);
    EXPECT_EQ(g_ticks, 0) << "disabled in the resource";
    ZR_StartTimer(panel, kTimer);
    run(200);
    // A lower bound, because the exact number of ticks depends on how the machine schedules the
    // loop.
    EXPECT_GE(g_ticks, 2);
    ZR_StopTimer(panel, kTimer);
    // Ticks delivered before the stop are kept as the base, and the loop runs on to show that no
    // more arrive.
    const int ticks = g_ticks;
    run(100);
    EXPECT_EQ(g_ticks, ticks);
}

TEST_F(ControlValues, ProgressPanelSteps)
{
    // A second top-level panel that the fixture does not know, so the test discards it itself at
    // its end.
    const int progress = LoadPanel(0, TEST_DATA_DIR "/controls.uir", 3);
    ASSERT_GT(progress, 0);
    // A position away from the origin tells centring on the parent from centring on the screen:
    // left is 100 + 200 = 300 and top 100 + 220 = 320.
    SetPanelPos(panel, 100, 100);
    DisplayPanel(panel);
    auto visible = [&] {
        int v = -1;
        GetPanelAttribute(progress, ATTR_VISIBLE, &v);
        return v;
    };
    auto value = [&] {
        double v = -1;
        GetCtrlVal(progress, kSlide, &v);
        return v;
    };
    // The last argument selects the step: 0 shows the panel centred, 1 sets the value, 2 hides the
    // panel, and another number such as 3 does nothing.
    ZR_SetProgressBar(panel, progress, kSlide, 0, 0);
    EXPECT_EQ(visible(), 1);
    int left = 0, top = 0;
    GetPanelAttribute(progress, ATTR_LEFT, &left);
    GetPanelAttribute(progress, ATTR_TOP, &top);
    EXPECT_EQ(left, 100 + (600 - 200) / 2) << "centred on the parent";
    EXPECT_EQ(top, 100 + (500 - 60) / 2);

    ZR_SetProgressBar(panel, progress, kSlide, 42.5, 1);
    EXPECT_EQ(value(), 42.5);
    ZR_SetProgressBar(panel, progress, kSlide, 80, 3);
    EXPECT_EQ(value(), 42.5) << "step 3 changes nothing";
    EXPECT_EQ(visible(), 1);
    ZR_SetProgressBar(panel, progress, kSlide, 0, 2);
    EXPECT_EQ(visible(), 0);
    DiscardPanel(progress);
}

TEST(ControlArray, AddFindAndFree)
{
    ZRControlArray a;
    ZR_Initialize_ControlArray(&a, 3);
    EXPECT_EQ(a.capacity, 3);
    EXPECT_EQ(a.count, 0);
    ASSERT_NE(a.items, nullptr);
    EXPECT_EQ(a.items[2], 0);
    // Four ids for three places: the duplicate 7 takes a place of its own, and 11 is dropped
    // without changing the count.
    for (int id : {7, 9, 7, 11})
        ZR_Add_ControlArray(&a, id);
    EXPECT_EQ(a.count, 3);
    EXPECT_EQ(ZR_FindIndex_ControlArray(&a, 7), 0) << "the first of two";
    EXPECT_EQ(ZR_FindIndex_ControlArray(&a, 9), 1);
    EXPECT_EQ(ZR_FindIndex_ControlArray(&a, 11), -1) << "the array was full";
    EXPECT_EQ(ZR_FindIndex_ControlArray(&a, 0), -1) << "zero-filled room is not held";
    ZR_Free_ControlArray(&a);
    EXPECT_EQ(a.capacity, 0);
    EXPECT_EQ(a.count, 0);
    EXPECT_EQ(a.items, nullptr);
    EXPECT_EQ(ZR_FindIndex_ControlArray(&a, 7), -1);
    // Freeing twice and adding after the free must both be harmless, as the freed array has no
    // items and a capacity of 0.
    ZR_Free_ControlArray(&a);
    ZR_Add_ControlArray(&a, 1);
    EXPECT_EQ(a.count, 0);

    ZR_Initialize_ControlArray(&a, 0);
    EXPECT_EQ(a.items, nullptr);
    ZR_Add_ControlArray(&a, 1);
    EXPECT_EQ(a.count, 0);
    ZR_Free_ControlArray(&a);
}

TEST_F(ControlValues, TableCellsSwapAndMenuItemsHide)
{
    SetTableCellVal(panel, kTable, MakePoint(1, 1), 1.5);
    SetTableCellVal(panel, kTable, MakePoint(2, 2), -7.25);
    ZR_Swap_double_TableCell(panel, kTable, MakePoint(1, 1), MakePoint(2, 2));
    double a = 0, b = 0;
    GetTableCellVal(panel, kTable, MakePoint(1, 1), &a);
    GetTableCellVal(panel, kTable, MakePoint(2, 2), &b);
    EXPECT_EQ(a, -7.25);
    EXPECT_EQ(b, 1.5);
    // A swap that wrote the first cell before finding that the second does not exist would change
    // the -7.25 checked below.
    ZR_Swap_double_TableCell(panel, kTable, MakePoint(1, 1), MakePoint(3, 1));
    GetTableCellVal(panel, kTable, MakePoint(1, 1), &a);
    EXPECT_EQ(a, -7.25) << "a cell outside the table swaps nothing";

    // Checked beforehand so that the empty list afterwards is due to the call, not to a table
    // without menu items.
    EXPECT_EQ(platform::testing::visibleMenuItems(panel, kTable).size(), 3u);
    ZR_HideBuiltInCtrlMenuItem_Table(panel, kTable);
    EXPECT_TRUE(platform::testing::visibleMenuItems(panel, kTable).empty());
}

TEST_F(ControlValues, ListItemsByLabel)
{
    // "V" and "v" differ in case alone. The third label is one double-byte character whose second
    // byte, 0x67, is also the ASCII letter g.
    const char *labels[] = {"mV", "V", "\xC4\x67", "v"};
    for (int i = 0; i < 4; ++i)
        InsertListItem(panel, kRing, -1, labels[i], i * 10);
    // A selection that none of the searches below returns, so a search that moved it would be
    // noticed.
    SetCtrlIndex(panel, kRing, 1);
    int index = -1;
    EXPECT_EQ(ZR_GetIndexFromLabel(panel, kRing, "v", &index), 3) << "case counts";
    EXPECT_EQ(index, 3);
    EXPECT_EQ(ZR_GetIndexFromLabel(panel, kRing, "\xC4\x67", &index), 2);
    // For an unknown label the return value is -1 but the index becomes 0, which is also the index
    // of "mV"; the return value alone tells them apart.
    EXPECT_EQ(ZR_GetIndexFromLabel(panel, kRing, "kV", &index), -1);
    EXPECT_EQ(index, 0);
    int selected = -1;
    GetCtrlIndex(panel, kRing, &selected);
    EXPECT_EQ(selected, 1) << "finding does not select";

    EXPECT_EQ(ZR_SetIndexFromLabel(panel, kRing, "\xC4\x67"), 2);
    GetCtrlIndex(panel, kRing, &selected);
    EXPECT_EQ(selected, 2);
    // Setting falls back to the first item and returns 0, so its result does not tell an unknown
    // label from the first one.
    EXPECT_EQ(ZR_SetIndexFromLabel(panel, kRing, "kV"), 0);
    GetCtrlIndex(panel, kRing, &selected);
    EXPECT_EQ(selected, 0);

    const std::string longLabel(255, 'x');
    InsertListItem(panel, kRing, -1, longLabel.c_str(), 99);
    EXPECT_EQ(ZR_GetIndexFromLabel(panel, kRing, longLabel.c_str(), &index), 4) << "labels up to 255 bytes";
    // The first 99 bytes of a longer label must not match: labels are compared to their full
    // length.
    EXPECT_EQ(ZR_GetIndexFromLabel(panel, kRing, longLabel.substr(0, 99).c_str(), &index), -1);
}

// ---- Value popups ----------------------------------------------------------------

TEST(ValuePopups, MessagesAreCutAtWholeCharacters)
{
    platform::testing::PopupAnswerer answerer;
    platform::testing::setPopupAnswerer(&answerer);
    JPX_ValuePopup("T", "gain", 2.5f);
    JPX_StrValuePopup("T", "file", "a.list");
    // 96 + 4 = 100 bytes, one over the 99 that fit. The second character is dropped whole, leaving
    // 98, and the line feed and "x" do not follow although one byte is free.
    const std::string hangul = std::string(96, 'a') + "\xC3\xF8\xC1\xA4";
    JPX_StrValuePopup("T", hangul.c_str(), "x");
    // Here the line feed takes byte 97 and the first character bytes 98 and 99, so the limit is
    // met exactly.
    JPX_StrValuePopup("T", std::string(96, 'a').c_str(), "\xC3\xF8\xC1\xA4");
    JPX_ValuePopup("T", std::string(500, 'b').c_str(), 1.0f);
    // The answerer is a local object, so it is unregistered before the first ASSERT, which could
    // leave the function and let the platform keep a pointer to it.
    platform::testing::setPopupAnswerer(nullptr);

    // Fatal, because the checks below index the list of popups.
    ASSERT_EQ(answerer.popups.size(), 5u);
    EXPECT_EQ(answerer.popups[0].title, "T");
    EXPECT_EQ(answerer.popups[0].text, "gain\n2.5");
    EXPECT_EQ(answerer.popups[1].text, "file\na.list");
    EXPECT_EQ(answerer.popups[2].text, std::string(96, 'a') + "\xC3\xF8") << "the second character would not fit";
    EXPECT_EQ(answerer.popups[3].text, std::string(96, 'a') + "\n\xC3\xF8") << "99 bytes exactly";
    EXPECT_EQ(answerer.popups[4].text, std::string(99, 'b'));
}

} // namespace
