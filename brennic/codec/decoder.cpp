// Logical frame -> message XML tree, with the fields of the profile's
// definition.
#include "decoded_values.h"
#include "vondra_frame.h"

namespace brennic {
namespace {

void AddHeaderAttributes(wxXmlNode& root, const std::uint8_t* frame) {
    // A definition keeps its own msg text; the others replace any value the
    // profile carries so that no attribute name appears twice.
    if (!root.HasAttribute(wxS("msg"))) root.AddAttribute(wxS("msg"), WideText(MessageIdText(frame)));
    const auto texts = HeaderAttributeTexts(frame);
    for (int i = 0; i < kHeaderAttributeCount; ++i) {
        SetXmlAttribute(&root, wxString::FromAscii(kHeaderAttributeNames[i]), WideText(texts[i]));
    }
}

}  // namespace

XmlDocumentPtr DecodeFrame(const std::uint8_t* frame, std::unique_ptr<wxXmlNode> definition) {
    auto document = std::make_unique<wxXmlDocument>();
    std::unique_ptr<wxXmlNode> root = std::move(definition);
    if (!root) root = std::make_unique<wxXmlNode>(wxXML_ELEMENT_NODE, wxS("message"));
    AddHeaderAttributes(*root, frame);

    ParameterReader area(frame);
    for (wxXmlNode* field = FirstElementChild(root.get()); field; field = NextElementSibling(field)) {
        const std::string type = XmlAttribute(field, "type", "8-bits");
        wxString size;
        const bool hasSize = field->GetAttribute(wxS("size"), &size);
        const std::string sizeText = NarrowText(size);
        const auto value = area.Next(type, hasSize ? std::optional<std::string_view>(sizeText) : std::nullopt);
        if (value) SetXmlAttribute(field, wxS("value"), WideText(*value));
    }
    document->SetRoot(root.release());
    return document;
}

XmlDocumentPtr VondraV3Frame::ToMessageXml() const {
    return DecodeFrame(frame_.data(), FindMessageDefinition(frame_[0]));
}

}  // namespace brennic
