#ifndef LGZ_CONVERSION_ERROR_H_
#define LGZ_CONVERSION_ERROR_H_

#include <filesystem>
#include <stdexcept>
#include <string>

namespace lgz {

// A failed conversion. It names the file concerned and, for a fault in a
// language source's content, the 1-based line on which the fault lies, so that
// the caller can report it in the usual "PATH:LINE: message" form.
class Error : public std::runtime_error {
 public:
  Error(const std::filesystem::path& path, std::string message, int line = 0);

  const std::filesystem::path& path() const noexcept { return path_; }
  // 0 when no line applies (a fault of the file system, not of the content).
  int line() const noexcept { return line_; }
  const std::string& message() const noexcept { return message_; }

 private:
  std::filesystem::path path_;
  std::string message_;
  int line_;
};

// An Error for a failed operating-system call, with the system's own words
// for errno after `what_failed`, e.g. "cannot create the file: Permission denied".
Error SystemError(const std::filesystem::path& path, const std::string& what_failed, int error_number);

}  // namespace lgz

#endif  // LGZ_CONVERSION_ERROR_H_
