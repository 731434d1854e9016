#include "frame_format.h"

namespace halvard {

wxString RenderFrameText(const wxString& rawFrame, const wxString& format) {
    const wxString prefix = format.BeforeFirst('#');
    const wxString suffix = format.AfterLast('#');
    const size_t bytes = rawFrame.length() / 3;
    wxString out;
    for (size_t i = 0; i < bytes; ++i) {
        out << prefix << rawFrame.Mid(3 * i, 2) << suffix;
    }
    return out;
}

bool FormatHasByteMarker(const wxString& format) {
    return format.Contains(wxS("##"));
}

}  // namespace halvard
