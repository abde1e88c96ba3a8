#include "window/folder_model.h"

#include <QFileIconProvider>

#include <algorithm>
#include <iterator>
#include <numeric>
#include <utility>

#include "window/row_merge.h"

namespace lgz::window {

struct FolderModel::Folder {
  Folder(Entry folder_entry, Folder* parent_folder) : entry(std::move(folder_entry)), parent(parent_folder) {}

  // The row of `subfolder`, found by its name.
  int rowOf(const Folder* subfolder) const {
    return static_cast<int>(std::distance(subfolders.begin(), lowerBound(subfolder->entry)));
  }
  std::vector<std::unique_ptr<Folder>>::const_iterator lowerBound(const Entry& key) const {
    return std::lower_bound(
        subfolders.begin(), subfolders.end(), key,
        [](const std::unique_ptr<Folder>& folder, const Entry& k) { return ListsBefore(folder->entry, k); });
  }

  Entry entry;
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

namespace {

QList<QByteArray> NamesOnTheWay(const QByteArray& path) {
  QList<QByteArray> names = path.split('/');
  names.removeAll(QByteArray());
  return names;
}

}  // namespace

FolderModel::FolderModel(WatchSystem& watches, QObject* parent)
    : QAbstractItemModel(parent),
      top_(std::make_unique<Folder>(Entry(), nullptr)),
      icon_(QFileIconProvider().icon(QFileIconProvider::Folder)),
      watcher_(EntryKind::kFolders, watches) {
  top_->listed = true;
  top_->subfolders.push_back(std::make_unique<Folder>(EntryNamed("/"), top_.get()));
  connect(&watcher_, &FolderWatcher::folderChanged, this, [this](const QByteArray& path) {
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

QModelIndex FolderModel::index(const QByteArray& path) {
  const QList<QByteArray> names = NamesOnTheWay(path);
  return indexOf(std::accumulate(names.begin(), names.end(), top_->subfolders.front().get(),
                                 [this](Folder* above, const QByteArray& name) { return subfolder(above, name); }));
}

QByteArray FolderModel::filePath(const QModelIndex& index) const {
  QList<QByteArray> names;
  for (const Folder* folder = folderAt(index); folder != top_.get(); folder = folder->parent) {
    names.prepend(folder->entry.name);
  }
  if (names.isEmpty()) return {};
  names.removeFirst();
  return '/' + names.join('/');
}

void FolderModel::reread(const QModelIndex& index) {
  Folder* folder = folderAt(index);
  if (folder == top_.get()) return;
  if (folder->reading) {
    folder->changed = true;
  } else {
    read(folder, filePath(index));
  }
}

QModelIndex FolderModel::index(int row, int column, const QModelIndex& parent) const {
  const Folder* folder = folderAt(parent);
  if (column != 0 || row < 0 || row >= static_cast<int>(folder->subfolders.size())) return {};
  return createIndex(row, 0, folder->subfolders[static_cast<std::size_t>(row)].get());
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
      return folderAt(index)->entry.display_name;
    case Qt::DecorationRole:
      return icon_;
    default:
      return {};
  }
}

QVariant FolderModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // The header is hidden, but assistive technology reads its name.
  if (section == 0 && orientation == Qt::Horizontal && (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)) {
    return tr("Folders");
  }
  return {};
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

FolderModel::Folder* FolderModel::find(const QByteArray& path) const {
  Folder* folder = top_->subfolders.front().get();
  for (const QByteArray& name : NamesOnTheWay(path)) {
    const auto found = folder->lowerBound(EntryNamed(name));
    if (found == folder->subfolders.end() || (*found)->entry.name != name) return nullptr;
    folder = found->get();
  }
  return folder;
}

FolderModel::Folder* FolderModel::subfolder(Folder* folder, const QByteArray& name) {
  Entry entry = EntryNamed(name);
  const auto found = folder->lowerBound(entry);
  if (found != folder->subfolders.end() && (*found)->entry.name == name) return found->get();
  const int row = static_cast<int>(std::distance(folder->subfolders.cbegin(), found));
  beginInsertRows(indexOf(folder), row, row);
  auto placed = std::make_unique<Folder>(std::move(entry), folder);
  placed->placed = ++placed_;
  folder->subfolders.insert(folder->subfolders.begin() + row, std::move(placed));
  endInsertRows();
  return folder->subfolders[static_cast<std::size_t>(row)].get();
}

void FolderModel::read(Folder* folder, const QByteArray& path) {
  folder->reading = true;
  // Watched before it is read, so that a change made during the read is not
  // lost. A folder that cannot be watched, or whose watch ended, is watched
  // anew at its next read.
  folder->watched = watcher_.addPath(path);
  const auto done = [this, path, began = placed_](const Listing& listing) {
    Folder* target = find(path);
    if (target == nullptr) return;
    // A folder that may not be listed keeps the rows on the way to the
    // folders inside it that the window was sent to.
    if (listing.error == 0) update(target, listing.entries, began);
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

void FolderModel::update(Folder* folder, const std::vector<Entry>& listing, quint64 began) {
  auto& rows = folder->subfolders;
  const QModelIndex folder_index = indexOf(folder);
  RowMerge merge;
  merge.count = [&rows] { return rows.size(); };
  merge.at = [&rows](std::size_t row) -> const Entry& { return rows[row]->entry; };
  merge.stays = [&rows, began](std::size_t row) { return rows[row]->placed > began; };
  merge.remove = [&](std::size_t first, std::size_t end) {
    // A folder made later under the same name must get a watch of its own.
    // (this-> keeps cppcheck from taking the call for a declaration.)
    for (std::size_t at = first; at < end; ++at) this->unwatch(*rows[at]);
    beginRemoveRows(folder_index, static_cast<int>(first), static_cast<int>(end) - 1);
    rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(first), rows.begin() + static_cast<std::ptrdiff_t>(end));
    endRemoveRows();
  };
  merge.insert = [&](std::size_t at, std::vector<Entry>::const_iterator first, std::vector<Entry>::const_iterator end) {
    std::vector<std::unique_ptr<Folder>> run;
    for (auto entry = first; entry != end; ++entry) run.push_back(std::make_unique<Folder>(*entry, folder));
    beginInsertRows(folder_index, static_cast<int>(at), static_cast<int>(at + run.size()) - 1);
    rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(at), std::make_move_iterator(run.begin()),
                std::make_move_iterator(run.end()));
    endInsertRows();
  };
  MergeRows(listing, merge);
}

}  // namespace lgz::window
