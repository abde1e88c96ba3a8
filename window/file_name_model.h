#ifndef LGZ_WINDOW_FILE_NAME_MODEL_H_
#define LGZ_WINDOW_FILE_NAME_MODEL_H_

#include <QAbstractListModel>
#include <QString>
#include <QStringList>

// The names of the files in one folder that match a pattern, letter case
// ignored, sorted by name. The folder is read off the window's thread: a
// change of folder or pattern empties the list at once, and the names follow
// when they are read; a read that a later change has overtaken is dropped.
class FileNameModel : public QAbstractListModel {
  Q_OBJECT

 public:
  using QAbstractListModel::QAbstractListModel;

  // Both re-read the folder.
  void setFolder(const QString& folder);
  void setPattern(const QString& pattern);
  QString fileName(const QModelIndex& index) const;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

 private:
  void reload();
  void show(QStringList names);

  QString folder_;
  QString pattern_;
  QStringList names_;
  quint64 reading_ = 0;
};

#endif  // LGZ_WINDOW_FILE_NAME_MODEL_H_
