// TOnOffBut: style pictures and their split, groups on one parent as tables of clicks, the
// mouse rules, the transparent mask over a parent background drawn by hand, disabled look,
// user images.
#include <string>
#include <vector>

#include "controls/KYT_onoffbut.h"
#include "platform/classes/streams.h"
#include "tests/support/controls_test_util.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

class OnOffBut : public testing_util::ControlsTest {};

TEST_F(OnOffBut, StylePicturesHaveTheirSizes) {
  // Glyph sizes (half the picture) per style, oobsCheckbox .. oobsUser5.
  const std::pair<Integer, Integer> glyph[] = {
      {16, 16}, {14, 14}, {18, 30}, {30, 18}, {18, 30}, {30, 18}, {14, 14}, {25, 25},
      {25, 25}, {25, 25}, {31, 31}, {17, 17}, {18, 18}, {18, 18}, {39, 49}, {49, 24},
      {48, 16}, {48, 16}, {24, 24}, {24, 24}, {24, 24}, {24, 24}, {24, 24}};
  TOnOffBut b;
  EXPECT_EQ(b.GlyphWidth(), 30);  // the default style oobsColSlideLR
  EXPECT_EQ(b.GlyphHeight(), 18);
  for (Integer s = oobsCheckbox; s <= oobsUser5; ++s) {
    SCOPED_TRACE(StringToUtf8(OnOffButStyleNames[s]));
    b.SetButtonStyle(static_cast<TOnOffButStyle>(s));
    EXPECT_EQ(b.GlyphWidth(), glyph[s - 1].first);
    EXPECT_EQ(b.GlyphHeight(), glyph[s - 1].second);
    for (bool st : {false, true})
      for (bool en : {false, true}) {
        EXPECT_EQ(b.Glyph(st, en).Width(), glyph[s - 1].first);
        EXPECT_EQ(b.Glyph(st, en).Height(), glyph[s - 1].second);
      }
    // The four glyphs differ from each other.
    Integer onOff = 0, enDis = 0;
    const TBitmap& g = b.Glyph(true, true);
    for (Integer y = 0; y < g.Height(); ++y)
      for (Integer x = 0; x < g.Width(); ++x) {
        onOff += g.GetPixel(x, y) != b.Glyph(false, true).GetPixel(x, y);
        enDis += g.GetPixel(x, y) != b.Glyph(true, false).GetPixel(x, y);
      }
    EXPECT_GT(onOff, 0);
    EXPECT_GT(enDis, 0);
  }
  EXPECT_EQ(OnOffButStyleNames[oobsUser], String());
  EXPECT_EQ(String(OnOffButStyleNames[oobsHDRight]), u"HDRIGHT");
}

TEST(OnOffButGlyphs, OddWidthLosesTheLastColumn) {
  // A 9 x 5 picture whose pixel (x, y) is RGB(10 x, 10 y, 0): glyphs of 4 x 2; the right
  // glyphs take columns 4..7, column 8 and row 4 are lost.
  TBitmap pic(9, 5);
  for (Integer y = 0; y < 5; ++y)
    for (Integer x = 0; x < 9; ++x) pic.SetPixel(x, y, RGB(10 * x, 10 * y, 0));
  TOnOffGlyphs g;
  for (auto& row : g)
    for (auto& b : row) b = std::make_unique<TBitmap>();
  Integer w = 0, h = 0;
  SplitOnOffGlyphs(pic, g, w, h);
  EXPECT_EQ(w, 4);
  EXPECT_EQ(h, 2);
  struct Case {
    bool State, Enabled;
    Integer X, Y;
    TColor Expected;
  };
  const Case cases[] = {
      {true, true, 0, 0, RGB(0, 0, 0)},     {true, true, 3, 1, RGB(30, 10, 0)},
      {false, true, 0, 0, RGB(40, 0, 0)},   {false, true, 3, 1, RGB(70, 10, 0)},
      {true, false, 0, 0, RGB(0, 20, 0)},   {true, false, 3, 1, RGB(30, 30, 0)},
      {false, false, 0, 0, RGB(40, 20, 0)}, {false, false, 3, 1, RGB(70, 30, 0)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(g[c.State][c.Enabled]->Width(), 4);
    EXPECT_EQ(g[c.State][c.Enabled]->GetPixel(c.X, c.Y), c.Expected)
        << c.State << c.Enabled << " " << c.X << "," << c.Y;
  }
}

TEST_F(OnOffBut, DefaultsAndSpaces) {
  TOnOffBut b;
  EXPECT_EQ(b.Width(), 100);
  EXPECT_EQ(b.Height(), 50);
  EXPECT_TRUE(b.OnOff());
  EXPECT_EQ(b.ButtonStyle(), oobsColSlideLR);
  EXPECT_EQ(b.LeftSpace(), 35);
  EXPECT_EQ(b.TopSpace(), 18);
  EXPECT_EQ(b.MouseAction(), oomaFocused);
  EXPECT_TRUE(b.AllowAllOff());
  EXPECT_EQ(b.LeftTextAlignment(), taRightJustify);
  EXPECT_EQ(b.RightTextAlignment(), taLeftJustify);
  EXPECT_EQ(b.TopTextAlignment(), taCenter);
  // AutoCenter on: writing LeftSpace re-centres: (100 - 30) div 2 = 35, (50 - 18) div 2 = 16.
  b.SetLeftSpace(3);
  EXPECT_EQ(b.LeftSpace(), 35);
  EXPECT_EQ(b.TopSpace(), 16);
  b.SetAutoCenter(false);
  b.SetLeftSpace(-4);
  EXPECT_EQ(b.LeftSpace(), 35);
  b.SetLeftSpace(500);
  EXPECT_EQ(b.LeftSpace(), 100);
  b.SetTopSpace(80);
  EXPECT_EQ(b.TopSpace(), 50);
  b.SetColorScheme(csSystem);
  EXPECT_EQ(b.ColorGrayLine(), clBtnShadow);
  EXPECT_EQ(b.ColorWhiteLine(), clBtnHighlight);
  b.SetMode(oobmSpeedBut);
  EXPECT_FALSE(b.OnOff());
}

// Three buttons of group 1 on one panel and one of group 1 on another panel, all pressed
// anywhere (oomaPlain).
class OnOffGroup : public OnOffBut {
 protected:
  void SetUp() override {
    OnOffBut::SetUp();
    form.SetBounds(0, 0, 400, 300);
    p1.SetBounds(0, 0, 200, 300);
    p1.SetParent(&form);
    p2.SetBounds(200, 0, 200, 300);
    p2.SetParent(&form);
    for (Integer i = 0; i < 4; ++i) {
      b[i].SetBounds(0, 60 * (i % 3), 100, 50);
      b[i].SetParent(i < 3 ? &p1 : &p2);
      b[i].SetMouseAction(oomaPlain);
      b[i].SetGroupIndex(1);  // switching the group on switches the earlier ones off
    }
    form.Show();
  }
  void TearDown() override {
    parts.reset();  // the windows go before the fixture checks that none is left
    OnOffBut::TearDown();
  }
  std::string States() {
    std::string s;
    for (auto& x : b) s += x.OnOff() ? 'T' : 'F';
    return s;
  }
  void ClickOn(Integer i) {
    Desk().AdvanceTime(1000);  // no double click
    Desk().Click(b[i], 50, 25);
  }
  struct TParts {
    TForm form;
    TCustomControl p1, p2;
    TOnOffBut b[4];
  };
  std::unique_ptr<TParts> parts = std::make_unique<TParts>();
  TForm& form = parts->form;
  TCustomControl &p1 = parts->p1, &p2 = parts->p2;
  TOnOffBut (&b)[4] = parts->b;
};

TEST_F(OnOffGroup, ClicksSwitchTheGroupAsRadioButtons) {
  EXPECT_EQ(States(), "FFTT");
  struct Step {
    Integer Click;
    const char* Expected;
  };
  const Step steps[] = {
      {0, "TFFT"},  // b0 on, b2 off; b3 is on another panel
      {0, "FFFT"},  // AllowAllOff: the lit one goes off
      {1, "FTFT"}, {2, "FFTT"}, {3, "FFTF"},
  };
  for (const Step& s : steps) {
    ClickOn(s.Click);
    EXPECT_EQ(States(), s.Expected) << "click on " << s.Click;
  }
}

// Tab reaches the buttons in turn, and Space switches the focused one as a click does: the
// group follows, OnClick fires; with MouseAction oomaNone Space does nothing; a speed button
// comes back off after its OnClick.
TEST_F(OnOffGroup, SpaceSwitchesTheFocusedButtonAsAClick) {
  Integer clicks = 0;
  for (auto& x : b) x.OnClick = [&](TObject*) { ++clicks; };
  b[0].SetFocus();
  ASSERT_TRUE(b[0].Focused());
  Desk().PressKey(VK_SPACE);
  EXPECT_EQ(States(), "TFFT");
  Desk().PressKey(VK_TAB);
  ASSERT_TRUE(b[1].Focused());
  Desk().PressKey(VK_SPACE);
  EXPECT_EQ(States(), "FTFT");
  EXPECT_EQ(clicks, 2);
  b[1].SetMouseAction(oomaNone);
  Desk().PressKey(VK_SPACE);
  EXPECT_EQ(States(), "FTFT");
  EXPECT_EQ(clicks, 2);
  Desk().PressKey(VK_TAB);
  ASSERT_TRUE(b[2].Focused());
  b[2].SetMode(oobmSpeedBut);
  Desk().PressKey(VK_SPACE);
  EXPECT_EQ(clicks, 3);
  EXPECT_EQ(States(), "FFFT") << "the speed button's press switched b1 off, its release itself";
}

TEST_F(OnOffGroup, WithoutAllowAllOffTheLitButtonStaysLit) {
  b[0].SetAllowAllOff(false);  // spreads through the group on p1
  EXPECT_FALSE(b[1].AllowAllOff());
  EXPECT_FALSE(b[2].AllowAllOff());
  EXPECT_TRUE(b[3].AllowAllOff());  // another parent
  EXPECT_EQ(States(), "FFTT");
  const struct {
    Integer Click;
    const char* Expected;
  } steps[] = {{2, "FFTT"}, {1, "FTFT"}, {1, "FTFT"}, {0, "TFFT"}};
  for (const auto& s : steps) {
    ClickOn(s.Click);
    EXPECT_EQ(States(), s.Expected) << "click on " << s.Click;
  }
  b[0].SetOnOff(false);  // ignored
  EXPECT_EQ(States(), "TFFT");
  b[2].SetOnOff(true);
  EXPECT_EQ(States(), "FFTT");
  // A button joining the group hands its AllowAllOff to the others.
  TOnOffBut extra;
  extra.SetParent(&p1);
  extra.SetOnOff(false);
  extra.SetGroupIndex(1);
  EXPECT_TRUE(b[0].AllowAllOff());
  EXPECT_TRUE(b[2].AllowAllOff());
  EXPECT_EQ(States(), "FFTT");  // extra is off: nobody is switched off
}

TEST_F(OnOffGroup, LoadedAnnouncesTheGroup) {
  b[0].BeginLoading();
  b[0].SetOnOff(true);  // no announcement while loading
  EXPECT_EQ(States(), "TFTT");
  b[0].EndLoading();
  EXPECT_EQ(States(), "TFFT");
}

TEST_F(OnOffBut, SpeedModeAndMouseActions) {
  TForm form;
  form.SetBounds(0, 0, 300, 200);
  TOnOffBut b;
  b.SetParent(&form);
  b.SetAutoCenter(false);
  form.Show();
  ASSERT_EQ(b.LeftSpace(), 35);  // glyph strictly inside 35 < X < 65, 18 < Y < 36
  ASSERT_EQ(b.TopSpace(), 18);
  Integer clicks = 0;
  b.OnClick = [&](TObject*) { ++clicks; };
  b.SetMode(oobmSpeedBut);
  Desk().MouseDown(b, mbLeft, 50, 25);
  EXPECT_TRUE(b.OnOff());
  EXPECT_EQ(clicks, 0);
  Desk().MouseUp(b, mbLeft, 50, 25);
  EXPECT_FALSE(b.OnOff());
  EXPECT_EQ(clicks, 1);
  b.SetMode(oobmNormalBut);
  struct Case {
    TOOButMouseAction Action;
    Integer X, Y;
    bool Switches;
  };
  const Case cases[] = {
      {oomaFocused, 50, 25, true},  {oomaFocused, 10, 25, false},  // on the left text's place
      {oomaFocused, 35, 25, false},                                // the glyph's edge
      {oomaFocused, 36, 19, true},  {oomaFocused, 64, 35, true},  {oomaFocused, 65, 25, false},
      {oomaPlain, 10, 25, true},    {oomaPlain, 90, 45, true},    {oomaNone, 50, 25, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.Action) << " " << c.X << "," << c.Y);
    b.SetMouseAction(c.Action);
    const bool before = b.OnOff();
    clicks = 0;
    Desk().AdvanceTime(1000);
    Desk().Click(b, c.X, c.Y);
    EXPECT_EQ(b.OnOff() != before, c.Switches);
    EXPECT_EQ(clicks, c.Switches ? 1 : 0);
  }
  // The right button never switches.
  b.SetMouseAction(oomaPlain);
  const bool before = b.OnOff();
  Desk().AdvanceTime(1000);
  Desk().Click(b, 50, 25, mbRight);
  EXPECT_EQ(b.OnOff(), before);
}

// A parent that paints its own background by hand: yellow left of x = 60, aqua from there.
class TStripes : public TCustomControl {
 public:
  using TCustomControl::TCustomControl;

 protected:
  void Paint() override {
    Canvas().Brush().SetColor(clYellow);
    Canvas().FillRect({0, 0, 60, Height()});
    Canvas().Brush().SetColor(clAqua);
    Canvas().FillRect({60, 0, Width(), Height()});
  }
};

// The check box's on/enabled glyph (16 x 16) as authored: row 0 and column 15 are
// see-through, (1, 1) is the frame's grey (128, 128, 128), (5, 5) the white box.
TEST_F(OnOffBut, TransparentMaskShowsTheParent) {
  TStripes parent;
  parent.SetBounds(0, 0, 200, 100);
  TOnOffBut b;
  b.SetBounds(10, 10, 100, 50);
  b.SetParent(&parent);
  b.SetAutoCenter(false);
  b.SetButtonStyle(oobsCheckbox);
  b.SetLeftSpace(40);  // the glyph covers x 41..56, y 11..26 of the button
  b.SetTopSpace(10);
  b.SetColorBackgnd(clLime);
  Application().ProcessMessages();
  TCanvas& c = b.Canvas();
  // Opaque: see-through pixels take ColorBackgnd.
  EXPECT_EQ(c.Pixels(41, 11), clLime);
  EXPECT_EQ(c.Pixels(42, 12), RGB(128, 128, 128));
  EXPECT_EQ(c.Pixels(46, 16), clWhite);
  EXPECT_EQ(c.Pixels(20, 40), clLime);
  b.SetTransparent(true);
  Application().ProcessMessages();
  // Button x + 10 = parent x: (41, 11) lies over yellow (parent x 51), (56, 16) over aqua.
  EXPECT_EQ(c.Pixels(41, 11), clYellow);
  EXPECT_EQ(c.Pixels(56, 16), clAqua);
  EXPECT_EQ(c.Pixels(42, 12), RGB(128, 128, 128));
  EXPECT_EQ(c.Pixels(46, 16), clWhite);
  EXPECT_EQ(c.Pixels(20, 40), clYellow);
  EXPECT_EQ(c.Pixels(90, 40), clAqua);
  // The lowered frame stays: outer top-left shadow, outer bottom-right light.
  EXPECT_EQ(c.Pixels(50, 0), clGray);
  EXPECT_EQ(c.Pixels(80, 49), clWhite);
  // The mask: black on the frame and the glyph's drawn pixels, white elsewhere.
  EXPECT_EQ(b.Mask().GetPixel(42, 12), clBlack);
  EXPECT_EQ(b.Mask().GetPixel(41, 11), clWhite);
  EXPECT_EQ(b.Mask().GetPixel(50, 0), clBlack);
  EXPECT_EQ(b.Mask().GetPixel(20, 40), clWhite);
}

TEST_F(OnOffBut, TextsAndTheDisabledLook) {
  TOnOffBut b;
  b.SetBounds(0, 0, 200, 60);
  b.SetAutoCenter(false);
  b.SetLeftSpace(80);
  b.SetTopSpace(20);
  b.SetButtonStyle(oobsCheckbox);
  b.SetLeftText(u"Wm");
  b.SetColorText(clRed);
  b.SetFrameStyle(fsNone);
  b.Paint();
  TBitmap probe(10, 10);
  probe.Canvas().Font().Assign(&b.Font());
  const Integer tw = probe.Canvas().TextWidth(u"Wm");
  const Integer h = probe.Canvas().TextHeight(u"(8g]}\u00DC\u00C4\u00A7");
  // Right-justified left text: x = 80 - tw - 3, y = 20 + (16 - h) div 2.
  const TRect box = Bounds(80 - tw - 3, 20 + (16 - h) / 2, tw, h);
  const TBitmap& p = HeadlessBackend().SurfaceOf(b);
  Integer red = 0, outside = 0;
  for (Integer y = 0; y < 60; ++y)
    for (Integer x = 0; x < 80; ++x) {
      const bool text = p.GetPixel(x, y) == clRed;
      red += text;
      outside += text && !(x >= box.Left && x < box.Right && y >= box.Top && y < box.Bottom);
      EXPECT_EQ(b.Mask().GetPixel(x, y) == clBlack, text) << x << "," << y;
    }
  EXPECT_GT(red, 0);
  EXPECT_EQ(outside, 0);
  // Disabled: the bottom-row glyph (the authored grey of the frame, 156) and the engraved text.
  b.SetEnabled(false);
  b.Paint();
  EXPECT_EQ(p.GetPixel(82, 22), RGB(156, 156, 156));
  Integer white = 0, grey = 0;
  for (Integer y = box.Top; y <= box.Bottom; ++y)
    for (Integer x = box.Left; x <= box.Right; ++x) {
      white += p.GetPixel(x, y) == clWhite;
      grey += p.GetPixel(x, y) == clGray;
    }
  EXPECT_GT(white, 0);
  EXPECT_GT(grey, 0);
  EXPECT_EQ(p.GetPixel(box.Left + tw / 2, 5), TColor(ColorToRGB(clBtnFace)));
}

TEST_F(OnOffBut, UserImages) {
  TOnOffBut b;
  // The initial user images: a cross (off/enabled) and a circle (on/enabled), 20 x 20.
  EXPECT_EQ(b.UserGlyph(false, true).Width(), 20);
  EXPECT_EQ(b.UserGlyph(false, true).GetPixel(10, 10), clBlack);
  EXPECT_EQ(b.UserGlyph(false, true).GetPixel(19, 1), clBlack);
  EXPECT_EQ(b.UserGlyph(true, true).GetPixel(10, 5), clBlack);
  EXPECT_EQ(b.UserGlyph(true, true).GetPixel(10, 10), clWhite);
  EXPECT_EQ(b.UserGlyph(true, false).GetPixel(10, 10), clWhite);
  b.SetButtonStyle(oobsUser);
  EXPECT_EQ(b.Glyph(false, true).GetPixel(10, 10), clBlack);
  EXPECT_EQ(b.GlyphWidth(), 30);  // the glyph size of the previous style stays
  // SetUserGlyph takes the four quadrants of a 40 x 30 picture; the caller keeps it.
  TBitmap pic(40, 30);
  const TColor quad[2][2] = {{clYellow, clLime}, {clBlue, clRed}};  // [state][enabled]
  pic.Canvas().Brush().SetColor(clRed);
  pic.Canvas().FillRect({0, 0, 20, 15});
  pic.Canvas().Brush().SetColor(clLime);
  pic.Canvas().FillRect({20, 0, 40, 15});
  pic.Canvas().Brush().SetColor(clBlue);
  pic.Canvas().FillRect({0, 15, 20, 30});
  pic.Canvas().Brush().SetColor(clYellow);
  pic.Canvas().FillRect({20, 15, 40, 30});
  b.SetUserGlyph(pic);
  for (bool st : {false, true})
    for (bool en : {false, true}) {
      EXPECT_EQ(b.UserGlyph(st, en).Width(), 20);
      EXPECT_EQ(b.UserGlyph(st, en).Height(), 15);
      EXPECT_EQ(b.UserGlyph(st, en).GetPixel(10, 7), quad[st][en]);
      EXPECT_EQ(b.Glyph(st, en).GetPixel(10, 7), quad[st][en]);  // oobsUser reloaded
    }
  EXPECT_EQ(pic.Width(), 40);
  // From a file; an unreadable file raises the loader's error and changes nothing.
  test::TempDir dir;
  TBitmap fromFile(8, 8);
  fromFile.Canvas().Brush().SetColor(clAqua);
  fromFile.Canvas().FillRect({0, 0, 8, 8});
  fromFile.SaveToFile(dir.U("u.bmp"));
  b.LoadUserGlyph(dir.U("u.bmp"));
  EXPECT_EQ(b.UserGlyph(true, true).Width(), 4);
  EXPECT_EQ(b.Glyph(false, false).GetPixel(1, 1), clAqua);
  EXPECT_THROW(b.LoadUserGlyph(dir.U("missing.bmp")), EFOpenError);
  dir.Put("bad.bmp", "not a bitmap");
  EXPECT_THROW(b.LoadUserGlyph(dir.U("bad.bmp")), EInvalidGraphic);
  EXPECT_EQ(b.UserGlyph(true, true).Width(), 4);
}

TEST_F(OnOffBut, AssignCopiesTheListedSettings) {
  TOnOffBut a, b;
  a.SetButtonStyle(oobsBulb);
  a.SetLeftText(u"L");
  a.SetGroupIndex(3);
  a.SetColorText(clRed);
  a.SetOnOff(false);
  a.SetEnabled(false);
  b.Assign(&a);
  EXPECT_EQ(b.ButtonStyle(), oobsBulb);
  EXPECT_EQ(b.GlyphWidth(), 39);
  EXPECT_EQ(b.Glyph(true, true).Width(), 39);
  EXPECT_EQ(b.LeftText(), u"L");
  EXPECT_EQ(b.ColorText(), clRed);
  EXPECT_FALSE(b.OnOff());
  EXPECT_FALSE(b.Enabled());
  EXPECT_EQ(b.GroupIndex(), 0);  // not copied
}

}  // namespace
}  // namespace kyt
