#ifndef LGZ_WINDOW_FILE_NAME_MODEL_H_
#define LGZ_WINDOW_FILE_NAME_MODEL_H_

#include <QAbstractListModel>
#include <QString>
#include <QStringList>

// The names of the files in one folder that match a pattern, letter case
// ignored, sorted by name. File1 uses nothing of it but these members, so that
// a model that lists a huge folder piece by piece can take its place.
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

  QString folder_;
  QString pattern_;
  QStringList names_;
};

#endif  // LGZ_WINDOW_FILE_NAME_MODEL_H_
