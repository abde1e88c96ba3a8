#ifndef LGZ_WINDOW_FILE_LIST_ACCESSIBLE_H_
#define LGZ_WINDOW_FILE_LIST_ACCESSIBLE_H_

class QAccessibleInterface;
class QObject;
class QString;

namespace lgz::window {

// What assistive technology meets for a FileList: a list whose items can be
// pressed, which scrambles the file as a double-click does, besides being
// selected and focused. Qt's own items can only be selected.
QAccessibleInterface* FileListAccessibility(const QString& class_name, QObject* object);

}  // namespace lgz::window

#endif  // LGZ_WINDOW_FILE_LIST_ACCESSIBLE_H_
