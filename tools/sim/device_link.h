// The stable name that --link gives the simulator's pseudo-terminal: a
// symbolic link that never replaces a user's file and is removed only by
// the simulator that made it.
#ifndef BRENNIC_TOOLS_DEVICE_LINK_H
#define BRENNIC_TOOLS_DEVICE_LINK_H

#include <string>

namespace brennic::sim {

class DeviceLink {
public:
    DeviceLink() = default;
    ~DeviceLink() { Remove(); }
    DeviceLink(const DeviceLink&) = delete;
    DeviceLink& operator=(const DeviceLink&) = delete;

    // Makes path a symbolic link to device. Nothing may be at path except
    // a symbolic link to a pseudo-terminal (left by a simulator that did
    // not end cleanly, or held by one that runs: it is taken over). False
    // with error set otherwise.
    bool Make(const std::string& path, const std::string& device, std::string& error);
    // Removes the link if it still points to the device it was made for.
    void Remove();

private:
    std::string path_;
    std::string device_;
};

}  // namespace brennic::sim

#endif
