#include "window/file_list.h"

#include <QKeyEvent>

#include "window/file_name_model.h"
#include "window/folder_path.h"

FileList::FileList(QWidget* parent) : QListView(parent), model_(new FileNameModel(this)) {
  setModel(model_);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setUniformItemSizes(true);
  connect(this, &QAbstractItemView::doubleClicked, this, &FileList::activateIfSelected);
}

void FileList::setPath(const QString& path) {
  const QString folder = NormalFolderPath(path);
  if (folder == path_) return;
  path_ = folder;
  model_->setFolder(path_);
  emit pathChanged(path_);
}

void FileList::setPattern(const QString& pattern) { model_->setPattern(pattern); }

QString FileList::fileName() const { return model_->fileName(selectedFile()); }

QModelIndex FileList::selectedFile() const { return selectionModel()->selectedIndexes().value(0); }

void FileList::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    activateIfSelected(selectedFile());
    event->accept();
    return;
  }
  QListView::keyPressEvent(event);
}

void FileList::activateIfSelected(const QModelIndex& index) {
  if (index.isValid() && index == selectedFile()) emit fileActivated();
}
