// brennic encode: message XML -> the frame as it goes on the wire.
#include <cstdio>
#include <memory>

#include "cli.h"
#include "codec/frame.h"
#include "codec/message_stream.h"
#include "codec/vondra_frame.h"
#include "codec/xml_support.h"
#include "commands.h"
#include "option_table.h"
#include "each_line.h"
#include "message_warnings.h"
#include "standard_output.h"

namespace brennic::cli {
namespace {

const char kHelp[] =
    "Reads one message XML document (from FILE, or standard input) and prints\n"
    "its frame in wire form: every byte but the checksum inverted. Input of\n"
    "more than 64 MiB is refused.\n"
    "\n"
    "  --format FORMAT  how each byte is written; \"##\" stands for its two hex\n"
    "                   digits, the text before the first # precedes and the text\n"
    "                   after the last # follows every byte (default \"## \")\n"
    "  --logical        print the logical frame (nothing inverted)\n"
    "  --each-line      every line of the input is one message; one frame a line\n"
    "                   (read as it comes; a line of more than 64 MiB is refused)\n"
    "\n"
    "Attributes that the encoder cannot take as written are still encoded as the\n"
    "library does, with a warning on stderr: a header attribute that is not a\n"
    "number takes its default (msg 00, ack 1, sourceaddress FFFFFE, others 0), a\n"
    "number too large for its field is cut to it, a field value is read as far\n"
    "as it is hexadecimal, and fields beyond 20 parameter bytes are dropped.\n"
    "\n"
    "example: echo '<message msg=\"40\" sourceaddress=\"000001\" destinationaddress=\"000002\"/>' |\n"
    "         brennic encode --format '0x##, '\n";

// Length comes from the logical frame before any inversion. Unless logical is set, the body is
// inverted in place, and the bytes are then rendered with the user's format.
std::string FrameLine(VondraV3Frame::Record frame, bool logical, const std::string& format) {
    const unsigned length = FrameLength(frame.data());
    if (!logical) InvertFrameBody(frame.data(), length);
    return RenderBytes(frame.data(), length, format);
}

// One line's message: the streaming encoder when it can, the tree else.
std::optional<VondraV3Frame::Record> EncodeMessageLine(const std::string& line, int number, const std::string& profiles,
                                                       std::string& error) {
    // The streaming encoder is tried first; it needs no XML tree.
    if (auto frame = EncodeMessageText(line)) {
        // A zero length counts as not encoded, so the line falls through to the tree parse, which
        // either gives a precise error or encodes it the library's way.
        if (FrameLength(frame->data()) != 0) {
            // The line is parsed again for warnings only when MayNeedMessageWarnings says it might
            // need them, so most lines skip a second parse.
            if (MayNeedMessageWarnings(line, profiles)) {
                if (const XmlDocumentPtr document = ParseXmlBytes(line)) {
                    WarnAboutMessage(document->GetRoot(), profiles, "line " + std::to_string(number));
                }
            }
            return frame;
        }
    }
    std::string problem;
    const XmlDocumentPtr document = ParseXmlBytes(line, problem);
    if (!document) {
        // The parser's problem text is kept so that the reader learns why the line is not XML.
        error = "not well-formed XML (" + problem + ")";
        return std::nullopt;
    }
    // The root must be <message>; the error names the root actually found.
    if (document->GetRoot()->GetName() != wxS("message")) {
        error = "the root element is <" + NarrowText(document->GetRoot()->GetName()) + ">, not <message>";
        return std::nullopt;
    }
    // Warnings go to stderr tagged with the line number and do not stop the encoding.
    WarnAboutMessage(document->GetRoot(), profiles, "line " + std::to_string(number));
    return VondraV3Frame(*document).GetFrame();
}

}  // namespace

int EncodeCommand(const Args& args) {
    Arguments a;
    std::string error;
    if (!a.Parse(args, BrennicCommand("encode"), error)) return Fail(kUsage, error);
    if (a.Has("--help")) return PrintHelp(BrennicCommand("encode"), kHelp);
    // At most one operand; none means "-", standard input.
    if (a.Operands().size() > 1) return Fail(kUsage, "encode takes one file; see brennic encode --help");

    const std::string input = a.Operands().empty() ? "-" : a.Operands()[0];
    const std::string format = a.Value("--format", "## ");
    const bool logical = a.Has("--logical");
    // Whole-document mode reads one XML document and prints one frame line, warning with the
    // default profiles folder.
    if (!a.Has("--each-line")) {
        const XmlDocumentPtr document = ReadMessageInput(input, error);
        if (!document) return Fail(kFailure, error);
        WarnAboutMessage(document->GetRoot(), DefaultProfilesFolder());
        WriteStandardOutput(FrameLine(VondraV3Frame(*document).GetFrame(), logical, format) + "\n");
        return kOk;  // standard output is checked on the way out
    }
    const std::string profiles = DefaultProfilesFolder();
    std::FILE* file = OpenInput(input, error);
    if (file == nullptr) return Fail(kFailure, error);
    // The deleter CloseInput runs on every return below, including a failed line run.
    const std::unique_ptr<std::FILE, void (*)(std::FILE*)> closer(file, CloseInput);
    // This text follows "line N: " when a line exceeds the reader's limit.
    return AnswerEachLine(file, "larger than 64 MiB, the most a message text may be",
                          [&](const std::string& line, long number, std::string& answer, std::string& why) {
                              const std::optional<VondraV3Frame::Record> frame =
                                  EncodeMessageLine(line, static_cast<int>(number), profiles, why);
                              // On failure answer is left unset and why holds the reason that
                              // AnswerEachLine reports.
                              if (frame) answer = FrameLine(*frame, logical, format);
                              return frame.has_value();
                          });
}

}  // namespace brennic::cli
