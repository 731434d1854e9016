#include "field_meaning.h"

#include "codec/numbers.h"
#include "codec/xml_support.h"

namespace brennic::cli {

FieldMeaning ReadFieldMeaning(const wxXmlNode* field, std::uint32_t value) {
    FieldMeaning meaning;
    unsigned bit = 0;
    for (const wxXmlNode* child = FirstElementChild(field); child; child = NextElementSibling(child)) {
        const std::string kind = NarrowText(child->GetName());
        const std::string text = XmlAttribute(child, "description", XmlAttribute(child, "value", "").c_str());
        if (kind == "option") {
            meaning.choice = true;
            const UnsignedReading optionValue = ReadUnsigned(XmlAttribute(child, "value", ""), 16);
            if (optionValue.IsNumber() && optionValue.value == value && !meaning.option) meaning.option = text;
        } else if (kind == "bit") {
            meaning.bits.emplace_back(text, bit < 32 && (value >> bit & 1u) != 0);
            ++bit;
        }
    }
    return meaning;
}

}  // namespace brennic::cli
