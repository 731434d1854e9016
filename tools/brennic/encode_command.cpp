// brennic encode: message XML -> the frame as it goes on the wire.
#include <cstdio>

#include "cli.h"
#include "codec/frame.h"
#include "codec/vondra_frame.h"
#include "codec/xml_support.h"
#include "commands.h"

namespace brennic::cli {
namespace {

const char kHelp[] =
    "usage: brennic encode [--format FORMAT] [--logical] [FILE|-]\n"
    "\n"
    "Reads one message XML document (from FILE, or standard input) and prints\n"
    "its frame in wire form: every byte but the checksum inverted.\n"
    "\n"
    "  --format FORMAT  how each byte is written; \"##\" stands for its two hex\n"
    "                   digits, the text before the first # precedes and the text\n"
    "                   after the last # follows every byte (default \"## \")\n"
    "  --logical        print the logical frame (nothing inverted)\n"
    "\n"
    "example: echo '<message msg=\"40\" sourceaddress=\"000001\" destinationaddress=\"000002\"/>' |\n"
    "         brennic encode --format '0x##, '\n";

}  // namespace

int EncodeCommand(const Args& args) {
    Arguments a;
    std::string error;
    if (!a.Parse(args, {"--format"}, {"--logical", "--help"}, error)) return Fail(kUsage, error);
    if (a.Has("--help")) return std::fputs(kHelp, stdout), kOk;
    if (a.Operands().size() > 1) return Fail(kUsage, "encode takes one file; see brennic encode --help");

    const XmlDocumentPtr document = ReadMessageInput(a.Operands().empty() ? "-" : a.Operands()[0], error);
    if (!document) return Fail(kFailure, error);
    VondraV3Frame::Record frame = VondraV3Frame(*document).GetFrame();
    const unsigned length = FrameLength(frame.data());
    if (!a.Has("--logical")) InvertFrameBody(frame.data(), length);
    std::printf("%s\n", RenderBytes(frame.data(), length, a.Value("--format", "## ")).c_str());
    return kOk;
}

}  // namespace brennic::cli
