// A second pseudo-terminal of the simulator on which everything that
// crosses the simulated bus appears as it goes out, for a listener such as
// `brennic monitor --port TAP` while another program sends through the
// first one. Nothing written to it reaches the bus.
#ifndef BRENNIC_TOOLS_TAP_LINE_H
#define BRENNIC_TOOLS_TAP_LINE_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace brennic::sim {

class TapLine {
public:
    TapLine() = default;
    ~TapLine();
    TapLine(const TapLine&) = delete;
    TapLine& operator=(const TapLine&) = delete;

    bool Open(std::string& error);
    const std::string& DevicePath() const { return devicePath_; }
    // Never blocks: with nobody reading, what does not fit is lost, as on
    // a line that no one listens to.
    void Write(const std::uint8_t* bytes, std::size_t count);

private:
    int master_ = -1;
    int slaveHold_ = -1;  // keeps the device alive between listeners
    std::string devicePath_;
};

}  // namespace brennic::sim

#endif
