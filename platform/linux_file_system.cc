#include "platform/linux_file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "format/error.h"
#include "format/printable.h"
#include "platform/signal_cleanup.h"
#include "platform/temporary_name.h"
#include "platform/unique_handle.h"

namespace lgz {
namespace {

// Symbolic links to follow before giving up, as the kernel does (ELOOP).
constexpr int kMaxLinksFollowed = 40;

struct FileDescriptorTraits {
  using Value = int;
  static constexpr int Invalid() { return -1; }
  static void Close(int fd) { ::close(fd); }
};
using FileDescriptor = UniqueHandle<FileDescriptorTraits>;

FileKind KindOf(mode_t mode) {
  if (S_ISREG(mode)) return FileKind::kRegular;
  if (S_ISDIR(mode)) return FileKind::kFolder;
  if (S_ISFIFO(mode)) return FileKind::kFifo;
  if (S_ISCHR(mode)) return FileKind::kCharacterDevice;
  if (S_ISBLK(mode)) return FileKind::kBlockDevice;
  if (S_ISSOCK(mode)) return FileKind::kSocket;
  if (S_ISLNK(mode)) return FileKind::kSymbolicLink;
  return FileKind::kOther;
}

FileIdentity IdentityOf(const struct stat& info) {
  return FileIdentity{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

class LinuxSequentialFile final : public SequentialFile {
 public:
  LinuxSequentialFile(std::filesystem::path path, FileDescriptor fd, FileIdentity identity)
      : path_(std::move(path)), fd_(std::move(fd)), identity_(identity) {}

  std::size_t Read(char* buffer, std::size_t size) override {
    for (;;) {
      const ssize_t got = ::read(fd_.get(), buffer, size);
      if (got >= 0) return static_cast<std::size_t>(got);
      if (errno != EINTR) throw SystemError(path_, "cannot read the file", errno);
    }
  }

  FileIdentity Identity() const override { return identity_; }

 private:
  std::filesystem::path path_;
  FileDescriptor fd_;
  FileIdentity identity_;
};

// Extended attributes by name, from a listing of NUL-ended names.
std::vector<std::string> SplitNames(const std::vector<char>& listing) {
  std::vector<std::string> names;
  for (std::size_t at = 0; at < listing.size();) {
    std::string name(listing.data() + at);
    at += name.size() + 1;
    names.push_back(std::move(name));
  }
  return names;
}

// An attribute's name is the user's text, shown safely; errno is taken
// before the message is built.
[[noreturn]] void ThrowAttributeError(const std::filesystem::path& path, std::string_view what_failed,
                                      const std::string& name) {
  const int error_number = errno;
  throw SystemError(path, std::string(what_failed) + Printable(name), error_number);
}

// Calls `list` (listxattr or flistxattr, bound to a file) until the listing
// fits; a file system without extended attributes has none.
template <typename List>
std::vector<std::string> AttributeNames(const std::filesystem::path& path, List list) {
  for (;;) {
    const ssize_t size = list(nullptr, 0);
    if (size < 0) {
      if (errno == ENOTSUP) return {};
      throw SystemError(path, "cannot list the extended attributes", errno);
    }
    if (size == 0) return {};
    std::vector<char> listing(static_cast<std::size_t>(size));
    const ssize_t got = list(listing.data(), listing.size());
    if (got >= 0) {
      listing.resize(static_cast<std::size_t>(got));
      return SplitNames(listing);
    }
    if (errno != ERANGE) throw SystemError(path, "cannot list the extended attributes", errno);
  }
}

std::vector<char> AttributeValue(const std::filesystem::path& path, const std::string& name) {
  for (;;) {
    const ssize_t size = ::getxattr(path.c_str(), name.c_str(), nullptr, 0);
    if (size < 0) ThrowAttributeError(path, "cannot read the extended attribute ", name);
    if (size == 0) return {};
    std::vector<char> value(static_cast<std::size_t>(size));
    const ssize_t got = ::getxattr(path.c_str(), name.c_str(), value.data(), value.size());
    if (got >= 0) {
      value.resize(static_cast<std::size_t>(got));
      return value;
    }
    if (errno != ERANGE) ThrowAttributeError(path, "cannot read the extended attribute ", name);
  }
}

// Attributes that only the system sets (security labels, trusted data) may
// be refused to an ordinary process; they are then not kept, which is no
// error. Everything else the user could set is kept or the job fails.
bool SystemOnlyAttribute(const std::string& name, int error_number) {
  return (error_number == EPERM || error_number == ENOTSUP || error_number == EACCES) &&
         (name.starts_with("security.") || name.starts_with("trusted."));
}

// The status of `name` in the folder `folder_fd`, the link itself when it is
// one; `shown` names it in messages.
FileStatus EntryStatus(int folder_fd, const std::filesystem::path& name, const std::filesystem::path& shown) {
  struct stat info {};
  if (::fstatat(folder_fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno == ENOENT) return FileStatus{};
    throw SystemError(shown, "cannot look at the file", errno);
  }
  return FileStatus{KindOf(info.st_mode), IdentityOf(info)};
}

// A new file and the folder it was made in, held open: every later step
// names its files relative to that folder, so that the folder's path
// changing meanwhile (a folder renamed, or swapped for a link) cannot send
// the rename anywhere else.
class LinuxNewFile final : public NewFile {
 public:
  // `named` is the temporary name the file already has, when it could not
  // be made without one.
  LinuxNewFile(std::filesystem::path folder, FileDescriptor folder_fd, std::string name_hint, FileDescriptor fd,
               std::optional<std::filesystem::path> named)
      : folder_(std::move(folder)),
        folder_fd_(std::move(folder_fd)),
        name_hint_(std::move(name_hint)),
        fd_(std::move(fd)),
        name_(std::move(named)) {
    if (name_) registration_.emplace(*name_);
  }
  LinuxNewFile(const LinuxNewFile&) = delete;
  LinuxNewFile& operator=(const LinuxNewFile&) = delete;

  ~LinuxNewFile() override {
    if (published_) return;
    // An unnamed file disappears with its descriptor.
    if (name_) ::unlinkat(folder_fd_.get(), name_->filename().c_str(), 0);
  }

  void Append(std::string_view data) override {
    const off_t start = size_;
    while (!data.empty()) {
      const ssize_t written = ::write(fd_.get(), data.data(), data.size());
      if (written < 0) {
        const int error_number = errno;
        if (error_number == EINTR) continue;
        throw SystemError(Shown(), "cannot write the file", error_number);
      }
      data.remove_prefix(static_cast<std::size_t>(written));
      size_ += written;
    }
    // Starts writing these bytes to the disk now, without waiting, so that
    // the disk works while the rest is made and Sync() waits only for what
    // is left. Advice only: a failure shows up again, and is reported, in
    // Sync().
    ::sync_file_range(fd_.get(), start, size_ - start, SYNC_FILE_RANGE_WRITE);
  }

  void CopyMetadataFrom(const std::filesystem::path& existing) override {
    struct stat info {};
    if (::stat(existing.c_str(), &info) != 0) throw SystemError(existing, "cannot look at the file", errno);
    mode_t mode = info.st_mode & 07777;
    // Only root may give a file away, and a group only to its members: what
    // cannot be kept stays the process's own, without the set-ID bits, which
    // would otherwise pass to another owner.
    if (::fchown(fd_.get(), info.st_uid, info.st_gid) != 0) {
      if (errno != EPERM) throw SystemError(existing, "cannot keep the owner of the file", errno);
      mode &= static_cast<mode_t>(~(S_ISUID | S_ISGID));
      if (::fchown(fd_.get(), static_cast<uid_t>(-1), info.st_gid) != 0 && errno != EPERM) {
        throw SystemError(existing, "cannot keep the group of the file", errno);
      }
    }
    if (::fchmod(fd_.get(), mode) != 0) throw SystemError(existing, "cannot keep the permissions of the file", errno);
    CopyAttributes(existing);
  }

  void Sync() override {
    // fsync rather than fdatasync: the owner, permissions and attributes just
    // set must survive a crash as well as the content.
    if (::fsync(fd_.get()) != 0) {
      const int error_number = errno;
      throw SystemError(Shown(), "cannot flush the file to disk", error_number);
    }
  }

  FileStatus TargetStatus(const std::filesystem::path& target) override {
    return EntryStatus(folder_fd_.get(), target.filename(), target);
  }

  void Publish(const std::filesystem::path& target) override {
    if (!name_) GiveTemporaryName();
    // The descriptor is gone after close() whatever it returns, so it must
    // not be closed again.
    if (::close(fd_.release()) != 0) throw SystemError(target, "cannot close the file", errno);
    // rename never follows a link at the new name: a target that has become
    // a link since it was looked at is replaced itself.
    if (::renameat(folder_fd_.get(), name_->filename().c_str(), folder_fd_.get(), target.filename().c_str()) != 0) {
      throw SystemError(target, "cannot replace the file", errno);
    }
    published_ = true;
    // The temporary name is gone: an interruption from now on has nothing
    // of this file to remove.
    registration_.reset();
  }

 private:
  // The path errors name before the file has a name of its own.
  std::filesystem::path Shown() const { return name_ ? *name_ : folder_ / name_hint_; }

  // An unnamed file gets a name only now, just before it takes the target's:
  // a kill before this moment leaves nothing at all behind.
  void GiveTemporaryName() {
    const std::string descriptor = "/proc/self/fd/" + std::to_string(fd_.get());
    for (;;) {
      std::filesystem::path name = TemporaryName(folder_, name_hint_);
      if (::linkat(AT_FDCWD, descriptor.c_str(), folder_fd_.get(), name.filename().c_str(), AT_SYMLINK_FOLLOW) == 0) {
        name_ = std::move(name);
        registration_.emplace(*name_);
        return;
      }
      if (errno != EEXIST) throw SystemError(name, "cannot create a temporary file", errno);
    }
  }

  void CopyAttributes(const std::filesystem::path& existing) {
    const int fd = fd_.get();
    const std::vector<std::string> wanted = AttributeNames(
        existing, [&existing](char* list, std::size_t size) { return ::listxattr(existing.c_str(), list, size); });
    // What the new file got on its own (a default ACL of the folder) but the
    // old one did not have goes, so that the target keeps exactly its own.
    for (const std::string& name :
         AttributeNames(existing, [fd](char* list, std::size_t size) { return ::flistxattr(fd, list, size); })) {
      if (std::find(wanted.begin(), wanted.end(), name) != wanted.end()) continue;
      if (::fremovexattr(fd, name.c_str()) != 0 && !SystemOnlyAttribute(name, errno)) {
        throw SystemError(existing, "cannot keep the extended attributes of the file", errno);
      }
    }
    for (const std::string& name : wanted) {
      const std::vector<char> value = AttributeValue(existing, name);
      if (::fsetxattr(fd, name.c_str(), value.data(), value.size(), 0) != 0 && !SystemOnlyAttribute(name, errno)) {
        ThrowAttributeError(existing, "cannot keep the extended attribute ", name);
      }
    }
  }

  std::filesystem::path folder_;
  FileDescriptor folder_fd_;
  std::string name_hint_;
  FileDescriptor fd_;
  std::optional<std::filesystem::path> name_;
  std::optional<TemporaryNameRegistration> registration_;
  off_t size_ = 0;
  bool published_ = false;
};

class LinuxFileSystem final : public FileSystem {
 public:
  explicit LinuxFileSystem(LinuxFileSystemOptions options)
      : options_(options), can_name_unnamed_files_(::access("/proc/self/fd", X_OK) == 0) {}

  std::unique_ptr<SequentialFile> OpenForReading(const std::filesystem::path& path) override {
    // Without O_NONBLOCK, opening a FIFO waits for a writer, for ever.
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.valid()) throw SystemError(path, "cannot open the file", errno);
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) throw SystemError(path, "cannot open the file", errno);
    RefuseUnlessRegular(path, KindOf(info.st_mode));
    return std::make_unique<LinuxSequentialFile>(path, std::move(fd), IdentityOf(info));
  }

  std::unique_ptr<NewFile> CreateNewFile(const std::filesystem::path& folder, std::string_view name_hint) override {
    const std::filesystem::path where = folder.empty() ? "." : folder;
    FileDescriptor folder_fd(::open(where.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!folder_fd.valid()) throw SystemError(where / name_hint, "cannot create a temporary file", errno);
    const auto made = [&](FileDescriptor fd, std::optional<std::filesystem::path> named) {
      return std::make_unique<LinuxNewFile>(where, std::move(folder_fd), std::string(name_hint), std::move(fd),
                                            std::move(named));
    };
    if (options_.unnamed_new_files && can_name_unnamed_files_) {
      // Created with 0666 so that the umask applies as it does to any new file.
      FileDescriptor fd(::openat(folder_fd.get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
      if (fd.valid()) return made(std::move(fd), std::nullopt);
      // File systems without unnamed files say so in these ways; any other
      // error is the folder's and is reported as it is.
      const int error_number = errno;
      if (error_number != EOPNOTSUPP && error_number != EISDIR && error_number != EINVAL) {
        throw SystemError(where / name_hint, "cannot create a temporary file", error_number);
      }
    }
    for (;;) {
      std::filesystem::path name = TemporaryName(where, name_hint);
      FileDescriptor fd(
          ::openat(folder_fd.get(), name.filename().c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
      if (fd.valid()) {
        // Until the new file owns its name, memory that runs out would leave
        // the name behind.
        try {
          return made(std::move(fd), name);
        } catch (...) {
          ::unlink(name.c_str());
          throw;
        }
      }
      if (errno != EEXIST) throw SystemError(name, "cannot create a temporary file", errno);
    }
  }

  FileStatus Status(const std::filesystem::path& path) override {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
      if (errno == ENOENT) return FileStatus{};
      throw SystemError(path, "cannot look at the file", errno);
    }
    return FileStatus{KindOf(info.st_mode), IdentityOf(info)};
  }

  std::filesystem::path ResolveLinks(const std::filesystem::path& path) override {
    std::filesystem::path current = path;
    for (int followed = 0; followed <= kMaxLinksFollowed; ++followed) {
      std::error_code error;
      if (!std::filesystem::is_symlink(std::filesystem::symlink_status(current, error))) return current;
      const std::filesystem::path link = std::filesystem::read_symlink(current, error);
      if (error) throw SystemError(path, "cannot follow the symbolic link", error.value());
      current = link.is_absolute() ? link : current.parent_path() / link;
    }
    throw SystemError(path, "cannot follow the symbolic link", ELOOP);
  }

  FolderSync SyncFolder(const std::filesystem::path& folder) override {
    const std::filesystem::path name = folder.empty() ? "." : folder;
    FileDescriptor fd(::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.valid() && errno == EACCES) return FolderSync::kNotReadable;
    if (!fd.valid() || ::fsync(fd.get()) != 0) throw SystemError(name, "cannot flush the folder to disk", errno);
    return FolderSync::kSynced;
  }

 private:
  LinuxFileSystemOptions options_;
  // An unnamed file gets its name through /proc; without it (a chroot, a
  // container without /proc) every new file is named from the start.
  bool can_name_unnamed_files_;
};

}  // namespace

std::unique_ptr<FileSystem> NewLinuxFileSystem(LinuxFileSystemOptions options) {
  return std::make_unique<LinuxFileSystem>(options);
}

FileSystem& FileSystem::Default() {
  static LinuxFileSystem file_system{LinuxFileSystemOptions{}};
  return file_system;
}

std::optional<FileIdentity> StandardStreamFile(StandardStream stream) {
  struct stat info {};
  if (::fstat(stream == StandardStream::kInput ? STDIN_FILENO : STDOUT_FILENO, &info) != 0) return std::nullopt;
  if (!S_ISREG(info.st_mode)) return std::nullopt;
  return IdentityOf(info);
}

}  // namespace lgz
