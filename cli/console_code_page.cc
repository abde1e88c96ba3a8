#include "cli/console_code_page.h"

#include <windows.h>

#include <atomic>

namespace lgz::cli {
namespace {

// 0 while there is nothing to put back: no console, or lgz's own end.
std::atomic<UINT> saved_code_page{0};

void PutBack() {
  const UINT code_page = saved_code_page.exchange(0);
  if (code_page != 0) ::SetConsoleOutputCP(code_page);
}

// Runs on a thread of its own that the system starts for the event; the
// default handler after it ends the program, without the destructors.
BOOL WINAPI OnConsoleEvent(DWORD /*event*/) {
  PutBack();
  return FALSE;
}

}  // namespace

Utf8ConsoleOutput::Utf8ConsoleOutput() {
  // Without a console (output to a file or a pipe, no console at all) the
  // code page is 0, and there is nothing to change.
  const UINT code_page = ::GetConsoleOutputCP();
  if (code_page == 0 || code_page == CP_UTF8) return;
  saved_code_page.store(code_page);
  ::SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
  ::SetConsoleOutputCP(CP_UTF8);
}

Utf8ConsoleOutput::~Utf8ConsoleOutput() {
  if (saved_code_page.load() == 0) return;
  PutBack();
  ::SetConsoleCtrlHandler(OnConsoleEvent, FALSE);
}

}  // namespace lgz::cli
