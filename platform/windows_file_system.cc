// The Windows file system behind the FileSystem seam: wide-character paths
// throughout, and the same promises as on POSIX. A new file is created
// beside its target under a temporary name (CREATE_NEW, so never over
// another file), flushed with FlushFileBuffers, and put in the target's
// place by MoveFileExW with MOVEFILE_REPLACE_EXISTING and
// MOVEFILE_WRITE_THROUGH.
//
// MoveFileExW rather than ReplaceFileW: the rename either happens whole or
// leaves the target as it was, it works as well when there is no target
// yet, and with MOVEFILE_WRITE_THROUGH it returns only once the new name is
// on disk, so there is no folder to flush afterwards. ReplaceFileW has
// failures that leave the new file half-dressed in the old one's metadata
// and no write-through. What ReplaceFileW would keep and matters here is
// copied onto the new file before the rename instead (CopyMetadataFrom): the
// target's access control list, its attributes (hidden, system, archive, not
// indexed) and its creation time. Its alternate data streams, short name,
// object ID, compression and encryption are not kept.
#include <aclapi.h>
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "format/error.h"
#include "format/path_text.h"
#include "platform/file_system.h"
#include "platform/signal_cleanup.h"
#include "platform/temporary_name.h"
#include "platform/unique_handle.h"
#include "platform/windows_error.h"
#include "platform/windows_path.h"

namespace lgz {
namespace {

// Reads and writes go to the system in pieces that fit a DWORD.
constexpr std::size_t kMaxTransfer = std::size_t{1} << 30U;

// Attributes of a target that its replacement keeps. Read-only is not
// among them: a read-only target is never replaced (the rename is refused),
// and a read-only temporary file could not be removed after a failure.
constexpr DWORD kKeptAttributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

struct HandleTraits {
  using Value = HANDLE;
  static HANDLE Invalid() { return INVALID_HANDLE_VALUE; }
  static void Close(HANDLE handle) { ::CloseHandle(handle); }
};
using Handle = UniqueHandle<HandleTraits>;

bool IsMissing(DWORD error) { return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND; }

// Opens `path` only to look at it: no access asked for, and every kind of
// sharing allowed, so that a file another program holds open without
// sharing can still be looked at. Folders open too.
Handle OpenToLookAt(const std::filesystem::path& path) {
  return Handle(::CreateFileW(SystemName(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
}

struct HandleInfo {
  FileKind kind = FileKind::kOther;
  FileIdentity identity;
};

// The volume's serial number and the file's index on it name one file
// whatever name led to it: hard links, and the names that differ only in
// case, which NTFS takes for one.
HandleInfo InfoOf(HANDLE handle, const std::filesystem::path& path) {
  switch (::GetFileType(handle)) {
    case FILE_TYPE_DISK: break;
    case FILE_TYPE_CHAR: return HandleInfo{FileKind::kCharacterDevice, {}};
    case FILE_TYPE_PIPE: return HandleInfo{FileKind::kFifo, {}};
    default: return HandleInfo{};
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (::GetFileInformationByHandle(handle, &info) == 0) {
    throw WindowsError(path, "cannot look at the file", ::GetLastError());
  }
  const FileIdentity identity{info.dwVolumeSerialNumber,
                              (std::uint64_t{info.nFileIndexHigh} << 32U) | info.nFileIndexLow};
  const FileKind kind =
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? FileKind::kFolder : FileKind::kRegular;
  return HandleInfo{kind, identity};
}

// A rename over a file that another program holds open fails with "access
// denied", which sends the user looking at permissions. When the target
// cannot be opened for deleting because of a sharing violation, that is the
// reason given instead.
DWORD WhyNotReplaced(const std::wstring& target, DWORD error) {
  if (error != ERROR_ACCESS_DENIED) return error;
  const Handle probe(::CreateFileW(target.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                   nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!probe.valid() && ::GetLastError() == ERROR_SHARING_VIOLATION) return ERROR_SHARING_VIOLATION;
  return error;
}

class WindowsSequentialFile final : public SequentialFile {
 public:
  WindowsSequentialFile(std::filesystem::path path, Handle handle, FileIdentity identity)
      : path_(std::move(path)), handle_(std::move(handle)), identity_(identity) {}

  std::size_t Read(char* buffer, std::size_t size) override {
    DWORD got = 0;
    if (::ReadFile(handle_.get(), buffer, static_cast<DWORD>(std::min(size, kMaxTransfer)), &got, nullptr) == 0) {
      throw WindowsError(path_, "cannot read the file", ::GetLastError());
    }
    return got;
  }

  FileIdentity Identity() const override { return identity_; }

 private:
  std::filesystem::path path_;
  Handle handle_;
  FileIdentity identity_;
};

// The security descriptor of a file, freed with LocalFree.
class SecurityDescriptor {
 public:
  SecurityDescriptor() = default;
  SecurityDescriptor(const SecurityDescriptor&) = delete;
  SecurityDescriptor& operator=(const SecurityDescriptor&) = delete;
  ~SecurityDescriptor() { ::LocalFree(descriptor_); }
  PSECURITY_DESCRIPTOR* out() { return &descriptor_; }
  PSECURITY_DESCRIPTOR get() const { return descriptor_; }

 private:
  PSECURITY_DESCRIPTOR descriptor_ = nullptr;
};

// The name `path` itself, a symbolic link or junction at its end not
// followed.
FileStatus EntryStatus(const std::filesystem::path& path) {
  const Handle handle(::CreateFileW(SystemName(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT,
                                    nullptr));
  if (!handle.valid()) {
    const DWORD error = ::GetLastError();
    if (IsMissing(error)) return FileStatus{};
    throw WindowsError(path, "cannot look at the file", error);
  }
  const HandleInfo info = InfoOf(handle.get(), path);
  FILE_ATTRIBUTE_TAG_INFO tag{};
  if (::GetFileInformationByHandleEx(handle.get(), FileAttributeTagInfo, &tag, sizeof tag) != 0 &&
      (tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
      (tag.ReparseTag == IO_REPARSE_TAG_SYMLINK || tag.ReparseTag == IO_REPARSE_TAG_MOUNT_POINT)) {
    return FileStatus{FileKind::kSymbolicLink, info.identity};
  }
  return FileStatus{info.kind, info.identity};
}

// A new file and the folder it was made in. The folder is held open without
// sharing deletion, so that until the new file is in place nobody can rename
// or remove it, or put a link in its place: the rename goes into the folder
// that was looked at.
class WindowsNewFile final : public NewFile {
 public:
  WindowsNewFile(std::filesystem::path name, Handle handle, Handle folder)
      : name_(std::move(name)),
        handle_(std::move(handle)),
        folder_(std::move(folder)),
        registration_(std::filesystem::path(SystemName(name_))) {}
  WindowsNewFile(const WindowsNewFile&) = delete;
  WindowsNewFile& operator=(const WindowsNewFile&) = delete;

  ~WindowsNewFile() override {
    if (published_) return;
    // Removed through the handle, whose DELETE access was granted when the
    // file was made: by name, an access control list copied from the target
    // could deny it.
    FILE_DISPOSITION_INFO remove{TRUE};
    if (::SetFileInformationByHandle(handle_.get(), FileDispositionInfo, &remove, sizeof remove) == 0) {
      ::DeleteFileW(SystemName(name_).c_str());
    }
  }

  void Append(std::string_view data) override {
    while (!data.empty()) {
      DWORD written = 0;
      if (::WriteFile(handle_.get(), data.data(), static_cast<DWORD>(std::min(data.size(), kMaxTransfer)), &written,
                      nullptr) == 0) {
        throw WindowsError(name_, "cannot write the file", ::GetLastError());
      }
      data.remove_prefix(written);
    }
  }

  void CopyMetadataFrom(const std::filesystem::path& existing) override {
    CopyAccessControl(existing);
    CopyAttributesAndCreationTime(existing);
  }

  void Sync() override {
    if (::FlushFileBuffers(handle_.get()) == 0) {
      throw WindowsError(name_, "cannot flush the file to disk", ::GetLastError());
    }
  }

  FileStatus TargetStatus(const std::filesystem::path& target) override { return EntryStatus(target); }

  // MoveFileExW replaces a link at the target's name itself, never the file
  // it leads to. Renamed while still open (its handle shares deleting, which
  // a rename needs), so that a failed rename still removes it through the handle.
  // Closing reports nothing on Windows that WriteFile and FlushFileBuffers
  // did not: it comes after the rename.
  void Publish(const std::filesystem::path& target) override {
    const std::wstring target_name = SystemName(target);
    // Read-only says "do not change this file"; Windows refuses the rename
    // over it, but not every file system that runs Windows programs does.
    const DWORD attributes = ::GetFileAttributesW(target_name.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
      throw WindowsError(target, "cannot replace the file, which is read-only", ERROR_ACCESS_DENIED);
    }
    if (::MoveFileExW(SystemName(name_).c_str(), target_name.c_str(),
                      MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) == 0) {
      throw WindowsError(target, "cannot replace the file", WhyNotReplaced(target_name, ::GetLastError()));
    }
    published_ = true;
    ::CloseHandle(handle_.release());
  }

 private:
  // The target's access control list, with whether it inherits from the
  // folder. The owner stays the process's own: giving a file away takes a
  // privilege that ordinary users lack.
  void CopyAccessControl(const std::filesystem::path& existing) {
    SecurityDescriptor descriptor;
    PACL access = nullptr;
    const DWORD got = ::GetNamedSecurityInfoW(SystemName(existing).c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION,
                                              nullptr, nullptr, &access, nullptr, descriptor.out());
    // A file system without access control lists (FAT) has none to keep.
    if (got == ERROR_NOT_SUPPORTED || got == ERROR_INVALID_FUNCTION) return;
    if (got != ERROR_SUCCESS) throw WindowsError(existing, "cannot read the access control list of the file", got);
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    if (::GetSecurityDescriptorControl(descriptor.get(), &control, &revision) == 0) {
      throw WindowsError(existing, "cannot read the access control list of the file", ::GetLastError());
    }
    const SECURITY_INFORMATION what =
        DACL_SECURITY_INFORMATION | ((control & SE_DACL_PROTECTED) != 0 ? PROTECTED_DACL_SECURITY_INFORMATION
                                                                        : UNPROTECTED_DACL_SECURITY_INFORMATION);
    const DWORD set = ::SetSecurityInfo(handle_.get(), SE_FILE_OBJECT, what, nullptr, nullptr, access, nullptr);
    if (set != ERROR_SUCCESS && set != ERROR_NOT_SUPPORTED) {
      throw WindowsError(existing, "cannot keep the access control list of the file", set);
    }
  }

  void CopyAttributesAndCreationTime(const std::filesystem::path& existing) {
    WIN32_FILE_ATTRIBUTE_DATA old{};
    if (::GetFileAttributesExW(SystemName(existing).c_str(), GetFileExInfoStandard, &old) == 0) {
      throw WindowsError(existing, "cannot look at the file", ::GetLastError());
    }
    // Zero times are left as they are; FILE_ATTRIBUTE_NORMAL stands alone.
    FILE_BASIC_INFO info{};
    info.CreationTime.LowPart = old.ftCreationTime.dwLowDateTime;
    info.CreationTime.HighPart = static_cast<LONG>(old.ftCreationTime.dwHighDateTime);
    const DWORD kept = old.dwFileAttributes & kKeptAttributes;
    info.FileAttributes = kept != 0 ? kept : FILE_ATTRIBUTE_NORMAL;
    if (::SetFileInformationByHandle(handle_.get(), FileBasicInfo, &info, sizeof info) == 0) {
      throw WindowsError(existing, "cannot keep the attributes of the file", ::GetLastError());
    }
  }

  std::filesystem::path name_;
  Handle handle_;
  Handle folder_;
  TemporaryNameRegistration registration_;
  bool published_ = false;
};

class WindowsFileSystem final : public FileSystem {
 public:
  std::unique_ptr<SequentialFile> OpenForReading(const std::filesystem::path& path) override {
    // Others may read the source meanwhile, but not change it under us.
    Handle handle(::CreateFileW(SystemName(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!handle.valid()) throw WindowsError(path, "cannot open the file", ::GetLastError());
    const HandleInfo info = InfoOf(handle.get(), path);
    RefuseUnlessRegular(path, info.kind);
    return std::make_unique<WindowsSequentialFile>(path, std::move(handle), info.identity);
  }

  std::unique_ptr<NewFile> CreateNewFile(const std::filesystem::path& folder, std::string_view name_hint) override {
    Handle held(::CreateFileW(SystemName(folder.empty() ? "." : folder).c_str(), FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                              nullptr));
    if (!held.valid()) {
      // A missing folder is a missing path to the file to be made, in the
      // words that creating the file would have had.
      const DWORD error = ::GetLastError();
      throw WindowsError(folder / PathFromText(name_hint), "cannot create a temporary file",
                         error == ERROR_FILE_NOT_FOUND ? ERROR_PATH_NOT_FOUND : error);
    }
    for (;;) {
      std::filesystem::path name = TemporaryName(folder, name_hint);
      const std::wstring system_name = SystemName(name);
      // Nobody else reads or writes the unfinished file; deleting is shared
      // for the rename into the target's place and for the cleanup after a
      // Ctrl+C. WRITE_DAC gives it the target's access control list, DELETE
      // lets it be removed whatever that list says.
      Handle handle(::CreateFileW(system_name.c_str(), GENERIC_READ | GENERIC_WRITE | WRITE_DAC | DELETE,
                                  FILE_SHARE_DELETE, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
      if (handle.valid()) {
        // Until the new file owns its name, memory that runs out would leave
        // the name behind; deleting is shared, so the handle may be open.
        try {
          return std::make_unique<WindowsNewFile>(std::move(name), std::move(handle), std::move(held));
        } catch (...) {
          ::DeleteFileW(system_name.c_str());
          throw;
        }
      }
      const DWORD error = ::GetLastError();
      if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
        throw WindowsError(name, "cannot create a temporary file", error);
      }
    }
  }

  FileStatus Status(const std::filesystem::path& path) override {
    const Handle handle = OpenToLookAt(path);
    if (!handle.valid()) {
      const DWORD error = ::GetLastError();
      if (IsMissing(error)) return FileStatus{};
      throw WindowsError(path, "cannot look at the file", error);
    }
    const HandleInfo info = InfoOf(handle.get(), path);
    return FileStatus{info.kind, info.identity};
  }

  // A symbolic link (or junction) at the end of `path` is followed by the
  // system to the file it finally names; other names are kept as given.
  std::filesystem::path ResolveLinks(const std::filesystem::path& path) override {
    const DWORD attributes = ::GetFileAttributesW(SystemName(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) return path;
    const Handle handle = OpenToLookAt(path);
    if (!handle.valid()) throw WindowsError(path, "cannot follow the symbolic link", ::GetLastError());
    std::wstring final_name(MAX_PATH, L'\0');
    for (;;) {
      const DWORD length = ::GetFinalPathNameByHandleW(handle.get(), final_name.data(),
                                                       static_cast<DWORD>(final_name.size()), FILE_NAME_NORMALIZED);
      if (length == 0) throw WindowsError(path, "cannot follow the symbolic link", ::GetLastError());
      if (length < final_name.size()) {
        final_name.resize(length);
        return final_name;
      }
      final_name.resize(length);
    }
  }

  // NTFS takes names that differ only in case for one file. The final name
  // of a link comes in the \\?\ form, which is taken back to the ordinary
  // one, so that it compares equal to the same name without a link.
  std::filesystem::path ComparableName(const std::filesystem::path& path) override {
    std::wstring name = FullName(ResolveLinks(path));
    if (name.starts_with(LR"(\\?\UNC\)")) {
      name.replace(0, 8, LR"(\\)");
    } else if (name.starts_with(LR"(\\?\)") && name.size() > 5 && name[5] == L':') {
      name.erase(0, 4);
    }
    return FoldedCase(name);
  }

  // MOVEFILE_WRITE_THROUGH has already made the rename durable: Windows has
  // no separate flush of a folder's names.
  FolderSync SyncFolder(const std::filesystem::path& /*folder*/) override { return FolderSync::kSynced; }
};

}  // namespace

FileSystem& FileSystem::Default() {
  static WindowsFileSystem file_system;
  return file_system;
}

std::optional<FileIdentity> StandardStreamFile(StandardStream stream) {
  const HANDLE handle = ::GetStdHandle(stream == StandardStream::kInput ? STD_INPUT_HANDLE : STD_OUTPUT_HANDLE);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return std::nullopt;
  try {
    const HandleInfo info = InfoOf(handle, {});
    if (info.kind != FileKind::kRegular) return std::nullopt;
    return info.identity;
  } catch (const Error&) {
    return std::nullopt;
  }
}

}  // namespace lgz
