// TMeter: geometry, value rules and events, ticks, and painting checked at probe pixels.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "controls/KYT_Meter.h"
#include "tests/support/controls_test_util.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

class Meter : public testing_util::ControlsTest {};

constexpr Double kDeg = 3.14159265358979323846 / 180;

// A default meter whose geometry has been computed with its rims (10, 8, 10): 297 x 209,
// mlCirc90: radius 209 - 10 - 8 - 16 = 175, centre (148, 191).
std::unique_ptr<TMeter> Default() {
  auto m = std::make_unique<TMeter>();
  m->SetBounds(0, 0, 297, 209);
  return m;
}

const TBitmap& Pixels(TMeter& m) {
  return HeadlessBackend().SurfaceOf(m);
}

// The pixel at distance r in the drawing direction of value v (degrees counterclockwise from
// the x axis: 90 + A/2 - A f for a linear scale).
TColor Probe(TMeter& m, Double v, Double r) {
  const Double f = (v - m.MeterMinValue()) / (m.MeterMaxValue() - m.MeterMinValue());
  const Double th = (m.MeterAngle() / 2.0 + 90 - m.MeterAngle() * f) * kDeg;
  return Pixels(m).GetPixel(static_cast<Integer>(std::lround(std::cos(th) * r + m.OriginX())),
                            static_cast<Integer>(std::lround(m.OriginY() - std::sin(th) * r)));
}

TEST(MeterGeometry, LayoutParameters) {
  // 297 x 209 with rims 8 (top), 10 (bottom), 10 (side): free height 175, half width less the
  // side and 8 pixels 130.
  struct Case {
    TMeterLayout Layout;
    Integer Sweep;
    Double Radius;
    Integer CenterY;
  };
  const Case cases[] = {
      {mlCirc90, 90, 175, 191},
      {mlCirc120, 120, 130.5 * 1.1547, 191},  // min(175, (148.5 - 18) * 1.1547) = 150.69
      {mlCirc180, 180, 130, 146},             // Round(16 + 130)
      {mlCirc270, 270, 175 / (1 + std::sqrt(2.0) / 2), 119},  // 102.51: Round(118.51)
      {mlCirc300, 300, 175 / 1.866, 110},                     // 93.78: Round(109.78)
      {mlCirc360, 360, 87.5, 104},                            // Round(103.5), halves to even
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.Layout));
    const TMeterGeometry g = MeterLayoutParams(c.Layout, 297, 209, 8, 10, 10);
    EXPECT_EQ(g.Sweep, c.Sweep);
    EXPECT_NEAR(g.Radius, c.Radius, 1e-9);
    EXPECT_EQ(g.CenterX, 148);
    EXPECT_EQ(g.CenterY, c.CenterY);
  }
}

TEST_F(Meter, AnglesAndPixelsToValues) {
  auto m = Default();
  EXPECT_DOUBLE_EQ(m->CalcNeedleAngle(0), 135);
  EXPECT_DOUBLE_EQ(m->CalcNeedleAngle(1), 225);
  EXPECT_DOUBLE_EQ(m->CalcNeedleAngle(7), 225);  // kept within the range
  Double v = -1;
  EXPECT_TRUE(m->ConvertPixelToValue(148, 50, v));  // straight above the centre
  EXPECT_DOUBLE_EQ(v, 0.5);
  EXPECT_FALSE(m->ConvertPixelToValue(148, 200, v));  // below
  EXPECT_EQ(v, 0.0);
  EXPECT_TRUE(m->ConvertPixelToValue(48, 91, v));  // 45 degrees up to the left: the minimum
  EXPECT_NEAR(v, 0.0, 1e-12);
  Integer x = 0, y = 0;
  m->ConvertToPixelCoords(0.5, 100, x, y);  // the top of the scale
  EXPECT_EQ(x, 148);
  EXPECT_EQ(y, 191 - 175);
  m->ConvertToPixelCoords(1, 100, x, y);  // 45 degrees up to the right
  EXPECT_EQ(x, 148 + 124);                // 175 cos 45 = 123.74
  EXPECT_EQ(y, 191 - 124);
  m->SetMeterMaxValue(1000);
  m->SetMeterMinValue(1);
  m->SetLogarithmic(true);
  EXPECT_DOUBLE_EQ(m->CalcNeedleAngle(std::sqrt(1000.0)), 180);  // the middle of a log scale
  EXPECT_TRUE(m->ConvertPixelToValue(148, 50, v));
  EXPECT_NEAR(v, std::sqrt(1000.0), 1e-9);
  m->SetMeterLayout(mlCirc300);
  EXPECT_EQ(m->MeterAngle(), 300);
  EXPECT_EQ(m->OriginY(), 110);
}

TEST_F(Meter, ValueRulesAndEvents) {
  auto m = Default();
  std::vector<std::string> events;
  m->OnOverFlow = [&](TObject*) { events.push_back("over"); };
  m->OnUnderFlow = [&](TObject*) { events.push_back("under"); };
  m->OnNormalRange = [&](TObject*) { events.push_back("normal"); };
  m->SetValue(5);  // stored as 1, at ThresholdHigh 1
  EXPECT_EQ(m->Value(), 1.0);
  EXPECT_TRUE(m->OverFlow());
  m->SetValue(5);  // unchanged: 5 differs from the stored 1, so the rule runs again
  m->SetValue(0.5);
  m->SetValue(0.5);  // the same value: nothing
  m->SetValue(0);
  EXPECT_TRUE(m->UnderFlow());
  EXPECT_FALSE(m->OverFlow());
  EXPECT_EQ(events, (std::vector<std::string>{"over", "over", "normal", "under"}));
  events.clear();
  m->SetThresholdLow(0.2);   // 0.2 >= Value 0: underflow again
  m->SetThresholdHigh(0.1);  // below ThresholdLow: both become 0.1; Value 0 < 0.1: no overflow
  EXPECT_EQ(m->ThresholdLow(), 0.1);
  EXPECT_EQ(events, (std::vector<std::string>{"under"}));
  // The second needle follows the rule only while its layout is visible.
  events.clear();
  m->SetValueSec(0.9);
  EXPECT_TRUE(events.empty());
  m->NeedleLayoutSec().SetVisible(true);
  m->SetValueSec(0.95);
  EXPECT_EQ(events, (std::vector<std::string>{"over"}));
  // Loading stores without checks; Loaded brings Value into the range.
  m->BeginLoading();
  m->SetValue(7);
  EXPECT_EQ(m->Value(), 7.0);
  m->EndLoading();
  EXPECT_EQ(m->Value(), 1.0);
}

TEST_F(Meter, RangeThresholdAndLogarithmicRules) {
  auto m = Default();
  m->SetMeterMinValue(3);  // at or above the maximum 1: the maximum becomes 4
  EXPECT_EQ(m->MeterMaxValue(), 4.0);
  EXPECT_EQ(m->Value(), 3.0);
  EXPECT_EQ(m->ThresholdHigh(), 3.0);
  auto l = Default();
  l->SetLogarithmic(true);  // the minimum 0 is not above 1e-100: stays linear
  EXPECT_FALSE(l->Logarithmic());
  l->SetMeterMaxValue(10);
  l->SetMeterMinValue(1);
  l->SetLogarithmic(true);
  EXPECT_TRUE(l->Logarithmic());
  l->SetMeterMinValue(0);  // below 1e-100 on a log scale: ignored
  EXPECT_EQ(l->MeterMinValue(), 1.0);
  l->SetMeterMaxValue(0.5);  // 0.5 - 1 <= 0: the minimum becomes 0.05
  EXPECT_DOUBLE_EQ(l->MeterMinValue(), 0.05);
  m->SetMeterNrTicks(1);
  EXPECT_EQ(m->MeterNrTicks(), 2);
  m->SetMeterNrTicks(30);
  EXPECT_EQ(m->MeterNrTicks(), 21);
  m->SetMeterDecPlaces(7);
  EXPECT_EQ(m->MeterDecPlaces(), 4);
  EXPECT_EQ(m->CalcM(3, 10, 0), 3);
  EXPECT_EQ(m->CalcM(-2, 1e7, 0), -1);
  EXPECT_EQ(m->CalcM(-2, 500, 0), 0);
  EXPECT_EQ(m->CalcM(-2, 1, 0), 2);  // 2 - Round(ln 1 / 2.5)
}

// A minimum of 1E16 above the maximum 1 used to make the maximum 1E16 + 1 = 1E16, an empty
// range whose scale step is 0 and whose tick loops never end.
TEST_F(Meter, HugeAndNonFiniteRangesPaintInBoundedTime) {
  auto m = Default();
  m->SetMeterMinValue(1e16);
  EXPECT_GT(m->MeterMaxValue(), m->MeterMinValue());
  EXPECT_EQ(m->MeterMaxValue(), 1e16 + 2);  // the next representable number
  m->Paint();
  EXPECT_LE(MeterTicks(21, 1e16, 1e16 + 2, false, true).size(), 2000u);
  auto n = Default();
  n->SetMeterMaxValue(std::numeric_limits<Double>::infinity());
  n->SetMeterMinValue(std::numeric_limits<Double>::infinity());
  n->Paint();
  EXPECT_TRUE(MeterTicks(3, 0, std::numeric_limits<Double>::infinity(), false, true).empty());
  EXPECT_TRUE(MeterTicks(3, std::nan(""), 1, false, true).empty());
  EXPECT_LE(MeterTicks(3, 1e-300, 1e300, true, false).size(), 1000u);
}

TEST(MeterTicks, TickValues) {
  auto majors = [](const std::vector<TMeterTick>& t) {
    std::vector<Double> v;
    for (const TMeterTick& k : t)
      if (k.Major) v.push_back(k.Value);
    return v;
  };
  // 0..1 with 3 ticks: step 0.2 (the 1-2-5 value at or below 1/3), 4 minor intervals.
  const auto t3 = MeterTicks(3, 0, 1, false, true);
  const std::vector<Double> m3 = majors(t3);
  ASSERT_EQ(m3.size(), 6u);
  for (std::size_t i = 0; i < 6; ++i) EXPECT_NEAR(m3[i], 0.2 * i, 1e-12);
  std::vector<Double> minors;
  for (const TMeterTick& k : t3)
    if (!k.Major) minors.push_back(k.Value);
  ASSERT_EQ(minors.size(), 15u);  // 0.05 .. 0.95 without the majors
  EXPECT_NEAR(minors.front(), 0.05, 1e-12);
  EXPECT_NEAR(minors.back(), 0.95, 1e-12);
  // 21 ticks: step 0.02 (0.05 is above 1/21).
  const std::vector<Double> m21 = majors(MeterTicks(21, 0, 1, false, false));
  ASSERT_EQ(m21.size(), 51u);
  EXPECT_NEAR(m21[1], 0.02, 1e-12);
  // Logarithmic 1..1000: 1..9, 10..90, 100..900, 1000; labels 1, 2, 5 per decade and 1000.
  std::vector<Double> labels;
  Integer count = 0;
  for (const TMeterTick& k : MeterTicks(3, 1, 1000, true, false)) {
    if (!k.Major) continue;
    ++count;
    if (k.Labelled) labels.push_back(k.Value);
  }
  EXPECT_EQ(count, 28);
  const std::vector<Double> expected = {1, 2, 5, 10, 20, 50, 100, 200, 500, 1000};
  ASSERT_EQ(labels.size(), expected.size());
  for (std::size_t i = 0; i < labels.size(); ++i) EXPECT_NEAR(labels[i], expected[i], 1e-9);
}

TEST_F(Meter, NeedleAndShadowAtProbePixels) {
  auto m = Default();
  m->NeedleLayout().SetThickness(6);
  m->NeedleLayout().SetShadowDx(3);
  for (Double v : {0.0, 0.25, 0.5, 1.0}) {
    SCOPED_TRACE(v);
    m->SetValue(v);
    for (Double r : {50.0, 90.0, 130.0}) EXPECT_EQ(Probe(*m, v, r), clSilver) << r;
  }
  // The vertical needle (0.5) spans x = 145 .. 151; its shadow, 3 pixels to the left, shows at
  // x = 142 .. 144.
  m->SetValue(0.5);
  EXPECT_EQ(Pixels(*m).GetPixel(148 - 5, 100), clGray);
  EXPECT_EQ(Pixels(*m).GetPixel(148 + 6, 100), clWhite);
}

TEST_F(Meter, ZoneColoursAndLamps) {
  auto m = Default();
  m->SetScaleBkVisible(true);
  m->SetScaleBkWidth(20);  // band from Round(0.8 * 175) = 140 to Round(179) = 179
  m->SetThresholdLow(0.3);
  m->SetThresholdHigh(0.7);
  EXPECT_EQ(Probe(*m, 0.1, 160), TColor(0x00FF00));
  EXPECT_EQ(Probe(*m, 0.5, 160), TColor(0x0080FF));
  EXPECT_EQ(Probe(*m, 0.9, 160), TColor(0x0000FF));
  EXPECT_EQ(Probe(*m, 0.5, 120), clWhite);  // inside the band: the covering disc
  m->SetThresholdHigh(1);                   // at the range end: no high zone
  EXPECT_EQ(Probe(*m, 0.9, 160), TColor(0x0080FF));
  // Lamps: high at x0 = 297 - 10 - 18 = 269, low at 18, both at y0 = 16; interior (x0 + 5, 21).
  m->SetValue(1);
  EXPECT_EQ(Pixels(*m).GetPixel(274, 21), clRed);
  EXPECT_EQ(Pixels(*m).GetPixel(23, 21), clGray);
  m->SetValue(0);
  EXPECT_EQ(Pixels(*m).GetPixel(274, 21), clGray);
  EXPECT_EQ(Pixels(*m).GetPixel(23, 21), clRed);
  EXPECT_EQ(Pixels(*m).GetPixel(269, 16), clBlack);  // the lamp's outline
}

TEST_F(Meter, DrawingHandlers) {
  auto plain = Default();
  auto m = Default();
  struct Label {
    String Text;
    Integer X, Y;
  };
  std::vector<Label> labels;
  m->OnBeforeDrawScaleLabel = [&](TObject*, TCanvas& c, String& text, Integer x, Integer y) {
    labels.push_back({text, x, y});
    if (text == u"0.4") text.clear();
    (void)c;
  };
  m->Paint();
  plain->Paint();
  ASSERT_EQ(labels.size(), 6u);
  EXPECT_EQ(labels[2].Text, u"0.4");
  // Only the emptied label's box differs; its tick is still drawn.
  Integer inside = 0, outside = 0;
  for (Integer y = 0; y < 209; ++y)
    for (Integer x = 0; x < 297; ++x) {
      if (Pixels(*m).GetPixel(x, y) == Pixels(*plain).GetPixel(x, y)) continue;
      const bool in =
          x >= labels[2].X && x < labels[2].X + 20 && y >= labels[2].Y && y < labels[2].Y + 16;
      (in ? inside : outside) += 1;
    }
  EXPECT_GT(inside, 0);
  EXPECT_EQ(outside, 0);
  EXPECT_EQ(Probe(*m, 0.4, 172), Probe(*plain, 0.4, 172));
  // A needle handler that draws its own needle: the meter draws none.
  m->OnBeforeDrawNeedle = [](TObject*, TCanvas& c, bool& drawn) {
    c.Brush().SetColor(clFuchsia);
    c.FillRect({100, 60, 110, 70});
    drawn = true;
  };
  m->SetValue(0.5);
  EXPECT_EQ(Pixels(*m).GetPixel(105, 65), clFuchsia);
  EXPECT_EQ(Probe(*m, 0.5, 90), clWhite);
  bool rendered = false;
  m->OnMeterRendered = [&](TObject*, TCanvas&) { rendered = true; };
  m->Paint();
  EXPECT_TRUE(rendered);
}

// The anchor mask of a 6 x 2 image drawn by hand, black at (0,0), (3,0), (5,1), other pixels
// coloured, in four pixel formats: white (transparent) exactly where the image is black. The
// 24- and 32-bit masks used to cover only a third or a quarter of the width, and 4-bit rows
// were read past their end.
TEST_F(Meter, AnchorMaskPerPixelInEveryFormat) {
  test::TempDir dir;
  for (TPixelFormat f : {pf8bit, pf24bit, pf32bit, pf4bit}) {
    SCOPED_TRACE(int(f));
    TBitmap img(6, 2, f);
    for (Integer y = 0; y < 2; ++y)
      for (Integer x = 0; x < 6; ++x) img.SetPixel(x, y, x % 2 ? clRed : clWhite);
    img.SetPixel(0, 0, clBlack);
    img.SetPixel(3, 0, clBlack);
    img.SetPixel(5, 1, clBlack);
    img.SaveToFile(dir.U("anchor.bmp"));
    auto m = Default();
    m->SetAnchorImage(dir.U("anchor.bmp"));
    ASSERT_EQ(m->AnchorImage(), dir.U("anchor.bmp"));
    const TBitmap& mask = m->AnchorMask();
    ASSERT_EQ(mask.Width(), 6);
    ASSERT_EQ(mask.Height(), 2);
    const char* expected[2] = {"#..#..", ".....#"};  // '#': white (transparent)
    for (Integer y = 0; y < 2; ++y)
      for (Integer x = 0; x < 6; ++x)
        EXPECT_EQ(mask.GetPixel(x, y), expected[y][x] == '#' ? clWhite : clBlack) << x << "," << y;
    // Drawn over the dial at the centre: the black pixel (0, 0) at (145, 190) shows the dial,
    // the red (1, 0) shows red.
    m->SetValue(0.2);
    EXPECT_EQ(Pixels(*m).GetPixel(146, 190), clRed);
  }
  auto m = Default();
  m->SetAnchorImage(dir.U("missing.bmp"));
  EXPECT_EQ(m->AnchorImage(), u"");
  dir.Put("bad.bmp", "not a bitmap");
  m->SetAnchorImage(dir.U("bad.bmp"));
  EXPECT_EQ(m->AnchorImage(), u"");
  EXPECT_ANY_THROW(m->SetBackGroundImg(dir.U("bad.bmp")));
}

TEST_F(Meter, NeedleLayoutsAreCopiedNotShared) {
  auto a = Default();
  auto b = Default();
  a->NeedleLayout().SetColorBody(clYellow);
  a->NeedleLayout().SetPercentNeedleLength(150);
  EXPECT_EQ(a->NeedleLayout().PercentNeedleLength(), 100);
  a->NeedleLayout().SetHeadAngle(200);
  EXPECT_EQ(a->NeedleLayout().HeadAngle(), 180);
  b->SetNeedleLayout(a->NeedleLayout());
  EXPECT_EQ(b->NeedleLayout().ColorBody(), clYellow);
  EXPECT_NE(&a->NeedleLayout(), &b->NeedleLayout());
  a->NeedleLayout().SetColorBody(clRed);
  EXPECT_EQ(b->NeedleLayout().ColorBody(), clYellow);
  TNeedleLayout alone;
  EXPECT_FALSE(alone.Visible());
  EXPECT_EQ(alone.HeadSize(), 0);
}

TEST_F(Meter, MouseMoveReportsTheValueUnderThePointer) {
  TForm form;
  form.SetBounds(0, 0, 320, 240);
  auto m = Default();
  m->SetParent(&form);
  form.Show();
  std::vector<std::pair<bool, Double>> seen;
  m->OnMouseMoveInMeter = [&](TObject*, bool within, TShiftState, Double v) {
    seen.push_back({within, v});
  };
  Desk().MouseMove(*m, 148, 50);
  Desk().MouseMove(*m, 148, 200);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_TRUE(seen[0].first);
  EXPECT_DOUBLE_EQ(seen[0].second, 0.5);
  EXPECT_FALSE(seen[1].first);
  EXPECT_EQ(seen[1].second, 0.0);
  m->SetParent(nullptr);
}

}  // namespace
}  // namespace kyt

namespace kyt {
namespace {

// Writes a yellow 10 x 10 bitmap file bk.bmp into Dir and returns its name.
String YellowBackground(const test::TempDir& Dir) {
  TBitmap yellow(10, 10);
  yellow.Canvas().Brush().SetColor(clYellow);
  yellow.Canvas().FillRect({0, 0, 10, 10});
  yellow.SaveToFile(Dir.U("bk.bmp"));
  return Dir.U("bk.bmp");
}

TEST_F(Meter, BackgroundImageFillModes) {
  test::TempDir dir;
  YellowBackground(dir);
  auto m = Default();
  m->SetBackGroundImg(dir.U("bk.bmp"));
  // (100, 120) lies inside the dial, away from scale, labels, needle and anchor.
  m->SetBkgndFillMode(bfTile);
  EXPECT_EQ(Pixels(*m).GetPixel(100, 120), clYellow);
  m->SetBkgndFillMode(bfStretch);
  EXPECT_EQ(Pixels(*m).GetPixel(100, 120), clYellow);
  m->SetBkgndFillMode(bfSimple);  // the image at its size in the corner, white elsewhere
  EXPECT_EQ(Pixels(*m).GetPixel(100, 120), clWhite);
  m->SetBackGroundImg(dir.U("missing.bmp"));
  EXPECT_EQ(m->BackGroundImg(), u"");
}

TEST_F(Meter, ABackgroundThatCannotBeReadKeepsTheNameAndPictureHeld) {
  test::TempDir dir;
  YellowBackground(dir);
  dir.Put("bad.bmp", "not a bitmap");
  auto m = Default();
  m->SetBkgndFillMode(bfTile);
  m->SetBackGroundImg(dir.U("bk.bmp"));
  // The file starts with "no", not the "BM" of a bitmap file.
  KYT_EXPECT_RAISES(m->SetBackGroundImg(dir.U("bad.bmp")), EInvalidGraphic,
                    "Bitmap image is not valid: not a BMP file");
  EXPECT_EQ(m->BackGroundImg(), dir.U("bk.bmp"));
  m->Paint();
  EXPECT_EQ(Pixels(*m).GetPixel(100, 120), clYellow);  // (100, 120): inside the dial, as above
}

}  // namespace
}  // namespace kyt
