#ifndef LGZ_WINDOW_ENTRY_NAME_H_
#define LGZ_WINDOW_ENTRY_NAME_H_

#include <QByteArray>
#include <QString>

#include "window_rules/source_state.h"

namespace lgz::window {

// One entry of a folder: its name byte for byte as the file system holds it,
// which is what the scrambling gets, and as the lists show it.
struct Entry {
  QByteArray name;
  QString display_name;
  // `display_name` with letter case folded, once, for sorting.
  QString folded;
  SourceState state = SourceState::kNotScrambled;  // files only
};

// `name` (or any text from a file or the file system) decoded from the
// locale, bytes that do not decode and control bytes written as visible
// escapes (\xE9), whole up to the longest path.
QString DisplayName(const QByteArray& name);
Entry EntryNamed(const QByteArray& name);

// The order both lists show names in: letter case ignored, and names that
// differ only in case in one fixed order, upper case first; names displayed
// alike by their bytes.
bool ListsBefore(const Entry& a, const Entry& b);

}  // namespace lgz::window

#endif  // LGZ_WINDOW_ENTRY_NAME_H_
