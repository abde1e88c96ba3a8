#include "platform/atomic_file.h"

#include <cerrno>
#include <string>

#include "format/error.h"
#include "format/path_text.h"
#include "format/printable.h"

namespace lgz {
namespace {

// Errors of the new file name the target: that is the file the user asked
// for, and a temporary name means nothing to them.
[[noreturn]] void RethrowForTarget(const Error& error, const std::filesystem::path& target) {
  throw Error(target, error.message(), error.line());
}

// Folders, devices and FIFOs are never replaced; neither is a name that has
// become a symbolic link since the target was resolved.
void RefuseUnreplaceable(const FileStatus& status, const std::filesystem::path& target) {
  if (status.kind == FileKind::kFolder) throw Error(target, "this is a folder, so no file can be written in its place");
  if (status.exists() && status.kind != FileKind::kRegular) {
    throw Error(target, "this is " + std::string(KindName(status.kind)) + ", not a regular file, so it is not replaced");
  }
}

}  // namespace

bool SyncFolderAfterPublish(FileSystem& file_system, const std::filesystem::path& folder) {
  return file_system.SyncFolder(folder) == FolderSync::kSynced;
}

Warning FolderNotSynced(const std::filesystem::path& target) {
  return {target, 0,
          "the folder could not be synced: " + SystemMessage(EACCES) +
              "; the new file is in place, but may not survive a crash"};
}

Error PublishedButNotDurable(const std::filesystem::path& target, const Error& cause) {
  return Error(target, "the new file is in place, but it may not survive a crash: " + cause.message());
}

AtomicFile::AtomicFile(FileSystem& file_system, const std::filesystem::path& target,
                       const std::optional<ProtectedInput>& input)
    : file_system_(file_system), target_(target) {
  FileStatus entry;
  try {
    final_ = file_system_.ResolveLinks(target);
    // Looked at before anything is made, so that a target that can never be
    // replaced is refused whatever the folder allows.
    RefuseUnreplaceable(file_system_.Status(final_), target);
    folder_ = final_.parent_path();
    new_file_ = file_system_.CreateNewFile(folder_, PathText(final_.filename()));
    entry = new_file_->TargetStatus(final_);
    RefuseUnreplaceable(entry, target);
  } catch (const Error& error) {
    RethrowForTarget(error, target_);
  }
  replaces_existing_ = entry.exists();
  if (input && entry.exists() && entry.identity == input->identity) {
    // The aside only where the names alone do not show it.
    const bool same_name = input->path.lexically_normal() == target.lexically_normal();
    throw Error(input->path, std::string(input->target_role) + " " + Printable(PathText(target), kMaxPrintablePath) +
                                 " is this very file" +
                                 (same_name ? "" : " (through a link or another name for it)") +
                                 ", so writing it would destroy it; nothing was written");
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

std::optional<Warning> AtomicFile::Commit() {
  Flush();
  Publish();
  bool synced = false;
  try {
    synced = SyncFolderAfterPublish(file_system_, folder_);
  } catch (const Error& error) {
    throw PublishedButNotDurable(target_, error);
  }
  if (synced) return std::nullopt;
  return FolderNotSynced(target_);
}

void AtomicFile::Flush(bool to_disk) {
  try {
    if (replaces_existing_) new_file_->CopyMetadataFrom(final_);
    if (to_disk) new_file_->Sync();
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
