#ifndef LGZ_WINDOW_WIN32_SOURCE_LIST_H_
#define LGZ_WINDOW_WIN32_SOURCE_LIST_H_

#include <windows.h>
#include <commctrl.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "window_rules/folder_listing.h"
#include "window_rules/layout.h"

namespace lgz::window {

// File1: the language sources of one folder, one name a row, each with its
// mark, sorted as the Qt window sorts them. Names are kept as the rules give
// them and shown escaped where they must be. The folder is read on a thread
// of its own, so that a folder of any size never holds up the window: the
// listing comes back to the parent as the message `listed`, for Listed().
class SourceList {
 public:
  SourceList(HWND parent, HINSTANCE instance, int id, UINT listed);
  SourceList(const SourceList&) = delete;
  SourceList& operator=(const SourceList&) = delete;
  ~SourceList();

  HWND hwnd() const { return list_; }
  void Place(const Rect& pixels, HFONT font, int dpi);

  const std::filesystem::path& folder() const { return folder_; }
  // Lists `folder` anew, unless it is the one listed already.
  void SetFolder(const std::filesystem::path& folder);
  // Reads the folder again; the selected file stays selected. One read at a
  // time: one asked for meanwhile follows it.
  void Reread();
  // Takes the listing of the message `listed`; false when a change of
  // folder has overtaken it and it is dropped.
  bool Listed(WPARAM reading, LPARAM listing);
  // Selects and shows the file `name` as soon as it is listed.
  void SelectWhenListed(const std::string& name);
  // The selected file, else the focused one; empty for none.
  std::string Chosen() const;
  // Selects the focused row, or the first, when none is selected: coming to
  // the list from the keyboard acts on what the user sees.
  void SelectCurrentIfNone();
  void SetState(const std::string& name, SourceState state);
  // Why the last read could not list the folder; none after a good read.
  const std::error_code& error() const { return error_; }

 private:
  // The name in `row`; empty for no row.
  std::string NameAt(int row) const;
  // Selects and shows the file `name`; false when it is not listed.
  bool Select(const std::string& name);
  int RowOf(const std::string& name) const;
  void Fill(const std::vector<ListedEntry>& entries, const std::string& keep);

  HWND list_;
  UINT listed_;
  HIMAGELIST marks_ = nullptr;
  std::filesystem::path folder_;
  std::vector<ListedEntry> entries_;
  std::error_code error_;
  std::string pending_;
  // Each folder listed has its number; reads of an earlier one are dropped.
  WPARAM generation_ = 0;
  bool again_ = false;
  // Declared last: joined before what its listing is for goes.
  std::jthread reader_;
};

}  // namespace lgz::window

#endif  // LGZ_WINDOW_WIN32_SOURCE_LIST_H_
