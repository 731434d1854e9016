#include "message_composer.h"

#include <algorithm>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/settings.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "attribute_text.h"
#include "brennic/codec/xml_support.h"
#include "field_reading.h"
#include "message_list.h"
#include "message_sink.h"
#include "toolkit_look.h"
#include "validity_colour.h"

namespace {

constexpr int kScrollStep = 5;
// Scroll units (of kScrollStep pixels) per line of a wheel turn: three lines
// a notch move the page about as far as GTK's own scrolled windows do.
constexpr int kUnitsPerWheelLine = 3;
// Tall enough for the dialog's font with the compact entry style, level
// with the drop-down lists.
constexpr int kTextFieldHeight = 24;
const wxSize kHostMargin(10, 50);
// Around each drop-down list in its sizer.
constexpr int kChoiceBorder = 5;
// Entries longer than this are cut in the middle ("CTRL_MO…_TILT").
constexpr int kLongestEntryChars = 56;

wxString Attribute(const wxXmlNode& node, const char* name, const char* fallback) {
    return halvard::AttributeText(&node, name, fallback);
}

// The n-th element child, 0 = first; null when there are fewer.
wxXmlNode* ElementChild(const wxXmlNode& node, int n) {
    wxXmlNode* child = brennic::FirstElementChild(&node);
    for (; child != nullptr && n > 0; --n) child = brennic::NextElementSibling(child);
    return n == 0 ? child : nullptr;
}

// A field without children is a text field; children whose first "value"
// holds "Bit " make a bit group, any others a choice.
FieldKind KindOf(const wxXmlNode& field) {
    const wxXmlNode* first = brennic::FirstElementChild(&field);
    if (first == nullptr) return FIELD_TEXT;
    return Attribute(*first, "value", "0").Contains(wxS("Bit ")) ? FIELD_BITS : FIELD_CHOICE;
}

// What a new text field holds: a number field its "min", a string nothing.
wxString InitialText(const wxXmlNode& field) {
    const bool isString = Attribute(field, "type", "8-bits").Contains(wxS("string"));
    return isString ? wxString() : Attribute(field, "min", "0");
}

} // namespace

MessageComposer::MessageComposer(wxWindow* host, const wxPoint& position, const WindowNames& names,
                                 bool placeLater)
    : host_(host) {
    // A host already in its notebook has been placed and sized by it; one
    // that is not yet gets the size it is built for.
    const wxSize pageSize = host_->GetParent() != nullptr ? host_->GetParent()->GetSize() - kHostMargin
                                                          : host_->GetSize();
    if (!placeLater) {
        host_->Move(position);
        host_->SetSize(pageSize);
    }
    widestChoice_ = pageSize.x - 2 * kChoiceBorder - wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, host_);
    inner_ = new wxScrolledWindow(host_, wxID_ANY, wxPoint(0, 8), pageSize, wxVSCROLL,
                                  wxString::FromUTF8(names.scrolledWindow));
    inner_->SetScrollRate(kScrollStep, kScrollStep);
    halvard::KeepScrollBarShown(*inner_);
    inner_->Bind(wxEVT_MOUSEWHEEL, &MessageComposer::OnPageWheel, this);
    mainSizer_ = new wxBoxSizer(wxVERTICAL);
    messageChoice_ = new wxChoice(inner_, wxWindow::NewControlId(), wxDefaultPosition, wxDefaultSize, 0,
                                  nullptr, 0, wxDefaultValidator, wxString::FromUTF8(names.messageChoice));
    messageChoice_->Bind(wxEVT_MOUSEWHEEL, &MessageComposer::OnChoiceWheel, this);
    TakePageEvents(*messageChoice_);
    mainSizer_->Add(messageChoice_, 0, wxALL, kChoiceBorder);
    inner_->SetSizer(mainSizer_);
    mainSizer_->FitInside(inner_);
    host_->Bind(wxEVT_CHOICE, &MessageComposer::OnMessageChoice, this, messageChoice_->GetId());
}

MessageComposer::~MessageComposer() {
    host_->Unbind(wxEVT_CHOICE, &MessageComposer::OnMessageChoice, this, messageChoice_->GetId());
    for (FieldSlot& slot : slots_) {
        if (slot.id == wxID_NONE) continue;
        host_->Unbind(wxEVT_TEXT, &MessageComposer::OnFieldChanged, this, slot.id);
        host_->Unbind(wxEVT_CHOICE, &MessageComposer::OnFieldChanged, this, slot.id);
        host_->Unbind(wxEVT_CHECKBOX, &MessageComposer::OnFieldChanged, this, slot.id);
    }
}

void MessageComposer::SetMessages(const std::vector<wxXmlNode*>& messages) {
    for (wxXmlNode* message : messages) messageChoice_->Append(halvard::MessageName(message), message);
    KeepOnPage(*messageChoice_);
    if (messageChoice_->IsEmpty()) return;
    messageChoice_->SetSelection(0);
    messageChoice_->SetToolTip(halvard::MessageDescription(messages.front()));
}

// A very long message name or option text would widen its list, and the
// list's popup, beyond the page and off the screen: such entries are cut in
// the middle and the list keeps to the page.
void MessageComposer::KeepOnPage(wxChoice& choice) const {
    const int wanted = choice.GetBestSize().x;
    // Measured before the list is on screen, its height is not yet final:
    // the sizer measures it again when it lays out the page.
    choice.InvalidateBestSize();
    if (widestChoice_ <= 0 || wanted <= widestChoice_) return;
    halvard::ShortenLongEntries(choice, kLongestEntryChars);
    choice.SetMinSize(wxSize(widestChoice_, -1));
}

void MessageComposer::OnMessageChoice(wxCommandEvent&) {
    BuildSelectedMessage();
}

void MessageComposer::OnFieldChanged(wxCommandEvent&) {
    UpdateMessage();
}

// GTK turns a wheel over a drop-down list into a change of its selection,
// which would change the message behind the user's back while they scroll
// the page. The wheel scrolls the page unless the list has the keyboard
// focus, which is where the user chose to work.
void MessageComposer::OnChoiceWheel(wxMouseEvent& event) {
    const auto* choice = static_cast<const wxWindow*>(event.GetEventObject());
    if (choice != nullptr && choice->HasFocus()) {
        event.Skip();
        return;
    }
    ScrollByWheel(event);
}

// Over a field, a label or the page itself, the wheel moves the page as far
// as over a drop-down list: the toolkits would otherwise scroll by their own
// step where they scroll at all.
void MessageComposer::OnPageWheel(wxMouseEvent& event) { ScrollByWheel(event); }

// A field reached with Tab comes into view, whole, before the user types
// into it.
void MessageComposer::OnControlFocus(wxFocusEvent& event) {
    event.Skip();
    const auto* control = dynamic_cast<const wxWindow*>(event.GetEventObject());
    if (control == nullptr) return;
    constexpr int kMargin = 4;
    const wxRect view = inner_->GetClientRect();
    const wxRect shown(inner_->ScreenToClient(control->GetScreenPosition()), control->GetSize());
    int offset = 0;
    if (shown.GetBottom() + kMargin > view.GetBottom()) offset = shown.GetBottom() + kMargin - view.GetBottom();
    if (shown.GetTop() - kMargin < view.GetTop()) offset = shown.GetTop() - kMargin - view.GetTop();
    if (offset == 0) return;
    int x = 0;
    int y = 0;
    inner_->GetViewStart(&x, &y);
    const int units = offset > 0 ? (offset + kScrollStep - 1) / kScrollStep : -((-offset + kScrollStep - 1) / kScrollStep);
    inner_->Scroll(x, std::max(0, y + units));
}

void MessageComposer::TakePageEvents(wxWindow& control) {
    control.Bind(wxEVT_SET_FOCUS, &MessageComposer::OnControlFocus, this);
    if (dynamic_cast<wxChoice*>(&control) == nullptr) control.Bind(wxEVT_MOUSEWHEEL, &MessageComposer::OnPageWheel, this);
}

void MessageComposer::ScrollByWheel(const wxMouseEvent& event) {
    if (event.GetWheelAxis() != wxMOUSE_WHEEL_VERTICAL || event.GetWheelDelta() <= 0) return;
    wheelRemainder_ += event.GetWheelRotation();
    const int lines = wheelRemainder_ / event.GetWheelDelta();
    wheelRemainder_ %= event.GetWheelDelta();
    if (lines == 0) return;
    int x = 0;
    int y = 0;
    inner_->GetViewStart(&x, &y);
    // A positive rotation is a turn away from the user: up the page.
    inner_->Scroll(x, std::max(0, y - lines * event.GetLinesPerAction() * kUnitsPerWheelLine));
}

wxXmlNode* MessageComposer::SelectedMessage() const {
    const int selection = messageChoice_->GetSelection();
    if (selection == wxNOT_FOUND) return nullptr;
    return static_cast<wxXmlNode*>(messageChoice_->GetClientData(static_cast<unsigned>(selection)));
}

void MessageComposer::ClearSlots() {
    for (FieldSlot& slot : slots_) {
        if (slot.id != wxID_NONE) {
            host_->Unbind(wxEVT_TEXT, &MessageComposer::OnFieldChanged, this, slot.id);
            host_->Unbind(wxEVT_CHOICE, &MessageComposer::OnFieldChanged, this, slot.id);
            host_->Unbind(wxEVT_CHECKBOX, &MessageComposer::OnFieldChanged, this, slot.id);
        }
        if (slot.label != nullptr) slot.label->Destroy();
        if (slot.control != nullptr) slot.control->Destroy();
        if (slot.bitSizer != nullptr) slot.bitSizer->Clear(true);
        slot = FieldSlot{};
    }
    // Item 0 is the message choice; every row after it goes.
    while (mainSizer_->GetItemCount() > 1) mainSizer_->Remove(1);
    mainSizer_->Layout();
    builtRows_ = 0;
    ++generation_;  // rows still to come belong to the old message
}

// Creating a row's GTK controls is most of what a selection costs. The rows
// the page shows are built at once; those below it come right after, once
// the dialog is idle, and until then the message reads their fields as the
// new controls would give them.
void MessageComposer::BuildSelectedMessage() {
    ClearSlots();
    wxXmlNode* message = SelectedMessage();
    if (message == nullptr) return;
    messageChoice_->SetToolTip(halvard::MessageDescription(message));
    const int pageHeight = inner_->GetClientSize().y;
    std::size_t index = 0;
    wxXmlNode* field = brennic::FirstElementChild(message);
    for (; field != nullptr && index < MAX_FIELDS; field = brennic::NextElementSibling(field)) {
        BuildField(slots_[index++], *field);
        if (mainSizer_->CalcMin().y > pageHeight) break;
    }
    builtRows_ = index;
    mainSizer_->Layout();
    mainSizer_->FitInside(inner_);
    built_ = true;
    UpdateMessage();
    if (field != nullptr && brennic::NextElementSibling(field) != nullptr && index < MAX_FIELDS) {
        const std::weak_ptr<int> alive = alive_;
        const int generation = generation_;
        host_->CallAfter([this, alive, generation] {
            if (!alive.expired() && generation == generation_) BuildRemainingRows();
        });
    }
}

void MessageComposer::BuildRemainingRows() {
    wxXmlNode* message = SelectedMessage();
    if (message == nullptr) return;
    std::size_t index = 0;
    for (wxXmlNode* field = brennic::FirstElementChild(message); field != nullptr && index < MAX_FIELDS;
         field = brennic::NextElementSibling(field), ++index) {
        if (index < builtRows_) continue;
        BuildField(slots_[index], *field);
        // The value is already in the frame; the new control only shows
        // whether it is valid.
        wxXmlNode scratch(*field);
        ReadBack(slots_[index], scratch);
    }
    builtRows_ = index;
    mainSizer_->Layout();
    mainSizer_->FitInside(inner_);
}

// What a field's control gives right after it is built: a number field its
// "min", a string field nothing, a choice its first option, a bit group no
// bit.
void MessageComposer::ReadInitial(wxXmlNode& field) {
    wxString value;
    switch (KindOf(field)) {
    case FIELD_TEXT: value = halvard::ReadTextField(InitialText(field), field).value; break;
    case FIELD_CHOICE: value = Attribute(*brennic::FirstElementChild(&field), "value", "0"); break;
    case FIELD_BITS: value = halvard::BitMaskText(0); break;
    }
    brennic::SetXmlAttribute(&field, wxS("value"), value);
}

void MessageComposer::BuildField(FieldSlot& slot, const wxXmlNode& field) {
    const wxString name = Attribute(field, "name", "No name");
    const wxString type = Attribute(field, "type", "8-bits");
    // A field's label never changes. Left to resize itself, it measures its
    // text once for the text and again for the font it inherits; sized once
    // on creation, a page of labels builds measurably faster.
    slot.label = new wxStaticText(inner_, wxID_ANY, name + wxS(":"), wxDefaultPosition, wxDefaultSize,
                                  wxST_NO_AUTORESIZE);
    auto* row = new wxBoxSizer(wxVERTICAL);
    // Nothing in a row stretches: a sizer that shares a row between
    // stretching items makes the row as tall as its tallest item times
    // their number, and sizes it differently depending on what was laid
    // out before.
    row->Add(slot.label, 0, wxEXPAND | wxALL, 1);
    slot.label->Bind(wxEVT_MOUSEWHEEL, &MessageComposer::OnPageWheel, this);
    slot.id = wxWindow::NewControlId();
    switch (KindOf(field)) {
    case FIELD_TEXT: BuildTextField(slot, field, *row); break;
    case FIELD_CHOICE: BuildChoiceField(slot, field, *row); break;
    case FIELD_BITS: BuildBitGroup(slot, field, *row); break;
    }
    mainSizer_->Add(row, 0, wxEXPAND | wxALL, 5);
    if (slot.control != nullptr) {
        slot.control->SetToolTip(
            Attribute(field, "description", "") + wxS("/Type:") + Attribute(field, "type", "??") +
            wxS("/Min:") + Attribute(field, "min", "??") + wxS("/Max:") + Attribute(field, "max", "??"));
    }
}

void MessageComposer::BuildChoiceField(FieldSlot& slot, const wxXmlNode& field, wxSizer& row) {
    auto* choice = new wxChoice(inner_, slot.id, wxDefaultPosition, wxDefaultSize, 0, nullptr, 0,
                                wxDefaultValidator, wxS("choice"));
    row.Add(choice, 0, wxEXPAND | wxALL, 1);
    for (const wxXmlNode* option = brennic::FirstElementChild(&field); option != nullptr;
         option = brennic::NextElementSibling(option)) {
        choice->Append(Attribute(*option, "description", "?"));
    }
    KeepOnPage(*choice);
    slot.control = choice;
    slot.kind = FIELD_CHOICE;
    choice->Bind(wxEVT_MOUSEWHEEL, &MessageComposer::OnChoiceWheel, this);
    TakePageEvents(*choice);
    choice->SetSelection(0);
    host_->Bind(wxEVT_CHOICE, &MessageComposer::OnFieldChanged, this, slot.id);
}

// A group is always eight boxes, one per bit; a definition with fewer than
// eight children leaves the rest as reserved bits.
void MessageComposer::BuildBitGroup(FieldSlot& slot, const wxXmlNode& field, wxSizer& row) {
    slot.kind = FIELD_BITS;
    slot.bitSizer = new wxBoxSizer(wxVERTICAL);
    const wxXmlNode* bit = brennic::FirstElementChild(&field);
    for (wxCheckBox*& box : slot.bits) {
        const wxString label = bit != nullptr ? Attribute(*bit, "value", "bit ") + wxS(": ") +
                                                    Attribute(*bit, "description", "reserved")
                                              : wxString(wxS("bit : reserved"));
        box = new wxCheckBox(inner_, slot.id, label, wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                             wxS("checkBox"));
        slot.bitSizer->Add(box, 0, wxEXPAND | wxALL, 1);
        TakePageEvents(*box);
        if (bit != nullptr) bit = brennic::NextElementSibling(bit);
    }
    row.Add(slot.bitSizer, 0, wxEXPAND | wxALL, 1);
    host_->Bind(wxEVT_CHECKBOX, &MessageComposer::OnFieldChanged, this, slot.id);
}

void MessageComposer::BuildTextField(FieldSlot& slot, const wxXmlNode& field, wxSizer& row) {
    // Created with its text, and bound afterwards, so that filling it in
    // does not count as an edit.
    auto* text = new wxTextCtrl(inner_, slot.id, InitialText(field));
    // GTK measures an entry several pixels taller once the page has been on
    // screen than before; a fixed height lays every row out alike.
    text->SetMinSize(wxSize(-1, kTextFieldHeight));
    row.Add(text, 0, wxEXPAND | wxALL, 1);
    TakePageEvents(*text);
    slot.control = text;
    host_->Bind(wxEVT_TEXT, &MessageComposer::OnFieldChanged, this, slot.id);
}

void MessageComposer::UpdateMessage() {
    const wxXmlNode* selected = SelectedMessage();
    if (selected == nullptr) return;
    if (!built_) {
        BuildSelectedMessage();
        return;
    }
    // The profile stays untouched: values go into a copy.
    wxXmlDocument document;
    document.SetRoot(new wxXmlNode(*selected));
    std::size_t index = 0;
    for (wxXmlNode* field = brennic::FirstElementChild(document.GetRoot());
         field != nullptr && index < MAX_FIELDS; field = brennic::NextElementSibling(field), ++index) {
        if (index < builtRows_) {
            ReadBack(slots_[index], *field);
        } else {
            ReadInitial(*field);
        }
    }
    const std::string text = brennic::SaveXmlUtf8(document);
    auto* sink = dynamic_cast<MessageSink*>(host_->GetGrandParent());
    if (sink == nullptr) return;
    sink->SetAddressing(Attribute(*document.GetRoot(), "addressing", "P2P"));
    sink->SetMessageXml(wxString::FromUTF8(text.data(), text.size()));
}

void MessageComposer::ReadBack(const FieldSlot& slot, wxXmlNode& field) const {
    switch (slot.kind) {
    case FIELD_CHOICE: {
        const auto* choice = static_cast<const wxChoice*>(slot.control);
        const wxXmlNode* option = ElementChild(field, choice->GetSelection());
        const wxString value = option != nullptr ? Attribute(*option, "value", "0") : wxS("0");
        brennic::SetXmlAttribute(&field, wxS("value"), value);
        break;
    }
    case FIELD_BITS: {
        std::uint32_t mask = 0;
        for (std::size_t bit = 0; bit < slot.bits.size(); ++bit) {
            wxCheckBox* box = slot.bits[bit];
            const bool checked = box->GetValue();
            if (checked) mask |= 1u << bit;
            // Setting a reserved bit is allowed but shown.
            halvard::ShowValidity(box, !(checked && box->GetLabel().Contains(wxS("eserved"))));
        }
        brennic::SetXmlAttribute(&field, wxS("value"), halvard::BitMaskText(mask));
        break;
    }
    case FIELD_TEXT: {
        auto* text = static_cast<wxTextCtrl*>(slot.control);
        if (text == nullptr) break;
        const halvard::FieldReading reading = halvard::ReadTextField(text->GetValue(), field);
        brennic::SetXmlAttribute(&field, wxS("value"), reading.value);
        halvard::ShowValidity(text, reading.valid);
        break;
    }
    }
}
