/*
 * Carries out the FileSystem operations with POSIX calls, plus Linux's sync_file_range(), and
 * turns the failures it reports into lgz::Error. A new descriptor goes into a FileDescriptor at
 * once, so that a throw closes it; on success it is released into a reader or writer object, which
 * owns it from then on. The file system object holds no data, so the one instance that Default()
 * returns can serve every caller.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <random>
#include <string>
#include <utility>

#include "conversion/error.h"
#include "conversion/file_system.h"

namespace lgz {
namespace {

// Symbolic links to follow before giving up, as the kernel does (ELOOP).
constexpr int kMaxLinksFollowed = 40;

// Owns one descriptor and closes it on destruction; a negative number, as open() returns on
// failure, means there is none. Copies are forbidden because two owners would close the same
// number twice, the second time perhaps hitting a file opened since.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

class PosixSequentialFile final : public SequentialFile {
 public:
  PosixSequentialFile(std::filesystem::path path, int fd) : path_(std::move(path)), fd_(fd) {}

  // A read interrupted by a signal before it got any data is tried again; a short read is passed
  // on as it is. `size` must not be 0, or the result would look like the end of the file.
  std::size_t Read(char* buffer, std::size_t size) override {
    for (;;) {
      const ssize_t got = ::read(fd_.get(), buffer, size);
      if (got >= 0) return static_cast<std::size_t>(got);
      if (errno != EINTR) throw SystemError(path_, "cannot read the file", errno);
    }
  }

 private:
  std::filesystem::path path_;
  FileDescriptor fd_;
};

class PosixWritableFile final : public WritableFile {
 public:
  PosixWritableFile(std::filesystem::path path, int fd) : path_(std::move(path)), fd_(fd) {}

  void Append(std::string_view data) override {
    const off_t start = size_;
    while (!data.empty()) {
      const ssize_t written = ::write(fd_.get(), data.data(), data.size());
      if (written < 0) {
        if (errno == EINTR) continue;
        throw SystemError(path_, "cannot write the file", errno);
      }
      // write() may take fewer bytes than it was given: of 10 bytes it may accept 6, and the next
      // turn then offers the remaining 4. Counting each part in size_ keeps it equal to the file's
      // length, since the file starts empty and is written only from here.
      data.remove_prefix(static_cast<std::size_t>(written));
      size_ += written;
    }
    // Starts writing these bytes to the disk now, without waiting, so that
    // the disk works while the rest is made and Sync() waits only for what
    // is left. Advice only: a failure shows up again, and is reported, in
    // Sync().
    ::sync_file_range(fd_.get(), start, size_ - start, SYNC_FILE_RANGE_WRITE);
  }

  void Sync() override {
    // fdatasync() also writes the metadata needed to read the data back, such as a new file size,
    // but may leave out the time stamps.
    if (::fdatasync(fd_.get()) != 0) throw SystemError(path_, "cannot flush the file to disk", errno);
  }

  void Close() override {
    // The descriptor is gone after close() whatever it returns, so it must
    // not be closed again.
    if (::close(fd_.release()) != 0) throw SystemError(path_, "cannot close the file", errno);
  }

 private:
  std::filesystem::path path_;
  FileDescriptor fd_;
  off_t size_ = 0;
};

std::string RandomSuffix() {
  static constexpr char kAlphabet[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  // One generator for each thread, so that concurrent callers need no lock.
  thread_local std::mt19937 generator{std::random_device{}()};
  // The array's size counts its closing NUL, so 36 characters give 37 and the last index to pick
  // is 35.
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kAlphabet - 2);
  std::string suffix(6, '0');
  std::generate(suffix.begin(), suffix.end(), [&pick] { return kAlphabet[pick(generator)]; });
  return suffix;
}

class PosixFileSystem final : public FileSystem {
 public:
  std::unique_ptr<SequentialFile> OpenForReading(const std::filesystem::path& path) override {
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) throw SystemError(path, "cannot open the file", errno);
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) throw SystemError(path, "cannot open the file", errno);
    // open() accepts a folder for reading and only read() would fail, so the folder is caught here
    // with a clearer message.
    if (S_ISDIR(info.st_mode)) throw Error(path, "this is a folder, not a file");
    return std::make_unique<PosixSequentialFile>(path, fd.release());
  }

  TemporaryFile CreateTemporaryFile(const std::filesystem::path& folder, std::string_view prefix,
                                    std::optional<std::filesystem::perms> permissions) override {
    // Created with 0666 so that the umask applies as it does to any new file.
    for (;;) {
      std::filesystem::path path = folder / (std::string(prefix) + RandomSuffix());
      // O_EXCL makes the check for an existing name and the creation one step: another process
      // cannot take the name in between. A name already in use gives EEXIST, and the loop draws
      // another suffix.
      FileDescriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
      if (fd.get() < 0) {
        if (errno == EEXIST) continue;
        throw SystemError(path, "cannot create a temporary file", errno);
      }
      // The mode given to open() is cut by the umask, but fchmod() sets the bits exactly as asked.
      if (permissions && ::fchmod(fd.get(), static_cast<mode_t>(*permissions)) != 0) {
        // Kept before unlink(), which may overwrite errno. The file was made just above, so
        // removing it takes nothing that belongs to others.
        const int error = errno;
        ::unlink(path.c_str());
        throw SystemError(path, "cannot set the permissions of a temporary file", error);
      }
      // The writer gets its own copy of the path for its messages, so this must come before the
      // path is moved into the result.
      auto file = std::make_unique<PosixWritableFile>(path, fd.release());
      return TemporaryFile{std::move(path), std::move(file)};
    }
  }

  FileStatus Status(const std::filesystem::path& path) override {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
      // stat() follows links, so a link whose target is missing also counts as a file that does
      // not exist.
      if (errno == ENOENT) return FileStatus{};
      throw SystemError(path, "cannot look at the file", errno);
    }
    // The mask drops the file type and keeps the permission, set-ID and sticky bits: 0100644
    // becomes 0644.
    return FileStatus{true, S_ISDIR(info.st_mode), static_cast<std::filesystem::perms>(info.st_mode & 07777)};
  }

  std::filesystem::path ResolveLinks(const std::filesystem::path& path) override {
    std::filesystem::path current = path;
    for (int followed = 0; followed < kMaxLinksFollowed; ++followed) {
      std::error_code error;
      // A missing file is no link either, so a dangling link resolves to the path it names.
      if (!std::filesystem::is_symlink(std::filesystem::symlink_status(current, error))) return current;
      const std::filesystem::path link = std::filesystem::read_symlink(current, error);
      if (error) throw SystemError(path, "cannot follow the symbolic link", error.value());
      // A relative link counts from the folder that holds it: "/a/b" pointing to "../c" gives
      // "/a/../c", which is left unnormalized.
      current = link.is_absolute() ? link : current.parent_path() / link;
    }
    throw SystemError(path, "cannot follow the symbolic link", ELOOP);
  }

  void Rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
    // rename() works only within one file system, so both paths must lie on the same one. The
    // error names the file to be replaced, not the one moved.
    if (::rename(from.c_str(), to.c_str()) != 0) throw SystemError(to, "cannot replace the file", errno);
  }

  void Remove(const std::filesystem::path& path) noexcept override { ::unlink(path.c_str()); }

  void SyncFolder(const std::filesystem::path& folder) override {
    // The parent path of a bare file name is empty; it stands for the current folder, which open()
    // needs spelled out.
    const std::filesystem::path name = folder.empty() ? "." : folder;
    FileDescriptor fd(::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() < 0 || ::fsync(fd.get()) != 0) throw SystemError(name, "cannot flush the folder to disk", errno);
  }
};

}  // namespace

FileSystem& FileSystem::Default() {
  static PosixFileSystem file_system;
  return file_system;
}

}  // namespace lgz
