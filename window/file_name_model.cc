#include "window/file_name_model.h"

#include <utility>

#include "window/folder_reading.h"

void FileNameModel::setFolder(const QString& folder) {
  folder_ = folder;
  reload();
}

void FileNameModel::setPattern(const QString& pattern) {
  pattern_ = pattern;
  reload();
}

QString FileNameModel::fileName(const QModelIndex& index) const {
  return index.isValid() && index.row() < names_.size() ? names_.at(index.row()) : QString();
}

int FileNameModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(names_.size());
}

QVariant FileNameModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole) return {};
  const QString name = fileName(index);
  return name.isNull() ? QVariant() : QVariant(name);
}

void FileNameModel::reload() {
  const quint64 reading = ++reading_;
  beginResetModel();
  names_.clear();
  endResetModel();
  if (folder_.isEmpty() || pattern_.isEmpty()) return;
  ReadFolderInBackground(this, folder_, EntryKind::kFiles, pattern_, [this, reading](std::optional<QStringList> names) {
    if (reading == reading_ && names) show(*std::move(names));
  });
}

void FileNameModel::show(QStringList names) {
  if (names.isEmpty()) return;
  beginInsertRows(QModelIndex(), 0, static_cast<int>(names.size()) - 1);
  names_ = std::move(names);
  endInsertRows();
}
