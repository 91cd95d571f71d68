/*
 * Checks the conversion between UTF-8 and code page 949 text, where a character or byte the code
 * page lacks is written as an escape: byte 0xFF and six upper-case hex digits for a code point, or
 * 0xFF, X and two digits for a raw byte. Fixed tables pin down what converts and what is refused,
 * then random texts make the round trip in both directions. The stepping and 16-bit tests read the
 * same escapes through other calls. The file tests pass such names to the file calls and look at
 * the result through plain system calls with the UTF-8 name. The tests share no state, and each
 * file test works in a new folder of its own.
 */
#include "platform/AnsiFiles.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QRawFont>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <random>
#include <sys/stat.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// One text in both encodings. The sizes of the strings also serve as the return values expected
// from the converters.
struct Row {
    const char *name;
    std::string utf8;
    std::string cp949;
};

// Each row has to hold in both directions, so the two texts must be each other's only spelling.
// "Müller" is 7 bytes in UTF-8 and 12 in code page 949: M, a 7-byte escape, and ller.
TEST(Codepage, ConvertsBothWays)
{
    // Escapes are written "\xFF" "0000FC": a hexadecimal escape in C++
    // would take the digits after it as its own.
    const Row rows[] = {
        {"ascii", "plot.list", "plot.list"},
        {"hangul", "\xEC\xB8\xA1\xEC\xA0\x95", "\xC3\xF8\xC1\xA4"},  // 측정
        {"extension code", "\xED\x9B\x95", "\xC4\x67"},              // 훕: outside EUC-KR
        {"greek mu", "\xCE\xBC", "\xA5\xEC"},
        {"empty", "", ""},
        {"u with diaeresis", "M\xC3\xBCller", "M\xFF" "0000FC" "ller"},
        {"en dash between hangul", "\xEC\xB8\xA1 \xE2\x80\x93 \xEC\xB8\xA1", "\xC3\xF8 \xFF" "002013" " \xC3\xF8"},
        {"micro sign", "\xC2\xB5.csv", "\xFF" "0000B5" ".csv"},
        {"emoji", "a\xF0\x9F\x98\x80", "a\xFF" "01F600"},
        {"a tag character iconv drops", "\xF3\xA0\x81\x81", "\xFF" "0E0041"},
        {"the last code point", "\xF4\x8F\xBF\xBF", "\xFF" "10FFFF"},
        {"a byte that is no UTF-8", "caf\xE9.list", "caf\xFF" "XE9" ".list"},
        {"a byte 0xFF", "\xFF", "\xFF" "XFF"},
        {"a lone continuation byte", "\x80", "\xFF" "X80"},
        {"a character cut short", "x\xE2\x80", "x\xFF" "XE2" "\xFF" "X80"},
        {"an overlong slash", "\xC0\xAF", "\xFF" "XC0" "\xFF" "XAF"},
        {"a surrogate in UTF-8", "\xED\xA0\x80", "\xFF" "XED" "\xFF" "XA0" "\xFF" "X80"},
        {"the partner's folder and file",
         "/d/\xED\x98\x91\xEB\xA0\xA5\xEC\x82\xAC M\xC3\xBCller/\xEC\x8A\xA4\xED\x85\x9D \xEC\x9D\x91\xEB\x8B\xB5 "
         "\xE2\x80\x93 \xEC\xB5\x9C\xEC\xA2\x85.list",
         "/d/\xC7\xF9\xB7\xC2\xBB\xE7 M\xFF" "0000FC" "ller/\xBD\xBA\xC5\xDC \xC0\xC0\xB4\xE4 \xFF" "002013"
         " \xC3\xD6\xC1\xBE.list"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        // The longest row takes 50 bytes in either encoding, which leaves ample room for the
        // terminator.
        char out[160];
        // The return value counts bytes without the terminator.
        ASSERT_EQ(Utf8ToAnsi(r.utf8.c_str(), out, sizeof out), static_cast<int>(r.cp949.size()));
        EXPECT_EQ(std::string(out), r.cp949);
        ASSERT_EQ(AnsiToUtf8(r.cp949.c_str(), out, sizeof out), static_cast<int>(r.utf8.size()));
        EXPECT_EQ(std::string(out), r.utf8);
        // Four bytes for each byte of UTF-8 always suffice.
        std::string exact(r.utf8.size() * 4 + 1, '#');
        // The worst case is a byte that is no UTF-8: 1 byte becomes the 4 of its escape. A
        // two-byte character becomes 7, still under 8. The one byte added is for the terminator,
        // and is the whole buffer for the empty row.
        EXPECT_GE(Utf8ToAnsi(r.utf8.c_str(), exact.data(), exact.size()), 0);
    }
}

// An escape is accepted only where the conversion from UTF-8 would have written it; otherwise two
// different names could stand for one file. Hence the refusal of escapes for characters that have
// a code of their own, and of two byte escapes that together make up ü, whose spelling is 0000FC.
TEST(Codepage, RefusesBrokenTextsAndWhatDoesNotFit)
{
    const struct {
        const char *name;
        std::string cp949;
    } broken[] = {
        {"lead byte at end", "\xC4"},
        {"a lone 0xFF", "\xFF"},
        {"0xFF at the end of a name", "a.list\xFF"},
        {"too few digits", "\xFF" "00FC"},
        {"lower-case digits", "\xFF" "0000fc"},
        {"a byte escape cut short", "\xFF" "XE"},
        {"a lead byte before an escape", "\xC4\xFF" "0000FC"},
        {"beyond U+10FFFF", "\xFF" "110000"},
        {"a surrogate", "\xFF" "00D800"},
        {"NUL", "\xFF" "000000"},
        {"a character code page 949 holds", "\xFF" "00AC00"}, // 가
        {"ASCII escaped", "\xFF" "000041"},
        {"an ASCII byte escaped", "\xFF" "X41"},
        {"bytes that are one UTF-8 character", "\xFF" "XC3" "\xFF" "XBC"}, // ü
    };
    for (const auto &b : broken) {
        SCOPED_TRACE(b.name);
        // Filled beforehand, so that the empty string found afterwards shows that a failing call
        // resets the buffer.
        char out[32] = "untouched";
        EXPECT_EQ(AnsiToUtf8(b.cp949.c_str(), out, sizeof out), -1);
        EXPECT_STREQ(out, "");
        EXPECT_EQ(platform::cp949ToUtf8(b.cp949), std::nullopt);
        EXPECT_EQ(AnsiFopen(b.cp949.c_str(), "r"), nullptr);
        // A missing file would give a null pointer too; the error code shows that the name itself
        // was refused.
        EXPECT_EQ(errno, EILSEQ);
    }
    char out[16] = "untouched";
    // The two syllables need 6 bytes in UTF-8. Four would hold the first and a terminator, but a
    // text is converted whole or not at all; 7 is the exact fit.
    EXPECT_EQ(AnsiToUtf8("\xC3\xF8\xC1\xA4", out, 4), -1) << "does not fit";
    EXPECT_STREQ(out, "");
    EXPECT_EQ(AnsiToUtf8("\xC3\xF8\xC1\xA4", out, 7), 6) << "fits exactly";
    // Two bytes grow into an escape of 7, so a buffer of 7 lacks only the terminator and 8 is
    // enough.
    EXPECT_EQ(Utf8ToAnsi("\xC3\xBC", out, 7), -1) << "an escape does not fit: it is not cut";
    EXPECT_STREQ(out, "");
    EXPECT_EQ(Utf8ToAnsi("\xC3\xBC", out, 8), 7);
}

// Every byte string without NUL goes to code page 949 and back unchanged,
// and every code page 949 text that converts comes back from UTF-8 as it
// was. Texts are drawn at random, with a fixed seed, from the pieces that
// meet at the edges: bytes of every value, characters of every plane, the
// ones code page 949 holds and the ones iconv drops, and escapes.
TEST(Codepage, EveryTextComesBackAsItWas)
{
    std::mt19937 random(949);
    // A number in [0, n), for n above zero. The generator gives the same sequence with every
    // standard library, and the remainder keeps it so; the library's distributions do not promise
    // that.
    const auto below = [&](uint32_t n) { return static_cast<uint32_t>(random() % n); };
    // Never yields NUL, which would end a text early, nor a surrogate, which has no UTF-8 form:
    // the last case moves 0xD800..0xDFFF down to 0xD000..0xD7FF.
    const auto codePoint = [&]() -> char32_t {
        switch (below(5)) {
        case 0: return 0xAC00 + below(11172);        // Hangul syllables
        case 1: return 0x80 + below(0x2000 - 0x80); // Latin, Greek, punctuation
        case 2: return 0xE0000 + below(0x80);       // tags
        case 3: return 0x10000 + below(0x100000);   // the other planes
        default: {
            const char32_t c = 1 + below(0xFFFF);
            return c >= 0xD800 && c <= 0xDFFF ? c - 0x800 : c;
        }
        }
    };
    const auto utf8Of = [](char32_t c) {
        QString s = QString::fromUcs4(&c, 1);
        return s.toUtf8().toStdString();
    };
    // Upper-case digits, as lower-case ones are refused. Six digits, the most asked for, and the
    // terminator fit in 8.
    const auto hex = [](unsigned value, int digits) {
        char text[8];
        std::snprintf(text, sizeof text, "%0*X", digits, value);
        return std::string(text);
    };
    int ansiTexts = 0;
    for (int round = 0; round < 4000; ++round) {
        std::string bytes, ansi;
        // Adds 0 to 11 pieces to each text. Neighbouring pieces may join: a random byte can
        // complete or break the character or escape beside it.
        for (uint32_t n = below(12); n > 0; --n) {
            switch (below(4)) {
            case 0: bytes += static_cast<char>(1 + below(255)); break;
            case 1: bytes += utf8Of(codePoint()); break;
            default: bytes += static_cast<char>(0x20 + below(0x5F)); break;
            }
            switch (below(4)) {
            case 0: ansi += static_cast<char>(1 + below(255)); break;
            case 1: ansi += "\xFF" + hex(codePoint(), 6); break;
            case 2: ansi += "\xFF" "X" + hex(0x80 + below(0x80), 2); break;
            default:
                // A lead byte 0x81..0xFE and a second byte 0x41..0xFE. Some pairs, such as those
                // ending in 0x5B, are no character, so the text may be refused.
                ansi += static_cast<char>(0x81 + below(0x7E));
                ansi += static_cast<char>(0x41 + below(0xBE));
                break;
            }
        }
        SCOPED_TRACE(::testing::PrintToString(bytes) + " / " + ::testing::PrintToString(ansi));
        const auto escaped = platform::utf8ToCp949(bytes);
        // Any bytes without NUL must convert, since what is not UTF-8 is escaped; the random code
        // page 949 text below may be refused instead.
        ASSERT_TRUE(escaped);
        EXPECT_EQ(platform::cp949ToUtf8(*escaped), bytes);
        if (const auto utf8 = platform::cp949ToUtf8(ansi)) {
            ++ansiTexts;
            EXPECT_EQ(platform::utf8ToCp949(*utf8), ansi);
        }
    }
    // The check back from UTF-8 runs only for texts that convert, and would pass unnoticed if none
    // did. About 333 of the 4000 rounds draw no piece at all, so the bound cannot be met by empty
    // texts alone.
    EXPECT_GT(ansiTexts, 400) << "enough of the code page 949 texts drawn are texts";
}

TEST(Codepage, CharactersAreSteppedThroughWhole)
{
    const struct {
        const char *text;
        std::vector<int> steps;
    } cases[] = {
        {"", {}},
        {"a\xC3\xF8.", {1, 2, 1}},
        {"M\xFF" "0000FC" "l", {1, 7, 1}},
        {"caf\xFF" "XE9", {1, 1, 1, 4}},
        {"\xFF" "0000f", {1, 1, 1, 1, 1, 1}}, // no escape: bytes one by one
        {"\xC4", {1}},                        // a lead byte at the end
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<int> steps;
        // The length is 0 only at the terminator, which ends the walk. A lead byte at the end must
        // count as 1: a step of 2 would jump over the terminator.
        for (const char *p = c.text; AnsiCharLength(p) > 0; p += AnsiCharLength(p))
            steps.push_back(AnsiCharLength(p));
        EXPECT_EQ(steps, c.steps);
    }
}
// Sizes and results are in 16-bit units, and the result leaves out the terminator: three
// characters need room for 4.
TEST(Codepage, SixteenBitUnits)
{
    uint16_t units[8];
    ASSERT_EQ(AnsiToUtf16("a\xB0\xA1\xC4\x67", units, 8), 3); // a가훕
    EXPECT_EQ(units[0], 0x61);
    EXPECT_EQ(units[1], 0xAC00);
    EXPECT_EQ(units[2], 0xD6D5);
    EXPECT_EQ(units[3], 0);
    EXPECT_EQ(AnsiToUtf16("a\xB0\xA1\xC4\x67", units, 3), -1) << "no room for the terminator";
    EXPECT_EQ(AnsiToUtf16("\xB0", units, 8), -1) << "lead byte at end";
    ASSERT_EQ(AnsiToUtf16("\xFF" "0000FC" "\xFF" "01F600", units, 8), 3) << "u with diaeresis, an emoji";
    EXPECT_EQ(units[0], 0xFC);
    // U+1F600 less 0x10000 is 0xF600: its upper bits 0x3D give 0xD83D and its low ten bits 0x200
    // give 0xDE00, so the emoji takes two units.
    EXPECT_EQ(units[1], 0xD83D);
    EXPECT_EQ(units[2], 0xDE00);
    EXPECT_EQ(AnsiToUtf16("caf\xFF" "XE9", units, 8), -1) << "a byte that is no character";
}

TEST(Codepage, OpensFilesByAnsiName)
{
    // mkdtemp writes the folder's name over the X's, so this has to be a writable array.
    char dir[] = "/tmp/codepageXXXXXX";
    ASSERT_TRUE(mkdtemp(dir));
    const std::string ansi = std::string(dir) + "/\xC3\xF8\xC1\xA4 \xB5\xA5\xC0\xCC\xC5\xCD.list"; // 측정 데이터.list
    FILE *f = AnsiFopen(ansi.c_str(), "wt");
    ASSERT_TRUE(f);
    std::fputs("1 2 3\n", f);
    // Closing flushes the six bytes, which the size asked for below must include.
    std::fclose(f);
    // The file system sees the UTF-8 name.
    const std::string utf8 = std::string(dir) + "/\xEC\xB8\xA1\xEC\xA0\x95 \xEB\x8D\xB0\xEC\x9D\xB4\xED\x84\xB0.list";
    EXPECT_EQ(access(utf8.c_str(), F_OK), 0);
    EXPECT_EQ(AnsiExists(ansi.c_str()), 1);
    EXPECT_EQ(AnsiFileSize(ansi.c_str()), 6);
    // The second byte of this character is also the ASCII letter g, so the name comes out right
    // only if the pair is read as one.
    const std::string renamed = std::string(dir) + "/\xC4\x67.list"; // 훕.list
    EXPECT_EQ(AnsiRename(ansi.c_str(), renamed.c_str()), 0);
    EXPECT_EQ(AnsiExists(ansi.c_str()), 0);
    EXPECT_EQ(AnsiRemove(renamed.c_str()), 0);
    EXPECT_EQ(AnsiFileSize(renamed.c_str()), -1);
    EXPECT_EQ(AnsiFopen("\xC4", "r"), nullptr) << "a broken name opens nothing";
    rmdir(dir);
}

// Names code page 949 lacks reach the file system as they are: a folder
// and file of characters it has no code for, and a name whose byte is no
// UTF-8 at all, made by the system's own call.
TEST(Codepage, OpensFilesWhoseNamesCodePage949Lacks)
{
    char dir[] = "/tmp/codepageXXXXXX";
    ASSERT_TRUE(mkdtemp(dir));
    const std::string folder = std::string(dir) + "/M\xC3\xBCller";
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    const std::string ansiFile = std::string(dir) + "/M\xFF" "0000FC" "ller/a \xFF" "002013" " b.list";
    FILE *f = AnsiFopen(ansiFile.c_str(), "w");
    ASSERT_TRUE(f);
    std::fputs("1 2 3\n", f);
    std::fclose(f);
    EXPECT_EQ(access((folder + "/a \xE2\x80\x93 b.list").c_str(), F_OK), 0);

    // Created without the converters, so the byte 0xE9 is on disk as it stands and the escaped
    // name has to lead to it.
    const std::string raw = std::string(dir) + "/caf\xE9.list";
    const int fd = ::open(raw.c_str(), O_CREAT | O_WRONLY | O_EXCL, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "12", 2), 2);
    ::close(fd);
    const std::string ansiRaw = std::string(dir) + "/caf\xFF" "XE9" ".list";
    EXPECT_EQ(AnsiExists(ansiRaw.c_str()), 1);
    EXPECT_EQ(AnsiFileSize(ansiRaw.c_str()), 2);
    // Both kinds of escape in one path: a code point in the folder's name and a raw byte as the
    // file's.
    const std::string moved = std::string(dir) + "/M\xFF" "0000FC" "ller/\xFF" "XE9";
    EXPECT_EQ(AnsiRename(ansiRaw.c_str(), moved.c_str()), 0);
    EXPECT_EQ(access((folder + "/\xE9").c_str(), F_OK), 0);

    // rmdir removes only an empty folder, so the files go first. A file created under a wrong name
    // in either folder would make the last rmdir fail.
    EXPECT_EQ(AnsiRemove(moved.c_str()), 0);
    EXPECT_EQ(AnsiRemove(ansiFile.c_str()), 0);
    rmdir(folder.c_str());
    EXPECT_EQ(rmdir(dir), 0) << "nothing left under another name";
}

TEST(Codepage, HangulHasGlyphs)
{
    // Without a Korean font every Hangul text is drawn as empty boxes.
    const QStringList korean = QFontDatabase::families(QFontDatabase::Korean);
    ASSERT_FALSE(korean.isEmpty()) << "no Korean font installed";
    const QRawFont raw = QRawFont::fromFont(QFont(korean.first()), QFontDatabase::Korean);
    // The third syllable lies outside EUC-KR, so a font limited to that set does not pass. Each of
    // the three is a single 16-bit unit, so a QChar holds it whole.
    for (QChar c : QString::fromUtf8("\xEC\xB8\xA1\xEC\xA0\x95\xED\x9B\x95"))
        EXPECT_TRUE(raw.supportsCharacter(c)) << "no glyph for U+" << std::hex << static_cast<int>(c.unicode());
}

} // namespace
