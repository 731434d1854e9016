// Warnings about message XML that the encoder takes leniently: a header
// attribute that is not a number falls back to a default, a number too
// large for its field is cut, field values are read as far as they are
// hexadecimal digits, and the parameter area ends at 20 bytes. The frame
// stays as the library builds it; the tool only says what happened.
#ifndef BRENNIC_TOOLS_MESSAGE_WARNINGS_H
#define BRENNIC_TOOLS_MESSAGE_WARNINGS_H

#include <string>
#include <string_view>
#include <vector>

#include <wx/xml/xml.h>

namespace brennic::cli {

std::vector<std::string> MessageWarnings(const wxXmlNode* root);

// Prints each warning on stderr as "brennic: warning: [where: ]text".
void WarnAboutMessage(const wxXmlNode* root, const std::string& where = {});

// A quick look at a message text: false only when every header attribute
// and field value in it is plainly within range, so that building the tree
// for MessageWarnings can be skipped.
bool MayNeedMessageWarnings(std::string_view text);

}  // namespace brennic::cli

#endif
