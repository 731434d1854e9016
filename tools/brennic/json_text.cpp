/*
 * Writes JSON text for the tool's line-at-a-time output. AppendJsonString turns 8-bit text into a
 * quoted UTF-8 string; AppendJsonAttributes builds an object from a list of attributes, asking
 * JsonNumberBase for each name whether AppendJsonValue writes its value as a number. The wxXmlNode
 * overloads narrow an element's attributes into that same list, so XML elements and decoded
 * messages come out in one form.
 */
#include "json_text.h"

#include <cstdio>

#include "codec/numbers.h"
#include "codec/xml_support.h"

namespace brennic::cli {

// Runs of plain ASCII, most of any text, are copied whole.
void AppendJsonString(std::string& out, std::string_view text8bit) {
    out += '"';
    std::size_t plain = 0;
    for (std::size_t i = 0; i < text8bit.size(); ++i) {
        const auto c = static_cast<unsigned char>(text8bit[i]);
        // plain marks the start of the run not yet written; each byte that needs work first
        // flushes that run.
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') continue;
        out.append(text8bit, plain, i - plain);
        plain = i + 1;
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += static_cast<char>(0xC0 | c >> 6);
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    out.append(text8bit, plain, std::string_view::npos);
    out += '"';
}

std::string JsonString(const std::string& text8bit) {
    std::string out;
    AppendJsonString(out, text8bit);
    return out;
}

std::string JsonAttributes(const wxXmlNode* element, const std::string& extra) {
    return JsonAttributes(element, extra, {});
}

std::string JsonSchemaMember() { return "\"schema\": " + std::to_string(kJsonSchema); }

std::string JsonAttributes(const wxXmlNode* element, const std::string& extra,
                           const std::map<std::string, int>& numberBases) {
    std::vector<std::pair<std::string, std::string>> texts;
    // A null element gives no members, so the result is {} or just extra.
    for (const wxXmlAttribute* a = element ? element->GetAttributes() : nullptr; a; a = a->GetNext()) {
        texts.emplace_back(NarrowText(a->GetName()), NarrowText(a->GetValue()));
    }
    DecodedAttributes attributes;
    for (const auto& [name, value] : texts) attributes.push_back({name, value});
    std::string out;
    // The map's entries become a list in name order.
    AppendJsonAttributes(out, attributes, extra, JsonNumberBases(numberBases.begin(), numberBases.end()));
    return out;
}

int JsonNumberBase(const JsonNumberBases& numberBases, std::string_view name) {
    for (const auto& [named, base] : numberBases) {
        if (named == name) return base;
    }
    return 0;
}

void AppendJsonValue(std::string& out, std::string_view value, int base) {
    // Base 0 skips ReadUnsigned entirely, so the value always goes out as a quoted string.
    const UnsignedReading number = base == 0 ? UnsignedReading {} : ReadUnsigned(value, base);
    if (number.IsNumber()) {
        out += std::to_string(number.value);
    } else {
        AppendJsonString(out, value);
    }
}

void AppendJsonMember(std::string& out, const DecodedAttribute& attribute, const JsonNumberBases& numberBases) {
    AppendJsonString(out, attribute.name);
    out += ": ";
    AppendJsonValue(out, attribute.value, JsonNumberBase(numberBases, attribute.name));
}

void AppendJsonAttributes(std::string& out, const DecodedAttributes& attributes, std::string_view extra,
                          const JsonNumberBases& numberBases) {
    out += '{';
    bool first = true;
    for (const DecodedAttribute& a : attributes) {
        if (!first) out += ", ";
        first = false;
        AppendJsonMember(out, a, numberBases);
    }
    if (!extra.empty()) {
        if (!first) out += ", ";
        // extra is inserted as written, with no escaping, so it must already be valid members.
        out += extra;
    }
    out += '}';
}

}  // namespace brennic::cli
