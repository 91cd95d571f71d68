// Adapter address and PC identifier: the conversions both ways, and the
// adapter functions over stand-in interface lists.
#include "ostrel/Ostrel.h"

#include "guarded_buffer.h"
#include "platform/AdaptersTesting.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

using ostrel_test::Dest;
using ostrel_test::exactCopy;
using platform::testing::InterfaceRecord;

namespace {

// Six pairs of hex digits and five dashes make 17 characters, plus the terminator.
constexpr size_t kMacRoom = 18;
// The longest identifier has three double-byte syllables on each side of the dash: 6 + 1 + 6
// bytes, plus the terminator.
constexpr size_t kPcidRoom = 14;

std::string repeated(const std::string &text, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

std::string pcidOf(const std::string &mac)
{
    Dest pcid(kPcidRoom);
    ZR_Conv_MAC_to_PCID(exactCopy(mac).data(), pcid.data());
    // An EXPECT is used because the fatal ASSERT macros return without a value and cannot stand in
    // a function that returns a string.
    EXPECT_TRUE(pcid.guardIntact()) << mac;
    return pcid.terminatedText();
}

TEST(MacToPcid, Conversions)
{
    struct Row {
        const char *name;
        std::string mac;
        const char *pcid;
    };
    // Whitespace is dropped first, then hex digits and separators are told apart by position,
    // which is why any separator will do. The first three bytes and the last three are converted
    // separately, each reading up to its first non-hex character: "3C-G4-5E" stops after 3C and
    // gives a small value with one syllable, not 3C0000. 가 is the digit zero, and leading zeros
    // are not written.
    const Row rows[] = {
        {"worked example", "00-1A-2B-3C-4D-5E", "걸홀-검족낫"},
        {"all zero", "00-00-00-00-00-00", "가-가"},
        {"all ones", "FF-FF-FF-FF-FF-FF", "넙싱멍-넙싱멍"},
        {"lower case", "00-1a-2b-3c-4d-5e", "걸홀-검족낫"},
        {"colon separators", "00:1A:2B:3C:4D:5E", "걸홀-검족낫"},
        {"surrounding and embedded whitespace", " \t00 - 1A-2B-3C-4D-5E\r\n", "걸홀-검족낫"},
        {"any separator", "00x1Ay2Bz3C.4D_5E", "걸홀-검족낫"},
        {"text after the address", "00-1A-2B-3C-4D-5E" + repeated("-FF", 100), "걸홀-검족낫"},
        {"long whitespace run", repeated(" ", 500) + "00-1A-2B-3C-4D-5E", "걸홀-검족낫"},
        {"short text: missing part reads as 0", "00-1A-2B", "걸홀-가"},
        {"empty text", "", "가-가"},
        {"part read up to a non-hex character", "00-1A-2B-3C-G4-5E", "걸홀-놈"},
        {"signs and prefixes are no digits", "-1-1A-2B-0x-4D-5E", "가-가"},
        {"double-byte text", "가나다라마바사아자차", "가-가"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(pcidOf(row.mac), row.pcid);
    }
}

TEST(PcidToMac, Conversions)
{
    const std::string ga = "가";
    struct Row {
        const char *name;
        std::string pcid;
        int result;
        const char *mac;
    };
    // The text is split at the first dash and each part is read two bytes at a time. A single byte
    // left over is ignored, but a pair outside the table fails the whole conversion. In "가-가-가"
    // the second dash pairs with the first byte of the last syllable, so the result is 0. A part
    // may be empty, but the dash must be there.
    const Row rows[] = {
        {"worked example", "걸홀-검족낫", 1, "00-1A-2B-3C-4D-5E"},
        {"all zero", "가-가", 1, "00-00-00-00-00-00"},
        {"all ones", "넙싱멍-넙싱멍", 1, "FF-FF-FF-FF-FF-FF"},
        {"value above 24 bits: first six hex digits", "힝힝힝-가", 1, "A7-7A-FF-00-00-00"},
        {"largest 32-bit value", "구성추성-각", 1, "FF-FF-FF-00-00-01"},
        {"empty low part is worth 0", "걸홀-", 1, "00-1A-2B-00-00-00"},
        {"empty high part is worth 0", "-검족낫", 1, "00-00-00-3C-4D-5E"},
        {"trailing ASCII byte after the low part", "걸홀-검족낫x", 1, "00-1A-2B-3C-4D-5E"},
        {"trailing ASCII byte after the high part", "걸홀x-검족낫", 1, "00-1A-2B-3C-4D-5E"},
        {"long numeral of leading zero digits", repeated(ga, 50) + "걸홀-" + repeated(ga, 50) + "검족낫", 1,
         "00-1A-2B-3C-4D-5E"},
        {"no dash", "걸홀검족낫", 0, ""},
        {"empty text", "", 0, ""},
        {"ASCII letters in the high part", "AB-가", 0, ""},
        {"ASCII letters in the low part", "가-AB", 0, ""},
        {"syllable outside the table", "까-가", 0, ""},
        {"second dash splits a syllable", "가-가-가", 0, ""},
        {"numeral worth 2^32 or more", "각가가가가-가", 0, ""},
        {"long malformed part", "가-" + repeated("Z", 999), 0, ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Dest mac(kMacRoom);
        // A failed conversion must still write an empty, terminated text, so the buffer is checked
        // for both results.
        EXPECT_EQ(ZR_Conv_PCID_to_MAC(exactCopy(row.pcid).data(), mac.data()), row.result);
        EXPECT_EQ(mac.terminatedText(), row.mac);
        EXPECT_TRUE(mac.guardIntact());
    }
}

// Every address comes back unchanged from its identifier, which always
// fits in 14 bytes.
TEST(PcidToMac, RoundTripOfRandomAddresses)
{
    // The fixed seed gives the same addresses on every run, so a failure can be repeated.
    std::mt19937_64 random(17);
    for (int i = 0; i < 20000; ++i) {
        // One draw supplies all six bytes from its low 48 bits, the lowest byte printed first.
        const unsigned long long bits = random();
        char mac[kMacRoom];
        std::snprintf(mac, sizeof mac, "%02X-%02X-%02X-%02X-%02X-%02X", unsigned(bits & 0xFF),
                      unsigned(bits >> 8 & 0xFF), unsigned(bits >> 16 & 0xFF), unsigned(bits >> 24 & 0xFF),
                      unsigned(bits >> 32 & 0xFF), unsigned(bits >> 40 & 0xFF));
        const std::string pcid = pcidOf(mac);
        Dest back(kMacRoom);
        // ASSERT stops at the first bad address; EXPECT could report thousands.
        ASSERT_EQ(ZR_Conv_PCID_to_MAC(pcid.c_str(), back.data()), 1) << mac;
        ASSERT_EQ(back.terminatedText(), mac);
    }
}

// The adapter functions over a stand-in interface list.
class Adapters : public ::testing::Test {
protected:
    // The list is handed over by address and belongs to the running test. Passing null after each
    // test, even a failed one, withdraws it before that memory goes away and lets SystemList see
    // the machine's own interfaces.
    void TearDown() override { platform::testing::setInterfaceList(nullptr); }
};

InterfaceRecord ethernet(const char *name, std::vector<unsigned char> address, std::vector<std::string> ipv4)
{
    // The false marks the record as not being a loopback interface.
    return InterfaceRecord{name, false, std::move(address), std::move(ipv4)};
}

TEST_F(Adapters, FirstAdapterWithAHardwareAddress)
{
    const std::vector<unsigned char> example = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
    const InterfaceRecord loopback{"lo", true, {0, 0, 0, 0, 0, 0}, {"127.0.0.1"}};
    struct Row {
        const char *name;
        std::vector<InterfaceRecord> list;
        const char *mac;
        const char *ip;
    };
    const Row rows[] = {
        {"one adapter", {ethernet("eth0", example, {"192.168.0.7", "10.0.0.1"})}, "00-1A-2B-3C-4D-5E",
         "192.168.0.7"},
        {"loopback first", {loopback, ethernet("eth0", example, {"192.168.0.7"})}, "00-1A-2B-3C-4D-5E",
         "192.168.0.7"},
        {"loopback with a non-zero address",
         {InterfaceRecord{"lo", true, {2, 0, 0, 0, 0, 1}, {"127.0.0.1"}}, ethernet("eth0", example, {})},
         "00-1A-2B-3C-4D-5E", "0.0.0.0"},
        {"no hardware address first",
         {ethernet("tun0", {}, {"10.8.0.1"}), ethernet("wlan0", {0xF0, 0xDE, 0xAD, 0xBE, 0xEF, 0x01}, {"10.1.1.1"})},
         "F0-DE-AD-BE-EF-01", "10.1.1.1"},
        {"all-zero address skipped",
         {ethernet("dummy0", {0, 0, 0, 0, 0, 0}, {"10.9.9.9"}), ethernet("eth1", example, {"10.2.2.2"})},
         "00-1A-2B-3C-4D-5E", "10.2.2.2"},
        {"address shorter than six bytes skipped",
         {ethernet("sit1", {10, 0, 0, 1}, {"10.0.0.1"}), ethernet("eth0", example, {"10.3.3.3"})},
         "00-1A-2B-3C-4D-5E", "10.3.3.3"},
        {"longer address: its first six bytes",
         {ethernet("ib0", {0x80, 0, 0, 0x48, 0xFE, 0x80, 0, 0, 0, 0, 0, 0, 0, 2, 0xC9, 0x03, 0, 0x0B, 0x2F, 0x61},
                   {"172.16.0.5"})},
         "80-00-00-48-FE-80", "172.16.0.5"},
        {"adapter without IPv4", {ethernet("eth0", example, {})}, "00-1A-2B-3C-4D-5E", "0.0.0.0"},
        {"widest IPv4 text", {ethernet("eth0", example, {"255.255.255.255"})}, "00-1A-2B-3C-4D-5E",
         "255.255.255.255"},
        {"only loopback", {loopback}, "", ""},
        {"no interface at all", {}, "", ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        platform::testing::setInterfaceList(&row.list);

        Dest mac(kMacRoom);
        // The result is 0 even when no adapter is found, so a caller can tell that case only by
        // the empty text.
        EXPECT_EQ(ZR_GetMAC(mac.data()), 0);
        EXPECT_EQ(mac.terminatedText(), row.mac);
        EXPECT_TRUE(mac.guardIntact());

        ZR_ADAPTER_ADDR info;
        // The '#' fill leaves no accidental zero bytes, so a missing terminator shows. strnlen
        // then stops at the field's end, and the two EXPECT_LT checks below demand a terminator
        // inside each field.
        std::memset(&info, '#', sizeof info);
        EXPECT_EQ(ZR_GetAdaptersInfo(&info), 0);
        EXPECT_EQ(std::string(info.mac, strnlen(info.mac, sizeof info.mac)), row.mac);
        EXPECT_EQ(std::string(info.ip, strnlen(info.ip, sizeof info.ip)), row.ip);
        EXPECT_LT(strnlen(info.mac, sizeof info.mac), sizeof info.mac);
        EXPECT_LT(strnlen(info.ip, sizeof info.ip), sizeof info.ip);
    }
}

// The machine's own list gives an address text of the full form, or none.
TEST_F(Adapters, SystemList)
{
    Dest mac(kMacRoom);
    EXPECT_EQ(ZR_GetMAC(mac.data()), 0);
    const std::string text = mac.terminatedText();
    EXPECT_TRUE(mac.guardIntact());
    // An empty text is accepted, since a machine may have nothing but a loopback interface.
    if (!text.empty()) {
        ASSERT_EQ(text.size(), 17u);
        for (size_t i = 0; i < text.size(); ++i) {
            const char c = text[i];
            // Counting from 0, the dashes stand at 2, 5, 8, 11 and 14; the other places must hold
            // upper-case hex digits.
            if (i % 3 == 2)
                EXPECT_EQ(c, '-');
            else
                EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')) << text;
        }
        EXPECT_NE(text, "00-00-00-00-00-00");
    }
    ZR_ADAPTER_ADDR info;
    EXPECT_EQ(ZR_GetAdaptersInfo(&info), 0);
    // Both functions must choose the same adapter, or both must find none.
    EXPECT_EQ(std::string(info.mac), text);
}

} // namespace
