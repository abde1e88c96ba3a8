#ifndef LGZ_CLI_COMMAND_LINE_H_
#define LGZ_CLI_COMMAND_LINE_H_

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "format/settings.h"
#include "platform/code_page.h"

namespace lgz::cli {

enum class Action { kScramble, kCheck, kUnscramble, kExport, kImport, kHelp, kVersion };

enum class Verbosity { kQuiet, kNormal, kVerbose };

// The name that stands for standard input as a source, or standard output
// as the value of -o.
inline constexpr char kStandardStream[] = "-";

struct CommandLine {
  Action action = Action::kHelp;
  ScrambleSettings settings;
  CodePages code_pages;
  std::vector<std::string> files;
  std::optional<std::string> output;            // -o: one target, or "-"
  std::optional<std::string> output_directory;  // --output-dir
  Verbosity verbosity = Verbosity::kNormal;
  bool statistics = false;
  bool warnings_are_errors = false;
  // export and import: the translators' formats.
  std::optional<std::string> reference;  // --reference
  std::optional<std::string> format;     // --format: po, xliff or csv
  std::string language;                  // --language
  std::string source_language = "en";    // --source-language
  bool fill = false;
  bool no_fuzzy = false;
  bool sync = true;  // --no-sync: targets replaced whole, but not flushed
};

// A command line that does not say what to do; its text is for the user.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Options may stand anywhere among the arguments, in the forms "--key K",
// "--key=K", and "-oOUT" for the short ones; "--" ends them.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

std::string HelpText();
std::string VersionText();

}  // namespace lgz::cli

#endif  // LGZ_CLI_COMMAND_LINE_H_
