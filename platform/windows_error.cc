#include "platform/windows_error.h"

#include <windows.h>

#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "format/path_text.h"

namespace lgz {

std::string WindowsErrorText(unsigned long error_code) {
  std::array<wchar_t, 512> buffer{};
  const DWORD length = ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error_code,
                                        0, buffer.data(), static_cast<DWORD>(buffer.size()), nullptr);
  std::wstring_view text(buffer.data(), length);
  // The system's texts are sentences ending in ".\r\n"; ours continue them.
  while (!text.empty() &&
         (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ' || text.back() == L'.')) {
    text.remove_suffix(1);
  }
  if (text.empty()) return "Windows error " + std::to_string(error_code);
  // UTF-16 to UTF-8 by the same conversion that names take.
  return PathText(std::filesystem::path(text));
}

Error WindowsError(const std::filesystem::path& path, std::string_view what_failed, unsigned long error_code) {
  std::string message(what_failed);
  message += ": ";
  message += WindowsErrorText(error_code);
  return Error(path, std::move(message));
}

}  // namespace lgz
