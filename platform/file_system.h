#ifndef LGZ_PLATFORM_FILE_SYSTEM_H_
#define LGZ_PLATFORM_FILE_SYSTEM_H_

#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#include "format/file_kind.h"
#include "format/sequential_file.h"

// The narrow seam through which the jobs reach the disk. Production
// code uses FileSystem::Default(); tests substitute a file system in memory or
// one that fails on purpose. Every operation reports failure by throwing
// lgz::Error naming the path concerned.
namespace lgz {

struct FileStatus {
  FileKind kind = FileKind::kMissing;
  FileIdentity identity;
  bool exists() const { return kind != FileKind::kMissing; }
};

// A file being made to take a target's place. Until Publish() succeeds it has
// no name that anyone sees, or only a temporary one; dropping it before then
// removes it, and the target stays as it was.
class NewFile : public SeamObject {
 public:

  virtual void Append(std::string_view data) = 0;
  // Gives the new file what the file `existing` has beyond its content: its
  // owner and group as far as the process may set them, its permissions,
  // and its extended attributes, access control lists among them.
  virtual void CopyMetadataFrom(const std::filesystem::path& existing) = 0;
  // Flushes the content and the metadata to the disk itself.
  virtual void Sync() = 0;
  // What the name `target` in the folder that the file was made in is now,
  // without following a symbolic link at its end (a link has its own kind
  // and identity). It is looked up in that very folder, held since
  // the file was made, which is the one that Publish() renames into: a
  // folder of that name swapped for another meanwhile changes neither.
  virtual FileStatus TargetStatus(const std::filesystem::path& target) = 0;
  // Closes the file and gives it the name `target`, in the folder that it
  // was made in, replacing whatever has that name in one step: a symbolic
  // link there is replaced itself, never the file it leads to. The close
  // comes first, so that a failed close, which can be the first report of a
  // failed write, never replaces it.
  virtual void Publish(const std::filesystem::path& target) = 0;
};

enum class FolderSync { kSynced, kNotReadable };

enum class StandardStream { kInput, kOutput };

// The regular file that the process's standard input reads or its standard
// output writes, if it is one (a redirection from or to a file); nothing for
// a pipe, a terminal, a device or a closed stream. The operating system's
// own, whatever file system the job goes through.
std::optional<FileIdentity> StandardStreamFile(StandardStream stream);

class FileSystem : public ReadableFiles {
 public:

  // The operating system's own file system.
  static FileSystem& Default();

  // A new, empty file in `folder`, which gets a name only when published.
  // `name_hint` is the target's name, for any temporary name it needs. The
  // file holds on to the folder itself, not to its name.
  virtual std::unique_ptr<NewFile> CreateNewFile(const std::filesystem::path& folder, std::string_view name_hint) = 0;

  // Follows symbolic links; a missing file gives kind kMissing.
  virtual FileStatus Status(const std::filesystem::path& path) = 0;

  // The file that `path` finally names once every symbolic link at its end is
  // followed; `path` itself when it is no link.
  virtual std::filesystem::path ResolveLinks(const std::filesystem::path& path) = 0;

  // The name under which the file that `path` names, or would name once
  // made, is known: links at its end followed (ResolveLinks), absolute and
  // normal, and, where the file system takes names that differ only in
  // letter case for one file (Windows), in one case. Two paths that lead to
  // one file have equal names so, also before the file exists. By default
  // the POSIX way: std::filesystem::weakly_canonical, with case.
  virtual std::filesystem::path ComparableName(const std::filesystem::path& path);

  // Makes the names in `folder` (a rename into it) durable on disk. A folder
  // that the process may change but not open for reading cannot be synced,
  // which is no error.
  virtual FolderSync SyncFolder(const std::filesystem::path& folder) = 0;
};

}  // namespace lgz

#endif  // LGZ_PLATFORM_FILE_SYSTEM_H_
