#include "window_rules/source_state.h"

#include <optional>
#include <system_error>

#include "format/path_text.h"
#include "jobs/scramble_language_file.h"
#include "window_rules/name_pattern.h"

namespace lgz::window {
namespace {

namespace fs = std::filesystem;

// The scrambled file beside the source `name`; none for a name too short to
// have one.
std::optional<fs::path> TargetOf(const fs::path& folder, const std::string& name) {
  if (name.size() < 3) return std::nullopt;
  return lgz::TargetPath(folder, name);
}

SourceState StateOf(const fs::path& source, const fs::path& target) {
  std::error_code error;
  const fs::file_time_type target_time = fs::last_write_time(target, error);
  if (error) return SourceState::kNotScrambled;
  const fs::file_time_type source_time = fs::last_write_time(source, error);
  // The scrambling writes its target after it has read the source, so a
  // target as new as its source, to the file system's precision, is its own.
  return !error && target_time < source_time ? SourceState::kOlder : SourceState::kUpToDate;
}

}  // namespace

SourceState SourceStateOf(const fs::path& folder, const std::string& name) {
  const std::optional<fs::path> target = TargetOf(folder, name);
  return target ? StateOf(folder / lgz::PathFromText(name), *target) : SourceState::kNotScrambled;
}

void FileNames::Add(const std::string& name) { folded_.insert(FoldAsciiCase(name)); }

bool FileNames::Contains(const std::string& name) const { return folded_.contains(FoldAsciiCase(name)); }

SourceState SourceStateAmong(const fs::path& folder, const std::string& name, const FileNames& files) {
  const std::optional<fs::path> target = TargetOf(folder, name);
  return target && files.Contains(lgz::PathText(target->filename())) ? SourceStateOf(folder, name)
                                                                      : SourceState::kNotScrambled;
}

}  // namespace lgz::window
