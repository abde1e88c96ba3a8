#ifndef LGZ_WINDOW_FOLDER_PATH_H_
#define LGZ_WINDOW_FOLDER_PATH_H_

#include <QString>

// One spelling for each folder, absolute and without "." or "..", so that the
// two lists can tell whether they already show the folder they are given.
QString NormalFolderPath(const QString& path);

#endif  // LGZ_WINDOW_FOLDER_PATH_H_
