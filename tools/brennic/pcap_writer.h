// Writes frames to a pcap capture file (link type USER0, 147), so that
// Wireshark and tcpdump can open a bus recording.
#ifndef BRENNIC_TOOLS_PCAP_WRITER_H
#define BRENNIC_TOOLS_PCAP_WRITER_H

#include <cstdint>
#include <string>
#include <vector>

#include "output_file.h"

namespace brennic::cli {

constexpr std::uint32_t kPcapLinkTypeUser0 = 147;

class PcapWriter {
public:
    // Why path cannot take a capture, or empty: an existing regular file
    // is kept unless overwrite is set. Pipes and devices are written to.
    static std::string RefusalFor(const std::string& path, bool overwrite);

    // Starts the capture (under the rule of RefusalFor) with its global
    // header; false with error set when that fails. A regular file is
    // written beside its place and moved there by Close.
    bool Open(const std::string& path, bool overwrite, std::string& error);
    // One record; false with error set when it could not all be written.
    bool Write(const std::vector<std::uint8_t>& frame, std::int64_t microsecondsSinceEpoch, std::string& error);
    // The capture complete and in its place; false with error set when it
    // could not be, and an old file at its place is then kept.
    bool Close(std::string& error);

private:
    bool open_ = false;
    OutputFile file_;
};

}  // namespace brennic::cli

#endif
