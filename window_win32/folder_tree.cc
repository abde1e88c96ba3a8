#include "window_win32/folder_tree.h"

#include <shellapi.h>

#include <algorithm>
#include <string>
#include <vector>

#include "format/path_text.h"
#include "format/printable.h"
#include "window_rules/folder_listing.h"
#include "window_win32/child_control.h"
#include "window_win32/name_order.h"
#include "window_win32/wide_text.h"

namespace lgz::window {
namespace {

namespace fs = std::filesystem;

// The system's own small icon for `path`, or for any folder; the image list
// is the system's, shared by every program, and never destroyed here.
HIMAGELIST SystemIcon(const wchar_t* path, DWORD attributes, UINT flags, int& index) {
  SHFILEINFOW info{};
  auto* const list = reinterpret_cast<HIMAGELIST>(
      ::SHGetFileInfoW(path, attributes, &info, sizeof info, SHGFI_SYSICONINDEX | SHGFI_SMALLICON | flags));
  index = info.iIcon;
  return list;
}

// A drive's root as the tree names it: "C:".
std::wstring DriveName(const fs::path& root) { return root.root_name().native(); }

// The name of the row of `path`: a folder's own name, or its drive's.
std::wstring RowName(const fs::path& path) {
  return path.filename().empty() ? DriveName(path) : path.filename().native();
}

}  // namespace

FolderTree::FolderTree(HWND parent, HINSTANCE instance, int id)
    : tree_(ChildControl(parent, instance, WC_TREEVIEWW,
                         TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS, id)) {
  const HIMAGELIST icons = SystemIcon(L"folder", FILE_ATTRIBUTE_DIRECTORY, SHGFI_USEFILEATTRIBUTES, folder_icon_);
  TreeView_SetImageList(tree_, icons, TVSIL_NORMAL);
  std::wstring drives(256, L'\0');
  drives.resize(::GetLogicalDriveStringsW(static_cast<DWORD>(drives.size()), drives.data()));
  // The roots, each ended by a NUL: "C:\", NUL, "Z:\", NUL.
  for (std::size_t at = 0; at < drives.size();) {
    const std::size_t end = std::min(drives.find(L'\0', at), drives.size());
    const std::wstring root = drives.substr(at, end - at);
    at = end + 1;
    int icon = folder_icon_;
    SystemIcon(root.c_str(), 0, 0, icon);
    Insert(TVI_ROOT, root, DriveName(root), icon);
  }
}

FolderTree::~FolderTree() {
  // The rows' nodes go with the tree, which ends before the window's own
  // destruction is done.
  ::DestroyWindow(tree_);
}

void FolderTree::Place(const Rect& pixels, HFONT font) {
  ::SetWindowPos(tree_, nullptr, pixels.left, pixels.top, pixels.width, pixels.height, SWP_NOZORDER | SWP_NOACTIVATE);
  ::SendMessageW(tree_, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
}

void FolderTree::SetPath(const fs::path& folder) {
  HTREEITEM item = ChildNamed(TVI_ROOT, DriveName(folder));
  if (item == nullptr) item = Insert(TVI_ROOT, folder.root_path(), DriveName(folder), folder_icon_);
  fs::path path = folder.root_path();
  for (const fs::path& name : folder.relative_path()) {
    if (name.empty()) continue;
    path /= name;
    Read(item);
    TreeView_Expand(tree_, item, TVE_EXPAND);
    HTREEITEM child = ChildNamed(item, name);
    if (child == nullptr) child = Insert(item, path, name.native(), folder_icon_);
    item = child;
  }
  TreeView_SelectItem(tree_, item);
  TreeView_Expand(tree_, item, TVE_EXPAND);
  TreeView_EnsureVisible(tree_, item);
}

fs::path FolderTree::PathOf(HTREEITEM item) const {
  const Node* node = NodeOf(item);
  return node == nullptr ? fs::path() : node->path;
}

void FolderTree::Reread() {
  const HTREEITEM item = TreeView_GetSelection(tree_);
  const Node* node = NodeOf(item);
  // A folder not read yet is read when it is expanded.
  if (node != nullptr && node->read) Merge(item);
}

void FolderTree::Notified(const NMHDR& header) {
  const auto& view = reinterpret_cast<const NMTREEVIEWW&>(header);
  if (header.code == TVN_ITEMEXPANDINGW && (view.action & TVE_EXPAND) != 0) Read(view.itemNew.hItem);
  if (header.code == TVN_DELETEITEMW) nodes_.erase(reinterpret_cast<const Node*>(view.itemOld.lParam));
}

HTREEITEM FolderTree::Insert(HTREEITEM parent, const fs::path& path, const std::wstring& name, int icon) {
  auto node = std::make_unique<Node>(Node{path});
  // After the rows whose names go before it, in the order of the file list.
  HTREEITEM after = TVI_FIRST;
  for (HTREEITEM child = parent == TVI_ROOT ? TreeView_GetRoot(tree_) : TreeView_GetChild(tree_, parent);
       child != nullptr && NameBefore(RowName(NodeOf(child)->path), name);
       child = TreeView_GetNextSibling(tree_, child)) {
    after = child;
  }
  std::wstring text = Wide(lgz::Printable(Utf8(name), lgz::kMaxPrintablePath));
  TVINSERTSTRUCTW insert{};
  insert.hParent = parent;
  insert.hInsertAfter = after;
  insert.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_CHILDREN | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
  insert.item.pszText = text.data();
  insert.item.lParam = reinterpret_cast<LPARAM>(node.get());
  insert.item.cChildren = 1;
  insert.item.iImage = icon;
  insert.item.iSelectedImage = icon;
  const Node* key = node.get();
  nodes_.emplace(key, std::move(node));
  return TreeView_InsertItem(tree_, &insert);
}

void FolderTree::Read(HTREEITEM item) {
  Node* node = NodeOf(item);
  if (node == nullptr || node->read) return;
  node->read = true;
  Merge(item);
}

void FolderTree::Merge(HTREEITEM item) {
  const fs::path folder = NodeOf(item)->path;
  const FolderListing listing = ListFolder(folder, EntryKind::kFolders);
  // A folder that cannot be listed keeps its rows, and with them the way to
  // the folders inside it that the window was sent to.
  if (listing.error) return;
  std::vector<std::wstring> names(listing.entries.size());
  std::transform(listing.entries.begin(), listing.entries.end(), names.begin(),
                 [](const ListedEntry& entry) { return Wide(entry.name); });
  std::sort(names.begin(), names.end(), NameBefore);
  for (HTREEITEM child = TreeView_GetChild(tree_, item); child != nullptr;) {
    const HTREEITEM next = TreeView_GetNextSibling(tree_, child);
    const std::wstring name = RowName(NodeOf(child)->path);
    const bool listed = std::any_of(names.begin(), names.end(),
                                    [&name](const std::wstring& listed_name) { return SameName(listed_name, name); });
    if (!listed) TreeView_DeleteItem(tree_, child);
    child = next;
  }
  for (const std::wstring& name : names) {
    if (ChildNamed(item, name) == nullptr) Insert(item, folder / name, name, folder_icon_);
  }
  TVITEMW children{};
  children.mask = TVIF_CHILDREN;
  children.hItem = item;
  children.cChildren = TreeView_GetChild(tree_, item) == nullptr ? 0 : 1;
  TreeView_SetItem(tree_, &children);
}

HTREEITEM FolderTree::ChildNamed(HTREEITEM parent, const fs::path& name) const {
  for (HTREEITEM child = parent == TVI_ROOT ? TreeView_GetRoot(tree_) : TreeView_GetChild(tree_, parent);
       child != nullptr; child = TreeView_GetNextSibling(tree_, child)) {
    if (SameName(RowName(NodeOf(child)->path), name.native())) return child;
  }
  return nullptr;
}

FolderTree::Node* FolderTree::NodeOf(HTREEITEM item) const {
  if (item == nullptr || item == TVI_ROOT) return nullptr;
  TVITEMW row{};
  row.mask = TVIF_PARAM;
  row.hItem = item;
  if (TreeView_GetItem(tree_, &row) == FALSE) return nullptr;
  return reinterpret_cast<Node*>(row.lParam);
}

}  // namespace lgz::window
