#ifndef LGZ_WINDOW_PATH_BYTES_H_
#define LGZ_WINDOW_PATH_BYTES_H_

#include <QByteArray>

#include <filesystem>

#include "window_rules/start_place.h"

namespace lgz::window {

// The window keeps paths and names as bytes, as the file system has them;
// the shared rules take paths. Both ways keep every byte.
inline QByteArray BytesOf(const std::filesystem::path& path) { return QByteArray::fromStdString(path.native()); }
inline std::filesystem::path PathOf(const QByteArray& bytes) { return std::filesystem::path(bytes.toStdString()); }

// The rules' NormalFolderPath, in bytes.
inline QByteArray NormalFolderBytes(const QByteArray& path) { return BytesOf(NormalFolderPath(PathOf(path))); }

}  // namespace lgz::window

#endif  // LGZ_WINDOW_PATH_BYTES_H_
