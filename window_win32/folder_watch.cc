#include "window_win32/folder_watch.h"

#include <array>
#include <memory>
#include <utility>

namespace lgz::window {
namespace {

constexpr DWORD kChanges = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME | FILE_NOTIFY_CHANGE_LAST_WRITE |
                           FILE_NOTIFY_CHANGE_SIZE;

// What one watch holds: the folder, opened for listing, the event of its
// overlapped reads and the buffer that they fill. The folder may be removed
// meanwhile: it is shared for deletion.
struct Watched {
  explicit Watched(const std::filesystem::path& path)
      : folder(::CreateFileW(path.c_str(), FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                             nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr)),
        changed(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

  WatchHandle folder;
  WatchHandle changed;
  OVERLAPPED overlapped{};
  alignas(DWORD) std::array<char, 16384> buffer{};

  bool Ask() {
    overlapped = OVERLAPPED{};
    overlapped.hEvent = changed.get();
    return ::ReadDirectoryChangesW(folder.get(), buffer.data(), static_cast<DWORD>(buffer.size()), FALSE, kChanges,
                                   nullptr, &overlapped, nullptr) != 0;
  }
};

}  // namespace

FolderWatch::FolderWatch(HWND window, UINT message)
    : window_(window), message_(message), stop_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

FolderWatch::~FolderWatch() { Stop(); }

bool FolderWatch::Watch(const std::filesystem::path& folder) {
  Stop();
  auto watched = std::make_unique<Watched>(folder);
  // Asked once here, so that a folder that cannot be followed says so now.
  if (!watched->folder.valid() || !watched->changed.valid() || !watched->Ask()) return false;
  ::ResetEvent(stop_.get());
  thread_ = std::thread([this, watched = std::move(watched)] {
    const std::array<HANDLE, 2> events{stop_.get(), watched->changed.get()};
    for (;;) {
      if (::WaitForMultipleObjects(2, events.data(), FALSE, INFINITE) != WAIT_OBJECT_0 + 1) break;
      DWORD length = 0;
      if (::GetOverlappedResult(watched->folder.get(), &watched->overlapped, &length, FALSE) == 0) return;
      // The window reads the folder itself: what changed does not matter,
      // only that something did, also when the buffer overflowed (0 bytes).
      ::PostMessageW(window_, message_, 0, 0);
      if (!watched->Ask()) return;
    }
    ::CancelIoEx(watched->folder.get(), &watched->overlapped);
    DWORD length = 0;
    ::GetOverlappedResult(watched->folder.get(), &watched->overlapped, &length, TRUE);
  });
  return true;
}

void FolderWatch::Stop() {
  if (!thread_.joinable()) return;
  ::SetEvent(stop_.get());
  thread_.join();
}

}  // namespace lgz::window
