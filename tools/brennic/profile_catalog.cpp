#include "profile_catalog.h"

#include <set>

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
    if (first == nullptr || field.kind != CatalogField::kNumber) return;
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
    for (const wxXmlNode* bit = first; bit && field.bits.size() < field.width * 8; bit = NextElementSibling(bit)) {
        field.bits.push_back(XmlAttribute(bit, "value", "bit ") + ": " + XmlAttribute(bit, "description", "reserved"));
    }
}

CatalogField ReadField(const wxXmlNode* definition) {
    CatalogField field;
    field.name = XmlAttribute(definition, "name", "field");
    field.type = XmlAttribute(definition, "type", "8-bits");
    wxString size;
    const bool hasSize = definition->GetAttribute(wxS("size"), &size);
    const std::string sizeText = NarrowText(size);
    field.width = FieldByteCount(field.type, hasSize ? std::optional<std::string_view>(sizeText) : std::nullopt);
    if (IsNumberType(field.type)) field.kind = CatalogField::kNumber;
    else if (field.type == "char") field.kind = CatalogField::kChar;
    else if (field.type == "string") field.kind = CatalogField::kString;
    const std::string format = XmlAttribute(definition, "format", "");
    field.hexadecimal = format.find("hexa") != std::string::npos;
    field.decimalInSummary = format == "decimal" && IsNumberType(field.type);
    ReadChoicesAndBits(definition, field);
    return field;
}

CatalogMessage ReadMessage(const wxXmlNode* definition, std::uint8_t id) {
    CatalogMessage message;
    message.id = id;
    message.name = XmlAttribute(definition, "name", "");
    char fallback[16];
    std::snprintf(fallback, sizeof fallback, "msg_%02x", id);
    message.filterName = FilterWord(message.name, fallback);
    std::set<std::string> taken;
    for (const wxXmlNode* child = FirstElementChild(definition); child; child = NextElementSibling(child)) {
        CatalogField field = ReadField(child);
        const std::string word = FilterWord(field.name, "field");
        field.filterName = word;
        for (int n = 2; !taken.insert(field.filterName).second; ++n) field.filterName = word + "_" + std::to_string(n);
        message.fields.push_back(std::move(field));
    }
    return message;
}

CatalogProfile ReadProfile(const std::string& folder, const std::string& file, bool standard) {
    CatalogProfile profile;
    profile.file = file;
    const std::string path = folder + "/" + file;
    if (const XmlDocumentPtr document = LoadXmlFile(path)) {
        profile.readable = document->GetRoot() != nullptr;
        if (!standard) profile.filterKey = FilterWord(XmlAttribute(document->GetRoot(), "application", ""), "");
    }
    if (standard) profile.filterKey = "std";
    if (profile.filterKey.empty()) profile.filterKey = FilterWord(file.substr(0, file.rfind('.')), "app");
    if (!profile.readable) return profile;
    std::set<std::string> taken;
    for (unsigned id = 0; id < 256; ++id) {
        if (IsStandardMessage(static_cast<std::uint8_t>(id)) != standard) continue;
        const wxXmlNode* definition = FindCachedMessage(path, static_cast<std::uint8_t>(id));
        if (definition == nullptr) continue;
        CatalogMessage message = ReadMessage(definition, static_cast<std::uint8_t>(id));
        if (!taken.insert(message.filterName).second) {
            char suffix[8];
            std::snprintf(suffix, sizeof suffix, "_%02x", id);
            message.filterName += suffix;
            taken.insert(message.filterName);
        }
        profile.messages.push_back(std::move(message));
    }
    return profile;
}

}  // namespace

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

ProfileCatalog ReadProfileCatalog(const std::string& folder) {
    ProfileCatalog catalog;
    catalog.folder = folder;
    catalog.profiles.push_back(ReadProfile(folder, kStandardProfileFile, true));
    std::set<std::string> keys = {"std"};
    for (unsigned type = 0; type < 16; ++type) {
        const std::string file = NodeTypeProfileFile(type);
        int index = -1;
        for (std::size_t i = 1; i < catalog.profiles.size(); ++i) {
            if (catalog.profiles[i].file == file) index = static_cast<int>(i);
        }
        if (index < 0) {
            CatalogProfile profile = ReadProfile(folder, file, false);
            const std::string key = profile.filterKey;
            for (int n = 2; !keys.insert(profile.filterKey).second; ++n) profile.filterKey = key + "_" + std::to_string(n);
            index = static_cast<int>(catalog.profiles.size());
            catalog.profiles.push_back(std::move(profile));
        }
        catalog.profileOfNodeType[type] = index;
    }
    return catalog;
}

}  // namespace brennic::cli
