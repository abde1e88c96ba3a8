#include "format/error.h"

#include <system_error>

#include "format/path_text.h"
#include "format/printable.h"

namespace lgz {

std::string DiagnosticText(const std::filesystem::path& path, std::int64_t line, std::string_view message) {
  // Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict) about
  // a literal joined to a std::string with operator+.
  std::string text = Printable(PathText(path), kMaxPrintablePath);
  if (line > 0) {
    text += ':';
    text += std::to_string(line);
  }
  text += ": ";
  text += message;
  return text;
}

Error::Error(const std::filesystem::path& path, std::string message, std::int64_t line)
    : std::runtime_error(DiagnosticText(path, line, message)),
      path_(path),
      message_(std::move(message)),
      line_(line) {}

Error SystemError(const std::filesystem::path& path, std::string_view what_failed, int error_number) {
  // The category's message, not strerror(), which need not be safe on the
  // scrambling and flushing threads.
  std::string message(what_failed);
  message += ": ";
  message += std::generic_category().message(error_number);
  return Error(path, std::move(message));
}

}  // namespace lgz
