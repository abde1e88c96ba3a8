#ifndef LGZ_FORMAT_ERROR_H_
#define LGZ_FORMAT_ERROR_H_

#include <cstddef>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace lgz {

// The one form of every report about a file: "PATH:LINE: message", or
// "PATH: message" when `line` is 0. The path is made safe to print; the
// message is the caller's, whose parts taken from a file's content must
// already be (see Printable).
std::string DiagnosticText(const std::filesystem::path& path, std::int64_t line, std::string_view message);

// What callers tell failures apart by, where they do: most report any
// failure as it is.
enum class ErrorKind {
  kFailure,
  // Bytes that are not those of a scrambled language file written with the
  // settings, rather than a failure to read them.
  kDamagedFile,
  // A character that a code page lacks, bytes that begin no character of
  // it, or a text that ends inside one.
  kUnrecodable,
  // A code page's name that the platform does not know.
  kUnknownCodePage,
};

// The one error of every layer. It names the file concerned and, for a fault
// in a language source's content, the 1-based line on which the fault lies;
// what() is DiagnosticText() of the three. A fault found in a text before
// anyone knows whose it is (recoding a string) has no path yet: what() is
// its message alone, and the caller that knows the file reports it anew.
class Error : public std::runtime_error {
 public:
  Error(const std::filesystem::path& path, std::string message, std::int64_t line = 0,
        ErrorKind kind = ErrorKind::kFailure);
  // `offset` is where in the text the fault starts; 0 when not known.
  static Error InText(ErrorKind kind, std::string message, std::size_t offset = 0);

  ErrorKind kind() const noexcept { return details_->kind; }
  // Empty for an error InText().
  const std::filesystem::path& path() const noexcept { return details_->path; }
  // 0 when no line applies (a fault of the file system, not of the content).
  std::int64_t line() const noexcept { return details_->line; }
  // For an error InText().
  std::size_t offset() const noexcept { return details_->offset; }
  // The cause, without the path and line that what() puts before it.
  const std::string& message() const noexcept { return details_->message; }

 private:
  // Shared, so that copying an Error, as throwing and keeping one do,
  // cannot fail.
  struct Details {
    std::filesystem::path path;
    std::string message;
    std::int64_t line = 0;
    std::size_t offset = 0;
    ErrorKind kind = ErrorKind::kFailure;
  };

  Error(ErrorKind kind, std::string message, std::size_t offset);

  std::shared_ptr<const Details> details_;
};

// Something to tell the user although the work succeeded; shown as
// DiagnosticText(path, line, "warning: " + message).
struct Warning {
  std::filesystem::path path;
  std::int64_t line = 0;  // 0 when no line applies
  std::string message;
};

// `failure` as an Error: one that is none of its own (std::bad_alloc) is
// put under `path`.
Error ErrorOf(const std::exception_ptr& failure, const std::filesystem::path& path);

// The system's own words for `error_number`, an errno value. Not strerror(),
// which need not be safe on the scrambling and flushing threads.
std::string SystemMessage(int error_number);

// An Error for a failed operating-system call, with the system's own words
// for errno after `what_failed`, e.g. "cannot create the file: Permission denied".
// Callers whose arguments must first be built take errno before building
// them: an allocation may change it.
Error SystemError(const std::filesystem::path& path, std::string_view what_failed, int error_number);

}  // namespace lgz

#endif  // LGZ_FORMAT_ERROR_H_
