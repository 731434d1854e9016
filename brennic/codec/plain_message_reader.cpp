/*
 * Reads the plain form of message XML by hand. Read skips one of two fixed declarations, parses
 * exactly one root element with the recursive Element, and allows only blanks after it. Element
 * collects a tag's attributes into one shared list and hands them to Use before reading its
 * content and children up to the matching end tag. Use feeds the root's attributes and those of
 * the root's direct children to the FrameBuilder, and only when the root is `message`. Any step
 * meeting something outside this form returns false, and the read gives nothing.
 */
#include "plain_message_reader.h"

#include <string>
#include <vector>

namespace brennic {
namespace {

constexpr int kMaxDepth = 200;
// An element with more attributes than this is left to the parser.
constexpr std::size_t kMaxAttributes = 32;

// The four characters XML counts as white space.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
// ASCII names without ':', so namespaced names are left to the parser.
bool IsNameStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsNameChar(char c) { return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }

class PlainReader {
public:
    explicit PlainReader(std::string_view text) : text_(text) {}

    std::optional<FrameBuilder::Record> Read() {
        SkipDeclaration();
        SkipBlanks();
        if (!Element(1)) return std::nullopt;
        SkipBlanks();
        if (pos_ != text_.size()) return std::nullopt;
        // A root other than `message` yields an all-zero record, as in the streaming path.
        if (!rootIsMessage_) return FrameBuilder::Record{};
        return builder_.Finish();
    }

private:
    // name points into the text; value owns its decoded form, since entities change its length.
    struct Attribute {
        std::string_view name;
        std::string value;
    };

    // substr stops at the end of the text, so a remainder shorter than s never matches.
    bool At(std::string_view s) const { return text_.substr(pos_, s.size()) == s; }

    // Only the two declarations programs write; any other goes to the parser.
    void SkipDeclaration() {
        for (std::string_view declaration : {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "<?xml version=\"1.0\"?>"}) {
            if (At(declaration)) {
                pos_ += declaration.size();
                return;
            }
        }
    }
    void SkipBlanks() {
        while (pos_ < text_.size() && IsBlank(text_[pos_])) ++pos_;
    }
    bool Name(std::string_view& name) {
        const std::size_t start = pos_;
        if (pos_ >= text_.size() || !IsNameStart(text_[pos_])) return false;
        while (pos_ < text_.size() && IsNameChar(text_[pos_])) ++pos_;
        name = text_.substr(start, pos_ - start);
        return true;
    }
    // A quoted value with the five predefined entities; control characters,
    // character references and anything non-ASCII are left to the parser
    // (it normalises blanks and checks references its own way).
    bool Value(std::string& value) {
        if (pos_ >= text_.size() || (text_[pos_] != '"' && text_[pos_] != '\'')) return false;
        const char quote = text_[pos_++];
        while (pos_ < text_.size() && text_[pos_] != quote) {
            // A run of plain characters, taken whole.
            const std::size_t run = pos_;
            for (; pos_ < text_.size() && text_[pos_] != quote && text_[pos_] != '&'; ++pos_) {
                const auto c = static_cast<unsigned char>(text_[pos_]);
                // A raw '<' is not allowed inside an XML attribute value.
                if (c < 0x20 || c >= 0x7F || c == '<') return false;
            }
            value.append(text_.substr(run, pos_ - run));
            // Stopped on '&': one of the five entities must follow. For example, "a&amp;b" gives
            // "a&b", while "&#38;" is refused.
            if (pos_ >= text_.size() || text_[pos_] == quote) break;
            static const struct { std::string_view entity; char c; } kEntities[] = {
                {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
            bool known = false;
            for (const auto& e : kEntities) {
                if (At(e.entity)) {
                    value += e.c;
                    pos_ += e.entity.size();
                    known = true;
                    break;
                }
            }
            if (!known) return false;
        }
        // Text that ends before the closing quote is refused.
        if (pos_ >= text_.size()) return false;
        ++pos_;
        return true;
    }
    // Text between elements: plain printable ASCII without references.
    bool Content() {
        while (pos_ < text_.size() && text_[pos_] != '<') {
            const auto c = static_cast<unsigned char>(text_[pos_]);
            if (c == '&' || c >= 0x7F || (c < 0x20 && !IsBlank(text_[pos_]))) return false;
            // XML forbids "]]>" in content.
            if (At("]]>")) return false;
            ++pos_;
        }
        return true;
    }
    // The root is depth 1; below 200 levels the text goes to the parser.
    bool Element(int depth) {
        if (depth > kMaxDepth || !At("<")) return false;
        ++pos_;
        std::string_view name;
        if (!Name(name)) return false;
        // One list for every element: each is done with it before its
        // children are read, and its room is kept from element to element.
        std::vector<Attribute>& attributes = attributes_;
        attributes.clear();
        for (;;) {
            const std::size_t before = pos_;
            SkipBlanks();
            if (At("/>") || At(">")) break;
            // An attribute must follow a blank: in `msg="1"ack="2"` the second name comes straight
            // after a value and is refused.
            if (pos_ == before || attributes.size() >= kMaxAttributes) return false;  // blanks must part them
            Attribute attribute;
            if (!Name(attribute.name)) return false;
            SkipBlanks();
            if (!At("=")) return false;
            ++pos_;
            SkipBlanks();
            if (!Value(attribute.value)) return false;
            for (const Attribute& other : attributes) {
                if (other.name == attribute.name) return false;  // the parser refuses this
            }
            attributes.push_back(std::move(attribute));
        }
        // Used before the children are read, since each child clears the shared list.
        Use(depth, name, attributes);
        if (At("/>")) {
            pos_ += 2;
            return true;
        }
        // Steps over the '>' that ended the tag loop.
        ++pos_;
        for (;;) {
            if (!Content()) return false;
            if (At("</")) break;
            if (At("<!") || At("<?")) return false;  // comments, sections, instructions: the parser's
            if (!Element(depth + 1)) return false;
        }
        // Steps over "</". The closing name must equal the opening one, and blanks may come before
        // '>'.
        pos_ += 2;
        std::string_view closing;
        if (!Name(closing) || closing != name) return false;
        SkipBlanks();
        if (!At(">")) return false;
        ++pos_;
        return true;
    }
    void Use(int depth, std::string_view name, const std::vector<Attribute>& attributes) {
        auto lookup = [&attributes](const char* wanted) -> AttributeText {
            for (const Attribute& a : attributes) {
                if (a.name == wanted) return std::string_view(a.value);
            }
            return std::nullopt;
        };
        // Only depths 1 and 2 feed the frame; deeper elements are checked for form but not used.
        if (depth == 1) {
            rootIsMessage_ = name == "message";
            if (rootIsMessage_) builder_.Header(lookup);
        } else if (depth == 2 && rootIsMessage_) {
            builder_.Field(lookup("type"), lookup("value"));
        }
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    bool rootIsMessage_ = false;
    FrameBuilder builder_;
    std::vector<Attribute> attributes_;
};

}  // namespace

std::optional<FrameBuilder::Record> ReadPlainMessage(std::string_view text) { return PlainReader(text).Read(); }

}  // namespace brennic
