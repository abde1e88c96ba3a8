#ifndef LGZ_CONVERSION_ATOMIC_FILE_H_
#define LGZ_CONVERSION_ATOMIC_FILE_H_

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "conversion/file_system.h"

namespace lgz {

// The new content of a file, written to a temporary file beside it and put in
// its place only by Commit(). Readers of the target therefore see either its
// old content or the whole new one, never a part; when anything fails before
// the rename, or Commit() is never called, the temporary file is removed and
// the target stays as it was.
// Makes the names in `folder` durable after AtomicFile::Publish(). Returns a
// warning instead of throwing when the folder cannot be opened for reading
// (the new files are in place, only their survival of a crash is unsure).
std::optional<std::string> SyncFolderAfterPublish(FileSystem& file_system, const std::filesystem::path& folder);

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

  // Commit() in one call: Flush(), Publish(), then SyncFolder(). A caller
  // that replaces many files may instead flush them all (from several
  // threads), publish them all, and then sync each folder once.
  //
  // Returns a warning when the new file is in place but its folder could not
  // be synced because it cannot be opened for reading.
  std::optional<std::string> Commit();
  // Flushes the new content to disk and closes it; the target is unchanged.
  void Flush();
  // Puts the flushed file in the target's place, in one step.
  void Publish();
  // The folder that Publish() changed.
  const std::filesystem::path& folder() const { return folder_; }

 private:
  void Discard() noexcept;

  FileSystem& file_system_;
  std::filesystem::path target_;     // as the caller named it, for messages
  std::filesystem::path final_;      // the file actually replaced
  std::filesystem::path folder_;     // that file's folder
  TemporaryFile temporary_;
  bool committed_ = false;
};

}  // namespace lgz

#endif  // LGZ_CONVERSION_ATOMIC_FILE_H_
