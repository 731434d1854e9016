// The part both message pages share: a message choice and, below it, one row
// of controls per field of the chosen message, generated from the profile;
// and the read-back that turns the controls into message XML and hands it to
// the dialog. The page that owns a composer is its host window.
#ifndef HALVARD_PANELS_MESSAGE_COMPOSER_H
#define HALVARD_PANELS_MESSAGE_COMPOSER_H

#include <array>
#include <memory>
#include <vector>

#include <wx/event.h>
#include <wx/xml/xml.h>

#include "field_slots.h"

class wxBoxSizer;
class wxChoice;
class wxScrolledWindow;
class wxSizer;
class wxWindow;

class MessageComposer {
public:
    struct WindowNames {
        const char* scrolledWindow;
        const char* messageChoice;
    };

    // Places the host at position and sizes it to its parent less 10 by 50
    // pixels, then creates the inner scrolled window (of that size) and the
    // message choice. placeLater: the host is already a notebook page,
    // placed by its notebook, and keeps its place.
    MessageComposer(wxWindow* host, const wxPoint& position, const WindowNames& names,
                    bool placeLater = false);
    ~MessageComposer();
    MessageComposer(const MessageComposer&) = delete;
    MessageComposer& operator=(const MessageComposer&) = delete;

    // Offers the messages (not owned; they must outlive the host) and
    // selects the first. Its controls are built by the first UpdateMessage,
    // so that a page nobody looks at costs no controls.
    void SetMessages(const std::vector<wxXmlNode*>& messages);

    // Builds the controls of the selected message, then regenerates it.
    void BuildSelectedMessage();
    // Regenerates the message from the controls and hands it to the dialog;
    // builds the controls first when the selected message has none yet.
    void UpdateMessage();
    // Whether a message is selected, i.e. whether UpdateMessage hands one on.
    bool HasMessage() const { return SelectedMessage() != nullptr; }

private:
    void OnMessageChoice(wxCommandEvent& event);
    void OnFieldChanged(wxCommandEvent& event);
    void OnChoiceWheel(wxMouseEvent& event);
    void OnPageWheel(wxMouseEvent& event);
    void OnControlFocus(wxFocusEvent& event);
    void TakePageEvents(wxWindow& control);
    void ScrollByWheel(const wxMouseEvent& event);
    void ClearSlots();
    void BuildField(FieldSlot& slot, const wxXmlNode& field);
    void BuildChoiceField(FieldSlot& slot, const wxXmlNode& field, wxSizer& row);
    void BuildBitGroup(FieldSlot& slot, const wxXmlNode& field, wxSizer& row);
    void BuildTextField(FieldSlot& slot, const wxXmlNode& field, wxSizer& row);
    void ReadBack(const FieldSlot& slot, wxXmlNode& field) const;
    static void ReadInitial(wxXmlNode& field);
    void BuildRemainingRows();
    void KeepOnPage(wxChoice& choice) const;
    wxXmlNode* SelectedMessage() const;

    wxWindow* host_;
    wxScrolledWindow* inner_ = nullptr;
    wxBoxSizer* mainSizer_ = nullptr;
    wxChoice* messageChoice_ = nullptr;
    std::array<FieldSlot, MAX_FIELDS> slots_{};
    int widestChoice_ = 0;   // pixels a drop-down list may take on the page
    bool built_ = false;     // the selected message has its controls
    std::size_t builtRows_ = 0;  // fields with controls; the others come when idle
    int generation_ = 0;         // of the selected message's rows
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // for calls queued on the host
    int wheelRemainder_ = 0; // rotation short of a whole line, kept for the next event
};

#endif
