/*
 * Wraps CreateWindowExW for child controls; a failed creation comes back as null.
 */
#include "window_win32/child_control.h"

namespace lgz::window {

HWND ChildControl(HWND parent, HINSTANCE instance, const wchar_t* kind, DWORD style, int id) {
  // For a child window the menu argument carries its id.
  return ::CreateWindowExW(WS_EX_CLIENTEDGE, kind, L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | style, 0, 0, 0, 0, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
}

}  // namespace lgz::window
