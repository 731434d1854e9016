// The simulated bus run inside the console: the simulator's node model over
// an in-memory line put under the console's port, so that a user on any
// host can rehearse without an adapter.
#ifndef BRENNIC_CONSOLE_IN_PROCESS_BUS_H
#define BRENNIC_CONSOLE_IN_PROCESS_BUS_H

#include <memory>
#include <string>

#include "bus_session.h"
#include "link/serial_port.h"

namespace brennic::peer {
class SimulatedLine;
}

namespace brennic::console {

class InProcessBus {
public:
    InProcessBus();
    ~InProcessBus();
    InProcessBus(const InProcessBus&) = delete;
    InProcessBus& operator=(const InProcessBus&) = delete;

    // Builds the nodes (choice's node list file, else the virtual node list
    // of the profiles folder) and makes the line port's line. False with
    // error set when the node list cannot be read.
    bool Start(const PortChoice& choice, const std::string& profilesFolder, SerialPort& port, std::string& error);
    // Gives the link the host's line back (the port must be closed first).
    void Stop();

private:
    std::unique_ptr<peer::SimulatedLine> line_;
};

}  // namespace brennic::console

#endif
