// TRotLab: where the text lands for the four right angles and the three alignments (against
// the text cell worked out from TextWidth, TextHeight and the anchor), AutoCenter, the
// engraved disabled text, the frame and Assign.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "controls/KYT_RotLab.h"
#include "tests/platform/stdctrls_test_util.h"
#include "tests/support/controls_test_util.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

struct TBox {
  Integer Left = 1 << 20, Top = 1 << 20, Right = -1, Bottom = -1;  // inclusive
  bool Empty() const { return Right < Left; }
};

class RotLab : public testing_util::ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    Form = std::make_unique<TForm>();
    Form->SetBounds(100, 100, 340, 340);
    Form->SetColor(clYellow);
    Lab = new TRotLab(Form.get());
    Lab->SetParent(Form.get());
    Lab->SetBounds(10, 10, 300, 300);
    Lab->SetCaption(u"HHHHH");
    Lab->Font().SetColor(clBlack);
    Lab->SetAutoCenter(false);
    Lab->SetPosX(150);
    Lab->SetPosY(150);
    Lab->SetAntiAlias(false);
    Lab->SetFrameStyle(fsNone);
    Lab->SetTransparent(false);
    Lab->SetColor(clWhite);
    Form->Show();
    Application().ProcessMessages();
  }
  void TearDown() override {
    Form.reset();
    ControlsTest::TearDown();
  }
  // The box of the label's pixels (client coordinates) whose colour is not the background.
  TBox Ink(TColor Background = clWhite) {
    Application().ProcessMessages();
    TCanvas& c = Form->Canvas();
    TBox b;
    for (Integer y = 0; y < Lab->Height(); ++y)
      for (Integer x = 0; x < Lab->Width(); ++x)
        if (c.Pixels(Lab->Left() + x, Lab->Top() + y) != Background) {
          b.Left = std::min(b.Left, x);
          b.Right = std::max(b.Right, x);
          b.Top = std::min(b.Top, y);
          b.Bottom = std::max(b.Bottom, y);
        }
    return b;
  }
  std::unique_ptr<TForm> Form;
  TRotLab* Lab = nullptr;
};

// The text cell (width w, height h) placed as the label's description says: its top-left
// corner P = anchor - k * hw * (cos a, -sin a) - hh * (sin a, cos a) for the alignment's k
// (0 left, 1 centre, 2 right); the cell spans P + u * (cos a, -sin a) + v * (sin a, cos a) for
// u in 0..w and v in 0..h. For the right angles its pixels are the half-open box below.
TBox CellBox(Integer px, Integer py, Integer w, Integer h, Integer angle, Integer k) {
  const Integer hw = w / 2, hh = h / 2;
  const double a = angle * std::numbers::pi / 180.0;
  const Integer s = static_cast<Integer>(std::lround(std::sin(a)));
  const Integer co = static_cast<Integer>(std::lround(std::cos(a)));
  const Integer x = px - k * hw * co - hh * s;
  const Integer y = py + k * hw * s - hh * co;
  // The far corner: P + w * (cos, -sin) + h * (sin, cos).
  const Integer x2 = x + w * co + h * s, y2 = y - w * s + h * co;
  TBox b;
  b.Left = std::min(x, x2);
  b.Right = std::max(x, x2) - 1;
  b.Top = std::min(y, y2);
  b.Bottom = std::max(y, y2) - 1;
  return b;
}

TEST_F(RotLab, Defaults) {
  TRotLab l(nullptr);
  EXPECT_EQ(l.Width(), 200);
  EXPECT_EQ(l.Height(), 200);
  EXPECT_EQ(l.TextAngle(), 0);
  EXPECT_EQ(l.PosX(), 10);
  EXPECT_EQ(l.PosY(), 10);
  EXPECT_TRUE(l.AutoCenter());
  EXPECT_EQ(l.Alignment(), taCenter);
  EXPECT_TRUE(l.AntiAlias());
  EXPECT_EQ(l.FrameStyle(), fsLowered);
  EXPECT_TRUE(l.Transparent());
  EXPECT_EQ(l.Color(), clBtnFace);
  EXPECT_EQ(l.Font().Name(), u"Arial");
  EXPECT_EQ(l.Font().Size(), 11);
  EXPECT_TRUE(l.StyleElements().Empty());
}

TEST_F(RotLab, TextCellForRightAnglesAndAlignments) {
  TCanvas& c = Lab->Canvas();
  c.Font().Assign(&Lab->Font());
  const Integer w = c.TextWidth(u"HHHHH"), h = c.TextHeight(u"HHHHH");
  ASSERT_GT(w, 20);
  const TAlignment aligns[] = {taLeftJustify, taCenter, taRightJustify};
  for (Integer angle : {0, 90, 180, 270}) {
    for (Integer k = 0; k < 3; ++k) {
      SCOPED_TRACE("angle " + std::to_string(angle) + " alignment " + std::to_string(k));
      Lab->SetTextAngle(angle);
      Lab->SetAlignment(aligns[k]);
      const TBox ink = Ink();
      const TBox cell = CellBox(150, 150, w, h, angle, k);
      ASSERT_FALSE(ink.Empty());
      // The glyphs lie inside the cell...
      EXPECT_GE(ink.Left, cell.Left);
      EXPECT_LE(ink.Right, cell.Right);
      EXPECT_GE(ink.Top, cell.Top);
      EXPECT_LE(ink.Bottom, cell.Bottom);
      // ...and run along most of its length (five H's leave only their side bearings free).
      const bool across = angle == 90 || angle == 270;
      const Integer run = across ? ink.Bottom - ink.Top + 1 : ink.Right - ink.Left + 1;
      EXPECT_GE(run, w - 6);
    }
  }
  testing_util::SavePicture(*Form, "rotlab_270_right");
}

// Whole turns do not matter: 2147483610 = 5965232 * 360 + 90 draws as 90 degrees and
// -2147483610 as -90 (that is 270), whose text cells are worked out by CellBox; the tenths of a
// degree of such an angle would not fit an Integer.
TEST_F(RotLab, AnglesOfManyTurnsDrawAsTheirRemainder) {
  TCanvas& c = Lab->Canvas();
  c.Font().Assign(&Lab->Font());
  const Integer w = c.TextWidth(u"HHHHH"), h = c.TextHeight(u"HHHHH");
  const struct {
    Integer Angle, Equivalent;
  } cases[] = {{2147483610, 90}, {-2147483610, 270}, {2147483647, 127}};
  for (const auto& t : cases) {
    SCOPED_TRACE(std::to_string(t.Angle));
    Lab->SetTextAngle(t.Angle);
    EXPECT_EQ(Lab->TextAngle(), t.Angle);  // stored as given
    const TBox ink = Ink();
    ASSERT_FALSE(ink.Empty());
    if (t.Equivalent == 127) continue;  // not a right angle: drawn, no box to compare
    const TBox cell = CellBox(150, 150, w, h, t.Equivalent, 1);
    EXPECT_GE(ink.Left, cell.Left);
    EXPECT_LE(ink.Right, cell.Right);
    EXPECT_GE(ink.Top, cell.Top);
    EXPECT_LE(ink.Bottom, cell.Bottom);
    EXPECT_GE(ink.Bottom - ink.Top + 1, w - 6);  // runs across, along the cell's length
    if (t.Equivalent == 90) testing_util::SavePicture(*Form, "rotlab_many_turns_90");
  }
}

TEST_F(RotLab, NinetyDegreesCentredRunsUpwardsOnTheAnchor) {
  Lab->SetTextAngle(90);
  Lab->SetAlignment(taCenter);
  Lab->SetCaption(u"HHHHHHHH.");
  // The text runs upwards: the full stop, written last, lies at the top end of the ink. The
  // letters' column is around x = 150 (the anchor at half the text's height).
  TBox ink = Ink();
  EXPECT_LT(ink.Top, 150);
  EXPECT_GT(ink.Bottom, 150);
  EXPECT_LE(std::abs((ink.Top + ink.Bottom) / 2 - 150), 4);
  // The full stop: the pixels in the top 3 rows of the ink lie on the right side (the base
  // line, which is on the right of upward text).
  TCanvas& c = Form->Canvas();
  Integer minX = 1000;
  for (Integer y = ink.Top; y < ink.Top + 3; ++y)
    for (Integer x = ink.Left; x <= ink.Right; ++x)
      if (c.Pixels(Lab->Left() + x, Lab->Top() + y) != clWhite) minX = std::min(minX, x);
  EXPECT_GT(minX, (ink.Left + ink.Right) / 2);
  testing_util::SavePicture(*Form, "rotlab_90_centre");
}

TEST_F(RotLab, AutoCenter) {
  Lab->SetPosX(40);
  EXPECT_EQ(Lab->PosX(), 40);  // stored without AutoCenter
  Lab->SetAutoCenter(true);
  EXPECT_EQ(Lab->PosX(), 150);
  EXPECT_EQ(Lab->PosY(), 150);
  Lab->SetPosX(40);  // re-centres instead
  EXPECT_EQ(Lab->PosX(), 150);
  Lab->SetBounds(10, 10, 201, 121);
  EXPECT_EQ(Lab->PosX(), 100);
  EXPECT_EQ(Lab->PosY(), 60);
  // An application's OnResize replaces the re-centring.
  int resized = 0;
  Lab->OnResize = [&](TObject*) { ++resized; };
  Lab->SetBounds(10, 10, 300, 300);
  EXPECT_EQ(resized, 1);
  EXPECT_EQ(Lab->PosX(), 100);
}

// An anchor at the ends of the Integer range puts the whole text outside the label: nothing
// but the background is drawn, and nothing overflows on the way.
TEST_F(RotLab, FarAnchorDrawsNothingInside) {
  const Integer far[][2] = {
      {2147483647, 150}, {150, -2147483647 - 1}, {-2147483647 - 1, 2147483647}};
  for (Integer angle : {0, 45}) {
    Lab->SetTextAngle(angle);
    for (const auto& p : far) {
      Lab->SetPosX(p[0]);
      Lab->SetPosY(p[1]);
      EXPECT_EQ(Lab->PosX(), p[0]);
      EXPECT_TRUE(Ink().Empty()) << angle << " " << p[0] << "," << p[1];
    }
  }
}

TEST_F(RotLab, DisabledTextIsEngraved) {
  Lab->SetEnabled(false);
  Application().ProcessMessages();
  TCanvas& c = Form->Canvas();
  int light = 0, shadow = 0, other = 0;
  TBox sh;
  for (Integer y = 0; y < Lab->Height(); ++y)
    for (Integer x = 0; x < Lab->Width(); ++x) {
      const TColor p = c.Pixels(Lab->Left() + x, Lab->Top() + y);
      if (p == clWhite) continue;
      if (ColorToRGB(p) == ColorToRGB(clBtnShadow)) {
        ++shadow;
        sh.Right = std::max(sh.Right, x);
        sh.Bottom = std::max(sh.Bottom, y);
      } else if (ColorToRGB(p) == ColorToRGB(clBtnHighlight)) {
        ++light;
      } else {
        ++other;
      }
    }
  // clBtnHighlight is white here, so the highlight copy shows only where it differs: the
  // shadow text is there, in clBtnShadow, and nothing black.
  EXPECT_GT(shadow, 50);
  EXPECT_EQ(other, 0);
  (void)light;
  // On a navy background the highlight copy shows one pixel right and down.
  Lab->SetColor(clNavy);
  Application().ProcessMessages();
  TBox hl;
  for (Integer y = 0; y < Lab->Height(); ++y)
    for (Integer x = 0; x < Lab->Width(); ++x)
      if (ColorToRGB(c.Pixels(Lab->Left() + x, Lab->Top() + y)) == ColorToRGB(clBtnHighlight)) {
        hl.Right = std::max(hl.Right, x);
        hl.Bottom = std::max(hl.Bottom, y);
      }
  EXPECT_EQ(hl.Right, sh.Right + 1);
  EXPECT_EQ(hl.Bottom, sh.Bottom + 1);
  testing_util::SavePicture(*Form, "rotlab_disabled");
}

TEST_F(RotLab, FrameAndTransparency) {
  Lab->SetFrameStyle(fsLowered);
  Application().ProcessMessages();
  TCanvas& c = Form->Canvas();
  // Lowered: outer top-left edge in the shadow colour clGray, outer bottom-right in the
  // highlight colour (the first colour passed, clWhite).
  EXPECT_EQ(c.Pixels(Lab->Left() + 5, Lab->Top()), clGray);
  EXPECT_EQ(c.Pixels(Lab->Left(), Lab->Top() + 5), clGray);
  EXPECT_EQ(c.Pixels(Lab->Left() + 5, Lab->Top() + 299), clWhite);
  // Transparent: the form's yellow shows around the text.
  Lab->SetTransparent(true);
  Application().ProcessMessages();
  EXPECT_EQ(c.Pixels(Lab->Left() + 20, Lab->Top() + 20), clYellow);
  Lab->SetAntiAlias(true);
  Lab->SetTextAngle(30);
  Lab->SetFrameStyle(fsRaised);
  Application().ProcessMessages();
  testing_util::SavePicture(*Form, "rotlab_30_antialiased");
}

TEST_F(RotLab, Assign) {
  TRotLab other(nullptr);
  other.SetAutoCenter(false);
  other.SetTextAngle(45);
  other.SetPosX(3);
  other.SetPosY(4);
  other.SetFrameStyle(fsRaised);
  other.SetAntiAlias(false);
  other.SetColor(clRed);
  TRotLab copy(nullptr);
  copy.Assign(&other);
  EXPECT_FALSE(copy.AutoCenter());
  EXPECT_EQ(copy.TextAngle(), 45);
  EXPECT_EQ(copy.PosX(), 3);
  EXPECT_EQ(copy.PosY(), 4);
  EXPECT_EQ(copy.FrameStyle(), fsRaised);
  EXPECT_FALSE(copy.AntiAlias());
  EXPECT_EQ(copy.Color(), clBtnFace);  // not taken
  TRotLab third(nullptr);
  other.AssignTo(&third);
  EXPECT_EQ(third.TextAngle(), 45);
  TLabel plain(nullptr);
  EXPECT_THROW(other.AssignTo(&plain), EConvertError);
}

}  // namespace
}  // namespace kyt
