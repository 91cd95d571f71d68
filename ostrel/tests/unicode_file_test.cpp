// 16-bit units: reading and writing them, widening and converting texts,
// and the replacement scan over files of 16-bit units.
// Hangul literals in this file are code page 949 bytes (the test is built
// with -fexec-charset=CP949), as the library receives them.
#include "ostrel/Ostrel.h"
#include "platform/AnsiFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Units = std::vector<uint16_t>;

// The units of an ASCII text.
Units ascii(const std::string &text)
{
    // Right for ASCII only: where char is signed, a byte above 0x7F would turn into a unit such as
    // 0xFFB0.
    return Units(text.begin(), text.end());
}

// The left side is a copy, so chained sums build up in it and the named operands stay unchanged.
Units operator+(Units a, const Units &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

constexpr uint16_t kBom = 0xFEFF;
constexpr uint16_t kGa = 0xAC00;   // 가
constexpr uint16_t kNa = 0xB098;   // 나
constexpr uint16_t kHup = 0xD6D5;  // 훕, an extension code (C4 67)

// Gives each test its own folder and the steps of a replacement test: writeUnits makes the input,
// replace runs the library on it, and readUnits fetches the output for comparison. Files are named
// by their code page 949 bytes throughout.
class WideFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "ostrel-wide-XXXXXX").string();
        // mkdtemp writes the chosen name over the X characters, so pattern holds the real path
        // afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string pathOf(const std::string &ansiName) const { return dir_.string() + "/" + ansiName; }

    // Units in little-endian order, then an optional stray byte.
    void writeUnits(const std::string &ansiName, const Units &units, std::optional<unsigned char> odd = {}) const
    {
        FILE *f = AnsiFopen(pathOf(ansiName).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        for (const uint16_t u : units) {
            // Low byte first whatever the host's own order: 0xAC00 becomes the bytes 00 AC.
            std::fputc(u & 0xFF, f);
            std::fputc(u >> 8, f);
        }
        if (odd)
            std::fputc(*odd, f);
        std::fclose(f);
    }

    // The whole file as units; an odd byte count shows as a final 0xDEAD.
    Units readUnits(const std::string &ansiName) const
    {
        FILE *f = AnsiFopen(pathOf(ansiName).c_str(), "rb");
        Units units;
        // Two marks tell a file that cannot be opened from an empty one, which gives no units, and
        // from a single stray byte, which gives one mark.
        if (!f)
            return {0xDEAD, 0xDEAD};
        for (int lo; (lo = std::fgetc(f)) != EOF;) {
            const int hi = std::fgetc(f);
            units.push_back(hi == EOF ? 0xDEAD : static_cast<uint16_t>(lo | hi << 8));
        }
        std::fclose(f);
        return units;
    }

    // Returns the library's result: 1 when a replacement was made, 0 when none was, -1 for an
    // input that cannot be read and -2 for an output that cannot be written. In the flags, 2 keeps
    // the opening text in the output, and 3 keeps the closing text as well.
    int replace(const std::string &in, const std::string &open, const std::string &close, const std::string &repl,
                const std::string &out, unsigned char flags = 0) const
    {
        return ZR_ReplaceString_in_File_w(pathOf(in).c_str(), open.c_str(), close.c_str(), repl.c_str(),
                                          pathOf(out).c_str(), flags);
    }

    fs::path dir_;
};

// Units written to a scratch stream, read back.
Units unitsWrittenBy(void (*write)(FILE *))
{
    // The callback is a plain function pointer, so the lambdas passed in cannot capture; the tests
    // hand values over through static variables instead.
    FILE *f = std::tmpfile();
    write(f);
    // A stream that was written to must be repositioned before it is read.
    std::rewind(f);
    Units units;
    unsigned char pair[2];
    while (std::fread(pair, 1, 2, f) == 2)
        units.push_back(static_cast<uint16_t>(pair[0] | pair[1] << 8));
    std::fclose(f);
    return units;
}

// ---- Single units ---------------------------------------------------------

TEST_F(WideFiles, GetUnitReadsSignedUnitsUntilNoPairIsLeft)
{
    writeUnits("units.bin", {kGa, 'A', 0xFFFF, 0x7FFF}, 0x12);
    FILE *f = AnsiFopen(pathOf("units.bin").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    // 0xAC00 is 44032, which as a signed 16-bit value is 44032 - 65536 = -21504.
    EXPECT_EQ(ZR_fgetc_w(f), -21504);
    EXPECT_EQ(ZR_fgetc_w(f), 65);
    // The return value alone cannot tell this unit from the end of the file; the next call still
    // delivers 32767.
    EXPECT_EQ(ZR_fgetc_w(f), -1) << "unit 0xFFFF looks like the end";
    EXPECT_EQ(ZR_fgetc_w(f), 32767);
    EXPECT_EQ(ZR_fgetc_w(f), -1) << "a single byte is no unit";
    EXPECT_EQ(ZR_fgetc_w(f), -1);
    std::fclose(f);
}

TEST(PutUnit, WritesLittleEndianAndGivesTheUnitBack)
{
    static int16_t results[2];
    const Units written = unitsWrittenBy([](FILE *f) {
        results[0] = ZR_fputc_w(static_cast<int16_t>(-21504), f);
        results[1] = ZR_fputc_w(0x0041, f);
    });
    EXPECT_EQ(written, (Units{kGa, 'A'}));
    EXPECT_EQ(results[0], -21504);
    EXPECT_EQ(results[1], 0x41);
}

TEST(WidenText, SignExtendsEachByteWithoutConversion)
{
    uint16_t dest[8];
    // The filler shows how far the call writes.
    std::fill(std::begin(dest), std::end(dest), 0x5555);
    ZR_strcpy_w_Temp(dest, "a가~");
    // 가 is the two bytes B0 A1, and each is widened by itself. Four units and the terminator are
    // written; the sixth unit still holds the filler.
    EXPECT_EQ(Units(dest, dest + 6), (Units{'a', 0xFFB0, 0xFFA1, '~', 0, 0x5555}));

    ZR_strcpy_w_Temp(dest, "");
    EXPECT_EQ(Units(dest, dest + 2), (Units{0, 0xFFB0})) << "only the terminator written";
}

struct PutTextCase {
    std::string name;
    std::string text;
    Units units;
};
// Makes GoogleTest print a failing case by its name instead of dumping the bytes of the struct.
void PrintTo(const PutTextCase &c, std::ostream *os) { *os << c.name; }

class PutText : public ::testing::TestWithParam<PutTextCase> {};

TEST_P(PutText, WritesTheConvertedUnitsWithoutTerminator)
{
    static const std::string *text;
    // Assigned apart from the declaration because a static is initialized once only, while this
    // body runs for each case.
    text = &GetParam().text;
    EXPECT_EQ(unitsWrittenBy([](FILE *f) { ZR_fputs_w_Temp(text->c_str(), f); }), GetParam().units);
}

// Shows the conversion that ZR_strcpy_w_Temp does not do: Hangul becomes its Unicode unit, a byte
// that starts no character becomes 0xFFFD, and an escaped character beyond 16 bits becomes a
// surrogate pair, as 01F600 gives D83D DE00.
INSTANTIATE_TEST_SUITE_P(
    Cases, PutText,
    ::testing::Values(PutTextCase{"empty", "", {}},
                      PutTextCase{"ascii", "ab\n", ascii("ab\n")},
                      PutTextCase{"hangul", "가a나", {kGa, 'a', kNa}},
                      PutTextCase{"extension_code", "훕", {kHup}},
                      PutTextCase{"byte_that_starts_no_character", "a\x80" "b", {'a', 0xFFFD, 'b'}},
                      PutTextCase{"escaped_characters", "M\xFF" "0000FC" "\xFF" "01F600", {'M', 0xFC, 0xD83D, 0xDE00}},
                      PutTextCase{"escaped_byte_is_one_mark", "\xFF" "XE9" "\xFF" "0000FC" ".", {0xFFFD, 0xFC, '.'}},
                      PutTextCase{"cut_after_1024_units", std::string(1500, 'x'), Units(1024, 'x')},
                      PutTextCase{"hangul_cut_after_1024_units", [] {
                                      // 1100 characters are 2200 bytes but 1100 units. That 1024
                                      // of them come out shows that the limit counts units, not
                                      // bytes.
                                      std::string t;
                                      for (int i = 0; i < 1100; ++i)
                                          t += "가";
                                      return t;
                                  }(),
                                  Units(1024, kGa)}),
    [](const auto &info) { return info.param.name; });

// ---- Replacement in a file of 16-bit units --------------------------------

TEST_F(WideFiles, ReplacementKeepsTheMarkDropsAnOddByteAndWritesHangulUnits)
{
    writeUnits("in.txt", Units{kBom} + ascii("hello world"), 0x41);
    // Only the first match is replaced: the o of "world" stays.
    EXPECT_EQ(replace("in.txt", "o", "", "가나", "out.txt"), 1);
    EXPECT_EQ(readUnits("out.txt"), (Units{kBom} + ascii("hell") + Units{kGa, kNa} + ascii(" world")));

    // Without a match the output is still written as a copy of the input, less the odd byte.
    EXPECT_EQ(replace("in.txt", "zz", "", "R", "copy.txt"), 0);
    EXPECT_EQ(readUnits("copy.txt"), Units{kBom} + ascii("hello world"));
}

TEST_F(WideFiles, BlockModeWithKeptTexts)
{
    writeUnits("in.txt", ascii("x<a>y</a>z<a>w</a>t"));
    // With a closing text, what lies between the two texts is replaced. Both are kept here, and
    // the second block is left alone.
    EXPECT_EQ(replace("in.txt", "<a>", "</a>", "값", "out.txt", 3), 1);
    const Units value = {0xAC12};  // 값
    EXPECT_EQ(readUnits("out.txt"), ascii("x<a>") + value + ascii("</a>z<a>w</a>t"));

    writeUnits("open.txt", ascii("x<a>y"));
    // The block is never closed: the opening text is kept, the y after it is dropped, and the
    // result counts as no replacement.
    EXPECT_EQ(replace("open.txt", "<a>", "</a>", "R", "open.out", 2), 0);
    EXPECT_EQ(readUnits("open.out"), ascii("x<a>"));
}

TEST_F(WideFiles, RestartsInsideAFailedPartialMatch)
{
    writeUnits("in.txt", ascii("aaab!") + Units{kGa});
    // The third a breaks the match begun at the first one. The scan has to try again from the
    // second a, or it would miss the aab that starts there.
    EXPECT_EQ(replace("in.txt", "aab", "", "R", "out.txt"), 1);
    EXPECT_EQ(readUnits("out.txt"), ascii("aR!") + Units{kGa});

    writeUnits("end.txt", ascii("xa"));
    EXPECT_EQ(replace("end.txt", "ab", "", "R", "end.out"), 0);
    EXPECT_EQ(readUnits("end.out"), ascii("xa")) << "a partial match at the end stays";
}

TEST_F(WideFiles, SearchTextsMatchAsSignExtendedBytes)
{
    // 가 as a search text is the units FFB0 FFA1, never the unit AC00.
    writeUnits("hangul.txt", {kGa, kNa});
    // Search texts are widened byte by byte, whereas the replacement text is converted to real
    // Hangul units.
    EXPECT_EQ(replace("hangul.txt", "가", "", "R", "hangul.out"), 0);
    EXPECT_EQ(readUnits("hangul.out"), (Units{kGa, kNa}));

    writeUnits("widened.txt", {'a', 0xFFB0, 0xFFA1, 'b'});
    EXPECT_EQ(replace("widened.txt", "가", "", "R", "widened.out"), 1);
    EXPECT_EQ(readUnits("widened.out"), ascii("aRb"));
}

TEST_F(WideFiles, UnitFFFFIsTextNotTheEnd)
{
    // ZR_fgetc_w returns -1 for this unit, so a scan that took -1 for the end would stop at the
    // very first one.
    writeUnits("in.txt", Units{0xFFFF} + ascii("ab") + Units{0xFFFF} + ascii("cd"));
    EXPECT_EQ(replace("in.txt", "c", "", "X", "out.txt"), 1);
    EXPECT_EQ(readUnits("out.txt"), Units{0xFFFF} + ascii("ab") + Units{0xFFFF} + ascii("Xd"));
}

TEST_F(WideFiles, LongTextsAreMatchedAndWrittenWhole)
{
    // Both texts are longer than the 1024 units at which ZR_fputs_w_Temp cuts, so a replacement
    // written through it would come out short.
    const std::string opening(1500, 'o');
    const std::string replacement(1300, 'r');
    writeUnits("in.txt", ascii("a" + opening + "b"));
    EXPECT_EQ(replace("in.txt", opening, "", replacement, "out.txt", 2), 1);
    EXPECT_EQ(readUnits("out.txt"), ascii("a" + opening + replacement + "b"));
}

TEST_F(WideFiles, MissingInputAndUnwritableOutput)
{
    EXPECT_EQ(replace("missing.txt", "a", "", "b", "out.txt"), -1);
    // A missing input is noticed before any output file is created.
    EXPECT_FALSE(fs::exists(dir_ / "out.txt"));

    writeUnits("in.txt", ascii("abc"));
    EXPECT_EQ(replace("in.txt", "b", "", "X", "no such folder/out.txt"), -2);
    // The one entry left is in.txt.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1) << "no temporary left";
}

TEST_F(WideFiles, SameFileUnderAnyName)
{
    // The filler alone takes 100,000 bytes, so the input cannot pass through a small buffer in one
    // go before the output to the same file begins.
    const Units content = Units{kBom} + ascii("hello " + std::string(50000, 'z') + " o");
    const Units expected = Units{kBom} + ascii("hell") + Units{kGa} + ascii(" " + std::string(50000, 'z') + " o");

    writeUnits("파일.txt", content);
    EXPECT_EQ(replace("파일.txt", "o", "", "가", "파일.txt"), 1);
    EXPECT_EQ(readUnits("파일.txt"), expected);

    // Written anew before each variant, since the replacement before it changed the file.
    writeUnits("파일.txt", content);
    // The same file spelled differently: up out of the folder and back in by its name, so
    // comparing the path strings would not reveal it.
    EXPECT_EQ(replace("파일.txt", "o", "", "가", "./../" + dir_.filename().string() + "/파일.txt"), 1);
    EXPECT_EQ(readUnits("파일.txt"), expected);

    writeUnits("파일.txt", content);
    // std::filesystem gets the name as UTF-8 here, while the helpers pass code page 949 bytes;
    // both must lead to the same file.
    fs::create_symlink(fs::path(u8"파일.txt"), dir_ / "link.txt");
    EXPECT_EQ(replace("파일.txt", "o", "", "가", "link.txt"), 1);
    EXPECT_EQ(readUnits("파일.txt"), expected);
    // The output has to go to the link's target. A new file put in place under the link's own name
    // would have destroyed the link.
    EXPECT_TRUE(fs::is_symlink(dir_ / "link.txt"));
}

} // namespace
