// Captures in and out of the console's record store: the monitor's pcap and
// Wireshark's pcapng are read through the monitor's own framing, so a
// capture opened here shows the records the monitor shows; a store is saved
// as the monitor's pcap, which the generated dissector reads.
#ifndef BRENNIC_CONSOLE_CAPTURE_FILES_H
#define BRENNIC_CONSOLE_CAPTURE_FILES_H

#include <string>

#include "record_store.h"

namespace brennic::console {

// Appends the records of the capture at path to store. False with error
// set when the file cannot be read (what was read before stays).
bool LoadCapture(const std::string& path, RecordStore& store, std::string& error);

// Writes every record of store to path (an existing file only with
// overwrite); a failure leaves an old file as it was.
bool SaveCapture(const std::string& path, const RecordStore& store, bool overwrite, std::string& error);

}  // namespace brennic::console

#endif
