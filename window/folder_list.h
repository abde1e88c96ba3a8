#ifndef LGZ_WINDOW_FOLDER_LIST_H_
#define LGZ_WINDOW_FOLDER_LIST_H_

#include <QString>
#include <QTreeView>

class FolderModel;

// The folder tree from the root down, folders only. Its current folder is
// selected, expanded and kept in view; choosing another folder, by mouse or
// keyboard, makes that one current.
class FolderList : public QTreeView {
  Q_OBJECT

 public:
  explicit FolderList(QWidget* parent = nullptr);

  const QString& path() const { return path_; }
  // Makes `path` current; pathChanged follows only when that is another folder.
  void setPath(const QString& path);

 signals:
  void pathChanged(const QString& path);

 private:
  void choose(const QModelIndex& index);
  // Rows about to go that hold the current folder, or a folder above it,
  // leave their parent as the nearest folder that stays.
  void noteRemoval(const QModelIndex& parent, int first, int last);
  // A folder the user chose is in view already: scrolling then would move
  // another row under a mouse button still held down, and select that one.
  void change(const QString& path, bool bring_into_view);
  // Folders load in the background, and rows that arrive above the current
  // one push it down, so it is brought back into view as they come, until the
  // user scrolls the tree.
  void keepCurrentInView();
  // Centred from top to bottom, its branch at the left edge.
  void showCurrent();

  FolderModel* model_;
  QString path_;
  bool keep_in_view_ = false;
  // While rows go, the view moves the current row on its own, to a folder
  // nobody chose.
  bool removing_ = false;
  QString survivor_;
};

#endif  // LGZ_WINDOW_FOLDER_LIST_H_
