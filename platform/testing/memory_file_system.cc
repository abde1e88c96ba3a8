/*
 * Keeps folders as a set of paths, and files as a map from path to a shared content string and an
 * identity number. A new file gathers its bytes in an entry of its own and enters the map only
 * when Publish places it, so one dropped earlier leaves no name behind. Nothing here takes a lock,
 * so threads that share one file system must take turns themselves.
 */
#include "platform/testing/memory_file_system.h"

#include <cerrno>
#include <utility>

#include "format/error.h"

namespace lgz {
namespace {

// Every file of a memory file system lies on this one device.
constexpr std::uint64_t kDevice = 1;

class MemorySequentialFile final : public SequentialFile {
 public:
  MemorySequentialFile(std::shared_ptr<const std::string> content, FileIdentity identity)
      : content_(std::move(content)), identity_(identity) {}

  std::size_t Read(char* buffer, std::size_t size) override {
    // The copy stops at the end of the content, so offset_ never passes it and later reads give 0:
    // 10 bytes read in pieces of 4 come as 4, 4, 2, 0.
    const std::size_t count = content_->copy(buffer, size, offset_);
    offset_ += count;
    return count;
  }

  FileIdentity Identity() const override { return identity_; }

 private:
  // Shared with the map's entry, so a file replaced while it is open still reads as it was when
  // opened.
  std::shared_ptr<const std::string> content_;
  FileIdentity identity_;
  std::size_t offset_ = 0;
};

}  // namespace

class MemoryFileSystem::MemoryNewFile final : public NewFile {
 public:
  MemoryNewFile(MemoryFileSystem& file_system, std::filesystem::path shown, std::uint64_t identity)
      : file_system_(file_system),
        shown_(std::move(shown)),
        entry_{std::make_shared<std::string>(), identity} {}

  void Append(std::string_view data) override {
    // Once published, the string is shared with the map and its readers, so it must not grow any
    // more.
    if (published_) throw SystemError(shown_, "cannot write the file", EBADF);
    entry_.content->append(data);
  }
  void CopyMetadataFrom(const std::filesystem::path& existing) override {
    // Its files have no metadata beyond their content; the file to take it
    // from must be there all the same.
    if (!file_system_.files_.contains(Normal(existing))) throw SystemError(existing, "cannot look at the file", ENOENT);
  }
  void Sync() override {
    if (published_) throw SystemError(shown_, "cannot flush the file to disk", EBADF);
  }
  // Its names are never links.
  FileStatus TargetStatus(const std::filesystem::path& target) override { return file_system_.Status(target); }
  void Publish(const std::filesystem::path& target) override {
    if (published_) throw SystemError(target, "cannot close the file", EBADF);
    if (file_system_.folders_.contains(Normal(target))) throw SystemError(target, "cannot replace the file", EISDIR);
    // A bare name such as "out" has the parent "", which the constructor added as a folder.
    if (!file_system_.folders_.contains(Normal(target).parent_path())) {
      throw SystemError(target, "cannot replace the file", ENOENT);
    }
    file_system_.Place(target, entry_);
    published_ = true;
  }

 private:
  // Must outlive the new file, which publishes into it.
  MemoryFileSystem& file_system_;
  std::filesystem::path shown_;
  Entry entry_;
  bool published_ = false;
};

MemoryFileSystem::MemoryFileSystem() { AddFolder(""); }

std::filesystem::path MemoryFileSystem::Normal(const std::filesystem::path& path) {
  // Works on the text alone: "a/./b" and "a/c/../b" both give the key "a/b", whether or not "a/c"
  // exists.
  return path.lexically_normal();
}

void MemoryFileSystem::Place(const std::filesystem::path& path, Entry entry) {
  // Replaces the entry of this one name: another link to the old file keeps the old content and
  // identity.
  files_.insert_or_assign(Normal(path), std::move(entry));
}

void MemoryFileSystem::AddFolder(const std::filesystem::path& folder) { folders_.insert(Normal(folder)); }

void MemoryFileSystem::SetFile(const std::filesystem::path& path, std::string content) {
  // Takes a new string and a new number even when the path exists, so replacing a file changes its
  // identity, as publishing over it does.
  Place(path, Entry{std::make_shared<std::string>(std::move(content)), next_identity_++});
}

void MemoryFileSystem::AddLink(const std::filesystem::path& existing, const std::filesystem::path& path) {
  // The copied entry points to the same string and carries the same number, so both names report
  // one identity; at() throws std::out_of_range when `existing` is absent.
  Place(path, files_.at(Normal(existing)));
}

std::optional<std::string> MemoryFileSystem::File(const std::filesystem::path& path) const {
  const auto found = files_.find(Normal(path));
  if (found == files_.end()) return std::nullopt;
  return *found->second.content;
}

std::map<std::filesystem::path, std::string> MemoryFileSystem::Files() const {
  std::map<std::filesystem::path, std::string> files;
  for (const auto& [path, entry] : files_) files.emplace(path, *entry.content);
  return files;
}

std::unique_ptr<SequentialFile> MemoryFileSystem::OpenForReading(const std::filesystem::path& path) {
  if (folders_.contains(Normal(path))) throw Error(path, "this is a folder, not a file");
  const auto found = files_.find(Normal(path));
  if (found == files_.end()) throw SystemError(path, "cannot open the file", ENOENT);
  return std::make_unique<MemorySequentialFile>(found->second.content, FileIdentity{kDevice, found->second.identity});
}

std::unique_ptr<NewFile> MemoryFileSystem::CreateNewFile(const std::filesystem::path& folder,
                                                         std::string_view name_hint) {
  const std::filesystem::path shown = folder / name_hint;
  if (!folders_.contains(Normal(folder))) throw SystemError(shown, "cannot create a temporary file", ENOENT);
  return std::make_unique<MemoryNewFile>(*this, shown, next_identity_++);
}

FileStatus MemoryFileSystem::Status(const std::filesystem::path& path) {
  if (folders_.contains(Normal(path))) return FileStatus{FileKind::kFolder, {}};
  const auto found = files_.find(Normal(path));
  // A missing name is an answer here, while OpenForReading throws for it.
  if (found == files_.end()) return FileStatus{};
  return FileStatus{FileKind::kRegular, FileIdentity{kDevice, found->second.identity}};
}

std::filesystem::path MemoryFileSystem::ResolveLinks(const std::filesystem::path& path) { return path; }

FolderSync MemoryFileSystem::SyncFolder(const std::filesystem::path& /*folder*/) { return FolderSync::kSynced; }

}  // namespace lgz
