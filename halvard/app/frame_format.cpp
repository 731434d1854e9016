#include "frame_format.h"

#include "brennic/codec/frame_format.h"
#include "brennic/codec/xml_support.h"

namespace halvard {

wxString RenderFrameText(const wxString& rawFrame, const wxString& format) {
    return brennic::WideText(brennic::RenderFrameText(brennic::NarrowText(rawFrame), brennic::NarrowText(format)));
}

bool FormatHasByteMarker(const wxString& format) {
    return format.Contains(wxS("##"));
}

}  // namespace halvard
