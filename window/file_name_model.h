#ifndef LGZ_WINDOW_FILE_NAME_MODEL_H_
#define LGZ_WINDOW_FILE_NAME_MODEL_H_

#include <QAbstractListModel>
#include <QByteArray>
#include <QIcon>
#include <QTimer>

#include <vector>

#include "window/folder_listing.h"
#include "window/folder_watcher.h"
#include "window/watch_system.h"

namespace lgz::window {

// The names of the files in one folder that match a pattern, letter case
// ignored, sorted by name, each with its state beside it. The folder is read
// off the window's thread: a change of folder or pattern empties the list at
// once, and the names follow when they are read; a read that a later change
// has overtaken is dropped. Changes on disk are merged in as they happen, so
// that the rows of files that stay keep their place in the views.
class FileNameModel : public QAbstractListModel {
  Q_OBJECT

 public:
  explicit FileNameModel(WatchSystem& watches, QObject* parent = nullptr);

  // Both read the folder anew.
  void setFolder(const QByteArray& folder);
  void setPattern(const QByteArray& pattern);
  // Reads the folder again, keeping the rows.
  void reread();
  // The name, byte for byte; empty for no row.
  QByteArray fileName(const QModelIndex& index) const;
  QModelIndex indexOf(const QByteArray& name) const;
  // A word about the file `name` before its state in its description, for
  // assistive technology; one file at a time has one.
  void setNote(const QByteArray& name, const QString& note);
  // Gives the file `name` its state `state` at once, rather than at the
  // next read.
  void setState(const QByteArray& name, SourceState state);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

 signals:
  // After each read: `error` is 0, or the errno of why the folder could not
  // be listed; `watched` says whether a watch reports its changes since.
  void listed(const QByteArray& folder, int error, bool watched);

 private:
  void reload();
  void read();
  void merge(const std::vector<Entry>& listing);
  void changeState(std::size_t row, SourceState state);

  QByteArray folder_;
  QByteArray pattern_;
  std::vector<Entry> entries_;
  FolderWatcher watcher_;
  QIcon marks_[3];
  QByteArray noted_;
  QString note_;
  // Every read has its number; only the latest one counts.
  quint64 reading_ = 0;
  bool busy_ = false;
  bool changed_ = false;
  QTimer pause_;
};

}  // namespace lgz::window

#endif  // LGZ_WINDOW_FILE_NAME_MODEL_H_
