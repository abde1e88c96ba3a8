#include <clocale>
#include <iostream>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "conversion/signal_cleanup.h"

int main(int argc, char** argv) {
  // Messages show names and items in the user's own characters.
  static_cast<void>(std::setlocale(LC_ALL, ""));
  lgz::InstallSignalCleanup();
  std::ios::sync_with_stdio(false);
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  return lgz::cli::Run(arguments, std::cout, std::cerr);
}
