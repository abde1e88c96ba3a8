#ifndef LGZ_PLATFORM_FORWARDING_FILE_SYSTEM_H_
#define LGZ_PLATFORM_FORWARDING_FILE_SYSTEM_H_

#include <filesystem>
#include <memory>
#include <string_view>

#include "platform/file_system.h"

namespace lgz {

// Passes every call on to another file system; a file system built on it
// changes only the calls it is about (standard input as a source, a fault
// for a test).
class ForwardingFileSystem : public FileSystem {
 public:
  explicit ForwardingFileSystem(FileSystem& base) : base_(base) {}

  std::unique_ptr<SequentialFile> OpenForReading(const std::filesystem::path& path) override {
    return base_.OpenForReading(path);
  }
  std::unique_ptr<NewFile> CreateNewFile(const std::filesystem::path& folder, std::string_view name_hint) override {
    return base_.CreateNewFile(folder, name_hint);
  }
  FileStatus Status(const std::filesystem::path& path) override { return base_.Status(path); }
  std::filesystem::path ResolveLinks(const std::filesystem::path& path) override { return base_.ResolveLinks(path); }
  std::filesystem::path ComparableName(const std::filesystem::path& path) override {
    return base_.ComparableName(path);
  }
  FolderSync SyncFolder(const std::filesystem::path& folder) override { return base_.SyncFolder(folder); }

 protected:
  FileSystem& base() { return base_; }

 private:
  FileSystem& base_;
};

}  // namespace lgz

#endif  // LGZ_PLATFORM_FORWARDING_FILE_SYSTEM_H_
