#ifndef LGZ_WINDOW_WIN32_SOURCE_LIST_H_
#define LGZ_WINDOW_WIN32_SOURCE_LIST_H_

#include <windows.h>
#include <commctrl.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "window_rules/folder_listing.h"
#include "window_rules/layout.h"

namespace lgz::window {

// File1: the language sources of one folder, one name a row, each with its
// mark, sorted as the Qt window sorts them. Names are kept as the rules give
// them and shown escaped where they must be.
class SourceList {
 public:
  SourceList(HWND parent, HINSTANCE instance, int id);
  SourceList(const SourceList&) = delete;
  SourceList& operator=(const SourceList&) = delete;
  ~SourceList();

  HWND hwnd() const { return list_; }
  void Place(const Rect& pixels, HFONT font, int dpi);

  const std::filesystem::path& folder() const { return folder_; }
  // Lists `folder` anew; false when it is the one listed already.
  bool SetFolder(const std::filesystem::path& folder);
  // Reads the folder again; the selected file stays selected.
  void Reread();
  // Selects and shows the file `name`, when it is listed.
  void Select(const std::string& name);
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
  int RowOf(const std::string& name) const;
  void Fill(const std::vector<ListedEntry>& entries, const std::string& keep);

  HWND list_;
  HIMAGELIST marks_ = nullptr;
  std::filesystem::path folder_;
  std::vector<ListedEntry> entries_;
  std::error_code error_;
};

}  // namespace lgz::window

#endif  // LGZ_WINDOW_WIN32_SOURCE_LIST_H_
