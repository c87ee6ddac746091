// TReportListView: construction, notifications, settings, forwarders, table operations, the
// selection model, filtering and copying (no painting is looked at here).
#include <memory>
#include <string>
#include <vector>

#include "platform/classes/streams.h"
#include "tests/controls/replist_view_util.h"
#include "tests/support/controls_test_util.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

using testing_util::FillCells;
using testing_util::MakeViewOnForm;
using testing_util::TEventRecorder;

// Adds nothing to the shared fixture; it gives the tests a suite name and whatever setup
// ControlsTest brings. Each test builds its own view, either bare with a null owner or on a form
// through MakeViewOnForm when layout, scrolling or pixels matter.
class ReportListView : public testing_util::ControlsTest {};

// Pins the state straight after construction, before any setter has run. Later tests lean on these
// values, for example the single header row and the hidden common header, so a changed default
// shows up here first.
TEST_F(ReportListView, FreshControlHasOneHeaderRowAndTheDefaults) {
  TReportListView v(nullptr);
  EXPECT_EQ(v.CountHeadRows(), 1);
  EXPECT_FALSE(v.CommonHeaderVisible());
  EXPECT_TRUE(v.ColumnHeadersVisible());
  EXPECT_EQ(v.TopRow(), 1);
  // The grid starts with 5 x 5 cells: 5 columns, 5 - 1 rows.
  EXPECT_EQ(v.NrOfColumns(), 5);
  EXPECT_EQ(v.NrOfRows(), 4);
  EXPECT_EQ(v.RowCount(), 5);
  EXPECT_EQ(v.FixedRows(), 1);
  EXPECT_EQ(v.FixedCols(), 0);
  EXPECT_EQ(v.CommonHeader(), u"KYT Report Listview");
  EXPECT_EQ(v.Header(1).Str(), "C-1");
  // -1 stands for "not sorted by any column"; InsertRow and UnSort bring the view back to this
  // value.
  EXPECT_EQ(v.LastSortColumn(), -1);
  EXPECT_TRUE(v.SuppressPaint()) << "no window yet";
  EXPECT_FALSE(v.DefaultDrawing());
  EXPECT_EQ(v.Options(), (TGridOptions{goFixedVertLine, goFixedHorzLine, goColSizing, goRowSelect,
                                       goThumbTracking}));
  // Pairs each colour getter with its expected default so that one loop can check them all. TColor
  // holds blue in the high byte and red in the low one, so 0x0000FF for the indicator is red, not
  // blue.
  const std::pair<TColor, TColor> colours[] = {{v.ColorText(), 0x002000},
                                               {v.ColorBkgdNormal(), 0xFFFFFF},
                                               {v.ColorBkgdShaded(), 0xF0EFE8},
                                               {v.ColorHigh(), 0xCC9966},
                                               {v.ColorHighText(), 0xFFFFFF},
                                               {v.ColorSelectedRow(), 0x94BAED},
                                               {v.ColorSelectedRowText(), 0x800000},
                                               {v.ColorSelectedCol(), 0},
                                               {v.ColorSelectedColText(), 0},
                                               {v.ColorSelectedBoth(), 0},
                                               {v.ColorSelectedBothText(), 0},
                                               {v.ColorColumnHdText(), 0},
                                               {v.ColorCommonHdText(), 0},
                                               {v.ColorEmptyMsg(), 0},
                                               {v.ColorColumnHd(), clBtnFace},
                                               {v.FixedColor(), clBtnFace},
                                               {v.ColorCommonHd(), clBtnFace},
                                               {v.ColorDisabledBkgd(), 0xF0F0F0},
                                               {v.ColorDisabledText(), 0xC0C0C0},
                                               {v.InterRowIndicatorColor(), 0x0000FF}};
  for (const auto& [got, want] : colours) EXPECT_EQ(got, want);
  EXPECT_EQ(v.CommonHeaderHeight(), 20);
  EXPECT_EQ(v.ColumnHeadersHeight(), 20);
  EXPECT_EQ(v.InterRowIndicatorWidth(), 3);
  EXPECT_EQ(v.RowSelectMode(), 1);
  EXPECT_EQ(v.RowColPattern(), 1);
  EXPECT_TRUE(v.ShowEmptyCheckBoxes());
  EXPECT_TRUE(v.SortEnabled());
  EXPECT_TRUE(v.UseCtrlForMultiSel());
  EXPECT_EQ(v.CommonHeaderAlignment(), taCenter);
  EXPECT_EQ(v.EmptyMessage(), u"");
  EXPECT_TRUE(v.Enabled());
  EXPECT_FALSE(v.HighLightBold());
  EXPECT_EQ(v.HighLightRow(), 0);
  EXPECT_EQ(v.HighLightColumn(), 0);
  EXPECT_FALSE(v.AutoAdvance());
  EXPECT_FALSE(v.FixedFirstColumn());
  EXPECT_FALSE(v.CheckMarksReadOnly());
  EXPECT_EQ(v.InterRowIndicatorPos(), 0);
  EXPECT_EQ(v.SecondarySortColumn(), -1);
  // The grid's first column is data column 1 and is not scrolled away.
  EXPECT_EQ(v.LeftCol(), 1);
  // The qualified call reaches the grid's own zero-based position, which the view's LeftCol hides
  // behind a one-based data column.
  EXPECT_EQ(v.TCustomGrid::LeftCol(), 0);
}

// Records which events each setter fires and in what order. Some setters notify on every call,
// some only on a real change and some never, and the table fixes which is which.
TEST_F(ReportListView, NotificationsFollowTheWriters) {
  auto f = MakeViewOnForm(3, 4);
  TReportListView& v = *f.View;
  TEventRecorder rec;
  rec.Attach(v);
  using Events = std::vector<std::string>;
  // One step: a label for the failure trace, the call to make, and the exact event list expected
  // from it. An empty list means that the call must stay silent.
  struct Case {
    const char* Name;
    std::function<void()> Do;
    Events Want;
  };
  // The steps share one view and run in order, so many depend on the state left by earlier ones.
  // The "same ..." steps repeat the value just set, and "select mode 1 deselects row 2" needs the
  // row selected by SelectRow(2) and kept through mode 2. Moving or dropping a step can change
  // what later ones should expect.
  const Case cases[] = {
      {"colour", [&] { v.SetColorText(0x123456); }, {"setup"}},
      {"colour again (always notifies)", [&] { v.SetColorText(0x123456); }, {"setup"}},
      {"pattern", [&] { v.SetRowColPattern(2); }, {"setup"}},
      {"highlight row", [&] { v.SetHighLightRow(2); }, {"setup"}},
      {"empty message", [&] { v.SetEmptyMessage(u"none"); }, {"setup"}},
      {"same empty message", [&] { v.SetEmptyMessage(u"none"); }, {}},
      {"common header text", [&] { v.SetCommonHeader(u"List"); }, {"change"}},
      {"same common header text", [&] { v.SetCommonHeader(u"List"); }, {}},
      {"common header visible", [&] { v.SetCommonHeaderVisible(true); }, {"change"}},
      {"same visibility", [&] { v.SetCommonHeaderVisible(true); }, {}},
      {"header height", [&] { v.SetCommonHeaderHeight(30); }, {"change"}},
      {"alignment", [&] { v.SetColumnAlignment(2, taCenter); }, {"change"}},
      {"same alignment", [&] { v.SetColumnAlignment(2, taCenter); }, {}},
      {"editable stores only", [&] { v.SetColumnEditable(2, true); }, {}},
      {"password", [&] { v.SetColumnIsPwd(3, true); }, {"change"}},
      {"name", [&] { v.SetHeader(1, TNameStrType("Name")); }, {"change"}},
      {"cell (through the store)", [&] { v.SetElem(1, 1, u"x"); }, {"change"}},
      {"select a row: attribute, then selection", [&] { v.SelectRow(2); }, {"change", "selection"}},
      {"deselect nothing selected", [&] { v.DeselectAllColumns(); }, {"selection"}},
      {"secondary sort column", [&] { v.SetSecondarySortColumn(2); }, {"setup"}},
      {"secondary sort column out of range", [&] { v.SetSecondarySortColumn(4); }, {}},
      {"indicator position", [&] { v.SetInterRowIndicatorPos(2); }, {}},
      {"column widths", [&] { v.SetColWidths(1, 50); }, {"setup"}},
      {"column widths outside", [&] { v.SetColWidths(9, 50); }, {"setup"}},
      {"header alignment", [&] { v.SetCommonHeaderAlignment(taLeftJustify); }, {"change"}},
      {"same header alignment", [&] { v.SetCommonHeaderAlignment(taLeftJustify); }, {}},
      {"column headers hidden", [&] { v.SetColumnHeadersVisible(false); }, {"change"}},
      {"column headers shown", [&] { v.SetColumnHeadersVisible(true); }, {"change"}},
      {"column header height", [&] { v.SetColumnHeadersHeight(25); }, {"change"}},
      {"format", [&] { v.SetColumnFormat(1, TColFmtString("[s]")); }, {"change"}},
      {"check mode (marks move silently)", [&] { v.SetColumnCheckMode(1, cmBox); }, {"change"}},
      {"checked column off", [&] { v.SetIsCheckedColumn(1, false); }, {"change"}},
      {"fixed first column", [&] { v.SetFixedFirstColumn(true); }, {"change"}},
      {"highlight column", [&] { v.SetHighLightColumn(1); }, {"setup"}},
      {"highlight bold", [&] { v.SetHighLightBold(true); }, {"setup"}},
      {"empty message colour", [&] { v.SetColorEmptyMsg(0x0000FF); }, {"setup"}},
      {"same empty message colour", [&] { v.SetColorEmptyMsg(0x0000FF); }, {}},
      {"column header colour", [&] { v.SetColorColumnHd(0x00FFFF); }, {"setup"}},
      {"fixed colour (the same property)", [&] { v.SetFixedColor(0x00FF80); }, {"setup"}},
      {"indicator colour", [&] { v.SetInterRowIndicatorColor(0x00FF00); }, {"setup"}},
      {"indicator width", [&] { v.SetInterRowIndicatorWidth(2); }, {"setup"}},
      {"default column width", [&] { v.SetDefaultColWidth(70); }, {"setup"}},
      {"default row height", [&] { v.SetDefaultRowHeight(22); }, {"setup"}},
      {"read-only marks", [&] { v.SetCheckMarksReadOnly(true); }, {}},
      {"empty check boxes", [&] { v.SetShowEmptyCheckBoxes(false); }, {}},
      {"column order",
       [&] {
         // A valid new order is stored without any event, so a caller who wants it on screen has
         // to invalidate the view, as the render handler test does.
         v.SetColumnOrder({3, 2, 1});
       },
       {}},
      {"select mode 2 only stores", [&] { v.SetRowSelectMode(2); }, {}},
      {"select mode 1 deselects row 2", [&] { v.SetRowSelectMode(1); }, {"change", "selection"}},
      {"select mode 1 with nothing selected", [&] { v.SetRowSelectMode(1); }, {"selection"}},
      {"enable all rows", [&] { v.EnableAllRows(); }, {"selection"}},
      {"secondary sort column -1", [&] { v.SetSecondarySortColumn(-1); }, {"setup"}},
      {"secondary sort column -2", [&] { v.SetSecondarySortColumn(-2); }, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.Name);
    // Throws away whatever is still recorded, so the comparison after the call sees only the
    // events of this step.
    rec.Take();
    k.Do();
    EXPECT_EQ(rec.Take(), k.Want);
  }
  // The last two steps set -1, which is accepted as "no column", and then -2, which is refused.
  // The refused value must not replace the stored one.
  EXPECT_EQ(v.SecondarySortColumn(), -1);
  // SetColorColumnHd stored 0x00FFFF and the later SetFixedColor stored 0x00FF80. Both getters
  // return the later value because they read one shared colour.
  EXPECT_EQ(v.ColorColumnHd(), TColor(0x00FF80));
  EXPECT_EQ(v.FixedColor(), TColor(0x00FF80));
  // Shape writers end with the setup notification.
  for (const auto& op : std::vector<std::function<void()>>{
           [&] { v.SetNrRows(6); }, [&] { v.SetNrCols(4); }, [&] { v.InsertRow(1); },
           [&] { v.InsertColumn(1); }, [&] { v.RemoveRow(1); }, [&] { v.RemoveColumn(1); },
           [&] { v.ExpandColWidth(1, 0); }}) {
    rec.Take();
    op();
    const Events e = rec.Take();
    // Must be an ASSERT: calling back() on an empty vector is undefined, so the test has to stop
    // here if nothing was recorded.
    ASSERT_FALSE(e.empty());
    // Only the last event is fixed; other notifications may come before it while the shape is
    // being changed.
    EXPECT_EQ(e.back(), "setup");
  }
}

// Checks how the two header switches and the number of data rows together decide the grid's fixed
// rows, total rows and first two row heights.
TEST_F(ReportListView, HeaderRowsShapeTheGrid) {
  // Grid rows: max(rows + header rows, header rows + 1); heights of rows 0 and 1 by the
  // visible headers (default row height 24).
  struct Case {
    // Common and Columns switch the two header rows on, Rows is the number of data rows. Head,
    // GridRows, H0 and H1 are the expected header rows, grid rows and heights of grid rows 0 and
    // 1.
    bool Common, Columns;
    Integer Rows, Head, GridRows, H0, H1;
  };
  // With both headers, 0 and 1 data rows both give 3 grid rows: max(0 + 2, 2 + 1) and max(1 + 2, 2
  // + 1). With only the column headers shown, they move up to grid row 0, so H0 becomes 40 and row
  // 1 is an ordinary row of 24.
  const Case cases[] = {
      {true, true, 3, 2, 5, 30, 40},  {true, false, 3, 1, 4, 30, 24},
      {false, true, 3, 1, 4, 40, 24}, {false, false, 3, 0, 3, 24, 24},
      {true, true, 0, 2, 3, 30, 40},  {true, true, 1, 2, 3, 30, 40},
  };
  for (const Case& k : cases) {
    // The trace is the two switches and the row count run together: common header on, column
    // headers off and 3 rows reads "103".
    SCOPED_TRACE(std::to_string(k.Common) + std::to_string(k.Columns) + std::to_string(k.Rows));
    auto f = MakeViewOnForm(2, k.Rows);
    TReportListView& v = *f.View;
    // The heights are set while the common header is still hidden. They must be remembered and
    // applied when the visibility setters below rebuild the header rows.
    v.SetCommonHeaderHeight(30);
    v.SetColumnHeadersHeight(40);
    v.SetCommonHeaderVisible(k.Common);
    v.SetColumnHeadersVisible(k.Columns);
    EXPECT_EQ(v.CountHeadRows(), k.Head);
    EXPECT_EQ(v.FixedRows(), k.Head);
    EXPECT_EQ(v.RowCount(), k.GridRows);
    EXPECT_EQ(v.RowHeights(0), k.H0);
    EXPECT_EQ(v.RowHeights(1), k.H1);
  }
}

// Values outside the range are moved to the nearest limit, not refused: 200 becomes 127 and 3
// becomes 8. The limits themselves and a value between them pass unchanged.
TEST_F(ReportListView, HeaderHeightsAreKeptWithin8And127) {
  TReportListView v(nullptr);
  const std::pair<Integer, Integer> cases[] = {{200, 127}, {3, 8}, {8, 8}, {127, 127}, {50, 50}};
  for (const auto& [in, out] : cases) {
    v.SetCommonHeaderHeight(in);
    v.SetColumnHeadersHeight(in);
    EXPECT_EQ(v.CommonHeaderHeight(), out) << in;
    EXPECT_EQ(v.ColumnHeadersHeight(), out) << in;
  }
}

// Alignment, editable and password flags belong to a column's position, so inserting or removing a
// column has to shift them along with the texts. Otherwise a password column could lose its flag
// to its neighbour.
TEST_F(ReportListView, InsertAndRemoveColumnMoveTheColumnFlags) {
  TReportListView v(nullptr);
  v.SetNrCols(3);
  v.SetColumnAlignment(1, taLeftJustify);
  v.SetColumnAlignment(2, taRightJustify);
  v.SetColumnAlignment(3, taCenter);
  v.SetColumnEditable(2, true);
  v.SetColumnIsPwd(3, true);
  EXPECT_EQ(v.InsertColumn(2), 2);
  ASSERT_EQ(v.NrOfColumns(), 4);
  // Old columns 2 and 3 are now 3 and 4 and bring their flags along. The new column 2 starts with
  // the defaults: left-aligned, not editable, not a password column.
  const TAlignment align[] = {taLeftJustify, taLeftJustify, taRightJustify, taCenter};
  const bool editable[] = {false, false, true, false}, pwd[] = {false, false, false, true};
  for (Integer c = 1; c <= 4; ++c) {
    EXPECT_EQ(v.ColumnAlignment(c), align[c - 1]) << c;
    EXPECT_EQ(v.ColumnEditable(c), editable[c - 1]) << c;
    EXPECT_EQ(v.ColumnIsPwd(c), pwd[c - 1]) << c;
  }
  EXPECT_EQ(v.Header(2).Str(), "") << "an inserted column has no name";
  // Removing column 1 moves everything one place left.
  v.RemoveColumn(1);
  ASSERT_EQ(v.NrOfColumns(), 3);
  EXPECT_EQ(v.ColumnAlignment(2), taRightJustify);
  EXPECT_TRUE(v.ColumnEditable(2));
  EXPECT_TRUE(v.ColumnIsPwd(3));
  EXPECT_EQ(v.ColCount(), 3);
  // Beyond the last column: appended; 0 and below: nothing.
  EXPECT_EQ(v.InsertColumn(9), 4);
  // A refused position comes back unchanged as the result, so a caller can't take the returned
  // number alone as proof that a column was added.
  EXPECT_EQ(v.InsertColumn(0), 0);
  EXPECT_EQ(v.NrOfColumns(), 4);
}

// Changing the column count keeps the flags and widths of the columns that remain, but resets the
// column order and scrolls back to the first row.
TEST_F(ReportListView, ColumnCountChangesKeepFlagsAndCopyTheLastWidth) {
  auto f = MakeViewOnForm(3, 20, 300, 100);
  TReportListView& v = *f.View;
  v.SetColWidths(3, 90);
  v.SetColumnAlignment(3, taRightJustify);
  v.SetColumnIsPwd(2, true);
  v.SetColumnEditable(1, true);
  ASSERT_TRUE(v.SetColumnOrder({2, 3, 1}));
  v.SetTopRow(6);
  // Makes sure that the view really scrolled; without this the later check for top row 1 would
  // prove nothing.
  ASSERT_EQ(v.TopRow(), 6);
  v.SetNrCols(5);
  // New grid columns 3 and 4 take the width of the former last one (90); the others stay.
  const Integer widths[] = {64, 64, 90, 90, 90};
  // The base grid counts columns from 0, so the width set for data column 3 is found at index 2.
  for (Integer g = 0; g < 5; ++g) EXPECT_EQ(v.TCustomGrid::ColWidths(g), widths[g]) << g;
  EXPECT_EQ(v.ColumnAlignment(3), taRightJustify);
  EXPECT_EQ(v.ColumnAlignment(4), taLeftJustify);
  EXPECT_TRUE(v.ColumnIsPwd(2));
  EXPECT_FALSE(v.ColumnIsPwd(5));
  EXPECT_TRUE(v.ColumnEditable(1));
  EXPECT_FALSE(v.ColumnEditable(4));
  for (Integer c = 1; c <= 5; ++c) EXPECT_EQ(v.ColumnOrder(c), c) << "the order starts again";
  EXPECT_EQ(v.TopRow(), 1);
  EXPECT_EQ(v.Header(5).Str(), "C-5");
  v.SetNrCols(2);
  EXPECT_EQ(v.ColCount(), 2);
  EXPECT_TRUE(v.ColumnIsPwd(2));
  // Column 3 no longer exists after shrinking to two, so reading it must not bring up the right
  // alignment that it had before.
  EXPECT_FALSE(v.ColumnAlignment(3) == taRightJustify) << "outside the table";
}

// The setting is remembered separately from its effect. FixedCols is 1 only while the setting is
// on and the grid has at least two columns, and it is worked out again whenever the column count
// changes.
TEST_F(ReportListView, FixedFirstColumnWaitsForASecondColumn) {
  TReportListView v(nullptr);
  v.SetNrCols(1);
  v.SetFixedFirstColumn(true);
  EXPECT_TRUE(v.FixedFirstColumn());
  EXPECT_EQ(v.FixedCols(), 0) << "a grid of one column keeps it scrolling";
  v.SetNrCols(3);
  EXPECT_EQ(v.FixedCols(), 1);
  v.RemoveColumn(3);
  v.RemoveColumn(2);
  EXPECT_EQ(v.FixedCols(), 0);
  // Position 5 lies beyond the single column, so the new one is appended as column 2. That is
  // enough for the remembered setting to take effect again.
  v.InsertColumn(5);
  EXPECT_EQ(v.FixedCols(), 1);
  v.SetFixedFirstColumn(false);
  // Growing the table after the setting was switched off must not bring the fixed column back.
  v.SetNrCols(4);
  EXPECT_EQ(v.FixedCols(), 0);
}

// A row inserted into a sorted list may break the sorted order, so the view forgets its last sort
// column while leaving the rows where they are shown.
TEST_F(ReportListView, InsertRowResetsTheLastSort) {
  TReportListView v(nullptr);
  v.SetNrCols(1);
  v.SetNrRows(3);
  FillCells(v, {{u"b"}, {u"c"}, {u"a"}});
  // Sorting b, c, a ascending shows a, b, c, so the insertion at 2 below is a shown position
  // between a and b, not the second row as it was filled in.
  v.Sort(1, -1, true);
  EXPECT_EQ(v.LastSortColumn(), 1);
  EXPECT_EQ(v.InsertRow(2), 2);
  EXPECT_EQ(v.LastSortColumn(), -1);
  ASSERT_EQ(v.NrOfRows(), 4);
  // The shown order stays: a, (new), b, c.
  EXPECT_EQ(v.Elem(1, 1), u"a");
  EXPECT_EQ(v.Elem(1, 2), u"");
  EXPECT_EQ(v.Elem(1, 3), u"b");
  EXPECT_EQ(v.InsertRow(10), 5) << "beyond the end appends";
  // A position below 1 is handed back as it came and adds nothing, which is why the count checked
  // next is still 5.
  EXPECT_EQ(v.InsertRow(-3), -3);
  EXPECT_EQ(v.NrOfRows(), 5);
  EXPECT_EQ(v.AddRow(), 6);
}

// Follows a list down to zero rows through all three ways of removing rows, then checks that a row
// added afterwards does not inherit text or flags from the one removed.
TEST_F(ReportListView, RemoveRowsKeepsOneGridRow) {
  TReportListView v(nullptr);
  v.SetNrCols(2);
  v.SetNrRows(3);
  FillCells(v, {{u"a", u"1"}, {u"", u""}, {u"c", u"3"}});
  v.RemoveEmptyRows();
  ASSERT_EQ(v.NrOfRows(), 2);
  EXPECT_EQ(v.Elem(1, 2), u"c");
  // After the empty row went, row 1 is "a" and row 2 is "c". Selecting and removing row 1 must
  // therefore leave "c" as the new row 1.
  v.SelectRow(1);
  v.RemoveSelectedRows();
  ASSERT_EQ(v.NrOfRows(), 1);
  EXPECT_EQ(v.Elem(1, 1), u"c");
  v.RemoveRow(1);
  EXPECT_EQ(v.NrOfRows(), 0);
  EXPECT_EQ(v.RowCount(), 2) << "an empty list still shows one row";
  // With both header rows the last row is emptied and its flags cleared.
  v.SetCommonHeaderVisible(true);
  v.AddRow();
  v.SetElem(1, 1, u"z");
  v.SetRowSelected(1, true);
  // The row is given a text, a selection and a disabled state, so each of them would show on the
  // next added row if removal forgot to clear it.
  v.SetRowEnabled(1, false);
  v.RemoveRow(1);
  EXPECT_EQ(v.NrOfRows(), 0);
  v.AddRow();
  EXPECT_EQ(v.Elem(1, 1), u"");
  EXPECT_FALSE(v.RowSelected(1));
  EXPECT_TRUE(v.RowEnabled(1));
}

// RemoveSelectedRows and RemoveEmptyRows take their rows in one pass; what they leave is what
// RemoveRow leaves taking the same rows one by one from the last to the first (the texts, the
// flags, the store's rows and the grid's rows), with no, one or two header rows, sorted or
// not, for none, some and all rows; rows added afterwards come back empty and unflagged.
TEST_F(ReportListView, RemovingManyRowsAgreesWithRemovingThemOneByOne) {
  // The fixed seed gives the same sequence on every run, so a failing round can be reproduced from
  // its number.
  std::uint32_t seed = 83;
  auto next = [&seed](std::uint32_t N) {  // a small linear congruential generator
    // Unsigned arithmetic wraps modulo 2^32 by definition, which is the modulus of this generator;
    // a signed type would make the overflow undefined.
    seed = seed * 1664525u + 1013904223u;
    // Drops the low 8 bits before taking the remainder, because the low bits of a generator with a
    // power-of-two modulus repeat after short periods.
    return (seed >> 8) % N;
  };
  // The remainders by 3 and by 2 combine to six settings of header rows and removal kind, so 120
  // rounds try each one 20 times.
  for (int round = 0; round < 120; ++round) {
    const int headers = round % 3;  // 0: none, 1: column headers, 2: both
    const bool empties = round % 2 == 0;
    const auto rows = static_cast<Integer>(1 + next(20));
    // View a takes the bulk removal and view b the row-by-row one. Both must get the same contents
    // first, so each random value is drawn once and then applied to both.
    TReportListView a(nullptr), b(nullptr);
    for (TReportListView* v : {&a, &b}) {
      v->SetColumnHeadersVisible(headers >= 1);
      v->SetCommonHeaderVisible(headers == 2);
      v->SetNrCols(3);
      v->SetNrRows(rows);
    }
    // Of the four draws, 2 and 3 mean "some": each row is then picked with a chance of one in
    // three.
    const int kind = static_cast<int>(next(4));  // 0: all, 1: none, else some
    for (Integer r = 1; r <= rows; ++r) {
      const bool pick = kind == 0 || (kind > 1 && next(3) == 0);
      // Starts at column 0, which holds text outside the counted columns but still decides whether
      // a row is empty. For unpicked rows it is left blank about half the time. In columns 1 to 3
      // the letter comes from r * 7 + c, so row 4, column 1 gives 29 % 26 = 3, a "d".
      for (Integer c = 0; c <= 3; ++c) {
        // An empty row when picked for RemoveEmptyRows (texts otherwise); a row picked for
        // RemoveSelectedRows has texts too.
        const String t = (empties && pick) || (c == 0 && next(2) == 0)
                             ? String()
                             : String(1, static_cast<Char>(u'a' + (r * 7 + c) % 26));
        a.SetElem(c, r, t);
        b.SetElem(c, r, t);
      }
      // When empty rows are being removed, the selection is random and only has to survive on the
      // rows that stay. Otherwise the selection itself marks the rows to go.
      const bool selected = empties ? next(2) == 0 : pick;
      const bool enabled = next(3) != 0;
      for (TReportListView* v : {&a, &b}) {
        v->SetRowSelected(r, selected);
        v->SetRowEnabled(r, enabled);
      }
    }
    // Sorting in about half the rounds makes the shown order differ from the stored one, so mixing
    // up the two kinds of row number would be noticed.
    if (next(2) == 0) {
      a.Sort(1, -1, true);
      b.Sort(1, -1, true);
    }
    // Collected from b after the sort, in shown positions from last to first. Removing a row then
    // shifts only rows already dealt with: for 5 and 2, taking 2 first would move the other one to
    // 4.
    std::vector<Integer> gone;
    for (Integer r = rows; r >= 1; --r) {
      bool empty = true;
      for (Integer c = 0; c <= 3; ++c) empty = empty && b.Elem(c, r).empty();
      if (empties ? empty : b.RowSelected(r)) gone.push_back(r);
    }
    for (Integer r : gone) b.RemoveRow(r);
    empties ? a.RemoveEmptyRows() : a.RemoveSelectedRows();
    SCOPED_TRACE("round " + std::to_string(round) + ", " + std::to_string(gone.size()) + " of " +
                 std::to_string(rows) + " rows");
    ASSERT_EQ(a.NrOfRows(), b.NrOfRows());
    ASSERT_EQ(a.RowCount(), b.RowCount());
    // The store's row count is compared besides the view's, and the loop below runs over the
    // store's rows, so texts and attributes are checked at the level beneath the shown order.
    ASSERT_EQ(a.FRLData->Strings->NrOfRows(), b.FRLData->Strings->NrOfRows());
    for (Integer r = 1; r <= a.FRLData->Strings->NrOfRows(); ++r) {
      ASSERT_EQ(a.FRLData->Strings->GetRowAttrib(r), b.FRLData->Strings->GetRowAttrib(r)) << r;
      for (Integer c = 0; c <= 3; ++c)
        ASSERT_EQ(a.FRLData->Strings->GetString(c, r).Str(),
                  b.FRLData->Strings->GetString(c, r).Str())
            << c << "," << r;
    }
    // Adding a row to each shows whether the bulk removal left an old text or flag behind that the
    // one-by-one removal clears.
    a.AddRow();
    b.AddRow();
    const Integer last = a.NrOfRows();
    EXPECT_EQ(a.RowSelected(last), b.RowSelected(last));
    EXPECT_EQ(a.RowEnabled(last), b.RowEnabled(last));
    for (Integer c = 0; c <= 3; ++c) EXPECT_EQ(a.Elem(c, last), b.Elem(c, last));
  }
}

// TRLData.RemoveEmptyRows likewise agrees with RemoveRow one by one (which makes the shown order
// permanent first).
TEST_F(ReportListView, RemoveEmptyRowsOfTheDataAgreesWithRemovingThemOneByOne) {
  std::uint32_t seed = 38;
  auto next = [&seed](std::uint32_t N) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % N;
  };
  for (int round = 0; round < 80; ++round) {
    const auto rows = static_cast<Integer>(1 + next(20));
    TRLData a(nullptr), b(nullptr);
    for (TRLData* d : {&a, &b}) {
      d->SetNrCols(2);
      d->SetNrRows(rows);
    }
    const int kind = static_cast<int>(next(4));
    for (Integer r = 1; r <= rows; ++r) {
      // Marks rows meant to be blank, but a row not marked can also end up blank, since each of
      // its three cells is left empty one time in three. That is why the removal loop below tests
      // the cells and doesn't rely on this flag.
      const bool empty = kind == 0 || (kind > 1 && next(3) == 0);
      for (Integer c = 0; c <= 2; ++c) {
        const String t =
            empty || next(3) == 0 ? String() : String(1, static_cast<Char>(u'a' + r % 26));
        a.SetElem(c, r, t);
        b.SetElem(c, r, t);
      }
    }
    // About half the rounds sort by column 2 in descending order. Cells of that column may be
    // blank, so equal keys occur as well.
    if (next(2) == 0) {
      a.Sort(2, -1, false);
      b.Sort(2, -1, false);
    }
    // Going from last to first lets the loop remove rows while it counts: a removal moves only
    // later rows, which have been tested already.
    for (Integer r = rows; r >= 1; --r) {
      bool empty = true;
      for (Integer c = 0; c <= 2; ++c) empty = empty && b.Elem(c, r).empty();
      if (empty) b.RemoveRow(r);
    }
    a.RemoveEmptyRows();
    SCOPED_TRACE("round " + std::to_string(round));
    ASSERT_EQ(a.NrOfRows(), b.NrOfRows());
    ASSERT_EQ(a.Strings->NrOfRows(), b.Strings->NrOfRows());
    for (Integer r = 1; r <= a.Strings->NrOfRows(); ++r) {
      // Also covers sorted rounds in which no row is empty: b then never calls RemoveRow and keeps
      // its sort order, so a must not make its own order permanent either.
      ASSERT_EQ(a.Strings->GetSortOrder(r), b.Strings->GetSortOrder(r)) << r;
      for (Integer c = 0; c <= 2; ++c)
        ASSERT_EQ(a.Strings->GetString(c, r).Str(), b.Strings->GetString(c, r).Str())
            << c << "," << r;
    }
  }
}

// Column 0 lies outside the counted columns, so row 2 looks blank to a user, yet removing it would
// lose its text.
TEST_F(ReportListView, RemoveEmptyRowsKeepsARowWhoseOnlyTextIsInColumn0) {
  TReportListView v(nullptr);
  v.SetNrCols(2);
  v.SetNrRows(3);
  FillCells(v, {{u"", u""}, {u"", u""}, {u"c", u"3"}});
  v.SetElem(0, 2, u"hidden");
  v.RemoveEmptyRows();  // row 1 goes; row 2 stays for its text in column 0
  ASSERT_EQ(v.NrOfRows(), 2);
  EXPECT_EQ(v.Elem(0, 1), u"hidden");
  EXPECT_EQ(v.Elem(1, 1), u"");
  EXPECT_EQ(v.Elem(1, 2), u"c");
}

// A list of the wrong length is refused whole, but a list containing 0 is partly applied although
// the result is false. A caller must not read false as "nothing changed".
TEST_F(ReportListView, SetColumnOrderTakesOnlyWholeValidLists) {
  TReportListView v(nullptr);
  v.SetNrCols(3);
  EXPECT_FALSE(v.SetColumnOrder({3, 1}));
  for (Integer c = 1; c <= 3; ++c) EXPECT_EQ(v.ColumnOrder(c), c);
  EXPECT_TRUE(v.SetColumnOrder({3, 1, 2}));
  EXPECT_EQ(v.ColumnOrder(1), 3);
  EXPECT_EQ(v.ColumnOrder(2), 1);
  EXPECT_EQ(v.ColumnOrder(3), 2);
  // An entry 0 is skipped (its position keeps its column) and makes the result false.
  EXPECT_FALSE(v.SetColumnOrder({2, 0, 1}));
  EXPECT_EQ(v.ColumnOrder(1), 2);
  EXPECT_EQ(v.ColumnOrder(2), 1);
  EXPECT_EQ(v.ColumnOrder(3), 1);
  // Sets the count that the table already has; even that puts the order back to 1, 2, 3.
  v.SetNrCols(3);
  EXPECT_EQ(v.ColumnOrder(1), 1) << "the column count resets the order";
}

// Covers calls that the view passes on to its data, and the places where the view adds something
// of its own, such as leaving out disabled rows.
TEST_F(ReportListView, ForwardersAndNumbers) {
  TReportListView v(nullptr);
  v.SetNrCols(2);
  v.SetNrRows(3);
  FillCells(v, {{u"abc", u" 1,5 "}, {u"x", u""}, {u"y", u""}});
  // The surrounding spaces are ignored and the comma is read as the decimal separator. An empty
  // cell counts as 0, while other text raises an error naming column and row.
  EXPECT_EQ(v.AsNumber(2, 1), 1.5);
  EXPECT_EQ(v.AsNumber(2, 2), 0.0);
  KYT_EXPECT_RAISES(v.AsNumber(1, 1), EKYTDStructError,
                    "Class TReportListView: invalid numeric string: [1,1]: abc");
  // The handler gets the stored text and may change it on the way out, so Elem returns the changed
  // text. It is taken off again below so that later reads are plain.
  v.OnReadCell = [](TObject*, Integer c, Integer r, String& t) {
    t += u"@" + IntToStr(c) + u"," + IntToStr(r);
  };
  EXPECT_EQ(v.Elem(1, 2), u"x@1,2");
  v.OnReadCell = nullptr;
  // Checked cells are counted in enabled rows only.
  v.SetColumnCheckMode(2, cmBox);
  for (Integer r = 1; r <= 3; ++r) v.SetElemChecked(2, r, true);
  v.SetRowEnabled(2, false);
  // All three cells are checked but row 2 is disabled, so the view counts 2 while the data object
  // counts 3.
  EXPECT_EQ(v.CountCheckedElemsInCol(2), 2);
  EXPECT_EQ(v.FRLData->CountCheckedElemsInCol(2), 3);
  // Check-mark operations: a radio column only clears.
  v.SetColumnCheckMode(1, cmRadio);
  v.SetElemChecked(1, 3, true);
  v.SetAllCheckmarksOfCol(1, true);
  // Still 3: had the call above checked the whole radio column, the first checked row would be 1.
  EXPECT_EQ(v.FirstCheckedElemInCol(1), 3);
  v.SetAllCheckmarksOfCol(1, false);
  EXPECT_EQ(v.FirstCheckedElemInCol(1), 0);
  // The third argument makes the call pass over disabled rows, so row 2 keeps its mark while rows
  // 1 and 3 lose theirs.
  v.SetAllCheckmarksOfCol(2, false, true);
  EXPECT_TRUE(v.ElemChecked(2, 2)) << "the disabled row is left alone";
  EXPECT_FALSE(v.ElemChecked(2, 1));
  // Called without that argument, inverting reaches disabled rows too: row 1 goes from off to on
  // and row 2 from on to off.
  v.InvertAllCheckmarksOfCol(2);
  EXPECT_TRUE(v.ElemChecked(2, 1));
  EXPECT_FALSE(v.ElemChecked(2, 2));
}

// Walks one view through row and column selection. Enabling is a separate flag: disabling row 2
// does not deselect it, but it affects what FirstSelectedRow reports.
TEST_F(ReportListView, SelectionModel) {
  TReportListView v(nullptr);
  v.SetNrCols(2);
  v.SetNrRows(6);
  v.SetSelectedRows({2, 4, 5});
  EXPECT_EQ(v.GetSelectedRows(), (TIntArray{2, 4, 5}));
  EXPECT_EQ(v.NumSelectedRows(), 3);
  EXPECT_EQ(v.FirstSelectedRow(), 2);
  v.SetRowEnabled(2, false);
  // The search does not go on to row 4, which is selected and enabled; a disabled first hit gives
  // 0.
  EXPECT_EQ(v.FirstSelectedRow(), 0) << "the first selected row is disabled";
  EXPECT_EQ(v.NumEnabledRows(), 5);
  v.SelectRow(3);
  EXPECT_EQ(v.GetSelectedRows(), (TIntArray{3}));
  // A row outside the table selects nothing but still clears the former selection, unlike
  // SetSelectedRows, which raises an error and keeps it.
  v.SelectRow(99);
  EXPECT_EQ(v.NumSelectedRows(), 0);
  v.SelectAllRows();
  EXPECT_EQ(v.NumSelectedRows(), 6);
  // Mode 2 keeps the selection; mode 1 and 0 clear it.
  v.SetRowSelectMode(2);
  EXPECT_EQ(v.NumSelectedRows(), 6);
  v.SetRowSelectMode(1);
  EXPECT_EQ(v.NumSelectedRows(), 0);
  v.SelectColumn(2);
  EXPECT_EQ(v.FirstSelectedColumn(), 2);
  EXPECT_EQ(v.NumSelectedColumns(), 1);
  v.SelectAllColumns();
  EXPECT_EQ(v.NumSelectedColumns(), 2);
  v.DeselectAllColumns();
  EXPECT_EQ(v.FirstSelectedColumn(), 0);
  v.DisableAllRows();
  EXPECT_EQ(v.NumEnabledRows(), 0);
  v.EnableAllRows();
  EXPECT_EQ(v.NumEnabledRows(), 6);
  // Reading a flag outside the table answers false instead of raising: row 0, row 7 of 6 and
  // column 3 of 2.
  EXPECT_FALSE(v.RowSelected(0));
  EXPECT_FALSE(v.RowEnabled(7));
  EXPECT_FALSE(v.ColumnSelected(3));
}

// A bad entry is refused before anything changes, and painting comes back on.
TEST_F(ReportListView, SetSelectedRowsWithARowOutsideChangesNothing) {
  auto f = MakeViewOnForm(2, 5);
  TReportListView& v = *f.View;
  v.SetSelectedRows({1, 2});
  const Integer current = v.Row();
  TEventRecorder rec;
  // Attached only after the valid selection above, so everything recorded comes from the refused
  // calls, and there must be nothing.
  rec.Attach(v);
  // The first and last lists begin with a valid row. If entries were applied while being checked,
  // row 3 or row 4 would end up selected.
  for (const TIntArray& bad : {TIntArray{3, 6}, TIntArray{0}, TIntArray{4, -1, 2}}) {
    KYT_EXPECT_RAISES(v.SetSelectedRows(bad), EInvalidGridOperation, "Grid index out of range");
    EXPECT_EQ(v.GetSelectedRows(), (TIntArray{1, 2}));
    EXPECT_EQ(v.Row(), current);
    EXPECT_FALSE(v.SuppressPaint());
  }
  EXPECT_TRUE(rec.Take().empty());
  // The control still paints: a new background colour reaches the pixels of row 3.
  v.SetColorBkgdNormal(0x00FF00);
  v.SetColorBkgdShaded(0x00FF00);
  const TRect r = v.CellRect(0, 3);
  EXPECT_EQ(testing_util::ViewPixels(v).GetPixel(r.Left + 40, r.Top + 12), TColor(0x00FF00));
}

// The bulk calls switch painting off while they work. If an event handler raises halfway, the
// former setting must come back, or the control would stay frozen.
TEST_F(ReportListView, BulkOperationsRestoreSuppressPaintWhenAHandlerRaises) {
  TReportListView v(nullptr);
  v.SetNrCols(2);
  v.SetNrRows(3);
  // A view without a window starts with painting suppressed, so it is set to false first;
  // otherwise a restored value could not be told from one left at true.
  v.SetSuppressPaint(false);
  v.OnChange = [](TObject*) { throw EKYTRepListError(u"stop"); };
  KYT_EXPECT_RAISES(v.Fill(u"x"), EKYTRepListError, "stop");
  EXPECT_FALSE(v.SuppressPaint());
  KYT_EXPECT_RAISES(v.SelectAllRows(), EKYTRepListError, "stop");
  EXPECT_FALSE(v.SuppressPaint());
  // A saved true stays true.
  v.SetSuppressPaint(true);
  KYT_EXPECT_RAISES(v.DeselectAllRows(), EKYTRepListError, "stop");
  EXPECT_TRUE(v.SuppressPaint());
}

// The view counts from data row 1 and data column 1, while the base grid counts from 0 and
// includes the header rows.
TEST_F(ReportListView, TopRowAndLeftColAreDataPositions) {
  auto f = MakeViewOnForm(8, 30, 200, 150);
  TReportListView& v = *f.View;
  v.SetCommonHeaderVisible(true);
  v.SetTopRow(5);
  EXPECT_EQ(v.TopRow(), 5);
  EXPECT_EQ(v.TCustomGrid::TopRow(), 6) << "data row 5 is grid row 5 + 2 - 1";
  // Positions before the first row are raised to 1 and not refused.
  v.SetTopRow(-4);
  EXPECT_EQ(v.TopRow(), 1);
  v.SetLeftCol(3);
  EXPECT_EQ(v.LeftCol(), 3);
  // Rows are offset by the header rows, but columns differ only in where counting starts: data
  // column 3 is grid column 2.
  EXPECT_EQ(v.TCustomGrid::LeftCol(), 2);
}

// Filtering does two things: it selects the rows found and sorts them to the front, leaving the
// rest behind them. The checks run on one view, so each filter starts from the order left by the
// one before.
TEST_F(ReportListView, FilterSelectsAndPutsFoundRowsFirst) {
  TReportListView v(nullptr);
  v.SetNrCols(2);
  v.SetNrRows(5);
  FillCells(
      v,
      {{u"pear", u"5"}, {u"apple", u"3"}, {u"plum", u"1"}, {u"apricot", u"4"}, {u"peach", u"2"}});
  // Found by "(p and e) or um" in column 1: pear, apple, plum (um), peach; not apricot. The
  // found rows come first ordered by column 2 ascending (1 plum, 2 peach, 3 apple, 5 pear).
  v.FilterAndSort(u"(p and e) or um", {1}, true, fmBoolean, 2, true);
  const std::vector<String> shown = {u"plum", u"peach", u"apple", u"pear", u"apricot"};
  for (Integer r = 1; r <= 5; ++r) EXPECT_EQ(v.Elem(1, r), shown[r - 1]) << r;
  // The selection is given in shown positions after sorting, so four found rows are always rows 1
  // to 4 here.
  EXPECT_EQ(v.GetSelectedRows(), (TIntArray{1, 2, 3, 4}));
  // "ap" (case kept) in any column: apple and apricot, first, by column 1 descending.
  v.FilterAndSort(u"ap", {}, false, fmSimple, 1, false);
  EXPECT_EQ(v.Elem(1, 1), u"apricot");
  EXPECT_EQ(v.Elem(1, 2), u"apple");
  EXPECT_EQ(v.GetSelectedRows(), (TIntArray{1, 2}));
  // The text "(a" ends after two characters, so the missing bracket is reported at position 3. The
  // quotes are empty because the view was never given a name.
  KYT_EXPECT_RAISES(v.FilterAndSort(u"(a", {}, true, fmBoolean, 1, true), EKYTRepListError,
                    "Component \"\": invalid filter expression: \")\" expected at position 3");
  // The handler combines with the internal test: AND NOT found by the handler for row 1.
  v.OnBeforeFilter = [](TObject*, LongInt Row, Boolean& Found, TLogicOp& Op) {
    Found = Row == 1;
    Op = loANDNot;
  };
  // The empty filter finds the rows by itself; AND NOT then takes out row 1, for which the handler
  // sets Found. That leaves 5 - 1 = 4 selected rows.
  v.FilterAndSort(u"", {}, true, fmSimple, 1, true);
  EXPECT_EQ(v.NumSelectedRows(), 4);
  EXPECT_FALSE(v.RowSelected(5)) << "the former row 1 went last";
}

// Sorts by enabled state first and by text within each group. Enabled d and b become b, d;
// disabled c and a become a, c and follow them.
TEST_F(ReportListView, SortEnabledStatePutsEnabledRowsFirst) {
  TReportListView v(nullptr);
  v.SetNrCols(1);
  v.SetNrRows(4);
  FillCells(v, {{u"d"}, {u"c"}, {u"b"}, {u"a"}});
  v.SetRowEnabled(4, false);
  v.SetRowEnabled(2, false);
  v.SortEnabledState(1, -1, true);
  const std::vector<String> shown = {u"b", u"d", u"a", u"c"};
  for (Integer r = 1; r <= 4; ++r) EXPECT_EQ(v.Elem(1, r), shown[r - 1]) << r;
  // The enabled flag has to travel with its row: the disabled rows started at 2 and 4 and now
  // stand at 3 and 4.
  EXPECT_TRUE(v.RowEnabled(1));
  EXPECT_FALSE(v.RowEnabled(3));
  EXPECT_EQ(v.LastSortColumn(), 1);
}

// Assign must give the target its own copy of the table, with the grid reshaped to fit, and not a
// second reference to the same storage.
TEST_F(ReportListView, AssignCopiesSettingsStorageAndColumnFlags) {
  TReportListView a(nullptr), b(nullptr);
  a.SetNrCols(3);
  a.SetNrRows(2);
  FillCells(a, {{u"1", u"2", u"3"}, {u"4", u"5", u"6"}});
  a.SetColumnAlignment(2, taCenter);
  a.SetColumnIsPwd(3, true);
  a.SetColumnOrder({2, 3, 1});
  a.SetCommonHeaderVisible(true);
  a.SetColorHigh(0x010203);
  a.SetEmptyMessage(u"not copied");
  b.Assign(&a);
  EXPECT_EQ(b.NrOfColumns(), 3);
  EXPECT_EQ(b.NrOfRows(), 2);
  EXPECT_EQ(b.Elem(3, 2), u"6");
  EXPECT_EQ(b.ColumnAlignment(2), taCenter);
  EXPECT_TRUE(b.ColumnIsPwd(3));
  EXPECT_EQ(b.ColumnOrder(1), 2);
  EXPECT_TRUE(b.CommonHeaderVisible());
  // Two data rows and two header rows, since the visible common header is copied too.
  EXPECT_EQ(b.RowCount(), 4);
  EXPECT_EQ(b.ColorHigh(), TColor(0x010203));
  EXPECT_EQ(b.EmptyMessage(), u"");
  // The copy's store notifies the copy.
  TEventRecorder rec;
  rec.Attach(b);
  b.SetElem(1, 1, u"x");
  EXPECT_EQ(rec.Take(), (std::vector<std::string>{"change"}));
  // Writing to b must leave a alone, which shows that the two views don't share a store.
  EXPECT_EQ(a.Elem(1, 1), u"1");
}

// Clear puts alignment, column order and names back to their defaults. Afterwards the table may
// shrink to zero columns although the grid keeps one, and it must be able to grow again.
TEST_F(ReportListView, ClearAndRemovingTheOnlyColumn) {
  TReportListView v(nullptr);
  v.SetNrCols(2);
  v.SetColumnAlignment(1, taRightJustify);
  v.SetColumnOrder({2, 1});
  v.Clear();
  EXPECT_EQ(v.ColumnAlignment(1), taLeftJustify);
  EXPECT_EQ(v.ColumnOrder(1), 1);
  EXPECT_EQ(v.Header(2).Str(), "C-2");
  v.RemoveColumn(2);
  v.RemoveColumn(1);
  EXPECT_EQ(v.NrOfColumns(), 0);
  EXPECT_EQ(v.ColCount(), 1);
  v.SetNrCols(2);
  EXPECT_EQ(v.NrOfColumns(), 2);
}

// Mouse positions are turned into data coordinates: header rows get negative row numbers, with -1
// for the column headers and -2 for the common header above them, and a point outside the cells
// gives 0, 0.
TEST_F(ReportListView, MouseCellNamesHeaderRows) {
  auto f = MakeViewOnForm(3, 5, 300, 200);
  TReportListView& v = *f.View;
  // Column widths 64 + 1 line; header row 20 high + 1 line; data rows 24 + line 0 (no data
  // lines, but the fixed line option keeps the space): rows start at 21, 46, 71, ...
  EXPECT_EQ(v.MouseCell(10, 5), (TGridCoord{1, -1}));
  EXPECT_EQ(v.MouseCell(70, 30), (TGridCoord{2, 1}));
  // Three columns of 65 pixels end at 195, so x = 299 is to the right of the last one.
  EXPECT_EQ(v.MouseCell(299, 199), (TGridCoord{0, 0}));
  v.SetCommonHeaderVisible(true);
  EXPECT_EQ(v.MouseCell(10, 5), (TGridCoord{1, -2}));
  // With both headers shown, the column headers start at y = 21 and the data rows at 42. The point
  // at y = 30, which was in data row 1 before, is now in the column headers.
  EXPECT_EQ(v.MouseCell(10, 30), (TGridCoord{1, -1}));
  EXPECT_EQ(v.MouseCell(10, 50), (TGridCoord{1, 1}));
}

TEST_F(ReportListView, CenterScrollAndSelect) {
  // 200 pixels: the header row (20 + line) and rows of 24 + 1 from y = 21: 7 whole rows.
  auto f = MakeViewOnForm(2, 30, 300, 200);
  TReportListView& v = *f.View;
  // The expected top rows below are worked out from 7 visible rows, so other metrics should stop
  // the test here and not give confusing failures later.
  ASSERT_EQ(v.VisibleRowCount(), 7);
  struct Case {
    Integer Row, Top;
  };
  // v div 2 = 3: rows above 30 - 3 put the last 7 rows in view (top 24), others Row - 3 (>= 1).
  for (const Case k : {Case{15, 12}, Case{29, 24}, Case{27, 24}, Case{2, 1}}) {
    v.CenterScrollAndSelect(k.Row);
    EXPECT_EQ(v.TopRow(), k.Top) << k.Row;
    EXPECT_EQ(v.GetSelectedRows(), (TIntArray{k.Row}));
    EXPECT_EQ(v.Selection().Top, k.Row);
    EXPECT_FALSE(v.SuppressPaint());
  }
}

// The handler takes part both in painting and in measuring a column's width, and it gets data
// column and row numbers even when the columns are shown in another order.
TEST_F(ReportListView, RenderHandlerStepsInForCellsAndMeasurements) {
  auto f = MakeViewOnForm(2, 3, 300, 200);
  TReportListView& v = *f.View;
  v.SetColumnOrder({2, 1});
  std::vector<std::string> calls;
  v.OnBeforeRenderCell = [&](TObject* Sender, Integer c, Integer r, TColor&, TColor& Brush, TColor&,
                             TFontStyles&, String& Text) {
    EXPECT_EQ(Sender, &v);
    calls.push_back(std::to_string(c) + "," + std::to_string(r));
    if (c == 2 && r == 2) Brush = 0x00FF00;
    Text = u"WWWWWWWWWW";
  };
  v.Invalidate();  // neither the handler nor the order repaints by itself
  // Grid column 0 shows data column 2.
  const TRect r = v.CellRect(0, 2);
  EXPECT_EQ(testing_util::ViewPixels(v).GetPixel(r.Right - 3, r.Top + 12), TColor(0x00FF00));
  // Painting has recorded calls too, so the list is emptied to leave only those made by the
  // measurement.
  calls.clear();
  // A tiny bitmap supplies a canvas with the view's font, so the expected width follows the font
  // in use and isn't a fixed number.
  TBitmap probe(1, 1);
  probe.Canvas().Font().Assign(&v.Font());
  // The width comes from the text set by the handler, not from the stored one, plus 10 pixels. For
  // a column outside the table, only those 10 remain.
  EXPECT_EQ(v.DetermineMaxColWidth(1, true), probe.Canvas().TextWidth(u"WWWWWWWWWW") + 10);
  EXPECT_EQ(calls, (std::vector<std::string>{"1,1", "1,2", "1,3", "1,4"}))
      << "the rows, then the header as row NrOfRows + 1";
  EXPECT_EQ(v.DetermineMaxColWidth(3, true), 10) << "outside the table";
}

// Events raised by the store during a sort have to arrive at the view's handlers with the view as
// Sender, so that the store behind it stays hidden.
TEST_F(ReportListView, StoreEventsReachTheViewsHandlers) {
  TReportListView v(nullptr);
  v.SetNrCols(1);
  v.SetNrRows(3);
  FillCells(v, {{u"b"}, {u"c"}, {u"a"}});
  Integer exchanges = 0;
  // Keys are turned round by the handler: the sort follows them.
  v.OnBeforeSortExchange = [&](TObject* Sender, const String& In, String& Out) {
    EXPECT_EQ(Sender, &v);
    ++exchanges;
    Out = In == u"a" ? u"z" : In;
  };
  std::vector<Integer> percents;
  v.OnPercentDone = [&](TObject* Sender, Integer p) {
    EXPECT_EQ(Sender, &v);
    percents.push_back(p);
  };
  v.Sort(1, -1, true);
  // Only tested for being above zero, since the number of keys asked for depends on how the sort
  // works.
  EXPECT_GT(exchanges, 0);
  EXPECT_EQ(v.Elem(1, 3), u"a");
  ASSERT_FALSE(percents.empty());
  EXPECT_EQ(percents.back(), 100);
  // Brings back the order in which the rows were filled in, so "b" is first again.
  v.UnSort();
  EXPECT_EQ(v.LastSortColumn(), -1);
  EXPECT_EQ(v.Elem(1, 1), u"b");
}

// Reading replaces the table of b as a whole, so count, names and cells must follow the document
// and the grid must be resized to match.
TEST_F(ReportListView, ReadingAListTakesItsShape) {
  TReportListView a(nullptr), b(nullptr);
  a.SetNrCols(3);
  a.SetNrRows(2);
  FillCells(a, {{u"1", u"<2>", u"3"}, {u"4", u"5", u"6"}});
  a.SetHeader(2, TNameStrType("Mid"));
  TMemoryStream m;
  a.WriteToXMLStream(m, true, u"id");
  // Writing leaves the stream position at the end, so it has to go back to the start before
  // reading; the same holds for the second read below.
  m.Seek(0, soBeginning);
  // Five columns and a changed alignment make b differ from the document, so the checks show that
  // its old shape and flags are really replaced.
  b.SetNrCols(5);
  b.SetColumnAlignment(1, taCenter);
  // The list was written as "id" and is asked for as "ID": upper and lower case don't matter when
  // the name is matched.
  ASSERT_TRUE(b.ReadFromXMLStream(m, u"ID"));
  EXPECT_EQ(b.NrOfColumns(), 3);
  EXPECT_EQ(b.ColCount(), 3);
  EXPECT_EQ(b.NrOfRows(), 2);
  EXPECT_EQ(b.RowCount(), 3);
  // The angle brackets are XML markup characters, so they come back intact only if writing and
  // reading escape them properly.
  EXPECT_EQ(b.Elem(2, 1), u"<2>");
  EXPECT_EQ(b.Header(2).Str(), "Mid");
  EXPECT_EQ(b.ColumnAlignment(1), taLeftJustify) << "a new column count resets the flags";
  TEventRecorder rec;
  rec.Attach(b);
  b.SetElem(1, 1, u"x");
  EXPECT_EQ(rec.Take(), (std::vector<std::string>{"change"})) << "the new store is hooked";
  // A document for another id leaves the list as it was.
  m.Seek(0, soBeginning);
  EXPECT_FALSE(b.ReadFromXMLStream(m, u"other"));
  EXPECT_EQ(b.Elem(1, 1), u"x");
}

}  // namespace
}  // namespace kyt
