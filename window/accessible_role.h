#ifndef LGZ_WINDOW_ACCESSIBLE_ROLE_H_
#define LGZ_WINDOW_ACCESSIBLE_ROLE_H_

#include <QAccessible>

namespace lgz::window {

// Assistive technology meets every widget of the class `class_name` (as its
// meta-object names it) in `role` instead of the role Qt gives its base
// class. Called again for the same class, it changes nothing.
void SetAccessibleRole(const char* class_name, QAccessible::Role role);

}  // namespace lgz::window

#endif  // LGZ_WINDOW_ACCESSIBLE_ROLE_H_
