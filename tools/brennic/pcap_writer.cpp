#include "pcap_writer.h"

#include "host.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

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

PcapWriter::~PcapWriter() {
    if (fd_ >= 0) ::close(fd_);
}

std::string PcapWriter::RefusalFor(const std::string& path, bool overwrite) {
    if (!overwrite && IsExistingRegularFile(path)) {
        return path + " exists; --force overwrites it";
    }
    return {};
}

bool PcapWriter::Open(const std::string& path, bool overwrite, std::string& error) {
    path_ = path;
    // O_EXCL: a file that appeared since the check is not taken over.
    fd_ = OpenForWriting(path, O_CREAT | O_EXCL);
    if (fd_ < 0 && errno == EEXIST) {
        error = RefusalFor(path, overwrite);
        if (!error.empty()) return false;
        fd_ = OpenForWriting(path, IsExistingRegularFile(path) ? O_TRUNC : 0);
    }
    if (fd_ < 0) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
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
    return WriteAll(header, error);
}

bool PcapWriter::Write(const std::vector<std::uint8_t>& frame, std::int64_t microsecondsSinceEpoch,
                       std::string& error) {
    if (fd_ < 0) return true;
    std::vector<std::uint8_t> record;
    Put32(record, static_cast<std::uint32_t>(microsecondsSinceEpoch / 1000000));
    Put32(record, static_cast<std::uint32_t>(microsecondsSinceEpoch % 1000000));
    Put32(record, static_cast<std::uint32_t>(frame.size()));
    Put32(record, static_cast<std::uint32_t>(frame.size()));
    record.insert(record.end(), frame.begin(), frame.end());
    return WriteAll(record, error);
}

// Unbuffered: each record is on disk when the monitor is stopped with
// Ctrl-C, and a full disk is noticed at the record that did not fit.
bool PcapWriter::WriteAll(const std::vector<std::uint8_t>& bytes, std::string& error) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = "cannot write " + path_ + ": " + (n < 0 ? std::strerror(errno) : "nothing was written");
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace brennic::cli
