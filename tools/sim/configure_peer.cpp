// The simulator's options applied to the pseudo-terminal peer.
#include "bus_peer.h"
#include "simulated_bus.h"

namespace brennic::sim {

bool ConfigureBus(peer::BusPeer& bus, const Options& options, std::vector<peer::Node>& nodes, std::string& error) {
    peer::BusModel model;
    if (!BuildBusModel(options, model, nodes, error)) return false;
    bus.SetModel(std::move(model));
    bus.SetEcho(options.faults.noEcho ? peer::Echo::kNone : peer::Echo::kExact);
    bus.SetByteTime(options.paced ? kByteTime4800 : std::chrono::microseconds(0));
    bus.SetQueueLimit(kQueueLimitBytes);
    bus.KeepNoRecord();  // nobody asks, and the simulator runs for days
    bus.SetReplyTransform(AnswerFaults(options.faults));
    return true;
}

}  // namespace brennic::sim
