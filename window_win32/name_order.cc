/*
 * Orders and matches names by their UTF-16 code units, independent of locale, through one ordinal
 * comparison.
 */
#include "window_win32/name_order.h"

#include <windows.h>

namespace lgz::window {
namespace {

int Compare(std::wstring_view a, std::wstring_view b, BOOL ignore_case) {
  return ::CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()),
                                ignore_case);
}

}  // namespace

bool NameBefore(std::wstring_view a, std::wstring_view b) {
  // Case only breaks ties: "a" goes before "B", and "A" before "a".
  if (const int folded = Compare(a, b, TRUE); folded != CSTR_EQUAL) return folded == CSTR_LESS_THAN;
  return Compare(a, b, FALSE) == CSTR_LESS_THAN;
}

bool SameName(std::wstring_view a, std::wstring_view b) { return Compare(a, b, TRUE) == CSTR_EQUAL; }

}  // namespace lgz::window
