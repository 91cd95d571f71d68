// Values looked up by key in settings files and texts, marker search and
// capture in streams, and one-line copies out of texts.
// Hangul literals in this file are code page 949 bytes (the test is built
// with -fexec-charset=CP949), as the library receives them.
#include "ostrel/Ostrel.h"
#include "platform/AnsiFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "guarded_buffer.h"

namespace fs = std::filesystem;

namespace {

using namespace ostrel_test;

constexpr size_t kItemRoom = 256;  // what a stream lookup's destination holds

// A destination that already holds the caller's text, to tell an untouched
// destination from an emptied one; every byte of it is compared.
struct Preset {
    // The room must be at least 7 bytes, for the six letters and the terminator.
    explicit Preset(size_t room) : dest(room)
    {
        std::memcpy(dest.data(), "preset", 7);
        // The snapshot also takes in the fill bytes behind the text, so a changed byte anywhere in
        // the room counts as touched. The guard bytes lie outside it and are checked on their own.
        before.assign(dest.bytes(), dest.bytes() + room);
    }
    bool untouched() const { return std::equal(before.begin(), before.end(), dest.bytes()); }
    Dest dest;
    std::vector<char> before;
};

// Writes each test's file into a fresh folder and opens it for binary
// reading, as the callers of these functions do.
class SettingsFile {
public:
    SettingsFile()
    {
        // mkdtemp writes the final name over the X's, so it needs a string of its own to change.
        // If it fails, dir_ stays empty and the destructor removes nothing.
        std::string pattern = (fs::temp_directory_path() / "ostrel-keyed-XXXXXX").string();
        if (mkdtemp(pattern.data()))
            dir_ = pattern;
    }
    ~SettingsFile()
    {
        // The stream is closed before its folder is removed.
        if (stream_)
            std::fclose(stream_);
        if (!dir_.empty())
            fs::remove_all(dir_);
    }
    // A copy would close the same stream and remove the same folder a second time.
    SettingsFile(const SettingsFile &) = delete;
    SettingsFile &operator=(const SettingsFile &) = delete;

    // The open stream, positioned at `position`; nullptr on failure.
    FILE *open(const std::string &content, long position = 0)
    {
        const std::string path = (dir_ / "settings.txt").string();
        // Binary mode keeps carriage returns and line feeds as they are, so the byte offsets that
        // the tests expect hold on every platform.
        FILE *out = AnsiFopen(path.c_str(), "wb");
        if (!out)
            return nullptr;
        // Writes by size and not up to a terminator, since some cases have zero bytes in their
        // content.
        std::fwrite(content.data(), 1, content.size(), out);
        std::fclose(out);
        // The object keeps the stream and closes it in its destructor; a test must not close it,
        // nor use it after the object is gone.
        stream_ = AnsiFopen(path.c_str(), "rb");
        if (stream_)
            std::fseek(stream_, position, SEEK_SET);
        return stream_;
    }

private:
    fs::path dir_;
    FILE *stream_ = nullptr;
};

// ---- Text lookups in a stream ----------------------------------------------

const std::string kSections = "[A]\nX=1\n[B]\nX=2\nY=5\n";
// A physical line of 300 bytes: one piece of 255 bytes, then 45 more.
const std::string kLongLine = "K=" + std::string(298, 'a') + "\n";

// An empty section means the whole file. Otherwise the search for the key begins right behind the
// section text, wherever that stands, and runs to the end of the file without stopping at the next
// section. A section that is not found counts as none, so the whole file is searched.
struct ItemCase {
    std::string name;
    std::string content;
    std::string section;
    std::string key;
    std::optional<std::string> expected;  // nullopt: no line matches
};
void PrintTo(const ItemCase &c, std::ostream *os) { *os << c.name; }

class StreamItem : public ::testing::TestWithParam<ItemCase> {};

// ZR_GetSectionItem, and without a section ZR_GetStringItem and the older
// GetStringItem too: the same value, the position as it was; a missing key
// leaves the destination untouched, except in the older form, which
// empties it.
TEST_P(StreamItem, ValueAndPositionKept)
{
    const auto &c = GetParam();
    SettingsFile file;
    // Halfway into the file, so a lookup that started at the current position would show. In
    // "Gain=2.5\nGain=3\n" the entry is 8, the end of the first line; reading on from there would
    // find 3, not 2.5.
    const long entry = static_cast<long>(c.content.size() / 2);
    FILE *stream = file.open(c.content, entry);
    ASSERT_NE(stream, nullptr);

    using Lookup = std::function<char *(char *)>;
    std::vector<std::pair<std::string, Lookup>> lookups = {
        {"ZR_GetSectionItem",
         [&](char *d) { return ZR_GetSectionItem(stream, c.section.c_str(), c.key.c_str(), d); }}};
    // The two other functions take no section, so they can be compared only in the rows without
    // one.
    if (c.section.empty()) {
        lookups.emplace_back("ZR_GetStringItem", [&](char *d) { return ZR_GetStringItem(stream, c.key.c_str(), d); });
        lookups.emplace_back("GetStringItem", [&](char *d) { return GetStringItem(stream, c.key.c_str(), d); });
    }
    for (const auto &[name, lookup] : lookups) {
        SCOPED_TRACE(name);
        // Each lookup gets a new destination, so a value left by the one before cannot pass for a
        // result.
        Preset preset(kItemRoom);
        // The destination is returned on a miss too, so the return value does not tell a caller
        // whether the key was found.
        EXPECT_EQ(lookup(preset.dest.data()), preset.dest.data());
        if (c.expected) {
            EXPECT_EQ(preset.dest.terminatedText(), *c.expected);
        } else if (name == "GetStringItem") {
            EXPECT_EQ(preset.dest.terminatedText(), "");
        } else {
            EXPECT_TRUE(preset.untouched());
        }
        EXPECT_TRUE(preset.dest.guardIntact());
        EXPECT_EQ(std::ftell(stream), entry);
    }
}

// Lines are read in pieces of at most 255 bytes, and the key is compared with the start of each
// piece. In the long line "K=" takes 2 bytes of the first piece, which leaves 253 for the value. A
// key that begins at byte 255 of a line starts the second piece and so is found, a key of 255
// bytes fills a piece and leaves an empty value, and one of 300 bytes can never match.
INSTANTIATE_TEST_SUITE_P(
    Cases, StreamItem,
    ::testing::Values(
        ItemCase{"first_match_wins", "Gain=2.5\nGain=3\n", "", "Gain=", "2.5"},
        ItemCase{"key_carries_its_separator", "Gain=2.5\nGain=3\n", "", "Gain", "=2.5"},
        ItemCase{"empty_value", "Gain=\nOther=1\n", "", "Gain=", ""},
        ItemCase{"missing_key", "Gain=2.5\n", "", "Volt=", std::nullopt},
        ItemCase{"case_matters", "gain=1\n", "", "Gain=", std::nullopt},
        ItemCase{"line_start_only", "XName=1\nName=2\n", "", "Name=", "2"},
        ItemCase{"carriage_return_stays", "K=1\r\nL=2\r\n", "", "K=", "1\r"},
        ItemCase{"last_line_without_newline", "A=1\nK=end", "", "K=", "end"},
        ItemCase{"blanks_are_value", "K= 1 \n", "", "K=", " 1 "},
        ItemCase{"hangul_key", "전압=1\n측정=12.5\n", "", "측정=", "12.5"},
        ItemCase{"empty_key_takes_first_line", "abc\ndef\n", "", "", "abc"},
        ItemCase{"section_then_key", kSections, "[B]", "X=", "2"},
        ItemCase{"section_search_runs_past_next_section", kSections, "[A]", "Y=", "5"},
        ItemCase{"missing_section_means_whole_file", kSections, "[Z]", "X=", "1"},
        ItemCase{"key_before_section_not_seen", "X=1\n[S]\nY=2\n", "[S]", "X=", std::nullopt},
        ItemCase{"section_inside_a_line", "note [S]X=9\nX=1\n", "[S]", "X=", "9"},
        ItemCase{"empty_key_after_section_on_own_line", kSections, "[B]", "", ""},
        ItemCase{"empty_key_takes_rest_of_marker_line", "[B] tail\nX=2\n", "[B]", "", " tail"},
        ItemCase{"long_line_value_is_first_piece", kLongLine, "", "K=", std::string(253, 'a')},
        ItemCase{"long_line_rest_is_own_piece", std::string(255, 'x') + "K=tail" + std::string(39, 'x') + "\n",
                 "", "K=", "tail" + std::string(39, 'x')},
        ItemCase{"key_filling_a_whole_piece", std::string(255, 'k') + "v\n", "", std::string(255, 'k'), ""},
        ItemCase{"key_longer_than_a_piece", std::string(300, 'k') + "\n", "", std::string(300, 'k'), std::nullopt},
        ItemCase{"zero_byte_ends_value", std::string("K=ab\0cd\n", 8), "", "K=", "ab"},
        ItemCase{"zero_byte_line_does_not_match", std::string("\0K=1\nK=2\n", 9), "", "K=", "2"}),
    [](const auto &info) { return info.param.name; });

// ---- Number lookups -------------------------------------------------------------

constexpr int kIntDefault = -7;
// Like the int default, a value that no row's text converts to, so a default cannot be mistaken
// for a converted number.
constexpr double kDoubleDefault = -7.5;

// The two results stand apart because each form reads the text by its own rules: "+3e2" is 3 as an
// int, where reading stops at the e, but 300 as a double.
struct NumberCase {
    std::string name;
    std::string content;
    std::string section;
    std::string key;
    int expectedInt;
    double expectedDouble;
};
void PrintTo(const NumberCase &c, std::ostream *os) { *os << c.name; }

class NumberItem : public ::testing::TestWithParam<NumberCase> {};

// The stream forms, and without a section the string forms, which read
// the same value from these texts.
TEST_P(NumberItem, ConvertsOrGivesDefault)
{
    const auto &c = GetParam();
    SettingsFile file;
    // Starts one byte in; the lookups must search from the beginning all the same and leave the
    // position at 1.
    FILE *stream = file.open(c.content, 1);
    ASSERT_NE(stream, nullptr);
    const char *section = c.section.c_str();
    const char *key = c.key.c_str();

    EXPECT_EQ(ZR_GetSectionItem_long(stream, section, key, kIntDefault), c.expectedInt);
    EXPECT_EQ(ZR_GetSectionItem_double(stream, section, key, kDoubleDefault), c.expectedDouble);
    if (c.section.empty()) {
        EXPECT_EQ(ZR_GetStringItem_long(stream, key, kIntDefault), c.expectedInt);
        EXPECT_EQ(ZR_GetStringItem_double(stream, key, kDoubleDefault), c.expectedDouble);
        // The string forms find a key anywhere in the text, the stream forms only at the start of
        // a line, so a new row without a section must use a text in which both find the same
        // value.
        const auto text = exactCopy(c.content);
        EXPECT_EQ(ZR_GetStringItem_long_from_String(text.data(), key, kIntDefault), c.expectedInt);
        EXPECT_EQ(ZR_GetStringItem_double_from_String(text.data(), key, kDoubleDefault), c.expectedDouble);
    }
    // Checked once after all the stream lookups, so a single one that moves the stream is enough
    // to fail.
    EXPECT_EQ(std::ftell(stream), 1);
}

// The default stands for a missing key or an empty value, not for text without a number: the key
// "Gain" leaves "=2.5", which converts to 0. An empty value on the first matching line settles it,
// and the later Gain=3 is not tried. Integers beyond the range of int are held at INT_MAX or
// INT_MIN.
INSTANTIATE_TEST_SUITE_P(
    Cases, NumberItem,
    ::testing::Values(
        NumberCase{"first_match_wins", "Gain=2.5\nGain=3\n", "", "Gain=", 2, 2.5},
        NumberCase{"no_digits_after_key_is_zero", "Gain=2.5\nGain=3\n", "", "Gain", 0, 0.0},
        NumberCase{"empty_value_gives_default", "Gain=\nGain=3\n", "", "Gain=", kIntDefault, kDoubleDefault},
        NumberCase{"missing_key_gives_default", "Volt=3\n", "", "Gain=", kIntDefault, kDoubleDefault},
        NumberCase{"leading_white_space", "N= \t 42x\n", "", "N=", 42, 42.0},
        NumberCase{"signs", "N=-17.25\n", "", "N=", -17, -17.25},
        NumberCase{"plus_sign", "N=+3e2\n", "", "N=", 3, 300.0},
        NumberCase{"carriage_return_ends_number", "N=5\r\n", "", "N=", 5, 5.0},
        NumberCase{"hexadecimal", "N=0x1A\n", "", "N=", 0, 26.0},
        NumberCase{"infinity", "N=-inf\n", "", "N=", 0, -HUGE_VAL},
        NumberCase{"beyond_int_range", "N=99999999999\n", "", "N=", INT_MAX, 99999999999.0},
        NumberCase{"below_int_range", "N=-99999999999\n", "", "N=", INT_MIN, -99999999999.0},
        NumberCase{"hangul_key", "측정=12.5\n", "", "측정=", 12, 12.5},
        NumberCase{"in_section", "[A]\nN=1\n[B]\nN=2.5\n", "[B]", "N=", 2, 2.5},
        NumberCase{"missing_in_section_found_later", "[A]\nM=1\n[B]\nN=4\n", "[A]", "N=", 4, 4.0}),
    [](const auto &info) { return info.param.name; });

// ---- Successive lines of one key ---------------------------------------------------

struct ModeStep {
    // With 0 the search starts at the beginning of the file; any other value, such as 1, 5 or -1
    // in the rows, goes on from the current position.
    int mode;
    std::string key;
    std::string expected;
    // Where the stream stands after the step: behind the piece that matched, or unchanged after a
    // miss.
    long position;
};

// The steps share one stream, so each depends on where the one before it left the position and
// their order cannot be changed.
struct ModeWalk {
    std::string name;
    std::string content;
    std::vector<ModeStep> steps;
};
void PrintTo(const ModeWalk &c, std::ostream *os) { *os << c.name; }

class ItemMode : public ::testing::TestWithParam<ModeWalk> {};

TEST_P(ItemMode, WalksTheLinesOfAKey)
{
    const auto &c = GetParam();
    SettingsFile file;
    FILE *stream = file.open(c.content);
    ASSERT_NE(stream, nullptr);
    for (size_t i = 0; i < c.steps.size(); ++i) {
        const auto &step = c.steps[i];
        SCOPED_TRACE("step " + std::to_string(i));
        Preset preset(kItemRoom);
        EXPECT_EQ(GetStringItem_mode(stream, step.key.c_str(), preset.dest.data(), step.mode), preset.dest.data());
        // A miss has an empty text as its expected value: this function empties the destination,
        // where ZR_GetStringItem leaves it alone.
        EXPECT_EQ(preset.dest.terminatedText(), step.expected);
        EXPECT_TRUE(preset.dest.guardIntact());
        EXPECT_EQ(std::ftell(stream), step.position);
    }
}

// In "K=1\nK=2\n" the first match ends at 4 and the second at 8; a third search finds nothing and
// stays at 8, until mode 0 starts over. The long line takes 301 bytes, of which the first match
// reads 255. The next search passes the other 46 and ends behind "K=2\n", at 305.
INSTANTIATE_TEST_SUITE_P(
    Cases, ItemMode,
    ::testing::Values(
        ModeWalk{"successive_lines",
                 "K=1\nK=2\n",
                 {{0, "K=", "1", 4}, {1, "K=", "2", 8}, {1, "K=", "", 8}, {0, "K=", "1", 4}}},
        ModeWalk{"other_keys_between",
                 "K=1\nA=x\nK=2\n",
                 {{1, "K=", "1", 4}, {5, "K=", "2", 12}, {-1, "A=", "", 12}, {0, "A=", "x", 8}}},
        ModeWalk{"miss_keeps_position", "K=1\nK=2\n", {{0, "K=", "1", 4}, {1, "Z=", "", 4}, {1, "K=", "2", 8}}},
        ModeWalk{"long_line_leaves_stream_after_its_first_piece",
                 kLongLine + "K=2\n",
                 {{0, "K=", std::string(253, 'a'), 255}, {1, "K=", "2", 305}}}),
    [](const auto &info) { return info.param.name; });

// ---- Marker search ------------------------------------------------------------------

struct MarkerCase {
    std::string name;
    std::string content;
    std::string marker;
    // The position before the call. It is where a search from the current position begins, and
    // where a failed search must leave the stream.
    long start;
    // Nonzero searches from the current position, 0 from the beginning of the file.
    int fromCurrent;
    int result;
    long position;  // after the call
};
void PrintTo(const MarkerCase &c, std::ostream *os) { *os << c.name; }

class MarkerSearch : public ::testing::TestWithParam<MarkerCase> {};

TEST_P(MarkerSearch, MovesPastFirstOccurrence)
{
    const auto &c = GetParam();
    SettingsFile file;
    FILE *stream = file.open(c.content, c.start);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(Move_File_Pointer_next_string(stream, c.marker.c_str(), c.fromCurrent), c.result);
    // After a match the stream stands right behind the marker. After a miss it is back at its
    // starting position, even when the search itself began at the start of the file.
    EXPECT_EQ(std::ftell(stream), c.position);
}

// 601 bytes, longer than a 255-byte line piece. The row puts one more m in front, so the 301st m
// breaks a match of 300, and the search must keep the last 300 bytes as a new partial match to end
// at 1 + 601 = 602.
const std::string kLongMarker = std::string(300, 'm') + "!" + std::string(300, 'm');

// The first rows need a search that falls back rather than starts afresh after a broken match: in
// "aaab" the third a breaks "aab", yet the second and third already begin the real match, which
// ends at 4. Positions count bytes, so the Hangul marker ends at 11: 5 bytes for the first line,
// then 6 for two brackets and two characters of 2 bytes each.
INSTANTIATE_TEST_SUITE_P(
    Cases, MarkerSearch,
    ::testing::Values(
        MarkerCase{"inside_partial_match", "aaab", "aab", 0, 0, 1, 4},
        MarkerCase{"periodic_marker", "abababc", "ababc", 0, 0, 1, 7},
        MarkerCase{"broken_partial_match", "abcab", "abd", 2, 0, 0, 2},
        MarkerCase{"spans_lines", "x\ny\nz", "\ny\n", 0, 0, 1, 4},
        MarkerCase{"at_very_end", "xyz", "yz", 0, 0, 1, 3},
        MarkerCase{"longer_than_file", "ab", "abc", 1, 1, 0, 1},
        MarkerCase{"from_current_skips_earlier", "AB-AB-", "AB", 1, 1, 1, 5},
        MarkerCase{"from_start_ignores_position", "AB-AB-", "AB", 3, 0, 1, 2},
        MarkerCase{"from_current_none_after", "AB-AB-", "AB", 5, 1, 0, 5},
        MarkerCase{"empty_marker_never_matches", "abc", "", 1, 0, 0, 1},
        MarkerCase{"zero_bytes_are_ordinary", std::string("a\0bc\0", 5), "bc", 0, 0, 1, 4},
        MarkerCase{"hangul_marker", "값=1\n[측정]\n", "[측정]", 0, 0, 1, 11},
        MarkerCase{"long_marker", "m" + kLongMarker + "tail", kLongMarker, 0, 0, 1, 602}),
    [](const auto &info) { return info.param.name; });

// ---- Capture between two markers -------------------------------------------------------

struct CaptureCase {
    std::string name;
    std::string content;
    // The opening marker is searched from here on and not from the beginning of the file.
    long start;
    std::string opening;
    std::string closing;
    // The size of the destination with its terminator: 5 leaves room for the four characters
    // "{{hi".
    int size;
    // 1 when both markers were found, even if the text was cut or there was no room to write it.
    int result;
    std::optional<std::string> expected;  // nullopt: no room to write to
    long position;                        // after the call
};
void PrintTo(const CaptureCase &c, std::ostream *os) { *os << c.name; }

class Capture : public ::testing::TestWithParam<CaptureCase> {};

TEST_P(Capture, MarkersAndWhatLiesBetween)
{
    const auto &c = GetParam();
    SettingsFile file;
    FILE *stream = file.open(c.content, c.start);
    ASSERT_NE(stream, nullptr);
    // A destination of exactly `size` bytes: none at all for 0 or below.
    Dest dest(c.size > 0 ? static_cast<size_t>(c.size) : 0);
    EXPECT_EQ(ZR_Capture_String_from_fp(stream, c.opening.c_str(), c.closing.c_str(), dest.data(), c.size), c.result);
    if (c.expected) {
        EXPECT_EQ(dest.terminatedText(), *c.expected);
    }
    // In the rows without room the guard starts at the first byte of the destination, so this is
    // the check that nothing was written.
    EXPECT_TRUE(dest.guardIntact());
    EXPECT_EQ(std::ftell(stream), c.position);
}

// The stream ends up behind the closing marker even when the text is cut. A missing opening marker
// leaves it where it was, but a missing closing one leaves it behind the opening marker, at 4 in
// "xx{{hi". The closing marker is searched only from there on, so equal markers work: "x'a'b'"
// gives "'a'" and position 4.
INSTANTIATE_TEST_SUITE_P(
    Cases, Capture,
    ::testing::Values(
        CaptureCase{"both_markers_kept", "xx{{hi}}yy", 0, "{{", "}}", 256, 1, "{{hi}}", 8},
        CaptureCase{"cut_to_size", "xx{{hi}}yy", 0, "{{", "}}", 5, 1, "{{hi", 8},
        CaptureCase{"size_one_gives_empty", "xx{{hi}}yy", 0, "{{", "}}", 1, 1, "", 8},
        CaptureCase{"size_zero_writes_nothing", "xx{{hi}}yy", 0, "{{", "}}", 0, 1, std::nullopt, 8},
        CaptureCase{"negative_size_writes_nothing", "xx{{hi}}", 0, "{{", "}}", -3, 1, std::nullopt, 8},
        CaptureCase{"newlines_kept", "a<b>\nline\n</b>z", 0, "<b>", "</b>", 256, 1, "<b>\nline\n</b>", 14},
        CaptureCase{"end_searched_after_start", "}}{{a}}", 0, "{{", "}}", 256, 1, "{{a}}", 7},
        CaptureCase{"same_text_both_ends", "x'a'b'", 0, "'", "'", 256, 1, "'a'", 4},
        CaptureCase{"from_current_position", "{{1}} {{2}}", 5, "{{", "}}", 256, 1, "{{2}}", 11},
        CaptureCase{"no_end_marker", "xx{{hi", 0, "{{", "}}", 256, 0, "", 4},
        CaptureCase{"no_start_marker", "xxhi}}", 1, "{{", "}}", 256, 0, "", 1},
        CaptureCase{"empty_start_marker", "xxhi}}", 1, "", "}}", 256, 0, "", 1},
        CaptureCase{"no_start_marker_size_zero", "xxhi}}", 1, "{{", "}}", 0, 0, std::nullopt, 1}),
    [](const auto &info) { return info.param.name; });

// ---- One line out of a text ------------------------------------------------------------

struct SgetsCase {
    std::string name;
    std::string source;
    // The size of the destination with its terminator, or -1 for no limit. Other values below 1
    // give an empty text.
    int n;
    std::string expected;
};
void PrintTo(const SgetsCase &c, std::ostream *os) { *os << c.name; }

class Sgets : public ::testing::TestWithParam<SgetsCase> {};

// The destination is exactly as large as n says (at least the terminator's
// byte; without a limit, as the line needs).
TEST_P(Sgets, CopiesOneLine)
{
    const auto &c = GetParam();
    const auto source = exactCopy(c.source);
    // For 0 and -2 the room is still one byte, because the function writes a terminator even then.
    // A caller that passes 0 must therefore own at least one byte.
    const size_t room = c.n == -1 ? c.expected.size() + 1 : static_cast<size_t>(std::max(c.n, 1));
    Dest dest(room);
    EXPECT_EQ(ZR_sgets(dest.data(), c.n, source.data()), dest.data());
    EXPECT_EQ(dest.terminatedText(), c.expected);
    EXPECT_TRUE(dest.guardIntact());
}

// The line feed is copied when it fits, unlike in the keyed lookups, which drop it: "ab\n" needs a
// limit of 4, and with 3 only "ab" is left. Copying ends at the limit, behind the line feed or at
// the end of the text, whichever comes first.
INSTANTIATE_TEST_SUITE_P(
    Cases, Sgets,
    ::testing::Values(
        SgetsCase{"no_limit_keeps_line_feed", "ab\ncd", -1, "ab\n"},
        SgetsCase{"limit_cuts_line", "ab\ncd", 2, "a"},
        SgetsCase{"limit_just_fits_line", "ab\ncd", 4, "ab\n"},
        SgetsCase{"limit_one_short_of_line_feed", "ab\ncd", 3, "ab"},
        SgetsCase{"limit_beyond_text", "abc", 10, "abc"},
        SgetsCase{"no_line_feed", "abc", -1, "abc"},
        SgetsCase{"empty_source", "", -1, ""},
        SgetsCase{"empty_source_with_limit", "", 5, ""},
        SgetsCase{"size_one", "abc", 1, ""},
        SgetsCase{"size_zero_gives_empty_text", "abc", 0, ""},
        SgetsCase{"negative_size_gives_empty_text", "abc", -2, ""},
        SgetsCase{"hangul_line", "측정\n값", -1, "측정\n"}),
    [](const auto &info) { return info.param.name; });

// ---- Keyed text in a string ----------------------------------------------------------------

struct StringItemCase {
    std::string name;
    std::string text;
    std::string key;
    std::optional<std::string> expected;  // nullopt: key not found
};
void PrintTo(const StringItemCase &c, std::ostream *os) { *os << c.name; }

class StringItem : public ::testing::TestWithParam<StringItemCase> {};

// The destination holds exactly the rest of the line and a terminator.
TEST_P(StringItem, RestOfTheLineAfterTheKey)
{
    const auto &c = GetParam();
    const auto text = exactCopy(c.text);
    if (c.expected) {
        // The function is given no size and writes the whole value, so the caller must provide for
        // the longest line: the value of 1000 bytes needs 1001. With the room exact, one byte too
        // many lands in the guard.
        Dest dest(c.expected->size() + 1);
        EXPECT_EQ(ZR_GetStringItem_from_String(text.data(), c.key.c_str(), dest.data()), dest.data());
        EXPECT_EQ(dest.terminatedText(), *c.expected);
        EXPECT_TRUE(dest.guardIntact());
    } else {
        // Nothing may be written on a miss, so the room needs only to hold the preset text and
        // some fill bytes.
        Preset preset(16);
        EXPECT_EQ(ZR_GetStringItem_from_String(text.data(), c.key.c_str(), preset.dest.data()), preset.dest.data());
        EXPECT_TRUE(preset.untouched());
    }
}

// The key matches anywhere in the text, so "Name=" is found inside "XName=1", which the stream
// lookups pass over. An empty key finds nothing here, while in a stream it takes the first line.
// Values are not cut to a piece of 255 bytes.
INSTANTIATE_TEST_SUITE_P(
    Cases, StringItem,
    ::testing::Values(
        StringItemCase{"key_found_inside_a_word", "XName=1\nName=2", "Name=", "1"},
        StringItemCase{"value_to_end_of_text", "a=1;Name=xyz", "Name=", "xyz"},
        StringItemCase{"carriage_return_stays", "Name=1\r\nx", "Name=", "1\r"},
        StringItemCase{"empty_value", "Name=\nx", "Name=", ""},
        StringItemCase{"key_at_end_of_text", "x Name=", "Name=", ""},
        StringItemCase{"hangul_key", "전압=1\n측정=12.5\n", "측정=", "12.5"},
        StringItemCase{"long_value", "K=" + std::string(1000, 'v') + "\nz", "K=", std::string(1000, 'v')},
        StringItemCase{"missing_key", "Name=1", "Volt=", std::nullopt},
        StringItemCase{"empty_key", "Name=1", "", std::nullopt}),
    [](const auto &info) { return info.param.name; });

// A null key is an empty one in every stream lookup: the first piece
// read matches, as it does for "".
TEST(NullKey, CountsAsEmpty)
{
    SettingsFile file;
    // Position 3 lies right behind "[A]", which matters to the mode form at the end, the one
    // lookup here that reads from the current position.
    FILE *stream = file.open("[A] 7\nX=1\n", 3);
    ASSERT_NE(stream, nullptr);

    const std::vector<std::pair<std::string, std::function<char *(const char *, char *)>>> lookups = {
        {"section", [&](const char *key, char *d) { return ZR_GetSectionItem(stream, "[A]", key, d); }},
        {"whole_file", [&](const char *key, char *d) { return ZR_GetStringItem(stream, key, d); }},
        {"older_form", [&](const char *key, char *d) { return GetStringItem(stream, key, d); }},
    };
    for (const auto &[name, lookup] : lookups) {
        SCOPED_TRACE(name);
        // Both calls start from equal destinations, so equal texts show that a null key took the
        // same way as an empty one.
        Dest empty(kItemRoom), null(kItemRoom);
        lookup("", empty.data());
        lookup(nullptr, null.data());
        EXPECT_EQ(null.terminatedText(), empty.terminatedText());
        EXPECT_EQ(std::ftell(stream), 3);
    }
    // The first piece behind the section is " 7", so the number is 7. Without a section the first
    // piece is "[A] 7", which matches but does not begin with a number, so the result is 0 and not
    // the default.
    EXPECT_EQ(ZR_GetSectionItem_long(stream, "[A]", nullptr, -1), 7);
    EXPECT_EQ(ZR_GetStringItem_double(stream, nullptr, -1.0), 0.0) << "\"[A] 7\" has no leading number";
    EXPECT_EQ(std::ftell(stream), 3);

    Dest mode(kItemRoom);
    // Mode 1 reads on from position 3, so it gets " 7" and the line feed, three bytes, and stops
    // at 6.
    GetStringItem_mode(stream, nullptr, mode.data(), 1);
    EXPECT_EQ(mode.terminatedText(), " 7");
    EXPECT_EQ(std::ftell(stream), 6) << "just behind the piece read";
}

// ---- Bounds ----------------------------------------------------------------------------------

// Lines, keys and markers far longer than a line piece: every lookup still
// writes no more than its 256-byte destination.
TEST(KeyedBounds, NeverWritePastA256ByteDestination)
{
    // Longer than both a line piece and the destination, so neither finding the marker nor copying
    // it may depend on its fitting into 256 bytes.
    const std::string marker(1000, 'S');
    const std::string content = "x" + marker + std::string(5000, 'v') + "\nK=" + std::string(5000, 'w') + "\n";
    SettingsFile file;
    FILE *stream = file.open(content);
    ASSERT_NE(stream, nullptr);

    // The functions differ in their parameters, so each call is wrapped to take nothing but the
    // destination.
    struct Call {
        std::string name;
        std::function<void(char *)> run;
        std::string expected;
    };
    // The expected lengths follow from the 255-byte piece: with an empty key the whole piece is
    // value, while "K=" takes two bytes and leaves 253. The capture is cut by its size argument
    // instead, and as it starts with the marker itself, its 255 bytes are all S.
    const std::vector<Call> calls = {
        {"section_empty_key", [&](char *d) { ZR_GetSectionItem(stream, marker.c_str(), "", d); },
         std::string(255, 'v')},
        {"long_value", [&](char *d) { ZR_GetStringItem(stream, "K=", d); }, std::string(253, 'w')},
        {"older_form", [&](char *d) { GetStringItem(stream, "K=", d); }, std::string(253, 'w')},
        {"mode_form", [&](char *d) { GetStringItem_mode(stream, "K=", d, 0); }, std::string(253, 'w')},
        {"capture", [&](char *d) { ZR_Capture_String_from_fp(stream, marker.c_str(), "\n", d, 256); },
         std::string(marker + std::string(5000, 'v')).substr(0, 255)},
    };
    for (const auto &call : calls) {
        SCOPED_TRACE(call.name);
        // The mode form moves the stream, and the capture searches from the current position, so
        // each call has to start from the beginning again.
        std::rewind(stream);
        Dest dest(kItemRoom);
        call.run(dest.data());
        EXPECT_EQ(dest.terminatedText(), call.expected);
        EXPECT_TRUE(dest.guardIntact());
    }
}

// The string number lookups convert the first 255 bytes of a value of any
// length.
TEST(KeyedBounds, StringNumberReadsFirst255Bytes)
{
    // 254 zeros and the 7 make exactly 255 bytes, so the 7 is the last byte converted. In the
    // longer text the 7 comes after 5000 zeros and is not read, which gives 0 and not the default,
    // since the value is not empty.
    const auto fits = exactCopy("N=" + std::string(254, '0') + "7\n");
    const auto beyond = exactCopy("N=" + std::string(5000, '0') + "7\n");
    EXPECT_EQ(ZR_GetStringItem_long_from_String(fits.data(), "N=", -1), 7);
    EXPECT_EQ(ZR_GetStringItem_double_from_String(fits.data(), "N=", -1.0), 7.0);
    EXPECT_EQ(ZR_GetStringItem_long_from_String(beyond.data(), "N=", -1), 0);
    EXPECT_EQ(ZR_GetStringItem_double_from_String(beyond.data(), "N=", -1.0), 0.0);
}

} // namespace
