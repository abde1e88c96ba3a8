/*
 * Rewrites the last part of a path to the spelling already on the disk before the base file system
 * sees it. Fold() does this when a file is opened, examined, resolved or compared; FoldingNewFile
 * does it for the paths that reach a new file after its creation. No result is kept, so each
 * lookup follows the folder as it stands at that moment.
 */
#include "tests/support/case_insensitive_file_system.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <utility>

namespace lgz::testing {
namespace {

// Names of different length are unequal, since both ends are given to std::equal. The cast matters
// because std::tolower is undefined for a negative char, which bytes above 127 can be.
bool SameIgnoringCase(const std::string& a, const std::string& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

class FoldingNewFile final : public NewFile {
 public:
  explicit FoldingNewFile(std::unique_ptr<NewFile> base) : base_(std::move(base)) {}

  void Append(std::string_view data) override { base_->Append(data); }
  void CopyMetadataFrom(const std::filesystem::path& existing) override {
    base_->CopyMetadataFrom(CaseInsensitiveFileSystem::Fold(existing));
  }
  void Sync() override { base_->Sync(); }
  FileStatus TargetStatus(const std::filesystem::path& target) override {
    return base_->TargetStatus(CaseInsensitiveFileSystem::Fold(target));
  }
  void Publish(const std::filesystem::path& target) override {
    base_->Publish(CaseInsensitiveFileSystem::Fold(target));
  }

 private:
  std::unique_ptr<NewFile> base_;
};

}  // namespace

// Reads the real disk, not base(). An exact match wins, and symlink_status lets a dangling link
// count as one. With only "out/README.txt" there, "out/Readme.TXT" becomes "out/README.txt".
std::filesystem::path CaseInsensitiveFileSystem::Fold(const std::filesystem::path& path) {
  std::error_code error;
  if (std::filesystem::exists(std::filesystem::symlink_status(path, error))) return path;
  const std::filesystem::path folder = path.parent_path().empty() ? "." : path.parent_path();
  // A folder that cannot be opened sets `error` and gives an empty range, so the path comes back
  // unchanged.
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    if (SameIgnoringCase(entry.path().filename().string(), path.filename().string())) {
      return path.parent_path() / entry.path().filename();
    }
  }
  return path;
}

std::unique_ptr<SequentialFile> CaseInsensitiveFileSystem::OpenForReading(const std::filesystem::path& path) {
  return base().OpenForReading(Fold(path));
}

std::unique_ptr<NewFile> CaseInsensitiveFileSystem::CreateNewFile(const std::filesystem::path& folder,
                                                                  std::string_view name_hint) {
  return std::make_unique<FoldingNewFile>(base().CreateNewFile(folder, name_hint));
}

FileStatus CaseInsensitiveFileSystem::Status(const std::filesystem::path& path) { return base().Status(Fold(path)); }

std::filesystem::path CaseInsensitiveFileSystem::ResolveLinks(const std::filesystem::path& path) {
  return base().ResolveLinks(Fold(path));
}

std::filesystem::path CaseInsensitiveFileSystem::ComparableName(const std::filesystem::path& path) {
  const std::filesystem::path name = base().ComparableName(Fold(path));
  // Lower case comes after folding so that names of files not yet there match too: "New.txt" and
  // "NEW.TXT" both end in "new.txt".
  std::string last = name.filename().string();
  std::transform(last.begin(), last.end(), last.begin(),
                 [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
  return name.parent_path() / last;
}

}  // namespace lgz::testing
