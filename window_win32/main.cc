#include <windows.h>
#include <commctrl.h>
#include <objbase.h>
#include <shellapi.h>

#include <filesystem>
#include <optional>

#include "platform/program_folder.h"
#include "platform/signal_cleanup.h"
#include "window_rules/start_place.h"
#include "window_win32/frm_main.h"

namespace lgz::window {
namespace {

// The folder or language source named on the command line (a file
// manager's "Open with" gives one), in UTF-16 as the system passes it.
std::optional<std::filesystem::path> NamedPlace() {
  int count = 0;
  wchar_t** arguments = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (arguments == nullptr) return std::nullopt;
  std::optional<std::filesystem::path> named;
  if (count > 1) named = std::filesystem::path(arguments[1]);
  ::LocalFree(static_cast<HLOCAL>(arguments));
  return named;
}

int Run(HINSTANCE instance, int show) {
  lgz::InstallSignalCleanup();
  // The shell's icons of drives and folders want COM on this thread.
  const HRESULT com = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_TREEVIEW_CLASSES | ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES};
  ::InitCommonControlsEx(&controls);
  const StartPlace start = ChooseStartPlace(NamedPlace(), lgz::ProgramFolder(), WorkingFolder());
  if (frmMain::Create(instance, start, show) == nullptr) return 1;
  MSG message{};
  while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (frmMain::Consumes(message)) continue;
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
  if (SUCCEEDED(com)) ::CoUninitialize();
  return static_cast<int>(message.wParam);
}

}  // namespace
}  // namespace lgz::window

// The parameters are named as the system's declaration names them.
int WINAPI wWinMain(HINSTANCE hInstance, HINSTANCE /*hPrevInstance*/, LPWSTR /*lpCmdLine*/, int nShowCmd) {
  return lgz::window::Run(hInstance, nShowCmd);
}
