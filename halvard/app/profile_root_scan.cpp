/*
 * Reads a profile file whole and runs Expat over it, taking only the root element's name and its
 * application and guideline_revision attributes while counting the depth of every element. Each
 * call of StreamProfileRoot owns its parser and ScanState, so separate files can go through it on
 * separate threads. ScanProfileRoot falls back to the codec's tree parser on the same bytes when
 * the stream cannot decide, and summarises that tree with Summarise.
 */
#include "profile_root_scan.h"

#include <expat.h>

#include <cstdint>
#include <cstring>
#include <memory>

#include "brennic/codec/host_files.h"
#include "brennic/codec/xml_support.h"
#include "profile_scan.h"

namespace halvard {
namespace {

// Reaches the Expat callbacks through the user-data pointer; parser is kept so that OnStart can
// stop the parse.
struct ScanState {
    XML_Parser parser = nullptr;
    int depth = 0;
    bool rootSeen = false;
    bool tooDeep = false;
    ProfileSummary summary;
};

void OnStart(void* data, const XML_Char* name, const XML_Char** attributes) {
    auto* state = static_cast<ScanState*>(data);
    // Passing brennic::kMaxXmlDepth stops the parse at once, so the file is refused rather than
    // summarised.
    if (++state->depth > brennic::kMaxXmlDepth) {
        state->tooDeep = true;
        XML_StopParser(state->parser, XML_FALSE);
        return;
    }
    // Only the first start tag is the root; later elements only count depth.
    if (state->rootSeen) return;
    state->rootSeen = true;
    if (std::strcmp(name, "profile") != 0) return;
    state->summary.isProfile = true;
    // The same defaults as ProfileApplication and ProfileRevision, so both paths give equal
    // summaries when an attribute is absent.
    state->summary.application = wxS("UNKNOWN");
    state->summary.revision = wxS("-");
    // Expat hands attributes as name, value pairs ended by a null name.
    for (const XML_Char** attribute = attributes; attribute[0] != nullptr; attribute += 2) {
        if (std::strcmp(attribute[0], "application") == 0) {
            state->summary.application = wxString::FromUTF8(attribute[1]);
        } else if (std::strcmp(attribute[0], "guideline_revision") == 0) {
            state->summary.revision = wxString::FromUTF8(attribute[1]);
        }
    }
}

void OnEnd(void* data, const XML_Char*) {
    --static_cast<ScanState*>(data)->depth;
}

// The file's bytes, or false when the tree loader would refuse to read it.
bool ReadWhole(const std::string& path, std::string& content) {
    std::uint64_t size = 0;
    return brennic::ReadRegularFile(path, brennic::kMaxXmlTextBytes, content, size) &&
           size <= brennic::kMaxXmlTextBytes;
}

struct ParserFree {
    void operator()(XML_ParserStruct* parser) const { XML_ParserFree(parser); }
};

}  // namespace

StreamedRoot StreamProfileRoot(const std::string& path) {
    StreamedRoot result;
    std::string content;
    if (!ReadWhole(path, content)) return result;
    const std::unique_ptr<XML_ParserStruct, ParserFree> parser(XML_ParserCreate(nullptr));
    if (!parser) return result;
    ScanState state;
    state.parser = parser.get();
    XML_SetUserData(parser.get(), &state);
    XML_SetElementHandler(parser.get(), OnStart, OnEnd);
    // XML_TRUE marks this as the final buffer, so Expat checks the whole document, including that
    // the root is closed.
    const bool wellFormed = XML_Parse(parser.get(), content.data(), static_cast<int>(content.size()),
                                      XML_TRUE) == XML_STATUS_OK &&
                            !state.tooDeep && state.rootSeen;
    if (wellFormed) {
        state.summary.parsed = true;
        result.summary = std::move(state.summary);
        return result;
    }
    // The tree loader also reads encodings that the bare parser does not
    // know; what the streaming check refuses, the tree loader decides.
    result.needsTree = !state.tooDeep;
    // After a depth overflow, a failed read or a parser that could not be created, needsTree stays
    // false and the summary stays empty, with parsed false.
    return result;
}

ProfileSummary ScanProfileRoot(const std::string& path) {
    StreamedRoot streamed = StreamProfileRoot(path);
    if (!streamed.needsTree) return std::move(streamed.summary);
    std::string content;
    if (!ReadWhole(path, content)) return ProfileSummary{};
    const brennic::XmlDocumentPtr document = brennic::ParseXmlUtf8(content);
    return Summarise(document.get());
}

}  // namespace halvard
