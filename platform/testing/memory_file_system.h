#ifndef LGZ_PLATFORM_TESTING_MEMORY_FILE_SYSTEM_H_
#define LGZ_PLATFORM_TESTING_MEMORY_FILE_SYSTEM_H_

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "platform/file_system.h"

namespace lgz {

// A file system held in memory, for tests and fuzzing: whole scramblings run
// without touching the disk. Folders exist once added; files hold bytes; a
// new file has no name until it is published.
class MemoryFileSystem final : public FileSystem {
 public:
  MemoryFileSystem();

  void AddFolder(const std::filesystem::path& folder);
  // Adds or replaces a file; its folder must have been added.
  void SetFile(const std::filesystem::path& path, std::string content);
  // A second name for the file `existing`, as a hard link gives.
  void AddLink(const std::filesystem::path& existing, const std::filesystem::path& path);
  // The content of a file, or nothing when there is no such file.
  std::optional<std::string> File(const std::filesystem::path& path) const;
  // Every file, by path, for checking that nothing was left behind.
  std::map<std::filesystem::path, std::string> Files() const;

  std::unique_ptr<SequentialFile> OpenForReading(const std::filesystem::path& path) override;
  std::unique_ptr<NewFile> CreateNewFile(const std::filesystem::path& folder, std::string_view name_hint) override;
  FileStatus Status(const std::filesystem::path& path) override;
  std::filesystem::path ResolveLinks(const std::filesystem::path& path) override;
  FolderSync SyncFolder(const std::filesystem::path& folder) override;

 private:
  class MemoryNewFile;

  struct Entry {
    std::shared_ptr<std::string> content;
    std::uint64_t identity;
  };

  static std::filesystem::path Normal(const std::filesystem::path& path);
  void Place(const std::filesystem::path& path, Entry entry);

  std::set<std::filesystem::path> folders_;
  std::map<std::filesystem::path, Entry> files_;
  std::uint64_t next_identity_ = 1;
};

}  // namespace lgz

#endif  // LGZ_PLATFORM_TESTING_MEMORY_FILE_SYSTEM_H_
