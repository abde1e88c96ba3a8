/*
 * Starts a program, finds its window and controls, and drives them with simulated mouse and
 * keyboard input. The constructor has to find the window before the controls can be read or
 * clicked, since those calls work on the handles it stores. Answers come through window messages;
 * where a message points to a structure, that structure lies in a block of the program's own
 * memory, with room for text behind it. Input takes effect some time after it is sent, so callers
 * poll for the outcome with WaitFor. Destruction closes the window and ends the process.
 */
#include "tests/window_win32/window_driver.h"

#include <commctrl.h>

#include <algorithm>
#include <array>
#include <stdexcept>
#include <thread>

namespace lgz::testing {
namespace {

using std::chrono::milliseconds;

constexpr std::size_t kTextSize = 4096;

// A block of the window's process's memory, for the messages that point to
// something.
class Remote {
 public:
  Remote(HANDLE process, std::size_t size)
      : process_(process), address_(::VirtualAllocEx(process, nullptr, size, MEM_COMMIT, PAGE_READWRITE)) {
    if (address_ == nullptr) throw std::runtime_error("cannot reach the window's memory");
  }
  // A copy would release the same block a second time.
  Remote(const Remote&) = delete;
  Remote& operator=(const Remote&) = delete;
  ~Remote() { ::VirtualFreeEx(process_, address_, 0, MEM_RELEASE); }

  // The address is valid in the other process only: pass it in messages or to the memory calls,
  // but never dereference it here.
  template <typename T>
  T* At(std::size_t offset) const {
    return reinterpret_cast<T*>(static_cast<char*>(address_) + offset);
  }
  template <typename T>
  void Write(std::size_t offset, const T& value) const {
    ::WriteProcessMemory(process_, At<char>(offset), &value, sizeof value, nullptr);
  }
  template <typename T>
  T Read(std::size_t offset) const {
    T value{};
    ::ReadProcessMemory(process_, At<char>(offset), &value, sizeof value, nullptr);
    return value;
  }
  std::wstring Text(std::size_t offset) const {
    // Zeroed, and read one character short of its size, so the text ends in a null even if the
    // block holds none.
    std::array<wchar_t, kTextSize> text{};
    ::ReadProcessMemory(process_, At<char>(offset), text.data(), sizeof text - sizeof(wchar_t), nullptr);
    return text.data();
  }

 private:
  // Borrowed, not closed here: it must stay open as long as this object lives.
  HANDLE process_;
  void* address_;
};

// Room for a structure, then for its text.
constexpr std::size_t kTextAt = 1024;
// 1024 + 4096 * 2 = 9216 bytes, as wchar_t has two bytes on Windows.
constexpr std::size_t kRemoteSize = kTextAt + kTextSize * sizeof(wchar_t);

std::wstring ClassOf(HWND window) {
  std::array<wchar_t, 64> name{};
  ::GetClassNameW(window, name.data(), static_cast<int>(name.size()));
  return name.data();
}

// The system itself carries the buffer of WM_GETTEXT from one process to another, so this needs no
// Remote.
std::wstring TextOf(HWND window) {
  std::array<wchar_t, kTextSize> text{};
  ::SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
  return text.data();
}

struct Found {
  DWORD process;
  HWND window = nullptr;
};

BOOL CALLBACK FindProgramWindow(HWND window, LPARAM found_pointer) {
  auto& found = *reinterpret_cast<Found*>(found_pointer);
  DWORD process = 0;
  ::GetWindowThreadProcessId(window, &process);
  // TRUE goes on to the next window. Owned windows, such as dialogs, are passed over because the
  // main window has no owner.
  if (process != found.process || ::IsWindowVisible(window) == FALSE || ::GetWindow(window, GW_OWNER) != nullptr) {
    return TRUE;
  }
  if (ClassOf(window) == TOOLTIPS_CLASSW) return TRUE;
  found.window = window;
  // Stops the search. EnumWindows then returns FALSE as well, so the caller looks at found.window
  // and not at that result.
  return FALSE;
}

INPUT Mouse(DWORD flags) {
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dwFlags = flags;
  return input;
}

INPUT Key(WORD key, DWORD flags) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = key;
  input.ki.dwFlags = flags;
  return input;
}

}  // namespace

// Tests the condition before the clock, so it is tried at least once, and again after the last
// sleep. The timeout does not interrupt a condition that is still running.
bool WaitFor(const std::function<bool()>& condition, milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (condition()) return true;
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(milliseconds(50));
  }
}

WindowDriver::WindowDriver(const std::filesystem::path& program, const std::filesystem::path& place) {
  // The quotes keep a path with spaces in one argument. The string is not const because
  // CreateProcessW may write to its buffer.
  std::wstring command_line = L"\"" + program.native() + L"\" \"" + place.native() + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  if (::CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                       &process_) == 0) {
    throw std::runtime_error("cannot start the window's program");
  }
  memory_process_ =
      ::OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, process_.dwProcessId);
  Found found{process_.dwProcessId};
  WaitFor([&found] {
    ::EnumWindows(FindProgramWindow, reinterpret_cast<LPARAM>(&found));
    return found.window != nullptr;
  });
  window_ = found.window;
  // Without a window the object is still complete, so its destructor runs and ends the process.
  if (window_ == nullptr) return;
  for (HWND child = ::GetWindow(window_, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
    const std::wstring kind = ClassOf(child);
    if (kind == WC_TREEVIEWW) tree_ = child;
    if (kind == WC_LISTVIEWW) list_ = child;
    // The sign and the status line are both static controls; the style tells them apart.
    if (kind == WC_STATICW) ((::GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON ? sign_ : status_) = child;
  }
  // The tooltip is a window of its own, owned by the program's window as
  // those of the tree and the list are: it is the one that has a tool for the
  // status line.
  const Remote remote(memory_process_, kRemoteSize);
  TOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  tool.hwnd = window_;
  // A tool is identified by hwnd and uId together; here uId is the handle of the status control.
  tool.uId = reinterpret_cast<UINT_PTR>(status_);
  remote.Write(0, tool);
  for (HWND top = ::GetTopWindow(nullptr); top != nullptr; top = ::GetWindow(top, GW_HWNDNEXT)) {
    if (ClassOf(top) == TOOLTIPS_CLASSW && ::GetWindow(top, GW_OWNER) == window_ &&
        ::SendMessageW(top, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(remote.At<TOOLINFOW>(0))) != FALSE) {
      tooltip_ = top;
    }
  }
}

WindowDriver::~WindowDriver() {
  // Posting returns at once, so a window that hangs cannot block the destructor.
  if (window_ != nullptr) ::PostMessageW(window_, WM_CLOSE, 0, 0);
  // TerminateProcess returns before the process is gone, hence the second wait.
  if (!Ended(milliseconds(5000))) ::TerminateProcess(process_.hProcess, 1);
  ::WaitForSingleObject(process_.hProcess, 5000);
  if (memory_process_ != nullptr) ::CloseHandle(memory_process_);
  ::CloseHandle(process_.hThread);
  ::CloseHandle(process_.hProcess);
}

std::wstring WindowDriver::Caption() const { return TextOf(window_); }

std::wstring WindowDriver::Status() const { return TextOf(status_); }

std::wstring WindowDriver::StatusTooltip() const {
  const Remote remote(memory_process_, kRemoteSize);
  TOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  tool.hwnd = window_;
  tool.uId = reinterpret_cast<UINT_PTR>(status_);
  // Points into the program's memory, because the tooltip writes the text from there.
  tool.lpszText = remote.At<wchar_t>(kTextAt);
  remote.Write(0, tool);
  ::SendMessageW(tooltip_, TTM_GETTEXTW, kTextSize, reinterpret_cast<LPARAM>(remote.At<TOOLINFOW>(0)));
  return remote.Text(kTextAt);
}

bool WindowDriver::WarningShown() const { return ::IsWindowVisible(sign_) != FALSE; }

std::wstring WindowDriver::CurrentFolder() const {
  return FolderName(reinterpret_cast<HTREEITEM>(::SendMessageW(tree_, TVM_GETNEXTITEM, TVGN_CARET, 0)));
}

// A fresh block holds zeros, so an item that cannot be read gives an empty name.
std::wstring WindowDriver::FolderName(HTREEITEM item) const {
  const Remote remote(memory_process_, kRemoteSize);
  TVITEMW row{};
  row.mask = TVIF_TEXT;
  row.hItem = item;
  row.pszText = remote.At<wchar_t>(kTextAt);
  row.cchTextMax = static_cast<int>(kTextSize);
  remote.Write(0, row);
  ::SendMessageW(tree_, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(remote.At<TVITEMW>(0)));
  return remote.Text(kTextAt);
}

std::vector<ListedFile> WindowDriver::Files() const {
  // One block serves all rows; the structure is written anew for each, since the control's answer
  // overwrites it.
  const Remote remote(memory_process_, kRemoteSize);
  std::vector<ListedFile> files;
  const auto count = static_cast<int>(::SendMessageW(list_, LVM_GETITEMCOUNT, 0, 0));
  for (int row = 0; row < count; ++row) {
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_STATE;
    item.iItem = row;
    item.stateMask = LVIS_SELECTED;
    item.pszText = remote.At<wchar_t>(kTextAt);
    item.cchTextMax = static_cast<int>(kTextSize);
    remote.Write(0, item);
    ::SendMessageW(list_, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(remote.At<LVITEMW>(0)));
    const auto got = remote.Read<LVITEMW>(0);
    files.push_back(ListedFile{remote.Text(kTextAt), got.iImage, (got.state & LVIS_SELECTED) != 0});
  }
  return files;
}

RECT WindowDriver::PlaceOf(HWND control) const {
  // GetWindowRect gives screen coordinates. MapWindowPoints takes the rectangle as two points,
  // hence the 2, and turns them into client coordinates of the window.
  RECT place{};
  ::GetWindowRect(control, &place);
  ::MapWindowPoints(nullptr, window_, reinterpret_cast<POINT*>(&place), 2);
  return place;
}

void WindowDriver::ClickFile(const std::wstring& name, int clicks) {
  const Remote remote(memory_process_, kRemoteSize);
  // On the way in, left says which rectangle is wanted; the answer then overwrites all four
  // fields. Nothing here scrolls, so the row must be in view.
  remote.Write(0, RECT{LVIR_LABEL, 0, 0, 0});
  ::SendMessageW(list_, LVM_GETITEMRECT, static_cast<WPARAM>(RowOf(name)), reinterpret_cast<LPARAM>(remote.At<RECT>(0)));
  ClickAt(list_, remote.Read<RECT>(0), clicks);
}

std::vector<HTREEITEM> WindowDriver::SubfolderRows() const {
  const auto next = [this](HTREEITEM from, WPARAM relation) {
    return reinterpret_cast<HTREEITEM>(::SendMessageW(tree_, TVM_GETNEXTITEM, relation, reinterpret_cast<LPARAM>(from)));
  };
  std::vector<HTREEITEM> rows;
  // Starts at the first child of the selected folder and follows its siblings, so deeper folders
  // are left out.
  for (HTREEITEM item = next(next(nullptr, TVGN_CARET), TVGN_CHILD); item != nullptr; item = next(item, TVGN_NEXT)) {
    rows.push_back(item);
  }
  return rows;
}

std::vector<std::wstring> WindowDriver::Subfolders() const {
  std::vector<std::wstring> names;
  for (const HTREEITEM row : SubfolderRows()) names.push_back(FolderName(row));
  return names;
}

void WindowDriver::ClickSubfolder(const std::wstring& name) {
  const std::vector<HTREEITEM> rows = SubfolderRows();
  const auto found =
      std::find_if(rows.begin(), rows.end(), [&](HTREEITEM row) { return FolderName(row) == name; });
  const HTREEITEM item = found == rows.end() ? nullptr : *found;
  if (item == nullptr) throw std::runtime_error("no such subfolder in Dir1");
  ::SendMessageW(tree_, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(item));
  const Remote remote(memory_process_, kRemoteSize);
  // The message expects the item's handle in the first bytes of the RECT that it then fills. TRUE
  // asks for the rectangle of the text alone, so the click lands on the name.
  remote.Write(0, item);
  ::SendMessageW(tree_, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(remote.At<RECT>(0)));
  ClickAt(tree_, remote.Read<RECT>(0), 1);
}

void WindowDriver::PressKeys(const std::vector<WORD>& keys) {
  ::SetForegroundWindow(window_);
  std::vector<INPUT> press;
  for (const WORD key : keys) press.push_back(Key(key, 0));
  // Releases in reverse order: Ctrl+Q goes Ctrl down, Q down, Q up, Ctrl up.
  for (auto key = keys.rbegin(); key != keys.rend(); ++key) press.push_back(Key(*key, KEYEVENTF_KEYUP));
  ::SendInput(static_cast<UINT>(press.size()), press.data(), sizeof(INPUT));
}

bool WindowDriver::Ended(milliseconds timeout) const {
  return ::WaitForSingleObject(process_.hProcess, static_cast<DWORD>(timeout.count())) == WAIT_OBJECT_0;
}

// Names must match in case too. The row holds only for the list as it was read, as a new file may
// shift it.
int WindowDriver::RowOf(const std::wstring& name) const {
  const std::vector<ListedFile> files = Files();
  for (std::size_t row = 0; row < files.size(); ++row) {
    if (files[row].name == name) return static_cast<int>(row);
  }
  throw std::runtime_error("no such file in File1");
}

void WindowDriver::ClickAt(HWND control, const RECT& rect, int clicks) {
  // rect is in the control's client coordinates, while SetCursorPos wants the screen's. A left of
  // 20 and a right of 80 give x = 50 before the change.
  POINT middle{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
  ::ClientToScreen(control, &middle);
  ::SetForegroundWindow(window_);
  ::SetCursorPos(middle.x, middle.y);
  // Two clicks follow at one point without a pause, which the system takes as a double click.
  for (int click = 0; click < clicks; ++click) {
    std::array<INPUT, 2> press{Mouse(MOUSEEVENTF_LEFTDOWN), Mouse(MOUSEEVENTF_LEFTUP)};
    ::SendInput(static_cast<UINT>(press.size()), press.data(), sizeof(INPUT));
  }
}

}  // namespace lgz::testing
