// The console's window driven in-process against the simulated bus: the
// same frame, panels and worker the program shows, with real events.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/notebook.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>

#include "capture_files.h"
#include "codec/profiles_folder.h"
#include "compose_panel.h"
#include "console_frame.h"
#include "console_test_support.h"
#include "log_view.h"
#include "nodes_panel.h"

namespace brennic::console {
namespace {

// Each test opens one ConsoleFrame into frame_; TearDown destroys it unless the test has destroyed
// it already and set frame_ to null.
class ConsoleWindow : public testing::Test {
protected:
    void Open(const ConsoleOptions& options = {}) {
        frame_ = new ConsoleFrame(options, ProgramProfilesFolder());
        frame_->Show();
        // A condition that never holds just runs the event loop for 100 ms, so the shown window
        // can lay out and handle its first events.
        RunUntil([] { return false; }, 100);
    }
    void TearDown() override {
        // Destroy defers the deletion to the event loop, which the 50 ms run below lets happen
        // before the next test.
        if (frame_ != nullptr) frame_->Destroy();
        RunUntil([] { return false; }, 50);
    }
    void ConnectSimulated(sim::Faults faults = {}) {
        PortChoice choice;
        choice.name = kSimulatedPortName;
        choice.faults = std::move(faults);
        frame_->ConnectTo(choice);
        // ConnectTo returns before the connection is made, so the fixture waits for Connected, up
        // to RunUntil's 20 s default.
        ASSERT_TRUE(RunUntil([this] { return frame_->Connected(); }));
    }
    // Discover, then choose the first node as the receiver.
    void DiscoverAndChooseFirst() {
        frame_->Discover();
        // The simulated bus answers with four nodes; choosing a row then fills the compose panel,
        // which is ready once its frame is not empty.
        ASSERT_TRUE(RunUntil([this] { return frame_->Nodes().Nodes().size() == 4; }));
        frame_->Nodes().ChooseRow(0);
        ASSERT_TRUE(RunUntil([this] { return !frame_->Compose().Frame().empty(); }));
    }
    std::size_t RowsOfKind(const std::string& kind) {
        std::size_t count = 0;
        // Counts rows by comparing the kind column's text, so it sees only what the log has shown
        // so far.
        for (long row = 0; row < frame_->Log().GetItemCount(); ++row) {
            if (frame_->Log().Columns(row).kind == kind) ++count;
        }
        return count;
    }
    long LastRowOfKind(const std::string& kind) {
        // row-- > 0 walks from the last row down to row 0; -1 means no row of that kind.
        for (long row = frame_->Log().GetItemCount(); row-- > 0;) {
            if (frame_->Log().Columns(row).kind == kind) return row;
        }
        return -1;
    }

    ConsoleFrame* frame_ = nullptr;
};

TEST_F(ConsoleWindow, FindsTheNodesComposesForOneAndShowsTheExchange) {
    Open();
    EXPECT_EQ(frame_->GetTitle(), wxS("Brennic Console"));
    ConnectSimulated();
    EXPECT_TRUE(frame_->GetStatusBar()->GetStatusText(0).Contains(wxS("Simulated bus")));
    DiscoverAndChooseFirst();
    auto* table = Named<wxListCtrl>(frame_, "ID_CONSOLE_NODES");
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->GetItemCount(), 4);
    EXPECT_EQ(table->GetItemText(0, 0), wxS("1A2B3C"));
    EXPECT_EQ(table->GetItemText(0, 3), wxS("0012345A05"));
    // The receiver's application profile gives the pages: Standard and its groups.
    auto* notebook = Named<wxNotebook>(frame_, "ID_CONSOLE_NOTEBOOK");
    ASSERT_NE(notebook, nullptr);
    EXPECT_GT(notebook->GetPageCount(), 1u);
    EXPECT_EQ(notebook->GetPageText(0), wxS("Standard"));
    EXPECT_EQ(Named<wxTextCtrl>(frame_, "ID_CONSOLE_RECEIVER")->GetValue(), wxS("1A2B3C"));

    const std::size_t before = frame_->Records().Size();
    frame_->Compose().SendFrame();
    ASSERT_TRUE(RunUntil([this] { return LastRowOfKind("exchange") >= 0; }));
    const long exchange = LastRowOfKind("exchange");
    const RecordColumns row = frame_->Log().Columns(exchange);
    EXPECT_NE(row.summary.find("echo matched"), std::string::npos) << row.summary;
    EXPECT_EQ(row.destination, "1A2B3C");
    // A sent frame adds at least three records: the echo of the request, the reply and the
    // exchange row.
    EXPECT_GT(frame_->Records().Size(), before + 2);  // request echo, reply, exchange

    // The reply's detail: its header and fields by name, the bytes both ways.
    const long reply = LastRowOfKind("reply");
    ASSERT_GE(reply, 0);
    // Selecting the reply fills the detail box, which is read after the event loop has run for 50
    // ms.
    frame_->Log().SetItemState(reply, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    RunUntil([] { return false; }, 50);
    const wxString detail = Named<wxTextCtrl>(frame_, "ID_CONSOLE_DETAIL")->GetValue();
    EXPECT_TRUE(detail.Contains(wxS("Header"))) << detail;
    EXPECT_TRUE(detail.Contains(wxS("wire"))) << detail;
    EXPECT_TRUE(detail.Contains(wxS("logical"))) << detail;
    EXPECT_TRUE(detail.Contains(wxS("name = "))) << detail;
    EXPECT_FALSE(frame_->Log().SelectedText().empty());
}

TEST_F(ConsoleWindow, CorruptRepliesAreColouredBadRecords) {
    Open();
    sim::Faults faults;
    faults.corruptReplies = true;
    ConnectSimulated(faults);
    frame_->Discover();
    // Each of the four nodes answers with a corrupt reply, so one discovery gives at least four
    // bad checksum rows.
    ASSERT_TRUE(RunUntil([this] { return RowsOfKind("bad checksum") >= 4; }));
    const long bad = LastRowOfKind("bad checksum");
    wxListItemAttr* attr = frame_->Log().RowLook(bad);
    ASSERT_NE(attr, nullptr);
    EXPECT_TRUE(attr->HasBackgroundColour());
    const long request = LastRowOfKind("request");
    ASSERT_GE(request, 0);
    // A request row must have no look of its own or one without a background colour; only bad
    // records are coloured.
    EXPECT_EQ(frame_->Log().RowLook(request) == nullptr ||
                  !frame_->Log().RowLook(request)->HasBackgroundColour(),
              true);
}

TEST_F(ConsoleWindow, OpensACaptureAndFollowsTheNewestRowOnlyFromTheBottom) {
    // A capture of a discovery with corrupt replies, from the worker itself.
    const std::string path = testing::TempDir() + "console_window.pcap";
    std::remove(path.c_str());
    {
        Open();
        sim::Faults faults;
        faults.corruptReplies = true;
        ConnectSimulated(faults);
        // More rows than the window shows at once.
        for (std::size_t round = 1; round <= 4; ++round) {
            frame_->Discover();
            // Each round adds four more bad rows, so round r waits for 4 * r in all.
            ASSERT_TRUE(RunUntil([&] { return RowsOfKind("bad checksum") >= 4 * round; }));
            // With corrupt replies no node is found; the next Discover waits until the list is
            // empty and the worker is no longer busy.
            ASSERT_TRUE(RunUntil([&] { return frame_->Nodes().Nodes().empty() && !frame_->Busy(); }));
        }
        std::string error;
        ASSERT_TRUE(SaveCapture(path, frame_->Records(), false, error)) << error;
        // The first frame is destroyed and frame_ set to null so TearDown does not destroy it a
        // second time.
        frame_->Destroy();
        frame_ = nullptr;
    }
    RecordStore expected;
    std::string error;
    ASSERT_TRUE(LoadCapture(path, expected, error)) << error;
    ConsoleOptions options;
    // options.read makes the new frame load the capture as it opens, and its store and log must
    // match a store loaded straight from the file.
    options.read = path;
    Open(options);
    EXPECT_EQ(frame_->Records().Size(), expected.Size());
    EXPECT_EQ(static_cast<std::size_t>(frame_->Log().GetItemCount()), expected.Size());
    EXPECT_GE(RowsOfKind("bad checksum"), 4u);
    std::remove(path.c_str());

    // Scrolled up, the list stays where the user put it while records come;
    // back at the bottom, it follows them again.
    LogView& log = frame_->Log();
    log.EnsureVisible(0);
    RunUntil([] { return false; }, 50);
    // With no more rows than fit on a page, the list could not be scrolled and the checks below
    // would prove nothing.
    ASSERT_GT(log.GetItemCount(), log.GetCountPerPage()) << "the window shows fewer rows than the capture has";
    ConnectSimulated();
    long count = log.GetItemCount();
    frame_->Discover();
    // While the view is at row 0, more than four new rows arrive, and the top row must stay 0.
    ASSERT_TRUE(RunUntil([&] { return log.GetItemCount() > count + 4; }));
    EXPECT_EQ(log.GetTopItem(), 0);
    log.EnsureVisible(log.GetItemCount() - 1);
    RunUntil([] { return false; }, 50);
    count = log.GetItemCount();
    frame_->Discover();
    ASSERT_TRUE(RunUntil([&] { return log.GetItemCount() > count + 4; }));
    RunUntil([] { return false; }, 100);
    // Once scrolled to the bottom, the view follows: its top row plus the rows per page reaches at
    // least the last row but one.
    EXPECT_GE(log.GetTopItem() + log.GetCountPerPage(), log.GetItemCount() - 1);
}

}  // namespace
}  // namespace brennic::console
