// The one-line human summary of a frame that the monitor prints: message
// name, sender -> receiver, and each field as its profile formats it.
#ifndef BRENNIC_TOOLS_FRAME_SUMMARY_H
#define BRENNIC_TOOLS_FRAME_SUMMARY_H

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "codec/decoded_message.h"

namespace brennic::cli {

// The node type whose profile reads a frame's application message, from
// its logical header: the sender's, but the receiver's for a request from
// the host (node type 0), as one watching the bus expects. (The library's
// exports keep their own choice for the replies they receive.)
unsigned ProfileNodeType(const std::uint8_t* logical);
// True when that is not the sender's: the reader is told so.
bool ReadWithReceiversProfile(const std::uint8_t* logical);
// The profile file that reads the frame's message: the standard profile's
// for a standard message, else that of ProfileNodeType. One of the profiles
// module's own constants, one address a file.
const char* ReadingProfileFile(const std::uint8_t* logical);
// " (profile of the receiver, node type N)" then, else empty.
std::string ProfileNote(const std::uint8_t* logical);

// How long a command reading a stream of frames takes its profile files as
// unchanged (TrustProfileFilesFor).
constexpr std::chrono::milliseconds kStreamProfileTrust{1000};

// The profiles of a folder as a stream of frames uses them: the path of a
// file, and the warning when it is missing or unreadable, said once.
class ProfileFolder {
public:
    explicit ProfileFolder(std::string folder) : folder_(std::move(folder)) {}
    // folder/file, for a file of ReadingProfileFile; valid until the next call.
    const std::string& PathOf(const char* file);

private:
    std::string folder_;
    const char* file_ = nullptr;  // the one path_ holds
    std::string path_;
    std::vector<const char*> checked_;
};

// Reads one whole frame in wire form with the profiles of the folder, as
// `brennic decode` reads it, into message (kept from frame to frame).
void ReadWireFrame(const std::vector<std::uint8_t>& wire, ProfileFolder& profiles, DecodedMessage& message);

// Appends the summary of one whole frame in wire form, read into message:
// UTF-8 (as the tool's JSON and XML are), control characters escaped.
// scratch: room for the 8-bit text, kept from frame to frame.
void AppendFrameSummary(std::string& out, const std::vector<std::uint8_t>& wire, const DecodedMessage& message,
                        std::string& scratch);

// A decoded field value as a person reads it: numbers of a field whose
// format is "decimal" in decimal, control characters escaped (\x0A, C1
// too), so that one frame stays one line. 8-bit text, as the value.
std::string FieldValueText(std::string_view value, std::string_view type, std::string_view format);

}  // namespace brennic::cli

#endif
