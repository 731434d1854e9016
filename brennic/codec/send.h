// The steps behind the sending exports, for the library's own tools.
#ifndef BRENNIC_CODEC_SEND_H
#define BRENNIC_CODEC_SEND_H

#include <cstdint>
#include <optional>
#include <string>

#include <wx/xml/xml.h>

#include "vondra_frame.h"

namespace brennic {

// Result codes of the sending calls.
constexpr int kSent = 0;
constexpr int kEchoDiffers = 1;
constexpr int kNoEcho = 2;

// Encodes the message (null: a frame of zeros, which is not sent),
// transmits it and, when the adapter echoes, reads the echo back and
// compares it with the frame built.
int SendMessage(const wxXmlDocument* message);
// The same for a frame already built.
int SendFrameRecord(const VondraV3Frame::Record& frame);

// 8-bit message text to its frame, the fast way when it can; nothing when
// the text does not parse.
std::optional<VondraV3Frame::Record> EncodeText(const char* text);

// The message XML text of a received logical frame (31 bytes), decoded with
// the given profile paths.
std::string DecodeFrameText(const std::uint8_t* frame, const std::string& applicationProfile,
                            const std::string& standardProfile);
// The same into text (what it held replaced), so that a stream of frames
// reuses one buffer.
void WriteDecodedFrameText(const std::uint8_t* frame, const std::string& applicationProfile,
                           const std::string& standardProfile, std::string& text);

}  // namespace brennic

#endif
