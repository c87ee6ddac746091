// The table editor on a shown form: the drawing of its cells (pixel probes and texts rendered
// by the test), the empty message's geometry, and input through the injection API and the
// responders (Enter advance, protected cells, the popups, the heading and comment editors, the
// pick list of a nominal column, Enter and Escape beside a dialog's buttons).
#include <memory>
#include <string>
#include <vector>

#include "controls/KYT_ntabed.h"
#include "controls/ntabed/ntabed_detail.h"
#include "core/KYT_stringl.h"
#include "platform/controls/resources.h"
#include "tests/platform/stdctrls_test_util.h"
#include "tests/support/controls_test_util.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

std::string U8(const String& s) {
  return StringToUtf8(s);
}

class NTabEdView : public testing_util::ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    Form = std::make_unique<TForm>();
    Form->SetBounds(100, 100, 560, 260);
    Ed = new TNTabEd(Form.get());
    Ed->SetParent(Form.get());
    Ed->SetBorderStyle(bsNone);
    Ed->SetScrollBars(ssNone);
    Ed->SetBounds(0, 0, 540, 220);
  }
  void TearDown() override {
    Form.reset();
    ControlsTest::TearDown();
  }
  void Show() {
    Form->Show();
    Application().ProcessMessages();
  }
  const TBitmap& Pixels() { return HeadlessBackend().SurfaceOf(*Ed); }
  // A key with its character, as the keyboard sends Enter and Escape.
  void Key(Word K, Char C) {
    Desk().KeyDown(K);
    Desk().Character(C);
    Desk().KeyUp(K);
  }
  void Enter() { Key(VK_RETURN, u'\r'); }
  void Escape() { Key(VK_ESCAPE, 27); }
  // Heading cells are drawn one pixel inside their rectangle and 2 pixels less on the right:
  // the number of pixels there that differ from Text drawn by the test at (Dx, Dy).
  int HeadingDiffers(Integer ACol, Integer ARow, const String& Text, TColor Fg, Integer Dx,
                     Integer Dy, TFontStyles Style = {}) {
    TRect r = Ed->CellRect(ACol, ARow);
    r = {r.Left + 1, r.Top + 1, r.Right - 3, r.Bottom - 1};
    TBitmap want(r.Width(), r.Height());
    want.Canvas().Font().Assign(&Ed->Font());
    want.Canvas().Font().SetColor(Fg);
    want.Canvas().Font().SetStyle(Style);
    want.Canvas().Brush().SetColor(clBtnFace);
    want.Canvas().TextRect({0, 0, r.Width(), r.Height()}, Dx, Dy, Text);
    int n = 0;
    for (Integer y = 0; y < r.Height(); ++y)
      for (Integer x = 0; x < r.Width(); ++x)
        n +=
            ColorToRGB(Pixels().GetPixel(r.Left + x, r.Top + y)) != ColorToRGB(want.GetPixel(x, y));
    return n;
  }
  // Centre of a grid cell in the editor's client coordinates.
  TPoint Centre(Integer ACol, Integer ARow) {
    const TRect r = Ed->CellRect(ACol, ARow);
    return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
  }
  // How the cell (grid coordinates) must look: Text drawn by the test's own canvas at (2, 1)
  // in the editor's font with the given colours, style and background. Gives the number of
  // pixels of the cell that differ.
  int DiffersFrom(Integer ACol, Integer ARow, const String& Text, TColor Fg, TColor Bg,
                  TFontStyles Style) {
    const TRect r = Ed->CellRect(ACol, ARow);
    TBitmap want(r.Width(), r.Height());
    TCanvas& c = want.Canvas();
    c.Font().Assign(&Ed->Font());
    c.Font().SetColor(Fg);
    c.Font().SetStyle(Style);
    c.Brush().SetColor(Bg);
    c.Brush().SetStyle(bsSolid);
    c.TextRect({0, 0, r.Width(), r.Height()}, 2, 1, Text);
    const TBitmap& got = Pixels();
    int n = 0;
    for (Integer y = 0; y < r.Height(); ++y)
      for (Integer x = 0; x < r.Width(); ++x)
        n += ColorToRGB(got.GetPixel(r.Left + x, r.Top + y)) != ColorToRGB(want.GetPixel(x, y));
    return n;
  }
  // The pixels inside the raised edge of grid cell (0, 0) that differ from the cell cursor Text
  // drawn by the test at (3, 2) in the normal colour on the window colour.
  int CornerDiffers(const String& Text) {
    const TRect c0 = Ed->CellRect(0, 0);
    TBitmap want(c0.Width(), c0.Height());
    want.Canvas().Font().Assign(&Ed->Font());
    want.Canvas().Font().SetColor(0x002000);
    want.Canvas().Brush().SetColor(clWindow);
    want.Canvas().TextRect({0, 0, c0.Width(), c0.Height()}, 3, 2, Text);
    int diff = 0;
    for (Integer y = 1; y < c0.Height() - 1; ++y)
      for (Integer x = 1; x < c0.Width() - 1; ++x)
        diff += ColorToRGB(Pixels().GetPixel(c0.Left + x, c0.Top + y)) !=
                ColorToRGB(want.GetPixel(x, y));
    return diff;
  }
  int CountColour(Integer ACol, Integer ARow, TColor Colour) {
    const TRect r = Ed->CellRect(ACol, ARow);
    int n = 0;
    for (Integer y = r.Top; y < r.Bottom; ++y)
      for (Integer x = r.Left; x < r.Right; ++x)
        n += ColorToRGB(Pixels().GetPixel(x, y)) == ColorToRGB(Colour);
    return n;
  }
  std::unique_ptr<TForm> Form;
  TNTabEd* Ed = nullptr;
};

// ---- drawing ------------------------------------------------------------------------------

TEST_F(NTabEdView, CellsDrawTheirTextsInTheirColours) {
  TNTabEd& e = *Ed;
  e.SetNrOfRows(5);
  e.SetElem(1, 1, 1.25);
  e.SetCellState(1, 1, 64);
  e.SetElem(2, 1, 2);
  e.SetCellState(2, 1, 192);
  e.SetElem(3, 1, 5);
  e.SetCellState(3, 1, 2);
  e.SetElem(1, 2, 8);
  e.SetCellState(1, 2, 1);
  e.SetCellState(1, 3, 3);
  e.Data->SetMScaleType(2, stNominal);
  e.Data->SetNominalID(2, 3, TNominalIDStr("three"));
  e.SetElem(2, 2, 7);
  e.SetElem(2, 3, 3);
  e.Data->SetMScaleType(3, stOrdinal);
  e.Data->SetNominalID(3, 0, TNominalIDStr("none"));
  e.SetElem(3, 2, 151);
  e.SetElem(1, 4, 3.14159);
  e.SetPrecision(1, 2);
  e.SetElem(1, 5, -0.5);
  e.SetCellState(1, 5, 128);
  e.SetBoldMarks(false);
  e.SetSelection({3, 1, 4, 1});  // table (2, 1) and (3, 1)
  e.SetRowName(2, TDTNameStr("second"));
  auto* other = new TEdit(Form.get());  // takes the focus: no focus frame in the cells
  other->SetParent(Form.get());
  other->SetBounds(0, 225, 100, 20);
  Show();
  other->SetFocus();
  Application().ProcessMessages();
  testing_util::SavePicture(*Form, "ntabed_cells");
  const TColor white = ColorToRGB(clWindow);
  struct Probe {
    Integer Col, Row;  // table
    String Text;
    TColor Fg, Bg;
  };
  const Probe probes[] = {
      {1, 1, FormatData(1.25, 1, 2), 0x0000FF, white},     // mark A
      {2, 1, u"Nominal:2", 0xCC00BB, 0xF8E8E0},            // both marks, selected
      {3, 1, u"", 0x80552C, 0xF8E8E0},                     // empty, selected
      {1, 2, u"-nan-", 0x002000, white},                   // invalid
      {1, 3, u"", 0x002000, white},                        // invalid and empty
      {2, 2, u"Nominal:7", 0x002000, white},               // no identifier at 7
      {2, 3, u"three", 0x002000, white},                   // identifier at 3
      {3, 2, u"Ordinal:151", 0x002000, white},             // beyond the identifiers
      {1, 4, FormatData(3.14159, 1, 2), 0x002000, white},  // plain number
      {1, 5, FormatData(-0.5, 1, 2), 0xFF0000, white},     // mark B
  };
  for (const Probe& p : probes) {
    SCOPED_TRACE(std::to_string(p.Col) + "," + std::to_string(p.Row) + " " + U8(p.Text));
    EXPECT_EQ(DiffersFrom(p.Col + 1, p.Row, p.Text, p.Fg, p.Bg, {}), 0);
    const TRect r = e.CellRect(p.Col + 1, p.Row);
    EXPECT_EQ(ColorToRGB(Pixels().GetPixel(r.Right - 2, r.Bottom - 2)), ColorToRGB(p.Bg));
    if (!p.Text.empty()) {
      EXPECT_GT(CountColour(p.Col + 1, p.Row, p.Fg), 0);
    }
  }
  // Bold headings of the current column and row only.
  EXPECT_EQ(HeadingDiffers(3, 0, u"C-2", 0x404040, 2, 1, {fsBold}), 0);
  EXPECT_EQ(HeadingDiffers(4, 0, u"C-3", 0x002000, 2, 1), 0);
  EXPECT_EQ(HeadingDiffers(0, 1, u"R-1", 0x404040, 2, 0, {fsBold}), 0);
  EXPECT_EQ(HeadingDiffers(0, 2, u"second", 0x002000, 2, 0), 0);
  // Bold marks: the marked cell then differs from its plain rendering.
  e.SetBoldMarks(true);
  e.Repaint();
  EXPECT_EQ(DiffersFrom(2, 1, FormatData(1.25, 1, 2), 0x0000FF, white, {fsBold}), 0);
  // Cell (0, 0) shows the cell cursor: table column and row of the selection's corner.
  EXPECT_EQ(CornerDiffers(u"2:1"), 0);
}

TEST_F(NTabEdView, OnBeforeRenderCellChangesTextAndColours) {
  Ed->OnBeforeRenderCell = [](TObject*, Integer c, Integer r, String& Text, TColor& Fg, TColor& Bg,
                              TFontStyles&) {
    if (c == 2 && r == 3) {
      Text = u"x" + Text;
      Fg = 0x00FF00;
      Bg = 0x00FFFF;
    }
  };
  Ed->SetElem(2, 3, 4);
  Show();
  EXPECT_EQ(DiffersFrom(3, 3, u"x" + FormatData(4, 1, 3), 0x00FF00, 0x00FFFF, {}), 0);
}

TEST_F(NTabEdView, TheEmptyMessageIsCentredTwoPixelsAboveTheMiddle) {
  // Lines of height h: the block of n lines starts at y0 - 2 + (Height - y0) div 2 with
  // y0 = -n * h. For Height 100, h 16, n 2: y0 = -32, line 1 at -34 + 66 = 32, line 2 at 48
  // (the block 32 .. 63 has its middle at 48, 2 above 50). Odd sums round toward zero: Height
  // 101, h 15, n 3: y0 = -45, line 1 at -47 + 146 / 2 = 26, line 3 at 56.
  EXPECT_EQ(ntabed::EmptyMessageLineY(100, 16, 2, 1), 32);
  EXPECT_EQ(ntabed::EmptyMessageLineY(100, 16, 2, 2), 48);
  EXPECT_EQ(ntabed::EmptyMessageLineY(101, 15, 3, 1), 26);
  EXPECT_EQ(ntabed::EmptyMessageLineY(101, 15, 3, 3), 56);
  EXPECT_EQ(ntabed::EmptyMessageLineY(10, 16, 1, 1), -2 + (10 + 16) / 2 - 16);
}

TEST_F(NTabEdView, HeadingsShowNamesAttributesAndTheCurrentColumn) {
  Ed->SetAttribColVisible(true);
  Ed->SetColAttrib(2, 17);
  Ed->SetRowAttrib(1, 5);
  Ed->SetBoldSelHeads(false);
  Ed->SetSelection({3, 2, 3, 2});  // table (2, 1)
  Show();
  testing_util::SavePicture(*Form, "ntabed_headings");
  auto heading = [this](Integer ACol, Integer ARow, const String& Text, TColor Fg, Integer Dx,
                        Integer Dy) { return HeadingDiffers(ACol, ARow, Text, Fg, Dx, Dy); };
  EXPECT_EQ(heading(3, 0, u"C-2", 0x404040, 2, 1), 0) << "current column";
  EXPECT_EQ(heading(2, 0, u"C-1", 0x002000, 2, 1), 0);
  EXPECT_EQ(heading(3, 1, u"17", 0x404040, 2, 1), 0) << "column attribute";
  EXPECT_EQ(heading(0, 2, u"R-1", 0x404040, 2, 0), 0) << "current row's name";
  EXPECT_EQ(heading(1, 2, u"5", 0x404040, 2, 1), 0) << "row attribute";
  EXPECT_EQ(heading(0, 3, u"R-2", 0x002000, 2, 0), 0);
  EXPECT_EQ(heading(0, 1, u"Attribute", 0x000000, 2, 1), 0);
  EXPECT_EQ(heading(1, 0, u"Attrib", 0x000000, 2, 1), 0);
}

// ---- keyboard -----------------------------------------------------------------------------

TEST_F(NTabEdView, EnterAdvancesInBothOrientations) {
  struct Case {
    TOrientation Dir;
    TGridCoord After;
  };
  const Case cases[] = {{orVert, {2, 2}}, {orHoriz, {3, 1}}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.Dir == orVert ? "down" : "right");
    Show();
    Ed->SetAutoAdvanceDir(k.Dir);
    Ed->SetSelection({2, 1, 2, 1});
    Ed->SetFocus();
    Desk().TypeText(u"42\r");
    EXPECT_EQ(Ed->Elem(1, 1), 42);
    EXPECT_EQ((TGridCoord{Ed->Col(), Ed->Row()}), k.After);
    Ed->SetElem(1, 1, 0);
    Ed->SetEditorMode(false);
  }
}

TEST_F(NTabEdView, ProtectedCellsKeepTheCursorForTabAndPageDownButNotForArrows) {
  Show();
  Ed->SetNrOfRows(20);
  Ed->SetCellState(1, 1, 16);
  Ed->SetSelection({2, 1, 2, 1});
  Ed->SetFocus();
  Desk().TypeText(u"7");
  EXPECT_FALSE(Ed->EditorMode()) << "typing does not open the editor";
  EXPECT_FALSE(Ed->Options().Contains(goEditing));
  EXPECT_EQ(Ed->Elem(1, 1), 0);
  Desk().PressKey(VK_TAB);
  Desk().PressKey(VK_NEXT);
  EXPECT_EQ((TGridCoord{Ed->Col(), Ed->Row()}), (TGridCoord{2, 1}));
  Desk().PressKey(VK_RIGHT);
  EXPECT_EQ((TGridCoord{Ed->Col(), Ed->Row()}), (TGridCoord{3, 1}));
  Desk().PressKey(VK_TAB);
  EXPECT_EQ((TGridCoord{Ed->Col(), Ed->Row()}), (TGridCoord{4, 1})) << "Tab moves elsewhere";
  Desk().PressKey(VK_LEFT);
  Desk().PressKey(VK_LEFT);
  Desk().PressKey(VK_DOWN);
  EXPECT_EQ((TGridCoord{Ed->Col(), Ed->Row()}), (TGridCoord{2, 2}));
  Desk().PressKey(VK_UP);
  Enter();
  EXPECT_EQ((TGridCoord{Ed->Col(), Ed->Row()}), (TGridCoord{2, 2})) << "Enter advances";
}

// ---- mouse --------------------------------------------------------------------------------

TEST_F(NTabEdView, ASecondPressOnACellAllowsTyping) {
  Show();
  const TPoint p = Centre(3, 2);
  Desk().MouseDown(*Ed, mbLeft, p.X, p.Y);
  EXPECT_FALSE(Ed->Options().Contains(goEditing)) << "a press on another cell";
  Desk().MouseUp(*Ed, mbLeft, p.X, p.Y);
  Desk().AdvanceTime(1000);
  Desk().MouseDown(*Ed, mbLeft, p.X, p.Y);
  EXPECT_TRUE(Ed->Options().Contains(goEditing));
  Desk().MouseUp(*Ed, mbLeft, p.X, p.Y);
  EXPECT_EQ(Ed->ClickedCell(), (TGridCoord{3, 2}));
  Ed->SetEditorMode(false);  // the editor lies over the cell
  Ed->SetCellState(2, 2, 16);
  Desk().AdvanceTime(1000);
  Desk().Click(*Ed, p.X, p.Y);
  EXPECT_FALSE(Ed->Options().Contains(goEditing)) << "protected";
}

TEST_F(NTabEdView, TheRightPressOnTheCornerOpensTheCommentEditor) {
  Ed->SetComment(u"old");
  Show();
  const TPoint p = Centre(0, 0);
  Desk().Click(*Ed, p.X, p.Y, mbRight);
  ASSERT_TRUE(Ed->CommentEditorActive());
  TMemo& m = *Ed->CommentEditor();
  EXPECT_TRUE(m.Visible());
  EXPECT_EQ(m.BoundsRect(), (TRect{80, 0, 540 - 80 - 20 + 80, 80}));
  EXPECT_EQ(U8(m.Text()), "old");
  EXPECT_EQ(m.Color(), TColor(0x808000));
  Application().ProcessMessages();
  testing_util::SavePicture(*Form, "ntabed_comment");
  EXPECT_GT(CountColour(0, 0, 0x808000), 0) << "\"Comment:\" on teal";
  m.SetText(u"new text");
  Enter();
  EXPECT_FALSE(Ed->CommentEditorActive());
  EXPECT_FALSE(m.Visible());
  EXPECT_EQ(U8(Ed->Comment()), "new text");
  // Esc and a press on the corner close it without storing.
  Desk().AdvanceTime(1000);
  Desk().Click(*Ed, p.X, p.Y, mbRight);
  ASSERT_TRUE(Ed->CommentEditorActive());
  m.SetText(u"lost");
  Escape();
  EXPECT_FALSE(Ed->CommentEditorActive());
  EXPECT_EQ(U8(Ed->Comment()), "new text");
  Desk().AdvanceTime(1000);
  Desk().Click(*Ed, p.X, p.Y, mbRight);
  ASSERT_TRUE(Ed->CommentEditorActive());
  Desk().AdvanceTime(1000);
  Desk().Click(*Ed, p.X, p.Y);
  EXPECT_FALSE(Ed->CommentEditorActive());
  Ed->SetCommentEditingAllowed(false);
  Desk().AdvanceTime(1000);
  Desk().Click(*Ed, p.X, p.Y, mbRight);
  EXPECT_FALSE(Ed->CommentEditorActive());
}

// Clicks the item with the given caption (also in submenus) when the menu pops up, Limit
// times at most; records every menu that popped up.
struct TPicker {
  explicit TPicker(String C, int L = 1) : Caption(std::move(C)), Limit(L) {}
  String Caption;
  int Limit = 1;
  int Picks = 0;
  std::vector<std::string> Menus;
  void operator()(TPopupMenu& Menu, TPoint) {
    Menus.push_back(U8(Menu.Name()));
    if (Picks >= Limit) return;
    std::function<bool(TMenuItem&)> find = [&](TMenuItem& It) {
      for (Integer i = 0; i < It.Count(); ++i) {
        TMenuItem* s = It.Items(i);
        if (s->Caption() == Caption && s->Enabled()) {
          ++Picks;
          s->Click();
          return true;
        }
        if (find(*s)) return true;
      }
      return false;
    };
    find(Menu.Items());
  }
};

// Opens the heading editor of the cell at At by its context menu; the menus that popped up.
std::vector<std::string> OpenHeadingEditor(TNTabEd& Ed, TPoint At) {
  TPicker pick{u"Edit Heading"};
  TScopedPopupResponder r(std::ref(pick));
  HeadlessBackend().AdvanceTime(1000);
  HeadlessBackend().Click(Ed, At.X, At.Y, mbRight);
  return pick.Menus;
}

TEST_F(NTabEdView, TheHeadingEditorStoresClampedAttributesAndNames) {
  Ed->SetAttribColVisible(true);
  Show();
  struct Case {
    TGridCoord Cell;  // grid
    const char16_t* Typed;
    std::function<std::string()> Read;
    std::string Expected;
  };
  const Case cases[] = {
      {{3, 1}, u"300", [this] { return std::to_string(Ed->ColAttrib(2)); }, "255"},
      {{3, 1}, u"-4", [this] { return std::to_string(Ed->ColAttrib(2)); }, "0"},
      {{3, 1}, u"2.5", [this] { return std::to_string(Ed->ColAttrib(2)); }, "2"},
      {{3, 1}, u"x", [this] { return std::to_string(Ed->ColAttrib(2)); }, "2"},
      {{1, 3}, u"3.5", [this] { return std::to_string(Ed->RowAttrib(2)); }, "4"},
      {{2, 0}, u"Mass", [this] { return U8(AnsiToString(Ed->ColName(1).View())); }, "Mass"},
      {{0, 4}, u"third", [this] { return U8(AnsiToString(Ed->RowName(3).View())); }, "third"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(U8(k.Typed));
    ASSERT_EQ(OpenHeadingEditor(*Ed, Centre(k.Cell.X, k.Cell.Y)),
              (std::vector<std::string>{"PopupHTAction"}));
    ASSERT_TRUE(Ed->HeadingEditorActive());
    EXPECT_EQ(Ed->HeadingEditor()->Left(), Ed->CellRect(k.Cell.X, k.Cell.Y).Left + 30);
    Ed->HeadingEditor()->SetText(k.Typed);
    Enter();
    EXPECT_FALSE(Ed->HeadingEditorActive());
    EXPECT_EQ(k.Read(), k.Expected);
  }
}

// A name typed into the heading editor is what the table stores: characters beyond the code
// page are refused as they are typed (with a beep), and a name stops at the 50 characters a
// name holds; attributes take any length of text as before.
TEST_F(NTabEdView, TheHeadingEditorHoldsWhatANameHolds) {
  Show();
  const struct {
    TGridCoord Cell;  // grid
    String Typed;
    std::string Shown;
    std::size_t Beeps;
  } cases[] = {
      {{2, 0}, u"T\u00B5\u4E2D\U0001F600", "T\u00B5", 2},
      {{0, 4}, String(60, u'n'), std::string(50, 'n'), 0},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(U8(k.Typed));
    OpenHeadingEditor(*Ed, Centre(k.Cell.X, k.Cell.Y));
    ASSERT_TRUE(Ed->HeadingEditorActive());
    Desk().PressKey('A', {ssCtrl});
    Desk().ClearBeepLog();
    Desk().TypeText(k.Typed);
    EXPECT_EQ(U8(Ed->HeadingEditor()->Text()), k.Shown);
    EXPECT_EQ(Desk().BeepLog().size(), k.Beeps);
    Enter();
    const TDTNameStr name = k.Cell.Y == 0 ? Ed->ColName(1) : Ed->RowName(4);
    EXPECT_EQ(U8(AnsiToString(name.View())), k.Shown);
  }
}

TEST_F(NTabEdView, EnterAndEscapeInItsEditorsDoNotPressTheFormsButtons) {
  // A dialog's OK (Default) and Cancel buttons below the table.
  testing_util::TDialogButtons b(*Form, 300, 222);
  Ed->SetComment(u"old");
  Show();
  // A click on table cell (1, 1) (grid cell (2, 1)), then 4 and Enter: the number is stored in
  // the table and Enter advances to the row below.
  const TPoint p = Centre(2, 1);
  Desk().Click(*Ed, p.X, p.Y);
  Desk().TypeText(u"4");
  ASSERT_TRUE(Ed->EditorMode());
  Enter();
  EXPECT_EQ(Ed->Data->Elem(1, 1), 4);
  EXPECT_EQ(Ed->CellState(1, 1), 0);
  EXPECT_FALSE(Ed->EditorMode());
  EXPECT_EQ((TGridCoord{Ed->Col(), Ed->Row()}), (TGridCoord{2, 2}));
  EXPECT_EQ(b.Ok, 0);
  // 7 and Escape in the next cell: nothing is stored.
  Desk().TypeText(u"7");
  ASSERT_TRUE(Ed->EditorMode());
  Escape();
  EXPECT_EQ(Ed->Data->Elem(1, 2), 0);
  EXPECT_FALSE(Ed->EditorMode());
  EXPECT_EQ(b.Cancel, 0);
  EXPECT_TRUE(Ed->Focused());
  // Without an open editor the keys are the form's.
  Enter();
  EXPECT_EQ(b.Ok, 1);
  Escape();
  EXPECT_EQ(b.Cancel, 1);
  // The heading editor: Enter stores the name, Escape discards it.
  for (const bool store : {true, false}) {
    SCOPED_TRACE(store ? "heading, enter" : "heading, escape");
    TPicker pick{u"Edit Heading"};
    TScopedPopupResponder r(std::ref(pick));
    const TPoint h = Centre(2, 0);
    Desk().AdvanceTime(1000);
    Desk().Click(*Ed, h.X, h.Y, mbRight);
    ASSERT_TRUE(Ed->HeadingEditorActive());
    ASSERT_TRUE(Ed->HeadingEditor()->Focused());
    Ed->HeadingEditor()->SetText(store ? u"Mass" : u"Lost");
    if (store) {
      Enter();
    } else {
      Escape();
    }
    EXPECT_FALSE(Ed->HeadingEditorActive());
    EXPECT_EQ(U8(AnsiToString(Ed->ColName(1).View())), "Mass");
  }
  // The comment editor: Escape discards.
  const TPoint corner = Centre(0, 0);
  Desk().AdvanceTime(1000);
  Desk().Click(*Ed, corner.X, corner.Y, mbRight);
  ASSERT_TRUE(Ed->CommentEditorActive());
  Ed->CommentEditor()->SetText(u"lost");
  Escape();
  EXPECT_FALSE(Ed->CommentEditorActive());
  EXPECT_EQ(U8(Ed->Comment()), "old");
  EXPECT_EQ(b.Ok, 1);
  EXPECT_EQ(b.Cancel, 1);
}

// The heading and comment editors are the table editor's own children: opening and closing
// them keeps the focus inside it, so it hears neither OnExit nor OnEnter until the focus goes
// to another control of the form.
TEST_F(NTabEdView, ItsHeadingAndCommentEditorsKeepItEntered) {
  auto* other = new TEdit(Form.get());
  other->SetParent(Form.get());
  other->SetBounds(0, 230, 80, 24);
  Show();
  struct Case {
    const char* Name;
    TGridCoord Cell;  // right-clicked: a heading (with its popup) or the corner (the comment)
    bool Comment;
    Word Close;
  };
  const Case cases[] = {
      {"heading editor, Enter", {2, 0}, false, VK_RETURN},
      {"heading editor, Escape", {2, 0}, false, VK_ESCAPE},
      {"comment editor, Enter", {0, 0}, true, VK_RETURN},
      {"comment editor, Escape", {0, 0}, true, VK_ESCAPE},
  };
  testing_util::Log out;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.Name);
    Ed->SetFocus();
    out.clear();
    testing_util::LogEnterExit(*Ed, "Ed", out);
    TPicker pick{u"Edit Heading"};
    TScopedPopupResponder r(std::ref(pick));
    const TPoint p = Centre(k.Cell.X, k.Cell.Y);
    Desk().AdvanceTime(1000);
    Desk().Click(*Ed, p.X, p.Y, mbRight);
    auto open = [&] { return k.Comment ? Ed->CommentEditorActive() : Ed->HeadingEditorActive(); };
    ASSERT_TRUE(open());
    testing_util::PressDialogKey(k.Close);
    ASSERT_FALSE(open());
    EXPECT_TRUE(Ed->Focused());
    other->SetFocus();
    EXPECT_EQ(out, testing_util::Log{"Ed OnExit"});
    Ed->OnEnter = nullptr;
    Ed->OnExit = nullptr;
  }
}

TEST_F(NTabEdView, TheControlsOwnPopupMenuWinsOverTheDataPopup) {
  Show();
  TPopupMenu own(Form.get());
  own.SetName(u"OwnMenu");
  TPicker pick{u"-"};
  TScopedPopupResponder r(std::ref(pick));
  const TPoint p = Centre(3, 2);
  Desk().Click(*Ed, p.X, p.Y, mbRight);
  EXPECT_EQ(pick.Menus, (std::vector<std::string>{"PopupDTAction"}));
  // The data popup carries the read-only box picture.
  TBitmap& box = Ed->DataPopup().Items().Items(9)->Bitmap();
  EXPECT_EQ(box.Width(), 16);
  EXPECT_EQ(box.Height(), 16);
  TBitmap empty;
  empty.LoadFromResourceName(u"controls", u"EMPTYBOX");
  EXPECT_EQ(box.GetPixel(7, 7), empty.GetPixel(7, 7));
  Ed->SetPopupMenu(&own);
  pick.Menus.clear();
  Desk().AdvanceTime(1000);
  Desk().Click(*Ed, p.X, p.Y, mbRight);
  EXPECT_EQ(pick.Menus, (std::vector<std::string>{"OwnMenu"}));
  Ed->SetPopupMenu(nullptr);
  Ed->SetBlockInternalPopup(true);
  pick.Menus.clear();
  Desk().AdvanceTime(1000);
  Desk().Click(*Ed, p.X, p.Y, mbRight);
  EXPECT_TRUE(pick.Menus.empty());
}

TEST_F(NTabEdView, DataPopupCommandsRunThroughTheResponder) {
  Show();
  TPicker pick{u"Data Read-Only"};
  TScopedPopupResponder r(std::ref(pick));
  TPopupMenu* seen = nullptr;
  Ed->OnBeforePopup = [&seen](TObject*, TPopupMenu* m) { seen = m; };
  const TPoint p = Centre(3, 2);
  Desk().Click(*Ed, p.X, p.Y, mbRight);
  EXPECT_EQ(seen, &Ed->DataPopup());
  EXPECT_TRUE(Ed->DataReadOnly());
  // The next opening shows the checked box.
  pick.Limit = 1;
  pick.Picks = 0;
  pick.Caption = u"Select All";
  Desk().AdvanceTime(1000);
  Desk().Click(*Ed, p.X, p.Y, mbRight);
  TBitmap checked;
  checked.LoadFromResourceName(u"controls", u"CHECKEDBOX");
  TBitmap& box = Ed->DataPopup().Items().Items(9)->Bitmap();
  int same = 0;
  for (Integer y = 0; y < 16; ++y)
    for (Integer x = 0; x < 16; ++x) same += box.GetPixel(x, y) == checked.GetPixel(x, y);
  EXPECT_EQ(same, 256);
  EXPECT_EQ(Ed->Selection(), (TGridRect{2, 1, 4, 4}));
}

TEST_F(NTabEdView, ChangePrecisionReopensTheHeadingPopupUntilTheResponderStops) {
  Show();
  Ed->SetPrecision(2, 1);
  TPicker pick{u"Change Precision", 3};
  TScopedPopupResponder r(std::ref(pick));
  const TPoint p = Centre(3, 0);
  Desk().Click(*Ed, p.X, p.Y, mbRight);
  EXPECT_EQ(pick.Picks, 3);
  EXPECT_EQ(pick.Menus.size(), 4u) << "the first opening and one per pick";
  EXPECT_EQ(Ed->Precision(2), 10) << "1 -> 0 -> -1 -> 10";
  // On a row heading "Change Precision" is disabled.
  TPicker none{u"Change Precision", 3};
  TScopedPopupResponder r2(std::ref(none));
  const TPoint q = Centre(0, 2);
  Desk().AdvanceTime(1000);
  Desk().Click(*Ed, q.X, q.Y, mbRight);
  EXPECT_EQ(none.Picks, 0);
  EXPECT_EQ(U8(Ed->HeadingPopup().Items().Items(2)->Caption()), "Select Row");
}

TEST_F(NTabEdView, ANominalColumnOffersItsIdentifiersInTheDropDown) {
  Ed->Data->SetMScaleType(1, stNominal);
  Ed->Data->SetNominalID(1, 0, TNominalIDStr("low"));
  Ed->Data->SetNominalID(1, 2, TNominalIDStr("high"));
  Show();
  Ed->SetSelection({2, 1, 2, 1});
  Ed->SetFocus();
  TGridOptions opt = Ed->Options();
  opt.Include(goEditing);
  Ed->SetOptions(opt);
  Ed->SetEditorMode(true);
  auto* list = dynamic_cast<TInplaceEditList*>(Ed->InplaceEditor());
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->EditStyle(), esPickList);
  EXPECT_EQ(list->DropDownRows(), 8);
  list->DropDown();
  ASSERT_TRUE(list->ListVisible());
  TCustomListBox& items = list->PickList();
  ASSERT_EQ(items.Items().Count(), 2);
  EXPECT_EQ(U8(items.Items().Strings(0)), "low");
  EXPECT_EQ(U8(items.Items().Strings(1)), "high");
  Desk().PressKey(VK_DOWN);
  Desk().PressKey(VK_DOWN);
  Enter();  // takes "high"
  Ed->SetEditorMode(false);
  EXPECT_EQ(Ed->Elem(1, 1), 2);
  EXPECT_EQ(Ed->CellState(1, 1), 0);
}

// ---- layout from the texts, selection reports, the heading frame ---------------------------

TEST_F(NTabEdView, ColumnWidthsAndRowHeightsFollowTheTexts) {
  Show();
  TNTabEd& e = *Ed;
  e.SetElem(2, 3, -12345.678);
  e.SetColName(2, TDTNameStr("a rather long column name"));
  e.SetColAttrib(2, 200);
  e.SetRowName(4, TDTNameStr("the longest row name of all"));
  // The widths the test measures with a canvas in the editor's font.
  TBitmap scratch(10, 10);
  TCanvas& c = scratch.Canvas();
  c.Font().Assign(&e.Font());
  const Integer wData = c.TextWidth(FormatData(-12345.678, 1, 3));
  const Integer wName = c.TextWidth(u"a rather long column name");
  ASSERT_GT(wName, wData);
  EXPECT_EQ(e.AutoColWidth(2, false, 3), wData + 3 + 8);
  EXPECT_EQ(e.ColWidths(2), wData + 3 + 8);
  EXPECT_EQ(e.AutoColWidth(2, true, 0), wName + 8);
  EXPECT_EQ(e.AutoColWidth(0, true, 0), c.TextWidth(u"the longest row name of all") + 8);
  EXPECT_EQ(e.ColWidths(0), c.TextWidth(u"the longest row name of all") + 8);
  EXPECT_EQ(e.AutoColWidth(-1, true, 1), c.TextWidth(u"Attrib") + 9);
  EXPECT_EQ(e.AutoColWidth(-1, false, 1), c.TextWidth(u"255") + 9);
  EXPECT_EQ(e.AutoColWidth(9, true, -20), 4) << "another column: 0 + Addon + 8, at least 4";
  const Integer h = c.TextHeight(u"9GMgÜ$§[{|") + 2;
  EXPECT_EQ(e.AutoRowHeight(2, 3), h + 3);
  EXPECT_EQ(e.TCustomGrid::RowHeights(2), h + 3);
  EXPECT_EQ(e.AutoRowHeight(0, 0), h);
  EXPECT_EQ(e.TCustomGrid::RowHeights(0), h);
  EXPECT_EQ(e.AutoRowHeight(-1, -100), 8) << "at least 8; no attribute row to set";
  e.SetOptimizeRowHeight(true);
  e.Repaint();
  EXPECT_EQ(e.DefaultRowHeight(), h + 2);
}

TEST_F(NTabEdView, SelectionAndScrollingAreReported) {
  Show();
  Ed->SetNrOfRows(40);
  Ed->SetFocus();
  int selections = 0, topLeft = 0;
  Ed->OnSelectionChanged = [&selections](TObject*) { ++selections; };
  Ed->OnTopLeftChanged = [&topLeft](TObject*) { ++topLeft; };
  Desk().PressKey(VK_RIGHT);
  EXPECT_EQ(selections, 1);
  Desk().PressKey(VK_SHIFT);  // a key that moves nothing is reported all the same
  EXPECT_EQ(selections, 2);
  Desk().MouseMove(*Ed, 200, 60);
  EXPECT_EQ(selections, 3) << "the first move compares with (-1, -1, -1, -1)";
  Desk().MouseMove(*Ed, 210, 60);
  EXPECT_EQ(selections, 3) << "the selection did not move";
  Desk().MouseWheel(*Ed, -WHEEL_DELTA, 210, 60);
  EXPECT_EQ(selections, 4);
  EXPECT_EQ(Ed->Row(), 2);
  Ed->SetTopRow(20);
  EXPECT_EQ(topLeft, 1);
  EXPECT_EQ(Ed->TopRow(), 20);
  EXPECT_EQ(selections, 5) << "the wheel moved the selection since the last report";
  Ed->SetTopRow(21);
  EXPECT_EQ(topLeft, 2);
  EXPECT_EQ(selections, 5) << "the selection did not move";
  Application().ProcessMessages();
  // The cell cursor shows the table position of the current cell.
  EXPECT_EQ(CornerDiffers(u"2:2"), 0);
}

// On a heading the cell cursor shows the table place the heading has: the row of a row's name
// or attribute, the column of a column's name, nothing in the top left cell. The keys start on
// table cell 1:1 (grid 2, 1; the attribute column is grid column 1).
TEST_F(NTabEdView, TheCellCursorOnAHeadingShowsItsPlace) {
  Show();
  Ed->SetFocus();
  struct TStep {
    Word Key;
    TGridCoord Cell;  // where the key goes (grid)
    const char16_t* Text;
  };
  const TStep steps[] = {
      {VK_LEFT, {1, 1}, u":1"},                              // the attribute of row 1
      {VK_LEFT, {0, 1}, u":1"},                              // the name of row 1
      {VK_DOWN, {0, 2}, u":2"},                              // the name of row 2
      {VK_UP, {0, 1}, u":1"},    {VK_UP, {0, 0}, u""},       // the top left cell
      {VK_RIGHT, {2, 0}, u"1:"},                             // the name of column 1
      {VK_RIGHT, {3, 0}, u"2:"}, {VK_DOWN, {3, 1}, u"2:1"},  // back in the data
  };
  for (const TStep& s : steps) {
    SCOPED_TRACE(U8(s.Text));
    Desk().PressKey(s.Key);
    Application().ProcessMessages();
    ASSERT_EQ(Ed->Col(), s.Cell.X);
    ASSERT_EQ(Ed->Row(), s.Cell.Y);
    EXPECT_EQ(CornerDiffers(s.Text), 0);
  }
}

TEST_F(NTabEdView, TheHeadingPopupOpensWithAnInvertedFrameAroundTheCell) {
  Show();
  const TRect rc = Ed->CellRect(3, 0);
  // Before: the cell's corner pixels; while the popup is open they are inverted (pen mode
  // pmNot on the rectangle (Left, Top) .. (Right + 1, Bottom + 1): its outline runs through
  // x = Left and x = Right, y = Top and y = Bottom).
  const TPoint probes[] = {{rc.Left, rc.Top + 5},
                           {rc.Right, rc.Top + 5},
                           {rc.Left + 5, rc.Top},
                           {rc.Left + 5, rc.Bottom}};
  std::vector<TColor> before;
  for (TPoint p : probes) before.push_back(ColorToRGB(Pixels().GetPixel(p.X, p.Y)));
  std::vector<TColor> during;
  TPoint at;
  TScopedPopupResponder r([&](TPopupMenu&, TPoint Pos) {
    at = Pos;
    for (TPoint p : probes) during.push_back(ColorToRGB(Pixels().GetPixel(p.X, p.Y)));
  });
  const TPoint p = Centre(3, 0);
  Desk().Click(*Ed, p.X, p.Y, mbRight);
  ASSERT_EQ(during.size(), 4u);
  for (std::size_t k = 0; k < 4; ++k) EXPECT_EQ(during[k], before[k] ^ 0xFFFFFF) << k;
  const TPoint o = Ed->ClientOrigin();
  EXPECT_EQ(at, (TPoint{o.X + rc.Left + 20, o.Y + rc.Top + 20}));
  EXPECT_EQ(U8(Ed->HeadingPopup().Items().Items(3)->Caption()), "Insert Column");
  // The data popup opens 10 pixels right of and 20 above the press.
  const TPoint q = Centre(3, 3);
  Desk().AdvanceTime(1000);
  Desk().Click(*Ed, q.X, q.Y, mbRight);
  EXPECT_EQ(at, (TPoint{o.X + q.X + 10, o.Y + q.Y - 20}));
}

}  // namespace
}  // namespace kyt
