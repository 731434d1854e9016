// The bus simulator's configuration of the bus peer: nodes from a node-list
// file, replies built from the profiles or a reply table, and faults.
#ifndef BRENNIC_TOOLS_SIMULATED_BUS_H
#define BRENNIC_TOOLS_SIMULATED_BUS_H

#include <chrono>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "bus_peer.h"

namespace brennic::sim {

// 4800 baud, 8 data bits, odd parity, 1 stop bit: 11 bits a byte.
constexpr std::chrono::microseconds kByteTime4800{2292};
// What may wait to go out at once: 15 s of the paced line. A host that
// writes faster than that loses the excess, as it would on a real adapter.
constexpr std::size_t kQueueLimitBytes = 64u * 1024u;

struct Faults {
    std::set<std::uint32_t> silentNodes;  // announce themselves, answer nothing else
    bool corruptReplies = false;          // one bit flipped in every answer
    bool shortReplies = false;            // every answer loses its last 3 bytes
    bool noiseBeforeReplies = false;      // 3 random bytes before every answer
    bool noEcho = false;                  // the adapter returns nothing
};

struct Options {
    std::string nodeListFile;
    std::string profilesFolder;
    std::string replyTableFile;  // optional
    bool paced = true;
    Faults faults;
};

// Node address and group index, for nodes with a group attribute.
using Groups = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

// Nodes of a node-list document (<nodelist><node address type swversion
// [group]/>), the group index in hexadecimal.
bool ReadNodeList(const std::string& path, std::vector<peer::Node>& nodes, Groups& groups, std::string& error);

// Configures the peer: nodes, echo, pacing, replies and faults.
bool ConfigureBus(peer::BusPeer& bus, const Options& options, std::vector<peer::Node>& nodes,
                  std::string& error);

}  // namespace brennic::sim

#endif
