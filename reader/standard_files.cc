#include "reader/standard_files.h"

#include <cerrno>
#include <cstdio>
#include <string_view>
#include <system_error>
#include <utility>

#include "format/error.h"
#include "format/file_kind.h"

#ifdef _WIN32
#include <cstdlib>

#include "platform/windows_error.h"
#endif

namespace lgz {
namespace {

// The failure of the C library call just made, in the system's own words,
// as the platform's file systems give them.
Error LastError(const std::filesystem::path& path, std::string_view what_failed) {
#ifdef _WIN32
  // Beside errno the C library keeps the system's code, whose words are
  // more precise.
  return WindowsError(path, what_failed, _doserrno);
#else
  return SystemError(path, what_failed, errno);
#endif
}

struct FileCloser {
  // A file that was only read loses nothing when its close fails.
  void operator()(std::FILE* file) const { static_cast<void>(std::fclose(file)); }
};
using FilePointer = std::unique_ptr<std::FILE, FileCloser>;

class StandardSequentialFile final : public SequentialFile {
 public:
  StandardSequentialFile(std::filesystem::path path, FilePointer file)
      : path_(std::move(path)), file_(std::move(file)) {}

  std::size_t Read(char* buffer, std::size_t size) override {
    const std::size_t got = std::fread(buffer, 1, size, file_.get());
    if (got < size && std::ferror(file_.get()) != 0) throw LastError(path_, "cannot read the file");
    return got;
  }

  FileIdentity Identity() const override { return {}; }

 private:
  std::filesystem::path path_;
  FilePointer file_;
};

FileKind KindOf(std::filesystem::file_type type) {
  switch (type) {
    case std::filesystem::file_type::regular: return FileKind::kRegular;
    case std::filesystem::file_type::directory: return FileKind::kFolder;
    case std::filesystem::file_type::fifo: return FileKind::kFifo;
    case std::filesystem::file_type::character: return FileKind::kCharacterDevice;
    case std::filesystem::file_type::block: return FileKind::kBlockDevice;
    case std::filesystem::file_type::socket: return FileKind::kSocket;
    // A name that cannot be looked at is opened, to give the system's reason.
    case std::filesystem::file_type::none:
    case std::filesystem::file_type::not_found: return FileKind::kMissing;
    default: return FileKind::kOther;
  }
}

FilePointer Open(const std::filesystem::path& path) {
#ifdef _WIN32
  return FilePointer(_wfopen(path.c_str(), L"rb"));
#else
  return FilePointer(std::fopen(path.c_str(), "rb"));
#endif
}

}  // namespace

std::unique_ptr<SequentialFile> StandardFiles::OpenForReading(const std::filesystem::path& path) {
  std::error_code unknown;
  const FileKind kind = KindOf(std::filesystem::status(path, unknown).type());
  if (kind != FileKind::kMissing) RefuseUnlessRegular(path, kind);
  FilePointer file = Open(path);
  if (!file) throw LastError(path, "cannot open the file");
  return std::make_unique<StandardSequentialFile>(path, std::move(file));
}

}  // namespace lgz
