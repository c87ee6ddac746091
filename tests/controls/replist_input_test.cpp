// TReportListView input through the injected mouse and keyboard: the row selection modes,
// header-click sorting, check and radio clicks, cursor keys, in-place editing, the double click
// on a header border, the wheel and AutoAdvance.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/clipboard.h"
#include "tests/controls/replist_view_util.h"
#include "tests/support/controls_test_util.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

using testing_util::FillCells;
using testing_util::MakeViewOnForm;

class ReportListInput : public testing_util::ControlsTest {
 protected:
  // Column headers only: data row d spans y = 21 + 25 (d - 1) .. + 23; with both header rows
  // (20 high each) it starts 21 pixels lower. Grid column g spans x = 65 g .. 65 g + 63.
  static Integer RowY(Integer d, bool BothHeaders = false) {
    return 21 + 25 * (d - 1) + 12 + (BothHeaders ? 21 : 0);
  }
  // A single click, far enough in time from the last one not to make a double click.
  void ClickAt(TControl& C, Integer X, Integer Y, TShiftState Shift = {}) {
    Desk().AdvanceTime(1000);
    if (Shift.Contains(ssShift)) Desk().KeyDown(VK_SHIFT);
    if (Shift.Contains(ssCtrl)) Desk().KeyDown(VK_CONTROL);
    Desk().Click(C, X, Y);
    if (Shift.Contains(ssCtrl)) Desk().KeyUp(VK_CONTROL);
    if (Shift.Contains(ssShift)) Desk().KeyUp(VK_SHIFT);
  }
};

struct SelectionStep {
  Integer Row;
  TShiftState Shift;
  TIntArray Selected;  // after the click
};

TEST_F(ReportListInput, RowSelectionModes) {
  struct Case {
    const char* Name;
    Integer Mode;
    bool CtrlForMulti;
    std::vector<SelectionStep> Steps;
  };
  const Case cases[] = {
      {"mode 2: click, Ctrl-click, Shift-click, Shift-click",
       2,
       true,
       {{2, {}, {2}},
        {5, {ssCtrl}, {2, 5}},
        {8, {ssShift}, {2, 5, 6, 7, 8}},
        {3, {ssShift}, {2, 3, 4, 5, 6, 7, 8}},
        {5, {ssCtrl}, {2, 3, 4, 6, 7, 8}},
        {7, {}, {7}}}},
      {"mode 2 without Ctrl for multiple selection: every click toggles",
       2,
       false,
       {{2, {}, {2}}, {4, {}, {2, 4}}, {2, {}, {4}}, {6, {ssShift}, {}}}},
      {"mode 1: the clicked row alone", 1, true, {{3, {}, {3}}, {5, {ssCtrl}, {5}}}},
      {"mode 0: no selection by the mouse", 0, true, {{3, {}, {}}, {4, {ssCtrl}, {}}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.Name);
    auto f = MakeViewOnForm(3, 9, 300, 300);
    TReportListView& v = *f.View;
    v.SetRowSelectMode(k.Mode);
    v.SetUseCtrlForMultiSel(k.CtrlForMulti);
    for (const SelectionStep& s : k.Steps) {
      ClickAt(v, 100, RowY(s.Row), s.Shift);
      EXPECT_EQ(v.GetSelectedRows(), s.Selected) << "after the click on row " << s.Row;
    }
  }
}

// The keys build the selections of the clicks above in mode 2: a row key alone selects the row
// it reaches (a click), Ctrl with a row key only moves, Ctrl+Space toggles (a Ctrl-click),
// Shift with a row key extends from the anchor (a Shift-click), Shift+Space extends to the
// current row.
TEST_F(ReportListInput, KeysSelectSeveralRowsInMode2) {
  auto f = MakeViewOnForm(3, 9, 300, 300);
  TReportListView& v = *f.View;
  v.SetRowSelectMode(2);
  std::vector<Word> cursor;
  v.OnCursorKeyAction = [&](TObject*, Word Key) { cursor.push_back(Key); };
  v.SetFocus();
  v.SetSelection({0, 1, 0, 1});
  const struct {
    std::vector<std::pair<Word, TShiftState>> Keys;
    TIntArray Selected;  // afterwards
  } steps[] = {
      {{{VK_DOWN, {}}}, {2}},
      {{{VK_DOWN, {ssCtrl}}, {VK_DOWN, {ssCtrl}}, {VK_DOWN, {ssCtrl}}}, {2}},
      {{{VK_SPACE, {ssCtrl}}}, {2, 5}},
      {{{VK_DOWN, {ssShift}}, {VK_DOWN, {ssShift}}, {VK_DOWN, {ssShift}}}, {2, 5, 6, 7, 8}},
      {{{VK_UP, {ssShift}},
        {VK_UP, {ssShift}},
        {VK_UP, {ssShift}},
        {VK_UP, {ssShift}},
        {VK_UP, {ssShift}}},
       {2, 3, 4, 5, 6, 7, 8}},
      {{{VK_DOWN, {ssCtrl}}, {VK_DOWN, {ssCtrl}}, {VK_SPACE, {ssCtrl}}}, {2, 3, 4, 6, 7, 8}},
      // The range takes the anchor's state, as a Shift-click does: row 5 is clear.
      {{{VK_END, {ssCtrl}}, {VK_SPACE, {ssShift}}}, {2, 3, 4}},
      {{{VK_HOME, {ssCtrl}}, {VK_SPACE, {ssCtrl}}}, {1, 2, 3, 4}},
      {{{VK_DOWN, {}}}, {2}},
  };
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    for (const auto& [key, shift] : steps[i].Keys) Desk().PressKey(key, shift);
    EXPECT_EQ(v.GetSelectedRows(), steps[i].Selected) << "step " << i + 1;
  }
  EXPECT_EQ(cursor.size(), 17u) << "every row key, moving or extending, reports itself";
  // In the other modes the keys with Ctrl or Shift select the current row alone, as before.
  v.SetRowSelectMode(1);
  Desk().PressKey(VK_DOWN, {ssShift});
  EXPECT_EQ(v.GetSelectedRows(), (TIntArray{3}));
}

TEST_F(ReportListInput, ReleaseRightOfTheCellsDeselectsInMode2) {
  auto f = MakeViewOnForm(3, 4, 300, 200);
  TReportListView& v = *f.View;
  v.SetRowSelectMode(2);
  v.SetSelectedRows({1, 3});
  Integer selections = 0;
  v.OnSelectedChange = [&](TObject*) { ++selections; };
  Desk().AdvanceTime(1000);
  Desk().MouseDown(v, mbLeft, 250, RowY(2));  // right of the three columns (0 .. 194)
  Desk().MouseUp(v, mbLeft, 250, RowY(2));
  EXPECT_TRUE(v.GetSelectedRows().empty());
  EXPECT_EQ(selections, 1);
}

TEST_F(ReportListInput, HeaderClicksSortDescendingThenAscendingKeepingTheRecord) {
  for (const bool both : {false, true}) {
    SCOPED_TRACE(both ? "both header rows" : "column headers only");
    auto f = MakeViewOnForm(2, 4, 300, 200);
    TReportListView& v = *f.View;
    v.SetCommonHeaderVisible(both);
    FillCells(v, {{u"b", u"2"}, {u"d", u"4"}, {u"a", u"1"}, {u"c", u"3"}});
    const Integer headerY = both ? 31 : 10, h = v.CountHeadRows();
    ClickAt(v, 100, RowY(3, both));  // the record "a"
    ASSERT_TRUE(v.RowSelected(3));
    ClickAt(v, 30, headerY);
    EXPECT_EQ(v.LastSortColumn(), 1);
    EXPECT_FALSE(v.LastSortOrder()) << "the first click sorts descending";
    EXPECT_EQ(v.Elem(1, 1), u"d");
    EXPECT_EQ(v.Elem(1, 4), u"a");
    EXPECT_EQ(v.Selection().Top, 4 + h - 1);
    EXPECT_TRUE(v.RowSelected(4));
    ClickAt(v, 30, headerY);
    EXPECT_TRUE(v.LastSortOrder());
    EXPECT_EQ(v.Elem(1, 1), u"a");
    EXPECT_EQ(v.Selection().Top, 1 + h - 1);
    EXPECT_TRUE(v.RowSelected(1));
    // The second column's header sorts by it (again descending first? the toggle is shared).
    ClickAt(v, 65 + 30, headerY);
    EXPECT_EQ(v.LastSortColumn(), 2);
    EXPECT_FALSE(v.LastSortOrder());
    EXPECT_EQ(v.Elem(2, 1), u"4");
  }
  // An empty list sorts without a record to follow.
  auto e = MakeViewOnForm(2, 0, 300, 200);
  ClickAt(*e.View, 30, 10);
  EXPECT_EQ(e.View->LastSortColumn(), 1);
  EXPECT_EQ(e.View->NrOfRows(), 0);
}

TEST_F(ReportListInput, HeaderClicksWithin4PixelsOfAnEdgeOrWithSortingOffDoNotSort) {
  auto f = MakeViewOnForm(2, 3, 300, 200);
  TReportListView& v = *f.View;
  FillCells(v, {{u"b"}, {u"a"}, {u"c"}});
  // Column 0 spans 0 .. 63 (right edge 64): x = 4 and x = 60 are within 4 pixels.
  for (const Integer x : {4, 60, 65 + 4}) {
    ClickAt(v, x, 10);
    EXPECT_EQ(v.LastSortColumn(), -1) << x;
  }
  v.SetSortEnabled(false);
  ClickAt(v, 30, 10);
  EXPECT_EQ(v.LastSortColumn(), -1);
  v.SetSortEnabled(true);
  ClickAt(v, 5, 10);
  EXPECT_EQ(v.LastSortColumn(), 1);
  // A click on the common header row never sorts.
  v.UnSort();
  v.SetCommonHeaderVisible(true);
  ClickAt(v, 30, 10);
  EXPECT_EQ(v.LastSortColumn(), -1);
}

// The header takes no focus: Ctrl with a digit sorts by that shown column as a header click
// does (hidden columns are not counted; the toggle is the click's), and does nothing where a
// click on a header would not sort.
TEST_F(ReportListInput, CtrlWithADigitSortsAsAHeaderClick) {
  auto f = MakeViewOnForm(3, 4, 300, 200);
  TReportListView& v = *f.View;
  FillCells(v, {{u"b", u"x", u"2"}, {u"d", u"x", u"4"}, {u"a", u"x", u"1"}, {u"c", u"x", u"3"}});
  v.SetColWidths(2, 0);  // data column 2 hidden: Ctrl+2 is data column 3
  v.SetFocus();
  ClickAt(v, 30, RowY(3));  // the record "a"
  ASSERT_TRUE(v.RowSelected(3));
  Desk().PressKey('1', {ssCtrl});
  EXPECT_EQ(v.LastSortColumn(), 1);
  EXPECT_FALSE(v.LastSortOrder()) << "descending first, as the first click";
  EXPECT_EQ(v.Elem(1, 1), u"d");
  EXPECT_TRUE(v.RowSelected(4)) << "the record stays selected";
  Desk().PressKey('1', {ssCtrl});
  EXPECT_TRUE(v.LastSortOrder());
  EXPECT_EQ(v.Elem(1, 1), u"a");
  Desk().PressKey('2', {ssCtrl});
  EXPECT_EQ(v.LastSortColumn(), 3);
  EXPECT_EQ(v.Elem(3, 1), u"4");
  // Beyond the shown columns, with sorting off or the column headers hidden: no sort.
  struct Case {
    const char* Name;
    std::function<void()> Set;
    Word Key;
  };
  const Case cases[] = {
      {"third shown column of two", [] {}, '3'},
      {"sorting off", [&] { v.SetSortEnabled(false); }, '1'},
      {"headers hidden", [&] { v.SetColumnHeadersVisible(false); }, '1'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    v.UnSort();
    c.Set();
    Desk().PressKey(c.Key, {ssCtrl});
    EXPECT_EQ(v.LastSortColumn(), -1);
  }
  EXPECT_TRUE(Application().ExceptionLog().empty());
}

// Columns beyond the tenth: scrolled into the window (Ctrl+Right, as the mouse must), Ctrl
// with a digit counts from the first column in it.
TEST_F(ReportListInput, CtrlWithADigitReachesColumnsScrolledIn) {
  auto f = MakeViewOnForm(14, 3, 300, 200);
  TReportListView& v = *f.View;
  v.SetFocus();
  ClickAt(v, 30, RowY(1));
  while (v.LeftCol() < 11) {
    const Integer before = v.LeftCol();
    Desk().PressKey(VK_RIGHT, {ssCtrl});
    ASSERT_GT(v.LeftCol(), before) << "the list does not scroll to the later columns";
  }
  // The first column in the window is the one whose header a click at its left edge sorts;
  // Ctrl+3 two columns further (none hidden).
  ClickAt(v, 5, 10);
  const Integer first = v.LastSortColumn();
  ASSERT_GT(first, 10);
  v.UnSort();
  Desk().PressKey('1', {ssCtrl});
  EXPECT_EQ(v.LastSortColumn(), first);
  Desk().PressKey('3', {ssCtrl});
  EXPECT_EQ(v.LastSortColumn(), first + 2);
}

// Records the two check events of V as "before <State> <col>,<row>" and "after ...".
void LogCheckEvents(TReportListView& V, std::vector<std::string>& Log) {
  auto add = [&Log](const char* What, Boolean State, LongInt C, LongInt R) {
    Log.push_back(std::string(What) + " " + std::to_string(State) + " " + std::to_string(C) + "," +
                  std::to_string(R));
  };
  V.OnBeforeCheckedChange = [add](TObject*, Boolean& S, LongInt C, LongInt R) {
    add("before", S, C, R);
  };
  V.OnCheckedChange = [add](TObject*, Boolean& S, LongInt C, LongInt R) { add("after", S, C, R); };
}

TEST_F(ReportListInput, CheckAndRadioClicks) {
  auto f = MakeViewOnForm(3, 4, 300, 200);
  TReportListView& v = *f.View;
  v.SetColumnCheckMode(1, cmBox);
  v.SetColumnCheckMode(2, cmRadio);
  std::vector<std::string> log;
  LogCheckEvents(v, log);
  ClickAt(v, 8, RowY(1));
  EXPECT_TRUE(v.ElemChecked(1, 1));
  EXPECT_EQ(log, (std::vector<std::string>{"before 1 1,1", "after 0 1,1"}));
  ClickAt(v, 8, RowY(1));
  EXPECT_FALSE(v.ElemChecked(1, 1));
  ClickAt(v, 30, RowY(1));  // 18 pixels or more from the cell's left edge: no box
  EXPECT_FALSE(v.ElemChecked(1, 1));
  // Radio: one row of the column at a time; a checked cell stays checked.
  ClickAt(v, 65 + 8, RowY(1));
  ClickAt(v, 65 + 8, RowY(2));
  EXPECT_FALSE(v.ElemChecked(2, 1));
  EXPECT_TRUE(v.ElemChecked(2, 2));
  ClickAt(v, 65 + 8, RowY(2));
  EXPECT_TRUE(v.ElemChecked(2, 2));
  EXPECT_EQ(v.CountCheckedElemsInCol(2), 1);
  // A disabled row and read-only marks change nothing.
  v.SetRowEnabled(3, false);
  ClickAt(v, 8, RowY(3));
  EXPECT_FALSE(v.ElemChecked(1, 3));
  v.SetCheckMarksReadOnly(true);
  ClickAt(v, 8, RowY(4));
  EXPECT_FALSE(v.ElemChecked(1, 4));
  // Without empty boxes, a cell without text has no box to click.
  v.SetCheckMarksReadOnly(false);
  v.SetShowEmptyCheckBoxes(false);
  ClickAt(v, 8, RowY(4));
  EXPECT_FALSE(v.ElemChecked(1, 4));
  v.SetElem(1, 4, u"text");
  ClickAt(v, 8, RowY(4));
  EXPECT_TRUE(v.ElemChecked(1, 4));
  EXPECT_EQ(v.Elem(1, 4), u"text");
}

// Space changes the check box of the current row as a click on it does (the same events, the
// same rules for radio buttons, disabled rows, read-only marks and cells without a box): in
// whole-row selection the first check column shown (here data column 2, shown first), with cell
// selection the current column; on a column without boxes Space changes nothing.
TEST_F(ReportListInput, SpaceChangesTheCheckBoxOfTheCurrentRow) {
  auto f = MakeViewOnForm(3, 4, 300, 200);
  TReportListView& v = *f.View;
  v.SetColumnCheckMode(2, cmBox);
  v.SetColumnCheckMode(3, cmRadio);
  ASSERT_TRUE(v.SetColumnOrder({2, 1, 3}));
  std::vector<std::string> log;
  LogCheckEvents(v, log);
  v.SetFocus();
  ASSERT_TRUE(v.Options().Contains(goRowSelect));
  v.SetSelection({0, 1, 0, 1});
  Desk().PressKey(VK_DOWN);  // data row 2
  Desk().PressKey(VK_SPACE, {}, u' ');
  EXPECT_TRUE(v.ElemChecked(2, 2));
  EXPECT_EQ(log, (std::vector<std::string>{"before 1 2,2", "after 0 2,2"}));
  Desk().PressKey(VK_SPACE, {}, u' ');
  EXPECT_FALSE(v.ElemChecked(2, 2));
  // Cells: the current column's box or radio button, nothing in a column without.
  TGridOptions o = v.Options();
  o.Exclude(goRowSelect);
  v.SetOptions(o);
  const struct {
    Integer GridCol, Row;
    bool Box, Radio;  // data columns 2 and 3 of the row afterwards
  } cases[] = {{0, 1, true, false}, {2, 1, true, true}, {2, 3, false, true}, {1, 3, false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "grid column " << c.GridCol << ", row " << c.Row);
    v.SetSelection({c.GridCol, c.Row, c.GridCol, c.Row});
    Desk().PressKey(VK_SPACE, {}, u' ');
    EXPECT_EQ(v.ElemChecked(2, c.Row), c.Box);
    EXPECT_EQ(v.ElemChecked(3, c.Row), c.Radio);
  }
  EXPECT_FALSE(v.ElemChecked(3, 1)) << "one radio button of the column at a time";
  // A disabled row, read-only marks: no change.
  v.SetRowEnabled(4, false);
  v.SetSelection({0, 4, 0, 4});
  Desk().PressKey(VK_SPACE, {}, u' ');
  EXPECT_FALSE(v.ElemChecked(2, 4));
  v.SetRowEnabled(4, true);
  v.SetCheckMarksReadOnly(true);
  Desk().PressKey(VK_SPACE, {}, u' ');
  EXPECT_FALSE(v.ElemChecked(2, 4));
}

TEST_F(ReportListInput, TheBeforeHandlerDecidesTheNewMark) {
  auto f = MakeViewOnForm(2, 3, 300, 200);
  TReportListView& v = *f.View;
  v.SetColumnCheckMode(1, cmBox);
  v.SetColumnCheckMode(2, cmRadio);
  v.SetElemChecked(2, 1, true);
  std::vector<std::string> after;
  v.OnBeforeCheckedChange = [](TObject*, Boolean& State, LongInt, LongInt) { State = false; };
  v.OnCheckedChange = [&](TObject*, Boolean& State, LongInt c, LongInt r) {
    after.push_back(std::to_string(State) + " " + std::to_string(c) + "," + std::to_string(r));
  };
  // A box whose handler keeps it unchecked stays unchecked (stored as a blank mark); the
  // handler after it hears not State, that is true.
  ClickAt(v, 8, RowY(2));
  EXPECT_FALSE(v.ElemChecked(1, 2));
  EXPECT_EQ(v.FRLData->Strings->GetString(1, 2).Str(), " ");
  // A radio cell takes the mark whatever the handler says, and the others lose theirs.
  ClickAt(v, 65 + 8, RowY(3));
  EXPECT_TRUE(v.ElemChecked(2, 3));
  EXPECT_FALSE(v.ElemChecked(2, 1));
  EXPECT_EQ(after, (std::vector<std::string>{"1 1,2", "1 2,3"}));
}

TEST_F(ReportListInput, ColumnOrderLeadsClicksOnBoxesAndHeaders) {
  auto f = MakeViewOnForm(3, 3, 300, 200);
  TReportListView& v = *f.View;
  v.SetColumnCheckMode(3, cmBox);
  FillCells(v, {{u"b"}, {u"a"}, {u"c"}});
  // Grid column 0 shows data column 3, grid column 1 data column 1, grid column 2 column 2.
  ASSERT_TRUE(v.SetColumnOrder({3, 1, 2}));
  ClickAt(v, 8, RowY(1));
  EXPECT_TRUE(v.ElemChecked(3, 1));
  ClickAt(v, 65 + 30, 10);
  EXPECT_EQ(v.LastSortColumn(), 1);
  EXPECT_EQ(v.Elem(1, 1), u"c") << "descending by data column 1";
  EXPECT_EQ(v.Elem(1, 3), u"a");
  // ColWidths[1] is the width of grid column ColumnOrder[1] - 1 = 2.
  v.SetColWidths(1, 50);
  EXPECT_EQ(v.TCustomGrid::ColWidths(2), 50);
  EXPECT_EQ(v.TCustomGrid::ColWidths(0), 64);
  EXPECT_EQ(v.ColWidths(1), 50);
}

TEST_F(ReportListInput, CursorKeysSelectTheCurrentRowInEveryMode) {
  auto f = MakeViewOnForm(2, 5, 300, 200);
  TReportListView& v = *f.View;
  v.SetRowSelectMode(0);
  std::vector<Word> keys;
  v.OnCursorKeyAction = [&](TObject*, Word Key) { keys.push_back(Key); };
  ClickAt(v, 100, RowY(2));
  EXPECT_TRUE(v.GetSelectedRows().empty());
  Desk().PressKey(VK_DOWN);
  EXPECT_EQ(v.GetSelectedRows(), (TIntArray{3}));
  Desk().PressKey(VK_UP);
  Desk().PressKey(VK_UP);
  EXPECT_EQ(v.GetSelectedRows(), (TIntArray{1}));
  Desk().PressKey(VK_END, {ssCtrl});
  EXPECT_EQ(v.GetSelectedRows(), (TIntArray{5}));
  EXPECT_EQ(keys, (std::vector<Word>{VK_DOWN, VK_UP, VK_UP, VK_END}));
  // AutoAdvance: Enter moves down like the Down key.
  v.SetAutoAdvance(true);
  Desk().PressKey(VK_HOME, {ssCtrl});
  Desk().TypeText(u"\r");
  EXPECT_EQ(v.GetSelectedRows(), (TIntArray{2}));
}

// A fresh view keeps the grid's current cell in the header (a new row count puts it at (0, 0)).
// Shift+Tab into it from an edit after it, then Down: the first data row becomes the current
// and selected one, a second Down the second row, Up the first again. With both header rows
// the data rows start one grid row lower, and the first Down still lands on data row 1.
TEST_F(ReportListInput, TheFirstDownFromTheHeaderSelectsTheFirstDataRow) {
  for (const bool both : {false, true}) {
    SCOPED_TRACE(both ? "both header rows" : "column headers only");
    auto f = MakeViewOnForm(2, 4, 300, 200);
    TReportListView& v = *f.View;
    if (both) {
      v.SetCommonHeaderVisible(true);
      v.SetNrRows(4);  // the current cell back to (0, 0)
    }
    auto* after = new TEdit(f.Form.get());
    after->SetParent(f.Form.get());
    after->SetBounds(0, 210, 60, 24);
    after->SetFocus();
    ASSERT_EQ(v.Row(), 0);
    Desk().PressKey(VK_TAB, {ssShift});
    ASSERT_TRUE(v.Focused());
    const Integer h = both ? 2 : 1;  // header rows: data row d is grid row d + h - 1
    Desk().PressKey(VK_DOWN);
    EXPECT_EQ(v.Row(), h);
    EXPECT_EQ(v.GetSelectedRows(), (TIntArray{1}));
    Desk().PressKey(VK_DOWN);
    EXPECT_EQ(v.Row(), h + 1);
    EXPECT_EQ(v.GetSelectedRows(), (TIntArray{2}));
    Desk().PressKey(VK_UP);
    EXPECT_EQ(v.GetSelectedRows(), (TIntArray{1}));
  }
}

// The steps that set a list up (the rows, the common header switched on, the column headers
// switched off) in every order: the current cell stays in the header, so that the first Down
// after Tab selects data row 1, whatever came first. Without any header row the current cell
// (0, 0) lies on data row 1 from the start, so the first Down selects row 2 there, again in
// every order. A current data row stays the same data row when the header rows change after.
TEST_F(ReportListInput, TheFirstDownIsTheSameWhateverTheOrderOfSetUp) {
  enum TStep { kRows, kCommonOn, kColumnsOff };
  for (const bool common : {false, true}) {
    for (const bool columns : {true, false}) {
      std::vector<TStep> steps{kRows};
      if (common) steps.push_back(kCommonOn);
      if (!columns) steps.push_back(kColumnsOff);
      const Integer h = (common ? 1 : 0) + (columns ? 1 : 0);
      const Integer first = h > 0 ? 1 : 2;  // the data row the first Down selects
      do {
        std::string order;
        for (TStep t : steps)
          order += t == kRows ? "rows " : (t == kCommonOn ? "common on " : "columns off ");
        SCOPED_TRACE(order);
        auto f = MakeViewOnForm(2, 1, 300, 200);
        TReportListView& v = *f.View;
        for (TStep t : steps) {
          if (t == kRows) v.SetNrRows(6);
          if (t == kCommonOn) v.SetCommonHeaderVisible(true);
          if (t == kColumnsOff) v.SetColumnHeadersVisible(false);
        }
        auto* after = new TEdit(f.Form.get());  // owned by the form
        after->SetParent(f.Form.get());
        after->SetBounds(0, 210, 60, 24);
        after->SetFocus();
        Desk().PressKey(VK_TAB, {ssShift});
        ASSERT_TRUE(v.Focused());
        Desk().PressKey(VK_DOWN);
        EXPECT_EQ(v.GetSelectedRows(), (TIntArray{first}));
        EXPECT_EQ(v.Row(), first + h - 1);
        // On data row 3, the header rows switched once more: still data row 3, and Down goes
        // on to row 4.
        Desk().PressKey(VK_DOWN);
        Desk().PressKey(VK_DOWN);
        ASSERT_EQ(v.GetSelectedRows(), (TIntArray{first + 2}));
        v.SetCommonHeaderVisible(!common);
        const Integer h2 = h + (common ? -1 : 1);
        EXPECT_EQ(v.Row(), first + 2 + h2 - 1);
        Desk().PressKey(VK_DOWN);
        EXPECT_EQ(v.GetSelectedRows(), (TIntArray{first + 3}));
      } while (std::next_permutation(steps.begin(), steps.end()));
    }
  }
}

// A list of 3 x 3 cells edited in place: column 1 editable, column 2 editable with check boxes.
testing_util::TViewOnForm EditableView() {
  auto f = MakeViewOnForm(3, 3, 300, 200);
  TReportListView& v = *f.View;
  TGridOptions o = v.Options();
  o.Exclude(goRowSelect);
  v.SetOptions(o);
  v.SetColumnEditable(1, true);
  v.SetColumnEditable(2, true);
  v.SetColumnCheckMode(2, cmBox);
  return f;
}

TEST_F(ReportListInput, InPlaceEditingOfEditableColumns) {
  auto f = EditableView();
  TReportListView& v = *f.View;
  FillCells(v, {{u"old", u"abc"}});
  v.SetElemChecked(2, 1, true);  // stored "Xabc"
  std::vector<std::string> sets;
  v.OnSetEditText = [&](TObject*, Integer c, Integer r, const String& t) {
    sets.push_back(std::to_string(c) + "," + std::to_string(r) + " " + StringToUtf8(t));
  };
  ClickAt(v, 30, RowY(1));
  EXPECT_TRUE(v.Options().Contains(goEditing));
  Desk().TypeText(u"new\r");
  EXPECT_EQ(v.Elem(1, 1), u"new");
  EXPECT_EQ(sets, (std::vector<std::string>{"0,1 new"}));
  // The check column's editor shows the text behind the mark and keeps the mark.
  ClickAt(v, 65 + 40, RowY(1));
  Desk().PressKey(VK_F2);
  ASSERT_NE(v.InplaceEditor(), nullptr);
  EXPECT_EQ(v.InplaceEditor()->Text(), u"abc");
  Desk().PressKey(VK_END);
  Desk().TypeText(u"d\r");
  EXPECT_EQ(v.FRLData->Strings->GetString(2, 1).Str(), "Xabcd");
  // A column that is not editable takes no editing.
  ClickAt(v, 130 + 30, RowY(2));
  EXPECT_FALSE(v.Options().Contains(goEditing));
  Desk().TypeText(u"zz\r");
  EXPECT_EQ(v.Elem(3, 2), u"");
  // A disabled row neither.
  v.SetRowEnabled(3, false);
  ClickAt(v, 30, RowY(3));
  EXPECT_FALSE(v.Options().Contains(goEditing));
}

// The cell editor takes what the cell holds: typed characters beyond the code page are refused
// with a beep, and the editor stops at 255 characters (254 behind a check column's mark).
TEST_F(ReportListInput, TheCellEditorTakesWhatTheCellHolds) {
  auto f = EditableView();
  TReportListView& v = *f.View;
  ClickAt(v, 30, RowY(1));
  Desk().ClearBeepLog();
  Desk().TypeText(u"new\U0001F600\u4E2D\u00B5\r");
  EXPECT_EQ(StringToUtf8(v.Elem(1, 1)), "new\u00B5");
  EXPECT_FALSE(Desk().BeepLog().empty());
  // Pasted, they are left out as well.
  ClickAt(v, 30, RowY(3));
  Desk().PressKey(VK_F2);
  Clipboard().SetAsText(u"p\U0001F600\u4E2Dq");
  Desk().PressKey('V', {ssCtrl});
  Desk().TypeText(u"\r");
  EXPECT_EQ(StringToUtf8(v.Elem(1, 3)), "pq");
  const struct {
    Integer X;
    std::size_t Length;
  } cases[] = {{30, 255}, {65 + 40, 254}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Length);
    ClickAt(v, c.X, RowY(2));
    Desk().PressKey(VK_F2);
    Desk().TypeText(String(300, u'y'));
    ASSERT_NE(v.InplaceEditor(), nullptr);
    EXPECT_EQ(v.InplaceEditor()->Text().size(), c.Length);  // what is shown is what is stored
    Desk().TypeText(u"\r");
    EXPECT_EQ(v.Elem(1 + (c.X > 65 ? 1 : 0), 2).size(), c.Length);
  }
}

// An always shown cell editor (opened by F2): End, q and Enter store the cell; r and Escape then go
// back to what the cell holds (not to the text the editor started with), and x and Enter store on
// from there. In a check column the editor shows the text behind the mark, which the cell keeps.
TEST_F(ReportListInput, AnAlwaysShownEditorEscapesToTheStoredCell) {
  struct Case {
    const char* Name;
    Integer X;              // inside grid column 0 or 1
    const char* Stored[3];  // the stored cell at the start, after Enter, after the second Enter
  };
  const Case cases[] = {
      {"plain column", 30, {"orig", "origq", "origqx"}},
      {"check column", 65 + 40, {"Xorig", "Xorigq", "Xorigqx"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    auto f = MakeViewOnForm(2, 2, 300, 200);
    TReportListView& v = *f.View;
    TGridOptions o = v.Options();
    o.Exclude(goRowSelect);
    o.Include(goAlwaysShowEditor);
    v.SetOptions(o);
    v.SetColumnEditable(1, true);
    v.SetColumnEditable(2, true);
    v.SetColumnCheckMode(2, cmBox);
    FillCells(v, {{u"orig", u"orig"}});
    v.SetElemChecked(2, 1, true);  // stored "Xorig"
    const Integer col = c.X < 65 ? 1 : 2;
    auto stored = [&] { return v.FRLData->Strings->GetString(col, 1).Str(); };
    ASSERT_EQ(stored(), c.Stored[0]);
    ClickAt(v, c.X, RowY(1));
    // The click made the cell current and editable: the editor shows it at once.
    EXPECT_TRUE(v.EditorMode());
    Desk().PressKey(VK_F2);
    ASSERT_NE(v.InplaceEditor(), nullptr);
    ASSERT_TRUE(v.InplaceEditor()->Focused());
    EXPECT_EQ(v.InplaceEditor()->Text(), u"orig");
    Desk().PressKey(VK_END);
    Desk().TypeText(u"q\r");
    EXPECT_EQ(stored(), c.Stored[1]);
    Desk().TypeText(u"r");
    EXPECT_EQ(v.InplaceEditor()->Text(), u"origqr");
    Desk().PressKey(VK_ESCAPE);
    EXPECT_TRUE(v.EditorMode());
    EXPECT_EQ(v.InplaceEditor()->Text(), u"origq");
    EXPECT_EQ(stored(), c.Stored[1]);
    Desk().PressKey(VK_END);
    Desk().TypeText(u"x\r");
    EXPECT_EQ(stored(), c.Stored[2]);
  }
}

TEST_F(ReportListInput, DoubleClickOnAHeaderBorderFitsTheColumnLeftOfIt) {
  auto f = MakeViewOnForm(3, 2, 300, 200);
  TReportListView& v = *f.View;
  FillCells(v, {{u"a rather long first cell", u"x"}, {u"y", u"z"}});
  TBitmap probe(1, 1);
  probe.Canvas().Font().Assign(&v.Font());
  const Integer fitted = probe.Canvas().TextWidth(u"a rather long first cell") + 10;
  Integer dbl = 0;
  v.OnDblClick = [&](TObject*) { ++dbl; };
  // Left part of column 1's header, just right of the border between columns 0 and 1 (at 64):
  // the column left of the border (data column 1) is fitted.
  Desk().AdvanceTime(1000);
  Desk().DoubleClick(v, 66, 10);
  EXPECT_EQ(v.ColWidths(1), fitted);
  EXPECT_EQ(dbl, 0);
  // The middle of a header: nothing, and no OnDblClick.
  Desk().AdvanceTime(1000);
  Desk().DoubleClick(v, fitted + 1 + 30, 10);
  EXPECT_EQ(v.ColWidths(2), 64);
  EXPECT_EQ(dbl, 0);
  // On a data cell the double click is the grid's.
  Desk().AdvanceTime(1000);
  Desk().DoubleClick(v, 20, RowY(1));
  EXPECT_EQ(dbl, 1);
}

// Ctrl with the numeric pad's plus fits every shown column as a double click on its header
// border does: the same widths, a hidden column left hidden.
TEST_F(ReportListInput, CtrlPlusFitsEveryColumnAsTheDoubleClicksDo) {
  auto make = [] {
    auto f = MakeViewOnForm(3, 2, 300, 200);
    FillCells(*f.View, {{u"a rather long first cell", u"x", u"mid"}, {u"y", u"z", u"wide third"}});
    f.View->SetColWidths(2, 0);  // hidden
    return f;
  };
  TIntArray fitted;
  {
    auto f = make();
    TReportListView& v = *f.View;
    // Just right of the border after data column 1 (at 64), then 2 pixels left of the right
    // edge of grid column 2 (data column 3): each fits the column left of the border.
    Desk().AdvanceTime(1000);
    Desk().DoubleClick(v, 66, 10);
    const TRect r = v.CellRect(2, 0);
    Desk().AdvanceTime(1000);
    Desk().DoubleClick(v, r.Right - 2, 10);
    for (Integer c = 1; c <= 3; ++c) fitted.push_back(v.ColWidths(c));
  }
  ASSERT_EQ(fitted[1], 0);
  ASSERT_NE(fitted[0], 64);
  ASSERT_NE(fitted[2], 64);
  auto f = make();
  TReportListView& v = *f.View;
  v.SetFocus();
  Desk().PressKey(VK_ADD, {ssCtrl});
  for (Integer c = 1; c <= 3; ++c) EXPECT_EQ(v.ColWidths(c), fitted[c - 1]) << "column " << c;
}

// Columns fitted by the user (Ctrl with the numeric pad's plus, or a double click on a header
// border) keep room for the sort mark in a header that a click can sort: sorting afterwards
// leaves the name whole. The header draws the name 4 pixels in, keeps 6 at the right and 13
// for the mark (so a name of width tw needs tw + 4 + 6 + 13 - 1 of the column's width).
TEST_F(ReportListInput, ColumnsFittedByTheUserKeepRoomForTheSortMark) {
  for (bool byKey : {true, false}) {
    SCOPED_TRACE(byKey ? "Ctrl+KP+" : "double click");
    auto f = MakeViewOnForm(2, 2, 300, 200);
    TReportListView& v = *f.View;
    FillCells(v, {{u"a", u"b"}, {u"c", u"d"}});
    const String name = u"Column";
    v.SetHeader(1, TNameStrType(StringToAnsi(name)));
    TBitmap probe(1, 1);
    probe.Canvas().Font().Assign(&v.Font());
    const Integer tw = probe.Canvas().TextWidth(name);
    if (byKey) {
      v.SetFocus();
      Desk().PressKey(VK_ADD, {ssCtrl});
    } else {
      Desk().AdvanceTime(1000);
      Desk().DoubleClick(v, v.CellRect(0, 0).Right - 2, 10);
    }
    v.Sort(1, -1, true);
    ASSERT_EQ(v.LastSortColumn(), 1);
    EXPECT_GE(v.ColWidths(1) + 1 - 4 - 6 - 13, tw);
  }
}

TEST_F(ReportListInput, TheWheelIsLeftToTheHandlers) {
  auto f = MakeViewOnForm(2, 10, 300, 120);
  TReportListView& v = *f.View;
  ClickAt(v, 30, RowY(1));
  const Integer row = v.Row(), top = v.TopRow();
  std::vector<std::string> log;
  Desk().MouseWheel(v, -120, 30, 50);
  EXPECT_EQ(v.Row(), row);
  v.OnMouseWheelDown = [&](TObject*, TShiftState, TPoint, bool& Handled) {
    log.push_back("down");
    Handled = true;
  };
  v.OnMouseWheelUp = [&](TObject*, TShiftState, TPoint, bool&) { log.push_back("up"); };
  Desk().MouseWheel(v, -120, 30, 50);
  Desk().MouseWheel(v, 120, 30, 50);
  EXPECT_EQ(log, (std::vector<std::string>{"down", "up"}));
  EXPECT_EQ(v.Row(), row);
  EXPECT_EQ(v.TopRow(), top);
}

TEST_F(ReportListInput, KeysAfterSwitchingToMode0) {
  // Mode 0 moves the grid's selection off the cells; the keys still work from there.
  auto f = MakeViewOnForm(2, 5, 300, 200);
  TReportListView& v = *f.View;
  v.SetFocus();
  v.SetRowSelectMode(0);
  Desk().PressKey(VK_UP);
  Desk().PressKey(VK_DOWN);
  EXPECT_TRUE(Application().ExceptionLog().empty());
  EXPECT_EQ(v.NumSelectedRows(), v.Row() >= 1 && v.Row() <= 5 ? 1 : 0);
  Desk().PressKey(VK_HOME, {ssCtrl});
  EXPECT_EQ(v.GetSelectedRows(), (TIntArray{1}));
}

}  // namespace
}  // namespace kyt
