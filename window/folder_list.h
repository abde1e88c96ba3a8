#ifndef LGZ_WINDOW_FOLDER_LIST_H_
#define LGZ_WINDOW_FOLDER_LIST_H_

#include <QByteArray>
#include <QTreeView>

#include "window/watch_system.h"

namespace lgz::window {

class FolderModel;

// The folder tree from the root down, folders only. Its current folder is
// selected and kept in view; choosing another folder, by mouse or keyboard,
// makes that one current. Folders are named by their paths' bytes.
class FolderList : public QTreeView {
  Q_OBJECT

 public:
  explicit FolderList(WatchSystem& watches, QWidget* parent = nullptr);

  const QByteArray& path() const { return path_; }
  // Makes `path` current and expands it; pathChanged follows only when that
  // is another folder.
  void setPath(const QByteArray& path);
  // Reads the current folder again (F5), for a change that no watch
  // reports; folders that stay are kept.
  void reread();

  // Sideways, the view stays where the user put it.
  void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

 signals:
  void pathChanged(const QByteArray& path);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool viewportEvent(QEvent* event) override;

 private:
  void choose(const QModelIndex& index);
  // Rows about to go that hold the current folder, or a folder above it,
  // leave their parent as the nearest folder that stays.
  void noteRemoval(const QModelIndex& parent, int first, int last);
  // A folder the user chose is in view already: scrolling then would move
  // another row under a mouse button still held down, and select that one.
  // A folder reached with the arrow keys is not expanded, or every folder
  // passed on the way would be.
  void change(const QByteArray& path, bool bring_into_view, bool expand_it);
  // Folders load and change in the background, and rows that come or go
  // above the current one move it, so it is brought back into view each
  // time, until the user scrolls the tree.
  void keepCurrentInView();
  // Centred from top to bottom, its branch at the left edge.
  void showCurrent();

  FolderModel* model_;
  QByteArray path_;
  bool keep_in_view_ = false;
  bool moving_by_key_ = false;
  // While rows go, the view moves the current row on its own, to a folder
  // nobody chose.
  bool removing_ = false;
  QByteArray survivor_;
};

}  // namespace lgz::window

#endif  // LGZ_WINDOW_FOLDER_LIST_H_
