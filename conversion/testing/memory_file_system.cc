/*
 * Keeps a whole file system in two containers: a set of folder paths, and a map from file path to
 * a shared content string with its permissions. Paths are passed through Normal before they serve
 * as keys, so different spellings of one path meet at one entry. Opened readers and writers hold
 * the content string itself, not a copy, so they go on working after their file is renamed,
 * removed or replaced. Failures are thrown as the errors a real file system would give, built from
 * errno values.
 */
#include "conversion/testing/memory_file_system.h"

#include <cerrno>
#include <utility>

#include "conversion/error.h"

namespace lgz {
namespace {

constexpr auto kNewFilePermissions = std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                                     std::filesystem::perms::group_read | std::filesystem::perms::others_read;

class MemorySequentialFile final : public SequentialFile {
 public:
  explicit MemorySequentialFile(std::shared_ptr<const std::string> content) : content_(std::move(content)) {}

  std::size_t Read(char* buffer, std::size_t size) override {
    // copy() takes at most what is left after offset_, so five bytes read with a size of 4 come as
    // 4, 1 and then 0, the end. offset_ cannot pass the end, where copy() would throw, because the
    // content only ever grows.
    const std::size_t count = content_->copy(buffer, size, offset_);
    offset_ += count;
    return count;
  }

 private:
  std::shared_ptr<const std::string> content_;
  std::size_t offset_ = 0;
};

class MemoryWritableFile final : public WritableFile {
 public:
  MemoryWritableFile(std::filesystem::path path, std::shared_ptr<std::string> content)
      : path_(std::move(path)), content_(std::move(content)) {}

  void Append(std::string_view data) override {
    // EBADF is what a system call on a closed descriptor reports; Sync and a second Close fail the
    // same way.
    if (closed_) throw SystemError(path_, "cannot write the file", EBADF);
    content_->append(data);
  }
  void Sync() override {
    if (closed_) throw SystemError(path_, "cannot flush the file to disk", EBADF);
  }
  void Close() override {
    if (closed_) throw SystemError(path_, "cannot close the file", EBADF);
    closed_ = true;
  }

 private:
  std::filesystem::path path_;
  // Shared with the map's entry, so appended bytes show in File() at once, before Sync or Close.
  std::shared_ptr<std::string> content_;
  bool closed_ = false;
};

}  // namespace

// The empty path counts as a folder because it is the parent_path() of a bare name such as
// "a.txt".
MemoryFileSystem::MemoryFileSystem() { AddFolder(""); }

// Works on the text alone: "a/./b" and "a/x/../b" both become "a/b". A trailing slash is kept, so
// "a/" and "a" are different keys.
std::filesystem::path MemoryFileSystem::Normal(const std::filesystem::path& path) {
  return path.lexically_normal();
}

void MemoryFileSystem::AddFolder(const std::filesystem::path& folder) { folders_.insert(Normal(folder)); }

void MemoryFileSystem::SetFile(const std::filesystem::path& path, std::string content) {
  // A new string rather than new bytes in the old one: a reader opened earlier keeps the content
  // it began with.
  files_[Normal(path)] = Entry{std::make_shared<std::string>(std::move(content)), kNewFilePermissions};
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
  return std::make_unique<MemorySequentialFile>(found->second.content);
}

TemporaryFile MemoryFileSystem::CreateTemporaryFile(const std::filesystem::path& folder, std::string_view prefix,
                                                    std::optional<std::filesystem::perms> permissions) {
  // Built before the folder check because the error names it. The counter moves on even when that
  // check fails, so one object gives no number twice.
  std::filesystem::path path = folder / (std::string(prefix) + std::to_string(next_temporary_++));
  if (!folders_.contains(Normal(folder))) throw SystemError(path, "cannot create a temporary file", ENOENT);
  auto content = std::make_shared<std::string>();
  // The entry and the writer get the same string, hence the copy of the pointer here and the move
  // only afterwards.
  files_[Normal(path)] = Entry{content, permissions.value_or(kNewFilePermissions)};
  return TemporaryFile{path, std::make_unique<MemoryWritableFile>(path, std::move(content))};
}

FileStatus MemoryFileSystem::Status(const std::filesystem::path& path) {
  if (folders_.contains(Normal(path))) return FileStatus{true, true, std::filesystem::perms::all};
  const auto found = files_.find(Normal(path));
  if (found == files_.end()) return FileStatus{};
  return FileStatus{true, false, found->second.permissions};
}

std::filesystem::path MemoryFileSystem::ResolveLinks(const std::filesystem::path& path) { return path; }

void MemoryFileSystem::Rename(const std::filesystem::path& from, const std::filesystem::path& to) {
  const auto found = files_.find(Normal(from));
  if (found == files_.end()) throw SystemError(to, "cannot replace the file", ENOENT);
  if (folders_.contains(Normal(to))) throw SystemError(to, "cannot replace the file", EISDIR);
  // Taken out before the erase, which invalidates `found`. Erasing before inserting also lets a
  // file be renamed to itself: the other order would delete it.
  Entry entry = found->second;
  files_.erase(found);
  files_[Normal(to)] = std::move(entry);
}

void MemoryFileSystem::Remove(const std::filesystem::path& path) noexcept { files_.erase(Normal(path)); }

void MemoryFileSystem::SyncFolder(const std::filesystem::path& /*folder*/) {}

}  // namespace lgz
