// Checks that a text is what any strict XML reader accepts: expat itself,
// not the library's loader, with nothing of the library in between.
#ifndef BRENNIC_FUZZ_STRICT_XML_H
#define BRENNIC_FUZZ_STRICT_XML_H

#include <expat.h>

#include <climits>
#include <string_view>

namespace brennic::fuzz {

inline bool StrictlyWellFormed(std::string_view text) {
    if (text.size() > static_cast<std::size_t>(INT_MAX)) return false;
    XML_Parser parser = XML_ParserCreate(nullptr);
    const bool ok = XML_Parse(parser, text.data(), static_cast<int>(text.size()), XML_TRUE) == XML_STATUS_OK;
    XML_ParserFree(parser);
    return ok;
}

}  // namespace brennic::fuzz

#endif
