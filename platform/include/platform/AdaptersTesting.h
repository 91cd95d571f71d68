// Lets a test stand in for the system's list of network interfaces, so the
// choice of the adapter can be shown on lists that no machine has at hand.
#pragma once

#include "PlatformExport.h"

#include <string>
#include <vector>

namespace platform::testing {

// One interface as the system lists it.
struct InterfaceRecord {
    std::string name;
    bool loopback = false;
    std::vector<unsigned char> hardwareAddress; // empty: none
    std::vector<std::string> ipv4;              // dotted texts, in the system's order
};

// While set, GetFirstAdapter reads `list` (which must outlive its use)
// instead of asking the system; nullptr asks the system again. An empty
// list is a machine without any interface.
PLATFORM_API void setInterfaceList(const std::vector<InterfaceRecord> *list);

} // namespace platform::testing
