// A capture's records fed back through the line framer. The records hold
// every byte the line carried (frames and skipped stretches alike), each
// stamped with its first byte, so framing them as one stream, with a silence
// where each record begins, reads them as the live listener did; records
// cut differently by another program still give their frames.
#ifndef BRENNIC_TOOLS_CAPTURE_REPLAY_H
#define BRENNIC_TOOLS_CAPTURE_REPLAY_H

#include "line_framer.h"
#include "pcap_reader.h"

namespace brennic::cli {

// A record's later bytes are taken to follow at the line's pace: the
// capture gives their time no other way.
void FeedCaptureRecord(LineFramer& framer, const PcapRecord& record);

}  // namespace brennic::cli

#endif
