#ifndef LGZ_WINDOW_WIN32_NAME_ORDER_H_
#define LGZ_WINDOW_WIN32_NAME_ORDER_H_

#include <string_view>

namespace lgz::window {

// The order both lists show names in, as in the Qt window: letter case
// ignored, and names that differ only in case upper case first.
bool NameBefore(std::wstring_view a, std::wstring_view b);
// Whether two names are one on the system, which ignores their case.
bool SameName(std::wstring_view a, std::wstring_view b);

}  // namespace lgz::window

#endif  // LGZ_WINDOW_WIN32_NAME_ORDER_H_
