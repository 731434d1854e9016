// Where the codec finds message definitions: the profile files, chosen by
// message identifier, and the application profile of a replying node type.
#ifndef BRENNIC_CODEC_PROFILES_H
#define BRENNIC_CODEC_PROFILES_H

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include <wx/xml/xml.h>

#include "host_files.h"

namespace brennic {

struct PreparedMessage;

// Profile path that every encoded frame records for the standard messages,
// resolved against the working directory. Replies are decoded with
// StandardProfilePath() (profiles_folder.h), which falls back when
// ./Profiles is missing.
extern const char kStandardProfilePath[];
extern const char kStandardProfileFile[];

// File name of the application profile of a node type (0 to 15).
const char* NodeTypeProfileFile(unsigned nodeType);
// <ProgramProfilesFolder()>/<file of the node type's application profile>:
// Profiles beside the executable unless a folder was named or it is missing.
std::string NodeTypeProfilePath(unsigned nodeType);

// Identifiers 0x40-0x7F are standard messages; all others belong to
// application profiles.
inline bool IsStandardMessage(std::uint8_t id) { return id >= 0x40 && id <= 0x7F; }

// How long a profile file, once looked at, is taken as unchanged. By
// default not at all: every lookup compares the file's identity, size and
// modification time, as a caller may edit it between two calls. A stream
// of many frames a second may trust it a while; an edit then counts that
// much later.
void TrustProfileFilesFor(std::chrono::milliseconds period);

// The last `message` element in document order (pre-order, any depth) of
// the profile at path whose msg, read as hex, matches id in its low 8 bits.
// Returns a deep copy owned by the caller, or null.
std::unique_ptr<wxXmlNode> FindMessageInProfile(const std::string& path, std::uint8_t id);
// The same search, returning the element inside the library's copy of the
// profile: valid until the next lookup in that profile.
const wxXmlNode* FindCachedMessage(const std::string& path, std::uint8_t id);
// The same search, prepared for writing decoded text (see decoded_text.h),
// or null when the profile has no such message. Valid as above.
const PreparedMessage* FindPreparedMessage(const std::string& path, std::uint8_t id);
// The same search in a document already parsed.
std::unique_ptr<wxXmlNode> FindMessageInDocument(const wxXmlDocument& document, std::uint8_t id);

}  // namespace brennic

#endif
