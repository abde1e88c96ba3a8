#ifndef LGZ_FORMAT_SEQUENTIAL_FILE_H_
#define LGZ_FORMAT_SEQUENTIAL_FILE_H_

#include <compare>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>

// What the format's readers need of the files they read: bytes in order,
// from a file opened by name. The platform's file systems provide it; tests
// and fuzzers give bytes in memory.
namespace lgz {

// Which file a name leads to, whatever the name: two names with the same
// identity are one file (links, hard links, names that a case-insensitive
// file system takes as one).
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t file = 0;
  auto operator<=>(const FileIdentity&) const = default;
};

// The seam's objects live behind pointers and references to their
// interfaces: none is copied, and each is destroyed through its interface.
class SeamObject {
 public:
  SeamObject(const SeamObject&) = delete;
  SeamObject& operator=(const SeamObject&) = delete;
  virtual ~SeamObject() = default;

 protected:
  SeamObject() = default;
};

class SequentialFile : public SeamObject {
 public:
  // Reads up to `size` bytes into `buffer` and returns how many were read;
  // 0 only at the end of the file. Throws lgz::Error naming the file.
  virtual std::size_t Read(char* buffer, std::size_t size) = 0;
  virtual FileIdentity Identity() const = 0;
};

// Opens files by name for reading.
class ReadableFiles : public SeamObject {
 public:
  // Only regular files are opened: anything else, through links too, is
  // refused at once, without waiting on it (a FIFO with no writer, a device
  // that never ends). Throws lgz::Error naming `path`.
  virtual std::unique_ptr<SequentialFile> OpenForReading(const std::filesystem::path& path) = 0;
};

}  // namespace lgz

#endif  // LGZ_FORMAT_SEQUENTIAL_FILE_H_
