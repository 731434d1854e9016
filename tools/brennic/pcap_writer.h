// Writes frames to a pcap capture file (link type USER0, 147), so that
// Wireshark and tcpdump can open a bus recording.
#ifndef BRENNIC_TOOLS_PCAP_WRITER_H
#define BRENNIC_TOOLS_PCAP_WRITER_H

#include <cstdint>
#include <string>
#include <vector>

namespace brennic::cli {

constexpr std::uint32_t kPcapLinkTypeUser0 = 147;

class PcapWriter {
public:
    PcapWriter() = default;
    ~PcapWriter();
    PcapWriter(const PcapWriter&) = delete;
    PcapWriter& operator=(const PcapWriter&) = delete;

    // Why path cannot take a capture, or empty: an existing regular file
    // is kept unless overwrite is set. Pipes and devices are written to.
    static std::string RefusalFor(const std::string& path, bool overwrite);

    // Creates the file (under the rule of RefusalFor) and writes the global
    // header; false with error set when that fails.
    bool Open(const std::string& path, bool overwrite, std::string& error);
    bool IsOpen() const { return fd_ >= 0; }
    // One record; false with error set when it could not all be written.
    bool Write(const std::vector<std::uint8_t>& frame, std::int64_t microsecondsSinceEpoch, std::string& error);

private:
    bool WriteAll(const std::vector<std::uint8_t>& bytes, std::string& error);
    int fd_ = -1;
    std::string path_;
};

}  // namespace brennic::cli

#endif
