// brennic ports: the host's serial ports and what it knows of them.
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "cli.h"
#include "commands.h"
#include "link/serial_port.h"

namespace brennic::cli {
namespace {

namespace fs = std::filesystem;

const char kHelp[] =
    "usage: brennic ports\n"
    "\n"
    "Lists the serial ports of the host (from /sys/class/tty), with the USB\n"
    "vendor and product, serial number and /dev/serial/by-id name where the\n"
    "host knows them. Any of these names can be given to --port.\n";

std::string ReadLine(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

// USB attributes sit on an ancestor of the tty's device folder.
std::string UsbDescription(const std::string& ttyName) {
    std::error_code ec;
    fs::path device = fs::canonical(fs::path("/sys/class/tty") / ttyName / "device", ec);
    for (int up = 0; !ec && up < 6 && device.has_parent_path() && device != device.root_path(); ++up) {
        if (fs::exists(device / "idVendor", ec)) {
            std::string text = "usb " + ReadLine(device / "idVendor") + ":" + ReadLine(device / "idProduct");
            const std::string maker = ReadLine(device / "manufacturer");
            const std::string product = ReadLine(device / "product");
            const std::string serial = ReadLine(device / "serial");
            if (!maker.empty() || !product.empty()) text += " " + maker + (maker.empty() ? "" : " ") + product;
            if (!serial.empty()) text += ", serial " + serial;
            return text;
        }
        device = device.parent_path();
    }
    return {};
}

std::string ByIdName(const std::string& devicePath) {
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator("/dev/serial/by-id", ec)) {
        std::error_code ignored;
        if (fs::canonical(entry.path(), ignored) == fs::path(devicePath)) return entry.path().string();
    }
    return {};
}

}  // namespace

int PortsCommand(const Args& args) {
    Arguments a;
    std::string error;
    if (!a.Parse(args, {}, {"--help"}, error)) return Fail(kUsage, error);
    if (a.Has("--help")) return std::fputs(kHelp, stdout), kOk;
    if (!a.Operands().empty()) return Fail(kUsage, "ports takes no operands");

    const std::vector<std::string> ports = ListSerialPorts();
    if (ports.empty()) std::printf("no serial ports found\n");
    for (const std::string& path : ports) {
        const std::string name = fs::path(path).filename().string();
        std::string line = path;
        const std::string usb = UsbDescription(name);
        if (!usb.empty()) line += "  " + usb;
        const std::string byId = ByIdName(path);
        if (!byId.empty()) line += "  " + byId;
        std::printf("%s\n", line.c_str());
    }
    std::printf("TEST  (virtual bus: the node list comes from Profiles/virtualnodelist.xml)\n");
    return kOk;
}

}  // namespace brennic::cli
