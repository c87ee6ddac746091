// A key's character belongs to the control its key-down went to, on a real X server with XTEST
// as a person types (the server sends a key's press, and the backend posts its key-down and its
// character together): Enter on a button, or in an edit whose Default button it is, whose
// OnClick shows a modal form types nothing into that form; Escape that closes the table
// editor's pick list leaves the cell edit going; a form's KeyPreview hears nothing of what is
// typed into an open drop-down list; Shift+F10 and the Menu key open the table editor's data
// menu, whose Copy then runs from the keyboard.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "controls/KYT_ntabed.h"
#include "platform/controls/stdctrls.h"
#include "platform/graphics/clipboard.h"
#include "platform/graphics/images.h"
#include "tests/support/controls_test_util.h"
#include "tests/support/menu_form_cases.h"
#include "tests/support/ntabed_nominal.h"
#include "tests/support/tab_ways.h"
#include "tests/x11/x11_person.h"
#include "tests/x11/x11_test_util.h"

namespace kyt {
namespace {

using namespace testing_util;

constexpr xcb_keysym_t kF4 = 0xFFC1, kF10 = 0xFFC7, kMenu = 0xFF67;

class X11KeyChars : public X11Test {
 protected:
  void ShowActive(TForm& F) {
    F.Show();
    ASSERT_TRUE(PumpUntil([&] { return F.Active(); }));
    Pump(100);
  }
  // What the server shows around F (and 200 pixels below it), saved as <Name>.png into the
  // folder KYT_PICTURE_DIR names, when it names one, to be looked at.
  void Shot(TForm& F, const char* Name) {
    const char* dir = std::getenv("KYT_PICTURE_DIR");
    if (dir == nullptr || *dir == 0) return;
    const TPoint o = F.ClientToScreen({0, 0});
    const Integer w = F.Width() + 20, h = F.Height() + 230;
    const std::vector<Byte> d =
        Look->Image(Look->S->root, {o.X - 10, o.Y - 30, o.X + w - 10, o.Y + h - 30});
    if (d.size() < static_cast<std::size_t>(4 * w * h)) return;
    TBitmap b(w, h);
    for (Integer y = 0; y < h; ++y)
      for (Integer x = 0; x < w; ++x) {
        const std::size_t i = 4 * static_cast<std::size_t>(y * w + x);
        b.SetPixel(x, y, RGB(d[i + 2], d[i + 1], d[i]));
      }
    TPngImage png;
    png.Assign(&b);
    png.SaveToFile(Utf8ToString(std::string(dir) + "/" + Name + ".png"));
  }
};

// A form with an edit field and a button whose OnClick shows a dialog with a memo (focused) and
// an OK button. Enter on the button, or in the edit with the button Default: the dialog shows,
// x typed, Tab to OK and Enter: the memo holds "x" and heard nothing else.
TEST_F(X11KeyChars, EnterThatShowsAModalFormTypesNothingIntoIt) {
  for (const bool byDefault : {false, true}) {
    SCOPED_TRACE(byDefault ? "Enter in the edit, the button Default" : "Enter on the button");
    Log heard;
    TForm main;
    main.SetBounds(300, 200, 300, 160);
    main.SetCaption(u"Owner");
    auto* edit = PutOn<TEdit>(main, Bounds(10, 10, 150, 24));
    auto* open = PutOn<TButton>(main, Bounds(10, 60, 100, 25));
    open->SetCaption(u"Dialog...");
    open->SetDefault(byDefault);
    TForm dialog;
    dialog.SetBounds(420, 300, 300, 200);
    dialog.SetCaption(u"Dialog");
    auto* memo = PutOn<TMemo>(dialog, Bounds(10, 10, 200, 100));
    memo->OnKeyPress = [&heard](TObject*, Char& k) {
      heard.push_back(std::to_string(static_cast<int>(k)));
    };
    auto* ok = PutOn<TButton>(dialog, Bounds(10, 130, 75, 25));
    ok->SetCaption(u"OK");
    ok->SetModalResult(mrOk);
    TModalResult result = mrNone;
    bool returned = false;
    open->OnClick = [&](TObject*) {
      result = dialog.ShowModal();
      returned = true;
    };
    ShowActive(main);
    (byDefault ? static_cast<TWinControl*>(edit) : open)->SetFocus();
    TPerson person({
        {"the owner ready", [&] { return main.Active(); }, [&] { Look->Tap(kReturn); }},
        {"the dialog shows", [&] { return dialog.Visible() && memo->Focused(); },
         [&] {
           Shot(dialog, byDefault ? "x11_keychars_dialog_default" : "x11_keychars_dialog_button");
           Look->Tap('x');
           Look->Tap(kTab);
         }},
        {"OK focused", [&] { return ok->Focused(); }, [&] { Look->Tap(kReturn); }},
    });
    EXPECT_TRUE(PumpUntil([&] { return returned; }, 20000));
    EXPECT_TRUE(person.Done());
    EXPECT_EQ(result, mrOk);
    EXPECT_EQ(memo->Text(), u"x");
    EXPECT_EQ(heard, Log{"120"});
    main.Hide();
    Pump(50);
  }
}

// The table editor, its column 1 nominal (low, mid, high), cell (1, 1) holding 5: 1 typed, F4,
// Escape: the list closes and the edit goes on with the 1; Escape again ends it, and the cell
// holds 5.
TEST_F(X11KeyChars, EscapeThatClosesTheTableEditorsPickListKeepsTheCellEdit) {
  TForm f;
  f.SetBounds(300, 200, 440, 260);
  f.SetCaption(u"Table");
  TNTabEd* ed = MakeNominalEditor(f);
  ShowActive(f);
  ed->SetFocus();
  Look->Tap('1');
  ASSERT_TRUE(PumpUntil([&] { return ed->EditorMode(); }));
  auto* list = dynamic_cast<TInplaceEditList*>(ed->InplaceEditor());
  ASSERT_NE(list, nullptr);
  Look->Tap(kF4);
  ASSERT_TRUE(PumpUntil([&] { return list->ListVisible(); }));
  Pump(150);
  Shot(f, "x11_keychars_picklist_open");
  Look->Tap(kEscape);
  ASSERT_TRUE(PumpUntil([&] { return !list->ListVisible(); }));
  Pump(150);
  Shot(f, "x11_keychars_picklist_closed");
  EXPECT_TRUE(ed->EditorMode()) << "the cell edit goes on";
  EXPECT_EQ(list->Text(), u"1");
  Look->Tap(kEscape);
  ASSERT_TRUE(PumpUntil([&] { return !ed->EditorMode(); }));
  EXPECT_EQ(ed->Elem(1, 1), 5);
  f.Hide();
}

// A form with KeyPreview and a drop-down list combo box: with the list open, g, Space and Enter
// reach neither the form nor the box's OnKeyPress; with it closed the form hears a letter.
TEST_F(X11KeyChars, AFormsPreviewDoesNotHearTheKeysOfAnOpenList) {
  Log heard;
  TForm f;
  f.SetBounds(300, 200, 300, 260);
  f.SetCaption(u"Preview");
  f.SetKeyPreview(true);
  f.OnKeyPress = [&heard](TObject*, Char& k) {
    heard.push_back("form " + std::to_string(static_cast<int>(k)));
  };
  auto* box = PutOn<TComboBox>(f, Bounds(10, 10, 160, 24));
  box->SetStyle(csDropDownList);
  for (const char16_t* s : {u"red", u"green", u"blue", u"grey"}) box->Items().Add(s);
  box->SetItemIndex(0);
  box->OnKeyPress = [&heard](TObject*, Char& k) {
    heard.push_back("box " + std::to_string(static_cast<int>(k)));
  };
  ShowActive(f);
  box->SetFocus();
  Look->Tap(kF4);
  ASSERT_TRUE(PumpUntil([&] { return box->DroppedDown(); }));
  Look->Tap('g');
  Look->Tap(' ');
  Look->Tap('g');
  Pump(100);
  EXPECT_EQ(box->DropDownForm()->List().ItemIndex(), 3) << "g, g: green, then grey";
  Look->Tap(kReturn);
  ASSERT_TRUE(PumpUntil([&] { return !box->DroppedDown(); }));
  Pump(50);
  EXPECT_EQ(box->ItemIndex(), 3);
  EXPECT_EQ(heard, Log{});
  Look->Tap('b');
  ASSERT_TRUE(PumpUntil([&] { return !heard.empty(); }));
  Pump(50);
  EXPECT_EQ(heard, (Log{"form 98", "box 98"}));
  f.Hide();
}

// The table editor with table cell (2, 3) current: Shift+F10, and the Menu key, open its data
// menu; Down seven times and Enter choose Copy, which copies the cell.
TEST_F(X11KeyChars, ShiftF10AndTheMenuKeyOpenTheTableEditorsDataMenu) {
  for (const bool menuKey : {false, true}) {
    SCOPED_TRACE(menuKey ? "Menu key" : "Shift+F10");
    TForm f;
    f.SetBounds(300, 200, 440, 260);
    f.SetCaption(u"Table");
    auto* ed = PutOn<TNTabEd>(f, Bounds(10, 10, 400, 200));
    ed->SetClipboardUseFullPrec(false);
    for (Integer c = 1; c <= 3; ++c)
      for (Integer r = 1; r <= 4; ++r) ed->SetElem(c, r, 10 * c + r);
    ed->SetSelection({3, 3, 3, 3});
    ShowActive(f);
    ed->SetFocus();
    Clipboard().SetAsText(u"before");
    bool done = false;
    TPerson person({
        {"the editor focused", [&] { return ed->Focused(); },
         [&] {
           if (menuKey) {
             Look->Tap(kMenu);
           } else {
             Look->Key(kShift, true);
             Look->Tap(kF10);
             Look->Key(kShift, false);
           }
         }},
        {"the menu shows", [&] { return VisibleMenuWindows() == 1; },
         [&] {
           Shot(f, menuKey ? "x11_keychars_menu_key" : "x11_keychars_shift_f10");
           for (int i = 0; i < 7; ++i) Look->Tap(kDown);
           Look->Tap(kReturn);
         }},
        {"the menu gone", [&] { return VisibleMenuWindows() == 0; }, [&] { done = true; }},
    });
    EXPECT_TRUE(PumpUntil([&] { return done; }, 20000));
    EXPECT_TRUE(person.Done());
    EXPECT_EQ(Clipboard().AsText(), u" 23.000\r\n");
    f.Hide();
    Pump(50);
  }
}

}  // namespace
}  // namespace kyt
