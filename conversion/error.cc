#include "conversion/error.h"

#include <cstring>

namespace lgz {
namespace {

std::string Describe(const std::filesystem::path& path, const std::string& message, int line) {
  // Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict) about
  // a literal joined to a std::string with operator+.
  std::string text = path.string();
  if (line > 0) {
    text += ':';
    text += std::to_string(line);
  }
  text += ": ";
  text += message;
  return text;
}

}  // namespace

Error::Error(const std::filesystem::path& path, std::string message, int line)
    : std::runtime_error(Describe(path, message, line)),
      path_(path),
      message_(std::move(message)),
      line_(line) {}

Error SystemError(const std::filesystem::path& path, const std::string& what_failed, int error_number) {
  return Error(path, what_failed + ": " + std::strerror(error_number));
}

}  // namespace lgz
