// brennic send: one message on the bus, its echo checked, the reply decoded.
#include <cstdio>

#include "brennic.h"
#include "cli.h"
#include "codec/frame.h"
#include "codec/profiles.h"
#include "codec/send.h"
#include "codec/vondra_frame.h"
#include "codec/xml_support.h"
#include "commands.h"
#include "option_table.h"
#include "link/serial_link.h"
#include "message_warnings.h"
#include "reception_record.h"

namespace brennic::cli {
namespace {

const char kHelp[] =
    "Sends one message XML document (from FILE, or standard input) on the bus,\n"
    "says whether the adapter's echo matched, and prints the decoded reply, or\n"
    "that none came within 400 ms, or what came and why it was rejected (bad\n"
    "checksum, cut short). Attributes that the encoder could not take as they\n"
    "are written (not a number, too large) are warned about on stderr.\n"
    "\n"
    "  --port PORT     serial port: a name with a / is a path (./bus,\n"
    "                  /dev/ttyUSB0), another one a name under /dev (ttyUSB0);\n"
    "                  TEST, the virtual bus, shows the frame and sends nothing\n"
    "  --profiles DIR  profiles for decoding the reply (default: Profiles beside the\n"
    "                  program); a folder that does not exist is an error\n"
    "  --verbose       trace the bytes sent [..] and received <..> on stderr\n"
    "\n"
    "Exits with 1 when the echo was wrong or missing, when a reply was rejected,\n"
    "when the message asked for an acknowledgement and no valid reply came, or\n"
    "when the line hung up.\n"
    "\n"
    "example: echo '<message msg=\"42\" ack=\"1\" destinationaddress=\"1A2B3C\"/>' |\n"
    "         brennic send --port /dev/ttyUSB0\n";

// Bounds the extra read after a rejection, so a bus that keeps talking cannot hold the command
// forever.
constexpr std::size_t kMaxStragglers = 256;

// After a rejected reply: whatever else the bus still says, so that the
// user sees all of it.
std::vector<std::uint8_t> ReadStragglers() {
    std::vector<std::uint8_t> bytes;
    std::uint8_t byte = 0;
    while (bytes.size() < kMaxStragglers && LinkRead(&byte, 1) == 1) bytes.push_back(byte);
    return bytes;
}

// Opens the virtual port itself, since SendCommand skips OpenPort for TEST, and returns kOk
// whatever SendMessage returned.
int SendVirtually(const wxXmlDocument& document) {
    BRENNIC_Open(kVirtualPort);
    SendMessage(&document);
    std::printf("sent: %s\n", BRENNIC_GetLastRawFrameSent());
    std::printf("echo: none (TEST is the virtual bus: nothing goes on a wire)\n");
    std::printf("reply: none (no node answers on the virtual bus)\n");
    return kOk;
}

}  // namespace

int SendCommand(const Args& args) {
    Arguments a;
    std::string error;
    if (!a.Parse(args, BrennicCommand("send"), error)) return Fail(kUsage, error);
    if (a.Has("--help")) return PrintHelp(BrennicCommand("send"), kHelp);
    if (!a.Has("--port")) return Fail(kUsage, "send needs --port; `brennic ports` lists them");
    if (a.Operands().size() > 1) return Fail(kUsage, "send takes one file");
    std::string profiles;
    // The profiles folder is checked before the port is opened, so a bad folder fails without
    // touching the bus.
    if (!ProfilesFolder(a, profiles, error)) return Fail(kFailure, error);

    const std::string port = a.Value("--port");
    const bool virtualBus = port == kVirtualPort;
    if (!virtualBus && !OpenPort(port, a.Has("--verbose"), error)) return Fail(kFailure, error);
    const XmlDocumentPtr document = ReadMessageInput(a.Operands().empty() ? "-" : a.Operands()[0], error);
    if (!document) {
        // The port opened above is closed before failing; on the virtual bus nothing was opened
        // yet.
        BRENNIC_Close();
        return Fail(kFailure, error);
    }
    // Warnings come before anything is sent, on the virtual bus too.
    WarnAboutMessage(document->GetRoot(), profiles);
    if (virtualBus) return SendVirtually(*document);

    RecordReception(a.Has("--verbose"));
    const int echo = SendMessage(document.get());
    // Bit 0x80 of frame byte 1 is taken as the acknowledgement request, read from a frame rebuilt
    // from the document rather than from what was sent.
    const bool ackRequested = (VondraV3Frame(*document).GetFrame()[1] & 0x80u) != 0;
    std::printf("sent: %s\n", BRENNIC_GetLastRawFrameSent());
    std::string hangUp = HangUpText();
    if (!hangUp.empty()) {
        BRENNIC_Close();
        return Fail(kFailure, hangUp);
    }
    if (!LinkEchoExpected()) {
        std::printf("echo: the adapter does not echo\n");
    } else {
        static const char* const kEchoText[] = {"matched", "differs from what was sent", "none came back"};
        // SendMessage's result indexes this table directly, so it must be 0, 1 or 2 in this order.
        std::printf("echo: %s\n", kEchoText[echo]);
    }

    // Without an acknowledgement request a silent bus is a normal outcome.
    std::uint8_t reply[kFrameRecordSize] = {};
    // Only kSent starts as success; a reply cannot undo a bad echo, and a rejected reply or a
    // missing acknowledgement turns success into kFailure below.
    int status = echo == kSent ? kOk : kFailure;
    // The mark is taken after sending, so bytes traced while sending fall before it and only what
    // came afterwards is judged.
    const std::size_t mark = ReceivedCount();
    if (BRENNIC_ReadFrameRaw(reply)) {
        // The high nibble of byte 2 picks the profile: 0x3A selects the file of node type 3.
        std::string decoded = DecodeFrameText(reply, profiles + "/" + NodeTypeProfileFile(reply[2] >> 4),
                                              profiles + "/" + kStandardProfileFile);
        while (!decoded.empty() && decoded.back() == '\n') decoded.pop_back();
        std::printf("reply: %s\n%s\n", BRENNIC_GetLastRawFrameRead(), decoded.c_str());
        // The warning names the profile that applies to this reply: the standard one for a
        // standard identifier.
        WarnIfProfileMissing(profiles, IsStandardMessage(reply[0]) ? std::string(kStandardProfileFile)
                                                                   : std::string(NodeTypeProfileFile(reply[2] >> 4)));
    } else if (const std::vector<std::uint8_t> read = ReceivedSince(mark); !read.empty() && HangUpText().empty()) {
        const std::vector<std::uint8_t> more = ReadStragglers();
        // For example "reply: rejected, bad checksum: " followed by the bytes, and then "+ " and
        // the stragglers when any came.
        std::string line = "reply: rejected, " + RejectionReason(read) + ": " + RenderBytes(read.data(), read.size(), "## ");
        if (!more.empty()) line += "+ " + RenderBytes(more.data(), more.size(), "## ");
        std::printf("%s\n", line.c_str());
        status = kFailure;
    } else {
        std::printf("reply: none\n");
        // A silent bus fails the command only when an acknowledgement was requested.
        if (ackRequested) status = kFailure;
    }
    // Checked again after reading: a hang-up during the reply overrides whatever status was
    // reached.
    hangUp = HangUpText();
    BRENNIC_Close();
    if (!hangUp.empty()) return Fail(kFailure, hangUp);
    return status;
}

}  // namespace brennic::cli
