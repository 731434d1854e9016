// The console's bus worker against the simulated bus in memory (virtual
// time, so a session takes little wall time) and against the simulator's
// peer on a pseudo-terminal (real time, a real port).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bus_peer.h"
#include "bus_worker.h"
#include "capture_files.h"
#include "codec/frame.h"
#include "codec/profiles_folder.h"
#include "record_store.h"
#include "record_text.h"

namespace brennic::console {
namespace {

using Clock = std::chrono::steady_clock;

// Everything a worker produced, gathered until a condition holds.
struct Gathered {
    // Records and events accumulate across calls, so a later Until also sees earlier output.
    std::vector<SessionRecord> records;
    std::vector<SessionEvent> events;

    // Polls the worker in waits of up to 100 ms and appends each batch of output until the
    // condition holds. It returns false once timeoutMs of steady-clock time have passed.
    template <typename Condition>
    bool Until(BusWorker& worker, Condition condition, int timeoutMs = 20000) {
        const auto limit = Clock::now() + std::chrono::milliseconds(timeoutMs);
        std::vector<SessionRecord> newRecords;
        std::vector<SessionEvent> newEvents;
        // The condition is tested before any wait, so output already gathered can satisfy it at
        // once.
        while (!condition(*this)) {
            if (Clock::now() > limit) return false;
            worker.WaitForOutput(100);
            worker.TakeOutput(newRecords, newEvents);
            records.insert(records.end(), newRecords.begin(), newRecords.end());
            events.insert(events.end(), newEvents.begin(), newEvents.end());
        }
        return true;
    }

    // Returns the first event of that kind, or null. The pointer is valid only until events grows
    // again.
    const SessionEvent* Find(SessionEvent::Kind kind) const {
        for (const SessionEvent& event : events) {
            if (event.kind == kind) return &event;
        }
        return nullptr;
    }
    std::size_t Count(cli::LineRecord::Kind kind) const {
        return static_cast<std::size_t>(std::count_if(records.begin(), records.end(),
                                                      [kind](const SessionRecord& r) { return r.record.kind == kind; }));
    }
};

// Makes an Until condition that holds once any event of the given kind has been gathered.
auto Has(SessionEvent::Kind kind) {
    return [kind](const Gathered& g) { return g.Find(kind) != nullptr; };
}

// A header-only request from the host to address (logical form).
std::vector<std::uint8_t> Request(std::uint8_t msg, std::uint32_t address, unsigned nodeType) {
    // Fills a zeroed FrameRecord with a header-only frame of kMinFrameLength bytes from host
    // address 0xFFFFFE and copies those bytes out.
    FrameRecord frame {};
    BuildHeaderFrame(frame, msg, kMinFrameLength, 0, 1, nodeType, 0, 0xFFFFFE, address, nullptr);
    return {frame, frame + kMinFrameLength};
}

// Names the in-memory simulated bus with virtual time on, so waits take little wall time, and
// passes the given faults through.
PortChoice Simulated(sim::Faults faults = {}) {
    PortChoice choice;
    choice.name = kSimulatedPortName;
    choice.virtualTime = true;
    choice.faults = std::move(faults);
    return choice;
}

// Resolved once and shared by every worker and reader in these tests.
const std::string& Profiles() {
    static const std::string folder = ProgramProfilesFolder();
    return folder;
}

// Connect and Discover only ask the worker to act, and results arrive as events, so each step
// waits for its event before the next.
TEST(ConsoleEngine, DiscoveryOnTheSimulatedBusListsTheVirtualNodeListWithVersions) {
    BusWorker worker(Profiles());
    Gathered got;
    worker.Connect(Simulated());
    ASSERT_TRUE(got.Until(worker, Has(SessionEvent::kConnected)));
    EXPECT_EQ(got.Find(SessionEvent::kConnected)->text, "Simulated bus");
    worker.Discover();
    ASSERT_TRUE(got.Until(worker, Has(SessionEvent::kDiscoveryDone)));
    const SessionEvent& done = *got.Find(SessionEvent::kDiscoveryDone);
    EXPECT_FALSE(done.cancelled);
    std::vector<std::string> listed;
    // Each found node is printed as six hex digits of address, node type and software version, for
    // comparison with the expected list.
    for (const DiscoveredNode& node : done.nodes) {
        char text[64];
        std::snprintf(text, sizeof text, "%06X %u %s", node.address, node.nodeType, node.softwareVersion.c_str());
        listed.push_back(text);
    }
    // The sample virtual node list.
    EXPECT_EQ(listed, (std::vector<std::string> {"1A2B3C 2 0012345A05", "1A2B3D 2 0012345B01", "04C0DE 4 0020417C03",
                                                  "5F00A1 5 0031002A12"}));
    EXPECT_NE(got.Find(SessionEvent::kDiscoveryProgress), nullptr);
    // Every request went out and came back as an echo of this console's.
    const auto sent = std::count_if(got.records.begin(), got.records.end(),
                                    [](const SessionRecord& r) { return (r.flags & kSentHere) != 0; });
    EXPECT_EQ(sent, 5);  // the discovery request and four version queries
    EXPECT_EQ(got.Count(cli::LineRecord::kBadChecksum), 0u);
}

// With virtualTime off the simulated bus keeps the wire's pace, and every gathered record must be
// a whole frame, none split or merged. The failure message lists the record's bytes in decimal.
TEST(ConsoleEngine, AtTheWiresPaceEveryFrameIsOneRecord) {
    BusWorker worker(Profiles());
    Gathered got;
    PortChoice choice = Simulated();
    choice.virtualTime = false;
    worker.Connect(choice);
    ASSERT_TRUE(got.Until(worker, Has(SessionEvent::kConnected)));
    worker.Discover();
    ASSERT_TRUE(got.Until(worker, Has(SessionEvent::kDiscoveryDone)));
    for (const SessionRecord& r : got.records) {
        std::string hex;
        for (std::uint8_t b : r.record.bytes) hex += std::to_string(b) + " ";
        EXPECT_EQ(r.record.kind, cli::LineRecord::kFrame) << hex;
    }
    EXPECT_EQ(got.records.size(), 13u);  // request, 4 announcements, 4 queries and their replies
}

// Sends msg 0x70 to node 1A2B3C of type 2 and waits until the transaction closes.
TEST(ConsoleEngine, ASentRequestIsOneTransactionWithItsEchoAndTheDecodedReply) {
    BusWorker worker(Profiles());
    Gathered got;
    worker.Connect(Simulated());
    ASSERT_TRUE(got.Until(worker, Has(SessionEvent::kConnected)));
    worker.Send(Request(0x70, 0x1A2B3C, 2));
    ASSERT_TRUE(got.Until(worker, Has(SessionEvent::kTransactionDone)));
    const Transaction& t = got.Find(SessionEvent::kTransactionDone)->transaction;
    EXPECT_TRUE(t.error.empty()) << t.error;
    EXPECT_EQ(t.echo, Transaction::Echo::kMatched);
    ASSERT_EQ(t.replies.size(), 1u);
    ASSERT_TRUE(t.replyMicros.has_value());
    // The request's 11 bytes on the wire, then the reply: at least the
    // request's wire time, well under the reply wait.
    const std::int64_t delay = *t.replyMicros - t.requestMicros;
    // 11 bytes at 2292 microseconds each give a floor of 25212 microseconds; 400000 is the 400 ms
    // reply wait that the outcome text names.
    EXPECT_GE(delay, 11 * 2292);
    EXPECT_LT(delay, 400000);
    RecordReader reader(Profiles());
    const std::string outcome = reader.Outcome(t);
    EXPECT_NE(outcome.find("echo matched"), std::string::npos) << outcome;
    EXPECT_NE(outcome.find("reply "), std::string::npos) << outcome;
    EXPECT_EQ(outcome.find("msg "), std::string::npos) << "the reply decodes by name: " << outcome;
}

// A silent node and corrupt replies both leave no reply. Only corruption sets badReply and
// produces bad-checksum records, and the outcome text says which case occurred.
TEST(ConsoleEngine, ASilentNodeAndCorruptRepliesAreToldApart) {
    struct Case {
        const char* name;
        sim::Faults faults;
        bool badRecord;
    };
    sim::Faults silent;
    silent.silentNodes.insert(0x1A2B3C);
    sim::Faults corrupt;
    corrupt.corruptReplies = true;
    for (const Case& c : {Case {"silent", silent, false}, Case {"corrupt", corrupt, true}}) {
        SCOPED_TRACE(c.name);
        // A fresh worker for each case, so faults and gathered output do not carry over.
        BusWorker worker(Profiles());
        Gathered got;
        worker.Connect(Simulated(c.faults));
        ASSERT_TRUE(got.Until(worker, Has(SessionEvent::kConnected)));
        worker.Send(Request(0x70, 0x1A2B3C, 2));
        ASSERT_TRUE(got.Until(worker, Has(SessionEvent::kTransactionDone)));
        const Transaction& t = got.Find(SessionEvent::kTransactionDone)->transaction;
        EXPECT_EQ(t.echo, Transaction::Echo::kMatched);
        EXPECT_TRUE(t.replies.empty());
        EXPECT_EQ(t.badReply, c.badRecord);
        RecordReader reader(Profiles());
    const std::string outcome = reader.Outcome(t);
        EXPECT_NE(outcome.find(c.badRecord ? "bad reply (checksum)" : "no reply within 400 ms"), std::string::npos)
            << outcome;
        EXPECT_EQ(got.Count(cli::LineRecord::kBadChecksum) > 0, c.badRecord);
    }
}

TEST(ConsoleEngine, DiscoveryCanBeCancelled) {
    BusWorker worker(Profiles());
    Gathered got;
    PortChoice choice = Simulated();
    choice.virtualTime = false;  // at the wire's pace, so there is time to cancel
    worker.Connect(choice);
    ASSERT_TRUE(got.Until(worker, Has(SessionEvent::kConnected)));
    worker.Discover();
    // Waits for a progress event with a nonzero count, so the cancel arrives while discovery is
    // under way.
    ASSERT_TRUE(got.Until(worker, [](const Gathered& g) {
        const SessionEvent* progress = nullptr;
        for (const SessionEvent& e : g.events)
            if (e.kind == SessionEvent::kDiscoveryProgress && e.count > 0) progress = &e;
        return progress != nullptr;
    }));
    worker.CancelDiscovery();
    ASSERT_TRUE(got.Until(worker, Has(SessionEvent::kDiscoveryDone), 2000));
    const SessionEvent& done = *got.Find(SessionEvent::kDiscoveryDone);
    EXPECT_TRUE(done.cancelled);
    // A cancelled discovery may still report nodes, but no more than the four the sample list
    // holds.
    EXPECT_LT(done.nodes.size(), 4u + 1u);
}

// The peer serves a pseudo-terminal at 2292 microseconds per byte with two nodes. The first node's
// fields yield the version text 0012345A05, and the second, with its flag false, yields none.
TEST(ConsoleEngine, ThePseudoTerminalPeerIsDiscoveredAndItsHangUpEndsTheSession) {
    peer::BusPeer bus;
    ASSERT_TRUE(bus.Ready());
    bus.SetByteTime(std::chrono::microseconds(2292));
    bus.AddNode({0x563412, 2, true, 12345, 'A', 5});
    bus.AddNode({0x0000A1, 4, false, 0, 'A', 0});
    BusWorker worker(Profiles());
    Gathered got;
    PortChoice choice;
    choice.name = bus.DevicePath();
    worker.Connect(choice);
    ASSERT_TRUE(got.Until(worker, Has(SessionEvent::kConnected)));
    worker.Discover();
    ASSERT_TRUE(got.Until(worker, Has(SessionEvent::kDiscoveryDone)));
    const std::vector<DiscoveredNode>& nodes = got.Find(SessionEvent::kDiscoveryDone)->nodes;
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_EQ(nodes[0].address, 0x563412u);
    EXPECT_EQ(nodes[0].softwareVersion, "0012345A05");
    EXPECT_EQ(nodes[1].address, 0x0000A1u);
    EXPECT_EQ(nodes[1].softwareVersion, "");
    // HangUpAfter(0) closes the peer's side; the worker must end the session with a kDisconnected
    // event that carries a reason.
    bus.HangUpAfter(0);
    ASSERT_TRUE(got.Until(worker, Has(SessionEvent::kDisconnected), 5000)) << "an unplugged adapter ends the session";
    EXPECT_FALSE(got.Find(SessionEvent::kDisconnected)->text.empty());
}

// The worker runs with corrupt replies, so bad-checksum records land in the capture too. Shutdown
// and then a last TakeOutput collect everything before the worker is destroyed.
TEST(ConsoleEngine, TheCaptureHoldsEveryRecordAndReadsBackTheSame) {
    const std::string path = testing::TempDir() + "console_engine_capture.pcap";
    // StartCapture with false refuses an existing file, as the end of the test checks, so any
    // earlier capture is removed first.
    std::remove(path.c_str());
    Gathered got;
    {
        BusWorker worker(Profiles());
        sim::Faults corrupt;
        corrupt.corruptReplies = true;
        worker.StartCapture(path, false);
        worker.Connect(Simulated(corrupt));
        ASSERT_TRUE(got.Until(worker, Has(SessionEvent::kConnected)));
        worker.Discover();
        ASSERT_TRUE(got.Until(worker, Has(SessionEvent::kDiscoveryDone)));
        worker.Shutdown();
        std::vector<SessionRecord> records;
        std::vector<SessionEvent> events;
        worker.TakeOutput(records, events);
        got.records.insert(got.records.end(), records.begin(), records.end());
        got.events.insert(got.events.end(), events.begin(), events.end());
    }
    const SessionEvent* stopped = got.Find(SessionEvent::kCaptureStopped);
    ASSERT_NE(stopped, nullptr);
    EXPECT_TRUE(stopped->error.empty()) << stopped->error;
    ASSERT_GT(got.Count(cli::LineRecord::kBadChecksum), 0u);
    RecordStore store;
    std::string error;
    ASSERT_TRUE(LoadCapture(path, store, error)) << error;
    // The loaded store must hold the same records in the same order, matching in bytes, kind and
    // first timestamp.
    ASSERT_EQ(store.Size(), got.records.size());
    for (std::size_t i = 0; i < store.Size(); ++i) {
        EXPECT_EQ(store.Bytes(i), got.records[i].record.bytes) << "record " << i;
        EXPECT_EQ(store.KindAt(i), got.records[i].record.kind) << "record " << i;
        EXPECT_EQ(store.At(i).firstMicros, got.records[i].record.firstMicros) << "record " << i;
    }
    // A capture is never replaced unless asked.
    BusWorker again(Profiles());
    Gathered refused;
    again.StartCapture(path, false);
    ASSERT_TRUE(refused.Until(again, Has(SessionEvent::kFailed)));
    std::remove(path.c_str());
}

// Writes a one-node list; Connect and Discover are queued back to back, and the discovered node
// carries the file's address and version.
TEST(ConsoleEngine, TheSimulatedBusPlaysAChosenNodeListAndSaysWhyOneCannotBeRead) {
    const std::string path = testing::TempDir() + "console_nodes.xml";
    {
        std::FILE* file = std::fopen(path.c_str(), "w");
        ASSERT_NE(file, nullptr);
        std::fputs("<nodelist><node address=\"00BEEF\" type=\"2\" swversion=\"0000042A01\"/></nodelist>", file);
        std::fclose(file);
    }
    BusWorker worker(Profiles());
    Gathered got;
    PortChoice choice = Simulated();
    choice.nodeListPath = path;
    worker.Connect(choice);
    worker.Discover();
    ASSERT_TRUE(got.Until(worker, Has(SessionEvent::kDiscoveryDone)));
    const std::vector<DiscoveredNode>& nodes = got.Find(SessionEvent::kDiscoveryDone)->nodes;
    ASSERT_EQ(nodes.size(), 1u);
    EXPECT_EQ(nodes[0].address, 0x00BEEFu);
    EXPECT_EQ(nodes[0].softwareVersion, "0000042A01");
    std::remove(path.c_str());

    // With the file removed, the same choice fails at Connect, the failure text names the file,
    // and no kConnected event appears.
    BusWorker missing(Profiles());
    Gathered failed;
    choice.nodeListPath = path;
    missing.Connect(choice);
    ASSERT_TRUE(failed.Until(missing, Has(SessionEvent::kFailed)));
    EXPECT_NE(failed.Find(SessionEvent::kFailed)->text.find("console_nodes.xml"), std::string::npos)
        << failed.Find(SessionEvent::kFailed)->text;
    EXPECT_EQ(failed.Find(SessionEvent::kConnected), nullptr);
}

// Adds 100000 sixteen-byte frame records, then checks that the store averages at most 200 bytes of
// memory per record and that the last record reads back unchanged.
TEST(ConsoleEngine, AStoredRecordCostsFewBytes) {
    RecordStore store;
    cli::LineRecord record;
    record.kind = cli::LineRecord::kFrame;
    record.bytes.assign(16, 0x5A);
    for (int i = 0; i < 100000; ++i) {
        record.firstMicros = i;
        store.Add(record);
    }
    EXPECT_LE(store.MemoryBytes() / store.Size(), 200u);
    EXPECT_EQ(store.Bytes(99999), record.bytes);
}

}  // namespace
}  // namespace brennic::console
