#ifndef LGZ_WINDOW_FOLDER_PATH_H_
#define LGZ_WINDOW_FOLDER_PATH_H_

#include <QByteArray>

namespace lgz::window {

// One spelling for each folder, absolute and without "." or "..", so that the
// two lists can tell whether they already show the folder they are given.
// Paths are bytes, as the file system has them.
QByteArray NormalFolderPath(const QByteArray& path);

}  // namespace lgz::window

#endif  // LGZ_WINDOW_FOLDER_PATH_H_
