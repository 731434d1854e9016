/*
 * Builds the inputs for the console benchmarks. The five sample frames are turned into wire form
 * once: each gets its checksum appended and InvertFrameBody applied. WriteBenchCapture cycles
 * those wire frames into a pcap file, spoiling one in every kBadFrameEvery. WriteNodeList writes a
 * matching XML node list. ScratchFolder owns a temporary directory for these files and removes it
 * when destroyed.
 */
#include "console_bench_inputs.h"

#include <stdlib.h>

#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "codec/frame.h"
#include "pcap_writer.h"

namespace brennic::bench {
namespace {

namespace fs = std::filesystem;

// Logical frames without their checksum, as the sample profiles define
// them: a node's announcement, its version, its label, a position and a
// group of eight parameters.
const std::vector<std::vector<std::uint8_t>> kFrames = {
    {0x60, 0x0B, 0x20, 0x3C, 0x2B, 0x1A, 0xFE, 0xFF, 0xFF},
    {0x71, 0x10, 0x20, 0x3C, 0x2B, 0x1A, 0xFE, 0xFF, 0xFF, 0x39, 0x30, 0x00, 0x41, 0x05},
    {0x61, 0x12, 0x40, 0x3C, 0x2B, 0x1A, 0xFE, 0xFF, 0xFF, 'K', 'i', 't', 'c', 'h', 'e', 'n'},
    {0x90, 0x0D, 0x20, 0x3C, 0x2B, 0x1A, 0xFE, 0xFF, 0xFF, 0x05, 0x2A},
    {0x80, 0x13, 0x00, 0x3C, 0x2B, 0x1A, 0xFE, 0xFF, 0xFF, 1, 2, 3, 4, 5, 6, 7, 8},
};

std::vector<std::uint8_t> WireForm(std::vector<std::uint8_t> logical) {
    const std::uint16_t sum = ComputeChecksum(logical.data(), static_cast<std::uint8_t>(logical.size()));
    // The checksum is appended high byte first, so a sum of 0x1234 adds 0x12 then 0x34.
    logical.push_back(static_cast<std::uint8_t>(sum >> 8));
    logical.push_back(static_cast<std::uint8_t>(sum));
    // This runs after the append, so the checksum bytes go through InvertFrameBody as well.
    InvertFrameBody(logical.data(), logical.size());
    return logical;
}

}  // namespace

bool WriteBenchCapture(const std::string& path, std::size_t count, std::string& error) {
    std::vector<std::vector<std::uint8_t>> wires;
    for (const auto& frame : kFrames) wires.push_back(WireForm(frame));
    cli::PcapWriter writer;
    if (!writer.Open(path, true, error)) return false;
    // The fixed start time and 25 ms step give the same timestamps on every run of the same count.
    std::int64_t micros = 1'700'000'000LL * 1'000'000;
    for (std::size_t i = 0; i < count; ++i, micros += 25'000) {
        // A copy, so that spoiling the checksum leaves the shared wire form intact.
        std::vector<std::uint8_t> wire = wires[i % wires.size()];
        // With kBadFrameEvery 97, frames 96, 193 and so on get their last checksum byte raised by
        // one; 0xFF wraps to 0x00.
        if (i % kBadFrameEvery == kBadFrameEvery - 1) ++wire.back();
        if (!writer.Write(wire, micros, error)) {
            // A separate string, so the Write error is what the caller sees.
            std::string ignored;
            writer.Close(ignored);
            return false;
        }
    }
    return writer.Close(error);
}

bool WriteNodeList(const std::string& path, std::size_t count, std::string& error) {
    const unsigned types[] = {2, 4, 5};
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<nodelist>\n";
    for (std::size_t i = 0; i < count; ++i) {
        char line[96];
        // For example, i = 0 gives address 100000, type 2 and swversion 0010000A00; i = 1 gives
        // 100001, type 4 and 0010001A01.
        std::snprintf(line, sizeof line, "  <node address=\"%06zX\" type=\"%u\" swversion=\"00%05zuA%02zu\"/>\n",
                      0x100000 + i, types[i % 3], 10000 + i, i % 100);
        out << line;
    }
    out << "</nodelist>\n";
    out.close();
    // The stream state is checked only after close, so a failed open, write or flush all report
    // here.
    if (!out) error = "cannot write " + path;
    return static_cast<bool>(out);
}

ScratchFolder::ScratchFolder() {
    std::string pattern = (fs::temp_directory_path() / "console-bench-XXXXXX").string();
    // Throws rather than leave an object with no folder; mkdtemp filled in the XXXXXX of pattern
    // in place.
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    // The error_code overload keeps the destructor from throwing; a failed removal is ignored.
    fs::remove_all(path_, ignored);
}

}  // namespace brennic::bench
