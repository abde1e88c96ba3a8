#include "window/folder_path.h"

#include <QDir>

QString NormalFolderPath(const QString& path) { return QDir::cleanPath(QDir(path).absolutePath()); }
