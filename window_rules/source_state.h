#ifndef LGZ_WINDOW_RULES_SOURCE_STATE_H_
#define LGZ_WINDOW_RULES_SOURCE_STATE_H_

#include <filesystem>
#include <string>
#include <unordered_set>

// File names here are text as lgz::PathText() gives it.
namespace lgz::window {

// How a language source stands beside its scrambled language file: the mark
// each list shows beside it.
enum class SourceState { kNotScrambled, kOlder, kUpToDate };

// How the source `name` in `folder` stands beside its scrambled file now,
// from the modification times of the two; it may wait on the disk.
SourceState SourceStateOf(const std::filesystem::path& folder, const std::string& name);

// The names of a folder's files, letter case folded, to look a scrambled
// file up in whatever the case of its name on disk.
class FileNames {
 public:
  void Add(const std::string& name);
  bool Contains(const std::string& name) const;

 private:
  std::unordered_set<std::string> folded_;
};

// The same for a source listed among the files `files` of `folder`: a source
// whose scrambled file is not among them costs no look at the disk.
SourceState SourceStateAmong(const std::filesystem::path& folder, const std::string& name, const FileNames& files);

}  // namespace lgz::window

#endif  // LGZ_WINDOW_RULES_SOURCE_STATE_H_
