#ifndef LGZ_PLATFORM_WINDOWS_ERROR_H_
#define LGZ_PLATFORM_WINDOWS_ERROR_H_

#include <filesystem>
#include <string>
#include <string_view>

#include "format/error.h"

// Windows only: the counterpart of SystemError for the codes that
// GetLastError() gives. `error_code` is a DWORD.
namespace lgz {

// The system's own words for `error_code`, in UTF-8 and in the user's
// language, without the closing period and line break, e.g. "Access is
// denied"; "Windows error N" when the system has none.
std::string WindowsErrorText(unsigned long error_code);

// "what_failed: text", e.g. "cannot replace the file: Access is denied".
// Nothing is built before the call, so that GetLastError() as an argument
// reads the code of the failure and not of an allocation.
Error WindowsError(const std::filesystem::path& path, std::string_view what_failed, unsigned long error_code);

}  // namespace lgz

#endif  // LGZ_PLATFORM_WINDOWS_ERROR_H_
