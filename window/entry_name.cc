/*
 * Makes the shown form, the sort key and the order of file names. EntryNamed() derives both texts
 * from the raw bytes, and ListsBefore() compares such entries.
 */
#include "window/entry_name.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "format/printable.h"

namespace lgz::window {

QString DisplayName(const QByteArray& name) {
  // Most names are plain printable ASCII, which needs no escapes.
  if (std::all_of(name.begin(), name.end(), [](char c) { return c >= 0x20 && c < 0x7F; })) {
    return QString::fromLatin1(name);
  }
  return QString::fromLocal8Bit(lgz::Printable(
      std::string_view(name.constData(), static_cast<std::size_t>(name.size())), lgz::kMaxPrintablePath));
}

Entry EntryNamed(const QByteArray& name) {
  QString display_name = DisplayName(name);
  // Folded before display_name is moved from in the next line.
  QString folded = display_name.toCaseFolded();
  return Entry{name, std::move(display_name), std::move(folded)};
}

bool ListsBefore(const Entry& a, const Entry& b) {
  if (const int folded = a.folded.compare(b.folded); folded != 0) return folded < 0;
  // "a.TXT" and "A.TXT" fold alike; here A (0x41) comes before a (0x61).
  if (const int cased = a.display_name.compare(b.display_name); cased != 0) return cased < 0;
  return a.name < b.name;
}

}  // namespace lgz::window
