// The Linux host's port list, from a sysfs tty class folder.
#ifndef BRENNIC_LINK_SERIAL_PORTS_SYSFS_H
#define BRENNIC_LINK_SERIAL_PORTS_SYSFS_H

#include <string>
#include <vector>

namespace brennic {

// Serial devices listed by a sysfs tty class folder (entries with a
// "device" link), as paths under devDir, sorted by plain byte comparison.
// A missing folder is an empty list.
std::vector<std::string> ListSysfsSerialPorts(const std::string& sysClassTty, const std::string& devDir);

}  // namespace brennic

#endif
