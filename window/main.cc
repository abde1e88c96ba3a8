#include <QApplication>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "conversion/signal_cleanup.h"
#include "window/arguments.h"
#include "window/frm_main.h"
#include "window/start_place.h"
#include "window/startup_messages.h"

namespace {

std::vector<std::string> ArgumentsOf(int argc, char* argv[]) { return std::vector<std::string>(argv + 1, argv + argc); }

int Print(const std::string& text, std::FILE* stream, int status) {
  const bool written = std::fputs(text.c_str(), stream) >= 0 && std::fflush(stream) == 0;
  return written ? status : 1;
}

}  // namespace

int main(int argc, char* argv[]) {
  lgz::InstallSignalCleanup();
  const Arguments early = ParseArguments(ArgumentsOf(argc, argv));
  if (early.action == Arguments::Action::kHelp) return Print(HelpText(argv[0]), stdout, 0);
  if (early.action == Arguments::Action::kVersion) return Print(VersionText(), stdout, 0);

  std::optional<QApplication> application;
  {
    const StartupMessages startup;
    application.emplace(argc, argv);
  }
  // Qt has taken its own options out of argv.
  const Arguments arguments = ParseArguments(ArgumentsOf(argc, argv));
  if (arguments.action == Arguments::Action::kUsageError) {
    return Print("encrypt-language-files: " + arguments.error + "\nTry 'encrypt-language-files --help'.\n", stderr, 2);
  }
  const StartPlace start = ChooseStartPlace(arguments.place, ProgramFolder(), WorkingFolder());
  frmMain window(start.folder, start.file);
  window.show();
  return QApplication::exec();
}
