// Reads the records of a capture file: the monitor's own pcap, or one that
// Wireshark saved again, as pcap (either byte order, micro- or nanosecond
// stamps) or as pcapng, its default format (any byte order and time
// resolution, several sections and interfaces, all of link type USER0).
#ifndef BRENNIC_TOOLS_PCAP_READER_H
#define BRENNIC_TOOLS_PCAP_READER_H

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace brennic::cli {

struct PcapRecord {
    std::int64_t microsecondsSinceEpoch = 0;
    std::vector<std::uint8_t> bytes;
};

class PcapReader {
public:
    PcapReader() = default;
    ~PcapReader();
    PcapReader(const PcapReader&) = delete;
    PcapReader& operator=(const PcapReader&) = delete;

    // Opens the file and checks its header: a pcap file of link type USER0,
    // or a pcapng file.
    bool Open(const std::string& path, std::string& error);
    // The next record; false at the end of the file, with error set when
    // the file ends inside a record or a record is implausibly large.
    bool Next(PcapRecord& record, std::string& error);

private:
    struct Interface {
        std::uint32_t linkType = 0;
        std::uint64_t unitsPerSecond = 1000000;
    };
    bool NextBlockRecord(PcapRecord& record, std::string& error);
    bool ReadSectionHeader(const unsigned char* start, std::string& error);
    void AddInterface(const std::vector<unsigned char>& body);
    bool Read32(std::uint32_t& value);
    std::uint32_t Word(const unsigned char* bytes) const;  // in the file's byte order
    std::FILE* file_ = nullptr;
    std::string path_;
    bool swapped_ = false;
    bool nanoseconds_ = false;
    bool blocks_ = false;  // pcapng
    std::vector<Interface> interfaces_;  // of the current section
    std::vector<unsigned char> block_;
};

}  // namespace brennic::cli

#endif
