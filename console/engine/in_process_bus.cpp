/*
 * Runs a SimulatedLine, configured from a node list, inside the console and installs it as the
 * link's line I/O, so the console's port talks to simulated nodes. Stop undoes this: it clears the
 * line I/O only if that still points at this line, then destroys the line. The destructor calls
 * Stop, so destroying the bus also uninstalls its line.
 */
#include "in_process_bus.h"

#include "codec/host_files.h"
#include "link/line_io.h"
#include "simulated_bus.h"
#include "simulated_line.h"

namespace brennic::console {

InProcessBus::InProcessBus() = default;
InProcessBus::~InProcessBus() { Stop(); }

bool InProcessBus::Start(const PortChoice& choice, const std::string& profilesFolder, SerialPort& port,
                         std::string& error) {
    sim::Options options;
    options.nodeListFile = !choice.nodeListPath.empty()
                               ? choice.nodeListPath
                               : profilesFolder + kPathSeparator + "virtualnodelist.xml";
    options.profilesFolder = profilesFolder;
    options.faults = choice.faults;
    const auto time = choice.virtualTime ? peer::SimulatedLine::Time::kVirtual : peer::SimulatedLine::Time::kReal;
    line_ = std::make_unique<peer::SimulatedLine>(time);
    std::vector<peer::Node> nodes;
    if (!sim::ConfigureLine(*line_, options, nodes, error)) {
        // The half-configured line is dropped, so Stop and a later Start find no line.
        line_.reset();
        return false;
    }
    if (choice.chatterPeriod.count() > 0) line_->SetChatter(choice.chatterPeriod);
    line_->KeepNoRecord();
    // The console's own port takes the line: the library's port stays as it is.
    SetLineIo(line_.get());
    port.Adopt(peer::SimulatedLine::kLineToken, peer::SimulatedLine::kLineName, false);
    return true;
}

void InProcessBus::Stop() {
    if (!line_) return;
    // Another line may have been installed since Start; it is left in place.
    if (&CurrentLineIo() == line_.get()) SetLineIo(nullptr);
    line_.reset();
}

}  // namespace brennic::console
