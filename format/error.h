#ifndef LGZ_FORMAT_ERROR_H_
#define LGZ_FORMAT_ERROR_H_

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace lgz {

// The one form of every report about a file: "PATH:LINE: message", or
// "PATH: message" when `line` is 0. The path is made safe to print; the
// message is the caller's, whose parts taken from a file's content must
// already be (see Printable).
std::string DiagnosticText(const std::filesystem::path& path, std::int64_t line, std::string_view message);

// A failed job. It names the file concerned and, for a fault in a
// language source's content, the 1-based line on which the fault lies;
// what() is DiagnosticText() of the three.
class Error : public std::runtime_error {
 public:
  Error(const std::filesystem::path& path, std::string message, std::int64_t line = 0);

  const std::filesystem::path& path() const noexcept { return path_; }
  // 0 when no line applies (a fault of the file system, not of the content).
  std::int64_t line() const noexcept { return line_; }
  const std::string& message() const noexcept { return message_; }

 private:
  std::filesystem::path path_;
  std::string message_;
  std::int64_t line_;
};

// Something to tell the user although the work succeeded; shown as
// DiagnosticText(path, line, "warning: " + message).
struct Warning {
  std::filesystem::path path;
  std::int64_t line = 0;  // 0 when no line applies
  std::string message;
};

// An Error for a failed operating-system call, with the system's own words
// for errno after `what_failed`, e.g. "cannot create the file: Permission denied".
// Callers whose arguments must first be built take errno before building
// them: an allocation may change it.
Error SystemError(const std::filesystem::path& path, std::string_view what_failed, int error_number);

}  // namespace lgz

#endif  // LGZ_FORMAT_ERROR_H_
