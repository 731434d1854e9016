// Node discovery behind BRENNIC_GetXmlNodeList, with its bounds exposed so
// that they can be exercised without thousands of frames.
#ifndef BRENNIC_LINK_NODE_LIST_H
#define BRENNIC_LINK_NODE_LIST_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace brennic {

// A bus that keeps talking must not hold the caller forever: collection
// stops after maxNodes announcements, and the wait for one node's version
// reply after maxForeignFrames frames from other nodes.
struct NodeListLimits {
    std::size_t maxNodes = 1024;
    std::size_t maxForeignFrames = 64;
};

// The software version of a version reply (logical form, at least 16
// bytes) as the node list writes it: seven digits, a letter, two digits.
std::string NodeVersionText(const std::uint8_t* versionReply);

// Discovers the nodes on the bus and returns the node list document as
// 8-bit text.
std::string BusNodeListText(const NodeListLimits& limits);

// The bytes of virtualnodelist.xml in ProgramProfilesFolder(), or the
// empty node list text when it is not a readable regular file.
std::string VirtualNodeListText();

}  // namespace brennic

#endif
