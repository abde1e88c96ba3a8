/*
 * Derives a comparable name by following end links first, because weakly_canonical alone leaves a
 * dangling link unfollowed.
 */
#include "platform/file_system.h"

#include <system_error>

namespace lgz {

std::filesystem::path FileSystem::ComparableName(const std::filesystem::path& path) {
  const std::filesystem::path final = ResolveLinks(path);
  std::error_code error;
  const std::filesystem::path resolved = std::filesystem::weakly_canonical(final, error);
  // On error a relative path stays relative.
  return error ? final.lexically_normal() : resolved;
}

}  // namespace lgz
