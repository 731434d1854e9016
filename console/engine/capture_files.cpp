/*
 * Moves records between capture files and a RecordStore. Loading reads each pcap record, feeds it
 * to a LineFramer and appends every line record the framer yields. Saving writes each row that is
 * not an exchange back out as capture bytes, stamped with the row's first-byte time.
 */
#include "capture_files.h"

#include "capture_replay.h"
#include "line_event_capture.h"
#include "pcap_reader.h"
#include "pcap_writer.h"

namespace brennic::console {

bool LoadCapture(const std::string& path, RecordStore& store, std::string& error) {
    cli::PcapReader capture;
    if (!capture.Open(path, error)) return false;
    cli::LineFramer framer;
    cli::PcapRecord record;
    auto keep = [&] {
        while (std::optional<cli::LineRecord> next = framer.Next()) store.Add(*next);
    };
    bool complete = true;
    while (capture.Next(record, error)) {
        cli::FeedCaptureRecord(framer, record);
        keep();
    }
    // A read error ends the loop just as the end of the file does, and only a non-empty error
    // tells them apart. The framer is flushed in both cases, so a partial last record still
    // reaches the store.
    complete = error.empty();
    framer.Flush();
    keep();
    return complete;
}

bool SaveCapture(const std::string& path, const RecordStore& store, bool overwrite, std::string& error) {
    cli::PcapWriter writer;
    if (!writer.Open(path, overwrite, error)) return false;
    for (std::size_t i = 0; i < store.Size(); ++i) {
        // Exchange rows are the console's own entries, not line traffic, so they are left out of
        // the file.
        if (store.IsExchange(i)) continue;
        // Line errors and breaks in the form the monitor captures them.
        cli::LineRecord record;
        record.kind = store.KindAt(i);
        record.bytes = store.Bytes(i);
        std::vector<std::uint8_t> scratch;
        if (!writer.Write(cli::CaptureBytes(record, scratch), store.At(i).firstMicros, error)) {
            // The close error is discarded so that the write error is the one the caller sees.
            std::string ignored;
            writer.Close(ignored);
            return false;
        }
    }
    return writer.Close(error);
}

}  // namespace brennic::console
