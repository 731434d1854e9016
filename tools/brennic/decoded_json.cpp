#include "decoded_json.h"

#include "codec/decoded_values.h"
#include "field_meaning.h"
#include "frame_summary.h"

namespace brennic::cli {
namespace {

// Definitions kept at most; past it their texts are made again as needed.
constexpr std::size_t kMaxDefinitions = 4096;

}  // namespace

DecodedJsonWriter::Definition* DecodedJsonWriter::Prepared(const PreparedMessage* message) {
    if (message == nullptr) return nullptr;
    const auto found = definitions_.find(message->serial);
    if (found != definitions_.end()) return &found->second;
    if (definitions_.size() >= kMaxDefinitions) definitions_.clear();
    Definition& definition = definitions_[message->serial];
    definition.members.resize(message->root.attributes.size());
    for (const PreparedElement& field : message->root.children) {
        definition.fields.emplace_back();
        definition.fields.back().members.resize(field.attributes.size());
        for (const PreparedElement& child : field.children) {
            const PreparedElement::Attribute* value = child.Find("value");
            std::string json;
            AppendJsonString(json, LabelText(child));
            definition.fields.back().labels.push_back(
                {ReadUnsigned(value != nullptr ? std::string_view(value->value) : std::string_view(), 16), json});
        }
    }
    return &definition;
}

// A member whose value no frame changes is rendered once, with the
// separator before it; one whose name has a number base is rendered every
// time, as its form depends on the value (a field's own value may stand as
// text or as a number).
void DecodedJsonWriter::AppendMembers(std::string& out, const DecodedAttributes& attributes, std::string_view extra,
                                      const JsonNumberBases& bases, std::vector<Member>* members) {
    out += '{';
    bool first = true;
    for (const DecodedAttribute& a : attributes) {
        Member* member = members != nullptr && !a.fromFrame && a.definitionIndex >= 0
                             ? &(*members)[static_cast<std::size_t>(a.definitionIndex)]
                             : nullptr;
        if (member != nullptr && !member->known) {
            member->known = true;
            member->fixed = JsonNumberBase(bases, a.name) == 0;
            member->text = ", ";
            if (member->fixed) AppendJsonMember(member->text, a, bases);
        }
        if (member != nullptr && member->fixed) {
            out.append(member->text, first ? 2 : 0, std::string::npos);
        } else {
            if (!first) out += ", ";
            AppendJsonMember(out, a, bases);
        }
        first = false;
    }
    if (!extra.empty()) {
        if (!first) out += ", ";
        out += extra;
    }
    out += '}';
}

// "value" a number, "text" as the profile formats it, and for a choice
// "option" (the chosen option's text, null when none matches) or for a bit
// group "bits" (each bit's label and whether it is set).
std::string DecodedJsonWriter::NumberMembers(const DecodedMessage::Field& field, std::uint32_t value,
                                             std::vector<Label>& labels) {
    const DecodedAttributes& attributes = field.attributes;
    std::string out = "\"text\": ";
    AppendJsonString(out, FieldValueText(FindAttribute(attributes, "value").value_or(""),
                                         FindAttribute(attributes, "type").value_or(""),
                                         FindAttribute(attributes, "format").value_or("")));
    const std::string* option = nullptr;
    bool choice = false;
    std::string bits;
    unsigned bit = 0;
    const std::vector<PreparedElement>& children = field.definition->children;
    for (std::size_t i = 0; i < children.size(); ++i) {
        if (children[i].nameText == "option") {
            choice = true;
            if (labels[i].value.IsNumber() && labels[i].value.value == value) option = &labels[i].json;
        } else if (children[i].nameText == "bit") {
            const bool set = bit < 32 && (value >> bit & 1u) != 0;
            bits += bits.empty() ? "{\"label\": " : ", {\"label\": ";
            bits += labels[i].json;
            bits += set ? ", \"set\": true}" : ", \"set\": false}";
            ++bit;
        }
    }
    if (choice) {
        out += ", \"option\": ";
        out += option != nullptr ? *option : std::string("null");
    }
    if (bit > 0) out += ", \"bits\": [" + bits + "]";
    return out;
}

void DecodedJsonWriter::AppendField(std::string& out, const DecodedMessage::Field& field, Field* texts) {
    static const JsonNumberBases noBases;
    static const JsonNumberBases valueBase = {{"value", 16}};
    const std::string_view type = FindAttribute(field.attributes, "type").value_or("8-bits");
    const std::optional<std::string_view> value = FindAttribute(field.attributes, "value");
    const UnsignedReading number = ReadUnsigned(value.value_or(""), 16);
    if (!IsNumberType(type) || !value || !number.IsNumber()) {
        AppendMembers(out, field.attributes, {}, noBases, &texts->members);
    } else {
        AppendMembers(out, field.attributes, NumberMembers(field, number.value, texts->labels), valueBase,
                      &texts->members);
    }
}

void DecodedJsonWriter::Append(std::string& out, const DecodedMessage& message) {
    static const JsonNumberBases headerBases = {{"msg", 16},           {"len", 16},
                                                {"ack", 10},           {"ext", 10},
                                                {"sourcenodetype", 10}, {"destinationnodetype", 10}};
    Definition* definition = Prepared(message.Definition());
    out += "\"message\": ";
    AppendMembers(out, message.Attributes(), {}, headerBases, definition ? &definition->members : nullptr);
    out += ", \"fields\": [";
    const DecodedMessage::FieldRange fields = message.Fields();
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) out += ", ";
        AppendField(out, fields[i], &definition->fields[i]);
    }
    out += ']';
}

}  // namespace brennic::cli
