#include "json_text.h"

#include <cstdio>

#include "codec/numbers.h"
#include "codec/xml_support.h"

namespace brennic::cli {

std::string JsonString(const std::string& text8bit) {
    std::string out = "\"";
    for (unsigned char c : text8bit) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else if (c >= 0x80) {
            out += static_cast<char>(0xC0 | c >> 6);
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

std::string JsonAttributes(const wxXmlNode* element, const std::string& extra) {
    return JsonAttributes(element, extra, {});
}

std::string JsonSchemaMember() { return "\"schema\": " + std::to_string(kJsonSchema); }

std::string JsonAttributes(const wxXmlNode* element, const std::string& extra,
                           const std::map<std::string, int>& numberBases) {
    std::string out = "{";
    for (const wxXmlAttribute* a = element ? element->GetAttributes() : nullptr; a; a = a->GetNext()) {
        if (out.size() > 1) out += ", ";
        const std::string name = NarrowText(a->GetName());
        const std::string value = NarrowText(a->GetValue());
        const auto base = numberBases.find(name);
        const UnsignedReading number =
            base == numberBases.end() ? UnsignedReading {} : ReadUnsigned(value, base->second);
        out += JsonString(name) + ": " + (number.IsNumber() ? std::to_string(number.value) : JsonString(value));
    }
    if (!extra.empty()) out += (out.size() > 1 ? ", " : "") + extra;
    return out + "}";
}

}  // namespace brennic::cli
