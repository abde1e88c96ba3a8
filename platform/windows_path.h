#ifndef LGZ_PLATFORM_WINDOWS_PATH_H_
#define LGZ_PLATFORM_WINDOWS_PATH_H_

#include <filesystem>
#include <string>

// Windows only: the names that lgz hands to the system. GCC 12's
// std::filesystem::absolute takes "\\server\share\x" and "\\?\C:\x" for
// names on the current drive and puts "C:" before them, so that another
// file, or none, is opened; the system's own GetFullPathNameW is used
// instead.
namespace lgz {

// `name` made absolute by the system's rules: '/' made '\', "." and ".."
// resolved, a UNC name (\\server\share\...) and a device name (\\.\...) kept
// as such. A name in the \\?\ form is exactly what its writer meant, with no
// '/' or ".." to resolve, and is left as it is.
std::wstring FullName(const std::filesystem::path& name);

// FullName(), and, when that is too long for the system's ordinary names, in
// the \\?\ form: \\?\UNC\server\share\... for a UNC name.
std::wstring SystemName(const std::filesystem::path& name);

// `text` in the one letter case in which the file system compares names:
// upper case by the system's own table, as CompareStringOrdinal ignores
// case.
std::wstring FoldedCase(const std::wstring& text);

}  // namespace lgz

#endif  // LGZ_PLATFORM_WINDOWS_PATH_H_
