#ifndef LGZ_WINDOW_RULES_FOLDER_LISTING_H_
#define LGZ_WINDOW_RULES_FOLDER_LISTING_H_

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "window_rules/folder_reader.h"
#include "window_rules/source_state.h"

namespace lgz::window {

enum class EntryKind { kFiles, kFolders };

struct ListedEntry {
  std::string name;  // as lgz::PathText() gives it
  SourceState state = SourceState::kNotScrambled;  // files only
};

// A folder's entries of one kind, in the order the system gave them;
// `error` says why when the folder could not be listed.
struct FolderListing {
  std::vector<ListedEntry> entries;
  std::error_code error;
};

// The entries of `kind` in `folder` that match `pattern` (an empty one
// matches all), hidden ones too. Links count as what they lead to: a link is a
// folder only when it leads to one. Everything else that matches is a file,
// FIFOs and devices too, so that the scrambling can say why it refuses them.
// Files get their state beside them (SourceStateAmong). Finding this out may
// wait on the disk as long as the listing itself does.
FolderListing ListFolder(const std::filesystem::path& folder, EntryKind kind, std::string_view pattern = {},
                         FolderReader& reader = FolderReader::Default());

}  // namespace lgz::window

#endif  // LGZ_WINDOW_RULES_FOLDER_LISTING_H_
