// The live log: a virtual list over the record store that formats a row
// only when it is drawn (and keeps the rows on screen formatted), colours
// what went wrong, and follows the newest record until the user scrolls up.
#ifndef BRENNIC_CONSOLE_LOG_VIEW_H
#define BRENNIC_CONSOLE_LOG_VIEW_H

#include <string>
#include <unordered_map>
#include <vector>

#include <wx/listctrl.h>

#include "record_store.h"
#include "record_text.h"

namespace brennic::console {

class LogView : public wxListCtrl {
public:
    LogView(wxWindow* parent, const RecordStore& store, std::string profilesFolder);

    // The store grew (or was cleared): the list follows, scrolling to the
    // newest row when the newest row was in view.
    void StoreChanged();
    // The selected rows as tab-separated text, one line each.
    std::string SelectedText() const;
    long SelectedRow() const { return GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); }
    // The columns of a row as shown.
    RecordColumns Columns(long row) const;
    // How a row is drawn (null for the plain look).
    wxListItemAttr* RowLook(long row) const { return OnGetItemAttr(row); }
    // The detail pane's text of a row.
    std::string Detail(long row) const;
    // The outcome text of an exchange, as its row says it.
    std::string Outcome(const Transaction& transaction) const { return reader_.Outcome(transaction); }
    // The record of a row, as the framer gave it.
    cli::LineRecord Record(long row) const;
    // Rows formatted for drawing and kept (benchmarks: the page is shown).
    std::size_t FormattedRows() const { return rows_.size(); }

protected:
    wxString OnGetItemText(long item, long column) const override;
    wxListItemAttr* OnGetItemAttr(long item) const override;

private:
    const RecordColumns& Row(long item) const;

    const RecordStore& store_;
    mutable RecordReader reader_;
    mutable std::unordered_map<long, RecordColumns> rows_;
    mutable wxListItemAttr bad_;
    mutable wxListItemAttr noReply_;
    mutable wxListItemAttr sent_;
    mutable wxListItemAttr exchange_;
};

}  // namespace brennic::console

#endif
