#ifndef LGZ_CLI_STANDARD_INPUT_H_
#define LGZ_CLI_STANDARD_INPUT_H_

#include <filesystem>
#include <istream>
#include <memory>
#include <optional>
#include <string_view>

#include "conversion/file_system.h"

namespace lgz::cli {

// The operating system's file system, in which the source "-" is standard
// input: read as a stream, in binary, whatever it is (a pipe, a terminal).
class StandardInputFileSystem final : public FileSystem {
 public:
  StandardInputFileSystem(std::istream& in, FileSystem& base = FileSystem::Default()) : in_(in), base_(base) {}

  std::unique_ptr<SequentialFile> OpenForReading(const std::filesystem::path& path) override;
  TemporaryFile CreateTemporaryFile(const std::filesystem::path& folder, std::string_view prefix,
                                    std::optional<std::filesystem::perms> permissions) override {
    return base_.CreateTemporaryFile(folder, prefix, permissions);
  }
  FileStatus Status(const std::filesystem::path& path) override { return base_.Status(path); }
  std::filesystem::path ResolveLinks(const std::filesystem::path& path) override { return base_.ResolveLinks(path); }
  void Rename(const std::filesystem::path& from, const std::filesystem::path& to) override { base_.Rename(from, to); }
  void Remove(const std::filesystem::path& path) noexcept override { base_.Remove(path); }
  void SyncFolder(const std::filesystem::path& folder) override { base_.SyncFolder(folder); }

 private:
  std::istream& in_;
  FileSystem& base_;
};

}  // namespace lgz::cli

#endif  // LGZ_CLI_STANDARD_INPUT_H_
