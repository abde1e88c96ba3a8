#ifndef LGZ_CONVERSION_POSIX_FILE_SYSTEM_H_
#define LGZ_CONVERSION_POSIX_FILE_SYSTEM_H_

#include <memory>

#include "conversion/file_system.h"

namespace lgz {

struct PosixFileSystemOptions {
  // New files are made without a name (Linux's O_TMPFILE) where the file
  // system allows, so that a kill or a power cut leaves nothing behind; off,
  // they get a hidden temporary name beside the target at once, as on file
  // systems without unnamed files.
  bool unnamed_new_files = true;
};

// The POSIX file system that FileSystem::Default() gives, with other options.
std::unique_ptr<FileSystem> NewPosixFileSystem(PosixFileSystemOptions options);

}  // namespace lgz

#endif  // LGZ_CONVERSION_POSIX_FILE_SYSTEM_H_
