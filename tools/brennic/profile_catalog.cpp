/*
 * Builds the catalog of what decoding can meet: the standard profile first, then one entry for
 * each distinct application file named by the 16 node types. ReadProfile fixes a profile's filter
 * key and walks identifiers through the library's cached lookup; ReadMessage turns each definition
 * into fields with ReadField, and ReadChoicesAndBits refines numeric fields that have children.
 * Three UniqueWords scopes keep names apart: profile keys across the catalog, message names within
 * a profile, field names within a message. ReadGeneratorCatalog wraps this for the generators and
 * fails only when the standard profile cannot be read.
 */
#include "profile_catalog.h"

#include <filesystem>

#include "cli.h"
#include "codec/decoded_values.h"
#include "codec/numbers.h"
#include "codec/profiles.h"
#include "codec/xml_support.h"

namespace brennic::cli {
namespace {

// The same reading of options and bits as the program's message panels:
// a field with children is a choice, or a bit group when the first child's
// value says "Bit ".
void ReadChoicesAndBits(const wxXmlNode* definition, CatalogField& field) {
    const wxXmlNode* first = FirstElementChild(definition);
    // Only number fields with at least one element child are refined; char, string and no-value
    // fields keep their kind even when they have children.
    if (first == nullptr || field.kind != CatalogField::kNumber) return;
    // The first child alone decides: if its value lacks "Bit ", every child is read as an option,
    // including later ones whose value does say "Bit ".
    if (XmlAttribute(first, "value", "0").find("Bit ") == std::string::npos) {
        field.kind = CatalogField::kChoice;
        for (const wxXmlNode* option = first; option; option = NextElementSibling(option)) {
            const std::uint32_t value = ReadUnsigned(XmlAttribute(option, "value", "0"), 16).value;
            field.options.emplace_back(value, XmlAttribute(option, "description", "?"));
        }
        return;
    }
    field.kind = CatalogField::kBits;
    field.hexadecimal = true;  // a mask reads best in hex
    // At most width*8 labels are kept, one per bit in child order: a 2-byte field takes its first
    // 16 children and drops the rest, and a width of 0 takes none.
    for (const wxXmlNode* bit = first; bit && field.bits.size() < field.width * 8; bit = NextElementSibling(bit)) {
        field.bits.push_back(XmlAttribute(bit, "value", "bit ") + ": " + XmlAttribute(bit, "description", "reserved"));
    }
}

CatalogField ReadField(const wxXmlNode* definition) {
    CatalogField field;
    field.name = XmlAttribute(definition, "name", "field");
    field.type = XmlAttribute(definition, "type", "8-bits");
    wxString size;
    // hasSize tells an absent size attribute from an empty one, so FieldByteCount gets nullopt
    // only when the attribute is missing.
    const bool hasSize = definition->GetAttribute(wxS("size"), &size);
    const std::string sizeText = NarrowText(size);
    field.width = FieldByteCount(field.type, hasSize ? std::optional<std::string_view>(sizeText) : std::nullopt);
    // A type that is neither numeric, "char" nor "string" leaves the kind at kNoValue.
    if (IsNumberType(field.type)) field.kind = CatalogField::kNumber;
    else if (field.type == "char") field.kind = CatalogField::kChar;
    else if (field.type == "string") field.kind = CatalogField::kString;
    const std::string format = XmlAttribute(definition, "format", "");
    field.hexadecimal = format.find("hexa") != std::string::npos;
    // Unlike the substring match for hex, this needs format to be exactly "decimal" and the type
    // to be numeric.
    field.decimalInSummary = format == "decimal" && IsNumberType(field.type);
    // Runs last so that a choice or bit group can override the kind and the hexadecimal flag set
    // above; a bit group is hex whatever its format said.
    ReadChoicesAndBits(definition, field);
    return field;
}

CatalogMessage ReadMessage(const wxXmlNode* definition, std::uint8_t id) {
    CatalogMessage message;
    message.id = id;
    message.name = XmlAttribute(definition, "name", "");
    char fallback[16];
    // Used only when the name filters to nothing: identifier 0x4A gives "msg_4a".
    std::snprintf(fallback, sizeof fallback, "msg_%02x", id);
    message.filterName = FilterWord(message.name, fallback);
    // A fresh scope per message: two fields named "Temp" become temp and temp_2, while the same
    // name in another message stays temp.
    UniqueWords fieldWords;
    for (const wxXmlNode* child = FirstElementChild(definition); child; child = NextElementSibling(child)) {
        CatalogField field = ReadField(child);
        field.filterName = fieldWords.Take(FilterWord(field.name, "field"));
        message.fields.push_back(std::move(field));
    }
    return message;
}

CatalogProfile ReadProfile(const std::string& folder, const std::string& file, bool standard) {
    CatalogProfile profile;
    profile.file = file;
    const std::string path = folder + "/" + file;
    std::error_code code;
    // The error_code overload makes a failing check yield false instead of throwing.
    profile.exists = std::filesystem::exists(path, code);
    profile.problem = ProfileProblem(path);
    // The application attribute is read only for readable application profiles; the standard
    // profile gets "std" just below whatever its file says.
    if (profile.Readable() && !standard) {
        if (const XmlDocumentPtr document = LoadXmlFile(path)) {
            profile.filterKey = FilterWord(XmlAttribute(document->GetRoot(), "application", ""), "");
        }
    }
    if (standard) profile.filterKey = "std";
    // Falls back to the file stem: "Heater Unit.xml" gives heater_unit, and a stem that filters to
    // nothing gives "app".
    if (profile.filterKey.empty()) profile.filterKey = FilterWord(file.substr(0, file.rfind('.')), "app");
    // An unreadable profile keeps its key and problem but lists no messages.
    if (!profile.Readable()) return profile;
    UniqueWords messageWords;
    // All 256 identifiers are tried, keeping only those on this profile's side of
    // IsStandardMessage, so messages end up in ascending identifier order and no application
    // profile lists a standard identifier.
    for (unsigned id = 0; id < 256; ++id) {
        if (IsStandardMessage(static_cast<std::uint8_t>(id)) != standard) continue;
        const wxXmlNode* definition = FindCachedMessage(path, static_cast<std::uint8_t>(id));
        if (definition == nullptr) continue;
        CatalogMessage message = ReadMessage(definition, static_cast<std::uint8_t>(id));
        // The fallback name from ReadMessage goes through this scope too, so two unnamed messages
        // can never collide.
        message.filterName = messageWords.Take(message.filterName);
        profile.messages.push_back(std::move(message));
    }
    return profile;
}

}  // namespace

// Each run of other characters becomes one underscore, leading ones are never added and trailing
// ones are stripped: "Set Point (°C)" gives set_point_c.
std::string FilterWord(const std::string& text, const std::string& fallback) {
    std::string word;
    for (unsigned char c : text) {
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) word += static_cast<char>(c);
        else if (c >= 'A' && c <= 'Z') word += static_cast<char>(c - 'A' + 'a');
        else if (!word.empty() && word.back() != '_') word += '_';
    }
    while (!word.empty() && word.back() == '_') word.pop_back();
    return word.empty() ? fallback : word;
}

std::string UniqueWords::Take(const std::string& word) {
    if (taken_.insert(word).second) return word;
    // Suffixes start at 2 and skip any already taken: with temp and temp_2 given out, temp becomes
    // temp_3; each candidate handed out is itself taken.
    for (unsigned long n = 2;; ++n) {
        std::string candidate = word + "_" + std::to_string(n);
        if (taken_.insert(candidate).second) return candidate;
    }
}

ProfileCatalog ReadProfileCatalog(const std::string& folder) {
    ProfileCatalog catalog;
    catalog.folder = folder;
    catalog.profiles.push_back(ReadProfile(folder, kStandardProfileFile, true));
    UniqueWords keys;
    // Reserved first so that an application named std gets the key std_2.
    keys.Take("std");
    for (unsigned type = 0; type < 16; ++type) {
        const std::string file = NodeTypeProfileFile(type);
        int index = -1;
        // The search starts at 1, so a node type is never mapped to the standard entry even if it
        // names the same file.
        for (std::size_t i = 1; i < catalog.profiles.size(); ++i) {
            if (catalog.profiles[i].file == file) index = static_cast<int>(i);
        }
        if (index < 0) {
            CatalogProfile profile = ReadProfile(folder, file, false);
            profile.filterKey = keys.Take(profile.filterKey);
            index = static_cast<int>(catalog.profiles.size());
            catalog.profiles.push_back(std::move(profile));
        }
        // Types that name the same file share one entry, read only once; every index here is at
        // least 1.
        catalog.profileOfNodeType[type] = index;
    }
    return catalog;
}

bool ReadGeneratorCatalog(const std::string& folder, ProfileCatalog& catalog, std::string& error) {
    // The catalog is replaced even when false is returned below.
    catalog = ReadProfileCatalog(folder);
    const CatalogProfile& standard = catalog.profiles[0];
    if (!standard.Readable()) {
        error = "cannot read the standard profile " + folder + "/" + standard.file + ": " + standard.problem;
        return false;
    }
    for (const CatalogProfile& profile : catalog.profiles) {
        // A missing application profile is not warned about; only one that exists but cannot be
        // read.
        if (profile.exists && !profile.Readable()) {
            Warn("cannot read the profile " + folder + "/" + profile.file + ": " + profile.problem +
                 "; its messages are left out");
        }
    }
    return true;
}

}  // namespace brennic::cli
