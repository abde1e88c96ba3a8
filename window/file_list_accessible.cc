/*
 * Gives assistive technology a list interface for a FileList and an item interface for a row it
 * asks about. The list makes an item on first request, registers it with Qt and remembers its id
 * by row number; an item holds the list and that number and reads text, state and place from the
 * view when asked. Since a row number loses its meaning when rows move, the list drops its items
 * at such changes. Actions on an item go back to the FileList.
 */
#include "window/file_list_accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QItemSelectionModel>
#include <QPersistentModelIndex>
#include <QPointer>

#include <map>

#include "window/file_list.h"

namespace lgz::window {

namespace {

class FileItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  FileItemAccessible(FileList* list, int row) : list_(list), row_(row) {}

  // The QPointer turns null when the list is destroyed, and a shorter listing can leave row_ past
  // the end: with two rows, row 2 is no longer valid.
  bool isValid() const override { return list_ != nullptr && row_ < list_->model()->rowCount(); }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return parent()->window(); }
  QAccessibleInterface* childAt(int /*x*/, int /*y*/) const override { return nullptr; }
  QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(list_); }
  QAccessibleInterface* child(int /*index*/) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface* /*child*/) const override { return -1; }

  QString text(QAccessible::Text which) const override {
    switch (which) {
      case QAccessible::Name:
        return index().data(Qt::AccessibleTextRole).toString();
      case QAccessible::Description:
        return index().data(Qt::AccessibleDescriptionRole).toString();
      default:
        return {};
    }
  }
  void setText(QAccessible::Text /*which*/, const QString& /*text*/) override {}

  QRect rect() const override {
    // visualRect() counts from the viewport's corner, while an accessible rectangle is in screen
    // coordinates.
    const QRect shown = list_->visualRect(index());
    return QRect(list_->viewport()->mapToGlobal(shown.topLeft()), shown.size());
  }
  QAccessible::Role role() const override { return QAccessible::ListItem; }
  QAccessible::State state() const override {
    QAccessible::State state;
    state.selectable = true;
    state.focusable = true;
    state.selected = list_->selectionModel()->isSelected(index());
    state.focused = list_->hasFocus() && list_->currentIndex() == index();
    state.invisible = !list_->viewport()->rect().intersects(list_->visualRect(index()));
    return state;
  }

  void* interface_cast(QAccessible::InterfaceType type) override {
    // The action base sits at another address than the first base, so the void pointer must be
    // made from a pointer to that base; with `this` itself Qt would call through the wrong table.
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
  }

  QStringList actionNames() const override { return {pressAction(), toggleAction(), setFocusAction()}; }
  QStringList keyBindingsForAction(const QString& action) const override {
    return action == pressAction() ? QStringList{QStringLiteral("Return")} : QStringList();
  }
  void doAction(const QString& action) override {
    if (!isValid()) return;
    if (action == pressAction()) {
      // Later, so that assistive technology has its answer at once, however
      // long the scrambling takes. The file, not its row, is remembered: a
      // new listing may move it meanwhile, or take it away.
      QMetaObject::invokeMethod(
          list_, [list = list_, file = QPersistentModelIndex(index())] { list->activateFile(file); },
          Qt::QueuedConnection);
    } else if (action == toggleAction()) {
      // Selects without moving the current row. ClearAndSelect leaves an already selected row
      // selected, so a second toggle does not undo the first.
      list_->selectionModel()->select(index(), QItemSelectionModel::ClearAndSelect);
    } else if (action == setFocusAction()) {
      list_->setFocus();
      list_->setCurrentIndex(index());
    }
  }

 private:
  QModelIndex index() const { return list_->model()->index(row_, 0); }

  QPointer<FileList> list_;
  int row_;
};

class FileListAccessible : public QAccessibleWidget {
 public:
  explicit FileListAccessible(FileList* list) : QAccessibleWidget(list, QAccessible::List) {
    // Rows come and go with the folder; their items are made anew. The
    // connections end with this interface.
    const QAbstractItemModel* model = list->model();
    // After an insertion at row 0, the item kept for row 3 would speak for what was row 2. A plain
    // dataChanged needs no such step, as items hold no copy of the data.
    const auto forget = [this] { forgetItems(); };
    QObject::connect(model, &QAbstractItemModel::modelReset, &connections_, forget);
    QObject::connect(model, &QAbstractItemModel::rowsInserted, &connections_, forget);
    QObject::connect(model, &QAbstractItemModel::rowsRemoved, &connections_, forget);
    QObject::connect(model, &QAbstractItemModel::layoutChanged, &connections_, forget);
  }
  FileListAccessible(const FileListAccessible&) = delete;
  FileListAccessible& operator=(const FileListAccessible&) = delete;
  ~FileListAccessible() override { forgetItems(); }

  int childCount() const override { return list()->model()->rowCount(); }
  QAccessibleInterface* child(int index) const override {
    if (index < 0 || index >= childCount()) return nullptr;
    auto found = items_.find(index);
    if (found == items_.end()) {
      // Registration gives the interface to Qt, which owns it from then on; the map keeps the id
      // alone.
      found =
          items_.emplace(index, QAccessible::registerAccessibleInterface(new FileItemAccessible(list(), index))).first;
    }
    return QAccessible::accessibleInterface(found->second);
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    for (const auto& [row, id] : items_) {
      if (QAccessible::accessibleInterface(id) == child) return row;
    }
    return -1;
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    const QModelIndex index = list()->indexAt(list()->viewport()->mapFromGlobal(QPoint(x, y)));
    return index.isValid() ? child(index.row()) : nullptr;
  }
  QAccessibleInterface* focusChild() const override {
    return list()->hasFocus() && list()->currentIndex().isValid() ? child(list()->currentIndex().row()) : nullptr;
  }

 private:
  FileList* list() const { return static_cast<FileList*>(widget()); }
  void forgetItems() {
    // Deleted through Qt by id, so that its registry does not keep an interface whose row is gone.
    for (const auto& [row, id] : items_) QAccessible::deleteAccessibleInterface(id);
    items_.clear();
  }

  // Mutable because child() is const yet fills it on demand.
  mutable std::map<int, QAccessible::Id> items_;
  // The context object of the connections: its destruction cuts them, so that no signal reaches a
  // lambda whose `this` is gone.
  QObject connections_;
};

}  // namespace

QAccessibleInterface* FileListAccessibility(const QString& class_name, QObject* object) {
  const bool file_list = class_name == QLatin1String(FileList::staticMetaObject.className());
  if (file_list && object != nullptr && object->isWidgetType()) {
    return new FileListAccessible(static_cast<FileList*>(object));
  }
  // A null answer leaves the object to Qt's other factories.
  return nullptr;
}

}  // namespace lgz::window
