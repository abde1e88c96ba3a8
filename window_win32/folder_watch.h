#ifndef LGZ_WINDOW_WIN32_FOLDER_WATCH_H_
#define LGZ_WINDOW_WIN32_FOLDER_WATCH_H_

#include <windows.h>

#include <filesystem>
#include <thread>

#include "platform/unique_handle.h"

namespace lgz::window {

struct WatchHandleTraits {
  using Value = HANDLE;
  static HANDLE Invalid() { return INVALID_HANDLE_VALUE; }
  static void Close(HANDLE handle) { ::CloseHandle(handle); }
};
using WatchHandle = UniqueHandle<WatchHandleTraits>;

// Follows one folder's entries on disk with ReadDirectoryChangesW, on a
// thread of its own, and posts `message` to `window` after each burst of
// changes: files made, removed, renamed or written, whose marks may change.
class FolderWatch {
 public:
  FolderWatch(HWND window, UINT message);
  FolderWatch(const FolderWatch&) = delete;
  FolderWatch& operator=(const FolderWatch&) = delete;
  ~FolderWatch();

  // Follows `folder` instead of the one before; false when it cannot be
  // followed (it is gone, or its file system does not report changes, as
  // some network shares do not), and nothing is followed then.
  bool Watch(const std::filesystem::path& folder);
  void Stop();

 private:
  void Follow(HANDLE folder, HANDLE changed);

  HWND window_;
  UINT message_;
  WatchHandle stop_;
  std::thread thread_;
};

}  // namespace lgz::window

#endif  // LGZ_WINDOW_WIN32_FOLDER_WATCH_H_
