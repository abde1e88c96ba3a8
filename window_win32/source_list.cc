/*
 * Shows a folder's sources in a one-column list control and keeps entries_ parallel to it, so that
 * row n of the control is entries_[n]. Reread starts a worker thread that sorts the listing and
 * posts it to the parent window, whose handler has to pass the message on to Listed. There the
 * thread is joined, a listing with an outdated generation number is dropped, and a current one
 * goes through Fill into the control. The worker gets copies of what it needs and touches no
 * member.
 */
#include "window_win32/source_list.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <utility>

#include "format/printable.h"
#include "platform/thread_start.h"
#include "window_rules/name_pattern.h"
#include "window_win32/child_control.h"
#include "window_win32/name_order.h"
#include "window_win32/source_marks.h"
#include "window_win32/wide_text.h"

namespace lgz::window {
namespace {

bool ListsBefore(const ListedEntry& a, const ListedEntry& b) { return NameBefore(Wide(a.name), Wide(b.name)); }

FolderListing SortedListing(const std::filesystem::path& folder) {
  FolderListing listing = ListFolder(folder, EntryKind::kFiles, kSourcePattern);
  std::sort(listing.entries.begin(), listing.entries.end(), ListsBefore);
  return listing;
}

}  // namespace

SourceList::SourceList(HWND parent, HINSTANCE instance, int id, UINT listed)
    : list_(ChildControl(parent, instance, WC_LISTVIEWW,
                         LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_SINGLESEL | LVS_SHOWSELALWAYS, id)),
      listed_(listed) {
  ListView_SetExtendedListViewStyle(list_, LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
  LVCOLUMNW column{};
  column.mask = LVCF_WIDTH;
  ListView_InsertColumn(list_, 0, &column);
}

SourceList::~SourceList() {
  if (marks_ != nullptr) ImageList_Destroy(marks_);
}

void SourceList::Place(const Rect& pixels, HFONT font, int dpi) {
  ::SetWindowPos(list_, nullptr, pixels.left, pixels.top, pixels.width, pixels.height, SWP_NOZORDER | SWP_NOACTIVATE);
  ::SendMessageW(list_, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  // The new image list is handed to the control before the old one is destroyed, so the control is
  // not left with a dead handle. The marks scale with the display: at twice kLogicalDpi they are
  // 32 pixels.
  const HIMAGELIST before = marks_;
  marks_ = SourceMarks(::MulDiv(16, dpi, kLogicalDpi));
  ListView_SetImageList(list_, marks_, LVSIL_SMALL);
  if (before != nullptr) ImageList_Destroy(before);
  RECT client{};
  ::GetClientRect(list_, &client);
  ListView_SetColumnWidth(list_, 0, client.right - client.left);
}

void SourceList::SetFolder(const std::filesystem::path& folder) {
  if (folder == folder_) return;
  folder_ = folder;
  // The number goes up before Reread, which copies it into the read. If folder 1 is still being
  // read, Reread only sets again_; that listing then arrives with 1 against a generation_ of 2, is
  // dropped, and Listed starts the read of the new folder.
  ++generation_;
  pending_.clear();
  ListView_DeleteAllItems(list_);
  entries_.clear();
  Reread();
}

void SourceList::Reread() {
  // reader_ stays joinable until Listed joins it, even once its work is done, so this tests for a
  // listing not yet taken.
  if (reader_.joinable()) {
    again_ = true;
    return;
  }
  try {
    reader_ = lgz::StartStandardThread(
        [parent = ::GetParent(list_), listed = listed_, reading = generation_, folder = folder_] {
          auto listing = std::make_unique<FolderListing>(SortedListing(folder));
          // Once posted, the listing belongs to the message, and Listed takes it back into a
          // unique_ptr. If posting fails, the pointer here still owns it and frees it.
          if (::PostMessageW(parent, listed, reading, reinterpret_cast<LPARAM>(listing.get())) != 0) {
            static_cast<void>(listing.release());
          }
        });
  } catch (const std::exception&) {
    // No thread to be had now: the folder is listed here, the window waiting.
    const FolderListing listing = SortedListing(folder_);
    error_ = listing.error;
    Fill(listing.entries, NameAt(ListView_GetNextItem(list_, -1, LVNI_SELECTED)));
  }
}

bool SourceList::Listed(WPARAM reading, LPARAM listing_pointer) {
  const std::unique_ptr<FolderListing> listing(reinterpret_cast<FolderListing*>(listing_pointer));
  // Joined first, or Reread below would find the reader still joinable and only set again_ once
  // more.
  reader_.join();
  const bool current = reading == generation_;
  if (current) {
    error_ = listing->error;
    Fill(listing->entries, NameAt(ListView_GetNextItem(list_, -1, LVNI_SELECTED)));
    if (!pending_.empty() && Select(pending_)) pending_.clear();
  }
  if (std::exchange(again_, false)) Reread();
  return current;
}

void SourceList::SelectWhenListed(const std::string& name) {
  if (!Select(name)) pending_ = name;
}

bool SourceList::Select(const std::string& name) {
  const int row = RowOf(name);
  if (row < 0) return false;
  ListView_SetItemState(list_, row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  ListView_EnsureVisible(list_, row, FALSE);
  return true;
}

std::string SourceList::Chosen() const {
  const std::string selected = NameAt(ListView_GetNextItem(list_, -1, LVNI_SELECTED));
  return selected.empty() ? NameAt(ListView_GetNextItem(list_, -1, LVNI_FOCUSED)) : selected;
}

void SourceList::SelectCurrentIfNone() {
  if (entries_.empty() || ListView_GetNextItem(list_, -1, LVNI_SELECTED) >= 0) return;
  const int focused = ListView_GetNextItem(list_, -1, LVNI_FOCUSED);
  // With no focused row the index is -1, which max turns into the first row.
  Select(entries_[static_cast<std::size_t>(std::max(focused, 0))].name);
}

void SourceList::SetState(const std::string& name, SourceState state) {
  const int row = RowOf(name);
  if (row < 0) return;
  entries_[static_cast<std::size_t>(row)].state = state;
  LVITEMW item{};
  item.mask = LVIF_IMAGE;
  item.iItem = row;
  // The state's value serves as the image index, which relies on SourceMarks adding the images in
  // that order.
  item.iImage = static_cast<int>(state);
  ListView_SetItem(list_, &item);
}

std::string SourceList::NameAt(int row) const {
  return row >= 0 && static_cast<std::size_t>(row) < entries_.size() ? entries_[static_cast<std::size_t>(row)].name
                                                                      : std::string();
}

int SourceList::RowOf(const std::string& name) const {
  const auto found = std::find_if(entries_.begin(), entries_.end(),
                                  [&name](const ListedEntry& entry) { return entry.name == name; });
  return found == entries_.end() ? -1 : static_cast<int>(found - entries_.begin());
}

void SourceList::Fill(const std::vector<ListedEntry>& entries, const std::string& keep) {
  ::SendMessageW(list_, WM_SETREDRAW, FALSE, 0);
  // Read before the rows are deleted, as an emptied list has no scroll position left to ask for.
  const int top = ListView_GetTopIndex(list_);
  ListView_DeleteAllItems(list_);
  entries_ = entries;
  for (std::size_t row = 0; row < entries_.size(); ++row) {
    // Only the control gets the escaped text; lookups go by the name in entries_. The buffer need
    // only last for the insert, which copies the text.
    std::wstring shown = Wide(lgz::Printable(entries_[row].name, lgz::kMaxPrintablePath));
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_IMAGE;
    item.iItem = static_cast<int>(row);
    item.pszText = shown.data();
    item.iImage = static_cast<int>(entries_[row].state);
    ListView_InsertItem(list_, &item);
  }
  if (!keep.empty()) Select(keep);
  // Rows that stay keep their place in view.
  if (top > 0 && ListView_GetItemCount(list_) > top) ListView_EnsureVisible(list_, top, FALSE);
  ::SendMessageW(list_, WM_SETREDRAW, TRUE, 0);
  ::InvalidateRect(list_, nullptr, TRUE);
}

}  // namespace lgz::window
