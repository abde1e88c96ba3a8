#ifndef LGZ_WINDOW_FOLDER_MODEL_H_
#define LGZ_WINDOW_FOLDER_MODEL_H_

#include <QAbstractItemModel>
#include <QIcon>
#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

#include "window/folder_listing.h"
#include "window/folder_watcher.h"
#include "window/watch_system.h"

namespace lgz::window {

// The folder tree from the root down, one column of names, filled as the view
// asks: a folder's subfolders are read off the window's thread when it is
// first expanded, so that a folder of any size never holds up the window, and
// read again whenever the folder changes on disk.
class FolderModel : public QAbstractItemModel {
  Q_OBJECT

 public:
  explicit FolderModel(WatchSystem& watches, QObject* parent = nullptr);
  ~FolderModel() override;

  // The row of `path`, an absolute folder path in its normal spelling. The
  // folders on the way there get rows at once, before their parents are read.
  QModelIndex index(const QByteArray& path);
  QByteArray filePath(const QModelIndex& index) const;
  // Reads the folder of `index` again.
  void reread(const QModelIndex& index);

  QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
  QModelIndex parent(const QModelIndex& index) const override;
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
  bool canFetchMore(const QModelIndex& parent) const override;
  void fetchMore(const QModelIndex& parent) override;

 private:
  struct Folder;

  Folder* folderAt(const QModelIndex& index) const;
  QModelIndex indexOf(const Folder* folder) const;
  // The folder at `path`; nullptr when it has no row.
  Folder* find(const QByteArray& path) const;
  // The subfolder `name` of `folder`, given a row first when it has none.
  Folder* subfolder(Folder* folder, const QByteArray& name);
  // A read names its folder by path: the folder may have gone by the time
  // the names arrive, and they are then dropped.
  void read(Folder* folder, const QByteArray& path);
  // Takes the watches off `folder` and the folders listed inside it.
  void unwatch(const Folder& folder);
  // Gives `folder` the subfolders `listing`, read from a time when `began`
  // rows had been placed, adding and removing rows one run at a time.
  void update(Folder* folder, const std::vector<Entry>& listing, quint64 began);

  std::unique_ptr<Folder> top_;
  QIcon icon_;
  FolderWatcher watcher_;
  quint64 placed_ = 0;
};

}  // namespace lgz::window

#endif  // LGZ_WINDOW_FOLDER_MODEL_H_
