#ifndef LGZ_TESTS_SUPPORT_FAULT_SETUP_H_
#define LGZ_TESTS_SUPPORT_FAULT_SETUP_H_

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

// Real faults of the disk for the fault tables: mounts, a full file system,
// a file-size limit, devices of the test's own, and a snapshot of a folder
// tree to compare before and after a failure.
namespace lgz::testing {

// Why a fault cannot be made on this machine; empty when it was made.
using Skip = std::string;

// Mounts made after this call stay in a mount namespace of this process and
// its children alone. It must come before the process starts a thread.
Skip PrivateMounts();
// `folder` itself, read-only.
Skip MountReadOnly(const std::filesystem::path& folder);
void Unmount(const std::filesystem::path& folder);
// An empty file system of 64 KiB over `folder`.
Skip MountSmallFileSystem(const std::filesystem::path& folder);
// Writes `file` until its file system has no room left.
void FillUp(const std::filesystem::path& file);
// Files of this process can grow to `bytes` at most. SIGXFSZ, whose default
// action ends the process, is ignored, so that a write beyond the limit
// fails with EFBIG as on a full disk.
Skip LimitFileSize(std::uint64_t bytes);
void RemoveFileSizeLimit();
// Why unnamed new files cannot be had in `folder`, or "" when they can: the
// file layer then falls back to named ones, and a row meant for unnamed
// files would test the named ones instead.
Skip WhyNoUnnamedFiles(const std::filesystem::path& folder);

// The character devices that every Linux system has, by the numbers they
// have there.
enum class Device { kNull, kZero, kFull };

// A tmpfs over `folder` in which devices can be made. A row that needs a
// device as a target makes its own there: a fault in the code would
// otherwise replace the machine's own /dev/null, and every program with it.
// It must come after PrivateMounts(), so that the devices go with the
// process.
Skip MountDeviceFolder(const std::filesystem::path& folder);
// A device of the same numbers as the system's `device` at `path`, in a
// folder that MountDeviceFolder() made; it is checked to open.
Skip MakeDevice(const std::filesystem::path& path, Device device);

// A null, a zero and a full device of the test's own, named as in /dev, in
// a tmpfs over `folder` that goes again with this object. The first of them
// moves the process into a mount namespace of its own (PrivateMounts()), so
// no other thread may be running then.
class OwnDevices {
 public:
  explicit OwnDevices(std::filesystem::path folder);
  OwnDevices(const OwnDevices&) = delete;
  OwnDevices& operator=(const OwnDevices&) = delete;
  ~OwnDevices();

  // Why they cannot be made here; empty when they were.
  const Skip& skip() const { return skip_; }

 private:
  std::filesystem::path folder_;
  Skip skip_;
  bool mounted_ = false;
};

// Puts a folder, with a file in it, where the file `path` was.
void ReplaceWithFolder(const std::filesystem::path& path);
// Puts a symbolic link to `destination` where the file `path` was.
void ReplaceWithLink(const std::filesystem::path& path, const std::filesystem::path& destination);

// Every entry below a folder, by relative path: a file's bytes, a link's
// destination, or a mark for a folder or a special file (FIFO, device).
// Links are not followed.
using Snapshot = std::map<std::string, std::string>;
Snapshot TakeSnapshot(const std::filesystem::path& base);

}  // namespace lgz::testing

#endif  // LGZ_TESTS_SUPPORT_FAULT_SETUP_H_
