/*
 * Runs the save dialog with no user present. A responder set through SetFileDialogResponder plays
 * the user: it reads and changes the dialog while Execute runs, and its result becomes the result
 * of Execute. The responder and the dialog error code are shared by the tests, so a test sets what
 * it relies on and clears its responder at the end.
 */
#include "platform/controls/dialogs.h"

#include <gtest/gtest.h>

namespace kyt {
namespace {

TEST(FileSaveDialog, WithoutResponderCancels) {
  SetFileDialogResponder(nullptr);
  TFileSaveDialog d;
  d.SetFileName(u"/x/y.txt");
  EXPECT_FALSE(d.Execute());
  EXPECT_EQ(d.FileName(), u"/x/y.txt");
  EXPECT_EQ(CommDlgExtendedError(), 0u);
}

TEST(FileSaveDialog, ResponderSeesStateAndChoosesName) {
  TFileSaveDialog d;
  d.FileTypes().push_back({u"Text", u"*.txt"});
  d.FileTypes().push_back({u"CSV", u"*.csv"});
  d.SetFileName(u"/data/old.txt");
  Integer changes = 0;
  d.OnTypeChange = [&](TObject* Sender) {
    EXPECT_EQ(Sender, &d);
    ++changes;
  };
  SetFileDialogResponder([&](TFileSaveDialog& dlg) {
    EXPECT_TRUE(dlg.Showing());
    EXPECT_EQ(dlg.ParentWnd(), 77u);
    EXPECT_EQ(dlg.Folder(), u"/data/");
    EXPECT_EQ(dlg.EditText(), u"old.txt");
    // With two types pushed, index 2 is the CSV entry, so types count from 1. The folder comes
    // from the old name and the name from the edit text, which gives /data/new.csv after Execute.
    dlg.SelectFileType(2);
    dlg.SetEditText(u"new.csv");
    return true;
  });
  EXPECT_TRUE(d.Execute(77));
  EXPECT_FALSE(d.Showing());
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(d.FileTypeIndex(), 2);
  EXPECT_EQ(d.FileName(), u"/data/new.csv");
  // Without a folder in the name the default folder is shown; a full name replaces it.
  d.SetFileName(u"n.txt");
  d.SetDefaultFolder(u"/home/u");
  SetFileDialogResponder([](TFileSaveDialog& dlg) {
    EXPECT_EQ(dlg.Folder(), u"/home/u/");
    dlg.SetEditText(u"c:\\other\\z.txt");
    return true;
  });
  EXPECT_TRUE(d.Execute());
  EXPECT_EQ(d.FileName(), u"c:\\other\\z.txt");
  SetFileDialogResponder(nullptr);
}

TEST(FileSaveDialog, ResponderReportsDialogError) {
  SetCommDlgExtendedError(5);
  TFileSaveDialog d;
  SetFileDialogResponder([](TFileSaveDialog&) {
    EXPECT_EQ(CommDlgExtendedError(), 0u);  // cleared when the dialog opens
    SetCommDlgExtendedError(0x3002);
    return false;
  });
  EXPECT_FALSE(d.Execute());
  EXPECT_EQ(CommDlgExtendedError(), 0x3002u);
  SetFileDialogResponder(nullptr);
}

}  // namespace
}  // namespace kyt
