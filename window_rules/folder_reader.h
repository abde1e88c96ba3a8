#ifndef LGZ_WINDOW_RULES_FOLDER_READER_H_
#define LGZ_WINDOW_RULES_FOLDER_READER_H_

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace lgz::window {

// One entry of a folder: its name as lgz::PathText() gives it (the bytes on
// POSIX, UTF-8 of the UTF-16 name on Windows), and whether it is a folder,
// or a link that leads to one.
struct FolderEntry {
  std::string name;
  bool is_folder = false;
};

// The one call to the system that lists a folder, behind a seam of its own:
// the listing itself is the system's, everything made of it is shared by the
// windows. FolderReader::Default() is the system's own.
class FolderReader {
 public:
  FolderReader() = default;
  FolderReader(const FolderReader&) = delete;
  FolderReader& operator=(const FolderReader&) = delete;
  virtual ~FolderReader() = default;

  static FolderReader& Default();

  // The entries of `folder`, hidden ones too, without "." and "..". When it
  // cannot be listed (it is gone, is no folder, or may not be read, also
  // halfway through), `error` says why and nothing is returned.
  virtual std::vector<FolderEntry> Entries(const std::filesystem::path& folder, std::error_code& error) = 0;
};

}  // namespace lgz::window

#endif  // LGZ_WINDOW_RULES_FOLDER_READER_H_
