#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "core/KYT_filesys.h"
#include "filesys_test_util.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

using test::TempDir;

// Each Execute of the standard dialog takes the next scripted step; the test fails when the
// dialog is shown more often than scripted.
class ScriptedDialog {
 public:
  using Step = std::function<bool(TFileSaveDialog&)>;
  // The responder keeps a pointer to this object, so the script has to stay alive and in place for
  // as long as Execute may call it.
  explicit ScriptedDialog(std::vector<Step> steps) : steps_(std::move(steps)) {
    SetFileDialogResponder([this](TFileSaveDialog& d) {
      // Answering false after the failure acts like a cancel, which ends the run instead of
      // reading past the end of steps_.
      if (shown_ >= steps_.size()) {
        ADD_FAILURE() << "dialog shown more often than scripted";
        return false;
      }
      return steps_[shown_++](d);
    });
  }
  // Clears the hook so that no later Execute calls through a pointer to a destroyed script.
  ~ScriptedDialog() { SetFileDialogResponder(nullptr); }
  // Unused steps are not a failure by themselves; a test that depends on the exact number of
  // passes has to compare this count.
  std::size_t Shown() const { return shown_; }

 private:
  std::vector<Step> steps_;
  std::size_t shown_ = 0;
};

// Builds a step that types a name and confirms. The name is copied into the step, so a temporary
// argument is fine. A bare name is completed with the folder of the dialog's file name: with
// dir/exists.txt preset, typing new.txt yields dir/new.txt.
ScriptedDialog::Step Choose(const String& name) {
  return [name](TFileSaveDialog& d) {
    d.SetEditText(name);
    return true;
  };
}

TEST(TUnivSaveDialog, DefaultsAndParameters) {
  TUnivSaveDialog d;
  d.SetName(u"Dlg");
  EXPECT_EQ(d.Parameters(), u"");
  EXPECT_TRUE(d.UseStandardDialog());
  EXPECT_EQ(d.FilterIndex(), 1);
  EXPECT_EQ(d.ForbiddenDir(), u"");
  EXPECT_EQ(d.ParentWnd(), 0u);
  EXPECT_FALSE(d.OnOverwrite);
  // Quotes around a value are optional, names match in any case, and a comma works as the decimal
  // sign: Scale=1,5 is read through "scale" as 1.5. A missing text parameter gives an empty
  // string, while a missing number raises an error.
  d.SetParameters(u"width=\"12\" Scale=1,5 name=abc");
  EXPECT_EQ(d.ExtractParamAsInt(u"width"), 12);
  EXPECT_EQ(d.ExtractParamAsDouble(u"scale"), 1.5);
  EXPECT_EQ(d.ExtractParamAsString(u"NAME"), u"abc");
  EXPECT_EQ(d.ExtractParamAsString(u"none"), u"");
  KYT_EXPECT_RAISES(d.ExtractParamAsInt(u"height"), EKYTFileSysError,
                    u"Component \"Dlg\": height is not specified in property Parameters");
  KYT_EXPECT_RAISES(d.ExtractParamAsDouble(u"depth"), EKYTFileSysError,
                    u"Component \"Dlg\": depth is not specified in property Parameters");
}

TEST(TUnivSaveDialog, StandardDialogSettingsAndForcedExtension) {
  TempDir dir;
  TUnivSaveDialog d;
  d.SetParameters(
      u"filter=\"Text files|*.txt|All files|*.*\" ext=csv caption=\"Save data\" "
      u"initialdir=/init");
  d.SetFilterIndex(2);
  d.SetParentWnd(99);
  d.SetFileName(u"c:\\data\\result.txt");
  // The checks run inside the step because SDiag points to the dialog only while it is shown;
  // after Execute it is null again.
  ScriptedDialog s({[&](TFileSaveDialog& dlg) {
    EXPECT_EQ(dlg.Title(), u"Save data");
    EXPECT_EQ(dlg.DefaultFolder(), u"/init");
    EXPECT_EQ(dlg.FileTypeIndex(), 2);
    EXPECT_EQ(dlg.FileName(), u"c:\\data\\result.txt");
    EXPECT_EQ(dlg.ParentWnd(), 99u);
    EXPECT_EQ(d.SDiag(), &dlg);
    EXPECT_EQ(dlg.Owner(), &d);
    EXPECT_EQ(dlg.FileTypes().size(), 2u);
    EXPECT_EQ(dlg.FileTypes()[0].DisplayName, u"Text files");
    EXPECT_EQ(dlg.FileTypes()[1].FileMask, u"*.*");
    dlg.SelectFileType(1);
    return true;
  }});
  EXPECT_TRUE(d.Execute());
  // ext=csv wins over both the typed extension and the selected *.txt type, so result.txt becomes
  // result.csv.
  EXPECT_EQ(d.FileName(), u"c:\\data\\result.csv");
  // The index counts from 1 and is read back from the dialog: it was set to 2, and the step
  // selected type 1.
  EXPECT_EQ(d.FilterIndex(), 1);
  EXPECT_EQ(d.SDiag(), nullptr);
  EXPECT_EQ(d.ComponentCount(), 0);  // the dialog object is freed after each pass
  // A choice without extension gets it appended.
  ScriptedDialog s2({Choose(dir.U("plain"))});
  EXPECT_TRUE(d.Execute());
  EXPECT_EQ(d.FileName(), dir.U("plain.csv"));
}

TEST(TUnivSaveDialog, FilterTokensAndTypeChange) {
  TUnivSaveDialog d;
  d.SetParameters(u"filter=\"Text|*.txt|Odd\"");
  d.SetFileName(u"/x/report.dat");
  ScriptedDialog s({[&](TFileSaveDialog& dlg) {
    EXPECT_EQ(dlg.FileTypes().size(), 1u);  // a last token without partner is ignored
    return false;
  }});
  EXPECT_FALSE(d.Execute());
  EXPECT_EQ(d.FileName(), u"/x/report.dat");  // read back after the cancel
  d.SetParameters(u"filter=\"Text|*.txt|CSV|*.csv|All|*.*\"");
  ScriptedDialog s2({[&](TFileSaveDialog& dlg) {
    EXPECT_EQ(dlg.EditText(), u"report.dat");
    // Selecting a type swaps the extension in the edit field at once: report.dat with type 2
    // (*.csv) becomes report.csv.
    dlg.SelectFileType(2);
    EXPECT_EQ(dlg.EditText(), u"report.csv");
    dlg.SelectFileType(3);  // "*.*" leaves the name alone
    EXPECT_EQ(dlg.EditText(), u"report.csv");
    dlg.SetEditText(u"");
    dlg.SelectFileType(1);  // empty field: the dialog's file name is used
    EXPECT_EQ(dlg.EditText(), u"report.txt");
    return false;
  }});
  EXPECT_FALSE(d.Execute());
  EXPECT_EQ(d.FilterIndex(), 1);
}

TEST(TUnivSaveDialog, DialogErrorIsRaisedWithItsCode) {
  TUnivSaveDialog d;
  d.SetName(u"Saver");
  // A false return alone means cancel. The extended error code set beside it turns the same return
  // into an exception that shows the code in hexadecimal.
  ScriptedDialog s({[](TFileSaveDialog&) {
    SetCommDlgExtendedError(0x3002);
    return false;
  }});
  KYT_EXPECT_RAISES(d.Execute(), EKYTFileSysError,
                    u"Component \"Saver\": Error in standard dialog (errnum = $3002).");
  // The pointer is reset on the exception path too.
  EXPECT_EQ(d.SDiag(), nullptr);
}

TEST(TUnivSaveDialog, OverwriteQuestionFlows) {
  TempDir dir;
  dir.Put("exists.txt", "x");
  TUnivSaveDialog d;
  d.SetName(u"Dlg");
  d.SetFileName(dir.U("exists.txt"));
  std::vector<TModalResult> replies;
  std::vector<String> asked;
  d.OnOverwrite = [&](TObject* Sender, const String& Name, TModalResult& Reply) {
    EXPECT_EQ(Sender, &d);
    EXPECT_EQ(Reply, mrNo);
    asked.push_back(Name);
    // The n-th question takes the n-th reply, so asked must be cleared whenever replies is
    // refilled. With at(), one question too many throws instead of reading past the end.
    Reply = replies.at(asked.size() - 1);
  };
  {
    // "No": the dialog comes again with the name chosen last; then a new file.
    replies = {mrNo};
    ScriptedDialog s({Choose(u"exists.txt"), [&](TFileSaveDialog& dlg) {
                        EXPECT_EQ(dlg.FileName(), dir.U("exists.txt"));
                        dlg.SetEditText(u"new.txt");
                        return true;
                      }});
    EXPECT_TRUE(d.Execute());
    EXPECT_EQ(s.Shown(), 2u);
    EXPECT_EQ(d.FileName(), dir.U("new.txt"));
    EXPECT_EQ(asked, (std::vector<String>{dir.U("exists.txt")}));
  }
  // Both replies end Execute after a single pass: mrYes accepts the existing file, mrCancel gives
  // up. The one-step script would fail the test if the dialog came back.
  struct Case {
    TModalResult reply;
    bool result;
  } cases[] = {{mrYes, true}, {mrCancel, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    asked.clear();
    replies = {c.reply};
    ScriptedDialog s({Choose(dir.U("exists.txt"))});
    EXPECT_EQ(d.Execute(), c.result);
  }
  // mrOk is not an answer to this question, so it raises instead of counting as consent.
  replies = {mrOk};
  asked.clear();
  {
    ScriptedDialog s({Choose(dir.U("exists.txt"))});
    KYT_EXPECT_RAISES(d.Execute(), EKYTFileSysError,
                      u"Component \"Dlg\": Invalid reply argument from overwrite dialog");
  }
  d.OnOverwrite = nullptr;
  ScriptedDialog s({Choose(dir.U("exists.txt"))});
  KYT_EXPECT_RAISES(d.Execute(), EKYTFileSysError,
                    u"Component \"Dlg\": Overwrite dialog is not assigned");
}

TEST(TUnivSaveDialog, ForbiddenDirectoryComparedAsCanonicalPaths) {
  TempDir dir;
  dir.Dir("usr/sub");
  dir.Dir("usr2");
  // The link gives the forbidden folder a second spelling that a plain text comparison would not
  // recognise.
  std::filesystem::create_directory_symlink(dir.Path("usr"), dir.Path("alias"));
  TUnivSaveDialog d;
  std::vector<String> asked;
  TModalResult reply = mrYes;
  // Reply arrives as mrYes, so a handler that leaves it untouched accepts the folder.
  d.OnForbiddenDir = [&](TObject*, const String& Path, TModalResult& Reply) {
    EXPECT_EQ(Reply, mrYes);
    asked.push_back(Path);
    Reply = reply;
  };
  // The field asks says whether the handler must be called; Execute succeeds in every row because
  // the reply stays mrYes. Drive paths match in any case, and an empty forbidden folder switches
  // the check off.
  struct Case {
    String chosen;
    String forbidden;
    bool asks;
  } cases[] = {
      {u"c:\\windows\\system\\x.dat", u"C:\\Windows", true},
      {u"c:\\windows\\system\\x.dat", u"", false},
      {dir.U("usr/sub/f.txt"), dir.U("usr"), true},
      {dir.U("usr/f.txt"), dir.U("usr/"), true},
      {dir.U("usr2/f.txt"), dir.U("usr"), false},  // a longer name is not inside
      {dir.U("usr2/../usr/f.txt"), dir.U("usr"), true},
      {dir.U("alias/sub/f.txt"), dir.U("usr"), true},  // through a link
      {dir.U("usr//sub/f.txt"), dir.U("usr"), true},
      {dir.U("f.txt"), dir.U("usr"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(StringToUtf8(c.chosen) + " in " + StringToUtf8(c.forbidden));
    asked.clear();
    d.SetForbiddenDir(c.forbidden);
    // The chosen files under the temporary folder are never created, so the overwrite question,
    // which has no handler here, does not come up.
    ScriptedDialog s({Choose(c.chosen)});
    EXPECT_TRUE(d.Execute());
    EXPECT_EQ(asked.size(), c.asks ? 1u : 0u);
    if (c.asks) {
      // The handler receives the folder as it was chosen, not its canonical form: for
      // alias/sub/f.txt it sees the alias spelling.
      EXPECT_EQ(asked[0], ExtractFilePath(c.chosen));
    }
  }
  d.SetForbiddenDir(dir.U("usr"));
  reply = mrCancel;
  {
    ScriptedDialog s({Choose(dir.U("usr/f.txt"))});
    EXPECT_FALSE(d.Execute());
  }
  // Any other reply shows the dialog again.
  reply = mrNo;
  // The first choice is refused by mrNo; the second lies outside the forbidden folder and ends the
  // loop without a question.
  ScriptedDialog s({Choose(dir.U("usr/f.txt")), Choose(dir.U("usr2/f.txt"))});
  EXPECT_TRUE(d.Execute());
  EXPECT_EQ(d.FileName(), dir.U("usr2/f.txt"));
  // Without a handler the forbidden folder is accepted.
  d.OnForbiddenDir = nullptr;
  ScriptedDialog s2({Choose(dir.U("usr/f.txt"))});
  EXPECT_TRUE(d.Execute());
}

TEST(TUnivSaveDialog, ApplicationsOwnDialog) {
  TUnivSaveDialog d;
  d.SetName(u"Own");
  d.SetUseStandardDialog(false);
  KYT_EXPECT_RAISES(d.Execute(), EKYTFileSysError,
                    u"Component \"Own\": File select dialog is not assigned");
  d.SetParameters(u"ext=txt");
  int selects = 0;
  // Action arrives as mrCancel, so the handler must set mrOk for its name to be used. Params is
  // the whole Parameters text, not parsed.
  d.OnFileSelect = [&](TObject*, const String& Params, TModalResult& Action, String& Name) {
    EXPECT_EQ(Params, u"ext=txt");
    EXPECT_EQ(Action, mrCancel);
    ++selects;
    Name = selects == 1 ? u"/d/a.txt" : u"/d/b.txt";
    Action = mrOk;
  };
  // Without OnFileCheck every file is new: OnOverwrite is never needed.
  EXPECT_TRUE(d.Execute());
  EXPECT_EQ(d.FileName(), u"/d/a.txt");  // ext is for the standard dialog only
  std::vector<String> checked;
  d.OnFileCheck = [&](TObject*, const String& Name, bool& Exists) {
    EXPECT_FALSE(Exists);
    checked.push_back(Name);
    Exists = Name == u"/d/a.txt";
  };
  d.OnOverwrite = [&](TObject*, const String&, TModalResult& Reply) { Reply = mrNo; };
  // Restarting the count makes the handler offer a.txt again. It is reported as existing,
  // OnOverwrite says no, and the second selection returns b.txt, which is new and accepted.
  selects = 0;
  EXPECT_TRUE(d.Execute());
  EXPECT_EQ(selects, 2);
  EXPECT_EQ(checked, (std::vector<String>{u"/d/a.txt", u"/d/b.txt"}));
  EXPECT_EQ(d.FileName(), u"/d/b.txt");
  d.OnFileSelect = [](TObject*, const String&, TModalResult& Action, String&) {
    Action = mrCancel;
  };
  EXPECT_FALSE(d.Execute());
}

}  // namespace
}  // namespace kyt
