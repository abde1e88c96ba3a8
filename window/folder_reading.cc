#include "window/folder_reading.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <utility>

bool ListsBefore(const QString& a, const QString& b) {
  const int folded = a.compare(b, Qt::CaseInsensitive);
  return folded != 0 ? folded < 0 : a.compare(b, Qt::CaseSensitive) < 0;
}

std::optional<QStringList> ReadFolder(const QString& folder, EntryKind kind, const QString& pattern) {
  const QDir::Filters filters =
      kind == EntryKind::kFiles ? QDir::Files : QDir::AllDirs | QDir::Hidden | QDir::NoDotAndDotDot;
  // QDir matches name filters without regard to case unless told otherwise.
  QDirIterator entries(folder, pattern.isEmpty() ? QStringList() : QStringList{pattern}, filters);
  QStringList names;
  while (entries.hasNext()) {
    entries.next();
    names.push_back(entries.fileName());
  }
  // The iterator gives no error; only a folder that shows nothing is asked.
  if (names.isEmpty()) {
    const QFileInfo info(folder);
    if (!info.isDir() || !info.isReadable()) return std::nullopt;
  }
  // The very order the folder tree looks its rows up in.
  std::sort(names.begin(), names.end(), ListsBefore);
  return names;
}

QThreadPool& FolderReaders() {
  static QThreadPool readers;
  return readers;
}

void ReadFolderInBackground(QObject* receiver, const QString& folder, EntryKind kind, const QString& pattern,
                            std::function<void(std::optional<QStringList> names)> done) {
  // The watcher goes with the receiver; the read itself holds no pointer to
  // either, and its result is then dropped.
  auto* watcher = new QFutureWatcher<std::optional<QStringList>>(receiver);
  QObject::connect(watcher, &QFutureWatcherBase::finished, receiver, [watcher, done = std::move(done)] {
    done(watcher->result());
    watcher->deleteLater();
  });
  watcher->setFuture(QtConcurrent::run(&FolderReaders(), ReadFolder, folder, kind, pattern));
}
