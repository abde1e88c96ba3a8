#ifndef LGZ_PLATFORM_TEMPORARY_NAME_H_
#define LGZ_PLATFORM_TEMPORARY_NAME_H_

#include <filesystem>
#include <string_view>

namespace lgz {

// A fresh hidden name in `folder` for a file that is to take the place of
// `name_hint` (the target's name, as PathText gives it). Each call gives
// another name; the caller creates it exclusively and asks again when it
// exists.
std::filesystem::path TemporaryName(const std::filesystem::path& folder, std::string_view name_hint);

}  // namespace lgz

#endif  // LGZ_PLATFORM_TEMPORARY_NAME_H_
