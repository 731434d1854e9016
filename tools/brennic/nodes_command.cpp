// brennic nodes: discovery, then a table of the nodes on the bus.
#include <cstdio>

#include "brennic.h"
#include "cli.h"
#include "codec/numbers.h"
#include "codec/profiles.h"
#include "codec/xml_support.h"
#include "commands.h"
#include "json_text.h"

namespace brennic::cli {
namespace {

const char kHelp[] =
    "usage: brennic nodes --port PORT [--xml|--json] [--verbose]\n"
    "\n"
    "Discovers the nodes on the bus (one broadcast discovery request, then a\n"
    "version query to every node that announced itself) and prints a table:\n"
    "address, node type, application profile, software version. With the port\n"
    "TEST the node list comes from Profiles/virtualnodelist.xml.\n"
    "\n"
    "  --xml      print the node list document instead of the table\n"
    "  --json     one JSON object a node: its attributes and its application profile\n"
    "  --verbose  trace the bytes sent [..] and received <..> on stderr\n";

}  // namespace

int NodesCommand(const Args& args) {
    Arguments a;
    std::string error;
    if (!a.Parse(args, {"--port"}, {"--xml", "--json", "--verbose", "--help"}, error)) return Fail(kUsage, error);
    if (a.Has("--help")) return std::fputs(kHelp, stdout), kOk;
    if (!a.Has("--port")) return Fail(kUsage, "nodes needs --port; `brennic ports` lists them");
    const std::string port = a.Value("--port");
    if (port == "TEST") {
        BRENNIC_Open("TEST");
    } else if (!OpenPort(port, a.Has("--verbose"), error)) {
        return Fail(kFailure, error);
    }

    std::fprintf(stderr, "discovering nodes on %s (ends after 400 ms of silence)...\n", port.c_str());
    const std::string text = BRENNIC_GetXmlNodeList();
    BRENNIC_Close();
    if (a.Has("--xml")) {
        std::printf("%s\n", text.c_str());
        return kOk;
    }
    const XmlDocumentPtr document = ParseXmlBytes(text);
    if (!document) return Fail(kFailure, "the node list is not well-formed XML");
    int count = 0;
    if (a.Has("--json")) {
        for (const wxXmlNode* node = FirstElementChild(document->GetRoot()); node; node = NextElementSibling(node)) {
            const unsigned type = ReadUnsigned(XmlAttribute(node, "type", "0"), 10).value & 0x0Fu;
            std::printf("%s\n", JsonAttributes(node, "\"profile\": " + JsonString(NodeTypeProfileFile(type))).c_str());
            ++count;
        }
        std::fflush(stdout);
        std::fprintf(stderr, "%d node(s)\n", count);
        return kOk;
    }
    std::printf("%-8s %-4s %-36s %s\n", "ADDRESS", "TYPE", "APPLICATION PROFILE", "SOFTWARE");
    for (const wxXmlNode* node = FirstElementChild(document->GetRoot()); node; node = NextElementSibling(node)) {
        const std::string type = XmlAttribute(node, "type", "?");
        const std::string profile = NodeTypeProfileFile(ReadUnsigned(type, 10).value & 0x0Fu);
        std::printf("%-8s %-4s %-36s %s\n", XmlAttribute(node, "address", "?").c_str(), type.c_str(),
                    profile.c_str(), XmlAttribute(node, "swversion", "-").c_str());
        ++count;
    }
    std::fflush(stdout);
    std::fprintf(stderr, "%d node(s)\n", count);
    return kOk;
}

}  // namespace brennic::cli
