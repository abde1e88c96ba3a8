/*
 * Lists the names of the files in one folder that match a pattern, read in the calling thread.
 * Setting either value runs reload(), and the rest answers from the names it leaves in names_.
 */
#include "window/file_name_model.h"

#include <QDir>

#include <algorithm>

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
  // fileName() gives a null string for no row, which becomes an empty QVariant here.
  return name.isNull() ? QVariant() : QVariant(name);
}

void FileNameModel::reload() {
  // Views drop their old indexes between this call and endResetModel(), so names_ changes only
  // within the pair.
  beginResetModel();
  names_.clear();
  // With either one empty the model stays empty.
  if (!folder_.isEmpty() && !pattern_.isEmpty()) {
    // QDir matches name filters without regard to case unless told otherwise.
    names_ = QDir(folder_).entryList({pattern_}, QDir::Files, QDir::Unsorted);
    // Names that differ only in case keep one fixed order, upper case first.
    std::sort(names_.begin(), names_.end(), [](const QString& a, const QString& b) {
      const int folded = a.compare(b, Qt::CaseInsensitive);
      return folded != 0 ? folded < 0 : a.compare(b, Qt::CaseSensitive) < 0;
    });
  }
  endResetModel();
}
