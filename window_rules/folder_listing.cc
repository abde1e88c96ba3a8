/*
 * Reads a folder once, keeps the entries of the wanted kind whose names match, and works out file
 * states in a second pass, since a state depends on the complete set of file names.
 */
#include "window_rules/folder_listing.h"

#include "window_rules/name_pattern.h"

namespace lgz::window {

FolderListing ListFolder(const std::filesystem::path& folder, EntryKind kind, std::string_view pattern,
                         FolderReader& reader) {
  FolderListing listing;
  const std::vector<FolderEntry> entries = reader.Entries(folder, listing.error);
  FileNames files;
  for (const FolderEntry& entry : entries) {
    if (entry.is_folder != (kind == EntryKind::kFolders)) continue;
    // Added before the pattern is tried, because a scrambled file counts even when its own name
    // does not match.
    if (kind == EntryKind::kFiles) files.Add(entry.name);
    if (MatchesPattern(entry.name, pattern)) listing.entries.push_back(ListedEntry{entry.name});
  }
  if (kind == EntryKind::kFiles) {
    for (ListedEntry& entry : listing.entries) entry.state = SourceStateAmong(folder, entry.name, files);
  }
  return listing;
}

}  // namespace lgz::window
