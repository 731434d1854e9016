#include "decoded_json.h"

#include "codec/numbers.h"
#include "codec/xml_support.h"
#include "frame_summary.h"
#include "json_text.h"

namespace brennic::cli {
namespace {

bool IsNumericType(const std::string& type) {
    return type == "8-bits" || type == "16-bits" || type == "24-bits" || type == "32-bits";
}

// "value" a number, "text" as the profile formats it, and for a choice
// "option" (the chosen option's text, null when none matches) or for a bit
// group "bits" (each bit's label and whether it is set).
std::string NumberMembers(const wxXmlNode* field, std::uint32_t value) {
    const std::string text = FieldValueText(XmlAttribute(field, "value", ""), XmlAttribute(field, "type", ""),
                                            XmlAttribute(field, "format", ""));
    std::string out = "\"text\": " + JsonString(text);
    std::string option = "null";
    bool choice = false;
    std::string bits;
    unsigned bit = 0;
    for (const wxXmlNode* child = FirstElementChild(field); child; child = NextElementSibling(child)) {
        const std::string kind = NarrowText(child->GetName());
        if (kind == "option") {
            choice = true;
            const UnsignedReading optionValue = ReadUnsigned(XmlAttribute(child, "value", ""), 16);
            if (optionValue.IsNumber() && optionValue.value == value) {
                option = JsonString(XmlAttribute(child, "description", XmlAttribute(child, "value", "").c_str()));
            }
        } else if (kind == "bit") {
            const bool set = bit < 32 && (value >> bit & 1u) != 0;
            bits += std::string(bits.empty() ? "" : ", ") + "{\"label\": " +
                    JsonString(XmlAttribute(child, "description", XmlAttribute(child, "value", "").c_str())) +
                    ", \"set\": " + (set ? "true" : "false") + "}";
            ++bit;
        }
    }
    if (choice) out += ", \"option\": " + option;
    if (bit > 0) out += ", \"bits\": [" + bits + "]";
    return out;
}

std::string FieldJson(const wxXmlNode* field) {
    const std::string type = XmlAttribute(field, "type", "8-bits");
    const UnsignedReading number = ReadUnsigned(XmlAttribute(field, "value", ""), 16);
    if (!IsNumericType(type) || !field->HasAttribute("value") || !number.IsNumber()) return JsonAttributes(field);
    return JsonAttributes(field, NumberMembers(field, number.value), {{"value", 16}});
}

}  // namespace

std::string DecodedMessageMembers(const wxXmlNode* message) {
    std::string out = "\"message\": " + JsonAttributes(message, {},
                                                       {{"msg", 16}, {"len", 16}, {"ack", 10}, {"ext", 10},
                                                        {"sourcenodetype", 10}, {"destinationnodetype", 10}});
    out += ", \"fields\": [";
    for (const wxXmlNode* field = FirstElementChild(message); field; field = NextElementSibling(field)) {
        out += (field == FirstElementChild(message) ? "" : ", ") + FieldJson(field);
    }
    return out + "]";
}

}  // namespace brennic::cli
