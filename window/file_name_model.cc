/*
 * Holds the sorted entries of one folder for the views and keeps them in step with the disk. A new
 * folder or pattern goes through reload(), which empties the rows before read(); a watcher's
 * report goes through reread(), which keeps them and may put the read off. read() works in the
 * background and hands its listing to merge(), which edits the rows in place. The number in
 * reading_ ties an answer to its request, and busy_, changed_ and pause_ spread the reads out over
 * time.
 */
#include "window/file_name_model.h"

#include <algorithm>
#include <utility>

#include "window/row_merge.h"
#include "window/source_marks.h"
#include "window_rules/texts.h"

namespace lgz::window {

namespace {

// Counted from the end of a read, so a steadily changing folder is read at most about five times a
// second (1000 / 200).
constexpr int kPauseMs = 200;

}  // namespace

FileNameModel::FileNameModel(WatchSystem& watches, QObject* parent)
    : QAbstractListModel(parent),
      watcher_(EntryKind::kFiles, watches),
      marks_{SourceMark(SourceState::kNotScrambled), SourceMark(SourceState::kOlder),
             SourceMark(SourceState::kUpToDate)} {
  connect(&watcher_, &FolderWatcher::folderChanged, this, [this](const QByteArray& folder) {
    if (folder == folder_) reread();
  });
  pause_.setSingleShot(true);
  pause_.setInterval(kPauseMs);
  connect(&pause_, &QTimer::timeout, this, [this] {
    if (std::exchange(changed_, false)) read();
  });
}

void FileNameModel::setFolder(const QByteArray& folder) {
  // Must come before folder_ is replaced, or the old folder would stay watched.
  watcher_.removePath(folder_);
  folder_ = folder;
  reload();
}

void FileNameModel::setPattern(const QByteArray& pattern) {
  pattern_ = pattern;
  reload();
}

void FileNameModel::reread() {
  // A busy folder changes faster than it can be read: one read at a time,
  // and a pause after each, so that a file being written, which changes with
  // every write, costs the window only a few merges a second.
  if (busy_ || pause_.isActive()) {
    changed_ = true;
  } else {
    read();
  }
}

QByteArray FileNameModel::fileName(const QModelIndex& index) const {
  const auto row = static_cast<std::size_t>(index.row());
  return index.isValid() && row < entries_.size() ? entries_[row].name : QByteArray();
}

QModelIndex FileNameModel::indexOf(const QByteArray& name) const {
  // A binary search, which holds because entries_ stays sorted by ListsBefore(). It stops at the
  // first entry not before `name`, so the bytes are compared before it counts as found.
  const auto found = std::lower_bound(entries_.begin(), entries_.end(), EntryNamed(name), ListsBefore);
  return found != entries_.end() && found->name == name ? index(static_cast<int>(found - entries_.begin()))
                                                        : QModelIndex();
}

void FileNameModel::setNote(const QByteArray& name, const QString& note) {
  const QByteArray previous = std::exchange(noted_, name);
  note_ = note;
  // Told only once the note is set: an assistive tool reads the row at once.
  const auto tell = [this](const QByteArray& changed) {
    const QModelIndex row = indexOf(changed);
    if (row.isValid()) emit dataChanged(row, row, {Qt::AccessibleDescriptionRole});
  };
  // The previous file loses its note, so its description changes too.
  tell(previous);
  if (name != previous) tell(name);
}

void FileNameModel::setState(const QByteArray& name, SourceState state) {
  const QModelIndex row = indexOf(name);
  if (row.isValid()) changeState(static_cast<std::size_t>(row.row()), state);
  // A read under way may have looked before the change, and would take it
  // back: one begun now takes its place.
  if (busy_) read();
}

int FileNameModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(entries_.size());
}

QVariant FileNameModel::data(const QModelIndex& index, int role) const {
  const auto row = static_cast<std::size_t>(index.row());
  if (!index.isValid() || row >= entries_.size()) return {};
  const Entry& entry = entries_[row];
  switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
      return entry.display_name;
    case Qt::DecorationRole:
      // The state's value is the index, so the constructor must fill marks_ in the order of
      // SourceState.
      return marks_[static_cast<int>(entry.state)];
    case Qt::ToolTipRole:
      return entry.display_name + '\n' + QString::fromStdString(SourceStateText(entry.state));
    case Qt::AccessibleDescriptionRole: {
      const QString state = QString::fromStdString(SourceStateText(entry.state));
      return entry.name == noted_ ? note_ + "; " + state : state;
    }
    default:
      return {};
  }
}

void FileNameModel::reload() {
  // Makes the answer of a read under way stale; busy_ can then be cleared, since that answer will
  // return early.
  ++reading_;
  busy_ = false;
  changed_ = false;
  pause_.stop();
  beginResetModel();
  entries_.clear();
  endResetModel();
  read();
}

void FileNameModel::read() {
  // reload() also runs while just one of the two is set; the list then stays empty and listed is
  // not emitted.
  if (folder_.isEmpty() || pattern_.isEmpty()) return;
  busy_ = true;
  const quint64 reading = ++reading_;
  // Watched before it is read, so that a change made during the read is not lost.
  const bool watched = watcher_.addPath(folder_);
  ReadFolderInBackground(this, folder_, EntryKind::kFiles, pattern_, [this, reading, watched](const Listing& listing) {
    // Returns before busy_ is touched: if read 4 has overtaken read 3, the flag stands for read 4.
    if (reading != reading_) return;
    busy_ = false;
    merge(listing.entries);
    emit listed(folder_, listing.error, watched);
    pause_.start();
  });
}

void FileNameModel::merge(const std::vector<Entry>& listing) {
  RowMerge merge;
  merge.count = [this] { return entries_.size(); };
  merge.at = [this](std::size_t row) -> const Entry& { return entries_[row]; };
  merge.keep = [this](std::size_t row, const Entry& entry) { changeState(row, entry.state); };
  merge.remove = [this](std::size_t first, std::size_t end) {
    // `end` is past the last row, while Qt wants the last row itself: removing rows 2 to 4 comes
    // as first 2, end 5.
    beginRemoveRows(QModelIndex(), static_cast<int>(first), static_cast<int>(end) - 1);
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(first),
                   entries_.begin() + static_cast<std::ptrdiff_t>(end));
    endRemoveRows();
  };
  merge.insert = [this](std::size_t at, std::vector<Entry>::const_iterator first,
                        std::vector<Entry>::const_iterator end) {
    beginInsertRows(QModelIndex(), static_cast<int>(at), static_cast<int>(at) + static_cast<int>(end - first) - 1);
    entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(at), first, end);
    endInsertRows();
  };
  MergeRows(listing, merge);
}

void FileNameModel::changeState(std::size_t row, SourceState state) {
  // An unchanged state sends no signal, so a kept row whose state is the same is not repainted.
  if (entries_[row].state == state) return;
  entries_[row].state = state;
  const QModelIndex changed = index(static_cast<int>(row));
  emit dataChanged(changed, changed, {Qt::DecorationRole, Qt::ToolTipRole, Qt::AccessibleDescriptionRole});
}

}  // namespace lgz::window
