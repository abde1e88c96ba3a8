#ifndef LGZ_WINDOW_FILE_LIST_H_
#define LGZ_WINDOW_FILE_LIST_H_

#include <QByteArray>
#include <QListView>

#include "window_rules/source_state.h"
#include "window/watch_system.h"

namespace lgz::window {

class FileNameModel;

// The files of one folder that match a pattern, one name a line, each with
// its state beside it, following the disk. A double-click on a name, or
// Return on the selected or focused one, asks for that file. Folders and
// names are bytes, as the file system has them.
class FileList : public QListView {
  Q_OBJECT

 public:
  explicit FileList(WatchSystem& watches, QWidget* parent = nullptr);

  const QByteArray& path() const { return path_; }
  // Lists `path`; pathChanged follows only when that is another folder.
  void setPath(const QByteArray& path);
  void setPattern(const QByteArray& pattern);
  // Selects the file `name` as soon as it is listed.
  void selectFile(const QByteArray& name);
  // Reads the folder again (F5), for a change that no watch reports, as on
  // a network share; rows that stay are kept.
  void reread();
  // Tells assistive technology what became of the file `name`: its row's
  // description says so until the next announcement.
  void announce(const QByteArray& name, const QString& text);
  // Shows the file `name` in its state `state` at once, whether or not a
  // watch tells of the change.
  void setState(const QByteArray& name, SourceState state);
  // The selected file's name without its folder; empty when none is selected.
  QByteArray fileName() const;
  // Selects the file at `index` and asks for it, as a double-click does;
  // nothing when the index no longer leads to a row.
  void activateFile(const QModelIndex& index);

 signals:
  void pathChanged(const QByteArray& path);
  void fileActivated();
  // After each read of the folder: `error` is 0, or the errno of why the
  // folder could not be listed; `watched` says whether a watch reports its
  // changes since.
  void listed(const QByteArray& folder, int error, bool watched);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;

 private:
  // Assistive technology selects without moving the current row, so the
  // selection, not the current row, says which file is meant.
  QModelIndex selectedFile() const;
  void activateIfSelected(const QModelIndex& index);
  // Coming to the list from the keyboard selects the row the focus is on,
  // so that Return then acts on what the user sees.
  void selectCurrentIfNone();
  void selectPending();

  FileNameModel* model_;
  QByteArray path_;
  QByteArray pending_;
};

}  // namespace lgz::window

#endif  // LGZ_WINDOW_FILE_LIST_H_
