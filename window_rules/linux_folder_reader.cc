#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <memory>
#include <string_view>

#include "window_rules/folder_reader.h"

namespace lgz::window {
namespace {

// Whether the entry is a folder, or a link that leads to one. The entry's
// own type needs no call to the system except for links and where the file
// system does not tell it.
bool IsFolder(int folder, const dirent& entry) {
  if (entry.d_type == DT_DIR) return true;
  if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN) return false;
  struct stat status {};
  return fstatat(folder, entry.d_name, &status, 0) == 0 && S_ISDIR(status.st_mode);
}

class LinuxFolderReader final : public FolderReader {
 public:
  std::vector<FolderEntry> Entries(const std::filesystem::path& folder, std::error_code& error) override {
    error.clear();
    const std::unique_ptr<DIR, int (*)(DIR*)> entries(opendir(folder.c_str()), closedir);
    if (entries == nullptr) {
      error.assign(errno, std::generic_category());
      return {};
    }
    std::vector<FolderEntry> found;
    for (;;) {
      errno = 0;
      const dirent* entry = readdir(entries.get());
      if (entry == nullptr) break;
      const std::string_view name(entry->d_name);
      if (name == "." || name == "..") continue;
      found.push_back(FolderEntry{std::string(name), IsFolder(dirfd(entries.get()), *entry)});
    }
    if (errno != 0) {
      error.assign(errno, std::generic_category());
      return {};
    }
    return found;
  }
};

}  // namespace

FolderReader& FolderReader::Default() {
  static LinuxFolderReader reader;
  return reader;
}

}  // namespace lgz::window
