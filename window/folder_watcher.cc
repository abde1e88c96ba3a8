#include "window/folder_watcher.h"

#include <QSocketNotifier>

#include <linux/magic.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

namespace lgz::window {

namespace {

constexpr unsigned kEntriesChanged =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
// A file's time set alone (touch -m) is reported as a modification.
constexpr unsigned kFilesChanged = kEntriesChanged | IN_CLOSE_WRITE | IN_ATTRIB | IN_MODIFY;

// inotify hears of the changes that pass through this machine's kernel only.
// The file systems that other machines, or a server in user space, change
// behind its back (NFS, SMB and CIFS, AFS, Ceph, Coda, 9P, and FUSE, which
// sshfs and the cloud drives are) take a watch, which then stays silent while
// others change the folder: a folder on them counts as not watched, and is
// read again on a timer instead. A FUSE file system that only this machine
// writes to is read again needlessly, which costs a read every few seconds.
bool ReportsEveryChange(std::uint32_t type) {
  switch (type) {
    case NFS_SUPER_MAGIC:
    case SMB_SUPER_MAGIC:
    case CIFS_SUPER_MAGIC:
    case SMB2_SUPER_MAGIC:
    case AFS_SUPER_MAGIC:
    case AFS_FS_MAGIC:
    case CEPH_SUPER_MAGIC:
    case CODA_SUPER_MAGIC:
    case V9FS_MAGIC:
    case FUSE_SUPER_MAGIC:
      return false;
    default:
      return true;
  }
}

}  // namespace

FolderWatcher::FolderWatcher(EntryKind kind, WatchSystem& system, QObject* parent)
    : QObject(parent), system_(system), mask_(kind == EntryKind::kFiles ? kFilesChanged : kEntriesChanged) {
  open();
}

FolderWatcher::~FolderWatcher() {
  if (fd_ >= 0) close(fd_);
}

bool FolderWatcher::addPath(const QByteArray& folder) {
  if (watches_.contains(folder)) return true;
  if (fd_ < 0) open();
  if (fd_ < 0) return false;
  // A file system whose type cannot be told is left to the watch itself,
  // which fails as well where the folder is gone.
  const std::optional<std::uint32_t> type = system_.fileSystemType(folder);
  if (type && !ReportsEveryChange(*type)) return false;
  const int watch = system_.addWatch(fd_, folder, mask_);
  if (watch < 0) return false;
  watches_[folder] = watch;
  paths_[watch].insert(folder);
  return true;
}

void FolderWatcher::removePath(const QByteArray& folder) {
  const auto found = watches_.find(folder);
  if (found == watches_.end()) return;
  const int watch = found->second;
  watches_.erase(found);
  std::set<QByteArray>& sharing = paths_[watch];
  sharing.erase(folder);
  if (sharing.empty()) {
    paths_.erase(watch);
    inotify_rm_watch(fd_, watch);
  }
}

void FolderWatcher::open() {
  fd_ = system_.newInstance();
  if (fd_ < 0) return;
  notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &FolderWatcher::readEvents);
}

void FolderWatcher::readEvents() {
  std::set<int> changed;
  std::set<int> ended;
  alignas(inotify_event) std::array<char, 16384> buffer{};
  for (;;) {
    const ssize_t length = read(fd_, buffer.data(), buffer.size());
    if (length <= 0) break;
    for (ssize_t at = 0; at < length;) {
      inotify_event event{};
      std::memcpy(&event, buffer.data() + at, sizeof event);
      at += static_cast<ssize_t>(sizeof event + event.len);
      // Events were lost: any watched folder may have changed.
      if ((event.mask & IN_Q_OVERFLOW) != 0) {
        for (const auto& [watch, folders] : paths_) changed.insert(watch);
        continue;
      }
      changed.insert(event.wd);
      // A watch follows its folder, but its path no longer leads there once
      // the folder is moved away: it ends then, as it does on removal.
      if ((event.mask & IN_MOVE_SELF) != 0) inotify_rm_watch(fd_, event.wd);
      if ((event.mask & (IN_IGNORED | IN_MOVE_SELF)) != 0) ended.insert(event.wd);
    }
  }
  std::vector<QByteArray> folders;
  for (const int watch : changed) {
    const auto found = paths_.find(watch);
    if (found == paths_.end()) continue;
    folders.insert(folders.end(), found->second.begin(), found->second.end());
    if (ended.contains(watch)) {
      for (const QByteArray& folder : found->second) watches_.erase(folder);
      paths_.erase(found);
    }
  }
  // Receivers may add and remove watches.
  for (const QByteArray& folder : folders) emit folderChanged(folder);
}

}  // namespace lgz::window
