// Warnings about message XML that the encoder takes leniently: a header
// attribute that is not a number falls back to a default, a number too
// large for its field is cut, field values are read as far as they are
// hexadecimal digits, and the parameter area ends at 20 bytes. Attributes
// that neither the encoder reads nor the decoder writes, and fields the
// profile does not define, are most likely misspelt and go unencoded. The frame
// stays as the library builds it; the tool only says what happened.
#ifndef BRENNIC_TOOLS_MESSAGE_WARNINGS_H
#define BRENNIC_TOOLS_MESSAGE_WARNINGS_H

#include <string>
#include <string_view>
#include <vector>

#include <wx/xml/xml.h>

namespace brennic::cli {

// profiles: the folder whose definition of the message tells which field
// names and attributes it has (a misspelt attribute would otherwise be
// dropped in silence); empty for none.
std::vector<std::string> MessageWarnings(const wxXmlNode* root, const std::string& profiles = {});

// Prints each warning on stderr as "brennic: warning: [where: ]text".
void WarnAboutMessage(const wxXmlNode* root, const std::string& profiles, const std::string& where = {});

// A quick look at a message text: false only when every attribute is one
// the encoder or decoder knows, every field name one the profile in the
// folder profiles defines, and every header attribute and field value
// plainly within range, so that building the tree for MessageWarnings can be
// skipped.
bool MayNeedMessageWarnings(std::string_view text, const std::string& profiles);

}  // namespace brennic::cli

#endif
