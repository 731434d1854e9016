// brennic nodes: discovery, then a table of the nodes on the bus.
#include <cstdio>

#include "brennic.h"
#include "cli.h"
#include "codec/numbers.h"
#include "codec/profiles.h"
#include "codec/xml_support.h"
#include "commands.h"
#include "option_table.h"
#include "json_text.h"
#include "line_framer.h"
#include "reception_record.h"
#include "standard_output.h"

namespace brennic::cli {
namespace {

const char kHelp[] =
    "Discovers the nodes on the bus (one broadcast discovery request, then a\n"
    "version query to every node that announced itself) and prints a table:\n"
    "address, node type, application profile, software version. With the port\n"
    "TEST the node list comes from Profiles/virtualnodelist.xml.\n"
    "\n"
    "  --port PORT  serial port: a name with a / is a path (./bus, /dev/ttyUSB0),\n"
    "               another one a name under /dev (ttyUSB0); or TEST\n"
    "  --xml        print the node list document instead of the table\n"
    "  --json       one JSON object a line for each node (JSON Lines): its attributes\n"
    "               (type a number), its application profile and \"schema\": 2;\n"
    "               read it a line at a time, as jq does: | jq -c '{address, type}'\n"
    "  --verbose    trace the bytes sent [..] and received <..> on stderr\n"
    "\n"
    "Discovery ends at the first frame that is not an announcement or cannot\n"
    "be read. Bytes that were rejected (bad checksum, cut short) are shown on\n"
    "stderr; the list may then be incomplete and the exit code is 1, as it is\n"
    "when the line hangs up.\n"
    "\n"
    "examples: brennic nodes --port ttyUSB0\n"
    "          brennic nodes --port TEST --json\n";

// Every frame with a bad checksum and every stretch of the received bytes
// that formed no frame (the adapter's echo of the probe is neither).
std::vector<LineRecord> RejectedStretches(const std::vector<std::uint8_t>& received) {
    // All the bytes received since discovery began are fed at once. Flush is called after that
    // single Feed so that bytes the framer still holds also come out as records before Next drains
    // them.
    LineFramer framer;
    framer.Feed(received.data(), received.size(), 0);
    framer.Flush();
    std::vector<LineRecord> rejected;
    // Well-formed frames are dropped here, including the announcements and the probe echo; only
    // bad checksums and garbage are returned.
    while (auto record = framer.Next()) {
        if (record->kind == LineRecord::kBadChecksum || record->kind == LineRecord::kGarbage) {
            rejected.push_back(std::move(*record));
        }
    }
    return rejected;
}

// count is incremented once for each element child; the heading row is not counted.
void PrintTable(const wxXmlNode* root, int& count) {
    std::printf("%-8s %-4s %-36s %s\n", "ADDRESS", "TYPE", "APPLICATION PROFILE", "SOFTWARE");
    for (const wxXmlNode* node = FirstElementChild(root); node; node = NextElementSibling(node)) {
        const std::string type = XmlAttribute(node, "type", "?");
        // The type is read as decimal and only its low four bits choose the profile. For example,
        // type "18" gives 18 & 0x0F = 2.
        const std::string profile = NodeTypeProfileFile(ReadUnsigned(type, 10).value & 0x0Fu);
        std::printf("%-8s %-4s %-36s %s\n", XmlAttribute(node, "address", "?").c_str(), type.c_str(),
                    profile.c_str(), XmlAttribute(node, "swversion", "-").c_str());
        ++count;
    }
    FlushStandardOutput();
}

// One object a node: its attributes and the application profile of its type.
void PrintJson(const wxXmlNode* root, int& count) {
    for (const wxXmlNode* node = FirstElementChild(root); node; node = NextElementSibling(node)) {
        // A node without a type attribute is treated as type "0".
        const unsigned type = ReadUnsigned(XmlAttribute(node, "type", "0"), 10).value & 0x0Fu;
        std::printf("%s\n", JsonAttributes(node, "\"profile\": " + JsonString(NodeTypeProfileFile(type)) + ", " +
                                                    JsonSchemaMember(), {{"type", 10}}).c_str());
        ++count;
    }
    FlushStandardOutput();
}

}  // namespace

// Checks run in this order: parse, help, operands, then --port. So --help works without a port,
// and a usage error never opens the line.
int NodesCommand(const Args& args) {
    Arguments a;
    std::string error;
    if (!a.Parse(args, BrennicCommand("nodes"), error)) return Fail(kUsage, error);
    if (a.Has("--help")) return PrintHelp(BrennicCommand("nodes"), kHelp);
    if (!a.Operands().empty()) {
        return Fail(kUsage, "nodes takes no operands (" + a.Operands()[0] + "); see brennic nodes --help");
    }
    if (!a.Has("--port")) return Fail(kUsage, "nodes needs --port; `brennic ports` lists them");
    const std::string port = a.Value("--port");
    const bool virtualBus = port == kVirtualPort;
    // The virtual bus is opened by name only. Reception is not recorded, so no hang-up text or
    // rejected stretches are gathered for it.
    if (virtualBus) {
        BRENNIC_Open(kVirtualPort);
    } else if (!OpenPort(port, a.Has("--verbose"), error)) {
        return Fail(kFailure, error);
    }

    std::fprintf(stderr, "discovering nodes on %s (ends after 400 ms of silence)...\n", port.c_str());
    // Recording must start before BRENNIC_GetXmlNodeList, or ReceivedSince(0) would not hold the
    // discovery replies.
    if (!virtualBus) RecordReception(a.Has("--verbose"));
    const std::string text = BRENNIC_GetXmlNodeList();
    // Both the hang-up text and the received bytes are taken while the port is still open, before
    // BRENNIC_Close.
    const std::string hangUp = virtualBus ? std::string() : HangUpText();
    const std::vector<LineRecord> rejected = virtualBus ? std::vector<LineRecord>() : RejectedStretches(ReceivedSince(0));
    BRENNIC_Close();

    int count = 0;
    // --xml prints the text unparsed and takes precedence over --json. No node count is printed in
    // this mode.
    if (a.Has("--xml")) {
        std::printf("%s\n", text.c_str());
    } else {
        const XmlDocumentPtr document = ParseXmlBytes(text);
        // A parse failure returns at once, before the rejected stretches are reported.
        if (!document) return Fail(kFailure, "the node list is not well-formed XML");
        if (a.Has("--json")) {
            PrintJson(document->GetRoot(), count);
        } else {
            PrintTable(document->GetRoot(), count);
        }
        std::fprintf(stderr, "%d node(s)\n", count);
    }
    // Rejections go to stderr in every mode, so stdout keeps only the table, the JSON or the XML.
    for (const LineRecord& stretch : rejected) {
        const std::string reason =
            stretch.kind == LineRecord::kBadChecksum ? "bad checksum" : RejectionReason(stretch.bytes);
        std::fprintf(stderr, "rejected, %s: %s\n", reason.c_str(),
                     RenderBytes(stretch.bytes.data(), stretch.bytes.size(), "## ").c_str());
    }
    // The hang-up is checked first, so its message wins when both problems occur; either one gives
    // exit code 1.
    if (!hangUp.empty()) return Fail(kFailure, hangUp + "; the list may be incomplete");
    if (!rejected.empty()) return Fail(kFailure, "a reply could not be read; the list may be incomplete");
    return kOk;
}

}  // namespace brennic::cli
