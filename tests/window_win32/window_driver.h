#ifndef LGZ_TESTS_WINDOW_WIN32_WINDOW_DRIVER_H_
#define LGZ_TESTS_WINDOW_WIN32_WINDOW_DRIVER_H_

#include <windows.h>
#include <commctrl.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace lgz::testing {

// A row of File1 as the window shows it.
struct ListedFile {
  std::wstring name;
  int mark = -1;  // the image: the SourceState
  bool selected = false;

  bool operator==(const ListedFile&) const = default;
};

// The window of encrypt-language-files.exe in a process of its own, driven
// as a user drives it, with the mouse and the keyboard (SendInput), and read
// back through its controls' own messages. The controls live in the other
// process, so what a message points to is put into that process's memory.
class WindowDriver {
 public:
  // Starts `program` on `place` and waits, a bounded time, for its window.
  WindowDriver(const std::filesystem::path& program, const std::filesystem::path& place);
  WindowDriver(const WindowDriver&) = delete;
  WindowDriver& operator=(const WindowDriver&) = delete;
  // Closes the window, and ends the process when it does not end by itself.
  ~WindowDriver();

  bool found() const { return window_ != nullptr; }
  HWND window() const { return window_; }

  std::wstring Caption() const;
  std::wstring Status() const;
  std::wstring StatusTooltip() const;
  bool WarningShown() const;
  std::wstring CurrentFolder() const;
  std::vector<ListedFile> Files() const;
  RECT PlaceOf(HWND control) const;  // in the client area
  HWND Tree() const { return tree_; }
  HWND List() const { return list_; }
  HWND StatusText() const { return status_; }

  // One click on the file `name` in File1, or two for a double-click.
  void ClickFile(const std::wstring& name, int clicks = 1);
  // The subfolders of the current folder in Dir1, as it lists them.
  std::vector<std::wstring> Subfolders() const;
  // A click on the subfolder `name` of the current folder in Dir1.
  void ClickSubfolder(const std::wstring& name);
  // Presses `keys` in order, as a chord (VK_CONTROL, 'Q'), and lets them go.
  void PressKeys(const std::vector<WORD>& keys);
  // Whether the process ended within `timeout`.
  bool Ended(std::chrono::milliseconds timeout) const;

 private:
  int RowOf(const std::wstring& name) const;
  std::wstring FolderName(HTREEITEM item) const;
  std::vector<HTREEITEM> SubfolderRows() const;
  void ClickAt(HWND control, const RECT& rect, int clicks);

  PROCESS_INFORMATION process_{};
  HANDLE memory_process_ = nullptr;
  HWND window_ = nullptr;
  HWND tree_ = nullptr;
  HWND list_ = nullptr;
  HWND status_ = nullptr;
  HWND sign_ = nullptr;
  HWND tooltip_ = nullptr;
};

// Polls `condition` every few milliseconds until it holds or `timeout`
// passes: no fixed sleep decides a test.
bool WaitFor(const std::function<bool()>& condition,
             std::chrono::milliseconds timeout = std::chrono::milliseconds(10000));

}  // namespace lgz::testing

#endif  // LGZ_TESTS_WINDOW_WIN32_WINDOW_DRIVER_H_
