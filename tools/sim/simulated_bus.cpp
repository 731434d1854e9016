/*
 * Builds the simulator's bus from its options: a node list (file or inline text) becomes
 * peer::Node values and group memberships, and each node is given answers in a peer::BusModel.
 * Answers come first from the node's profiles, pairing each GET_ message with its POST_ message,
 * then from an optional hex reply table. Silent nodes are still added to the model but get neither
 * kind of answer. AnswerFaults separately turns the answer faults into a byte transform that the
 * caller applies to every reply.
 */
#include "simulated_bus.h"

#include <cstdio>
#include <memory>
#include <random>
#include <sstream>

#include "cli.h"
#include "codec/host_files.h"
#include "codec/numbers.h"
#include "codec/profiles.h"
#include "codec/vondra_frame.h"
#include "codec/xml_support.h"
#include "line_reader.h"

namespace brennic::sim {
namespace {

using peer::Bytes;

// Assumes NodeProblem has accepted the element; missing attributes default to "0", and the masks
// keep the address at 24 bits and the type at 4.
peer::Node NodeFromElement(const wxXmlNode* element) {
    peer::Node node;
    node.address = ReadUnsigned(XmlAttribute(element, "address", "0"), 16).value & 0xFFFFFFu;
    node.type = static_cast<std::uint8_t>(ReadUnsigned(XmlAttribute(element, "type", "0"), 10).value & 0x0Fu);
    // "%07d%c%02d": seven digits, a letter, two digits.
    const std::string version = XmlAttribute(element, "swversion", "");
    // A swversion shorter than 10 characters leaves the node unable to answer version queries.
    // Otherwise the last three characters are the letter and the index, and everything before them
    // is the number: "0012345A05" gives 12345, 'A' and 5.
    node.answersVersion = version.size() >= 10;
    if (node.answersVersion) {
        node.versionNumber = ReadUnsigned(version.substr(0, version.size() - 3), 10).value & 0xFFFFFFu;
        node.versionLetter = version[version.size() - 3];
        node.versionIndex = static_cast<std::uint8_t>(ReadUnsigned(version.substr(version.size() - 2), 10).value);
    }
    return node;
}

// Why a <node> cannot be simulated as written: an address, type or group
// that is not a number of its field would silently become another node.
std::string NodeProblem(const wxXmlNode* element) {
    // Only attributes that are present are checked, so an absent one falls back to the defaults
    // used when reading. An empty result means no problem; for example type="16" fails with 16 >
    // 15.
    struct Rule {
        const char* name;
        int base;
        std::uint32_t largest;
        const char* what;
    };
    static const Rule kRules[] = {
        {"address", 16, 0xFFFFFF, "a hexadecimal address of at most 6 digits"},
        {"type", 10, 0xF, "a decimal node type from 0 to 15"},
        {"group", 16, 0xFFFFFF, "a hexadecimal group index of at most 6 digits"},
    };
    for (const Rule& rule : kRules) {
        if (!element->HasAttribute(rule.name)) continue;
        const std::string text = XmlAttribute(element, rule.name, "");
        const UnsignedReading reading = ReadUnsigned(text, rule.base);
        if (!reading.IsNumber() || reading.value > rule.largest) {
            return std::string(rule.name) + "=\"" + text + "\" is not " + rule.what;
        }
    }
    return {};
}

// The wire frame of a profile's message, sent by a node to the host, with
// the values the profile leaves at their defaults.
Bytes ReplyFrame(const wxXmlNode& definition, const peer::Node& node) {
    // The copied definition becomes the document root, and SetRoot hands it to the document.
    // Source, destination, node type and ack are overwritten so that the reply always appears to
    // come from this node and go to the host.
    wxXmlDocument message;
    auto* root = new wxXmlNode(definition);
    SetXmlAttribute(root, wxS("sourceaddress"), wxString::Format(wxS("%06X"), node.address));
    SetXmlAttribute(root, wxS("destinationaddress"), wxString::Format(wxS("%06X"), peer::kHostAddress));
    SetXmlAttribute(root, wxS("sourcenodetype"), wxString::Format(wxS("%X"), node.type));
    SetXmlAttribute(root, wxS("ack"), wxS("0"));
    message.SetRoot(root);
    VondraV3Frame::Record frame = VondraV3Frame(message).GetFrame();
    // The record is larger than the frame, so only FrameLength bytes, taken after InvertFrameBody,
    // are returned.
    const unsigned length = FrameLength(frame.data());
    InvertFrameBody(frame.data(), length);
    return Bytes(frame.begin(), frame.begin() + length);
}

// Depth-first and pre-order across siblings, so a <message> at any depth is collected, including
// one nested inside another message.
void CollectMessages(const wxXmlNode* node, std::vector<const wxXmlNode*>& messages) {
    for (; node != nullptr; node = NextElementSibling(node)) {
        if (node->GetName() == wxS("message")) messages.push_back(node);
        CollectMessages(FirstElementChild(node), messages);
    }
}

// Every GET_X of a node's profiles is answered with its POST_X. Discovery
// and version queries stay with the node model.
void AddProfileReplies(peer::BusModel& model, const peer::Node& node, const std::string& folder) {
    // The node type's profile is read before the standard one, and a file that fails to load is
    // skipped without an error. Pairing happens only within one file.
    for (const std::string& file : {std::string(NodeTypeProfileFile(node.type)), std::string(kStandardProfileFile)}) {
        const XmlDocumentPtr profile = LoadXmlFile(folder + "/" + file);
        if (!profile) continue;
        std::vector<const wxXmlNode*> messages;
        CollectMessages(profile->GetRoot(), messages);
        for (const wxXmlNode* request : messages) {
            const std::string name = XmlAttribute(request, "name", "");
            // Only names that begin with GET_ are requests; the first message named POST_ plus the
            // same suffix becomes the reply. A GET_ that has no POST_ partner gets no answer.
            if (name.rfind("GET_", 0) != 0) continue;
            const auto msg = static_cast<std::uint8_t>(ReadUnsigned(XmlAttribute(request, "msg", "0"), 16).value);
            if (msg == peer::kDiscoveryRequest || msg == peer::kVersionQuery) continue;
            for (const wxXmlNode* reply : messages) {
                if (XmlAttribute(reply, "name", "") == "POST_" + name.substr(4)) {
                    model.NodeAnswer(node.address, msg, peer::Reply{ReplyFrame(*reply, node)});
                    break;
                }
            }
        }
    }
}

// Lines "REQUEST REPLY [PARAMETER...]" in hex; # starts a comment.
bool AddReplyTable(peer::BusModel& model, const std::vector<peer::Node>& nodes, const Options& options,
                   std::string& error) {
    // Binary mode, so line endings pass to LineReader unchanged; the unique_ptr closes the file on
    // every return path.
    std::FILE* file = std::fopen(options.replyTableFile.c_str(), "rb");
    if (file == nullptr) {
        error = "cannot read the reply table " + options.replyTableFile;
        return false;
    }
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> closer(file, std::fclose);
    // Read only up to the input limit of the tools, whatever the file is.
    cli::LineReader lines(file, cli::kMaxInputBytes, cli::kMaxInputBytes);
    std::string line;
    for (cli::LineReader::Result result; (result = lines.Next(line)) != cli::LineReader::Result::kEnd;) {
        // The line number is taken before the result is checked, so read errors and syntax errors
        // both name the line.
        const long number = lines.Number();
        if (result != cli::LineReader::Result::kLine) {
            error = "cannot read the reply table " + options.replyTableFile + ": " +
                    (result == cli::LineReader::Result::kReadError ? lines.Error() : "larger than 64 MiB");
            return false;
        }
        // Everything after '#' is dropped before splitting. A line that holds only a comment or
        // whitespace yields no values and is skipped.
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::vector<unsigned> values;
        for (std::string word; words >> word;) {
            const UnsignedReading r = ReadUnsigned(word, 16);
            if (!r.IsNumber() || r.value > 0xFF) {
                error = options.replyTableFile + ":" + std::to_string(number) + ": not a hex byte: " + word;
                return false;
            }
            values.push_back(r.value);
        }
        if (values.empty()) continue;
        // Example: "21 41 01 02" means request 0x21 is answered with message 0x41 carrying
        // parameters {01, 02}. One word alone, or more than 22 words, is rejected.
        if (values.size() < 2 || values.size() > 22) {
            error = options.replyTableFile + ":" + std::to_string(number) + ": want REQUEST REPLY and 0 to 20 bytes";
            return false;
        }
        const Bytes parameters(values.begin() + 2, values.end());
        // Every node that is not silent gets the same table answer, built with its own type and
        // address. Table entries are added after the profile replies.
        for (const peer::Node& node : nodes) {
            if (options.faults.silentNodes.count(node.address) != 0) continue;
            model.NodeAnswer(node.address, static_cast<std::uint8_t>(values[0]),
                           peer::Reply{peer::WireFrame(static_cast<std::uint8_t>(values[1]), node.type,
                                                       node.address, peer::kHostAddress, parameters)});
        }
    }
    return true;
}

}  // namespace

// Nodes are appended to the vector, not cleared first. index counts only <node> elements, starting
// at 1, so error messages match the order in the document; other elements are ignored.
bool ReadNodeListText(const std::string& text, const std::string& source, std::vector<peer::Node>& nodes,
                      Groups& groups, std::string& error) {
    const XmlDocumentPtr document = ParseXmlUtf8(text);
    if (!document || document->GetRoot()->GetName() != wxS("nodelist")) {
        error = "cannot read the node list " + source + " (a <nodelist> of <node address type swversion/>)";
        return false;
    }
    int index = 0;
    for (const wxXmlNode* node = FirstElementChild(document->GetRoot()); node; node = NextElementSibling(node)) {
        if (node->GetName() != wxS("node")) continue;
        ++index;
        if (const std::string problem = NodeProblem(node); !problem.empty()) {
            error = source + ": node " + std::to_string(index) + ": " + problem;
            return false;
        }
        nodes.push_back(NodeFromElement(node));
        const std::string group = XmlAttribute(node, "group", "");
        // Only a non-empty group attribute records a membership; NodeProblem has already checked
        // it as hex within 24 bits.
        if (!group.empty()) groups.emplace_back(nodes.back().address, ReadUnsigned(group, 16).value & 0xFFFFFFu);
    }
    return true;
}

bool ReadNodeList(const std::string& path, std::vector<peer::Node>& nodes, Groups& groups, std::string& error) {
    std::string text;
    std::uint64_t size = 0;
    // A file larger than kMaxXmlTextBytes is refused even though reading it stopped at the limit.
    if (!ReadRegularFile(path, kMaxXmlTextBytes, text, size) || size > kMaxXmlTextBytes) {
        error = "cannot read the node list " + path + " (a <nodelist> of <node address type swversion/>)";
        return false;
    }
    return ReadNodeListText(text, path, nodes, groups, error);
}

bool BuildBusModel(const Options& options, peer::BusModel& model, std::vector<peer::Node>& nodes,
                   std::string& error) {
    Groups groups;
    // Inline text is used only when no file is named; the read functions set error themselves.
    const bool read = options.nodeListFile.empty()
                          ? ReadNodeListText(options.nodeListText, "text", nodes, groups, error)
                          : ReadNodeList(options.nodeListFile, nodes, groups, error);
    if (!read) return false;
    // Groups are joined before any node is added to the model.
    for (const auto& [address, index] : groups) model.JoinGroup(address, index);
    for (peer::Node& node : nodes) {
        const bool silent = options.faults.silentNodes.count(node.address) != 0;
        // A silent node stays in the list but stops answering version queries, and it is passed
        // over both here and in AddReplyTable.
        if (silent) node.answersVersion = false;
        model.AddNode(node);
        if (!silent) AddProfileReplies(model, node, options.profilesFolder);
    }
    return options.replyTableFile.empty() || AddReplyTable(model, nodes, options, error);
}

std::function<Bytes(const Bytes&)> AnswerFaults(const Faults& faults) {
    // An empty function tells the caller that replies pass through unchanged.
    if (!faults.corruptReplies && !faults.shortReplies && !faults.noiseBeforeReplies) return {};
    // shared_ptr lets copies of the lambda share one generator, and the fixed seed repeats the
    // same noise on every run.
    auto random = std::make_shared<std::mt19937>(4800u);
    return [faults, random](const Bytes& reply) {
        Bytes out = reply;
        // Applied in order: flip, cut, then prefix. A 20-byte reply has bit 4 of byte 9 flipped,
        // is cut to 17 bytes, then grows to 20 with three random bytes in front. Replies of 9
        // bytes or fewer are not flipped, and those of 3 or fewer are not cut.
        if (faults.corruptReplies && out.size() > 9) out[9] ^= 0x10;
        if (faults.shortReplies && out.size() > 3) out.resize(out.size() - 3);
        if (faults.noiseBeforeReplies) {
            Bytes noisy;
            for (int i = 0; i < 3; ++i) noisy.push_back(static_cast<std::uint8_t>((*random)()));
            noisy.insert(noisy.end(), out.begin(), out.end());
            out = noisy;
        }
        return out;
    };
}

}  // namespace brennic::sim
