#include "pcap_writer.h"

#include <sys/stat.h>

namespace brennic::cli {
namespace {

void Put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void Put16(std::vector<std::uint8_t>& out, std::uint16_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

bool IsExistingRegularFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

std::string PcapWriter::RefusalFor(const std::string& path, bool overwrite) {
    if (!overwrite && path != "-" && IsExistingRegularFile(path)) {
        return path + " exists; --force overwrites it";
    }
    return {};
}

bool PcapWriter::Open(const std::string& path, bool overwrite, std::string& error) {
    error = RefusalFor(path, overwrite);
    if (!error.empty() || !file_.Open(path, overwrite, error)) return false;
    // Global header, little endian: magic, version 2.4, zone, accuracy,
    // snapshot length, link type.
    std::vector<std::uint8_t> header;
    Put32(header, 0xA1B2C3D4u);
    Put16(header, 2);
    Put16(header, 4);
    Put32(header, 0);
    Put32(header, 0);
    Put32(header, 65535);
    Put32(header, kPcapLinkTypeUser0);
    open_ = file_.Write(header.data(), header.size(), error);
    return open_;
}

// Unbuffered: a full disk is noticed at the record that did not fit.
bool PcapWriter::Write(const std::vector<std::uint8_t>& frame, std::int64_t microsecondsSinceEpoch,
                       std::string& error) {
    if (!open_) return true;
    std::vector<std::uint8_t> record;
    Put32(record, static_cast<std::uint32_t>(microsecondsSinceEpoch / 1000000));
    Put32(record, static_cast<std::uint32_t>(microsecondsSinceEpoch % 1000000));
    Put32(record, static_cast<std::uint32_t>(frame.size()));
    Put32(record, static_cast<std::uint32_t>(frame.size()));
    record.insert(record.end(), frame.begin(), frame.end());
    // A capture that lost a record is given up: no file is made of it.
    open_ = file_.Write(record.data(), record.size(), error);
    return open_;
}

bool PcapWriter::Close(std::string& error) {
    if (!open_) return true;
    open_ = false;
    return file_.Commit(error);
}

}  // namespace brennic::cli
