// The nodes found on the bus: Discover (with its progress, and Cancel) and
// a table of address, node type, application profile and software version.
// Choosing a row makes that node the receiver.
#ifndef BRENNIC_CONSOLE_NODES_PANEL_H
#define BRENNIC_CONSOLE_NODES_PANEL_H

#include <functional>
#include <vector>

#include <wx/panel.h>

#include "bus_session.h"

class wxButton;
class wxListCtrl;
class wxListEvent;
class wxStaticText;

namespace brennic::console {

class NodesPanel : public wxPanel {
public:
    explicit NodesPanel(wxWindow* parent);

    void SetDiscoverHandler(std::function<void()> handler) { onDiscover_ = std::move(handler); }
    void SetCancelHandler(std::function<void()> handler) { onCancel_ = std::move(handler); }
    void SetChooseHandler(std::function<void(const DiscoveredNode&)> handler) { onChoose_ = std::move(handler); }

    void EnableDiscover(bool enable);
    void DiscoveryStarted();
    void DiscoveryProgress(const std::string& text);
    void DiscoveryDone(const std::vector<DiscoveredNode>& nodes, bool cancelled);
    const std::vector<DiscoveredNode>& Nodes() const { return nodes_; }
    void ChooseRow(long row);

private:
    void OnSelected(wxListEvent& event);

    std::vector<DiscoveredNode> nodes_;
    std::function<void()> onDiscover_;
    std::function<void()> onCancel_;
    std::function<void(const DiscoveredNode&)> onChoose_;
    wxButton* discover_ = nullptr;
    wxButton* cancel_ = nullptr;
    wxStaticText* progress_ = nullptr;
    wxListCtrl* table_ = nullptr;
};

}  // namespace brennic::console

#endif
