// The console's end of the bus: one open port (a serial device, or the
// simulated bus in memory), read a few milliseconds at a time and cut into
// records by the same framer the monitor uses, each record stamped with the
// time of its own first and last byte.
#ifndef BRENNIC_CONSOLE_BUS_LINE_H
#define BRENNIC_CONSOLE_BUS_LINE_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bus_session.h"
#include "line_framer.h"
#include "link/line_io.h"
#include "link/line_marks.h"
#include "link/serial_port.h"

namespace brennic::console {

class InProcessBus;

class BusLine {
public:
    using RecordHandler = std::function<void(const cli::LineRecord&)>;

    BusLine();
    ~BusLine();
    BusLine(const BusLine&) = delete;
    BusLine& operator=(const BusLine&) = delete;

    // Closes what was open first. False with error set (the host's text)
    // when the port cannot be opened.
    bool Open(const PortChoice& choice, const std::string& profilesFolder, std::string& error);
    void Close();
    bool IsOpen() const { return port_.IsOpen(); }
    // The simulated bus in virtual time: its clock runs as fast as the
    // thread that reads it.
    bool VirtualTime() const { return virtualTime_; }
    // "/dev/ttyUSB0", "COM3", "Simulated bus".
    const std::string& DisplayName() const { return displayName_; }

    void SetRecordHandler(RecordHandler handler) { handler_ = std::move(handler); }
    // Reads for up to ms on the line's clock, handing each record on as soon
    // as the framer decides it. False with error set when the line is lost
    // (an adapter unplugged, a device gone).
    bool Pump(int ms, std::string& error);
    // Everything pending becomes records (the end of a session).
    void Flush();
    // False with error set when not all of bytes went out.
    bool Write(const std::uint8_t* bytes, std::size_t count, std::string& error);

    // The line's clock (the simulated bus may run in virtual time) as
    // microseconds since the epoch.
    std::int64_t NowMicros() const;

private:
    void Deliver();

    SerialPort port_;
    std::unique_ptr<InProcessBus> simulated_;
    std::string displayName_;
    bool virtualTime_ = false;
    cli::LineFramer framer_;
    LineMarkReader marks_;          // of a port that marks line errors
    std::vector<LineUnit> units_;
    RecordHandler handler_;
    std::int64_t epochMicrosAtOpen_ = 0;
    std::int64_t lastByteMicros_ = 0;
    LineIo::Clock::time_point lineTimeAtOpen_ {};
};

}  // namespace brennic::console

#endif
