#ifndef HALVARD_APP_NODE_ID_CHECK_H
#define HALVARD_APP_NODE_ID_CHECK_H

#include <wx/string.h>

namespace halvard {

// A node ID is six characters that read completely as a hexadecimal number.
// "000000" and "FFFFFF" are group and broadcast addresses; they are valid
// only where the addressing mode allows them (exact, case-sensitive match).
bool IsValidNodeId(const wxString& text, bool reservedAllowed);

}  // namespace halvard

#endif
