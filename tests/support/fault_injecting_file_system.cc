#include "tests/support/fault_injecting_file_system.h"

#include <utility>

#include "conversion/error.h"

namespace lgz::testing {
namespace {

class FailingSequentialFile final : public SequentialFile {
 public:
  FailingSequentialFile(std::filesystem::path path, std::unique_ptr<SequentialFile> base, int error_number)
      : path_(std::move(path)), base_(std::move(base)), error_number_(error_number) {}

  // The first read succeeds, so that the failure comes in the middle of the
  // file, after the reader has started its work.
  std::size_t Read(char* buffer, std::size_t size) override {
    if (reads_++ == 0) return base_->Read(buffer, std::min<std::size_t>(size, 4));
    throw SystemError(path_, "cannot read the file", error_number_);
  }

 private:
  std::filesystem::path path_;
  std::unique_ptr<SequentialFile> base_;
  int error_number_;
  int reads_ = 0;
};

class FailingWritableFile final : public WritableFile {
 public:
  FailingWritableFile(std::filesystem::path path, std::unique_ptr<WritableFile> base, Operation failing,
                      int error_number)
      : path_(std::move(path)), base_(std::move(base)), failing_(failing), error_number_(error_number) {}

  void Append(std::string_view data) override {
    if (failing_ != Operation::kAppend) return base_->Append(data);
    // A disk that fills up takes part of the data first.
    base_->Append(data.substr(0, data.size() / 2));
    throw SystemError(path_, "cannot write the file", error_number_);
  }
  void Sync() override {
    if (failing_ == Operation::kSync) throw SystemError(path_, "cannot flush the file to disk", error_number_);
    base_->Sync();
  }
  void Close() override {
    base_->Close();
    if (failing_ == Operation::kClose) throw SystemError(path_, "cannot close the file", error_number_);
  }

 private:
  std::filesystem::path path_;
  std::unique_ptr<WritableFile> base_;
  Operation failing_;
  int error_number_;
};

}  // namespace

FaultInjectingFileSystem::FaultInjectingFileSystem(FileSystem& base, Operation failing, int error_number)
    : base_(base), failing_(failing), error_number_(error_number) {}

std::unique_ptr<SequentialFile> FaultInjectingFileSystem::OpenForReading(const std::filesystem::path& path) {
  std::unique_ptr<SequentialFile> file = base_.OpenForReading(path);
  if (!Fails(Operation::kRead)) return file;
  return std::make_unique<FailingSequentialFile>(path, std::move(file), error_number_);
}

TemporaryFile FaultInjectingFileSystem::CreateTemporaryFile(const std::filesystem::path& folder,
                                                            std::string_view prefix,
                                                            std::optional<std::filesystem::perms> permissions) {
  TemporaryFile temporary = base_.CreateTemporaryFile(folder, prefix, permissions);
  temporary.file =
      std::make_unique<FailingWritableFile>(temporary.path, std::move(temporary.file), failing_, error_number_);
  return temporary;
}

FileStatus FaultInjectingFileSystem::Status(const std::filesystem::path& path) { return base_.Status(path); }

std::filesystem::path FaultInjectingFileSystem::ResolveLinks(const std::filesystem::path& path) {
  return base_.ResolveLinks(path);
}

void FaultInjectingFileSystem::Rename(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (Fails(Operation::kRename)) throw SystemError(to, "cannot replace the file", error_number_);
  base_.Rename(from, to);
}

void FaultInjectingFileSystem::Remove(const std::filesystem::path& path) noexcept { base_.Remove(path); }

void FaultInjectingFileSystem::SyncFolder(const std::filesystem::path& folder) {
  if (Fails(Operation::kSyncFolder)) throw SystemError(folder, "cannot flush the folder to disk", error_number_);
  base_.SyncFolder(folder);
}

}  // namespace lgz::testing
