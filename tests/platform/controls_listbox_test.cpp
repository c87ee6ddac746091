// The list box, the drop-down window that shows a list under a control, and the line-editing
// model of the edit fields.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/controls/editline.h"
#include "platform/controls/stdctrls.h"
#include "platform/graphics/clipboard.h"
#include "tests/support/controls_test_util.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

using testing_util::Log;

class ListBoxes : public testing_util::ControlsTest {};

// A shown form holding a list box of 10 items; the box is 100 x 84 with a 3-D border, so its
// client area is 80 pixels high (five items of 16) and, with the bar, 80 wide.
struct ListScene {
  Log Out;
  std::unique_ptr<TForm> F = std::make_unique<TForm>();
  TListBox* L;
  ListScene() {
    F->SetBounds(50, 50, 300, 200);
    L = new TListBox(F.get());
    L->SetBounds(10, 10, 100, 84);
    L->SetParent(F.get());
    for (Integer i = 0; i < 10; ++i) L->Items().Add(u"item " + IntToStr(i));
    L->OnClick = [this](TObject*) { Out.push_back("click " + std::to_string(L->ItemIndex())); };
    F->Show();
    Out.clear();
  }
};

TEST_F(ListBoxes, ItemsScrollSelectAndClick) {
  ListScene s;
  TListBox& l = *s.L;
  EXPECT_TRUE(l.Focused()) << "the first tab stop";
  EXPECT_EQ(l.ClientRect(), (TRect{0, 0, 80, 80}));
  EXPECT_TRUE(l.ScrollBarShown(SB_VERT));
  EXPECT_EQ(l.VisibleItemCount(), 5);
  EXPECT_EQ(l.ItemIndex(), -1);
  // Keys select and scroll the selection into view, each change with a click.
  Desk().PressKey(VK_DOWN);
  Desk().PressKey(VK_END);
  EXPECT_EQ(l.ItemIndex(), 9);
  EXPECT_EQ(l.TopIndex(), 5);
  Desk().PressKey(VK_PRIOR);
  EXPECT_EQ(l.ItemIndex(), 5);
  Desk().PressKey(VK_HOME);
  Desk().PressKey(VK_HOME);
  EXPECT_EQ(s.Out, (Log{"click 0", "click 9", "click 5", "click 0"}));
  EXPECT_EQ(l.TopIndex(), 0);
  // Page Down from item 0 with five items showing selects the last one shown, item 4; the
  // next goes a page less one further, to item 8.
  Desk().PressKey(VK_NEXT);
  EXPECT_EQ(l.ItemIndex(), 4);
  EXPECT_EQ(l.TopIndex(), 0);
  Desk().PressKey(VK_NEXT);
  EXPECT_EQ(l.ItemIndex(), 8);
  EXPECT_EQ(l.TopIndex(), 4);
  Desk().PressKey(VK_HOME);
  // A click on the third row selects item 2; the bar's down arrow scrolls by one item.
  s.Out.clear();
  Desk().Click(l, 20, 2 * 16 + 5);
  EXPECT_EQ(l.ItemIndex(), 2);
  Desk().Click(l, 85, 75);
  EXPECT_EQ(l.TopIndex(), 1);
  EXPECT_EQ(l.ItemAtPos({20, 5}, true), 1);
  EXPECT_EQ(l.ItemAtPos({20, 79}, true), 5);
  EXPECT_EQ(s.Out, (Log{"click 2"}));
  // Fewer items: the bar goes, the view and the selection stay inside.
  l.Items().Delete(9);
  l.Items().Delete(8);
  l.Items().Delete(7);
  l.Items().Delete(6);
  l.Items().Delete(5);
  EXPECT_FALSE(l.ScrollBarShown(SB_VERT));
  EXPECT_EQ(l.TopIndex(), 0);
  l.SetItemIndex(4);
  l.Clear();
  EXPECT_EQ(l.ItemIndex(), -1);
  KYT_EXPECT_RAISES(l.SetItemIndex(0), EListError, "List index out of bounds (0)");
}

// A sorted list box or combo box puts each item where a stable sort by CompareText puts it:
// after the equal items before the place it was given, before those after it; the selected
// item stays selected. Expected orders worked by hand.
TEST_F(ListBoxes, ASortedListPlacesEachItemAsAStableSort) {
  ListScene s;
  TListBox& l = *s.L;
  l.Clear();
  l.SetSorted(true);
  auto* combo = new TComboBox(s.F.get());
  combo->SetParent(s.F.get());
  combo->SetSorted(true);
  TStringList* lists[] = {&l.Items(), &combo->Items()};
  auto itemsOf = [](const TStringList& Items) {
    std::vector<String> items;
    for (Integer i = 0; i < Items.Count(); ++i) items.push_back(Items[i]);
    return items;
  };
  struct Step {
    Integer At;  // -1: Add
    const char16_t* Item;
    std::vector<String> Then;
  };
  const Step steps[] = {
      {-1, u"delta", {u"delta"}},
      {-1, u"Alpha", {u"Alpha", u"delta"}},
      {-1, u"charlie", {u"Alpha", u"charlie", u"delta"}},
      {-1, u"alpha", {u"Alpha", u"alpha", u"charlie", u"delta"}},
      {0, u"ALPHA", {u"ALPHA", u"Alpha", u"alpha", u"charlie", u"delta"}},
      {1, u"echo", {u"ALPHA", u"Alpha", u"alpha", u"charlie", u"delta", u"echo"}},
      {5, u"bravo", {u"ALPHA", u"Alpha", u"alpha", u"bravo", u"charlie", u"delta", u"echo"}},
      {0,
       u"Charlie",
       {u"ALPHA", u"Alpha", u"alpha", u"bravo", u"Charlie", u"charlie", u"delta", u"echo"}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(StringToUtf8(step.Item));
    for (TStringList* items : lists) {
      if (step.At < 0) {
        items->Add(step.Item);
      } else {
        items->Insert(step.At, step.Item);
      }
      EXPECT_EQ(itemsOf(*items), step.Then);
    }
  }
  // The items kept in order are searched: the first item equal without regard to ASCII case.
  const std::pair<const char16_t*, Integer> found[] = {
      {u"alpha", 0}, {u"ALPHA", 0}, {u"BRAVO", 3},   {u"charlie", 4},  {u"Echo", 7},
      {u"", -1},     {u"alph", -1}, {u"alpha ", -1}, {u"foxtrot", -1}, {u"0", -1},
  };
  for (const auto& [text, index] : found) {
    for (TStringList* items : lists) EXPECT_EQ(items->IndexOf(text), index) << StringToUtf8(text);
    combo->SetText(text);
    EXPECT_EQ(combo->ItemIndex(), index) << StringToUtf8(text);
  }
  // "delta" selected (6); "Bravo" added at the end goes after "bravo", "delta" to 7.
  l.SetItemIndex(6);
  combo->SetItemIndex(6);
  for (TStringList* items : lists) items->Add(u"Bravo");
  EXPECT_EQ(l.Items()[4], u"Bravo");
  EXPECT_EQ(l.ItemIndex(), 7);
  EXPECT_EQ(l.Items()[l.ItemIndex()], u"delta");
  EXPECT_EQ(combo->ItemIndex(), 7);
  EXPECT_EQ(combo->Text(), u"delta");
  // Deleting keeps the order and the index.
  l.Items().Delete(0);
  EXPECT_EQ(l.Items()[0], u"Alpha");
  EXPECT_EQ(l.ItemIndex(), 7);
}

// A list of items of their own heights (lbOwnerDrawVariable) asks for the height of each item
// once, when the item comes or its text changes; the item rectangles follow from the heights
// (here 3 + 2 pixels a character of the text) summed from the top item, above it and below it,
// after every change, sorted or not.
TEST_F(ListBoxes, VariableHeightsAreMeasuredOncePerChangedItem) {
  for (const bool sorted : {false, true}) {
    SCOPED_TRACE(sorted ? "sorted" : "unsorted");
    ListScene s;
    TListBox& l = *s.L;
    l.Clear();
    l.SetStyle(lbOwnerDrawVariable);
    l.SetSorted(sorted);
    std::vector<std::string> measured;
    l.OnMeasureItem = [&](TWinControl*, Integer I, Integer& H) {
      measured.push_back(StringToUtf8(l.Items()[I]));
      H = 3 + 2 * static_cast<Integer>(l.Items()[I].size());
    };
    for (Integer i = 0; i < 40; ++i) l.Items().Add(u"item " + String(i % 7, u'x') + IntToStr(i));
    l.SetTopIndex(12);
    // Measured: the texts asked for since the last step (a sort moves everything: not checked).
    auto check = [&](const char* Step, std::vector<std::string> Measured, bool Moved = false) {
      SCOPED_TRACE(Step);
      l.ItemRect(0);  // asks for the heights
      if (!Moved) EXPECT_EQ(measured, Measured);
      measured.clear();
      const Integer top = l.TopIndex();
      auto height = [&](Integer I) { return 3 + 2 * static_cast<Integer>(l.Items()[I].size()); };
      for (Integer i = 0; i < l.Count(); ++i) {
        Integer y = 0;
        for (Integer k = std::min(i, top); k < std::max(i, top); ++k) y += height(k);
        if (i < top) y = -y;
        ASSERT_EQ(l.ItemRect(i), (TRect{0, y, l.ClientWidth(), y + height(i)})) << i;
      }
    };
    check("filled", {}, true);
    l.Items().Add(u"a new first");
    check("added", {"a new first"});
    l.Items().Insert(0, u"zz");
    check("inserted", {"zz"});
    l.Items().Delete(5);
    check("deleted", {});
    l.Items().Delete(l.Count() - 1);
    check("deleted the last", {});
    l.Items().SetStrings(3, u"a longer text than before");
    check("replaced", {"a longer text than before"}, sorted);
    l.Items().Insert(20, u"m");
    check("inserted in the middle", {"m"});
  }
}

// Any change of the items unselects every item of a multi-selecting list, and items far
// beyond those selected before can be selected after it, by program and by Ctrl+click.
TEST_F(ListBoxes, AChangeOfTheItemsUnselectsAll) {
  ListScene s;
  TListBox& l = *s.L;
  l.SetMultiSelect(true);
  l.SetSelected(1, true);
  l.SetSelected(3, true);
  EXPECT_EQ(l.SelCount(), 2);
  l.Items().Add(u"item 10");
  EXPECT_EQ(l.SelCount(), 0);
  for (Integer i = 0; i < l.Items().Count(); ++i) EXPECT_FALSE(l.Selected(i)) << i;
  l.SetSelected(10, true);
  EXPECT_TRUE(l.Selected(10));
  EXPECT_FALSE(l.Selected(9));
  EXPECT_EQ(l.SelCount(), 1);
  l.Items().Delete(0);
  EXPECT_EQ(l.SelCount(), 0);
  Desk().KeyDown(VK_CONTROL);
  Desk().Click(l, 20, 2 * 16 + 5);  // row 2
  Desk().KeyUp(VK_CONTROL);
  EXPECT_TRUE(l.Selected(2));
  EXPECT_EQ(l.SelCount(), 1);
  l.SelectAll();
  EXPECT_EQ(l.SelCount(), 10);
  l.Items().Insert(0, u"first");
  EXPECT_EQ(l.SelCount(), 0);
  EXPECT_FALSE(l.Selected(10));
}

TEST_F(ListBoxes, ItemsAreDrawnWithTheSelectionHighlighted) {
  ListScene s;
  s.L->SetItemIndex(1);
  Application().ProcessMessages();
  const TBitmap& b = Desk().SurfaceOf(*s.L);
  // The client area starts at (2, 2) of the surface; item 1 covers y 16 .. 31 of it.
  EXPECT_EQ(b.GetPixel(2 + 70, 2 + 20), RGB(0, 0, 128)) << "clHighlight behind item 1";
  EXPECT_EQ(b.GetPixel(2 + 70, 2 + 5), clWhite) << "clWindow behind item 0";
}

// ---- the drop-down window ---------------------------------------------------------------------

TEST_F(ListBoxes, ADropDownShowsUnderItsControlWithoutTakingTheKeys) {
  if (Application().MainForm() == nullptr) {
    TDropDownForm first;
    EXPECT_EQ(Application().MainForm(), nullptr) << "a drop-down never becomes the main form";
  }
  Log out;
  TForm f;
  f.SetBounds(100, 100, 300, 200);
  auto* owner = new TCustomControl(&f);
  owner->SetBounds(20, 30, 80, 20);
  owner->SetTabStop(true);
  owner->SetParent(&f);
  f.Show();
  ASSERT_TRUE(owner->Focused());
  TDropDownForm drop;
  for (const char16_t* t : {u"one", u"two", u"three", u"four"}) drop.List().Items().Add(t);
  drop.OnCloseUp = [&](TObject*, bool accept) {
    out.push_back(std::string(accept ? "accept " : "cancel ") +
                  std::to_string(drop.List().ItemIndex()));
  };
  drop.List().SetItemIndex(3);
  drop.DropDown(*owner, 3, 100);
  ASSERT_TRUE(drop.Dropped());
  // Under the control (form at 100, 100 with its client area there; the control at 20, 30),
  // at least 100 wide, three rows of 16 and the frame.
  EXPECT_EQ(drop.BoundsRect(), (TRect{120, 150, 220, 200}));
  EXPECT_EQ(drop.List().TopIndex(), 1) << "the selected item scrolled into view";
  EXPECT_TRUE(owner->Focused());
  EXPECT_EQ(Screen().ActiveForm(), &f);
  EXPECT_TRUE(drop.ListKeyDown(VK_UP));
  EXPECT_FALSE(drop.ListKeyDown('A'));
  EXPECT_EQ(drop.List().ItemIndex(), 2);
  // A press on an item does not move the focus; the release picks it.
  const TRect r = drop.List().ItemRect(1);
  Desk().Click(drop.List(), r.Left + 3, r.Top + 3);
  EXPECT_FALSE(drop.Dropped());
  EXPECT_TRUE(owner->Focused());
  EXPECT_EQ(out, (Log{"accept 1"}));
  // A press elsewhere closes it without a choice and tells where it was.
  drop.DropDown(*owner, 3);
  Desk().Click(TPoint{300, 120});
  EXPECT_FALSE(drop.Dropped());
  EXPECT_EQ(out, (Log{"accept 1", "cancel 1"}));
  EXPECT_FALSE(drop.ClosedByPress()) << "known inside OnCloseUp only";
  // Near the screen's bottom it opens above the control.
  owner->SetTop(170);
  f.SetTop(900);
  drop.DropDown(*owner, 3);
  EXPECT_EQ(drop.Top(), 900 + 170 - 50);
  // A handler that raises still finds the window closed.
  drop.OnCloseUp = [](TObject*, bool) { throw EAbort(u"stop"); };
  EXPECT_THROW(drop.CloseUp(true), EAbort);
  EXPECT_FALSE(drop.Dropped());
}

// ---- focus between a control and its child ----------------------------------------------------

TEST_F(ListBoxes, AMoveIntoAChildKeepsTheParentEntered) {
  Log out;
  TForm f;
  auto* outer = new testing_util::TLoggingControl(&f, &f, "outer", out, Bounds(0, 0, 100, 100));
  auto* inner = new testing_util::TLoggingControl(&f, outer, "inner", out, Bounds(5, 5, 20, 20));
  auto* other = new testing_util::TLoggingControl(&f, &f, "other", out, Bounds(0, 120, 20, 20));
  for (auto [c, n] : {std::pair{outer, "outer"}, {inner, "inner"}, {other, "other"}})
    testing_util::LogKeyEvents(*c, n, out);
  f.Show();
  ASSERT_TRUE(outer->Focused());
  out.clear();
  inner->SetFocus();
  outer->SetFocus();
  other->SetFocus();
  EXPECT_EQ(out, (Log{"outer KillFocus", "inner SetFocus", "inner OnEnter", "inner KillFocus",
                      "outer SetFocus", "inner OnExit", "outer KillFocus", "other SetFocus",
                      "outer OnExit", "other OnEnter"}));
}

// ---- the line-editing model -------------------------------------------------------------------

struct LineCase {
  const char* Name;
  std::function<void(TEditLine&)> Act;
  const char16_t* Text;
  Integer SelStart, SelLength;
};

TEST(EditLine, KeysEditTheTextAndMoveTheSelection) {
  auto keys = [](TEditLine& l, std::initializer_list<std::pair<Word, TShiftState>> k) {
    for (auto [key, shift] : k) l.KeyDown(key, shift);
  };
  auto type = [](TEditLine& l, const char16_t* t) {
    for (; *t; ++t) l.KeyPress(*t);
  };
  const LineCase cases[] = {
      {"typing at the end", [&](TEditLine& l) { type(l, u"!"); }, u"hello world!", 12, 0},
      {"home then shift+right twice selects two",
       [&](TEditLine& l) {
         keys(l, {{VK_HOME, {}}, {VK_RIGHT, {ssShift}}, {VK_RIGHT, {ssShift}}});
       },
       u"hello world", 0, 2},
      {"typing replaces the selection",
       [&](TEditLine& l) {
         keys(l, {{VK_HOME, {}}, {VK_RIGHT, {ssShift}}});
         type(l, u"J");
       },
       u"Jello world", 1, 0},
      {"ctrl+left jumps a word",
       [&](TEditLine& l) {
         keys(l, {{VK_LEFT, {ssCtrl}}});
       },
       u"hello world", 6, 0},
      {"ctrl+shift+left selects the word",
       [&](TEditLine& l) {
         keys(l, {{VK_LEFT, {ssCtrl, ssShift}}});
       },
       u"hello world", 6, 5},
      {"backspace deletes before the caret", [&](TEditLine& l) { type(l, u"\b\b"); }, u"hello wor",
       9, 0},
      {"delete after the caret",
       [&](TEditLine& l) {
         keys(l, {{VK_HOME, {}}, {VK_DELETE, {}}});
       },
       u"ello world", 0, 0},
      {"left with a selection goes to its start",
       [&](TEditLine& l) {
         keys(l, {{VK_LEFT, {ssShift}}, {VK_LEFT, {ssShift}}, {VK_LEFT, {}}});
       },
       u"hello world", 9, 0},
      {"ctrl+a selects all", [&](TEditLine& l) { type(l, u"\x01"); }, u"hello world", 0, 11},
      {"control characters are not text", [&](TEditLine& l) { type(l, u"\x02\r\t"); },
       u"hello world", 11, 0},
  };
  for (const LineCase& k : cases) {
    SCOPED_TRACE(k.Name);
    TEditLine l;
    l.SetText(u"hello world");
    k.Act(l);
    EXPECT_EQ(l.Text(), k.Text);
    EXPECT_EQ(l.SelStart(), k.SelStart);
    EXPECT_EQ(l.SelLength(), k.SelLength);
  }
}

// A text set is told as one replacement of what lies between the common start and the common
// end of the two texts (worked by hand), so that a view can follow it as it follows a key.
TEST(EditLine, SetTextTellsWhatItReplaced) {
  struct Case {
    String Before, After;
    Integer Start, Removed, Inserted;
  };
  const String as(600, u'a');
  String ab = as;
  ab[300] = u'b';
  const Case cases[] = {
      // "hello " kept; the common end "world" may not overlap it (" world" would).
      {u"hello world", u"hello there world", 6, 0, 6},
      {u"aaa", u"aaaa", 3, 0, 1},
      {u"abc", u"", 0, 3, 0},
      {u"", u"xy", 0, 0, 2},
      {u"abcdef", u"abXYef", 2, 2, 2},
      {as, ab, 300, 1, 1},  // beyond the blocks compared at once
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(StringToUtf8(c.After));
    TEditLine l;
    l.SetText(c.Before);
    const std::uint64_t before = l.Version();
    EXPECT_TRUE(l.SetText(c.After));
    EXPECT_EQ(l.Version(), before + 1);
    EXPECT_EQ(l.LastEdit().From, before);
    EXPECT_EQ(l.LastEdit().Start, c.Start);
    EXPECT_EQ(l.LastEdit().Removed, c.Removed);
    EXPECT_EQ(l.LastEdit().Inserted, c.Inserted);
    EXPECT_FALSE(l.SetText(c.After));
    EXPECT_EQ(l.Version(), before + 1);
  }
}

TEST(EditLine, ClipboardMaxLengthAndReadOnly) {
  TEditLine l;
  l.SetText(u"abcdef");
  l.SetSelStart(1);
  l.SetSelLength(3);
  EXPECT_EQ(l.SelText(), u"bcd");
  EXPECT_TRUE(l.KeyPress(24));  // Ctrl+X
  EXPECT_EQ(l.Text(), u"aef");
  EXPECT_EQ(Clipboard().AsText(), u"bcd");
  l.SetSelStart(3);
  l.KeyPress(22);  // Ctrl+V
  EXPECT_EQ(l.Text(), u"aefbcd");
  Clipboard().SetAsText(u"xy\r\nnext line");
  l.SelectAll();
  l.PasteFromClipboard();
  EXPECT_EQ(l.Text(), u"xy") << "a single line takes the first line";
  l.SetMaxLength(4);
  l.SetSelStart(2);
  for (const char16_t* t = u"123"; *t; ++t) l.KeyPress(*t);
  EXPECT_EQ(l.Text(), u"xy12") << "typing stops at MaxLength";
  l.SetReadOnly(true);
  l.SelectAll();
  l.KeyPress(u'z');
  l.KeyPress(8);
  l.CutToClipboard();
  EXPECT_EQ(l.Text(), u"xy12");
  l.KeyDown(VK_INSERT, {ssCtrl});
  EXPECT_EQ(Clipboard().AsText(), u"xy12") << "read-only text still copies";
  // Pixel offsets to positions: the middle of each 10-pixel character divides.
  l.SetReadOnly(false);
  l.SetText(u"abc");
  auto width = [](StringView s) { return static_cast<Integer>(s.size()) * 10; };
  EXPECT_EQ(l.PosAtX(4, width), 0);
  EXPECT_EQ(l.PosAtX(5, width), 1);
  EXPECT_EQ(l.PosAtX(24, width), 2);
  EXPECT_EQ(l.PosAtX(99, width), 3);
  EXPECT_EQ(l.PosAtX(-7, width), 0);
}

}  // namespace
}  // namespace kyt
