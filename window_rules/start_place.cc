/*
 * Settles which folder the window opens on and which file it selects. A named path is made
 * absolute and normal, then split by what the disk holds; without one, the place of the program
 * decides.
 */
#include "window_rules/start_place.h"

#include <system_error>

namespace lgz::window {

namespace fs = std::filesystem;

namespace {

constexpr char kDesktopEntry[] = "encrypt-language-files.desktop";

}  // namespace

fs::path WorkingFolder() {
  std::error_code error;
  fs::path working = fs::current_path(error);
  return error ? fs::path("/") : working;
}

fs::path NormalFolderPath(const fs::path& path) {
  std::error_code error;
  fs::path normal = fs::absolute(path, error);
  if (error) normal = path;
  // This works on the text alone and does not look links up. "/a/b/." becomes "/a/b/", whose empty
  // file name makes the loop below cut it to "/a/b".
  normal = normal.lexically_normal();
  // No separator at the end, but a root keeps its own ("/", "C:\").
  while (normal.has_relative_path() && !normal.has_filename()) normal = normal.parent_path();
  return normal;
}

bool IsInstalledProgramFolder(const fs::path& program_folder) {
  const fs::path folder = NormalFolderPath(program_folder);
  std::error_code error;
  // The comparison relies on the normal form: "/usr/bin/" as given would have an empty file name.
  return folder.filename() == "bin" &&
         fs::is_regular_file(folder.parent_path() / "share" / "applications" / kDesktopEntry, error);
}

StartPlace ChooseStartPlace(const std::optional<fs::path>& named, const fs::path& program_folder,
                            const fs::path& working_folder) {
  if (named) {
    // Relative to the working folder; an absolute path stays as it is.
    const fs::path place = NormalFolderPath(working_folder / *named);
    std::error_code error;
    const fs::file_status status = fs::status(place, error);
    // A path that does not exist is returned as the folder, with no file.
    if (fs::exists(status) && !fs::is_directory(status)) return {place.parent_path(), place.filename()};
    return {place, {}};
  }
  return {IsInstalledProgramFolder(program_folder) ? working_folder : program_folder, {}};
}

}  // namespace lgz::window
