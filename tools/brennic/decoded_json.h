// A decoded message as JSON members for scripts: numbers as numbers, with
// the text the profile's format gives them, choices with their option's
// text, bit groups with their labels.
#ifndef BRENNIC_TOOLS_DECODED_JSON_H
#define BRENNIC_TOOLS_DECODED_JSON_H

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "codec/decoded_message.h"
#include "codec/numbers.h"
#include "json_text.h"

namespace brennic::cli {

// Keeps what a definition fixes (the attributes no frame changes, the
// labels of options and bits) rendered once, so that a stream of frames of
// a few messages costs little more than the frames' own values.
class DecodedJsonWriter {
public:
    // Appends "message": {...}, "fields": [...] of a decoded message.
    void Append(std::string& out, const DecodedMessage& message);

private:
    struct Member {
        std::string key;    // ", \"name\": "
        std::string fixed;  // key and value, for a value no frame changes
    };
    struct Label {
        UnsignedReading value;  // an option's value
        std::string json;       // its description (else value) as a JSON string
    };
    struct Field {
        std::vector<Member> members;
        std::vector<Label> labels;  // one a child
    };
    struct Definition {
        std::vector<Member> members;
        std::vector<Field> fields;
    };

    Definition* Prepared(const PreparedMessage* message);
    static void AppendMembers(std::string& out, const DecodedAttributes& attributes, std::string_view extra,
                              const JsonNumberBases& bases, std::vector<Member>* members, bool byPlace);
    static std::string NumberMembers(const DecodedMessage::Field& field, std::uint32_t value,
                                     std::vector<Label>& labels);
    static void AppendField(std::string& out, const DecodedMessage::Field& field, Field* texts);

    std::unordered_map<std::uint64_t, Definition> definitions_;
};

}  // namespace brennic::cli

#endif
