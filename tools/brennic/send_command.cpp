// brennic send: one message on the bus, its echo checked, the reply decoded.
#include <cstdio>

#include "brennic.h"
#include "cli.h"
#include "codec/frame.h"
#include "codec/profiles.h"
#include "codec/send.h"
#include "codec/vondra_frame.h"
#include "codec/xml_support.h"
#include "link/serial_link.h"
#include "commands.h"

namespace brennic::cli {
namespace {

const char kHelp[] =
    "usage: brennic send --port PORT [--profiles DIR] [--verbose] [FILE|-]\n"
    "\n"
    "Sends one message XML document (from FILE, or standard input) on the bus,\n"
    "says whether the adapter's echo matched, and prints the decoded reply or\n"
    "that none came within 400 ms. Exits with 1 when the echo was wrong or\n"
    "missing, or when the message asked for an acknowledgement and no reply came.\n"
    "\n"
    "  --port PORT     serial port: a device path or a name under /dev (ttyUSB0)\n"
    "  --profiles DIR  profiles for decoding the reply (default: Profiles beside the program)\n"
    "  --verbose       trace the bytes sent [..] and received <..> on stderr\n";

}  // namespace

int SendCommand(const Args& args) {
    Arguments a;
    std::string error;
    if (!a.Parse(args, {"--port", "--profiles"}, {"--verbose", "--help"}, error)) return Fail(kUsage, error);
    if (a.Has("--help")) return std::fputs(kHelp, stdout), kOk;
    if (!a.Has("--port")) return Fail(kUsage, "send needs --port; `brennic ports` lists them");
    if (a.Operands().size() > 1) return Fail(kUsage, "send takes one file");

    if (!OpenPort(a.Value("--port"), a.Has("--verbose"), error)) return Fail(kFailure, error);
    const XmlDocumentPtr document = ReadMessageInput(a.Operands().empty() ? "-" : a.Operands()[0], error);
    if (!document) {
        BRENNIC_Close();
        return Fail(kFailure, error);
    }

    const int echo = SendMessage(document.get());
    const bool ackRequested = (VondraV3Frame(*document).GetFrame()[1] & 0x80u) != 0;
    std::printf("sent: %s\n", BRENNIC_GetLastRawFrameSent());
    if (!LinkEchoExpected()) {
        std::printf("echo: the adapter does not echo\n");
    } else {
        static const char* const kEchoText[] = {"matched", "differs from what was sent", "none came back"};
        std::printf("echo: %s\n", kEchoText[echo]);
    }

    // Without an acknowledgement request a silent bus is a normal outcome.
    std::uint8_t reply[kFrameRecordSize] = {};
    int status = echo == kSent ? kOk : kFailure;
    if (BRENNIC_ReadFrameRaw(reply)) {
        const std::string profiles = a.Value("--profiles", DefaultProfilesFolder());
        std::string decoded = DecodeFrameText(reply, profiles + "/" + NodeTypeProfileFile(reply[2] >> 4),
                                              profiles + "/" + kStandardProfileFile);
        while (!decoded.empty() && decoded.back() == '\n') decoded.pop_back();
        std::printf("reply: %s\n%s\n", BRENNIC_GetLastRawFrameRead(), decoded.c_str());
    } else {
        std::printf("reply: none\n");
        if (ackRequested) status = kFailure;
    }
    BRENNIC_Close();
    return status;
}

}  // namespace brennic::cli
