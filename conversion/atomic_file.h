#ifndef LGZ_CONVERSION_ATOMIC_FILE_H_
#define LGZ_CONVERSION_ATOMIC_FILE_H_

#include <filesystem>
#include <memory>
#include <string_view>

#include "conversion/file_system.h"

namespace lgz {

// The new content of a file, written to a temporary file beside it and put in
// its place only by Commit(). Readers of the target therefore see either its
// old content or the whole new one, never a part; when anything fails before
// the rename, or Commit() is never called, the temporary file is removed and
// the target stays as it was.
class AtomicFile {
 public:
  // Throws lgz::Error when `target` is a folder or no temporary file can be
  // made beside it. A target that is a symbolic link has the file it points
  // to replaced, and an existing target keeps its permissions.
  AtomicFile(FileSystem& file_system, const std::filesystem::path& target);
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;
  ~AtomicFile();

  void Append(std::string_view data);
  // Flushes the new content to disk, closes it, renames it over the target
  // and flushes the folder, so that the replacement survives a crash.
  void Commit();

 private:
  void Discard() noexcept;

  FileSystem& file_system_;
  std::filesystem::path target_;     // as the caller named it, for messages
  std::filesystem::path final_;      // the file actually replaced
  TemporaryFile temporary_;
  bool committed_ = false;
};

}  // namespace lgz

#endif  // LGZ_CONVERSION_ATOMIC_FILE_H_
