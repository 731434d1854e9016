#include "pcap_reader.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "pcap_writer.h"

namespace brennic::cli {
namespace {

// No record of this bus comes near it; a larger length means a damaged file.
constexpr std::uint32_t kMaxRecordBytes = 1u << 20;

std::uint32_t Swap(std::uint32_t v) {
    return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}

}  // namespace

PcapReader::~PcapReader() {
    if (file_ != nullptr) std::fclose(file_);
}

std::uint32_t PcapReader::Word(const unsigned char* b) const {
    const std::uint32_t value = b[0] | b[1] << 8 | b[2] << 16 | static_cast<std::uint32_t>(b[3]) << 24;
    return swapped_ ? Swap(value) : value;
}

bool PcapReader::Read32(std::uint32_t& value) {
    unsigned char b[4];
    if (std::fread(b, 1, 4, file_) != 4) return false;
    value = Word(b);
    return true;
}

bool PcapReader::Open(const std::string& path, std::string& error) {
    path_ = path;
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        error = "cannot read " + path + ": it is a folder";
        return false;
    }
    file_ = std::fopen(path.c_str(), "rb");
    if (file_ == nullptr) {
        error = "cannot read " + path + ": " + std::strerror(errno);
        return false;
    }
    std::uint32_t magic = 0;
    std::uint32_t rest[5] = {};
    bool complete = Read32(magic);
    if (complete && (magic == 0xD4C3B2A1u || magic == 0x4D3CB2A1u)) {
        swapped_ = true;
        magic = Swap(magic);
    }
    nanoseconds_ = magic == 0xA1B23C4Du;
    for (std::uint32_t& word : rest) complete = complete && Read32(word);
    if (!complete || (magic != 0xA1B2C3D4u && !nanoseconds_)) {
        error = path + " is not a pcap capture file (pcapng files: save them as pcap in Wireshark)";
        return false;
    }
    if ((rest[4] & 0xFFFFu) != kPcapLinkTypeUser0) {
        error = path + " holds link type " + std::to_string(rest[4] & 0xFFFFu) + ", not USER0 (147) of the bus";
        return false;
    }
    return true;
}

bool PcapReader::Next(PcapRecord& record, std::string& error) {
    error.clear();
    // One read a record header: a capture of millions of records is read
    // at the speed of the disk.
    unsigned char header[16];
    const std::size_t got = std::fread(header, 1, sizeof header, file_);
    if (got == 0) {
        if (std::ferror(file_)) error = "cannot read " + path_ + ": " + std::strerror(errno);
        return false;
    }
    if (got < sizeof header) {
        error = path_ + " ends inside a record header";
        return false;
    }
    const std::uint32_t seconds = Word(header);
    const std::uint32_t fraction = Word(header + 4);
    const std::uint32_t captured = Word(header + 8);
    if (captured > kMaxRecordBytes) {
        error = path_ + " has a record of " + std::to_string(captured) + " bytes: the file is damaged";
        return false;
    }
    record.microsecondsSinceEpoch =
        std::int64_t{seconds} * 1000000 + (nanoseconds_ ? fraction / 1000u : fraction);
    record.bytes.resize(captured);
    if (captured > 0 && std::fread(record.bytes.data(), 1, captured, file_) != captured) {
        error = path_ + " ends inside a record";
        return false;
    }
    return true;
}

}  // namespace brennic::cli
