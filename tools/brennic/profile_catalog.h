// The messages that decoding can meet, read once from a profiles folder
// with the library's own lookup: for every identifier, the definition that
// `brennic decode` would use, and how each field lies in the parameter
// area. Generators of decoders for other tools (Wireshark, sigrok) write
// their tables from it, so that those tools name and cut every frame as
// the library does.
#ifndef BRENNIC_TOOLS_PROFILE_CATALOG_H
#define BRENNIC_TOOLS_PROFILE_CATALOG_H

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace brennic::cli {

struct CatalogField {
    enum Kind { kNumber, kChar, kString, kChoice, kBits, kNoValue };
    Kind kind = kNoValue;
    std::string name;        // as the profile writes it ("field" when absent)
    std::string type;        // as the profile writes it ("8-bits" when absent)
    std::uint64_t width = 0; // bytes taken in the parameter area
    bool hexadecimal = false;
    bool decimalInSummary = false;  // the monitor's line shows it in decimal
    std::vector<std::pair<std::uint32_t, std::string>> options;  // choice: value, text
    std::vector<std::string> bits;                               // bit group: label of bit 0, 1, ...
    std::string filterName;  // unique within its message, lower case
};

struct CatalogMessage {
    std::uint8_t id = 0;
    std::string name;  // "name" attribute; empty when the profile gives none
    std::string filterName;
    std::vector<CatalogField> fields;
};

struct CatalogProfile {
    std::string file;       // file name inside the folder
    std::string filterKey;  // "std", or the application in lower case
    bool readable = false;
    std::vector<CatalogMessage> messages;  // by identifier
};

struct ProfileCatalog {
    std::string folder;
    // profiles[0] is the standard profile (identifiers 40-7F); the others
    // are application profiles, one per distinct file of the node types.
    std::vector<CatalogProfile> profiles;
    std::array<int, 16> profileOfNodeType {};  // index into profiles
};

ProfileCatalog ReadProfileCatalog(const std::string& folder);

// Lower case letters, digits and single underscores: a name that filter
// languages accept.
std::string FilterWord(const std::string& text, const std::string& fallback);

}  // namespace brennic::cli

#endif
