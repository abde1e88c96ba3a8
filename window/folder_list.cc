#include "window/folder_list.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTimer>
#include <QToolTip>

#include <utility>

#include "window/folder_model.h"
#include "window/path_bytes.h"

namespace lgz::window {

FolderList::FolderList(WatchSystem& watches, QWidget* parent)
    : QTreeView(parent), model_(new FolderModel(watches, this)) {
  // Before setModel, so that this runs ahead of the view's own moving of the
  // current row.
  connect(model_, &QAbstractItemModel::rowsAboutToBeRemoved, this, &FolderList::noteRemoval);
  setModel(model_);
  // After setModel, so that the view is done with the removal first.
  connect(model_, &QAbstractItemModel::rowsRemoved, this, [this] {
    removing_ = false;
    if (!survivor_.isNull()) change(std::exchange(survivor_, QByteArray()), true, true);
    keepCurrentInView();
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

void FolderList::setPath(const QByteArray& path) { change(path, true, true); }

void FolderList::reread() { model_->reread(currentIndex()); }

void FolderList::scrollTo(const QModelIndex& index, ScrollHint hint) {
  const int sideways = horizontalScrollBar()->value();
  QTreeView::scrollTo(index, hint);
  horizontalScrollBar()->setValue(sideways);
}

void FolderList::keyPressEvent(QKeyEvent* event) {
  moving_by_key_ = true;
  QTreeView::keyPressEvent(event);
  moving_by_key_ = false;
}

bool FolderList::viewportEvent(QEvent* event) {
  if (event->type() != QEvent::ToolTip) return QTreeView::viewportEvent(event);
  // Only a name the view cuts at its edge needs a tooltip.
  const auto* help = static_cast<QHelpEvent*>(event);
  const QModelIndex index = indexAt(help->pos());
  const QRect row = visualRect(index);
  // The row reaches the column's width, which the longest name sets: what
  // is cut is this row's own name.
  const int name_end = row.left() + sizeHintForIndex(index).width();
  if (index.isValid() && (name_end > viewport()->width() || row.left() < 0)) {
    QToolTip::showText(help->globalPos(), index.data().toString(), viewport(), row);
  } else {
    QToolTip::hideText();
  }
  return true;
}

void FolderList::choose(const QModelIndex& index) {
  if (index.isValid() && !removing_) change(model_->filePath(index), false, !moving_by_key_);
}

void FolderList::noteRemoval(const QModelIndex& parent, int first, int last) {
  removing_ = true;
  for (int row = first; row <= last; ++row) {
    const QByteArray removed = model_->filePath(model_->index(row, 0, parent));
    if (path_ == removed || path_.startsWith(removed + '/')) survivor_ = model_->filePath(parent);
  }
}

void FolderList::change(const QByteArray& path, bool bring_into_view, bool expand_it) {
  const QByteArray folder = NormalFolderBytes(path);
  if (folder == path_) return;
  path_ = folder;
  keep_in_view_ = bring_into_view;
  const QModelIndex index = model_->index(path_);
  for (QModelIndex above = index.parent(); above.isValid(); above = above.parent()) expand(above);
  setCurrentIndex(index);
  if (expand_it) expand(index);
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
  // Start the view sideways at the current folder's branch, so that a deep
  // folder's name is in view.
  QScrollBar* sideways = horizontalScrollBar();
  sideways->setValue(sideways->value() + visualRect(current).left() - indentation());
}

}  // namespace lgz::window
