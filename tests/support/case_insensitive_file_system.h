#ifndef LGZ_TESTS_SUPPORT_CASE_INSENSITIVE_FILE_SYSTEM_H_
#define LGZ_TESTS_SUPPORT_CASE_INSENSITIVE_FILE_SYSTEM_H_

#include <filesystem>
#include <memory>
#include <string_view>

#include "platform/file_system.h"
#include "platform/forwarding_file_system.h"

namespace lgz::testing {

// Another file system seen as FAT, NTFS or a casefolded ext4 folder sees it:
// a name that differs from an existing one only in the letter case of its
// last part leads to that file.
class CaseInsensitiveFileSystem final : public ForwardingFileSystem {
 public:
  explicit CaseInsensitiveFileSystem(FileSystem& base) : ForwardingFileSystem(base) {}

  std::unique_ptr<SequentialFile> OpenForReading(const std::filesystem::path& path) override;
  std::unique_ptr<NewFile> CreateNewFile(const std::filesystem::path& folder, std::string_view name_hint) override;
  FileStatus Status(const std::filesystem::path& path) override;
  std::filesystem::path ResolveLinks(const std::filesystem::path& path) override;
  // The base's, with the last part in lower case.
  std::filesystem::path ComparableName(const std::filesystem::path& path) override;

  // The existing name that `path` stands for; `path` itself when none.
  static std::filesystem::path Fold(const std::filesystem::path& path);
};

}  // namespace lgz::testing

#endif  // LGZ_TESTS_SUPPORT_CASE_INSENSITIVE_FILE_SYSTEM_H_
