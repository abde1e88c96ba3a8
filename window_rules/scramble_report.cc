#include "window_rules/scramble_report.h"

#include <exception>

#include "format/path_text.h"
#include "format/printable.h"
#include "jobs/scramble_language_file.h"
#include "window_rules/texts.h"

namespace lgz::window {
namespace {

std::string Displayed(const std::string& text) { return lgz::Printable(text, lgz::kMaxPrintablePath); }

ScrambleReport Attempt(const std::filesystem::path& folder, const std::string& file_name) {
  try {
    const lgz::ScrambleSummary summary = lgz::ConvertLanguageFile(folder, file_name);
    std::string detail =
        ScrambledText(Displayed(file_name), Displayed(lgz::PathText(summary.target)), summary.strings);
    for (const lgz::Warning& warning : summary.warnings) {
      detail += '\n' + lgz::DiagnosticText(warning.path, warning.line, "warning: " + warning.message);
    }
    return {true, {}, detail};
  } catch (const lgz::Error& error) {
    return FailureReport(error);
  } catch (const std::exception& error) {
    const std::string text = Displayed(error.what());
    return {false, text, text};
  }
}

}  // namespace

ScrambleReport ScrambleInFolder(const std::filesystem::path& folder, const std::string& file_name) {
  ScrambleReport report = Attempt(folder, file_name);
  // Looked at here, where waiting on the disk does no harm, for the list to
  // show at once: a folder that no watch follows is not read again for a
  // while.
  report.state = SourceStateOf(folder, file_name);
  return report;
}

ScrambleReport FailureReport(const lgz::Error& error) {
  return {false, lgz::DiagnosticText(error.path().filename(), error.line(), error.message()), error.what()};
}

}  // namespace lgz::window
