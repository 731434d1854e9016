// The simulator's options applied to the in-memory line.
#include "simulated_bus.h"
#include "simulated_line.h"

namespace brennic::sim {

// Returns false and leaves line as it was when BuildBusModel fails; otherwise the new model
// replaces whatever line held. Unlike ConfigureBus, it calls neither SetQueueLimit nor
// KeepNoRecord.
bool ConfigureLine(peer::SimulatedLine& line, const Options& options, std::vector<peer::Node>& nodes,
                   std::string& error) {
    peer::BusModel model;
    if (!BuildBusModel(options, model, nodes, error)) return false;
    line.SetModel(std::move(model));
    line.SetEcho(options.faults.noEcho ? peer::Echo::kNone : peer::Echo::kExact);
    line.SetByteTime(options.paced ? kByteTime4800 : std::chrono::microseconds(0));
    line.SetAnswerTransform(AnswerFaults(options.faults));
    return true;
}

}  // namespace brennic::sim
