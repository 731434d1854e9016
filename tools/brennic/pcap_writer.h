// Writes frames to a pcap capture file (link type USER0, 147), so that
// Wireshark and tcpdump can open a bus recording.
#ifndef BRENNIC_TOOLS_PCAP_WRITER_H
#define BRENNIC_TOOLS_PCAP_WRITER_H

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace brennic::cli {

constexpr std::uint32_t kPcapLinkTypeUser0 = 147;

class PcapWriter {
public:
    ~PcapWriter();
    bool Open(const std::string& path, std::string& error);
    void Write(const std::vector<std::uint8_t>& frame, std::int64_t microsecondsSinceEpoch);

private:
    std::FILE* file_ = nullptr;
};

}  // namespace brennic::cli

#endif
