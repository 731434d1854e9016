#include "profiles.h"

#include <array>
#include <bitset>
#include <chrono>
#include <map>

#include "decoded_text.h"
#include "host_files.h"
#include "numbers.h"
#include "profiles_folder.h"
#include "xml_support.h"

namespace brennic {

const char kStandardProfileFile[] = "BrennicMessages_R0.7.xml";
const char kStandardProfilePath[] =
    "." BRENNIC_PATH_SEPARATOR "Profiles" BRENNIC_PATH_SEPARATOR "BrennicMessages_R0.7.xml";

const char* NodeTypeProfileFile(unsigned nodeType) {
    switch (nodeType) {
        case 2: return "RS485_Pallmera30_R0.0.xml";
        case 4: return "RS485_4VONDRA_INTERFACE_R0.3.xml";
        case 5: return "RS485_QUORRA_TRANSMITTER_R0.3.xml";
        default: return "UNKNOWN_NODE.xml";
    }
}

std::string NodeTypeProfilePath(unsigned nodeType) {
    return ProgramProfilesFolder() + kPathSeparator + NodeTypeProfileFile(nodeType);
}

namespace {

const wxXmlNode* LastMatch(const wxXmlNode* node, std::uint8_t id, const wxXmlNode* found) {
    // Documents are at most kMaxXmlDepth deep, so recursion is bounded.
    for (; node != nullptr; node = NextElementSibling(node)) {
        if (node->GetName() == wxS("message")) {
            const std::string msg = XmlAttribute(node, "msg", "0");
            if ((ReadUnsigned(msg, 16).value & 0xFFu) == id) found = node;
        }
        found = LastMatch(FirstElementChild(node), id, found);
    }
    return found;
}

}  // namespace

namespace {

// Parsed profiles, kept while the file on disk keeps its identity, size and
// modification time: decoding a stream of frames then parses each profile
// once, and an edited profile is read again. While files are trusted (see
// TrustProfileFilesFor), a missing file is kept too, without a document.
struct CachedProfile {
    FileStamp stamp;
    std::chrono::steady_clock::time_point checked;  // when the stamp was last compared
    XmlDocumentPtr document;  // null for a file that did not parse
    // Per message identifier, once asked for: its definition prepared for
    // writing decoded text, or null when the profile has none.
    std::array<std::unique_ptr<const PreparedMessage>, 256> prepared;
    std::bitset<256> preparedKnown;
};

constexpr std::size_t kMaxCachedProfiles = 64;

std::chrono::milliseconds trustPeriod{0};

std::map<std::string, CachedProfile>& Cache() {
    static std::map<std::string, CachedProfile> cache;
    return cache;
}

// The cache entry of the profile at path, current with the file on disk;
// null when the path is not a regular file (while files are trusted, an
// entry without a document).
CachedProfile* LoadCachedProfile(const std::string& path) {
    std::map<std::string, CachedProfile>& cache = Cache();
    auto found = cache.find(path);
    const auto now = std::chrono::steady_clock::now();
    if (found != cache.end() && trustPeriod.count() > 0 && now - found->second.checked < trustPeriod) {
        return &found->second;
    }
    FileStamp stamp;
    if (!StampRegularFile(path, stamp)) {
        cache.erase(path);
        if (trustPeriod.count() == 0) return nullptr;
        // Trusted as missing too: an entry without a document.
        if (cache.size() >= kMaxCachedProfiles) cache.clear();
        CachedProfile& missing = cache[path];
        missing.checked = now;
        return &missing;
    }
    if (found != cache.end() && found->second.stamp == stamp) {
        found->second.checked = now;
        return &found->second;
    }
    if (found == cache.end() && cache.size() >= kMaxCachedProfiles) cache.clear();
    CachedProfile& entry = cache[path];
    entry = CachedProfile{};
    entry.stamp = stamp;
    entry.checked = now;
    entry.document = LoadXmlFile(path);
    return &entry;
}

const wxXmlDocument* LoadProfile(const std::string& path) {
    CachedProfile* entry = LoadCachedProfile(path);
    return entry != nullptr ? entry->document.get() : nullptr;
}

}  // namespace

void TrustProfileFilesFor(std::chrono::milliseconds period) { trustPeriod = period; }

std::unique_ptr<wxXmlNode> FindMessageInDocument(const wxXmlDocument& document, std::uint8_t id) {
    const wxXmlNode* match = LastMatch(document.GetRoot(), id, nullptr);
    if (match == nullptr) return nullptr;
    return CopyXmlNode(*match);
}

const PreparedMessage* FindPreparedMessage(const std::string& path, std::uint8_t id) {
    CachedProfile* entry = LoadCachedProfile(path);
    if (entry == nullptr || !entry->document) return nullptr;
    if (!entry->preparedKnown.test(id)) {
        const wxXmlNode* match = LastMatch(entry->document->GetRoot(), id, nullptr);
        if (match != nullptr) entry->prepared[id] = PrepareMessage(*match);
        entry->preparedKnown.set(id);
    }
    return entry->prepared[id].get();
}

const wxXmlNode* FindCachedMessage(const std::string& path, std::uint8_t id) {
    const wxXmlDocument* document = LoadProfile(path);
    return document != nullptr ? LastMatch(document->GetRoot(), id, nullptr) : nullptr;
}

std::unique_ptr<wxXmlNode> FindMessageInProfile(const std::string& path, std::uint8_t id) {
    const wxXmlDocument* document = LoadProfile(path);
    if (document == nullptr) return nullptr;
    return FindMessageInDocument(*document, id);
}

}  // namespace brennic
