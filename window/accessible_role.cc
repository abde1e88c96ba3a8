/*
 * Maps widget class names to accessible roles and builds the matching interface when Qt asks.
 */
#include "window/accessible_role.h"

#include <QAccessibleWidget>
#include <QWidget>
#include <QString>

#include <map>

namespace lgz::window {

namespace {

std::map<QString, QAccessible::Role>& Roles() {
  static std::map<QString, QAccessible::Role> roles;
  return roles;
}

QAccessibleInterface* WithRole(const QString& class_name, QObject* object) {
  const auto found = Roles().find(class_name);
  if (found == Roles().end() || object == nullptr || !object->isWidgetType()) return nullptr;
  return new QAccessibleWidget(static_cast<QWidget*>(object), found->second);
}

}  // namespace

void SetAccessibleRole(const char* class_name, QAccessible::Role role) {
  // The table is empty just before its first entry, so the factory goes in once, however many
  // classes are named later.
  if (Roles().empty()) QAccessible::installFactory(WithRole);
  Roles().emplace(QString::fromLatin1(class_name), role);
}

}  // namespace lgz::window
