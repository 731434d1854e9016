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

// Each member's key is rendered once, with the separator before it; a
// member whose value no frame changes is rendered once whole. One whose
// name has a number base is rendered every time, as its form depends on
// the value (a field's own value may stand as text or as a number).
// members: by the attribute's place in the list (a root's list has the same
// shape for every frame of a definition), else by its place in the
// definition's element.
void DecodedJsonWriter::AppendMembers(std::string& out, const DecodedAttributes& attributes, std::string_view extra,
                                      const JsonNumberBases& bases, std::vector<Member>* members, bool byPlace) {
    out += '{';
    for (std::size_t i = 0; i < attributes.size(); ++i) {
        const DecodedAttribute& a = attributes[i];
        const std::size_t skip = i == 0 ? 2 : 0;  // no separator before the first
        const int index = byPlace ? static_cast<int>(i) : a.definitionIndex;
        if (members == nullptr || index < 0) {
            if (i > 0) out += ", ";
            AppendJsonMember(out, a, bases);
            continue;
        }
        if (static_cast<std::size_t>(index) >= members->size()) members->resize(static_cast<std::size_t>(index) + 1);
        Member& member = (*members)[static_cast<std::size_t>(index)];
        if (member.key.empty()) {
            member.key = ", ";
            AppendJsonString(member.key, a.name);
            member.key += ": ";
        }
        const int base = JsonNumberBase(bases, a.name);
        if (!a.fromFrame && base == 0) {
            if (member.fixed.empty()) {
                member.fixed = member.key;
                AppendJsonString(member.fixed, a.value);
            }
            out.append(member.fixed, skip, std::string::npos);
            continue;
        }
        out.append(member.key, skip, std::string::npos);
        AppendJsonValue(out, a.value, base);
    }
    if (!extra.empty()) {
        if (!attributes.empty()) out += ", ";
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
        AppendMembers(out, field.attributes, {}, noBases, &texts->members, false);
    } else {
        AppendMembers(out, field.attributes, NumberMembers(field, number.value, texts->labels), valueBase,
                      &texts->members, false);
    }
}

void DecodedJsonWriter::Append(std::string& out, const DecodedMessage& message) {
    static const JsonNumberBases headerBases = {{"msg", 16},           {"len", 16},
                                                {"ack", 10},           {"ext", 10},
                                                {"sourcenodetype", 10}, {"destinationnodetype", 10}};
    Definition* definition = Prepared(message.Definition());
    out += "\"message\": ";
    AppendMembers(out, message.Attributes(), {}, headerBases, definition ? &definition->members : nullptr, true);
    out += ", \"fields\": [";
    const DecodedMessage::FieldRange fields = message.Fields();
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) out += ", ";
        AppendField(out, fields[i], &definition->fields[i]);
    }
    out += ']';
}

}  // namespace brennic::cli
