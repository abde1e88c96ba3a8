#ifndef LGZ_PLATFORM_ATOMIC_FILE_H_
#define LGZ_PLATFORM_ATOMIC_FILE_H_

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "format/error.h"
#include "platform/file_system.h"

namespace lgz {

// Makes the names in `folder` durable after AtomicFile::Publish(). Returns
// false instead of throwing when the folder cannot be opened for reading:
// the new files are in place, only their survival of a crash is unsure,
// which FolderNotSynced() tells the user of each.
bool SyncFolderAfterPublish(FileSystem& file_system, const std::filesystem::path& folder);
Warning FolderNotSynced(const std::filesystem::path& target);

// What a failure of SyncFolderAfterPublish() means for a `target` that
// Publish() has already replaced: too late to keep the old content, the
// error says that the new one is there.
Error PublishedButNotDurable(const std::filesystem::path& target, const Error& cause);

// The file that a job reads, which the file it writes must never
// replace: `target_role` says what the target is to the user ("its scrambled
// file", "the output").
struct ProtectedInput {
  std::filesystem::path path;
  FileIdentity identity;
  std::string_view target_role;
};

// The new content of a file, written to a new file beside it and put in its
// place only when complete. Readers of the target therefore see either its
// old content or the whole new one, never a part; when anything fails before
// the rename, or the file is dropped unpublished, the new file is removed and
// the target stays as it was.
//
// The target is resolved once, when the file is made, to its final folder
// and name (a target that is a symbolic link has the file it points to
// replaced), and every later step uses that folder, held open, and that
// name: what another process makes of the names meanwhile cannot send the
// rename to another file.
class AtomicFile {
 public:
  // Throws lgz::Error naming `target` when it exists and is not a regular
  // file (a folder, a device, a FIFO: those are never replaced), or when no
  // new file can be made beside it. Throws lgz::Error naming `input` when the
  // target is the very file that was opened as the input (through a symbolic
  // link, a hard link, or a name that a case-insensitive file system takes
  // for the same), since writing it would destroy what is being read; it is
  // looked at in the held folder, and the rename later replaces whatever has
  // the name then, never a file that a link made meanwhile leads to. Nothing
  // is left behind.
  AtomicFile(FileSystem& file_system, const std::filesystem::path& target,
             const std::optional<ProtectedInput>& input = std::nullopt);
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;
  ~AtomicFile();

  void Append(std::string_view data);

  // Commit() in one call: Flush(), Publish(), then SyncFolderAfterPublish().
  // A caller that replaces many files may instead flush them all (from
  // several threads), publish them all, and then sync each folder once.
  // Returns the warning of FolderNotSynced() when the folder was not synced.
  std::optional<Warning> Commit();
  // Gives the new file the permissions, owner, group and extended
  // attributes of the target it replaces and, `to_disk`, flushes it to
  // disk; the target is unchanged.
  void Flush(bool to_disk = true);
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

#endif  // LGZ_PLATFORM_ATOMIC_FILE_H_
