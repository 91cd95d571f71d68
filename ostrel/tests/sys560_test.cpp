// Base-560 numerals: the syllable table, the conversions between values,
// digit arrays and texts, and both families of names.
#include "ostrel/Ostrel.h"

#include "guarded_buffer.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <iconv.h>
#include <random>
#include <string>
#include <vector>

using ostrel_test::Dest;
using ostrel_test::exactCopy;

namespace {

// The syllable code of the first two bytes of a text.
int16_t codeOf(const char *syllable)
{
    // Without the unsigned casts a byte of 0x80 or more would sign-extend and smear ones over the
    // other half. The first byte goes into the low half: 가 is B0 A1 and becomes 0xA1B0, which is
    // negative as int16_t.
    const auto lead = static_cast<unsigned char>(syllable[0]);
    const auto trail = static_cast<unsigned char>(syllable[1]);
    return static_cast<int16_t>(static_cast<uint16_t>(lead | (trail << 8)));
}

std::string repeated(const std::string &text, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

// The code page 949 bytes of one Unicode character, through glibc's iconv.
std::string cp949Of(char32_t character)
{
    iconv_t cd = iconv_open("CP949", "UTF-32LE");
    EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
    char in[4];
    // UTF-32LE fixes the byte order, so the character is laid out lowest byte first by shifting,
    // whatever the order of the host.
    for (int k = 0; k < 4; ++k)
        in[k] = static_cast<char>((character >> (8 * k)) & 0xFF);
    char out[8];
    char *src = in;
    char *dst = out;
    size_t srcLeft = sizeof in;
    size_t dstLeft = sizeof out;
    const size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    iconv_close(cd);
    EXPECT_NE(r, static_cast<size_t>(-1));
    // iconv lowers dstLeft by each byte it writes, so the difference is the length of the result:
    // 2 for a Hangul syllable.
    return std::string(out, sizeof out - dstLeft);
}

// The expected bytes come from the Unicode composition rule and iconv, so the table is compared
// with a source that does not depend on the library.
TEST(Sys560Table, EveryEntryIsItsDigitsSyllable)
{
    // Digit 40c + 8v + f: fourteen plain initials, five vowels, eight finals.
    const int initials[14] = {0, 2, 3, 5, 6, 7, 9, 11, 12, 14, 15, 16, 17, 18};
    // These are Unicode's vowel indexes (0 to 20) and, below, its final indexes (0 to 27, where 0
    // means no final). The table uses only a part of them, so its digits need this mapping.
    const int vowels[5] = {0, 4, 8, 13, 20};
    const int finals[8] = {0, 1, 4, 8, 16, 17, 19, 21};
    EXPECT_EQ(sizeof zrsys560ch, 1120u);
    for (int c = 0; c < 14; ++c)
        for (int v = 0; v < 5; ++v)
            for (int f = 0; f < 8; ++f) {
                // The three loops give 14 * 5 * 8 = 560 combinations and visit digits 0 to 559 in
                // order, each once.
                const int digit = 40 * c + 8 * v + f;
                // Unicode has 21 vowels per initial and 28 finals per vowel. Digit 549 is c 13, v
                // 3, f 5, so initial 18, vowel 13, final 17: (18 * 21 + 13) * 28 + 17 = 10965, and
                // 0xAC00 + 10965 is 0xD6D5, 훕.
                const char32_t syllable = 0xAC00 + (initials[c] * 21 + vowels[v]) * 28 + finals[f];
                const std::string entry(reinterpret_cast<const char *>(zrsys560ch[digit]), 2);
                EXPECT_EQ(entry, cp949Of(syllable)) << "digit " << digit;
            }
}

TEST(Sys560Table, KnownRows)
{
    struct Row {
        int digit;
        unsigned char lead, trail;
    };
    // Neighbouring digits need not have neighbouring codes: digit 2 onwards skips syllables the
    // table leaves out, and digit 7 is already at trail AD. Digit 549 has the trail byte 0x67, an
    // ASCII letter, so a trail byte cannot be recognised by its high bit.
    const Row rows[] = {{0, 0xB0, 0xA1},   {1, 0xB0, 0xA2},   {7, 0xB0, 0xAD},
                        {8, 0xB0, 0xC5},   {39, 0xB1, 0xEB},  {40, 0xB3, 0xAA},
                        {280, 0xBE, 0xC6}, {549, 0xC4, 0x67}, {559, 0xC8, 0xFE}};
    for (const Row &row : rows) {
        EXPECT_EQ(zrsys560ch[row.digit][0], row.lead) << row.digit;
        EXPECT_EQ(zrsys560ch[row.digit][1], row.trail) << row.digit;
    }
    // This also ties the literals of the test to the table: it holds only when the compiler emits
    // them as code page 949 bytes, here C4 67.
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(zrsys560ch[549]), 2), "훕");
}


TEST(Sys560Numeral, ValuesAndTheirTexts)
{
    struct Row {
        const char *name;
        unsigned int value;
        const char *text;
    };
    // Texts put the most significant digit first. UINT_MAX is 24 * 560^3 + 255 * 560^2 + 384 * 560
    // + 255, which reads 구 (24), 성 (255), 추 (384), 성 (255).
    const Row rows[] = {
        {"zero", 0, "가"},
        {"one", 1, "각"},
        {"largest one-syllable value", 559, "힝"},
        {"smallest two-syllable value", 560, "각가"},
        {"561", 561, "각각"},
        {"largest two-syllable value", 313599, "힝힝"},
        {"smallest three-syllable value", 313600, "각가가"},
        {"largest 24-bit value", 0xFFFFFF, "넙싱멍"},
        {"largest three-syllable value", 175615999, "힝힝힝"},
        {"largest 32-bit value", UINT_MAX, "구성추성"},
        {"digit 549 (extension code)", 549, "훕"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // 560^4 is above 2^32, so four syllables of two bytes are the most a value needs; the
        // ninth byte is for the terminator.
        Dest text(9);
        EXPECT_EQ(ZRSys560_ui_to_String(row.value, text.data()), 1);
        EXPECT_EQ(text.terminatedText(), row.text);
        EXPECT_TRUE(text.guardIntact());

        // No row expects 12345, so a conversion that returned 1 without storing its result would
        // be noticed.
        unsigned int value = 12345;
        EXPECT_EQ(ZRSys560_String_to_ui(exactCopy(row.text).data(), &value), 1);
        EXPECT_EQ(value, row.value);
    }
}

// A refused text gives result 0 and also sets the value to 0, so only the result tells it from a
// text that is really worth 0.
TEST(Sys560Numeral, TextsToValues)
{
    const std::string ga = "가";
    const std::string gak = "각";
    struct Row {
        const char *name;
        std::string text;
        int result;
        unsigned int value;
    };
    // Pairs are cut from the start, so "x가" becomes the unknown pair 'x', B0 and a stray A1. 구성추소
    // differs from the text of UINT_MAX only in its last digit, 256 instead of 255, and is the
    // smallest value that must be refused. Length alone is no reason to refuse: 40 leading zero
    // digits are accepted.
    const Row rows[] = {
        {"empty text is worth 0", "", 1, 0},
        {"trailing single byte ignored", "각x", 1, 1},
        {"lone ASCII byte is no pair", "x", 1, 0},
        {"leading zero digits, beyond 30 syllables", repeated(ga, 40) + "각가", 1, 560},
        {"ASCII digits", "12", 0, 0},
        {"syllable outside the table", "까", 0, 0},
        {"pair split by an odd leading byte", "x가", 0, 0},
        {"unknown pair after good ones", "각가AB", 0, 0},
        {"worth exactly 2^32", "구성추소", 0, 0},
        {"five significant syllables", "각가가가가", 0, 0},
        {"long text of non-zero digits", repeated(gak, 500), 0, 0},
        {"long malformed text", repeated("A", 1001), 0, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        unsigned int value = 12345;
        EXPECT_EQ(ZRSys560_String_to_ui(exactCopy(row.text).data(), &value), row.result);
        EXPECT_EQ(value, row.value);
    }
}

// Random values, and the values on either side of each length step, go to
// text and back unchanged, and the text has the length the value needs.
TEST(Sys560Numeral, RoundTripAndLength)
{
    // The length steps are at 560, 560^2 = 313600 and 560^3 = 175616000; the value just below each
    // one is the largest of its length.
    std::vector<unsigned int> values = {0, 559, 560, 313599, 313600, 175615999, 175616000, UINT_MAX};
    // The fixed seed repeats the same sequence on every run, so a failing value can be reproduced.
    std::mt19937 random(560);
    std::uniform_int_distribution<unsigned int> any(0, UINT_MAX);
    for (int i = 0; i < 100000; ++i) {
        // Spread over all lengths, not only the four-syllable majority.
        const unsigned int v = any(random);
        // The shifts are 0, 8, 16 and 24 bits. A shift of 24 leaves at most 255, always one
        // syllable; a shift of 8 leaves at most 16777215, which is three syllables or fewer.
        values.push_back(v >> (8 * (i % 4)));
    }
    for (unsigned int v : values) {
        char text[9];
        // The checks in this loop are fatal ones, so the first bad value ends the test instead of
        // being followed by thousands of failures.
        ASSERT_EQ(ZRSys560_ui_to_String(v, text), 1);
        const size_t expected = v < 560u ? 2 : v < 313600u ? 4 : v < 175616000u ? 6 : 8;
        ASSERT_EQ(std::strlen(text), expected) << v;
        unsigned int back = 0;
        ASSERT_EQ(ZRSys560_String_to_ui(text, &back), 1) << v;
        ASSERT_EQ(back, v);

        // The second way back goes through syllable codes instead of the text. Four codes are the
        // most here, and the fifth place takes the 0 that is written after the last code.
        int16_t codes[5];
        int count = 0;
        ASSERT_EQ(ZRSys560_String_to_Sys560Number(text, codes, &count), static_cast<int>(expected / 2));
        ASSERT_EQ(ZRSys560_Sys560Number_to_ui(codes, count, &back), 1);
        ASSERT_EQ(back, v);
    }
}

TEST(Sys560Digits, ValueToDigitValues)
{
    struct Row {
        const char *name;
        unsigned int value;
        std::vector<int16_t> digits;
    };
    const Row rows[] = {
        {"zero", 0, {0}},
        {"560", 560, {0, 1}},
        {"largest 32-bit value", UINT_MAX, {255, 384, 255, 24}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // The -7 marks places that must stay untouched. Digits are stored least significant first,
        // so 560 gives {0, 1}.
        int16_t digits[4 + 1] = {-7, -7, -7, -7, -7};
        int count = -1;
        const int n = ZRSys560_ui_to_Sys560Number(row.value, digits, &count);
        EXPECT_EQ(n, static_cast<int>(row.digits.size()));
        EXPECT_EQ(count, n);
        EXPECT_EQ(std::vector<int16_t>(digits, digits + n), row.digits);
        // Unlike the array of syllable codes, the array of digit values gets no closing 0; a
        // reader has to use the count.
        EXPECT_EQ(digits[n], -7);
    }
}

TEST(Sys560Digits, DigitValuesToText)
{
    struct Row {
        const char *name;
        std::vector<int16_t> digits;
        const char *text;
    };
    // The array is read from its end, since the most significant digit is last. In {1, 560, -1, 2}
    // digit 2 gives 간, then -1 and 560 are passed over, then 1 gives 각, and the result is still 1.
    const Row rows[] = {
        {"no digits", {}, ""},
        {"most significant last", {0, 1}, "각가"},
        {"digit outside the table writes nothing", {1, 560, -1, 2}, "간각"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Dest text(2 * row.digits.size() + 1);
        EXPECT_EQ(ZRSys560_Sys560Number_to_String(row.digits.data(), static_cast<int>(row.digits.size()),
                                                  text.data()),
                  1);
        EXPECT_EQ(text.terminatedText(), row.text);
        EXPECT_TRUE(text.guardIntact());
    }
    Dest text(1);
    // With a negative count the null array is not read; the text becomes empty and the call still
    // reports 1.
    EXPECT_EQ(ZRSys560_Sys560Number_to_String(nullptr, -3, text.data()), 1);
    EXPECT_EQ(text.terminatedText(), "");
}

TEST(Sys560Digits, TextToSyllableCodes)
{
    int16_t codes[4] = {-7, -7, -7, -7};
    int count = -1;
    EXPECT_EQ(ZRSys560_String_to_Sys560Number(exactCopy("각가").data(), codes, &count), 2);
    EXPECT_EQ(count, 2);
    // The last syllable of the text comes first in the array, the same least-significant-first
    // order as the digit values. A 0 closes the array and the place after it keeps its -7.
    EXPECT_EQ(codes[0], codeOf("가"));
    EXPECT_EQ(codes[1], codeOf("각"));
    EXPECT_EQ(codes[2], 0);
    EXPECT_EQ(codes[3], -7);

    // No pair is checked here; a final odd byte is left out.
    EXPECT_EQ(ZRSys560_String_to_Sys560Number(exactCopy("ABC").data(), codes, &count), 1);
    EXPECT_EQ(codes[0], 'A' | ('B' << 8));
    // This place held the code of 각 from the call before, so the 0 here must have been written by
    // this call.
    EXPECT_EQ(codes[1], 0);
    EXPECT_EQ(ZRSys560_String_to_Sys560Number(exactCopy("").data(), codes, &count), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(codes[0], 0);
}

TEST(Sys560Digits, SyllableCodesToValue)
{
    unsigned int value = 12345;
    // Least significant first again: 가 is 0 and 각 is 1 * 560.
    const int16_t codes[] = {codeOf("가"), codeOf("각")};
    EXPECT_EQ(ZRSys560_Sys560Number_to_ui(codes, 2, &value), 1);
    EXPECT_EQ(value, 560u);

    // An empty array counts as success with value 0, and it must replace the 560 left by the call
    // above.
    EXPECT_EQ(ZRSys560_Sys560Number_to_ui(codes, 0, &value), 1);
    EXPECT_EQ(value, 0u);

    // Digit values are no syllable codes.
    int16_t digits[4];
    int count = 0;
    // 313600 is 560^2, so the digits are {0, 0, 1}. None of these numbers is the code of a table
    // syllable, so the conversion below is refused and the value cleared.
    ZRSys560_ui_to_Sys560Number(313600, digits, &count);
    value = 12345;
    EXPECT_EQ(ZRSys560_Sys560Number_to_ui(digits, count, &value), 0);
    EXPECT_EQ(value, 0u);

    // 560^4 does not fit in 32 bits, however it is computed.
    const int16_t tooLarge[] = {codeOf("가"), codeOf("가"), codeOf("가"), codeOf("가"), codeOf("각")};
    value = 12345;
    // The true value is 98344960000; plain 32-bit arithmetic would wrap it to 3855679488 and look
    // like a success.
    EXPECT_EQ(ZRSys560_Sys560Number_to_ui(tooLarge, 5, &value), 0);
    EXPECT_EQ(value, 0u);

    // Many leading zero digits do not disturb the value.
    std::vector<int16_t> longCodes(200, codeOf("가"));
    // Index 0 is the units digit, so the other 199 codes are leading zeros and the value is 1.
    longCodes[0] = codeOf("각");
    EXPECT_EQ(ZRSys560_Sys560Number_to_ui(longCodes.data(), 200, &value), 1);
    EXPECT_EQ(value, 1u);
}

TEST(Sys560Digits, FlipShortArray)
{
    struct Row {
        const char *name;
        std::vector<int16_t> before;
        int count;
        std::vector<int16_t> after;
    };
    const Row rows[] = {
        {"odd count keeps the middle", {1, 2, 3, 4, 5}, 5, {5, 4, 3, 2, 1}},
        {"even count", {1, 2, 3, 4}, 4, {4, 3, 2, 1}},
        {"only the first count elements", {1, 2, 3, 4}, 3, {3, 2, 1, 4}},
        {"one element", {1, 2}, 1, {1, 2}},
        {"count 0", {1, 2}, 0, {1, 2}},
        {"negative count", {1, 2}, -3, {1, 2}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // The flip works in place and the rows are const, so it gets a copy. The whole array is
        // compared afterwards, including elements beyond the count.
        std::vector<int16_t> array = row.before;
        ZRSys560_FlipShortArray(array.data(), row.count);
        EXPECT_EQ(array, row.after);
    }
}

TEST(Sys560Digits, FindIndexAndSyllable)
{
    struct Row {
        const char *name;
        int16_t code;
        int digit;
    };
    // Codes are signed: 가 is 0xA1B0 and negative, while 훕 is 0x67C4 and positive, so the lookup
    // has to find both. The 0 that closes a code array is no digit and gives -1.
    const Row rows[] = {
        {"first", codeOf("가"), 0},
        {"last", codeOf("힝"), 559},
        {"extension code", codeOf("훕"), 549},
        {"syllable outside the table", codeOf("까"), -1},
        {"ASCII pair", codeOf("AB"), -1},
        {"zero", 0, -1},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ZRSys560_FindIndex(row.code), row.digit);
        // The lookup is repeated because its answer must not depend on a lookup made before.
        EXPECT_EQ(ZRSys560_FindIndex(row.code), row.digit);
    }

    struct CharRow {
        const char *name;
        int16_t digit;
        const char *text;
    };
    // A digit outside 0 to 559 gives an empty text, so the output can be read as a string in
    // either case.
    const CharRow chars[] = {
        {"first", 0, "가"}, {"extension code", 549, "훕"}, {"last", 559, "힝"},
        {"negative digit", -1, ""}, {"digit 560", 560, ""},
    };
    for (const CharRow &row : chars) {
        SCOPED_TRACE(row.name);
        // Three bytes hold one syllable and its terminator.
        Dest out(3);
        ZRSys560_GetSys560Char(row.digit, out.data());
        EXPECT_EQ(out.terminatedText(), row.text);
        EXPECT_TRUE(out.guardIntact());
    }
}

} // namespace
