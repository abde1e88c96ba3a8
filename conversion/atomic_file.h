#ifndef LGZ_CONVERSION_ATOMIC_FILE_H_
#define LGZ_CONVERSION_ATOMIC_FILE_H_

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "conversion/file_system.h"

namespace lgz {

// Makes the names in `folder` durable after AtomicFile::Publish(). Returns a
// warning instead of throwing when the folder cannot be opened for reading:
// the new files are in place, only their survival of a crash is unsure.
std::optional<std::string> SyncFolderAfterPublish(FileSystem& file_system, const std::filesystem::path& folder);

// The new content of a file, written to a new file beside it and put in its
// place only when complete. Readers of the target therefore see either its
// old content or the whole new one, never a part; when anything fails before
// the rename, or the file is dropped unpublished, the new file is removed and
// the target stays as it was.
// Throws lgz::Error naming `input` when `target` leads to the very file that
// was opened as `input` (through a symbolic link, a hard link, or a name
// that a case-insensitive file system takes for the same), since writing it
// would destroy what is being read. `target_role` says what the target is
// to the user ("its scrambled file", "the output"). Nothing is created.
void RefuseToReplaceInput(FileSystem& file_system, const std::filesystem::path& input, FileIdentity input_identity,
                          const std::filesystem::path& target, std::string_view target_role);

class AtomicFile {
 public:
  // Throws lgz::Error when `target` exists and is not a regular file (a
  // folder, a device, a FIFO: those are never replaced), or when no new file
  // can be made beside it. A target that is a symbolic link has the file it
  // points to replaced.
  AtomicFile(FileSystem& file_system, const std::filesystem::path& target);
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;
  ~AtomicFile();

  void Append(std::string_view data);

  // Commit() in one call: Flush(), Publish(), then SyncFolderAfterPublish().
  // A caller that replaces many files may instead flush them all (from
  // several threads), publish them all, and then sync each folder once.
  // Returns the warning of SyncFolderAfterPublish().
  std::optional<std::string> Commit();
  // Gives the new file the permissions, owner, group and extended
  // attributes of the target it replaces and flushes it to disk; the target
  // is unchanged.
  void Flush();
  // Puts the flushed file in the target's place, in one step.
  void Publish();
  // The folder that Publish() changes.
  const std::filesystem::path& folder() const { return folder_; }

 private:
  FileSystem& file_system_;
  std::filesystem::path target_;  // as the caller named it, for messages
  std::filesystem::path final_;   // the file actually replaced
  std::filesystem::path folder_;  // that file's folder
  bool replaces_existing_ = false;
  std::unique_ptr<NewFile> new_file_;
};

}  // namespace lgz

#endif  // LGZ_CONVERSION_ATOMIC_FILE_H_
