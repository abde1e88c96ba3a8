/*
 * Keeps names and contents apart, as a disk does: names lead to inode numbers, and inodes hold the
 * written and the durable content. Each change calls Step() before it touches anything, so a crash
 * at a step leaves that step's change undone. Syncing a file copies its content to the durable
 * side; syncing the folder does the same for the names and empties the list of unsynced changes.
 * AfterCrash() combines the durable parts with that list.
 */
#include "tests/support/crash_simulating_file_system.h"

#include <cerrno>
#include <utility>

#include "format/error.h"

namespace lgz::testing {
namespace {

class SimulatedSequentialFile final : public SequentialFile {
 public:
  SimulatedSequentialFile(std::string content, std::uint64_t inode) : content_(std::move(content)), inode_(inode) {}

  std::size_t Read(char* buffer, std::size_t size) override {
    // The offset never passes the end, where copy() would throw; at the end the count is 0.
    const std::size_t count = content_.copy(buffer, size, offset_);
    offset_ += count;
    return count;
  }
  // The same pair that Status() gives for a name of this inode, so an open file can be matched
  // with a name.
  FileIdentity Identity() const override { return {1, inode_}; }

 private:
  std::string content_;
  std::uint64_t inode_;
  std::size_t offset_ = 0;
};

}  // namespace

class CrashSimulatingFileSystem::SimulatedNewFile final : public NewFile {
 public:
  SimulatedNewFile(CrashSimulatingFileSystem& disk, std::uint64_t inode, std::optional<std::filesystem::path> name)
      : disk_(disk), inode_(inode), name_(std::move(name)) {}

  void Append(std::string_view data) override {
    disk_.Step();
    disk_.inodes_[inode_].content.append(data);
  }
  void CopyMetadataFrom(const std::filesystem::path& /*existing*/) override { disk_.Step(); }
  void Sync() override {
    disk_.Step();
    Inode& inode = disk_.inodes_[inode_];
    inode.durable = inode.content;
  }
  FileStatus TargetStatus(const std::filesystem::path& target) override { return disk_.Status(target); }
  // Without a name, publishing takes two steps: the file first appears as ".new", then moves to
  // the target. A crash at the second step can thus leave ".new" behind while the target is still
  // as it was.
  void Publish(const std::filesystem::path& target) override {
    if (!name_) {
      name_ = target.parent_path() / ".new";
      disk_.Change({std::nullopt, *name_, inode_});
    }
    disk_.Change({name_, target, inode_});
  }

 private:
  CrashSimulatingFileSystem& disk_;
  std::uint64_t inode_;
  std::optional<std::filesystem::path> name_;
};

CrashSimulatingFileSystem::CrashSimulatingFileSystem(bool unnamed_new_files, std::optional<int> crash_at_step)
    : unnamed_new_files_(unnamed_new_files), crash_at_step_(crash_at_step) {}

// Sets both sides at once and counts no step, so preparing a disk does not shift the number of the
// crash step.
void CrashSimulatingFileSystem::Put(const std::filesystem::path& path, const std::string& content) {
  const std::uint64_t inode = next_inode_++;
  inodes_[inode] = Inode{content, content};
  names_[path] = durable_names_[path] = inode;
}

void CrashSimulatingFileSystem::Step() {
  ++steps_;
  // An unset crash step equals no number, so nothing crashes. Later steps have higher numbers, so
  // cleanup after the crash does not throw again.
  if (steps_ == crash_at_step_) {
    after_crash_ = AfterCrash();
    live_after_crash_ = Current();
    throw Crash{};
  }
}

void CrashSimulatingFileSystem::Apply(const NameChange& change, Names& names) {
  // The old name goes first; in the other order, a rename of a file to its own name would lose it.
  if (change.from) names.erase(*change.from);
  if (change.inode) {
    names[change.to] = *change.inode;
  } else {
    names.erase(change.to);
  }
}

void CrashSimulatingFileSystem::Change(NameChange change) {
  Step();
  Apply(change, names_);
  unsynced_.push_back(std::move(change));
}

CrashSimulatingFileSystem::Disk CrashSimulatingFileSystem::Restart(const Names& names) const {
  Disk disk;
  // A name can be durable before its content: a file published without Sync() is found here with
  // what it held at its last sync, or empty. Inodes are never erased, so at() also finds those
  // that only durable names still lead to.
  for (const auto& [name, inode] : names) disk[name] = inodes_.at(inode).durable;
  return disk;
}

CrashSimulatingFileSystem::Disk CrashSimulatingFileSystem::Current() const {
  Disk disk;
  for (const auto& [name, inode] : names_) disk[name] = inodes_.at(inode).content;
  return disk;
}

CrashSimulatingFileSystem::Disk CrashSimulatingFileSystem::Live() const {
  return live_after_crash_ ? *live_after_crash_ : Current();
}

std::vector<CrashSimulatingFileSystem::Disk> CrashSimulatingFileSystem::AfterCrash() const {
  // The list built below has at least one entry, so an empty one means that no crash was recorded.
  if (!after_crash_.empty()) return after_crash_;
  std::vector<Disk> disks;
  Names names = durable_names_;
  disks.push_back(Restart(names));
  // Two unsynced changes give three disks: with none, with the first, and with both applied.
  for (const NameChange& change : unsynced_) {
    Apply(change, names);
    disks.push_back(Restart(names));
  }
  return disks;
}

std::unique_ptr<SequentialFile> CrashSimulatingFileSystem::OpenForReading(const std::filesystem::path& path) {
  const auto found = names_.find(path);
  if (found == names_.end()) throw SystemError(path, "cannot open the file", ENOENT);
  // The reader gets its own copy of the content, so later writes or renames do not alter what it
  // reads.
  return std::make_unique<SimulatedSequentialFile>(inodes_[found->second].content, found->second);
}

std::unique_ptr<NewFile> CrashSimulatingFileSystem::CreateNewFile(const std::filesystem::path& folder,
                                                                  std::string_view name_hint) {
  const std::uint64_t inode = next_inode_++;
  inodes_[inode] = Inode{};
  std::optional<std::filesystem::path> name;
  if (!unnamed_new_files_) {
    name = folder / ("." + std::string(name_hint) + ".tmp");
    Change({std::nullopt, *name, inode});
  } else {
    Step();
  }
  return std::make_unique<SimulatedNewFile>(*this, inode, std::move(name));
}

FileStatus CrashSimulatingFileSystem::Status(const std::filesystem::path& path) {
  const auto found = names_.find(path);
  if (found == names_.end()) return FileStatus{};
  return FileStatus{FileKind::kRegular, {1, found->second}};
}

FolderSync CrashSimulatingFileSystem::SyncFolder(const std::filesystem::path& /*folder*/) {
  Step();
  // The folder argument is not needed: one set of names stands for the whole disk.
  durable_names_ = names_;
  unsynced_.clear();
  return FolderSync::kSynced;
}

}  // namespace lgz::testing
