#include "frame_format.h"

namespace halvard {

// Worked on the whole text: a prefix or suffix such as "→" is shown as typed.
wxString RenderFrameText(const wxString& rawFrame, const wxString& format) {
    const size_t first = format.find(wxUniChar('#'));
    const bool marked = first != wxString::npos;
    const wxString prefix = marked ? format.substr(0, first) : format;
    const wxString suffix = marked ? format.substr(format.rfind(wxUniChar('#')) + 1) : format;
    const size_t bytes = rawFrame.length() / 3;
    wxString out;
    out.reserve(bytes * (prefix.length() + suffix.length() + 2));
    for (size_t i = 0; i < bytes; ++i) {
        out += prefix;
        out += rawFrame.substr(3 * i, 2);
        out += suffix;
    }
    return out;
}

bool FormatHasByteMarker(const wxString& format) {
    return format.Contains(wxS("##"));
}

} // namespace halvard
