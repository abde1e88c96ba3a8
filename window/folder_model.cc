#include "window/folder_model.h"

#include <QFileIconProvider>

#include <algorithm>
#include <iterator>
#include <numeric>
#include <utility>

#include "window/folder_reading.h"

struct FolderModel::Folder {
  Folder(QString folder_name, Folder* parent_folder) : name(std::move(folder_name)), parent(parent_folder) {}

  // The row of `subfolder`, found by its name.
  int rowOf(const Folder* subfolder) const {
    return static_cast<int>(std::distance(subfolders.begin(), lowerBound(subfolder->name)));
  }
  std::vector<std::unique_ptr<Folder>>::const_iterator lowerBound(const QString& folder_name) const {
    return std::lower_bound(subfolders.begin(), subfolders.end(), folder_name,
                            [](const std::unique_ptr<Folder>& folder, const QString& n) { return ListsBefore(folder->name, n); });
  }

  QString name;
  Folder* parent;
  // In ListsBefore order.
  std::vector<std::unique_ptr<Folder>> subfolders;
  // Read at least once, so its rows are all there is.
  bool listed = false;
  bool reading = false;
  bool watched = false;
  // Changed on disk while being read: the names on their way may be old.
  bool changed = false;
  // Nonzero for a row put on the way to a folder before its parent was
  // read: the ordinal of that row, so that a read begun before it, which
  // cannot know of it, does not take it away.
  quint64 placed = 0;
};

FolderModel::FolderModel(QObject* parent)
    : QAbstractItemModel(parent),
      top_(std::make_unique<Folder>(QString(), nullptr)),
      icon_(QFileIconProvider().icon(QFileIconProvider::Folder)) {
  top_->listed = true;
  top_->subfolders.push_back(std::make_unique<Folder>("/", top_.get()));
  connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, [this](const QString& path) {
    Folder* folder = find(path);
    if (folder == nullptr) return;
    // A busy folder changes faster than it can be read: one read at a time.
    if (folder->reading) {
      folder->changed = true;
    } else {
      read(folder, path);
    }
  });
}

FolderModel::~FolderModel() = default;

QModelIndex FolderModel::index(const QString& path) {
  const QStringList names = path.split('/', Qt::SkipEmptyParts);
  return indexOf(std::accumulate(names.begin(), names.end(), top_->subfolders.front().get(),
                                 [this](Folder* above, const QString& name) { return subfolder(above, name); }));
}

QString FolderModel::filePath(const QModelIndex& index) const {
  QStringList names;
  for (const Folder* folder = folderAt(index); folder != top_.get(); folder = folder->parent) {
    names.prepend(folder->name);
  }
  if (names.isEmpty()) return {};
  names.removeFirst();
  return '/' + names.join('/');
}

QModelIndex FolderModel::index(int row, int column, const QModelIndex& parent) const {
  const Folder* folder = folderAt(parent);
  if (column != 0 || row < 0 || row >= static_cast<int>(folder->subfolders.size())) return {};
  return createIndex(row, 0, folder->subfolders[row].get());
}

QModelIndex FolderModel::parent(const QModelIndex& index) const {
  return index.isValid() ? indexOf(folderAt(index)->parent) : QModelIndex();
}

int FolderModel::rowCount(const QModelIndex& parent) const {
  return parent.column() > 0 ? 0 : static_cast<int>(folderAt(parent)->subfolders.size());
}

int FolderModel::columnCount(const QModelIndex& /*parent*/) const { return 1; }

QVariant FolderModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
      return folderAt(index)->name;
    case Qt::DecorationRole:
      return icon_;
    default:
      return {};
  }
}

bool FolderModel::hasChildren(const QModelIndex& parent) const {
  const Folder* folder = folderAt(parent);
  return !folder->listed || !folder->subfolders.empty();
}

bool FolderModel::canFetchMore(const QModelIndex& parent) const {
  const Folder* folder = folderAt(parent);
  return !folder->listed && !folder->reading;
}

void FolderModel::fetchMore(const QModelIndex& parent) {
  Folder* folder = folderAt(parent);
  if (canFetchMore(parent)) read(folder, filePath(parent));
}

FolderModel::Folder* FolderModel::folderAt(const QModelIndex& index) const {
  return index.isValid() ? static_cast<Folder*>(index.internalPointer()) : top_.get();
}

QModelIndex FolderModel::indexOf(const Folder* folder) const {
  if (folder == top_.get()) return {};
  return createIndex(folder->parent->rowOf(folder), 0, folder);
}

FolderModel::Folder* FolderModel::find(const QString& path) const {
  Folder* folder = top_->subfolders.front().get();
  for (const QString& name : path.split('/', Qt::SkipEmptyParts)) {
    const auto found = folder->lowerBound(name);
    if (found == folder->subfolders.end() || (*found)->name != name) return nullptr;
    folder = found->get();
  }
  return folder;
}

FolderModel::Folder* FolderModel::subfolder(Folder* folder, const QString& name) {
  const auto found = folder->lowerBound(name);
  if (found != folder->subfolders.end() && (*found)->name == name) return found->get();
  const int row = static_cast<int>(std::distance(folder->subfolders.cbegin(), found));
  beginInsertRows(indexOf(folder), row, row);
  auto placed = std::make_unique<Folder>(name, folder);
  placed->placed = ++placed_;
  folder->subfolders.insert(folder->subfolders.begin() + row, std::move(placed));
  endInsertRows();
  return folder->subfolders[row].get();
}

void FolderModel::read(Folder* folder, const QString& path) {
  folder->reading = true;
  // Watched before it is read, so that a change made during the read is not
  // lost. A folder that cannot be watched is tried again at its next read.
  if (!folder->watched) folder->watched = watcher_.addPath(path);
  const auto done = [this, path, began = placed_](const std::optional<QStringList>& names) {
    Folder* target = find(path);
    if (target == nullptr) return;
    // A folder that may not be listed keeps the rows on the way to the
    // folders inside it that the window was sent to.
    if (names) update(target, *names, began);
    target->reading = false;
    target->listed = true;
    if (std::exchange(target->changed, false)) read(target, path);
  };
  ReadFolderInBackground(this, path, EntryKind::kFolders, {}, done);
}

void FolderModel::unwatch(const Folder& folder) {
  if (folder.watched) watcher_.removePath(filePath(indexOf(&folder)));
  for (const auto& child : folder.subfolders) unwatch(*child);
}

void FolderModel::update(Folder* folder, const QStringList& names, quint64 began) {
  auto& rows = folder->subfolders;
  const QModelIndex folder_index = indexOf(folder);
  std::size_t row = 0;
  qsizetype next = 0;
  // Both in ListsBefore order. A folder that goes before the next name is
  // missing from the names, and gone unless its row is newer than the read;
  // the names that go before the next folder are new.
  const auto missing = [&](std::size_t at) {
    return next == names.size() || ListsBefore(rows[at]->name, names[next]);
  };
  const auto gone = [&](std::size_t at) { return missing(at) && rows[at]->placed <= began; };
  const auto added = [&](qsizetype at) { return row == rows.size() || ListsBefore(names[at], rows[row]->name); };
  while (row < rows.size() || next < names.size()) {
    if (row < rows.size() && next < names.size() && rows[row]->name == names[next]) {
      ++row;
      ++next;
    } else if (row < rows.size() && missing(row) && !gone(row)) {
      ++row;
    } else if (row < rows.size() && gone(row)) {
      std::size_t end = row;
      while (end < rows.size() && gone(end)) ++end;
      // A folder made later under the same name must get a watch of its own.
      // (this-> keeps cppcheck from taking the call for a declaration.)
      for (std::size_t at = row; at < end; ++at) this->unwatch(*rows[at]);
      beginRemoveRows(folder_index, static_cast<int>(row), static_cast<int>(end) - 1);
      rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(row), rows.begin() + static_cast<std::ptrdiff_t>(end));
      endRemoveRows();
    } else {
      std::vector<std::unique_ptr<Folder>> run;
      for (; next < names.size() && added(next); ++next) run.push_back(std::make_unique<Folder>(names[next], folder));
      beginInsertRows(folder_index, static_cast<int>(row), static_cast<int>(row + run.size()) - 1);
      rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(row), std::make_move_iterator(run.begin()),
                  std::make_move_iterator(run.end()));
      endInsertRows();
      row += run.size();
    }
  }
}
