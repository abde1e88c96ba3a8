#ifndef LGZ_TESTS_SUPPORT_FAULT_INJECTING_FILE_SYSTEM_H_
#define LGZ_TESTS_SUPPORT_FAULT_INJECTING_FILE_SYSTEM_H_

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string_view>

#include "platform/file_system.h"
#include "platform/forwarding_file_system.h"

namespace lgz::testing {

// The operations of the file-system seam that can be made to fail.
// kReadAgain is a read of a file opened before, as when the reader reads a
// source again to find the line of a fault.
enum class Operation { kRead, kReadAgain, kAppend, kCopyMetadata, kSync, kClose, kRename, kSyncFolder };

// Passes every call on to another file system, except that the chosen
// operation fails the way the system call behind it fails: with the given
// errno, and with what the real call does before it reports the error (a
// failed close still releases the file; a failed folder sync comes after the
// rename it was to make durable). With `only`, the operation fails for that
// one file or folder alone: the source read, the target whose new file is
// written, flushed or put in place, or the folder flushed.
class FaultInjectingFileSystem final : public ForwardingFileSystem {
 public:
  FaultInjectingFileSystem(FileSystem& base, Operation failing, int error_number, std::filesystem::path only = {});

  std::unique_ptr<SequentialFile> OpenForReading(const std::filesystem::path& path) override;
  std::unique_ptr<NewFile> CreateNewFile(const std::filesystem::path& folder, std::string_view name_hint) override;
  FolderSync SyncFolder(const std::filesystem::path& folder) override;

 private:
  bool Fails(Operation operation, const std::filesystem::path& path) const {
    return operation == failing_ && (only_.empty() || path == only_);
  }

  Operation failing_;
  int error_number_;
  std::filesystem::path only_;
  // The scrambling of many sources opens them from several threads.
  std::mutex opened_lock_;
  std::set<std::filesystem::path> opened_;
};

}  // namespace lgz::testing

#endif  // LGZ_TESTS_SUPPORT_FAULT_INJECTING_FILE_SYSTEM_H_
