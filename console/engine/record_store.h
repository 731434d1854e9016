// Every record the console has seen, in arrival order, kept compactly: a
// day of a busy bus is millions of records, and a list shows only the few
// on screen, formatting them as they are drawn.
#ifndef BRENNIC_CONSOLE_RECORD_STORE_H
#define BRENNIC_CONSOLE_RECORD_STORE_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "line_framer.h"

namespace brennic::console {

// Where a record came from, beside what the line carried.
enum RecordFlags : std::uint8_t {
    kSentHere = 1,     // the echo of (or, without an echo, the bytes of) a frame this console sent
    kAfterGap = 2,     // the first record after the line was lost and found again
};

struct StoredRecord {
    std::int64_t firstMicros = 0;  // since the epoch
    std::int64_t lastMicros = 0;
    std::uint64_t offset = 0;      // of its bytes in the store
    std::uint16_t length = 0;
    std::uint8_t kind = 0;         // cli::LineRecord::Kind
    std::uint8_t flags = 0;
};

// A row of the console's own among the line's records: the outcome of one
// exchange this console made. Never written to a capture.
constexpr std::uint8_t kExchangeKind = 0x80;

class RecordStore {
public:
    void Add(const cli::LineRecord& record, std::uint8_t flags = 0);
    std::size_t Size() const { return size_; }
    bool Empty() const { return size_ == 0; }
    const StoredRecord& At(std::size_t index) const {
        return records_[index / kRecordsPerBlock][index % kRecordsPerBlock];
    }
    cli::LineRecord::Kind KindAt(std::size_t index) const { return static_cast<cli::LineRecord::Kind>(At(index).kind); }
    // The wire bytes of record index.
    std::vector<std::uint8_t> Bytes(std::size_t index) const;
    const std::uint8_t* BytesData(std::size_t index) const {
        const std::uint64_t offset = At(index).offset;
        return bytes_[offset / kBytesPerBlock].data() + offset % kBytesPerBlock;
    }
    // An exchange row: the request's wire bytes, its time and its outcome.
    void AddExchange(const std::vector<std::uint8_t>& request, std::int64_t micros, std::string outcome,
                     std::uint8_t flags);
    bool IsExchange(std::size_t index) const { return At(index).kind == kExchangeKind; }
    // The outcome text of an exchange row; empty for other rows.
    const std::string& ExchangeText(std::size_t index) const;
    void Clear();
    // Room the store holds for records and bytes.
    std::size_t MemoryBytes() const;

private:
    // Records and their bytes sit in blocks that never move once made: a
    // store of millions grows without copying what it holds (copying an
    // array of doubled size stalls the window for tens of milliseconds),
    // and holds at most a block of each unused. A record's bytes lie in
    // one block; its offset counts whole blocks before it.
    static constexpr std::size_t kRecordsPerBlock = std::size_t {1} << 15;
    static constexpr std::size_t kBytesPerBlock = std::size_t {1} << 20;

    std::vector<std::vector<StoredRecord>> records_;
    std::vector<std::vector<std::uint8_t>> bytes_;
    std::size_t size_ = 0;
    // Exchange rows are few: their texts sit beside, by row, in row order.
    std::vector<std::pair<std::size_t, std::string>> exchanges_;
};

}  // namespace brennic::console

#endif
