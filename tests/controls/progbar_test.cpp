// TProgBar: geometry, colour mapping, frames, grid, timers, and a value far beyond the range.
#include <limits>
#include <string>
#include <vector>

#include "controls/KYT_ProgBar.h"
#include "core/KYT_kytcolors.h"
#include "core/KYT_stringl.h"
#include "tests/support/controls_test_util.h"
#include "tests/support/kyt_test.h"
#include "tests/support/person_script.h"
#include "tests/support/tab_ways.h"

namespace kyt {
namespace {

class ProgBar : public testing_util::ControlsTest {};

const TBitmap& Pixels(TProgBar& b) {
  return HeadlessBackend().SurfaceOf(b);
}

TEST(ProgBarGeometry, ColorIndexOfTheThreeMappings) {
  // A bar of n = 146 pixels in an inner rectangle of m = 292 (half full), worked by hand:
  //   cover:   Round(1023 k / 292)                 k = 145: 507.99 -> 508
  //   stretch: Round(1023 k / 146)                 k = 145: 1015.99 -> 1016, k = 73: 511.5 -> 512
  //   move:    cover(k) - Round(1023 * 145 / 292) + 1023 = cover(k) + 515
  struct Case {
    TColorMapping Mode;
    Integer k, n, m, Expected;
  };
  const Case cases[] = {
      {cgmCover, 0, 146, 292, 0},      {cgmCover, 145, 146, 292, 508},
      {cgmCover, 291, 292, 292, 1019},  // 297693 / 292 = 1019.497
      {cgmStretch, 0, 146, 292, 0},    {cgmStretch, 145, 146, 292, 1016},
      {cgmStretch, 73, 146, 292, 512}, {cgmMove, 145, 146, 292, 1023},
      {cgmMove, 0, 146, 292, 515},     {cgmMove, 0, 600, 292, 0},  // -1078 + 1023, clamped
      {cgmStretch, 5, 0, 292, 0},      {cgmCover, 5, 10, 0, 0},    // empty lengths give 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.Mode) << " k=" << c.k << " n=" << c.n);
    EXPECT_EQ(ProgBarColorIndex(c.Mode, c.k, c.n, c.m), c.Expected);
  }
}

TEST(ProgBarGeometry, LengthIsClippedBeforeRounding) {
  EXPECT_EQ(ProgBarLength(292, 0.5, -4, 296), 146);
  EXPECT_EQ(ProgBarLength(292, 1e9, -4, 296), 296);
  EXPECT_EQ(ProgBarLength(292, -1e300, -4, 296), -4);
  EXPECT_EQ(ProgBarLength(292, std::numeric_limits<double>::infinity(), -4, 296), 296);
  EXPECT_EQ(ProgBarLength(292, std::numeric_limits<double>::quiet_NaN(), -4, 296), 0);
  EXPECT_EQ(ProgBarLength(10, 0.25, 0, 100), 2);  // 2.5 rounds to even
  const TRect r = ProgBarInnerRect(300, 28, 4, 5, 6, 7);
  EXPECT_EQ(r, (TRect{4, 5, 294, 21}));
}

TEST_F(ProgBar, DefaultsAndClamping) {
  TProgBar b;
  EXPECT_EQ(b.Width(), 300);
  EXPECT_EQ(b.Height(), 28);
  EXPECT_EQ(b.Value(), 10.0);
  EXPECT_EQ(b.ColorMin(), clBlue);
  EXPECT_EQ(b.ColorMax(), clRed);
  b.SetRange(100, 0);
  EXPECT_EQ(b.Min(), 0.0);
  EXPECT_EQ(b.Max(), 100.0);
  b.SetAutoIncStep(0);
  EXPECT_EQ(b.AutoIncStep(), 1.0);
  b.SetTextDecPlaces(12);
  EXPECT_EQ(b.TextDecPlaces(), 10);
  b.SetTextDecPlaces(-5);
  EXPECT_EQ(b.TextDecPlaces(), -2);
  b.SetTextAngle(400);
  EXPECT_EQ(b.TextAngle(), 360);
  b.SetTextPosX(-3);
  EXPECT_EQ(b.TextPosX(), 0);
  b.SetTextPosY(500);
  EXPECT_EQ(b.TextPosY(), 28);
  b.SetStartInterval(5);
  EXPECT_EQ(b.StartInterval(), 10);
  EXPECT_EQ(b.BarColors(-1), clBlack);
  EXPECT_EQ(b.BarColors(1024), clBlack);
  b.SetBarColors(1024, clYellow);  // ignored
  b.SetBarColors(500, clYellow);
  EXPECT_EQ(b.BarColors(500), clYellow);
  b.SetColorMax(clLime);  // refills 1..1022 between blue and lime
  EXPECT_EQ(b.BarColors(500), InterpolateColor(clBlue, clLime, 500 / 1023.0));
  EXPECT_EQ(b.BarColors(1023), clLime);
}

// The outer frame rule on an 8 x 6 bar with 2-pixel margins, worked by hand from the rule:
// black (1,3)-(1,1)-(7,1), white (1,5)-(7,5)-(7,0), grey outline of (0,0)..(6,4), then the
// corners (0,5) and (7,0) in the margin colour. m = margin (silver), y = the inner rectangle.
TEST_F(ProgBar, LoweredOuterFrame) {
  TProgBar b;
  b.SetTextVisible(false);
  b.SetFrameStyleInner(fsNone);
  b.SetColorBackGnd(clYellow);
  b.SetValue(0);
  b.SetMarginLeft(2);
  b.SetMarginRight(2);
  b.SetMarginTop(2);
  b.SetMarginBottom(2);
  b.SetFrameStyleOuter(fsLowered);
  b.SetBounds(0, 0, 8, 6);
  b.Paint();
  const std::vector<std::string> expected = {"gggggggm", "gbbbbbgw", "gbyyyygw",
                                             "gbyyyygw", "gggggggw", "mwwwwwww"};
  const TBitmap& s = Pixels(b);
  std::vector<std::string> got;
  for (Integer y = 0; y < 6; ++y) {
    std::string row;
    for (Integer x = 0; x < 8; ++x) {
      const TColor c = s.GetPixel(x, y);
      row += c == clSilver   ? 'm'
             : c == clYellow ? 'y'
             : c == clGray   ? 'g'
             : c == clBlack  ? 'b'
             : c == clWhite  ? 'w'
                             : '?';
    }
    got.push_back(row);
  }
  EXPECT_EQ(got, expected);
}

// Default bar 300 x 28, margins 4: inner rectangle (4, 4, 296, 24), bw = 292. Value 50 gives a
// bar of Round(146) = 146 columns, x = 4 .. 149. Probes avoid the frames (x = 4, 5) and row 14
// is clear of the text, which is switched off.
TEST_F(ProgBar, GradientColumnsFollowTheMapping) {
  struct Probe {
    TColorMapping Mode;
    Integer k, Index;
  };
  const Probe probes[] = {
      {cgmStretch, 2, 14},                        // Round(1023 * 2 / 146) = Round(14.01)
      {cgmStretch, 145, 1016}, {cgmCover, 2, 7},  // Round(7.007)
      {cgmCover, 145, 508},    {cgmMove, 145, 1023}, {cgmMove, 100, 1023 - 508 + 350},  // 350.3
  };
  TProgBar b;
  b.SetTextVisible(false);
  b.SetShowColorGradient(true);
  b.SetValue(50);
  for (const Probe& p : probes) {
    SCOPED_TRACE(testing::Message() << int(p.Mode) << " k=" << p.k);
    b.SetColorMapMode(p.Mode);
    EXPECT_EQ(Pixels(b).GetPixel(4 + p.k, 14), ColorToRGB(b.BarColors(p.Index)));
  }
  EXPECT_EQ(Pixels(b).GetPixel(150, 14), clSilver);  // behind the bar: the background
}

TEST_F(ProgBar, GridLinesEveryGridDistWithinTheBar) {
  TProgBar b;
  b.SetTextVisible(false);
  b.SetValue(12);  // Round(292 * 0.12) = Round(35.04) = 35: bar x = 4 .. 38, end e = 39
  b.SetGridDist(10);
  const TBitmap& s = Pixels(b);
  for (Integer x : {14, 24, 34}) EXPECT_EQ(s.GetPixel(x, 14), clBlack) << x;
  for (Integer x : {13, 15, 33, 38}) EXPECT_EQ(s.GetPixel(x, 14), clBlue) << x;
  EXPECT_EQ(s.GetPixel(44, 14), clSilver);
  b.SetGridDist(1);  // no grid
  EXPECT_EQ(Pixels(b).GetPixel(14, 14), clBlue);
}

TEST_F(ProgBar, EqualMinAndMaxDrawNoBar) {
  TProgBar b;
  b.SetTextVisible(false);
  b.SetRange(5, 5);
  b.SetValue(7);
  EXPECT_EQ(Pixels(b).GetPixel(50, 14), clSilver);
}

// A value far beyond the range paints, in time independent of the value, the same pixels as a
// value whose bar ends just past the bitmap's edge.
TEST_F(ProgBar, FarBeyondTheRangePaintsLikeJustPastTheEdge) {
  struct Case {
    TDirection Dir;
    Double Huge, JustPast;  // JustPast: worked by hand to reach the edge of the 300 x 28 bitmap
  };
  // Horizontal: Round(292 q) = 296 for 101.37 (296.0004); -4 for -1.37 (-4.0004).
  // Vertical (bh = 20): Round(20 q) = 24 for 120.
  const Case cases[] = {{dirRightward, 1e9, 101.37}, {dirLeftward, 1e9, 101.37},
                        {dirUpward, 1e9, 120},       {dirDownward, 1e9, 120},
                        {dirRightward, -1e9, -1.37}, {dirRightward, 1e300, 101.37}};
  for (const Case& c : cases) {
    for (TColorMapping mode : {cgmCover, cgmStretch, cgmMove}) {
      SCOPED_TRACE(testing::Message()
                   << "direction " << int(c.Dir) << " mode " << int(mode) << " value " << c.Huge);
      TProgBar a, b;
      for (TProgBar* p : {&a, &b}) {
        p->SetTextVisible(false);
        p->SetDirection(c.Dir);
        p->SetShowColorGradient(true);
        p->SetColorMapMode(mode);
        p->SetGridDist(7);
      }
      a.SetValue(c.Huge);
      b.SetValue(c.JustPast);
      const TBitmap& pa = Pixels(a);
      const TBitmap& pb = Pixels(b);
      Integer diff = 0;
      for (Integer y = 0; y < 28; ++y)
        for (Integer x = 0; x < 300; ++x) diff += pa.GetPixel(x, y) != pb.GetPixel(x, y);
      EXPECT_EQ(diff, 0);
    }
  }
}

TEST_F(ProgBar, ValueTextGoesThroughOnShowValue) {
  TProgBar b;
  std::vector<String> texts;
  b.OnShowValue = [&](TObject*, String& t) { texts.push_back(t); };
  b.SetValue(2.25);        // 0 decimals
  b.SetTextDecPlaces(2);   // "2.25"
  b.SetTextDecPlaces(-1);  // exponent form with a two-digit exponent
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0], u"2");
  EXPECT_EQ(texts[1], u"2.25");
  EXPECT_EQ(texts[2], strff(2.25, 1, -2));
  // A handler that empties the text leaves no text pixels: the picture equals TextVisible off.
  b.OnShowValue = [](TObject*, String& t) { t.clear(); };
  b.SetValue(50);
  TProgBar plain;
  plain.SetTextVisible(false);
  plain.SetValue(50);
  Integer diff = 0;
  for (Integer y = 0; y < 28; ++y)
    for (Integer x = 0; x < 300; ++x)
      diff += Pixels(b).GetPixel(x, y) != Pixels(plain).GetPixel(x, y);
  EXPECT_EQ(diff, 0);
}

TEST_F(ProgBar, AutoIncrementStartsAfterStartIntervalThenRepeats) {
  TProgBar b;
  std::vector<Double> seen;
  b.SetOnAutoInc([&](TObject*) { seen.push_back(b.Value()); });
  b.SetAutoInc(true);
  // Steps in ms -> value after the step: first tick at 1500, then every 700 (2200, 2900).
  const std::pair<Cardinal, Double> steps[] = {{1499, 10}, {1, 11}, {699, 11}, {1, 12}, {700, 13}};
  for (auto [ms, v] : steps) {
    Desk().AdvanceTime(ms);
    EXPECT_EQ(b.Value(), v);
  }
  EXPECT_EQ(seen, (std::vector<Double>{11, 12, 13}));
  b.SetAutoInc(false);
  Desk().AdvanceTime(5000);
  EXPECT_EQ(b.Value(), 13.0);
}

TEST_F(ProgBar, RefusedTimerAndFailingHandler) {
  TProgBar b;
  b.SetName(u"Bar");
  Desk().SetRefuseTimers(true);
  KYT_EXPECT_RAISES(b.SetAutoInc(true), EKYTProgBar, u"Component \"Bar\": no timer available");
  Desk().SetRefuseTimers(false);
  b.SetAutoInc(false);
  b.SetOnAutoInc([](TObject*) { throw EKYTError(u"handler failed"); });
  b.SetAutoInc(true);
  Desk().AdvanceTime(1500);
  ASSERT_EQ(Application().ExceptionLog().size(), 1u);
  EXPECT_EQ(Application().ExceptionLog()[0], u"handler failed");
  EXPECT_EQ(b.Value(), 11.0);
  b.SetAutoInc(false);
}

TEST_F(ProgBar, AssignCopiesTheLookButNotTheTimer) {
  TProgBar a, b;
  a.SetValue(33);
  a.SetColorMin(clYellow);
  a.SetGridDist(5);
  a.SetDirection(dirUpward);
  a.SetAutoIncStep(4);
  b.Assign(&a);
  EXPECT_EQ(b.Value(), 33.0);
  EXPECT_EQ(b.BarColors(0), clYellow);
  EXPECT_EQ(b.GridDist(), 5);
  EXPECT_EQ(b.Direction(), dirUpward);
  EXPECT_EQ(b.AutoIncStep(), 1.0);
  TProgBar c;
  a.AssignTo(&c);
  EXPECT_EQ(c.Value(), 33.0);
}

}  // namespace
}  // namespace kyt

namespace kyt {
namespace {

TEST_F(ProgBar, BackgroundPicture) {
  test::TempDir dir;
  TBitmap yellow(2, 2);
  yellow.Canvas().Brush().SetColor(clYellow);
  yellow.Canvas().FillRect({0, 0, 2, 2});
  yellow.SaveToFile(dir.U("bk.bmp"));
  dir.Put("bad.bmp", "not a bitmap");
  TProgBar b;
  b.SetTextVisible(false);
  b.SetBackGroundImg(dir.U("bk.bmp"));
  EXPECT_EQ(b.BackGroundImg(), dir.U("bk.bmp"));
  EXPECT_EQ(Pixels(b).GetPixel(200, 14), clYellow);  // stretched over the inner rectangle
  b.SetBackGroundImg(dir.U("bad.bmp"));              // ignored: the old name stays
  EXPECT_EQ(b.BackGroundImg(), dir.U("bk.bmp"));
  b.SetBackGroundImg(u"");
  EXPECT_EQ(b.BackGroundImg(), u"");
  EXPECT_EQ(Pixels(b).GetPixel(200, 14), clSilver);
}

// The auto-increment's ticks run as handlers of the bar: a menu OnAutoInc pops up belongs to
// the bar's form, though another form is the active one, and closes when the bar's form is
// hidden (Down and Enter after it run no item).
TEST_F(ProgBar, AMenuTheAutoIncHandlerPopsUpGoesWithTheBarsForm) {
  testing_util::TPersonAtTheDesk desk;
  TForm main;
  main.SetBounds(0, 0, 200, 100);
  TForm form;
  form.SetBounds(300, 0, 400, 100);
  auto* bar = testing_util::PutOn<TProgBar>(form, Bounds(10, 10, 300, 28));
  testing_util::Log out;
  TPopupMenu menu;
  testing_util::AddLoggingMenuItems(menu.Items(), {u"&Open", u"&Save"}, out);
  bool popped = false;
  bar->SetOnAutoInc([&](TObject*) {
    if (popped) return;
    popped = true;
    menu.Popup(450, 50);
  });
  main.Show();
  form.Show();
  HeadlessBackend().Click(main, 5, 5);
  ASSERT_EQ(Screen().ActiveForm(), &main);
  testing_util::TMenuGoing menus;
  testing_util::TPersonScript script({
      [&] {
        bar->SetStartInterval(10);
        bar->SetRepeatInterval(10);
        bar->SetAutoInc(true);
        HeadlessBackend().AdvanceTime(10);
      },
      menus.Step([&] { form.Hide(); }),
  });
  script.PlayUntil([&] { return menus.Ended; });
  bar->SetAutoInc(false);
  Application().ProcessMessages();
  EXPECT_EQ(menus.Before, 1);
  EXPECT_EQ(menus.After, 0);
  EXPECT_EQ(out, testing_util::Log{});
  main.Hide();
}

}  // namespace
}  // namespace kyt
