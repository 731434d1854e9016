/*
 * Appends records to blocks that are created at a reserved size and never reallocated. Fixed-size
 * StoredRecord entries go in blocks of kRecordsPerBlock, and their wire bytes go in byte blocks of
 * kBytesPerBlock, reached through a global offset. An exchange row is an ordinary record whose
 * kind is overwritten, with its outcome text kept in a side list ordered by row index.
 */
#include "record_store.h"

#include <algorithm>
#include <limits>

namespace brennic::console {

void RecordStore::Add(const cli::LineRecord& record, std::uint8_t flags) {
    // The framer cuts records far shorter than this; the bound keeps the
    // length field honest whatever a future framer does.
    static_assert(std::numeric_limits<std::uint16_t>::max() <= kBytesPerBlock, "a record fits a block");
    // Bytes beyond 65535 are dropped so that the length fits the 16-bit field.
    const std::size_t length = std::min<std::size_t>(record.bytes.size(), std::numeric_limits<std::uint16_t>::max());
    // A new byte block is started when the current one lacks room for the whole record, so a
    // record's bytes never straddle two blocks; the unused tail of the old block stays empty.
    if (bytes_.empty() || bytes_.back().capacity() - bytes_.back().size() < length) {
        bytes_.emplace_back().reserve(kBytesPerBlock);
    }
    if (records_.empty() || records_.back().size() == kRecordsPerBlock) {
        records_.emplace_back().reserve(kRecordsPerBlock);
    }
    std::vector<std::uint8_t>& bytes = bytes_.back();
    StoredRecord stored;
    stored.firstMicros = record.firstMicros;
    stored.lastMicros = record.lastMicros;
    // For example, the tenth byte of the third block has offset 2 * 1048576 + 9 = 2097161, and
    // BytesData divides that back into block 2, position 9.
    stored.offset = (bytes_.size() - 1) * kBytesPerBlock + bytes.size();
    stored.length = static_cast<std::uint16_t>(length);
    stored.kind = static_cast<std::uint8_t>(record.kind);
    stored.flags = flags;
    bytes.insert(bytes.end(), record.bytes.begin(), record.bytes.begin() + static_cast<std::ptrdiff_t>(length));
    records_.back().push_back(stored);
    ++size_;
}

void RecordStore::AddExchange(const std::vector<std::uint8_t>& request, std::int64_t micros, std::string outcome,
                              std::uint8_t flags) {
    cli::LineRecord record;
    record.bytes = request;
    record.firstMicros = micros;
    record.lastMicros = micros;
    Add(record, flags);
    // Add has just pushed this row, so back().back() is that row. Row indices only grow, so
    // exchanges_ stays sorted, which the binary search in ExchangeText relies on.
    records_.back().back().kind = kExchangeKind;
    exchanges_.emplace_back(size_ - 1, std::move(outcome));
}

const std::string& RecordStore::ExchangeText(std::size_t index) const {
    static const std::string none;
    const auto found = std::lower_bound(exchanges_.begin(), exchanges_.end(), index,
                                        [](const auto& entry, std::size_t wanted) { return entry.first < wanted; });
    return found != exchanges_.end() && found->first == index ? found->second : none;
}

std::vector<std::uint8_t> RecordStore::Bytes(std::size_t index) const {
    const std::uint8_t* begin = BytesData(index);
    return {begin, begin + At(index).length};
}

// Assigning {} would keep the arrays' room: the memory is given back.
void RecordStore::Clear() {
    std::vector<std::vector<StoredRecord>>().swap(records_);
    std::vector<std::vector<std::uint8_t>>().swap(bytes_);
    std::vector<std::pair<std::size_t, std::string>>().swap(exchanges_);
    size_ = 0;
}

std::size_t RecordStore::MemoryBytes() const {
    std::size_t bytes = records_.capacity() * sizeof(records_[0]) + bytes_.capacity() * sizeof(bytes_[0]);
    for (const auto& block : records_) bytes += block.capacity() * sizeof(StoredRecord);
    for (const auto& block : bytes_) bytes += block.capacity();
    return bytes;
}

}  // namespace brennic::console
