// Base-560 numerals and PC identifiers: any text read as a numeral or an
// identifier, and every value written and read back.
#include "FuzzCheck.h"

#include "ostrel/Ostrel.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// A numeral's canonical text: no leading zero digits ("가", code page 949
// B0 A1), except the one digit of zero.
std::string canonical(const std::string &numeral)
{
    size_t i = 0;
    while (i + 2 < numeral.size() && numeral.compare(i, 2, "\xB0\xA1") == 0)
        i += 2;
    return numeral.substr(i);
}

void numeralText(const std::string &text)
{
    const std::vector<char> input = fuzz::cText(text);
    unsigned int value = 12345;
    const int ok = ZRSys560_String_to_ui(input.data(), &value);
    FUZZ_CHECK(ok == 0 || ok == 1);
    if (!ok) {
        FUZZ_CHECK(value == 0);
        // Nor do the codes the text splits into read as a numeral.
        const int n = static_cast<int>(text.size() / 2);
        std::vector<int16_t> codes(static_cast<size_t>(n) + 1);
        int count = 0;
        ZRSys560_String_to_Sys560Number(input.data(), codes.data(), &count);
        unsigned int fromCodes = 7;
        FUZZ_CHECK(ZRSys560_Sys560Number_to_ui(codes.data(), n, &fromCodes) == 0 && fromCodes == 0);
        return;
    }
    std::vector<char> written(9);
    FUZZ_CHECK(ZRSys560_ui_to_String(value, written.data()) == 1);
    const std::string back(written.data());
    FUZZ_CHECK(back.size() >= 2 && back.size() <= 8 && back.size() % 2 == 0);
    // Text to value to text: the same numeral, but for leading zeros and a
    // final odd byte, which is ignored.
    const std::string pairs = text.substr(0, text.size() / 2 * 2);
    if (!pairs.empty())
        FUZZ_CHECK(back == canonical(pairs));
    else
        FUZZ_CHECK(value == 0);

    // The codes the text splits into: exactly n + 1 elements.
    const int n = static_cast<int>(text.size() / 2);
    std::vector<int16_t> codes(static_cast<size_t>(n) + 1);
    int count = -1;
    FUZZ_CHECK(ZRSys560_String_to_Sys560Number(input.data(), codes.data(), &count) == n);
    FUZZ_CHECK(count == n && codes[static_cast<size_t>(n)] == 0);
    // Read back from the codes: the same value, least significant first.
    unsigned int fromCodes = 7;
    FUZZ_CHECK(ZRSys560_Sys560Number_to_ui(codes.data(), n, &fromCodes) == 1);
    FUZZ_CHECK(fromCodes == value);
}

// A syllable code is a digit's exactly when the digit gives that code back.
void syllable(int16_t code)
{
    const int digit = ZRSys560_FindIndex(code);
    FUZZ_CHECK(digit >= -1 && digit < 560);
    if (digit < 0)
        return;
    std::vector<char> text(3, '\x7f');
    ZRSys560_GetSys560Char(static_cast<int16_t>(digit), text.data());
    FUZZ_CHECK(std::strlen(text.data()) == 2);
    const auto lead = static_cast<unsigned char>(text[0]), trail = static_cast<unsigned char>(text[1]);
    // Codes are the two bytes read little-endian.
    FUZZ_CHECK(static_cast<int16_t>(static_cast<uint16_t>(lead | trail << 8)) == code);
}

void valueRoundTrip(unsigned int value)
{
    std::vector<char> text(9);
    FUZZ_CHECK(ZRSys560_ui_to_String(value, text.data()) == 1);
    unsigned int back = ~value;
    FUZZ_CHECK(ZRSys560_String_to_ui(text.data(), &back) == 1);
    FUZZ_CHECK(back == value);

    std::vector<int16_t> digits(4);
    int count = 0;
    const int n = ZRSys560_ui_to_Sys560Number(value, digits.data(), &count);
    FUZZ_CHECK(n >= 1 && n <= 4 && n == count);
    std::vector<char> fromDigits(2 * static_cast<size_t>(n) + 1);
    FUZZ_CHECK(ZRSys560_Sys560Number_to_String(digits.data(), n, fromDigits.data()) == 1);
    FUZZ_CHECK(std::strcmp(fromDigits.data(), text.data()) == 0);
}

// Any digits, in or out of range, into a buffer of exactly the size the
// function asks for.
void digitsToText(fuzz::Input &in)
{
    const int count = in.byte() % 16;
    std::vector<int16_t> digits(static_cast<size_t>(count) + 1);
    for (int i = 0; i < count; ++i)
        digits[static_cast<size_t>(i)] = static_cast<int16_t>(in.byte() << 8 | in.byte());
    std::vector<char> text(2 * static_cast<size_t>(count) + 1);
    FUZZ_CHECK(ZRSys560_Sys560Number_to_String(digits.data(), count, text.data()) == 1);
    size_t expected = 0;
    for (int i = 0; i < count; ++i)
        if (digits[static_cast<size_t>(i)] >= 0 && digits[static_cast<size_t>(i)] < 560)
            expected += 2;
    FUZZ_CHECK(std::strlen(text.data()) == expected);
    int16_t copy[16];
    std::memcpy(copy, digits.data(), sizeof(int16_t) * static_cast<size_t>(count));
    ZRSys560_FlipShortArray(copy, count);
    for (int i = 0; i < count; ++i)
        FUZZ_CHECK(copy[i] == digits[static_cast<size_t>(count - 1 - i)]);
}

bool isHex(char c) { return std::strchr("0123456789ABCDEF", c) != nullptr && c != 0; }

void identifiers(const std::string &text)
{
    const std::vector<char> input = fuzz::cText(text);

    // Any text as an address: an identifier of 5 to 13 characters that
    // reads back as an address, which gives the same identifier again.
    std::vector<char> pcid(14, '\x7f');
    ZR_Conv_MAC_to_PCID(input.data(), pcid.data());
    const size_t idLength = strnlen(pcid.data(), pcid.size());
    FUZZ_CHECK(idLength >= 5 && idLength <= 13);
    std::vector<char> mac(18, '\x7f');
    FUZZ_CHECK(ZR_Conv_PCID_to_MAC(pcid.data(), mac.data()) == 1);
    FUZZ_CHECK(strnlen(mac.data(), mac.size()) == 17);
    for (int i = 0; i < 17; ++i)
        FUZZ_CHECK(i % 3 == 2 ? mac[static_cast<size_t>(i)] == '-' : isHex(mac[static_cast<size_t>(i)]));
    std::vector<char> again(14);
    ZR_Conv_MAC_to_PCID(mac.data(), again.data());
    FUZZ_CHECK(std::strcmp(again.data(), pcid.data()) == 0);

    // Any text as an identifier: an address or an empty text.
    std::vector<char> fromText(18, '\x7f');
    const int ok = ZR_Conv_PCID_to_MAC(input.data(), fromText.data());
    FUZZ_CHECK(ok == 0 || ok == 1);
    FUZZ_CHECK(strnlen(fromText.data(), fromText.size()) == (ok ? 17u : 0u));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Input in(data, size);
    switch (in.byte() % 5) {
    case 0:
        numeralText(in.cstring());
        break;
    case 1:
        valueRoundTrip(in.u32());
        break;
    case 2:
        digitsToText(in);
        break;
    case 3:
        identifiers(in.cstring());
        break;
    default:
        syllable(static_cast<int16_t>(in.byte() << 8 | in.byte()));
        break;
    }
    return 0;
}
