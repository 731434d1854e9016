// Message XML (a parsed tree) -> logical frame.
#include <cstring>
#include <string>

#include "frame_builder.h"
#include "profiles.h"
#include "vondra_frame.h"

namespace brennic {
namespace {

// Attribute lookups on a tree node, as UTF-8 kept alive in a small store.
class TreeAttributes {
public:
    // Holds the node by reference, so the node must outlive this object.
    explicit TreeAttributes(const wxXmlNode& node) : node_(node) {}
    AttributeText operator()(const char* name) {
        wxString value;
        // An absent attribute gives nullopt, so FrameBuilder applies its own fallback.
        if (!node_.GetAttribute(wxString::FromAscii(name), &value)) return std::nullopt;
        const wxScopedCharBuffer utf8 = value.utf8_str();
        // Each lookup fills the next of the eight slots, so views returned earlier stay valid
        // while this object lives.
        texts_[used_].assign(utf8.data(), utf8.length());
        return std::string_view(texts_[used_++]);
    }

private:
    const wxXmlNode& node_;
    std::string texts_[8];
    int used_ = 0;
};

}  // namespace

VondraV3Frame::VondraV3Frame(const wxXmlDocument& message) {
    const wxXmlNode* root = message.GetRoot();
    // A missing root or one not named "message" builds no frame here.
    if (root != nullptr && root->GetName() == wxS("message")) {
        FrameBuilder builder;
        builder.Header(TreeAttributes(*root));
        for (const wxXmlNode* field = FirstElementChild(root); field; field = NextElementSibling(field)) {
            // A fresh lookup object per field, so the type and value views use that field's own
            // slots.
            TreeAttributes attribute(*field);
            const AttributeText type = attribute("type");
            builder.Field(type, attribute("value"));
        }
        frame_ = builder.Finish();
    }
    // Set whether or not a frame was built.
    standardProfile_ = kStandardProfilePath;
}

VondraV3Frame::VondraV3Frame(const std::uint8_t* logicalFrame) {
    // Copies the full record size, so the source must hold 31 bytes even when its length field is
    // shorter.
    std::memcpy(frame_.data(), logicalFrame, kFrameRecordSize);
}

std::unique_ptr<wxXmlNode> VondraV3Frame::FindMessageDefinition(std::uint8_t id) const {
    // The message id alone decides which profile is searched.
    return FindMessageInProfile(IsStandardMessage(id) ? standardProfile_ : applicationProfile_, id);
}

}  // namespace brennic
