// The decoded message read without a tree must carry what the tree decoder
// gives: the same attributes, names and values, in the same order, on the
// root and on every field, and the definition's options and bits.
#include <gtest/gtest.h>

#include <dirent.h>

#include <utility>
#include <vector>

#include "codec/decoded_message.h"
#include "codec/profiles.h"
#include "codec/vondra_frame.h"
#include "codec_test_util.h"

namespace brennic {
namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

Pairs TreeAttributes(const wxXmlNode* node) {
    Pairs pairs;
    for (const wxXmlAttribute* a = node->GetAttributes(); a != nullptr; a = a->GetNext()) {
        pairs.emplace_back(NarrowText(a->GetName()), NarrowText(a->GetValue()));
    }
    return pairs;
}

Pairs ViewAttributes(const DecodedAttributes& attributes) {
    Pairs pairs;
    for (const DecodedAttribute& a : attributes) pairs.emplace_back(std::string(a.name), std::string(a.value));
    return pairs;
}

// The prepared children of a field against the definition's element children.
void ExpectSameChildren(const PreparedElement& prepared, const wxXmlNode* definition, const std::string& where) {
    std::size_t i = 0;
    for (const wxXmlNode* child = FirstElementChild(definition); child; child = NextElementSibling(child), ++i) {
        ASSERT_LT(i, prepared.children.size()) << where;
        EXPECT_EQ(prepared.children[i].nameText, NarrowText(child->GetName())) << where;
        Pairs attributes;
        for (const auto& a : prepared.children[i].attributes) attributes.emplace_back(a.text, a.value);
        EXPECT_EQ(attributes, TreeAttributes(child)) << where;
    }
    EXPECT_EQ(i, prepared.children.size()) << where;
}

// Reads the frame into message (kept by the caller, so that reading
// messages of other shapes in turn is covered) and compares with the tree.
void ExpectAsTheTree(DecodedMessage& message, const std::uint8_t* frame, const wxXmlNode* definition,
                     const std::string& where) {
    const std::unique_ptr<const PreparedMessage> prepared = definition ? PrepareMessage(*definition) : nullptr;
    message.Read(frame, prepared.get());
    const XmlDocumentPtr tree = DecodeFrame(frame, definition ? CopyXmlNode(*definition) : nullptr);
    const wxXmlNode* root = tree->GetRoot();
    EXPECT_EQ(ViewAttributes(message.Attributes()), TreeAttributes(root)) << where;
    std::size_t i = 0;
    const wxXmlNode* fieldDefinition = definition ? FirstElementChild(definition) : nullptr;
    for (const wxXmlNode* field = FirstElementChild(root); field; field = NextElementSibling(field), ++i) {
        ASSERT_LT(i, message.Fields().size()) << where;
        const DecodedMessage::Field& read = message.Fields()[i];
        EXPECT_EQ(ViewAttributes(read.attributes), TreeAttributes(field)) << where << ", field " << i;
        ExpectSameChildren(*read.definition, fieldDefinition, where + ", field " + std::to_string(i));
        fieldDefinition = NextElementSibling(fieldDefinition);
    }
    EXPECT_EQ(i, message.Fields().size()) << where;
}

// A frame of the message with `parameters` parameter bytes of a pattern
// that seeds every kind of byte (zero, control, high) over the messages.
VondraV3Frame::Record Frame(std::uint8_t id, unsigned parameters, unsigned seed) {
    VondraV3Frame::Record frame{};
    frame[0] = id;
    frame[1] = static_cast<std::uint8_t>((seed & 1u) << 7 | (seed & 3u) << 5 | (kMinFrameLength + parameters));
    frame[2] = static_cast<std::uint8_t>(seed * 37u);
    for (unsigned i = 3; i < 9; ++i) frame[i] = static_cast<std::uint8_t>(seed * 11u + i);
    for (unsigned i = 0; i < parameters; ++i) frame[9 + i] = static_cast<std::uint8_t>(seed * 53u + i * 29u);
    return frame;
}

TEST(DecodedMessage, CarriesWhatTheTreeCarries) {
    // Entities, a non-ASCII name, values in place and added, a field beyond
    // the frame, options below a field, text and a comment (which the text
    // writer leaves to the tree, but which carry no attributes).
    const XmlDocumentPtr profile = ParseXmlBytes(
        "<profile><g>"
        "<message msg=\"0x81\" name=\"ALL &amp; &quot;more&quot;\" ack=\"9\" len=\"x\" note=\"caf\xE9\">"
        "<a type=\"8-bits\" value=\"old\"/><b type=\"16-bits\"/><c type=\"char\" name=\"&lt;c&gt;\"/>"
        "<s type=\"string\" size=\"6\"><option value=\"1\" description=\"one\"/><bit value=\"b\"/></s>"
        "<u type=\"24-bits\" value=\"keep\"/>"
        "</message>"
        "<message msg=\"82\"/><message msg=\"83\" nam\xE1=\"V\"><!-- c --><f/>text<f _ize=\"1\" \xF3ize=\"2\"/></message>"
        "</g></profile>");
    ASSERT_NE(profile, nullptr);
    DecodedMessage message;
    for (unsigned id : {0x81u, 0x82u, 0x83u, 0x84u, 0x81u}) {
        for (unsigned parameters : {0u, 3u, 20u}) {
            const auto frame = Frame(static_cast<std::uint8_t>(id), parameters, parameters + id);
            const std::unique_ptr<wxXmlNode> definition = FindMessageInDocument(*profile, static_cast<std::uint8_t>(id));
            ExpectAsTheTree(message, frame.data(), definition.get(),
                            "msg " + std::to_string(id) + ", " + std::to_string(parameters) + " bytes");
        }
    }
}

TEST(DecodedMessage, CarriesWhatTheTreeCarriesForEverySampleMessage) {
    DIR* folder = ::opendir("Profiles");
    ASSERT_NE(folder, nullptr) << "run in the folder of the programs";
    int messages = 0;
    DecodedMessage message;  // one for all: messages of every size in turn
    for (const dirent* entry = ::readdir(folder); entry != nullptr; entry = ::readdir(folder)) {
        const std::string name = entry->d_name;
        if (name.size() < 4 || name.compare(name.size() - 4, 4, ".xml") != 0) continue;
        const XmlDocumentPtr profile = LoadXmlFile("Profiles/" + name);
        if (!profile) continue;
        for (unsigned id = 0; id < 256; ++id) {
            const std::unique_ptr<wxXmlNode> definition = FindMessageInDocument(*profile, static_cast<std::uint8_t>(id));
            if (!definition) continue;
            ++messages;
            for (unsigned parameters = 0; parameters <= 20; parameters += 4) {
                const auto frame = Frame(static_cast<std::uint8_t>(id), parameters, id + parameters);
                ExpectAsTheTree(message, frame.data(), definition.get(),
                                name + ", msg " + std::to_string(id) + ", " + std::to_string(parameters) + " bytes");
            }
        }
    }
    ::closedir(folder);
    EXPECT_GT(messages, 20);
}

}  // namespace
}  // namespace brennic
