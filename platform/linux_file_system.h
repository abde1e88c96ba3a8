#ifndef LGZ_PLATFORM_LINUX_FILE_SYSTEM_H_
#define LGZ_PLATFORM_LINUX_FILE_SYSTEM_H_

#include <memory>

#include "platform/file_system.h"

namespace lgz {

struct LinuxFileSystemOptions {
  // New files are made without a name (Linux's O_TMPFILE) where the file
  // system allows, so that a kill or a power cut leaves nothing behind; off,
  // they get a hidden temporary name beside the target at once, as on file
  // systems without unnamed files.
  bool unnamed_new_files = true;
};

// The Linux file system that FileSystem::Default() gives, with other options.
std::unique_ptr<FileSystem> NewLinuxFileSystem(LinuxFileSystemOptions options);

}  // namespace lgz

#endif  // LGZ_PLATFORM_LINUX_FILE_SYSTEM_H_
