/*
 * Runs one worker thread that owns a BusLine and serves the commands the window posts: connect,
 * disconnect, discover, send, and capture start and stop. Queued commands, produced records and
 * events all sit behind one mutex; Emit queues output and calls the wake callback only when the
 * queues go from empty to non-empty, and TakeOutput swaps them out. On the thread, Session handles
 * one command at a time and, while connected and idle, pumps the line in short slices. Every
 * record read passes through OnRecord, where a watcher installed by the request in progress may
 * inspect and flag it before it is captured and queued for the window.
 */
#include "bus_worker.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "bus_line.h"
#include "codec/bus_messages.h"
#include "record_store.h"
#include "codec/frame.h"
#include "link/line_io.h"
#include "link/node_list.h"
#include "line_event_capture.h"
#include "pcap_writer.h"

namespace brennic::console {
namespace {

// As long as the library waits for a reply.
constexpr std::int64_t kReplyWaitMicros = 400000;
// An adapter returns the echo at once; its first byte may still come a
// little after the last byte was handed to the driver.
constexpr std::int64_t kEchoSlackMicros = 50000;
// A bus that keeps talking must not hold a discovery forever.
constexpr std::size_t kMaxNodes = 1024;
// Frames from other sources a version query passes over before giving up on the node.
constexpr std::size_t kMaxForeignFrames = 64;
// Each slice lets Follow recheck done, cancel and the reply timeout.
constexpr int kPumpSliceMs = 10;
// Read between requests: short enough that a send waits little.
constexpr int kIdleSliceMs = 20;

// The header of a frame in logical form, read from its wire form.
struct Header {
    std::uint8_t msg = 0;
    unsigned length = 0;
    unsigned sourceNodeType = 0;
    std::uint32_t source = 0;
    std::uint32_t destination = 0;
};

// Frames are inverted on the wire, so the first nine bytes are inverted back. Fields: message byte
// 0, length the low five bits of byte 1, source node type the top four bits of byte 2, source and
// destination 24-bit little-endian from bytes 3–5 and 6–8; logical bytes 3–5 of 0x34, 0x12, 0x00
// give source 0x1234. A wire form shorter than kMinFrameLength yields all fields zero.
Header ReadHeader(const std::vector<std::uint8_t>& wire) {
    Header header;
    if (wire.size() < kMinFrameLength) return header;
    std::uint8_t logical[9];
    for (int i = 0; i < 9; ++i) logical[i] = static_cast<std::uint8_t>(~wire[i]);
    header.msg = logical[0];
    header.length = logical[1] & 0x1Fu;
    header.sourceNodeType = logical[2] >> 4;
    header.source = logical[3] | (logical[4] << 8) | (static_cast<std::uint32_t>(logical[5]) << 16);
    header.destination = logical[6] | (logical[7] << 8) | (static_cast<std::uint32_t>(logical[8]) << 16);
    return header;
}

// Taken by value, so the caller's logical frame is untouched.
std::vector<std::uint8_t> WireOf(std::vector<std::uint8_t> logical) {
    InvertFrameBody(logical.data(), logical.size());
    return logical;
}

// A header-only frame kMinFrameLength bytes long from the host address to destination, in logical
// form; callers pass it through WireOf.
std::vector<std::uint8_t> HeaderRequest(std::uint8_t msg, std::uint32_t destination) {
    FrameRecord frame {};
    BuildHeaderFrame(frame, msg, kMinFrameLength, 0, 1, 0, 0, kHostAddress, destination, nullptr);
    return {frame, frame + kMinFrameLength};
}

}  // namespace

// What runs on the worker's thread: the open line, the capture, and the
// request in progress, which watches every record as it is read.
class BusWorker::Session {
public:
    explicit Session(BusWorker& worker) : worker_(worker) {
        // Every record the line delivers, whether from idle pumping or from a request's Follow,
        // goes through OnRecord.
        line_.SetRecordHandler([this](const cli::LineRecord& record) { OnRecord(record); });
    }

    // Closing the line first flushes its pending record through OnRecord, so it reaches the
    // capture before StopCapture closes the file.
    ~Session() {
        line_.Close();
        StopCapture();
    }

    void Handle(Command& command) {
        switch (command.kind) {
        case Command::kConnect: Connect(command.port); break;
        case Command::kDisconnect: Disconnect(std::string()); break;
        case Command::kDiscover: Discover(); break;
        case Command::kSend: Send(command.frame); break;
        case Command::kStartCapture: StartCapture(command.path, command.overwrite); break;
        case Command::kStopCapture: StopCapture(); break;
        }
    }

    bool Connected() const { return line_.IsOpen(); }

    // Reads between requests. A bus in virtual time never waits, so the
    // worker leaves the core to the window between slices.
    void Idle() {
        Pump(kIdleSliceMs);
        if (line_.VirtualTime()) std::this_thread::yield();
    }

private:
    void Connect(const PortChoice& choice) {
        std::string error;
        if (!line_.Open(choice, worker_.profilesFolder_, error)) {
            Event(SessionEvent::kFailed, error);
            return;
        }
        Event(SessionEvent::kConnected, line_.DisplayName());
    }

    void Disconnect(const std::string& reason) {
        // With no open line nothing is emitted, so a lost line is reported only once.
        if (!line_.IsOpen()) return;
        line_.Close();
        Event(SessionEvent::kDisconnected, reason);
    }

    // False once the line is lost (the session has then ended).
    bool Pump(int ms) {
        std::string error;
        if (line_.Pump(ms, error)) return true;
        // A lost line becomes kDisconnected carrying the host's error; a requested disconnect
        // carries empty text.
        Disconnect(error);
        return false;
    }

    void OnRecord(const cli::LineRecord& record) {
        SessionRecord out {record, 0};
        // The watcher runs first so a flag it sets, such as kSentHere, travels with the record to
        // the window.
        if (watcher_) watcher_(out);
        if (capture_) {
            std::string error;
            std::vector<std::uint8_t> scratch;
            // The capture is stamped with the record's first byte; a failed write ends the capture
            // with an error event but the record is still emitted.
            if (!pcap_.Write(cli::CaptureBytes(record, scratch), record.firstMicros, error)) FailCapture(error);
        }
        worker_.Emit(std::move(out));
    }

    // Writes a request and marks its echo when it comes; the other records
    // go to watch. Returns when done() says so, the line is lost, or the
    // wait ends (waitEnd returns the line time after which to give up).
    struct Exchange {
        std::vector<std::uint8_t> wire;
        std::int64_t sentMicros = 0;
        // A record starting after this cannot be the request's echo.
        std::int64_t echoDeadline = 0;
        bool echoSeen = false;
        std::int64_t echoMicros = 0;  // the echo's first byte
        bool echoMatched = false;
        std::vector<std::uint8_t> echoBytes;
        std::int64_t quietSince = 0;  // when the request was through, or the last record of interest
    };

    bool Write(Exchange& exchange, std::string& error) {
        exchange.sentMicros = line_.NowMicros();
        // Wire time is size × kByteMicros; if that were 500, a 9-byte request sent at T gives an
        // echo deadline of T + 54,500 and quietSince of T + 4,500.
        const auto wireMicros = static_cast<std::int64_t>(exchange.wire.size()) * cli::LineFramer::kByteMicros;
        exchange.echoDeadline = exchange.sentMicros + wireMicros + kEchoSlackMicros;
        exchange.quietSince = exchange.sentMicros + wireMicros;
        // sentMicros is taken before the write, so the deadlines cannot start late.
        return line_.Write(exchange.wire.data(), exchange.wire.size(), error);
    }

    // The first record that starts while the request is still on the wire
    // is its echo, as sent or not.
    static bool TakeEcho(Exchange& exchange, SessionRecord& record) {
        // Only the first non-probe record starting by the deadline counts; later ones go to the
        // request's own watcher logic.
        if (exchange.echoSeen || record.record.firstMicros > exchange.echoDeadline ||
            record.record.kind == cli::LineRecord::kProbe)
            return false;
        exchange.echoSeen = true;
        exchange.echoMicros = record.record.firstMicros;
        exchange.echoMatched = record.record.bytes == exchange.wire;
        if (exchange.echoMatched) {
            record.flags |= kSentHere;
        } else {
            exchange.echoBytes = record.record.bytes;
        }
        // If the echo ended after the estimated wire time, the reply wait starts from its real
        // end.
        exchange.quietSince = std::max(exchange.quietSince, record.record.lastMicros);
        return true;
    }

    // Pumps until done() or kReplyWaitMicros of line time after quietSince.
    // False when the line was lost.
    template <typename Done>
    bool Follow(Exchange& exchange, Done done) {
        // done() is tested first, so an answer already seen wins over the timeout. Cancel is
        // honoured only while cancellable_ (a discovery), so a Send always runs to its end. The
        // timeout is on line time from quietSince, which watchers push forward on each record of
        // interest: quietSince 1,000,000 gives up once NowMicros passes 1,400,000.
        for (;;) {
            if (done()) return true;
            if (worker_.cancel_ && cancellable_) return true;
            if (line_.NowMicros() > exchange.quietSince + kReplyWaitMicros) return true;
            if (!Pump(kPumpSliceMs)) return false;
        }
    }

    void Send(const std::vector<std::uint8_t>& logical) {
        SessionEvent event;
        event.kind = SessionEvent::kTransactionDone;
        Transaction& transaction = event.transaction;
        if (!line_.IsOpen()) {
            // Even without a line one kTransactionDone comes back, with the request in wire form
            // and an error.
            transaction.request = WireOf(logical);
            transaction.error = "not connected";
            worker_.Emit(std::move(event));
            return;
        }
        Exchange exchange;
        exchange.wire = WireOf(logical);
        transaction.request = exchange.wire;
        const Header request = ReadHeader(exchange.wire);
        const bool pointToPoint = request.destination != kBroadcastAddress && request.destination != kGroupAddress;
        // A point-to-point reply must come from the addressed node back to the requester; for
        // broadcast or group, any other source addressed to the requester or to the host counts,
        // and several replies are collected.
        auto isReply = [&](const Header& header) {
            if (pointToPoint) return header.source == request.destination && header.destination == request.source;
            return header.source != request.source &&
                   (header.destination == request.source || header.destination == kHostAddress);
        };
        // The watcher captures locals by reference; it is cleared before Send returns so OnRecord
        // never calls it after they are gone.
        watcher_ = [&](SessionRecord& record) {
            if (TakeEcho(exchange, record)) return;
            // A bad checksum counts as a bad reply only before the first good reply.
            if (record.record.kind == cli::LineRecord::kBadChecksum && transaction.replies.empty()) {
                transaction.badReply = true;
                return;
            }
            if (record.record.kind != cli::LineRecord::kFrame) return;
            if (!isReply(ReadHeader(record.record.bytes))) return;
            if (!transaction.replyMicros) transaction.replyMicros = record.record.firstMicros;
            transaction.replies.push_back(record.record.bytes);
            // Each reply restarts the wait, so a broadcast keeps collecting while answers keep
            // coming.
            exchange.quietSince = record.record.lastMicros;
        };
        std::string error;
        if (!Write(exchange, error)) {
            transaction.error = error;
        } else {
            transaction.requestMicros = exchange.sentMicros;
            // Point-to-point ends at the first reply; broadcast and group always wait out the
            // quiet period. A lost line still emits the transaction with what was gathered, after
            // Pump's kDisconnected.
            Follow(exchange, [&] { return pointToPoint && !transaction.replies.empty(); });
        }
        watcher_ = nullptr;
        transaction.echo = !exchange.echoSeen    ? Transaction::Echo::kMissing
                           : exchange.echoMatched ? Transaction::Echo::kMatched
                                                  : Transaction::Echo::kDiffers;
        transaction.echoBytes = exchange.echoBytes;
        // The line's own time of the request, where it was heard.
        if (exchange.echoSeen) transaction.requestMicros = exchange.echoMicros;
        worker_.Emit(std::move(event));
    }

    void Progress(const std::string& text, std::size_t count) {
        SessionEvent event;
        event.kind = SessionEvent::kDiscoveryProgress;
        event.text = text;
        event.count = count;
        worker_.Emit(std::move(event));
    }

    // The nodes announce themselves to a broadcast discovery request; each
    // is then asked for its software version, one at a time.
    void Discover() {
        // Clearing cancel_ keeps an earlier cancel from ending this discovery; cancellable_ lets
        // Follow honour a new one.
        worker_.cancel_ = false;
        cancellable_ = true;
        SessionEvent done;
        done.kind = SessionEvent::kDiscoveryDone;
        std::vector<DiscoveredNode>& nodes = done.nodes;
        if (line_.IsOpen()) {
            Progress("asking the nodes to announce themselves", 0);
            Exchange exchange;
            exchange.wire = WireOf(HeaderRequest(kDiscoveryRequest, kBroadcastAddress));
            watcher_ = [&](SessionRecord& record) {
                if (TakeEcho(exchange, record) || record.record.kind != cli::LineRecord::kFrame) return;
                const Header header = ReadHeader(record.record.bytes);
                // Only announcements are taken, up to kMaxNodes; the version stays empty until
                // queried.
                if (header.msg != kNodeAnnouncement || nodes.size() >= kMaxNodes) return;
                nodes.push_back({header.source, header.sourceNodeType, std::string()});
                // Each announcement restarts the reply wait, so discovery ends once announcements
                // stop for kReplyWaitMicros.
                exchange.quietSince = record.record.lastMicros;
                Progress("found " + std::to_string(nodes.size()) + " node(s)", nodes.size());
            };
            std::string error;
            // A failed write or lost line leaves lineKept false, and no versions are asked for.
            bool lineKept = Write(exchange, error) && Follow(exchange, [&] { return nodes.size() >= kMaxNodes; });
            // A cancel stops the queries; nodes not yet asked keep an empty version.
            for (std::size_t i = 0; lineKept && i < nodes.size() && !worker_.cancel_; ++i) {
                Progress("asking node " + std::to_string(i + 1) + " of " + std::to_string(nodes.size()) +
                             " for its version",
                         nodes.size());
                lineKept = QueryVersion(nodes[i]);
            }
            watcher_ = nullptr;
        }
        cancellable_ = false;
        // exchange reads and clears in one step, so the flag reported is the one that ended this
        // discovery. Without a line, done carries no nodes.
        done.cancelled = worker_.cancel_.exchange(false);
        worker_.Emit(std::move(done));
    }

    // Only a reply from the queried address counts; other frames are
    // passed over, up to a bound.
    bool QueryVersion(DiscoveredNode& node) {
        Exchange exchange;
        exchange.wire = WireOf(HeaderRequest(kVersionQuery, node.address));
        bool answered = false;
        std::size_t foreignFrames = 0;
        watcher_ = [&](SessionRecord& record) {
            // The echo is taken first; once answered, later records are ignored.
            if (TakeEcho(exchange, record) || record.record.kind != cli::LineRecord::kFrame || answered) return;
            const Header header = ReadHeader(record.record.bytes);
            if (header.source != node.address) {
                ++foreignFrames;
                return;
            }
            answered = true;
            // Any frame from the node ends the query, but only a version reply of at least
            // kVersionReplyMinLength sets the text.
            if (header.msg == kVersionReply && record.record.bytes.size() >= kVersionReplyMinLength) {
                std::vector<std::uint8_t> logical = record.record.bytes;
                InvertFrameBody(logical.data(), logical.size());
                node.softwareVersion = NodeVersionText(logical.data());
            }
        };
        std::string error;
        if (!Write(exchange, error)) return false;
        return Follow(exchange, [&] { return answered || foreignFrames >= kMaxForeignFrames; });
    }

    void StartCapture(const std::string& path, bool overwrite) {
        // A running capture is stopped first, so its kCaptureStopped comes before the new file's
        // kCaptureStarted.
        StopCapture();
        std::string error;
        if (!pcap_.Open(path, overwrite, error)) {
            Event(SessionEvent::kFailed, error);
            return;
        }
        capture_ = true;
        capturePath_ = path;
        Event(SessionEvent::kCaptureStarted, path);
    }

    void StopCapture() {
        if (!capture_) return;
        // Flushed while capture_ is still set, so the pending record is written before the file
        // closes.
        line_.Flush();
        capture_ = false;
        SessionEvent event;
        event.kind = SessionEvent::kCaptureStopped;
        event.text = capturePath_;
        // A failure to close is reported in the stop event's error.
        pcap_.Close(event.error);
        worker_.Emit(std::move(event));
    }

    void FailCapture(const std::string& error) {
        // Cleared first so no further record is written; the write error is reported and the
        // closing error dropped.
        capture_ = false;
        SessionEvent event;
        event.kind = SessionEvent::kCaptureStopped;
        event.text = capturePath_;
        event.error = error;
        std::string closing;
        pcap_.Close(closing);
        worker_.Emit(std::move(event));
    }

    void Event(SessionEvent::Kind kind, const std::string& text) {
        SessionEvent event;
        event.kind = kind;
        event.text = text;
        worker_.Emit(std::move(event));
    }

    BusWorker& worker_;
    BusLine line_;
    cli::PcapWriter pcap_;
    bool capture_ = false;
    std::string capturePath_;
    bool cancellable_ = false;
    std::function<void(SessionRecord&)> watcher_;
};

// thread_ is the last member, so every other member is initialised before Run starts.
BusWorker::BusWorker(std::string profilesFolder)
    : profilesFolder_(std::move(profilesFolder)), thread_([this] { Run(); }) {}

BusWorker::~BusWorker() { Shutdown(); }

void BusWorker::Shutdown() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    // Setting cancel_ also ends a discovery in progress at its next Follow check, so join does not
    // wait for it.
    cancel_ = true;
    commandsChanged_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void BusWorker::SetWake(std::function<void()> wake) {
    std::lock_guard<std::mutex> lock(mutex_);
    wake_ = std::move(wake);
}

void BusWorker::Post(Command command) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        commands_.push_back(std::move(command));
        // busy_ is set together with the push; Run clears it only when the queue is empty after
        // handling.
        busy_ = true;
    }
    commandsChanged_.notify_all();
}

void BusWorker::Connect(const PortChoice& choice) {
    Command command;
    command.kind = Command::kConnect;
    command.port = choice;
    Post(std::move(command));
}

void BusWorker::Disconnect() {
    Command command;
    command.kind = Command::kDisconnect;
    Post(std::move(command));
}

void BusWorker::Discover() {
    Command command;
    command.kind = Command::kDiscover;
    Post(std::move(command));
}

void BusWorker::Send(std::vector<std::uint8_t> logicalFrame) {
    Command command;
    command.kind = Command::kSend;
    command.frame = std::move(logicalFrame);
    Post(std::move(command));
}

void BusWorker::StartCapture(const std::string& path, bool overwrite) {
    Command command;
    command.kind = Command::kStartCapture;
    command.path = path;
    command.overwrite = overwrite;
    Post(std::move(command));
}

void BusWorker::StopCapture() {
    Command command;
    command.kind = Command::kStopCapture;
    Post(std::move(command));
}

void BusWorker::Emit(SessionRecord record) {
    std::function<void()> wake;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Waking only on empty to non-empty means a burst of output costs one wake; the next wake
        // comes after TakeOutput empties the queues.
        if (records_.empty() && events_.empty()) wake = wake_;
        records_.push_back(std::move(record));
    }
    outputChanged_.notify_all();
    if (wake) wake();
}

void BusWorker::Emit(SessionEvent event) {
    std::function<void()> wake;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (records_.empty() && events_.empty()) wake = wake_;
        events_.push_back(std::move(event));
    }
    outputChanged_.notify_all();
    if (wake) wake();
}

void BusWorker::TakeOutput(std::vector<SessionRecord>& records, std::vector<SessionEvent>& events) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Clearing then swapping gives the caller everything queued and leaves the worker's queues
    // empty.
    records.clear();
    events.clear();
    records.swap(records_);
    events.swap(events_);
}

bool BusWorker::WaitForOutput(int timeoutMs) {
    std::unique_lock<std::mutex> lock(mutex_);
    return outputChanged_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                   [this] { return !records_.empty() || !events_.empty(); });
}

bool BusWorker::NextCommand(Command& command, bool wait) {
    std::unique_lock<std::mutex> lock(mutex_);
    // Once stop_ is set this returns false even with commands queued, so posts after Shutdown
    // never run.
    if (wait) commandsChanged_.wait(lock, [this] { return stop_ || !commands_.empty(); });
    if (stop_ || commands_.empty()) return false;
    command = std::move(commands_.front());
    commands_.pop_front();
    return true;
}

bool BusWorker::Stopping() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return stop_;
}

void BusWorker::Run() {
    // The Session lives on this thread, so its destructor closes the line and finishes the capture
    // here, before join returns.
    Session session(*this);
    while (!Stopping()) {
        Command command;
        // Unconnected, the thread blocks for a command; connected, it checks without waiting and
        // otherwise pumps the line.
        if (NextCommand(command, !session.Connected())) {
            session.Handle(command);
            std::lock_guard<std::mutex> lock(mutex_);
            busy_ = !commands_.empty();
            continue;
        }
        if (session.Connected()) session.Idle();
    }
}

}  // namespace brennic::console
