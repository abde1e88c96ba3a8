/*
 * Gives a folder path one absolute spelling by text alone, so symbolic links in it stay
 * unresolved.
 */
#include "window/folder_path.h"

#include <filesystem>
#include <string>
#include <system_error>

namespace lgz::window {

QByteArray NormalFolderPath(const QByteArray& path) {
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(path.toStdString(), error);
  if (error) absolute = path.toStdString();
  // "/a/b/.." comes out as "/a/", hence the trimming below.
  std::string normal = absolute.lexically_normal().string();
  while (normal.size() > 1 && normal.back() == '/') normal.pop_back();
  return QByteArray::fromStdString(normal);
}

}  // namespace lgz::window
