// Combo boxes and list boxes: choosing by keys, by the drop-down window and by the mouse, the
// events of a choice, editing, owner-draw calls, sorting and multiple selection.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/controls/stdctrls.h"
#include "tests/platform/stdctrls_test_util.h"
#include "tests/support/controls_test_util.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

using testing_util::Log;

class ComboBoxControl : public testing_util::ControlsTest {};

struct ComboScene {
  Log Out;
  std::unique_ptr<TForm> F = std::make_unique<TForm>();
  TComboBox* C = nullptr;
  explicit ComboScene(TComboBoxStyle Style) {
    F->SetBounds(100, 100, 300, 200);
    C = new TComboBox(F.get());
    C->SetParent(F.get());
    C->SetBounds(10, 10, 145, 21);
    C->SetStyle(Style);
    for (const char16_t* s : {u"red", u"green", u"blue", u"grey", u"black"}) C->Items().Add(s);
    C->OnChange = [this](TObject*) { Out.push_back("change " + StringToUtf8(C->Text())); };
    C->OnClick = [this](TObject*) { Out.push_back("click"); };
    C->OnDropDown = [this](TObject*) { Out.push_back("dropdown"); };
    C->OnCloseUp = [this](TObject*) { Out.push_back("closeup"); };
    F->Show();
    C->SetFocus();
  }
  // The screen point in the middle of row Row of the shown drop-down list.
  TPoint RowPoint(Integer Row) {
    TDropDownForm* d = C->DropDownForm();
    TCustomListBox& l = d->List();
    const TRect r = l.ItemRect(Row);
    return l.ClientToScreen({r.Left + 10, (r.Top + r.Bottom) / 2});
  }
};

// Items added, inserted and deleted while the list is open (and in a simple combo box, whose
// list always shows), sorted or not: the list shows the items as they are after each change.
TEST_F(ComboBoxControl, TheOpenListFollowsEveryChangeOfTheItems) {
  for (const TComboBoxStyle style : {csDropDownList, csSimple}) {
    for (const bool sorted : {false, true}) {
      SCOPED_TRACE(std::to_string(static_cast<int>(style)) + (sorted ? " sorted" : ""));
      ComboScene s(style);
      s.C->SetSorted(sorted);
      if (style != csSimple) s.C->SetDroppedDown(true);
      TCustomListBox& list = style == csSimple ? *s.C->SimpleList() : s.C->DropDownForm()->List();
      auto same = [&] {
        std::vector<std::string> want, shown;
        for (Integer i = 0; i < s.C->Items().Count(); ++i)
          want.push_back(StringToUtf8(s.C->Items()[i]));
        for (Integer i = 0; i < list.Items().Count(); ++i)
          shown.push_back(StringToUtf8(list.Items()[i]));
        return want == shown;
      };
      s.C->Items().Add(u"amber");
      EXPECT_TRUE(same());
      s.C->Items().Insert(0, u"white");
      EXPECT_TRUE(same());
      s.C->Items().Delete(2);
      EXPECT_TRUE(same());
      s.C->Items().Delete(s.C->Items().Count() - 1);
      EXPECT_TRUE(same());
      s.C->Items().BeginUpdate();
      s.C->Items().Add(u"cyan");
      s.C->Items().Delete(0);
      s.C->Items().EndUpdate();
      EXPECT_TRUE(same());
    }
  }
}

TEST_F(ComboBoxControl, ListStyleChoosesByKeys) {
  ComboScene s(csDropDownList);
  EXPECT_EQ(s.C->ItemIndex(), -1);
  EXPECT_EQ(s.C->Text(), u"");
  Desk().PressKey(VK_DOWN);
  Desk().PressKey(VK_DOWN);
  EXPECT_EQ(s.C->ItemIndex(), 1);
  Desk().PressKey(VK_END);
  Desk().PressKey(VK_UP);
  Desk().PressKey(VK_HOME);
  Desk().PressKey(VK_HOME);  // no change: no events
  // A letter goes to the next item beginning with it, around the end.
  Desk().TypeText(u"g");
  Desk().TypeText(u"g");
  Desk().TypeText(u"g");
  EXPECT_EQ(s.Out, (Log{"click", "change red", "click", "change green", "click", "change black",
                        "click", "change grey", "click", "change red", "click", "change green",
                        "click", "change grey", "click", "change green"}));
  // The program's choices fire nothing; a text chooses its item or none.
  s.Out.clear();
  s.C->SetItemIndex(2);
  EXPECT_EQ(s.C->Text(), u"blue");
  s.C->SetText(u"BLACK");
  EXPECT_EQ(s.C->ItemIndex(), 4);
  s.C->SetText(u"white");
  EXPECT_EQ(s.C->ItemIndex(), -1);
  EXPECT_TRUE(s.Out.empty());
  KYT_EXPECT_RAISES(s.C->SetItemIndex(5), EListError, u"List index out of bounds (5)");
  // OnSelect, when assigned, is fired instead of OnChange.
  s.C->OnSelect = [&](TObject*) { s.Out.push_back("select"); };
  Desk().PressKey(VK_DOWN);
  EXPECT_EQ(s.Out, (Log{"click", "select"}));
}

TEST_F(ComboBoxControl, DropDownWindowByKeys) {
  ComboScene s(csDropDownList);
  s.C->SetItemIndex(0);
  Desk().PressKey(VK_DOWN, {ssAlt});
  ASSERT_TRUE(s.C->DroppedDown());
  // The list drops under the control, as wide, one row per item (five rows of at most 8).
  TDropDownForm* d = s.C->DropDownForm();
  EXPECT_EQ(d->Left(), s.C->ClientOrigin().X - s.C->ClientOffset().X);
  EXPECT_EQ(d->Top(), s.C->ClientOrigin().Y - s.C->ClientOffset().Y + s.C->Height());
  EXPECT_EQ(d->Width(), s.C->Width());
  EXPECT_EQ(d->List().ItemIndex(), 0);
  // The keys stay with the combo box, which keeps the focus.
  EXPECT_TRUE(s.C->Focused());
  Application().ProcessMessages();
  testing_util::SavePicture(*s.F, "combo_form_dropped");
  testing_util::SavePicture(*d, "combo_list_dropped");
  Desk().PressKey(VK_DOWN);
  Desk().PressKey(VK_DOWN);
  EXPECT_EQ(s.C->ItemIndex(), 0);  // nothing chosen while the list is open
  Desk().PressKey(VK_RETURN);
  EXPECT_FALSE(s.C->DroppedDown());
  EXPECT_EQ(s.C->ItemIndex(), 2);
  // Escape closes without a choice; F4 opens and closes taking the list's item.
  Desk().PressKey(VK_F4);
  Desk().PressKey(VK_UP);
  Desk().PressKey(VK_ESCAPE);
  EXPECT_EQ(s.C->ItemIndex(), 2);
  Desk().PressKey(VK_F4);
  Desk().PressKey(VK_END);
  Desk().PressKey(VK_F4);
  EXPECT_EQ(s.C->ItemIndex(), 4);
  EXPECT_EQ(s.Out, (Log{"dropdown", "click", "change blue", "closeup", "dropdown", "closeup",
                        "dropdown", "click", "change black", "closeup"}));
  // Enter and Escape of a closed list are the form's (no default button here: nothing).
  EXPECT_FALSE(s.C->DroppedDown());
}

TEST_F(ComboBoxControl, ARepeatedLetterMovesOnFromTheHighlightedItemOfTheOpenList) {
  // Items 0 Carbon, 1 Nitrogen, 2 Oxygen, 3 Fluorine, 4 Neon: each n goes to the next item
  // after the current one that begins with N, around the end: 1, 4, 1. With the list open the
  // current item is the list's highlight (nothing is chosen until the list closes); with it
  // closed it is the chosen item, and each n chooses.
  for (const bool open : {true, false}) {
    SCOPED_TRACE(open ? "list open" : "list closed");
    ComboScene s(csDropDownList);
    s.C->Items().Clear();
    for (const char16_t* e : {u"Carbon", u"Nitrogen", u"Oxygen", u"Fluorine", u"Neon"})
      s.C->Items().Add(e);
    if (open) {
      Desk().Click(*s.C, 10, 5);
      ASSERT_TRUE(s.C->DroppedDown());
    }
    std::vector<Integer> seen;
    for (int i = 0; i < 3; ++i) {
      Desk().TypeText(u"n");
      seen.push_back(open ? s.C->DropDownForm()->List().ItemIndex() : s.C->ItemIndex());
    }
    EXPECT_EQ(seen, (std::vector<Integer>{1, 4, 1}));
    if (open) {
      EXPECT_EQ(s.C->ItemIndex(), -1);
      Desk().PressKey(VK_RETURN);
      EXPECT_FALSE(s.C->DroppedDown());
    }
    EXPECT_EQ(s.C->Text(), u"Nitrogen");
  }
}

TEST_F(ComboBoxControl, DropDownWindowByMouse) {
  ComboScene s(csDropDown);
  const Integer bx = s.C->ClientWidth() - 5;
  // The button opens the list; a click on a row chooses it.
  Desk().Click(*s.C, bx, 5);
  ASSERT_TRUE(s.C->DroppedDown());
  Desk().AdvanceTime(1000);
  Desk().Click(s.RowPoint(3));
  EXPECT_FALSE(s.C->DroppedDown());
  EXPECT_EQ(s.C->Text(), u"grey");
  EXPECT_EQ(s.C->ItemIndex(), 3);
  // A press outside closes the list without a choice.
  Desk().AdvanceTime(1000);
  Desk().Click(*s.C, bx, 5);
  ASSERT_TRUE(s.C->DroppedDown());
  Desk().AdvanceTime(1000);
  Desk().Click(*s.F, 250, 150);
  EXPECT_FALSE(s.C->DroppedDown());
  EXPECT_EQ(s.C->ItemIndex(), 3);
  // A press on the button of an open list closes it and does not open it again.
  Desk().AdvanceTime(1000);
  Desk().Click(*s.C, bx, 5);
  ASSERT_TRUE(s.C->DroppedDown());
  Desk().AdvanceTime(1000);
  Desk().Click(*s.C, bx, 5);
  EXPECT_FALSE(s.C->DroppedDown());
  EXPECT_EQ(s.Out, (Log{"dropdown", "click", "change grey", "closeup", "dropdown", "closeup",
                        "dropdown", "closeup"}));
}

TEST_F(ComboBoxControl, TheListClosesWhenAHandlerRaises) {
  ComboScene s(csDropDownList);
  s.C->OnChange = [](TObject*) { throw EInvalidOperation(u"handler failed"); };
  Desk().PressKey(VK_F4);
  Desk().PressKey(VK_DOWN);
  Desk().PressKey(VK_RETURN);
  EXPECT_FALSE(s.C->DroppedDown());
  EXPECT_EQ(s.C->ItemIndex(), 0);
  ASSERT_EQ(Application().ExceptionLog().size(), 1u);
  Application().ClearExceptionLog();
  // The combo box keeps working afterwards.
  s.C->OnChange = nullptr;
  Desk().PressKey(VK_F4);
  EXPECT_TRUE(s.C->DroppedDown());
  Desk().PressKey(VK_ESCAPE);
}

TEST_F(ComboBoxControl, EditStyleTypingAndChoosing) {
  ComboScene s(csDropDown);
  Desk().TypeText(u"gr");
  EXPECT_EQ(s.C->Text(), u"gr");
  EXPECT_EQ(s.C->ItemIndex(), -1);
  Desk().PressKey(VK_DOWN);  // from no item: the first
  EXPECT_EQ(s.C->Text(), u"red");
  EXPECT_EQ(s.C->SelLength(), 3);  // a chosen text is selected
  Desk().TypeText(u"x");           // replaces it
  EXPECT_EQ(s.C->Text(), u"x");
  EXPECT_EQ(s.C->ItemIndex(), -1);
  EXPECT_EQ(s.Out, (Log{"change g", "change gr", "click", "change red", "change x"}));
  // The program's text chooses its item when one equals it.
  s.C->SetText(u"Blue");
  EXPECT_EQ(s.C->ItemIndex(), 2);
  EXPECT_EQ(s.C->Text(), u"Blue");
}

TEST_F(ComboBoxControl, OwnerDrawCallsForListAndFace) {
  ComboScene s(csOwnerDrawFixed);
  s.C->SetItemHeight(20);
  s.C->SetDropDownCount(3);
  EXPECT_EQ(s.C->Height(), 20 + 2 + 4);  // item, a pixel above and below, the frame
  Log calls;
  TCanvas* faceCanvas = &s.C->Canvas();
  s.C->OnDrawItem = [&](TWinControl* Control, Integer I, const TRect& R, TOwnerDrawState St) {
    EXPECT_EQ(Control, s.C);
    std::string where = &s.C->Canvas() == faceCanvas ? "face" : "list";
    calls.push_back(where + " " + std::to_string(I) + " h" + std::to_string(R.Height()) +
                    (St.Contains(odSelected) ? " sel" : "") +
                    (St.Contains(odComboBoxEdit) ? " edit" : ""));
    TCanvas& c = s.C->Canvas();
    c.FillRect(R);
    c.TextOut(R.Left + 2, R.Top + 2, u"#" + IntToStr(I));
  };
  s.C->SetItemIndex(1);
  Application().ProcessMessages();
  EXPECT_EQ(calls, (Log{"face 1 h20 sel edit"}));  // focused: drawn selected
  calls.clear();
  Desk().PressKey(VK_F4);
  Application().ProcessMessages();
  // Three rows of 20 pixels, the chosen one selected; the face shows the item unselected.
  EXPECT_EQ(s.C->DropDownForm()->Height(), 3 * 20 + 2);
  Log listCalls;
  for (const std::string& c : calls)
    if (c.rfind("list", 0) == 0) listCalls.push_back(c);
  EXPECT_EQ(listCalls, (Log{"list 0 h20", "list 1 h20 sel", "list 2 h20"}));
  testing_util::SavePicture(*s.F, "combo_ownerdraw_face");
  testing_util::SavePicture(*s.C->DropDownForm(), "combo_ownerdraw_list");
  Desk().PressKey(VK_ESCAPE);
}

TEST_F(ComboBoxControl, OwnerDrawVariableMeasuresItems) {
  ComboScene s(csOwnerDrawVariable);
  s.C->OnMeasureItem = [](TWinControl*, Integer I, Integer& H) { H = 10 + 5 * I; };
  s.C->OnDrawItem = [&](TWinControl*, Integer, const TRect& R, TOwnerDrawState) {
    s.C->Canvas().FillRect(R);
  };
  Desk().PressKey(VK_F4);
  TCustomListBox& l = s.C->DropDownForm()->List();
  EXPECT_EQ(l.ItemRect(0), (TRect{0, 0, l.ClientWidth(), 10}));
  EXPECT_EQ(l.ItemRect(2), (TRect{0, 25, l.ClientWidth(), 45}));
  EXPECT_EQ(l.ItemAtPos({5, 26}, true), 2);
  Desk().PressKey(VK_ESCAPE);
}

// Items added to an open sorted combo box of variable heights: the drop-down takes each new
// item at its sorted place and asks only its height; the order is that of a stable sort by
// CompareText (A-Z folded to a-z; equal texts keep the order they came in).
TEST_F(ComboBoxControl, AnOpenSortedListTakesEachAddedItemAlone) {
  ComboScene s(csOwnerDrawVariable);
  s.C->Items().Clear();
  s.C->SetSorted(true);
  std::vector<std::string> measured;
  s.C->OnMeasureItem = [&](TWinControl*, Integer I, Integer& H) {
    measured.push_back(StringToUtf8(s.C->Items()[I]));
    H = 10 + I % 3;
  };
  s.C->SetDroppedDown(true);
  TCustomListBox& list = s.C->DropDownForm()->List();
  std::vector<std::string> model;
  const char* adds[] = {"mango", "Apple", "kiwi", "apple", "Zucchini", "banana",
                        "APPLE", "fig",   "Kiwi", "aa",    "zz",       "Mango"};
  for (const char* add : adds) {
    SCOPED_TRACE(add);
    measured.clear();
    s.C->Items().Add(Utf8ToString(add));
    // The model: after every item that folds to at most the new one.
    auto fold = [](std::string T) {
      for (char& ch : T) ch = static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch + 32 : ch);
      return T;
    };
    const auto at =
        std::upper_bound(model.begin(), model.end(), fold(add),
                         [&](const std::string& A, const std::string& B) { return A < fold(B); });
    model.insert(at, add);
    std::vector<std::string> items, shown;
    for (Integer i = 0; i < s.C->Items().Count(); ++i)
      items.push_back(StringToUtf8(s.C->Items()[i]));
    for (Integer i = 0; i < list.Count(); ++i) shown.push_back(StringToUtf8(list.Items()[i]));
    EXPECT_EQ(items, model);
    EXPECT_EQ(shown, model);
    list.ItemRect(0);  // asks for the heights
    EXPECT_EQ(measured, std::vector<std::string>{add});
  }
  s.C->SetDroppedDown(false);
}

TEST_F(ComboBoxControl, SortedAndSimple) {
  ComboScene s(csSimple);
  s.C->SetHeight(120);
  s.C->SetSorted(true);
  EXPECT_EQ(s.C->Items().Text(), u"black\r\nblue\r\ngreen\r\ngrey\r\nred\r\n");
  s.C->Items().Add(u"amber");
  EXPECT_EQ(s.C->Items()[0], u"amber");
  ASSERT_NE(s.C->SimpleList(), nullptr);
  TCustomListBox& l = *s.C->SimpleList();
  EXPECT_EQ(l.Count(), 6);
  // A click on the list chooses for the box.
  const TRect r = l.ItemRect(2);
  Desk().Click(l, 10, r.Top + 2);
  EXPECT_EQ(s.C->Text(), u"blue");
  EXPECT_EQ(s.C->ItemIndex(), 2);
  Application().ProcessMessages();
  testing_util::SavePicture(*s.F, "combo_simple");
}

class ListBoxControl : public testing_util::ControlsTest {
 protected:
  // A multi-selecting list of eight items on a form of its own.
  TListBox* MultiList() {
    F = std::make_unique<TForm>();
    F->SetBounds(0, 0, 200, 200);
    auto* l = new TListBox(F.get());
    l->SetParent(F.get());
    l->SetBounds(10, 10, 120, 150);
    for (int i = 0; i < 8; ++i) l->Items().Add(u"item " + IntToStr(i));
    l->SetMultiSelect(true);
    return l;
  }
  void TearDown() override {
    F.reset();
    ControlsTest::TearDown();
  }
  std::unique_ptr<TForm> F;
};

TEST_F(ListBoxControl, MultiSelectByMouseAndKeys) {
  TListBox* l = MultiList();
  F->Show();
  auto row = [&](Integer I) { return l->ItemRect(I).Top + 2; };
  auto sel = [&] {
    std::string s;
    for (Integer i = 0; i < l->Count(); ++i) s += l->Selected(i) ? '1' : '0';
    return s;
  };
  Desk().Click(*l, 10, row(1));
  EXPECT_EQ(sel(), "01000000");
  Desk().AdvanceTime(1000);
  Desk().KeyDown(VK_CONTROL);
  Desk().Click(*l, 10, row(3));
  Desk().KeyUp(VK_CONTROL);
  EXPECT_EQ(sel(), "01010000");
  EXPECT_EQ(l->SelCount(), 2);
  Desk().AdvanceTime(1000);
  Desk().KeyDown(VK_SHIFT);
  Desk().Click(*l, 10, row(5));
  Desk().KeyUp(VK_SHIFT);
  EXPECT_EQ(sel(), "00011100");  // the range from the last item pressed
  EXPECT_EQ(l->ItemIndex(), 5);
  Desk().PressKey(VK_DOWN, {ssShift});
  EXPECT_EQ(sel(), "00011110");
  Desk().PressKey(VK_DOWN);
  EXPECT_EQ(sel(), "00000001");
  l->SelectAll();
  EXPECT_EQ(l->SelCount(), 8);
  l->Items().Add(u"more");  // a change of the items clears the selection
  EXPECT_EQ(l->SelCount(), 0);
  l->SetMultiSelect(false);
  EXPECT_EQ(l->SelCount(), -1);
  l->SetSelected(2, true);
  EXPECT_EQ(l->ItemIndex(), 2);
  KYT_EXPECT_RAISES(l->Selected(9), EListError, u"List index out of bounds (9)");
}

// What Ctrl-clicks select, the keyboard selects too: Ctrl with the arrow keys moves the focused
// item and keeps the selection, Ctrl+Space selects or deselects the focused item (and is where
// Shift extends from next, as after a Ctrl-click). Selections worked by hand, item 0 first.
TEST_F(ListBoxControl, CtrlWithTheKeysSelectsItemsApartAsCtrlClicksDo) {
  TListBox* l = MultiList();
  l->SetExtendedSelect(true);
  F->Show();
  l->SetFocus();
  int clicks = 0;
  l->OnClick = [&](TObject*) { ++clicks; };
  auto sel = [&] {
    std::string s;
    for (Integer i = 0; i < l->Count(); ++i) s += l->Selected(i) ? '1' : '0';
    return s;
  };
  const struct {
    const char* Name;
    Word Key;
    TShiftState Shift;
    const char* Selection;
    Integer Focused;
  } steps[] = {
      {"Down selects item 0 alone", VK_DOWN, {}, "10000000", 0},
      {"Ctrl+Down twice keeps it", VK_DOWN, {ssCtrl}, "10000000", 1},
      {"", VK_DOWN, {ssCtrl}, "10000000", 2},
      {"Ctrl+Space adds item 2", VK_SPACE, {ssCtrl}, "10100000", 2},
      {"Ctrl+End moves to the last", VK_END, {ssCtrl}, "10100000", 7},
      {"Ctrl+Space adds it", VK_SPACE, {ssCtrl}, "10100001", 7},
      {"Ctrl+Home, Ctrl+Space takes item 0 out", VK_HOME, {ssCtrl}, "10100001", 0},
      {"", VK_SPACE, {ssCtrl}, "00100001", 0},
      {"Shift+Down: the range from item 0", VK_DOWN, {ssShift}, "11000000", 1},
      {"Space alone changes nothing", VK_SPACE, {}, "11000000", 1},
      {"Down alone: item 2 alone", VK_DOWN, {}, "00100000", 2},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.Name);
    Desk().PressKey(s.Key, s.Shift);
    EXPECT_EQ(sel(), s.Selection);
    EXPECT_EQ(l->ItemIndex(), s.Focused);
  }
  // Every change by the keys fired OnClick: the 10 steps besides the Space alone.
  EXPECT_EQ(clicks, 10);
}

}  // namespace
}  // namespace kyt
