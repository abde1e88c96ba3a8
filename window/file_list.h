#ifndef LGZ_WINDOW_FILE_LIST_H_
#define LGZ_WINDOW_FILE_LIST_H_

#include <QListView>
#include <QString>

class FileNameModel;

// The files of one folder that match a pattern, one name a line. A
// double-click on a name, or Return on the selected one, asks for that file.
class FileList : public QListView {
  Q_OBJECT

 public:
  explicit FileList(QWidget* parent = nullptr);

  const QString& path() const { return path_; }
  // Lists `path`; pathChanged follows only when that is another folder.
  void setPath(const QString& path);
  void setPattern(const QString& pattern);
  // The selected file's name without its folder; empty when none is selected.
  QString fileName() const;

 signals:
  void pathChanged(const QString& path);
  void fileActivated();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // Assistive technology selects without moving the current row, so the
  // selection, not the current row, says which file is meant.
  QModelIndex selectedFile() const;
  void activateIfSelected(const QModelIndex& index);

  FileNameModel* model_;
  QString path_;
};

#endif  // LGZ_WINDOW_FILE_LIST_H_
