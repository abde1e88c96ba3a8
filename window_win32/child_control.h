#ifndef LGZ_WINDOW_WIN32_CHILD_CONTROL_H_
#define LGZ_WINDOW_WIN32_CHILD_CONTROL_H_

#include <windows.h>

namespace lgz::window {

// A visible standard control of the class `kind` in `parent`, with a sunken
// edge and a place in the tab order; `id` names it in its notifications.
// It is placed later, at the window's DPI.
HWND ChildControl(HWND parent, HINSTANCE instance, const wchar_t* kind, DWORD style, int id);

}  // namespace lgz::window

#endif  // LGZ_WINDOW_WIN32_CHILD_CONTROL_H_
