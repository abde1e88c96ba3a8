#ifndef LGZ_TESTS_SUPPORT_CRASH_SIMULATING_FILE_SYSTEM_H_
#define LGZ_TESTS_SUPPORT_CRASH_SIMULATING_FILE_SYSTEM_H_

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace lgz::testing {

// Thrown at the chosen step: the machine stops there.
struct Crash {};

// A disk with one folder, in memory, that knows what it holds for sure: a
// file's content is durable once the file is synced, a name once its folder
// is. Every change is a step; at the chosen step the disk "crashes" and
// records what a restart could find: the durable names with each further,
// unsynced name change applied in order (journals replay them in order, and
// may have written any number of them), every file with its durable content.
class CrashSimulatingFileSystem final : public FileSystem {
 public:
  // Files as a restart finds them, by name.
  using Disk = std::map<std::filesystem::path, std::string>;

  // With `unnamed_new_files`, new files get a name only when published, as
  // with O_TMPFILE; else a temporary name at once.
  CrashSimulatingFileSystem(bool unnamed_new_files, std::optional<int> crash_at_step);

  // A file that is already on the disk, durably.
  void Put(const std::filesystem::path& path, const std::string& content);

  int steps() const { return steps_; }
  // What a restart could find after the crash, the first with no unsynced
  // name change applied; or, without a crash, the disk's durable state now.
  std::vector<Disk> AfterCrash() const;
  // What another program could find when the scrambling stopped at the
  // crash and the machine went on: every name as it stood, with all that
  // was written; or, without a crash, the same now.
  Disk Live() const;

  std::unique_ptr<SequentialFile> OpenForReading(const std::filesystem::path& path) override;
  std::unique_ptr<NewFile> CreateNewFile(const std::filesystem::path& folder, std::string_view name_hint) override;
  FileStatus Status(const std::filesystem::path& path) override;
  std::filesystem::path ResolveLinks(const std::filesystem::path& path) override { return path; }
  FolderSync SyncFolder(const std::filesystem::path& folder) override;

 private:
  class SimulatedNewFile;
  struct Inode {
    std::string content;
    std::string durable;
  };
  // One unsynced change of a name: `to` names `inode` from now on (none:
  // the name goes), and `from`, when set, no longer names anything.
  struct NameChange {
    std::optional<std::filesystem::path> from;
    std::filesystem::path to;
    std::optional<std::uint64_t> inode;
  };

  using Names = std::map<std::filesystem::path, std::uint64_t>;
  static void Apply(const NameChange& change, Names& names);
  void Change(NameChange change);
  // Counts a step, and crashes when it is the chosen one.
  void Step();
  Disk Restart(const Names& names) const;
  Disk Current() const;

  bool unnamed_new_files_;
  std::optional<int> crash_at_step_;
  int steps_ = 0;
  std::map<std::uint64_t, Inode> inodes_;
  std::uint64_t next_inode_ = 1;
  Names names_;
  Names durable_names_;
  std::vector<NameChange> unsynced_;
  std::vector<Disk> after_crash_;
  std::optional<Disk> live_after_crash_;
};

}  // namespace lgz::testing

#endif  // LGZ_TESTS_SUPPORT_CRASH_SIMULATING_FILE_SYSTEM_H_
