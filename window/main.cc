#include <QApplication>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/program_folder.h"
#include "platform/signal_cleanup.h"
#include "window/arguments.h"
#include "window/frm_main.h"
#include "window/path_bytes.h"
#include "window/startup_messages.h"
#include "window_rules/start_place.h"

namespace lgz::window {
namespace {

std::vector<std::string> ArgumentsOf(int argc, char* argv[]) { return std::vector<std::string>(argv + 1, argv + argc); }

// `status`, or 1 when `text` could not be written, which is then said on
// standard error, as GNU tools do. The stream is closed, since nothing
// follows, and a failed close is a failed write: on NFS or under a quota it
// can be the first news of one.
int Print(const std::string& text, std::FILE* stream, int status) {
  if (std::fputs(text.c_str(), stream) >= 0 && std::fclose(stream) == 0) return status;
  const int error = errno;
  if (stream != stderr) {
    (void)std::fprintf(stderr, "encrypt-language-files: cannot write to standard output: %s\n", std::strerror(error));
  }
  return 1;
}

int Start(int argc, char* argv[]) {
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
  const std::optional<std::filesystem::path> named =
      arguments.place ? std::optional(PathOf(*arguments.place)) : std::nullopt;
  const StartPlace start = ChooseStartPlace(named, lgz::ProgramFolder(), WorkingFolder());
  frmMain window(BytesOf(start.folder), BytesOf(start.file));
  window.show();
  return QApplication::exec();
}

}  // namespace
}  // namespace lgz::window

int main(int argc, char* argv[]) {
  try {
    return lgz::window::Start(argc, argv);
  } catch (const std::exception& error) {
    // Memory that ran out while the arguments were parsed or the window was
    // made: said without taking any more, and a status rather than an abort.
    static_cast<void>(std::fputs("encrypt-language-files: ", stderr));
    static_cast<void>(std::fputs(error.what(), stderr));
    static_cast<void>(std::fputs("\n", stderr));
    return 1;
  }
}
