#ifndef LGZ_WINDOW_FOLDER_WATCHER_H_
#define LGZ_WINDOW_FOLDER_WATCHER_H_

#include <QByteArray>
#include <QObject>

#include <map>
#include <set>

#include "window/folder_listing.h"
#include "window/watch_system.h"

class QSocketNotifier;

namespace lgz::window {

// Tells when the entries of watched folders change on disk. Folders are named
// by their paths' bytes, which QFileSystemWatcher cannot take: it re-encodes
// names from text, and a name that is not valid in the locale is lost.
class FolderWatcher : public QObject {
  Q_OBJECT

 public:
  // A watcher for a list of `kind`: a file list also hears of files written
  // and of changed times, which change a source's state.
  FolderWatcher(EntryKind kind, WatchSystem& system, QObject* parent = nullptr);
  FolderWatcher(const FolderWatcher&) = delete;
  FolderWatcher& operator=(const FolderWatcher&) = delete;
  ~FolderWatcher() override;

  // False when `folder` cannot be watched: it is gone, the user's inotify
  // instances or watches are used up, or its file system does not report
  // every change. Adding a folder watched already changes nothing. Without an
  // instance, each call asks for one again: other programs may have ended.
  bool addPath(const QByteArray& folder);
  void removePath(const QByteArray& folder);

 signals:
  // Once for each folder after a burst of changes; also when the folder
  // itself is removed or moved away, which ends its watch.
  void folderChanged(const QByteArray& folder);

 private:
  // Gets an inotify instance, when there is one to be had.
  void open();
  void readEvents();

  WatchSystem& system_;
  int fd_ = -1;
  unsigned mask_;
  QSocketNotifier* notifier_ = nullptr;
  // Two paths to one folder (through a link) share one watch.
  std::map<int, std::set<QByteArray>> paths_;
  std::map<QByteArray, int> watches_;
};

}  // namespace lgz::window

#endif  // LGZ_WINDOW_FOLDER_WATCHER_H_
