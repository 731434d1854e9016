/*
 * Reads bus records from a classic pcap file or a pcapng file, giving each as bytes and a time in
 * microseconds since the epoch. Open reads the first word: the pcapng section header marker
 * switches the reader into block mode, and anything else is checked as a classic header for magic,
 * byte order, time unit and USER0 link type. Next then returns one record per call, either from a
 * 16-byte classic record header or through NextBlockRecord. NextBlockRecord walks pcapng blocks,
 * reparses every section header, collects interface descriptions with their time resolution, and
 * skips blocks that hold no packet. swapped_ decides how Word reads every multi-byte field, so it
 * is settled before the rest of a header is read.
 */
#include "pcap_reader.h"

#include <sys/stat.h>

#include <cerrno>
#include <algorithm>
#include <cstring>

#include "pcap_writer.h"

namespace brennic::cli {
namespace {

// No record of this bus comes near it; a larger length means a damaged file.
constexpr std::uint32_t kMaxRecordBytes = 1u << 20;
// A pcapng block holds a record and its options at most.
constexpr std::uint32_t kMaxBlockBytes = kMaxRecordBytes + (1u << 16);
// A capture of the bus comes from one interface; a section that describes
// more than this many is damaged, and reading on would hold them all.
constexpr std::size_t kMaxInterfaces = 1u << 16;

// The section header type reads the same in either byte order, so it can be recognised before the
// order is known.
constexpr std::uint32_t kSectionHeaderBlock = 0x0A0D0D0Au;
constexpr std::uint32_t kInterfaceBlock = 1;
constexpr std::uint32_t kSimplePacketBlock = 3;
constexpr std::uint32_t kEnhancedPacketBlock = 6;
constexpr std::uint32_t kByteOrderMagic = 0x1A2B3C4Du;

// Reverses the four bytes, so 0x11223344 becomes 0x44332211.
std::uint32_t Swap(std::uint32_t v) {
    return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}

}  // namespace

PcapReader::~PcapReader() {
    if (file_ != nullptr) std::fclose(file_);
}

// Assembles a little-endian word and reverses it when swapped_ is set, so bytes 44 33 22 11 give
// 0x11223344. b[3] is cast first so that shifting it by 24 stays unsigned.
std::uint32_t PcapReader::Word(const unsigned char* b) const {
    const std::uint32_t value = b[0] | b[1] << 8 | b[2] << 16 | static_cast<std::uint32_t>(b[3]) << 24;
    return swapped_ ? Swap(value) : value;
}

// Returns false at end of file or on a short read, leaving value as it was.
bool PcapReader::Read32(std::uint32_t& value) {
    unsigned char b[4];
    if (std::fread(b, 1, 4, file_) != 4) return false;
    value = Word(b);
    return true;
}

bool PcapReader::Open(const std::string& path, std::string& error) {
    path_ = path;
    struct stat info {};
    // A folder gets its own message before fopen is tried.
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
    // This first word is read with swapped_ still false. That works for the pcapng marker; a
    // classic magic read backwards shows the other byte order.
    bool complete = Read32(magic);
    if (complete && magic == kSectionHeaderBlock) {
        blocks_ = true;
        unsigned char start[8];
        if (std::fread(start, 1, sizeof start, file_) != sizeof start) {
            error = path + " is not a capture file: it ends in its first block";
            return false;
        }
        return ReadSectionHeader(start, error);
    }
    // A reversed magic means every later word is swapped. magic is turned back so the checks below
    // compare against the standard values.
    if (complete && (magic == 0xD4C3B2A1u || magic == 0x4D3CB2A1u)) {
        swapped_ = true;
        magic = Swap(magic);
    }
    // 0xA1B23C4D marks nanosecond time stamps, and 0xA1B2C3D4 marks microseconds.
    nanoseconds_ = magic == 0xA1B23C4Du;
    // Reads the rest of the 24-byte header: version, time zone, accuracy, snapshot length and link
    // type. The && stops reading after the first failure.
    for (std::uint32_t& word : rest) complete = complete && Read32(word);
    if (!complete || (magic != 0xA1B2C3D4u && !nanoseconds_)) {
        error = path + " is not a pcap or pcapng capture file";
        return false;
    }
    // The link type sits in the low 16 bits of the header's last word.
    if ((rest[4] & 0xFFFFu) != kPcapLinkTypeUser0) {
        error = path + " holds link type " + std::to_string(rest[4] & 0xFFFFu) + ", not USER0 (147) of the bus";
        return false;
    }
    return true;
}

// start: the block's length and the byte-order magic, after its type.
bool PcapReader::ReadSectionHeader(const unsigned char* start, std::string& error) {
    // Each section may have its own byte order. The mark is tried as read, then swapped, and the
    // file is refused when neither matches.
    swapped_ = false;
    if (Word(start + 4) != kByteOrderMagic) swapped_ = true;
    if (Word(start + 4) != kByteOrderMagic) {
        error = path_ + " is not a pcapng file: its section header has no byte-order mark";
        return false;
    }
    const std::uint32_t length = Word(start);
    // 28 bytes is the smallest section header: type, length, mark, version (4), section length (8)
    // and the trailing length. The cap keeps a damaged length from sizing a huge buffer.
    if (length < 28 || length % 4 != 0 || length > kMaxBlockBytes) {
        error = path_ + " has a section header of " + std::to_string(length) + " bytes: the file is damaged";
        return false;
    }
    // The rest (version, section length, options) says nothing the records need.
    block_.resize(length - 12);
    // Type, length and mark are already consumed, so a 28-byte header leaves 16 bytes to read
    // here.
    if (std::fread(block_.data(), 1, block_.size(), file_) != block_.size()) {
        error = path_ + " ends inside a block";
        return false;
    }
    // Interface ids are numbered within a section, so a new section starts the list afresh.
    interfaces_.clear();
    return true;
}

void PcapReader::AddInterface(const std::vector<unsigned char>& body) {
    Interface interface;
    // A 16-bit link type, then 16 reserved bits, in the section's byte order.
    interface.linkType = swapped_ ? Word(body.data()) >> 16 : Word(body.data()) & 0xFFFFu;
    // Options after link type, reserved and snapshot length: if_tsresol (9)
    // gives the time unit, 10^-n, or 2^-n with the high bit set.
    std::size_t at = 8;
    while (at + 4 <= body.size()) {
        // The option code and length are 16-bit values in the section's byte order, assembled byte
        // by byte.
        const unsigned code = swapped_ ? (body[at] << 8 | body[at + 1]) : (body[at] | body[at + 1] << 8);
        const unsigned size = swapped_ ? (body[at + 2] << 8 | body[at + 3]) : (body[at + 2] | body[at + 3] << 8);
        // Code 0 ends the options. An option that runs past the body also stops the scan, keeping
        // whatever was found so far.
        if (code == 0 || at + 4 + size > body.size()) break;
        if (code == 9 && size >= 1) {
            const unsigned exponent = body[at + 4] & 0x7Fu;
            std::uint64_t units = 1;
            const unsigned base = (body[at + 4] & 0x80u) != 0 ? 2 : 10;
            // Multiplication stops before 2^60 is passed, so a large exponent cannot overflow. A
            // value of 6 gives 1,000,000 units, and 0x89 gives 2^9 = 512.
            for (unsigned i = 0; i < exponent && units <= (std::uint64_t{1} << 60) / base; ++i) units *= base;
            interface.unitsPerSecond = units;
        }
        // Values are padded to four bytes, so an option of size 1 advances at by 8.
        at += 4 + (size + 3) / 4 * 4;
    }
    // The interface is added even without if_tsresol; it then keeps the Interface default unit.
    interfaces_.push_back(interface);
}

bool PcapReader::NextBlockRecord(PcapRecord& record, std::string& error) {
    for (;;) {
        unsigned char header[8];
        const std::size_t got = std::fread(header, 1, sizeof header, file_);
        // A clean end of file between blocks returns false with error left empty unless the stream
        // failed. The caller tells end from failure by error.
        if (got == 0) {
            if (std::ferror(file_)) error = "cannot read " + path_ + ": " + std::strerror(errno);
            return false;
        }
        if (got < sizeof header) {
            error = path_ + " ends inside a block header";
            return false;
        }
        const std::uint32_t type = Word(header);
        // A section header in mid-file takes its length from the header just read and its mark
        // from the next four bytes.
        if (type == kSectionHeaderBlock) {
            unsigned char start[8];
            std::memcpy(start, header + 4, 4);
            if (std::fread(start + 4, 1, 4, file_) != 4) {
                error = path_ + " ends inside a block header";
                return false;
            }
            if (!ReadSectionHeader(start, error)) return false;
            continue;
        }
        const std::uint32_t length = Word(header + 4);
        // 12 bytes is the smallest block: type, length and the trailing length.
        if (length < 12 || length % 4 != 0 || length > kMaxBlockBytes) {
            error = path_ + " has a block of " + std::to_string(length) + " bytes: the file is damaged";
            return false;
        }
        // block_ holds everything after type and length, including the trailing length.
        block_.resize(length - 8);
        if (std::fread(block_.data(), 1, block_.size(), file_) != block_.size()) {
            error = path_ + " ends inside a record";
            return false;
        }
        const std::size_t body = block_.size() - 4;  // the length is repeated at the end
        if (type == kInterfaceBlock && body >= 8) {
            // The count is checked before adding, so at most kMaxInterfaces are ever kept.
            if (interfaces_.size() >= kMaxInterfaces) {
                error = path_ + " describes more than " + std::to_string(kMaxInterfaces) +
                        " interfaces in one section: the file is damaged";
                return false;
            }
            AddInterface(block_);
            // Reading stops at the first interface whose link type is not USER0.
            if (interfaces_.back().linkType != kPcapLinkTypeUser0) {
                error = path_ + " holds link type " + std::to_string(interfaces_.back().linkType) +
                        ", not USER0 (147) of the bus";
                return false;
            }
            continue;
        }
        std::size_t dataAt = 0;
        std::uint32_t captured = 0;
        std::uint64_t stamp = 0;
        // A simple packet block has no interface id, so it uses the section's first interface and
        // keeps a time stamp of 0.
        const Interface* interface = interfaces_.empty() ? nullptr : &interfaces_.front();
        if (type == kEnhancedPacketBlock && body >= 20) {
            const std::uint32_t id = Word(block_.data());
            interface = id < interfaces_.size() ? &interfaces_[id] : nullptr;
            // The 64-bit time stamp is stored as a high word followed by a low word.
            stamp = std::uint64_t{Word(block_.data() + 4)} << 32 | Word(block_.data() + 8);
            captured = Word(block_.data() + 12);
            dataAt = 20;
        } else if (type == kSimplePacketBlock && body >= 4) {
            // The captured length is the lesser of the original length and the bytes the block
            // holds.
            captured = std::min<std::uint32_t>(Word(block_.data()), static_cast<std::uint32_t>(body - 4));
            dataAt = 4;
        } else {
            continue;  // statistics, name resolution, comments: nothing of the line
        }
        // Raised for an enhanced block whose id names no described interface, or for any packet
        // that comes before every interface block.
        if (interface == nullptr) {
            error = path_ + " has a record of an interface it never described: the file is damaged";
            return false;
        }
        // This keeps the assign below inside block_.
        if (captured > body - dataAt) {
            error = path_ + " has a record longer than its block: the file is damaged";
            return false;
        }
        const std::uint64_t units = interface->unitsPerSecond;
        // Whole seconds are converted exactly, and the remainder is scaled through long double.
        // With 10^9 units, stamp 1,500,000,000 gives 1,000,000 + 500,000 = 1,500,000 µs.
        record.microsecondsSinceEpoch = static_cast<std::int64_t>(stamp / units) * 1000000 +
                                        static_cast<std::int64_t>(static_cast<long double>(stamp % units) * 1000000.0L / units);
        record.bytes.assign(block_.begin() + static_cast<long>(dataAt), block_.begin() + static_cast<long>(dataAt + captured));
        return true;
    }
}

bool PcapReader::Next(PcapRecord& record, std::string& error) {
    // Cleared so that false with an empty error means the end of the file.
    error.clear();
    if (blocks_) return NextBlockRecord(record, error);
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
    // The length is checked before the resize, so a damaged header cannot allocate gigabytes.
    if (captured > kMaxRecordBytes) {
        error = path_ + " has a record of " + std::to_string(captured) + " bytes: the file is damaged";
        return false;
    }
    record.microsecondsSinceEpoch =
        std::int64_t{seconds} * 1000000 + (nanoseconds_ ? fraction / 1000u : fraction);
    record.bytes.resize(captured);
    // A captured length of 0 gives an empty record without reading.
    if (captured > 0 && std::fread(record.bytes.data(), 1, captured, file_) != captured) {
        error = path_ + " ends inside a record";
        return false;
    }
    return true;
}

}  // namespace brennic::cli
