// The one thread that owns the bus. The window queues requests (connect,
// discover, send, capture) and takes what the worker produced (records and
// events) whenever it likes; it never waits on the line. Everything read
// from the line becomes a record, whether this console sent it or not, and
// goes into the capture file from here, so the capture is complete even
// when the window falls behind.
#ifndef BRENNIC_CONSOLE_BUS_WORKER_H
#define BRENNIC_CONSOLE_BUS_WORKER_H

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bus_session.h"

namespace brennic::console {

class BusWorker {
public:
    // profilesFolder: where the simulated bus finds its virtual node list.
    explicit BusWorker(std::string profilesFolder);
    // Stops the thread (Shutdown).
    ~BusWorker();
    BusWorker(const BusWorker&) = delete;
    BusWorker& operator=(const BusWorker&) = delete;

    // Called on the worker's thread whenever new output waits (it must
    // only wake the window, e.g. queue an event).
    void SetWake(std::function<void()> wake);

    void Connect(const PortChoice& choice);
    void Disconnect();
    void Discover();
    // Ends a discovery at the next record or silence; what was found so far
    // is reported.
    void CancelDiscovery() { cancel_ = true; }
    // Sends a logical frame and follows its echo and reply.
    void Send(std::vector<std::uint8_t> logicalFrame);
    void StartCapture(const std::string& path, bool overwrite);
    void StopCapture();

    // Moves out everything produced since the last call.
    void TakeOutput(std::vector<SessionRecord>& records, std::vector<SessionEvent>& events);
    // Waits at most timeoutMs until output is there (for programs and tests
    // that have no event loop).
    bool WaitForOutput(int timeoutMs);

    // Closes the port, completes a capture in progress and ends the thread;
    // what that produced can still be taken. Requests after it are ignored.
    void Shutdown();

    // True while a request is queued or being worked on.
    bool Busy() const { return busy_; }

private:
    struct Command {
        enum Kind { kConnect, kDisconnect, kDiscover, kSend, kStartCapture, kStopCapture } kind = kConnect;
        PortChoice port;
        std::vector<std::uint8_t> frame;
        std::string path;
        bool overwrite = false;
    };
    class Session;
    friend class Session;

    void Emit(SessionRecord record);
    void Emit(SessionEvent event);
    // The next command; with wait, blocks until one comes or the worker
    // stops. False when there is none.
    bool NextCommand(Command& command, bool wait);
    bool Stopping() const;

    void Post(Command command);
    void Run();

    std::string profilesFolder_;
    std::function<void()> wake_;
    mutable std::mutex mutex_;
    std::condition_variable commandsChanged_;
    std::condition_variable outputChanged_;
    std::deque<Command> commands_;
    std::vector<SessionRecord> records_;
    std::vector<SessionEvent> events_;
    std::atomic<bool> cancel_ {false};
    std::atomic<bool> busy_ {false};
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace brennic::console

#endif
