#ifndef LGZ_CONVERSION_TESTING_MEMORY_FILE_SYSTEM_H_
#define LGZ_CONVERSION_TESTING_MEMORY_FILE_SYSTEM_H_

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "conversion/file_system.h"

namespace lgz {

// A file system held in memory, for tests and fuzzing: whole conversions run
// without touching the disk. Folders exist once added; files hold bytes.
class MemoryFileSystem final : public FileSystem {
 public:
  MemoryFileSystem();

  void AddFolder(const std::filesystem::path& folder);
  // Adds or replaces a file; its folder must have been added.
  void SetFile(const std::filesystem::path& path, std::string content);
  // The content of a file, or nothing when there is no such file.
  std::optional<std::string> File(const std::filesystem::path& path) const;
  // Every file, by path, for checking that nothing was left behind.
  std::map<std::filesystem::path, std::string> Files() const;

  std::unique_ptr<SequentialFile> OpenForReading(const std::filesystem::path& path) override;
  TemporaryFile CreateTemporaryFile(const std::filesystem::path& folder, std::string_view prefix,
                                    std::optional<std::filesystem::perms> permissions) override;
  FileStatus Status(const std::filesystem::path& path) override;
  std::filesystem::path ResolveLinks(const std::filesystem::path& path) override;
  void Rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
  void Remove(const std::filesystem::path& path) noexcept override;
  void SyncFolder(const std::filesystem::path& folder) override;

 private:
  struct Entry {
    std::shared_ptr<std::string> content;
    std::filesystem::perms permissions;
  };

  static std::filesystem::path Normal(const std::filesystem::path& path);

  std::set<std::filesystem::path> folders_;
  std::map<std::filesystem::path, Entry> files_;
  int next_temporary_ = 0;
};

}  // namespace lgz

#endif  // LGZ_CONVERSION_TESTING_MEMORY_FILE_SYSTEM_H_
