/*
 * Picks the folder, and perhaps the file, that the window opens with. A named place comes first;
 * without one, the program folder's surroundings decide. Disk queries take an error code, so their
 * failures become fallbacks, not exceptions.
 */
#include "window/start_place.h"

#include <filesystem>
#include <system_error>

#include "window/folder_path.h"

namespace lgz::window {

namespace fs = std::filesystem;

namespace {

constexpr char kDesktopEntry[] = "encrypt-language-files.desktop";

QByteArray Bytes(const fs::path& path) { return QByteArray::fromStdString(path.string()); }

}  // namespace

QByteArray WorkingFolder() {
  std::error_code error;
  const fs::path working = fs::current_path(error);
  // Reading it fails when the folder has been deleted, for instance.
  return error ? QByteArray("/") : Bytes(working);
}

bool IsInstalledProgramFolder(const QByteArray& program_folder) {
  const fs::path folder(NormalFolderPath(program_folder).toStdString());
  std::error_code error;
  // For /usr/bin this looks in /usr/share/applications; a failed look counts as not installed.
  return folder.filename() == "bin" &&
         fs::is_regular_file(folder.parent_path() / "share" / "applications" / kDesktopEntry, error);
}

StartPlace ChooseStartPlace(const std::optional<QByteArray>& named, const QByteArray& program_folder,
                            const QByteArray& working_folder) {
  if (named) {
    // Relative to the working folder; an absolute path stays as it is.
    const QByteArray path = NormalFolderPath(Bytes(fs::path(working_folder.toStdString()) / named->toStdString()));
    const fs::path place(path.toStdString());
    std::error_code error;
    const fs::file_status status = fs::status(place, error);
    // An existing /data/a.txt gives /data and a.txt; a missing place is returned as the folder
    // itself.
    if (fs::exists(status) && !fs::is_directory(status)) return {Bytes(place.parent_path()), Bytes(place.filename())};
    return {path, {}};
  }
  return {IsInstalledProgramFolder(program_folder) ? working_folder : program_folder, {}};
}

}  // namespace lgz::window
