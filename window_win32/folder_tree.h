#ifndef LGZ_WINDOW_WIN32_FOLDER_TREE_H_
#define LGZ_WINDOW_WIN32_FOLDER_TREE_H_

#include <windows.h>
#include <commctrl.h>

#include <filesystem>
#include <map>
#include <memory>

#include "window_rules/layout.h"

namespace lgz::window {

// Dir1: the drives and, below each, its folders, read when a folder is first
// expanded. Its current folder is the selected one; choosing another, by
// mouse or keyboard, makes that one current without expanding it.
class FolderTree {
 public:
  FolderTree(HWND parent, HINSTANCE instance, int id);
  FolderTree(const FolderTree&) = delete;
  FolderTree& operator=(const FolderTree&) = delete;
  ~FolderTree();

  HWND hwnd() const { return tree_; }
  void Place(const Rect& pixels, HFONT font);

  // Makes `folder` current, with the folders on the way there expanded, and
  // expands it; a folder that its parent does not list gets a row all the
  // same. The tree then tells of the new selection (TVN_SELCHANGED).
  void SetPath(const std::filesystem::path& folder);
  // The folder of the row the tree told of; empty for none.
  std::filesystem::path PathOf(HTREEITEM item) const;
  // Reads the current folder's subfolders again, once read, for F5 and for
  // a change on disk: rows of folders gone go, new folders get rows, and the
  // rest stay as they are, expanded or not.
  void Reread();

  // The tree's notifications that concern only itself: the reading of a
  // folder being expanded, and the end of a row.
  void Notified(const NMHDR& header);

 private:
  struct Node {
    std::filesystem::path path;
    bool read = false;
  };

  HTREEITEM Insert(HTREEITEM parent, const std::filesystem::path& path, const std::wstring& name, int icon);
  // Reads the subfolders of `item` the first time it is expanded.
  void Read(HTREEITEM item);
  // Brings the rows below `item` up to its subfolders on disk.
  void Merge(HTREEITEM item);
  HTREEITEM ChildNamed(HTREEITEM parent, const std::filesystem::path& name) const;
  Node* NodeOf(HTREEITEM item) const;

  HWND tree_;
  int folder_icon_ = 0;
  std::map<const Node*, std::unique_ptr<Node>> nodes_;
};

}  // namespace lgz::window

#endif  // LGZ_WINDOW_WIN32_FOLDER_TREE_H_
