// Completing a page's message with the dialog's addressing, having the
// library build the frame, and showing it through the format string.
#include <wx/checkbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "brennic/brennic.h"
#include "brennic/codec/xml_support.h"
#include "frame_format.h"
#include "halvard_dialog.h"
#include "validity_colour.h"

namespace {

wxString LastRawFrameSent() {
    const char* raw = BRENNIC_GetLastRawFrameSent();
    return brennic::WideText(raw != nullptr ? raw : "");
}

} // namespace

void HalvardDialog::SetMessageXml(const wxString& messageXml) {
    const wxScopedCharBuffer utf8 = messageXml.utf8_str();
    brennic::XmlDocumentPtr document = brennic::ParseXmlUtf8({utf8.data(), utf8.length()});
    wxString request;
    if (document) {
        wxXmlNode* root = document->GetRoot();
        // Replacing, not appending: a message that already names one of these
        // would otherwise carry the attribute twice.
        brennic::SetXmlAttribute(root, wxS("destinationaddress"), receiverId_->GetValue());
        brennic::SetXmlAttribute(root, wxS("sourceaddress"), senderId_->GetValue());
        brennic::SetXmlAttribute(root, wxS("ack"), ack_->GetValue() ? wxS("1") : wxS("0"));
        brennic::SetXmlAttribute(root, wxS("destinationnodetype"), nodeTypeValue_->GetLabel());
        const std::string text = brennic::SaveXmlUtf8(*document);
        request = wxString::FromUTF8(text.data(), text.size());
    }
    SendAndShow(request);
}

void HalvardDialog::SendAndShow(const wxString& requestText) {
    Trace(wxS("Send:\n"));
    Trace(requestText);
    const std::string request = brennic::NarrowText(requestText);
    // The reply (the decoded answer, or the default text with no port open)
    // is not shown; the call is made for the frame it records.
    (void)BRENNIC_SendFrameXml(request.c_str());
    RenderFrame(LastRawFrameSent());
}

void HalvardDialog::RenderFrame(const wxString& rawFrameText) {
    rawFrame_->SetValue(halvard::RenderFrameText(rawFrameText, format_->GetValue()));
}

// A format without "##" is shown red but still used for the next frame.
void HalvardDialog::OnFormatChanged(wxCommandEvent&) {
    const bool marked = halvard::FormatHasByteMarker(format_->GetValue());
    halvard::ShowValidity(format_, marked);
    if (marked) RenderFrame(LastRawFrameSent());
}
