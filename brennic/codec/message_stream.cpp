#include "message_stream.h"

#include "plain_message_reader.h"
#include "xml_support.h"

#include <expat.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>

namespace brennic {
namespace {

// Well inside the tree's own limit, so the tree never refuses what this
// path accepted.
constexpr int kMaxStreamDepth = 200;

struct StreamState {
    XML_Parser parser = nullptr;
    FrameBuilder builder;
    int depth = 0;
    bool rootIsMessage = false;
    bool tooDeep = false;
};

AttributeText Find(const XML_Char** attributes, const char* name) {
    for (int i = 0; attributes[i] != nullptr; i += 2) {
        if (std::strcmp(attributes[i], name) == 0) return std::string_view(attributes[i + 1]);
    }
    return std::nullopt;
}

void XMLCALL OnStart(void* data, const XML_Char* name, const XML_Char** attributes) {
    auto* state = static_cast<StreamState*>(data);
    if (++state->depth > kMaxStreamDepth) {
        state->tooDeep = true;
        XML_StopParser(state->parser, XML_FALSE);
        return;
    }
    if (state->depth == 1) {
        state->rootIsMessage = std::strcmp(name, "message") == 0;
        if (state->rootIsMessage) state->builder.Header([&](const char* n) { return Find(attributes, n); });
    } else if (state->depth == 2 && state->rootIsMessage) {
        state->builder.Field(Find(attributes, "type"), Find(attributes, "value"));
    }
}

void XMLCALL OnEnd(void* data, const XML_Char*) { --static_cast<StreamState*>(data)->depth; }

// Like the tree's loader, entity references in content are passed over
// instead of expanded: the frame never depends on content.
void XMLCALL OnDefault(void*, const XML_Char*, int) {}

// One parser per thread, reset for each text: creating one costs more than
// parsing a short message. Its hash salt is drawn once, at random, so that
// crafted attribute names cannot be aimed at its tables.
XML_Parser ReusedParser() {
    struct Owner {
        XML_Parser parser = XML_ParserCreate(nullptr);
        unsigned long salt = std::random_device{}();
        ~Owner() {
            if (parser != nullptr) XML_ParserFree(parser);
        }
    };
    thread_local Owner owner;
    if (owner.parser == nullptr || XML_ParserReset(owner.parser, nullptr) != XML_TRUE) return nullptr;
    XML_SetHashSalt(owner.parser, owner.salt);
    return owner.parser;
}

}  // namespace

std::optional<FrameBuilder::Record> EncodeMessageText(std::string_view bytes) {
    if (bytes.size() > kMaxXmlTextBytes) return std::nullopt;  // the tree refuses it too
    if (auto frame = ReadPlainMessage(bytes)) return frame;
    // One character per byte, handed to the parser as UTF-8, as the tree's
    // loader does.
    const std::string utf8 = Utf8FromBytes(bytes);
    StreamState state;
    XML_Parser parser = ReusedParser();
    if (parser == nullptr || utf8.size() > 0x7FFFFFFF) return std::nullopt;
    state.parser = parser;
    XML_SetUserData(parser, &state);
    XML_SetElementHandler(parser, OnStart, OnEnd);
    XML_SetDefaultHandler(parser, OnDefault);
    const XML_Status status = XML_Parse(parser, utf8.data(), static_cast<int>(utf8.size()), XML_TRUE);
    if (status != XML_STATUS_OK || state.tooDeep) return std::nullopt;
    if (!state.rootIsMessage) return FrameBuilder::Record{};
    return state.builder.Finish();
}

}  // namespace brennic
