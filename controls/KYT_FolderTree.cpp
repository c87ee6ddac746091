#include "controls/KYT_FolderTree.h"

#include "core/KYT_filesys.h"
#include "core/KYT_stringl.h"
#include "platform/classes/streams.h"
#include "platform/controls/forms.h"
#include "platform/rtl/unicase.h"
#include "platform/sys/files.h"

namespace kyt {

namespace {

// Data of a node whose subfolders have been read.
void* const kReadMarker = reinterpret_cast<void*>(static_cast<std::uintptr_t>(0xA5F016ED));
// Object of a listed name that has subfolders (never dereferenced).
TObject kHasSubfolders;
const Char kPlaceholder[] = u"Child";

// Whether a search entry is a folder the tree lists.
bool Listable(const TSearchRec& F, TFolderOptions Options) {
  if (F.Name.empty() || F.Name[0] == u'.') return false;
  // A '\' in a name would be read as a separator: the path would name another folder.
  if (F.Name.find(u'\\') != String::npos) return false;
  if ((F.Attr & faDirectory) == 0) return false;  // files, and links to files
  if ((F.Attr & faSymLink) != 0) return Options.Contains(fotSymLinks);
  return true;
}

Integer SearchAttr(TFolderOptions Options) {
  Integer a = faDirectory;
  if (Options.Contains(fotSymLinks)) a |= faSymLink;
  if (Options.Contains(fotHidden)) a |= faHidden;
  if (Options.Contains(fotSystem)) a |= faSysFile;
  return a;
}

String WithSlash(const String& Path) {
  if (Path.empty() || !IsPathDelimiter(Path.back())) return Path + u"/";
  return Path;
}

// A path as the tree writes it: '/' separators, a leading "C:" (any case) read as the root.
String TreePath(const String& Path) {
  String p = ReplaceCharInString(Path, u'\\', u'/');
  if (p.size() >= 2 && p[1] == u':' && (p[0] == u'c' || p[0] == u'C')) p.erase(0, 2);
  return WithSlash(p);
}

}  // namespace

TFolderTree::TFolderTree(TComponent* AOwner)
    : TCustomTreeView(AOwner), DirNames(std::make_unique<TStringList>()) {
  SetReadOnly(true);
  SetDoubleBuffered(true);
  OnExpanding = [this](TObject* Sender, TTreeNode* Node, bool& Allow) {
    ExpandingHandler(Sender, Node, Allow);
  };
  FUseOldStyle = true;
  FColorBak = TCustomTreeView::Color();
}

TFolderTree::~TFolderTree() = default;

void TFolderTree::SetOptions(TFolderOptions Value) {
  if (Value == FOptions) return;
  FOptions = Value;
  RefreshTree();
}

void TFolderTree::SetOldTreeStyle(bool Value) {
  if (Value == FUseOldStyle) return;
  FUseOldStyle = Value;
  if (HandleAllocated()) SetWindowTheme(Handle(), String(), String());
}

void TFolderTree::SetColor(TColor Value) {
  FColorBak = Value;
  TCustomTreeView::SetColor(Value);
}

void TFolderTree::SetEnabled(bool Value) {
  TCustomTreeView::SetColor(Value ? FColorBak : clBtnFace);
  TCustomTreeView::SetEnabled(Value);
}

void TFolderTree::Loaded() {
  TCustomTreeView::Loaded();
  if (TCustomTreeView::Color() == clBlack) TCustomTreeView::SetColor(clWhite);
  FColorBak = TCustomTreeView::Color();
  FullCollapse();
}

void TFolderTree::CreateWnd() {
  TCustomTreeView::CreateWnd();
  if (FUseOldStyle) SetWindowTheme(Handle(), String(), String());
  Reset();
}

void TFolderTree::SetDirectory(const String& Value, bool Notify) {
  const bool changed = Value != FDirectory;
  FDirectory = Value;
  if (changed && Notify && OnDirChanged) OnDirChanged(this);
}

void TFolderTree::BuildTree() {
  Items().Clear();
  TTreeNode* root = Items().Add(nullptr, u"/");
  Items().AddChild(root, kPlaceholder);
}

void TFolderTree::Reset() {
  BuildTree();
  FullCollapse();
  SetDirectory(u"/", true);
}

String TFolderTree::NodePath(const TTreeNode* Node) const {
  if (Node == nullptr) return String();
  if (Node->Parent() == nullptr) return WithSlash(Node->Text());
  return NodePath(Node->Parent()) + Node->Text() + u"/";
}

bool TFolderTree::GetSubDirs(const String& Path, TStringList& DirList) {
  const String p = WithSlash(Path);
  // The empty name names no folder (WithSlash would make it the root).
  if (Path.empty() || !DirectoryExists(p)) return false;
  const Integer attr = SearchAttr(FOptions);
  const Integer first = DirList.Count();
  TSearchRec f;
  if (FindFirst(p + u"*.*", attr, f) == 0) {
    do {
      if (!Listable(f, FOptions)) continue;
      // Whether the folder has a listable subfolder of its own: the first one found decides.
      bool sub = false;
      TSearchRec g;
      if (FindFirst(p + f.Name + u"/*.*", attr, g) == 0) {
        do {
          sub = Listable(g, FOptions);
        } while (!sub && FindNext(g) == 0);
      }
      FindClose(g);
      DirList.AddObject(f.Name, sub ? &kHasSubfolders : nullptr);
    } while (FindNext(f) == 0);
  }
  FindClose(f);
  // The new names in the order of their lower-cased form, equal forms as found, the marks
  // moving along: each name is lower-cased once and the sort is stable, O(n log n).
  struct TEntry {
    String Key, Name;
    TObject* Mark;
  };
  std::vector<TEntry> entries;
  entries.reserve(static_cast<std::size_t>(DirList.Count() - first));
  for (Integer i = first; i < DirList.Count(); ++i)
    entries.push_back({AnsiLowerCase(DirList.Strings(i)), DirList.Strings(i), DirList.Objects(i)});
  std::stable_sort(entries.begin(), entries.end(),
                   [](const TEntry& a, const TEntry& b) { return a.Key < b.Key; });
  for (std::size_t k = 0; k < entries.size(); ++k) {
    const Integer i = first + static_cast<Integer>(k);
    DirList.SetStrings(i, entries[k].Name);
    DirList.SetObjects(i, entries[k].Mark);
  }
  return DirList.Count() > 0;
}

bool TFolderTree::GetSubDirs(TTreeNode* Node, TStringList& DirList) {
  return GetSubDirs(NodePath(Node), DirList);
}

void TFolderTree::ReadNode(TTreeNode* Node) {
  if (Node->Data() == kReadMarker) return;
  TStringList list;
  GetSubDirs(Node, list);
  Node->DeleteChildren();
  if (list.Count() == 0) return;
  Node->SetData(kReadMarker);
  for (Integer i = 0; i < list.Count(); ++i) {
    TTreeNode* child = Items().AddChild(Node, list.Strings(i));
    if (list.Objects(i) != nullptr) Items().AddChild(child, kPlaceholder);
  }
}

void TFolderTree::ExpandingHandler(TObject*, TTreeNode* Node, bool& AllowExpansion) {
  AllowExpansion = true;
  if (ComponentState().Contains(csDesigning) || Node == nullptr) return;
  Screen().SetCursor(crHourGlass);
  try {
    ReadNode(Node);
  } catch (...) {
    Screen().SetCursor(crDefault);
    throw;
  }
  Screen().SetCursor(crDefault);
}

void TFolderTree::Change(TTreeNode* Node) {
  if (FRebuilding) return;
  if (Node == nullptr) {
    // Nothing selected (the tree was cleared): Directory stays.
    TCustomTreeView::Change(Node);
    return;
  }
  Click();
  const String old = FDirectory;
  FDirectory = NodePath(Node);
  TCustomTreeView::Change(Node);
  if (FDirectory != old && OnDirChanged) OnDirChanged(this);
}

bool TFolderTree::SelectPath(const String& Path) {
  if (Path.empty()) return false;  // no folder (TreePath would make it the root)
  const String p = TreePath(Path);
  // Another drive letter: the same folder is looked for (and exists or not) on the one file
  // system, but no node's path starts with a drive, so nothing is selected.
  const bool otherDrive = p.size() >= 2 && p[1] == u':';
  if (!DirectoryExists(otherDrive ? p.substr(2) : p)) return false;
  // The selection the rebuild drops is not reported on its own: the node selected below fires
  // OnClick, OnChange and OnDirChanged once; when none is found, OnChange reports the empty
  // selection.
  const bool hadSelection = Selected() != nullptr;
  FRebuilding = true;
  try {
    BuildTree();
  } catch (...) {
    FRebuilding = false;
    throw;
  }
  FRebuilding = false;
  TOpenStringArray tokens;
  const Integer n = Tokenize(p, u"/", tokens);
  String prefix;
  TTreeNode* found = nullptr;
  for (Integer i = 0; i + 1 < n; ++i) {
    prefix += tokens[static_cast<std::size_t>(i)] + u"/";
    found = nullptr;
    for (TTreeNode* node = Items().GetFirstNode(); node != nullptr; node = node->GetNext()) {
      if (NodePath(node) == prefix) {
        found = node;
        break;
      }
    }
    if (found != nullptr) found->Expand(false);
  }
  if (found != nullptr) {
    SetSelected(found);
  } else if (hadSelection) {
    TCustomTreeView::Change(nullptr);
  }
  return true;
}

bool TFolderTree::RefreshTree() {
  const String old = FDirectory;
  bool result = SelectPath(FDirectory);
  while (!result && !FDirectory.empty()) {
    FDirectory = ParentDir(FDirectory);
    result = SelectPath(FDirectory);
  }
  if (FDirectory != old && OnDirChanged) OnDirChanged(this);
  return result;
}

bool TFolderTree::MakeSubFolder(const String& FolderName) {
  TTreeNode* node = Selected();
  if (node == nullptr) return false;
  for (Char c : FolderName)
    if (c < 32 || c == u'"' || c == u'<' || c == u'>' || c == u'|') return false;
  String name = ReplaceCharInString(FolderName, u'\\', u'/');
  name = StripLeadingChars(u'/', name);
  while (!name.empty() && name.back() == u'/') name.pop_back();
  if (name.empty()) return false;
  // "." and ".." components would lead outside the selected folder (or nowhere).
  TOpenStringArray parts;
  const Integer n = Tokenize(name, u"/", parts);
  for (Integer i = 0; i < n; ++i) {
    const String& part = parts[static_cast<std::size_t>(i)];
    if (part == u"." || part == u"..") return false;
  }
  const String path = NodePath(node) + name;
  if (!ForceDirectories(path)) return false;
  SelectPath(path);
  return true;
}

bool TFolderTree::RemoveSelectedFolder() {
  TTreeNode* node = Selected();
  if (node == nullptr || node->Parent() == nullptr) return false;
  const String path = NodePath(node);
  const String parent = NodePath(node->Parent());
  const bool removed = RemoveDir(path);
  Application().ProcessMessages();
  if (removed) SelectPath(parent);
  return removed;
}

}  // namespace kyt
