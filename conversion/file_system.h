#ifndef LGZ_CONVERSION_FILE_SYSTEM_H_
#define LGZ_CONVERSION_FILE_SYSTEM_H_

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

// The narrow seam through which the conversion reaches the disk. Production
// code uses FileSystem::Default(); tests substitute a file system in memory or
// one that fails on purpose. Every operation reports failure by throwing
// lgz::Error naming the path concerned.
namespace lgz {

class SequentialFile {
 public:
  virtual ~SequentialFile() = default;
  // Reads up to `size` bytes into `buffer` and returns how many were read;
  // 0 only at the end of the file.
  virtual std::size_t Read(char* buffer, std::size_t size) = 0;
};

class WritableFile {
 public:
  virtual ~WritableFile() = default;
  virtual void Append(std::string_view data) = 0;
  // Flushes what was appended to the disk itself.
  virtual void Sync() = 0;
  virtual void Close() = 0;
};

struct FileStatus {
  bool exists = false;
  bool is_folder = false;
  std::filesystem::perms permissions = std::filesystem::perms::none;
};

struct TemporaryFile {
  std::filesystem::path path;
  std::unique_ptr<WritableFile> file;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // The operating system's own file system.
  static FileSystem& Default();

  virtual std::unique_ptr<SequentialFile> OpenForReading(const std::filesystem::path& path) = 0;

  // Creates a new, empty file in `folder` whose name starts with `prefix` and
  // that no other file has. With `permissions` the file gets exactly those;
  // without, the usual permissions of a new file.
  virtual TemporaryFile CreateTemporaryFile(const std::filesystem::path& folder, std::string_view prefix,
                                            std::optional<std::filesystem::perms> permissions) = 0;

  // Follows symbolic links; a missing file gives `exists == false`.
  virtual FileStatus Status(const std::filesystem::path& path) = 0;

  // The file that `path` finally names once every symbolic link at its end is
  // followed; `path` itself when it is no link.
  virtual std::filesystem::path ResolveLinks(const std::filesystem::path& path) = 0;

  // Replaces `to` with `from` in one step.
  virtual void Rename(const std::filesystem::path& from, const std::filesystem::path& to) = 0;

  // Best effort: used to clean up after a failure, which is already reported.
  virtual void Remove(const std::filesystem::path& path) noexcept = 0;

  // Makes the names in `folder` (a rename into it) durable on disk.
  virtual void SyncFolder(const std::filesystem::path& folder) = 0;
};

}  // namespace lgz

#endif  // LGZ_CONVERSION_FILE_SYSTEM_H_
