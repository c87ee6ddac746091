// The non-client parts of windowed controls: border, bevels and border width around the client
// area, scroll bars with their input, and the caret.
#include <algorithm>
#include <array>
#include <memory>
#include <string>

#include "platform/controls/caret.h"
#include "platform/graphics/edges.h"
#include "tests/support/controls_test_util.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

using testing_util::Log;

class NonClient : public testing_util::ControlsTest {};

// ---- the client area ------------------------------------------------------------------------

struct ClientCase {
  const char* Name;
  std::function<void(TCustomControl&)> Setup;
  TRect Expected;  // the client area in window coordinates
};

TEST_F(NonClient, TheClientAreaLeavesOutBorderBevelsBorderWidthAndBars) {
  // A 100 x 80 control; areas worked by hand from the thicknesses: bsSingle 2 pixels with
  // Ctl3D, 1 without; bevels BevelWidth per edge that is not bvNone (only with a BevelKind);
  // BorderWidth; 16 pixels per shown bar on the right and at the bottom.
  const ClientCase cases[] = {
      {"nothing", [](TCustomControl&) {}, {0, 0, 100, 80}},
      {"a single 3-D border",
       [](TCustomControl& c) { c.SetBorderStyle(bsSingle); },
       {2, 2, 98, 78}},
      {"a single flat border",
       [](TCustomControl& c) {
         c.SetBorderStyle(bsSingle);
         c.SetCtl3D(false);
       },
       {1, 1, 99, 79}},
      {"a border width of 3 inside the border",
       [](TCustomControl& c) {
         c.SetBorderStyle(bsSingle);
         c.SetBorderWidth(3);
       },
       {5, 5, 95, 75}},
      {"bevels count only with a bevel kind",
       [](TCustomControl& c) {
         c.SetBevelInner(bvRaised);
         c.SetBevelOuter(bvLowered);
         c.SetBevelWidth(2);
       },
       {0, 0, 100, 80}},
      {"two bevels of width 2",
       [](TCustomControl& c) {
         c.SetBevelKind(bkFlat);
         c.SetBevelInner(bvRaised);
         c.SetBevelOuter(bvLowered);
         c.SetBevelWidth(2);
       },
       {4, 4, 96, 76}},
      {"an inner bevel of none counts nothing",
       [](TCustomControl& c) {
         c.SetBevelKind(bkTile);
         c.SetBevelInner(bvNone);
         c.SetBevelOuter(bvRaised);
       },
       {1, 1, 99, 79}},
      {"a vertical bar", [](TCustomControl& c) { c.ShowScrollBar(SB_VERT, true); }, {0, 0, 84, 80}},
      {"a horizontal bar",
       [](TCustomControl& c) { c.ShowScrollBar(SB_HORZ, true); },
       {0, 0, 100, 64}},
      {"both bars inside a 3-D border",
       [](TCustomControl& c) {
         c.SetBorderStyle(bsSingle);
         c.ShowScrollBar(SB_BOTH, true);
       },
       {2, 2, 82, 62}},
      {"bars hidden again",
       [](TCustomControl& c) {
         c.ShowScrollBar(SB_BOTH, true);
         c.ShowScrollBar(SB_HORZ, false);
       },
       {0, 0, 84, 80}},
  };
  for (const ClientCase& k : cases) {
    SCOPED_TRACE(k.Name);
    TForm f;
    f.SetBounds(200, 100, 300, 200);
    auto* c = new TCustomControl(&f);
    c->SetBounds(10, 20, 100, 80);
    c->SetParent(&f);
    k.Setup(*c);
    const TRect e = k.Expected;
    EXPECT_EQ(c->ClientArea(), e);
    EXPECT_EQ(c->ClientRect(), (TRect{0, 0, e.Width(), e.Height()}));
    EXPECT_EQ(c->ClientWidth(), e.Width());
    EXPECT_EQ(c->ClientHeight(), e.Height());
    EXPECT_EQ(c->ClientOffset(), e.TopLeft());
    // The form's client area starts at its own corner (200, 100); the control at (10, 20) in
    // it; its client area at its offset.
    EXPECT_EQ(c->ClientToScreen({0, 0}), (TPoint{210 + e.Left, 120 + e.Top}));
    EXPECT_EQ(c->ScreenToClient({210 + e.Left + 5, 120 + e.Top + 6}), (TPoint{5, 6}));
  }
}

TEST_F(NonClient, Ctl3DAndBiDiModeFollowTheParentUntilSet) {
  TForm f;
  auto* panel = new TCustomControl(&f);
  panel->SetParent(&f);
  auto* c = new TCustomControl(&f);
  c->SetBounds(0, 0, 50, 50);
  c->SetBorderStyle(bsSingle);
  c->SetParent(panel);
  EXPECT_TRUE(c->ParentCtl3D());
  panel->SetCtl3D(false);
  EXPECT_FALSE(c->Ctl3D());
  EXPECT_EQ(c->ClientOffset(), (TPoint{1, 1})) << "a flat border";
  c->SetCtl3D(true);
  EXPECT_FALSE(c->ParentCtl3D());
  panel->SetCtl3D(false);
  EXPECT_EQ(c->ClientOffset(), (TPoint{2, 2}));
  c->SetParentCtl3D(true);
  EXPECT_EQ(c->ClientOffset(), (TPoint{1, 1}));
  panel->SetBiDiMode(bdRightToLeft);
  EXPECT_EQ(c->BiDiMode(), bdRightToLeft);
  c->SetBiDiMode(bdLeftToRight);
  EXPECT_FALSE(c->ParentBiDiMode());
  panel->SetBiDiMode(bdRightToLeftNoAlign);
  EXPECT_EQ(c->BiDiMode(), bdLeftToRight);
}

TEST_F(NonClient, AFormsBorderStyleIsItsFrameAndTakesNothingOff) {
  TForm f;
  f.SetBounds(0, 0, 200, 100);
  EXPECT_EQ(f.BorderStyle(), bsSizeable);
  f.ShowScrollBar(SB_VERT, false);
  EXPECT_EQ(f.ClientRect(), (TRect{0, 0, 200, 100}));
}

// A control that records its WM_SIZE messages and its mouse events.
class TSizeLogger : public TCustomControl {
 public:
  TSizeLogger(TComponent* Owner, Log& Out) : TCustomControl(Owner), FLog(Out) {}

 protected:
  void WndProc(TMessage& M) override {
    if (M.Msg == WM_SIZE) {
      TWMSize s(M);
      FLog.push_back("size " + std::to_string(s.Width()) + "x" + std::to_string(s.Height()));
    }
    TCustomControl::WndProc(M);
  }

 private:
  Log& FLog;
};

TEST_F(NonClient, ChangesOfTheClientAreaAnnounceTheClientSize) {
  Log out;
  TForm f;
  auto* c = new TSizeLogger(&f, out);
  c->SetParent(&f);
  c->SetBounds(0, 0, 100, 80);
  c->SetBorderStyle(bsSingle);
  c->ShowScrollBar(SB_VERT, true);
  c->ShowScrollBar(SB_VERT, true);  // no change, no message
  c->SetWidth(120);
  EXPECT_EQ(out, (Log{"size 100x80", "size 96x76", "size 80x76", "size 100x76"}));
}

// A panel at (10, 10), 120 x 100, with a single border (2 pixels) and a vertical bar.
TCustomControl* PanelWithBar(TForm& F) {
  auto* panel = new TCustomControl(&F);
  panel->SetBounds(10, 10, 120, 100);
  panel->SetParent(&F);
  panel->SetBorderStyle(bsSingle);
  panel->ShowScrollBar(SB_VERT, true);
  return panel;
}

TEST_F(NonClient, ChildrenLieInTheClientAreaOfTheirParent) {
  // A panel with a 3-D border and a vertical bar holds a child window and an aligned graphic
  // control; a click on the child reaches it at its own client coordinates, and the captured
  // form shows the child at border + position.
  Log out;
  TForm f;
  f.SetBounds(0, 0, 200, 150);
  auto* panel = PanelWithBar(f);
  panel->SetColor(clWhite);
  auto* child = new TCustomControl(&f);
  child->SetBounds(5, 6, 30, 20);
  child->SetColor(clRed);
  child->SetParent(panel);
  testing_util::LogMouseEvents(*child, "child", out);
  auto* strip = new TGraphicControl(&f);
  strip->SetAlign(alTop);
  strip->SetHeight(4);
  strip->SetParent(panel);
  EXPECT_EQ(strip->BoundsRect(), (TRect{0, 0, 100, 4})) << "aligned in the client width";
  f.Show();
  EXPECT_EQ(child->ClientToScreen({0, 0}), (TPoint{10 + 2 + 5, 10 + 2 + 6}));
  Desk().Click(TPoint{10 + 2 + 5 + 3, 10 + 2 + 6 + 4});
  EXPECT_EQ(out, (Log{"child Enter", "child Move 3,4 []", "child Down L 3,4 [L]",
                      "child Up L 3,4 []", "child Click"}));
  auto shot = Desk().CaptureForm(f);
  EXPECT_EQ(shot->GetPixel(17, 18), clRed) << "the child's first pixel";
  EXPECT_EQ(shot->GetPixel(16, 18), clWhite) << "the panel's client area left of it";
  EXPECT_NE(shot->GetPixel(11, 18), clWhite) << "the panel's border";
}

// A press in the client area holds the capture; its release over the control's own scroll bar
// is still the control's (the capture ends before the release is delivered). The panel's client
// area is 120 - 2 * 2 - 16 = 100 wide: client x 105 is on the bar.
TEST_F(NonClient, AReleaseOverTheBarEndsAPressMadeInTheClientArea) {
  Log out;
  TForm f;
  f.SetBounds(0, 0, 200, 150);
  auto* panel = PanelWithBar(f);
  testing_util::LogMouseEvents(*panel, "P", out);
  panel->OnMouseUp = [&](TObject*, TMouseButton, TShiftState, Integer x, Integer y) {
    out.push_back("P Up " + std::to_string(x) + "," + std::to_string(y) + " captured " +
                  std::to_string(panel->MouseCapture()));
  };
  f.Show();
  Desk().MouseDown(*panel, mbLeft, 10, 10);
  Desk().MouseUp(*panel, mbLeft, 105, 20);
  EXPECT_NE(std::find(out.begin(), out.end(), "P Up 105,20 captured 0"), out.end());
}

// ---- painting of border and bars -------------------------------------------------------------

TEST_F(NonClient, TheBorderAndTheBarsArePaintedAroundTheClientArea) {
  // A 40 x 40 white control with a 3-D border and a vertical bar of range 0..9, page 5,
  // position 0. Pixels worked by hand:
  // - the border: outer line clBtnShadow (128) on top and left, clBtnHighlight (255) on the
  //   bottom and right; inner line cl3DDkShadow (0) on top and left, cl3DLight (223) on the
  //   bottom and right;
  // - the bar: x 22..37, y 2..37; its up arrow y 2..17 and down arrow y 22..37 would need 32
  //   of the 36 pixels, leaving a track of 4 (y 18..21) shorter than the 8-pixel minimum
  //   thumb: no thumb;
  // - the up arrow's face: raised edge (cl3DLight at its top-left corner (22, 2)), clBtnFace
  //   inside; its glyph: depth (16 + 1) / 4 = 4 rows of clBtnText, 1, 3, 5, 7 pixels wide,
  //   centred at x = (22 + 38 - 1) / 2 = 29, starting at y = (2 + 18 - 4) / 2 = 8.
  TForm f;
  auto* c = new TCustomControl(&f);
  c->SetBounds(0, 0, 40, 40);
  c->SetColor(clWhite);
  c->SetParent(&f);
  c->SetBorderStyle(bsSingle);
  c->ShowScrollBar(SB_VERT, true);
  c->SetScrollInfo(SB_VERT, {0, 9, 5, 0, 0});
  f.Show();
  Application().ProcessMessages();
  const TBitmap& s = Desk().SurfaceOf(*c);
  const TColor grey = RGB(128, 128, 128), light = RGB(223, 223, 223), face = RGB(192, 192, 192);
  EXPECT_EQ(s.GetPixel(10, 0), grey);
  EXPECT_EQ(s.GetPixel(0, 10), grey);
  EXPECT_EQ(s.GetPixel(10, 39), clWhite);
  EXPECT_EQ(s.GetPixel(39, 10), clWhite);
  EXPECT_EQ(s.GetPixel(10, 1), clBlack);
  EXPECT_EQ(s.GetPixel(1, 10), clBlack);
  EXPECT_EQ(s.GetPixel(10, 38), light);
  EXPECT_EQ(s.GetPixel(38, 10), light);
  EXPECT_EQ(s.GetPixel(2, 2), clWhite) << "the client area";
  EXPECT_EQ(s.GetPixel(21, 37), clWhite) << "the client area's last pixel";
  EXPECT_EQ(s.GetPixel(22, 2), light) << "the arrow's raised edge";
  EXPECT_EQ(s.GetPixel(25, 5), face);
  const Integer widths[] = {1, 3, 5, 7};
  for (Integer row = 0; row < 4; ++row) {
    for (Integer x = 24; x <= 34; ++x) {
      const bool ink = std::abs(x - 29) <= widths[row] / 2;
      EXPECT_EQ(s.GetPixel(x, 8 + row), ink ? clBlack : face) << x << "," << 8 + row;
    }
  }
  EXPECT_EQ(s.GetPixel(30, 19), RGB(192, 192, 192)) << "the track in clScrollBar, no thumb";
}

// ---- scroll bar input -------------------------------------------------------------------------

// A control that scrolls like a list: a line is 1, a page the bar's page, the thumb sets the
// position; it logs every scroll message and sets the bar's position after it.
class TScroller : public TCustomControl {
 public:
  TScroller(TComponent* Owner, Log& Out) : TCustomControl(Owner), FLog(Out) {}

 protected:
  void WndProc(TMessage& M) override {
    if (M.Msg == WM_VSCROLL || M.Msg == WM_HSCROLL) {
      const Integer bar = M.Msg == WM_VSCROLL ? SB_VERT : SB_HORZ;
      TWMScroll s(M);
      static const char* kNames[] = {"LINEUP",   "LINEDOWN",      "PAGEUP",
                                     "PAGEDOWN", "THUMBPOSITION", "THUMBTRACK",
                                     "TOP",      "BOTTOM",        "ENDSCROLL"};
      std::string t = std::string(bar == SB_VERT ? "V " : "H ") + kNames[s.ScrollCode()];
      const TScrollInfo i = GetScrollInfo(bar);
      Integer pos = i.Pos;
      switch (s.ScrollCode()) {
        case SB_LINEUP:
          --pos;
          break;
        case SB_LINEDOWN:
          ++pos;
          break;
        case SB_PAGEUP:
          pos -= i.Page;
          break;
        case SB_PAGEDOWN:
          pos += i.Page;
          break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
          pos = s.Pos();
          t += " " + std::to_string(s.Pos());
          break;
        default:
          break;
      }
      FLog.push_back(t);
      SetScrollPos(bar, pos);
      return;
    }
    TCustomControl::WndProc(M);
  }

 private:
  Log& FLog;
};

struct ScrollCase {
  const char* Name;
  std::function<void(TScroller&, THeadlessBackend&)> Act;
  Log Expected;
  Integer Pos;  // the vertical bar's position at the end
};

TEST_F(NonClient, ScrollBarInputGivesScrollMessages) {
  // A 100 x 100 control with a vertical bar (x 84..99): up arrow y 0..15, down arrow y 84..99,
  // track y 16..83 (68 pixels). Range 0..99, page 10: the largest position is 90, the thumb
  // 68 * 10 / 100 = 6, raised to 8 pixels, on a free track of 60 pixels: at position p it
  // starts at 16 + 60 p / 90 (rounded down). Points are client coordinates (the client area is
  // 84 wide, so x = 90 lies on the bar). Repeats come at 350 ms, then every 50 ms.
  const ScrollCase cases[] = {
      {"a click on the down arrow",
       [](TScroller& c, THeadlessBackend& d) { d.Click(c, 90, 90); },
       {"V LINEDOWN", "V ENDSCROLL"},
       1},
      {"a click on the up arrow at the start still sends the line",
       [](TScroller& c, THeadlessBackend& d) { d.Click(c, 90, 5); },
       {"V LINEUP", "V ENDSCROLL"},
       0},
      {"holding the down arrow repeats at 350, 400 and 450 ms",
       [](TScroller& c, THeadlessBackend& d) {
         d.MouseDown(c, mbLeft, 90, 90);
         d.AdvanceTime(349);
         d.AdvanceTime(101);
         d.MouseUp(c, mbLeft, 90, 90);
       },
       {"V LINEDOWN", "V LINEDOWN", "V LINEDOWN", "V LINEDOWN", "V ENDSCROLL"},
       4},
      {"no repeat while the pointer is off the pressed arrow",
       [](TScroller& c, THeadlessBackend& d) {
         d.MouseDown(c, mbLeft, 90, 90);
         d.MouseMove(c, 90, 50);
         d.AdvanceTime(500);
         d.MouseMove(c, 90, 95);
         d.AdvanceTime(50);
         d.MouseUp(c, mbLeft, 90, 95);
       },
       {"V LINEDOWN", "V LINEDOWN", "V ENDSCROLL"},
       2},
      {"a click on the track below the thumb pages down",
       [](TScroller& c, THeadlessBackend& d) { d.Click(c, 90, 60); },
       {"V PAGEDOWN", "V ENDSCROLL"},
       10},
      {"a held page stops when the thumb reaches the pointer",
       // Pointer at y 40. Thumb at 0: 16..23; after one page (10): 22..29; at 20: 29..36; at
       // 30: 36..43, which holds the pointer.
       [](TScroller& c, THeadlessBackend& d) {
         d.MouseDown(c, mbLeft, 90, 40);
         d.AdvanceTime(1000);
         d.MouseUp(c, mbLeft, 90, 40);
       },
       {"V PAGEDOWN", "V PAGEDOWN", "V PAGEDOWN", "V ENDSCROLL"},
       30},
      {"dragging the thumb tracks and ends with the position",
       // Grip 4 pixels into the thumb (y 20); at y 50 the thumb starts 30 pixels into the
       // track: 30 * 90 / 60 = 45; past the end it stops at 90.
       [](TScroller& c, THeadlessBackend& d) {
         d.MouseDown(c, mbLeft, 90, 20);
         d.MouseMove(c, 90, 50);
         d.MouseMove(c, 90, 50);
         d.MouseMove(c, 90, 300);
         d.MouseUp(c, mbLeft, 90, 300);
       },
       {"V THUMBTRACK 45", "V THUMBTRACK 90", "V THUMBPOSITION 90", "V ENDSCROLL"},
       90},
      {"a wheel notch scrolls three lines",
       [](TScroller& c, THeadlessBackend& d) { d.MouseWheel(c, -WHEEL_DELTA, 40, 40); },
       {"V LINEDOWN", "V LINEDOWN", "V LINEDOWN", "V ENDSCROLL"},
       3},
      {"a bar that cannot scroll takes presses without messages",
       [](TScroller& c, THeadlessBackend& d) {
         c.SetScrollInfo(SB_VERT, {0, 9, 10, 0, 0});
         d.Click(c, 90, 90);
         d.MouseWheel(c, -WHEEL_DELTA, 40, 40);
       },
       {},
       0},
      {"the horizontal bar sends WM_HSCROLL",
       [](TScroller& c, THeadlessBackend& d) {
         c.ShowScrollBar(SB_HORZ, true);
         c.SetScrollInfo(SB_HORZ, {0, 50, 0, 0, 0});
         // The horizontal bar: y 84..99, x 0..83 (the corner is the vertical bar's); its
         // right arrow at x 68..83.
         d.Click(c, 75, 90);
       },
       {"H LINEDOWN", "H ENDSCROLL"},
       0},
  };
  for (const ScrollCase& k : cases) {
    SCOPED_TRACE(k.Name);
    Log out;
    TForm f;
    f.SetBounds(0, 0, 200, 200);
    auto* c = new TScroller(&f, out);
    c->SetBounds(10, 10, 100, 100);
    c->SetParent(&f);
    c->ShowScrollBar(SB_VERT, true);
    c->SetScrollInfo(SB_VERT, {0, 99, 10, 0, 0});
    Log mouse;
    testing_util::LogMouseEvents(*c, "c", mouse);
    f.Show();
    k.Act(*c, Desk());
    EXPECT_EQ(out, k.Expected);
    EXPECT_EQ(c->GetScrollPos(SB_VERT), k.Pos);
    for (const std::string& m : mouse) {
      EXPECT_TRUE(m.find(" Down ") == std::string::npos && m.find("Click") == std::string::npos)
          << "a press on a bar reached the control: " << m;
    }
  }
}

TEST_F(NonClient, ScrollInfoIsKeptWithinItsRanges) {
  TCustomControl c;
  const struct {
    TScrollInfo In, Out;
  } cases[] = {
      {{0, 99, 10, 95, 0}, {0, 99, 10, 90, 90}},    // the largest position is 99 - 9
      {{5, 2, 0, 0, 0}, {5, 5, 0, 5, 5}},           // Max below Min, position below Min
      {{0, 9, 50, 3, 0}, {0, 9, 10, 0, 0}},         // a page longer than the range
      {{0, 9, -4, -1, 0}, {0, 9, 0, 0, 0}},         // a negative page
      {{-20, 20, 0, 20, 0}, {-20, 20, 0, 20, 20}},  // no page: the position may reach Max
  };
  for (const auto& k : cases) {
    c.SetScrollInfo(SB_VERT, k.In);
    const TScrollInfo i = c.GetScrollInfo(SB_VERT);
    EXPECT_EQ(
        (std::array<Integer, 5>{i.Min, i.Max, i.Page, i.Pos, i.TrackPos}),
        (std::array<Integer, 5>{k.Out.Min, k.Out.Max, k.Out.Page, k.Out.Pos, k.Out.TrackPos}));
  }
  EXPECT_EQ(c.SetScrollPos(SB_VERT, -100), 20);
  EXPECT_EQ(c.GetScrollPos(SB_VERT), -20);
  KYT_EXPECT_RAISES(c.GetScrollInfo(2), EInvalidOperation, "Invalid scroll bar");
  KYT_EXPECT_RAISES(c.ShowScrollBar(7, true), EInvalidOperation, "Invalid scroll bar");
}

TEST_F(NonClient, DeletingAControlDuringAHeldArrowStopsTheRepeat) {
  Log out;
  TForm f;
  auto* c = new TScroller(&f, out);
  c->SetBounds(0, 0, 100, 100);
  c->SetParent(&f);
  c->ShowScrollBar(SB_VERT, true);
  c->SetScrollInfo(SB_VERT, {0, 99, 10, 0, 0});
  f.Show();
  Desk().MouseDown(*c, mbLeft, 90, 90);
  EXPECT_EQ(Desk().TimerCount(), 1) << "the repeat's timer";
  delete c;
  Desk().AdvanceTime(500);
  Desk().MouseUp(mbLeft, TPoint{90, 90});
  EXPECT_EQ(out, (Log{"V LINEDOWN"}));
}

// ---- the caret --------------------------------------------------------------------------------

TEST_F(NonClient, TheCaretBlinksOnTheClockAndLeavesThePaintingIntact) {
  // A white 40 x 30 control with a 1-pixel flat border: its client area starts at (1, 1) of
  // its surface. A 2 x 10 caret at client (5, 3) covers surface pixels x 6..7, y 4..13, drawn
  // by inversion (white becomes black).
  TForm f;
  auto* c = new TCustomControl(&f);
  c->SetBounds(0, 0, 40, 30);
  c->SetColor(clWhite);
  c->SetParent(&f);
  c->SetBorderStyle(bsSingle);
  c->SetCtl3D(false);
  f.Show();
  Application().ProcessMessages();
  const TBitmap& s = Desk().SurfaceOf(*c);
  auto caretPixels = [&] {
    Integer n = 0;
    for (Integer y = 0; y < s.Height(); ++y)
      for (Integer x = 0; x < s.Width(); ++x) n += s.GetPixel(x, y) == clBlack;
    return n;
  };
  const Integer border = caretPixels();  // the flat border is clWindowFrame (black)
  EXPECT_EQ(border, 2 * 40 + 2 * 28);
  ASSERT_TRUE(CreateCaret(c->Handle(), 2, 10));
  EXPECT_EQ(CaretOwner(), c->Handle());
  EXPECT_TRUE(SetCaretPos(5, 3));
  EXPECT_FALSE(CaretDrawn()) << "a new caret is hidden until ShowCaret";
  EXPECT_TRUE(ShowCaret(c->Handle()));
  EXPECT_TRUE(CaretDrawn());
  EXPECT_EQ(caretPixels(), border + 20);
  EXPECT_EQ(s.GetPixel(6, 4), clBlack);
  EXPECT_EQ(s.GetPixel(7, 13), clBlack);
  EXPECT_EQ(s.GetPixel(8, 13), clWhite);
  // Blinks: off at 500 ms, on at 1000 ms.
  Desk().AdvanceTime(499);
  EXPECT_TRUE(CaretDrawn());
  Desk().AdvanceTime(1);
  EXPECT_FALSE(CaretDrawn());
  EXPECT_EQ(caretPixels(), border);
  Desk().AdvanceTime(500);
  EXPECT_TRUE(CaretDrawn());
  // A repaint takes the caret off and puts it back: still exactly one caret.
  c->Repaint();
  EXPECT_EQ(caretPixels(), border + 20);
  // Moving shows it at once at the new place and starts the blink over.
  Desk().AdvanceTime(400);
  SetCaretPos(20, 3);
  EXPECT_EQ(s.GetPixel(6, 4), clWhite);
  EXPECT_EQ(s.GetPixel(21, 4), clBlack);
  Desk().AdvanceTime(499);
  EXPECT_TRUE(CaretDrawn());
  // Hides count: two hides need two shows.
  HideCaret(c->Handle());
  HideCaret(c->Handle());
  EXPECT_EQ(caretPixels(), border);
  ShowCaret(c->Handle());
  EXPECT_FALSE(CaretDrawn());
  ShowCaret(c->Handle());
  EXPECT_TRUE(CaretDrawn());
  EXPECT_FALSE(ShowCaret(f.Handle())) << "not the owner";
  TPoint p;
  EXPECT_TRUE(GetCaretPos(p));
  EXPECT_EQ(p, (TPoint{20, 3}));
  EXPECT_TRUE(DestroyCaret());
  EXPECT_EQ(caretPixels(), border);
  EXPECT_EQ(CaretOwner(), HWND{0});
  EXPECT_FALSE(DestroyCaret());
  EXPECT_FALSE(GetCaretPos(p));
}

// A window reaching past its form's left edge holds only its shown part: the caret is drawn at
// its place in the window, and its part beyond the form is left out.
TEST_F(NonClient, TheCaretOfAPartlyShownWindow) {
  TForm f;
  f.SetBounds(0, 0, 60, 40);
  auto* c = new TCustomControl(&f);
  c->SetBounds(-100, 0, 300, 40);  // window x 100 lies at the form's x 0
  c->SetColor(clWhite);
  c->SetParent(&f);
  f.Show();
  Application().ProcessMessages();
  ASSERT_TRUE(CreateCaret(c->Handle(), 2, 10));
  struct CaretCase {
    Integer X;         // caret position in the window, y = 3
    Integer InkLeft;   // its columns on the form
    Integer InkRight;  // (exclusive)
  };
  for (const CaretCase& k : {CaretCase{105, 5, 7}, CaretCase{99, 0, 1}}) {
    SCOPED_TRACE(k.X);
    SetCaretPos(k.X, 3);
    ShowCaret(c->Handle());
    auto shot = Desk().CaptureForm(f);
    for (Integer x = 0; x < 10; ++x)
      for (const Integer y : {2, 3, 12, 13})
        EXPECT_EQ(shot->GetPixel(x, y),
                  x >= k.InkLeft && x < k.InkRight && y >= 3 && y < 13 ? clBlack : clWhite)
            << x << "," << y;
    HideCaret(c->Handle());
  }
  DestroyCaret();
}

TEST_F(NonClient, TheCaretGoesWithItsWindow) {
  TForm f;
  auto* a = new TCustomControl(&f);
  a->SetBounds(0, 0, 40, 30);
  a->SetParent(&f);
  auto* b = new TCustomControl(&f);
  b->SetBounds(50, 0, 40, 30);
  b->SetParent(&f);
  f.Show();
  ASSERT_TRUE(CreateCaret(a->Handle(), 1, 0));
  ShowCaret(a->Handle());
  ASSERT_TRUE(CreateCaret(b->Handle(), 1, 8)) << "takes the caret from a";
  EXPECT_EQ(CaretOwner(), b->Handle());
  EXPECT_FALSE(ShowCaret(a->Handle()));
  EXPECT_EQ(Desk().TimerCount(), 1) << "one caret, one timer";
  delete b;
  EXPECT_EQ(CaretOwner(), HWND{0}) << "destroying the owner destroys the caret";
  EXPECT_EQ(Desk().TimerCount(), 0);
  EXPECT_FALSE(CreateCaret(0, 1, 1));
}

}  // namespace
}  // namespace kyt
