// Builds a wx XML tree from UTF-8 text with expat, the parser under wx's
// own loader, and lays the tree out exactly as wx's loader does (text runs,
// CDATA, comments, processing instructions, DOCTYPE, declaration). Unlike
// wx's loader it
// - stops at the first element nested deeper than the limit, so no tree
//   deeper than that ever exists, whatever follows in the text;
// - hands expat the whole text at once and gathers each text run in one
//   buffer, so time and memory grow linearly with the text (wx feeds expat
//   1 KB at a time, which rescans a long token from its start on every
//   feed, and appends each piece of a text run by copying the run so far).
#ifndef BRENNIC_CODEC_XML_TREE_BUILDER_H
#define BRENNIC_CODEC_XML_TREE_BUILDER_H

#include <memory>
#include <string>
#include <string_view>

#include <wx/xml/xml.h>

namespace brennic {

// Where and why a text was refused: line and column count from 1.
struct XmlProblem {
    unsigned long line = 0;
    unsigned long column = 0;
    std::string reason;
};

// Null when the text is not well-formed, nests elements deeper than
// maxDepth, or has no root element; problem, when given, then says why.
std::unique_ptr<wxXmlDocument> BuildXmlTree(std::string_view utf8, int maxDepth, XmlProblem* problem = nullptr);

}  // namespace brennic

#endif
