#include "window/source_state.h"

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "jobs/scramble_language_file.h"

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

SourceState SourceStateOf(const QByteArray& folder, const QByteArray& name) {
  const fs::path folder_path(folder.toStdString());
  const std::string source = name.toStdString();
  const std::optional<fs::path> target = TargetOf(folder_path, source);
  return target ? StateOf(folder_path / source, *target) : SourceState::kNotScrambled;
}

SourceState SourceStateAmong(const QByteArray& folder, const QByteArray& name,
                             const std::unordered_set<std::string_view>& files) {
  const std::optional<fs::path> target = TargetOf(fs::path(folder.toStdString()), name.toStdString());
  return target && files.contains(target->filename().native()) ? SourceStateOf(folder, name)
                                                                : SourceState::kNotScrambled;
}

}  // namespace lgz::window
