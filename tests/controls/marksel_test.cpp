// TMarkSel: grid positions, the nearest mark, hidden marks, mark 0 rules, selection and
// highlight pixels, clicks.
#include <vector>

#include "controls/KYT_marksel.h"
#include "platform/controls/stdctrls.h"
#include "tests/support/controls_test_util.h"
#include "tests/support/kyt_test.h"
#include "tests/support/tab_ways.h"

namespace kyt {
namespace {

class MarkSel : public testing_util::ControlsTest {};

std::array<bool, MarkSelNumMarks> AllVisible() {
  std::array<bool, MarkSelNumMarks> v;
  v.fill(true);
  return v;
}

TEST(MarkSelGrid, PositionsOfTheDefaultGrid) {
  // 236 x 178, 8 x 6: dx = 232 div 8 = 29, dy = 174 div 6 = 29, the k-th mark at
  // (14 + 29 (k mod 8), 14 + 29 (k div 8)).
  const TMarkSelGrid g = MarkSelLayout(236, 178, 8, 6, AllVisible());
  EXPECT_EQ(g.dx, 29);
  EXPECT_EQ(g.dy, 29);
  const std::pair<Integer, TPoint> cases[] = {
      {0, {14, 14}},    {1, {43, 14}},    {7, {217, 14}},
      {8, {14, 43}},    {47, {217, 159}}, {48, {14, 188}},  // below the control: not seen
      {51, {101, 188}},
  };
  for (auto [i, p] : cases) EXPECT_EQ(g.Pos[i], p) << i;
  // Odd sizes divide toward zero: (100 - 4) div 7 = 13, margin 6.
  const TMarkSelGrid h = MarkSelLayout(100, 50, 7, 3, AllVisible());
  EXPECT_EQ(h.dx, 13);
  EXPECT_EQ(h.dy, 15);
  EXPECT_EQ(h.Pos[8], (TPoint{6 + 13, 7 + 15}));
}

TEST(MarkSelGrid, HiddenMarksCloseUp) {
  auto v = AllVisible();
  v[5] = false;
  const TMarkSelGrid g = MarkSelLayout(236, 178, 8, 6, v);
  EXPECT_EQ(g.Pos[4], (TPoint{130, 14}));
  EXPECT_EQ(g.Pos[6], (TPoint{159, 14}));  // where mark 5 stood
  EXPECT_EQ(g.Pos[9], (TPoint{14, 43}));   // mark 9 is now the 8th visible one
  // Mark 0 is visible whatever the array says.
  v.fill(false);
  const TMarkSelGrid z = MarkSelLayout(236, 178, 8, 6, v);
  EXPECT_TRUE(z.Visible[0]);
  for (TPoint p : {TPoint{0, 0}, TPoint{230, 170}, TPoint{100, 100}})
    EXPECT_EQ(MarkSelNearest(z, p.X, p.Y), 0);
}

TEST(MarkSelGrid, NearestMarkTiesGoToTheLowerNumber) {
  // 4 x 3 on 236 x 178: dx = 58, dy = 58; marks at x 29, 87, 145, 203 and y 29, 87, 145.
  const TMarkSelGrid g = MarkSelLayout(236, 178, 4, 3, AllVisible());
  struct Case {
    Integer X, Y, Mark;
  };
  const Case cases[] = {
      {58, 29, 0},                     // halfway between marks 0 and 1
      {59, 29, 1},                     // one pixel nearer to mark 1
      {116, 58, 1},                    // equidistant from marks 1, 2, 5 and 6
      {29, 58, 0},                     // between marks 0 and 4
      {29, 59, 4},    {203, 145, 11},  // on mark 11
      {-50, -50, 0},                   // outside the control
      {500, 120, 11},  // right of the grid: mark 11 (203, 145) is 25 rows off, mark 7 33
  };
  for (const Case& c : cases) EXPECT_EQ(MarkSelNearest(g, c.X, c.Y), c.Mark) << c.X << "," << c.Y;
}

TEST_F(MarkSel, DefaultsAndRanges) {
  TMarkSel m;
  EXPECT_EQ(m.Width(), 236);
  EXPECT_EQ(m.Height(), 178);
  EXPECT_EQ(m.NrOfColumns(), 8);
  EXPECT_EQ(m.NrOfRows(), 6);
  EXPECT_EQ(m.Selected(), -1);
  EXPECT_EQ(m.ColorSelFG(), clNavy);
  EXPECT_EQ(m.ColorHiLiteBG(), clRed);
  EXPECT_EQ(m.FrameStyle(), fsEngraved);
  EXPECT_TRUE(m.ShowZeroAsCross());
  for (Integer v : {0, 52, -1}) {
    m.SetNrOfColumns(v);
    m.SetNrOfRows(v);
  }
  EXPECT_EQ(m.NrOfColumns(), 8);
  EXPECT_EQ(m.NrOfRows(), 6);
  m.SetNrOfColumns(51);
  EXPECT_EQ(m.NrOfColumns(), 51);
  m.SetSelected(52);
  m.SetSelected(-2);
  EXPECT_EQ(m.Selected(), -1);
  m.SetSelected(51);
  EXPECT_EQ(m.Selected(), 51);
}

TEST_F(MarkSel, MarkZeroRules) {
  TMarkSel m;
  m.SetMarkVisible(0, false);
  EXPECT_TRUE(m.MarkVisible(0));
  m.SetMarkVisible(5, false);
  EXPECT_FALSE(m.MarkVisible(5));
  EXPECT_TRUE(m.MarkVisible(60));  // mark 0's visibility
  EXPECT_TRUE(m.MarkVisible(-3));
  m.HideAllMarks();
  EXPECT_TRUE(m.MarkVisible(0));
  EXPECT_FALSE(m.MarkVisible(1));
  EXPECT_FALSE(m.MarkVisible(51));
  m.ShowAllMarks();
  EXPECT_TRUE(m.MarkVisible(5));
}

TEST_F(MarkSel, SelectionCellAndCross) {
  TMarkSel m;
  m.SetColorBackGnd(clYellow);
  m.SetSelected(1);
  const TBitmap& p = HeadlessBackend().SurfaceOf(m);
  // Mark 1 at (43, 14): the cell rectangle (32, 3) .. (60, 31) exclusive, outline navy, inside
  // white; outside it the background.
  EXPECT_EQ(p.GetPixel(32, 10), clNavy);
  EXPECT_EQ(p.GetPixel(59, 10), clNavy);
  EXPECT_EQ(p.GetPixel(40, 3), clNavy);
  EXPECT_EQ(p.GetPixel(40, 30), clNavy);
  EXPECT_EQ(p.GetPixel(35, 6), clWhite);
  EXPECT_EQ(p.GetPixel(60, 10), clYellow);
  EXPECT_EQ(p.GetPixel(40, 31), clYellow);
  // Mark 0 as a cross in the first cell: lines (4, 4) - (30, 30) and (4, 29) - (30, 3).
  EXPECT_EQ(p.GetPixel(10, 10), clBlack);
  EXPECT_EQ(p.GetPixel(10, 23), clBlack);
  EXPECT_EQ(p.GetPixel(10, 12), clYellow);
  // Disabled: grey picture, selection grey on $DEDEDE.
  m.SetEnabled(false);
  m.Paint();
  EXPECT_EQ(p.GetPixel(32, 10), clGray);
  EXPECT_EQ(p.GetPixel(35, 6), TColor(0xDEDEDE));
  EXPECT_EQ(p.GetPixel(60, 10), clSilver);
  EXPECT_EQ(p.GetPixel(10, 10), clGray);
}

TEST_F(MarkSel, HighlightInADisabledControlUsesTheHighlightColours) {
  TMarkSel m;
  m.SetColorBackGnd(clYellow);
  m.SetEnabled(false);
  m.Paint();
  const TBitmap& p = HeadlessBackend().SurfaceOf(m);
  // The framework sends a disabled control no mouse input; the message goes to it directly.
  m.Perform(WM_MOUSEMOVE, 0, MakeLParam(43, 14));
  EXPECT_EQ(m.LastHiLite(), 1);
  // Highlight of mark 1: the rectangle (33, 4) .. (59, 30) exclusive in clRed.
  EXPECT_EQ(p.GetPixel(33, 4), clRed);
  EXPECT_EQ(p.GetPixel(58, 29), clRed);
  EXPECT_EQ(p.GetPixel(35, 6), clRed);
  EXPECT_EQ(p.GetPixel(32, 10), clSilver);
  // The mark is drawn in the highlight symbol colour (white): mark 1 is centred at (45, 16).
  Integer white = 0;
  for (Integer y = 10; y < 23; ++y)
    for (Integer x = 39; x < 52; ++x) white += p.GetPixel(x, y) == clWhite;
  EXPECT_GT(white, 0);
  // Moving on to mark 2 draws mark 1's cell back in the disabled background.
  m.Perform(WM_MOUSEMOVE, 0, MakeLParam(72, 14));
  EXPECT_EQ(m.LastHiLite(), 2);
  EXPECT_EQ(p.GetPixel(35, 6), clSilver);
  EXPECT_EQ(p.GetPixel(64, 6), clRed);  // mark 2's highlight starts at x = 72 + 4 - 14 = 62
}

TEST_F(MarkSel, ADisabledSelectorOnAFormHighlightsUnderThePointerButTakesNoClick) {
  TForm form;
  form.SetBounds(0, 0, 300, 250);
  TMarkSel m;
  m.SetParent(&form);
  m.SetColorBackGnd(clYellow);
  m.SetEnabled(false);
  form.Show();
  Application().ProcessMessages();  // the first picture is painted before the pointer comes
  Integer clicks = 0;
  m.OnMarkClick = [&](TObject*, Integer, Integer, Integer) { ++clicks; };
  m.OnClick = [&](TObject*) { ++clicks; };
  // Mark 1 is nearest to (43, 14): its highlight fills (33, 4) .. (59, 30) exclusive in clRed.
  Desk().MouseMove(m, 43, 14);
  EXPECT_EQ(m.LastHiLite(), 1);
  EXPECT_EQ(m.Canvas().Pixels(33, 4), clRed);
  EXPECT_EQ(m.Canvas().Pixels(58, 29), clRed);
  EXPECT_EQ(m.Canvas().Pixels(32, 10), clSilver);
  // On to mark 2: mark 1's cell is back in the disabled background.
  Desk().MouseMove(m, 72, 14);
  EXPECT_EQ(m.LastHiLite(), 2);
  EXPECT_EQ(m.Canvas().Pixels(35, 6), clSilver);
  EXPECT_EQ(m.Canvas().Pixels(64, 6), clRed);
  // A click selects nothing and fires nothing.
  const Integer selected = m.Selected();
  Desk().Click(m, 72, 14);
  EXPECT_EQ(m.Selected(), selected);
  EXPECT_EQ(clicks, 0);
  m.SetParent(nullptr);
}

TEST_F(MarkSel, ClicksSelectTheNearestVisibleMark) {
  TForm form;
  form.SetBounds(0, 0, 300, 250);
  TMarkSel m;
  m.SetParent(&form);
  form.Show();
  std::vector<std::vector<Integer>> clicks, dbl;
  m.OnMarkClick = [&](TObject* s, Integer x, Integer y, Integer mark) {
    EXPECT_EQ(s, &m);
    clicks.push_back({x, y, mark});
  };
  m.OnMarkDblClick = [&](TObject*, Integer x, Integer y, Integer mark) {
    dbl.push_back({x, y, mark});
  };
  m.SetMarkVisible(5, false);
  Desk().Click(m, 160, 15);  // nearest to (159, 14): mark 6 now stands where 5 stood
  EXPECT_EQ(m.Selected(), 6);
  EXPECT_EQ(m.LastHiLite(), 6);
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0], (std::vector<Integer>{160, 15, 6}));
  // The highlight is drawn over the fresh picture: (159 + 4 - 14, 14 + 4 - 14) = (149, 4).
  EXPECT_EQ(m.Canvas().Pixels(150, 5), clRed);
  Desk().AdvanceTime(1000);
  m.HideAllMarks();
  Desk().Click(m, 200, 150);
  EXPECT_EQ(m.Selected(), 0);
  Desk().AdvanceTime(1000);
  m.ShowAllMarks();
  Desk().DoubleClick(m, 44, 44);  // mark 9 at (43, 43)
  ASSERT_FALSE(dbl.empty());
  EXPECT_EQ(dbl.back(), (std::vector<Integer>{44, 44, 9}));
  EXPECT_EQ(m.Selected(), 9);
}

// The keyboard does what the mouse does: Tab reaches the selector, the arrows move the
// highlight among the visible marks (mark 5 hidden: visible place k holds mark k, or k + 1 from
// place 5 on), Space selects as a click, Enter as a double click, with the mark's grid position
// (place k at (14 + 29 (k mod 8), 14 + 29 (k div 8)) in the default 29-pixel cells).
TEST_F(MarkSel, KeysMoveTheHighlightAndSelectAsClicks) {
  TForm form;
  form.SetBounds(0, 0, 300, 300);
  auto* edit = testing_util::PutOn<TEdit>(form, Bounds(4, 250, 100, 24));
  auto* m = new TMarkSel(&form);
  m->SetParent(&form);
  m->SetMarkVisible(5, false);
  std::vector<std::vector<Integer>> clicks, dbl;
  m->OnMarkClick = [&](TObject*, Integer x, Integer y, Integer mark) {
    clicks.push_back({x, y, mark});
  };
  m->OnMarkDblClick = [&](TObject*, Integer x, Integer y, Integer mark) {
    dbl.push_back({x, y, mark});
  };
  form.Show();
  edit->SetFocus();
  Desk().PressKey(VK_TAB);
  ASSERT_TRUE(m->Focused());
  struct Step {
    Word Key;
    Integer HiLite;
  };
  const Step steps[] = {{VK_LEFT, 0},  {VK_UP, 0},    {VK_RIGHT, 1}, {VK_RIGHT, 2},
                        {VK_DOWN, 11}, {VK_DOWN, 19}, {VK_UP, 11},   {VK_END, 51},
                        {VK_DOWN, 51}, {VK_HOME, 0},  {VK_RIGHT, 1}};
  for (const Step& st : steps) {
    Desk().PressKey(st.Key);
    EXPECT_EQ(m->LastHiLite(), st.HiLite) << "key " << st.Key;
  }
  // Mark 1's highlight fills (33, 4) .. (58, 29) in clRed.
  EXPECT_EQ(m->Canvas().Pixels(33, 4), clRed);
  EXPECT_TRUE(clicks.empty());
  Desk().PressKey(VK_DOWN);  // place 9: mark 10 at (43, 43)
  Desk().PressKey(VK_SPACE);
  EXPECT_EQ(m->Selected(), 10);
  EXPECT_EQ(clicks, (std::vector<std::vector<Integer>>{{43, 43, 10}}));
  Desk().PressKey(VK_END);  // place 50: mark 51 at (72, 188)
  Desk().PressKey(VK_RETURN);
  EXPECT_EQ(m->Selected(), 51);
  EXPECT_EQ(dbl, (std::vector<std::vector<Integer>>{{72, 188, 51}}));
  Desk().PressKey(VK_TAB);
  EXPECT_TRUE(edit->Focused());
}

}  // namespace
}  // namespace kyt
