#include "cli/commands.h"

#include <exception>
#include <string_view>

#include "conversion/convert_language_file.h"
#include "conversion/error.h"
#include "conversion/path_text.h"
#include "conversion/unscramble_language_file.h"

namespace lgz::cli {
namespace {

void ReportWarnings(const std::vector<Warning>& warnings, std::ostream& err) {
  for (const Warning& warning : warnings) {
    err << DiagnosticText(warning.path, warning.line, "warning: " + warning.message) << '\n';
  }
}

std::string Strings(std::int32_t count) { return std::to_string(count) + (count == 1 ? " string" : " strings"); }

int Scramble(const CommandLine& command_line, std::ostream& out, std::ostream& err) {
  int status = kExitSuccess;
  for (const std::string& source : command_line.files) {
    const std::filesystem::path path = PathFromText(source);
    try {
      const ConversionSummary summary =
          ConvertLanguageFile(path.parent_path(), PathText(path.filename()), command_line.settings);
      out << PathText(summary.source) << " -> " << PathText(summary.target) << ": " << Strings(summary.strings)
          << '\n';
      ReportWarnings(summary.warnings, err);
    } catch (const Error& error) {
      err << error.what() << '\n';
      status = kExitFailure;
    } catch (const std::exception& error) {
      err << source << ": " << error.what() << '\n';
      status = kExitFailure;
    }
  }
  return status;
}

int Unscramble(const CommandLine& command_line, std::ostream& out, std::ostream& err) {
  const std::filesystem::path input = PathFromText(command_line.files.front());
  try {
    if (command_line.output) {
      ReportWarnings(
          UnscrambleLanguageFile(input, PathFromText(*command_line.output), command_line.settings).warnings,
          err);
    } else {
      UnscrambleLanguageFile(
          input,
          [&out](std::string_view text) { out.write(text.data(), static_cast<std::streamsize>(text.size())); },
          command_line.settings);
      if (!out.flush()) throw Error("standard output", "cannot write the language source");
    }
    return kExitSuccess;
  } catch (const Error& error) {
    err << error.what() << '\n';
    return kExitFailure;
  } catch (const std::exception& error) {
    err << PathText(input) << ": " << error.what() << '\n';
    return kExitFailure;
  }
}

}  // namespace

int Run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  CommandLine command_line;
  try {
    command_line = ParseCommandLine(arguments);
  } catch (const UsageError& error) {
    err << "lgz: " << error.what() << "\nTry 'lgz --help' for more information.\n";
    return kExitUsage;
  }
  switch (command_line.action) {
    case Action::kHelp:
      out << HelpText();
      return kExitSuccess;
    case Action::kVersion:
      out << VersionText();
      return kExitSuccess;
    case Action::kScramble:
      return Scramble(command_line, out, err);
    case Action::kUnscramble:
      return Unscramble(command_line, out, err);
  }
  return kExitUsage;
}

}  // namespace lgz::cli
