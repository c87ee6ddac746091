// The grid family: geometry, keyboard and mouse, sizing and moving, in-place editing with the
// list editor and its drop-down window, Enter and Escape beside a form's default and cancel
// buttons, and the drawing of cells and lines.
#include <memory>
#include <string>
#include <utility>

#include "platform/controls/caret.h"
#include "platform/controls/grids.h"
#include "platform/graphics/clipboard.h"
#include "tests/support/controls_test_util.h"
#include "tests/support/kyt_test.h"
#include "tests/support/pick_grid.h"

namespace kyt {
namespace {

using testing_util::Log;
using testing_util::PressDialogKey;
using testing_util::TDialogButtons;

class Grids : public testing_util::ControlsTest {};

// A draw grid without border and bars, so that its client area is its rectangle.
std::unique_ptr<TDrawGrid> PlainGrid(TComponent* Owner = nullptr) {
  auto g = std::make_unique<TDrawGrid>(Owner);
  g->SetBorderStyle(bsNone);
  g->SetScrollBars(ssNone);
  return g;
}

// ---- geometry ---------------------------------------------------------------------------------

struct GeometryCase {
  const char* Name;
  Integer LeftCol, TopRow;
  // Expected: cell rectangles (column, row -> rectangle), visible counts, cells at points.
  std::vector<std::pair<TGridCoord, TRect>> Rects;
  Integer VisibleCols, VisibleRows;
  std::vector<std::pair<TPoint, TGridCoord>> Points;
};

TEST_F(Grids, GeometryFollowsWidthsFixedCountsAndTheView) {
  // A 150 x 100 client area; columns 30, 40, 50, 60, 70 wide, one fixed; rows 20, 24, 24, 24,
  // 24, 24 high, one fixed; lines of 1 pixel after each cell. Worked by hand:
  // - LeftCol 1: column 0 at 0..29 (line 30), 1 at 31..70 (line 71), 2 at 72..121 (line 122),
  //   3 at 123..182: shown in part; 4 not shown. Fully shown: 1 and 2.
  // - LeftCol 3: column 3 at 31..90, 4 at 92..161; fully shown: 3 only.
  // - TopRow 1: row 0 at 0..19 (line 20), 1 at 21..44, 2 at 46..69, 3 at 71..94, 4 at 96..119
  //   (in part); fully shown: 1 .. 3.
  // - TopRow 3: row 3 at 21..44, 4 at 46..69, 5 at 71..94; fully shown: 3 .. 5.
  // A point on a line belongs to the cell before it; past the last cell, (-1, -1).
  const GeometryCase cases[] = {
      {"the first view",
       1,
       1,
       {{{0, 0}, {0, 0, 30, 20}},
        {{1, 1}, {31, 21, 71, 45}},
        {{3, 4}, {123, 96, 183, 120}},
        {{4, 1}, {0, 0, 0, 0}}},
       2,
       3,
       {{{0, 0}, {0, 0}},
        {{30, 20}, {0, 0}},
        {{31, 21}, {1, 1}},
        {{149, 99}, {3, 4}},
        {{150, 50}, {-1, -1}}}},
      {"scrolled to column 3 and row 3",
       3,
       3,
       {{{1, 1}, {0, 0, 0, 0}},
        {{3, 3}, {31, 21, 91, 45}},
        {{4, 5}, {92, 71, 162, 95}},
        {{0, 5}, {0, 71, 30, 95}},
        {{2, 0}, {0, 0, 0, 0}}},
       1,
       3,
       {{{40, 10}, {3, 0}}, {{91, 46}, {3, 4}}, {{92, 94}, {4, 5}}, {{10, 96}, {-1, -1}}}},
  };
  for (const GeometryCase& k : cases) {
    SCOPED_TRACE(k.Name);
    auto g = PlainGrid();
    g->SetBounds(0, 0, 150, 100);
    g->SetRowCount(6);
    const Integer widths[] = {30, 40, 50, 60, 70};
    for (Integer i = 0; i < 5; ++i) g->SetColWidths(i, widths[i]);
    g->SetRowHeights(0, 20);
    g->SetLeftCol(k.LeftCol);
    g->SetTopRow(k.TopRow);
    for (const auto& [cell, rect] : k.Rects) EXPECT_EQ(g->CellRect(cell.X, cell.Y), rect);
    EXPECT_EQ(g->VisibleColCount(), k.VisibleCols);
    EXPECT_EQ(g->VisibleRowCount(), k.VisibleRows);
    for (const auto& [p, cell] : k.Points) {
      EXPECT_EQ(g->MouseCoord(p.X, p.Y), cell) << p.X << "," << p.Y;
      Integer c = 9, r = 9;
      g->MouseToCell(p.X, p.Y, c, r);
      EXPECT_EQ((TGridCoord{c, r}), cell);
    }
  }
}

TEST_F(Grids, LinesTakeSpaceOnlyWithALineOption) {
  // Without vertical line options the columns touch: column 1 starts at 64; a width of 3
  // gives 67; hidden columns (negative width) take neither space nor line.
  auto g = PlainGrid();
  g->SetBounds(0, 0, 300, 100);
  g->SetOptions({goFixedHorzLine, goHorzLine});
  EXPECT_EQ(g->CellRect(1, 1), (TRect{64, 25, 128, 49}));
  // A fixed vertical line option alone keeps the space of every vertical line; lines of 3.
  g->SetOptions({goFixedVertLine, goHorzLine});
  g->SetGridLineWidth(3);
  EXPECT_EQ(g->CellRect(1, 1), (TRect{67, 27, 131, 51}));
  g->SetColWidths(1, -1);
  EXPECT_EQ(g->CellRect(2, 1), (TRect{67, 27, 131, 51})) << "column 1 hidden";
}

TEST_F(Grids, CountsAndIndexesAreChecked) {
  auto g = PlainGrid();
  EXPECT_EQ(g->ColCount(), 5);
  EXPECT_EQ(g->RowCount(), 5);
  EXPECT_EQ(g->DefaultColWidth(), 64);
  EXPECT_EQ(g->DefaultRowHeight(), 24);
  EXPECT_EQ(g->GridLineWidth(), 1);
  EXPECT_EQ(g->Options(), (TGridOptions{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine,
                                        goRangeSelect}));
  KYT_EXPECT_RAISES(g->SetRow(5), EInvalidGridOperation, "Grid index out of range");
  KYT_EXPECT_RAISES(g->SetCol(-1), EInvalidGridOperation, "Grid index out of range");
  KYT_EXPECT_RAISES(g->SetTopRow(0), EInvalidGridOperation, "Grid index out of range");
  KYT_EXPECT_RAISES(g->SetLeftCol(5), EInvalidGridOperation, "Grid index out of range");
  KYT_EXPECT_RAISES(g->SetColWidths(5, 10), EInvalidGridOperation, "Grid index out of range");
  KYT_EXPECT_RAISES(g->SetFixedCols(5), EInvalidGridOperation,
                    "Fixed column count must be less than column count");
  KYT_EXPECT_RAISES(g->SetFixedRows(7), EInvalidGridOperation,
                    "Fixed row count must be less than row count");
  EXPECT_EQ(g->ColWidths(9), 64) << "reading outside gives the default";
  g->SetRowCount(1);
  EXPECT_EQ(g->FixedRows(), 0) << "fewer rows lower the fixed count";
  EXPECT_EQ(g->Row(), 0);
  g->SetDefaultColWidth(20);
  EXPECT_EQ(g->ColWidths(3), 20);
  // A selection is kept to the grid's cells, columns 0..4 and row 0 (the only row left), each
  // corner on its own (fixed cells included): the current cell always exists.
  const struct {
    TGridRect Set, Stored;
  } sels[] = {{{7, 8, 9, 10}, {4, 0, 4, 0}},
              {{-3, -2, 2, 0}, {0, 0, 2, 0}},
              {{0, 0, 0, 0}, {0, 0, 0, 0}},
              {{2, 0, 3, 0}, {2, 0, 3, 0}}};
  for (const auto& k : sels) {
    g->SetSelection(k.Set);
    EXPECT_EQ(g->Selection(), k.Stored);
    EXPECT_EQ((TGridCoord{g->Col(), g->Row()}), k.Stored.BottomRight());
  }
}

// ---- keyboard ----------------------------------------------------------------------------------

// A draw grid on a shown form that logs OnSelectCell, OnTopLeftChanged and the edit events.
struct GridScene {
  Log Out;
  std::unique_ptr<TForm> F = std::make_unique<TForm>();
  TDrawGrid* G;
  TCustomControl* Other;
  explicit GridScene(Integer Rows = 5, TGridOptions Options = {}) {
    F->SetBounds(100, 100, 500, 400);
    G = new TDrawGrid(F.get());
    // Inside the border 346 x 126: five columns of 65 and five rows of 25 fit; with a
    // vertical bar 330 pixels remain, which the columns still fit.
    G->SetBounds(10, 10, 350, 130);
    G->SetRowCount(Rows);
    if (!Options.Empty()) G->SetOptions(Options);
    G->SetParent(F.get());
    G->OnSelectCell = [this](TObject*, Integer c, Integer r, bool&) {
      Out.push_back("select " + std::to_string(c) + "," + std::to_string(r));
    };
    G->OnTopLeftChanged = [this](TObject*) {
      Out.push_back("topleft " + std::to_string(G->LeftCol()) + "," + std::to_string(G->TopRow()));
    };
    G->OnGetEditText = [this](TObject*, Integer c, Integer r, String& v) {
      v = u"cell" + IntToStr(c) + IntToStr(r);
      Out.push_back("get " + std::to_string(c) + "," + std::to_string(r));
    };
    G->OnSetEditText = [this](TObject*, Integer c, Integer r, const String& v) {
      Out.push_back("set " + std::to_string(c) + "," + std::to_string(r) + " " + StringToUtf8(v));
    };
    Other = new TCustomControl(F.get());
    Other->SetBounds(10, 200, 50, 20);
    Other->SetTabStop(true);
    Other->SetParent(F.get());
    F->Show();
    G->SetFocus();
    Out.clear();
  }
};

struct KeyCase {
  const char* Name;
  TGridOptions Options;  // empty: the defaults
  TGridCoord Start;
  Word Key;
  TShiftState Shift;
  TGridCoord End;
  TGridRect Selection;
  Log Events;
};

TEST_F(Grids, KeysMoveTheCurrentCell) {
  const TGridOptions tabs{goFixedVertLine, goFixedHorzLine, goVertLine,
                          goHorzLine,      goRangeSelect,   goTabs};
  const TGridOptions noRange{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine};
  const KeyCase cases[] = {
      {"down", {}, {1, 1}, VK_DOWN, {}, {1, 2}, {1, 2, 1, 2}, {"select 1,2"}},
      {"up stops at the fixed row", {}, {1, 1}, VK_UP, {}, {1, 1}, {1, 1, 1, 1}, {}},
      {"right stops at the last column", {}, {4, 1}, VK_RIGHT, {}, {4, 1}, {4, 1, 4, 1}, {}},
      {"left", {}, {3, 2}, VK_LEFT, {}, {2, 2}, {2, 2, 2, 2}, {"select 2,2"}},
      {"end goes to the last column", {}, {1, 2}, VK_END, {}, {4, 2}, {4, 2, 4, 2}, {"select 4,2"}},
      {"ctrl+end to the last cell",
       {},
       {1, 1},
       VK_END,
       {ssCtrl},
       {4, 4},
       {4, 4, 4, 4},
       {"select 4,4"}},
      {"home", {}, {3, 3}, VK_HOME, {}, {1, 3}, {1, 3, 1, 3}, {"select 1,3"}},
      {"ctrl+home", {}, {3, 3}, VK_HOME, {ssCtrl}, {1, 1}, {1, 1, 1, 1}, {"select 1,1"}},
      {"shift+down extends the selection",
       {},
       {1, 1},
       VK_DOWN,
       {ssShift},
       {1, 2},
       {1, 1, 1, 2},
       {"select 1,2"}},
      {"without range selection shift moves only",
       noRange,
       {1, 1},
       VK_DOWN,
       {ssShift},
       {1, 2},
       {1, 2, 1, 2},
       {"select 1,2"}},
      {"tab goes right", tabs, {2, 1}, VK_TAB, {}, {3, 1}, {3, 1, 3, 1}, {"select 3,1"}},
      {"tab at a row's end goes to the next row",
       tabs,
       {4, 1},
       VK_TAB,
       {},
       {1, 2},
       {1, 2, 1, 2},
       {"select 1,2"}},
      {"tab at the second-to-last row's end goes to the last row",
       tabs,
       {4, 3},
       VK_TAB,
       {},
       {1, 4},
       {1, 4, 1, 4},
       {"select 1,4"}},
      {"tab at the last cell wraps around",
       tabs,
       {4, 4},
       VK_TAB,
       {},
       {1, 1},
       {1, 1, 1, 1},
       {"select 1,1"}},
      {"shift+tab at the first cell wraps to the last",
       tabs,
       {1, 1},
       VK_TAB,
       {ssShift},
       {4, 4},
       {4, 4, 4, 4},
       {"select 4,4"}},
  };
  for (const KeyCase& k : cases) {
    SCOPED_TRACE(k.Name);
    GridScene s(5, k.Options);
    s.G->SetCol(k.Start.X);
    s.G->SetRow(k.Start.Y);
    s.Out.clear();
    Desk().PressKey(k.Key, k.Shift);
    EXPECT_EQ((TGridCoord{s.G->Col(), s.G->Row()}), k.End);
    EXPECT_EQ(s.G->Selection(), k.Selection);
    EXPECT_EQ(s.Out, k.Events);
    EXPECT_TRUE(s.G->Focused());
  }
}

// A current cell left in the fixed cells (a selection set there: (0, 0) of a 5 x 5 grid with
// one fixed column and row) stands just before the first scrolling cell (1, 1): Down lands on
// row 1 and Right on column 1 (the other coordinate taken into the cells), Tab with goTabs on
// (1, 1), Up and Left stay on (1, 1); a selection set beyond the grid (7, 7) is kept to the
// last cell (4, 4), so Up goes to (4, 3).
TEST_F(Grids, KeysFromOutsideTheScrollingCellsStartAtTheirEdge) {
  const TGridOptions tabs{goFixedVertLine, goFixedHorzLine, goVertLine,
                          goHorzLine,      goRangeSelect,   goTabs};
  struct Case {
    const char* Name;
    TGridOptions Options;
    TGridCoord Start;
    Word Key;
    TGridCoord End;
    TGridCoord Stored;  // where SetSelection puts the current cell
  };
  const Case cases[] = {
      {"down from the fixed corner", {}, {0, 0}, VK_DOWN, {1, 1}, {0, 0}},
      {"right from the fixed corner", {}, {0, 0}, VK_RIGHT, {1, 1}, {0, 0}},
      {"down from the fixed row", {}, {3, 0}, VK_DOWN, {3, 1}, {3, 0}},
      {"right from the fixed column", {}, {0, 3}, VK_RIGHT, {1, 3}, {0, 3}},
      {"up from the fixed corner", {}, {0, 0}, VK_UP, {1, 1}, {0, 0}},
      {"left from the fixed corner", {}, {0, 0}, VK_LEFT, {1, 1}, {0, 0}},
      {"tab from the fixed corner", tabs, {0, 0}, VK_TAB, {1, 1}, {0, 0}},
      {"up from beyond the grid", {}, {7, 7}, VK_UP, {4, 3}, {4, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    GridScene s(5, c.Options);
    s.G->SetSelection({c.Start.X, c.Start.Y, c.Start.X, c.Start.Y});
    ASSERT_EQ((TGridCoord{s.G->Col(), s.G->Row()}), c.Stored);
    Desk().PressKey(c.Key);
    EXPECT_EQ((TGridCoord{s.G->Col(), s.G->Row()}), c.End);
  }
}

TEST_F(Grids, PagesScrollTheViewAndTabWithoutGoTabsLeavesTheGrid) {
  // 20 rows of 24 + 1 in a client area 126 pixels high: row 0 takes 25, then 4 rows show
  // whole (25 .. 124); the last top row is 16 (rows 16 .. 19 fill 25 .. 124).
  GridScene s(20);
  EXPECT_EQ(s.G->VisibleRowCount(), 4);
  Desk().PressKey(VK_NEXT);
  EXPECT_EQ(s.G->Row(), 5);
  EXPECT_EQ(s.G->TopRow(), 5);
  EXPECT_EQ(s.Out, (Log{"topleft 1,5", "select 1,5"}));
  s.Out.clear();
  Desk().PressKey(VK_PRIOR);
  EXPECT_EQ(s.G->Row(), 1);
  EXPECT_EQ(s.G->TopRow(), 1);
  Desk().PressKey(VK_END, {ssCtrl});
  EXPECT_EQ(s.G->Row(), 19);
  EXPECT_EQ(s.G->TopRow(), 16) << "the last row shown whole at the bottom";
  EXPECT_EQ(s.G->GetScrollPos(SB_VERT), 15);
  s.Out.clear();
  Desk().PressKey(VK_DOWN, {ssCtrl});
  EXPECT_EQ(s.G->TopRow(), 16) << "no further";
  Desk().PressKey(VK_UP, {ssCtrl});
  EXPECT_EQ(s.G->TopRow(), 15);
  EXPECT_EQ(s.G->Row(), 19) << "ctrl scrolls without moving the cell";
  Desk().PressKey(VK_TAB);
  EXPECT_TRUE(s.Other->Focused()) << "tab leaves a grid without goTabs";
}

TEST_F(Grids, SelectCellMayRefuseAMove) {
  GridScene s;
  s.G->OnSelectCell = [&](TObject*, Integer c, Integer r, bool& can) { can = !(c == 1 && r == 2); };
  Desk().PressKey(VK_DOWN);
  EXPECT_EQ(s.G->Row(), 1);
  Desk().PressKey(VK_RIGHT);
  EXPECT_EQ(s.G->Col(), 2);
}

// ---- mouse --------------------------------------------------------------------------------------

TEST_F(Grids, ADragSelectsARangeAndScrollsPastTheEdge) {
  // Client coordinates of cell (c, r) with default sizes: x = 65 c + 5, y = 25 r + 5.
  GridScene s(20);
  auto at = [](Integer c, Integer r) { return TPoint{65 * c + 5, 25 * r + 5}; };
  Desk().MouseDown(*s.G, mbLeft, at(1, 1).X, at(1, 1).Y);
  Desk().MouseMove(*s.G, at(3, 2).X, at(3, 2).Y);
  EXPECT_EQ(s.G->Selection(), (TGridRect{1, 1, 3, 2}));
  // Below the cells: one row further each 60 ms.
  Desk().MouseMove(*s.G, at(3, 2).X, 200);
  EXPECT_EQ(s.G->Row(), 5);
  EXPECT_EQ(s.G->TopRow(), 2);
  Desk().AdvanceTime(120);
  EXPECT_EQ(s.G->Row(), 7);
  EXPECT_EQ(s.G->TopRow(), 4);
  Desk().MouseUp(*s.G, mbLeft, at(3, 2).X, 200);
  EXPECT_EQ(s.G->Selection(), (TGridRect{1, 1, 3, 7}));
  Desk().AdvanceTime(200);
  EXPECT_EQ(s.G->Row(), 7) << "no scrolling after the release";
  // Shift+click extends from the anchor.
  const TRect c25 = s.G->CellRect(2, 5);
  Desk().KeyDown(VK_SHIFT);
  Desk().Click(*s.G, c25.Left + 5, c25.Top + 5);
  Desk().KeyUp(VK_SHIFT);
  EXPECT_EQ(s.G->Selection(), (TGridRect{1, 1, 2, 5}));
}

TEST_F(Grids, HeaderBordersSizeAndHeaderCellsMoveColumns) {
  class TCounting : public TDrawGrid {
   public:
    using TDrawGrid::TDrawGrid;
    Integer Changes = 0;

   protected:
    void ColWidthsChanged() override {
      ++Changes;
      TDrawGrid::ColWidthsChanged();
    }
  };
  TForm f;
  f.SetBounds(0, 0, 500, 300);
  auto* g = new TCounting(&f);
  g->SetBounds(0, 0, 400, 200);
  g->SetOptions(
      {goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goColSizing, goColMoving});
  g->SetParent(&f);
  Log moves;
  g->OnColumnMoved = [&](TObject*, Integer a, Integer b) {
    moves.push_back(std::to_string(a) + "->" + std::to_string(b));
  };
  f.Show();
  // Column 1 ends at 65 + 64 = 129 (client); a press at 128 in the fixed row sizes it.
  Desk().MouseDown(*g, mbLeft, 128, 10);
  Desk().MouseMove(*g, 140, 10);
  Desk().MouseMove(*g, 150, 12);
  EXPECT_EQ(g->ColWidths(1), 150 - 65) << "follows the pointer";
  EXPECT_EQ(g->Changes, 0);
  Desk().MouseUp(*g, mbLeft, 150, 12);
  EXPECT_EQ(g->ColWidths(1), 85);
  EXPECT_EQ(g->Changes, 1) << "one notification at the release";
  // A press in the middle of column 2's header, released over column 4, moves it there.
  g->SetColWidths(2, 30);
  g->SetColWidths(4, 40);
  const TRect h2 = g->CellRect(2, 0), h4 = g->CellRect(4, 0);
  Desk().MouseDown(*g, mbLeft, (h2.Left + h2.Right) / 2, 10);
  Desk().MouseUp(*g, mbLeft, h4.Left + 5, 10);
  EXPECT_EQ(moves, (Log{"2->4"}));
  EXPECT_EQ(g->ColWidths(4), 30);
  EXPECT_EQ(g->ColWidths(3), 40) << "the widths move with the columns";
}

TEST_F(Grids, TheScrollBarsFollowTheView) {
  GridScene s(40);
  EXPECT_TRUE(s.G->ScrollBarShown(SB_VERT));
  EXPECT_FALSE(s.G->ScrollBarShown(SB_HORZ)) << "five columns of 65 fit 330 pixels";
  // Client 330 x 126: rows 25 .. 124 show 1 .. 4 whole; the last top row is 36.
  const TScrollInfo i = s.G->GetScrollInfo(SB_VERT);
  EXPECT_EQ(i.Min, 0);
  EXPECT_EQ(i.Page, 4);
  EXPECT_EQ(i.Max, 35 + 4 - 1);
  // A click on the down arrow (the bar is at client x 330..345, its arrow at y 110..125).
  Desk().Click(*s.G, 335, 120);
  EXPECT_EQ(s.G->TopRow(), 2);
  EXPECT_EQ(s.G->Row(), 1) << "the bar scrolls the view only";
  s.G->SetTopRow(30);
  EXPECT_EQ(s.G->GetScrollPos(SB_VERT), 29);
  // Fewer rows: the bar goes and the view comes back.
  s.G->SetRowCount(4);
  EXPECT_FALSE(s.G->ScrollBarShown(SB_VERT));
  EXPECT_EQ(s.G->TopRow(), 1);
  EXPECT_EQ(s.G->ClientWidth(), 346);
}

struct ScrollIntoViewCase {
  const char* Name;
  bool Columns;                                    // SetCol and LeftCol, else SetRow and TopRow
  std::vector<std::pair<Integer, Integer>> Sizes;  // sizes of the scrollable cells set first
  std::vector<std::pair<Integer, Integer>> Moves;  // cell made current -> first cell shown
};

TEST_F(Grids, ACellMadeCurrentFarAwayScrollsTheLeastThatShowsItWhole) {
  // A plain grid of 150 x 100 pixels and 1001 columns and rows; the fixed column 20 pixels
  // wide, the fixed row 20 high, lines of 1 pixel: the scrollable cells start at 21 and a cell
  // is shown whole while its end (before its line) is at most 150 (100). Worked by hand:
  // - rows of 24 (25 with the line): 21 + 25 k - 1 <= 100 gives k = 3 rows whole, so row 1000
  //   shows from 998; a row above the view (500, 3) becomes the first one shown.
  // - rows 995 .. 1000 of 24, hidden, 10, 10, 10, 24: from 996 the rows take
  //   0 + 11 + 11 + 11 + 25 = 58 pixels (end 78); from 995 25 more (end 103): row 1000 shows
  //   from the hidden row 996. Row 999 from 995 (25 + 0 + 11 + 11 + 11: end 78; from 994 end
  //   103).
  // - row 1000 of 200 pixels: taller than the view, it becomes the first one shown.
  // - columns of 64 (65 with the line): 21 + 65 k - 1 <= 150 gives k = 2, so column 1000
  //   shows from 999.
  const ScrollIntoViewCase cases[] = {
      {"rows of one height", false, {}, {{1000, 998}, {500, 500}, {3, 3}, {1000, 998}}},
      {"a hidden row and small rows before the last",
       false,
       {{996, -1}, {997, 10}, {998, 10}, {999, 10}},
       {{1000, 996}, {1, 1}, {999, 995}}},
      {"a last row taller than the view", false, {{1000, 200}}, {{1000, 1000}, {999, 999}}},
      {"columns", true, {}, {{1000, 999}, {2, 2}, {700, 699}}},
  };
  for (const ScrollIntoViewCase& k : cases) {
    SCOPED_TRACE(k.Name);
    auto g = PlainGrid();
    g->SetBounds(0, 0, 150, 100);
    g->SetColCount(1001);
    g->SetRowCount(1001);
    g->SetColWidths(0, 20);
    g->SetRowHeights(0, 20);
    for (const auto& [i, size] : k.Sizes) {
      if (k.Columns)
        g->SetColWidths(i, size);
      else
        g->SetRowHeights(i, size);
    }
    for (const auto& [cell, first] : k.Moves) {
      if (k.Columns)
        g->SetCol(cell);
      else
        g->SetRow(cell);
      EXPECT_EQ(k.Columns ? g->Col() : g->Row(), cell);
      EXPECT_EQ(k.Columns ? g->LeftCol() : g->TopRow(), first) << "made current: " << cell;
      EXPECT_EQ(k.Columns ? g->TopRow() : g->LeftCol(), 1) << "the other axis stays";
    }
  }
}

struct SizeStep {
  const char* What;
  std::function<void(TDrawGrid&)> Do;
  std::vector<Integer> Sizes;  // every row's height (column's width) afterwards
};

TEST_F(Grids, MovesAndCountsKeepEveryCellsSize) {
  // Eight cells 20, 24, 30, 24, hidden (-1), 24, 40, 24 with 24 the default size of both
  // columns and rows; worked by hand:
  // moving 2 to 6 takes the 30 out and puts it before the last 24; moving 6 back to 1 puts it
  // second; fewer cells drop the last ones, more cells arrive at the default size; a default
  // size set then gives every cell that size, and a move of a cell of that size changes none
  // but the ones between.
  for (const bool columns : {false, true}) {
    SCOPED_TRACE(columns ? "columns" : "rows");
    auto size = [columns](TDrawGrid& g, Integer I) {
      return columns ? g.ColWidths(I) : g.RowHeights(I);
    };
    auto setSize = [columns](TDrawGrid& g, Integer I, Integer V) {
      if (columns)
        g.SetColWidths(I, V);
      else
        g.SetRowHeights(I, V);
    };
    auto move = [columns](TDrawGrid& g, Integer From, Integer To) {
      if (columns)
        g.MoveColumn(From, To);
      else
        g.MoveRow(From, To);
    };
    auto count = [columns](TDrawGrid& g, Integer N) {
      if (columns)
        g.SetColCount(N);
      else
        g.SetRowCount(N);
    };
    const SizeStep steps[] = {
        {"move 2 to 6", [&](TDrawGrid& g) { move(g, 2, 6); }, {20, 24, 24, -1, 24, 40, 30, 24}},
        {"move 6 to 1", [&](TDrawGrid& g) { move(g, 6, 1); }, {20, 30, 24, 24, -1, 24, 40, 24}},
        {"move 4 to 7", [&](TDrawGrid& g) { move(g, 4, 7); }, {20, 30, 24, 24, 24, 40, 24, -1}},
        {"count 5", [&](TDrawGrid& g) { count(g, 5); }, {20, 30, 24, 24, 24}},
        {"count 7", [&](TDrawGrid& g) { count(g, 7); }, {20, 30, 24, 24, 24, 24, 24}},
        {"move 0 to 6", [&](TDrawGrid& g) { move(g, 0, 6); }, {30, 24, 24, 24, 24, 24, 20}},
        {"default 10",
         [&](TDrawGrid& g) {
           if (columns)
             g.SetDefaultColWidth(10);
           else
             g.SetDefaultRowHeight(10);
         },
         {10, 10, 10, 10, 10, 10, 10}},
        {"size 3 then move 1 to 5",
         [&](TDrawGrid& g) {
           setSize(g, 3, 24);
           move(g, 1, 5);
         },
         {10, 10, 24, 10, 10, 10, 10}},
        {"move 6 to 0", [&](TDrawGrid& g) { move(g, 6, 0); }, {10, 10, 10, 24, 10, 10, 10}},
        {"move 5 to 6", [&](TDrawGrid& g) { move(g, 5, 6); }, {10, 10, 10, 24, 10, 10, 10}},
        {"move 3 to 6", [&](TDrawGrid& g) { move(g, 3, 6); }, {10, 10, 10, 10, 10, 10, 24}},
    };
    auto g = PlainGrid();
    g->SetDefaultColWidth(24);  // the default row height already
    count(*g, 8);
    const Integer start[] = {20, 24, 30, 24, -1, 24, 40, 24};
    for (Integer i = 0; i < 8; ++i) setSize(*g, i, start[i]);
    for (const SizeStep& st : steps) {
      SCOPED_TRACE(st.What);
      st.Do(*g);
      std::vector<Integer> got;
      for (Integer i = 0; i < (columns ? g->ColCount() : g->RowCount()); ++i)
        got.push_back(size(*g, i));
      EXPECT_EQ(got, st.Sizes);
    }
  }
}

// ---- editing ------------------------------------------------------------------------------------

struct EditEnd {
  const char* Name;
  std::function<void(GridScene&, THeadlessBackend&)> End;
  Log Events;  // after typing "xy" into the editor of cell (1, 1)
  TGridCoord Cell;
};

TEST_F(Grids, AnEditEndsWithExactlyOneSetEditText) {
  const TGridOptions editing{goFixedVertLine, goFixedHorzLine, goVertLine,
                             goHorzLine,      goRangeSelect,   goEditing};
  const EditEnd cases[] = {
      {"enter", [](GridScene&, THeadlessBackend& d) { d.TypeText(u"\r"); }, {"set 1,1 xy"}, {1, 1}},
      {"a move to another cell",
       [](GridScene&, THeadlessBackend& d) { d.PressKey(VK_DOWN); },
       {"set 1,1 xy", "select 1,2"},
       {1, 2}},
      {"a click on another cell",
       [](GridScene& s, THeadlessBackend& d) { d.Click(*s.G, 65 * 2 + 5, 25 * 3 + 5); },
       {"set 1,1 xy", "select 2,3"},
       {2, 3}},
      {"the focus leaving the grid",
       [](GridScene& s, THeadlessBackend&) { s.Other->SetFocus(); },
       {"set 1,1 xy"},
       {1, 1}},
      {"HideEditor",
       [](GridScene& s, THeadlessBackend&) { s.G->HideEditor(); },
       {"set 1,1 xy"},
       {1, 1}},
      {"escape discards the text",
       [](GridScene&, THeadlessBackend& d) { d.PressKey(VK_ESCAPE); },
       {},
       {1, 1}},
  };
  for (const EditEnd& k : cases) {
    SCOPED_TRACE(k.Name);
    GridScene s(5, editing);
    Desk().PressKey(VK_F2);
    ASSERT_NE(s.G->InplaceEditor(), nullptr);
    EXPECT_TRUE(s.G->InplaceEditor()->Focused());
    EXPECT_EQ(s.G->InplaceEditor()->Text(), u"cell11");
    Desk().TypeText(u"xy");
    EXPECT_EQ(s.G->InplaceEditor()->Text(), u"xy") << "the text was selected: typing replaced it";
    s.Out.clear();
    k.End(s, Desk());
    EXPECT_EQ(s.Out, k.Events);
    EXPECT_FALSE(s.G->InplaceEditor()->Visible());
    EXPECT_FALSE(s.G->EditorMode());
    EXPECT_EQ((TGridCoord{s.G->Col(), s.G->Row()}), k.Cell);
  }
}

TEST_F(Grids, TypingOpensTheEditorAndAnUnchangedEditSetsNothing) {
  const TGridOptions editing{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goEditing};
  GridScene s(5, editing);
  Desk().TypeText(u"7");
  ASSERT_NE(s.G->InplaceEditor(), nullptr);
  EXPECT_TRUE(s.G->EditorMode());
  EXPECT_EQ(s.G->InplaceEditor()->Text(), u"7");
  Desk().TypeText(u"\r");
  EXPECT_EQ(s.Out, (Log{"get 1,1", "set 1,1 7"}));
  s.Out.clear();
  Desk().TypeText(u"\r");  // opens
  Desk().TypeText(u"\r");  // closes without a change
  EXPECT_EQ(s.Out, (Log{"get 1,1"}));
  // A press on the current cell opens the editor too.
  s.Out.clear();
  Desk().Click(*s.G, 70, 30);
  EXPECT_TRUE(s.G->EditorMode());
  EXPECT_TRUE(s.G->InplaceEditor()->Visible());
  EXPECT_EQ(s.Out, (Log{"get 1,1"}));
}

// The cell editor's clipboard keys act on their key, as the edit field's do (an X keyboard sends
// no control character with them): Ctrl+A selects all, Ctrl+X cuts, Ctrl+V pastes, Ctrl+C
// copies; the control character a keyboard may send after Ctrl+V does not paste again.
TEST_F(Grids, TheCellEditorsClipboardKeysActOnTheirKey) {
  const TGridOptions editing{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goEditing};
  GridScene s(5, editing);
  Desk().TypeText(u"abc");
  TInplaceEdit& e = *s.G->InplaceEditor();
  Clipboard().SetAsText(u"keep");
  Desk().PressKey(VK_LEFT, {ssShift});
  Desk().PressKey('X', {ssCtrl});
  EXPECT_EQ(e.Text(), u"ab");
  EXPECT_EQ(Clipboard().AsText(), u"c");
  Desk().PressKey(VK_HOME);
  Desk().PressKey('V', {ssCtrl});
  EXPECT_EQ(e.Text(), u"cab");
  Desk().Character(22);
  EXPECT_EQ(e.Text(), u"cab");
  Desk().PressKey('A', {ssCtrl});
  EXPECT_EQ(e.SelLength(), 3);
  Desk().PressKey('C', {ssCtrl});
  EXPECT_EQ(Clipboard().AsText(), u"cab");
  Desk().TypeText(u"\r");
  EXPECT_EQ(s.Out.back(), "set 1,1 cab");
}

TEST_F(Grids, AnAlwaysShownEditorFollowsTheCurrentCell) {
  const TGridOptions always{goFixedVertLine, goFixedHorzLine, goVertLine,
                            goHorzLine,      goEditing,       goAlwaysShowEditor};
  GridScene s(5, always);
  ASSERT_NE(s.G->InplaceEditor(), nullptr) << "open as soon as the grid has the focus";
  EXPECT_TRUE(s.G->InplaceEditor()->Visible());
  EXPECT_TRUE(s.G->InplaceEditor()->Focused());
  Desk().TypeText(u"q");
  Desk().PressKey(VK_DOWN);
  EXPECT_EQ(s.Out, (Log{"set 1,1 q", "select 1,2", "get 1,2"}));
  EXPECT_TRUE(s.G->InplaceEditor()->Visible());
  EXPECT_EQ(s.G->InplaceEditor()->BoundsRect(), s.G->CellRect(1, 2));
  EXPECT_EQ(s.G->InplaceEditor()->Text(), u"cell12");
  // Right at the end of the text, with nothing selected, moves to the next cell.
  s.Out.clear();
  Desk().PressKey(VK_END);
  Desk().PressKey(VK_RIGHT);
  EXPECT_EQ(s.Out, (Log{"select 2,2", "get 2,2"}));
}

// With goAlwaysShowEditor set, the editor opens whichever option change makes editing possible,
// and closes with the one that ends it.
TEST_F(Grids, AnAlwaysShownEditorOpensWhenEditingBecomesPossible) {
  const TGridOptions lines{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine};
  const struct {
    const char* Name;
    TGridOption Before;  // in Options with goAlwaysShowEditor first
    bool Add;            // then added (else removed)
    TGridOption Changed;
    bool Shown;
  } cases[] = {
      {"goEditing added", goAlwaysShowEditor, true, goEditing, true},
      {"goRowSelect removed", goRowSelect, false, goRowSelect, true},
      {"goEditing removed", goEditing, false, goEditing, false},
      {"goRowSelect added", goEditing, true, goRowSelect, false},
  };
  // The editor takes the focus only from a focused grid: a grid changed while another control
  // has the focus leaves it there.
  for (const bool gridFocused : {true, false}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.Name) + (gridFocused ? ", grid focused" : ", other focused"));
      TGridOptions o = lines;
      o.Include(goAlwaysShowEditor);
      o.Include(c.Before);
      if (c.Changed == goRowSelect) o.Include(goEditing);
      GridScene s(5, o);
      if (!gridFocused) s.Other->SetFocus();
      o = s.G->Options();
      if (c.Add) {
        o.Include(c.Changed);
      } else {
        o.Exclude(c.Changed);
      }
      s.G->SetOptions(o);
      EXPECT_EQ(s.G->EditorMode(), c.Shown);
      TInplaceEdit* e = s.G->InplaceEditor();
      EXPECT_EQ(e != nullptr && e->Visible(), c.Shown);
      if (c.Shown && e != nullptr) {
        EXPECT_EQ(e->Text(), u"cell11");
        EXPECT_EQ(e->Focused(), gridFocused);
      }
      EXPECT_EQ(s.Other->Focused(), !gridFocused);
    }
  }
}

// An open edit and the focus leaving the grid's form: when another program or another form
// takes the keyboard, the typed text is handed over but the editor stays open, and the form
// gives it the focus back, so typing goes on in the cell. A click on another control of the
// form ends the edit.
TEST_F(Grids, AnOpenEditOutlastsTheFormLosingTheKeyboard) {
  const TGridOptions editing{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goEditing};
  const auto post = [](TInputKind Kind, HWND Wnd) {
    TInputEvent e;
    e.Kind = Kind;
    e.Wnd = Wnd;
    PostInputEvent(e);
    Application().ProcessMessages();
  };
  const struct {
    const char* Name;
    bool OtherForm;  // the keyboard goes to another form of the program, else to another program
  } cases[] = {{"another program", false}, {"another form", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    GridScene s(5, editing);
    TForm other;
    other.SetBounds(700, 100, 200, 100);
    Desk().TypeText(u"5");
    ASSERT_TRUE(s.G->EditorMode());
    if (c.OtherForm) {
      other.Show();
      ASSERT_TRUE(other.Active());
    } else {
      post(ikDeactivate, s.F->Handle());
      ASSERT_FALSE(s.F->Active());
    }
    EXPECT_EQ(s.Out, (Log{"get 1,1", "set 1,1 5"}));
    EXPECT_TRUE(s.G->EditorMode());
    post(ikActivate, s.F->Handle());
    ASSERT_TRUE(s.F->Active());
    ASSERT_NE(s.G->InplaceEditor(), nullptr);
    EXPECT_TRUE(s.G->InplaceEditor()->Focused());
    s.Out.clear();
    Desk().TypeText(u"6\r");
    EXPECT_EQ(s.Out, (Log{"set 1,1 56"}));
    EXPECT_FALSE(s.G->EditorMode());
    // Within the form, the focus moving on ends an edit.
    Desk().TypeText(u"7");
    s.Other->SetFocus();
    EXPECT_FALSE(s.G->EditorMode());
  }
}

TEST_F(Grids, RowSelectionSpansTheRowAndNeverEdits) {
  GridScene s(5, {goFixedVertLine, goFixedHorzLine, goRowSelect, goEditing});
  Desk().PressKey(VK_DOWN);
  EXPECT_EQ(s.G->Selection(), (TGridRect{1, 2, 4, 2}));
  Desk().PressKey(VK_F2);
  EXPECT_EQ(s.G->InplaceEditor(), nullptr);
  Desk().Click(*s.G, 65 * 3 + 5, 25 * 4 + 5);
  EXPECT_EQ(s.G->Selection(), (TGridRect{1, 4, 4, 4}));
  EXPECT_EQ(s.G->Col(), 3);
}

// ---- Enter and Escape on a form with a default and a cancel button ---------------------------

struct DialogKeyCase {
  const char* Name;
  TGridOptions Options;
  const char16_t* Typed;  // typed into the grid before the key, after F2 when "F2" leads it
  Word Key;
  Log Events;                  // after the typing
  const char16_t* EditorText;  // the open editor's text afterwards; nullptr: closed
  const char* Pressed;         // the button the key pressed: "OK", "Cancel" or ""
};

TEST_F(Grids, EnterAndEscapeEndAnEditBeforeTheyPressTheFormsButtons) {
  const TGridOptions editing{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goEditing};
  const TGridOptions always{goFixedVertLine, goFixedHorzLine, goVertLine,
                            goHorzLine,      goEditing,       goAlwaysShowEditor};
  // While a cell is edited Enter stores and Escape discards, and neither reaches a button; a
  // grid without an open edit leaves both keys to the form. An always shown editor holds an
  // edit only once its text was changed: Enter then hands the text over, Escape puts the
  // cell's text back, and the editor stays.
  const DialogKeyCase cases[] = {
      {"enter stores a typed text", editing, u"5", VK_RETURN, {"set 2,2 5"}, nullptr, ""},
      {"escape discards a typed text", editing, u"5", VK_ESCAPE, {}, nullptr, ""},
      {"enter closes an unchanged editor", editing, u"F2", VK_RETURN, {}, nullptr, ""},
      {"escape closes an unchanged editor", editing, u"F2", VK_ESCAPE, {}, nullptr, ""},
      {"enter without an editor presses OK", editing, u"", VK_RETURN, {}, nullptr, "OK"},
      {"escape without an editor presses Cancel", editing, u"", VK_ESCAPE, {}, nullptr, "Cancel"},
      {"enter in a changed shown editor stores", always, u"5", VK_RETURN, {"set 2,2 5"}, u"5", ""},
      {"escape in a changed shown editor restores", always, u"5", VK_ESCAPE, {}, u"cell22", ""},
      {"enter on an unchanged shown one: OK", always, u"", VK_RETURN, {}, u"cell22", "OK"},
      {"escape on an unchanged shown one: Cancel", always, u"", VK_ESCAPE, {}, u"cell22", "Cancel"},
  };
  for (const DialogKeyCase& k : cases) {
    SCOPED_TRACE(k.Name);
    GridScene s(5, k.Options);
    TDialogButtons b(*s.F, 300, 300);
    // A click makes cell (2, 2) current: column 2 lies at x 130 .. 193, row 2 at y 50 .. 73.
    Desk().Click(*s.G, 65 * 2 + 5, 25 * 2 + 5);
    ASSERT_EQ((TGridCoord{s.G->Col(), s.G->Row()}), (TGridCoord{2, 2}));
    const String typed = k.Typed;
    if (typed == u"F2") {
      Desk().PressKey(VK_F2);
    } else {
      Desk().TypeText(typed);
    }
    s.Out.clear();
    PressDialogKey(k.Key);
    EXPECT_EQ(s.Out, k.Events);
    EXPECT_EQ(b.Ok, std::string(k.Pressed) == "OK" ? 1 : 0);
    EXPECT_EQ(b.Cancel, std::string(k.Pressed) == "Cancel" ? 1 : 0);
    TInplaceEdit* e = s.G->InplaceEditor();
    const bool open = k.EditorText != nullptr;
    EXPECT_EQ(e != nullptr && e->Visible(), open);
    EXPECT_EQ(s.G->EditorMode(), open);
    if (open && e != nullptr) {
      EXPECT_EQ(e->Text(), k.EditorText);
      EXPECT_TRUE(e->Focused());
    } else {
      EXPECT_TRUE(s.G->Focused()) << "the focus stays in the grid";
    }
  }
}

using testing_util::TPickGrid;

// A pick grid on a shown form with its editor open on cell (1, 1), whose text is "green"; Out
// logs OnSetEditText as "<col>,<row> <text>".
struct PickScene {
  Log Out;
  TForm F;
  TPickGrid* G;
  explicit PickScene(TGridOptions Options) {
    F.SetBounds(100, 100, 400, 300);
    G = new TPickGrid(&F);
    G->SetBounds(10, 10, 330, 130);
    G->SetOptions(Options);
    G->SetParent(&F);
    G->OnGetEditText = [](TObject*, Integer, Integer, String& v) { v = u"green"; };
    G->OnSetEditText = [this](TObject*, Integer c, Integer r, const String& v) {
      Out.push_back(std::to_string(c) + "," + std::to_string(r) + " " + StringToUtf8(v));
    };
    F.Show();
    G->SetFocus();
    G->ShowEditor();
  }
};

TEST_F(Grids, TheListEditorPicksThroughItsDropDownWindow) {
  PickScene s({goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goEditing});
  TForm& f = s.F;
  TPickGrid* g = s.G;
  Log& out = s.Out;
  auto* e = dynamic_cast<TInplaceEditList*>(g->InplaceEditor());
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->EditStyle(), esPickList);
  // The editor was made small and sized to the cell afterwards: the whole text "green" (it
  // fits the 48 pixels left of the button) shows from its start, the caret right after it,
  // 2 pixels in.
  {
    TCanvas measure;
    measure.Font().Assign(&e->Font());
    TPoint caret;
    ASSERT_TRUE(GetCaretPos(caret));
    EXPECT_EQ(caret.X, 2 + measure.TextWidth(u"green"));
  }
  // Alt+Down drops the list: a window of its own under the editor, holding the items, the
  // current text selected; the keys stay with the editor.
  Desk().PressKey(VK_DOWN, {ssAlt});
  ASSERT_TRUE(e->ListVisible());
  TCustomListBox& list = e->PickList();
  EXPECT_EQ(list.Count(), 3);
  EXPECT_EQ(list.ItemIndex(), 1);
  TForm* drop = GetParentForm(&list);
  ASSERT_NE(drop, nullptr);
  EXPECT_NE(drop, &f);
  EXPECT_EQ(drop->Top(), e->ClientToScreen({0, 0}).Y + e->Height()) << "under the editor";
  EXPECT_EQ(drop->Height(), 2 * list.ItemHeight() + 2) << "two rows and the frame";
  EXPECT_TRUE(e->Focused());
  EXPECT_EQ(Screen().ActiveForm(), &f);
  Desk().PressKey(VK_DOWN);
  EXPECT_EQ(list.ItemIndex(), 2);
  Desk().TypeText(u"\r");
  EXPECT_FALSE(e->ListVisible());
  EXPECT_FALSE(drop->Visible());
  EXPECT_EQ(e->Text(), u"blue");
  EXPECT_TRUE(g->EditorMode()) << "the Enter that closed the list does not end the edit";
  EXPECT_TRUE(out.empty());
  // F4 opens again; Escape closes without a choice.
  Desk().PressKey(VK_F4);
  ASSERT_TRUE(e->ListVisible());
  Desk().PressKey(VK_UP);
  Desk().PressKey(VK_ESCAPE);
  EXPECT_FALSE(e->ListVisible());
  EXPECT_EQ(e->Text(), u"blue");
  EXPECT_TRUE(g->EditorMode());
  // The button opens it; a click on an item takes it. The list shows two of its three items,
  // the selected "blue" among them: "green" and "blue".
  const TRect b{e->ClientWidth() - ScrollBarSize, 0, e->ClientWidth(), e->ClientHeight()};
  Desk().Click(*e, b.Left + 5, 5);
  ASSERT_TRUE(e->ListVisible());
  EXPECT_EQ(list.TopIndex(), 1);
  EXPECT_TRUE(list.ScrollBarShown(SB_VERT));
  const TRect first = list.ItemRect(1);
  Desk().Click(list, first.Left + 5, first.Top + 3);
  EXPECT_FALSE(e->ListVisible());
  EXPECT_EQ(e->Text(), u"green");
  // A press on the button while open closes it; a press outside too.
  Desk().Click(*e, b.Left + 5, 5);
  ASSERT_TRUE(e->ListVisible());
  Desk().Click(*e, b.Left + 5, 5);
  EXPECT_FALSE(e->ListVisible()) << "the button closes what it opened";
  Desk().Click(*e, b.Left + 5, 5);
  ASSERT_TRUE(e->ListVisible());
  Desk().MouseDown(mbLeft, TPoint{450, 380});
  Desk().MouseUp(mbLeft, TPoint{450, 380});
  EXPECT_FALSE(e->ListVisible()) << "a press outside closes it";
  EXPECT_EQ(e->Text(), u"green");
  // The edit ends with the picked text, once.
  Desk().TypeText(u"\r");
  EXPECT_EQ(out, (Log{"1,1 green"}));
}

TEST_F(Grids, TheDroppedListTakesEnterAndEscapeBeforeTheFormsButtons) {
  const TGridOptions editing{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goEditing};
  // An always shown editor with its text unchanged leaves Enter and Escape to the form, but
  // not while its list is dropped.
  const TGridOptions always{goFixedVertLine, goFixedHorzLine, goVertLine,
                            goHorzLine,      goEditing,       goAlwaysShowEditor};
  for (const TGridOptions& options : {editing, always}) {
    const bool shown = options.Contains(goAlwaysShowEditor);
    SCOPED_TRACE(shown ? "always shown" : "opened");
    PickScene s(options);
    TDialogButtons b(s.F, 200, 200);
    TPickGrid* g = s.G;
    const Log& out = s.Out;
    auto* e = dynamic_cast<TInplaceEditList*>(g->InplaceEditor());
    ASSERT_NE(e, nullptr);
    // With the cursor moved to "blue" (after "green"), Escape closes the list without a
    // choice and Enter takes the item; either way the edit goes on.
    for (const auto& [key, text] :
         {std::pair{VK_ESCAPE, u"green"}, std::pair{VK_RETURN, u"blue"}}) {
      Desk().PressKey(VK_F4);
      ASSERT_TRUE(e->ListVisible());
      Desk().PressKey(VK_DOWN);
      PressDialogKey(key);
      EXPECT_FALSE(e->ListVisible());
      EXPECT_EQ(e->Text(), text);
      EXPECT_TRUE(g->EditorMode());
    }
    EXPECT_TRUE(out.empty());
    // The next Enter hands the picked text over (and closes an editor that is not always
    // shown); the one after it is the form's.
    PressDialogKey(VK_RETURN);
    EXPECT_EQ(out, (Log{"1,1 blue"}));
    EXPECT_EQ(g->EditorMode(), shown);
    EXPECT_EQ(b.Ok, 0);
    EXPECT_EQ(b.Cancel, 0);
    PressDialogKey(VK_RETURN);
    EXPECT_EQ(b.Ok, 1);
    EXPECT_EQ(out.size(), 1u);
  }
}

// ---- what Escape puts back ----------------------------------------------------------------------

struct EscapeCase {
  const char* Name;
  bool Always;       // goAlwaysShowEditor; else F2 opens the editor before each edit
  bool Pick;         // the list editor, its first edit a pick from the list
  bool FocusLeaves;  // the first edit ends by the focus going to another control, not by Enter
};

// Cell (1, 1) of a grid that stores its texts starts as "orig" ("green" with the list editor).
// The first edit makes it "origq" (End, q) or "blue" (F4, Down to the item after "green",
// Enter), and Enter or the focus leaving hands that over; then End, r and Escape discard the r:
// an always shown editor goes back to what the cell now holds ("origq" / "blue"), not to the
// text it started with, and End, x and Enter then store "origqx" / "bluex". An editor that
// closes shows the stored text when F2 opens it again.
TEST_F(Grids, EscapeGoesBackToTheTextTheCellHoldsAfterAnEditWasHandedOver) {
  const EscapeCase cases[] = {
      {"always shown, enter", true, false, false},
      {"always shown, focus leaves", true, false, true},
      {"always shown list, enter", true, true, false},
      {"always shown list, focus leaves", true, true, true},
      {"opened by F2, enter", false, false, false},
      {"opened by F2, focus leaves", false, false, true},
      {"opened list, enter", false, true, false},
  };
  for (const EscapeCase& k : cases) {
    SCOPED_TRACE(k.Name);
    TGridOptions options{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goEditing};
    if (k.Always) options.Include(goAlwaysShowEditor);
    String cell = k.Pick ? u"green" : u"orig";
    const String first = k.Pick ? u"blue" : u"origq";
    Log sets;
    TForm f;
    f.SetBounds(100, 100, 400, 300);
    TDrawGrid* g = k.Pick ? new TPickGrid(&f) : new TDrawGrid(&f);
    g->SetBounds(10, 10, 330, 130);
    g->SetOptions(options);
    g->SetParent(&f);
    g->OnGetEditText = [&](TObject*, Integer, Integer, String& v) { v = cell; };
    g->OnSetEditText = [&](TObject*, Integer c, Integer r, const String& v) {
      cell = v;
      sets.push_back(std::to_string(c) + "," + std::to_string(r) + " " + StringToUtf8(v));
    };
    auto* other = new TCustomControl(&f);
    other->SetBounds(10, 200, 50, 20);
    other->SetTabStop(true);
    other->SetParent(&f);
    f.Show();
    g->SetFocus();
    // Types T at the end of the text: End first, unless the caret stands there already with
    // nothing selected (there an always shown editor's End goes on to the row's last cell).
    auto typeAtEnd = [&](const String& T) {
      const TInplaceEdit& e = *g->InplaceEditor();
      if (e.SelLength() > 0 || e.SelStart() < static_cast<Integer>(e.Text().size()))
        Desk().PressKey(VK_END);
      Desk().TypeText(T);
    };
    auto open = [&] {
      if (!k.Always) Desk().PressKey(VK_F2);
      ASSERT_NE(g->InplaceEditor(), nullptr);
      ASSERT_TRUE(g->InplaceEditor()->Focused());
    };
    open();
    if (k.Pick) {
      Desk().PressKey(VK_F4);
      Desk().PressKey(VK_DOWN);
      PressDialogKey(VK_RETURN);  // takes the item and closes the list
    } else {
      typeAtEnd(u"q");
    }
    ASSERT_EQ(g->InplaceEditor()->Text(), first);
    if (k.FocusLeaves) {
      other->SetFocus();
      g->SetFocus();
    } else {
      PressDialogKey(VK_RETURN);
    }
    EXPECT_EQ(cell, first);
    EXPECT_EQ(g->EditorMode(), k.Always);
    if (!k.Always) open();
    typeAtEnd(u"r");
    EXPECT_EQ(g->InplaceEditor()->Text(), first + u"r");
    PressDialogKey(VK_ESCAPE);
    EXPECT_EQ(cell, first);
    EXPECT_EQ(g->EditorMode(), k.Always);
    if (k.Always) {
      EXPECT_EQ(g->InplaceEditor()->Text(), first);
    }
    if (!k.Always) open();
    typeAtEnd(u"x");
    PressDialogKey(VK_RETURN);
    EXPECT_EQ(cell, first + u"x");
    const std::string one = "1,1 " + StringToUtf8(first);
    EXPECT_EQ(sets, (Log{one, one + "x"}));
  }
}

// ---- drawing ------------------------------------------------------------------------------------

TEST_F(Grids, CellsAndLinesFollowTheMaskWorkedByHand) {
  // A 3 x 3 grid of 10 x 6 cells with one fixed column and row, lines of 1 pixel, flat:
  // columns at x 0..9, 11..20, 22..31 with lines at 10, 21, 32; rows at y 0..5, 7..12,
  // 14..19 with lines at 6, 13, 20. Fixed cells in clBtnFace (F), lines among fixed cells and
  // through the fixed row and column in clBtnShadow (G), lines among the others in clBtnFace
  // (S, as the window colour differs from it), data cells clWindow (W), the current cell
  // (1, 1) selected in clHighlight (H): the grid has no focus.
  TForm f;
  auto* other = new TCustomControl(&f);  // takes the focus when the form shows
  other->SetBounds(100, 100, 10, 10);
  other->SetTabStop(true);
  other->SetParent(&f);
  auto* g = new TDrawGrid(&f);
  g->SetBorderStyle(bsNone);
  g->SetScrollBars(ssNone);
  g->SetCtl3D(false);
  g->SetColCount(3);
  g->SetRowCount(3);
  g->SetDefaultColWidth(10);
  g->SetDefaultRowHeight(6);
  g->SetBounds(0, 0, 33, 21);
  g->SetParent(&f);
  const std::vector<std::string> mask = {
      "FFFFFFFFFFGFFFFFFFFFFGFFFFFFFFFFG", "FFFFFFFFFFGFFFFFFFFFFGFFFFFFFFFFG",
      "FFFFFFFFFFGFFFFFFFFFFGFFFFFFFFFFG", "FFFFFFFFFFGFFFFFFFFFFGFFFFFFFFFFG",
      "FFFFFFFFFFGFFFFFFFFFFGFFFFFFFFFFG", "FFFFFFFFFFGFFFFFFFFFFGFFFFFFFFFFG",
      "GGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGG", "FFFFFFFFFFGHHHHHHHHHHSWWWWWWWWWWS",
      "FFFFFFFFFFGHHHHHHHHHHSWWWWWWWWWWS", "FFFFFFFFFFGHHHHHHHHHHSWWWWWWWWWWS",
      "FFFFFFFFFFGHHHHHHHHHHSWWWWWWWWWWS", "FFFFFFFFFFGHHHHHHHHHHSWWWWWWWWWWS",
      "FFFFFFFFFFGHHHHHHHHHHSWWWWWWWWWWS", "GGGGGGGGGGGSSSSSSSSSSSSSSSSSSSSSS",
      "FFFFFFFFFFGWWWWWWWWWWSWWWWWWWWWWS", "FFFFFFFFFFGWWWWWWWWWWSWWWWWWWWWWS",
      "FFFFFFFFFFGWWWWWWWWWWSWWWWWWWWWWS", "FFFFFFFFFFGWWWWWWWWWWSWWWWWWWWWWS",
      "FFFFFFFFFFGWWWWWWWWWWSWWWWWWWWWWS", "FFFFFFFFFFGWWWWWWWWWWSWWWWWWWWWWS",
      "GGGGGGGGGGGSSSSSSSSSSSSSSSSSSSSSS"};
  f.Show();
  Application().ProcessMessages();
  ASSERT_TRUE(other->Focused());
  const TBitmap& s = Desk().SurfaceOf(*g);
  const TColor face = RGB(192, 192, 192), shadow = RGB(128, 128, 128), navy = RGB(0, 0, 128);
  for (Integer y = 0; y < 21; ++y) {
    for (Integer x = 0; x < 33; ++x) {
      const char m = mask[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
      const TColor want = m == 'G' ? shadow : m == 'H' ? navy : m == 'W' ? clWhite : face;
      EXPECT_EQ(s.GetPixel(x, y), want) << x << "," << y << " '" << m << "'";
    }
  }
}

TEST_F(Grids, OnDrawCellGetsEveryVisibleCellOnce) {
  // 10^4 rows; after a scroll to row 5000 only the rows in view are drawn.
  TForm f;
  auto g = PlainGrid();
  g->SetBounds(0, 0, 200, 100);
  g->SetRowCount(10000);
  g->SetColCount(3);
  g->SetParent(&f);
  f.Show();
  Application().ProcessMessages();
  std::vector<std::pair<Integer, Integer>> drawn;
  g->OnDrawCell = [&](TObject*, Integer c, Integer r, const TRect& R, TGridDrawState st) {
    drawn.push_back({c, r});
    EXPECT_EQ(R, g->CellRect(c, r));
    EXPECT_EQ(st.Contains(gdFixed), c == 0 || r == 0);
  };
  g->SetTopRow(5000);
  Application().ProcessMessages();
  // Rows 0, 5000 .. 5003 (at 25, 50, 75, 100: the last starts past the client) and
  // columns 0 .. 2 (0, 65, 130).
  std::vector<std::pair<Integer, Integer>> want;
  for (Integer r : {0, 5000, 5001, 5002})
    for (Integer c = 0; c < 3; ++c) want.push_back({c, r});
  EXPECT_EQ(drawn, want);
  g->SetParent(nullptr);
}

}  // namespace
}  // namespace kyt
