#ifndef LGZ_FORMAT_FILE_KIND_H_
#define LGZ_FORMAT_FILE_KIND_H_

#include <filesystem>
#include <string_view>

// What a name leads to, in the words of the messages that refuse to read
// anything but a regular file, whoever opens it.
namespace lgz {

enum class FileKind {
  kMissing,
  kRegular,
  kFolder,
  kFifo,
  kCharacterDevice,
  kBlockDevice,
  kSocket,
  kSymbolicLink,  // only where links are not followed
  kOther,
};

// "a folder", "a FIFO", "a character device", ... for messages.
std::string_view KindName(FileKind kind);

// Throws lgz::Error naming `path`, which leads to a file of `kind`, unless
// that is a regular file: "this is a folder, not a file", "this is a FIFO,
// not a regular file, so it is not read".
void RefuseUnlessRegular(const std::filesystem::path& path, FileKind kind);

}  // namespace lgz

#endif  // LGZ_FORMAT_FILE_KIND_H_
