// brennic decode: wire bytes -> checked frame -> message XML.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "cli.h"
#include "codec/frame.h"
#include "codec/profiles.h"
#include "codec/send.h"
#include "commands.h"
#include "option_table.h"
#include "frame_check.h"
#include "frame_summary.h"
#include "each_line.h"
#include "standard_output.h"

namespace brennic::cli {
namespace {

const char kHelp[] =
    "Checks one frame given in wire form (the bytes as arguments; any\n"
    "separators, 0x prefixes allowed) and prints it as message XML, with the\n"
    "fields of its profile. With - or no bytes, reads one frame per line from\n"
    "standard input (lines of more than 64 MiB are refused).\n"
    "\n"
    "  --profiles DIR  folder of the profiles (default: Profiles beside the program);\n"
    "                  standard messages (40-7F) use BrennicMessages_R0.7.xml, the\n"
    "                  others the profile of the sender's node type, or for a\n"
    "                  request from the host (node type 0) the receiver's (said\n"
    "                  in a comment before the message). A folder that\n"
    "                  does not exist is an error; a missing profile file a warning\n"
    "                  (the message is then decoded without its fields)\n"
    "\n"
    "example: brennic decode BF F4 FF FE FF FF FD FF FF 08 A9\n";

// Decodes frames given as text, one at a time, with what a stream of
// frames needs kept from one to the next.
class FrameDecoder {
public:
    explicit FrameDecoder(const std::string& profiles) : profiles_(profiles) {}

    // Decodes one line's frame; false when it is not a good frame.
    bool Decode(const std::string& text, std::string& out, std::string& error) {
        wire_.clear();
        if (!ParseHexBytes(text, wire_, error)) return false;
        error = CheckWireFrame(wire_);
        if (!error.empty()) return false;
        std::uint8_t logical[kFrameRecordSize] = {};
        std::copy(wire_.begin(), wire_.end(), logical);
        InvertFrameBody(logical, wire_.size());
        // The reading profile serves as both: the decoder picks the one a
        // standard message or an application message needs.
        const std::string& profile = profiles_.PathOf(ReadingProfileFile(logical));
        WriteDecodedFrameText(logical, profile, profile, out);
        if (ReadWithReceiversProfile(logical)) {
            // Said where the reader looks, without changing the message itself.
            const std::size_t newline = out.find('\n');
            const std::size_t at = out.compare(0, 5, "<?xml") == 0 && newline != std::string::npos ? newline + 1 : 0;
            out.insert(at, std::string("<!-- a request from the host: read with ") + ReadingProfileFile(logical) +
                               ", the profile of the receiver's node type " +
                               std::to_string(ProfileNodeType(logical)) + " -->\n");
        }
        while (!out.empty() && out.back() == '\n') out.pop_back();
        return true;
    }

private:
    ProfileFolder profiles_;
    std::vector<std::uint8_t> wire_;
};

}  // namespace

int DecodeCommand(const Args& args) {
    Arguments a;
    std::string error;
    if (!a.Parse(args, BrennicCommand("decode"), error)) return Fail(kUsage, error);
    if (a.Has("--help")) return PrintHelp(BrennicCommand("decode"), kHelp);
    std::string profiles;
    if (!ProfilesFolder(a, profiles, error)) return Fail(kFailure, error);

    std::string out;
    FrameDecoder decoder(profiles);
    const Args& operands = a.Operands();
    if (!operands.empty() && !(operands.size() == 1 && operands[0] == "-")) {
        std::string text;
        for (const std::string& operand : operands) text += operand + " ";
        if (!decoder.Decode(text, out, error)) return Fail(kFailure, error);
        WriteStandardOutput(out + "\n");
        return kOk;  // standard output is checked on the way out
    }
    // Many frames a second: an edited profile counts a second later at most.
    TrustProfileFilesFor(kStreamProfileTrust);
    return AnswerEachLine(stdin, "larger than 64 MiB, the most a line may be",
                          [&](const std::string& line, long, std::string& answer, std::string& why) {
                              return decoder.Decode(line, answer, why);
                          });
}

}  // namespace brennic::cli
