#ifndef LGZ_WINDOW_WIN32_FRM_MAIN_H_
#define LGZ_WINDOW_WIN32_FRM_MAIN_H_

#include <windows.h>

#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "window_rules/start_place.h"
#include "window_win32/folder_tree.h"
#include "window_win32/folder_watch.h"
#include "window_win32/source_list.h"
#include "window_win32/status_line.h"

namespace lgz::window {

// The program's only window, as the Qt window is on Linux: the folder tree
// Dir1, the language sources of the chosen folder in File1, and the status
// line lblDone. A double-click on a source, or Return on it, scrambles it
// into its scrambled language file beside it, on a thread of its own; the
// window goes on painting meanwhile and takes no input until it is done.
class frmMain {
 public:
  // Registers the window's class and shows the window on `start`.
  static HWND Create(HINSTANCE instance, const StartPlace& start, int show);
  // Whether `message`, before it is dispatched, is taken here: all input
  // while a scrambling runs, which the window does not take then, and the
  // keys of the whole window (Tab, F5, Escape, Ctrl+Q).
  static bool Consumes(const MSG& message);

  frmMain(const frmMain&) = delete;
  frmMain& operator=(const frmMain&) = delete;
  ~frmMain();

 private:
  frmMain(HWND window, HINSTANCE instance, const StartPlace& start);

  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT Handle(UINT message, WPARAM wparam, LPARAM lparam);
  bool TakesKey(WPARAM key);
  void Layout(int dpi);
  void Notified(const NMHDR& header);
  void ShowFolder(const std::filesystem::path& folder);
  void ShowListingOutcome();
  void ScrambleChosenFile();
  void Scrambled(LPARAM report);
  void Reread();

  HWND window_;
  StatusLine lblDone;
  FolderTree Dir1;
  SourceList File1;
  FolderWatch watch_;
  HFONT font_ = nullptr;
  std::jthread scrambling_;
  std::string scrambled_name_;
  bool watched_ = false;
  bool listing_failed_ = false;
  // The listed folder when no watch follows it, once the label has said so.
  std::filesystem::path unwatched_;
};

}  // namespace lgz::window

#endif  // LGZ_WINDOW_WIN32_FRM_MAIN_H_
