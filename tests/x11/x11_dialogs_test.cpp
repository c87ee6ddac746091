// The open, save and colour dialogs and the report list's row editor on a real X server with no
// responder installed: a button of a form runs Execute (EditRowEntries), which shows the
// dialog's form, and a person played through XTEST (from a timer, so that the steps go on
// inside the dialog's modal loop) clicks the button (or presses Enter on it), then picks a
// file and a colour with the mouse and the keyboard, or edits a row with the keyboard.
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

#include "controls/KYT_NumIO.h"
#include "controls/KYT_replist.h"
#include "platform/controls/comctrls.h"
#include "platform/controls/dialogforms.h"
#include "platform/controls/stdctrls.h"
#include "platform/graphics/images.h"
#include "platform/sys/files.h"
#include "tests/controls/replist_view_util.h"
#include "tests/support/kyt_test.h"
#include "tests/x11/x11_person.h"
#include "tests/x11/x11_test_util.h"

namespace kyt {
namespace {

using namespace testing_util;

constexpr xcb_keysym_t kA = 'a', kF4 = 0xFFC1, kEnd = 0xFF57, kBackSpace = 0xFF08;

class X11Dialogs : public X11Test {
 protected:
  void SetUp() override {
    X11Test::SetUp();
    if (IsSkipped()) return;
    Owner.SetBounds(300, 200, 500, 400);
    Owner.SetCaption(u"Owner");
    Choose = new TButton(&Owner);
    Choose->SetParent(&Owner);
    Choose->SetBounds(20, 20, 100, 25);
    Choose->SetCaption(u"Choose...");
    Choose->OnClick = [this](TObject*) {
      Accepted = OnChoose();
      Chosen = true;
    };
    Owner.Show();
    ASSERT_TRUE(PumpUntil([&] { return Owner.Active(); }));
    Pump(100);
  }
  // The person's first step: a click on the button (by mouse) or Enter on it (by keyboard),
  // which runs OnChoose.
  TPerson::TStep PressChoose(bool ByMouse) {
    return {"the owner is ready", [this] { return Owner.Active() && Choose->Focused(); },
            [this, ByMouse] {
              if (ByMouse) {
                Click(*Choose, {50, 12});
              } else {
                Look->Tap(kReturn);
              }
            }};
  }
  // Handles events until the button's OnChoose has returned; whether it accepted.
  bool WaitChosen() {
    Chosen = false;
    EXPECT_TRUE(PumpUntil([&] { return Chosen; }, 30000));
    return Accepted;
  }
  void TearDown() override {
    Owner.Hide();
    X11Test::TearDown();
  }
  template <class F>
  static F* Shown() {
    auto* f = dynamic_cast<F*>(Screen().ActiveForm());
    return f != nullptr && f->Visible() ? f : nullptr;
  }
  void Click(TControl& C, TPoint P) { Look->Click(C.ClientToScreen(P)); }
  void ClickItem(TListBox& L, Integer Index) {
    const TRect r = L.ItemRect(Index);
    Click(L, {r.Left + 10, (r.Top + r.Bottom) / 2});
  }
  void Type(const String& Text) { TypeText(*Look, Text); }
  // The pixel the server shows at a screen point.
  TColor ScreenPixel(TPoint P) {
    const std::vector<Byte> d = Look->Image(Look->S->root, {P.X, P.Y, P.X + 1, P.Y + 1});
    return d.empty() ? clNone : RGB(d[2], d[1], d[0]);
  }
  TForm Owner;
  TButton* Choose = nullptr;
  std::function<bool()> OnChoose;
  bool Chosen = false;
  bool Accepted = false;
};

TEST_F(X11Dialogs, AFileIsPickedAfterGoingIntoAndOutOfAFolder) {
  test::TempDir dir;
  dir.Dir("sub");
  dir.Put("sub/inner.txt", "x");
  for (const char* f : {"first.txt", "pick.txt", "photo.png"}) dir.Put(f, "x");
  const String root = dir.U() + u"/";
  TOpenDialog dlg;
  dlg.SetFilter(u"Text files|*.txt|All files|*.*");
  dlg.SetInitialDir(dir.U());
  dlg.SetOptions({ofFileMustExist});
  OnChoose = [&] { return dlg.Execute(Owner.Handle()); };
  TOpenDialogForm* f = nullptr;
  TPerson person({
      PressChoose(true),
      {"the dialog shows",
       [&] { return (f = Shown<TOpenDialogForm>()) != nullptr && f->NameEdit().Focused(); },
       [&] { ClickItem(f->FolderList(), 1); }},
      // A double click on "sub": the second click once the first has selected the item, as a
      // person's comes (a window manager holds each press while it handles it, and a second
      // press played within the same millisecond can be lost there).
      {"the folder selected", [&] { return f->FolderList().ItemIndex() == 1; },
       [&] { ClickItem(f->FolderList(), 1); }},
      {"inside the folder", [&] { return f->Folder() == root + u"sub/"; },
       [&] { Look->Tap(kReturn); }},  // on "..", selected
      {"back in the first folder",
       [&] { return f->Folder() == root && f->FileList().Count() == 2; },
       [&] { ClickItem(f->FileList(), 1); }},
      {"the name taken from the list", [&] { return f->NameEdit().Text() == u"pick.txt"; },
       [&] { Look->Tap(kReturn); }},
  });
  EXPECT_TRUE(WaitChosen());
  EXPECT_TRUE(person.Done());
  EXPECT_EQ(dlg.FileName(), root + u"pick.txt");
  EXPECT_EQ(dlg.FilterIndex(), 1);
  EXPECT_EQ(Shown<TOpenDialogForm>(), nullptr);
  EXPECT_TRUE(PumpUntil([&] { return Owner.Active(); }));
}

// The save dialog with the keyboard alone: Enter on the button shows its form, a new name is
// typed, Tab goes to the file types, Down takes the second, Enter accepts (the dialog's
// OnTypeChange hears the change once).
TEST_F(X11Dialogs, AFileToSaveIsNamedAndItsTypeChosenWithTheKeyboardAlone) {
  test::TempDir dir;
  dir.Put("old.txt", "x");
  const String root = dir.U() + u"/";
  TFileSaveDialog dlg;
  dlg.FileTypes() = {{u"Text files", u"*.txt"}, {u"CSV files", u"*.csv"}};
  dlg.SetDefaultFolder(dir.U());
  int typeChanges = 0;
  dlg.OnTypeChange = [&](TObject*) { ++typeChanges; };
  OnChoose = [&] { return dlg.Execute(Owner.Handle()); };
  TOpenDialogForm* f = nullptr;
  TPerson person({
      PressChoose(false),
      {"the dialog shows",
       [&] { return (f = Shown<TOpenDialogForm>()) != nullptr && f->NameEdit().Focused(); },
       [&] {
         Type(u"table");
         Look->Tap(kTab);
       }},
      {"the name typed, the types focused",
       [&] { return f->NameEdit().Text() == u"table" && f->FilterBox().Focused(); },
       [&] { Look->Tap(kDown); }},
      {"the second type chosen", [&] { return f->FilterBox().ItemIndex() == 1; },
       [&] { Look->Tap(kReturn); }},
  });
  EXPECT_TRUE(WaitChosen());
  EXPECT_TRUE(person.Done());
  EXPECT_EQ(dlg.FileName(), root + u"table");
  EXPECT_EQ(dlg.FileTypeIndex(), 2);
  EXPECT_EQ(typeChanges, 1);
  EXPECT_EQ(Shown<TOpenDialogForm>(), nullptr);
  EXPECT_TRUE(PumpUntil([&] { return Owner.Active(); }));
}

TEST_F(X11Dialogs, AColorIsPickedFromTheGridAndItsBlueTypedOrTheDialogCancelled) {
  TColorDialog dlg;
  dlg.SetColor(clRed);
  OnChoose = [&] { return dlg.Execute(Owner.Handle()); };
  TColorDialogForm* f = nullptr;
  TColor shown = clNone;
  {
    // Row 3, column 3 of the basic colours is (0, 255, 0); then blue 128 is typed.
    TPerson person({
        PressChoose(true),
        {"the dialog shows",
         [&] { return (f = Shown<TColorDialogForm>()) != nullptr && f->Grid().Focused(); },
         [&] {
           Click(f->Grid(), {2 * 26 + 13, 2 * 22 + 11});
         }},
        {"the cell chosen", [&] { return f->SelectedColor() == RGB(0, 255, 0); },
         [&] {
           Click(f->BlueEdit(), {20, 10});
         }},
        {"the blue field focused", [&] { return f->BlueEdit().Focused(); },
         [&] {
           Look->Key(kControl, true);
           Look->Tap(kA);
           Look->Key(kControl, false);
           Type(u"128");
         }},
        {"the blue typed", [&] { return f->SelectedColor() == RGB(0, 255, 128); },
         [&] {
           const TRect p = f->Preview().ClientRect();
           shown = ScreenPixel(f->Preview().ClientToScreen({p.Width() / 2, p.Height() / 2}));
           Look->Tap(kReturn);
         }},
    });
    EXPECT_TRUE(WaitChosen());
    EXPECT_TRUE(person.Done());
  }
  EXPECT_EQ(dlg.Color(), RGB(0, 255, 128));
  EXPECT_EQ(shown, RGB(0, 255, 128)) << "the preview on the screen";
  {
    TPerson person({
        PressChoose(false),
        {"the dialog shows again", [&] { return (f = Shown<TColorDialogForm>()) != nullptr; },
         [&] {
           Look->Tap(kDown);
           Look->Tap(kEscape);
         }},
    });
    EXPECT_FALSE(WaitChosen());
    EXPECT_TRUE(person.Done());
  }
  EXPECT_EQ(dlg.Color(), RGB(0, 255, 128));
  EXPECT_TRUE(PumpUntil([&] { return Owner.Active(); }));
}

// The row editor, played with the keyboard alone: Enter picks an item in the open list of an
// l column and a day in the open month list of a date column, and the dialog stays open each
// time; End and Backspace in a 1,5 that the f column's number box refused leave it shown; the
// Enter in the number box then ends the dialog with OK. The row: the items picked, the 1,5 as
// it was, and the empty date cell still empty. Screenshots (KYT_PICTURE_DIR) of the open lists
// and of the dialog after each pick, to be looked at.
TEST_F(X11Dialogs, TheRowEditorStaysOpenWhenEnterPicksFromAnOpenList) {
  auto* v = new TReportListView(&Owner);  // owned by the form
  v->SetParent(&Owner);
  v->SetBounds(20, 60, 400, 150);
  v->SetNrCols(4);
  v->SetNrRows(1);
  const char* formats[] = {"[l][120]red|green|blue|grey|black", "[ddd.MM.yyyy][100]", "[f][80]",
                           "[ddd.MM.yyyy][100]"};
  const char16_t* cells[] = {u"blue", u"03.03.2024", u"1,5", u""};
  for (Integer c = 1; c <= 4; ++c) {
    v->SetHeader(c, TNameStrType("Field " + std::to_string(c)));
    v->SetColumnFormat(c, TColFmtString(formats[c - 1]));
    v->SetElem(c, 1, cells[c - 1]);
  }
  Integer result = 0;
  OnChoose = [&] {
    result = v->EditRowEntries(1, 320, 240);
    return result == mrOk;
  };
  TForm* f = nullptr;
  TComboBox* box = nullptr;
  TDateTimePicker* picker = nullptr;
  TNumIO* num = nullptr;
  // What the server shows of the dialog and the 150 pixels below it, saved as <Name>.png.
  auto shot = [&](const char* Name) {
    const char* dir = std::getenv("KYT_PICTURE_DIR");
    if (dir == nullptr || *dir == 0) return;
    const TPoint o = f->ClientToScreen({0, 0});
    const Integer w = f->Width() + 20, h = f->Height() + 150;
    const std::vector<Byte> d = Look->Image(Look->S->root, {o.X - 10, o.Y - 30, o.X + w, o.Y + h});
    if (d.size() < static_cast<std::size_t>(4 * (w + 10) * (h + 30))) return;
    TBitmap b(w + 10, h + 30);
    for (Integer y = 0; y < h + 30; ++y)
      for (Integer x = 0; x < w + 10; ++x) {
        const std::size_t i = 4 * static_cast<std::size_t>(y * (w + 10) + x);
        b.SetPixel(x, y, RGB(d[i + 2], d[i + 1], d[i]));
      }
    TPngImage png;
    png.Assign(&b);
    png.SaveToFile(Utf8ToString(std::string(dir) + "/" + Name + ".png"));
  };
  TPerson person({
      PressChoose(true),
      {"the dialog shows",
       [&] {
         f = Shown<TForm>();
         if (f == nullptr || f == &Owner) return false;
         box = dynamic_cast<TComboBox*>(f->FindComponent(u"runtime_rlre_CBox1"));
         picker = dynamic_cast<TDateTimePicker*>(f->FindComponent(u"runtime_rlre_DtPick2"));
         num = dynamic_cast<TNumIO*>(f->FindComponent(u"runtime_rlre_NumIO3"));
         return box != nullptr && picker != nullptr && num != nullptr && box->Focused();
       },
       [&] { Look->Tap(kF4); }},
      {"the list open", [&] { return box->DroppedDown(); },
       [&] {
         Look->Tap(kDown);
         Pump(100);
         shot("x11_roweditor_list_open");
         Look->Tap(kReturn);
       }},
      {"grey picked, the dialog open",
       [&] { return !box->DroppedDown() && box->ItemIndex() == 3 && Shown<TForm>() == f; },
       [&] {
         shot("x11_roweditor_list_picked");
         Look->Tap(kTab);
         Look->Tap(kF4);
       }},
      {"the month list open", [&] { return picker->Focused() && picker->DroppedDown(); },
       [&] {
         Look->Tap(kDown);
         Pump(100);
         shot("x11_roweditor_month_open");
         Look->Tap(kReturn);
       }},
      {"the 4th picked, the dialog open",
       [&] {
         return !picker->DroppedDown() && picker->Text() == u"04.03.2024" && Shown<TForm>() == f;
       },
       [&] {
         Look->Tap(kTab);
         Look->Tap(kEnd);
         Look->Tap(kBackSpace);
       }},
      {"1,5 still shown", [&] { return num->Focused() && num->Text() == u"1,5"; },
       [&] {
         shot("x11_roweditor_refused_key");
         Look->Tap(kReturn);
       }},
  });
  WaitChosen();
  EXPECT_TRUE(person.Done());
  EXPECT_EQ(result, mrOk);
  EXPECT_EQ(v->Elem(1, 1), u"grey");
  EXPECT_EQ(v->Elem(2, 1), u"04.03.2024");
  EXPECT_EQ(v->Elem(3, 1), u"1,5");
  EXPECT_EQ(v->Elem(4, 1), u"");
  EXPECT_TRUE(PumpUntil([&] { return Owner.Active(); }));
}

// The row editor opened with Enter on a button waits for the user (the Enter that opened it
// does not end it): typed text and Escape cancel it, and the row stays; opened again the same
// way, Enter in its field ends it with OK and writes the text.
TEST_F(X11Dialogs, TheRowEditorOpenedWithEnterWaitsAndEscapeCancelsIt) {
  auto* v = new TReportListView(&Owner);  // owned by the form
  v->SetParent(&Owner);
  v->SetBounds(20, 60, 400, 150);
  v->SetNrCols(1);
  v->SetNrRows(1);
  v->SetHeader(1, TNameStrType("Name"));
  v->SetColumnFormat(1, TColFmtString("[s][100]"));
  v->SetElem(1, 1, u"old");
  Integer result = 0;
  OnChoose = [&] {
    result = v->EditRowEntries(1, 320, 240);
    return result == mrOk;
  };
  for (const bool ok : {false, true}) {
    SCOPED_TRACE(ok ? "Enter" : "Escape");
    TForm* f = nullptr;
    TEdit* e = nullptr;
    TPerson person({
        PressChoose(false),
        {"the dialog shows, its field focused",
         [&] {
           f = Shown<TForm>();
           if (f == nullptr || f == &Owner) return false;
           e = dynamic_cast<TEdit*>(f->FindComponent(u"runtime_rlre_Edit1"));
           return e != nullptr && e->Focused();
         },
         [&] { Type(u"new"); }},
        {"the text typed, the dialog open",
         [&] { return e->Text() == u"new" && Shown<TForm>() == f && f->ModalResult() == mrNone; },
         [&] { Look->Tap(ok ? kReturn : kEscape); }},
    });
    EXPECT_EQ(WaitChosen(), ok);
    EXPECT_TRUE(person.Done());
    EXPECT_EQ(result, ok ? mrOk : mrCancel);
    EXPECT_EQ(v->Elem(1, 1), ok ? u"new" : u"old");
    EXPECT_TRUE(PumpUntil([&] { return Owner.Active(); }));
  }
}

// The row editor after an earlier main form was shown and deleted (outside any loop): it waits
// for the user, takes the digits typed into its number box and, after a click into its text
// box, the letters typed there, and Enter ends it with OK.
class X11ModalAfterAForm : public X11Test {};

TEST_F(X11ModalAfterAForm, TheRowEditorTakesKeysAfterAnEarlierMainFormWent) {
  if (Application().MainForm() != nullptr) GTEST_SKIP() << "another form is the main form";
  auto* first = new TForm();
  first->SetBounds(100, 100, 200, 100);
  first->SetCaption(u"First");
  first->Show();
  ASSERT_TRUE(PumpUntil([&] { return first->Active(); }));
  ASSERT_EQ(Application().MainForm(), first);
  delete first;
  Pump(50);
  TForm owner;
  owner.SetBounds(300, 200, 500, 300);
  owner.SetCaption(u"Owner");
  TReportListView* v = PutNumberAndTextRow(owner);
  auto* open = new TButton(&owner);
  open->SetParent(&owner);
  open->SetBounds(20, 20, 100, 25);
  bool done = false;
  Integer result = 0;
  open->OnClick = [&](TObject*) {
    result = v->EditRowEntries(1, 320, 240);
    done = true;
  };
  owner.Show();
  ASSERT_TRUE(PumpUntil([&] { return owner.Active(); }));
  open->SetFocus();
  Pump(100);
  TForm* f = nullptr;
  TNumIO* num = nullptr;
  TEdit* edit = nullptr;
  TPerson person({
      {"the owner is ready", [&] { return owner.Active() && open->Focused(); },
       [&] { Look->Tap(kReturn); }},
      {"the dialog shows, its number box focused",
       [&] {
         auto* a = Screen().ActiveForm();
         f = a != nullptr && a != &owner && a->Visible() ? a : nullptr;
         if (f == nullptr) return false;
         num = dynamic_cast<TNumIO*>(f->FindComponent(u"runtime_rlre_NumIO1"));
         edit = dynamic_cast<TEdit*>(f->FindComponent(u"runtime_rlre_Edit2"));
         return num != nullptr && edit != nullptr && num->Focused();
       },
       [&] { TypeText(*Look, u"7"); }},
      {"7 typed", [&] { return num->Text() == u"7"; },
       [&] {
         Look->Click(edit->ClientToScreen({5, 5}));
       }},
      {"the text box focused by the click", [&] { return edit->Focused(); },
       [&] {
         Look->Tap(kEnd);
         TypeText(*Look, u"abc");
       }},
      {"abc typed", [&] { return edit->Text() == u"oldabc"; }, [&] { Look->Tap(kReturn); }},
  });
  EXPECT_TRUE(PumpUntil([&] { return done; }, 30000));
  EXPECT_TRUE(person.Done());
  EXPECT_EQ(result, mrOk);
  EXPECT_EQ(v->Elem(1, 1), u"7");
  EXPECT_EQ(v->Elem(2, 1), u"oldabc");
  owner.Hide();
}

}  // namespace
}  // namespace kyt
