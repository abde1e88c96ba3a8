#ifndef LGZ_CLI_STANDARD_INPUT_H_
#define LGZ_CLI_STANDARD_INPUT_H_

#include <filesystem>
#include <istream>
#include <memory>
#include <string_view>

#include "conversion/file_system.h"

namespace lgz::cli {

// The operating system's file system, in which the source "-" is standard
// input: read as a stream, in binary, whatever it is (a pipe, a terminal).
class StandardInputFileSystem final : public FileSystem {
 public:
  explicit StandardInputFileSystem(std::istream& in, FileSystem& base = FileSystem::Default()) : in_(in), base_(base) {}

  std::unique_ptr<SequentialFile> OpenForReading(const std::filesystem::path& path) override;
  std::unique_ptr<NewFile> CreateNewFile(const std::filesystem::path& folder, std::string_view name_hint) override {
    return base_.CreateNewFile(folder, name_hint);
  }
  FileStatus Status(const std::filesystem::path& path) override { return base_.Status(path); }
  std::filesystem::path ResolveLinks(const std::filesystem::path& path) override { return base_.ResolveLinks(path); }
  FolderSync SyncFolder(const std::filesystem::path& folder) override { return base_.SyncFolder(folder); }

 private:
  std::istream& in_;
  FileSystem& base_;
};

}  // namespace lgz::cli

#endif  // LGZ_CLI_STANDARD_INPUT_H_
