// A key's character belongs to the control its key-down went to. The character that follows a
// key-down goes to the window that took the key-down while the keys still go there, and nowhere
// once that window has lost them or took the key-down whole: Enter on a button whose OnClick
// shows a modal form types nothing into that form, Escape that closes a cell editor's list
// leaves the grid alone, and a form's KeyPreview does not hear the keys of an open drop-down
// list. The class check runs every windowed control of the framework (from its headers) with
// the keys that act on it.
#include <memory>
#include <string>

#include "platform/controls/comctrls.h"
#include "platform/controls/extctrls.h"
#include "platform/controls/grids.h"
#include "platform/controls/menus.h"
#include "platform/controls/stdctrls.h"
#include "tests/support/controls_test_util.h"
#include "tests/support/key_chars.h"
#include "tests/support/pick_grid.h"
#include "tests/support/tab_ways.h"

namespace kyt {
namespace {

using namespace testing_util;

class KeyChars : public ControlsTest {};

// ---- the faults as a user meets them ----------------------------------------------------------

// A form with an edit field and a button whose OnClick shows a dialog holding a memo (focused)
// and an edit field; the dialog's responder types "x" into the memo and closes the dialog.
struct TButtonAndDialog {
  Log Heard;
  TForm Main;
  TEdit* Edit = new TEdit(&Main);
  TButton* Open = new TButton(&Main);
  TForm Dialog;
  TMemo* Memo = new TMemo(&Dialog);
  TEdit* DialogEdit = new TEdit(&Dialog);
  String Typed;  // the memo's text once "x" was typed
  TButtonAndDialog() {
    Main.SetBounds(100, 100, 300, 200);
    Edit->SetParent(&Main);
    Edit->SetBounds(10, 10, 100, 24);
    Open->SetParent(&Main);
    Open->SetBounds(10, 50, 75, 25);
    Open->OnClick = [this](TObject*) { Dialog.ShowModal(); };
    Dialog.SetBounds(200, 200, 300, 200);
    Memo->SetParent(&Dialog);
    Memo->SetBounds(10, 10, 200, 80);
    DialogEdit->SetParent(&Dialog);
    DialogEdit->SetBounds(10, 100, 100, 24);
    for (const auto& p :
         {std::pair<TWinControl*, std::string>{Memo, "Memo"}, {DialogEdit, "Edit"}}) {
      const std::string n = p.second;
      p.first->OnKeyPress = [this, n](TObject*, Char& k) {
        Heard.push_back(n + " " + std::to_string(static_cast<int>(k)));
      };
    }
    Main.Show();
  }
  // Hidden, the main form goes without terminating the application, whose modal forms would
  // then take no input, for the next case.
  ~TButtonAndDialog() { Main.Hide(); }
  TButtonAndDialog(const TButtonAndDialog&) = delete;
  TButtonAndDialog& operator=(const TButtonAndDialog&) = delete;
};

// Enter on the button, and Enter in the edit field whose Default button it is: the dialog
// shows with its memo focused and hears no Enter; typing "x" gives "x" alone. Space on the
// button (which clicks at the key's release) shows the dialog the same way.
TEST_F(KeyChars, EnterOnAButtonThatShowsAModalFormTypesNothingIntoIt) {
  const struct {
    const char* Name;
    bool Default;  // Enter in the edit, the button being the Default one
    Word Key;
    Char Sent;
  } ways[] = {{"Enter on the button", false, VK_RETURN, u'\r'},
              {"Enter in the edit, the button Default", true, VK_RETURN, u'\r'},
              {"Space on the button", false, VK_SPACE, u' '}};
  for (const auto& w : ways) {
    SCOPED_TRACE(w.Name);
    TButtonAndDialog s;
    s.Open->SetDefault(w.Default);
    (w.Default ? static_cast<TWinControl*>(s.Edit) : s.Open)->SetFocus();
    bool shown = false;
    TScopedModalResponder respond([&](TForm& F) {
      shown = true;
      EXPECT_EQ(&F, &s.Dialog);
      // The keyboard's character came with the key-down and waits in the queue.
      Application().ProcessMessages();
      EXPECT_TRUE(s.Memo->Focused());
      Desk().TypeText(u"x");
      s.Typed = s.Memo->Text();
    });
    Desk().PressKey(w.Key, {}, w.Sent);
    EXPECT_TRUE(shown);
    EXPECT_EQ(s.Typed, u"x") << "the memo holds the key's character";
    EXPECT_EQ(s.Heard, Log{"Memo 120"});
  }
}

// A key-down handler that moves the focus (Enter as Tab) or closes its form: the character goes
// to neither the control that has the focus now nor the form behind.
TEST_F(KeyChars, AKeyDownHandlerThatMovesTheFocusOrClosesTheFormSendsItsCharacterNowhere) {
  for (const bool closes : {false, true}) {
    SCOPED_TRACE(closes ? "closes the form" : "moves the focus");
    Log heard;
    TForm behind;
    behind.SetBounds(500, 100, 200, 100);
    auto* b = new TEdit(&behind);
    b->SetParent(&behind);
    TForm f;
    f.SetBounds(100, 100, 300, 200);
    auto* first = new TEdit(&f);
    first->SetParent(&f);
    first->SetBounds(10, 10, 100, 24);
    auto* next = new TEdit(&f);
    next->SetParent(&f);
    next->SetBounds(10, 50, 100, 24);
    for (const auto& p :
         {std::pair<TEdit*, std::string>{first, "first"}, {next, "next"}, {b, "b"}}) {
      const std::string n = p.second;
      p.first->OnKeyPress = [&heard, n](TObject*, Char& k) {
        heard.push_back(n + " " + std::to_string(static_cast<int>(k)));
      };
    }
    first->OnKeyDown = [&](TObject*, Word& k, TShiftState) {
      if (k != VK_RETURN) return;
      if (closes) {
        f.Close();
      } else {
        f.SelectNext(first, true, true);
      }
    };
    behind.Show();
    f.Show();
    first->SetFocus();
    Desk().TypeText(u"a\r");
    EXPECT_EQ(f.Visible(), !closes);
    if (!closes) {
      EXPECT_TRUE(next->Focused());
    }
    EXPECT_EQ(heard, Log{"first 97"});
    // The next key is typed where the focus is.
    Desk().TypeText(u"b");
    EXPECT_EQ(heard.back(), closes ? "b 98" : "next 98");
  }
}

// A key-down whose handler runs a message loop while the keys stay with its control: the
// character comes to that control in the loop, as typing does; so do characters that come
// without a key-down of their own.
TEST_F(KeyChars, TheControlThatKeepsTheKeysGetsItsCharacterAlsoInALoop) {
  Log heard;
  TForm f;
  f.SetBounds(100, 100, 300, 200);
  auto* e = new TEdit(&f);
  e->SetParent(&f);
  e->OnKeyPress = [&heard](TObject*, Char& k) {
    heard.push_back(std::to_string(static_cast<int>(k)));
  };
  e->OnKeyDown = [&heard](TObject*, Word& k, TShiftState) {
    if (k != 'Q') return;
    Application().ProcessMessages();
    heard.push_back("loop done");
  };
  f.Show();
  e->SetFocus();
  Desk().TypeText(u"q");
  Desk().Character(u'\u00e9');
  EXPECT_EQ(heard, (Log{"113", "loop done", "233"}));
  EXPECT_EQ(e->Text(), u"q\u00e9");
}

// A pick grid editing its cells (its editor opens on cell (1, 1), which shows "green").
TPickGrid* MakePickGrid(TForm& F) {
  auto* g = new TPickGrid(&F);
  g->SetParent(&F);
  g->SetBounds(10, 10, 330, 130);
  g->SetOptions(g->Options() + TGridOptions{goEditing});
  g->OnGetEditText = [](TObject*, Integer, Integer, String& v) { v = u"green"; };
  return g;
}

// The grid's pick list editor: a letter typed, the list opened and closed with Escape; the
// edit goes on with the typed text, and the next Escape ends it without a change. The grid
// hears no Escape character.
TEST_F(KeyChars, EscapeThatClosesACellEditorsListLeavesTheEditToTheNextEscape) {
  Log sets, heard;
  TForm f;
  f.SetBounds(100, 100, 400, 300);
  TPickGrid* g = MakePickGrid(f);
  g->OnSetEditText = [&sets](TObject*, Integer, Integer, const String& v) {
    sets.push_back(StringToUtf8(v));
  };
  g->OnKeyPress = [&heard](TObject*, Char& k) {
    heard.push_back(std::to_string(static_cast<int>(k)));
  };
  f.Show();
  g->SetFocus();
  Desk().TypeText(u"b");
  auto* e = dynamic_cast<TInplaceEditList*>(g->InplaceEditor());
  ASSERT_NE(e, nullptr);
  ASSERT_EQ(e->Text(), u"b");
  Desk().PressKey(VK_F4);
  ASSERT_TRUE(e->ListVisible());
  Desk().PressKey(VK_ESCAPE, {}, Char{27});
  EXPECT_FALSE(e->ListVisible());
  EXPECT_TRUE(g->EditorMode()) << "the edit goes on";
  EXPECT_EQ(e->Text(), u"b");
  EXPECT_EQ(heard, Log{"98"}) << "the grid heard the typed b only";
  Desk().PressKey(VK_ESCAPE, {}, Char{27});
  EXPECT_FALSE(g->EditorMode());
  EXPECT_TRUE(sets.empty()) << "the cell keeps its text";
  EXPECT_EQ(heard, Log{"98"});
}

// A form with KeyPreview: the letters and Space typed into the open list of a drop-down list
// combo box, and the keys the open list takes, reach neither the form nor the box's OnKeyPress;
// with the list closed the form hears them first, as it does every key.
TEST_F(KeyChars, AFormsPreviewDoesNotHearTheKeysOfAnOpenList) {
  Log heard;
  TForm f;
  f.SetBounds(100, 100, 300, 200);
  f.SetKeyPreview(true);
  f.OnKeyPress = [&heard](TObject*, Char& k) {
    heard.push_back("form " + std::to_string(static_cast<int>(k)));
  };
  f.OnKeyDown = [&heard](TObject*, Word& k, TShiftState) {
    if (k != VK_MENU) heard.push_back("form down " + std::to_string(k));
  };
  auto* box = new TComboBox(&f);
  box->SetParent(&f);
  box->SetStyle(csDropDownList);
  for (const char16_t* s : {u"red", u"green", u"blue", u"grey"}) box->Items().Add(s);
  box->SetItemIndex(0);
  f.Show();
  box->SetFocus();
  Desk().PressKey(VK_F4);
  ASSERT_TRUE(box->DroppedDown());
  heard.clear();
  Desk().TypeText(u"g g");
  Desk().PressKey(VK_DOWN);
  EXPECT_TRUE(box->DroppedDown());
  EXPECT_EQ(heard, Log{});
  Desk().PressKey(VK_RETURN, {}, u'\r');
  EXPECT_FALSE(box->DroppedDown());
  EXPECT_EQ(heard, Log{});
  Desk().TypeText(u"b");
  EXPECT_EQ(heard, (Log{"form down 66", "form 98"}));
}

// ---- the class check --------------------------------------------------------------------------

template <class T>
T* Put(TForm& F, std::function<void(T&)> Setup = nullptr) {
  T* c = PutOn<T>(F, Bounds(10, 10, 200, 24));
  if (Setup) Setup(*c);
  return c;
}

void Colours(TStringList& Items) {
  for (const char16_t* s : {u"red", u"green", u"blue", u"grey", u"black"}) Items.Add(s);
}

// The button named Name on the focused control's form runs the key.
TKeyHook HookButton(const char16_t* Name) {
  return [Name](TWinControl& Focused, const TActingKey&, std::function<void()> Run) {
    auto* b = dynamic_cast<TButton*>(GetParentForm(&Focused)->FindComponent(Name));
    ASSERT_NE(b, nullptr);
    b->OnClick = [Run](TObject*) { Run(); };
  };
}

const auto kOnClick = HookEvent<TControl, &TControl::OnClick>;
const auto kComboDropDown = HookEvent<TCustomComboBox, &TCustomComboBox::OnDropDown>;
const auto kComboCloseUp = HookEvent<TCustomComboBox, &TCustomComboBox::OnCloseUp>;
const auto kComboChange = HookEvent<TCustomComboBox, &TCustomComboBox::OnChange>;
const auto kPickerDropDown = HookEvent<TDateTimePicker, &TDateTimePicker::OnDropDown>;
const auto kPickerCloseUp = HookEvent<TDateTimePicker, &TDateTimePicker::OnCloseUp>;
const auto kPickerChange = HookEvent<TDateTimePicker, &TDateTimePicker::OnChange>;

std::vector<TKeyCharCase> FrameworkCases() {
  auto combo = [](TComboBoxStyle Style) {
    return [Style](TForm& F) -> TWinControl* {
      return Put<TComboBox>(F, [Style](TComboBox& c) {
        c.SetStyle(Style);
        Colours(c.Items());
        c.SetItemIndex(2);
      });
    };
  };
  // The open list's keys: Enter takes the highlighted item (OnChange, OnCloseUp), Escape, F4 and
  // Alt+Down close it (OnCloseUp).
  const std::vector<TKeyUse> comboOpen = {{kKeyEnter, kComboChange},
                                          {kKeyEnter, kComboCloseUp},
                                          {kKeyEscape, kComboCloseUp},
                                          {kKeyF4, kComboCloseUp},
                                          {kKeyAltDown, kComboCloseUp}};
  std::vector<TKeyUse> listOpen = comboOpen;
  // A list style's open list takes the letters and Space itself.
  listOpen.push_back({kKeyLetter});
  listOpen.push_back({kKeySpace});
  std::vector<TKeyUse> comboClosed = {{kKeyEnter, HookOnKeyDown}, {kKeyEscape, HookOnKeyDown},
                                      {kKeySpace, HookOnKeyDown}, {kKeyLetter, HookOnKeyDown},
                                      {kKeyF4, kComboDropDown},   {kKeyAltDown, kComboDropDown}};
  std::vector<TKeyUse> pickerClosed = comboClosed;
  pickerClosed[4].Hook = pickerClosed[5].Hook = kPickerDropDown;
  const std::vector<TKeyUse> pickerOpen = {{kKeyEnter, kPickerChange},
                                           {kKeyEnter, kPickerCloseUp},
                                           {kKeyEscape, kPickerCloseUp},
                                           {kKeyF4, kPickerCloseUp},
                                           {kKeyAltDown, kPickerCloseUp},
                                           {kKeyLetter},
                                           {kKeySpace}};
  auto grid = [](TForm& F) -> TWinControl* {
    auto* g = Put<TDrawGrid>(F);
    g->SetBounds(10, 10, 330, 130);
    g->SetOptions(g->Options() + TGridOptions{goEditing});
    g->OnGetEditText = [](TObject*, Integer, Integer, String& v) { v = u"text"; };
    return g;
  };
  auto showEditor = [](TWinControl& C) { dynamic_cast<TCustomGrid&>(C).ShowEditor(); };
  // The cell editor: Escape ends the edit (the focus goes back to the grid); every key also
  // reaches the editor's OnKeyDown first.
  std::vector<TKeyUse> editor = ActingKeysOnKeyDown();
  editor.push_back({kKeyEscape});
  auto menuOn = [](TForm& F) -> TWinControl* {
    auto* e = Put<TEdit>(F);
    auto* menu = new TPopupMenu(&F);  // owned by the form
    for (const char16_t* caption : {u"&Go", u"&Stay"}) {
      auto* i = new TMenuItem(menu);
      i->SetCaption(caption);
      menu->Items().Add(i);
    }
    menu->SetName(u"Menu");
    e->SetPopupMenu(menu);
    return e;
  };
  // Shift+F10 opens the menu; in its loop Down highlights "Go" and the key is played there.
  auto inMenu = [](const TActingKey& K, TKeyScene& S) {
    S.Steps = {[] { HeadlessBackend().PressKey(VK_DOWN); }, [K] { SendActingKey(K); }};
    HeadlessBackend().PressKey(VK_F10, {ssShift});
  };
  const TKeyHook goItem = [](TWinControl& Focused, const TActingKey&, std::function<void()> Run) {
    auto* m = dynamic_cast<TPopupMenu*>(GetParentForm(&Focused)->FindComponent(u"Menu"));
    ASSERT_NE(m, nullptr);
    m->Items().Items(0)->OnClick = [Run](TObject*) { Run(); };
  };
  auto withButton = [](bool Cancel) {
    return [Cancel](TForm& F) -> TWinControl* {
      auto* b = new TButton(&F);  // owned by the form
      b->SetParent(&F);
      b->SetBounds(10, 200, 75, 25);
      b->SetName(u"Button");
      b->SetDefault(!Cancel);
      b->SetCancel(Cancel);
      return Put<TEdit>(F);
    };
  };
  std::vector<TKeyUse> button = ActingKeysOnKeyDown();
  button.erase(button.begin());  // Enter is the button's click, not a key-down for OnKeyDown
  button.push_back({kKeyEnter, kOnClick});
  button.push_back({kKeySpace, kOnClick, true});
  return {
      {"edit", "TEdit", [](TForm& F) { return Put<TEdit>(F); }, ActingKeysOnKeyDown()},
      {"memo", "TMemo", [](TForm& F) { return Put<TMemo>(F); }, ActingKeysOnKeyDown()},
      {"button", "TButton", [](TForm& F) { return Put<TButton>(F); }, button},
      {"Default button", "TButton", withButton(false), {{kKeyEnter, HookButton(u"Button")}}},
      {"Cancel button", "TButton", withButton(true), {{kKeyEscape, HookButton(u"Button")}}},
      {"list box", "TListBox",
       [](TForm& F) { return Put<TListBox>(F, [](TListBox& l) { Colours(l.Items()); }); },
       ActingKeysOnKeyDown()},
      {"combo box", "TComboBox", combo(csDropDown), comboClosed},
      {"combo box, its list open", "TComboBox", combo(csDropDown), comboOpen, OpenListAndMove},
      {"drop-down list combo box", "TComboBox", combo(csDropDownList), comboClosed},
      {"drop-down list combo box, its list open", "TComboBox", combo(csDropDownList), listOpen,
       OpenListAndMove},
      {"simple combo box", "TComboBox", combo(csSimple), ActingKeysOnKeyDown()},
      {"date picker", "TDateTimePicker", [](TForm& F) { return Put<TDateTimePicker>(F); },
       pickerClosed},
      {"date picker, its month open", "TDateTimePicker",
       [](TForm& F) { return Put<TDateTimePicker>(F); }, pickerOpen, OpenListAndMove},
      {"tree view", "TTreeView",
       [](TForm& F) {
         return Put<TTreeView>(F, [](TTreeView& t) {
           t.SetBounds(10, 10, 200, 120);
           t.Items().AddChild(t.Items().Add(nullptr, u"root"), u"leaf");
         });
       },
       ActingKeysOnKeyDown()},
      {"draw grid", "TDrawGrid", grid, ActingKeysOnKeyDown()},
      {"draw grid's cell editor", "TInplaceEdit", grid, editor, showEditor},
      {"pick list editor",
       "TInplaceEditList",
       [](TForm& F) -> TWinControl* { return MakePickGrid(F); },
       {{kKeyF4}, {kKeyAltDown}, {kKeyEnter, HookOnKeyDown}, {kKeyLetter, HookOnKeyDown}},
       showEditor},
      {"pick list editor, its list open",
       "TInplaceEditList",
       [](TForm& F) -> TWinControl* { return MakePickGrid(F); },
       {{kKeyEnter}, {kKeyEscape}, {kKeyF4}, {kKeyAltDown}},
       [](TWinControl& C) {
         dynamic_cast<TCustomGrid&>(C).ShowEditor();
         OpenListAndMove(C);
       }},
      {"panel", "TPanel", [](TForm& F) { return Put<TPanel>(F); }, ActingKeysOnKeyDown()},
      {"popup menu",
       "TPopupMenu",
       menuOn,
       {{kKeyEnter, goItem}, {kKeySpace, goItem}, {kKeyLetter, goItem}, {kKeyEscape}},
       nullptr,
       inMenu},
  };
}

// Classes of the framework's headers left out of the check, with the reason.
const std::map<std::string, std::string> kLeftOut = {
    {"TWinControl", "the base of every windowed control: no key of its own"},
    {"TCustomControl", "a base without keys of its own"},
    {"TCustomEdit", "the base of TEdit and TMemo, checked there"},
    {"TCustomMemo", "the base of TMemo, checked there"},
    {"TCustomListBox", "the base of TListBox, checked there"},
    {"TCustomComboBox", "the base of TComboBox, checked there"},
    {"TCustomTreeView", "the base of TTreeView, checked there"},
    {"TCustomGrid", "the base of TDrawGrid, checked there"},
    {"TCustomDrawGrid", "the base of TDrawGrid, checked there"},
    {"TCustomPanel", "the base of TPanel, checked there"},
    {"TForm",
     "keys reach a form only while none of its controls has the focus; every case has its "
     "form's KeyPreview on"},
    {"TDropDownForm",
     "never has the focus: the keys stay with the control that opened it (the combo box, "
     "picker and pick list cases)"},
    {"TOpenDialogForm",
     "a form of edits, list boxes, a combo box and buttons, each a case; its Enter and Escape "
     "are checked with the dialogs"},
    {"TColorDialogForm",
     "a form of a grid, edits and buttons, each a case; its Enter and Escape are checked with "
     "the dialogs"},
};

TEST_F(KeyChars, EveryControlsActingKeySendsItsCharacterNowhereElse) {
  const std::vector<TKeyCharCase> cases = FrameworkCases();
  CheckKeyCharScope(cases, kLeftOut, DeclaredKeyedClasses({"platform/controls"}));
  CheckKeyCharCases(cases);
}

}  // namespace
}  // namespace kyt
