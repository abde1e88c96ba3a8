#include "window/folder_listing.h"

#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

namespace lgz::window {
namespace {

char FoldCase(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool Matches(std::string_view name, std::string_view pattern) {
  while (!pattern.empty()) {
    if (pattern.front() == '*') {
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

// Whether the entry is a folder, or a link that leads to one. The entry's
// own type needs no call to the system except for links and where the file
// system does not tell it.
bool IsFolder(int folder, const dirent& entry) {
  if (entry.d_type == DT_DIR) return true;
  if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN) return false;
  struct stat status {};
  return fstatat(folder, entry.d_name, &status, 0) == 0 && S_ISDIR(status.st_mode);
}

// `pattern`'s * and ? against `name`, ASCII letter case ignored.
bool MatchesPattern(const QByteArray& name, const QByteArray& pattern) {
  return Matches(std::string_view(name.constData(), static_cast<std::size_t>(name.size())),
                 std::string_view(pattern.constData(), static_cast<std::size_t>(pattern.size())));
}

}  // namespace

Listing ReadFolder(const QByteArray& folder, EntryKind kind, const QByteArray& pattern) {
  Listing listing;
  const std::unique_ptr<DIR, int (*)(DIR*)> entries(opendir(folder.constData()), closedir);
  if (entries == nullptr) {
    listing.error = errno;
    return listing;
  }
  std::vector<QByteArray> names;
  for (;;) {
    errno = 0;
    const dirent* entry = readdir(entries.get());
    if (entry == nullptr) break;
    const std::string_view name(entry->d_name);
    if (name == "." || name == "..") continue;
    if (IsFolder(dirfd(entries.get()), *entry) != (kind == EntryKind::kFolders)) continue;
    QByteArray bytes(name.data(), static_cast<qsizetype>(name.size()));
    if (kind == EntryKind::kFiles) names.push_back(bytes);
    if (!pattern.isEmpty() && !MatchesPattern(bytes, pattern)) continue;
    listing.entries.push_back(EntryNamed(bytes));
  }
  if (errno != 0) {
    listing.entries.clear();
    listing.error = errno;
    return listing;
  }
  if (kind == EntryKind::kFiles) {
    std::unordered_set<std::string_view> files;
    for (const QByteArray& name : names) files.emplace(name.constData(), static_cast<std::size_t>(name.size()));
    for (Entry& entry : listing.entries) entry.state = SourceStateAmong(folder, entry.name, files);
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
