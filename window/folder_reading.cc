/*
 * Lists one folder's files or subfolders in a fixed order, on the calling thread or on a pool kept
 * for such reads. ReadFolder walks the directory, filters by kind and pattern, and gives each name
 * its shown form. Files then take a second pass for their state, since a target can turn up later
 * in the walk than its source. ReadFolderInBackground runs the same function on the pool and hands
 * the finished listing to the receiver's thread.
 */
#include "window/folder_reading.h"

#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <unordered_set>
#include <utility>

#include "conversion/convert_language_file.h"
#include "conversion/printable.h"

namespace fs = std::filesystem;

QString ShownName(const QByteArray& name) {
  return QString::fromLocal8Bit(lgz::Printable(
      std::string_view(name.constData(), static_cast<std::size_t>(name.size())), lgz::kMaxPrintablePath));
}

Entry EntryNamed(const QByteArray& name) { return Entry{name, ShownName(name)}; }

bool ListsBefore(const Entry& a, const Entry& b) {
  if (const int folded = a.shown.compare(b.shown, Qt::CaseInsensitive); folded != 0) return folded < 0;
  if (const int cased = a.shown.compare(b.shown, Qt::CaseSensitive); cased != 0) return cased < 0;
  // Different bytes can be shown alike; without this step such names would tie, and a binary
  // search could stop at the wrong one.
  return a.name < b.name;
}

namespace {

// Folds ASCII letters only; other bytes must match exactly.
char FoldCase(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool Matches(std::string_view name, std::string_view pattern) {
  while (!pattern.empty()) {
    if (pattern.front() == '*') {
      // The star tries each tail, the empty one included: for "*.c" and "a.c", skip 0 fails on
      // 'a', skip 1 leaves ".c" and matches.
      for (std::size_t skip = 0; skip <= name.size(); ++skip) {
        if (Matches(name.substr(skip), pattern.substr(1))) return true;
      }
      return false;
    }
    if (name.empty() || (pattern.front() != '?' && FoldCase(pattern.front()) != FoldCase(name.front()))) return false;
    name.remove_prefix(1);
    pattern.remove_prefix(1);
  }
  return name.empty();
}

SourceState StateOf(const fs::path& source, const fs::path& target) {
  std::error_code error;
  const fs::file_time_type target_time = fs::last_write_time(target, error);
  if (error) return SourceState::kNotConverted;
  const fs::file_time_type source_time = fs::last_write_time(source, error);
  // The conversion writes its target after it has read the source, so a
  // target as new as its source, to the file system's precision, is its own.
  return !error && target_time < source_time ? SourceState::kOlder : SourceState::kUpToDate;
}

}  // namespace

bool MatchesPattern(const QByteArray& name, const QByteArray& pattern) {
  return Matches(std::string_view(name.constData(), static_cast<std::size_t>(name.size())),
                 std::string_view(pattern.constData(), static_cast<std::size_t>(pattern.size())));
}

Listing ReadFolder(const QByteArray& folder, EntryKind kind, const QByteArray& pattern) {
  Listing listing;
  const fs::path folder_path(folder.toStdString());
  std::error_code error;
  fs::directory_iterator entries(folder_path, error);
  std::unordered_set<std::string> files;
  // A failed increment also ends the walk, so the error is looked at after the loop.
  for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
    std::string name = entries->path().filename().string();
    std::error_code kind_error;
    const bool is_folder = entries->is_directory(kind_error);
    if (is_folder != (kind == EntryKind::kFolders)) continue;
    // Noted before the pattern is applied, so that a target the pattern hides still counts for its
    // source.
    if (kind == EntryKind::kFiles) files.insert(name);
    QByteArray bytes = QByteArray::fromStdString(name);
    if (!pattern.isEmpty() && !MatchesPattern(bytes, pattern)) continue;
    listing.entries.push_back(EntryNamed(bytes));
  }
  if (error) {
    // A walk that broke off halfway gives no entries rather than some of them.
    listing.entries.clear();
    listing.error = error.value();
    return listing;
  }
  if (kind == EntryKind::kFiles) {
    for (Entry& entry : listing.entries) {
      const std::string name = entry.name.toStdString();
      if (name.size() < 3) continue;  // no target name to look for
      const fs::path target = lgz::TargetPath(folder_path, name);
      // Times are read only for a target seen in the walk, which spares the disk for unconverted
      // files.
      if (files.contains(target.filename().string())) entry.state = StateOf(folder_path / name, target);
    }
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
  // Connected before the future is set, so that a quick read's finish is not missed.
  QObject::connect(watcher, &QFutureWatcherBase::finished, receiver, [watcher, done = std::move(done)] {
    done(watcher->result());
    // Deleted later, because the watcher is still emitting its signal here.
    watcher->deleteLater();
  });
  watcher->setFuture(QtConcurrent::run(&FolderReaders(), ReadFolder, folder, kind, pattern));
}
