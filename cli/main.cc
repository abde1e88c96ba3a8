#include <clocale>
#include <cstdio>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>

#include "cli/console_code_page.h"
#include "cli/windows_arguments.h"
#endif

#include "cli/commands.h"
#include "cli/stream_close.h"
#include "platform/file_system.h"
#include "platform/signal_cleanup.h"

namespace {

// Run() reports its own failures; what comes before it is memory that ran
// out while the arguments were gathered, said without taking any more.
int Unfinished(const std::exception& error) {
  static_cast<void>(std::fputs("lgz: ", stderr));
  static_cast<void>(std::fputs(error.what(), stderr));
  static_cast<void>(std::fputs("\n", stderr));
  return lgz::cli::kExitFailure;
}

int RunLgz(const std::vector<std::string>& arguments) {
  // Messages show names and items in the user's own characters. Only the
  // characters: the messages are English, so the system's error texts in
  // them are too, and loading the other categories would cost every run.
  static_cast<void>(std::setlocale(LC_CTYPE, ""));
  lgz::InstallSignalCleanup();
  std::ios::sync_with_stdio(false);
  const int status = lgz::cli::Run(arguments, std::cout, std::cerr, std::cin,
                                   {lgz::StandardStreamFile(lgz::StandardStream::kInput),
                                    lgz::StandardStreamFile(lgz::StandardStream::kOutput)});
  return lgz::cli::CloseStandardStreams(status, std::cout, std::cerr);
}

}  // namespace

#ifdef _WIN32
// The arguments come in UTF-16, so that names outside the ANSI code page
// survive, and are passed on in UTF-8, the program's text on Windows; the
// console shows that while lgz runs (Utf8ConsoleOutput). They are read from
// the command line itself, not from `argv`, to expand wildcards as Windows
// programs do (ProgramArguments). Standard output is binary: a language
// source already ends its lines in CR LF, and the text mode would make them
// CR CR LF. Messages on standard error end in LF alike, as they do on the
// output. Standard input, the source or scrambled file "-", is binary too:
// the text mode would drop the CR of every CR LF and stop at the first byte
// 0x1A.
int wmain(int /*argc*/, wchar_t** /*argv*/) {
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  const lgz::cli::Utf8ConsoleOutput console;
  try {
    return RunLgz(lgz::cli::ProgramArguments());
  } catch (const lgz::cli::UsageError& error) {
    return lgz::cli::CloseStandardStreams(lgz::cli::ReportUsageError(std::cerr, error), std::cout, std::cerr);
  } catch (const std::exception& error) {
    return Unfinished(error);
  }
}
#else
int main(int argc, char** argv) {
  try {
    return RunLgz(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const std::exception& error) {
    return Unfinished(error);
  }
}
#endif
