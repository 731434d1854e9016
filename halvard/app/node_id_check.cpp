/*
 * Rejects by length first, then by the codec's base-16 reader on the narrowed text, then by the
 * two reserved spellings.
 */
#include "node_id_check.h"

#include "brennic/codec/numbers.h"
#include "brennic/codec/xml_support.h"

namespace halvard {

bool IsValidNodeId(const wxString& text, bool reservedAllowed) {
    if (text.length() != 6) return false;
    if (!brennic::ReadUnsigned(brennic::NarrowText(text), 16).IsNumber()) return false;
    if (reservedAllowed) return true;
    return text != wxS("000000") && text != wxS("FFFFFF");
}

}  // namespace halvard
