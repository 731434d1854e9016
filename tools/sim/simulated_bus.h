// The bus simulator's configuration of the bus: nodes from a node list,
// replies built from the profiles or a reply table, and faults. The model
// and the faults serve the pseudo-terminal peer and the in-memory line alike.
#ifndef BRENNIC_TOOLS_SIMULATED_BUS_H
#define BRENNIC_TOOLS_SIMULATED_BUS_H

#include <chrono>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "bus_model.h"

namespace brennic::peer {
class BusPeer;
class SimulatedLine;
}

namespace brennic::sim {

constexpr std::chrono::microseconds kByteTime4800 = peer::kWireByteTime;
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
    std::string nodeListText;  // the node list itself, when nodeListFile is empty
    std::string profilesFolder;
    std::string replyTableFile;  // optional
    bool paced = true;
    Faults faults;
};

// Node address and group index, for nodes with a group attribute.
using Groups = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

// Nodes of a node-list document (<nodelist><node address type swversion
// [group]/>), the group index in hexadecimal. source names the text in
// errors (a path).
bool ReadNodeListText(const std::string& text, const std::string& source, std::vector<peer::Node>& nodes,
                      Groups& groups, std::string& error);
// The same, read from the file at path.
bool ReadNodeList(const std::string& path, std::vector<peer::Node>& nodes, Groups& groups, std::string& error);

// The nodes of the options' node list (file, else text) and the model that
// answers for them: groups, profile replies, reply table, silent nodes.
// nodes receives the nodes as simulated.
bool BuildBusModel(const Options& options, peer::BusModel& model, std::vector<peer::Node>& nodes,
                   std::string& error);
// The faults that change every answer (corrupt, short, noise before), as a
// transform of the answer's bytes; empty when there are none.
std::function<peer::Bytes(const peer::Bytes&)> AnswerFaults(const Faults& faults);

// Configures the peer: nodes, echo, pacing, replies and faults.
bool ConfigureBus(peer::BusPeer& bus, const Options& options, std::vector<peer::Node>& nodes,
                  std::string& error);
// The same for the in-memory line (configure_line.cpp, on every host).
bool ConfigureLine(peer::SimulatedLine& line, const Options& options, std::vector<peer::Node>& nodes,
                   std::string& error);

}  // namespace brennic::sim

#endif
