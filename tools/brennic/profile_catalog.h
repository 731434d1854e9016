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
#include <set>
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
    // The name, or the filter name when the profile gives an empty one:
    // Wireshark refuses an empty label.
    std::string Label() const { return name.empty() ? filterName : name; }
};

struct CatalogMessage {
    std::uint8_t id = 0;
    std::string name;  // "name" attribute; empty when the profile gives none
    std::string filterName;  // unique within its profile, lower case
    std::vector<CatalogField> fields;
};

struct CatalogProfile {
    std::string file;       // file name inside the folder
    std::string filterKey;  // "std", or the application in lower case; unique in the catalog
    // Why the file cannot be read (see ProfileProblem); empty when it was.
    std::string problem;
    bool exists = false;
    bool Readable() const { return problem.empty(); }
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

// The catalog that `brennic dissector` and `brennic sigrok-decoder` write
// from: false with error set when the standard profile cannot be read; a
// warning on stderr names each application profile that exists but cannot
// be read, whose messages are then left out.
bool ReadGeneratorCatalog(const std::string& folder, ProfileCatalog& catalog, std::string& error);

// Lower case letters, digits and single underscores: a name that filter
// languages accept.
std::string FilterWord(const std::string& text, const std::string& fallback);

// Filter words unique within one scope (the profiles of a catalog, the
// messages of a profile, the fields of a message): a word already given
// out gets the first free suffix _2, _3, ..., so that no full filter name
// of a generated file is ever registered twice.
class UniqueWords {
public:
    std::string Take(const std::string& word);

private:
    std::set<std::string> taken_;
};

}  // namespace brennic::cli

#endif
