// The focus frame of lists and trees: the current item of a focused list box (owner-drawn or
// standard; without a current item its first item), the text of the selected node of a focused
// tree view (without a selected node its first row's; without nodes the place of its first
// row), and the chosen item on the face of a focused owner-drawn combo box, get a dotted frame
// inverted over what the item drawing left (every other pixel of the rectangle's border,
// starting at its top-left corner); no other item has one, and the frame goes when the focus
// goes.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/controls/comctrls.h"
#include "platform/controls/stdctrls.h"
#include "tests/platform/stdctrls_test_util.h"
#include "tests/support/controls_test_util.h"
#include "tests/support/focus_frame.h"
#include "tests/support/kyt_test.h"
#include "tests/support/tab_ways.h"

namespace kyt {
namespace {

class FocusFrames : public testing_util::ControlsTest {};

constexpr TColor kWhite = RGB(255, 255, 255), kBlack = RGB(0, 0, 0);
constexpr TColor kNavy = RGB(0, 0, 128), kNavyInverted = RGB(255, 255, 127);

// The frame over an 8 x 5 item, worked by hand: a border pixel (x, y) is inverted when
// x + y is even ('X'), every other pixel keeps the item's colour ('.').
const char* const kFrame8x5[] = {
    "X.X.X.X.",  //
    ".......X",  //
    "X.......",  //
    ".......X",  //
    "X.X.X.X.",  //
};

// Checks the 8 x 5 block of Surface at Origin: the item's colour Fill, with Inverted where the
// mask says so when Framed.
void ExpectItem(const TBitmap& Surface, TPoint Origin, TColor Fill, TColor Inverted, bool Framed) {
  for (Integer y = 0; y < 5; ++y)
    for (Integer x = 0; x < 8; ++x) {
      const bool dot = Framed && kFrame8x5[y][x] == 'X';
      EXPECT_EQ(Surface.GetPixel(Origin.X + x, Origin.Y + y), dot ? Inverted : Fill)
          << "pixel " << x << "," << y;
    }
}

// A shown form with a list box of Count empty items 5 pixels high (owner-drawn unless Style
// says otherwise) whose client area is 8 x 15 pixels; each owner-drawn item is drawn by filling
// its rectangle with the brush the list prepared (clHighlight, navy, for a selected item, the
// list's white otherwise), and a standard list fills it so itself, its empty text adding
// nothing. A plain edit before it and one after it (in this tab order) take the focus away.
struct ListScene {
  std::unique_ptr<TForm> F = std::make_unique<TForm>();
  TEdit* Before;
  TListBox* L;
  TEdit* Other;
  explicit ListScene(bool Multi, TListBoxStyle Style = lbOwnerDrawFixed, Integer Count = 3) {
    F->SetBounds(50, 50, 200, 120);
    Before = testing_util::PutOn<TEdit>(*F, Bounds(100, 50, 60, 24));
    L = testing_util::PutOn<TListBox>(*F, Bounds(10, 10, 40, 40));
    L->SetStyle(Style);
    L->SetItemHeight(5);
    L->SetMultiSelect(Multi);
    for (Integer i = 0; i < Count; ++i) L->Items().Add(u"");
    L->OnDrawItem = [this](TWinControl*, Integer, const TRect& R, TOwnerDrawState) {
      L->Canvas().FillRect(R);
    };
    Other = testing_util::PutOn<TEdit>(*F, Bounds(100, 10, 60, 24));
    F->Show();
    const TPoint off = L->ClientOffset();
    L->SetBounds(10, 10, 8 + 2 * off.X, 15 + 2 * off.Y);
  }
};

TEST_F(FocusFrames, TheCurrentItemOfAFocusedOwnerDrawnListIsFramed) {
  struct Case {
    const char* Name;
    bool Multi;
    std::function<void(ListScene&, THeadlessBackend&)> Act;
    std::vector<bool> Selected;  // per item
    Integer Framed;              // the framed item, -1 for none
  };
  const Case cases[] = {
      {"multi-select: the current item between two selected ones",
       true,
       [](ListScene& s, THeadlessBackend&) {
         s.L->SetFocus();
         s.L->SetItemIndex(1);
         s.L->SetSelected(0, true);
         s.L->SetSelected(2, true);
       },
       {true, false, true},
       1},
      {"multi-select: Down moves the current item and selects it alone",
       true,
       [](ListScene& s, THeadlessBackend& d) {
         s.L->SetFocus();
         s.L->SetItemIndex(0);
         s.L->SetSelected(1, true);
         d.PressKey(VK_DOWN);
       },
       {false, true, false},
       1},
      {"multi-select without the focus: no frame",
       true,
       [](ListScene& s, THeadlessBackend&) {
         s.Other->SetFocus();
         s.L->SetItemIndex(1);
         s.L->SetSelected(0, true);
       },
       {true, false, false},
       -1},
      {"single-select: the selected item is the current one",
       false,
       [](ListScene& s, THeadlessBackend& d) {
         s.L->SetFocus();
         s.L->SetItemIndex(0);
         d.PressKey(VK_END);
       },
       {false, false, true},
       2},
      {"focused with no current item: the first item, where the keys start",
       false,
       [](ListScene& s, THeadlessBackend&) {
         s.L->SetFocus();
         s.L->SetItemIndex(-1);
       },
       {false, false, false},
       0},
      {"no current item without the focus: no frame",
       false,
       [](ListScene& s, THeadlessBackend&) {
         s.Other->SetFocus();
         s.L->SetItemIndex(-1);
       },
       {false, false, false},
       -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ListScene s(c.Multi);
    c.Act(s, Desk());
    Application().ProcessMessages();
    const TBitmap& b = Desk().SurfaceOf(*s.L);
    const TPoint off = s.L->ClientOffset();
    for (Integer i = 0; i < 3; ++i) {
      SCOPED_TRACE("item " + std::to_string(i));
      const bool selected = c.Selected[static_cast<std::size_t>(i)];
      ExpectItem(b, {off.X, off.Y + 5 * i}, selected ? kNavy : kWhite,
                 selected ? kNavyInverted : kBlack, i == c.Framed);
    }
  }
}

// A list without a current item (standard, owner-drawn, or empty), tabbed into from the edit
// before it and out to the edit after it: while it has the focus the 8 x 5 block at the top of
// its client area (its first item, or where an empty list would show one) carries the
// hand-worked frame kFrame8x5, white inverted to black, and the blocks below stay white; once
// the focus has gone on, every block is white again. The keys then start at the framed item.
TEST_F(FocusFrames, AListWithoutACurrentItemFramesItsFirstItemWhileFocused) {
  struct Case {
    const char* Name;
    TListBoxStyle Style;
    Integer Count;
  };
  const Case cases[] = {
      {"standard", lbStandard, 3},
      {"owner-drawn", lbOwnerDrawFixed, 3},
      {"empty standard list", lbStandard, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ListScene s(false, c.Style, c.Count);
    const TPoint off = s.L->ClientOffset();
    auto expectFramed = [&](bool Framed) {
      Application().ProcessMessages();
      const TBitmap& b = Desk().SurfaceOf(*s.L);
      for (Integer i = 0; i < 3; ++i) {
        SCOPED_TRACE("block " + std::to_string(i));
        ExpectItem(b, {off.X, off.Y + 5 * i}, kWhite, kBlack, Framed && i == 0);
      }
    };
    s.Before->SetFocus();
    expectFramed(false);
    Desk().PressKey(VK_TAB);
    ASSERT_TRUE(s.L->Focused());
    ASSERT_EQ(s.L->ItemIndex(), -1);
    expectFramed(true);
    Desk().PressKey(VK_TAB);
    ASSERT_TRUE(s.Other->Focused());
    expectFramed(false);
    if (c.Count > 0) {
      // Down from no current item selects the framed first item.
      s.L->SetFocus();
      Desk().PressKey(VK_DOWN);
      EXPECT_EQ(s.L->ItemIndex(), 0);
    }
  }
}

// A standard multi-select list box of empty items (no text in the way), focused, its current
// item between two selected ones: the current item's corners by the frame's rule (top-left
// inverted, the pixel right of it not), white inverted to black; the selected items keep their
// navy, unframed. Without the focus no item is framed.
TEST_F(FocusFrames, TheCurrentItemOfAFocusedStandardListIsFramed) {
  for (const bool focused : {true, false}) {
    SCOPED_TRACE(focused ? "focused" : "not focused");
    std::unique_ptr<TForm> F = std::make_unique<TForm>();
    F->SetBounds(50, 50, 200, 160);
    auto* L = testing_util::PutOn<TListBox>(*F, Bounds(10, 10, 60, 100));
    auto* Other = testing_util::PutOn<TEdit>(*F, Bounds(100, 10, 60, 24));
    L->SetMultiSelect(true);
    for (int i = 0; i < 3; ++i) L->Items().Add(u"");
    F->Show();
    (focused ? static_cast<TWinControl*>(L) : Other)->SetFocus();
    L->SetItemIndex(1);
    L->SetSelected(0, true);
    L->SetSelected(2, true);
    Application().ProcessMessages();
    const TBitmap& b = Desk().SurfaceOf(*L);
    const TPoint off = L->ClientOffset();
    for (Integer i = 0; i < 3; ++i) {
      SCOPED_TRACE("item " + std::to_string(i));
      const TRect r = L->ItemRect(i);
      const TColor fill = i == 1 ? kWhite : kNavy;
      const bool framed = focused && i == 1;
      EXPECT_EQ(b.GetPixel(off.X + r.Left, off.Y + r.Top), framed ? kBlack : fill);
      EXPECT_EQ(b.GetPixel(off.X + r.Left + 1, off.Y + r.Top), fill);
      EXPECT_EQ(b.GetPixel(off.X + r.Right - 1, off.Y + r.Bottom - 1),
                framed && (r.Width() + r.Height()) % 2 == 0 ? kBlack : fill);
    }
  }
}

// A tree view of three top-level nodes without a selected node, tabbed into from an edit before
// it: the only pixels that change are those of the focus frame over the first row's text. With
// ShowRoot and Indent 19 a top-level node's text starts at x = 19 + 2 = 21; its rectangle runs
// from one pixel left of the text to two right of its end (x = 20 .. 21 + w + 1, w the text's
// width) over the row (the text height + 2 high). Down selects the first node: the frame stays
// on it over the highlight (the top-left corner inverted, the pixel right of it not). Tabbing
// on takes the frame and, with HideSelection, the highlight away: the first picture returns.
TEST_F(FocusFrames, AFocusedTreeFramesItsSelectedNodeOrItsFirstRow) {
  using testing_util::ClientPixels;
  using testing_util::FramesMovedWrongly;
  auto F = std::make_unique<TForm>();
  F->SetBounds(50, 50, 300, 200);
  auto* before = testing_util::PutOn<TEdit>(*F, Bounds(200, 10, 60, 24));
  auto* tree = testing_util::PutOn<TTreeView>(*F, Bounds(10, 10, 150, 120));
  auto* after = testing_util::PutOn<TEdit>(*F, Bounds(200, 50, 60, 24));
  for (const char16_t* s : {u"one", u"two", u"three"}) tree->Items().Add(nullptr, s);
  F->Show();
  before->SetFocus();
  const testing_util::TPixels plain = ClientPixels(*tree);
  TBitmap measure(1, 1);
  measure.Canvas().Font().Assign(&tree->Font());
  const Integer w = measure.Canvas().TextWidth(u"one");
  const Integer h = measure.Canvas().TextHeight(u"Wg") + 2;
  const TRect first{20, 0, 21 + w + 2, h};
  ASSERT_EQ(tree->Items().GetFirstNode()->DisplayRect(true), first);

  Desk().PressKey(VK_TAB);
  ASSERT_TRUE(tree->Focused());
  ASSERT_EQ(tree->Selected(), nullptr);
  const testing_util::TPixels focused = ClientPixels(*tree);
  const TRect area{0, 0, tree->ClientWidth(), tree->ClientHeight()};
  EXPECT_EQ(FramesMovedWrongly(plain, focused, area, {first}), 0);

  Desk().PressKey(VK_DOWN);
  ASSERT_EQ(tree->Selected(), tree->Items().GetFirstNode());
  const testing_util::TPixels selected = ClientPixels(*tree);
  const TColor highlight = ColorToRGB(clHighlight);
  EXPECT_EQ(selected.At(first.Left, first.Top), highlight ^ 0xFFFFFF);
  EXPECT_EQ(selected.At(first.Left + 1, first.Top), highlight);
  EXPECT_EQ(selected.At(first.Left, first.Top + 1), highlight);
  EXPECT_EQ(selected.At(first.Left, first.Top + 2), highlight ^ 0xFFFFFF);

  Desk().PressKey(VK_TAB);
  ASSERT_TRUE(after->Focused());
  EXPECT_EQ(ClientPixels(*tree).Px, plain.Px);
}

// The frame over the place of an empty tree's first row, 8 pixels across (the whole client
// width) and 16 high (the 8-point font's 14 pixels + 2), worked by hand: a border pixel (x, y)
// is inverted when x + y is even ('X'); every other pixel, and the rows below, stay white.
const char* const kEmptyTreeFrame[] = {
    "X.X.X.X.",  // y 0
    ".......X",  //
    "X.......",  //
    ".......X",  //
    "X.......",  //
    ".......X",  // y 5
    "X.......",  //
    ".......X",  //
    "X.......",  //
    ".......X",  //
    "X.......",  // y 10
    ".......X",  //
    "X.......",  //
    ".......X",  //
    "X.......",  //
    ".X.X.X.X",  // y 15
    "........",  // below the row
    "........",  //
};

// A tree view without nodes, its client area 8 pixels wide, between two edits: focused (by Tab,
// or by losing its last nodes while focused) it frames the place where its first row would be,
// across the control, white inverted to black (kEmptyTreeFrame); without the focus it is white.
TEST_F(FocusFrames, AFocusedEmptyTreeFramesThePlaceOfItsFirstRow) {
  struct Case {
    const char* Name;
    std::function<void(TTreeView& Tree)> Act;
    bool Framed;
  };
  const Case cases[] = {
      {"tabbed into", [this](TTreeView&) { Desk().PressKey(VK_TAB); }, true},
      {"tabbed into and on",
       [this](TTreeView&) {
         Desk().PressKey(VK_TAB);
         Desk().PressKey(VK_TAB);
       },
       false},
      {"its nodes cleared while it is focused",
       [](TTreeView& Tree) {
         Tree.Items().Add(nullptr, u"one");
         Tree.SetFocus();
         Application().ProcessMessages();
         Tree.Items().Clear();
       },
       true},
      {"not focused", [](TTreeView&) {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    auto F = std::make_unique<TForm>();
    F->SetBounds(50, 50, 300, 200);
    auto* before = testing_util::PutOn<TEdit>(*F, Bounds(200, 10, 60, 24));
    auto* tree = testing_util::PutOn<TTreeView>(*F, Bounds(10, 10, 100, 60));
    testing_util::PutOn<TEdit>(*F, Bounds(200, 50, 60, 24));
    tree->SetBounds(10, 10, 8 + tree->Width() - tree->ClientWidth(), 60);
    F->Show();
    ASSERT_EQ(tree->ClientWidth(), 8);
    ASSERT_EQ(tree->ItemHeight(), 16);
    before->SetFocus();
    c.Act(*tree);
    ASSERT_EQ(tree->Items().Count(), 0);
    ASSERT_EQ(tree->Focused(), c.Framed);
    const testing_util::TPixels p = testing_util::ClientPixels(*tree);
    if (c.Framed) testing_util::SavePicture(*F, "tree_empty_focused");
    for (Integer y = 0; y < static_cast<Integer>(std::size(kEmptyTreeFrame)); ++y)
      for (Integer x = 0; x < 8; ++x) {
        const bool dot = c.Framed && kEmptyTreeFrame[y][x] == 'X';
        EXPECT_EQ(p.At(x, y), dot ? kBlack : kWhite) << "pixel " << x << "," << y;
      }
  }
}

// The face of a focused owner-drawn combo box: the chosen item's rectangle (as the item
// drawing got it, with odComboBoxEdit) is filled navy (the selected item's brush) and framed;
// without the focus it is white and unframed.
TEST_F(FocusFrames, AFocusedOwnerDrawnComboBoxFramesItsFace) {
  struct Case {
    const char* Name;
    TComboBoxStyle Style;
    bool Focused;
    TColor Fill;
    bool Framed;
  };
  const Case cases[] = {
      {"owner-drawn, focused", csOwnerDrawFixed, true, kNavy, true},
      {"owner-drawn, not focused", csOwnerDrawFixed, false, kWhite, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TForm f;
    f.SetBounds(50, 50, 300, 120);
    auto* box = testing_util::PutOn<TComboBox>(f, Bounds(10, 10, 120, 24));
    box->SetStyle(c.Style);
    auto* other = testing_util::PutOn<TEdit>(f, Bounds(10, 60, 60, 24));
    for (const char16_t* s : {u"a", u"b"}) box->Items().Add(s);
    box->SetItemIndex(1);
    TRect face{};
    box->OnDrawItem = [&](TWinControl*, Integer, const TRect& R, TOwnerDrawState S) {
      if (S.Contains(odComboBoxEdit)) face = R;
      box->Canvas().FillRect(R);
    };
    f.Show();
    if (c.Focused) {
      box->SetFocus();
    } else {
      other->SetFocus();
    }
    box->Invalidate();
    Application().ProcessMessages();
    ASSERT_GT(face.Width(), 2);
    ASSERT_GT(face.Height(), 2);
    const TBitmap& b = Desk().SurfaceOf(*box);
    const TPoint off = box->ClientOffset();
    Integer wrong = 0;
    for (Integer y = face.Top; y < face.Bottom; ++y)
      for (Integer x = face.Left; x < face.Right; ++x) {
        const bool dot = c.Framed && testing_util::FocusFrameDot(face, x, y);
        const TColor want = dot ? (c.Fill ^ 0xFFFFFF) : c.Fill;
        if (b.GetPixel(off.X + x, off.Y + y) != want) ++wrong;
      }
    EXPECT_EQ(wrong, 0);
  }
}

}  // namespace
}  // namespace kyt
