#include "conversion/atomic_file.h"

#include <optional>
#include <string>

#include "conversion/error.h"

namespace lgz {
namespace {

// How much of the target's name the temporary name repeats: enough to tell
// whose it is, short enough that a target whose name is as long as a folder
// allows (255 bytes on common file systems) still has room for a temporary.
constexpr std::size_t kMaxNameInTemporary = 200;

// Errors of the temporary file name the target: that is the file the user
// asked for, and the temporary name means nothing to them.
[[noreturn]] void RethrowForTarget(const Error& error, const std::filesystem::path& target) {
  throw Error(target, error.message(), error.line());
}

}  // namespace

AtomicFile::AtomicFile(FileSystem& file_system, const std::filesystem::path& target)
    : file_system_(file_system), target_(target) {
  try {
    final_ = file_system_.ResolveLinks(target);
    const FileStatus status = file_system_.Status(final_);
    if (status.is_folder) throw Error(target, "this is a folder, so no file can be written in its place");
    std::optional<std::filesystem::perms> permissions;
    if (status.exists) permissions = status.permissions;
    // A dot first keeps the unfinished file out of ordinary folder listings.
    // Appended, not joined with operator+, for GCC 12's false -Wrestrict at -O3.
    std::string prefix = ".";
    prefix += final_.filename().string().substr(0, kMaxNameInTemporary);
    prefix += '.';
    folder_ = final_.parent_path();
    temporary_ = file_system_.CreateTemporaryFile(folder_, prefix, permissions);
  } catch (const Error& error) {
    RethrowForTarget(error, target_);
  }
}

AtomicFile::~AtomicFile() {
  if (!committed_) Discard();
}

void AtomicFile::Append(std::string_view data) {
  try {
    temporary_.file->Append(data);
  } catch (const Error& error) {
    RethrowForTarget(error, target_);
  }
}

std::optional<std::string> AtomicFile::Commit() {
  Flush();
  Publish();
  try {
    return SyncFolderAfterPublish(file_system_, folder_);
  } catch (const Error& error) {
    // Too late to keep the old content: say that the new one is there.
    throw Error(target_, "the new file is in place, but it may not survive a crash: " + error.message());
  }
}

void AtomicFile::Flush() {
  try {
    temporary_.file->Sync();
    // Closed before the rename so that a failed close, which can be the
    // first report of a failed write, never replaces the target.
    temporary_.file->Close();
  } catch (const Error& error) {
    RethrowForTarget(error, target_);
  }
}

void AtomicFile::Publish() {
  try {
    file_system_.Rename(temporary_.path, final_);
    committed_ = true;
  } catch (const Error& error) {
    RethrowForTarget(error, target_);
  }
}

std::optional<std::string> SyncFolderAfterPublish(FileSystem& file_system, const std::filesystem::path& folder) {
  file_system.SyncFolder(folder);
  return std::nullopt;
}

void AtomicFile::Discard() noexcept {
  // Dropping the file closes it if Commit() did not; only then is it removed.
  temporary_.file.reset();
  file_system_.Remove(temporary_.path);
}

}  // namespace lgz
