// Word lists: counting, finding and copying words, the list of known words,
// blanking words by membership, declaration type tokens, and the older
// word counter.
#include "ostrel/Ostrel.h"
#include "platform/PlatformTesting.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

namespace {

// A list set up for one test and finished when the test ends.
class WordList {
public:
    // Adding fills slots without touching the count, so the count is set by hand afterwards. Tests
    // can then change it to hide filled slots or to expose empty ones. Pass no more words than the
    // capacity: Add ignores the surplus, but the count would still include them.
    WordList(int capacity, int slotSize, std::initializer_list<const char *> words = {})
    {
        ZRParse_Initialize(&list_, capacity, slotSize);
        int index = 0;
        for (const char *w : words)
            ZRParse_Add(&list_, index++, w);
        list_.count = index;
    }
    ~WordList() { ZRParse_Finish(&list_); }
    // A copy would share the slots with the original, and both destructors would free them.
    WordList(const WordList &) = delete;
    WordList &operator=(const WordList &) = delete;

    ZRParse_StringList *operator->() { return &list_; }
    ZRParse_StringList *get() { return &list_; }

private:
    ZRParse_StringList list_{};
};

// A destination of exactly `size` bytes, so that the sanitizer build sees
// any write past the room a function promises to need; filled with '#' so
// that a missing terminator shows.
std::vector<char> room(size_t size) { return std::vector<char>(size, '#'); }

// Takes the full width of the slot, zero bytes included, so that padding can be compared. Reading
// it as a C string would stop at the first zero and hide leftovers behind it.
std::string slotText(ZRParse_StringList *list, int index)
{
    return std::string(list->slots[index], static_cast<size_t>(list->slot_size));
}

// ---- Counting and the white space bytes ----------------------------------

TEST(ParseWords, WhiteSpaceIsExactlyTabToCarriageReturnAndBlank)
{
    // "a", one byte, "a": two words exactly when the byte is white space;
    // bytes from 128 up (lead and trail bytes of Hangul, 0x85, 0xA0) join.
    for (int b = 1; b < 256; ++b) {
        // Byte 0 is left out of the loop because it would end the text after the first "a".
        const std::string text = std::string("a") + static_cast<char>(b) + "a";
        const bool space = b == 32 || (b >= 9 && b <= 13);
        EXPECT_EQ(ZRParse_Count_StringItem(text.c_str()), space ? 2 : 1) << "byte " << b;
    }
}

struct CountCase {
    std::string name;
    std::string text;
    int words;
};
// GoogleTest finds this by overload and prints the case's name in its messages. Without it the
// output would show the raw fields of the struct.
void PrintTo(const CountCase &c, std::ostream *os) { *os << c.name; }

class CountStringItem : public ::testing::TestWithParam<CountCase> {};

TEST_P(CountStringItem, CountsWords)
{
    EXPECT_EQ(ZRParse_Count_StringItem(GetParam().text.c_str()), GetParam().words);
}

// The last argument turns the case name into the test name, so names must be unique within the
// suite and use letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(
    Examples, CountStringItem,
    ::testing::Values(CountCase{"empty", "", 0},
                      CountCase{"all_white_space", " \t\n\v\f\r ", 0},
                      CountCase{"mixed_separators", "  ab\tcd  e ", 3},
                      CountCase{"one_word_whole_text", "abc", 1},
                      CountCase{"hangul_words", "가나 다라\r\n마", 3}),
    [](const auto &info) { return info.param.name; });

// ---- Word positions and copies -------------------------------------------

struct IndexCase {
    std::string name;
    std::string text;
    int n;
    // Offsets count bytes from 0, and end is one past the word's last byte, so end - start is its
    // length. In "ab  cd e" word 1 is "cd", from 4 to 6. When there is no such word both are 0.
    int found, start, end;
};
void PrintTo(const IndexCase &c, std::ostream *os) { *os << c.name; }

class GetIndexNthItem : public ::testing::TestWithParam<IndexCase> {};

TEST_P(GetIndexNthItem, GivesStartAndEnd)
{
    const auto &c = GetParam();
    // Neither value is a possible result, so a call that reports a missing word but leaves the
    // outputs unwritten is caught as well.
    int start = -9, end = -9;
    EXPECT_EQ(ZRParse_GetIndex_nth_Item(c.text.c_str(), c.n, &start, &end), c.found);
    EXPECT_EQ(start, c.start);
    EXPECT_EQ(end, c.end);
}

// Words are numbered from 0. Hangul counts two bytes a character here: in "가 나다" the second word
// starts after 2 + 1 bytes, at 3, and ends at 3 + 4 = 7.
INSTANTIATE_TEST_SUITE_P(
    Examples, GetIndexNthItem,
    ::testing::Values(IndexCase{"first_word", "ab  cd e", 0, 1, 0, 2},
                      IndexCase{"inner_word_ends_at_white_space", "ab  cd e", 1, 1, 4, 6},
                      IndexCase{"last_word_ends_at_length", "ab  cd e", 2, 1, 7, 8},
                      IndexCase{"past_last_word", "ab  cd e", 3, 0, 0, 0},
                      IndexCase{"negative_number", "ab  cd e", -1, 0, 0, 0},
                      IndexCase{"leading_white_space", "\t\n x", 0, 1, 3, 4},
                      IndexCase{"empty_text", "", 0, 0, 0, 0},
                      IndexCase{"hangul_word", "가 나다", 1, 1, 3, 7}),
    [](const auto &info) { return info.param.name; });

TEST(ParseWords, GetStringNthItemCopiesOneWordOrEmpties)
{
    const std::string text = "  one\ttwo 셋 ";
    // Exactly "two" and its terminator. The function may ask for room for the chosen word, not for
    // the whole source text.
    auto dest = room(4);
    EXPECT_EQ(ZRParse_GetString_nth_Item(text.c_str(), dest.data(), 1), 1);
    EXPECT_STREQ(dest.data(), "two");
    EXPECT_EQ(ZRParse_GetString_nth_Item(text.c_str(), dest.data(), 2), 1);
    EXPECT_STREQ(dest.data(), "셋");
    // One number past the last word and one below zero. The destination still holds the word
    // copied before, so an empty string proves that it was cleared.
    for (int n : {3, -1}) {
        EXPECT_EQ(ZRParse_GetString_nth_Item(text.c_str(), dest.data(), n), 0) << n;
        EXPECT_STREQ(dest.data(), "") << n;
    }
}

TEST(ParseWords, GetStringNthItemWorksInPlace)
{
    // Source and destination are the same buffer, so the word has to be located before anything is
    // written. "gamma" moves from offset 11 down to 0.
    char text[] = "alpha beta gamma";
    EXPECT_EQ(ZRParse_GetString_nth_Item(text, text, 2), 1);
    EXPECT_STREQ(text, "gamma");
}

struct RunCase {
    std::string name;
    std::string text;
    // Both ends belong to the run: 1 and 2 give the second word, the third, and whatever lies
    // between them.
    int n, m;
    int found;
    std::string expected;
};
void PrintTo(const RunCase &c, std::ostream *os) { *os << c.name; }

class GetStringNthToMthItem : public ::testing::TestWithParam<RunCase> {};

TEST_P(GetStringNthToMthItem, CopiesTheRun)
{
    const auto &c = GetParam();
    // A run is part of the text, so the length of the text plus a terminator is enough for
    // whatever n and m are given.
    auto dest = room(c.text.size() + 1);
    EXPECT_EQ(ZRParse_GetString_nth_to_mth_Item(c.text.c_str(), dest.data(), c.n, c.m), c.found);
    EXPECT_EQ(std::string(dest.data()), c.expected);
}

// The run is copied as one stretch of bytes, so inner white space is kept as it stands. If the
// last word does not exist the stretch goes to the end of the text, trailing white space included:
// "a bb ccc \t " from 1 to 7 gives "bb ccc \t ". A last number below the first gives the first
// word alone.
INSTANTIATE_TEST_SUITE_P(
    Examples, GetStringNthToMthItem,
    ::testing::Values(
        RunCase{"inner_run", "a bb ccc dddd", 1, 2, 1, "bb ccc"},
        RunCase{"last_past_the_end", "a bb ccc dddd", 1, 9, 1, "bb ccc dddd"},
        RunCase{"first_missing", "a bb ccc dddd", 5, 6, 0, ""},
        RunCase{"inner_white_space_kept", "a  bb\t\tccc d", 1, 2, 1, "bb\t\tccc"},
        RunCase{"past_the_end_keeps_trailing_white_space", "a bb ccc \t ", 1, 7, 1, "bb ccc \t "},
        RunCase{"one_word_run", "a bb ccc", 1, 1, 1, "bb"},
        RunCase{"last_below_first_gives_first_word", "a bb ccc", 2, 0, 1, "ccc"},
        RunCase{"negative_first", "a bb", -1, 1, 0, ""},
        RunCase{"hangul_run", "가 나다 라 마", 1, 2, 1, "나다 라"}),
    [](const auto &info) { return info.param.name; });

// ---- The list of known words ---------------------------------------------

TEST(ParseList, InitializeGivesZeroFilledSlotsAndCountZero)
{
    WordList list(3, 5);
    EXPECT_EQ(list->capacity, 3);
    EXPECT_EQ(list->count, 0);
    EXPECT_EQ(list->slot_size, 5);
    ASSERT_NE(list->slots, nullptr);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(slotText(list.get(), k), std::string(5, '\0')) << k;
}

TEST(ParseList, AddCutsToSlotSizeAndPadsWithNul)
{
    WordList list(2, 4);
    // Fills the slot with something other than zero first. Otherwise the padding checked below
    // could be left over from Initialize instead of being written by Add.
    std::memset(list->slots[1], 'z', 4);
    ZRParse_Add(list.get(), 0, "abcdef");
    ZRParse_Add(list.get(), 1, "x");
    // The length is given because the expected text contains a zero byte. Of "abcdef" a slot of 4
    // keeps three bytes and the terminator.
    EXPECT_EQ(slotText(list.get(), 0), std::string("abc\0", 4));
    EXPECT_EQ(slotText(list.get(), 1), std::string("x\0\0\0", 4));
    EXPECT_EQ(list->count, 0) << "filling a slot leaves the count alone";
}

TEST(ParseList, AddIgnoresIndicesOutsideTheList)
{
    // With a capacity of 2 the indices -1 and 2 are the nearest ones outside. Both slots must
    // still be zero afterwards.
    WordList list(2, 4);
    ZRParse_Add(list.get(), -1, "no");
    ZRParse_Add(list.get(), 2, "no");
    for (int k = 0; k < 2; ++k)
        EXPECT_EQ(slotText(list.get(), k), std::string(4, '\0')) << k;

    ZRParse_StringList finished{};
    ZRParse_Add(&finished, 0, "no"); // no slots: nothing to write
    EXPECT_EQ(finished.slots, nullptr);
}

TEST(ParseList, FinishClearsTheRecordAndASecondCallDoesNothing)
{
    // Uses a bare record, not WordList, so that the test decides when Finish runs. The count is
    // set to 2 below to show that Finish resets it too.
    ZRParse_StringList list{};
    ZRParse_Initialize(&list, 4, 8);
    list.count = 2;
    ZRParse_Finish(&list);
    EXPECT_EQ(list.capacity, 0);
    EXPECT_EQ(list.count, 0);
    EXPECT_EQ(list.slot_size, 0);
    EXPECT_EQ(list.slots, nullptr);
    ZRParse_Finish(&list);
    EXPECT_EQ(list.slots, nullptr);
}

TEST(ParseList, MembershipLooksOnlyAtTheFirstCountSlots)
{
    WordList list(4, 8, {"bb", "dddd", "e"});
    EXPECT_EQ(ZRParse_HasString_in_StringList(list.get(), "dddd"), 1);
    EXPECT_EQ(ZRParse_HasString_in_StringList(list.get(), "ddd"), 0) << "no prefix match";
    EXPECT_EQ(ZRParse_HasString_in_StringList(list.get(), "Bb"), 0) << "case counts";
    // Lowering the count hides "dddd" in slot 1 without erasing it. At count 0 nothing matches,
    // not even the empty word.
    list->count = 1;
    EXPECT_EQ(ZRParse_HasString_in_StringList(list.get(), "dddd"), 0);
    list->count = 0;
    EXPECT_EQ(ZRParse_HasString_in_StringList(list.get(), "bb"), 0);
    EXPECT_EQ(ZRParse_HasString_in_StringList(list.get(), ""), 0);
}

TEST(ParseList, EmptyWordMatchesANeverFilledSlot)
{
    // Slot 1 was never filled, so its zero bytes read as an empty word. It matches once the count
    // reaches 2 and takes that slot in.
    WordList list(4, 8, {"bb"});
    EXPECT_EQ(ZRParse_HasString_in_StringList(list.get(), ""), 0);
    list->count = 2;
    EXPECT_EQ(ZRParse_HasString_in_StringList(list.get(), ""), 1);
}

TEST(ParseList, CountBeyondCapacityReadsNoFurtherThanTheSlots)
{
    // The search stops at the capacity when the count is larger. Looking for "c" finds no match,
    // so without that limit it would run on past the two slots.
    WordList list(2, 8, {"a", "b"});
    list->count = 1000;
    EXPECT_EQ(ZRParse_HasString_in_StringList(list.get(), "b"), 1);
    EXPECT_EQ(ZRParse_HasString_in_StringList(list.get(), "c"), 0);
}

TEST(ParseList, SlotSizeBelowOneStillHoldsTheEmptyWord)
{
    // A slot needs a byte for the terminator, so a size of 0 is raised to 1. Such a slot cuts any
    // word down to the empty one.
    WordList list(2, 0);
    EXPECT_EQ(list->slot_size, 1);
    ZRParse_Add(list.get(), 0, "abc");
    EXPECT_EQ(slotText(list.get(), 0), std::string(1, '\0'));
    list->count = 1;
    EXPECT_EQ(ZRParse_HasString_in_StringList(list.get(), ""), 1);
}

// ---- Blanking words by membership ----------------------------------------

enum class Blank { NotInList, InList };

// The two functions take the same arguments and differ in which words they blank, so one table of
// cases can serve both.
int blank(Blank which, ZRParse_StringList *list, const char *text, char *dest)
{
    return which == Blank::NotInList
               ? ZRParse_SetSpace_for_NotExistWord_in_StringList(list, text, dest)
               : ZRParse_SetSpace_for_ExistWord_in_StringList(list, text, dest);
}

struct BlankCase {
    std::string name;
    Blank which;
    int count; // how many of the list's words membership looks at
    std::string text;
    // 1 when at least one word was blanked, 0 when the text was copied unchanged.
    int result;
    std::string expected;
};
void PrintTo(const BlankCase &c, std::ostream *os) { *os << c.name; }

class BlankWords : public ::testing::TestWithParam<BlankCase> {};

TEST_P(BlankWords, BlanksWordsAndKeepsEveryOtherByte)
{
    const auto &c = GetParam();
    WordList list(4, 16, {"bb", "dddd", "나다"});
    // The constructor sets the count to 3. With 2 the Hangul word is still in its slot but takes
    // no part in the comparison.
    list->count = c.count;
    auto dest = room(c.text.size() + 1);
    EXPECT_EQ(blank(c.which, list.get(), c.text.c_str(), dest.data()), c.result);
    EXPECT_EQ(std::string(dest.data()), c.expected);
    // Blanking writes one space for each byte, not for each character, so the text keeps its
    // length and later words keep their offsets.
    EXPECT_EQ(std::strlen(dest.data()), c.text.size());
}

// With "bb" and "dddd" known, "a bb ccc dddd" loses "a" and "ccc" in one direction and the other
// two in the other. In the Hangul case "나다" turns into four spaces, which with the blanks around
// it makes six, and "bb라" stays because only whole words match.
INSTANTIATE_TEST_SUITE_P(
    Examples, BlankWords,
    ::testing::Values(
        BlankCase{"not_in_list", Blank::NotInList, 2, "a bb ccc dddd", 1, "  bb     dddd"},
        BlankCase{"in_list", Blank::InList, 2, "a bb ccc dddd", 1, "a    ccc     "},
        BlankCase{"count_zero_blanks_every_word", Blank::NotInList, 0, "a bb ccc dddd", 1,
                  "             "},
        BlankCase{"count_zero_blanks_none", Blank::InList, 0, "a bb ccc dddd", 0, "a bb ccc dddd"},
        BlankCase{"all_words_known", Blank::NotInList, 2, "bb dddd bb", 0, "bb dddd bb"},
        BlankCase{"no_word_known", Blank::InList, 2, "a ccc", 0, "a ccc"},
        BlankCase{"white_space_bytes_stay", Blank::NotInList, 2, "\tx\r\nbb\v\fy ", 1,
                  "\t \r\nbb\v\f  "},
        BlankCase{"hangul_words", Blank::InList, 3, "가 나다 bb라", 1, "가      bb라"},
        BlankCase{"empty_text", Blank::NotInList, 2, "", 0, ""},
        BlankCase{"only_white_space", Blank::NotInList, 2, " \t ", 0, " \t "}),
    [](const auto &info) { return info.param.name; });

TEST(ParseBlank, WorksInPlace)
{
    WordList list(2, 8, {"keep"});
    // Reading and writing share one buffer, so each word must be compared before its bytes are
    // overwritten.
    char text[] = "drop keep drop";
    EXPECT_EQ(ZRParse_SetSpace_for_NotExistWord_in_StringList(list.get(), text, text), 1);
    EXPECT_STREQ(text, "     keep     ");
}

// Words past the 1023 bytes an older fixed copy held are compared whole:
// a long known word survives, and a long word that only begins like a
// slot is not taken for it.
TEST(ParseBlank, LongWordsAreComparedWhole)
{
    // Three words that agree in their first 1023 bytes, with lengths 3000, 1023 and 3001. The
    // first two go into the list. A comparison cut off at 1023 bytes could not tell them apart, so
    // longer would wrongly count as known. The slot size of 4096 leaves room for the longest
    // stored word and its terminator.
    const std::string known(3000, 'k');
    const std::string prefix = known.substr(0, 1023);
    const std::string longer = known + "x";
    WordList list(2, 4096, {known.c_str(), prefix.c_str()});
    EXPECT_EQ(ZRParse_HasString_in_StringList(list.get(), known.c_str()), 1);
    EXPECT_EQ(ZRParse_HasString_in_StringList(list.get(), longer.c_str()), 0);

    const std::string text = "a " + known + "\t" + longer + " " + prefix;
    auto dest = room(text.size() + 1);
    EXPECT_EQ(ZRParse_SetSpace_for_NotExistWord_in_StringList(list.get(), text.c_str(), dest.data()), 1);
    EXPECT_EQ(std::string(dest.data()),
              "  " + known + "\t" + std::string(longer.size(), ' ') + " " + prefix);
    // The same text in the other direction: the two known words become 3000 and 1023 spaces, while
    // "a", longer and the tab stay. The destination is reused, since the result always has the
    // length of the text.
    EXPECT_EQ(ZRParse_SetSpace_for_ExistWord_in_StringList(list.get(), text.c_str(), dest.data()), 1);
    EXPECT_EQ(std::string(dest.data()),
              "a " + std::string(known.size(), ' ') + "\t" + longer + " " + std::string(1023, ' '));
}

// ---- Declaration type tokens ---------------------------------------------

TEST(ParseDeclaration, MapsEachScalarDeclarationExactly)
{
    // The text is compared as a whole, so case and blanks count: a leading or trailing blank, or
    // two blanks after "unsigned", already gives no token. A caller has to normalise the
    // declaration first.
    const struct {
        const char *declaration;
        const char *token;
    } rows[] = {
        {"char", "ZRDT_CHAR"},
        {"unsigned char", "ZRDT_UCHAR"},
        {"short", "ZRDT_SHORT"},
        {"short int", "ZRDT_SHORT"},
        {"int", "ZRDT_INT"},
        {"long", "ZRDT_LONG"},
        {"long int", "ZRDT_LONG"},
        {"unsigned short", "ZRDT_USHORT"},
        {"unsigned short int", "ZRDT_USHORT"},
        {"unsigned int", "ZRDT_UINT"},
        {"unsigned", "ZRDT_UINT"},
        {"unsigned long", "ZRDT_ULONG"},
        {"unsigned long int", "ZRDT_ULONG"},
        {"float", "ZRDT_FLOAT"},
        {"double", "ZRDT_DOUBLE"},
        // anything else, however close
        {"long long", ""},
        {"Int", ""},
        {" int", ""},
        {"int ", ""},
        {"unsigned  int", ""},
        {"signed char", ""},
        {"", ""},
    };
    for (const auto &row : rows) {
        // Exactly the longest token, such as ZRDT_USHORT with 11 bytes, and its terminator. An
        // unknown declaration must still write an empty string over the '#' filling.
        auto dest = room(12);
        ZRParse_GetZRDTString_from_DeclarationString(row.declaration, dest.data());
        EXPECT_STREQ(dest.data(), row.token) << '"' << row.declaration << '"';
    }
}

// ---- The older word counter ----------------------------------------------

TEST(OldWordCount, OnlyPrintableAsciiMakesWords)
{
    // "a", one byte, "a": one word exactly when the byte is 33 to 126.
    for (int b = 1; b < 256; ++b) {
        // Unlike the newer counter, this one lets control bytes, 127 and bytes from 128 up
        // separate words. The two therefore disagree on many of these bytes, and one cannot stand
        // in for the other.
        const std::string text = std::string("a") + static_cast<char>(b) + "a";
        EXPECT_EQ(Count_item_in_string(text.c_str()), (b >= 33 && b <= 126) ? 1 : 2) << "byte " << b;
    }
}

// The comma is printable, so "a,b" is one word. Hangul bytes here lie above 126 and act as
// separators: a text of Hangul alone has no words, and "a가b" has two, where the newer counter
// would see one.
TEST(OldWordCount, Examples)
{
    EXPECT_EQ(Count_item_in_string(""), 0);
    EXPECT_EQ(Count_item_in_string("a,b c"), 2);
    EXPECT_EQ(Count_item_in_string("  x\ty\n"), 2);
    EXPECT_EQ(Count_item_in_string("가나 다라"), 0);
    EXPECT_EQ(ZRParse_Count_StringItem("가나 다라"), 2);
    EXPECT_EQ(Count_item_in_string("a가b"), 2);
}

// ---- Allocation failures -------------------------------------------------
// Provoked by an address-space limit in a child process. The child is a
// fresh run of the test program; under the address sanitizer it is told
// to let a failed allocation return null, as the plain allocator does.

void letAllocationsFail()
{
#if defined(__SANITIZE_ADDRESS__)
    // Options already given are kept and the new one is added behind them. If the caller has set
    // this option, whatever its value, it is left as it is. The sanitizer reads the variable when
    // a process starts, so the change reaches the child and not the running test.
    const char *given = std::getenv("ASAN_OPTIONS");
    std::string options = given ? given : "";
    if (options.find("allocator_may_return_null") == std::string::npos)
        setenv("ASAN_OPTIONS", (options + ":allocator_may_return_null=1").c_str(), 1);
#endif
}

// The sanitizer keeps freed blocks in quarantine, so only the plain
// allocator shows memory given back as room to allocate again.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kFreedRoomReturns = false;
#else
constexpr bool kFreedRoomReturns = true;
#endif

// Limits the process to what it maps now plus `headroom` bytes.
void limitAddressSpace(size_t headroom)
{
    // The VmSize line gives the mapped address space in KiB. The 7 skips the label "VmSize:", and
    // strtoull passes over the blanks before the number.
    std::ifstream status("/proc/self/status");
    std::string line;
    size_t kib = 0;
    while (std::getline(status, line)) {
        if (line.rfind("VmSize:", 0) == 0)
            kib = std::strtoull(line.c_str() + 7, nullptr, 10);
    }
    const rlim_t limit = static_cast<rlim_t>(kib) * 1024 + headroom;
    // The hard limit is lowered together with the soft one, so an ordinary process cannot raise it
    // again. Call this in a process that is about to end, never in the test program itself.
    const rlimit r{limit, limit};
    setrlimit(RLIMIT_AS, &r);
}

constexpr size_t kMiB = size_t{1} << 20;

TEST(ParseListDeathTest, FailedSlotLeavesAnEmptyListAndGivesBackTheOthers)
{
    letAllocationsFail();
    // This style starts the program anew for the child, so the environment set above is in force
    // there. The count is preset to 7 to show that a failed Initialize clears it. With 200 MiB of
    // slots still held, 100 of the 300 would remain and the 250 MiB request would fail. The child
    // exits with 3 when both checks hold and 4 otherwise.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Two slots of 100 MiB fit under the limit, the third does not. After
    // the failure the list is empty, Finish has nothing to free, and the
    // two slots already had are given back: 250 MiB can be had again (the
    // sanitizer build sees a wrong or double free instead).
    EXPECT_EXIT(
        {
            limitAddressSpace(300 * kMiB);
            ZRParse_StringList list{};
            list.count = 7;
            ZRParse_Initialize(&list, 8, static_cast<int>(100 * kMiB));
            const bool empty = list.slots == nullptr && list.capacity == 0 && list.count == 0 &&
                               list.slot_size == 0;
            ZRParse_Finish(&list);
            const bool givenBack = !kFreedRoomReturns || std::malloc(250 * kMiB) != nullptr;
            std::exit(empty && givenBack ? 3 : 4);
        },
        ::testing::ExitedWithCode(3), "");
}

// The popups recorded in a child, written out as it ends.
platform::testing::PopupAnswerer g_childPopups;

// An exit handler takes no arguments, which is why the recorder is a global. The popups go to
// standard error because that is the stream a death test compares with its pattern.
void reportChildPopups()
{
    for (const auto &p : g_childPopups.popups)
        std::fprintf(stderr, "popup %s: %s\n", p.title.c_str(), p.text.c_str());
}

TEST(ParseListDeathTest, FailedSlotArrayEndsTheProcessWithANotice)
{
    letAllocationsFail();
    // The array of 1 << 28 pointers needs 2 GiB at 8 bytes each, far beyond the 64 MiB allowed.
    // The code under test ends the process itself with code 0; if Initialize returned instead, the
    // test would fail. The handler is registered before the limit is set, and it runs because the
    // process ends through exit.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            platform::testing::setPopupAnswerer(&g_childPopups);
            std::atexit(reportChildPopups);
            limitAddressSpace(64 * kMiB);
            ZRParse_StringList list{};
            ZRParse_Initialize(&list, 1 << 28, 1);
        },
        ::testing::ExitedWithCode(0), "popup Eorror: Memory not allocated!\nProgram will exit");
}

} // namespace
