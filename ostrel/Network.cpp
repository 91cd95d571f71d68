#include "ostrel/Ostrel.h"
#include "ostrel/Sys560Table_StaticLib.h"

#include "platform/Adapters.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

constexpr int kAddressTextLength = 17; // "00-1A-2B-3C-4D-5E"
constexpr int kPartDigits = 6;
// Where the hex digits of each half sit in an address text with its
// whitespace removed; the characters between them are separators,
// whatever they are.
constexpr int kHighPositions[kPartDigits] = {0, 1, 3, 4, 6, 7};
constexpr int kLowPositions[kPartDigits] = {9, 10, 12, 13, 15, 16};

// The whitespace that address texts may carry anywhere: tab, line feed,
// vertical tab, form feed, carriage return and space.
bool isWhitespace(unsigned char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

int hexValue(unsigned char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// The hex digits at `positions` of `compact` (of `length` characters),
// read up to the first other character or the text's end: at most
// 0xFFFFFF, so its numeral has at most three syllables.
unsigned int readPart(const char *compact, int length, const int (&positions)[kPartDigits])
{
    unsigned int value = 0;
    for (int position : positions) {
        const int digit = position < length ? hexValue(static_cast<unsigned char>(compact[position])) : -1;
        if (digit < 0)
            break;
        value = value * 16 + static_cast<unsigned int>(digit);
    }
    return value;
}

// A numeral given as the bytes of `numeral`, read pair by pair as the
// base-560 functions read a text (a final odd byte is ignored), so that
// neither half needs a copy of its own, whatever its length. False when a
// pair is no syllable of the table or the value needs more than 32 bits.
bool readNumeral(std::string_view numeral, unsigned int &value)
{
    unsigned long long total = 0;
    for (size_t i = 0; i + 1 < numeral.size(); i += 2) {
        const auto lead = static_cast<unsigned char>(numeral[i]);
        const auto trail = static_cast<unsigned char>(numeral[i + 1]);
        const int digit = SL_ZRSys560_FindIndex(static_cast<int16_t>(static_cast<uint16_t>(lead | (trail << 8))));
        if (digit < 0)
            return false;
        total = total * 560 + static_cast<unsigned int>(digit);
        if (total > 0xFFFFFFFFull)
            return false;
    }
    value = static_cast<unsigned int>(total);
    return true;
}

void writeAddressText(const unsigned char (&address)[6], char *mac)
{
    std::snprintf(mac, kAddressTextLength + 1, "%02X-%02X-%02X-%02X-%02X-%02X", address[0], address[1],
                  address[2], address[3], address[4], address[5]);
}

} // namespace

int ZR_GetMAC(char *mac)
{
    PlatformAdapter adapter;
    if (GetFirstAdapter(&adapter))
        writeAddressText(adapter.address, mac);
    else
        mac[0] = '\0';
    return 0;
}

int ZR_GetAdaptersInfo(ZR_ADAPTER_ADDR *info)
{
    PlatformAdapter adapter;
    if (!GetFirstAdapter(&adapter)) {
        info->mac[0] = '\0';
        info->ip[0] = '\0';
        return 0;
    }
    writeAddressText(adapter.address, info->mac);
    const char *ip = adapter.ipv4[0] != '\0' ? adapter.ipv4 : "0.0.0.0";
    std::snprintf(info->ip, sizeof info->ip, "%s", ip);
    return 0;
}

void ZR_Conv_MAC_to_PCID(const char *mac, char *pcid)
{
    // Only the first 17 characters after whitespace removal are looked at.
    char compact[kAddressTextLength];
    int length = 0;
    for (const char *p = mac; *p != '\0' && length < kAddressTextLength; ++p)
        if (!isWhitespace(static_cast<unsigned char>(*p)))
            compact[length++] = *p;

    char high[9];
    char low[9];
    SL_ZRSys560_ui_to_String(readPart(compact, length, kHighPositions), high);
    SL_ZRSys560_ui_to_String(readPart(compact, length, kLowPositions), low);
    // Each numeral has at most three syllables: 13 bytes in all.
    const size_t highLength = std::strlen(high);
    const size_t lowLength = std::strlen(low);
    std::memcpy(pcid, high, highLength);
    pcid[highLength] = '-';
    std::memcpy(pcid + highLength + 1, low, lowLength + 1);
}

int ZR_Conv_PCID_to_MAC(const char *pcid, char *mac)
{
    mac[0] = '\0';
    const std::string_view text(pcid);
    const auto dash = text.find('-');
    if (dash == std::string_view::npos)
        return 0;
    unsigned int high = 0;
    unsigned int low = 0;
    if (!readNumeral(text.substr(0, dash), high) || !readNumeral(text.substr(dash + 1), low))
        return 0;

    // At least six hex digits each, of which the first six make the half.
    char highDigits[9];
    char lowDigits[9];
    std::snprintf(highDigits, sizeof highDigits, "%06X", high);
    std::snprintf(lowDigits, sizeof lowDigits, "%06X", low);
    std::snprintf(mac, kAddressTextLength + 1, "%.2s-%.2s-%.2s-%.2s-%.2s-%.2s", highDigits, highDigits + 2,
                  highDigits + 4, lowDigits, lowDigits + 2, lowDigits + 4);
    return 1;
}
