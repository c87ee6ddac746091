// A key's character belongs to the control its key-down went to, for the controls of the
// package: Escape that closes the table editor's pick list leaves the cell edit going (the next
// Escape ends it without a change), Enter on a button whose OnClick opens the report list's row
// editor leaves that dialog to the user, and every windowed control of the package's headers
// sends the character of a key that acts on it to no other control and no other form.
#include "tests/support/key_chars.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "controls/KYT_Colsel.h"
#include "controls/KYT_FolderTree.h"
#include "controls/KYT_MiniCal.h"
#include "controls/KYT_NumIO.h"
#include "controls/KYT_Thumbnails.h"
#include "controls/KYT_marksel.h"
#include "controls/KYT_ntabed.h"
#include "controls/KYT_onoffbut.h"
#include "controls/KYT_replist.h"
#include "tests/support/controls_test_util.h"
#include "tests/support/ntabed_nominal.h"
#include "tests/support/tab_ways.h"

namespace kyt {
namespace {

using namespace testing_util;

class KeyChars : public ControlsTest {};

// Cell 5 of the nominal column, 1 typed, the list opened with F4 and closed with Escape: the
// edit goes on with the 1; the next Escape ends it, and the cell holds 5.
TEST_F(KeyChars, EscapeThatClosesTheTableEditorsPickListLeavesTheCellEditGoing) {
  TForm f;
  f.SetBounds(100, 100, 440, 260);
  TNTabEd* ed = MakeNominalEditor(f);
  f.Show();
  ed->SetFocus();
  Desk().TypeText(u"1");
  auto* list = dynamic_cast<TInplaceEditList*>(ed->InplaceEditor());
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(ed->EditorMode());
  ASSERT_EQ(list->Text(), u"1");
  Desk().PressKey(VK_F4);
  ASSERT_TRUE(list->ListVisible());
  Desk().PressKey(VK_ESCAPE, {}, Char{27});
  EXPECT_FALSE(list->ListVisible());
  EXPECT_TRUE(ed->EditorMode()) << "the cell edit goes on";
  EXPECT_EQ(list->Text(), u"1");
  EXPECT_EQ(ed->Elem(1, 1), 5);
  Desk().PressKey(VK_ESCAPE, {}, Char{27});
  EXPECT_FALSE(ed->EditorMode());
  EXPECT_EQ(ed->Elem(1, 1), 5) << "Escape discards the typed text";
  EXPECT_EQ(ed->CellState(1, 1), 0);
  // Enter on the open list takes the item, and the next Enter stores it.
  Desk().TypeText(u"low");
  Desk().PressKey(VK_F4);
  ASSERT_TRUE(list->ListVisible());
  Desk().PressKey(VK_DOWN);
  Desk().PressKey(VK_RETURN, {}, u'\r');
  EXPECT_FALSE(list->ListVisible());
  EXPECT_TRUE(ed->EditorMode());
  EXPECT_EQ(list->Text(), u"mid");
  Desk().PressKey(VK_RETURN, {}, u'\r');
  EXPECT_FALSE(ed->EditorMode());
  EXPECT_EQ(ed->Elem(1, 1), 1);
}

// Enter on a button whose OnClick opens the row editor: the dialog waits for the user (no Enter
// ends it with OK), who types into its field and ends it with Escape; the row stays as it was.
TEST_F(KeyChars, EnterOnAButtonOpensTheRowEditorForTheUser) {
  TForm f;
  f.SetBounds(100, 100, 400, 300);
  auto* v = new TReportListView(&f);  // owned by the form
  v->SetParent(&f);
  v->SetBounds(10, 10, 300, 150);
  v->SetNrCols(1);
  v->SetNrRows(1);
  v->SetColumnFormat(1, TColFmtString("[s][100]"));
  v->SetElem(1, 1, u"old");
  auto* open = new TButton(&f);
  open->SetParent(&f);
  open->SetBounds(10, 200, 75, 25);
  Integer result = -1;
  open->OnClick = [&](TObject*) { result = v->EditRowEntries(1, 0, 0); };
  f.Show();
  open->SetFocus();
  TModalResult seen = -1;
  String typed;
  TScopedModalResponder respond([&](TForm& D) {
    Application().ProcessMessages();
    seen = D.ModalResult();
    auto* e = dynamic_cast<TEdit*>(D.FindComponent(u"runtime_rlre_Edit1"));
    ASSERT_NE(e, nullptr);
    ASSERT_TRUE(e->Focused());
    Desk().TypeText(u"x");
    typed = e->Text();
    Desk().PressKey(VK_ESCAPE, {}, Char{27});
  });
  Desk().PressKey(VK_RETURN, {}, u'\r');
  EXPECT_EQ(seen, mrNone) << "the Enter that opened the dialog ended it";
  EXPECT_EQ(typed, u"x") << "the field's text was selected";
  EXPECT_EQ(result, mrCancel);
  EXPECT_EQ(v->Elem(1, 1), u"old");
}

// ---- the class check --------------------------------------------------------------------------

template <class T>
T* Put(TForm& F) {
  return PutOn<T>(F, Bounds(10, 10, 400, 200));
}

// Cell editors: Escape (its own) ends the edit and gives the focus back to the grid; the other
// keys reach the editor's OnKeyDown (a pick list's F4 and Alt+Down open the list instead).
std::vector<TKeyUse> CellEditorUses(bool PickList) {
  std::vector<TKeyUse> v;
  for (const auto& k : kActingKeys) {
    const bool opens = PickList && (k.Key == VK_F4 || k.Key == VK_DOWN);
    v.push_back({k, opens ? nullptr : TKeyHook(HookOnKeyDown)});
  }
  v.push_back({kKeyEscape});
  return v;
}

std::vector<TKeyCharCase> PackageCases() {
  const auto dropDown = HookEvent<TCustomComboBox, &TCustomComboBox::OnDropDown>;
  const auto closeUp = HookEvent<TCustomComboBox, &TCustomComboBox::OnCloseUp>;
  const auto change = HookEvent<TCustomComboBox, &TCustomComboBox::OnChange>;
  auto colours = [](TForm& F) -> TWinControl* {
    auto* c = Put<TColSel>(F);
    c->SetBounds(10, 10, 160, 24);
    c->SetItemIndex(2);
    return c;
  };
  auto nominal = [](TForm& F) -> TWinControl* { return MakeNominalEditor(F); };
  // A report list with an editable column, its first data row current.
  auto report = [](TForm& F) -> TWinControl* {
    auto* v = Put<TReportListView>(F);
    v->SetNrCols(2);
    v->SetNrRows(3);
    TGridOptions o = v->Options();
    o.Exclude(goRowSelect);
    v->SetOptions(o);
    v->SetColumnEditable(1, true);
    v->SetElem(1, 1, u"text");
    return v;
  };
  // A click on the editable cell of data row 1 (grid column 0 spans x 0 .. 63, the data row
  // y 21 .. 44 under the header row), which makes it current.
  auto clickCell = [](TWinControl& C) {
    HeadlessBackend().AdvanceTime(1000);
    HeadlessBackend().Click(C, 30, 33);
  };
  // A typed 7 opens the cell editor.
  auto typeInto = [](TWinControl& C) {
    HeadlessBackend().TypeText(u"7");
    ASSERT_TRUE(dynamic_cast<TCustomGrid&>(C).EditorMode());
  };
  return {
      {"colour picker",
       "TColSel",
       colours,
       {{kKeyEnter, HookOnKeyDown},
        {kKeyEscape, HookOnKeyDown},
        {kKeySpace, HookOnKeyDown},
        {kKeyLetter, HookOnKeyDown},
        {kKeyF4, dropDown},
        {kKeyAltDown, dropDown}}},
      {"colour picker, its list open",
       "TColSel",
       colours,
       {{kKeyEnter, change},
        {kKeyEnter, closeUp},
        {kKeyEscape, closeUp},
        {kKeyF4, closeUp},
        {kKeyAltDown, closeUp},
        {kKeyLetter},
        {kKeySpace}},
       OpenListAndMove},
      {"folder tree", "TFolderTree", [](TForm& F) { return Put<TFolderTree>(F); },
       ActingKeysOnKeyDown()},
      {"month calendar", "TMiniCal", [](TForm& F) { return Put<TMiniCal>(F); },
       ActingKeysOnKeyDown()},
      {"mark selector", "TMarkSel", [](TForm& F) { return Put<TMarkSel>(F); },
       ActingKeysOnKeyDown()},
      {"slide strip", "TThumbnails", [](TForm& F) { return Put<TThumbnails>(F); },
       ActingKeysOnKeyDown()},
      {"on/off button", "TOnOffBut", [](TForm& F) { return Put<TOnOffBut>(F); },
       ActingKeysOnKeyDown()},
      {"number edit", "TNumIO", [](TForm& F) { return Put<TNumIO>(F); }, ActingKeysOnKeyDown()},
      {"number field", "TNumIO2", [](TForm& F) { return Put<TNumIO2>(F); }, ActingKeysOnKeyDown()},
      {"table editor", "TNTabEd", nominal, ActingKeysOnKeyDown()},
      {"table editor's cell editor", "TNTabEd", nominal, CellEditorUses(true), typeInto},
      {"table editor's pick list, open",
       "TNTabEd",
       nominal,
       {{kKeyEnter}, {kKeyEscape}, {kKeyF4}, {kKeyAltDown}},
       [](TWinControl& C) {
         HeadlessBackend().TypeText(u"l");
         OpenListAndMove(C);
       }},
      {"report list", "TReportListView", report, ActingKeysOnKeyDown(), clickCell},
      {"report list's cell editor", "TReportListView", report, CellEditorUses(false),
       [clickCell, typeInto](TWinControl& C) {
         clickCell(C);
         typeInto(C);
       }},
  };
}

TEST_F(KeyChars, EveryControlsActingKeySendsItsCharacterNowhereElse) {
  const std::vector<TKeyCharCase> cases = PackageCases();
  CheckKeyCharScope(cases, {}, DeclaredKeyedClasses({"controls"}));
  CheckKeyCharCases(cases);
}

}  // namespace
}  // namespace kyt
