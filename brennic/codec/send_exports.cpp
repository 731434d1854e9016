// Exported entry points that send frames and turn frames into text.
#include <algorithm>
#include <cstring>

#define BRENNIC_WITH_WXSTRING
#include "brennic.h"
#include "decoded_text.h"
#include "frame.h"
#include "host_files.h"
#include "link/frame_reception.h"
#include "link/serial_link.h"
#include "message_stream.h"
#include "profiles.h"
#include "profiles_folder.h"
#include "result_buffer.h"
#include "send.h"
#include "transmit.h"
#include "vondra_frame.h"
#include "xml_support.h"

namespace brennic {
namespace {

// Reads the echo of a frame built in logical form and compares it over the
// frame's length.
int CheckFrameEcho(const VondraV3Frame::Record& sent) {
    if (!LinkEchoExpected()) return kSent;
    std::uint8_t echo[kFrameRecordSize] = {};
    if (!BRENNIC_ReadFrameRaw(echo)) return kNoEcho;
    return std::memcmp(echo, sent.data(), FrameLength(sent.data())) == 0 ? kSent : kEchoDiffers;
}

}  // namespace

int SendMessage(const wxXmlDocument* message) {
    const VondraV3Frame frame = message != nullptr ? VondraV3Frame(*message) : VondraV3Frame(wxXmlDocument());
    return SendFrameRecord(frame.GetFrame());
}

int SendFrameRecord(const VondraV3Frame::Record& frame) {
    TransmitFrame(frame.data());
    return CheckFrameEcho(frame);
}

std::optional<VondraV3Frame::Record> EncodeText(const char* text) {
    if (text == nullptr) return std::nullopt;
    if (auto frame = EncodeMessageText(text)) return frame;
    const XmlDocumentPtr document = ParseXmlBytes(text);
    if (!document) return std::nullopt;
    return VondraV3Frame(*document).GetFrame();
}

void WriteDecodedFrameText(const std::uint8_t* frame, const std::string& applicationProfile,
                           const std::string& standardProfile, std::string& text) {
    const std::string& profile = IsStandardMessage(frame[0]) ? standardProfile : applicationProfile;
    text.clear();
    if (WriteDecodedText(frame, FindPreparedMessage(profile, frame[0]), text)) return;
    // Definitions with text or comments inside: the tree writes those. (The
    // file may have changed since: look again rather than trust the first.)
    const wxXmlNode* definition = FindCachedMessage(profile, frame[0]);
    text = SaveXmlBytes(*DecodeFrame(frame, definition ? CopyXmlNode(*definition) : nullptr));
}

std::string DecodeFrameText(const std::uint8_t* frame, const std::string& applicationProfile,
                            const std::string& standardProfile) {
    std::string text;
    WriteDecodedFrameText(frame, applicationProfile, standardProfile, text);
    return text;
}

}  // namespace brennic

using namespace brennic;

namespace {

// Why a message text gave no frame, for BRENNIC_GetLastErrorText.
std::string UnencodableReason(const char* text) {
    if (text == nullptr) return "no message given (a null text)";
    std::string problem;
    if (ParseXmlBytes(text, problem)) return "the message gives no frame";
    return "the message is not well-formed XML (" + problem + ")";
}

// After a read that brought no frame: the host's reason when the read gave
// one, else what the caller needs to know.
void NoteMissingFrame(const std::string& errorBefore, const char* what) {
    if (!LinkPortOpen() && !LinkVirtualMode()) {
        LinkNoteError("no port is open");
    } else if (LinkLastErrorText() == errorBefore) {
        LinkNoteError(std::string("no valid ") + what + " came within " + std::to_string(kReadTimeoutMs) +
                      " ms (none, or one cut short or with a wrong checksum)");
    }
}

}  // namespace

extern "C" BRENNIC_API const char* BRENNIC_SendFrameXml(const char* messageXml) {
    const char* result = SetResultText(kDefaultMessageText);
    const std::optional<VondraV3Frame::Record> frame = EncodeText(messageXml);
    if (!frame) {
        LinkNoteError(UnencodableReason(messageXml));
        return result;
    }
    const std::string errorBefore = LinkLastErrorText();
    SendFrameRecord(*frame);  // the echo is consumed; its outcome does not matter here

    std::uint8_t reply[kFrameRecordSize] = {};
    if (!BRENNIC_ReadFrameRaw(reply)) {
        NoteMissingFrame(errorBefore, "reply");
        return result;
    }
    // The standard profile too, so that a standard reply keeps its fields.
    return SetResultText(DecodeFrameText(reply, NodeTypeProfilePath(reply[2] >> 4), StandardProfilePath()));
}

extern "C" BRENNIC_API int BRENNIC_SendFrameXmlOnly(const char* messageXml) {
    // Text that does not parse still goes to the encoder, whose frame of
    // zeros is not sent; the echo is awaited all the same.
    return SendFrameRecord(EncodeText(messageXml).value_or(VondraV3Frame::Record{}));
}

extern "C" BRENNIC_API int BRENNIC_SendFrame(int msg, int len, int ext, int ack, int destinationnodetype,
                                             int sourcenodetype, int sourceaddress, int destinationaddress,
                                             const void* parameters) {
    VondraV3Frame::Record frame{};
    BuildHeaderFrame(frame.data(), static_cast<unsigned>(msg), static_cast<unsigned>(len),
                     static_cast<unsigned>(ext), static_cast<unsigned>(ack),
                     static_cast<unsigned>(destinationnodetype), static_cast<unsigned>(sourcenodetype),
                     static_cast<std::uint32_t>(sourceaddress), static_cast<std::uint32_t>(destinationaddress),
                     parameters);
    TransmitFrame(frame.data());
    return CheckFrameEcho(frame);
}

extern "C" BRENNIC_API int BRENNIC_SendBundle(const void* frame, unsigned char count) {
    // Larger bundles do not fit the transmit buffer: nothing is written.
    if (count > kTransmitBufferSize || (frame == nullptr && count > 0)) return kNoEcho;
    std::uint8_t wire[kTransmitBufferSize] = {};
    if (count > 0) std::memcpy(wire, frame, count);
    InvertFrameBody(wire, count);
    RecordAndWrite(wire, count);
    if (!LinkEchoExpected()) return kSent;
    std::uint8_t echo[kTransmitBufferSize] = {};
    if (LinkRead(echo, count) < count) return kNoEcho;
    return std::memcmp(echo, wire, count) == 0 ? kSent : kEchoDiffers;
}

namespace {

const char* ReadAndDecode(const std::string& applicationProfile, const std::string& standardProfile) {
    const std::string errorBefore = LinkLastErrorText();
    std::uint8_t frame[kFrameRecordSize] = {};
    if (!BRENNIC_ReadFrameRaw(frame)) {
        NoteMissingFrame(errorBefore, "frame");
        return SetResultText(kDefaultMessageText);
    }
    const std::string folder = WorkingProfilesFolder() + kPathSeparator;
    return SetResultText(DecodeFrameText(frame, folder + applicationProfile, folder + standardProfile));
}

}  // namespace

extern "C" BRENNIC_API const char* BRENNIC_ReadFrameXmlOnly(const wxString& applicationProfile,
                                                           const wxString& standardProfile) {
    return ReadAndDecode(NarrowText(applicationProfile), NarrowText(standardProfile));
}

extern "C" BRENNIC_API const char* BRENNIC_ReadFrameXmlOnlyA(const char* applicationProfile,
                                                            const char* standardProfile) {
    return ReadAndDecode(applicationProfile != nullptr ? applicationProfile : "",
                         standardProfile != nullptr ? standardProfile : "");
}

extern "C" BRENNIC_API const char* BRENNIC_GetLastRawFrameSent(void) {
    return SetResultText(HexBytesText(LastSentBytes(), LastSentLength()));
}

extern "C" BRENNIC_API const char* BRENNIC_GetLastRawFrameRead(void) {
    // The record holds the frame in logical form (checksum as received);
    // show it as it was on the wire.
    std::uint8_t wire[kFrameRecordSize] = {};
    const std::size_t length = std::min(LastReadLength(), kFrameRecordSize);
    std::memcpy(wire, LastReadBytes(), length);
    InvertFrameBody(wire, length);
    return SetResultText(HexBytesText(wire, length));
}
