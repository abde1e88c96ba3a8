/*
 * Shows one message through three windows: the text, a warning sign to its left and a tooltip. The
 * setters build a Message and pass it to Present, which ends any notice and calls Fit to lay out
 * and fill the windows. Fit works from the rectangle that Place stores, and Place calls it last,
 * so a resize or a new font brings the sign, the text and the tooltip up to date.
 */
#include "window_win32/status_line.h"

#include <commctrl.h>

#include <utility>

#include "window_win32/wide_text.h"

namespace lgz::window {
namespace {

constexpr int kSignGap = 4;

// Red that stands out from the window's background, as in the Qt window.
constexpr COLORREF kWarningColour = RGB(176, 0, 32);

}  // namespace

// SS_NOTIFY lets the text receive mouse messages, without which the tooltip would not see the
// pointer; SS_NOPREFIX shows an ampersand in a path as it is. The sign starts hidden.
StatusLine::StatusLine(HWND parent, HINSTANCE instance)
    : text_(::CreateWindowExW(0, WC_STATICW, L"", WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX | SS_ENDELLIPSIS | SS_NOTIFY,
                              0, 0, 0, 0, parent, nullptr, instance, nullptr)),
      sign_(::CreateWindowExW(0, WC_STATICW, L"", WS_CHILD | SS_ICON | SS_REALSIZECONTROL, 0, 0, 0, 0, parent, nullptr,
                              instance, nullptr)),
      tooltip_(::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                                 CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, parent, nullptr, instance,
                                 nullptr)) {
  TOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  // Parent and text window together identify the tool; Fit must give the same pair to change its
  // text.
  tool.hwnd = parent;
  tool.uId = reinterpret_cast<UINT_PTR>(text_);
  tool.lpszText = const_cast<wchar_t*>(L"");
  ::SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  // Long paths wrap instead of running off the screen.
  ::SendMessageW(tooltip_, TTM_SETMAXTIPWIDTH, 0, 600);
}

void StatusLine::Place(const Rect& pixels, HFONT font, int dpi) {
  place_ = pixels;
  ::SendMessageW(text_, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  // The sign is as high as the line. The system's icons are shared, and
  // never destroyed.
  auto* const warning = static_cast<HICON>(
      ::LoadImageW(nullptr, IDI_WARNING, IMAGE_ICON, pixels.height, pixels.height, LR_SHARED));
  ::SendMessageW(sign_, STM_SETICON, reinterpret_cast<WPARAM>(warning), 0);
  ::SendMessageW(tooltip_, TTM_SETMAXTIPWIDTH, 0, MulDiv(600, dpi, kLogicalDpi));
  Fit();
}

void StatusLine::SetStatus(const std::string& text) { Present({text, {}, false}); }

void StatusLine::SetSuccess(const std::string& text, const std::string& detail) { Present({text, detail, false}); }

void StatusLine::SetFailure(const std::string& text, const std::string& whole) { Present({text, whole, true}); }

void StatusLine::SetNotice(const std::string& text, const std::string& whole) {
  // Only the first notice saves the status: after status A and notices B and C, ClearNotice brings
  // back A. Present resets notice_, so it is set afterwards.
  if (!notice_) saved_ = message_;
  Present({text, whole, true});
  notice_ = true;
}

void StatusLine::ClearNotice() {
  // Once an ordinary message has replaced the notice, notice_ is false and the saved status does
  // not come back.
  if (notice_) Present(saved_);
}

HBRUSH StatusLine::Colour(HDC dc) const {
  ::SetTextColor(dc, message_.failed ? kWarningColour : ::GetSysColor(COLOR_WINDOWTEXT));
  ::SetBkColor(dc, ::GetSysColor(COLOR_BTNFACE));
  // A system brush, which the caller must not delete.
  return ::GetSysColorBrush(COLOR_BTNFACE);
}

void StatusLine::Present(Message message) {
  notice_ = false;
  message_ = std::move(message);
  Fit();
}

void StatusLine::Fit() {
  // Room for the warning sign, which is as high as the line.
  const int sign = message_.failed ? place_.height + kSignGap : 0;
  ::SetWindowPos(sign_, nullptr, place_.left, place_.top, place_.height, place_.height, SWP_NOZORDER | SWP_NOACTIVATE);
  ::ShowWindow(sign_, message_.failed ? SW_SHOWNA : SW_HIDE);
  ::SetWindowPos(text_, nullptr, place_.left + sign, place_.top, place_.width - sign, place_.height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  const std::wstring line = Wide(message_.text);
  ::SetWindowTextW(text_, line.c_str());
  // A text cut at the line's end is whole in the tooltip.
  std::wstring tip = Wide(message_.detail);
  if (tip.empty()) {
    const HDC dc = ::GetDC(text_);
    auto* const old_font = ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(::SendMessageW(text_, WM_GETFONT, 0, 0)));
    SIZE size{};
    ::GetTextExtentPoint32W(dc, line.c_str(), static_cast<int>(line.size()), &size);
    ::SelectObject(dc, old_font);
    ::ReleaseDC(text_, dc);
    if (size.cx > place_.width - sign) tip = line;
  }
  TOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  tool.hwnd = ::GetParent(text_);
  tool.uId = reinterpret_cast<UINT_PTR>(text_);
  tool.lpszText = tip.data();
  ::SendMessageW(tooltip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
  ::InvalidateRect(text_, nullptr, TRUE);
}

}  // namespace lgz::window
