/*
 * Turns the command line into one Arguments value in a single pass and composes the texts for help
 * and version. The result so far stays in `parsed`; a request for help or version returns at once
 * and discards it, while an error stays there as the pass goes on.
 */
#include "window/arguments.h"

namespace lgz::window {

Arguments ParseArguments(const std::vector<std::string>& arguments) {
  Arguments parsed;
  bool options_end = false;
  for (const std::string& argument : arguments) {
    // After the first "--" an argument that starts with a dash is a place, and so is a second
    // "--".
    if (!options_end && argument == "--") {
      options_end = true;
    } else if (!options_end && (argument == "--help" || argument == "-h")) {
      return Arguments{Arguments::Action::kHelp, std::nullopt, {}};
    } else if (!options_end && (argument == "--version" || argument == "-V")) {
      return Arguments{Arguments::Action::kVersion, std::nullopt, {}};
    } else if (!options_end && argument.size() > 1 && argument.front() == '-') {
      // No return here, so that help or version later in the list still wins: "-x --help" gives
      // kHelp.
      parsed = Arguments{Arguments::Action::kUsageError, std::nullopt, "unknown option '" + argument + "'"};
    } else if (parsed.place) {
      // The new value has no place and is not kRun, so plain arguments after the second fall
      // through unused.
      parsed = Arguments{Arguments::Action::kUsageError, std::nullopt, "more than one folder or file given"};
    } else if (parsed.action == Arguments::Action::kRun) {
      parsed.place = QByteArray::fromStdString(argument);
    }
  }
  return parsed;
}

std::string HelpText(const std::string& program) {
  return "Usage: " + program +
         " [FOLDER | FILE]\n"
         "Opens the window \"Encrypt Language Files\", which turns language sources (*.TXT)\n"
         "into scrambled language files (.lgz) beside them.\n"
         "\n"
         "The window opens on FOLDER, or on the folder of the language source FILE with\n"
         "that file selected. Without either, an installed program opens on the working\n"
         "folder (from a desktop menu, the home folder) and a program anywhere else on\n"
         "the folder that holds it.\n"
         "\n"
         "  -h, --help     show this help and exit\n"
         "  -V, --version  show the version and exit\n"
         "\n"
         "Qt's own options (-platform, -display, -style...) are accepted too.\n"
         "lgz scrambles the same files from the command line, without a display.\n";
}

std::string VersionText() { return "encrypt-language-files (lgz) " LGZ_VERSION "\n"; }

}  // namespace lgz::window
