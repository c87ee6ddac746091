// TFolderTree in a temporary folder: what is listed (dot folders, links by option, files),
// SelectPath with missing folders, drive letters and backslashes, MakeSubFolder as a table of
// names, RemoveSelectedFolder, the event order, colours and a picture.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "controls/KYT_FolderTree.h"
#include "platform/controls/stdctrls.h"
#include "tests/platform/stdctrls_test_util.h"
#include "tests/support/controls_test_util.h"
#include "tests/support/focus_frame.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

class FolderTree : public testing_util::ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    Tmp.Dir("a");
    Tmp.Dir("B");
    Tmp.Dir("c/sub");
    Tmp.Dir(".hidden/inner");
    Tmp.Put("file.txt", "x");
    ::symlink(Tmp.Path("c").c_str(), Tmp.Path("link").c_str());
    ::symlink(Tmp.Path("file.txt").c_str(), Tmp.Path("filelink").c_str());
    Base = Tmp.U() + u"/";
    Form = std::make_unique<TForm>();
    Form->SetBounds(100, 100, 300, 400);
    Tree = new TFolderTree(Form.get());
    Tree->SetParent(Form.get());
    Tree->SetBounds(8, 8, 280, 380);
    Form->Show();
    Application().ProcessMessages();
  }
  void TearDown() override {
    Form.reset();
    ControlsTest::TearDown();
  }
  // The texts of the children of the selected node after expanding it.
  std::vector<std::string> Children() {
    std::vector<std::string> out;
    TTreeNode* n = Tree->Selected();
    if (n == nullptr) return out;
    n->Expand(false);
    for (TTreeNode* c = n->GetFirstChild(); c != nullptr; c = c->GetNextSibling())
      out.push_back(StringToUtf8(c->Text()));
    return out;
  }
  test::TempDir Tmp;
  String Base;
  std::unique_ptr<TForm> Form;
  TFolderTree* Tree = nullptr;
};

TEST_F(FolderTree, StartsAtTheRoot) {
  EXPECT_EQ(Tree->Directory(), u"/");
  ASSERT_EQ(Tree->Items().Count(), 2);  // the root and its placeholder
  TTreeNode* root = Tree->Items().GetFirstNode();
  EXPECT_EQ(root->Text(), u"/");
  EXPECT_FALSE(root->Expanded());
  EXPECT_EQ(root->GetFirstChild()->Text(), u"Child");
  EXPECT_TRUE(Tree->ReadOnly());
  EXPECT_TRUE(Tree->OldTreeStyle());
}

TEST_F(FolderTree, ListsFoldersWithoutDotFoldersAndLinksByOption) {
  ASSERT_TRUE(Tree->SelectPath(Tmp.U()));
  EXPECT_EQ(Tree->Directory(), Base);
  EXPECT_EQ(Children(), (std::vector<std::string>{"a", "B", "c"}));
  // c has a subfolder: its node got the placeholder; a has none.
  TTreeNode* a = Tree->Selected()->GetFirstChild();
  EXPECT_FALSE(a->HasChildren());
  EXPECT_EQ(a->GetNextSibling()->GetNextSibling()->GetFirstChild()->Text(), u"Child");
  EXPECT_EQ(Tree->Selected()->Data(), reinterpret_cast<void*>(std::uintptr_t{0xA5F016ED}));
  // Hidden and system options change nothing here.
  Tree->SetOptions({fotHidden, fotSystem});
  EXPECT_EQ(Tree->Directory(), Base);
  EXPECT_EQ(Children(), (std::vector<std::string>{"a", "B", "c"}));
  // Links to folders with fotSymLinks (never the link to a file).
  Tree->SetOptions({fotSymLinks});
  EXPECT_EQ(Children(), (std::vector<std::string>{"a", "B", "c", "link"}));
  TStringList list;
  EXPECT_TRUE(Tree->GetSubDirs(Tmp.U(), list));
  ASSERT_EQ(list.Count(), 4);
  EXPECT_EQ(list.Objects(0), nullptr);  // a
  EXPECT_NE(list.Objects(2), nullptr);  // c/sub
  EXPECT_NE(list.Objects(3), nullptr);  // link -> c
  EXPECT_FALSE(Tree->GetSubDirs(Tmp.U("nope"), list));
  TStringList empty;
  EXPECT_FALSE(Tree->GetSubDirs(Tmp.U("a"), empty));
}

// Folders whose names are equal but for case keep the order in which the folder listing
// (readdir, read here through std::filesystem) gives them, among names sorted by their
// lower-cased form: 40 of the 64 spellings of "folder" (with three or four of them an unstable
// sort keeps their order by chance), between "aaa" and "Zzz".
TEST_F(FolderTree, NamesEqualButForCaseKeepTheOrderFound) {
  Tmp.Dir("eq/aaa");
  Tmp.Dir("eq/Zzz");
  const std::string word = "folder";
  for (unsigned mask = 0; mask < 40; ++mask) {
    std::string name = word;
    for (std::size_t k = 0; k < name.size(); ++k)
      if ((mask >> k & 1) != 0) name[k] = static_cast<char>(name[k] - 'a' + 'A');
    Tmp.Dir("eq/" + name);
  }
  std::vector<std::string> want = {"aaa"};
  for (const auto& e : std::filesystem::directory_iterator(Tmp.Path("eq"))) {
    std::string name = e.path().filename().string();
    std::string lower = name;
    for (char& c : lower) c = static_cast<char>(c | 0x20);
    if (lower == word) want.push_back(name);
  }
  want.push_back("Zzz");
  ASSERT_EQ(want.size(), 42u);
  TStringList list;
  ASSERT_TRUE(Tree->GetSubDirs(Tmp.U("eq"), list));
  std::vector<std::string> got;
  for (Integer i = 0; i < list.Count(); ++i) got.push_back(StringToUtf8(list.Strings(i)));
  EXPECT_EQ(got, want);
  ASSERT_TRUE(Tree->SelectPath(Tmp.U("eq")));
  EXPECT_EQ(Children(), want);
}

TEST_F(FolderTree, SelectPathVariants) {
  ASSERT_TRUE(Tree->SelectPath(Tmp.U("c")));
  TTreeNode* sel = Tree->Selected();
  ASSERT_NE(sel, nullptr);
  EXPECT_EQ(sel->Text(), u"c");
  EXPECT_EQ(Tree->Directory(), Base + u"c/");
  // A missing folder: false, the tree stays.
  EXPECT_FALSE(Tree->SelectPath(Tmp.U("missing")));
  EXPECT_EQ(Tree->Selected(), sel);
  EXPECT_EQ(Tree->Directory(), Base + u"c/");
  // "C:" and backslashes.
  String back = Tmp.U("c/sub");
  std::replace(back.begin(), back.end(), u'/', u'\\');
  back = u"C:" + back;
  ASSERT_TRUE(Tree->SelectPath(back));
  ASSERT_NE(Tree->Selected(), nullptr);
  EXPECT_EQ(Tree->Directory(), Base + u"c/sub/");
  ASSERT_TRUE(Tree->SelectPath(u"c:" + Tmp.U("a")));
  EXPECT_EQ(Tree->Directory(), Base + u"a/");
  // Another drive: the folder exists, but no node matches.
  EXPECT_TRUE(Tree->SelectPath(u"D:" + Tmp.U("B")));
  EXPECT_EQ(Tree->Selected(), nullptr);
  EXPECT_EQ(Tree->Directory(), Base + u"a/");
  // The root.
  ASSERT_TRUE(Tree->SelectPath(u"/"));
  EXPECT_EQ(Tree->Selected(), Tree->Items().GetFirstNode());
  EXPECT_EQ(Tree->Directory(), u"/");
}

TEST_F(FolderTree, MakeSubFolderTable) {
  struct Case {
    const char16_t* name;
    bool ok;
    const char* made;  // folder expected below the base afterwards ("" for none)
  };
  const Case cases[] = {
      {u"x/y", true, "x/y"},      {u"p\\q", true, "p/q"}, {u"/abs", true, "abs"},
      {u"trail/", true, "trail"}, {u"p|q", false, ""},    {u"..", false, ""},
      {u".", false, ""},          {u"../esc", false, ""}, {u"k/../../esc", false, ""},
      {u"k/./m", false, ""},      {u"", false, ""},       {u"/", false, ""},
      {u"say\"hi", false, ""},    {u"a<b", false, ""},    {u"tab\tname", false, ""},
      {u".dotted", true, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(StringToUtf8(c.name));
    ASSERT_TRUE(Tree->SelectPath(Tmp.U()));
    EXPECT_EQ(Tree->MakeSubFolder(c.name), c.ok);
    if (c.ok && *c.made != 0) {
      EXPECT_TRUE(std::filesystem::is_directory(Tmp.Path(c.made)));
      EXPECT_EQ(Tree->Directory(), Base + Utf8ToString(c.made) + u"/");
    } else if (c.ok) {
      // Made, but a dot folder has no node to select: Directory stays.
      EXPECT_TRUE(std::filesystem::is_directory(Tmp.Path(StringToUtf8(c.name))));
      EXPECT_EQ(Tree->Selected(), nullptr);
      EXPECT_EQ(Tree->Directory(), Base);
    } else {
      EXPECT_EQ(Tree->Directory(), Base);
    }
  }
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(Tmp.Path()).parent_path() / "esc"));
  EXPECT_FALSE(std::filesystem::exists(Tmp.Path("esc")));
  // Without a selected node nothing is made.
  Tree->SelectPath(u"D:" + Tmp.U());
  EXPECT_FALSE(Tree->MakeSubFolder(u"z"));
}

// Names Linux allows that no path of the suite names: "\xFF\xFE" + "bad" was listed as
// "\uFFFD\uFFFDbad", and MakeSubFolder below it made a folder of that spelling beside it; in
// "back\slash" the '\' was read as a separator, and MakeSubFolder made back/slash/sub2. They are
// left out, while a folder really spelt "\uFFFD\uFFFDbad" is listed once; a name with a lone
// surrogate is refused.
// Every path below Dir.
std::vector<std::string> Listing(const std::string& Dir) {
  std::vector<std::string> r;
  for (const auto& e : std::filesystem::recursive_directory_iterator(Dir)) r.push_back(e.path());
  std::sort(r.begin(), r.end());
  return r;
}

TEST_F(FolderTree, FoldersThatNoPathNamesAreLeftOut) {
  for (const char* odd : {"odd/\xFF\xFE"
                          "bad/in",
                          "odd/back\\slash/in", "odd/plain",
                          "both/\xFF\xFE"
                          "bad",
                          "both/\xEF\xBF\xBD\xEF\xBF\xBD"
                          "bad"})
    Tmp.Dir(odd);
  ASSERT_TRUE(Tree->SelectPath(Tmp.U("odd")));
  EXPECT_EQ(Children(), (std::vector<std::string>{"plain"}));
  ASSERT_TRUE(Tree->SelectPath(Tmp.U("both")));
  EXPECT_EQ(Children(), (std::vector<std::string>{"\xEF\xBF\xBD\xEF\xBF\xBD"
                                                  "bad"}));
  const auto before = Listing(Tmp.Path());
  ASSERT_TRUE(Tree->SelectPath(Tmp.U("odd")));
  EXPECT_FALSE(Tree->MakeSubFolder(u"lone\xD800"));
  EXPECT_FALSE(Tree->MakeSubFolder(u"x/\xDC00y"));
  EXPECT_EQ(Listing(Tmp.Path()), before);
}

TEST_F(FolderTree, RemoveSelectedFolder) {
  ASSERT_TRUE(Tree->SelectPath(u"/"));
  EXPECT_FALSE(Tree->RemoveSelectedFolder());  // the root
  ASSERT_TRUE(Tree->SelectPath(Tmp.U("c")));
  EXPECT_FALSE(Tree->RemoveSelectedFolder());  // not empty
  EXPECT_TRUE(std::filesystem::is_directory(Tmp.Path("c")));
  EXPECT_EQ(Tree->Selected()->Text(), u"c");
  ASSERT_TRUE(Tree->SelectPath(Tmp.U("a")));
  EXPECT_TRUE(Tree->RemoveSelectedFolder());
  EXPECT_FALSE(std::filesystem::exists(Tmp.Path("a")));
  EXPECT_EQ(Tree->Directory(), Base);
  EXPECT_EQ(Children(), (std::vector<std::string>{"B", "c"}));
}

TEST_F(FolderTree, EventOrderAndRefresh) {
  std::vector<std::string> log;
  Tree->OnClick = [&](TObject*) { log.push_back("click"); };
  Tree->OnChange = [&](TObject*, TTreeNode*) { log.push_back("change"); };
  Tree->OnDirChanged = [&](TObject*) { log.push_back("dir " + StringToUtf8(Tree->Directory())); };
  ASSERT_TRUE(Tree->SelectPath(Tmp.U()));
  log.clear();
  TTreeNode* b = Tree->Selected()->GetFirstChild()->GetNextSibling();
  ASSERT_EQ(b->Text(), u"B");
  Tree->SetSelected(b);
  EXPECT_EQ(log, (std::vector<std::string>{"click", "change", "dir " + Tmp.Path("B") + "/"}));
  // RefreshTree after the folder went: its parent.
  ASSERT_TRUE(Tree->SelectPath(Tmp.U("c/sub")));
  std::filesystem::remove(Tmp.Path("c/sub"));
  log.clear();
  EXPECT_TRUE(Tree->RefreshTree());
  EXPECT_EQ(Tree->Directory(), Base + u"c/");
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), "dir " + Tmp.Path("c") + "/");
  // Reset: the root again; clearing the tree leaves no node selected (OnChange), Directory
  // becomes "/".
  log.clear();
  Tree->Reset();
  EXPECT_EQ(Tree->Directory(), u"/");
  EXPECT_EQ(Tree->Selected(), nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"change", "dir /"}));
}

TEST_F(FolderTree, SelectPathOverASelectedNodeFiresClickChangeDirOnce) {
  std::vector<std::string> log;
  Tree->OnClick = [&](TObject*) { log.push_back("click"); };
  Tree->OnChange = [&](TObject*, TTreeNode* n) {
    log.push_back(n == nullptr ? "change none" : "change " + StringToUtf8(n->Text()));
  };
  Tree->OnDirChanged = [&](TObject*) { log.push_back("dir " + StringToUtf8(Tree->Directory())); };
  ASSERT_TRUE(Tree->SelectPath(Tmp.U("a")));
  ASSERT_NE(Tree->Selected(), nullptr);
  // The tree is rebuilt with "a" selected; only the new selection is reported.
  log.clear();
  ASSERT_TRUE(Tree->SelectPath(Tmp.U("c/sub")));
  EXPECT_EQ(log,
            (std::vector<std::string>{"click", "change sub", "dir " + Tmp.Path("c/sub") + "/"}));
  // The same folder again: a new node, the same Directory.
  log.clear();
  ASSERT_TRUE(Tree->SelectPath(Tmp.U("c/sub")));
  EXPECT_EQ(log, (std::vector<std::string>{"click", "change sub"}));
  // Another drive: no node matches; the selection that went is reported once, Directory stays.
  log.clear();
  ASSERT_TRUE(Tree->SelectPath(u"D:" + Tmp.U("B")));
  EXPECT_EQ(Tree->Selected(), nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"change none"}));
  EXPECT_EQ(Tree->Directory(), Base + u"c/sub/");
  // Nothing was selected before: nothing to report.
  log.clear();
  ASSERT_TRUE(Tree->SelectPath(u"D:" + Tmp.U("B")));
  EXPECT_TRUE(log.empty());
}

TEST_F(FolderTree, ColoursAndLoading) {
  Tree->SetColor(clYellow);
  Tree->SetEnabled(false);
  EXPECT_EQ(Tree->Color(), clBtnFace);
  Tree->SetEnabled(true);
  EXPECT_EQ(Tree->Color(), clYellow);
  TFolderTree loaded(nullptr);
  loaded.BeginLoading();
  loaded.SetColor(clBlack);
  loaded.EndLoading();
  EXPECT_EQ(loaded.Color(), clWhite);
  loaded.SetEnabled(false);
  loaded.SetEnabled(true);
  EXPECT_EQ(loaded.Color(), clWhite);
}

// A fresh tree has no selected node. Tabbed into (Shift+Tab from an edit after it), it frames
// the text of its first row, the root "/": the only pixels that change are those of the focus
// frame over the root's text rectangle, which with ShowRoot and Indent 19 starts one pixel left
// of the text at 19 + 2 = 21, on the first row. Tab on: the picture without the focus again.
TEST_F(FolderTree, TheFocusedTreeWithoutASelectedFolderFramesTheRoot) {
  using testing_util::ClientPixels;
  auto* other = new TEdit(Form.get());
  other->SetParent(Form.get());
  other->SetBounds(8, 390, 60, 20);
  other->SetFocus();
  ASSERT_EQ(Tree->Selected(), nullptr);
  const testing_util::TPixels plain = ClientPixels(*Tree);
  const TRect root = Tree->Items().GetFirstNode()->DisplayRect(true);
  ASSERT_EQ(root.Left, 20);
  ASSERT_EQ(root.Top, 0);
  Desk().PressKey(VK_TAB, {ssShift});
  ASSERT_TRUE(Tree->Focused());
  testing_util::SavePicture(*Form, "foldertree_focused_root");
  const TRect area{0, 0, Tree->ClientWidth(), Tree->ClientHeight()};
  EXPECT_EQ(testing_util::FramesMovedWrongly(plain, ClientPixels(*Tree), area, {root}), 0);
  Desk().PressKey(VK_TAB);
  ASSERT_TRUE(other->Focused());
  EXPECT_EQ(ClientPixels(*Tree).Px, plain.Px);
}

TEST_F(FolderTree, Picture) {
  ASSERT_TRUE(Tree->SelectPath(Tmp.U("c/sub")));
  Tree->SetFocus();
  Application().ProcessMessages();
  testing_util::SavePicture(*Form, "foldertree");
}

}  // namespace
}  // namespace kyt
