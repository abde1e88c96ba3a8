#include "window/folder_list.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QTimer>

#include <utility>

#include "window/folder_model.h"
#include "window/folder_path.h"

FolderList::FolderList(QWidget* parent) : QTreeView(parent), model_(new FolderModel(this)) {
  // Before setModel, so that this runs ahead of the view's own moving of the
  // current row.
  connect(model_, &QAbstractItemModel::rowsAboutToBeRemoved, this, &FolderList::noteRemoval);
  setModel(model_);
  // After setModel, so that the view is done with the removal first.
  connect(model_, &QAbstractItemModel::rowsRemoved, this, [this] {
    removing_ = false;
    if (!survivor_.isNull()) change(std::exchange(survivor_, QString()), true);
  });
  setHeaderHidden(true);
  // Deep folders scroll sideways instead of losing their names to an ellipsis.
  header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  header()->setStretchLastSection(false);
  setIndentation(12);
  setUniformRowHeights(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  connect(selectionModel(), &QItemSelectionModel::currentChanged, this, &FolderList::choose);
  connect(model_, &QAbstractItemModel::rowsInserted, this, &FolderList::keepCurrentInView);
  connect(model_, &QAbstractItemModel::layoutChanged, this, &FolderList::keepCurrentInView);
  connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, [this] { keep_in_view_ = false; });
}

void FolderList::setPath(const QString& path) { change(path, true); }

void FolderList::choose(const QModelIndex& index) {
  if (index.isValid() && !removing_) change(model_->filePath(index), false);
}

void FolderList::noteRemoval(const QModelIndex& parent, int first, int last) {
  removing_ = true;
  for (int row = first; row <= last; ++row) {
    const QString removed = model_->filePath(model_->index(row, 0, parent));
    if (path_ == removed || path_.startsWith(removed + '/')) survivor_ = model_->filePath(parent);
  }
}

void FolderList::change(const QString& path, bool bring_into_view) {
  const QString folder = NormalFolderPath(path);
  if (folder == path_) return;
  path_ = folder;
  keep_in_view_ = bring_into_view;
  const QModelIndex index = model_->index(path_);
  for (QModelIndex above = index.parent(); above.isValid(); above = above.parent()) expand(above);
  setCurrentIndex(index);
  expand(index);
  if (bring_into_view) showCurrent();
  emit pathChanged(path_);
}

void FolderList::keepCurrentInView() {
  if (!keep_in_view_) return;
  // The view lays out new rows on a zero timer of its own; this one runs after it.
  QTimer::singleShot(0, this, [this] {
    if (keep_in_view_) showCurrent();
  });
}

void FolderList::showCurrent() {
  const QModelIndex current = currentIndex();
  scrollTo(current, QAbstractItemView::PositionAtCenter);
  // Sideways, scrollTo centres the whole column, which in a wide tree can
  // leave no name in view; start the view at the current folder's branch.
  QScrollBar* sideways = horizontalScrollBar();
  sideways->setValue(sideways->value() + visualRect(current).left() - indentation());
}
