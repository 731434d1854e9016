#include "profiles.h"

#include <unistd.h>

#include <climits>

#include "numbers.h"
#include "xml_support.h"

namespace brennic {

const char kStandardProfilePath[] = "./Profiles/BrennicMessages_R0.7.xml";

std::string ExecutableDirectory() {
    char path[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return ".";
    const std::string full(path, static_cast<std::size_t>(n));
    const std::size_t slash = full.rfind('/');
    if (slash == std::string::npos) return ".";
    return full.substr(0, slash);
}

std::string NodeTypeProfilePath(unsigned nodeType) {
    const char* file = "UNKNOWN_NODE.xml";
    switch (nodeType) {
        case 2: file = "RS485_Pallmera30_R0.0.xml"; break;
        case 4: file = "RS485_4VONDRA_INTERFACE_R0.3.xml"; break;
        case 5: file = "RS485_QUORRA_TRANSMITTER_R0.3.xml"; break;
        default: break;
    }
    return ExecutableDirectory() + "/Profiles/" + file;
}

namespace {

const wxXmlNode* LastMatch(const wxXmlNode* node, std::uint8_t id, const wxXmlNode* found) {
    // Documents are at most kMaxXmlDepth deep, so recursion is bounded.
    for (; node != nullptr; node = NextElementSibling(node)) {
        if (node->GetName() == wxS("message")) {
            const std::string msg = XmlAttribute(node, "msg", "0");
            if ((ReadUnsigned(msg, 16).value & 0xFFu) == id) found = node;
        }
        found = LastMatch(FirstElementChild(node), id, found);
    }
    return found;
}

}  // namespace

std::unique_ptr<wxXmlNode> FindMessageInProfile(const std::string& path, std::uint8_t id) {
    const XmlDocumentPtr document = LoadXmlFile(path);
    if (!document) return nullptr;
    const wxXmlNode* match = LastMatch(document->GetRoot(), id, nullptr);
    if (match == nullptr) return nullptr;
    auto copy = std::make_unique<wxXmlNode>(*match);
    return copy;
}

}  // namespace brennic
