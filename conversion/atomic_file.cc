/*
 * Writes new content to a separate file and moves it onto the target once it is whole. The
 * constructor finds the real file behind the target and creates the new one beside it, Append()
 * fills it, Flush() puts it on disk and Publish() moves it; Commit() runs those last two and then
 * syncs the folder. Errors caught on the way are thrown again under the name that the caller gave.
 */
#include "conversion/atomic_file.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "conversion/error.h"
#include "conversion/path_text.h"
#include "conversion/printable.h"

namespace lgz {
namespace {

// Errors of the new file name the target: that is the file the user asked
// for, and a temporary name means nothing to them.
[[noreturn]] void RethrowForTarget(const Error& error, const std::filesystem::path& target) {
  throw Error(target, error.message(), error.line());
}

}  // namespace

std::optional<std::string> SyncFolderAfterPublish(FileSystem& file_system, const std::filesystem::path& folder) {
  if (file_system.SyncFolder(folder) == FolderSync::kSynced) return std::nullopt;
  return std::string("the folder could not be synced: ") + std::strerror(EACCES) +
         "; the new file is in place, but may not survive a crash";
}

void RefuseToReplaceInput(FileSystem& file_system, const std::filesystem::path& input, FileIdentity input_identity,
                          const std::filesystem::path& target, std::string_view target_role) {
  const FileStatus status = file_system.Status(target);
  // exists() is tested too, so that a target not there yet is never taken for the input, whatever
  // identity its status carries.
  if (status.exists() && status.identity == input_identity) {
    throw Error(input, std::string(target_role) + " " + Printable(PathText(target), kMaxPrintablePath) +
                           " is this very file (through a link or another name for it), so writing it would destroy it; nothing was written");
  }
}

AtomicFile::AtomicFile(FileSystem& file_system, const std::filesystem::path& target)
    : file_system_(file_system), target_(target) {
  try {
    // The folder and name of the new file come from the resolved path, so a link stays a link and
    // the file it points to is replaced.
    final_ = file_system_.ResolveLinks(target);
    const FileStatus status = file_system_.Status(final_);
    if (status.kind == FileKind::kFolder) {
      throw Error(target, "this is a folder, so no file can be written in its place");
    }
    if (status.exists() && status.kind != FileKind::kRegular) {
      throw Error(target, "this is " + std::string(KindName(status.kind)) + ", not a regular file, so it is not replaced");
    }
    replaces_existing_ = status.exists();
    folder_ = final_.parent_path();
    new_file_ = file_system_.CreateNewFile(folder_, PathText(final_.filename()));
  } catch (const Error& error) {
    RethrowForTarget(error, target_);
  }
}

// Dropping an unpublished new file removes it.
AtomicFile::~AtomicFile() = default;

void AtomicFile::Append(std::string_view data) {
  try {
    new_file_->Append(data);
  } catch (const Error& error) {
    RethrowForTarget(error, target_);
  }
}

std::optional<std::string> AtomicFile::Commit() {
  // Flushing comes first: a name moved onto data not yet on disk could lead to an empty or partial
  // file after a crash.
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
    // Metadata is copied before Sync() so that the flush covers it; a target that did not exist
    // has none to give.
    if (replaces_existing_) new_file_->CopyMetadataFrom(final_);
    new_file_->Sync();
  } catch (const Error& error) {
    RethrowForTarget(error, target_);
  }
}

void AtomicFile::Publish() {
  try {
    new_file_->Publish(final_);
  } catch (const Error& error) {
    RethrowForTarget(error, target_);
  }
}

}  // namespace lgz
