// What the console benchmarks feed the window: a generated capture of the
// sample profiles' frames (some with a bad checksum) and a node list for the
// simulated bus, written into a folder of their own that goes with them.
#ifndef BRENNIC_BENCH_CONSOLE_BENCH_INPUTS_H
#define BRENNIC_BENCH_CONSOLE_BENCH_INPUTS_H

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace brennic::bench {

// Every this many frames one goes with a checksum one off.
constexpr std::size_t kBadFrameEvery = 97;

// Writes a capture of count frames, 25 ms apart (the bus's full rate),
// through the monitor's own pcap writer. False with error set when it
// cannot be written.
bool WriteBenchCapture(const std::string& path, std::size_t count, std::string& error);

// A node list of count nodes of the sample profiles' node types.
bool WriteNodeList(const std::string& path, std::size_t count, std::string& error);

// A fresh folder under the system's temporary folder, removed with its
// contents when this goes.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    std::string File(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

}  // namespace brennic::bench

#endif
