/*
 * Builds the nodes pane: a bar with a progress label and Cancel and Discover buttons, above a
 * single-selection table of found nodes. The panel does no bus work itself. Its buttons and its
 * row selection only call the callbacks held in onDiscover_, onCancel_ and onChoose_, and do
 * nothing while a callback is empty. The owner drives a discovery through DiscoveryStarted, any
 * number of DiscoveryProgress calls and then DiscoveryDone. DiscoveryDone swaps Cancel back for
 * Discover and refills the table.
 */
#include "nodes_panel.h"

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "codec/profiles.h"

namespace brennic::console {

NodesPanel::NodesPanel(wxWindow* parent) : wxPanel(parent, wxID_ANY) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* bar = new wxBoxSizer(wxHORIZONTAL);
    bar->Add(new wxStaticText(this, wxID_ANY, wxS("Nodes")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 4);
    // The bar gives the label its width: a discovery's progress, a hundred
    // texts in a burst, is not measured text by text.
    progress_ = new wxStaticText(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                                 wxST_ELLIPSIZE_END | wxST_NO_AUTORESIZE, wxS("ID_CONSOLE_DISCOVERY_PROGRESS"));
    bar->Add(progress_, 1, wxALIGN_CENTER_VERTICAL | wxALL, 4);
    cancel_ = new wxButton(this, wxID_ANY, wxS("Cancel"), wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                           wxS("ID_CONSOLE_CANCEL"));
    discover_ = new wxButton(this, wxID_ANY, wxS("Discover"), wxDefaultPosition, wxDefaultSize, 0,
                             wxDefaultValidator, wxS("ID_CONSOLE_DISCOVER"));
    discover_->SetToolTip(wxS("Find the nodes on the bus (Ctrl+D)"));
    bar->Add(cancel_, 0, wxALL, 2);
    bar->Add(discover_, 0, wxALL, 2);
    top->Add(bar, 0, wxEXPAND);
    table_ = new wxListCtrl(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxLC_SINGLE_SEL,
                            wxDefaultValidator, wxS("ID_CONSOLE_NODES"));
    table_->AppendColumn(wxS("Address"), wxLIST_FORMAT_LEFT, FromDIP(64));
    table_->AppendColumn(wxS("Type"), wxLIST_FORMAT_LEFT, FromDIP(40));
    table_->AppendColumn(wxS("Profile"), wxLIST_FORMAT_LEFT, FromDIP(190));
    table_->AppendColumn(wxS("Software"), wxLIST_FORMAT_LEFT, FromDIP(90));
    top->Add(table_, 1, wxEXPAND | wxALL, 2);
    SetSizer(top);
    // Discover stays disabled until the owner calls EnableDiscover, and Cancel shows only between
    // DiscoveryStarted and DiscoveryDone.
    cancel_->Hide();
    discover_->Disable();
    discover_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (onDiscover_) onDiscover_();
    });
    cancel_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (onCancel_) onCancel_();
    });
    table_->Bind(wxEVT_LIST_ITEM_SELECTED, &NodesPanel::OnSelected, this);
}

void NodesPanel::EnableDiscover(bool enable) { discover_->Enable(enable); }

void NodesPanel::DiscoveryStarted() {
    discover_->Disable();
    cancel_->Show();
    progress_->SetLabel(wxS("discovering..."));
    // Showing Cancel changes the widths in the bar, so the layout is redone.
    Layout();
}

// No Layout here: the bar fixes the label's width, so a burst of progress texts resizes nothing.
void NodesPanel::DiscoveryProgress(const std::string& text) { progress_->SetLabel(wxString::FromUTF8(text)); }

void NodesPanel::DiscoveryDone(const std::vector<DiscoveredNode>& nodes, bool cancelled) {
    // The nodes are copied, so OnSelected can map a row back to its node without relying on the
    // caller's vector.
    nodes_ = nodes;
    cancel_->Hide();
    discover_->Enable();
    // Example: three nodes found before a cancel read "cancelled: 3 node(s)".
    progress_->SetLabel(wxString::Format(cancelled ? wxS("cancelled: %zu node(s)") : wxS("%zu node(s)"), nodes.size()));
    table_->DeleteAllItems();
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const DiscoveredNode& node = nodes[i];
        // Row i is inserted at index i, so it matches nodes_[i], which OnSelected relies on. The
        // address is shown as six upper-case hex digits, so 0x1A2B reads 001A2B.
        const long row = table_->InsertItem(static_cast<long>(i), wxString::Format(wxS("%06X"), node.address));
        table_->SetItem(row, 1, wxString::Format(wxS("%u"), node.nodeType));
        table_->SetItem(row, 2, wxString::FromUTF8(NodeTypeProfileFile(node.nodeType)));
        // An empty software version is shown as (no answer).
        table_->SetItem(row, 3, node.softwareVersion.empty() ? wxString(wxS("(no answer)"))
                                                             : wxString::FromUTF8(node.softwareVersion));
    }
    Layout();
}

void NodesPanel::ChooseRow(long row) {
    // A row outside the table is ignored.
    if (row < 0 || row >= table_->GetItemCount()) return;
    table_->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                         wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
}

void NodesPanel::OnSelected(wxListEvent& event) {
    const long row = event.GetIndex();
    // A row past the copied list, or a missing callback, does nothing.
    if (row < 0 || static_cast<std::size_t>(row) >= nodes_.size() || !onChoose_) return;
    onChoose_(nodes_[static_cast<std::size_t>(row)]);
}

}  // namespace brennic::console
