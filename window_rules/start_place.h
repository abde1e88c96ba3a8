#ifndef LGZ_WINDOW_RULES_START_PLACE_H_
#define LGZ_WINDOW_RULES_START_PLACE_H_

#include <filesystem>
#include <optional>

namespace lgz::window {

// Where the window opens: a folder, and a file in it to select, if any.
struct StartPlace {
  std::filesystem::path folder;
  std::filesystem::path file;
};

// The working folder; from a desktop menu, the home folder.
std::filesystem::path WorkingFolder();

// One spelling for each folder, absolute and without "." or "..", so that the
// two lists can tell whether they already show the folder they are given.
std::filesystem::path NormalFolderPath(const std::filesystem::path& path);

// A program installed with its desktop entry lives in a bin folder whose
// ../share/applications holds that entry, whatever the prefix it was
// installed to.
bool IsInstalledProgramFolder(const std::filesystem::path& program_folder);

// The folder or language source the user named, else the working folder for
// an installed program, else the program folder, where the language sources
// sit beside a program copied there.
StartPlace ChooseStartPlace(const std::optional<std::filesystem::path>& named,
                            const std::filesystem::path& program_folder, const std::filesystem::path& working_folder);

}  // namespace lgz::window

#endif  // LGZ_WINDOW_RULES_START_PLACE_H_
