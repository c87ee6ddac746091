// TFolderTree: the folders of the file system as a read-only tree that is read from disk
// lazily: a folder's subfolders are listed when its node is expanded. Directory is the selected
// folder's full path, and OnDirChanged reports every change of it. The control can select a
// given path, create a subfolder below the selected folder and remove the selected folder.
//
// Paths follow the platform's rules: the single root node's text is "/", and Directory is
// written with '/' and ends with '/' ("/home/user/"). SelectPath takes '\' or '/' and reads a
// leading drive "C:" (any case) as the root, so texts such as "C:\data\" work; a path on
// another drive letter matches no node and selects nothing.
//
// Listing: a folder's subfolders are its entries that are directories and whose names do not
// begin with '.' (on this system those are the hidden ones, so fotHidden and fotSystem change
// nothing); with fotSymLinks symbolic links to folders are listed too. Folders whose names no
// path of the suite can name are left out: a name holding '\' (read as a separator) or bytes
// that are no UTF-8 text (the directory search does not list them). Names are sorted by
// their lower-cased form (ordinal; a stable sort, equal forms in the order listed). A listed
// folder that has subfolders of its own gets a placeholder child ("Child"), so that it shows an
// expand button; a node whose folder has been read carries the marker $A5F016ED in its Data. Names
// compare by case, as the file system tells them apart by case.
//
// Selection events: selecting a node fires OnClick, then OnChange, then OnDirChanged (when
// Directory changed). A rebuild of the tree that leaves no node selected keeps Directory.
//
// MakeSubFolder refuses (false) names with control characters, '"', '<', '>' or '|', names
// with a "." or ".." component (they would reach outside the selected folder), and names that
// are empty once the leading and trailing separators are stripped. RemoveSelectedFolder
// removes empty folders only, never the root.
//
// The constructor assigns the tree view's OnExpanding to the control's own handler, which
// reads a node's folder when it first expands (an application that assigns OnExpanding
// replaces it, and the tree then lists nothing below the root).
//
// OldTreeStyle is stored; there are no window themes here (SetWindowTheme does nothing).
#pragma once

#include <memory>

#include "core/KYT_kytbase.h"
#include "platform/classes/stringlist.h"
#include "platform/controls/comctrls.h"

namespace kyt {

enum TFolderOptTypes : std::uint8_t { fotSymLinks, fotHidden, fotSystem };
using TFolderOptions = Set<TFolderOptTypes, 8>;

class TFolderTree : public TCustomTreeView {
 public:
  KYT_CLASSNAME(TFolderTree)
  // Read-only, double-buffered, old tree style; the tree is built when the window is made.
  explicit TFolderTree(TComponent* AOwner = nullptr);
  ~TFolderTree() override;

  // The selected folder's path ("" before the tree is first built).
  const String& Directory() const { return FDirectory; }
  TFolderOptions Options() const { return FOptions; }
  void SetOptions(TFolderOptions Value);
  bool OldTreeStyle() const { return FUseOldStyle; }
  void SetOldTreeStyle(bool Value);
  // The colour: writing also keeps it as the colour shown while enabled.
  TColor GetColor() const { return TCustomTreeView::Color(); }
  void SetColor(TColor Value);
  TColor Color() const { return GetColor(); }
  // Disabled, the tree shows clBtnFace; enabled again, the kept colour.
  void SetEnabled(bool Value) override;

  // Builds the tree anew (only the collapsed root, nothing selected) and sets Directory to
  // "/" (OnDirChanged when it changed).
  void Reset();
  // Appends the subfolders of Path (see the header) to DirList, each with a non-nil object
  // when it has subfolders itself; false when the folder does not exist (or Path is empty),
  // otherwise whether
  // DirList is non-empty.
  bool GetSubDirs(const String& Path, TStringList& DirList);
  bool GetSubDirs(TTreeNode* Node, TStringList& DirList);
  // Selects the folder Path: false when it does not exist or Path is empty (the tree stays);
  // otherwise the tree
  // is rebuilt and expanded along the path, the folder's node is selected when one matches,
  // and the result is true.
  bool SelectPath(const String& Path);
  // Creates FolderName (one or more levels separated by '/' or '\') below the selected folder
  // and selects it; false when refused or not created.
  bool MakeSubFolder(const String& FolderName);
  // Removes the selected folder (not the root; empty folders only) and selects its parent;
  // whether it was removed.
  bool RemoveSelectedFolder();
  // Selects Directory again, or the nearest of its parents that still exists; OnDirChanged when
  // Directory ended up different. The result of the last SelectPath.
  bool RefreshTree();
  // The path of a node: "/" for the root, then each level's text followed by '/'.
  String NodePath(const TTreeNode* Node) const;

  TNotifyEvent OnDirChanged;

 protected:
  void Loaded() override;
  void CreateWnd() override;
  // Fires OnClick, sets Directory to the selected node's path, runs the tree view's Change
  // (OnChange) and fires OnDirChanged when Directory changed.
  void Change(TTreeNode* Node) override;

 private:
  void BuildTree();
  void ExpandingHandler(TObject* Sender, TTreeNode* Node, bool& AllowExpansion);
  void ReadNode(TTreeNode* Node);
  void SetDirectory(const String& Value, bool Notify);

  String FDirectory;
  bool FUseOldStyle = true;
  std::unique_ptr<TStringList> DirNames;
  TColor FColorBak = clWindow;
  TFolderOptions FOptions;
  bool FRebuilding = false;  // SelectPath rebuilds the tree: no selection events meanwhile
};

}  // namespace kyt
