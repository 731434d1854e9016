#ifndef HALVARD_APP_FRAME_FORMAT_H
#define HALVARD_APP_FRAME_FORMAT_H

#include <wx/string.h>

namespace halvard {

// Renders raw frame text ("BF F4 ... ", three characters a byte) through a
// format string in which the text before the first '#' precedes and the text
// after the last '#' follows every byte. Without a '#' the whole format is
// both. A trailing partial group of the raw text is dropped.
wxString RenderFrameText(const wxString& rawFrame, const wxString& format);

// Whether the format holds the byte marker "##".
bool FormatHasByteMarker(const wxString& format);

}  // namespace halvard

#endif
