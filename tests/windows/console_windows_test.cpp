// Brennic Console on the native Windows controls: the real window on the
// simulated bus, and, when BRENNIC_TEST_COM names a port (the Linux
// simulator's pseudo-terminal mapped as a COM port of the Wine prefix), on
// that port: its nodes found, a message sent and the reply decoded.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <wx/app.h>
#include <wx/choice.h>
#include <wx/config.h>
#include <wx/listctrl.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>

#include "codec/profiles_folder.h"
#include "compose_panel.h"
#include "console_frame.h"
#include "console_gui/console_test_support.h"
#include "log_view.h"
#include "nodes_panel.h"

namespace brennic::console {
namespace {

// The nodes of the sample virtual node list, which both the console's
// simulated bus and the Linux simulator serve by default.
const char* const kSampleNodes[] = {"1A2B3C", "1A2B3D", "04C0DE", "5F00A1"};

class ConsoleWindowsTest : public testing::Test {
protected:
    void SetUp() override {
        // No port remembered from an earlier run: the window offers the
        // simulated bus first.
        wxConfigBase::Get()->DeleteEntry(wxS("/Port/Last"));
        frame_ = new ConsoleFrame(ConsoleOptions{}, ProgramProfilesFolder());
        frame_->Show();
        RunUntil([] { return false; }, 100);
    }
    void TearDown() override {
        frame_->Destroy();
        RunUntil([] { return false; }, 50);
    }
    void Connect(const std::string& port) {
        frame_->ConnectTo(port);
        ASSERT_TRUE(RunUntil([this] { return frame_->Connected(); }))
            << "no connection to " << port << ": " << StatusText(0) << "; " << StatusText(1);
    }
    // Finds the sample nodes, in the table too, and makes the first the receiver.
    void DiscoverTheSampleNodesAndChooseTheFirst() {
        frame_->Discover();
        ASSERT_TRUE(RunUntil([this] { return frame_->Nodes().Nodes().size() == 4 && !frame_->Busy(); }, 60000))
            << frame_->Nodes().Nodes().size() << " node(s), busy " << frame_->Busy() << "; the log:\n" << LogText();
        auto* table = Named<wxListCtrl>(frame_, "ID_CONSOLE_NODES");
        ASSERT_NE(table, nullptr);
        ASSERT_EQ(table->GetItemCount(), 4);
        for (int row = 0; row < 4; ++row) {
            bool listed = false;
            for (const char* address : kSampleNodes) listed = listed || table->GetItemText(row, 0) == address;
            EXPECT_TRUE(listed) << table->GetItemText(row, 0).utf8_string();
        }
        frame_->Nodes().ChooseRow(0);
        ASSERT_TRUE(RunUntil([this] { return !frame_->Compose().Frame().empty(); }));
        EXPECT_EQ(Named<wxTextCtrl>(frame_, "ID_CONSOLE_RECEIVER")->GetValue(), table->GetItemText(0, 0));
    }
    std::string StatusText(int field) { return frame_->GetStatusBar()->GetStatusText(field).utf8_string(); }
    std::string LogText() {
        std::string text;
        for (long row = 0; row < frame_->Log().GetItemCount(); ++row) text += RowText(frame_->Log().Columns(row)) + "\n";
        return text;
    }
    long LastRowOfKind(const std::string& kind) {
        for (long row = frame_->Log().GetItemCount(); row-- > 0;) {
            if (frame_->Log().Columns(row).kind == kind) return row;
        }
        return -1;
    }
    // Sends the composed frame (GET_NODE_ADDR on the Standard page) to the
    // receiver; its exchange row, and the reply decoded by name, in the
    // detail pane too.
    void SendAndExpectTheDecodedReply() {
        const std::string receiver = Named<wxTextCtrl>(frame_, "ID_CONSOLE_RECEIVER")->GetValue().utf8_string();
        frame_->Compose().SendFrame();
        ASSERT_TRUE(RunUntil([this] { return LastRowOfKind("exchange") >= 0; }, 30000));
        const RecordColumns exchange = frame_->Log().Columns(LastRowOfKind("exchange"));
        EXPECT_NE(exchange.summary.find("echo matched"), std::string::npos) << exchange.summary;
        EXPECT_EQ(exchange.destination, receiver);
        const long reply = LastRowOfKind("reply");
        ASSERT_GE(reply, 0);
        const RecordColumns columns = frame_->Log().Columns(reply);
        EXPECT_EQ(columns.message, "POST_NODE_ADDR");
        EXPECT_EQ(columns.source, receiver);
        frame_->Log().SetItemState(reply, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        RunUntil([] { return false; }, 50);
        const wxString detail = Named<wxTextCtrl>(frame_, "ID_CONSOLE_DETAIL")->GetValue();
        EXPECT_TRUE(detail.Contains(wxS("POST_NODE_ADDR"))) << detail.utf8_string();
        EXPECT_TRUE(detail.Contains(wxS("Header"))) << detail.utf8_string();
    }

    ConsoleFrame* frame_ = nullptr;
};

TEST_F(ConsoleWindowsTest, SimulatedBusWorksWithNoPort) {
    EXPECT_EQ(frame_->GetTitle(), wxS("Brennic Console"));
    Connect(kSimulatedPortName);
    EXPECT_TRUE(frame_->GetStatusBar()->GetStatusText(0).Contains(wxS("Simulated bus")));
    DiscoverTheSampleNodesAndChooseTheFirst();
    SendAndExpectTheDecodedReply();
}

TEST_F(ConsoleWindowsTest, ComPortReachesTheNodesBehindIt) {
    const char* port = std::getenv("BRENNIC_TEST_COM");
    if (port == nullptr || *port == '\0') GTEST_SKIP() << "BRENNIC_TEST_COM names no port";
    Connect(port);
    EXPECT_TRUE(frame_->GetStatusBar()->GetStatusText(0).Contains(wxString::FromUTF8(port))) << StatusText(0);
    // The port bar shows the port, not the simulated bus it offered first.
    EXPECT_TRUE(Named<wxChoice>(frame_, "ID_CONSOLE_PORT")->GetStringSelection().StartsWith(wxString::FromUTF8(port)))
        << Named<wxChoice>(frame_, "ID_CONSOLE_PORT")->GetStringSelection().utf8_string();
    DiscoverTheSampleNodesAndChooseTheFirst();
    SendAndExpectTheDecodedReply();
}

}  // namespace
}  // namespace brennic::console
