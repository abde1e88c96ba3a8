#include "window/folder_listing.h"

#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <utility>

#include "window/path_bytes.h"

namespace lgz::window {

Listing ReadFolder(const QByteArray& folder, EntryKind kind, const QByteArray& pattern) {
  const FolderListing listed = ListFolder(PathOf(folder), kind, pattern.toStdString());
  Listing listing;
  listing.error = listed.error.value();
  listing.entries.reserve(listed.entries.size());
  for (const ListedEntry& listed_entry : listed.entries) {
    Entry entry = EntryNamed(QByteArray::fromStdString(listed_entry.name));
    entry.state = listed_entry.state;
    listing.entries.push_back(std::move(entry));
  }
  // The very order the folder tree looks its rows up in.
  std::sort(listing.entries.begin(), listing.entries.end(), ListsBefore);
  return listing;
}

QThreadPool& FolderReaders() {
  static QThreadPool readers;
  return readers;
}

void ReadFolderInBackground(QObject* receiver, const QByteArray& folder, EntryKind kind, const QByteArray& pattern,
                            std::function<void(Listing listing)> done) {
  // The watcher goes with the receiver; the read itself holds no pointer to
  // either, and its result is then dropped.
  auto* watcher = new QFutureWatcher<Listing>(receiver);
  QObject::connect(watcher, &QFutureWatcherBase::finished, receiver, [watcher, done = std::move(done)] {
    done(watcher->result());
    watcher->deleteLater();
  });
  watcher->setFuture(QtConcurrent::run(&FolderReaders(), ReadFolder, folder, kind, pattern));
}

}  // namespace lgz::window
