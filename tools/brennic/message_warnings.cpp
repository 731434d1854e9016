/*
 * Produces the warnings for a message XML tree, and a quick scan of raw message text that decides
 * whether building that tree for the warnings can be skipped. MessageWarnings runs three checks in
 * turn on the root element. The first compares attribute and field names with fixed lists and with
 * the profile definition FindDefinition locates. The second checks header attributes against
 * kHeaderRules, and the third checks field values and the total parameter bytes.
 * MayNeedMessageWarnings reads the text tag by tag into ElementValues and returns true whenever a
 * warning is possible or the scan cannot tell; it uses DefinedFieldNames, whose static cache keeps
 * one profile lookup per message and folder.
 */
#include "message_warnings.h"

#include <cstdio>
#include <map>
#include <optional>
#include <set>

#include "codec/numbers.h"
#include "codec/profiles.h"
#include "codec/xml_support.h"

namespace brennic::cli {
namespace {

// One header attribute as CheckHeader judges it. base is the radix ReadUnsigned reads the text in,
// and fallback is the value reported as used when the text is no number.
struct HeaderRule {
    const char* name;
    int base;
    std::uint32_t largest;  // the largest value the frame field holds
    std::uint32_t fallback;
    const char* format;     // how the value used is shown
};

// Checked in this order, so warnings come out in it. For example, ext="5" reads 5 > 3, so 5 % 4 =
// 1 is reported as used; sourceaddress="zz" is no number, so FFFFFE is reported.
const HeaderRule kHeaderRules[] = {
    {"msg", 16, 0xFF, 0, "%02X"},
    {"ack", 10, 1, 1, "%u"},
    {"ext", 10, 3, 0, "%u"},
    {"sourcenodetype", 16, 0xF, 0, "%X"},
    {"destinationnodetype", 16, 0xF, 0, "%X"},
    {"sourceaddress", 16, 0xFFFFFF, 0xFFFFFE, "%06X"},
    {"destinationaddress", 16, 0xFFFFFF, 0, "%06X"},
};

// CheckFields and MayNeedMessageWarnings both compare their byte totals with this; the warning
// text repeats it as a literal 20.
constexpr unsigned kMaxParameterBytes = 20;

// What the encoder reads or the decoder writes besides the profile's own
// attributes of the definition, which a decoded message also carries.
const char* const kMessageAttributes[] = {"msg", "ack", "ext", "sourcenodetype", "destinationnodetype",
                                          "sourceaddress", "destinationaddress", "name", "description",
                                          "addressing", "len"};
// Accepted on any field element, whatever the profile defines.
const char* const kFieldAttributes[] = {"name", "type", "value", "size", "description", "format", "min", "max"};

// Exact, case-sensitive linear match; N comes from the array reference, so only true arrays can be
// passed, not pointers.
template <std::size_t N>
bool Listed(const char* const (&names)[N], std::string_view name) {
    for (const char* known : names) {
        if (name == known) return true;
    }
    return false;
}

// With no definition (no folder, or no profile defines the message), only the fixed lists decide.
bool DefinitionHas(const wxXmlNode* definition, const wxString& attribute) {
    return definition != nullptr && definition->HasAttribute(attribute);
}

// The profile's definition of the message: the standard profile for
// standard messages, else the application profile of the sender's node
// type (as the decoder reads it) or of the receiver's.
const wxXmlNode* FindDefinition(const std::string& msgText, const std::string& sourceType,
                                const std::string& destinationType, const std::string& profiles, std::string& file) {
    // Every nullptr return taken before a profile is tried leaves file untouched.
    if (profiles.empty()) return nullptr;
    // msg is read as hexadecimal and cut to its low byte, so a value above FF looks up the same id
    // as its last two digits.
    const UnsignedReading msg = ReadUnsigned(msgText, 16);
    if (!msg.IsNumber()) return nullptr;
    const auto id = static_cast<std::uint8_t>(msg.value);
    if (IsStandardMessage(id)) {
        file = kStandardProfileFile;
        return FindCachedMessage(profiles + "/" + file, id);
    }
    // The sender's type is tried before the receiver's, and a type that is no hex number or is
    // above F is skipped. file keeps the name of the last profile tried even when this returns
    // nullptr.
    for (const std::string& typeText : {sourceType, destinationType}) {
        const UnsignedReading type = ReadUnsigned(typeText, 16);
        if (!type.IsNumber() || type.value > 0xF) continue;
        file = NodeTypeProfileFile(type.value);
        if (const wxXmlNode* definition = FindCachedMessage(profiles + "/" + file, id)) return definition;
    }
    return nullptr;
}

// A missing node type counts as 0. A missing msg counts as empty, which fails the number test and
// yields no definition.
const wxXmlNode* FindDefinition(const wxXmlNode* root, const std::string& profiles, std::string& file) {
    return FindDefinition(XmlAttribute(root, "msg", ""), XmlAttribute(root, "sourcenodetype", "0"),
                          XmlAttribute(root, "destinationnodetype", "0"), profiles, file);
}

// The first field element, in document order, whose name attribute equals name.
const wxXmlNode* FieldDefinition(const wxXmlNode* definition, const wxString& name) {
    for (const wxXmlNode* field = FirstElementChild(definition); field; field = NextElementSibling(field)) {
        if (field->GetName() == wxS("field") && field->GetAttribute(wxS("name")) == name) return field;
    }
    return nullptr;
}

// With no definition found, only the fixed lists apply, and no field is reported as missing from
// the profile.
void CheckNames(const wxXmlNode* root, const std::string& profiles, std::vector<std::string>& warnings) {
    std::string file;
    const wxXmlNode* definition = FindDefinition(root, profiles, file);
    for (const wxXmlAttribute* a = root->GetAttributes(); a; a = a->GetNext()) {
        const std::string name = NarrowText(a->GetName());
        if (!Listed(kMessageAttributes, name) && !DefinitionHas(definition, a->GetName())) {
            warnings.push_back("message attribute " + name + " is neither read by the encoder nor written by the "
                               "decoder; it was ignored");
        }
    }
    // Every child element is numbered from 1 in order, the same numbering CheckFields uses, so
    // labels agree between the two checks.
    int index = 1;
    for (const wxXmlNode* field = FirstElementChild(root); field; field = NextElementSibling(field), ++index) {
        const std::string label = "field " + std::to_string(index) + " (" + XmlAttribute(field, "name", "unnamed") + ")";
        // For a field the profile lacks, fieldDefinition stays null, so its attributes are judged
        // by kFieldAttributes alone.
        const wxXmlNode* fieldDefinition = definition ? FieldDefinition(definition, field->GetAttribute(wxS("name"))) : nullptr;
        // An unnamed field is placed by its order alone: no name to misspell.
        if (definition != nullptr && fieldDefinition == nullptr && field->HasAttribute(wxS("name"))) {
            warnings.push_back(label + " is not a field of " + XmlAttribute(definition, "name", "the message") +
                               " in " + file + "; it was encoded where it stands");
        }
        for (const wxXmlAttribute* a = field->GetAttributes(); a; a = a->GetNext()) {
            const std::string name = NarrowText(a->GetName());
            if (!Listed(kFieldAttributes, name) && !DefinitionHas(fieldDefinition, a->GetName())) {
                warnings.push_back(label + " attribute " + name +
                                   " is neither read by the encoder nor written by the decoder; it was ignored");
            }
        }
    }
}

// All the formats used here give at most 8 hex digits, which fits the 16-byte buffer.
std::string Shown(const char* format, std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// Returns 0 for any non-numeric type; callers then test for char and string.
unsigned NumberWidth(std::string_view type) {
    if (type == "8-bits") return 1;
    if (type == "16-bits") return 2;
    if (type == "24-bits") return 3;
    if (type == "32-bits") return 4;
    return 0;
}

// Counts UTF-8 code points by skipping continuation bytes (10xxxxxx). For example, "é" is C3 A9:
// C3 counts, A9 & C0 = 80 does not, so the result is 1.
std::size_t CharacterCount(const std::string& utf8) {
    std::size_t count = 0;
    for (unsigned char c : utf8) count += (c & 0xC0u) != 0x80u;
    return count;
}

// Only attributes that are present are judged; an absent one draws no warning.
void CheckHeader(const wxXmlNode* root, std::vector<std::string>& warnings) {
    for (const HeaderRule& rule : kHeaderRules) {
        if (!root->HasAttribute(rule.name)) continue;
        const std::string text = XmlAttribute(root, rule.name, "");
        const UnsignedReading reading = ReadUnsigned(text, rule.base);
        const std::string quoted = std::string(rule.name) + "=\"" + text + "\"";
        if (!reading.IsNumber()) {
            warnings.push_back(quoted + " is not a " + (rule.base == 16 ? "hexadecimal" : "decimal") + " number; " +
                               Shown(rule.format, rule.fallback) + " was used");
        } else if (reading.value > rule.largest) {
            // The encoder keeps the low bits: modulo the field's range.
            warnings.push_back(quoted + " does not fit its field; " +
                               Shown(rule.format, reading.value % (rule.largest + 1)) + " was used");
        }
    }
}

// Sums the parameter bytes each field takes: its width for a number type, 1 for char, one per
// character for string, and nothing for any other type. A field with no type counts as 8-bits.
void CheckFields(const wxXmlNode* root, std::vector<std::string>& warnings) {
    unsigned bytes = 0;
    int index = 1;
    for (const wxXmlNode* field = FirstElementChild(root); field; field = NextElementSibling(field), ++index) {
        const std::string type = XmlAttribute(field, "type", "8-bits");
        const std::string label = "field " + std::to_string(index) + " (" + XmlAttribute(field, "name", "unnamed") + ")";
        const bool hasValue = field->HasAttribute("value");
        const std::string value = XmlAttribute(field, "value", "");
        if (const unsigned width = NumberWidth(type)) {
            bytes += width;
            // A number field with no value still takes its bytes but draws no warning.
            if (!hasValue) continue;
            const UnsignedReading reading = ReadUnsigned(value, 16);
            // The 32-bit mask is written out because 1u << 32 is undefined. For example, 16-bits
            // gives FFFF, and value="12345" reads 0x12345 > FFFF, so 2345 is reported as used.
            const std::uint32_t mask = width == 4 ? 0xFFFFFFFFu : (1u << (8 * width)) - 1;
            // Computed before the number test, so a text that is no number reports whatever
            // ReadUnsigned produced, masked the same way.
            const std::string used = Shown(width == 4 ? "%08X" : "%X", reading.value & mask);
            if (!reading.IsNumber()) {
                warnings.push_back(label + " value=\"" + value + "\" is not a hexadecimal number; " + used + " was used");
            } else if (reading.value > mask) {
                warnings.push_back(label + " value=\"" + value + "\" does not fit " + type + "; " + used + " was used");
            }
        } else if (type == "char") {
            bytes += 1;
            if (CharacterCount(value) > 1) {
                warnings.push_back(label + " value=\"" + value + "\" is more than one character; the first was used");
            }
        } else if (type == "string") {
            // A string takes one byte per character, not per UTF-8 byte.
            bytes += static_cast<unsigned>(CharacterCount(value));
        }
    }
    // Compared once over all fields, so one warning covers the whole overflow.
    if (bytes > kMaxParameterBytes) {
        warnings.push_back("the fields take " + std::to_string(bytes) +
                           " bytes; a frame carries 20 parameter bytes, the rest was dropped");
    }
}

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// At most maxDigits digits of the base, nothing else.
bool PlainNumber(std::string_view text, int base, std::size_t maxDigits) {
    // Empty text, or more digits than the field shows, is never plain. For example, msg="0FF" has
    // 3 digits, so it goes to the full check.
    if (text.empty() || text.size() > maxDigits) return false;
    for (char c : text) {
        if (base == 16 ? !IsHexDigit(c) : !(c >= '0' && c <= '9')) return false;
    }
    return true;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Returns true only when the written text surely draws no CheckHeader warning. ack and ext compare
// their single digit character, so ack accepts 0 and 1, and ext accepts 0 to 3. Any other name
// returns true; Take's list check judges it instead.
bool PlainHeaderAttribute(std::string_view name, std::string_view text) {
    if (name == "msg") return PlainNumber(text, 16, 2);
    if (name == "sourcenodetype" || name == "destinationnodetype") return PlainNumber(text, 16, 1);
    if (name == "sourceaddress" || name == "destinationaddress") return PlainNumber(text, 16, 6);
    if (name == "ack") return PlainNumber(text, 10, 1) && text[0] <= '1';
    if (name == "ext") return PlainNumber(text, 10, 1) && text[0] <= '3';
    return true;
}

// The attributes of one tag that the quick look judges, as written: an
// entity in a value makes it no plain number and no single character, and
// a text holds no more characters than its written form, so only names
// and types with entities need the full check.
struct ElementValues {
    // Stays true only while every header attribute seen is plain; after the first failure, later
    // attributes are not checked.
    bool plainHeader = true;
    // Only the fixed lists count here, not the profile's own attributes, so a profile-defined
    // attribute also sends the text to the full check.
    bool knownNames = true;
    bool entityInName = false;
    // Views into the scanned text; they are valid only while that text lives.
    std::optional<std::string_view> type;
    std::optional<std::string_view> value;
    std::optional<std::string_view> name;
    // Copied as strings because FindDefinition takes them so; the node types default to "0", as in
    // the element-based FindDefinition.
    std::string msg;
    std::string sourceType = "0";
    std::string destinationType = "0";

    // type, value and name are stored without a header check. msg and the node types are both
    // header-checked and stored.
    void Take(std::string_view attribute, std::string_view text, bool root) {
        knownNames = knownNames && (root ? Listed(kMessageAttributes, attribute) : Listed(kFieldAttributes, attribute));
        if ((attribute == "name" || attribute == "type") && text.find('&') != std::string_view::npos) {
            entityInName = true;
        }
        if (attribute == "type") type = text;
        else if (attribute == "value") value = text;
        else if (attribute == "name") name = text;
        else if (plainHeader) plainHeader = PlainHeaderAttribute(attribute, text);
        if (attribute == "msg") msg = text;
        else if (attribute == "sourcenodetype") sourceType = text;
        else if (attribute == "destinationnodetype") destinationType = text;
    }
    // Adds the field's bytes as CheckFields counts them, and returns whether the written value
    // surely draws no warning. A number of width w allows 2w hex digits, so 16-bits accepts up to
    // FFFF. A char allows at most one written byte, so a multibyte character goes to the full
    // check.
    bool PlainField(std::size_t& bytes) const {
        const std::string_view kind = type.value_or("8-bits");
        if (const unsigned width = NumberWidth(kind)) {
            bytes += width;
            return !value || PlainNumber(*value, 16, 2 * width);
        }
        if (kind == "char") {
            bytes += 1;
            return !value || value->size() <= 1;
        }
        if (kind == "string") bytes += value ? value->size() : 0;
        return true;
    }
};

// The field names of the message's definition, looked up once per message
// and profile folder; false when no profile defines the message.
using FieldNames = std::set<std::string, std::less<>>;

// The key joins folder, msg and both node types with newlines, so two messages share an entry only
// when all four texts match. On a miss, the names of the definition's field elements are stored.
// When nothing defines the message, an empty optional is stored instead, so failed lookups are
// cached too. names points into a map node, which later inserts leave in place.
bool DefinedFieldNames(const ElementValues& header, const std::string& profiles, const FieldNames*& names) {
    // Lives for the whole program and gains one entry per distinct key.
    static std::map<std::string, std::optional<FieldNames>, std::less<>> cache;
    static std::string key;  // its room kept from line to line
    key.assign(profiles).append(1, '\n').append(header.msg).append(1, '\n');
    key.append(header.sourceType).append(1, '\n').append(header.destinationType);
    auto found = cache.find(key);
    if (found == cache.end()) {
        std::string file;
        std::optional<FieldNames> defined;
        if (const wxXmlNode* definition =
                FindDefinition(header.msg, header.sourceType, header.destinationType, profiles, file)) {
            defined.emplace();
            for (const wxXmlNode* field = FirstElementChild(definition); field; field = NextElementSibling(field)) {
                // A defined field without a name adds the empty name.
                if (field->GetName() == wxS("field")) defined->insert(XmlAttribute(field, "name", ""));
            }
        }
        found = cache.emplace(key, std::move(defined)).first;
    }
    names = found->second ? &*found->second : nullptr;
    return names != nullptr;
}

}  // namespace

// A null root gives no warnings. Otherwise names, header and fields are checked, and warnings come
// out in that order.
std::vector<std::string> MessageWarnings(const wxXmlNode* root, const std::string& profiles) {
    std::vector<std::string> warnings;
    if (root == nullptr) return warnings;
    CheckNames(root, profiles, warnings);
    CheckHeader(root, warnings);
    CheckFields(root, warnings);
    return warnings;
}

// Runs the full check; nothing is printed when there are no warnings.
void WarnAboutMessage(const wxXmlNode* root, const std::string& profiles, const std::string& where) {
    for (const std::string& warning : MessageWarnings(root, profiles)) {
        std::fprintf(stderr, "brennic: warning: %s%s\n", where.empty() ? "" : (where + ": ").c_str(), warning.c_str());
    }
}

bool MayNeedMessageWarnings(std::string_view text, const std::string& profiles) {
    // Other quotes and long texts are left to the full check; entities
    // too, but in values, whose raw text is judged conservatively (see
    // ElementValues).
    if (text.find('\'') != std::string_view::npos) return true;
    if (text.size() > 4000) return true;
    std::size_t fieldBytes = 0;
    std::size_t pos = 0;
    bool root = true;
    ElementValues header;
    std::vector<std::string_view> fieldNames;
    // Each '<' starts a tag. Declarations, closing tags and comments are skipped, and the search
    // goes on after that '<'.
    while ((pos = text.find('<', pos)) != std::string_view::npos) {
        ++pos;
        if (pos < text.size() && (text[pos] == '?' || text[pos] == '/' || text[pos] == '!')) continue;
        while (pos < text.size() && !IsBlank(text[pos]) && text[pos] != '>' && text[pos] != '/') ++pos;
        ElementValues element;
        // Attributes up to the end of the tag; '>' may stand inside a value.
        for (;;) {
            while (pos < text.size() && IsBlank(text[pos])) ++pos;
            // Text that ends inside a tag cannot be judged.
            if (pos >= text.size()) return true;
            if (text[pos] == '>' || text[pos] == '/') break;
            const std::size_t equals = text.find('=', pos);
            // Only name="value" with nothing between = and the quote is understood. The name is
            // the text from pos to '=', so a blank before = makes it an unknown name.
            if (equals == std::string_view::npos || equals + 1 >= text.size() || text[equals + 1] != '"') return true;
            const std::size_t end = text.find('"', equals + 2);
            if (end == std::string_view::npos) return true;
            element.Take(text.substr(pos, equals - pos), text.substr(equals + 2, end - equals - 2), root);
            pos = end + 1;
        }
        if (!element.knownNames || element.entityInName) return true;
        // The first tag judged is the message element; every later tag, at any depth, counts as a
        // field.
        if (root) {
            if (!element.plainHeader) return true;
            // Copies the views as well; after the scan, only its strings are used.
            header = element;
        } else {
            if (!element.PlainField(fieldBytes)) return true;
            if (element.name) fieldNames.push_back(*element.name);
        }
        root = false;
    }
    // The same byte limit CheckFields warns about.
    if (fieldBytes > kMaxParameterBytes) return true;
    // With no named field, no name can be unknown.
    if (fieldNames.empty()) return false;
    const FieldNames* defined = nullptr;
    if (!DefinedFieldNames(header, profiles, defined)) return false;  // nothing to check the names against
    for (std::string_view name : fieldNames) {
        // FieldNames uses std::less<>, so a string_view is looked up without building a string.
        if (defined->find(name) == defined->end()) return true;
    }
    return false;
}

}  // namespace brennic::cli
