/*
 * Turns a profile's message definition, a wx XML element, into a PreparedMessage once, then writes
 * the decoded message of each frame as XML text from that prepared form and the frame bytes.
 * Prepare walks the element tree recursively and keeps each name and attribute twice: as the
 * writer's escaped text and as 8-bit text. It also notes where "value" sits. PrepareMessage adds a
 * serial and marks which root attributes are header attributes. WriteDecodedText emits the
 * declaration and the root with header values put in place, followed by the missing header
 * attributes. It then writes one line per field, whose value comes from a ParameterReader walking
 * the frame in the definition's order.
 */
#include "decoded_text.h"

#include <atomic>
#include <optional>

#include "decoded_values.h"
#include "xml_support.h"
#include "xml_writer.h"

namespace brennic {
namespace {

// Attribute values in the library's 8-bit form (see TextForm::Bytes):
// characters beyond the 8-bit set become '?', as in every text the library
// returns, and bytes that do not form UTF-8 become character references.
std::string Escaped(const wxString& text) {
    std::string out;
    AppendEscapedBytes(out, NarrowText(text), true);
    return out;
}

// Prepares every element, also past text or comments; false when there
// were any.
bool Prepare(const wxXmlNode& node, PreparedElement& element) {
    // written.Unique keeps the ASCII names distinct within one element, as the writer's text
    // needs, while text and value keep the 8-bit originals for readers of the attributes.
    element.name = AsciiName(node.GetName());
    element.nameText = NarrowText(node.GetName());
    AttributeNames written;
    for (const wxXmlAttribute* a = node.GetAttributes(); a != nullptr; a = a->GetNext()) {
        element.attributes.push_back({written.Unique(AsciiName(a->GetName())), Escaped(a->GetValue()), -1,
                                      NarrowText(a->GetName()), NarrowText(a->GetValue())});
        // The check is on the written name, so with several such attributes valueIndex ends on the
        // last one.
        if (element.attributes.back().name == "value") {
            element.valueIndex = static_cast<int>(element.attributes.size() - 1);
        }
    }
    // Same default type as the tree decoder uses, so both readers give a field the same width.
    element.type = XmlAttribute(&node, "type", "8-bits");
    wxString size;
    // Absent and empty differ: FieldByteCount falls back to 20 for a string only when hasSize is
    // false, while an empty size reads through ReadUnsigned.
    element.hasSize = node.GetAttribute(wxS("size"), &size);
    element.size = NarrowText(size);
    bool onlyElements = true;
    for (const wxXmlNode* child = node.GetChildren(); child != nullptr; child = child->GetNext()) {
        if (child->GetType() != wxXML_ELEMENT_NODE) {
            onlyElements = false;
            continue;
        }
        element.children.emplace_back();
        // Prepare comes before the && so the recursion is never cut short: every child is prepared
        // even after a text or comment node has set onlyElements to false.
        onlyElements = Prepare(*child, element.children.back()) && onlyElements;
    }
    return onlyElements;
}

void AppendAttribute(std::string& out, const std::string& name, const std::string& escapedValue) {
    out += ' ';
    out += name;
    out += "=\"";
    out += escapedValue;
    out += '"';
}

// One blank per level after the newline; depth 2 gives a newline and two blanks.
void AppendIndent(std::string& out, int depth) {
    out += '\n';
    out.append(static_cast<std::size_t>(depth), ' ');
}

void AppendChildren(std::string& out, const PreparedElement& element, int depth);

// An element and its descendants as they stand in the profile.
void AppendElement(std::string& out, const PreparedElement& element, int depth) {
    out += '<';
    out += element.name;
    for (const auto& a : element.attributes) AppendAttribute(out, a.name, a.escapedValue);
    AppendChildren(out, element, depth);
}

// A childless element closes as "/>"; otherwise each child goes on its own line one level deeper,
// and the closing tag returns to the element's own depth.
void AppendChildren(std::string& out, const PreparedElement& element, int depth) {
    if (element.children.empty()) {
        out += "/>";
        return;
    }
    out += '>';
    for (const PreparedElement& child : element.children) {
        AppendIndent(out, depth + 1);
        AppendElement(out, child, depth + 1);
    }
    AppendIndent(out, depth);
    out += "</";
    out += element.name;
    out += '>';
}

// A field: its own attributes with its value replaced in place, or added
// after them; its children as they stand.
void AppendField(std::string& out, const PreparedElement& field, const std::optional<std::string>& value) {
    out += '<';
    out += field.name;
    for (std::size_t i = 0; i < field.attributes.size(); ++i) {
        // When the frame gives a value and the definition already has a value attribute, the new
        // value takes that attribute's place, so the attribute order stays the definition's.
        if (value && static_cast<int>(i) == field.valueIndex) {
            out += " value=\"";
            AppendEscapedBytes(out, *value, true);
            out += '"';
        } else {
            AppendAttribute(out, field.attributes[i].name, field.attributes[i].escapedValue);
        }
    }
    // Without a value attribute the frame's value goes last; when the frame gives nothing, the
    // definition's own value, if any, is written unchanged.
    if (value && field.valueIndex < 0) {
        out += " value=\"";
        AppendEscapedBytes(out, *value, true);
        out += '"';
    }
    // Fields sit at depth 1 under the root, so their children (options, bits) indent at depth 2.
    AppendChildren(out, field, 1);
}

}  // namespace

// Compares the 8-bit name, not the written ASCII one; the first match wins.
const PreparedElement::Attribute* PreparedElement::Find(std::string_view wanted) const {
    for (const Attribute& a : attributes) {
        if (a.text == wanted) return &a;
    }
    return nullptr;
}

std::unique_ptr<const PreparedMessage> PrepareMessage(const wxXmlNode& definition) {
    // Atomic so concurrent preparations still get distinct serials; the pre-increment makes the
    // first serial 1, never the default 0.
    static std::atomic<std::uint64_t> preparations{0};
    auto message = std::make_unique<PreparedMessage>();
    message->serial = ++preparations;
    // The elements are prepared even when writable ends up false, for readers of elements and
    // attributes only.
    message->writable = Prepare(definition, message->root);
    for (PreparedElement::Attribute& attribute : message->root.attributes) {
        // Only the root's attributes get a headerIndex, matched on the written name.
        attribute.headerIndex = HeaderAttributeIndex(attribute.name);
        // Tells WriteDecodedText not to add a second msg after the definition's own.
        if (attribute.name == "msg") message->hasMessageId = true;
    }
    return message;
}

bool WriteDecodedText(const std::uint8_t* frame, const PreparedMessage* message, std::string& out) {
    // Returns before touching out, so a refused definition leaves the caller's text as it was.
    if (message != nullptr && !message->writable) return false;
    const auto header = HeaderAttributeTexts(frame);
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<";
    out += message != nullptr ? message->root.name : std::string("message");

    // The definition's attributes keep their places (msg its own text, the
    // header attributes new values); missing ones follow, msg first.
    bool present[kHeaderAttributeCount] = {};
    // A header attribute the definition carries keeps its place with the frame's value, and
    // present keeps the loop below from writing it twice; for a definition with only ack, msg,
    // ext, len and the rest follow it in kHeaderAttributeNames order.
    if (message != nullptr) {
        for (const auto& a : message->root.attributes) {
            if (a.headerIndex >= 0) {
                AppendAttribute(out, a.name, header[static_cast<std::size_t>(a.headerIndex)]);
                present[a.headerIndex] = true;
            } else {
                AppendAttribute(out, a.name, a.escapedValue);
            }
        }
    }
    if (message == nullptr || !message->hasMessageId) AppendAttribute(out, "msg", MessageIdText(frame));
    for (int i = 0; i < kHeaderAttributeCount; ++i) {
        if (!present[i]) AppendAttribute(out, kHeaderAttributeNames[i], header[static_cast<std::size_t>(i)]);
    }

    // With no definition or no fields the root closes itself and no parameter bytes are read.
    if (message == nullptr || message->root.children.empty()) {
        out += "/>\n";
        return true;
    }
    out += '>';
    // Fields are read in order and every call advances, even when it yields no value, so each
    // field's offset depends on the widths of all fields before it.
    ParameterReader area(frame);
    for (const PreparedElement& field : message->root.children) {
        const auto value =
            area.Next(field.type, field.hasSize ? std::optional<std::string_view>(field.size) : std::nullopt);
        AppendIndent(out, 1);
        AppendField(out, field, value);
    }
    out += "\n</";
    out += message->root.name;
    out += ">\n";
    return true;
}

bool WriteDecodedText(const std::uint8_t* frame, const wxXmlNode* definition, std::string& out) {
    // The cast picks the PreparedMessage overload; a bare nullptr would match both pointer
    // overloads.
    if (definition == nullptr) return WriteDecodedText(frame, static_cast<const PreparedMessage*>(nullptr), out);
    // Prepares afresh on every call and uses up a serial; for a stream, keep a PreparedMessage and
    // call the other overload.
    const std::unique_ptr<const PreparedMessage> message = PrepareMessage(*definition);
    return WriteDecodedText(frame, message.get(), out);
}

}  // namespace brennic
