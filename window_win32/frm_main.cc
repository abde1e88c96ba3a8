#include "window_win32/frm_main.h"

#include <commctrl.h>

#include <exception>
#include <functional>
#include <utility>

#include "format/error.h"
#include "format/path_text.h"
#include "format/printable.h"
#include "platform/thread_start.h"
#include "platform/windows_error.h"
#include "window_rules/layout.h"
#include "window_rules/scramble_report.h"
#include "window_rules/texts.h"
#include "window_win32/wide_text.h"

namespace lgz::window {
namespace {

namespace fs = std::filesystem;

constexpr wchar_t kClassName[] = L"lgz.frmMain";
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr int kDir1Id = 1;
constexpr int kFile1Id = 2;
// A scrambling's report, and news of a change in the listed folder.
constexpr UINT kScrambled = WM_APP + 1;
constexpr UINT kFolderChanged = WM_APP + 2;
// A listing of File1's folder, read off the window's thread.
constexpr UINT kListed = WM_APP + 3;
// A burst of changes is read once, a while after it began: a file being
// written changes with every write.
constexpr UINT_PTR kRereadTimer = 1;
constexpr UINT kRereadDelayMs = 200;
// A folder that no watch follows is read again this often.
constexpr UINT_PTR kPollTimer = 2;
constexpr UINT kPollIntervalMs = 3000;

frmMain* FormOf(HWND window) { return reinterpret_cast<frmMain*>(::GetWindowLongPtrW(window, GWLP_USERDATA)); }

RECT ToRect(const Rect& rect) { return RECT{rect.left, rect.top, rect.left + rect.width, rect.top + rect.height}; }

// The system's message font at `dpi`, as the system's own dialogs use.
HFONT MessageFont(int dpi) {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  ::SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, static_cast<UINT>(dpi));
  return ::CreateFontIndirectW(&metrics.lfMessageFont);
}

// `text` as a message shows it: control bytes escaped.
std::string Displayed(const fs::path& path) { return lgz::Printable(lgz::PathText(path), lgz::kMaxPrintablePath); }

}  // namespace

HWND frmMain::Create(HINSTANCE instance, const StartPlace& start, int show) {
  WNDCLASSEXW type{};
  type.cbSize = sizeof type;
  type.lpfnWndProc = Procedure;
  type.hInstance = instance;
  // The program's icon (resource 1) at the sizes of the task bar and the caption.
  type.hIcon = static_cast<HICON>(::LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON, ::GetSystemMetrics(SM_CXICON),
                                               ::GetSystemMetrics(SM_CYICON), 0));
  type.hIconSm = static_cast<HICON>(::LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON,
                                                 ::GetSystemMetrics(SM_CXSMICON), ::GetSystemMetrics(SM_CYSMICON), 0));
  type.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  type.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  type.lpszClassName = kClassName;
  if (::RegisterClassExW(&type) == 0) return nullptr;
  const std::wstring caption = Wide(kCaption);
  const HWND window = ::CreateWindowExW(0, kClassName, caption.c_str(), kStyle, CW_USEDEFAULT, CW_USEDEFAULT, 0, 0,
                                        nullptr, nullptr, instance, const_cast<StartPlace*>(&start));
  if (window != nullptr) ::ShowWindow(window, show);
  return window;
}

bool frmMain::Consumes(const MSG& message) {
  frmMain* form = FormOf(::GetAncestor(message.hwnd, GA_ROOT));
  if (form == nullptr) return false;
  const bool input = (message.message >= WM_KEYFIRST && message.message <= WM_KEYLAST) ||
                     (message.message >= WM_MOUSEFIRST && message.message <= WM_MOUSELAST);
  // The window takes no input while it scrambles, but goes on painting.
  if (input && form->scrambling_.joinable()) return true;
  return message.message == WM_KEYDOWN && form->TakesKey(message.wParam);
}

frmMain::frmMain(HWND window, HINSTANCE instance, const StartPlace& start)
    : window_(window),
      lblDone(window, instance),
      Dir1(window, instance, kDir1Id),
      File1(window, instance, kFile1Id, kListed),
      watch_(window, kFolderChanged) {
  ::SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  Layout(static_cast<int>(::GetDpiForWindow(window_)));
  lblDone.SetStatus(kFirstText);
  // The tree tells of its new folder, and File1 follows.
  Dir1.SetPath(start.folder);
  if (!start.file.empty()) File1.SelectWhenListed(lgz::PathText(start.file));
  ::SetFocus(File1.hwnd());
}

frmMain::~frmMain() {
  watch_.Stop();
  if (font_ != nullptr) ::DeleteObject(font_);
}

LRESULT CALLBACK frmMain::Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_CREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lparam);
    try {
      // Owned by the window from here on; it ends with WM_NCDESTROY.
      new frmMain(window, create->hInstance, *static_cast<const StartPlace*>(create->lpCreateParams));
    } catch (const std::exception&) {
      return -1;
    }
    return 0;
  }
  frmMain* form = FormOf(window);
  if (form == nullptr) return ::DefWindowProcW(window, message, wparam, lparam);
  if (message == WM_NCDESTROY) {
    ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    delete form;
    return ::DefWindowProcW(window, message, wparam, lparam);
  }
  return form->Handle(message, wparam, lparam);
}

LRESULT frmMain::Handle(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_NOTIFY:
      Notified(*reinterpret_cast<const NMHDR*>(lparam));
      return 0;
    case WM_CTLCOLORSTATIC:
      if (reinterpret_cast<HWND>(lparam) == lblDone.text()) {
        return reinterpret_cast<LRESULT>(lblDone.Colour(reinterpret_cast<HDC>(wparam)));
      }
      break;
    case kScrambled:
      Scrambled(lparam);
      return 0;
    case kListed:
      if (File1.Listed(wparam, lparam)) ShowListingOutcome();
      return 0;
    case kFolderChanged:
      ::SetTimer(window_, kRereadTimer, kRereadDelayMs, nullptr);
      return 0;
    case WM_TIMER:
      if (wparam == kRereadTimer) ::KillTimer(window_, kRereadTimer);
      Reread();
      return 0;
    case WM_DPICHANGED: {
      Layout(HIWORD(wparam));
      const RECT& suggested = *reinterpret_cast<const RECT*>(lparam);
      ::SetWindowPos(window_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                     suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case WM_SETCURSOR:
      if (scrambling_.joinable()) {
        ::SetCursor(::LoadCursorW(nullptr, IDC_WAIT));
        return TRUE;
      }
      break;
    case WM_CLOSE:
      // The window stays until its scrambling ends: closed now, it would
      // vanish while the process goes on writing.
      if (!scrambling_.joinable()) ::DestroyWindow(window_);
      return 0;
    case WM_DESTROY:
      watch_.Stop();
      ::PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return ::DefWindowProcW(window_, message, wparam, lparam);
}

bool frmMain::TakesKey(WPARAM key) {
  switch (key) {
    case VK_TAB: {
      const bool to_list = ::GetFocus() != File1.hwnd();
      ::SetFocus(to_list ? File1.hwnd() : Dir1.hwnd());
      if (to_list) File1.SelectCurrentIfNone();
      return true;
    }
    case VK_F5:
      Reread();
      return true;
    case VK_ESCAPE:
      ::PostMessageW(window_, WM_CLOSE, 0, 0);
      return true;
    case 'Q':
      if ((::GetKeyState(VK_CONTROL) & 0x8000) == 0) return false;
      ::PostMessageW(window_, WM_CLOSE, 0, 0);
      return true;
    default:
      return false;
  }
}

void frmMain::Layout(int dpi) {
  const HFONT before = font_;
  font_ = MessageFont(dpi);
  lblDone.Place(ToPixels(kStatusLineTwips, dpi), font_, dpi);
  Dir1.Place(ToPixels(kDir1Twips, dpi), font_);
  File1.Place(ToPixels(kFile1Twips, dpi), font_, dpi);
  if (before != nullptr) ::DeleteObject(before);
  RECT frame = ToRect(ToPixels(kClientAreaTwips, dpi));
  ::AdjustWindowRectExForDpi(&frame, kStyle, FALSE, 0, static_cast<UINT>(dpi));
  ::SetWindowPos(window_, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
}

void frmMain::Notified(const NMHDR& header) {
  if (header.hwndFrom == Dir1.hwnd()) {
    Dir1.Notified(header);
    if (header.code == TVN_SELCHANGEDW) {
      ShowFolder(Dir1.PathOf(reinterpret_cast<const NMTREEVIEWW&>(header).itemNew.hItem));
    }
  } else if (header.hwndFrom == File1.hwnd()) {
    if (header.code == NM_DBLCLK && reinterpret_cast<const NMITEMACTIVATE&>(header).iItem >= 0) ScrambleChosenFile();
    if (header.code == LVN_KEYDOWN && reinterpret_cast<const NMLVKEYDOWN&>(header).wVKey == VK_RETURN) {
      File1.SelectCurrentIfNone();
      ScrambleChosenFile();
    }
  }
}

void frmMain::ShowFolder(const fs::path& folder) {
  if (folder.empty() || folder == File1.folder()) return;
  // Watched before it is read, so that no change made during the read is
  // lost; a folder that cannot be watched is read again on a timer. Its
  // listing says which notice to give.
  watched_ = watch_.Watch(folder);
  File1.SetFolder(folder);
}

void frmMain::ShowListingOutcome() {
  const fs::path& folder = File1.folder();
  const std::error_code& error = File1.error();
  // A read that fails tells nothing of the watch: such a folder goes on
  // being read again.
  const bool unwatched = !error ? !watched_ : folder == unwatched_;
  if (unwatched) {
    ::SetTimer(window_, kPollTimer, kPollIntervalMs, nullptr);
  } else {
    ::KillTimer(window_, kPollTimer);
  }
  // The label names the folder as the tree does, its tooltip by its whole path.
  const auto notice = [&](const std::function<std::string(const std::string&)>& text) {
    const fs::path name = folder.filename().empty() ? folder : folder.filename();
    lblDone.SetNotice(text(Displayed(name)), text(Displayed(folder)));
  };
  if (error) {
    listing_failed_ = true;
    const std::string cause = lgz::WindowsErrorText(static_cast<unsigned long>(error.value()));
    notice([&cause](const std::string& named) { return CannotListText(named, cause); });
    return;
  }
  const bool failure_noticed = std::exchange(listing_failed_, false);
  if (!unwatched) {
    unwatched_.clear();
    lblDone.ClearNotice();
  } else if (folder != unwatched_) {
    // Said once for the folder: the statuses that follow, and its reads,
    // leave it at that.
    unwatched_ = folder;
    notice(NotWatchedText);
  } else if (failure_noticed) {
    lblDone.ClearNotice();
  }
}

void frmMain::ScrambleChosenFile() {
  if (scrambling_.joinable()) return;
  const std::string name = File1.Chosen();
  if (name.empty()) return;
  const fs::path folder = File1.folder();
  lblDone.SetStatus(kWorkingText);
  // Painted now: a scrambling that ends before the next paint would never
  // show "Working..." otherwise.
  ::UpdateWindow(lblDone.text());
  scrambled_name_ = name;
  try {
    scrambling_ = lgz::StartStandardThread([window = window_, folder, name] {
      auto report = std::make_unique<ScrambleReport>(ScrambleInFolder(folder, name));
      // The window stays until this arrives: it ignores closing meanwhile.
      if (::PostMessageW(window, kScrambled, 0, reinterpret_cast<LPARAM>(report.get())) != 0) {
        static_cast<void>(report.release());
      }
    });
  } catch (const std::exception& error) {
    // Nothing was written; the user may try again once the system has
    // threads or memory to spare.
    const ScrambleReport report = FailureReport(
        lgz::Error(folder / lgz::PathFromText(name), "cannot start the conversion: " + std::string(error.what())));
    lblDone.SetFailure(report.label, report.detail);
    return;
  }
  ::SetCursor(::LoadCursorW(nullptr, IDC_WAIT));
}

void frmMain::Scrambled(LPARAM report_pointer) {
  const std::unique_ptr<ScrambleReport> report(reinterpret_cast<ScrambleReport*>(report_pointer));
  scrambling_.join();
  if (report->succeeded) {
    lblDone.SetSuccess(kDoneText, report->detail);
  } else {
    lblDone.SetFailure(report->label, report->detail);
  }
  File1.SetState(scrambled_name_, report->state);
  ::SetCursor(::LoadCursorW(nullptr, IDC_ARROW));
}

void frmMain::Reread() {
  Dir1.Reread();
  File1.Reread();
}

}  // namespace lgz::window
