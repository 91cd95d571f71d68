// The adapter list from getifaddrs: packet entries carry an interface's
// hardware address, IPv4 entries its addresses. The system lists all packet
// entries first, so the interfaces keep the order of their first entry.
#include "platform/Adapters.h"
#include "platform/AdaptersTesting.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cstring>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <netpacket/packet.h>
#include <optional>
#include <sys/socket.h>

namespace platform {
namespace {

using testing::InterfaceRecord;

constexpr size_t kAddressBytes = 6;

// Borrowed, not copied: the caller's list has to stay alive while it is set. Null means the system
// is asked.
const std::vector<InterfaceRecord> *substituteList = nullptr;

// Finds the record by name or appends an empty one, so all entries of one interface gather in one
// record. The reference points into the vector and the next append may invalidate it, so use it
// only until the next call.
InterfaceRecord &recordFor(std::vector<InterfaceRecord> &list, const char *name)
{
    auto it = std::find_if(list.begin(), list.end(),
                           [name](const InterfaceRecord &r) { return r.name == name; });
    if (it != list.end())
        return *it;
    list.push_back(InterfaceRecord{name, false, {}, {}});
    return list.back();
}

// nullopt means getifaddrs itself failed; a system without interfaces gives an empty list instead.
std::optional<std::vector<InterfaceRecord>> systemInterfaces()
{
    ifaddrs *all = nullptr;
    if (getifaddrs(&all) != 0)
        return std::nullopt;
    std::vector<InterfaceRecord> list;
    for (const ifaddrs *entry = all; entry; entry = entry->ifa_next) {
        if (!entry->ifa_name)
            continue;
        InterfaceRecord &record = recordFor(list, entry->ifa_name);
        if (entry->ifa_flags & IFF_LOOPBACK)
            record.loopback = true;
        const sockaddr *address = entry->ifa_addr;
        // An entry may carry no address. Its record and loopback flag are already stored by now,
        // so skipping it loses nothing.
        if (!address)
            continue;
        if (address->sa_family == AF_PACKET) {
            const auto *link = reinterpret_cast<const sockaddr_ll *>(address);
            // The stated length can exceed the array: a 20-byte InfiniBand address would be read
            // past the 8 bytes of sll_addr without this limit.
            const size_t length = std::min<size_t>(link->sll_halen, sizeof link->sll_addr);
            record.hardwareAddress.assign(link->sll_addr, link->sll_addr + length);
        } else if (address->sa_family == AF_INET) {
            const auto *inet = reinterpret_cast<const sockaddr_in *>(address);
            char text[INET_ADDRSTRLEN] = {};
            if (inet_ntop(AF_INET, &inet->sin_addr, text, sizeof text))
                record.ipv4.emplace_back(text);
        }
    }
    freeifaddrs(all);
    return list;
}

// The size test has to come before the scan, which reads exactly six bytes. Six zero bytes do not
// count as an address, while 00:00:00:00:00:01 does.
bool identifies(const InterfaceRecord &record)
{
    const auto &hw = record.hardwareAddress;
    return !record.loopback && hw.size() >= kAddressBytes &&
           std::any_of(hw.begin(), hw.begin() + kAddressBytes, [](unsigned char b) { return b != 0; });
}

// Leaves *adapter untouched when no interface qualifies. Otherwise the IPv4 text is the
// interface's first one, or empty when it has none.
bool firstAdapter(const std::vector<InterfaceRecord> &list, PlatformAdapter *adapter)
{
    const auto it = std::find_if(list.begin(), list.end(), identifies);
    if (it == list.end())
        return false;
    // identifies() has already ensured that at least six bytes are there to copy.
    std::memcpy(adapter->address, it->hardwareAddress.data(), kAddressBytes);
    adapter->ipv4[0] = '\0';
    // A dotted IPv4 text has at most 15 characters; anything longer is not one.
    if (!it->ipv4.empty() && it->ipv4.front().size() < sizeof adapter->ipv4)
        std::memcpy(adapter->ipv4, it->ipv4.front().c_str(), it->ipv4.front().size() + 1);
    return true;
}

} // namespace

void testing::setInterfaceList(const std::vector<InterfaceRecord> *list)
{
    substituteList = list;
}

} // namespace platform

// Gives 1 when an adapter was filled in, and 0 both when none qualifies and when the system list
// could not be read.
int GetFirstAdapter(PlatformAdapter *adapter)
{
    using namespace platform;
    if (substituteList)
        return firstAdapter(*substituteList, adapter) ? 1 : 0;
    const auto list = systemInterfaces();
    return list && firstAdapter(*list, adapter) ? 1 : 0;
}
