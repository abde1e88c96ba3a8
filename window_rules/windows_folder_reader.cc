#include <windows.h>

#include <string>

#include "format/error.h"
#include "format/path_text.h"
#include "platform/unique_handle.h"
#include "window_rules/folder_reader.h"

namespace lgz::window {
namespace {

struct FindTraits {
  using Value = HANDLE;
  static HANDLE Invalid() { return INVALID_HANDLE_VALUE; }
  static void Close(HANDLE handle) { ::FindClose(handle); }
};
using FindHandle = UniqueHandle<FindTraits>;

// Names are UTF-16 on the system and UTF-8 as the program's text, so that a
// name in any script survives, as in the core's file system.
class WindowsFolderReader final : public FolderReader {
 public:
  std::vector<FolderEntry> Entries(const std::filesystem::path& folder, std::error_code& error) override {
    error.clear();
    WIN32_FIND_DATAW found{};
    // FindExInfoBasic: the short names, which nothing here shows, are not
    // looked up.
    const FindHandle search(::FindFirstFileExW((folder / L"*").c_str(), FindExInfoBasic, &found,
                                               FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH));
    if (!search.valid()) {
      const DWORD why = ::GetLastError();
      // An empty drive's root has not even "." to find.
      if (why != ERROR_FILE_NOT_FOUND) error.assign(static_cast<int>(why), std::system_category());
      return {};
    }
    std::vector<FolderEntry> entries;
    do {
      const std::wstring name(found.cFileName);
      if (name == L"." || name == L"..") continue;
      try {
        // A link to a folder carries the folder attribute itself.
        entries.push_back(FolderEntry{lgz::PathText(std::filesystem::path(name)),
                                      (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0});
      } catch (const lgz::Error&) {
        // A name with half a UTF-16 character is no text: the core can
        // neither open nor name it, so it is not offered.
        continue;
      }
    } while (::FindNextFileW(search.get(), &found) != 0);
    if (const DWORD why = ::GetLastError(); why != ERROR_NO_MORE_FILES) {
      error.assign(static_cast<int>(why), std::system_category());
      return {};
    }
    return entries;
  }
};

}  // namespace

FolderReader& FolderReader::Default() {
  static WindowsFolderReader reader;
  return reader;
}

}  // namespace lgz::window
