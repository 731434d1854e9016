/*
 * Implements the live log as a virtual list whose rows come from the record store, held by
 * reference. The control asks for a row's text and look only when it draws that row. Row formats a
 * row through the RecordReader once and keeps it in a map keyed by row index. StoreChanged clears
 * that map when the store shrinks; otherwise it only sets the new count and refreshes the visible
 * rows. An exchange row is formatted as its request frame, with the store's outcome text as its
 * summary, and that same text picks its colour.
 */
#include "log_view.h"

#include <algorithm>

namespace brennic::console {
namespace {

// Rows formatted once stay until this many are kept, then the cache starts
// again: enough for several screens, small beside the store.
constexpr std::size_t kCachedRows = 4096;

// Any kind other than a frame or a probe gets the bad look.
bool IsBad(cli::LineRecord::Kind kind) {
    return kind != cli::LineRecord::kFrame && kind != cli::LineRecord::kProbe;
}

}  // namespace

LogView::LogView(wxWindow* parent, const RecordStore& store, std::string profilesFolder)
    : wxListCtrl(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxLC_VIRTUAL,
                 wxDefaultValidator, wxS("ID_CONSOLE_LOG")),
      store_(store),
      reader_(std::move(profilesFolder)) {
    // The widths are in device-independent pixels and are scaled by FromDIP for the screen. The
    // column order here is the order of the texts that OnGetItemText indexes.
    const struct {
        const wchar_t* title;
        int width;
    } columns[] = {{L"Time", 96}, {L"\u0394 ms", 64}, {L"Kind", 96}, {L"From", 64},
                   {L"To", 64},   {L"Message", 170}, {L"Summary", 520}};
    for (const auto& column : columns) AppendColumn(column.title, wxLIST_FORMAT_LEFT, FromDIP(column.width));
    bad_.SetBackgroundColour(wxColour(0xFF, 0xD6, 0xD6));
    bad_.SetTextColour(wxColour(0x90, 0x00, 0x00));
    noReply_.SetBackgroundColour(wxColour(0xFF, 0xEC, 0xC8));
    sent_.SetTextColour(wxColour(0x00, 0x30, 0xA0));
    exchange_.SetBackgroundColour(wxColour(0xE4, 0xEE, 0xFF));
}

void LogView::StoreChanged() {
    const long before = GetItemCount();
    const long after = static_cast<long>(store_.Size());
    // Fewer records than rows means the cached texts at those indices may describe records that
    // are no longer there, so the whole cache is dropped.
    if (after < before) rows_.clear();
    // The newest row was in view (or there was none): keep following.
    const bool following = before == 0 || GetTopItem() + GetCountPerPage() >= before;
    // Following is judged against the old count, before SetItemCount. Example: top row 90, 20 rows
    // per page and 100 rows before gives 110 >= 100, so the view scrolls to the new last row.
    SetItemCount(after);
    if (following && after > 0) EnsureVisible(after - 1);
    // The rows on screen only: the header stays as it is.
    if (after != before && after > 0) {
        const long top = GetTopItem();
        // The end of the range is clamped to the last row, so a short list refreshes only the rows
        // it has.
        RefreshItems(top, std::min(after - 1, top + GetCountPerPage()));
    }
}

// Only the kind, the bytes and the first and last times of the stored record go into the rebuilt
// record.
cli::LineRecord LogView::Record(long row) const {
    cli::LineRecord record;
    const StoredRecord& stored = store_.At(static_cast<std::size_t>(row));
    record.kind = store_.KindAt(static_cast<std::size_t>(row));
    record.bytes = store_.Bytes(static_cast<std::size_t>(row));
    record.firstMicros = stored.firstMicros;
    record.lastMicros = stored.lastMicros;
    return record;
}

RecordColumns LogView::Columns(long row) const { return Row(row); }

const RecordColumns& LogView::Row(long item) const {
    const auto found = rows_.find(item);
    if (found != rows_.end()) return found->second;
    // The cache is emptied whole rather than trimmed, so the next row after 4096 starts it over. A
    // returned reference lasts only until the cache is next cleared.
    if (rows_.size() >= kCachedRows) rows_.clear();
    const auto index = static_cast<std::size_t>(item);
    const StoredRecord& stored = store_.At(index);
    RecordColumns columns;
    std::int64_t previous = 0;
    const bool hasPrevious = index > 0;
    // The delta is measured from the previous row's first time. Row 0 has no previous row, so the
    // reader gets null.
    if (hasPrevious) previous = store_.At(index - 1).firstMicros;
    // An exchange is drawn as its request: its kind is forced to frame and it is marked as sent
    // here, then the kind, delta and summary are replaced.
    if (store_.IsExchange(index)) {
        cli::LineRecord request = Record(item);
        request.kind = cli::LineRecord::kFrame;
        columns = reader_.Row(request, hasPrevious ? &previous : nullptr, true);
        columns.kind = "exchange";
        // Its time is the request's, earlier than the rows it sums up.
        columns.delta.clear();
        columns.summary = store_.ExchangeText(index);
    } else {
        columns = reader_.Row(Record(item), hasPrevious ? &previous : nullptr, (stored.flags & kSentHere) != 0);
        if ((stored.flags & kAfterGap) != 0) columns.summary = "(after a gap) " + columns.summary;
    }
    return rows_.emplace(item, std::move(columns)).first->second;
}

wxString LogView::OnGetItemText(long item, long column) const {
    // The control may ask for a row past the store while the two are out of step; such a row gets
    // empty text.
    if (item < 0 || static_cast<std::size_t>(item) >= store_.Size()) return wxString();
    const RecordColumns& row = Row(item);
    const std::string* texts[] = {&row.time, &row.delta, &row.kind, &row.source, &row.destination, &row.message,
                                  &row.summary};
    if (column < 0 || column >= 7) return wxString();
    return wxString::FromUTF8(*texts[column]);
}

wxListItemAttr* LogView::OnGetItemAttr(long item) const {
    if (item < 0 || static_cast<std::size_t>(item) >= store_.Size()) return nullptr;
    const auto index = static_cast<std::size_t>(item);
    if (store_.IsExchange(index)) {
        const std::string& outcome = store_.ExchangeText(index);
        // The colour is chosen by searching the outcome text: any of these three phrases gives the
        // no-reply look, and any other outcome gives the exchange look.
        const bool troubled = outcome.find("no reply") != std::string::npos ||
                              outcome.find("not sent") != std::string::npos ||
                              outcome.find("echo differs") != std::string::npos;
        return troubled ? &noReply_ : &exchange_;
    }
    // Kind is tested first, so a bad record that was also sent here is drawn as bad.
    if (IsBad(store_.KindAt(index))) return &bad_;
    if ((store_.At(index).flags & kSentHere) != 0) return &sent_;
    return nullptr;
}

std::string LogView::Detail(long row) const {
    if (row < 0 || static_cast<std::size_t>(row) >= store_.Size()) return {};
    const auto index = static_cast<std::size_t>(row);
    // A plain record's detail is the reader's detail of it.
    if (!store_.IsExchange(index)) return reader_.Detail(Record(row));
    cli::LineRecord request = Record(row);
    request.kind = cli::LineRecord::kFrame;
    // An exchange's detail puts its outcome first, then its request decoded as a frame, as its row
    // is drawn.
    return "exchange: " + store_.ExchangeText(index) + "\n\nrequest " + reader_.Detail(request);
}

std::string LogView::SelectedText() const {
    std::string text;
    // GetNextItem searches forward from the last hit, so rows come out in index order. Each row
    // goes through Row, so a large selection can fill and restart the cache.
    for (long row = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); row != -1;
         row = GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)) {
        text += RowText(Row(row)) + "\n";
    }
    return text;
}

}  // namespace brennic::console
