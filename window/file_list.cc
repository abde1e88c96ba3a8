/*
 * Shows the files of one folder as a list view and turns double-clicks and Return into
 * fileActivated. The rows live in the FileNameModel, to which folder, pattern, state and note are
 * passed on; this class keeps the path and the name of a file still to be selected. A read
 * reported by the model gives that pending name another try, so selectFile() may come before the
 * names do, though after setPath().
 */
#include "window/file_list.h"

#include <QAccessible>
#include <QKeyEvent>

#include "window/file_list_accessible.h"
#include "window/file_name_model.h"
#include "window/path_bytes.h"

namespace lgz::window {

FileList::FileList(WatchSystem& watches, QWidget* parent)
    : QListView(parent), model_(new FileNameModel(watches, this)) {
  // A static initialiser runs once, so the factory is installed with the first list and not again
  // for later ones.
  static const bool accessible = (QAccessible::installFactory(FileListAccessibility), true);
  Q_UNUSED(accessible);
  setModel(model_);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setUniformItemSizes(true);
  connect(this, &QAbstractItemView::doubleClicked, this, &FileList::activateIfSelected);
  // Connected before the selection below: Qt calls directly connected slots in order of
  // connection, so this signal goes out before the pending file is selected.
  connect(model_, &FileNameModel::listed, this, &FileList::listed);
  connect(model_, &FileNameModel::listed, this, [this] {
    selectPending();
    if (hasFocus()) selectCurrentIfNone();
  });
}

void FileList::setPath(const QByteArray& path) {
  const QByteArray folder = NormalFolderBytes(path);
  if (folder == path_) return;
  path_ = folder;
  // The name belonged to the former folder and must not select a namesake in this one.
  pending_.clear();
  model_->setFolder(path_);
  emit pathChanged(path_);
}

void FileList::setPattern(const QByteArray& pattern) { model_->setPattern(pattern); }

void FileList::selectFile(const QByteArray& name) {
  pending_ = name;
  selectPending();
}

void FileList::reread() { model_->reread(); }

void FileList::announce(const QByteArray& name, const QString& text) {
  model_->setNote(name, text);
  const QModelIndex row = model_->indexOf(name);
  if (!row.isValid()) return;
  QAccessibleEvent event(this, QAccessible::DescriptionChanged);
  // The event names the row as the child number, which FileListAccessible::child() takes as its
  // index.
  event.setChild(row.row());
  QAccessible::updateAccessibility(&event);
}

void FileList::setState(const QByteArray& name, SourceState state) { model_->setState(name, state); }

QByteArray FileList::fileName() const { return model_->fileName(selectedFile()); }

void FileList::activateFile(const QModelIndex& index) {
  if (!index.isValid()) return;
  setCurrentIndex(index);
  // activateIfSelected() goes by the selection, so the row is selected as well as made current.
  selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
  activateIfSelected(index);
}

QModelIndex FileList::selectedFile() const { return selectionModel()->selectedIndexes().value(0); }

void FileList::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    selectCurrentIfNone();
    activateIfSelected(selectedFile());
    event->accept();
    return;
  }
  QListView::keyPressEvent(event);
}

void FileList::focusInEvent(QFocusEvent* event) {
  QListView::focusInEvent(event);
  // A click selects the row it hits; only the keyboard leaves that to us.
  if (event->reason() != Qt::MouseFocusReason) selectCurrentIfNone();
}

void FileList::activateIfSelected(const QModelIndex& index) {
  if (index.isValid() && index == selectedFile()) emit fileActivated();
}

void FileList::selectCurrentIfNone() {
  if (selectionModel()->hasSelection() || model_->rowCount() == 0) return;
  const QModelIndex current = currentIndex().isValid() ? currentIndex() : model_->index(0);
  setCurrentIndex(current);
  selectionModel()->select(current, QItemSelectionModel::ClearAndSelect);
}

void FileList::selectPending() {
  if (pending_.isEmpty()) return;
  const QModelIndex found = model_->indexOf(pending_);
  // The name stays pending, to be tried after the next read.
  if (!found.isValid()) return;
  pending_.clear();
  setCurrentIndex(found);
  scrollTo(found);
}

}  // namespace lgz::window
