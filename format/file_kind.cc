/*
 * Puts a kind of file into words and uses them to refuse whatever is not a regular file.
 */
#include "format/file_kind.h"

#include <string>

#include "format/error.h"

namespace lgz {

std::string_view KindName(FileKind kind) {
  // Without a default label, compilers can warn when a new FileKind has no case here.
  switch (kind) {
    case FileKind::kMissing: return "a missing file";
    case FileKind::kRegular: return "a regular file";
    case FileKind::kFolder: return "a folder";
    case FileKind::kFifo: return "a FIFO";
    case FileKind::kCharacterDevice: return "a character device";
    case FileKind::kBlockDevice: return "a block device";
    case FileKind::kSocket: return "a socket";
    case FileKind::kSymbolicLink: return "a symbolic link";
    case FileKind::kOther: break;
  }
  return "not a regular file";
}

void RefuseUnlessRegular(const std::filesystem::path& path, FileKind kind) {
  if (kind == FileKind::kRegular) return;
  // Folders get a shorter message of their own, ahead of the general one.
  if (kind == FileKind::kFolder) throw Error(path, "this is a folder, not a file");
  throw Error(path, "this is " + std::string(KindName(kind)) + ", not a regular file, so it is not read");
}

}  // namespace lgz
