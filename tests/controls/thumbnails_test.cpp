// TThumbnails: slide geometry worked by hand, scroll positions, placeholders and pictures,
// the buffer's ownership, nested and raising paints, clicks, selection and the highlight.
#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <vector>

#include "controls/KYT_Thumbnails.h"
#include "platform/controls/stdctrls.h"
#include "tests/support/controls_test_util.h"
#include "tests/support/kyt_test.h"
#include "tests/support/tab_ways.h"

namespace kyt {
namespace {

class Thumbnails : public testing_util::ControlsTest {};

// Defaults with a width of 300: pitch P = 120 + 2 + 14 = 136, cells of 134 pixels (both edges
// included), (300 + 2 - 20) div 136 = 2 slides per row. Column cells x 10..144 and 146..280;
// at FirstThumbIdx 1.0 row cells y 12..146, 148..282, 284..418.
TThumbGeometry Strip(Double First = 1.0) {
  TThumbGeometry g;
  g.Width = 300;
  g.NumSlidesHoriz = 2;
  g.FirstThumbIdx = First;
  return g;
}

TEST(ThumbGeometry, SlideIndexAtBordersAndGaps) {
  struct Case {
    Integer X, Y, Id;
  };
  const Case cases[] = {
      {10, 12, 1},  {144, 146, 1},                // both corners of the first cell
      {9, 50, 0},                                 // the left border
      {145, 50, 0},                               // the gap between the columns
      {146, 50, 2}, {280, 50, 2},  {281, 50, 0},  // right of the second cell
      {291, 50, 0},                               // beyond Width - 10
      {50, 11, 0},                                // above the first row's cell
      {50, 147, 0},                               // the gap between the rows
      {50, 148, 3}, {200, 282, 4}, {50, 284, 5},
      {50, 391, 0},  // the bottom border (Height - 10 = 390)
  };
  const TThumbGeometry g = Strip();
  for (const Case& c : cases) EXPECT_EQ(ThumbSlideIndex(g, c.X, c.Y), c.Id) << c.X << "," << c.Y;
  TThumbGeometry few = g;
  few.Max = 4;
  EXPECT_EQ(ThumbSlideIndex(few, 50, 284), 0);  // slide 5 does not exist
  // Half a row scrolled out (3.5): o = Round(0.5 * 136) = 68; row 1 cells y -56..78 (seen
  // from 10), row 2 y 80..214.
  const TThumbGeometry h = Strip(3.5);
  const Case scrolled[] = {{50, 10, 3}, {200, 78, 4}, {50, 79, 0}, {50, 80, 5}, {200, 214, 6}};
  for (const Case& c : scrolled) EXPECT_EQ(ThumbSlideIndex(h, c.X, c.Y), c.Id) << c.X << "," << c.Y;
}

TEST(ThumbGeometry, SlidePositions) {
  EXPECT_EQ(ThumbSlidePos(Strip(), 1), (TPoint{10, 12}));
  EXPECT_EQ(ThumbSlidePos(Strip(), 2), (TPoint{146, 12}));
  EXPECT_EQ(ThumbSlidePos(Strip(), 3), (TPoint{10, 148}));
  EXPECT_EQ(ThumbSlidePos(Strip(3.5), 3), (TPoint{10, -56}));  // 2 - 68 + 10
  EXPECT_EQ(ThumbSlidePos(Strip(3.5), 6), (TPoint{146, 80}));
}

TEST(ThumbGeometry, FirstIndexScrollsTheRowToTheTop) {
  struct Case {
    Integer PerRow;
    Double In, Out;
  };
  const Case cases[] = {
      {2, 4, 3.5},                             // row of slides 3 and 4, slide 4 half a row further
      {2, 0, 1.0},                             // limited to Min
      {2, 3, 3.0},           {2, 1000, 99.5},  // limited to Max = 100: row of 99 and 100
      {3, 5, 4.0 + 1.0 / 3}, {1, 7.25, 7.25},
  };
  for (const Case& c : cases) {
    TThumbGeometry g = Strip();
    g.NumSlidesHoriz = c.PerRow;
    EXPECT_DOUBLE_EQ(ThumbFirstIndex(g, c.In), c.Out) << c.PerRow << " " << c.In;
  }
}

TEST_F(Thumbnails, DefaultsAndClamping) {
  TThumbnails t;
  EXPECT_EQ(t.Width(), 260);
  EXPECT_EQ(t.Height(), 400);
  EXPECT_EQ(t.Min(), 1);
  EXPECT_EQ(t.Max(), 100);
  EXPECT_EQ(t.NumSlidesHoriz(), 2);
  EXPECT_DOUBLE_EQ(t.FirstThumbIdx(), 1.0);
  EXPECT_EQ(t.SlideSelectMode(), ssmSingle);
  t.SetSlideSize(20);
  EXPECT_EQ(t.SlideSize(), 50);
  t.SetSlideSize(1000);
  EXPECT_EQ(t.SlideSize(), 260);
  t.SetFocusLinewidth(11);
  EXPECT_EQ(t.FocusLinewidth(), 10);
  t.SetFocusLinewidth(-1);
  EXPECT_EQ(t.FocusLinewidth(), 0);
  t.SetSlideDistance(101);
  EXPECT_EQ(t.SlideDistance(), 100);
  t.SetSlideMargin(-3);
  EXPECT_EQ(t.SlideMargin(), 0);
  t.SetMax(0);
  EXPECT_EQ(t.Max(), 1);
  t.SetColorScheme(csSystem);
  EXPECT_EQ(t.ColorGrayLine(), clBtnShadow);
  EXPECT_EQ(t.ColorWhiteLine(), clBtnHighlight);
}

// A strip of width 0 limits SlideSize to 0; with no distance and no margin the pitch would
// be 0 and the paint and the hit test would divide by it.
TEST_F(Thumbnails, ZeroSizedStripWithoutGapsDoesNotDivideByZero) {
  TThumbnails t;
  t.SetSlideDistance(0);
  t.SetSlideMargin(0);
  t.SetBounds(0, 0, 0, 0);
  t.SetSlideSize(10);
  EXPECT_EQ(t.SlideSize(), 0);
  t.Paint();
  EXPECT_EQ(t.CalcSlideIndex(5, 5), 0);
  Integer x = -1, y = -1;
  t.CalcSlidePos(3, x, y);
  // Pitch 1, one slide per row: slide 3 is in column 0, row 2: (10, 1 * 2 + 10).
  EXPECT_EQ(x, 10);
  EXPECT_EQ(y, 12);
}

TEST_F(Thumbnails, ScrollPositionsOnTheControl) {
  TThumbnails t;
  t.SetBounds(0, 0, 300, 400);
  t.Paint();
  ASSERT_EQ(t.NumSlidesHoriz(), 2);
  EXPECT_EQ(t.NumSlidesVert(), 3);  // 400 div 136 + 1
  t.SetFirstThumbIx(4);
  EXPECT_DOUBLE_EQ(t.FirstThumbIdx(), 3.5);
  t.SetFirstThumbIx(0);
  EXPECT_DOUBLE_EQ(t.FirstThumbIdx(), 1.0);
  // Narrower: one slide per row; the paint re-applies the position for the new row length.
  t.SetFirstThumbIx(4);
  t.SetBounds(0, 0, 200, 400);
  t.Paint();
  EXPECT_EQ(t.NumSlidesHoriz(), 1);
  EXPECT_DOUBLE_EQ(t.FirstThumbIdx(), 3.5);  // c = 3, 3 + 0.5 / 1
}

TEST_F(Thumbnails, SelectionBitsFollowMinAndMax) {
  TThumbnails t;
  EXPECT_EQ(t.FirstSelectedSlide(), 0);  // Min - 1
  t.SetSlideSelected(7, true);
  t.SetSlideSelected(3, true);
  EXPECT_EQ(t.FirstSelectedSlide(), 3);
  EXPECT_EQ(t.NumSlidesSelected(), 2);
  t.SetSlideSelected(101, true);  // no such slide
  t.SetSlideSelected(0, true);
  EXPECT_FALSE(t.SlideSelected(101));
  EXPECT_EQ(t.NumSlidesSelected(), 2);
  t.SetMin(5);  // a new offset: the selection is cleared
  EXPECT_EQ(t.NumSlidesSelected(), 0);
  EXPECT_EQ(t.FirstSelectedSlide(), 4);
  t.SetSlideSelected(5, true);
  EXPECT_EQ(t.FirstSelectedSlide(), 5);
  t.SetSlideSelectMode(ssmMultiple);
  EXPECT_EQ(t.NumSlidesSelected(), 0);
  t.SetSlideSelected(9, true);
  t.ResetAllSelections();
  EXPECT_FALSE(t.SlideSelected(9));
}

// The widest ranges: slide numbers are worked in 64 bits, and the selection holds at most
// ThumbSelectableSlides = 2^24 slides from Min on.
TEST_F(Thumbnails, ExtremeRangesStayWithinIntegersAndBoundedBits) {
  constexpr Integer lo = -2147483647, hi = 2147483647;
  TThumbnails t;
  t.SetBounds(0, 0, 300, 400);  // 2 slides per row, 3 rows (see Strip)
  std::vector<Integer> asked;
  t.OnImageRequest = [&](TObject*, Integer id, TImageRequestProcessing&, Integer&,
                         std::unique_ptr<TBitmap>&) { asked.push_back(id); };
  t.SetMin(-2147483647 - 1);
  EXPECT_EQ(t.Min(), lo);  // one above the smallest Integer, so that Min - 1 exists
  t.SetMax(hi);
  EXPECT_EQ(t.FirstSelectedSlide(), lo - 1);
  // Scrolled to the top: x = Min; Trunc(x - 1) = -2147483648, div 2 = -1073741824, c =
  // -2147483647 = x: the first six slides are asked for.
  asked.clear();
  t.SetFirstThumbIx(-1e12);
  EXPECT_DOUBLE_EQ(t.FirstThumbIdx(), lo);
  std::sort(asked.begin(), asked.end());
  EXPECT_EQ(asked, (std::vector<Integer>{lo, lo + 1, lo + 2, lo + 3, lo + 4, lo + 5}));
  // Scrolled to the end: Trunc(hi - 1) = 2147483646, div 2 = 1073741823, c = 2147483647: the
  // last slide alone stands in the view, the numbers after it do not exist.
  asked.clear();
  t.SetFirstThumbIx(1e300);
  EXPECT_DOUBLE_EQ(t.FirstThumbIdx(), hi);
  EXPECT_EQ(asked, (std::vector<Integer>{hi}));
  EXPECT_EQ(t.CalcSlideIndex(50, 50), hi);
  EXPECT_EQ(t.CalcSlideIndex(200, 50), 0);
  // Not a number scrolls to Min.
  t.SetFirstThumbIx(std::nan(""));
  EXPECT_DOUBLE_EQ(t.FirstThumbIdx(), lo);
  // The selection: the first and the last of the 2^24 selectable slides, not the next one.
  const Integer last = lo + ThumbSelectableSlides - 1;
  t.SetSlideSelected(last, true);
  t.SetSlideSelected(last + 1, true);
  t.SetSlideSelected(hi, true);
  EXPECT_TRUE(t.SlideSelected(last));
  EXPECT_FALSE(t.SlideSelected(last + 1));
  EXPECT_FALSE(t.SlideSelected(hi));
  EXPECT_EQ(t.NumSlidesSelected(), 1);
  EXPECT_EQ(t.FirstSelectedSlide(), last);
  t.SetSlideSelected(lo, true);
  EXPECT_EQ(t.FirstSelectedSlide(), lo);
  // Slides 1 .. 2147483647, of which 1 .. 2^24 can be selected; down to eleven slides, the
  // selection of slide 2^24 goes with the others cut off.
  t.SetMin(1);
  t.SetSlideSelected(5, true);
  t.SetSlideSelected(ThumbSelectableSlides, true);
  EXPECT_EQ(t.NumSlidesSelected(), 2);
  t.SetMax(11);
  EXPECT_EQ(t.NumSlidesSelected(), 1);
  t.SetMax(hi);
  EXPECT_FALSE(t.SlideSelected(ThumbSelectableSlides));
  EXPECT_TRUE(t.SlideSelected(5));
  // Points far outside the strip hit nothing.
  EXPECT_EQ(t.CalcSlideIndex(-2147483647 - 1, hi), 0);
  EXPECT_EQ(t.CalcSlideIndex(hi, -2147483647 - 1), 0);
}

TEST(ThumbGeometry, FarSlidePositionsAreLimited) {
  TThumbGeometry g = Strip();
  g.Min = -2147483647;
  g.Max = 2147483647;
  // Slide 2147483647 from FirstThumbIdx 1: d = 2147483646, column d mod 2 = 0 (x 10), row
  // 1073741823 at 136 pixels: far beyond 2^30, limited to 2^30 = 1073741824.
  EXPECT_EQ(ThumbSlidePos(g, 2147483647), (TPoint{10, 1073741824}));
  // Slide -2147483647: d = -2147483648, column 0, row -1073741824: limited to -2^30.
  EXPECT_EQ(ThumbSlidePos(g, -2147483647), (TPoint{10, -1073741824}));
  // Slide -2147483646: d = -2147483647, d mod 2 = -1: x = -136 + 10.
  EXPECT_EQ(ThumbSlidePos(g, -2147483646).X, -126);
}

// A smaller Max cuts a selected slide off; it does not come back when Max grows again.
TEST_F(Thumbnails, SelectionCutOffByMaxIsCleared) {
  TThumbnails t;
  t.SetMax(20);
  t.SetSlideSelectMode(ssmMultiple);
  for (Integer s : {3, 10, 15, 20}) t.SetSlideSelected(s, true);
  t.SetMax(9);  // slides 10, 15 and 20 are gone
  EXPECT_EQ(t.NumSlidesSelected(), 1);
  EXPECT_EQ(t.FirstSelectedSlide(), 3);
  t.SetMax(20);
  for (Integer s : {10, 15, 20}) EXPECT_FALSE(t.SlideSelected(s)) << s;
  EXPECT_TRUE(t.SlideSelected(3));
  EXPECT_EQ(t.NumSlidesSelected(), 1);
}

// Assign takes the range with a bit field to match: slide 3000 of 1 .. 5000 can be selected
// (the bit field's default size holds slides 1 .. 1001 only).
TEST_F(Thumbnails, AssignSizesTheSelectionForTheCopiedRange) {
  TThumbnails a, b;
  a.SetMax(5000);
  b.SetSlideSelected(7, true);
  b.Assign(&a);
  EXPECT_TRUE(b.SlideSelected(7));  // same Min: the selection stays
  b.SetSlideSelected(3000, true);
  EXPECT_TRUE(b.SlideSelected(3000));
  a.SetMin(11);
  b.Assign(&a);
  EXPECT_EQ(b.NumSlidesSelected(), 0);  // another Min: the bits stood for other slides
}

// The first slide's cell at FirstThumbIdx 1.0 is (10, 12) .. (144, 146).
TEST_F(Thumbnails, PlaceholderNothingAndMark) {
  TThumbnails t;
  t.SetColorBackGnd(clYellow);
  std::vector<std::vector<Integer>> rendered;
  t.OnImageRequest = [](TObject*, Integer id, TImageRequestProcessing& how, Integer& mark,
                        std::unique_ptr<TBitmap>&) {
    if (id == 2) how = irpShowNothing, mark = 3;
    if (id == 3) how = irpShowFrameOnly;
  };
  t.OnSlideRendered = [&](TObject*, TCanvas&, Integer x, Integer y, Integer id) {
    rendered.push_back({x, y, id});
  };
  t.SetBounds(0, 0, 300, 400);
  rendered.clear();
  t.Paint();
  const TBitmap& p = HeadlessBackend().SurfaceOf(t);
  // Slide 1: ColorCover inside the cell, the white placeholder (17, 39) .. (137, 119)
  // exclusive with a black outline, the number in black about the centre (77, 79).
  EXPECT_EQ(p.GetPixel(14, 30), clSilver);
  EXPECT_EQ(p.GetPixel(17, 60), clBlack);
  EXPECT_EQ(p.GetPixel(136, 60), clBlack);
  EXPECT_EQ(p.GetPixel(30, 45), clWhite);
  EXPECT_EQ(p.GetPixel(30, 119), clSilver);
  Integer black = 0;
  for (Integer y = 65; y < 95; ++y)
    for (Integer x = 65; x < 90; ++x) black += p.GetPixel(x, y) == clBlack;
  EXPECT_GT(black, 0);
  // Raised outer frame: the light colour on the outer top-left line.
  EXPECT_EQ(p.GetPixel(50, 12), clWhite);
  // Slide 2: nothing but the mark (type 3 in ColorMark at (156, 24)) on the background.
  EXPECT_EQ(p.GetPixel(200, 60), clYellow);
  Integer markPixels = 0;
  for (Integer y = 18; y < 31; ++y)
    for (Integer x = 150; x < 163; ++x) markPixels += p.GetPixel(x, y) == clBlack;
  EXPECT_GT(markPixels, 0);
  // Slide 3: the cell and its frame only.
  EXPECT_EQ(p.GetPixel(77, 215), clSilver);
  ASSERT_EQ(rendered.size(), 6u);  // 2 columns x 3 rows, column by column
  EXPECT_EQ(rendered[0], (std::vector<Integer>{10, 12, 1}));
  EXPECT_EQ(rendered[1], (std::vector<Integer>{10, 148, 3}));
  EXPECT_EQ(rendered[3], (std::vector<Integer>{146, 12, 2}));
  // The bands cut what runs into the borders: y 390..399 is background.
  EXPECT_EQ(p.GetPixel(77, 392), clYellow);
}

// A portrait picture 100 x 200 in a 120 slide: f = Round(100 * 120 / 200) = 60 columns from
// x = 10 + 7 + (120 - 60) div 2 = 47 to 106, rows 19 .. 138; the lowered inner frame runs on
// its rectangle's edges: outer lines x = 47 (shadow) and 107 (light), y = 19 and 139.
TEST_F(Thumbnails, PortraitPictureIsScaledAndCentred) {
  TThumbnails t;
  t.OnImageRequest = [](TObject*, Integer id, TImageRequestProcessing& how, Integer&,
                        std::unique_ptr<TBitmap>& buf) {
    if (id != 1) return;
    how = irpShowSlide;
    buf->SetSize(100, 200);
    buf->Canvas().Brush().SetColor(clRed);
    buf->Canvas().FillRect({0, 0, 50, 200});
    buf->Canvas().Brush().SetColor(clBlue);
    buf->Canvas().FillRect({50, 0, 100, 200});
  };
  t.Paint();
  const TBitmap& p = HeadlessBackend().SurfaceOf(t);
  EXPECT_EQ(p.GetPixel(47, 60), clGray);
  EXPECT_EQ(p.GetPixel(107, 60), clWhite);
  EXPECT_EQ(p.GetPixel(77, 19), clGray);
  EXPECT_EQ(p.GetPixel(77, 139), clWhite);
  EXPECT_EQ(p.GetPixel(49, 60), clRed);
  EXPECT_EQ(p.GetPixel(76, 60), clRed);   // source column 45
  EXPECT_EQ(p.GetPixel(78, 60), clBlue);  // source column 51
  EXPECT_EQ(p.GetPixel(105, 60), clBlue);
  EXPECT_EQ(p.GetPixel(70, 21), clRed);
  EXPECT_EQ(p.GetPixel(70, 137), clRed);
  EXPECT_EQ(p.GetPixel(45, 60), clSilver);
  EXPECT_EQ(p.GetPixel(109, 60), clSilver);
  EXPECT_EQ(p.GetPixel(77, 141), clSilver);
}

TEST_F(Thumbnails, AntiAliasAveragesAReducedPicture) {
  // A square picture 240 x 240 of alternating black and white columns drawn at 120 x 120:
  // nearest pixels stay black or white, the area average is grey.
  TThumbnails t;
  t.OnImageRequest = [](TObject*, Integer id, TImageRequestProcessing& how, Integer&,
                        std::unique_ptr<TBitmap>& buf) {
    if (id != 1) return;
    how = irpShowSlide;
    buf->SetSize(240, 240);
    for (Integer y = 0; y < 240; ++y)
      for (Integer x = 0; x < 240; ++x) buf->SetPixel(x, y, x % 2 ? clWhite : clBlack);
  };
  t.Paint();
  const TColor sharp = HeadlessBackend().SurfaceOf(t).GetPixel(70, 80);
  EXPECT_TRUE(sharp == clBlack || sharp == clWhite);
  t.SetAntiAlias(true);
  const TColor soft = HeadlessBackend().SurfaceOf(t).GetPixel(70, 80);
  EXPECT_NEAR(GetRValue(soft), 128, 2);
}

// Counts its deletions.
class TCountedBitmap : public TBitmap {
 public:
  explicit TCountedBitmap(Integer& Deleted) : TBitmap(100, 200), FDeleted(Deleted) {}
  ~TCountedBitmap() override { ++FDeleted; }

 private:
  Integer& FDeleted;
};

TEST_F(Thumbnails, ReplacedBufferIsOwnedAndFreedOnce) {
  TThumbnails t;  // 260 wide: one column, slides 1..3 in view
  Integer deleted = 0;
  std::vector<const TBitmap*> seen;
  t.OnImageRequest = [&](TObject*, Integer id, TImageRequestProcessing& how, Integer&,
                         std::unique_ptr<TBitmap>& buf) {
    seen.push_back(buf.get());
    how = irpShowSlide;
    if (id == 1) {
      buf = std::make_unique<TCountedBitmap>(deleted);  // handed to the control
      buf->Canvas().Brush().SetColor(clLime);
      buf->Canvas().FillRect({0, 0, 100, 200});
    }
  };
  t.Paint();
  EXPECT_EQ(deleted, 1);  // freed once, at the end of the paint
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_NE(seen[1], seen[0]);  // the later requests get the handler's bitmap
  EXPECT_EQ(seen[2], seen[1]);
  EXPECT_EQ(HeadlessBackend().SurfaceOf(t).GetPixel(70, 60), clLime);
  t.Paint();
  EXPECT_EQ(deleted, 2);

  // A handler that takes the buffer owns it; the next request gets a fresh one.
  std::unique_ptr<TBitmap> kept;
  seen.clear();
  t.OnImageRequest = [&](TObject*, Integer id, TImageRequestProcessing& how, Integer&,
                         std::unique_ptr<TBitmap>& buf) {
    seen.push_back(buf.get());
    how = irpShowSlide;
    if (id == 1) kept = std::move(buf);
  };
  t.Paint();
  ASSERT_EQ(seen.size(), 3u);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept.get(), seen[0]);
  EXPECT_NE(seen[1], nullptr);
  kept->SetSize(5, 5);  // still alive and ours
  EXPECT_EQ(kept->Width(), 5);
}

TEST_F(Thumbnails, NestedPaintDrawsNothingAndLeavesTheFlag) {
  TThumbnails t;
  Integer first = 0, requests = 0;
  t.OnFirstImageRequest = [&](TObject*) { ++first; };
  t.OnImageRequest = [&](TObject*, Integer id, TImageRequestProcessing&, Integer&,
                         std::unique_ptr<TBitmap>&) {
    ++requests;
    if (id == 1) t.SetColorCover(requests % 2 ? clAqua : clLime);  // repaints: nested call
  };
  t.Paint();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(requests, 3);
  t.Paint();  // the flag was cleared by the outer paint
  EXPECT_EQ(first, 2);
  EXPECT_EQ(requests, 6);
}

TEST_F(Thumbnails, RaisingHandlerDoesNotStopLaterPaints) {
  TThumbnails t;
  bool raise = true;
  Integer first = 0;
  t.OnFirstImageRequest = [&](TObject*) { ++first; };
  t.OnImageRequest = [&](TObject*, Integer, TImageRequestProcessing&, Integer&,
                         std::unique_ptr<TBitmap>& buf) {
    buf->SetSize(10, 10);
    if (raise) throw std::runtime_error("handler failed");
  };
  EXPECT_THROW(t.Paint(), std::runtime_error);
  raise = false;
  t.Paint();
  EXPECT_EQ(first, 2);
}

TEST_F(Thumbnails, ClicksSelectAndReport) {
  TForm form;
  form.SetBounds(0, 0, 400, 450);
  TThumbnails t;
  t.SetBounds(0, 0, 300, 400);
  t.SetParent(&form);
  form.Show();
  Application().ProcessMessages();
  std::vector<std::vector<Integer>> clicks;
  t.OnImageClick = [&](TObject*, Integer x, Integer y, Integer id) {
    clicks.push_back({x, y, id});
  };
  Desk().Click(t, 200, 200);  // slide 4
  EXPECT_TRUE(t.SlideSelected(4));
  EXPECT_EQ(clicks.back(), (std::vector<Integer>{200, 200, 4}));
  // The selected cell is drawn in ColorSelected.
  EXPECT_EQ(t.Canvas().Pixels(149, 160), clNavy);
  Desk().AdvanceTime(1000);
  Desk().Click(t, 145, 200);  // the gap: id 0 clears the selection
  EXPECT_EQ(clicks.back()[2], 0);
  EXPECT_EQ(t.NumSlidesSelected(), 0);
  t.SetSlideSelectMode(ssmMultiple);
  for (Integer x : {50, 200, 50}) {
    Desk().AdvanceTime(1000);
    Desk().Click(t, x, 50);
  }
  EXPECT_FALSE(t.SlideSelected(1));  // toggled twice
  EXPECT_TRUE(t.SlideSelected(2));
  t.SetSlideSelectMode(ssmDisabled);
  Desk().AdvanceTime(1000);
  Desk().Click(t, 50, 50);
  EXPECT_EQ(t.NumSlidesSelected(), 0);
  EXPECT_EQ(clicks.back()[2], 1);
  std::vector<Integer> dbl;
  t.OnImageDblClick = [&](TObject*, Integer, Integer, Integer id) { dbl.push_back(id); };
  Desk().AdvanceTime(1000);
  Desk().DoubleClick(t, 50, 200);
  EXPECT_EQ(dbl, (std::vector<Integer>{3}));
}

TEST_F(Thumbnails, MouseHighlightOutlinesTheSlideUnderIt) {
  TForm form;
  form.SetBounds(0, 0, 400, 450);
  TThumbnails t;
  t.SetBounds(0, 0, 300, 400);
  t.SetParent(&form);
  form.Show();
  Application().ProcessMessages();
  Integer changes = 0;
  t.OnFocusChange = [&](TObject*) { ++changes; };
  Desk().MouseMove(t, 50, 50);
  EXPECT_EQ(t.FocusedSlide(), 1);
  EXPECT_EQ(changes, 1);
  // Slide 1 at (10, 12): outline (12, 14) .. (142, 144) in ColorFocus.
  EXPECT_EQ(t.Canvas().Pixels(12, 60), clBlue);
  EXPECT_EQ(t.Canvas().Pixels(142, 60), clBlue);
  EXPECT_EQ(t.Canvas().Pixels(77, 14), clBlue);
  EXPECT_EQ(t.Canvas().Pixels(77, 144), clBlue);
  EXPECT_NE(t.Canvas().Pixels(13, 60), clBlue);
  Desk().MouseMove(t, 60, 50);  // same slide: nothing
  EXPECT_EQ(changes, 1);
  Desk().MouseMove(t, 200, 50);
  EXPECT_EQ(t.FocusedSlide(), 2);
  EXPECT_EQ(t.Canvas().Pixels(12, 60), clSilver);  // slide 1's outline back in ColorCover
  EXPECT_EQ(t.Canvas().Pixels(148, 60), clBlue);
  t.SetFocusLinewidth(3);
  Desk().MouseMove(t, 50, 50);
  EXPECT_EQ(t.Canvas().Pixels(14, 60), clBlue);  // third outline
  EXPECT_NE(t.Canvas().Pixels(15, 60), clBlue);
  t.SetFocusLinewidth(0);
  Desk().MouseMove(t, 200, 50);
  EXPECT_EQ(t.FocusedSlide(), 1);
}

// The keyboard does what the mouse does. Geometry of a 300 x 400 strip: pitch 136, two slides
// a row, row k (from the top row) at y = 136 k + 12, cells 134 high; rows 0 and 1 show whole
// (row 2 would end at 418 > 390), Page Down goes 400 div 136 = 2 rows on. The first key puts
// the highlight on the first slide shown; a slide below the whole rows scrolls its row up to
// row 1, one above the top row scrolls it to row 0. Space clicks the slide (cell centre: slide
// 1's cell at (10, 12) + 67), Enter double-clicks it.
TEST_F(Thumbnails, KeysMoveTheHighlightScrollAndClick) {
  TForm form;
  form.SetBounds(0, 0, 400, 450);
  auto* edit = testing_util::PutOn<TEdit>(form, Bounds(310, 10, 80, 24));
  auto* t = new TThumbnails(&form);
  t->SetBounds(0, 0, 300, 400);
  t->SetParent(&form);
  form.Show();
  Application().ProcessMessages();
  Integer changes = 0;
  t->OnFocusChange = [&](TObject*) { ++changes; };
  std::vector<std::vector<Integer>> clicks;
  t->OnImageClick = [&](TObject*, Integer x, Integer y, Integer id) {
    clicks.push_back({x, y, id});
  };
  std::vector<Integer> dbl;
  t->OnImageDblClick = [&](TObject*, Integer, Integer, Integer id) { dbl.push_back(id); };
  edit->SetFocus();
  Desk().PressKey(VK_TAB);
  ASSERT_TRUE(t->Focused());
  struct Step {
    Word Key;
    Integer Slide;
    Double First;  // FirstThumbIdx after the key
  };
  const Step steps[] = {{VK_RIGHT, 1, 1},   {VK_RIGHT, 2, 1}, {VK_DOWN, 4, 1}, {VK_DOWN, 6, 3},
                        {VK_UP, 4, 3},      {VK_UP, 2, 1},    {VK_NEXT, 6, 3}, {VK_END, 100, 97},
                        {VK_PRIOR, 96, 95}, {VK_HOME, 1, 1},  {VK_LEFT, 1, 1}};
  for (const Step& st : steps) {
    Desk().PressKey(st.Key);
    EXPECT_EQ(t->FocusedSlide(), st.Slide) << "key " << st.Key;
    EXPECT_EQ(t->FirstThumbIdx(), st.First) << "key " << st.Key;
  }
  EXPECT_EQ(changes, 10);
  EXPECT_TRUE(clicks.empty());
  Desk().PressKey(VK_SPACE);
  EXPECT_TRUE(t->SlideSelected(1));
  EXPECT_EQ(clicks, (std::vector<std::vector<Integer>>{{77, 79, 1}}));
  Desk().PressKey(VK_RIGHT);
  Desk().PressKey(VK_RETURN);
  EXPECT_EQ(dbl, (std::vector<Integer>{2}));
  // Slide 2's outline (its cell at x = 146) is drawn in ColorFocus.
  EXPECT_EQ(t->Canvas().Pixels(148, 60), clBlue);
  Desk().PressKey(VK_TAB);
  EXPECT_TRUE(edit->Focused());
}

TEST_F(Thumbnails, AssignCopiesTheListedSettings) {
  TThumbnails a, b;
  a.SetMax(40);
  a.SetSlideSize(80);
  a.SetColorCover(clAqua);
  a.SetAntiAlias(true);
  Integer requests = 0;
  a.OnImageRequest = [&](TObject*, Integer, TImageRequestProcessing&, Integer&,
                         std::unique_ptr<TBitmap>&) { ++requests; };
  b.Assign(&a);
  EXPECT_EQ(b.Max(), 40);
  EXPECT_EQ(b.SlideSize(), 80);
  EXPECT_EQ(b.ColorCover(), clAqua);
  EXPECT_TRUE(b.AntiAlias());
  EXPECT_GT(requests, 0);  // b's repaint used the copied handler
}

}  // namespace
}  // namespace kyt
