#include "pcap_writer.h"

#include <cerrno>
#include <cstring>

namespace brennic::cli {
namespace {

void Put32(std::FILE* file, std::uint32_t value) {
    const unsigned char bytes[4] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
                                    static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
    std::fwrite(bytes, 1, 4, file);
}

void Put16(std::FILE* file, std::uint16_t value) {
    const unsigned char bytes[2] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8)};
    std::fwrite(bytes, 1, 2, file);
}

}  // namespace

PcapWriter::~PcapWriter() {
    if (file_ != nullptr) std::fclose(file_);
}

bool PcapWriter::Open(const std::string& path, std::string& error) {
    file_ = std::fopen(path.c_str(), "wb");
    if (file_ == nullptr) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    // Global header, little endian: magic, version 2.4, zone, accuracy,
    // snapshot length, link type.
    Put32(file_, 0xA1B2C3D4u);
    Put16(file_, 2);
    Put16(file_, 4);
    Put32(file_, 0);
    Put32(file_, 0);
    Put32(file_, 65535);
    Put32(file_, kPcapLinkTypeUser0);
    std::fflush(file_);
    return true;
}

void PcapWriter::Write(const std::vector<std::uint8_t>& frame, std::int64_t microsecondsSinceEpoch) {
    if (file_ == nullptr) return;
    Put32(file_, static_cast<std::uint32_t>(microsecondsSinceEpoch / 1000000));
    Put32(file_, static_cast<std::uint32_t>(microsecondsSinceEpoch % 1000000));
    Put32(file_, static_cast<std::uint32_t>(frame.size()));
    Put32(file_, static_cast<std::uint32_t>(frame.size()));
    std::fwrite(frame.data(), 1, frame.size(), file_);
    // Each record reaches the disk at once: a monitor ends with Ctrl-C.
    std::fflush(file_);
}

}  // namespace brennic::cli
