// The forms the open and colour dialogs show on an interactive backend, built by the routines
// Execute uses and driven here under the headless backend through the modal responder with
// injected keys and clicks: folders up and into, filter switching, names accepted and refused,
// the basic colour grid, the red, green and blue fields, OK and Cancel from the keyboard.
#include "platform/controls/dialogforms.h"
#include "platform/sys/files.h"
#include "tests/platform/stdctrls_test_util.h"
#include "tests/support/controls_test_util.h"
#include "tests/support/focus_frame.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

using testing_util::ControlsTest;

std::vector<String> ItemsOf(const TStringList& L) {
  std::vector<String> v;
  for (Integer i = 0; i < L.Count(); ++i) v.push_back(L[i]);
  return v;
}

// A folder with two sub-folders, a hidden one, and files of several kinds:
//   alpha/ (inner.txt)  beta/  .hidden/  a.txt  B.TXT  c.bmp  notes  .secret.txt
class DialogForms : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    Dir.Dir("alpha");
    Dir.Put("alpha/inner.txt", "x");
    Dir.Dir("beta");
    Dir.Dir(".hidden");
    for (const char* f : {"a.txt", "B.TXT", "c.bmp", "notes", ".secret.txt"}) Dir.Put(f, "x");
    Root = Dir.U() + u"/";
    Open.SetFilter(u"Text files|*.txt|Bitmaps|*.bmp|All files|*.*");
    Open.SetInitialDir(Dir.U());
  }
  // Shows the open dialog's form for Open, Drive playing the user; whether it was accepted.
  bool RunOpen(const std::function<void(TOpenDialogForm&)>& Drive) {
    TScopedModalResponder r([&](TForm& F) {
      auto& f = dynamic_cast<TOpenDialogForm&>(F);
      Drive(f);
    });
    return ShowOpenDialogForm(Open);
  }
  // Shows the save dialog's form for Save while Save is shown (its folder and name set as
  // Execute sets them), Drive playing the user; whether it was accepted.
  bool RunSave(const std::function<void(TOpenDialogForm&)>& Drive) {
    TScopedModalResponder r([&](TForm& F) { Drive(dynamic_cast<TOpenDialogForm&>(F)); });
    return ShowFileSaveDialogForm(Save);
  }
  bool RunColor(const std::function<void(TColorDialogForm&)>& Drive) {
    TScopedModalResponder r([&](TForm& F) { Drive(dynamic_cast<TColorDialogForm&>(F)); });
    return ShowColorDialogForm(Color);
  }
  // A click in the middle of item Index of a list box.
  void ClickItem(TListBox& L, Integer Index) {
    const TRect r = L.ItemRect(Index);
    Desk().Click(L, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  }
  void SelectAllAndType(TEdit& E, const String& Text) {
    E.SetFocus();
    E.SelectAll();
    Desk().PressKey(VK_DELETE);
    Desk().TypeText(Text);
  }
  test::TempDir Dir;
  String Root;
  TOpenDialog Open;
  TFileSaveDialog Save;
  TColorDialog Color;
};

TEST_F(DialogForms, OpenFormShowsFolderFilesAndFilterAndCancelsWithEscape) {
  Open.SetFileName(u"old.txt");  // no folder: InitialDir is shown
  Open.SetTitle(u"Pick a text");
  const bool accepted = RunOpen([&](TOpenDialogForm& F) {
    EXPECT_EQ(F.Caption(), u"Pick a text");
    EXPECT_EQ(F.Folder(), Root);
    EXPECT_EQ(F.FolderEdit().Text(), Dir.U());
    // Hidden entries are left out, folders and files sorted without regard to case.
    EXPECT_EQ(ItemsOf(F.FolderList().Items()), (std::vector<String>{u"..", u"alpha", u"beta"}));
    EXPECT_EQ(ItemsOf(F.FileList().Items()), (std::vector<String>{u"a.txt", u"B.TXT"}));
    EXPECT_EQ(ItemsOf(F.FilterBox().Items()),
              (std::vector<String>{u"Text files", u"Bitmaps", u"All files"}));
    EXPECT_EQ(F.NameEdit().Text(), u"old.txt");
    EXPECT_TRUE(F.NameEdit().Focused());
    // Tab to the filter; Down chooses the next entry, and the files follow.
    Desk().PressKey(VK_TAB);
    ASSERT_TRUE(F.FilterBox().Focused());
    Desk().PressKey(VK_DOWN);
    EXPECT_EQ(F.FilterIndex(), 2);
    EXPECT_EQ(ItemsOf(F.FileList().Items()), (std::vector<String>{u"c.bmp"}));
    Desk().PressKey(VK_DOWN);  // "*.*" also takes a name without a point
    EXPECT_EQ(ItemsOf(F.FileList().Items()),
              (std::vector<String>{u"a.txt", u"B.TXT", u"c.bmp", u"notes"}));
    Desk().PressKey(VK_ESCAPE);
    EXPECT_EQ(F.ModalResult(), mrCancel);
  });
  EXPECT_FALSE(accepted);
  EXPECT_EQ(Open.FileName(), u"old.txt");
  EXPECT_EQ(Open.FilterIndex(), 1);
}

TEST_F(DialogForms, OpenFormGoesIntoAndUpFoldersFromKeysAndMouse) {
  const bool accepted = RunOpen([&](TOpenDialogForm& F) {
    // Enter in the folder list opens the selected folder; ".." is then selected.
    ClickItem(F.FolderList(), 1);  // alpha
    ASSERT_TRUE(F.FolderList().Focused());
    Desk().PressKey(VK_RETURN);
    EXPECT_EQ(F.Folder(), Root + u"alpha/");
    EXPECT_EQ(ItemsOf(F.FolderList().Items()), (std::vector<String>{u".."}));
    EXPECT_EQ(F.FolderList().ItemIndex(), 0);
    EXPECT_EQ(ItemsOf(F.FileList().Items()), (std::vector<String>{u"inner.txt"}));
    EXPECT_EQ(F.ModalResult(), mrNone);
    // Up again: the folder just left is selected, Down and Enter go into the next one.
    Desk().PressKey(VK_RETURN);
    EXPECT_EQ(F.Folder(), Root);
    EXPECT_EQ(F.FolderList().ItemIndex(), 1);
    Desk().PressKey(VK_DOWN);
    Desk().PressKey(VK_RETURN);
    EXPECT_EQ(F.Folder(), Root + u"beta/");
    // A double click on ".." goes up.
    const TRect r = F.FolderList().ItemRect(0);
    Desk().DoubleClick(F.FolderList(), r.Left + 5, (r.Top + r.Bottom) / 2);
    EXPECT_EQ(F.Folder(), Root);
    // A path typed into the folder field, then Enter; a missing one is refused.
    SelectAllAndType(F.FolderEdit(), Dir.U() + u"/alpha\r");
    EXPECT_EQ(F.Folder(), Root + u"alpha/");
    SelectAllAndType(F.FolderEdit(), u"../nowhere\r");
    EXPECT_EQ(F.Folder(), Root + u"alpha/");
    EXPECT_EQ(F.Message(), u"The folder \"" + Root + u"nowhere\" does not exist.");
    // A file clicked in the list goes into the name field; Enter there accepts it.
    ClickItem(F.FileList(), 0);
    EXPECT_EQ(F.NameEdit().Text(), u"inner.txt");
    F.NameEdit().SetFocus();
    Desk().PressKey(VK_RETURN);
  });
  EXPECT_TRUE(accepted);
  EXPECT_EQ(Open.FileName(), Root + u"alpha/inner.txt");
  EXPECT_EQ(Open.FilterIndex(), 1);
}

TEST_F(DialogForms, OpenFormAcceptsADoubleClickedFileWithTheFilterChosen) {
  Open.SetFilterIndex(2);
  const bool accepted = RunOpen([&](TOpenDialogForm& F) {
    ASSERT_EQ(ItemsOf(F.FileList().Items()), (std::vector<String>{u"c.bmp"}));
    const TRect r = F.FileList().ItemRect(0);
    Desk().DoubleClick(F.FileList(), r.Left + 5, (r.Top + r.Bottom) / 2);
  });
  EXPECT_TRUE(accepted);
  EXPECT_EQ(Open.FileName(), Root + u"c.bmp");
  EXPECT_EQ(Open.FilterIndex(), 2);
}

// Entering a folder starts its folder list at the first entry: a double click on "beta" (item
// 2 of "..", "alpha", "beta"; beta holds "one" and "two") leaves ".." current, not "two", which
// lies where the press that ends the double click lands, so Enter goes back up; the file chosen
// before is not chosen in the new folder's files. Going up makes the folder just left current;
// a folder typed into the folder field starts at ".." again.
TEST_F(DialogForms, OpenFormEntersAFolderAtItsFirstEntry) {
  Dir.Dir("beta/one");
  Dir.Dir("beta/two");
  Dir.Put("beta/x.txt", "x");
  Dir.Put("beta/y.txt", "x");
  RunOpen([&](TOpenDialogForm& F) {
    ClickItem(F.FileList(), 1);  // B.TXT
    ASSERT_EQ(F.FileList().ItemIndex(), 1);
    const TRect r = F.FolderList().ItemRect(2);
    Desk().DoubleClick(F.FolderList(), r.Left + 5, (r.Top + r.Bottom) / 2);
    EXPECT_EQ(F.Folder(), Root + u"beta/");
    EXPECT_EQ(ItemsOf(F.FolderList().Items()), (std::vector<String>{u"..", u"one", u"two"}));
    EXPECT_EQ(F.FolderList().ItemIndex(), 0);
    EXPECT_EQ(F.FolderList().TopIndex(), 0);
    EXPECT_EQ(ItemsOf(F.FileList().Items()), (std::vector<String>{u"x.txt", u"y.txt"}));
    EXPECT_EQ(F.FileList().ItemIndex(), -1);
    ASSERT_TRUE(F.FolderList().Focused());
    Desk().PressKey(VK_RETURN);
    EXPECT_EQ(F.Folder(), Root);
    EXPECT_EQ(F.FolderList().ItemIndex(), 2);  // beta, just left
    SelectAllAndType(F.FolderEdit(), u"beta\r");
    EXPECT_EQ(F.Folder(), Root + u"beta/");
    EXPECT_EQ(F.FolderList().ItemIndex(), 0);
  });
}

// Tabbed into from the folder field, the folder list (no current folder yet) frames its first
// item, "..": the only pixels that change are the frame's over the rectangle of that item (16
// pixels high, the list's item height, as wide as its client area); Tab on to the file list
// takes the frame away and puts one on the file list's first item the same way.
TEST_F(DialogForms, OpenFormListsShowTheFocusOnTheirFirstItem) {
  using testing_util::ClientPixels;
  using testing_util::FramesMovedWrongly;
  RunOpen([&](TOpenDialogForm& F) {
    F.FolderEdit().SetFocus();
    TListBox& folders = F.FolderList();
    TListBox& files = F.FileList();
    ASSERT_EQ(folders.ItemIndex(), -1);
    ASSERT_EQ(files.ItemIndex(), -1);
    const testing_util::TPixels folders0 = ClientPixels(folders), files0 = ClientPixels(files);
    const TRect folderArea{0, 0, folders.ClientWidth(), folders.ClientHeight()};
    const TRect fileArea{0, 0, files.ClientWidth(), files.ClientHeight()};
    Desk().PressKey(VK_TAB);
    ASSERT_TRUE(folders.Focused());
    testing_util::SavePicture(F, "open_dialog_folder_list_focused");
    EXPECT_EQ(FramesMovedWrongly(folders0, ClientPixels(folders), folderArea,
                                 {{0, 0, folders.ClientWidth(), 16}}),
              0);
    Desk().PressKey(VK_TAB);
    ASSERT_TRUE(files.Focused());
    testing_util::SavePicture(F, "open_dialog_file_list_focused");
    EXPECT_EQ(ClientPixels(folders).Px, folders0.Px);
    EXPECT_EQ(FramesMovedWrongly(files0, ClientPixels(files), fileArea,
                                 {{0, 0, files.ClientWidth(), 16}}),
              0);
    Desk().PressKey(VK_TAB);
    EXPECT_EQ(ClientPixels(files).Px, files0.Px);
  });
}

TEST_F(DialogForms, OpenFormChecksTypedNames) {
  // Each case types a name into the file-name field and presses Enter (then Escape when the
  // form is still open). Expected: the chosen name, or the message and the folder shown.
  struct Case {
    const char* Name;
    TOpenOptions Options;
    const char16_t* DefaultExt;
    const char16_t* Typed;
    const char16_t* Chosen;   // relative to the folder; nullptr: refused
    const char16_t* Message;  // with "@" standing for the folder
    const char16_t* Folder;   // shown afterwards
  };
  const Case cases[] = {
      {"a name that exists", {ofFileMustExist}, u"", u"a.txt", u"a.txt", u"", u""},
      {"a missing file is refused",
       {ofFileMustExist},
       u"",
       u"missing.txt",
       nullptr,
       u"The file \"@missing.txt\" does not exist.",
       u""},
      {"a missing file without the check", {}, u"", u"missing.txt", u"missing.txt", u"", u""},
      {"a missing folder is refused",
       {ofPathMustExist},
       u"",
       u"nowhere/x.txt",
       nullptr,
       u"The folder \"@nowhere/\" does not exist.",
       u""},
      {"the file need not exist when its folder does",
       {ofPathMustExist},
       u"",
       u"alpha/new.txt",
       u"alpha/new.txt",
       u"",
       u""},
      {"a missing folder without the check", {}, u"", u"nowhere/x.txt", u"nowhere/x.txt", u"", u""},
      {"the default extension is added before the check",
       {ofFileMustExist},
       u"txt",
       u"a",
       u"a.txt",
       u"",
       u""},
      {"so a name without extension is not found",
       {ofFileMustExist},
       u"txt",
       u"notes",
       nullptr,
       u"The file \"@notes.txt\" does not exist.",
       u""},
      {"an extension typed stays", {}, u"txt", u"c.bmp", u"c.bmp", u"", u""},
      {"a folder's name opens it", {ofFileMustExist}, u"txt", u"alpha", nullptr, u"", u"alpha/"},
      {"a name ending in a separator names a folder",
       {},
       u"",
       u"gamma/",
       nullptr,
       u"The folder \"@gamma/\" does not exist.",
       u""},
      {"dots are resolved",
       {ofFileMustExist},
       u"",
       u"beta/../alpha/./inner.txt",
       u"alpha/inner.txt",
       u"",
       u""},
      {"nothing typed", {}, u"", u"", nullptr, u"Type or choose a file name.", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Open.SetFileName(u"before");
    Open.SetOptions(c.Options);
    Open.SetDefaultExt(c.DefaultExt);
    Desk().ClearBeepLog();
    String message, folder;
    const bool accepted = RunOpen([&](TOpenDialogForm& F) {
      SelectAllAndType(F.NameEdit(), c.Typed);
      Desk().PressKey(VK_RETURN);
      message = F.Message();
      folder = F.Folder();
      if (F.ModalResult() == mrNone) {
        EXPECT_TRUE(F.NameEdit().Focused());
        Desk().PressKey(VK_ESCAPE);
      }
    });
    String expected = c.Message;
    if (const auto at = expected.find(u'@'); at != String::npos) expected.replace(at, 1, Root);
    EXPECT_EQ(message, expected);
    EXPECT_EQ(folder, Root + c.Folder);
    EXPECT_EQ(Desk().BeepLog().size(), expected.empty() ? 0u : 1u);
    EXPECT_EQ(accepted, c.Chosen != nullptr);
    EXPECT_EQ(Open.FileName(), c.Chosen != nullptr ? Root + c.Chosen : u"before");
  }
}

TEST_F(DialogForms, OpenFormStartsInTheFolderOfTheNameThenInitialDirThenTheCurrentOne) {
  struct Case {
    const char* Name;
    String FileName, InitialDir, Folder, Edit;
  };
  const String cwd = IncludeTrailingPathDelimiter(GetCurrentDir());
  const Case cases[] = {
      {"the name's folder", Root + u"alpha/x.txt", Root + u"beta", Root + u"alpha/", u"x.txt"},
      {"a missing folder of the name", Root + u"none/x.txt", Root + u"beta", Root + u"beta/",
       u"x.txt"},
      {"no folder in the name", u"y.txt", Root + u"beta", Root + u"beta/", u"y.txt"},
      {"nothing that exists", u"", Root + u"none", cwd, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Open.SetFileName(c.FileName);
    Open.SetInitialDir(c.InitialDir);
    RunOpen([&](TOpenDialogForm& F) {
      EXPECT_EQ(F.Folder(), c.Folder);
      EXPECT_EQ(F.NameEdit().Text(), c.Edit);
    });
  }
}

TEST_F(DialogForms, OpenFormWithoutFilterListsEveryFile) {
  Open.SetFilter(u"");
  Open.SetFileName(u"");
  const bool accepted = RunOpen([&](TOpenDialogForm& F) {
    EXPECT_FALSE(F.FilterBox().Enabled());
    EXPECT_EQ(F.Caption(), u"Open");
    EXPECT_EQ(ItemsOf(F.FileList().Items()),
              (std::vector<String>{u"a.txt", u"B.TXT", u"c.bmp", u"notes"}));
    // Arrows in the file list copy the selected name.
    F.FileList().SetFocus();
    Desk().PressKey(VK_DOWN);
    Desk().PressKey(VK_DOWN);
    EXPECT_EQ(F.NameEdit().Text(), u"B.TXT");
    // OK clicked while a folder is selected in the focused folder list takes the name: the
    // click moves the focus to the button first.
    F.FolderList().SetFocus();
    F.FolderList().SetItemIndex(1);
    Desk().Click(F.OKButton(), 10, 10);
  });
  EXPECT_TRUE(accepted);
  EXPECT_EQ(Open.FileName(), Root + u"B.TXT");
}

// Names that are not UTF-8 (a Latin-1 byte) are left out: shown with U+FFFD they would open
// nothing, or the entry whose UTF-8 name holds U+FFFD itself, which is listed once.
TEST_F(DialogForms, OpenFormListsOnlyNamesThatOpenTheirEntry) {
  Dir.Put("caf\xE9.txt", "latin-1");
  Dir.Put("ok\xEF\xBF\xBD.txt", "utf-8");  // U+FFFD, valid UTF-8
  Dir.Put("ok\xE9.txt", "latin-1");        // shown as the one above
  Dir.Dir("d\xE9");
  Dir.Put("dir\xE9", "a file");  // shown as the folder below
  Dir.Dir("dir\xEF\xBF\xBD");
  Open.SetFilter(u"");
  Open.SetFileName(u"");
  const bool accepted = RunOpen([&](TOpenDialogForm& F) {
    EXPECT_EQ(ItemsOf(F.FolderList().Items()),
              (std::vector<String>{u"..", u"alpha", u"beta", u"dir\uFFFD"}));
    EXPECT_EQ(ItemsOf(F.FileList().Items()),
              (std::vector<String>{u"a.txt", u"B.TXT", u"c.bmp", u"notes", u"ok\uFFFD.txt"}));
    testing_util::SavePicture(F, "open_dialog_names");
    ClickItem(F.FileList(), 4);
    Desk().Click(F.OKButton(), 10, 10);
  });
  EXPECT_TRUE(accepted);
  EXPECT_EQ(Open.FileName(), Root + u"ok\uFFFD.txt");
}

TEST_F(DialogForms, TabGoesThroughTheControlsInTheirOrderAndShiftTabBack) {
  // Expected order: as the forms list their controls, wrapping around.
  auto walk = [&](TForm& F, const std::vector<TWinControl*>& Order) {
    for (std::size_t i = 1; i <= Order.size(); ++i) {
      Desk().PressKey(VK_TAB);
      EXPECT_TRUE(Order[i % Order.size()]->Focused()) << "Tab " << i;
    }
    for (std::size_t i = Order.size(); i-- > 0;) {
      Desk().PressKey(VK_TAB, {ssShift});
      EXPECT_TRUE(Order[i]->Focused()) << "Shift+Tab to " << i;
    }
    EXPECT_EQ(F.ModalResult(), mrNone);
  };
  RunOpen([&](TOpenDialogForm& F) {
    walk(F, {&F.NameEdit(), &F.FilterBox(), &F.OKButton(), &F.CancelButton(), &F.FolderEdit(),
             &F.FolderList(), &F.FileList()});
  });
  RunColor([&](TColorDialogForm& F) {
    walk(F, {&F.Grid(), &F.RedEdit(), &F.GreenEdit(), &F.BlueEdit(), &F.OKButton(),
             &F.CancelButton()});
  });
}

TEST_F(DialogForms, TheFormsAreCentredOnTheActiveFormAndBelongToIt) {
  TForm owner;
  owner.SetBounds(200, 100, 700, 500);
  owner.Show();
  // Open: 520 x 362 at (200 + (700 - 520) / 2, 100 + (500 - 362) / 2) = (290, 169).
  RunOpen([&](TOpenDialogForm& F) {
    EXPECT_EQ(F.Owner(), &owner);
    EXPECT_EQ(F.BoundsRect(), (TRect{290, 169, 810, 531}));
  });
  // Colour: 352 x 232 at (200 + 174, 100 + 134).
  RunColor([&](TColorDialogForm& F) {
    EXPECT_EQ(F.Owner(), &owner);
    EXPECT_EQ(F.BoundsRect(), (TRect{374, 234, 726, 466}));
  });
  EXPECT_TRUE(owner.Active());
}

// The save dialog shows the open dialog's form: its title ("Save As" without one), its file
// types as the filter, the folder and name it shows; a name that does not exist yet is taken,
// one in a missing folder refused; the chosen type is selected through SelectFileType.
TEST_F(DialogForms, SaveFormTakesANewNameAndTheTypeChosenByKeys) {
  Save.FileTypes() = {{u"Text files", u"*.txt"}, {u"Bitmaps", u"*.bmp"}};
  Save.SetFolder(Dir.U());
  Save.SetEditText(u"report.txt");
  int typeChanges = 0;
  Save.OnTypeChange = [&](TObject*) { ++typeChanges; };
  bool accepted = RunSave([&](TOpenDialogForm& F) {
    EXPECT_EQ(F.Caption(), u"Save As");
    EXPECT_EQ(F.Folder(), Root);
    EXPECT_EQ(F.NameEdit().Text(), u"report.txt");
    EXPECT_EQ(ItemsOf(F.FilterBox().Items()), (std::vector<String>{u"Text files", u"Bitmaps"}));
    EXPECT_EQ(ItemsOf(F.FileList().Items()), (std::vector<String>{u"a.txt", u"B.TXT"}));
    SelectAllAndType(F.NameEdit(), u"nowhere/x.bmp");
    Desk().PressKey(VK_RETURN);
    EXPECT_EQ(F.Message(), u"The folder \"" + Root + u"nowhere/\" does not exist.");
    F.FilterBox().SetFocus();
    Desk().PressKey(VK_DOWN);
    SelectAllAndType(F.NameEdit(), u"picture.bmp");
    Desk().PressKey(VK_RETURN);
  });
  EXPECT_TRUE(accepted);
  EXPECT_EQ(Save.Folder(), Root);
  EXPECT_EQ(Save.EditText(), u"picture.bmp");
  EXPECT_EQ(Save.FileTypeIndex(), 2);
  EXPECT_EQ(typeChanges, 1);
  // A title of its own; Escape cancels and leaves the dialog as it was.
  Save.SetTitle(u"Export");
  accepted = RunSave([&](TOpenDialogForm& F) {
    EXPECT_EQ(F.Caption(), u"Export");
    EXPECT_EQ(F.FilterBox().ItemIndex(), 1);
    SelectAllAndType(F.NameEdit(), u"other.bmp");
    Desk().PressKey(VK_ESCAPE);
  });
  EXPECT_FALSE(accepted);
  EXPECT_EQ(Save.EditText(), u"picture.bmp");
  EXPECT_EQ(typeChanges, 1);
}

TEST(DialogNames, ResolveDialogName) {
  struct Case {
    const char16_t* Folder;
    const char16_t* Typed;
    const char16_t* Expected;
  };
  const Case cases[] = {
      {u"/home/u/", u"a.txt", u"/home/u/a.txt"},
      {u"/home/u", u"a.txt", u"/home/u/a.txt"},
      {u"/home/u/", u"/etc/x", u"/etc/x"},
      {u"/home/u/", u"../v/b", u"/home/v/b"},
      {u"/home/u/", u"./sub//c", u"/home/u/sub/c"},
      {u"/home/u/", u"sub\\d", u"/home/u/sub/d"},
      {u"/home/u/", u"sub/", u"/home/u/sub/"},
      {u"/", u"../../x", u"/x"},
      {u"/home/u/", u"", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(StringToUtf8(c.Typed));
    EXPECT_EQ(ResolveDialogName(c.Folder, c.Typed), c.Expected);
  }
}

TEST(DialogNames, AddDefaultExt) {
  EXPECT_EQ(AddDefaultExt(u"/a/b", u"txt"), u"/a/b.txt");
  EXPECT_EQ(AddDefaultExt(u"/a/b.bmp", u"txt"), u"/a/b.bmp");
  EXPECT_EQ(AddDefaultExt(u"/a.d/b", u"txt"), u"/a.d/b.txt");
  EXPECT_EQ(AddDefaultExt(u"/a/b", u""), u"/a/b");
  EXPECT_EQ(AddDefaultExt(u"", u"txt"), u"");
}

TEST(DialogColors, ParseColorComponent) {
  struct Case {
    const char16_t* Text;
    bool Ok;
    Integer Value;
  };
  const Case cases[] = {
      {u"0", true, 0},
      {u"255", true, 255},
      {u" 7 ", true, 7},
      {u"0255", true, 255},
      {u"256", false, 0},
      {u"-1", false, 0},
      {u"+1", false, 0},
      {u"1e2", false, 0},
      {u"", false, 0},
      {u"  ", false, 0},
      {u"$FF", false, 0},
      {u"1 2", false, 0},
      {u"\u0661", false, 0},  // an Arabic-Indic digit one
      {u"99999999999999999999", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(StringToUtf8(c.Text));
    Integer v = -5;
    EXPECT_EQ(ParseColorComponent(c.Text, v), c.Ok);
    EXPECT_EQ(v, c.Ok ? c.Value : -5);
  }
}

TEST_F(DialogForms, ColorFormChoosesFromTheGridWithArrowsAndClicks) {
  Color.SetColor(clRed);
  const bool accepted = RunColor([&](TColorDialogForm& F) {
    EXPECT_EQ(F.Caption(), u"Color");
    EXPECT_TRUE(F.Grid().Focused());
    // Red is the first colour of the second row.
    EXPECT_EQ(F.Grid().Col(), 0);
    EXPECT_EQ(F.Grid().Row(), 1);
    EXPECT_EQ(F.RedEdit().Text(), u"255");
    EXPECT_EQ(F.GreenEdit().Text(), u"0");
    EXPECT_EQ(F.BlueEdit().Text(), u"0");
    // Right: yellow (255, 255, 0); Down: the second of the third row, (255, 128, 64).
    Desk().PressKey(VK_RIGHT);
    EXPECT_EQ(F.SelectedColor(), RGB(255, 255, 0));
    EXPECT_EQ(F.GreenEdit().Text(), u"255");
    Desk().PressKey(VK_DOWN);
    EXPECT_EQ(F.SelectedColor(), RGB(255, 128, 64));
    EXPECT_EQ(F.Preview().Color(), RGB(255, 128, 64));
    // A click on the last cell: white.
    Desk().Click(F.Grid(), 7 * 26 + 13, 5 * 22 + 11);
    EXPECT_EQ(F.SelectedColor(), clWhite);
    EXPECT_EQ(F.BlueEdit().Text(), u"255");
    Desk().PressKey(VK_LEFT);
    Desk().PressKey(VK_RETURN);
  });
  EXPECT_TRUE(accepted);
  EXPECT_EQ(Color.Color(), RGB(64, 64, 64));
}

TEST_F(DialogForms, ColorFormTakesTypedValuesAndRefusesBadOnes) {
  Color.SetColor(clBtnFace);  // a system colour shows as its RGB value
  const bool accepted = RunColor([&](TColorDialogForm& F) {
    const TColor face = ColorToRGB(clBtnFace);
    EXPECT_EQ(F.RedEdit().Text(), IntToStr(GetRValue(face)));
    // Tab from the grid to the red field, then type the three values.
    Desk().PressKey(VK_TAB);
    ASSERT_TRUE(F.RedEdit().Focused());
    F.RedEdit().SelectAll();
    Desk().TypeText(u"18\t");
    F.GreenEdit().SelectAll();
    Desk().TypeText(u"52\t");

    F.BlueEdit().SelectAll();
    Desk().TypeText(u"86");
    // 0x56 = 86, 0x34 = 52, 0x12 = 18: blue, green, red from the high byte down.
    EXPECT_EQ(F.SelectedColor(), static_cast<TColor>(0x563412));
    EXPECT_EQ(F.Preview().Color(), static_cast<TColor>(0x563412));
    // A green of 256: the colour follows each valid text typed on the way ("2", "25") and
    // keeps green 25 (0x19); OK refuses with the focus on the field.
    SelectAllAndType(F.GreenEdit(), u"256");
    EXPECT_EQ(F.SelectedColor(), static_cast<TColor>(0x561912));
    F.BlueEdit().SetFocus();
    Desk().ClearBeepLog();
    Desk().PressKey(VK_RETURN);
    EXPECT_EQ(F.ModalResult(), mrNone);
    EXPECT_EQ(F.Message(), u"Red, green and blue are whole numbers from 0 to 255.");
    EXPECT_TRUE(F.GreenEdit().Focused());
    EXPECT_EQ(F.GreenEdit().SelText(), u"256");
    EXPECT_EQ(Desk().BeepLog().size(), 1u);
    Desk().TypeText(u"200\r");
  });
  EXPECT_TRUE(accepted);
  EXPECT_EQ(Color.Color(), RGB(18, 200, 86));
}

TEST_F(DialogForms, ColorFormPreviewFollowsTheValidFieldsWhileAnotherIsInvalid) {
  // From (10, 20, 30): each field that holds a valid number sets its part of the colour; a
  // field that does not keeps the part it last gave. TColor holds blue, green, red from the
  // high byte down.
  Color.SetColor(RGB(10, 20, 30));
  const bool accepted = RunColor([&](TColorDialogForm& F) {
    SelectAllAndType(F.RedEdit(), u"abc");
    EXPECT_EQ(F.Preview().Color(), RGB(10, 20, 30));
    SelectAllAndType(F.GreenEdit(), u"200");
    EXPECT_EQ(F.Preview().Color(), RGB(10, 200, 30));
    EXPECT_EQ(F.SelectedColor(), RGB(10, 200, 30));
    // An emptied field, as on the way to a new number, keeps its part too.
    SelectAllAndType(F.BlueEdit(), u"");
    EXPECT_EQ(F.Preview().Color(), RGB(10, 200, 30));
    Desk().TypeText(u"99");
    EXPECT_EQ(F.Preview().Color(), RGB(10, 200, 99));
    // OK still refuses while the red field is invalid, and takes the colour once it is not.
    Desk().PressKey(VK_RETURN);
    EXPECT_EQ(F.ModalResult(), mrNone);
    EXPECT_TRUE(F.RedEdit().Focused());
    Desk().TypeText(u"7");
    EXPECT_EQ(F.Preview().Color(), RGB(7, 200, 99));
    EXPECT_EQ(F.Message(), u"");
    Desk().PressKey(VK_RETURN);
  });
  EXPECT_TRUE(accepted);
  EXPECT_EQ(Color.Color(), RGB(7, 200, 99));
}

TEST_F(DialogForms, ColorFormCancelKeepsTheColor) {
  Color.SetColor(clTeal);
  const bool accepted = RunColor([&](TColorDialogForm& F) {
    Desk().PressKey(VK_HOME);
    EXPECT_NE(F.SelectedColor(), clTeal);
    Desk().Click(F.CancelButton(), 10, 10);
  });
  EXPECT_FALSE(accepted);
  EXPECT_EQ(Color.Color(), clTeal);
}

TEST_F(DialogForms, ColorFormFramesTheCurrentColorsSwatch) {
  // Cells are 26 x 22 pixels. The cell of the colour (clNavy: row 5, column 5, at 104..129 x
  // 88..109 in the grid) has a black frame one and two pixels in; every swatch shows its
  // colour from four pixels in, inside a sunken line three pixels in (shadow at the top and
  // left, highlight at the bottom and right). Other cells show face colour where the frame
  // would be.
  Color.SetColor(clNavy);
  RunColor([&](TColorDialogForm& F) {
    F.Grid().Repaint();
    const auto shot = Desk().CaptureForm(F);
    const TPoint g{F.Grid().Left(), F.Grid().Top()};
    auto px = [&](Integer X, Integer Y) { return shot->GetPixel(g.X + X, g.Y + Y); };
    const TColor face = ColorToRGB(clBtnFace);
    struct Probe {
      Integer X, Y;
      TColor Expected;
    };
    const Probe probes[] = {
        {104 + 1, 88 + 11, clBlack},
        {104 + 2, 88 + 11, clBlack},
        {129 - 1, 88 + 11, clBlack},
        {104 + 13, 88 + 1, clBlack},
        {104 + 13, 88 + 11, clNavy},
        {104 + 4, 88 + 4, clNavy},
        {78 + 1, 88 + 11, face},
        {78 + 3, 88 + 11, ColorToRGB(clBtnShadow)},
        {78 + 22, 88 + 11, ColorToRGB(clBtnHighlight)},
        {78 + 13, 88 + 11, RGB(0, 64, 64)},
        {0 + 13, 0 + 11, RGB(255, 128, 128)},
    };
    for (const Probe& p : probes) {
      SCOPED_TRACE(std::to_string(p.X) + "," + std::to_string(p.Y));
      EXPECT_EQ(px(p.X, p.Y), p.Expected);
    }
  });
}

}  // namespace
}  // namespace kyt
