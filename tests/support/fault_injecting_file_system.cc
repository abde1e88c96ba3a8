/*
 * Wraps the files of another file system so that one chosen operation throws a SystemError with
 * the given number. Reads are decided when a file is opened: it is returned either as it is or
 * inside a FailingSequentialFile. New files that match are wrapped whatever the operation, and
 * FailingNewFile compares it at each call. Folder syncs are decided on the spot.
 */
#include "tests/support/fault_injecting_file_system.h"

#include <utility>

#include "format/error.h"

namespace lgz::testing {
namespace {

class FailingSequentialFile final : public SequentialFile {
 public:
  FailingSequentialFile(std::filesystem::path path, std::unique_ptr<SequentialFile> base, int error_number)
      : path_(std::move(path)), base_(std::move(base)), error_number_(error_number) {}

  // The first read succeeds, so that the failure comes in the middle of the
  // file, after the reader has started its work.
  std::size_t Read(char* buffer, std::size_t size) override {
    // At most 4 bytes come from the first read, however large the buffer. The second read throws
    // even if the file has already ended, so short files fail too.
    if (reads_++ == 0) return base_->Read(buffer, std::min<std::size_t>(size, 4));
    throw SystemError(path_, "cannot read the file", error_number_);
  }
  FileIdentity Identity() const override { return base_->Identity(); }

 private:
  std::filesystem::path path_;
  std::unique_ptr<SequentialFile> base_;
  int error_number_;
  int reads_ = 0;
};

class FailingNewFile final : public NewFile {
 public:
  FailingNewFile(std::filesystem::path shown, std::unique_ptr<NewFile> base, Operation failing, int error_number)
      : shown_(std::move(shown)), base_(std::move(base)), failing_(failing), error_number_(error_number) {}

  void Append(std::string_view data) override {
    // Of 7 bytes, 3 reach the base before the error. An append of no bytes fails as well.
    if (failing_ != Operation::kAppend) return base_->Append(data);
    // A disk that fills up takes part of the data first.
    base_->Append(data.substr(0, data.size() / 2));
    throw SystemError(shown_, "cannot write the file", error_number_);
  }
  void CopyMetadataFrom(const std::filesystem::path& existing) override {
    if (failing_ == Operation::kCopyMetadata) {
      throw SystemError(existing, "cannot keep the extended attribute user.origin", error_number_);
    }
    base_->CopyMetadataFrom(existing);
  }
  void Sync() override {
    if (failing_ == Operation::kSync) throw SystemError(shown_, "cannot flush the file to disk", error_number_);
    base_->Sync();
  }
  FileStatus TargetStatus(const std::filesystem::path& target) override { return base_->TargetStatus(target); }
  // A failed close or rename leaves the new file unpublished, and dropping
  // it removes it, as the real calls do.
  void Publish(const std::filesystem::path& target) override {
    if (failing_ == Operation::kClose) throw SystemError(target, "cannot close the file", error_number_);
    if (failing_ == Operation::kRename) throw SystemError(target, "cannot replace the file", error_number_);
    base_->Publish(target);
  }

 private:
  // The folder joined with the name hint, used in messages in place of whatever name the base gave
  // the new file.
  std::filesystem::path shown_;
  std::unique_ptr<NewFile> base_;
  Operation failing_;
  int error_number_;
};

}  // namespace

FaultInjectingFileSystem::FaultInjectingFileSystem(FileSystem& base, Operation failing, int error_number,
                                                   std::filesystem::path only)
    : ForwardingFileSystem(base), failing_(failing), error_number_(error_number), only_(std::move(only)) {}

std::unique_ptr<SequentialFile> FaultInjectingFileSystem::OpenForReading(const std::filesystem::path& path) {
  // The base opens first, so a missing file gives the base's own error and is not recorded as
  // opened.
  std::unique_ptr<SequentialFile> file = base().OpenForReading(path);
  bool again = false;
  {
    const std::lock_guard<std::mutex> lock(opened_lock_);
    // insert() reports false for a path already in the set, which makes this a repeated opening.
    // With kReadAgain the first opening returns the plain file, and the second and later ones
    // return a failing one. Paths are compared as spelled. The lock covers the set alone; Fails()
    // reads only fields that stay fixed after construction.
    again = !opened_.insert(path).second;
  }
  if (!Fails(Operation::kRead, path) && !(again && Fails(Operation::kReadAgain, path))) return file;
  return std::make_unique<FailingSequentialFile>(path, std::move(file), error_number_);
}

std::unique_ptr<NewFile> FaultInjectingFileSystem::CreateNewFile(const std::filesystem::path& folder,
                                                                 std::string_view name_hint) {
  std::unique_ptr<NewFile> file = base().CreateNewFile(folder, name_hint);
  // The target is not known yet, so the name hint must be its file name for `only_` to match:
  // folder "out" and hint "a.txt" match "out/a.txt".
  if (!only_.empty() && folder / name_hint != only_) return file;
  return std::make_unique<FailingNewFile>(folder / name_hint, std::move(file), failing_, error_number_);
}

FolderSync FaultInjectingFileSystem::SyncFolder(const std::filesystem::path& folder) {
  // Thrown before the base is called, so a failing sync flushes nothing there. Here `only_` is
  // compared with the folder itself, not with a file in it.
  if (Fails(Operation::kSyncFolder, folder)) throw SystemError(folder, "cannot flush the folder to disk", error_number_);
  return base().SyncFolder(folder);
}

}  // namespace lgz::testing
