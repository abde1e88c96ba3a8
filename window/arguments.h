#ifndef LGZ_WINDOW_ARGUMENTS_H_
#define LGZ_WINDOW_ARGUMENTS_H_

#include <QByteArray>

#include <optional>
#include <string>
#include <vector>

namespace lgz::window {

// What the program was asked to do. --help and --version are answered
// before anything needs a display.
struct Arguments {
  enum class Action { kRun, kHelp, kVersion, kUsageError };
  Action action = Action::kRun;
  // The folder, or the language source, to open on; bytes as given.
  std::optional<QByteArray> place;
  std::string error;  // for kUsageError
};

// `arguments` without the program's name, and with Qt's own options taken
// out where they are known.
Arguments ParseArguments(const std::vector<std::string>& arguments);

std::string HelpText(const std::string& program);
std::string VersionText();

}  // namespace lgz::window

#endif  // LGZ_WINDOW_ARGUMENTS_H_
