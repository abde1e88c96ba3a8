#include "tests/support/fault_setup.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <utility>

#include "tests/support/test_support.h"

namespace lgz::testing {
namespace {

Skip Failed(const std::string& what) { return what + " here: " + std::strerror(errno); }

struct DeviceNumbers {
  const char* name;
  unsigned minor;  // of major 1, the memory devices
};

DeviceNumbers NumbersOf(Device device) {
  switch (device) {
    case Device::kNull: return {"null", 3};
    case Device::kZero: return {"zero", 5};
    case Device::kFull: return {"full", 7};
  }
  return {};
}

}  // namespace

Skip PrivateMounts() {
  if (::unshare(CLONE_NEWNS) != 0) {
    return Failed("cannot make a mount namespace, which needs root with CAP_SYS_ADMIN outside a restricted container,");
  }
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
    // Inside a chroot the root folder is a plain folder of some file system,
    // and only a mount point can be made private.
    if (errno == EINVAL) return "cannot keep mounts private: / is not a mount point here (a chroot?)";
    return Failed("cannot keep mounts private");
  }
  return {};
}

Skip MountReadOnly(const std::filesystem::path& folder) {
  if (::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
      ::mount(nullptr, folder.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
    return Failed("cannot make a read-only bind mount");
  }
  return {};
}

void Unmount(const std::filesystem::path& folder) { ::umount2(folder.c_str(), MNT_DETACH); }

Skip MountSmallFileSystem(const std::filesystem::path& folder) {
  if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64k") != 0) return Failed("cannot mount a small tmpfs");
  return {};
}

void FillUp(const std::filesystem::path& file) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
  const std::string block(4096, 'f');
  // Ever smaller writes fill the last block too.
  for (std::size_t size = block.size(); size > 0 && fd >= 0;) {
    if (::write(fd, block.data(), size) < 0) size /= 2;
  }
  ::close(fd);
}

// Only the soft limit moves, so that any user can lift it again.
Skip LimitFileSize(std::uint64_t bytes) {
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit limit{};
  ::getrlimit(RLIMIT_FSIZE, &limit);
  limit.rlim_cur = bytes;
  if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return Failed("cannot limit file sizes");
  return {};
}

void RemoveFileSizeLimit() {
  rlimit limit{};
  ::getrlimit(RLIMIT_FSIZE, &limit);
  limit.rlim_cur = limit.rlim_max;
  ::setrlimit(RLIMIT_FSIZE, &limit);
}

// Without nodev, which the file system of the temporary folders may have: a
// device there cannot be opened.
Skip MountDeviceFolder(const std::filesystem::path& folder) {
  if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=1m,mode=0755") != 0) {
    return Failed("cannot mount a tmpfs for devices");
  }
  return {};
}

// A device cgroup or a security module may let the node be made and yet
// refuse to open it, which would fail the row for the wrong reason.
Skip MakeDevice(const std::filesystem::path& path, Device device) {
  const DeviceNumbers numbers = NumbersOf(device);
  if (::mknod(path.c_str(), S_IFCHR | 0666, ::makedev(1, numbers.minor)) != 0) {
    return Failed("cannot make a device node, which needs root with CAP_MKNOD,");
  }
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    Skip skip = Failed("cannot open a device node once made, which a container's device rules may forbid,");
    ::unlink(path.c_str());
    return skip;
  }
  ::close(fd);
  return {};
}

OwnDevices::OwnDevices(std::filesystem::path folder) : folder_(std::move(folder)) {
  static const Skip private_mounts = PrivateMounts();
  skip_ = private_mounts;
  if (!skip_.empty()) return;
  std::filesystem::create_directory(folder_);
  skip_ = MountDeviceFolder(folder_);
  mounted_ = skip_.empty();
  for (const Device device : {Device::kNull, Device::kZero, Device::kFull}) {
    if (skip_.empty()) skip_ = MakeDevice(folder_ / NumbersOf(device).name, device);
  }
}

OwnDevices::~OwnDevices() {
  if (mounted_) Unmount(folder_);
}

Skip WhyNoUnnamedFiles(const std::filesystem::path& folder) {
  if (::access("/proc/self/fd", X_OK) != 0) return "/proc/self/fd is missing, so unnamed files cannot be named";
  const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (fd < 0) return "the file system of " + folder.string() + " has no unnamed files: " + std::strerror(errno);
  ::close(fd);
  return "";
}

void ReplaceWithFolder(const std::filesystem::path& path) {
  std::filesystem::remove(path);
  std::filesystem::create_directory(path);
  WriteFile(path / "kept", "inside the folder");
}

void ReplaceWithLink(const std::filesystem::path& path, const std::filesystem::path& destination) {
  std::filesystem::remove(path);
  std::filesystem::create_symlink(destination, path);
}

Snapshot TakeSnapshot(const std::filesystem::path& base) {
  Snapshot snapshot;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(base)) {
    const std::string name = entry.path().lexically_relative(base).string();
    if (entry.is_symlink()) {
      snapshot[name] = "link to " + std::filesystem::read_symlink(entry.path()).string();
    } else if (entry.is_directory()) {
      snapshot[name] = "folder";
    } else if (!entry.is_regular_file()) {
      // Never read: a FIFO would wait for a writer, a device never end.
      snapshot[name] = "special file";
    } else {
      snapshot[name] = ReadFile(entry.path());
    }
  }
  return snapshot;
}

}  // namespace lgz::testing
