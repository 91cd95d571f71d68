/*
 * Checks conversion between UTF-8 and code page 949 in both directions and from code page 949 to
 * UTF-16, then the file calls that take names in that code page. The conversion tests compare the
 * returned count as well as the text written; a count leaves out the terminator, and -1 means
 * refusal. The file test works in a temporary directory and also looks at the result under its
 * UTF-8 name. The last test depends on the fonts installed, not on the conversions.
 */
#include "platform/AnsiFiles.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QRawFont>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace {

struct Row {
    const char *name;
    std::string utf8;
    std::string cp949;
};

TEST(Codepage, ConvertsBothWays)
{
    const Row rows[] = {
        {"ascii", "plot.list", "plot.list"},
        {"hangul", "\xEC\xB8\xA1\xEC\xA0\x95", "\xC3\xF8\xC1\xA4"},  // 측정
        {"extension code", "\xED\x9B\x95", "\xC4\x67"},              // 훕: outside EUC-KR
        {"greek mu", "\xCE\xBC", "\xA5\xEC"},
        {"empty", "", ""},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        char out[64];
        // 측정 takes four bytes in code page 949 and six in UTF-8, so the two calls return 4 and 6
        // for it.
        ASSERT_EQ(Utf8ToAnsi(r.utf8.c_str(), out, sizeof out), static_cast<int>(r.cp949.size()));
        EXPECT_EQ(std::string(out), r.cp949);
        ASSERT_EQ(AnsiToUtf8(r.cp949.c_str(), out, sizeof out), static_cast<int>(r.utf8.size()));
        EXPECT_EQ(std::string(out), r.utf8);
    }
}

TEST(Codepage, RefusesWhatItCannotHold)
{
    char out[16] = "untouched";
    EXPECT_EQ(Utf8ToAnsi("a\xF0\x9F\x98\x80", out, sizeof out), -1) << "an emoji has no CP949 form";
    // The "a" before the emoji could be converted, yet no partial result stays: the buffer ends up
    // empty.
    EXPECT_STREQ(out, "");
    EXPECT_EQ(AnsiToUtf8("\xC4", out, sizeof out), -1) << "lead byte at end";
    EXPECT_EQ(AnsiToUtf8("\xC3\xF8\xC1\xA4", out, 4), -1) << "does not fit";
    // Six bytes of UTF-8 and the terminator fill the seven; the four given above cannot hold them.
    EXPECT_EQ(AnsiToUtf8("\xC3\xF8\xC1\xA4", out, 7), 6) << "fits exactly";
}

TEST(Codepage, SixteenBitUnits)
{
    uint16_t units[8];
    ASSERT_EQ(AnsiToUtf16("a\xB0\xA1\xC4\x67", units, 8), 3); // a가훕
    EXPECT_EQ(units[0], 0x61);
    EXPECT_EQ(units[1], 0xAC00);
    EXPECT_EQ(units[2], 0xD6D5);
    EXPECT_EQ(units[3], 0);
    // Three units need a fourth for the terminator, so a capacity equal to the count is refused.
    EXPECT_EQ(AnsiToUtf16("a\xB0\xA1\xC4\x67", units, 3), -1) << "no room for the terminator";
    EXPECT_EQ(AnsiToUtf16("\xB0", units, 8), -1) << "lead byte at end";
}

TEST(Codepage, OpensFilesByAnsiName)
{
    char dir[] = "/tmp/codepageXXXXXX";
    ASSERT_TRUE(mkdtemp(dir));
    const std::string ansi = std::string(dir) + "/\xC3\xF8\xC1\xA4 \xB5\xA5\xC0\xCC\xC5\xCD.list"; // 측정 데이터.list
    FILE *f = AnsiFopen(ansi.c_str(), "wt");
    ASSERT_TRUE(f);
    std::fputs("1 2 3\n", f);
    std::fclose(f);
    // The file system sees the UTF-8 name.
    const std::string utf8 = std::string(dir) + "/\xEC\xB8\xA1\xEC\xA0\x95 \xEB\x8D\xB0\xEC\x9D\xB4\xED\x84\xB0.list";
    EXPECT_EQ(access(utf8.c_str(), F_OK), 0);
    EXPECT_EQ(AnsiExists(ansi.c_str()), 1);
    EXPECT_EQ(AnsiFileSize(ansi.c_str()), 6);
    const std::string renamed = std::string(dir) + "/\xC4\x67.list"; // 훕.list
    EXPECT_EQ(AnsiRename(ansi.c_str(), renamed.c_str()), 0);
    EXPECT_EQ(AnsiExists(ansi.c_str()), 0);
    EXPECT_EQ(AnsiRemove(renamed.c_str()), 0);
    EXPECT_EQ(AnsiFileSize(renamed.c_str()), -1);
    EXPECT_EQ(AnsiFopen("\xC4", "r"), nullptr) << "a broken name opens nothing";
    // rmdir takes only an empty directory, so the renamed file has to be removed first.
    rmdir(dir);
}

TEST(Codepage, HangulHasGlyphs)
{
    // Without a Korean font every Hangul text is drawn as empty boxes.
    const QStringList korean = QFontDatabase::families(QFontDatabase::Korean);
    // Stops here on an empty list, because first() below needs an entry.
    ASSERT_FALSE(korean.isEmpty()) << "no Korean font installed";
    const QRawFont raw = QRawFont::fromFont(QFont(korean.first()), QFontDatabase::Korean);
    for (QChar c : QString::fromUtf8("\xEC\xB8\xA1\xEC\xA0\x95\xED\x9B\x95"))
        EXPECT_TRUE(raw.supportsCharacter(c)) << "no glyph for U+" << std::hex << static_cast<int>(c.unicode());
}

} // namespace
