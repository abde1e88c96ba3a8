#ifndef LGZ_WINDOW_START_PLACE_H_
#define LGZ_WINDOW_START_PLACE_H_

#include <QByteArray>

#include <optional>

namespace lgz::window {

// Where the window opens: a folder, and a file in it to select, if any. Both
// are bytes, as the file system has them.
struct StartPlace {
  QByteArray folder;
  QByteArray file;
};

// The working folder; from a desktop menu, the home folder.
QByteArray WorkingFolder();

// A program installed with its desktop entry lives in a bin folder whose
// ../share/applications holds that entry, whatever the prefix it was
// installed to.
bool IsInstalledProgramFolder(const QByteArray& program_folder);

// The folder or language source the user named, else the working folder for
// an installed program, else the program folder, where the language sources
// sit beside a program copied there.
StartPlace ChooseStartPlace(const std::optional<QByteArray>& named, const QByteArray& program_folder,
                            const QByteArray& working_folder);

}  // namespace lgz::window

#endif  // LGZ_WINDOW_START_PLACE_H_
