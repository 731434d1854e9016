#include "record_store.h"

#include <algorithm>
#include <limits>

namespace brennic::console {

void RecordStore::Add(const cli::LineRecord& record, std::uint8_t flags) {
    StoredRecord stored;
    stored.firstMicros = record.firstMicros;
    stored.lastMicros = record.lastMicros;
    stored.offset = bytes_.size();
    // The framer cuts records far shorter than this; the bound keeps the
    // length field honest whatever a future framer does.
    const std::size_t length = std::min<std::size_t>(record.bytes.size(), std::numeric_limits<std::uint16_t>::max());
    stored.length = static_cast<std::uint16_t>(length);
    stored.kind = static_cast<std::uint8_t>(record.kind);
    stored.flags = flags;
    bytes_.insert(bytes_.end(), record.bytes.begin(), record.bytes.begin() + static_cast<std::ptrdiff_t>(length));
    records_.push_back(stored);
}

void RecordStore::AddExchange(const std::vector<std::uint8_t>& request, std::int64_t micros, std::string outcome,
                              std::uint8_t flags) {
    cli::LineRecord record;
    record.bytes = request;
    record.firstMicros = micros;
    record.lastMicros = micros;
    Add(record, flags);
    records_.back().kind = kExchangeKind;
    exchanges_.emplace_back(records_.size() - 1, std::move(outcome));
}

const std::string& RecordStore::ExchangeText(std::size_t index) const {
    static const std::string none;
    const auto found = std::lower_bound(exchanges_.begin(), exchanges_.end(), index,
                                        [](const auto& entry, std::size_t wanted) { return entry.first < wanted; });
    return found != exchanges_.end() && found->first == index ? found->second : none;
}

std::vector<std::uint8_t> RecordStore::Bytes(std::size_t index) const {
    const StoredRecord& record = records_[index];
    const auto begin = bytes_.begin() + static_cast<std::ptrdiff_t>(record.offset);
    return {begin, begin + record.length};
}

void RecordStore::Clear() {
    records_ = {};
    bytes_ = {};
    exchanges_ = {};
}

std::size_t RecordStore::MemoryBytes() const {
    return records_.capacity() * sizeof(StoredRecord) + bytes_.capacity();
}

}  // namespace brennic::console
