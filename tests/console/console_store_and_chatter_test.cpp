// The record store holding records of every length across the blocks it
// grows by, and the simulated bus's nodes talking unasked at the bus's
// full rate (the console's long sessions and benchmarks run on that).
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "bus_worker.h"
#include "codec/profiles_folder.h"
#include "record_store.h"

namespace brennic::console {
namespace {

using Clock = std::chrono::steady_clock;

// Record i: a length that walks through short and long ones (now and then
// the framer's longest stretch, which rarely fits what is left of a
// block), bytes of its own.
cli::LineRecord RecordNumber(std::size_t i) {
    cli::LineRecord record;
    record.kind = i % 7 == 0 ? cli::LineRecord::kGarbage : cli::LineRecord::kFrame;
    const std::size_t length = i % 997 == 0 ? 4096 : i % 41;
    for (std::size_t k = 0; k < length; ++k) record.bytes.push_back(static_cast<std::uint8_t>(i * 31 + k));
    record.firstMicros = static_cast<std::int64_t>(i) * 25000;
    record.lastMicros = record.firstMicros + 1000;
    return record;
}

TEST(RecordStore, EveryRecordReadsBackAcrossItsBlocks) {
    constexpr std::size_t kRecords = 200000;  // several blocks of records and of bytes
    constexpr std::size_t kExchangeAt = 123457;
    RecordStore store;
    for (int round = 0; round < 2; ++round) {
        for (std::size_t i = 0; i < kRecords; ++i) {
            if (i == kExchangeAt) {
                store.AddExchange(RecordNumber(i).bytes, 7, "echo matched", kSentHere);
                continue;
            }
            store.Add(RecordNumber(i), static_cast<std::uint8_t>(i % 3 == 0 ? kAfterGap : 0));
        }
        ASSERT_EQ(store.Size(), kRecords);
        for (std::size_t i = 0; i < kRecords; ++i) {
            const cli::LineRecord expected = RecordNumber(i);
            ASSERT_EQ(store.Bytes(i), expected.bytes) << "record " << i;
            ASSERT_EQ(store.At(i).length, expected.bytes.size()) << "record " << i;
            if (i == kExchangeAt) continue;
            ASSERT_EQ(store.KindAt(i), expected.kind) << "record " << i;
            ASSERT_EQ(store.At(i).firstMicros, expected.firstMicros) << "record " << i;
            ASSERT_EQ(store.At(i).lastMicros, expected.lastMicros) << "record " << i;
            ASSERT_EQ(store.At(i).flags, i % 3 == 0 ? kAfterGap : 0) << "record " << i;
        }
        EXPECT_TRUE(store.IsExchange(kExchangeAt));
        EXPECT_EQ(store.ExchangeText(kExchangeAt), "echo matched");
        EXPECT_EQ(store.At(kExchangeAt).flags, kSentHere);
        EXPECT_TRUE(store.ExchangeText(kExchangeAt + 1).empty());
        // What the store holds stays close to what it was given.
        EXPECT_LT(store.MemoryBytes(), 2 * kRecords * (sizeof(StoredRecord) + 20) + (std::size_t {4} << 20));
        // A cleared store starts again from nothing.
        store.Clear();
        EXPECT_TRUE(store.Empty());
        EXPECT_EQ(store.MemoryBytes(), 0u);
    }
}

// The nodes announce themselves in turn with nobody asking, one frame
// right after the other: about 40 frames a second of bus time.
TEST(SimulatedBusChatter, FillsTheBusWithAnnouncements) {
    BusWorker worker(ProgramProfilesFolder());
    PortChoice choice;
    choice.name = kSimulatedPortName;
    choice.virtualTime = true;
    choice.chatterPeriod = std::chrono::milliseconds(20);
    worker.Connect(choice);
    std::vector<SessionRecord> records;
    std::vector<SessionRecord> taken;
    std::vector<SessionEvent> events;
    const auto limit = Clock::now() + std::chrono::seconds(20);
    while (records.size() < 400 && Clock::now() < limit) {
        worker.WaitForOutput(100);
        worker.TakeOutput(taken, events);
        records.insert(records.end(), taken.begin(), taken.end());
    }
    worker.Shutdown();
    ASSERT_GE(records.size(), 400u);
    for (const SessionRecord& record : records) {
        ASSERT_EQ(record.record.kind, cli::LineRecord::kFrame);
        ASSERT_EQ(record.record.bytes.size(), 11u);
        EXPECT_EQ(static_cast<std::uint8_t>(~record.record.bytes[0]), 0x60);  // the node's announcement
    }
    const double seconds =
        static_cast<double>(records.back().record.firstMicros - records.front().record.firstMicros) / 1e6;
    const double perSecond = static_cast<double>(records.size() - 1) / seconds;
    EXPECT_GT(perSecond, 38.0);
    EXPECT_LT(perSecond, 44.0);
}

}  // namespace
}  // namespace brennic::console
