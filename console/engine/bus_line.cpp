/*
 * Opens one port, either a serial device or the in-process simulated bus, and cuts what it reads
 * into records with a line framer, handing each record to the installed handler as soon as the
 * framer releases it. Open resets the framer and mark reader and pins the line clock to wall-clock
 * epoch time, so NowMicros and every record stamp share one timescale even when the simulated bus
 * runs in virtual time. Pump is the only reader: it waits in short slices, stamps each byte, and
 * flushes the framer after a long enough silence. Close flushes pending bytes before releasing the
 * port.
 */
#include "bus_line.h"

#include <chrono>

#include "in_process_bus.h"

namespace brennic::console {
namespace {

// A wait longer than the framer's silence, so that a record that ends the
// traffic is cut as soon as the line has been quiet long enough.
constexpr int kWaitSliceMs = 15;
// One read waits for the first byte, then up to kReadChunk - 1 more are taken without waiting.
constexpr std::size_t kReadChunk = 256;

std::int64_t EpochMicrosNow() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

BusLine::BusLine() = default;
BusLine::~BusLine() { Close(); }

bool BusLine::Open(const PortChoice& choice, const std::string& profilesFolder, std::string& error) {
    // Closing first flushes the previous session's pending record and stops an earlier simulated
    // bus before the framer and mark reader are replaced.
    Close();
    framer_ = cli::LineFramer();
    marks_ = LineMarkReader();
    if (choice.name == kSimulatedPortName) {
        auto simulated = std::make_unique<InProcessBus>();
        // The simulated bus is started on port_ itself, so reads and writes go through the same
        // SerialPort for both kinds of line.
        if (!simulated->Start(choice, profilesFolder, port_, error)) return false;
        simulated_ = std::move(simulated);
        displayName_ = "Simulated bus";
        virtualTime_ = choice.virtualTime;
    } else {
        const std::string path = SerialDevicePath(choice.name);
        // The host is asked for parity and framing errors and breaks.
        if (!port_.Open(path, true)) {
            error = port_.LastError();
            return false;
        }
        displayName_ = choice.name;
    }
    // These two anchor the line clock to epoch time: opened at epoch 1,000,000 µs, 250 ms of line
    // time later NowMicros gives 1,250,000.
    epochMicrosAtOpen_ = EpochMicrosNow();
    lineTimeAtOpen_ = CurrentLineIo().Now();
    return true;
}

void BusLine::Close() {
    if (port_.IsOpen()) {
        Flush();
        port_.Close();
    }
    if (simulated_) {
        simulated_->Stop();
        simulated_.reset();
    }
    virtualTime_ = false;
}

std::int64_t BusLine::NowMicros() const {
    const auto elapsed = CurrentLineIo().Now() - lineTimeAtOpen_;
    return epochMicrosAtOpen_ + std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count();
}

bool BusLine::Pump(int ms, std::string& error) {
    if (!port_.IsOpen()) return true;
    const auto deadline = CurrentLineIo().Now() + std::chrono::milliseconds(ms);
    std::uint8_t bytes[kReadChunk];
    for (;;) {
        // Rounding up keeps a fraction of a millisecond from reading as zero; the wait is clamped
        // to 0..kWaitSliceMs, so 37 ms left waits 15 and -2 waits 0.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - CurrentLineIo().Now()).count();
        const int wait = static_cast<int>(std::max<long long>(0, std::min<long long>(left, kWaitSliceMs)));
        std::size_t got = port_.Read(bytes, 1, wait);
        if (got == 0) {
            if (!port_.LastError().empty()) {
                error = port_.LastError();
                Flush();
                return false;
            }
            // A silence: nothing pending can still grow into a frame.
            if (NowMicros() - lastByteMicros_ > cli::LineFramer::kSilenceMicros) {
                framer_.Flush();
                Deliver();
            }
            // The deadline is tested only after a read and the silence check, so even a
            // zero-length pump reads once.
            if (left <= 0) return true;
            continue;
        }
        got += port_.Read(bytes + 1, kReadChunk - 1, 0);
        // Bytes read together arrived one byte time apart, the last just now;
        // a marking port gives its marks among them.
        const std::int64_t now = NowMicros();
        for (std::size_t i = 0; i < got; ++i) {
            // Three bytes read together at now are stamped now - 2·kByteMicros, now - kByteMicros
            // and now.
            const auto before = static_cast<std::int64_t>(got - 1 - i) * cli::LineFramer::kByteMicros;
            if (port_.MarksLineErrors()) {
                // The mark reader turns each byte into however many units it completes, and the
                // framer gets just those.
                units_.clear();
                marks_.Feed(&bytes[i], 1, units_);
                framer_.Feed(units_.data(), units_.size(), now - before);
            } else {
                framer_.Feed(&bytes[i], 1, now - before);
            }
        }
        // The silence test measures from this stamp of the newest byte.
        lastByteMicros_ = now;
        Deliver();
        if (CurrentLineIo().Now() >= deadline) return true;
    }
}

void BusLine::Flush() {
    framer_.Flush();
    Deliver();
}

void BusLine::Deliver() {
    while (std::optional<cli::LineRecord> record = framer_.Next()) {
        if (handler_) handler_(*record);
    }
}

bool BusLine::Write(const std::uint8_t* bytes, std::size_t count, std::string& error) {
    if (port_.Write(bytes, count) == count) return true;
    // A short write with no host error still gets a text, so error is never left empty on failure.
    error = port_.LastError().empty() ? "the port took only part of the frame" : port_.LastError();
    return false;
}

}  // namespace brennic::console
