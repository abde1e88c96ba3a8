/*
 * Builds the errors that the other layers throw and the text they show. The path, line and message
 * are joined once, on construction, for what(), and also kept apart in a shared block for the
 * accessors.
 */
#include "format/error.h"

#include <system_error>
#include <type_traits>
#include <utility>

#include "format/path_text.h"
#include "format/printable.h"

namespace lgz {

static_assert(std::is_nothrow_copy_constructible_v<Error>, "copying an Error, as throwing one does, must not fail");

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

// The base class is initialised before details_, so the message is read for what() before it is
// moved away.
Error::Error(const std::filesystem::path& path, std::string message, std::int64_t line, ErrorKind kind)
    : std::runtime_error(DiagnosticText(path, line, message)),
      details_(std::make_shared<const Details>(Details{path, std::move(message), line, 0, kind})) {}

Error::Error(ErrorKind kind, std::string message, std::size_t offset)
    : std::runtime_error(message), details_(std::make_shared<const Details>(Details{{}, std::move(message), 0, offset, kind})) {}

Error Error::InText(ErrorKind kind, std::string message, std::size_t offset) {
  return Error(kind, std::move(message), offset);
}

// Rethrowing is the way to learn the type behind an exception_ptr, which must not be null. An
// Error comes back with its own path; something not derived from std::exception passes through to
// the caller.
Error ErrorOf(const std::exception_ptr& failure, const std::filesystem::path& path) {
  try {
    std::rethrow_exception(failure);
  } catch (const Error& error) {
    return error;
  } catch (const std::exception& error) {
    return Error(path, Printable(error.what()));
  }
}

std::string SystemMessage(int error_number) { return std::generic_category().message(error_number); }

Error SystemError(const std::filesystem::path& path, std::string_view what_failed, int error_number) {
  std::string message(what_failed);
  message += ": ";
  message += SystemMessage(error_number);
  return Error(path, std::move(message));
}

}  // namespace lgz
